/*
 * Carries the settings of one text load or save and tracks whether the file is its own or the
 * caller's. The ownership bit and the encoding share one flag word, so each setter changes only
 * its own bits.
 */
#include "foundation/FCTextFileParam.h"

#include "foundation/FCFile.h"

FCTextFileParam::FCTextFileParam(FCFile* file, int length, int key, int plainLines)
    : file_(file), length_(length), key_(key), plainLines_(plainLines) {}

FCTextFileParam::~FCTextFileParam() { releaseFile(); }

// A caller's file is only forgotten, never deleted. Clearing the bit keeps a repeated call
// harmless.
void FCTextFileParam::releaseFile() {
    if (flags_ & kOwnsFile) {
        delete file_;  // the destructor closes it
        flags_ &= ~kOwnsFile;
    }
    file_ = nullptr;
}

void FCTextFileParam::openOwnFile(const char* path, pf::DWORD creation, pf::DWORD access,
                                  pf::DWORD share, pf::DWORD attributes) {
    releaseFile();
    // Owned before it opens, so a Cancel that throws still deletes it.
    file_ = new FCFile;
    flags_ |= kOwnsFile;
    file_->open(path, creation, access, share, attributes);
}

void FCTextFileParam::setSpareFlag(bool on) {
    flags_ = on ? (flags_ | kSpareFlag) : (flags_ & ~kSpareFlag);
}

int FCTextFileParam::getEncoding() const {
    int encoding = static_cast<int>(flags_ >> kEncodingShift);
    return encoding == kEncodingUtf8 ? kEncodingUtf8 : kEncodingMultibyte;
}

// Only the low four bits of encoding survive: 17 is stored as 1, UTF-8.
void FCTextFileParam::setEncoding(int encoding) {
    flags_ = (flags_ & ~kEncodingMask) |
             ((static_cast<pf::DWORD>(encoding) << kEncodingShift) & kEncodingMask);
}
