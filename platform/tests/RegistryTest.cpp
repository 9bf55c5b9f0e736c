/*
 * Drives the registry calls against a store in a temporary folder and checks their answers, the
 * file behind them and the folder around it. Tests of lasting state make keys and values, close
 * their handles and call restart(), so that what they read next is what the file kept. Other tests
 * stay within one run and check error codes, sizes, order and access rights. The failure tests
 * spoil the file or its folder from outside and then look at what the calls still answer.
 */
#include "platform/system/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/TempRegistry.h"

namespace fs = std::filesystem;

namespace {

// gtest builds a new fixture for each test, so registry_ is constructed anew each time. The tests
// rely on that: they count sub-keys and expect names such as "A" to be absent.
class Registry : public ::testing::Test {
protected:
    void restart() { registry_.restart(); }

    // Creates the key together with its missing parents, or opens it if it is there already. A
    // failure is recorded without ending the test. The caller owns the handle and has to close it.
    pf::HKEY create(const char* path, pf::DWORD options = pf::REG_OPTION_NON_VOLATILE,
                    pf::HKEY root = pf::HKEY_CURRENT_USER) {
        pf::HKEY key = nullptr;
        EXPECT_EQ(pf::RegCreateKeyExA(root, path, nullptr, options, pf::KEY_ALL_ACCESS, &key, nullptr),
                  pf::ERROR_SUCCESS)
            << path;
        return key;
    }

    // Reads in binary mode so that the bytes arrive unchanged; a file that cannot be opened gives
    // an empty string.
    std::string fileText() const {
        std::ifstream in(file_, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    pf::testing::TempRegistry registry_;
    // Both references point into registry_, which must stay declared above them because members
    // are initialised in declaration order.
    const std::string& folder_ = registry_.folder();
    const std::string& file_ = registry_.file();
};

// The data is the exact byte sequence to store, with any terminators written out as part of it.
struct TypedValue {
    const char* name;
    pf::DWORD type;
    std::vector<pf::BYTE> data;
};

// Builds an equal list on each call, so a test can write one copy and compare with another after
// the restart.
std::vector<TypedValue> everyType() {
    // All 256 byte values, including zero, line breaks and bytes above 0x7F, which a text file can
    // hold only in encoded form.
    std::vector<pf::BYTE> allBytes;
    for (int i = 0; i < 256; ++i) allBytes.push_back(static_cast<pf::BYTE>(i));
    // The percent signs matter because the file's own text uses % for escapes. Number is
    // 0x12345678 with its low byte first, and Multi ends with the second zero that closes the
    // list.
    return {
        {"Text", pf::REG_SZ, {'a', ' ', '%', '\\', 0}},
        {"Expand", pf::REG_EXPAND_SZ, {'%', 'T', 'E', 'M', 'P', '%', 0}},
        {"Binary", pf::REG_BINARY, allBytes},
        {"Number", pf::REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
        {"Multi", pf::REG_MULTI_SZ, {'a', 0, 'b', 'c', 0, 0}},
        {"Empty", pf::REG_BINARY, {}},
        {"", pf::REG_SZ, {'d', 'e', 'f', 0}},  // the default value
    };
}

TEST_F(Registry, EveryValueTypeSurvivesARestartByteForByte) {
    pf::HKEY key = create("Software\\Maker\\Game");
    for (const TypedValue& v : everyType()) {
        ASSERT_EQ(pf::RegSetValueExA(key, v.name, v.type, v.data.data(), static_cast<pf::DWORD>(v.data.size())),
                  pf::ERROR_SUCCESS);
    }
    pf::RegCloseKey(key);
    restart();

    // The path is spelled in another case than at creation, since key names compare without case.
    ASSERT_EQ(pf::RegOpenKeyExA(pf::HKEY_CURRENT_USER, "software\\MAKER\\game", 0, pf::KEY_READ, &key),
              pf::ERROR_SUCCESS);
    for (const TypedValue& v : everyType()) {
        pf::DWORD type = 0, size = 0;
        // Without a buffer the call reports only type and size, which then give the length of the
        // buffer for the second query.
        ASSERT_EQ(pf::RegQueryValueExA(key, v.name, &type, nullptr, &size), pf::ERROR_SUCCESS) << v.name;
        EXPECT_EQ(type, v.type) << v.name;
        ASSERT_EQ(size, v.data.size()) << v.name;
        // One byte more than needed keeps got.data() usable for the value "Empty": size 0 gives a
        // buffer of 1, which is cut back to 0 before the comparison.
        std::vector<pf::BYTE> got(size + 1, 0xEE);
        EXPECT_EQ(pf::RegQueryValueExA(key, v.name, &type, got.data(), &size), pf::ERROR_SUCCESS);
        got.resize(size);
        EXPECT_EQ(got, v.data) << v.name;
    }
    pf::RegCloseKey(key);
}

TEST_F(Registry, MultibyteNamesWithBackslashTrailBytesKeepTheirPath) {
    // "表示" in code page 932: 0x95 0x5C 0x8E 0xA6, a trail byte equal to "\".
    const std::string name = "\x95\x5C\x8E\xA6";
    // Three levels are meant here. A split at every 0x5C byte would also cut the middle name after
    // 0x95 and give four.
    const std::string path = "Software\\" + name + "\\Sub";
    pf::HKEY key = create(path.c_str());
    const pf::BYTE one = 1;
    ASSERT_EQ(pf::RegSetValueExA(key, (name + " %x").c_str(), pf::REG_BINARY, &one, 1), pf::ERROR_SUCCESS);
    pf::RegCloseKey(key);
    restart();

    pf::HKEY software = nullptr;
    ASSERT_EQ(pf::RegOpenKeyExA(pf::HKEY_CURRENT_USER, "Software", 0, pf::KEY_READ, &software), pf::ERROR_SUCCESS);
    char found[32];
    pf::DWORD length = sizeof found;
    ASSERT_EQ(pf::RegEnumKeyExA(software, 0, found, &length, nullptr, nullptr), pf::ERROR_SUCCESS);
    // The first sub-key must come back as the whole four bytes; a path cut inside the character
    // would have left a key named by 0x95 alone.
    EXPECT_EQ(std::string(found, length), name);
    pf::RegCloseKey(software);
    ASSERT_EQ(pf::RegOpenKeyExA(pf::HKEY_CURRENT_USER, path.c_str(), 0, pf::KEY_READ, &key), pf::ERROR_SUCCESS);
    pf::DWORD size = 0;
    // Set with a small x and asked for with a capital one: value names also compare without case
    // when multibyte characters precede the letter.
    EXPECT_EQ(pf::RegQueryValueExA(key, (name + " %X").c_str(), nullptr, nullptr, &size), pf::ERROR_SUCCESS);
    EXPECT_EQ(size, 1u);
    pf::RegCloseKey(key);
}

TEST_F(Registry, VolatileKeysLiveInMemoryOnly) {
    pf::HKEY lasting = create("Software\\Lasting");
    pf::HKEY fleeting = create("Software\\Lasting\\Fleeting", pf::REG_OPTION_VOLATILE);
    const pf::BYTE b = 7;
    ASSERT_EQ(pf::RegSetValueExA(fleeting, "v", pf::REG_BINARY, &b, 1), pf::ERROR_SUCCESS);
    // Creating "Software\\Lasting" has already written the file, so this looks at real contents
    // that must not mention the volatile key.
    EXPECT_EQ(fileText().find("Fleeting"), std::string::npos);

    // A lasting key cannot hang below a volatile one.
    pf::HKEY child = nullptr;
    EXPECT_EQ(pf::RegCreateKeyExA(fleeting, "Child", nullptr, pf::REG_OPTION_NON_VOLATILE,
                                 pf::KEY_ALL_ACCESS, &child, nullptr),
              pf::ERROR_CHILD_MUST_BE_VOLATILE);
    EXPECT_EQ(pf::RegCreateKeyExA(fleeting, "Child", nullptr, pf::REG_OPTION_VOLATILE,
                                 pf::KEY_ALL_ACCESS, &child, nullptr),
              pf::ERROR_SUCCESS);
    pf::RegCloseKey(child);
    pf::RegCloseKey(fleeting);
    pf::RegCloseKey(lasting);
    restart();

    pf::HKEY key = nullptr;
    // Only the lasting parent returns. The volatile key below it is gone, and its own child with
    // it.
    EXPECT_EQ(pf::RegOpenKeyExA(pf::HKEY_CURRENT_USER, "Software\\Lasting", 0, pf::KEY_READ, &key), pf::ERROR_SUCCESS);
    pf::RegCloseKey(key);
    EXPECT_EQ(pf::RegOpenKeyExA(pf::HKEY_CURRENT_USER, "Software\\Lasting\\Fleeting", 0, pf::KEY_READ, &key),
              pf::ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, CreateReportsItsDispositionAndGivesTheClassToTheNewKey) {
    pf::HKEY key = nullptr;
    pf::DWORD disposition = 0;
    // Doubled and trailing backslashes add no empty levels: this names A\B, which the next call
    // finds as a\b.
    ASSERT_EQ(pf::RegCreateKeyExA(pf::HKEY_LOCAL_MACHINE, "A\\\\B\\", "kind", 0, pf::KEY_ALL_ACCESS, &key,
                                 &disposition),
              pf::ERROR_SUCCESS);
    EXPECT_EQ(disposition, pf::REG_CREATED_NEW_KEY);
    pf::RegCloseKey(key);
    // The key exists by now, so the class "other" is ignored and the query below still gives
    // "kind".
    ASSERT_EQ(pf::RegCreateKeyExA(pf::HKEY_LOCAL_MACHINE, "a\\b", "other", 0, pf::KEY_ALL_ACCESS, &key,
                                 &disposition),
              pf::ERROR_SUCCESS);
    EXPECT_EQ(disposition, pf::REG_OPENED_EXISTING_KEY);
    char className[16];
    pf::DWORD length = sizeof className;
    ASSERT_EQ(pf::RegQueryInfoKeyA(key, className, &length, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr),
              pf::ERROR_SUCCESS);
    EXPECT_EQ(std::string(className), "kind");
    // The length goes in as the buffer size, 16, and comes out as the number of characters without
    // the terminator.
    EXPECT_EQ(length, 4u);
    pf::RegCloseKey(key);
    // HKCU and HKLM are apart.
    EXPECT_EQ(pf::RegOpenKeyExA(pf::HKEY_CURRENT_USER, "A", 0, pf::KEY_READ, &key), pf::ERROR_FILE_NOT_FOUND);
}

TEST_F(Registry, EnumerationOrdersKeysByNameAndValuesByFirstSetting) {
    pf::HKEY key = create("E");
    // The names are created out of order and each handle is closed at once, so the sorted result
    // cannot come from the order of creation.
    for (const char* name : {"beta", "Alpha", "gamma"}) pf::RegCloseKey(create((std::string("E\\") + name).c_str()));
    const pf::BYTE b = 0;
    for (const char* name : {"z", "y", "x"}) pf::RegSetValueExA(key, name, pf::REG_BINARY, &b, 1);
    pf::RegSetValueExA(key, "Z", pf::REG_BINARY, &b, 1);  // the same value again keeps its place

    std::vector<std::string> keys, values;
    char name[16];
    pf::DWORD length = sizeof name;
    // The length is both input and output, so it is set back before each call. Left alone, it
    // would be 4 after "beta", too little for "gamma", which needs 6 with its terminator, and the
    // loop would end early.
    for (pf::DWORD i = 0; pf::RegEnumKeyExA(key, i, name, &(length = sizeof name), nullptr, nullptr) == 0; ++i)
        keys.push_back(name);
    for (pf::DWORD i = 0; pf::RegEnumValueA(key, i, name, &(length = sizeof name), nullptr, nullptr, nullptr) == 0; ++i)
        values.push_back(name);
    EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    // "Z" found the existing "z": there are still three values, and the first spelling is kept.
    EXPECT_EQ(values, (std::vector<std::string>{"z", "y", "x"}));
    length = sizeof name;
    // The loops above stop at any error; these two calls show that index 3 really is the end of
    // both lists.
    EXPECT_EQ(pf::RegEnumKeyExA(key, 3, name, &length, nullptr, nullptr), pf::ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(pf::RegEnumValueA(key, 3, name, &length, nullptr, nullptr, nullptr), pf::ERROR_NO_MORE_ITEMS);
    pf::RegCloseKey(key);
}

TEST_F(Registry, ShortBuffersAnswerMoreDataWithTheSizeNeeded) {
    // Creating the sub-key brings "M" into being as well, and the second create() then just opens
    // it.
    pf::HKEY key = create("M\\LongerName");
    pf::RegCloseKey(key);
    key = create("M");
    const pf::BYTE data[6] = {1, 2, 3, 4, 5, 6};
    pf::RegSetValueExA(key, "ValueName", pf::REG_BINARY, data, sizeof data);

    char name[8];
    pf::DWORD length = sizeof name;
    EXPECT_EQ(pf::RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr), pf::ERROR_MORE_DATA);
    // "LongerName" has 10 characters. The terminator is not counted, so a buffer that fits needs
    // 11 bytes.
    EXPECT_EQ(length, 10u);

    pf::BYTE buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    pf::DWORD size = sizeof buffer;
    char valueName[16];
    length = sizeof valueName;
    // The name fits here, 9 characters in 16 bytes, so the refusal comes from the data: 6 bytes
    // for a buffer of 4.
    EXPECT_EQ(pf::RegEnumValueA(key, 0, valueName, &length, nullptr, buffer, &size), pf::ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    size = sizeof buffer;
    EXPECT_EQ(pf::RegQueryValueExA(key, "valuename", nullptr, buffer, &size), pf::ERROR_MORE_DATA);
    EXPECT_EQ(size, 6u);
    EXPECT_EQ(buffer[0], 0xEE) << "nothing is copied into a short buffer";
    pf::BYTE roomy[6];
    length = 9;  // the name needs 10 bytes with its terminator
    size = sizeof roomy;
    // Now the data fits exactly and the name is one byte short, so either buffer alone is enough
    // to cause the refusal.
    EXPECT_EQ(pf::RegEnumValueA(key, 0, valueName, &length, nullptr, roomy, &size), pf::ERROR_MORE_DATA);
    EXPECT_EQ(length, 9u);

    pf::DWORD subKeys = 0, maxSubKey = 0, values = 0, maxValueName = 0, maxValue = 0;
    // The longest names are counted without terminator too, 10 and 9, so a caller sizing buffers
    // from them has to add one.
    ASSERT_EQ(pf::RegQueryInfoKeyA(key, nullptr, nullptr, &subKeys, &maxSubKey, nullptr, &values, &maxValueName,
                                  &maxValue, nullptr),
              pf::ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 1u);
    EXPECT_EQ(maxSubKey, 10u);
    EXPECT_EQ(values, 1u);
    EXPECT_EQ(maxValueName, 9u);
    EXPECT_EQ(maxValue, 6u);
    pf::RegCloseKey(key);
}

TEST_F(Registry, DeletingKeysAndValues) {
    pf::HKEY parent = create("D");
    pf::HKEY child = create("D\\Child");
    // An empty or null name means the key behind the handle itself.
    EXPECT_EQ(pf::RegDeleteKeyA(parent, ""), pf::ERROR_ACCESS_DENIED) << "a key with sub-keys stays";
    EXPECT_EQ(pf::RegDeleteKeyA(pf::HKEY_CURRENT_USER, nullptr), pf::ERROR_ACCESS_DENIED) << "a root stays";
    // The key is deleted while child is still open. That handle can no longer write, but it still
    // has to be closed, and closing it succeeds once.
    EXPECT_EQ(pf::RegDeleteKeyA(parent, "child"), pf::ERROR_SUCCESS);
    const pf::BYTE b = 1;
    EXPECT_EQ(pf::RegSetValueExA(child, "v", pf::REG_BINARY, &b, 1), pf::ERROR_KEY_DELETED);
    EXPECT_EQ(pf::RegCloseKey(child), pf::ERROR_SUCCESS);
    EXPECT_EQ(pf::RegCloseKey(child), pf::ERROR_INVALID_HANDLE) << "a closed handle is refused, not used";

    pf::RegSetValueExA(parent, "v", pf::REG_BINARY, &b, 1);
    EXPECT_EQ(pf::RegDeleteValueA(parent, "V"), pf::ERROR_SUCCESS);
    EXPECT_EQ(pf::RegDeleteValueA(parent, "v"), pf::ERROR_FILE_NOT_FOUND);
    pf::RegCloseKey(parent);
    restart();
    pf::HKEY key = nullptr;
    // Both deletions must have reached the file, or the key and the value would be back after the
    // restart.
    EXPECT_EQ(pf::RegOpenKeyExA(pf::HKEY_CURRENT_USER, "D\\Child", 0, pf::KEY_READ, &key), pf::ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(pf::RegOpenKeyExA(pf::HKEY_CURRENT_USER, "D", 0, pf::KEY_READ, &key), pf::ERROR_SUCCESS);
    EXPECT_EQ(pf::RegQueryValueExA(key, "v", nullptr, nullptr, nullptr), pf::ERROR_FILE_NOT_FOUND);
    pf::RegCloseKey(key);
}

TEST_F(Registry, HandlesKeepTheRightsTheyWereOpenedWith) {
    pf::RegCloseKey(create("R"));
    pf::HKEY reader = nullptr;
    ASSERT_EQ(pf::RegOpenKeyExA(pf::HKEY_CURRENT_USER, "R", 0, pf::KEY_READ, &reader), pf::ERROR_SUCCESS);
    const pf::BYTE b = 1;
    // "R" was created with full access, but the rights belong to the handle: one opened for
    // reading can neither set, delete nor create.
    EXPECT_EQ(pf::RegSetValueExA(reader, "v", pf::REG_BINARY, &b, 1), pf::ERROR_ACCESS_DENIED);
    EXPECT_EQ(pf::RegDeleteKeyA(reader, nullptr), pf::ERROR_ACCESS_DENIED);
    pf::HKEY sub = nullptr;
    // Asking for full access to the new sub-key does not help, because the parent handle's rights
    // decide.
    EXPECT_EQ(pf::RegCreateKeyExA(reader, "Sub", nullptr, 0, pf::KEY_ALL_ACCESS, &sub, nullptr), pf::ERROR_ACCESS_DENIED);
    pf::RegCloseKey(reader);
}

TEST_F(Registry, AChangeThatCannotBeWrittenIsUndone) {
    pf::RegCloseKey(create("Kept"));
    // The registry's folder becomes a file: nothing can be written there.
    const std::string folder = folder_ + "/config/vantrel";
    // A plain file under the folder's name makes every path below it fail, even for a root user,
    // whom changed permissions would not stop.
    fs::rename(folder, folder_ + "/moved");
    std::ofstream(folder) << "in the way";

    pf::HKEY key = nullptr;
    EXPECT_NE(pf::RegCreateKeyExA(pf::HKEY_CURRENT_USER, "Lost", nullptr, 0, pf::KEY_ALL_ACCESS, &key, nullptr),
              pf::ERROR_SUCCESS);
    // The failed creation must be taken back in memory as well, or the key would open here
    // although no file holds it.
    EXPECT_EQ(pf::RegOpenKeyExA(pf::HKEY_CURRENT_USER, "Lost", 0, pf::KEY_READ, &key), pf::ERROR_FILE_NOT_FOUND);
    // The file has been moved away, so this key is answered from memory, which the failed creation
    // left intact.
    ASSERT_EQ(pf::RegOpenKeyExA(pf::HKEY_CURRENT_USER, "Kept", 0, pf::KEY_ALL_ACCESS, &key), pf::ERROR_SUCCESS);
    const pf::BYTE b = 1;
    EXPECT_NE(pf::RegSetValueExA(key, "v", pf::REG_BINARY, &b, 1), pf::ERROR_SUCCESS);
    EXPECT_EQ(pf::RegQueryValueExA(key, "v", nullptr, nullptr, nullptr), pf::ERROR_FILE_NOT_FOUND);
    // Volatile keys never touch the file.
    pf::HKEY fleeting = nullptr;
    EXPECT_EQ(pf::RegCreateKeyExA(key, "Fleeting", nullptr, pf::REG_OPTION_VOLATILE, pf::KEY_ALL_ACCESS,
                                 &fleeting, nullptr),
              pf::ERROR_SUCCESS);
    pf::RegCloseKey(fleeting);
    pf::RegCloseKey(key);
}

TEST_F(Registry, TheFileIsReplacedWholeAndNoTemporaryStays) {
    pf::HKEY key = create("T");
    const pf::BYTE b = 1;
    for (int i = 0; i < 3; ++i) pf::RegSetValueExA(key, "v", pf::REG_BINARY, &b, 1);
    pf::RegCloseKey(key);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_ + "/config/vantrel"))
        names.push_back(entry.path().filename().string());
    // Comparing the whole listing catches a leftover under whatever name it may have.
    EXPECT_EQ(names, (std::vector<std::string>{"registry"}));
}

TEST_F(Registry, AnUnreadableFileIsMovedAsideAndTheRegistryStartsEmpty) {
    // The first text lacks the heading line; the others have it and go wrong further down.
    const char* damaged[] = {
        "not a registry\n",
        "vantrel-registry 1\nvalue 1 name 00\n",         // a value before any key
        "vantrel-registry 1\nkey HKCU A %\nvalue 1 n 0\n",  // odd hex digits
        "vantrel-registry 1\nkey HKCU A%4 %\n",            // a cut escape
        "vantrel-registry 1\nkey HKXX A %\n",
    };
    for (const char* text : damaged) {
        fs::create_directories(folder_ + "/config/vantrel");
        std::ofstream(file_, std::ios::binary) << text;
        // Makes the registry read the planted file. The third text holds a good key "A" before its
        // fault, so the check below also shows that nothing read before the fault is kept.
        restart();
        pf::HKEY key = nullptr;
        EXPECT_EQ(pf::RegOpenKeyExA(pf::HKEY_CURRENT_USER, "A", 0, pf::KEY_READ, &key), pf::ERROR_FILE_NOT_FOUND)
            << text;
        EXPECT_FALSE(fs::exists(file_)) << text;
        int aside = 0;
        for (const auto& entry : fs::directory_iterator(folder_ + "/config/vantrel")) {
            // A test for the beginning of the name only; what follows the prefix is left open.
            if (entry.path().filename().string().rfind("registry.bad-", 0) == 0) {
                std::ifstream in(entry.path(), std::ios::binary);
                std::ostringstream kept;
                kept << in.rdbuf();
                EXPECT_EQ(kept.str(), text) << "the damaged file is kept as it was";
                // Removed so that the next round counts only its own file, since each expects
                // exactly one.
                fs::remove(entry.path());
                ++aside;
            }
        }
        EXPECT_EQ(aside, 1) << text;
    }
}

TEST_F(Registry, InvalidHandlesAreRefused) {
    // No call handed out this value. It has to be looked up rather than followed as a pointer, as
    // reading at 0x1234 would crash.
    pf::HKEY bogus = reinterpret_cast<pf::HKEY>(std::uintptr_t{0x1234});
    pf::HKEY key = nullptr;
    EXPECT_EQ(pf::RegOpenKeyExA(bogus, "x", 0, pf::KEY_READ, &key), pf::ERROR_INVALID_HANDLE);
    EXPECT_EQ(pf::RegQueryValueExA(nullptr, "x", nullptr, nullptr, nullptr), pf::ERROR_INVALID_HANDLE);
    EXPECT_EQ(pf::RegCloseKey(bogus), pf::ERROR_INVALID_HANDLE);
}

}  // namespace
