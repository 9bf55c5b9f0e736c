// The system object's social posting state: the stored lists and user
// settings across a restart, the modes, and the screen's settings file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "foundation/UxZpw.h"
#include "platform/files/FileHandle.h"
#include "platform/kernel/Kernel.h"
#include "platform/system/Resources.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/FolderTree.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/text/CodePage.h"
#include "platform/windows/Window.h"
#include "screens/PelorinInfoDialogState.h"
#include "system/tests/KbqTestSupport.h"
#include "web/PelorinSocialState.h"
#include "web/tests/PostListGolden.h"
#include "widgets/FCDialog.h"

namespace {

using platform::testing::MessageBoxScript;

// A system object started on the scenario's main view with web/'s social
// state, its user-data folder the temporary drive's root.
class SystemSocial : public kbq_test::PelorinLoadFixture {
protected:
    static constexpr char kPostsFolder[] = "posts/";

    // The maker has to be in place before SetUp makes the system object, whose social state
    // start() then asks for. The previous maker is kept so that the destructor can put it back for
    // other tests.
    SystemSocial() : previousMaker_(SystemServices::installSocialStateMaker(&PelorinSocialState::make)) {}
    ~SystemSocial() override { SystemServices::installSocialStateMaker(previousMaker_); }

    void SetUp() override {
        // Code page 932 is Japanese Shift-JIS; it is active before the system object is made and
        // handles any text.
        ASSERT_TRUE(pf::setActiveCodePage(932));
        start();
    }

    // Serves the first start and every later one, so a restarted object goes through the same
    // steps as a fresh one.
    void start() {
        scenario_->init(kClassName, kRegisters, 256, 200, 0, "U:\\");
        makePelorin();
        onScenario([&] {
            UxAdvSystem::setCurrent(pelorin_.get());
            kbq_test::setRunParam(*pelorin_, kbq_test::kSmallRunParam);
            pelorin_->initScenario(0, 0, 0);
            pelorin_->asyncSubsystem().stop();
        });
        ASSERT_NE(PelorinSocialState::of(*pelorin_), nullptr);
    }
    // The system object destroyed (saving its state) and made again.
    void restart() {
        stop();
        start();
    }
    // Called by itself when a test has to change the stored files between the save at the exit and
    // the next load.
    void stop() {
        onScenario([&] {
            // The current pointer is cleared before the object goes, so that it does not point to
            // a destroyed one.
            UxAdvSystem::setCurrent(nullptr);
            pelorin_.reset();
        });
    }
    // Looked up at each call, because a restart replaces the system object and its state. A
    // reference taken before restart() must not be used after it.
    PelorinSocialState& state() { return *PelorinSocialState::of(*pelorin_); }
    // Reads a setting back through the system object. The text "<missing>" cannot be mistaken for
    // a stored number when the key is absent.
    std::string stored(const char* key) {
        FCString text;
        onScenario([&] { pelorin_->loadUserSettings(text, key, "<missing>", false, 0); });
        return text.getText();
    }
    // The -1 of a failed stat cannot equal a permission value, so a missing file fails the
    // comparison with 0600.
    int permissionBits(const std::string& relative) {
        struct stat info {};
        if (::stat(drive_.hostPath(relative).c_str(), &info) != 0) return -1;
        return static_cast<int>(info.st_mode & 0777);
    }

    SystemServices::SocialStateMaker previousMaker_;
};

// Each restart() is a save followed by a load, so what the state holds afterwards came from the
// files or from defaults, not from the assignments above it.
TEST_F(SystemSocial, StoredListsAreWrittenWholeForTheOwnerAndReadAtTheStart) {
    EXPECT_TRUE(state().searchPosts.empty());
    restart();
    EXPECT_FALSE(drive_.exists(std::string(kPostsFolder) + "posts.dat")) << "no file for a list never filled";
    state().searchPosts = web::test::postRecordPosts();
    state().searchFetchTime = web::test::postRecordTime(1234567);
    state().userPosts = web::test::postRecordPosts();
    // One of the two posts is taken out of the user's list, so that the two files differ: the
    // search file holds two posts and the user's file one.
    state().userPosts.erase(12);
    state().userName = "player_1";
    restart();

    const std::string golden = web::test::postRecordGolden();
    // Checked first, so that the comparison below cannot pass on two empty texts.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(drive_.readFile(std::string(kPostsFolder) + "posts.dat"), golden);
    // 0600 lets the owner read and write, and gives the group and others nothing.
    EXPECT_EQ(permissionBits(std::string(kPostsFolder) + "posts.dat"), 0600);
    EXPECT_EQ(permissionBits(std::string(kPostsFolder) + "posts.player_1.dat"), 0600);
    // A stored list begins with its count, closed by a form feed.
    EXPECT_EQ(drive_.readFile(std::string(kPostsFolder) + "posts.player_1.dat").substr(0, 2), "1\f");

    ASSERT_EQ(state().searchPosts.size(), 2u) << "the search list is read at the start";
    EXPECT_EQ(state().searchPosts.at(12).media.size(), 2u);
    EXPECT_EQ(state().searchFetchTime.getValue(), 1234567u);
    // The user name is part of the file name and is itself empty after a restart, so nothing tells
    // which user's file to read.
    EXPECT_TRUE(state().userPosts.empty()) << "a user's list waits for the login";
    EXPECT_TRUE(state().userName.isEmpty());

    // Emptied, the list is written with the count 0: nothing comes back.
    state().searchPosts.clear();
    // Unlike at the first restart, a file with two posts exists now. Leaving out the write because
    // the list is empty would bring those posts back.
    restart();
    EXPECT_EQ(drive_.readFile(std::string(kPostsFolder) + "posts.dat").substr(0, 2), "0\f");
    EXPECT_TRUE(state().searchPosts.empty());
}

TEST_F(SystemSocial, ACountOverTheRecordsLoadsWhatIsThereAndWarns) {
    FCString text;
    UxSocialClient::writePostList(text, web::test::postRecordPosts(), web::test::postRecordTime(5));
    std::string three(text.getText(), text.getLength());
    // The count is the first character, so the text now promises three posts while two records
    // follow.
    three[0] = '3';
    stop();
    drive_.writeFile(std::string(kPostsFolder) + "posts.dat", three);
    // The box opens while start() loads the list, so the answer to it has to be queued before.
    MessageBoxScript::instance().expect(pf::IDOK, "pelorin social manager", "保存数：3");
    start();
    EXPECT_EQ(state().searchPosts.size(), 2u);
    const auto shown = MessageBoxScript::instance().shown();
    ASSERT_EQ(shown.size(), 1u);
    // The warning names the file and gives both numbers, the stored count of 3 and the 2 posts
    // obtained.
    EXPECT_NE(shown[0].textUtf8.find("warning:投稿のロード\n"), std::string::npos) << shown[0].textUtf8;
    EXPECT_NE(shown[0].textUtf8.find("posts\\posts.dat\n"), std::string::npos) << shown[0].textUtf8;
    EXPECT_NE(shown[0].textUtf8.find("\n取得数：2"), std::string::npos) << shown[0].textUtf8;
}

// A stored list that is there but cannot be read at the start (another
// handle holds it without sharing) is left as it was at the exit, not
// written over with the empty list; the next start reads it.
TEST_F(SystemSocial, AListThatCouldNotBeReadIsNotWrittenOver) {
    FCString text;
    UxSocialClient::writePostList(text, web::test::postRecordPosts(), web::test::postRecordTime(5));
    const std::string kept(text.getText(), text.getLength());
    stop();
    drive_.writeFile(std::string(kPostsFolder) + "posts.dat", kept);
    // The share mode of 0 makes other opens of the file fail for as long as this handle is held.
    pf::HANDLE held = pf::CreateFileA("U:\\posts\\posts.dat", pf::GENERIC_READ, 0, pf::OPEN_EXISTING,
                                      pf::FILE_ATTRIBUTE_NORMAL);
    ASSERT_NE(held, pf::INVALID_HANDLE_VALUE);
    start();
    EXPECT_TRUE(state().searchPosts.empty()) << "not read";
    // The handle is closed before the restart, so the save at the exit is free to write the file.
    // That its bytes stay the same is then the state's doing and not the lock's.
    pf::CloseHandle(held);
    restart();
    EXPECT_EQ(drive_.readFile(std::string(kPostsFolder) + "posts.dat"), kept);
    EXPECT_EQ(state().searchPosts.size(), 2u) << "read at the next start";
}

TEST_F(SystemSocial, AUserNameReachesAFileNameOnlyInPlainCharacters) {
    struct Case {
        const char* name;
        const char* file;
    };
    // A name of letters, digits and underscores is used as it is, with its case. In the other two
    // cases the whole name becomes the hexadecimal digits of its bytes: "../x" is 2e 2e 2f 78.
    const Case cases[] = {
        {"Player_01", "posts.Player_01.dat"},
        {"../x", "posts.2e2e2f78.dat"},
        {"a\\b:c", "posts.615c623a63.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Name and list are set again in each pass, since the restart leaves both empty.
        state().userName = c.name;
        state().userPosts = web::test::postRecordPosts();
        restart();
        EXPECT_EQ(drive_.readFile(std::string(kPostsFolder) + c.file).substr(0, 2), "2\f");
    }
    // Beyond the expected names, this looks for strays: apart from two settings files, a .dat file
    // outside the posts folder means that a name was taken as a path.
    const auto files = platform::testing::folderTree(drive_.host());
    for (const std::string& file : files) {
        // The length test comes first, because size() - 4 would wrap around for a shorter name.
        const bool stored = file.size() > 4 && file.compare(file.size() - 4, 4, ".dat") == 0;
        if (!stored || file == "Game.system.dat" || file == "settings.dat") continue;
        EXPECT_EQ(file.rfind(kPostsFolder, 0), 0u) << file;
    }
}

TEST_F(SystemSocial, UserSettingsRoundTripWithTheForcedFetchCleared) {
    EXPECT_EQ(state().limitSec, 30);
    EXPECT_EQ(state().filters[2], 0x40130u);
    EXPECT_EQ(state().filters[8], 0x40100u);
    EXPECT_EQ(state().filters[0], 0u);
    state().limitSec = 45;
    state().autoSec = 7;
    // Each filter word gets its own value, so that two words swapped in storing or loading would
    // show.
    for (int n = 0; n < PelorinSocialState::kFilters; ++n) state().filters[n] = 0x1000u + static_cast<unsigned>(n);
    // The last word has all bits set to cover the unsigned range: written as a signed number it
    // would be stored as -1 and not as 4294967295.
    state().filters[18] = 0xFFFFFFFFu;
    pelorin_->setTwFlags(0x80000185u);
    restart();
    // 0x80000185 is 2147483648 + 389 = 2147484037. The stored text still has bit 31, so it is the
    // loading that drops it and leaves 0x185.
    EXPECT_EQ(stored("postFlags"), "2147484037") << "saved as it was";
    EXPECT_EQ(pelorin_->getTwFlags(), 0x185u) << "bit 31 cleared when loaded";
    EXPECT_TRUE(pelorin_->isPostStart());
    EXPECT_EQ(state().limitSec, 45);
    EXPECT_EQ(state().autoSec, 7);
    for (int n = 0; n < PelorinSocialState::kFilters - 1; ++n) {
        EXPECT_EQ(state().filters[n], 0x1000u + static_cast<unsigned>(n)) << "filter word " << n;
    }
    EXPECT_EQ(state().filters[18], 0xFFFFFFFFu);
    EXPECT_EQ(stored("postFilter18"), "4294967295");
}

TEST_F(SystemSocial, ModesAndTheListOfTheMode) {
    onScenario([&] {
        // The view has no list of its own: timelineDB() goes by the mode that was left for it,
        // here mode 1.
        pelorin_->setPostMode(1, 0);
        pelorin_->setPostMode(PelorinSocialState::kModeView, 3);
    });
    EXPECT_EQ(pelorin_->getPostMode(), 254);
    EXPECT_EQ(pelorin_->getPostSubMode(), 3);
    EXPECT_TRUE(pelorin_->checkPostMode(254, 3));
    EXPECT_TRUE(pelorin_->postIsSearchMode(-1));
    EXPECT_FALSE(pelorin_->postIsSearchMode(7));
    EXPECT_EQ(&state().timelineDB(), &state().userPosts) << "the view after mode 1 is the user's list";
    onScenario([&] {
        pelorin_->setPostMode(PelorinSocialState::kModeSearch, 2);
        pelorin_->setPostMode(PelorinSocialState::kModeView, 0);
        pelorin_->setPostMode(PelorinSocialState::kModeView, 1);
    });
    // The word holds the sub mode above the mode, so 0x20008 is sub mode 2 of mode 8, the search.
    // The second change to the view leaves it alone, since the mode left then is 254.
    EXPECT_EQ(state().previousMode, 0x20008u) << "kept only while the old mode is below 9";
    EXPECT_EQ(&state().timelineDB(), &state().searchPosts);

    // A time still to come is the case in which even 0 minutes have not passed.
    UxTimeCore tomorrow;
    tomorrow.addDays(1);
    EXPECT_TRUE(PelorinSystem::postIsPassedMinutes(60, web::test::postRecordTime(0)));
    EXPECT_FALSE(PelorinSystem::postIsPassedMinutes(0, tomorrow));
    EXPECT_TRUE(PelorinSystem::postIsPassedMinutes(-1, tomorrow)) << "a negative count has always passed";
}

TEST_F(SystemSocial, TheScreenSettingsFileFillsTheState) {
    struct Case {
        const char* lines;
        int width, height;
    };
    // A side given alone brings the other in the ratio 4:3, so 640 gives 480 and a height of 300
    // gives 400. The values 9000, -1 and 0 end in 800 by 600. Two usable sides are kept even in
    // another ratio, as 320 by 200.
    const Case cases[] = {
        {"snapshot.w=640\n", 640, 480},
        {"snapshot.h=300\n", 400, 300},
        {"snapshot.w=9000\n", 800, 600},
        {"snapshot.w=-1\nsnapshot.h=0\n", 800, 600},
        {"snapshot.w=320\nsnapshot.h=200\n", 320, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // The drive's "game" folder is where the relative path "res\c\posts.zpw" is looked up.
        drive_.writeFile("game/res/c/posts.zpw", c.lines);
        bool read = false;
        onScenario([&] {
            UxZpw settings;
            read = pelorin_->socialReadSettings(settings, "res\\c\\posts.zpw", 0);
        });
        EXPECT_TRUE(read);
        EXPECT_EQ(state().snapshotWidth, c.width);
        EXPECT_EQ(state().snapshotHeight, c.height);
    }

    drive_.writeFile("game/res/c/posts.zpw",
                     "CONSUMER_KEY=abc\nCONSUMER_SECRET=def\nHASHTAG=#a #b\nSTORE=http://shop\nPERMISSION_SCENE=2\n"
                     "postFontSizeSet=12:14, 0:0,10:12\n");
    onScenario([&] {
        UxZpw settings;
        EXPECT_TRUE(pelorin_->socialReadSettings(settings, "res\\c\\posts.zpw", 0));
        EXPECT_FALSE(settings.isSaveEnabled());
    });
    EXPECT_EQ(std::string(state().hashtag.getText()), "#a #b");
    // The file has no key for the title id or the client, so both values come from elsewhere than
    // its lines.
    EXPECT_EQ(std::string(state().titleId.getText()), "pelorin");
    EXPECT_EQ(std::string(state().client.getText()), "Vantrel");
    EXPECT_TRUE(pelorin_->isSocialStore());
    EXPECT_FALSE(pelorin_->isSocialBuyNow());
    EXPECT_TRUE(pelorin_->isSocialSameTitle(FCString("pelorin")));
    // The whole title has to match; a leading part of it is not enough.
    EXPECT_FALSE(pelorin_->isSocialSameTitle(FCString("pelori")));
    // The file grants the scene permission alone, so the word holds no bit for the CG permission.
    EXPECT_EQ(state().permissions, PelorinSocialState::kPermissionScene);
    // The font list holds pairs of size and line height. "12:14" fills entry 0, and the 0 in the
    // second pair ends the list, so "10:12" does not reach entry 2.
    EXPECT_EQ(state().fontSizes[0].size, 12);
    EXPECT_EQ(state().fontSizes[0].lineHeight, 14);
    EXPECT_EQ(state().fontSizes[1].size, 0) << "a size of 0 ends the list";
    EXPECT_EQ(state().fontSizes[2].size, 0);
    EXPECT_TRUE(pelorin_->isAutoSelectPostFontSize());
    EXPECT_EQ(state().markImage, nullptr);

    // A file that is not there leaves the state as it was, whereas one that is read sets even the
    // keys it lacks, as the end of this test shows.
    onScenario([&] {
        UxZpw settings;
        EXPECT_FALSE(pelorin_->socialReadSettings(settings, "res\\c\\missing.zpw", 0));
    });
    EXPECT_TRUE(pelorin_->isSocialStore()) << "a missing file changes nothing";
    // With a key the file is unscrambled first.
    onScenario([&] {
        // Saved and read with the same key, 77. The plain files above are read with key 0.
        FCString("snapshot.w=320\nBUYNOW=http://buy\n").saveText("res\\c\\scrambled.zpw", 77, 0);
        UxZpw settings;
        EXPECT_TRUE(pelorin_->socialReadSettings(settings, "res\\c\\scrambled.zpw", 77));
    });
    // The width alone is given again, and 320 brings 240.
    EXPECT_EQ(state().snapshotWidth, 320);
    EXPECT_EQ(state().snapshotHeight, 240);
    EXPECT_TRUE(pelorin_->isSocialBuyNow());
    EXPECT_FALSE(pelorin_->isSocialStore()) << "a missing key takes its default";
}

}  // namespace

namespace {

using platform::testing::DialogScript;

constexpr int kSocialConfigDialog = 205;

// The settings dialog on the Japanese bundle's template, with the
// don't-show-again dialogs' state of screens/.
class SystemSocialDialog : public SystemSocial {
protected:
    SystemSocialDialog()
        : previousInfoMaker_(SystemServices::installInfoDialogStateMaker(&PelorinInfoDialogState::make)) {}
    ~SystemSocialDialog() override {
        // The earlier module is set back before the bundle's resources go, so that dialogs are not
        // looked up in a module that has lost them.
        FCDialog::setResourceModule(previousModule_);
        pf::removeResources(module_);
        SystemServices::installInfoDialogStateMaker(previousInfoMaker_);
    }
    void SetUp() override {
        // The bundle and the module are in place before the base class starts the system object.
        ASSERT_TRUE(pf::loadResourceBundle(module_, std::string(BUNDLE_DIR) + "/lang_jp.json"));
        previousModule_ = FCDialog::setResourceModule(module_);
        SystemSocial::SetUp();
    }

    // Returns the code the dialog ended with. The dialog runs inside this call, so its
    // DialogScript has to be queued beforehand.
    int runDialog() {
        int code = 0;
        onScenario([&] { code = pelorin_->socialConfig(); });
        return code;
    }
    static bool enabled(pf::HWND dialog, int item) { return pf::IsWindowEnabled(pf::GetDlgItem(dialog, item)) != 0; }
    static bool checked(pf::HWND dialog, int item) { return pf::IsDlgButtonChecked(dialog, item) != 0; }
    static std::string text(pf::HWND dialog, int item) {
        char buffer[64] = {};
        pf::GetDlgItemTextA(dialog, item, buffer, sizeof buffer);
        return buffer;
    }

    // Just a handle value under which the bundle is registered and later removed, not a module
    // that was loaded. The bundle test at the end uses a different value, which keeps the two sets
    // of resources apart.
    pf::HMODULE module_ = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7205});
    pf::HMODULE previousModule_ = nullptr;
    SystemServices::InfoDialogStateMaker previousInfoMaker_;
};

TEST_F(SystemSocialDialog, OkStoresTheChecksTheIntervalAndTheFetchConfirmation) {
    // Item 1117 shows kTwJpOnly and item 1115 kTwViewNoExperienceCg. The bit 0x40000000 is added
    // to see that OK keeps a flag that none of the changed items stands for.
    pelorin_->setTwFlags(PelorinSystem::kTwJpOnly | PelorinSystem::kTwViewNoExperienceCg | 0x40000000u);
    std::map<int, bool> opened;
    std::map<int, bool> enabledAtOpening;
    std::string limit;
    DialogScript::instance()
        .expect(kSocialConfigDialog)
        .call([&](pf::HWND dialog) {
            // The states are noted before the script's later steps change them, and compared once
            // the dialog has closed.
            for (const int item : {1113, 1114, 1115, 1116, 1117, 1118, 1119, 1130, 1091, 1092}) {
                opened[item] = checked(dialog, item);
                enabledAtOpening[item] = enabled(dialog, item);
            }
            limit = text(dialog, 1091);
        })
        .check(1113)
        .check(1117, false)
        .check(1130, false)
        .setText(1091, "45")
        .press(pf::IDOK);
    EXPECT_EQ(runDialog(), pf::IDOK);
    EXPECT_TRUE(opened[1117]);
    EXPECT_TRUE(opened[1115]);
    EXPECT_FALSE(opened[1113]);
    EXPECT_TRUE(opened[1130]) << "the fetch confirmation is shown";
    EXPECT_EQ(limit, "30");
    for (const int item : {1113, 1114, 1117, 1130, 1091}) EXPECT_TRUE(enabledAtOpening[item]) << item;
    // The state grants no permissions yet, so 1115 is disabled although it is checked.
    for (const int item : {1115, 1116, 1118, 1119, 1092}) EXPECT_FALSE(enabledAtOpening[item]) << item;

    // Checking 1113 adds kTwPostStart and clearing 1117 removes kTwJpOnly. The flag of the
    // disabled item 1115 has to survive the OK.
    EXPECT_EQ(pelorin_->getTwFlags(), PelorinSystem::kTwPostStart | PelorinSystem::kTwViewNoExperienceCg | 0x40000000u)
        << "the other bits kept";
    EXPECT_EQ(state().limitSec, 45);
    // Clearing 1130 puts 128, the mark that suppresses the confirmation, into the second number.
    // Checking it again in the second run turns the number back to 0.
    EXPECT_EQ(stored("InfoDialogData"), "4,128,0,0,0");

    // Asked again: the stored suppression is read; with both permissions
    // the CG and scene checks are offered.
    state().permissions = PelorinSocialState::kPermissionCg | PelorinSocialState::kPermissionScene;
    // An interval that the dialog itself does not show as it is, to see what the field makes of
    // it.
    state().limitSec = -5;
    DialogScript::instance()
        .expect(kSocialConfigDialog)
        .call([&](pf::HWND dialog) {
            opened[1130] = checked(dialog, 1130);
            enabledAtOpening[1115] = enabled(dialog, 1115);
            enabledAtOpening[1116] = enabled(dialog, 1116);
            limit = text(dialog, 1091);
        })
        .check(1130)
        .press(pf::IDOK);
    EXPECT_EQ(runDialog(), pf::IDOK);
    EXPECT_FALSE(opened[1130]);
    EXPECT_TRUE(enabledAtOpening[1115]);
    EXPECT_TRUE(enabledAtOpening[1116]);
    EXPECT_EQ(limit, "0") << "a negative interval shows 0";
    // The script leaves the field alone, so OK stores the 0 that was shown in place of -5.
    EXPECT_EQ(state().limitSec, 0);
    EXPECT_EQ(stored("InfoDialogData"), "4,0,0,0,0");
}

TEST_F(SystemSocialDialog, CancelChangesNothing) {
    pelorin_->setTwFlags(PelorinSystem::kTwViewAnswerOnQ);
    // The script then changes checks, the confirmation and the interval, so that a value stored in
    // spite of the cancel would show in one of the comparisons.
    DialogScript::instance()
        .expect(kSocialConfigDialog)
        .check(1113)
        .check(1114, false)
        .check(1130, false)
        .setText(1091, "99")
        .press(pf::IDCANCEL);
    EXPECT_EQ(runDialog(), pf::IDCANCEL);
    EXPECT_EQ(pelorin_->getTwFlags(), PelorinSystem::kTwViewAnswerOnQ);
    EXPECT_EQ(state().limitSec, 30);
    // Rules out just the entry that clearing 1130 and pressing OK would store; whether there is an
    // entry at all is left open.
    EXPECT_NE(stored("InfoDialogData"), "4,128,0,0,0");
}

// The test above runs on the Japanese template alone. This one makes sure that the other languages
// have the same item ids, by which a dialog's controls are found.
TEST(SocialConfigBundles, EveryLanguageHoldsTheSettingsDialog) {
    for (const char* name : {"lang_jp", "lang_en", "lang_cns"}) {
        SCOPED_TRACE(name);
        auto* module = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7206});
        ASSERT_TRUE(pf::loadResourceBundle(module, std::string(BUNDLE_DIR) + "/" + name + ".json"));
        pf::DialogTemplate dialog;
        ASSERT_TRUE(pf::findDialogTemplate(module, pf::MAKEINTRESOURCEA(kSocialConfigDialog), 0, dialog));
        std::set<int> ids;
        for (const auto& item : dialog.items) ids.insert(item.id);
        // Items 1 and 2 are the ids of the OK and Cancel buttons. The set keeps an id once, so a
        // count of 1 means that the item is present, not that it is unique.
        for (const int id : {1113, 1114, 1115, 1116, 1117, 1118, 1119, 1130, 1091, 1092, 1, 2}) {
            EXPECT_EQ(ids.count(id), 1u) << id;
        }
        // The next language is loaded under the same handle, so this one's resources have to go
        // first.
        pf::removeResources(module);
    }
}

}  // namespace
