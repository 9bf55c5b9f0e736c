#include "host/FCReg.h"

#include <new>
#include <utility>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCSignature.h"
#include "foundation/FCString.h"
#include "foundation/FileRemaining.h"
#include "foundation/RegisterTexts.h"
#include "foundation/StreamWords.h"
#include "platform/FileHandle.h"
#include "platform/MessageBox.h"

namespace {

constexpr char kRegCreateCaption[] = "FCReg - create";
constexpr char kRegItemCaption[] = "FCReg - item()";

using RegisterTexts::kIndexHead;
using RegisterTexts::kIndexRange;
using RegisterTexts::kIndexTail;
using RegisterTexts::kNotCreated;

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
        showRegItemBox(kNotCreated);
        create(1);
        return &values_[0];
    }
    if (index >= 0 && index < count_) return &values_[index];
    FCString text(kIndexHead);
    text.appendLong(index);
    text.append(kIndexRange);
    text.appendLong(count_ - 1);
    text.append(kIndexTail);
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
