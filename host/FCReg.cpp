/*
 * Keeps a zero-filled array of 32-bit values and copies it to and from a file stream. create and
 * read both allocate through newRegValues, while item turns a missing array or a bad index into a
 * message box plus a pointer that can still be used. values_ and count_ change together: count_ is
 * above 0 exactly while values_ holds an array. The static readItem functions load a whole stream
 * into a temporary object and pick one value from it.
 */
#include "host/FCReg.h"

#include <new>
#include <utility>
#include <vector>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCResource.h"
#include "foundation/FCSignature.h"
#include "foundation/FCString.h"
#include "foundation/FileRemaining.h"
#include "foundation/LittleEndian.h"
#include "foundation/RegisterTexts.h"
#include "foundation/StreamWords.h"
#include "platform/files/FileHandle.h"
#include "platform/controls/MessageBox.h"

namespace {

constexpr char kRegCreateCaption[] = "FCReg - create";
constexpr char kRegItemCaption[] = "FCReg - item()";

using RegisterTexts::kIndexHead;
using RegisterTexts::kIndexHeadId;
using RegisterTexts::kIndexRange;
using RegisterTexts::kIndexRangeId;
using RegisterTexts::kIndexTail;
using RegisterTexts::kIndexTailId;
using RegisterTexts::kNotCreated;
using RegisterTexts::kNotCreatedId;

// Requests of this many registers or more are refused as out of memory.
constexpr int kRegMaxCount = 1 << 30;

void showRegItemBox(const char* text) {
    pf::MessageBoxA(nullptr, text, kRegItemCaption, pf::MB_OK | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);
}

std::unique_ptr<std::int32_t[]> newRegValues(int count) {
    std::unique_ptr<std::int32_t[]> values;
    // An oversized count and a failed nothrow allocation both leave values null and meet at the
    // throw below. The limit also keeps the byte size within 32 bits: 2^30 * 4 would be 2^32. The
    // trailing () sets the registers to 0.
    if (count < kRegMaxCount) values.reset(new (std::nothrow) std::int32_t[static_cast<std::size_t>(count)]());
    if (!values) throw NotEnoughMemoryException(kRegCreateCaption);
    return values;
}

// The bytes of count registers in the stream.
std::vector<unsigned char> regBytes(int count) {
    // A bad_alloc becomes the same exception that newRegValues throws, so callers have one type to
    // handle for both buffers.
    try {
        return std::vector<unsigned char>(static_cast<std::size_t>(count) * 4);
    } catch (const std::bad_alloc&) {
        throw NotEnoughMemoryException(kRegCreateCaption);
    }
}

}  // namespace

FCReg::FCReg() = default;

FCReg::~FCReg() = default;

void FCReg::create(int count) {
    if (count <= 0) return;
    // Frees the old array before asking for the new one. If newRegValues throws, values_ is null
    // and count_ is 0, so the two still agree.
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
        showRegItemBox(FCResource::loadString(kNotCreatedId, kNotCreated).getText());
        // Register 0 is returned whatever index was asked for; later calls find an array of one
        // and go through the range check.
        create(1);
        return &values_[0];
    }
    if (index >= 0 && index < count_) return &values_[index];
    FCString text = FCResource::loadString(kIndexHeadId, kIndexHead);
    text.appendLong(index);
    text.append(FCResource::loadString(kIndexRangeId, kIndexRange).getText());
    // The highest valid index, not the count: with 5 registers the box shows 4.
    text.appendLong(count_ - 1);
    text.append(FCResource::loadString(kIndexTailId, kIndexTail).getText());
    showRegItemBox(text.getText());
    spare_ = 0;
    return &spare_;
}

void FCReg::write(FCFile& file) const {
    if (!file.isOpen()) return;
    FCSignature(kTag).write(file);
    const pf::DWORD count = static_cast<pf::DWORD>(count_);
    writeWords(file, &count, 1);
    // An empty object still writes its tag and a count of 0, which read turns back into no array.
    if (count_ <= 0) return;
    std::vector<unsigned char> bytes = regBytes(count_);
    for (int i = 0; i < count_; ++i) storeU32(bytes.data() + 4 * i, static_cast<std::uint32_t>(values_[i]));
    file.write(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
}

void FCReg::read(FCFile& file) {
    if (!file.isOpen()) return;
    const pf::DWORD start = file.getPosition();
    if (!FCSignature(kTag).check(file)) return;
    // Goes back to the position before the tag, not just before the count, so a failed read
    // consumes nothing.
    auto giveUp = [&] { file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(start)); };
    pf::DWORD word = 0;
    if (readWords(file, &word, 1) != 4) return giveUp();
    const auto count = static_cast<pf::LONG>(word);
    const pf::INT64 left = bytesRemaining(file);
    // Checked before allocating, so a damaged count cannot request memory the file could never
    // fill. The product is taken in 64 bits: a count of 2^30 times 4 would wrap to 0 in 32 bits
    // and pass.
    if (count < 0 || left < 0 || static_cast<pf::INT64>(count) * 4 > left) return giveUp();
    // Filled as a local and moved into values_ only after the last byte has arrived, so a short
    // read or an exception leaves the current registers as they were.
    std::unique_ptr<std::int32_t[]> values;
    if (count > 0) {
        values = newRegValues(count);
        std::vector<unsigned char> bytes = regBytes(count);
        if (file.read(bytes.data(), static_cast<pf::DWORD>(bytes.size())) != bytes.size()) return giveUp();
        for (int i = 0; i < count; ++i) values[i] = static_cast<std::int32_t>(loadU32(bytes.data() + 4 * i));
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
