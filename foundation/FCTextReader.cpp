#include "foundation/FCTextReader.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "foundation/CodePageChar.h"
#include "foundation/FCFile.h"
#include "foundation/FCStrPtr.h"
#include "platform/text/CodePage.h"

namespace {

constexpr char kReaderCaption[] = "FCTextReader";
constexpr int kLineEnd[] = {'\n', kCodeListEnd};

// The full-width space of the code page as one character code (0x8140 in
// 932, 0xA1A1 in 936); none in a single-byte code page.
std::optional<int> fullWidthSpace(pf::UINT codePage) {
    std::optional<std::string> bytes = pf::fromUtf16(codePage, u"\u3000");
    if (!bytes || bytes->size() != 2) return std::nullopt;
    return static_cast<pf::BYTE>((*bytes)[0]) * 256 + static_cast<pf::BYTE>((*bytes)[1]);
}

void appendCodes(std::vector<int>& codes, const char* text, pf::UINT codePage) {
    for (const char* p = text; *p; p = charNextCP(p, codePage)) codes.push_back(charCodeCP(p, codePage));
}

}  // namespace

FCTextReader::FCTextReader() : trimSet_(" \t") {}

FCTextReader::~FCTextReader() = default;

void FCTextReader::open(const char* path) {
    FCFile file(path, pf::OPEN_EXISTING, pf::GENERIC_READ, pf::FILE_SHARE_READ);
    load(file, 0);
}

void FCTextReader::load(FCFile& file, int length) {
    text_.loadText(file, length);
    normalize(kRewind);
}

void FCTextReader::setText(const FCString& text) {
    text_ = text;
    normalize(kRewind);
}

// CR and LF are never trail bytes in the code pages the engine runs in, so
// every such byte is a character of its own and the bytes are rewritten
// directly, whatever the code page of the text.
void FCTextReader::normalize(int flags) {
    const char* text = text_.getText();
    if (std::strchr(text, '\r')) {
        const auto cursor = static_cast<std::size_t>(text_.getCursor() - text);
        std::string out;
        out.reserve(static_cast<std::size_t>(text_.getLength()));
        std::size_t newCursor = 0;
        for (std::size_t i = 0; text[i]; ++i) {
            if (i == cursor) newCursor = out.size();
            if (text[i] != '\r') {
                out += text[i];
            } else if (text[i + 1] == '\n') {
                // The LF that follows is the line end.
            } else {
                out += (flags & kLoneCrToLf) ? '\n' : '\r';
            }
        }
        if (cursor >= static_cast<std::size_t>(text_.getLength())) newCursor = out.size();
        text_.assignBytes(kTextBlockSize, out.data(), static_cast<int>(out.size()), kReaderCaption);
        text_.setPosition(text_.getText() + newCursor);
    }
    if (flags & kRewind) {
        text_.rewind();
        lineNumber_ = 0;
        line_.clear();
    }
}

bool FCTextReader::readLine(int flags, pf::UINT codePage) {
    std::vector<int> trim;
    if (flags & kTrimOwnSet) appendCodes(trim, trimSet_.getText(), codePage);
    if (flags & kTrimFullWidthSpace) {
        if (std::optional<int> space = fullWidthSpace(codePage)) trim.push_back(*space);
    }
    if (flags & kTrimSpace) trim.push_back(' ');
    if (flags & kTrimTab) trim.push_back('\t');
    trim.push_back(kCodeListEnd);

    FCStrPtr walker;
    walker.setText(text_.getCursor());
    FCString piece;
    bool found = false;
    while (!found && walker.token(piece, kLineEnd, true, nullptr, codePage) != FCString::kNoToken) {
        ++lineNumber_;
        const char* rest = skipCodesCP(piece.getText(), trim.data(), codePage);
        if (*rest || (flags & kKeepEmptyLines)) {
            takeLine(rest);
            found = true;
        }
    }
    text_.setPosition(walker.getCurrent());
    return found;
}

// A line's own LF is passed with the line, so the LF characters found
// before a line are exactly its empty predecessors.
bool FCTextReader::readRawLine(bool trim) {
    const char* p = text_.getCursor();
    while (*p == '\n') {
        ++lineNumber_;
        ++p;
    }
    FCStrPtr walker;
    walker.setText(p);
    FCString piece;
    const bool found = walker.token(piece, kLineEnd, true) != FCString::kNoToken;
    text_.setPosition(walker.getCurrent());
    if (!found) return false;
    if (trim) {
        std::vector<int> codes;
        appendCodes(codes, trimSet_.getText(), 0);
        codes.push_back(kCodeListEnd);
        takeLine(skipCodesCP(piece.getText(), codes.data()));
    } else {
        takeLine(piece.getText());
    }
    ++lineNumber_;
    return true;
}

void FCTextReader::takeLine(const char* text) {
    line_.assignBytes(kLineBlockSize, text, static_cast<int>(std::strlen(text)), kReaderCaption);
}
