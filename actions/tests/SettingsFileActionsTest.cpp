// The settings file, digest, console, server and timing actions on a
// started system object (its CG table empty, so the marks are messages'):
// a settings file written by python3 applied line
// by line (registers, flags, marks, a volume preset, keys of no kind and
// the actions a file may not run), its confirmation and its answers; an
// MD5 digest computed by python3 checked and counted; the console that its
// switch forbids; the connection question answered no; and the timing line.
#include "actions/SettingsFileActions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "actions/tests/SystemActionsFixture.h"
#include "adv/save/JumpHistory.h"
#include "adv/state/LocalHolder.h"
#include "adv/state/PelorinResManager.h"
#include "foundation/FCResource.h"
#include "system/PelorinShortcutParam.h"
#include "host/tests/ShellCommands.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/DebugCapture.h"
#include "platform/testing/DialogScript.h"
#include "platform/text/CodePage.h"
#include "platform/windows/Window.h"
#include "widgets/FCDialog.h"
#include "widgets/tests/LanguageBundleScope.h"

namespace {

constexpr char kFilePython[] = "$( [ -x /usr/bin/python3 ] && echo /usr/bin/python3 || echo python3 )";

// The actions a settings file reaches, recorded in place of their own.
struct FileRun {
    int id;
    int p0;
};
std::vector<FileRun> fileRuns;
std::atomic<SystemServices::ActionRows> fileEarlier{nullptr};
int recordFileRun(PelorinSystem&, PelorinActionParams* p) {
    fileRuns.push_back({-1, p->p0});
    return PelorinSystem::kActionNothing;
}
template <int Id>
int recordId(PelorinSystem& s, PelorinActionParams* p) {
    recordFileRun(s, p);
    fileRuns.back().id = Id;
    return PelorinSystem::kActionNothing;
}
SystemServices::ActionRow fileRows(int id) {
    if (id == 51) return &recordId<51>;
    if (id == 261) return &recordId<261>;
    if (id == 304) return &recordId<304>;
    return SystemServices::earlierActionRow(fileEarlier, id);
}

class SettingsFileActionsTest : public actions_test::SystemActionsTest {
protected:
    SettingsFileActionsTest() {
        SystemServices::chainActionRows(&fileRows, fileEarlier);
        fileRuns.clear();
    }
    // The file written by python3 in the game folder, lines joined by
    // CR LF.
    void writeWithPython(const std::string& name, const std::string& pythonList) {
        const std::string script = "open('game/" + name + "', 'wb').write('\\r\\n'.join(" + pythonList +
                                   ").encode('ascii'))\n";
        drive_.writeFile("write.py", script);
        host::test::commandOutput("cd '" + drive_.host() + "' && " + kFilePython + " write.py");
    }
    std::string python(const std::string& script) {
        drive_.writeFile("run.py", script);
        return host::test::commandOutput("cd '" + drive_.host() + "' && " + kFilePython + " run.py 2>&1");
    }
    template <class F>
    auto value(F f) {
        decltype(f(*pelorin_)) v{};
        onScenario([&] { v = f(*pelorin_); });
        return v;
    }
};

TEST_F(SettingsFileActionsTest, TheFileIsAppliedLineByLine) {
    writeWithPython("set.txt",
                    "['S12=40', 'F3=1', ';S13=1', '  R5 = 7\\tthe tab starts a comment', '@315=1,50', 'MV7=1', 'mv8=1', "
                    "'X9=1', 'M9=1', 'S=3', 'A261=0,0,0,0,https://example.invalid/', 'A304=5', '']");
    on([](PelorinSystem& s) {
        s.sreg(13, 0);
        s.sreg(5, -8);
    });
    EXPECT_EQ(run(250, 0, 0x81, 0, 0, "set.txt"), PelorinSystem::kActionBranch);
    EXPECT_EQ(value([](PelorinSystem& s) { return s.sreg(12); }), 40);
    EXPECT_EQ(value([](PelorinSystem& s) { return s.checkLocalFlag(3); }), true);
    EXPECT_EQ(value([](PelorinSystem& s) { return s.sreg(13); }), 0) << "a comment line";
    EXPECT_EQ(value([](PelorinSystem& s) { return s.getRegEx(5, nullptr); }), 7);
    EXPECT_EQ(value([](PelorinSystem& s) { return s.sreg(5); }), -8) << "R is the scenario's register";
    EXPECT_EQ(value([](PelorinSystem& s) { return s.get_music_volume(); }), 128);
    EXPECT_EQ(value([](PelorinSystem& s) { return s.resourceManager().isExperienceMessage(7); }), true);
    EXPECT_EQ(value([](PelorinSystem& s) { return s.resourceManager().isExperienceMessage(8); }), true);
    EXPECT_EQ(value([](PelorinSystem& s) { return s.resourceManager().isExperienceMessage(9); }), false);
    // 261 (which opens a link) runs nothing from a file; 304 runs; the
    // configuration screen is queued last (action 051 with 104).
    ASSERT_EQ(fileRuns.size(), 2u);
    EXPECT_EQ(fileRuns[0].id, 304);
    EXPECT_EQ(fileRuns[0].p0, 5);
    EXPECT_EQ(fileRuns[1].id, 51);
    EXPECT_EQ(fileRuns[1].p0, 104);
}

// A missing file and a refused confirmation change nothing; p1 without
// bit 7 answers 4102.
TEST_F(SettingsFileActionsTest, AMissingFileOrAnotherAnswerAppliesNothing) {
    writeWithPython("set.txt", "['S12=40']");
    on([](PelorinSystem& s) { s.sreg(12, 1); });
    EXPECT_EQ(run(250, 0, 0x80, 0, 0, "none.txt"), PelorinSystem::kActionBranch);
    EXPECT_EQ(run(250, 0, 0, 0, 0, "..\\set.txt"), PelorinSystem::kActionNothing2);
    defineDialog(5);
    actions_test::dialogAnswers()[5] = actions_test::kDialogFirst;
    EXPECT_EQ(run(250, 0, 0x81, 5, 0, "set.txt"), PelorinSystem::kActionNothing2);
    EXPECT_EQ(value([](PelorinSystem& s) { return s.sreg(12); }), 1);
    EXPECT_TRUE(fileRuns.empty());
}

// The digest in either case matches; with p1 bit 0 each match adds 1, a
// missing file or another digest stores 0 without it.
TEST_F(SettingsFileActionsTest, TheDigestIsCheckedInEitherCase) {
    drive_.writeFile("game/data.bin", "some bytes, with a comma");
    const std::string digest =
        python("import hashlib\nprint(hashlib.md5(open('game/data.bin','rb').read()).hexdigest(), end='')\n");
    ASSERT_EQ(digest.size(), 32u);
    std::string upper = digest;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string lowerText = digest + ",data.bin";
    const std::string upperText = upper + ", data.bin";
    on([](PelorinSystem& s) { s.setRegEx(7, 3, nullptr); });
    run(266, 7, 1, 0, 0, lowerText.c_str());
    run(266, 7, 1, 0, 0, upperText.c_str());
    EXPECT_EQ(value([](PelorinSystem& s) { return s.getRegEx(7, nullptr); }), 5);
    run(266, 7, 0, 0, 0, "00,data.bin");
    EXPECT_EQ(value([](PelorinSystem& s) { return s.getRegEx(7, nullptr); }), 0);
    run(266, 8, 0, 0, 0, lowerText.c_str());
    EXPECT_EQ(value([](PelorinSystem& s) { return s.getRegEx(8, nullptr); }), 1);
    run(266, 8, 0, 0, 0, (digest + ",missing.bin").c_str());
    EXPECT_EQ(value([](PelorinSystem& s) { return s.getRegEx(8, nullptr); }), 0);
}

// While the console's switch is off neither 1 nor 11 opens it; 283 turns
// the switch on, off and over.
TEST_F(SettingsFileActionsTest, TheConsoleOpensOnlyWhereItsSwitchAllows) {
    on([](PelorinSystem& s) { s.setEnableConsole(false); });
    run(282, 1);
    run(282, 11);
    EXPECT_FALSE(value([](PelorinSystem& s) { return s.isOpenConsole(); }));
    run(283, 1);
    EXPECT_TRUE(value([](PelorinSystem& s) { return s.isEnableConsole(); }));
    run(283, -1);
    EXPECT_FALSE(value([](PelorinSystem& s) { return s.isEnableConsole(); }));
}

// The connection question answered no: flags 16 to 18 all cleared.
TEST_F(SettingsFileActionsTest, ConnectionRefusedClearsTheServerFlags) {
    widgets_testing::LanguageBundleScope bundle{std::string(BUNDLE_DIR) + "/lang_jp.json", 0x7124, 932};
    on([](PelorinSystem& s) {
        for (int flag : {16, 17, 18}) s.setSystemFlag(flag, true);
    });
    platform::testing::DialogScript::instance().expect(208).press(pf::IDNO);
    run(356, 1);
    for (int flag : {16, 17, 18})
        EXPECT_FALSE(value([&](PelorinSystem& s) { return s.checkSystemFlag(flag); })) << flag;
}

// The timing line on the fake clock, and the ids that do nothing.
TEST_F(SettingsFileActionsTest, TimingWritesItsLapAndTotal) {
    pf::installFakeClock(1000);
    platform::testing::DebugCapture capture;
    run(380, 0);
    pf::advanceFakeClock(250);
    run(380, 1, 7);
    pf::advanceFakeClock(100);
    run(380, 1, 8);
    pf::removeFakeClock();
    const std::vector<std::string> lines = capture.lines();
    std::vector<std::string> timing;
    for (const std::string& line : lines)
        if (line.rfind("id:", 0) == 0) timing.push_back(line);
    EXPECT_EQ(timing, (std::vector<std::string>{"id:7  lap:250    total:250\n", "id:8  lap:100    total:350\n"}));
    EXPECT_EQ(run(241, 1, 2, 3, 4, "x"), PelorinSystem::kActionNothing);
    EXPECT_EQ(run(353, 1, 2, 3, 4, "x"), PelorinSystem::kActionNothing);
}

// The bindings: 255 defines one from its text; -1 saves them to the
// user's file and 0 brings them back from it; without the user's file 0
// loads the game's default file; the reset answered no changes nothing.
TEST_F(SettingsFileActionsTest, ShortcutsAreDefinedSavedAndLoaded) {
    widgets_testing::LanguageBundleScope bundle{std::string(BUNDLE_DIR) + "/lang_jp.json", 0x7125, 932};
    constexpr int kKey = 0x41;
    const auto bound = [&] {
        return value([&](PelorinSystem& s) {
            PelorinShortcutParam out;
            return s.getDefineKeyAction(out, kKey) ? out.action().getId() : -1;
        });
    };
    run(269, 255, kKey, 1, 0, "105.1.0.0.0");
    EXPECT_EQ(bound(), 105);
    run(269, -1);
    run(269, 255, kKey, 1, 0, "106.0.0.0.0");
    EXPECT_EQ(bound(), 106);
    run(269, 0, 0, 0, 0, "none.zpw");
    EXPECT_EQ(bound(), 105) << "the user's file";

    // The user's file moved into the game folder as its defaults.
    const std::string user = value([](PelorinSystem& s) {
        FCString folder;
        s.getFolder(UxAdvSystem::kFolderUserData, folder, -1, -1);
        return std::string(folder.getText());
    });
    std::string relative = user.substr(3);
    for (char& c : relative)
        if (c == '\\') c = '/';
    if (!relative.empty() && relative.back() != '/') relative += '/';
    drive_.writeFile("game/default.zpw", drive_.readFile(relative + "shortcut.user.zpw"));
    runInDrive("rm '" + relative + "shortcut.user.zpw'");
    run(269, 255, kKey, 1, 0, "107.0.0.0.0");
    run(269, 0, 0, 0, 0, "default.zpw");
    EXPECT_EQ(bound(), 105) << "the game's defaults";

    run(269, 255, kKey, 1, 0, "108.0.0.0.0");
    platform::testing::DialogScript::instance().expect(208).press(pf::IDNO);
    run(269, 3, 0, 0, 0, "default.zpw");
    EXPECT_EQ(bound(), 108) << "the reset refused";
}

// A player's bindings file that is not one (random bytes) is said once in
// the debug output, in the player's language; the game's own bindings take
// its place, and the file is kept as ".bad" while the exit writes the
// bindings the game holds. Where it cannot be set aside, it stays as it
// was, also through the exit. An empty file is a file of no bindings.
TEST_F(SettingsFileActionsTest, AnUnreadableBindingsFileGivesTheGamesKeysAndIsKept) {
    // The player's language: English.
    const pf::UINT codePage = pf::GetACP();
    widgets_testing::LanguageBundleScope bundle{std::string(BUNDLE_DIR) + "/lang_en.json", 0x7109, 1252};
    const pf::HMODULE strings = FCResource::getModule();
    FCResource::setModule(FCDialog::getResourceModule());
    struct Restore {
        pf::HMODULE strings;
        pf::UINT codePage;
        ~Restore() {
            FCResource::setModule(strings);
            pf::setActiveCodePage(codePage);
        }
    } restore{strings, codePage};
    constexpr int kKey = 0x41;
    const auto bound = [&] {
        return value([&](PelorinSystem& s) {
            PelorinShortcutParam out;
            return s.getDefineKeyAction(out, kKey) ? out.action().getId() : -1;
        });
    };
    std::string relative = value([](PelorinSystem& s) {
        FCString folder;
        s.getFolder(UxAdvSystem::kFolderUserData, folder, -1, -1);
        return std::string(folder.getText());
    }).substr(3);
    for (char& c : relative)
        if (c == '\\') c = '/';
    if (!relative.empty() && relative.back() != '/') relative += '/';
    const std::string user = relative + "shortcut.user.zpw";
    // The game's own bindings: A runs 105.
    run(269, 255, kKey, 1, 0, "105.0.0.0.0");
    run(269, -1);
    drive_.writeFile("game/default.zpw", drive_.readFile(user));
    const std::string junk = python("import random, sys\nrandom.seed(222)\n"
                                    "sys.stdout.buffer.write(bytes(random.randrange(256) for _ in range(4096)))\n");
    ASSERT_EQ(junk.size(), 4096u);

    struct Case {
        const char* what;
        bool badIsFolder;  // the ".bad" name taken by a folder: no move
    };
    for (const Case c : {Case{"set aside", false}, Case{"left", true}}) {
        SCOPED_TRACE(c.what);
        runInDrive("rm -rf '" + user + "' '" + user + ".bad'");
        drive_.writeFile(user, junk);
        if (c.badIsFolder) drive_.writeFile(user + ".bad/kept", "x");
        run(269, 255, kKey, 1, 0, "106.0.0.0.0");
        std::vector<std::string> lines;
        {
            platform::testing::DebugCapture capture;
            run(269, 0, 0, 0, 0, "default.zpw");
            lines = capture.lines();
        }
        EXPECT_EQ(bound(), 105) << "the game's own bindings";
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].find(drive_.hostPath(user)), 0u) << lines[0];
        EXPECT_NE(lines[0].find("cannot be read as key bindings. The game's own bindings are used."),
                  std::string::npos)
            << lines[0];
        EXPECT_EQ(lines[0].find("The file is kept as " + drive_.hostPath(user) + ".bad\n") != std::string::npos,
                  !c.badIsFolder)
            << lines[0];
        if (!c.badIsFolder) {
            EXPECT_EQ(drive_.readFile(user + ".bad"), junk);
        }
        // The exit writes the bindings the game holds, never over the file
        // that could not be read.
        run(269, -1);
        if (c.badIsFolder) {
            EXPECT_EQ(drive_.readFile(user), junk);
        } else {
            EXPECT_EQ(drive_.readFile(user), drive_.readFile("game/default.zpw"));
            EXPECT_EQ(drive_.readFile(user + ".bad"), junk);
        }
    }

    // An empty file: no bindings, nothing said, nothing set aside.
    runInDrive("rm -rf '" + user + "' '" + user + ".bad'");
    drive_.writeFile(user, "");
    platform::testing::DebugCapture capture;
    run(269, 0, 0, 0, 0, "default.zpw");
    EXPECT_EQ(bound(), -1);
    EXPECT_TRUE(capture.lines().empty());
    EXPECT_FALSE(std::filesystem::exists(drive_.hostPath(user + ".bad")));
}

// The jump history's database: a missing file shows its notice and leaves
// the history off; the registers chosen are filled from the jump target
// through the holder.
TEST_F(SettingsFileActionsTest, JumpHistoryNoticesAndRegisters) {
    widgets_testing::LanguageBundleScope bundle{std::string(BUNDLE_DIR) + "/lang_jp.json", 0x7126, 932};
    on([](PelorinSystem& s) { s.setJumpHistory(false); });
    platform::testing::DialogScript::instance().expect(211).press(pf::IDOK);
    run(295, 0, 0, 0, 0, "missing.txt");
    EXPECT_FALSE(value([](PelorinSystem& s) { return s.isJumpHistory(); }));

    run(295, 2, 0, 0, 0, "20-21");
    run(295, 2, 1, 0, 0, "30");
    on([](PelorinSystem& s) {
        HistoryItem& target = s.getJumpTarget();
        target.setFlag(1);
        target.setValue(0, 0, 77);
    });
    onScenario([&] {
        LocalHolder holder(*pelorin_, false);
        pelorin_->action(295, 0, 3, 0, 0, 0, "", nullptr, nullptr, &holder);
    });
    EXPECT_EQ(value([](PelorinSystem& s) { return s.getRegEx(20, nullptr); }), 0);
    EXPECT_EQ(value([](PelorinSystem& s) { return s.getRegEx(21, nullptr); }), 1);
    EXPECT_EQ(value([](PelorinSystem& s) { return s.getRegEx(30, nullptr); }), 77);
}

// The database's load errors show their notices, the file's name in them:
// one for a missing file, one for a file that is not a database; neither
// switches the history on.
TEST_F(SettingsFileActionsTest, JumpHistoryLoadErrorsShowTheirTexts) {
    widgets_testing::LanguageBundleScope bundle{std::string(BUNDLE_DIR) + "/lang_jp.json", 0x7126, 932};
    drive_.writeFile("game/broken.txt", "not a database\r\n1,2,3\r\n");
    on([](PelorinSystem& s) { s.setJumpHistory(false); });
    struct Row {
        const char* file;
        const char* text;  // code page 932
    };
    const Row rows[] = {
        {"missing.txt", "\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xbd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8c\xa9"
                        "\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42"},
        {"broken.txt", "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x89\xf3\x82\xea\x82\xc4\x82\xa2\x82\xe9\x82\xa9"
                       "\x81\x41\x83\x74\x83\x48\x81\x5b\x83\x7d\x83\x62\x83\x67\x82\xaa\x88\xd9\x82\xc8\x82\xe8"
                       "\x82\xdc\x82\xb7\x81\x42"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        std::string text;
        std::string caption;
        platform::testing::DialogScript::instance()
            .expect(211)
            .call([&](pf::HWND d) {
                text = FCDialog::getItemText(d, 1001).getText();
                char title[64] = {};
                pf::GetWindowTextA(d, title, sizeof title);
                caption = title;
            })
            .press(pf::IDOK);
        EXPECT_EQ(run(295, 0, 0, 0, 0, r.file), PelorinSystem::kActionNothing);
        EXPECT_NE(text.find(r.text), std::string::npos) << text;
        EXPECT_NE(text.find(r.file), std::string::npos) << "the file's name: " << text;
        EXPECT_EQ(text.find("%1"), std::string::npos) << text;
        EXPECT_EQ(caption, "DB ERROR");
        EXPECT_FALSE(value([](PelorinSystem& s) { return s.isJumpHistory(); }));
    }
}

// The kept text: s0 with p0 0, else "0"; the server addresses 0 to 7 and
// no others.
TEST_F(SettingsFileActionsTest, AKeptTextAndTheServerAddresses) {
    struct Kept {
        int p0;
        const char* s0;
        const char* kept;
    };
    for (const Kept& k : {Kept{0, "note", "note"}, Kept{0, "", "0"}, Kept{1, "other", "0"}, Kept{0, "again", "again"},
                          Kept{0, nullptr, "0"}}) {
        SCOPED_TRACE(std::to_string(k.p0) + " " + (k.s0 != nullptr ? k.s0 : "null"));
        EXPECT_EQ(run(253, k.p0, 0, 0, 0, k.s0), PelorinSystem::kActionNothing);
        EXPECT_EQ(value([](PelorinSystem& s) { return std::string(s.actionKept().text.getText()); }), k.kept);
    }

    for (int slot = 0; slot < 8; ++slot)
        run(357, slot, 0, 0, 0, ("http://127.0.0.1/" + std::to_string(slot)).c_str());
    run(357, 8, 0, 0, 0, "http://127.0.0.1/8");
    run(357, -1, 0, 0, 0, "http://127.0.0.1/-1");
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_EQ(value([slot](PelorinSystem& s) { return std::string(s.getServerAddress(slot).getText()); }),
                  "http://127.0.0.1/" + std::to_string(slot));
    run(357, 3, 0, 0, 0, nullptr);
    EXPECT_EQ(value([](PelorinSystem& s) { return std::string(s.getServerAddress(3).getText()); }), "");
}

}  // namespace
