/*
 * Runs FCRegistry against a temporary registry: what one object writes is read back by the same or
 * another object, in places after a restart, and enumeration, key information, child keys and
 * deletion are compared with what was stored. Apart from the volatile-key test, the tests share
 * one key path, and each begins with its own fixture object. A buffer returned by queryValue
 * belongs to the caller, who releases it with FCHeap::free. nextKey and nextValue instead keep
 * their result in the object, so the getters for name, type, size and data describe the entry
 * reached by the latest successful step.
 */
#include "foundation/FCRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/FCHeap.h"
#include "platform/testing/TempRegistry.h"

namespace {

constexpr const char* kKey = "Software\\Maker\\Game";

class FCRegistryTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so this member is set up before the
    // test body and torn down after it.
    pf::testing::TempRegistry registry_;
};

TEST_F(FCRegistryTest, ValuesOfEachTypeRoundTripThroughARestart) {
    const pf::BYTE binary[5] = {0, 1, 0xFE, 0xFF, 0x7F};
    // The literal's implicit terminator supplies the second closing zero of the list: 4 + 4 + 1 =
    // 9 bytes, all counted by sizeof.
    const char multi[] = "one\0two\0";
    {
        // The inner scope ends the writing object before the restart, so the checks below rest on
        // what the registry kept and not on the object's state.
        FCRegistry reg(pf::HKEY_CURRENT_USER, kKey);
        ASSERT_TRUE(reg.isOpen());
        EXPECT_EQ(reg.getDisposition(), pf::REG_CREATED_NEW_KEY);
        reg.setString("Name", "\x83\x65\x83\x58\x83\x67");  // "テスト" in code page 932
        // The top bit is set and the four bytes differ, so a sign error or a swapped byte order
        // would show in the comparison.
        reg.setDword("Count", 0x89ABCDEFu);
        reg.setValue("Raw", pf::REG_BINARY, binary, sizeof binary);
        // The size counts the terminator: eight characters and one zero make 9.
        reg.setValue("Path", pf::REG_EXPAND_SZ, "%TEMP%\\x", 9);
        reg.setValue("List", pf::REG_MULTI_SZ, multi, sizeof multi);
    }
    registry_.restart();

    FCRegistry reg;
    ASSERT_TRUE(reg.open(pf::HKEY_CURRENT_USER, kKey, pf::KEY_READ));
    // Value names are found whatever their case: "Name" is asked for as "name", and "Count" below
    // as "COUNT".
    EXPECT_EQ(reg.getString("name"), "\x83\x65\x83\x58\x83\x67");
    EXPECT_EQ(reg.getDword("COUNT", 0), 0x89ABCDEFu);
    // getString also takes REG_EXPAND_SZ and returns the text as stored, with %TEMP% unexpanded.
    EXPECT_EQ(reg.getString("Path"), "%TEMP%\\x");
    pf::DWORD type = 0;
    pf::BYTE* raw = reg.queryValue("Raw", &type);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(type, pf::REG_BINARY);
    EXPECT_EQ(std::memcmp(raw, binary, sizeof binary), 0);
    FCHeap::free(raw);
    pf::BYTE* list = reg.queryValue("List", &type);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(type, pf::REG_MULTI_SZ);
    EXPECT_EQ(std::memcmp(list, multi, sizeof multi), 0);
    FCHeap::free(list);
    EXPECT_EQ(reg.getValueCount(), 5u);
}

TEST_F(FCRegistryTest, DefaultsStandInForMissingValuesAndClosedKeys) {
    FCRegistry reg(pf::HKEY_CURRENT_USER, kKey);
    // A default is returned only for a value that is not there; without one, getString gives an
    // empty string.
    EXPECT_EQ(reg.getString("Missing", "fallback"), "fallback");
    EXPECT_TRUE(reg.getString("Missing").isEmpty());
    reg.setString("Present", "stored");
    EXPECT_EQ(reg.getString("Present", "fallback"), "stored");
    EXPECT_EQ(reg.getDword("Missing", 77), 77u);
    EXPECT_EQ(reg.queryValue("Missing", nullptr), nullptr);

    // An object that never opened a key accepts the same calls: writes are dropped, reads give the
    // default, and stepping or deleting returns false.
    FCRegistry closed;
    EXPECT_FALSE(closed.isOpen());
    closed.setString("x", "ignored");
    EXPECT_EQ(closed.getString("x", "d"), "d");
    EXPECT_EQ(closed.getDword("x", 5), 5u);
    EXPECT_FALSE(closed.nextKey());
    EXPECT_FALSE(closed.deleteKey());
}

TEST_F(FCRegistryTest, StringsAreTerminatedEvenWhenTheStoredDataIsNot) {
    FCRegistry reg(pf::HKEY_CURRENT_USER, kKey);
    // Size 3 leaves the terminator out of the stored data, so the zero that the reads below rely
    // on has to be added on reading.
    reg.setValue("Bare", pf::REG_SZ, "abc", 3);
    reg.setValue("Short", pf::REG_BINARY, "\x01\x02", 2);
    EXPECT_EQ(reg.getString("Bare"), "abc");
    pf::BYTE* data = reg.queryValue("Bare", nullptr);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(reinterpret_cast<char*>(data), "abc");
    FCHeap::free(data);
    // The bytes 01 02 fill the low end of the little-endian number and the two absent bytes count
    // as zero: 0x00000201.
    EXPECT_EQ(reg.getDword("Short", 0), 0x0201u) << "a short value is padded with zeros";

    reg.beginValues();
    ASSERT_TRUE(reg.nextValue());
    EXPECT_EQ(reg.getValueName(), "Bare");
    // Three stored bytes and the added terminator give 4. The binary value below reports just its
    // 2 stored bytes.
    EXPECT_EQ(reg.getValueSize(), 4u) << "text values count one more";
    EXPECT_STREQ(reinterpret_cast<const char*>(reg.getValueData()), "abc");
    ASSERT_TRUE(reg.nextValue());
    EXPECT_EQ(reg.getValueType(), pf::REG_BINARY);
    EXPECT_EQ(reg.getValueSize(), 2u);
}

TEST_F(FCRegistryTest, EnumeratesSubKeysAndValuesToTheEnd) {
    FCRegistry reg(pf::HKEY_CURRENT_USER, kKey);
    // Each child object ends with its loop pass, but the key it created stays and is listed later.
    for (const char* name : {"Saves", "Audio", "display"}) {
        FCRegistry child;
        child.openChild(reg, name);
        ASSERT_TRUE(child.isOpen()) << name;
    }
    reg.setDword("b", 2);
    reg.setString("a", "1");

    std::vector<std::string> keys;
    reg.beginKeys();
    // Asked for after beginKeys, the count includes the children made since reg was opened.
    EXPECT_EQ(reg.getSubKeyCount(), 3u);
    while (reg.nextKey()) keys.push_back(reg.getKeyName().getText());
    // Subkeys come sorted without regard to case; in plain byte order "display" would stand last.
    EXPECT_EQ(keys, (std::vector<std::string>{"Audio", "display", "Saves"}));
    EXPECT_FALSE(reg.nextKey()) << "still false after the last";

    std::vector<std::string> values;
    reg.beginValues();
    while (reg.nextValue()) values.push_back(reg.getValueName().getText());
    // Values come in the order they were created, not by name, so "b" precedes "a".
    EXPECT_EQ(values, (std::vector<std::string>{"b", "a"}));
}

// Names and data that grow after the enumeration began no longer fit the
// buffers sized from the key information: they are read again whole.
TEST_F(FCRegistryTest, EnumerationReadsWholeWhatGrewAfterItBegan) {
    FCRegistry reg(pf::HKEY_CURRENT_USER, kKey);
    {
        FCRegistry a;
        a.openChild(reg, "a");
    }
    reg.setString("v", "x");

    // Both enumerations begin while the longest names are one character and the longest data is a
    // short text; everything written from here on exceeds those sizes.
    reg.beginKeys();
    reg.beginValues();
    const std::string longName(300, 'k');
    const std::string longText(5000, 't');
    {
        FCRegistry grown;
        // The new name begins with "a", so it sorts behind the existing key and is met at the
        // second step.
        grown.openChild(reg, ("a" + longName).c_str());
    }
    reg.setString(("v" + longName).c_str(), longText.c_str());
    // Rewriting "v" replaces its data but keeps its place, so it is still the first value listed.
    reg.setString("v", longText.c_str());

    ASSERT_TRUE(reg.nextKey());
    EXPECT_EQ(reg.getKeyName(), "a");
    ASSERT_TRUE(reg.nextKey());
    EXPECT_EQ(reg.getKeyName(), ("a" + longName).c_str());

    ASSERT_TRUE(reg.nextValue());
    EXPECT_EQ(reg.getValueName(), "v");
    // The 5000 characters are stored with their terminator, and one more is counted for text
    // values: 5002.
    EXPECT_EQ(reg.getValueSize(), longText.size() + 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reg.getValueData())), longText);
    ASSERT_TRUE(reg.nextValue());
    EXPECT_EQ(reg.getValueName(), ("v" + longName).c_str());
    EXPECT_FALSE(reg.nextValue());
}

TEST_F(FCRegistryTest, KeyInformationLeavesRoomForTerminators) {
    const std::string longClass(400, 'c');
    FCRegistry reg(pf::HKEY_CURRENT_USER, kKey, pf::REG_OPTION_NON_VOLATILE, longClass.c_str());
    {
        FCRegistry child;
        child.openChild(reg, "four", pf::REG_OPTION_NON_VOLATILE, "cls");
    }
    reg.setValue("name", pf::REG_BINARY, "123456", 6);
    // Opening again reads the key information afresh, now that the child and the value exist.
    ASSERT_TRUE(reg.open(pf::HKEY_CURRENT_USER, kKey, pf::KEY_READ));
    EXPECT_EQ(reg.getClass(), longClass.c_str()) << "a class longer than the first buffer is read again";
    // Each maximum is the longest stored length plus 2: four characters in "four" and in "name",
    // six bytes of data.
    EXPECT_EQ(reg.getMaxSubKeyLength(), 4u + 2);
    EXPECT_EQ(reg.getMaxValueNameLength(), 4u + 2);
    EXPECT_EQ(reg.getMaxValueLength(), 6u + 2);
    EXPECT_EQ(reg.getSubKeyCount(), 1u);
}

TEST_F(FCRegistryTest, OpenChildOpensOrCreatesBelowTheParent) {
    FCRegistry reg(pf::HKEY_CURRENT_USER, kKey);
    reg.openChild(reg, "Self");  // the parent may be the object itself
    ASSERT_TRUE(reg.isOpen());
    // The child's path is the parent's path, a backslash and the child's name.
    EXPECT_EQ(reg.getSubKey(), "Software\\Maker\\Game\\Self");
    EXPECT_TRUE(FCRegistry::keyExists(pf::HKEY_CURRENT_USER, "Software\\Maker\\Game\\Self"));

    FCRegistry closedParent;
    FCRegistry child;
    child.openChild(closedParent, "x");
    EXPECT_FALSE(child.isOpen());
}

TEST_F(FCRegistryTest, DeletingTheKeyAndItsValues) {
    FCRegistry reg(pf::HKEY_CURRENT_USER, kKey);
    reg.setDword("n", 1);
    EXPECT_TRUE(reg.deleteValue("n"));
    // The value is already gone, so a second deletion reports false.
    EXPECT_FALSE(reg.deleteValue("n"));
    EXPECT_TRUE(reg.deleteKey());
    EXPECT_FALSE(FCRegistry::keyExists(pf::HKEY_CURRENT_USER, kKey));
    // Only the last key of the path is removed; its parent stays.
    EXPECT_TRUE(FCRegistry::keyExists(pf::HKEY_CURRENT_USER, "Software\\Maker"));
    // deleteKey leaves the object to be closed separately; close then also clears the remembered
    // path.
    reg.close();
    EXPECT_FALSE(reg.isOpen());
    EXPECT_TRUE(reg.getSubKey().isEmpty());
}

TEST_F(FCRegistryTest, VolatileKeysVanishOnRestart) {
    {
        FCRegistry reg(pf::HKEY_CURRENT_USER, "Software\\Plugins", pf::REG_OPTION_VOLATILE);
        ASSERT_TRUE(reg.isOpen());
        reg.setString("Path", "C:\\plugins");
        // A second object on the same key sees the value while the first is still open, so the
        // value is shared through the registry.
        FCRegistry again(pf::HKEY_CURRENT_USER, "Software\\Plugins", pf::REG_OPTION_VOLATILE);
        EXPECT_EQ(again.getString("Path"), "C:\\plugins");
    }
    registry_.restart();
    FCRegistry reg(pf::HKEY_CURRENT_USER, "Software\\Plugins", pf::REG_OPTION_VOLATILE);
    // Being created anew proves that the key itself vanished, not just its value.
    EXPECT_EQ(reg.getDisposition(), pf::REG_CREATED_NEW_KEY);
    EXPECT_TRUE(reg.getString("Path").isEmpty());
}

}  // namespace
