// FCString whole-file text: loadText and saveText with the key-seeded
// scramble of everything after a number of plain leading lines.
#include <cstdint>
#include <cstring>
#include <optional>

#include "foundation/ByteRotation.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCHeap.h"
#include "foundation/FCPathName.h"
#include "foundation/FileReplacement.h"
#include "foundation/FCString.h"
#include "foundation/FCTextFileParam.h"
#include "foundation/FileRemaining.h"
#include "platform/text/CodePage.h"

namespace {

constexpr char kLoadCaption[] = "FCString - loadText";
constexpr char kSaveCaption[] = "FCString - saveText";

constexpr pf::DWORD kReadWrite = pf::GENERIC_READ | pf::GENERIC_WRITE;

// Where the scrambled part of a text begins: after plainLines lines, each
// ended by an LF (never a trail byte, so bytes are scanned directly). None
// when an LF is missing or is the text's last character; 0 for plainLines
// 0 or less.
std::optional<std::size_t> scrambledPartStart(const char* text, std::size_t length,
                                              int plainLines) {
    std::size_t at = 0;
    for (int line = 0; line < plainLines; ++line) {
        const void* lf = std::memchr(text + at, '\n', length - at);
        if (!lf) return std::nullopt;
        at = static_cast<std::size_t>(static_cast<const char*>(lf) - text) + 1;
        if (at == length) return std::nullopt;
    }
    return at;
}

}  // namespace

// --- Loading -----------------------------------------------------------------

void FCString::loadText(const char* path) { loadText(path, 0, 0, 0); }

void FCString::loadText(const char* path, int length, int key, int plainLines) {
    FCTextFileParam param(nullptr, length, key, plainLines);
    param.openOwnFile(path, pf::OPEN_EXISTING, pf::GENERIC_READ, pf::FILE_SHARE_READ,
                      pf::FILE_ATTRIBUTE_NORMAL);
    loadText(param);
}

void FCString::loadText(FCFile& file, int length, int key, int plainLines) {
    FCTextFileParam param(&file, length, key, plainLines);
    loadText(param);
}

void FCString::loadText(FCFile& file, int length) { loadText(file, length, 0, 0); }

// A negative length reads nothing and leaves the string as it was. A length
// beyond the end of the file reads what is there.
void FCString::loadText(FCTextFileParam& param) {
    FCFile* file = param.getFile();
    if (!file || !file->isOpen() || param.getLength() < 0) return;
    std::int64_t left = bytesRemaining(*file);
    std::int64_t wanted = param.getLength();
    if (wanted == 0 || (left >= 0 && left < wanted)) wanted = left;
    if (wanted < 0) return;
    if (wanted > INT32_MAX - 2) throw NotEnoughMemoryException(kLoadCaption);
    FCHeapPtr buffer;
    if (!buffer.allocate(static_cast<std::size_t>(wanted) + 2)) {
        throw NotEnoughMemoryException(kLoadCaption);
    }
    auto* bytes = static_cast<char*>(buffer.get());
    pf::DWORD got = wanted > 0 ? file->read(bytes, static_cast<pf::DWORD>(wanted)) : 0;
    bytes[got] = '\0';
    // The text ends at its first zero byte, as any text does.
    if (param.isUtf8()) {
        fromUTF8(bytes);
    } else {
        assign(kDefaultBlockSize, bytes, static_cast<int>(strnlen(bytes, got)), kLoadCaption);
    }
    if (param.getKey() == 0) return;
    // The representation was just made, so it is this string's alone.
    auto length = static_cast<std::size_t>(rep_->length_);
    std::optional<std::size_t> start =
        scrambledPartStart(rep_->text_, length, param.getPlainLines());
    if (start && *start < length)
        unscrambleBytes(param.getKey(), rep_->text_ + *start, length - *start);
}

// --- Saving ------------------------------------------------------------------

void FCString::saveText(const char* path) const { saveText(path, 0, 0); }

void FCString::saveText(const char* path, int key, int plainLines, bool ownerOnly) const {
    // Opening the target as the save always did shows the file box for a
    // missing folder, a read-only or a locked file; the text then goes to a
    // new file that replaces it.
    const FCPathName target(path ? path : "");
    {
        FCFile probe;
        probe.open(target, pf::OPEN_ALWAYS, kReadWrite, pf::FILE_SHARE_READ,
                   pf::FILE_ATTRIBUTE_NORMAL);
    }
    FileReplacement replacement(target.getPath(), ownerOnly);
    FCTextFileParam param(&replacement.file(), 0, key, plainLines);
    saveText(param);
    replacement.commit();
}

void FCString::saveText(FCFile& file, int key, int plainLines) const {
    FCTextFileParam param(&file, 0, key, plainLines);
    saveText(param);
}

// The scramble works on a private copy of the text, so the string (and every
// string sharing its text) is never changed, even when the write fails.
void FCString::saveText(FCTextFileParam& param) const {
    FCFile* file = param.getFile();
    if (!file || !file->isOpen()) return;
    const char* bytes = getText();
    auto length = static_cast<std::size_t>(getLength());
    FCHeapPtr copy;
    if (param.getKey() != 0) {
        std::optional<std::size_t> start = scrambledPartStart(bytes, length, param.getPlainLines());
        if (start && *start < length) {
            if (!copy.allocate(length)) throw NotEnoughMemoryException(kSaveCaption);
            auto* scrambled = static_cast<char*>(copy.get());
            std::memcpy(scrambled, bytes, length);
            scrambleBytes(param.getKey(), scrambled + *start, length - *start);
            bytes = scrambled;
        }
    }
    if (length > 0) file->write(bytes, static_cast<pf::DWORD>(length));
    file->setEndOfFile();
}
