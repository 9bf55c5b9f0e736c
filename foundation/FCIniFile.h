// FCIniFile: a thin holder of one private-profile (ini) file: the file's
// path, a default section and the value of the last read.
//
// Modes: closed (-1), open without a file (0: reads give empty values and
// writes do nothing) and open on a file (1).
#pragma once

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class FCIniFile {
public:
    static constexpr int kClosed = -1;
    static constexpr int kNoFile = 0;
    static constexpr int kOnFile = 1;
    // Values of a read are cut to fit this buffer (terminator included).
    static constexpr pf::DWORD kValueBuffer = 512;

    // Empty value, section and path; closed.
    FCIniFile();
    // Closes.
    ~FCIniFile();

    FCIniFile(const FCIniFile&) = delete;
    FCIniFile& operator=(const FCIniFile&) = delete;

    // Closes, then opens on the file named by the path (made full). With
    // create and no file there, an empty file is made (a failure shows the
    // file box; Cancel throws CannotOpenException). Returns whether the file
    // exists.
    bool open(const char* path, bool create);
    // Closes, then opens without a file, keeping the tag. True.
    bool openNone(pf::DWORD tag);
    // Unless closed: closed, value and section emptied, tag 0, path cleared.
    void close();
    bool isOpen() const { return mode_ != kClosed; }
    int getMode() const { return mode_; }
    pf::DWORD getTag() const { return tag_; }
    const FCString& getPath() const { return path_; }
    const FCString& getValue() const { return value_; }

    // The section used when a call names none (null).
    void setSection(const char* name);

    // Empties the value; on a file, reads the key of the section (default
    // text when missing). Returns the value.
    const FCString& read(const char* key, const char* defaultValue, const char* section = nullptr);
    // On a file, the key's value through FCString::toInt ("0x", "0b"), or
    // the default when the key is missing. Without a file: the default.
    int readInt(const char* key, int defaultValue, const char* section = nullptr);
    // The private-profile read itself into the value (on a file only).
    const FCString& readRaw(const char* section, const char* key, const char* defaultValue);

    // On a file: writes key=value (null value: removes the key) and returns
    // the write's result (TRUE or FALSE). Without a file 0, closed -2;
    // nothing is written then.
    int write(const char* key, const char* value, const char* section = nullptr);
    // write of the number in decimal.
    int writeInt(const char* key, int number, const char* section = nullptr);

private:
    const char* sectionOr(const char* section) const { return section ? section : section_.getText(); }

    FCString value_;
    FCString section_;
    int mode_ = kClosed;
    pf::DWORD tag_ = 0;
    FCString path_;
};
