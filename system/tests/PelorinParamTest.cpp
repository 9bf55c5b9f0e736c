// The game's size parameters from a settings file: the defaults, the
// counts given, and the hit-wait sign with its fall-back when its picture
// is missing or has no frames.
#include <gtest/gtest.h>

#include <string>

#include "foundation/FCString.h"
#include "foundation/UxZpw.h"
#include "platform/files/PathMap.h"
#include "platform/testing/TempDrive.h"
#include "system/PelorinParam.h"

namespace {

// Checks how a settings text becomes size parameters: read() parses the text and builds a new
// parameter object on each call, so no case leaves anything for the next. The fixture makes
// P:\game the current folder, so that relative picture paths resolve there, and puts one picture
// in it, mark.gyu. The default sign's own picture, hit.gyu, is not written, yet that sign is still
// the expected fall-back. The current folder belongs to the whole process, so the destructor body
// puts the saved one back before the drive member is destroyed.
class PelorinParamTest : public ::testing::Test {
protected:
    PelorinParamTest() {
        char folder[260] = {};
        pf::GetCurrentDirectoryA(sizeof folder, folder);
        savedFolder_ = folder;
        drive_.writeFile("game/res/g/gn/mark.gyu", "picture");
        pf::SetCurrentDirectoryA("P:\\game");
    }
    ~PelorinParamTest() override { pf::SetCurrentDirectoryA(savedFolder_.c_str()); }

    static PelorinParam read(const std::string& text) {
        UxZpw settings;
        settings.parse(FCString(text.c_str()), false);
        PelorinParam param;
        param.create(settings);
        return param;
    }

    platform::testing::TempDrive drive_{'P'};
    std::string savedFolder_;
};

TEST_F(PelorinParamTest, CountsTakeTheirDefaultsOrTheSettings) {
    const PelorinParam defaults = read("");
    EXPECT_EQ(defaults.characters, 3);
    EXPECT_EQ(defaults.userSaves, 225);
    EXPECT_EQ(defaults.autoSaves, 25);
    EXPECT_EQ(defaults.quickSaves, 3);
    EXPECT_EQ(defaults.messages, 48000);
    EXPECT_EQ(defaults.cgs, 1500);
    EXPECT_EQ(defaults.scenes, 400);
    EXPECT_EQ(defaults.sounds, 100);
    EXPECT_EQ(defaults.localRegisters, 20);
    EXPECT_EQ(defaults.systemRegisters, 4096);
    EXPECT_EQ(defaults.flags, 0);

    const PelorinParam given = read(
        "CHARACTERS=12\nN_USAVE=10\nN_ASAVE=5\nN_QSAVE=1\nN_MESSAGE=900\nN_CG=30\nN_SCENE=40\nN_SOUND=50\n"
        "N_LOCREG=64\nN_SYSREG=8192\n");
    // CHARACTERS=12 comes back as 15, three above the setting, and with no setting the count is 3.
    // The other counts come back as given.
    EXPECT_EQ(given.characters, 15);
    EXPECT_EQ(given.userSaves, 10);
    EXPECT_EQ(given.autoSaves, 5);
    EXPECT_EQ(given.quickSaves, 1);
    EXPECT_EQ(given.messages, 900);
    EXPECT_EQ(given.cgs, 30);
    EXPECT_EQ(given.scenes, 40);
    EXPECT_EQ(given.sounds, 50);
    EXPECT_EQ(given.localRegisters, 64);
    EXPECT_EQ(given.systemRegisters, 8192);
}

TEST_F(PelorinParamTest, HitWaitSignAndPosition) {
    struct Case {
        const char* settings;
        const char* image;
        int frames;
        const char* frameText;
        int x, y, flags;
    };
    // HIT is split at its first two commas only, with the blanks around the fields dropped: "4,
    // ab,cd" gives 4 frames and the text "ab,cd". With 0 frames even the existing mark.gyu is
    // given up for hit.gyu and its 10 frames. HITPOS needs no HIT, takes negative values and sets
    // flags to 1.
    const Case cases[] = {
        {"", "res\\g\\gn\\hit.gyu", 10, "A...B...C...D...E...F...G...H...I...", 0, 0, 0},
        // A picture that is there, the frame text keeping its commas.
        {"HIT= res\\g\\gn\\mark.gyu, 4, ab,cd", "res\\g\\gn\\mark.gyu", 4, "ab,cd", 0, 0, 0},
        // A missing picture or no frames: the whole default sign.
        {"HIT=res\\g\\gn\\none.gyu,4,ab", "res\\g\\gn\\hit.gyu", 10, "A...B...C...D...E...F...G...H...I...", 0, 0, 0},
        {"HIT=res\\g\\gn\\mark.gyu,0,ab", "res\\g\\gn\\hit.gyu", 10, "A...B...C...D...E...F...G...H...I...", 0, 0, 0},
        {"HITPOS=120, -8", "res\\g\\gn\\hit.gyu", 10, "A...B...C...D...E...F...G...H...I...", 120, -8, 1},
    };
    for (const Case& c : cases) {
        const PelorinParam param = read(c.settings);
        EXPECT_STREQ(param.hitImage.getText(), c.image) << c.settings;
        EXPECT_EQ(param.hitFrames, c.frames) << c.settings;
        EXPECT_STREQ(param.hitFrameText.getText(), c.frameText) << c.settings;
        EXPECT_EQ(param.hitX, c.x) << c.settings;
        EXPECT_EQ(param.hitY, c.y) << c.settings;
        EXPECT_EQ(param.flags, c.flags) << c.settings;
    }
}

}  // namespace
