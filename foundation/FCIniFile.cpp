/*
 * Reads and writes keys of an ini file through the Windows private profile functions. The mode set
 * by open or openNone decides what each call does: on a file it reaches the disk, without one
 * reads give empty text or the integer default and writes do nothing. Reads share one value
 * buffer, so a returned reference changes with the next read.
 */
#include "foundation/FCIniFile.h"

#include "foundation/FCFile.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCPathName.h"
#include "platform/files/PrivateProfile.h"

namespace {

// The default that tells a missing key from a present one.
constexpr char kMissing[] = "_dummy_";

}  // namespace

FCIniFile::FCIniFile() = default;

FCIniFile::~FCIniFile() { close(); }

bool FCIniFile::open(const char* path, bool create) {
    close();
    mode_ = kOnFile;
    // The profile functions look for a bare file name in the Windows directory, so the path is
    // resolved first.
    path_ = FCPathName(path ? path : "").getPath();
    if (create && !FCFileUty::exists(path_.getText())) {
        FCFile file;
        file.open(path_.getText(), pf::OPEN_ALWAYS, pf::GENERIC_READ | pf::GENERIC_WRITE, pf::FILE_SHARE_READ,
                  pf::FILE_ATTRIBUTE_NORMAL);
    }
    // The mode stays on-file even when this is false; a later write can then create the file.
    return FCFileUty::exists(path_.getText());
}

bool FCIniFile::openNone(pf::DWORD tag) {
    close();
    mode_ = kNoFile;
    tag_ = tag;
    return true;
}

void FCIniFile::close() {
    if (mode_ == kClosed) return;
    mode_ = kClosed;
    value_.clear();
    section_.clear();
    tag_ = 0;
    path_.clear();
}

void FCIniFile::setSection(const char* name) { section_ = name ? name : ""; }

const FCString& FCIniFile::read(const char* key, const char* defaultValue, const char* section) {
    value_.clear();
    if (mode_ == kOnFile) readRaw(sectionOr(section), key, defaultValue);
    return value_;
}

// Without a file nothing can be missing or present, so the default stands.
int FCIniFile::readInt(const char* key, int defaultValue, const char* section) {
    if (mode_ != kOnFile) return defaultValue;
    // The marker comes back only when the key is missing, so an existing key with an empty value
    // is not mistaken for a missing one.
    readRaw(sectionOr(section), key, kMissing);
    if (value_ == kMissing) return defaultValue;
    return value_.toInt();
}

const FCString& FCIniFile::readRaw(const char* section, const char* key, const char* defaultValue) {
    if (mode_ != kOnFile) return value_;
    char buffer[kValueBuffer];
    // A value longer than the buffer is cut to kValueBuffer - 1 characters.
    pf::GetPrivateProfileStringA(section, key, defaultValue, buffer, kValueBuffer, path_.getText());
    value_ = buffer;
    return value_;
}

int FCIniFile::write(const char* key, const char* value, const char* section) {
    // Without a file the result is 0, the same as a failed write; a closed object gives -2.
    if (mode_ == kNoFile) return 0;
    if (mode_ != kOnFile) return -2;
    return pf::WritePrivateProfileStringA(sectionOr(section), key, value, path_.getText());
}

int FCIniFile::writeInt(const char* key, int number, const char* section) {
    FCString text;
    text.appendLong(number);
    return write(key, text.getText(), section);
}
