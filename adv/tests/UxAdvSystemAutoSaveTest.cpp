// Automatic saves in rotation with their thumbnails (160 × 120 by the save
// screen's layout, named per slot, pictures of the screen unless an overlay
// replaces them), the thumbnail settings and names, which kinds of saves
// exist, and system saves removed only as plain files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "adv/save/AutoSaveParams.h"
#include "adv/tests/TestAdvSystem.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerViewport.h"

namespace {

using adv::test::AdvSystemFixture;
using host::test::commandOutput;

// The Windows-style path names the same file that layout() writes as res/c/save.layout.zpw on the
// drive.
constexpr char kAutoSaveLayout[] = "res\\c\\save.layout.zpw";
// Valid auto slots are 0 to 24, so 25 itself is already out of range.
constexpr int kAutoSlots = 25;
// What matters to these tests is that the limit is not negative, since a negative one suppresses
// the thumbnail.
constexpr int kAutoLayerLimit = 186;

// Each test gets an 800 × 600 system with a one-colour base picture and empty save tables. Auto
// saves are then driven through autoSave(), and the results are judged by the files on the drive.
class AdvSystemAutoSave : public AdvSystemFixture {
protected:
    AdvSystemAutoSave() {
        std::filesystem::create_directories(drive_.hostPath("save"));
        makeSystem(800, 600, true);
        view().createLayerBase(800, 600);
        // The fill colour is 0x00BBGGRR: blue 0x33, green 0x66, red 0x99. Pixels read back as
        // 0x00RRGGBB, so the thumbnail test expects 0x996633.
        view().getBasePicture()->fill(0x00336699);
        onScenario([&] {
            system_->saveDataControl().create("U:\\save", 15, kAutoSlots, 3);
            // String register 1 is the memo an auto save falls back on when it is given a null
            // one.
            system_->treg(1, "string one");
        });
        // The current folder belongs to the whole process, so it is kept here and put back by the
        // destructor; otherwise later tests would start on this drive.
        pf::GetCurrentDirectoryA(sizeof previousFolder_, previousFolder_);
        pf::SetCurrentDirectoryA("U:\\");
    }
    ~AdvSystemAutoSave() override { pf::SetCurrentDirectoryA(previousFolder_); }
    FCLayerViewport& view() { return *system_->view()->getViewport(); }

    // The layout file's lines, then the settings read from it.
    void layout(const std::string& lines) {
        drive_.writeFile("res/c/save.layout.zpw", lines);
        onScenario([&] { system_->setThumbnailWork(kAutoSaveLayout); });
    }
    bool autoSave(AutoSaveParams params) {
        bool saved = false;
        // The result comes back through a captured local, so this relies on onScenario finishing
        // the call before it returns.
        onScenario([&] { saved = system_->autoSave(params); });
        return saved;
    }
    // The GYU thumbnail's size as the picture loader reads it.
    static std::string size(const std::string& file) {
        FCVSurface24 picture(false);
        picture.load(file.c_str(), 0, 0);
        return std::to_string(picture.getWidth()) + "x" + std::to_string(picture.getHeight());
    }
    std::string name(int kind, int slot, bool withFolder) {
        // The string starts non-empty, so a name that was appended instead of replacing the old
        // text would fail the comparisons.
        FCString out("old");
        system_->createThumbnailFilename(out, kind, slot, withFolder);
        return out.getText();
    }

    char previousFolder_[260] = {};
};

TEST_F(AdvSystemAutoSave, SlotsRotateFromRegisterSeven) {
    // 25 with 25 slots is out of range: slot 0, then 1.
    struct Case {
        int reg;
        const char* file;
        int next;
    };
    // Register 25 or -3 falls back to slot 0 and leaves 1; 24 is the last valid slot and wraps to
    // 0; 3 simply moves on to 4.
    for (const Case& c : std::vector<Case>{{kAutoSlots, "save/a0", 1}, {-3, "save/a0", 1}, {24, "save/a24", 0},
                                            {3, "save/a3", 4}}) {
        // The folder is emptied for each case, so a file left by an earlier one cannot satisfy the
        // checks below.
        std::filesystem::remove_all(drive_.hostPath("save"));
        std::filesystem::create_directories(drive_.hostPath("save"));
        system_->sreg(UxAdvSystem::kRegAutoSlot, c.reg);
        EXPECT_TRUE(autoSave(AutoSaveParams(kAutoLayerLimit, "")));
        EXPECT_TRUE(drive_.exists(c.file)) << c.reg;
        // This bites in the two fallback cases: the save must go to a0, not to the slot the
        // register moves on to.
        EXPECT_FALSE(drive_.exists("save/a1") && c.next == 1) << c.reg;
        EXPECT_EQ(system_->sreg(UxAdvSystem::kRegAutoSlot), c.next) << c.reg;
    }
    // The memo: given, or string register 1; the auto database keeps it.
    system_->sreg(UxAdvSystem::kRegAutoSlot, 5);
    // The register starts at 5 and advances with each save, so these two land in slots 5 and 6,
    // and 7 stays unsaved.
    autoSave(AutoSaveParams(kAutoLayerLimit, "memo five"));
    autoSave(AutoSaveParams(kAutoLayerLimit, nullptr));
    EXPECT_STREQ(system_->saveDataControl().memo(1, 5).getText(), "memo five");
    EXPECT_STREQ(system_->saveDataControl().memo(1, 6).getText(), "string one");
    EXPECT_TRUE(system_->isSaved(1, 6));
    EXPECT_FALSE(system_->isSaved(1, 7));
    // No layout file: no thumbnail anywhere.
    EXPECT_FALSE(system_->isThumbnailWork());
    EXPECT_FALSE(drive_.exists("thumbnail"));
}

TEST_F(AdvSystemAutoSave, ThumbnailOfTheLayoutSizeBeforeTheSave) {
    // The space and the tab after the commas check that the numbers are read despite white space.
    layout("tn.create=1, 160,\t120\ntn.file=save%id%.gyu\n");
    EXPECT_TRUE(system_->isThumbnailWork());
    system_->sreg(UxAdvSystem::kRegAutoSlot, 3);
    EXPECT_TRUE(autoSave(AutoSaveParams(kAutoLayerLimit, "m")));
    ASSERT_TRUE(drive_.exists("thumbnail/saveA00003.gyu"));
    FCVSurface24 thumbnail(false);
    thumbnail.load("U:\\thumbnail\\saveA00003.gyu", 0, 0);
    ASSERT_EQ(thumbnail.getWidth(), 160);
    ASSERT_EQ(thumbnail.getHeight(), 120);
    EXPECT_EQ(*thumbnail.pixelAddress(80, 60) & 0xFFFFFF, 0x996633U);
    EXPECT_TRUE(drive_.exists("save/a3"));
    // A negative layer limit takes no thumbnail.
    EXPECT_TRUE(autoSave(AutoSaveParams(-1, "m")));
    EXPECT_FALSE(drive_.exists("thumbnail/saveA00004.gyu"));
    EXPECT_TRUE(drive_.exists("save/a4"));
}

// A block marked for it takes its thumbnails in 6 × 6 blocks.
TEST_F(AdvSystemAutoSave, MarkedBlocksTakeMosaicThumbnails) {
    layout("tn.create=1,160,120\n");
    FCVSurface24& base = *view().getBasePicture();
    // The 800 × 600 picture shrinks by 5 to 160 × 120, and the colour changes every 5 pixels both
    // ways, so neighbouring thumbnail pixels differ.
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) *base.pixelAddress(x, y) = static_cast<pf::DWORD>(x / 5 * 0x010203 + y / 5);
    const auto thumbnail = [&](int slot) {
        system_->sreg(UxAdvSystem::kRegAutoSlot, slot);
        autoSave(AutoSaveParams(kAutoLayerLimit, "m"));
        FCVSurface24 picture(false);
        picture.load(("U:\\thumbnail\\" + name(1, slot, false)).c_str(), 0, 0);
        std::vector<pf::DWORD> corner;
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x) corner.push_back(*picture.pixelAddress(x, y) & 0xFFFFFF);
        return corner;
    };
    const std::vector<pf::DWORD> plain = thumbnail(0);
    EXPECT_NE(plain[0], plain[5]);
    // The plain thumbnail has to be taken before this, because the condition stays set for the
    // saves that follow.
    system_->addCondition(UxAdvSystem::kConditionMosaicThumbnail);
    const std::vector<pf::DWORD> mosaic = thumbnail(1);
    for (int i = 0; i < 49; ++i) {
        // The 7 × 7 corner reaches one pixel past the first block: i = 5 is (5, 0), inside it, and
        // i = 6 is (6, 0), outside. Pixels inside must equal the plain corner pixel, the others
        // must not.
        const bool firstBlock = i % 7 < 6 && i / 7 < 6;
        EXPECT_EQ(mosaic[static_cast<std::size_t>(i)] == plain[0], firstBlock) << "pixel " << i % 7 << "," << i / 7;
    }
}

TEST_F(AdvSystemAutoSave, OverlaysStarAndMinusOneTakeNone) {
    layout("tn.create=1,160,120\n");
    // The overlay's 20 × 10 differs from the layout's 160 × 120, so the thumbnail's size alone
    // tells which picture was used. Empty output means convert ran without complaint.
    ASSERT_EQ(commandOutput("cd '" + drive_.host() + "' && convert -size 20x10 xc:blue over.png 2>&1"), "");
    struct Case {
        const char* overlay;
        int slot;
        const char* size;
    };
    // " -0x1" counts as -1 despite the leading space and hexadecimal form; like "*" and the empty
    // string, it leaves the screen's picture in place.
    for (const Case& c : std::vector<Case>{{"*", 0, "160x120"}, {"-1", 1, "160x120"}, {" -0x1", 2, "160x120"},
                                            {"", 3, "160x120"}, {"over.png", 4, "20x10"}}) {
        AutoSaveParams params(kAutoLayerLimit, "m");
        params.overlay = c.overlay;
        system_->sreg(UxAdvSystem::kRegAutoSlot, c.slot);
        autoSave(params);
        EXPECT_EQ(size("U:\\thumbnail\\" + name(1, c.slot, false)), c.size) << "overlay '" << c.overlay << "'";
    }
}

TEST_F(AdvSystemAutoSave, SettingsAndNames) {
    struct Case {
        const char* lines;
        bool on;
        int width, height;
        const char* folder;
        const char* file;  // of auto slot 3
    };
    // Without tn.create the size stays 128 × 96 and both names are empty. With it, a missing
    // height becomes 0, not 96. A leading % in the folder stands for the drive's root, and a
    // folder without it is kept as written, with a closing backslash.
    const std::vector<Case> cases = {
        {"", false, 128, 96, "", ""},
        {"tn.file=x%id%.png\n", false, 128, 96, "", ""},
        // The default template names each slot apart.
        {"tn.create=1,160,120\n", true, 160, 120, "U:\\thumbnail\\", "saveA00003.gyu"},
        {"tn.create=1,64\ntn.folder=%pics\ntn.file=%id%-%id%.jpg\n", true, 64, 0, "U:\\pics\\",
         "A00003-A00003.jpg"},
        {"tn.create=1,64,48\ntn.folder=elsewhere\n", true, 64, 48, "elsewhere\\", "saveA00003.gyu"},
        {"tn.create=1,64,48\ntn.folder=%\n", true, 64, 48, "U:\\", "saveA00003.gyu"},
    };
    for (const Case& c : cases) {
        // One system reads all the layouts in turn, so a setting that survived from the previous
        // case would show up here.
        layout(c.lines);
        EXPECT_EQ(system_->isThumbnailWork(), c.on) << c.lines;
        EXPECT_EQ(system_->getThumbnailWidth(), c.width) << c.lines;
        EXPECT_EQ(system_->getThumbnailHeight(), c.height) << c.lines;
        EXPECT_STREQ(system_->getThumbnailFolder().getText(), c.folder) << c.lines;
        EXPECT_EQ(name(1, 3, false), c.file) << c.lines;
    }
    // The last case left thumbnails on, so this shows that a missing layout turns them off and
    // clears the template.
    onScenario([&] { system_->setThumbnailWork("res\\c\\missing.zpw"); });
    EXPECT_FALSE(system_->isThumbnailWork());
    EXPECT_STREQ(system_->getThumbnailTemplate().getText(), "");

    layout("tn.create=1,160,120\n");
    // Kinds 0, 1 and 2 put U, A and Q before the five digits. Slots that differ by a multiple of
    // 100000 would share a name.
    EXPECT_EQ(name(0, 12, true), "U:\\thumbnail\\saveU00012.gyu");
    EXPECT_EQ(name(2, 0, false), "saveQ00000.gyu");
    EXPECT_EQ(name(3, 7, false), "save00007.gyu") << "system saves: bare digits";
    EXPECT_EQ(name(0, 1234567, false), "saveU34567.gyu") << "the last five digits";
    EXPECT_NE(name(1, 0, false), name(1, 1, false));
}

TEST_F(AdvSystemAutoSave, WhichKindsExist) {
    // The flags are a mask: 0x1 asks for user saves, 0x10 for auto and 0x100 for quick ones, and
    // one match among those asked for is enough.
    auto exists = [&](pf::DWORD flags) {
        bool found = false;
        onScenario([&] { found = system_->isExistSaveData(flags); });
        return found;
    };
    EXPECT_FALSE(exists(0x111));
    onScenario([&] { EXPECT_TRUE(system_->saveEngine(0, 9, "user")); });
    EXPECT_TRUE(exists(0x1));
    EXPECT_FALSE(exists(0x110)) << "user saves are not asked for";
    onScenario([&] { EXPECT_TRUE(system_->saveEngine(2, 2, "quick")); });
    EXPECT_TRUE(exists(0x100));
    EXPECT_FALSE(exists(0x10));
    EXPECT_FALSE(system_->isExistAutoSaveData());
    // A save in slot 20 alone must be found, so the search cannot stop at the first empty slot.
    system_->sreg(UxAdvSystem::kRegAutoSlot, 20);
    autoSave(AutoSaveParams(-1, "auto"));
    EXPECT_TRUE(exists(0x10));
    EXPECT_TRUE(system_->isExistAutoSaveData());
    EXPECT_TRUE(system_->isExistUserSaveData());
    EXPECT_TRUE(system_->isExistQuickSaveData());
}

TEST_F(AdvSystemAutoSave, SystemSavesRemovedOnlyAsPlainFiles) {
    onScenario([&] {
        EXPECT_TRUE(system_->systemSave(5, nullptr));
        EXPECT_TRUE(system_->systemSave(8, "memo"));
    });
    ASSERT_TRUE(drive_.exists("save/s5"));
    EXPECT_FALSE(system_->isSaved(3, 5)) << "system saves have no table";
    // The first removal deletes the file and reports true; repeating it finds nothing and reports
    // false.
    onScenario([&] { EXPECT_TRUE(system_->removeSystemSave(5)); });
    EXPECT_FALSE(drive_.exists("save/s5"));
    onScenario([&] { EXPECT_FALSE(system_->removeSystemSave(5)); });

    // A folder s6 with a file in it, and links s7 (to a file) and s9 (to a
    // folder): none of them, nor what they point at, is removed.
    drive_.writeFile("save/s6/inside", "keep");
    drive_.writeFile("target", "keep");
    // The links are made on the host side, so s7 and s9 look like system saves by name but are not
    // plain files.
    std::filesystem::create_symlink(drive_.hostPath("target"), drive_.hostPath("save/s7"));
    std::filesystem::create_directory_symlink(drive_.hostPath("save/s6"), drive_.hostPath("save/s9"));
    onScenario([&] {
        EXPECT_FALSE(system_->removeSystemSave(6));
        EXPECT_FALSE(system_->removeSystemSave(7));
        EXPECT_FALSE(system_->removeSystemSave(9));
    });
    // Contents are compared as well as existence, so emptying a target through its link would also
    // fail.
    EXPECT_EQ(drive_.readFile("save/s6/inside"), "keep");
    EXPECT_EQ(drive_.readFile("target"), "keep");
    EXPECT_TRUE(std::filesystem::is_symlink(drive_.hostPath("save/s7")));
    EXPECT_TRUE(std::filesystem::is_symlink(drive_.hostPath("save/s9")));
    // The untouched save s8 shows that removing s5 and the refused calls left its neighbour alone.
    EXPECT_TRUE(drive_.exists("save/s8"));
}

}  // namespace
