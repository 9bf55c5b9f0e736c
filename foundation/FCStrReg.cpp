/*
 * Holds a counted array of strings, and saves and restores it behind a class tag. write and read
 * must keep the same order of tag, count and records. read builds the new array aside and installs
 * it only when every record has loaded, so a damaged file cannot leave a half-filled set. item
 * answers a bad index with a message and a usable string.
 */
#include "foundation/FCStrReg.h"

#include <new>
#include <utility>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCResource.h"
#include "foundation/FCSignature.h"
#include "foundation/FileRemaining.h"
#include "foundation/RegisterTexts.h"
#include "foundation/StreamWords.h"
#include "platform/controls/MessageBox.h"

namespace {

constexpr char kRegCreateCaption[] = "FCStrReg - create";
constexpr char kItemCaption[] = "FCStrReg - item()";

using RegisterTexts::kIndexHead;
using RegisterTexts::kIndexHeadId;
using RegisterTexts::kIndexRange;
using RegisterTexts::kIndexRangeId;
using RegisterTexts::kIndexTail;
using RegisterTexts::kIndexTailId;
using RegisterTexts::kNotCreated;
using RegisterTexts::kNotCreatedId;

// The shortest string record: a count of 1 and its one byte.
constexpr pf::INT64 kShortestRecord = 5;

void showItemBox(const char* text) {
    pf::MessageBoxA(nullptr, text, kItemCaption, pf::MB_OK | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);
}

std::unique_ptr<FCString[]> newItems(int count) {
    // The non-throwing form returns null when the array cannot be allocated, which is turned into
    // the exception callers expect.
    std::unique_ptr<FCString[]> items(new (std::nothrow) FCString[static_cast<std::size_t>(count)]);
    if (!items) throw NotEnoughMemoryException(kRegCreateCaption);
    return items;
}

}  // namespace

FCStrReg::FCStrReg() = default;

FCStrReg::~FCStrReg() = default;

void FCStrReg::create(int count) {
    if (count <= 0) return;
    // The new array is made before the old one is replaced, so a failure keeps the old strings and
    // count. References obtained from item end here.
    items_ = newItems(count);
    count_ = count;
}

void FCStrReg::destroy() {
    items_.reset();
    count_ = 0;
}

FCString& FCStrReg::item(int index) {
    if (!items_) {
        // The array is created before the box is shown, and the requested index is ignored: even
        // index 7 returns string 0.
        create(1);
        showItemBox(FCResource::loadString(kNotCreatedId, kNotCreated).getText());
        return items_[0];
    }
    if (index >= 0 && index < count_) return items_[index];
    // For index 7 in an array of 5, the message joins the head text, 7, the range text, 4 and the
    // tail text.
    FCString text = FCResource::loadString(kIndexHeadId, kIndexHead);
    text.appendLong(index);
    text.append(FCResource::loadString(kIndexRangeId, kIndexRange).getText());
    text.appendLong(count_ - 1);
    text.append(FCResource::loadString(kIndexTailId, kIndexTail).getText());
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
    // Taken before the tag is checked, because a matching check leaves the file behind the tag and
    // giveUp must return to its front.
    const pf::DWORD start = file.getPosition();
    if (!FCSignature(kTag).check(file)) return;
    auto giveUp = [&] { file.seek(pf::FILE_BEGIN, static_cast<pf::LONG>(start)); };
    pf::DWORD word = 0;
    if (readWords(file, &word, 1) != 4) return giveUp();
    const auto count = static_cast<pf::LONG>(word);
    const pf::INT64 left = bytesRemaining(file);
    // Tested before allocating, so that a wrong count cannot ask for a huge array. Three strings
    // need at least 15 bytes; with 14 left the read is given up. The product is computed in 64
    // bits and cannot overflow.
    if (count < 0 || left < 0 || count * kShortestRecord > left) return giveUp();
    std::unique_ptr<FCString[]> items;
    if (count > 0) {
        items = newItems(count);
        for (int i = 0; i < count; ++i) {
            if (!items[i].load(file)) return giveUp();
        }
    }
    // A stored count of 0 installs a null array, after which isCreated is false.
    items_ = std::move(items);
    count_ = count;
}
