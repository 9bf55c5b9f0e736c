/*
 * Wraps one registry key handle: create, open and openChild close what the object held before
 * storing a new handle, and reads, writes and deletions through a null handle do nothing. Single
 * values pass through readValue into a fresh heap block, while the value enumeration keeps one
 * buffer in the object and reuses it. queryInfo supplies the lengths that size the enumeration
 * buffers, so beginKeys and beginValues call it first; nextKey and nextValue then count an index
 * upwards until a read fails. After create the counts stay zero until queryInfo runs.
 */
#include "foundation/FCRegistry.h"

#include <cstring>

#include "foundation/FCHeap.h"
#include "foundation/HeapText.h"
#include "foundation/LittleEndian.h"

namespace {

// Room kept after a value's data for terminators (two, for REG_MULTI_SZ).
constexpr pf::DWORD kTerminatorRoom = 2;
// The class buffer of the first information query.
constexpr pf::DWORD kClassBufferSize = 256;

// A zeroed name buffer of the given size; throws NotEnoughMemoryException
// when it cannot be had.
HeapChars nameBuffer(pf::DWORD size) {
    // One byte more than asked for, and zeroed, so a name that fills all of size still ends in a
    // zero byte.
    return HeapChars(static_cast<char*>(
        FCHeap::malloc(size + 1, FCHeap::kThrowOnFailure | FCHeap::kZeroMemory)));
}

// The types for which nextValue reports one byte more than the registry returned.
bool isText(pf::DWORD type) {
    return type == pf::REG_SZ || type == pf::REG_EXPAND_SZ || type == pf::REG_MULTI_SZ;
}

}  // namespace

FCRegistry::FCRegistry() = default;

FCRegistry::FCRegistry(pf::HKEY root, const char* subKey, pf::DWORD options, const char* className) {
    create(root, subKey, options, className);
}

FCRegistry::~FCRegistry() { close(); }

void FCRegistry::create(pf::HKEY root, const char* subKey, pf::DWORD options, const char* className) {
    // The arguments may be this object's own fields, which close() resets.
    const FCString subKeyText(subKey);
    const FCString classText(className);
    close();
    // The result goes to a local first: on failure key_ and disposition_ keep the null and 0 that
    // close() left, while the root, path, options and class are still recorded below.
    pf::HKEY key = nullptr;
    pf::DWORD disposition = 0;
    if (pf::RegCreateKeyExA(root, subKeyText.getText(), classText.getText(), options,
                           pf::KEY_ALL_ACCESS, &key, &disposition) == pf::ERROR_SUCCESS) {
        key_ = key;
        disposition_ = disposition;
    }
    root_ = root;
    subKey_ = subKeyText;
    options_ = options;
    class_ = classText;
}

bool FCRegistry::open(pf::HKEY root, const char* subKey, pf::DWORD access) {
    const FCString subKeyText(subKey);
    close();
    pf::HKEY key = nullptr;
    // A failed open leaves the object fully reset, because close() has already run; the previous
    // key is not restored.
    if (pf::RegOpenKeyExA(root, subKeyText.getText(), 0, access, &key) != pf::ERROR_SUCCESS)
        return false;
    key_ = key;
    root_ = root;
    subKey_ = subKeyText;
    options_ = 0;
    // The answer is not passed on: open succeeds even when the information cannot be read, and the
    // counts and lengths are then zero.
    queryInfo();
    return true;
}

void FCRegistry::openChild(const FCRegistry& parent, const char* name, pf::DWORD options,
                           const char* className) {
    // With a closed parent nothing changes, so a key this object already holds stays open.
    if (!parent.isOpen()) return;
    const pf::HKEY root = parent.root_;
    // Root, path and class are copied before close(), since parent may be this object and would
    // lose them there. A parent at "A\B" and the name "C" give "A\B\C", opened from the same root
    // rather than from the parent's handle.
    FCString path(parent.subKey_.getText());
    path.append("\\");
    path.append(name);
    const FCString classText(className);
    close();
    if (!open(root, path.getText(), pf::KEY_ALL_ACCESS))
        create(root, path.getText(), options, classText.getText());
}

void FCRegistry::close() {
    if (key_) pf::RegCloseKey(key_);
    key_ = nullptr;
    freeValueData();
    root_ = nullptr;
    subKey_.clear();
    options_ = 0;
    class_.clear();
    disposition_ = 0;
    valueText_.clear();
    resetInfo();
    keyIndex_ = -1;
    keyName_.clear();
    valueIndex_ = -1;
    valueName_.clear();
    valueType_ = 0;
    valueSize_ = 0;
}

void FCRegistry::resetInfo() {
    classLength_ = maxSubKeyLength_ = maxClassLength_ = 0;
    maxValueNameLength_ = maxValueLength_ = securityDescriptorLength_ = 0;
    subKeyCount_ = valueCount_ = 0;
}

void FCRegistry::freeValueData() {
    FCHeap::free(valueData_);
    valueData_ = nullptr;
    valueCapacity_ = 0;
}

bool FCRegistry::keyExists(pf::HKEY root, const char* subKey) {
    pf::HKEY key = nullptr;
    // Tests for full access, the same rights create asks for, and not just for presence; the
    // handle is closed again at once.
    if (pf::RegOpenKeyExA(root, subKey, 0, pf::KEY_ALL_ACCESS, &key) != pf::ERROR_SUCCESS)
        return false;
    pf::RegCloseKey(key);
    return true;
}

void FCRegistry::setValue(const char* name, pf::DWORD type, const void* data, pf::DWORD size) {
    if (!key_) return;
    pf::RegSetValueExA(key_, name, type, static_cast<const pf::BYTE*>(data), size);
}

void FCRegistry::setString(const char* name, const char* text) {
    // Null is stored like an empty text, as a single terminator byte; "abc" is stored as 4 bytes.
    if (!text) text = "";
    setValue(name, pf::REG_SZ, text, static_cast<pf::DWORD>(std::strlen(text) + 1));
}

void FCRegistry::setDword(const char* name, pf::DWORD value) {
    pf::BYTE bytes[4];
    storeU32(bytes, value);
    setValue(name, pf::REG_DWORD, bytes, 4);
}

// Asks for the size, then reads into a buffer of that size and two zero
// bytes; a value that grew in between is asked for again.
pf::BYTE* FCRegistry::readValue(const char* name, pf::DWORD* type, pf::DWORD* size) {
    if (!key_) return nullptr;
    pf::DWORD needed = 0;
    if (pf::RegQueryValueExA(key_, name, nullptr, nullptr, &needed) != pf::ERROR_SUCCESS)
        return nullptr;
    for (;;) {
        // Keeps the allocation size from wrapping: 0xFFFFFFFE plus 2 would come out as 0 and give
        // a block far too small.
        if (needed > 0xFFFFFFFFu - kTerminatorRoom) return nullptr;
        // Allocated without kThrowOnFailure, so running out of memory gives null, which callers
        // can't tell from a missing value.
        auto* buffer = static_cast<pf::BYTE*>(FCHeap::malloc(needed + kTerminatorRoom, FCHeap::kZeroMemory));
        if (!buffer) return nullptr;
        pf::DWORD got = needed;
        const pf::DWORD result = pf::RegQueryValueExA(key_, name, type, buffer, &got);
        if (result == pf::ERROR_SUCCESS) {
            // The value may have shrunk since its size was asked for, so everything after the
            // bytes received is cleared. With needed 5 and got 3 the block has 7 bytes, and bytes
            // 3 to 6 become zero.
            std::memset(buffer + got, 0, needed + kTerminatorRoom - got);
            if (size) *size = got;
            return buffer;
        }
        FCHeap::free(buffer);
        if (result != pf::ERROR_MORE_DATA) return nullptr;
        needed = got;
    }
}

pf::BYTE* FCRegistry::queryValue(const char* name, pf::DWORD* type) {
    return readValue(name, type, nullptr);
}

// The reference points to valueText_, which both getString forms and close() overwrite; a caller
// that needs the text longer must copy it.
const FCString& FCRegistry::getString(const char* name) {
    valueText_.clear();
    if (pf::BYTE* data = readValue(name, nullptr, nullptr)) {
        valueText_.create(FCString::kDefaultBlockSize, reinterpret_cast<const char*>(data));
        FCHeap::free(data);
    }
    return valueText_;
}

const FCString& FCRegistry::getString(const char* name, const char* defaultText) {
    valueText_.clear();
    pf::BYTE* data = readValue(name, nullptr, nullptr);
    valueText_.create(FCString::kDefaultBlockSize,
                      data ? reinterpret_cast<const char*>(data) : defaultText);
    FCHeap::free(data);
    return valueText_;
}

pf::DWORD FCRegistry::getDword(const char* name, pf::DWORD defaultValue) {
    pf::DWORD size = 0;
    pf::BYTE* data = readValue(name, nullptr, &size);
    if (!data) return defaultValue;
    pf::DWORD value = 0;
    // The type is not checked, and missing high bytes count as zero: the two bytes 34 12 give
    // 0x1234. An existing value without data gives 0, not the default.
    for (pf::DWORD i = 0; i < 4 && i < size; ++i) value |= static_cast<pf::DWORD>(data[i]) << (8 * i);
    FCHeap::free(data);
    return value;
}

bool FCRegistry::deleteKey() {
    if (!key_) return false;
    // Only the registry entry goes; key_ keeps its handle, so isOpen stays true until close().
    return pf::RegDeleteKeyA(key_, "") == pf::ERROR_SUCCESS;
}

bool FCRegistry::deleteValue(const char* name) {
    if (!key_) return false;
    return pf::RegDeleteValueA(key_, name) == pf::ERROR_SUCCESS;
}

bool FCRegistry::queryInfo() {
    if (!key_) return false;
    HeapChars buffer = nameBuffer(kClassBufferSize);
    pf::DWORD classLength = kClassBufferSize;
    pf::DWORD result = pf::RegQueryInfoKeyA(
        key_, buffer.get(), &classLength, &subKeyCount_, &maxSubKeyLength_, &maxClassLength_,
        &valueCount_, &maxValueNameLength_, &maxValueLength_, &securityDescriptorLength_);
    // The class did not fit into the first buffer; the second query repeats all the outputs with a
    // buffer sized from the reported length.
    if (result == pf::ERROR_MORE_DATA) {
        buffer = nameBuffer(classLength + 1);
        classLength = classLength + 1;
        result = pf::RegQueryInfoKeyA(key_, buffer.get(), &classLength, &subKeyCount_,
                                     &maxSubKeyLength_, &maxClassLength_, &valueCount_,
                                     &maxValueNameLength_, &maxValueLength_,
                                     &securityDescriptorLength_);
    }
    if (result != pf::ERROR_SUCCESS) {
        resetInfo();
        return false;
    }
    class_.create(FCString::kDefaultBlockSize, buffer.get());
    // The stored lengths are buffer sizes rather than the registry's own figures: a longest
    // sub-key name of 10 is kept as 12. Only the class length stays 0 when there is no class.
    classLength_ = classLength ? classLength + kTerminatorRoom : 0;
    maxSubKeyLength_ += kTerminatorRoom;
    maxClassLength_ += kTerminatorRoom;
    maxValueNameLength_ += kTerminatorRoom;
    maxValueLength_ += kTerminatorRoom;
    return true;
}

void FCRegistry::beginKeys() {
    queryInfo();
    // One before the first entry, because nextKey counts up before it reads.
    keyIndex_ = -1;
}

// A name that grew longer since the information was read is read again
// with a buffer of the length the registry reports.
bool FCRegistry::nextKey() {
    if (!key_) return false;
    // Counted up outside the loop, so each retry asks for the same sub-key. Sub-keys are addressed
    // by position, so adding or deleting some during the enumeration can shift the rest.
    ++keyIndex_;
    pf::DWORD size = maxSubKeyLength_ ? maxSubKeyLength_ : 1;
    for (;;) {
        HeapChars buffer = nameBuffer(size);
        pf::DWORD length = size;
        const pf::DWORD result = pf::RegEnumKeyExA(key_, static_cast<pf::DWORD>(keyIndex_),
                                                  buffer.get(), &length, nullptr, nullptr);
        if (result == pf::ERROR_SUCCESS) {
            keyName_.create(FCString::kDefaultBlockSize, buffer.get());
            return true;
        }
        if (result != pf::ERROR_MORE_DATA) return false;
        size = length + kTerminatorRoom;
    }
}

void FCRegistry::beginValues() {
    queryInfo();
    valueIndex_ = -1;
    freeValueData();
    // maxValueLength_ already includes 2 spare bytes, and 2 more are added here: a longest value
    // of 10 bytes gives a capacity of 14, of which nextValue offers 12 to the registry.
    valueCapacity_ = maxValueLength_ + kTerminatorRoom;
    valueData_ = static_cast<pf::BYTE*>(FCHeap::malloc(valueCapacity_, FCHeap::kZeroMemory));
    // A null buffer with capacity 0 makes nextValue answer false at once.
    if (!valueData_) valueCapacity_ = 0;
}

// The data buffer always keeps two zero bytes after the value; a value or
// name that grew since beginValues is read again with larger buffers.
bool FCRegistry::nextValue() {
    if (!key_ || !valueData_) return false;
    ++valueIndex_;
    pf::DWORD nameSize = maxValueNameLength_ ? maxValueNameLength_ : 1;
    for (;;) {
        HeapChars name = nameBuffer(nameSize);
        pf::DWORD nameLength = nameSize;
        pf::DWORD type = 0;
        // The last two bytes are never offered to the registry, so the zeros written after a
        // successful read always have room.
        pf::DWORD size = valueCapacity_ - kTerminatorRoom;
        const pf::DWORD result = pf::RegEnumValueA(key_, static_cast<pf::DWORD>(valueIndex_),
                                                  name.get(), &nameLength, &type, valueData_, &size);
        if (result == pf::ERROR_SUCCESS) {
            std::memset(valueData_ + size, 0, valueCapacity_ - size);
            valueName_.create(FCString::kDefaultBlockSize, name.get());
            valueType_ = type;
            // For text one byte more is counted: "ab" stored with its terminator has 3 bytes and
            // is reported as 4, the fourth being one of the zeros set above.
            valueSize_ = isText(type) ? size + 1 : size;
            return true;
        }
        if (result != pf::ERROR_MORE_DATA) return false;
        if (nameLength + 1 > nameSize) nameSize = nameLength + kTerminatorRoom;
        if (size + kTerminatorRoom > valueCapacity_) {
            if (size > 0xFFFFFFFFu - kTerminatorRoom) return false;
            // The new block is obtained before the old one is freed, so a failure leaves
            // valueData_ and valueCapacity_ matching. Nothing is copied, as the next pass reads
            // the value again. Pointers from getValueData do not survive this exchange.
            auto* grown = static_cast<pf::BYTE*>(FCHeap::malloc(size + kTerminatorRoom, FCHeap::kZeroMemory));
            if (!grown) return false;
            FCHeap::free(valueData_);
            valueData_ = grown;
            valueCapacity_ = size + kTerminatorRoom;
        }
    }
}
