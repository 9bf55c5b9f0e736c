// UxZpw: the written form of the table and saving it.
#include <cstring>

#include "foundation/FCFileUty.h"
#include "foundation/FCPathName.h"
#include "foundation/UxZpw.h"
#include "platform/text/CodePage.h"
#include "platform/files/FileOps.h"

namespace {

constexpr char kSaveBlockClose[] = "-->";

// Blanks that the reader removes from the start of a line. The full-width
// space counts only where its first byte starts a double-byte character.
bool startsWithBlank(const char* p) {
    if (*p == ' ' || *p == '\t') return true;
    return p[0] == '\x81' && p[1] == '\x40' && pf::IsDBCSLeadByteEx(0, 0x81);
}

// Whether a line would come to the parser as exactly this text: not empty,
// no blank at its start, no comment mark, no line break inside.
bool isWholeLine(const char* text, std::size_t length) {
    return length > 0 && !startsWithBlank(text) && text[0] != ';' &&
           std::memchr(text, '\r', length) == nullptr && std::memchr(text, '\n', length) == nullptr;
}

// Whether "key=value" reads back as the value: the reader passes over "=",
// space and TAB after the key and ends the value at a TAB.
bool readsBackFromPlainLine(const FCString& value) {
    const char* text = value.getText();
    if (text[0] == '=' || text[0] == ' ' || text[0] == '\t') return false;
    return std::strpbrk(text, "\t\r\n") == nullptr;
}

void appendLine(FCString& out, const char* text, std::size_t length) {
    out.append(text, static_cast<int>(length));
    out.appendChar('\n');
}

void appendKeyLine(FCString& out, const FCString& key, const char* value, std::size_t length) {
    out += key;
    if (length > 0) {
        out.appendChar('=');
        out.append(value, static_cast<int>(length));
    }
    out.appendChar('\n');
}

// A value with line breaks: a block whose lines are joined by line breaks.
// The first line rides on the key line.
void appendLinesBlock(FCString& out, const FCString& key, const FCString& value) {
    out += "<--=0\n";
    const char* p = value.getText();
    std::size_t length = std::strcspn(p, "\r\n");
    appendKeyLine(out, key, p, length);
    while (p[length]) {
        p += length;
        p += (p[0] == '\r' && p[1] == '\n') ? 2 : 1;
        length = std::strcspn(p, "\r\n");
        // A content line that reads as the closing line gets a space at its
        // end, so that it cannot end the block early.
        const char* rest = p;
        while (rest < p + length && startsWithBlank(rest)) rest = pf::CharNextExA(0, rest);
        const bool closes = static_cast<std::size_t>(p + length - rest) == std::strlen(kSaveBlockClose) &&
                            std::strncmp(rest, kSaveBlockClose, std::strlen(kSaveBlockClose)) == 0;
        out.append(p, static_cast<int>(length));
        if (closes) out.appendChar(' ');
        out.appendChar('\n');
    }
    out += "-->\n";
}

// A value without line breaks that a plain line would not hold: a block
// whose lines are joined directly. Its head (up to the first place where a
// content line may start) rides on the key line. False when no such place
// exists.
bool appendJoinedBlock(FCString& out, const FCString& key, const FCString& value) {
    const char* text = value.getText();
    const std::size_t length = static_cast<std::size_t>(value.getLength());
    const bool headAllowed = text[0] != '=' && text[0] != ' ' && text[0] != '\t';
    for (const char* p = text; *p; p = pf::CharNextExA(0, p)) {
        const auto head = static_cast<std::size_t>(p - text);
        if (head > 0 && (!headAllowed || std::memchr(text, '\t', head) != nullptr)) return false;
        const std::size_t rest = length - head;
        if (!isWholeLine(p, rest) || (rest == 3 && std::strncmp(p, kSaveBlockClose, 3) == 0)) continue;
        out += "<--=1\n";
        appendKeyLine(out, key, text, head);
        appendLine(out, p, rest);
        out += "-->\n";
        return true;
    }
    return false;
}

void appendEntry(FCString& out, const FCString& key, const FCString& value) {
    if (!readsBackFromPlainLine(value)) {
        if (std::strpbrk(value.getText(), "\r\n")) {
            appendLinesBlock(out, key, value);
            return;
        }
        if (appendJoinedBlock(out, key, value)) return;
    }
    out += key;
    out.appendChar('=');
    out += value;
    out.appendChar('\n');
}

}  // namespace

void UxZpw::appendEntries(FCString& out, const FCString* skippedKey) const {
    for (const auto& [key, value] : table_) {
        if (skippedKey && key == *skippedKey) continue;
        appendEntry(out, key, value);
    }
}

void UxZpw::toText(FCString& out) const { appendEntries(out, nullptr); }

bool UxZpw::save(const char* path, bool deleteWhenEmpty) {
    if (!path && fileName_.isEmpty()) return false;
    const FCString target(FCPathName(path ? path : fileName_.getText()).getPath());
    if (table_.empty() && deleteWhenEmpty && FCFileUty::exists(target.getText())) {
        pf::DeleteFileA(target.getText());
    } else if (!header_.isEmpty()) {
        // The header line stays plain and names the key; its own entry is
        // not repeated below it.
        FCString text(header_);
        text.appendChar('\n');
        const FCString headerKey = splitLine(header_).key;
        appendEntries(text, &headerKey);
        text.saveText(target.getText(), headerKey_, 1, (flags & kOwnerOnlyFlag) != 0);
    } else {
        FCString text;
        toText(text);
        text.saveText(target.getText(), 0, 0, (flags & kOwnerOnlyFlag) != 0);
    }
    fileName_ = target;
    fileCurrent_ = true;
    return true;
}

void UxZpw::setFileName(const char* path, bool saveFirst) {
    if (saveFirst) save(nullptr, false);
    const FCString name(path ? FCPathName(path).getPath() : "");
    if (name == fileName_) return;
    fileName_ = name;
    fileCurrent_ = false;
}
