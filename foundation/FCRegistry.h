// One registry key: creating and opening it, typed values, and the
// enumeration of its sub-keys and values. The key is closed when the object
// is destroyed.
#pragma once

#include "foundation/FCString.h"
#include "platform/system/Registry.h"
#include "platform/kernel/Types.h"

class FCRegistry {
public:
    FCRegistry();
    // create(root, subKey, options, className).
    FCRegistry(pf::HKEY root, const char* subKey, pf::DWORD options = pf::REG_OPTION_NON_VOLATILE,
               const char* className = nullptr);
    virtual ~FCRegistry();

    FCRegistry(const FCRegistry&) = delete;
    FCRegistry& operator=(const FCRegistry&) = delete;

    // Closes, then opens the key with KEY_ALL_ACCESS, creating it (and the
    // keys on the way) with the options when missing; the class (none: an
    // empty one) goes to a key it creates. The key stays closed on failure.
    void create(pf::HKEY root, const char* subKey, pf::DWORD options = pf::REG_OPTION_NON_VOLATILE,
                const char* className = nullptr);
    // Closes, then opens an existing key and reads its information.
    bool open(pf::HKEY root, const char* subKey, pf::DWORD access);
    // When the parent is open: closes, then opens the parent's sub-key
    // joined with "\" and the name (KEY_ALL_ACCESS), creating it when that
    // fails. The parent may be this object.
    void openChild(const FCRegistry& parent, const char* name,
                   pf::DWORD options = pf::REG_OPTION_NON_VOLATILE, const char* className = nullptr);
    // Closes the key, frees the value buffer and resets every field.
    void close();
    bool isOpen() const { return key_ != nullptr; }
    static bool keyExists(pf::HKEY root, const char* subKey);

    // Writing values; nothing happens on a closed key.
    void setValue(const char* name, pf::DWORD type, const void* data, pf::DWORD size);
    // REG_SZ: the text and its terminator.
    void setString(const char* name, const char* text);
    // REG_DWORD: 4 bytes.
    void setDword(const char* name, pf::DWORD value);

    // The value in a buffer from FCHeap::malloc that the caller frees, with
    // two zero bytes after the data so that any text in it is terminated;
    // type (optional) receives its type. Null when the key is closed or the
    // value is missing.
    pf::BYTE* queryValue(const char* name, pf::DWORD* type);
    // The value as text (up to its first zero byte) in the value text, which
    // is emptied first and stays empty when there is no such value.
    const FCString& getString(const char* name);
    // The same, with the default when the key is closed or the value missing.
    const FCString& getString(const char* name, const char* defaultText);
    // The value's first 4 bytes (little-endian; a shorter value is padded
    // with zeros), or the default.
    pf::DWORD getDword(const char* name, pf::DWORD defaultValue);

    // Deletes the open key itself (it must have no sub-keys).
    bool deleteKey();
    bool deleteValue(const char* name);

    // Reads the key information (class included); on success the nonzero
    // class length and the longest sub-key name, class, value name and value
    // data are counted 2 more, to leave room for terminators.
    bool queryInfo();

    // Enumeration: begin, then next until it answers false.
    void beginKeys();
    bool nextKey();
    void beginValues();
    bool nextValue();

    pf::HKEY getKey() const { return key_; }
    pf::HKEY getRoot() const { return root_; }
    const FCString& getSubKey() const { return subKey_; }
    pf::DWORD getOptions() const { return options_; }
    const FCString& getClass() const { return class_; }
    pf::DWORD getDisposition() const { return disposition_; }
    pf::DWORD getSubKeyCount() const { return subKeyCount_; }
    pf::DWORD getValueCount() const { return valueCount_; }
    pf::DWORD getMaxSubKeyLength() const { return maxSubKeyLength_; }
    pf::DWORD getMaxValueNameLength() const { return maxValueNameLength_; }
    pf::DWORD getMaxValueLength() const { return maxValueLength_; }
    // The current sub-key of the key enumeration.
    const FCString& getKeyName() const { return keyName_; }
    // The current value of the value enumeration. Its size counts one more
    // for REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ; the data is followed by
    // zero bytes.
    const FCString& getValueName() const { return valueName_; }
    pf::DWORD getValueType() const { return valueType_; }
    pf::DWORD getValueSize() const { return valueSize_; }
    const pf::BYTE* getValueData() const { return valueData_; }

private:
    // The value with two zero bytes after it (FCHeap block), or null.
    pf::BYTE* readValue(const char* name, pf::DWORD* type, pf::DWORD* size);
    void freeValueData();
    void resetInfo();

    pf::HKEY root_ = nullptr;
    FCString subKey_;
    pf::DWORD options_ = 0;
    FCString class_;
    pf::DWORD disposition_ = 0;
    pf::HKEY key_ = nullptr;
    FCString valueText_;

    pf::DWORD classLength_ = 0;
    pf::DWORD maxSubKeyLength_ = 0;
    pf::DWORD maxClassLength_ = 0;
    pf::DWORD maxValueNameLength_ = 0;
    pf::DWORD maxValueLength_ = 0;
    pf::DWORD securityDescriptorLength_ = 0;
    pf::DWORD subKeyCount_ = 0;
    pf::DWORD valueCount_ = 0;

    pf::LONG keyIndex_ = -1;
    FCString keyName_;
    pf::LONG valueIndex_ = -1;
    FCString valueName_;
    pf::DWORD valueType_ = 0;
    pf::DWORD valueSize_ = 0;
    pf::BYTE* valueData_ = nullptr;
    pf::DWORD valueCapacity_ = 0;
};
