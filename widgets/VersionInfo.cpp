/*
 * Reads a file's version resource into four numbers and three texts. readVersionInfo resets its
 * outputs, settles which file to read, loads the whole record into one byte block and then takes
 * the fields out of that block one at a time. The outputs are reset before the first step that can
 * fail, so both early returns leave zeros and empty texts. readVersionNumbers goes the same way
 * and drops the texts.
 */
#include "widgets/VersionInfo.h"

#include <cstring>
#include <vector>

#include "foundation/FCPathName.h"
#include "platform/files/FileVersion.h"

namespace {

// The file whose record is read.
FCString versionInfoFile(const char* fileName) {
    if (fileName != nullptr && fileName[0] != '\0') {
        FCPathName inFolder(FCPathName::kProgramFolder, true);
        FCPathName path(FCString(inFolder.getPath(), fileName));
        if (path.exists()) return FCString(path.getPath());
    }
    return FCString(FCPathName(FCPathName::kProgramFile, false).getPath());
}

// The value of a field of the record's string table; empty without it.
FCString versionInfoField(const std::vector<pf::BYTE>& block, const char* field) {
    void* value = nullptr;
    pf::UINT length = 0;
    const FCString name(pf::kVersionStringTable, field);
    // VerQueryValueA points value into the block rather than at a copy, so the pointer is good
    // only while the block lives.
    if (block.empty() || !pf::VerQueryValueA(block.data(), name.getText(), &value, &length)) return FCString();
    return FCString(static_cast<const char*>(value));
}

// Each number after the one before it: past the next "," and the commas
// that follow it.
void versionInfoNumbers(const FCString& text, int numbers[4]) {
    const char* at = text.getText();
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            // "1, 2,,5" gives 1, 2, 5 and 0: a run of commas counts as one separator, and once no
            // comma is left `at` stays null for the remaining numbers.
            at = at != nullptr ? std::strchr(at, ',') : nullptr;
            while (at != nullptr && *at == ',') ++at;
        }
        numbers[i] = at != nullptr ? FCString(at).toInt() : 0;
    }
}

}  // namespace

void readVersionInfo(const char* fileName, int numbers[4], FCString& companyName, FCString& internalName,
                     FCString& legalCopyright) {
    for (int i = 0; i < 4; ++i) numbers[i] = 0;
    companyName.clear();
    internalName.clear();
    legalCopyright.clear();
    const FCString file = versionInfoFile(fileName);
    const pf::DWORD size = pf::GetFileVersionInfoSizeA(file.getText(), nullptr);
    if (size == 0) return;
    std::vector<pf::BYTE> block(size);
    if (!pf::GetFileVersionInfoA(file.getText(), 0, size, block.data())) return;
    versionInfoNumbers(versionInfoField(block, "FileVersion"), numbers);
    companyName = versionInfoField(block, "CompanyName");
    internalName = versionInfoField(block, "InternalName");
    legalCopyright = versionInfoField(block, "LegalCopyright");
}

void readVersionNumbers(const char* fileName, int numbers[4]) {
    FCString companyName, internalName, legalCopyright;
    readVersionInfo(fileName, numbers, companyName, internalName, legalCopyright);
}
