/*
 * Keeps the state that archive classes share: paths, target folder and last error. Paths go
 * through FCPathName when they are set, and the folder checks later derive their folder from the
 * stored archive path, so setArchivePath has to come first. Without it they return false.
 */
#include "foundation/UxArchive.h"

#include "foundation/FCFileUty.h"
#include "foundation/FCPathName.h"

UxArchive::UxArchive() = default;

UxArchive::~UxArchive() = default;

void UxArchive::setArchivePath(const char* path) { archivePath_ = FCPathName(path).getPath(); }

bool UxArchive::extract(const char*) { return false; }

bool UxArchive::extract(int folderCode) {
    const FCPathName folder(folderCode, true);
    // The call is virtual, so a folder code reaches the derived class's extraction.
    return extract(folder.getPath());
}

void UxArchive::setTargetFolder(const char* folder) {
    FCPathName path(folder);
    path.addBackslash();
    targetFolder_ = path.getPath();
}

void UxArchive::setTargetFolder(int folderCode) {
    const FCPathName folder(folderCode, true);
    setTargetFolder(folder.getPath());
}

bool UxArchive::archiveExists() const {
    return hasArchivePath() && FCFileUty::exists(archivePath_.getText());
}

bool UxArchive::archiveFolder(FCString& folder) const {
    return hasArchivePath() && FCPathName(archivePath_).getFolder(folder, true);
}

bool UxArchive::archiveFolderExists() const {
    FCString folder;
    return archiveFolder(folder) && FCFileUty::isFolder(folder.getText());
}

bool UxArchive::ensureArchiveFolder() const {
    FCString folder;
    if (!archiveFolder(folder)) return false;
    // Creation is tried only when the folder is absent, so an existing one counts as success.
    return FCFileUty::isFolder(folder.getText()) || FCFileUty::createFolder(folder.getText());
}

void UxArchive::setError(int code, const char* text) {
    errorCode_ = code;
    errorText_ = text;
}

void UxArchive::clearError() {
    errorCode_ = 0;
    errorText_.clear();
}
