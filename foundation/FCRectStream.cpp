// FCRect and FCPoint in object streams.
#include "foundation/FCRect.h"
#include "foundation/StreamWords.h"

namespace {

// The cast keeps the bit pattern, so negative coordinates survive the stream: -1 is written as
// 0xFFFFFFFF, and valueOf turns it back into -1.
pf::DWORD wordOf(pf::LONG value) { return static_cast<pf::DWORD>(value); }

pf::LONG valueOf(pf::DWORD word) { return static_cast<pf::LONG>(word); }

}  // namespace

pf::DWORD FCRect::write(FCFile& file) const {
    const pf::DWORD words[4] = {wordOf(rect_.left), wordOf(rect_.top), wordOf(rect_.right), wordOf(rect_.bottom)};
    return writeWords(file, words, 4);
}

pf::DWORD FCRect::read(FCFile& file) {
    // The words start as the current coordinates, so a word that readWords leaves untouched puts
    // the old value back.
    pf::DWORD words[4] = {wordOf(rect_.left), wordOf(rect_.top), wordOf(rect_.right), wordOf(rect_.bottom)};
    const pf::DWORD got = readWords(file, words, 4);
    rect_ = pf::RECT{valueOf(words[0]), valueOf(words[1]), valueOf(words[2]), valueOf(words[3])};
    return got;
}

pf::DWORD FCPoint::write(FCFile& file) const {
    // x goes first, then y; read takes them in the same order, so both must change together.
    const pf::DWORD words[2] = {wordOf(x), wordOf(y)};
    return writeWords(file, words, 2);
}

pf::DWORD FCPoint::read(FCFile& file) {
    pf::DWORD words[2] = {wordOf(x), wordOf(y)};
    const pf::DWORD got = readWords(file, words, 2);
    x = valueOf(words[0]);
    y = valueOf(words[1]);
    return got;
}
