#include "host/FCReg.h"

#include <new>
#include <utility>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCSignature.h"
#include "foundation/FCString.h"
#include "foundation/FileRemaining.h"
#include "foundation/StreamWords.h"
#include "platform/FileHandle.h"
#include "platform/MessageBox.h"

// Japanese texts are code page 932 bytes, with the text in the comment above.
namespace {

constexpr char kRegCreateCaption[] = "FCReg - create";
constexpr char kRegItemCaption[] = "FCReg - item()";

// "指定されたインデックス"
constexpr char kRegIndexHead[] =
    "\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83" "C\x83\x93\x83" "f\x83" "b\x83N\x83X";
// "は\n本レジスタの範囲 0 ～ "
constexpr char kRegIndexRange[] =
    "\x82\xCD\n\x96{\x83\x8C\x83W\x83X\x83^\x82\xCC\x94\xCD\x88\xCD 0 \x81` ";
// "を越えています。\n０番インデックスが指定されたと仮定して処理を継続します。"
constexpr char kRegIndexTail[] =
    "\x82\xF0\x89z\x82\xA6\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81" "B\n\x82O\x94\xD4\x83" "C\x83\x93"
    "\x83" "f\x83" "b\x83N\x83X\x82\xAA\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x82\xC6\x89\xBC\x92"
    "\xE8\x82\xB5\x82\xC4\x8F\x88\x97\x9D\x82\xF0\x8Cp\x91\xB1\x82\xB5\x82\xDC\x82\xB7\x81" "B";
// "レジスタ領域は、まだ create されていません\n代入時の悪影響をさけるため、
// １つの要素を持った領域を作成して\n処理を継続します。"
constexpr char kRegNotCreated[] =
    "\x83\x8C\x83W\x83X\x83^\x97\xCC\x88\xE6\x82\xCD\x81" "A\x82\xDC\x82\xBE create \x82\xB3\x82"
    "\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\n\x91\xE3\x93\xFC\x8E\x9E\x82\xCC\x88\xAB\x89"
    "e\x8B\xBF\x82\xF0\x82\xB3\x82\xAF\x82\xE9\x82\xBD\x82\xDF\x81" "A\x82P\x82\xC2\x82\xCC\x97v"
    "\x91" "f\x82\xF0\x8E\x9D\x82\xC1\x82\xBD\x97\xCC\x88\xE6\x82\xF0\x8D\xEC\x90\xAC\x82\xB5\x82"
    "\xC4\n\x8F\x88\x97\x9D\x82\xF0\x8Cp\x91\xB1\x82\xB5\x82\xDC\x82\xB7\x81" "B";

// Requests of this many registers or more are refused as out of memory.
constexpr int kRegMaxCount = 1 << 30;

void showRegItemBox(const char* text) {
    pf::MessageBoxA(nullptr, text, kRegItemCaption, pf::MB_OK | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);
}

std::unique_ptr<std::int32_t[]> newRegValues(int count) {
    std::unique_ptr<std::int32_t[]> values;
    if (count < kRegMaxCount) values.reset(new (std::nothrow) std::int32_t[static_cast<std::size_t>(count)]());
    if (!values) throw NotEnoughMemoryException(kRegCreateCaption);
    return values;
}

}  // namespace

FCReg::FCReg() = default;

FCReg::~FCReg() = default;

void FCReg::create(int count) {
    if (count <= 0) return;
    destroy();
    values_ = newRegValues(count);
    count_ = count;
}

void FCReg::destroy() {
    values_.reset();
    count_ = 0;
}

std::int32_t* FCReg::item(int index) {
    if (!values_) {
        showRegItemBox(kRegNotCreated);
        create(1);
        return &values_[0];
    }
    if (index >= 0 && index < count_) return &values_[index];
    FCString text(kRegIndexHead);
    text.appendLong(index);
    text.append(kRegIndexRange);
    text.appendLong(count_ - 1);
    text.append(kRegIndexTail);
    showRegItemBox(text.getText());
    spare_ = 0;
    return &spare_;
}

void FCReg::write(FCFile& file) const {
    if (!file.isOpen()) return;
    FCSignature(kTag).write(file);
    const pf::DWORD count = static_cast<pf::DWORD>(count_);
    writeWords(file, &count, 1);
    if (count_ > 0) writeWords(file, reinterpret_cast<const pf::DWORD*>(values_.get()), count_);
}

void FCReg::read(FCFile& file) {
    if (!file.isOpen()) return;
    const pf::DWORD start = file.getPosition();
    if (!FCSignature(kTag).check(file)) return;
    auto giveUp = [&] { file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(start)); };
    pf::DWORD word = 0;
    if (readWords(file, &word, 1) != 4) return giveUp();
    const auto count = static_cast<pf::LONG>(word);
    const pf::INT64 left = bytesRemaining(file);
    if (count < 0 || left < 0 || static_cast<pf::INT64>(count) * 4 > left) return giveUp();
    std::unique_ptr<std::int32_t[]> values;
    if (count > 0) {
        values = newRegValues(count);
        if (readWords(file, reinterpret_cast<pf::DWORD*>(values.get()), count) != static_cast<pf::DWORD>(count) * 4)
            return giveUp();
    }
    values_ = std::move(values);
    count_ = count;
}

std::int32_t FCReg::readItem(FCFile& file, int index) {
    FCReg stored;
    stored.read(file);
    if (!stored.isCreated() || index < 0 || index >= stored.count_) return -1;
    return stored.values_[index];
}

std::int32_t FCReg::readItem(const char* path, int index) {
    FCFile file;
    if (path == nullptr ||
        file.open(path, pf::OPEN_EXISTING, pf::GENERIC_READ | pf::GENERIC_WRITE, pf::FILE_SHARE_READ,
                  pf::FILE_ATTRIBUTE_NORMAL, true) != 0)
        return -1;
    return readItem(file, index);
}
