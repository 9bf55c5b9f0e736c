// UxGyuImage: the text block and the text record.
#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/FCFile.h"
#include "foundation/FCHeap.h"
#include "foundation/FCPathName.h"
#include "foundation/FCString.h"
#include "surface/UxGyuImage.h"

namespace {

// Two numbers of 4 digits and the 8 filler characters make up these 16.
constexpr std::size_t kRecordTextStart = 16;
constexpr std::size_t kRecordNumberDigits = 4;
constexpr char kRecordFiller[] = "00000000";

// The last four hexadecimal digits of the number, lowercase.
std::string lastFourDigits(int value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(kRecordNumberDigits, '0');
    // Unsigned, so that a negative number shifts in zeros and yields its low 16 bits: −1 gives
    // "ffff", 255 gives "00ff" and 0x12345 gives "2345".
    auto v = static_cast<unsigned>(value);
    // Fills from the last digit to the first; the test comes before the decrement, so the unsigned
    // index stops after position 0.
    for (std::size_t i = kRecordNumberDigits; i-- > 0; v >>= 4) out[i] = kDigits[v & 0xF];
    return out;
}

// Exactly four characters are cut out, because the next field follows with no separator. Four
// digits give 0 to 65535, so a stored −1 comes back as 65535.
int recordNumber(const char* digits) {
    return FCString(("0x" + std::string(digits, kRecordNumberDigits)).c_str()).toInt();
}

}  // namespace

// False does not mean unchanged: once the first check passes, the type is set and an existing
// block is zeroed or freed. A type without a block also returns false, though the type is stored.
// The source must not point into this image's own text block, which is cleared before the copy.
bool UxGyuImage::setText(const void* source, int length, int offset, int type) {
    if (!hasMagic() || colorData_ == nullptr || type < kTextNone || type > kTextNoBlock) return false;
    // Must be taken before flags_ receives the new type, or the two sizes would always agree.
    const pf::DWORD oldSize = textBlockSize(textType());
    const pf::DWORD size = textBlockSize(type);
    flags_ = (flags_ & ~kTextTypeMask) | (static_cast<pf::DWORD>(type) << kTextTypeShift);
    if (size != oldSize) {
        FCHeap::free(textBlock_);
        textBlock_ = nullptr;
    }
    if (size != 0 && textBlock_ == nullptr) textBlock_ = static_cast<pf::BYTE*>(FCHeap::malloc(size, 0));
    if (textBlock_ == nullptr) return false;
    std::memset(textBlock_, 0, size);
    // The signs are tested before the casts, and with the offset below the block size the unsigned
    // sum cannot wrap. At offset 1000, 24 bytes fit and 25 are refused.
    if (source == nullptr || offset < 0 || length < 0 || static_cast<pf::DWORD>(offset) >= size ||
        static_cast<pf::DWORD>(offset) + static_cast<pf::DWORD>(length) > size) {
        return false;
    }
    std::memcpy(textBlock_ + offset, source, static_cast<std::size_t>(length));
    return true;
}

// Numbers 255 and 1 with "ab" give "00ff000100000000ab", 19 bytes with the NUL. At most 1007
// characters of text fit; a longer one is not cut but refused, leaving the block zeroed.
bool UxGyuImage::setTextRecord(int first, int second, const char* text) {
    const std::string record = lastFourDigits(first) + lastFourDigits(second) + kRecordFiller + (text ? text : "");
    return setText(record.c_str(), static_cast<int>(record.size() + 1), 0, kTextRecord);
}

bool UxGyuImage::setTextFrom(const GyuTextDescriptor& descriptor) {
    const pf::DWORD size = textBlockSize(descriptor.type);
    if (size == 0 || descriptor.source == nullptr) return false;
    // A record ignores the descriptor's length and offset, so its source must be NUL-terminated.
    if (descriptor.type == kTextRecord) return setTextRecord(descriptor.first, descriptor.second, descriptor.source);
    return setText(descriptor.source, std::min(descriptor.length, static_cast<int>(size)), descriptor.offset,
                   descriptor.type);
}

// The pointer stays owned by the image and dies with the block: on freeData, on the next encode,
// or when setText changes to a type of another block size.
pf::BYTE* UxGyuImage::getTextPointer(int offset) const {
    const pf::DWORD size = textBlockSize(textType());
    if (textBlock_ == nullptr || offset < 0 || static_cast<pf::DWORD>(offset) >= size) return nullptr;
    return textBlock_ + offset;
}

bool UxGyuImage::getTextInfo(int& first, int& second, FCString& text) const {
    const int type = textType();
    // The NUL must be found inside the block first, since the string functions used below would
    // otherwise read past its end.
    if (textBlock_ == nullptr || (type != kTextPlain && type != kTextRecord) ||
        std::memchr(textBlock_, 0, kTextBlockSize) == nullptr) {
        return false;
    }
    const auto* block = reinterpret_cast<const char*>(textBlock_);
    if (type == kTextRecord) return parseTextRecord(block, first, second, text);
    first = 255;
    second = 0;
    text = FCString(block);
    return true;
}

bool parseTextRecord(const char* record, int& first, int& second, FCString& text) {
    // Sixteen characters are enough for both numbers and the filler; a record of exactly that
    // length has an empty text. The filler's content is not checked.
    if (record == nullptr || std::strlen(record) < kRecordTextStart) return false;
    first = recordNumber(record);
    second = recordNumber(record + kRecordNumberDigits);
    text = FCString(record + kRecordTextStart);
    return true;
}

int readGyuText(FCFile& file, pf::LONG key, void* destination, int capacity, int offset) {
    UxGyuImage picture;
    if (destination == nullptr || capacity <= 0 || !picture.read(file, key)) return 0;
    const pf::BYTE* from = picture.getTextPointer(offset);
    if (from == nullptr) return 0;
    // A non-null pointer proves that the offset lies inside the block, so at least one byte is
    // available. At offset 1000 a capacity of 100 yields 24 bytes. They are copied as they stand,
    // with no NUL added.
    const int available = static_cast<int>(UxGyuHeader::textBlockSize(picture.textType())) - offset;
    const int count = std::min(capacity, available);
    std::memcpy(destination, from, static_cast<std::size_t>(count));
    return count;
}

int readGyuText(const char* path, pf::LONG key, void* destination, int capacity, int offset) {
    // A missing file gives 0 here, before openRead is tried.
    if (path == nullptr || !FCPathName(path).exists()) return 0;
    FCFile file;
    file.openRead(path);
    return readGyuText(file, key, destination, capacity, offset);
}
