/*
 * Gathers the settings for an open or save dialog, runs it and keeps the result. The setters store
 * their values in members, which choose copies into one request, so they must be called before it.
 * On success choose writes the path back to file_, the member setFileName also fills, so the next
 * call starts from the last choice. A failed call leaves the stored settings as they were.
 */
#include "widgets/FCFileDialog.h"

#include <cstring>

#include "foundation/FCPathName.h"
#include "platform/text/CodePage.h"

FCFileDialog::FCFileDialog(int mode) : save_(mode == kSave) {}

// Builds the list of NUL-ended strings that the dialog expects, closed by one more NUL:
// "Text|*.txt" becomes "Text", NUL, "*.txt", NUL, NUL. Empty parts are dropped.
void FCFileDialog::setFilter(const char* spec) {
    filter_.clear();
    if (spec == nullptr) spec = "";
    // A description may hold a comma when the parts are split at "|".
    const char separator = std::strchr(spec, '|') != nullptr ? '|' : ',';
    std::string part;
    for (const char* p = spec; *p != '\0';) {
        // Steps by whole characters, because the second byte of a double-byte character can equal
        // "|" and must not split the text.
        const char* next = pf::CharNextExA(0, p);
        if (next == p + 1 && *p == separator) {
            if (!part.empty()) filter_.append(part).push_back('\0');
            part.clear();
        } else {
            part.append(p, next);
        }
        p = next;
    }
    if (!part.empty()) filter_.append(part).push_back('\0');
    filter_.push_back('\0');
}

void FCFileDialog::setDefaultExt(const char* extension) {
    if (extension == nullptr) return;
    // The extension is kept without its dot; a lone dot changes nothing.
    if (*extension == '.') ++extension;
    if (*extension == '\0') return;
    defaultExt_ = FCString(extension);
}

void FCFileDialog::setFileName(const char* name) {
    if (name == nullptr || std::strlen(name) >= kMostNameLength) return;
    file_ = name;
}

void FCFileDialog::showReadOnly(bool show) {
    if (show) {
        flags_ &= ~pf::OFN_HIDEREADONLY;
    } else {
        flags_ |= pf::OFN_HIDEREADONLY;
    }
}

bool FCFileDialog::choose() {
    pf::FileChooserRequest request;
    request.owner = owner_;
    request.save = save_;
    request.filter = filter_;
    request.filterIndex = static_cast<pf::DWORD>(filterIndex_);
    request.title = title_;
    request.initialFolder = initialDir_;
    request.fileName = file_;
    request.defaultExtension = defaultExt_.getText();
    // A save dialog hides the read-only box whatever showReadOnly has set.
    request.flags = save_ ? flags_ | pf::OFN_HIDEREADONLY : flags_;
    const std::optional<std::string> chosen = pf::chooseFile(request);
    if (!chosen || chosen->empty() || chosen->size() >= kAnnouncedSize) return false;
    const FCPathName path(chosen->c_str());
    file_ = path.getPath();
    fileTitle_ = path.getFileName();
    return true;
}
