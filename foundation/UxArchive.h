// The interface of an archive file with a target folder: name the archive,
// extract it into a folder, or create it and add files to it. UxZIP
// implements it for zip archives.
#pragma once

#include "foundation/FCString.h"

class UxArchive {
public:
    // The error code of a missing archive file.
    static constexpr int kErrorMissingArchive = 2;

    // Empty texts, error code 0.
    UxArchive();
    virtual ~UxArchive();

    UxArchive(const UxArchive&) = delete;
    UxArchive& operator=(const UxArchive&) = delete;

    // The archive path becomes the full path name of the path.
    virtual void setArchivePath(const char* path);
    // Extracts every entry into the folder (a path text; null: the current
    // folder). The base archive extracts nothing: false.
    virtual bool extract(const char* folder);
    // The same with one of FCPathName's folder codes in place of the text.
    bool extract(int folderCode);

    virtual bool isOpen() const = 0;
    // Opens the archive at the path for writing; true when it is open.
    virtual bool create(const char* path) = 0;
    // Adds a file: without a base folder the path names the file and the
    // entry is its file name alone; with one, the file is the base folder
    // joined with the path and the entry is the path as given.
    virtual bool addFile(const char* filePath, const char* baseFolder) = 0;
    // Closes the archive being written; true when it closed cleanly or
    // nothing was open.
    virtual bool close() = 0;

    // The target folder becomes the folder's full path name with a trailing
    // backslash (null: the current folder).
    void setTargetFolder(const char* folder);
    void setTargetFolder(int folderCode);
    const FCString& getTargetFolder() const { return targetFolder_; }
    const FCString& getArchivePath() const { return archivePath_; }
    bool hasArchivePath() const { return !archivePath_.isEmpty(); }
    // The path is not empty and the file exists.
    bool archiveExists() const;
    // The folder part of the archive path exists.
    bool archiveFolderExists() const;
    // True when that folder exists, else whether it could be created with
    // every missing level.
    bool ensureArchiveFolder() const;

    void setError(int code, const char* text);
    void clearError();
    int getErrorCode() const { return errorCode_; }
    const FCString& getErrorText() const { return errorText_; }

private:
    // The folder part of the archive path, with its backslash; false when
    // the path has none.
    bool archiveFolder(FCString& folder) const;

    FCString archivePath_;
    FCString targetFolder_;
    FCString errorText_;
    int errorCode_ = 0;
};
