#include "foundation/FCStrReg.h"

#include <new>
#include <utility>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCSignature.h"
#include "foundation/FileRemaining.h"
#include "foundation/StreamWords.h"
#include "platform/MessageBox.h"

// Japanese texts are code page 932 bytes, with the text in the comment above.
namespace {

constexpr char kCreateCaption[] = "FCStrReg - create";
constexpr char kItemCaption[] = "FCStrReg - item()";

// "指定されたインデックス"
constexpr char kIndexHead[] =
    "\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83" "C\x83\x93\x83" "f\x83" "b\x83N\x83X";
// "は\n本レジスタの範囲 0 ～ "
constexpr char kIndexRange[] =
    "\x82\xCD\n\x96{\x83\x8C\x83W\x83X\x83^\x82\xCC\x94\xCD\x88\xCD 0 \x81` ";
// "を越えています。\n０番インデックスが指定されたと仮定して処理を継続します。"
constexpr char kIndexTail[] =
    "\x82\xF0\x89z\x82\xA6\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81" "B\n\x82O\x94\xD4\x83" "C\x83\x93"
    "\x83" "f\x83" "b\x83N\x83X\x82\xAA\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x82\xC6\x89\xBC\x92"
    "\xE8\x82\xB5\x82\xC4\x8F\x88\x97\x9D\x82\xF0\x8Cp\x91\xB1\x82\xB5\x82\xDC\x82\xB7\x81" "B";
// "レジスタ領域は、まだ create されていません\n代入時の悪影響をさけるため、
// １つの要素を持った領域を作成して\n処理を継続します。"
constexpr char kNotCreated[] =
    "\x83\x8C\x83W\x83X\x83^\x97\xCC\x88\xE6\x82\xCD\x81" "A\x82\xDC\x82\xBE create \x82\xB3\x82"
    "\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\n\x91\xE3\x93\xFC\x8E\x9E\x82\xCC\x88\xAB\x89"
    "e\x8B\xBF\x82\xF0\x82\xB3\x82\xAF\x82\xE9\x82\xBD\x82\xDF\x81" "A\x82P\x82\xC2\x82\xCC\x97v"
    "\x91" "f\x82\xF0\x8E\x9D\x82\xC1\x82\xBD\x97\xCC\x88\xE6\x82\xF0\x8D\xEC\x90\xAC\x82\xB5\x82"
    "\xC4\n\x8F\x88\x97\x9D\x82\xF0\x8Cp\x91\xB1\x82\xB5\x82\xDC\x82\xB7\x81" "B";

// The shortest string record: a count of 1 and its one byte.
constexpr pf::INT64 kShortestRecord = 5;

void showItemBox(const char* text) {
    pf::MessageBoxA(nullptr, text, kItemCaption, pf::MB_OK | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);
}

std::unique_ptr<FCString[]> newItems(int count) {
    std::unique_ptr<FCString[]> items(new (std::nothrow) FCString[static_cast<std::size_t>(count)]);
    if (!items) throw NotEnoughMemoryException(kCreateCaption);
    return items;
}

}  // namespace

FCStrReg::FCStrReg() = default;

FCStrReg::~FCStrReg() = default;

void FCStrReg::create(int count) {
    if (count <= 0) return;
    items_ = newItems(count);
    count_ = count;
}

void FCStrReg::destroy() {
    items_.reset();
    count_ = 0;
}

FCString& FCStrReg::item(int index) {
    if (!items_) {
        create(1);
        showItemBox(kNotCreated);
        return items_[0];
    }
    if (index >= 0 && index < count_) return items_[index];
    FCString text(kIndexHead);
    text.appendLong(index);
    text.append(kIndexRange);
    text.appendLong(count_ - 1);
    text.append(kIndexTail);
    showItemBox(text.getText());
    spare_.clear();
    return spare_;
}

void FCStrReg::write(FCFile& file) const {
    if (!file.isOpen()) return;
    FCSignature(kTag).write(file);
    const pf::DWORD count = static_cast<pf::DWORD>(count_);
    writeWords(file, &count, 1);
    for (int i = 0; i < count_; ++i) items_[i].save(file);
}

void FCStrReg::read(FCFile& file) {
    if (!file.isOpen()) return;
    const pf::DWORD start = file.getPosition();
    if (!FCSignature(kTag).check(file)) return;
    auto giveUp = [&] { file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(start)); };
    pf::DWORD word = 0;
    if (readWords(file, &word, 1) != 4) return giveUp();
    const auto count = static_cast<pf::LONG>(word);
    const pf::INT64 left = bytesRemaining(file);
    if (count < 0 || left < 0 || count * kShortestRecord > left) return giveUp();
    std::unique_ptr<FCString[]> items;
    if (count > 0) {
        items = newItems(count);
        for (int i = 0; i < count; ++i) {
            if (!items[i].load(file)) return giveUp();
        }
    }
    items_ = std::move(items);
    count_ = count;
}
