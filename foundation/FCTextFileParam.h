// FCTextFileParam: the record behind one whole-file text load or save
// (FCString::loadText, FCString::saveText): the file, the byte count, the
// scramble key with the number of plain leading lines, and flags. A record
// that opened its file itself closes and deletes it when it ends, also when
// an exception leaves the call.
#pragma once

#include "platform/kernel/Types.h"

class FCFile;

class FCTextFileParam {
public:
    // Flags: the record created the file; a spare flag kept for its owner;
    // the text encoding in bits 28 to 31.
    static constexpr pf::DWORD kOwnsFile = 0x1;
    static constexpr pf::DWORD kSpareFlag = 0x2;
    static constexpr int kEncodingShift = 28;
    static constexpr pf::DWORD kEncodingMask = 0xF0000000;
    static constexpr int kEncodingUtf8 = 1;
    static constexpr int kEncodingMultibyte = 2;
    static constexpr pf::DWORD kInitialFlags = pf::DWORD{kEncodingMultibyte} << kEncodingShift;

    // length 0 reads from the file's position to its end; key 0 means no
    // scramble; plainLines leading lines are left plain.
    FCTextFileParam(FCFile* file = nullptr, int length = 0, int key = 0, int plainLines = 0);
    ~FCTextFileParam();

    FCTextFileParam(const FCTextFileParam&) = delete;
    FCTextFileParam& operator=(const FCTextFileParam&) = delete;

    // Creates a file of the record's own and opens it as FCFile::open does
    // (not quiet: a failure shows the file box, Cancel throws
    // CannotOpenException). A file the record held before is closed.
    void openOwnFile(const char* path, pf::DWORD creation, pf::DWORD access, pf::DWORD share,
                     pf::DWORD attributes);

    FCFile* getFile() const { return file_; }
    int getLength() const { return length_; }
    void setLength(int length) { length_ = length; }
    int getKey() const { return key_; }
    void setKey(int key) { key_ = key; }
    int getPlainLines() const { return plainLines_; }
    void setPlainLines(int lines) { plainLines_ = lines; }
    pf::DWORD getFlags() const { return flags_; }

    bool hasSpareFlag() const { return (flags_ & kSpareFlag) != 0; }
    void setSpareFlag(bool on);
    // kEncodingUtf8 or kEncodingMultibyte (0 in the top bits reads as
    // multibyte).
    int getEncoding() const;
    void setEncoding(int encoding);
    bool isUtf8() const { return getEncoding() == kEncodingUtf8; }

private:
    void releaseFile();

    FCFile* file_;
    int length_;
    int key_;
    int plainLines_;
    pf::DWORD flags_ = kInitialFlags;
};
