// The user settings in "settings.dat" of the user-data folder, judged by
// python3 reading and writing the file as "key=value" lines.
#include <gtest/gtest.h>

#include <string>

#include "adv/tests/TestAdvSystem.h"
#include "host/tests/ShellCommands.h"
#include "platform/files/FileOps.h"
#include "platform/kernel/LastError.h"
#include "platform/testing/ScopedFileFailure.h"

namespace {

using adv::test::AdvSystemFixture;
using host::test::commandOutput;

// Thirty-two characters, the length that the generated client id is checked for below.
constexpr char kClientId[] = "0123456789ABCDEF0123456789ABCDEF";

class UserSettings : public AdvSystemFixture {
protected:
    // A system object (not started) whose table has taken settings.dat.
    void open() {
        makeSystem(800, 600, false);
        // The table is made and used on the scenario thread; the tests below reach the system
        // object only inside onScenario too.
        onScenario([&] { system_->createUserSettings(); });
    }
    // python3's value of the key in the written file, or "<missing>".
    std::string storedValue(const std::string& key) {
        // Each line is split at its first '=' only, so a value may hold further ones. The script
        // stands in double quotes for the shell and therefore quotes its own strings with single
        // ones.
        const std::string script =
            "import sys\n"
            "d=dict(l.split('=',1) for l in open(sys.argv[1]).read().splitlines() if l)\n"
            "print(d.get(sys.argv[2],'<missing>'))\n";
        // Errors join the output, so that a settings.dat that was not written shows up as
        // python3's message in the failed comparison.
        std::string out = commandOutput("python3 -c \"" + script + "\" '" + drive_.hostPath("settings.dat") +
                                        "' '" + key + "' 2>&1");
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    std::string path() const { return drive_.hostPath("settings.dat"); }
};

TEST_F(UserSettings, AMissingFileGivesTheDefaultThatAFlushWritesOwnerOnly) {
    open();
    int limit = 0;
    onScenario([&] {
        // False says that the key was not found, yet limit is still set to 30 and the table takes
        // that value, which gives the flush a line to write.
        EXPECT_FALSE(system_->loadUserSettings(limit, "twLimitSec", 30, true));
        system_->flushUserSettings();
    });
    EXPECT_EQ(limit, 30);
    EXPECT_EQ(storedValue("twLimitSec"), "30");
    // The mask keeps the permission bits and drops the file type; print's newline is part of the
    // expected text.
    EXPECT_EQ(commandOutput("python3 -c \"import os,sys;print(oct(os.stat(sys.argv[1]).st_mode&0o777))\" '" +
                            path() + "'"),
              "0o600\n");
}

TEST_F(UserSettings, AFileWrittenByAnotherProgramIsReadAndWritesReachTheFileAtTheEnd) {
    commandOutput("python3 -c \"open('" + path() + "','w').write('twFlags=7\\nsnapshot=D:\\\\\\\\shots\\\\\\\\\\n')\"");
    open();
    int flags = 0;
    pf::ULONG filter = 0;
    FCString folder;
    onScenario([&] {
        EXPECT_TRUE(system_->loadUserSettings(flags, "twFlags", 0, true));
        EXPECT_FALSE(system_->loadUserSettings(filter, "twFilter2", 0x40130u, true));
        EXPECT_TRUE(system_->loadUserSettings(folder, "snapshot", "", false, 0));
        system_->saveUserSettings("twAutoSec", -5);
        // The braces make the argument unsigned, so the file gets 4294967295 where a signed value
        // would give -1.
        system_->saveUserSettings("twFilter3", pf::ULONG{0xFFFFFFFF});
        system_->removeUserSettings("twFlags");
        // Removing a key that the table lacks must leave the other entries as they are.
        system_->removeUserSettings("neverThere");
        // No flush comes before this: destroying the object is what writes the table, and it must
        // happen before storedValue reads the file.
        system_.reset();
    });
    EXPECT_EQ(flags, 7);
    EXPECT_EQ(filter, 0x40130u);
    EXPECT_STREQ(folder.getText(), "D:\\shots\\");
    EXPECT_EQ(storedValue("twFilter2"), std::to_string(0x40130));
    EXPECT_EQ(storedValue("twAutoSec"), "-5");
    EXPECT_EQ(storedValue("twFilter3"), "4294967295");
    EXPECT_EQ(storedValue("twFlags"), "<missing>");
    // An entry that was only read survives the rewriting of the file.
    EXPECT_EQ(storedValue("snapshot"), "D:\\shots\\");
}

TEST_F(UserSettings, AScrambledTextReadsBackWithItsKeyOnly) {
    open();
    FCString plain;
    FCString raw;
    FCString missing;
    onScenario([&] {
        system_->saveUserSettings(UxAdvSystem::kClientIdKey, kClientId, system_->getUserSettingsKey());
        EXPECT_TRUE(system_->loadUserSettings(plain, UxAdvSystem::kClientIdKey, "", false,
                                              system_->getUserSettingsKey()));
        // Key 0 returns the stored form as it is, which is compared with the file's line below.
        EXPECT_TRUE(system_->loadUserSettings(raw, UxAdvSystem::kClientIdKey, "", false, 0));
        // A missing key gives its default as it is, never unscrambled.
        EXPECT_FALSE(system_->loadUserSettings(missing, "other", "plain", false, system_->getUserSettingsKey()));
        system_->flushUserSettings();
    });
    EXPECT_STREQ(plain.getText(), kClientId);
    EXPECT_STRNE(raw.getText(), kClientId);
    EXPECT_STREQ(missing.getText(), "plain");
    EXPECT_EQ(storedValue("cluu"), raw.getText()) << "the file holds the scrambled form";
}

// The scramble key is the game's setting, read at every start: another key
// scrambles the client id otherwise and the next start under it reads it
// back; without the game's reader the default reads a file that an earlier
// build wrote with the key it had built in.
TEST_F(UserSettings, TheGamesKeyScramblesTheClientIdAndTheDefaultReadsOlderFiles) {
    constexpr pf::ULONG kGameKey = 0x13572468;
    constexpr pf::ULONG kEarlierBuiltInKey = 0x564E5452;
    // The expected text is worked out apart from the system object; encodeText changes its string
    // in place, hence the copy.
    const auto scrambled = [](const char* text, pf::ULONG key) {
        FCString out(text);
        out.encodeText(static_cast<int>(key));
        return std::string(out.getText());
    };
    // The reader must be installed before the system starts. The one it replaces is kept, because
    // the last part of the test needs it back.
    const AdvServices::UserSettingsKeyReader previous =
        AdvServices::installUserSettingsKeyReader([]() -> pf::ULONG { return kGameKey; });
    makeSystem(800, 600, true);
    std::string clientId;
    onScenario([&] {
        EXPECT_EQ(system_->getUserSettingsKey(), kGameKey);
        clientId = system_->getClientId().getText();
        // The end of the first system writes the new id, which the second start must then find.
        system_.reset();
    });
    ASSERT_EQ(clientId.size(), 32u);
    EXPECT_EQ(storedValue("cluu"), scrambled(clientId.c_str(), kGameKey));
    EXPECT_NE(storedValue("cluu"), scrambled(clientId.c_str(), kEarlierBuiltInKey));
    makeSystem(800, 600, true);
    onScenario([&] { EXPECT_STREQ(system_->getClientId().getText(), clientId.c_str()) << "the next start"; });
    AdvServices::installUserSettingsKeyReader(previous);

    // The line is scrambled with the literal key and not with kDefaultUserSettingsKey, so a
    // changed default that no longer reads such files fails here.
    drive_.writeFile("settings.dat", "cluu=" + scrambled(kClientId, kEarlierBuiltInKey) + "\n");
    makeSystem(800, 600, true);
    onScenario([&] {
        EXPECT_EQ(system_->getUserSettingsKey(), AdvServices::kDefaultUserSettingsKey);
        EXPECT_STREQ(system_->getClientId().getText(), kClientId);
    });
}

TEST_F(UserSettings, AFileThatCannotBeReadIsNeverWrittenOverWhileAMissingOneIsMade) {
    const std::string original = "cluu=kept\ntwLimitSec=12\n";
    drive_.writeFile("settings.dat", original);
    makeSystem(800, 600, false);
    onScenario([&] {
        // The file exists but its opening is denied, which must not be taken for a missing file.
        // The failure ends with this block, so the later writes are held back by the system object
        // itself and not by a failing open.
        platform::testing::ScopedFileFailure failure(pf::FileCall::Open, 1, pf::ERROR_ACCESS_DENIED);
        system_->createUserSettings();
    });
    int limit = 0;
    onScenario([&] {
        // The default 30 comes back, not the file's 12.
        EXPECT_FALSE(system_->loadUserSettings(limit, "twLimitSec", 30, true)) << "an empty table";
        system_->saveUserSettings("twAutoSec", 3);
        system_->flushUserSettings();
    });
    EXPECT_EQ(drive_.readFile("settings.dat"), original);
    onScenario([&] { system_.reset(); });
    EXPECT_EQ(drive_.readFile("settings.dat"), original) << "nor at the end";

    // With the file gone, a new system object finds it missing instead of unreadable, and its end
    // creates it.
    ASSERT_TRUE(pf::DeleteFileA("U:\\settings.dat"));
    open();
    onScenario([&] {
        system_->saveUserSettings("twAutoSec", 3);
        system_.reset();
    });
    EXPECT_EQ(storedValue("twAutoSec"), "3");
}

}  // namespace
