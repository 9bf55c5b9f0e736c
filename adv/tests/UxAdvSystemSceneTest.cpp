// The scene after a load: register blocks and texts that python3 writes
// from the save data's layouts, read back by restoreScene on an 800 × 600
// view with its render thread running (the picture redrawn over 500 ms and
// judged by ImageMagick on the view composed by hand) and a sine piece as
// music 3; the read-flag words in system registers, written through to the
// system data once; the print socket's registers; a draw-character slot's
// text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "adv/stage/DrawCharacterParams.h"
#include "adv/tests/SceneBlocks.h"
#include "adv/tests/TestAdvSystem.h"
#include "audio/FCWaveChannel.h"
#include "audio/FCWaveDevice.h"
#include "foundation/FCBit.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "platform/testing/ScopedFileOpenCount.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "viewport/FCLayerViewport.h"

namespace {

using adv::test::makeSceneBlocks;
using adv::test::writeSceneBlocks;

// Nine entries of the sound text with the music entry given, every other
// entry cleared as the record clears it.
std::string sceneSoundEntries(const std::string& music, int count) {
    std::string entries = music;
    for (int i = 1; i < count; ++i) {
        const int volume = i == SoundInfo::kEnv ? -1 : 0;
        entries += ",{\"id\":" + std::to_string(i < 9 ? -1 : 40 + i) + ",\"left\":" + std::to_string(volume) +
                   ",\"right\":" + std::to_string(volume) + "}";
    }
    return entries;
}

class AdvSceneRestore : public adv::test::AdvSoundFixture {
protected:
    static constexpr int kSceneRegisters = 200;
    static constexpr int kSceneTextRegisters = 256;

    AdvSceneRestore() {
        // Room for the blocks and string register 204.
        scenario_->init(kClassName, kSceneRegisters, kSceneTextRegisters, kSystemRegisters, 0, "U:\\");
        startWithPieces({{"m/m03", 440}}, 3);
        onScenario([&] { system_->asyncSubsystem().start(20); });
        runInDrive("convert -size 800x600 -seed 1 plasma: -alpha off PNG24:pic.png");
        std::filesystem::create_directories(drive_.hostPath("res/g/ev/02"));
        FCVSurface24 picture("U:\\pic.png");
        EXPECT_TRUE(UxGyuImage::saveSurface(&picture, nullptr, "U:\\res\\g\\ev\\02\\0256.gyu", 0, 0, nullptr));
    }

    FCLayerViewport& viewport() { return *system_->view()->getViewport(); }
    // The view composed now into a PNG of the drive.
    void saveView(const std::string& name) {
        FCLock hold(viewport().getViewportLock());
        viewport().invalidateRect(0, 0, 800, 600);
        viewport().compose(false);
        ASSERT_TRUE(viewport().getSurface().saveAs(4, ("U:\\" + name).c_str(), nullptr, 0, 0, nullptr));
    }
    std::string liveSoundText() {
        SoundInfo info;
        system_->copySoundInfo(info);
        FCString text;
        info.toText(text);
        return text.getText();
    }
};

TEST_F(AdvSceneRestore, PictureAndSoundFromTheirBlocks) {
    const std::string music3 = "{\"id\":3,\"left\":200,\"right\":180,\"flags\":65,\"extra\":[0,0,0,0]}";
    const std::string picture256 = "\"picture\":{\"base\":10,\"id\":256,\"region\":[100,50,400,300],"
                                   "\"width\":400,\"height\":300,\"view\":[800,600]}";
    const std::string sound9 = "\"sound\":{\"base\":61,\"count\":9,\"entries\":[" + sceneSoundEntries(music3, 9) + "]}";
    struct Case {
        const char* what;
        std::string description;
        int cg;
        int characters;
        int sound;
        int id;              // the record's picture afterwards
        const char* view;    // ImageMagick's picture of the view, from pic.png
        int music;           // the music playing afterwards
    };
    const Case cases[] = {
        {"(-2, -2, -2) restores nothing", "{" + picture256 + "," + sound9 + "}", -2, -2, -2, -1, "xc:black", -1},
        {"(-1, -2, -2) only the picture (a region)", "{" + picture256 + "," + sound9 + "}", -1, -2, -2, 256,
         "pic.png -crop 400x300+100+50 +repage -background black -extent 800x600", -1},
        {"a region width 0 redraws the whole picture",
         "{\"picture\":{\"base\":10,\"id\":256,\"region\":[100,50,0,300],\"view\":[800,600]}}", -1, -2, -2, 256,
         "pic.png", -1},
        {"id 0 draws nothing", "{\"picture\":{\"base\":10,\"id\":0,\"view\":[640,480]}}", -1, -2, -2, 0, "xc:black",
         -1},
        {"music 3 in the text plays", "{" + sound9 + "}", -2, -2, -1, -1, "xc:black", 3},
        {"the older 12-register block", "{\"oldSound\":{\"base\":61,\"marker\":65,"
         "\"values\":[3,200,180,-1,0,0,-1,0,0,4369,8738]}}", -2, -2, -1, -1, "xc:black", 3},
    };
    std::vector<std::string> descriptions;
    for (const Case& c : cases) descriptions.push_back(c.description);
    const auto blocks = makeSceneBlocks(drive_, descriptions);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        onScenario([&] {
            SoundInfo cleared;
            system_->stop_sound(cleared);
            system_->paint(0, 1, 0, 0, 0);
            system_->clearLoad();
            writeSceneBlocks(*system_, blocks[i]);
            system_->restoreScene(c.cg, c.characters, c.sound);
        });
        EXPECT_EQ(system_->cgState().id, c.id);
        EXPECT_EQ(system_->playingMusic(), c.music);
        saveView("got.png");
        runInDrive(std::string("convert ") + (c.view[0] == 'x' ? "-size 800x600 " : "") + c.view + " want.png");
        EXPECT_EQ(differingPixels("got.png", "want.png"), 0);
    }
}

// The block's fields as the record reads them: the view size and signed
// blur bytes of a block whose picture is 0 (nothing drawn).
TEST_F(AdvSceneRestore, RecordOfABlockWithoutPicture) {
    std::string blur = "[5,-1,127,-16";
    for (int i = 4; i < 25; ++i) blur += "," + std::to_string(i == 24 ? -128 : i);
    blur += "]";
    const auto blocks = makeSceneBlocks(
        drive_, {"{\"picture\":{\"base\":10,\"id\":0,\"flags\":768,\"region\":[30,40,-10,20],\"x\":7,"
                 "\"key\":99,\"view\":[640,480],\"blur\":" + blur + "}}"});
    onScenario([&] {
        writeSceneBlocks(*system_, blocks[0]);
        system_->restoreScene(-1, -2, -2);
    });
    const CgState& s = system_->cgState();
    EXPECT_EQ(s.id, 0);
    EXPECT_EQ(s.viewWidth, 640);
    EXPECT_EQ(s.viewHeight, 480);
    EXPECT_EQ(s.region, FCRect(20, 40, 30, 60)) << "normalised";
    EXPECT_EQ(s.x, 7);
    EXPECT_EQ(s.key, 99U);
    EXPECT_EQ(s.flags, 768U);
    EXPECT_EQ(s.blur[0], 5);
    EXPECT_EQ(s.blur[1], -1);
    EXPECT_EQ(s.blur[2], 127);
    EXPECT_EQ(s.blur[3], -16) << "0xF0";
    EXPECT_EQ(s.blur[24], -128);
}

// The text's music plays at once (no fade-in) and the live record is the
// stored one; a text announcing 12 entries fills the nine the record has.
TEST_F(AdvSceneRestore, SoundTextReplayAndCount) {
    const std::string music3 = "{\"id\":3,\"left\":256,\"right\":256,\"flags\":65,\"extra\":[0,0,0,0]}";
    const auto blocks = makeSceneBlocks(
        drive_, {"{\"sound\":{\"base\":61,\"count\":9,\"entries\":[" + sceneSoundEntries(music3, 9) + "]}}",
                 "{\"sound\":{\"base\":61,\"count\":12,\"entries\":[" + sceneSoundEntries(music3, 12) + "]}}"});
    onScenario([&] {
        writeSceneBlocks(*system_, blocks[0]);
        system_->restoreScene(-2, -2, -1);
        const int channel = system_->soundChannels().musicChannel();
        ASSERT_GE(channel, 0);
        const int full = scenario_->getWaveDevice().getChannel(channel)->getLeftVolume();
        EXPECT_GT(full, 0) << "faded in from silence";
        EXPECT_EQ(liveSoundText(), system_->treg(UxAdvSystem::kSoundTextRegister).getText());

        system_->stop_sound();
        writeSceneBlocks(*system_, blocks[1]);
        const std::string stored = system_->treg(UxAdvSystem::kSoundTextRegister).getText();
        system_->restoreScene(-2, -2, -1);
        // The first nine entries of the stored text under the count 9.
        std::string nine = "9";
        std::size_t at = stored.find(';');
        for (int i = 0; i < 9; ++i) {
            const std::size_t next = stored.find(';', at + 1);
            nine += stored.substr(at, next - at);
            at = next;
        }
        EXPECT_EQ(liveSoundText(), nine);
        EXPECT_EQ(system_->playingMusic(), 3);
    });
}

TEST_F(AdvSceneRestore, ReadFlagWordsAndPrintSocket) {
    onScenario([&] {
        FCBit bits(128);
        bits.set(0);
        bits.set(47);
        bits.set(70);
        bits.set(127);
        FCString path;
        scenario_->getSystemDataPath(path);
        const std::string replacement = std::string(path.getText()) + ".~0";
        constexpr int kBase = 60;
        {
            platform::testing::ScopedFileOpenCount writes(replacement.c_str());
            system_->saveReadFlag(kBase, bits, -1, false);
            EXPECT_EQ(writes.opens(), 1U) << "the system data written once";
        }
        // Byte k of the set is bits 8k .. 8k + 7 from its top bit down; a
        // word is four bytes, the first lowest.
        EXPECT_EQ(system_->sreg(kBase), 0x80);
        EXPECT_EQ(system_->sreg(kBase + 1), 0x100);
        EXPECT_EQ(system_->sreg(kBase + 2), 0x02);
        EXPECT_EQ(static_cast<unsigned>(system_->sreg(kBase + 3)), 0x01000000U);
        EXPECT_EQ(system_->sreg(kBase + 4), 0);

        // One index stores only its word.
        bits.set(64);
        system_->sreg(kBase + 3, 5);
        system_->saveReadFlag(kBase, bits, 70, true);
        EXPECT_EQ(system_->sreg(kBase + 2), 0x82);
        EXPECT_EQ(system_->sreg(kBase + 3), 5);

        FCBit back(128);
        back.set(1);
        system_->loadReadFlag(kBase, back);
        std::vector<int> set;
        for (pf::LONG i = back.findNextSet(0); i >= 0; i = back.findNextSet(static_cast<pf::DWORD>(i) + 1))
            set.push_back(static_cast<int>(i));
        EXPECT_EQ(set, (std::vector<int>{0, 47, 64, 70, 101, 103}));

        system_->savePrintSocket(30, 5);
        EXPECT_EQ(system_->reg(30), -1);
        EXPECT_STREQ(system_->treg(5).getText(), "");
        system_->setPrintSocket(3);
        system_->savePrintSocket(30, 5);
        EXPECT_EQ(system_->reg(30), 3);
    });
}

TEST(DrawCharacterSlotText, WrittenAndReadBack) {
    DrawCharacterParams p;
    p.init(40, 41);
    ASSERT_TRUE(p.set(41, 5, 2, 3, DrawCharacterParams::kExplicitPlace, -7, 8));
    FCString text("x;");
    p.save(text, 120, -30);
    EXPECT_STREQ(text.getText(), "x;0,40,41,1,5,2,3,-12346,-7,8,120,-30");

    struct Case {
        const char* text;
        std::vector<int> values;  // lid0 .. y, layer x, layer y
    };
    const Case cases[] = {
        {"0,40,41,1,5,2,3,-12346,-7,8,120,-30", {40, 41, 1, 5, 2, 3, -12346, -7, 8, 120, -30}},
        {"9,0x10,0b11,0", {16, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"0,1,2,3,4,5,6,7,8,9,10,11,12,13", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const Case& c : cases) {
        DrawCharacterParams q;
        int layerX = -1;
        int layerY = -1;
        q.load(FCString(c.text), layerX, layerY);
        const std::vector<int> got = {q.lid0, q.lid1, q.current, q.character, q.body, q.face,
                                      q.pos,  q.x,    q.y,       layerX,      layerY};
        EXPECT_EQ(got, c.values) << c.text;
    }
}

}  // namespace
