// The scene brought back after a load with real characters: a scene stored,
// saved, loaded into a new system object and restored in the system
// object's order gives the same view (ImageMagick's compare), characters,
// drawn copies and sounds; the characters' and slots' texts that python3
// writes from the save data's layouts read back; characters entered and
// moved together.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "adv/tests/SceneBlocks.h"
#include "foundation/FCFile.h"
#include "message/tests/StagingFixture.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"

namespace {

using SceneChara = PelorinAdvCharacter;
using adv::test::writeSceneBlocks;

// Runs the staged system with drive U: as the current directory. The current directory belongs to
// the whole process, so the old one is kept and put back for the tests that follow.
class SceneRestore : public message::test::StagingFixture {
protected:
    SceneRestore() {
        previousFolder_ = adv::test::currentFolder();
        pf::SetCurrentDirectoryA("U:\\");
    }
    ~SceneRestore() override {
        // The system object goes on the scenario thread, and while U: is still current; the base
        // destructor would run only after the folder is switched back.
        onScenario([&] { system_.reset(); });
        pf::SetCurrentDirectoryA(previousFolder_.c_str());
    }

    // Still bodies 0 of characters 4, 5 and 6 in three colours.
    void defineCast() {
        // Sizes and colours all differ, so a character restored in another's place or with
        // another's body changes both the layer rectangles and the picture compared.
        defineStill(4, 0, 40, 80, -1, 2, 0x4080C0);
        defineStill(5, 0, 60, 100, -1, 2, 0xC04080);
        defineStill(6, 0, 30, 50, -1, 2, 0x80C040);
    }
    // The view composed now into a PNG of the drive.
    void saveView(const std::string& name) {
        // The render thread is running, so the lock covers the whole capture. The full 800 × 600
        // is marked first, so the picture does not depend on which areas happened to be out of
        // date.
        FCLock hold(view().getViewportLock());
        view().invalidateRect(0, 0, 800, 600);
        view().compose(false);
        ASSERT_TRUE(view().getSurface().saveAs(4, ("U:\\" + name).c_str(), nullptr, 0, 0, nullptr));
    }
    // The sequences as one text: the character's id, the number of sequences, then a line for
    // each, such as "5;2;0,0,C,D" followed by "3,1,A.B.".
    std::string sequences(int id) {
        FCString text;
        manager_->chara(id)->getBodySeqBackup(text, false);
        return text.getText();
    }

    std::string previousFolder_;
};

// What the round trip compares of a character.
struct SceneLook {
    // Level and blur are -1 when the character has no layer. The defaulted comparison covers each
    // field, so a field added here must also be filled in by the test's look lambda.
    bool entered;
    int layer;
    int level;
    int blurFlags;
    int blurRadius;
    int correctX;
    int correctY;
    int attentionX;
    std::string sequences;
    bool operator==(const SceneLook&) const = default;
};

// googletest finds this by argument lookup, so it must stay in the namespace of SceneLook; a
// failed comparison then prints the fields instead of raw bytes.
void PrintTo(const SceneLook& l, std::ostream* out) {
    *out << "{entered " << l.entered << " layer " << l.layer << " level " << l.level << " blur " << l.blurFlags << "/"
         << l.blurRadius << " correct " << l.correctX << "," << l.correctY << " attention " << l.attentionX
         << " sequences '" << l.sequences << "'}";
}

TEST_F(SceneRestore, StoredSavedLoadedAndRestored) {
    ASSERT_NE(manager_, nullptr);
    // The fixed seed makes the same plasma picture on each run.
    runInDrive("convert -size 800x600 -seed 1 plasma: -alpha off PNG24:pic.png");
    std::filesystem::create_directories(drive_.hostPath("res/g/ev/02"));
    std::filesystem::create_directories(drive_.hostPath("res/s/m"));
    std::filesystem::create_directories(drive_.hostPath("res/s/e"));
    {
        FCVSurface24 picture("U:\\pic.png");
        ASSERT_TRUE(UxGyuImage::saveSurface(&picture, nullptr, "U:\\res\\g\\ev\\02\\0256.gyu", 0, 0, nullptr));
    }
    // Music 3 and loop effect 12 are played from these files below. Each tone lasts three seconds.
    runInDrive("sox -n -r 44100 -c 2 -b 16 res/s/m/m03.wav synth 3 sine 440 gain -6 && "
               "oggenc -Q -o res/s/m/m03.ogg res/s/m/m03.wav && "
               "sox -n -r 44100 -c 2 -b 16 res/s/e/012.wav synth 3 sine 880 gain -6");
    defineCast();
    SceneChara* four = manager_->chara(4);
    SceneChara* five = manager_->chara(5);
    SceneChara* six = manager_->chara(6);
    // Corrections unlike the defaults, set before the character enters, so that the comparison
    // after the load has something to lose.
    five->enterCorrect(5, -6);
    five->enterAttentionCorrect(11, SceneChara::kNoValue);
    runWatching([&] {
        system_->draw(256, 1, 0, 0, 0, 0, 0, nullptr, -1, -1, 0, 0, 0);
        four->enterB(0, 0, 2, SceneChara::kEffectImmediate);
        five->enterB(0, 0, 6, SceneChara::kEffectImmediate);
        // Character 6 is only drawn as a copy on layer 100 and never entered. The slot filled in
        // below names the same layer, body and position 9, which is what lets the copy be saved
        // and drawn again.
        six->draw(100, -1, 0, 0, 9, SceneChara::kEffectImmediate, 0, 0, 0, 0, 0);
        system_->playMusic(3, 0, 256, 256, true, false, 0, 0, 0);
        system_->playLoopEffect(12, 0, 200, 200, UxAdvSystem::kLoopWav);
    });
    // Given in the order 3, 0 on purpose: the text lists the sequences by index, not in the order
    // they were set.
    five->setBodySeqBackup(3, "A.B.", 1);
    five->setBodySeqBackup(0, "C..", 0);
    DrawCharacterParams* slot = system_->getDrawCharacterParams(2);
    slot->init(100, 101);
    ASSERT_TRUE(slot->set(100, 6, 0, 0, 9, 0, 0));
    {
        // Level and blur are changed on the layers themselves after the entry, so they come back
        // only if the store reads them from the layers.
        FCLock hold(view().getViewportLock());
        view().setLayerAlpha(four->layer(), 9);
        view().getLayer(five->layer())->setBlur(3, 4);
    }
    // Looks the character and its layer up through manager_ on each call, so the same lambda
    // serves the new system object after the load. Pointers taken earlier, such as four or slot,
    // belong to the old one.
    const auto look = [&](int id) {
        SceneChara* c = manager_->chara(id);
        const int layer = manager_->getLayer(id);
        FCLock hold(view().getViewportLock());
        FCLayerSurface* l = layer >= 0 ? view().getLayer(layer) : nullptr;
        return SceneLook{c->isEnter(), layer, l ? l->getLevel() : -1, l ? l->getBlurFlags() : -1,
                         l ? l->getBlurRadius() : -1, c->getCorrectPosX(), c->getCorrectPosY(), c->getAttentionX(),
                         sequences(id)};
    };
    const SceneLook stored4 = look(4);
    const SceneLook stored5 = look(5);
    const FCRect copyRect = layerRect(100);
    // The scene and the draw slots must be stored before saveEngine, since the file carries only
    // what is already in the registers by then.
    onScenario([&] {
        system_->storeScene(-1, -1, -1);
        system_->saveDrawCharacter();
        FCFile file;
        ASSERT_EQ(file.openAlways("U:\\scene.sav"), 0U);
        ASSERT_TRUE(system_->saveEngine(file));
        system_->stop_sound();
    });
    saveView("stored.png");

    // A new system object over registers emptied, the save loaded, the
    // scene restored in the system object's order.
    startStagingSystem();
    ASSERT_NE(manager_, nullptr);
    // The new manager makes its characters without bodies, so the cast must be defined again
    // before the scene can draw it.
    defineCast();
    onScenario([&] {
        // Emptied first, so that whatever is restored can only have come from the file.
        system_->initReg();
        system_->initTreg();
        FCFile file;
        ASSERT_EQ(file.openRead("U:\\scene.sav"), 0U);
        ASSERT_TRUE(system_->loadEngine(file));
    });
    runWatching([&] {
        system_->restoreScene(-1, -2, -1);
        system_->restoreScene(-2, -1, -2);
        system_->loadDrawCharacter();
    });
    saveView("restored.png");
    EXPECT_EQ(differingPixels("stored.png", "restored.png"), 0);
    EXPECT_EQ(look(4), stored4);
    EXPECT_EQ(look(5), stored5);
    // Fixed values beside the comparisons: two looks that had both lost the blur or the level
    // would still be equal.
    EXPECT_EQ(stored5.blurRadius, 4);
    EXPECT_EQ(stored4.level, 9);
    EXPECT_TRUE(system_->getDrawCharacterParams(2)->isValid());
    EXPECT_EQ(layerRect(100), copyRect);
    EXPECT_EQ(system_->playingMusic(), 3);
    EXPECT_EQ(system_->playingLoop(), 12);
    onScenario([&] { system_->stop_sound(); });
}

// The characters' block and texts of each store version: a first register
// 0 and an id past the table are skipped; version 1 gives the level, 2 and
// above the blur too; the body sequences' lines come back.
TEST_F(SceneRestore, CharactersFromTheStoreVersions) {
    ASSERT_NE(manager_, nullptr);
    defineCast();
    // Of the four entries only 4 and 5 may enter: the first has register 0, and 50 lies past the
    // manager's 12 characters.
    const char* blocks = "\"characters\":{\"base\":100,\"slots\":6,\"entered\":["
                         "[0,0,0,2,-1,-12345,-1],[4,0,0,2,-1,-12345,-1],[50,0,0,4,-1,-12345,-1],"
                         "[5,0,0,6,-1,-12345,-1]]}";
    struct Case {
        int version;
        const char* entries;
        int level5;
        int blurFlags5;
        int blurRadius5;
        int level4;
    };
    // An entry is the id, the two corrections, the two attention values, then the level from
    // version 1 and the blur flags and radius from version 2. Version 0 thus leaves character 5 at
    // level 16, version 1 gives 10. Id 99 in the last row must change nothing.
    const Case cases[] = {
        {0, "[5,3,-4,7,8]", 16, 0, 0, 16},
        {1, "[5,3,-4,7,8,10]", 10, 0, 0, 16},
        {2, "[5,3,-4,7,8,10,2,4],[4,0,0,0,0,12,\"0xFFFFFFFF\",0]", 10, 2, 4, 12},
        {3, "[5,3,-4,7,8,10,2,4],[99,1,1,1,1,1,1,1]", 10, 2, 4, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // All cases share one system, so the characters, the correction and the sequences of the
        // case before are cleared; otherwise a value that was not restored could still pass.
        runWatching([&] { manager_->clearAll(1, 0, true); });
        manager_->chara(5)->enterCorrect(0, 0);
        manager_->chara(5)->clearBodySeqBackup(-1);
        const std::string info = "\"info\":{\"version\":" + std::to_string(c.version) + ",\"entries\":[" + c.entries + "]}";
        // Sequence text "C,D" holds the separator itself and must come back whole. The list for id
        // 77 has no character to go to.
        writeSceneBlocks(drive_, *system_,
                         std::string("{") + blocks + "," + info +
                             ",\"sequences\":[[5,[[3,1,\"A.B.\"],[0,0,\"C,D\"]]],[77,[[1,1,\"X\"]]]]}");
        runWatching([&] { system_->restoreCharacters(-1); });
        EXPECT_FALSE(manager_->isEnter(0)) << "first register 0";
        EXPECT_TRUE(manager_->isEnter(4));
        EXPECT_TRUE(manager_->isEnter(5));
        EXPECT_EQ(manager_->getEnterCharactersNumber(), 2);
        const int layer5 = manager_->getLayer(5);
        EXPECT_EQ(level(layer5), c.level5);
        EXPECT_EQ(level(manager_->getLayer(4)), c.level4);
        {
            FCLock hold(view().getViewportLock());
            EXPECT_EQ(view().getLayer(layer5)->getBlurRadius(), c.blurRadius5);
            // The flags are compared only where there is a radius; the zeros in the rows without
            // blur are not checked.
            if (c.blurRadius5 > 0) {
                EXPECT_EQ(view().getLayer(layer5)->getBlurFlags(), c.blurFlags5);
            }
        }
        EXPECT_EQ(manager_->chara(5)->getCorrectPosX(), 3);
        EXPECT_EQ(manager_->chara(5)->getAttentionY(), 8);
        EXPECT_EQ(sequences(5), "5;2;0,0,C,D\n3,1,A.B.");
    }
}

// Register 205 announcing 12 slots restores 8, each drawn again at its
// saved place; a slot of a character the manager does not have is cleared.
TEST_F(SceneRestore, SlotsFromTheirText) {
    ASSERT_NE(manager_, nullptr);
    defineCast();
    std::string slots;
    // Slot 3, for example, has layers 106 and 107, the second one current, and its place at 30,23.
    // Slot 5 names character 99, which does not exist.
    for (int i = 0; i < 12; ++i) {
        const int character = i == 5 ? 99 : 6;
        slots += std::string(i > 0 ? "," : "") + "\"0," + std::to_string(100 + 2 * i) + "," +
                 std::to_string(101 + 2 * i) + ",1," + std::to_string(character) + ",0,0,9,0,0," +
                 std::to_string(10 * i) + "," + std::to_string(20 + i) + "\"";
    }
    writeSceneBlocks(drive_, *system_, "{\"drawSlots\":{\"count\":12,\"slots\":[" + slots + "]}}");
    // Slot 7 starts with other layer ids, which the load must replace with 114 and 115.
    system_->getDrawCharacterParams(7)->init(40, 41);
    runWatching([&] { system_->loadDrawCharacter(); });
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        const DrawCharacterParams* p = system_->getDrawCharacterParams(i);
        EXPECT_EQ(p->lid0, 100 + 2 * i);
        if (i == 5) {
            EXPECT_FALSE(p->isValid());
            EXPECT_FALSE(inUse(111));
            continue;
        }
        EXPECT_EQ(p->getCurrentLid(), 101 + 2 * i);
        ASSERT_TRUE(inUse(101 + 2 * i));
        // Character 6's body is 30 × 50, so slot 3 covers 30,23 to 60,73.
        EXPECT_EQ(layerRect(101 + 2 * i), FCRect(10 * i, 20 + i, 10 * i + 30, 20 + i + 50));
    }
    // Layer 117 would be the current layer of slot 8, the first one past the eight restored.
    EXPECT_FALSE(inUse(117)) << "a ninth slot";

    // Written back: the places of the layers shown.
    system_->saveDrawCharacter();
    const std::string text = system_->treg(UxAdvSystem::kTregDrawCharacters).getText();
    // The search starts at 2 to pass the semicolon after the count, so the piece compared is the
    // count and slot 0.
    EXPECT_EQ(text.substr(0, text.find(';', 2)), "8;0,100,101,1,6,0,0,9,0,0,0,20");
    // The cleared slot 5 is still written, keeping its layer ids 110 and 111, so the slots after
    // it stay in their places.
    EXPECT_NE(text.find(";0,110,111,-1,-1,-1,-1,16842752,0,0,0,0;"), std::string::npos) << text;
}

// enterCharacters fades both layers in together over register 17's time;
// moveCharacters moves what changed: nothing when neither changes, one
// move in slot 2 when both do.
TEST_F(SceneRestore, EnteredAndMovedTogether) {
    ASSERT_NE(manager_, nullptr);
    defineCast();
    SceneChara* four = manager_->chara(4);
    SceneChara* five = manager_->chara(5);
    std::vector<std::pair<int, int>> levels;
    // The watch runs under the viewport lock, so both levels of a pair belong to the same moment.
    // Samples are taken only once both layers exist.
    runWatching([&] { system_->enterCharacters(*four, 0, 0, 2, *five, 0, 0, 6); },
                [&] {
                    const int a = four->layer();
                    const int b = five->layer();
                    if (a >= 0 && b >= 0 && inUse(a) && inUse(b)) levels.emplace_back(level(a), level(b));
                });
    ASSERT_FALSE(levels.empty());
    const bool together = std::all_of(levels.begin(), levels.end(), [](auto p) { return p.first == p.second; });
    EXPECT_TRUE(together);
    // Equal pairs alone would also come from two layers that jump straight to 16; a level in
    // between shows that there was a fade.
    EXPECT_TRUE(std::any_of(levels.begin(), levels.end(), [](auto p) { return p.first > 0 && p.first < 16; }));
    EXPECT_EQ(level(four->layer()), 16);
    EXPECT_EQ(level(five->layer()), 16);

    const FCRect at4 = layerRect(four->layer());
    const FCRect at5 = layerRect(five->layer());
    int exit = 0;
    runWatching([&] {
        // Positions 2 and 6 are the ones already held, so no move may start, and asking the slot
        // for its exit gives -1.
        system_->moveCharacters(300, *four, 2, *five, 6, 0);
        exit = system_->asyncSubsystem().tmExitMove(UxAdvSystem::kMoveTwoCharactersSlot, false, false);
    });
    EXPECT_EQ(exit, -1) << "no effect started";
    EXPECT_EQ(layerRect(four->layer()), at4);
    EXPECT_EQ(layerRect(five->layer()), at5);

    runWatching([&] { system_->moveCharacters(200, *four, 4, *five, 8, 0); });
    // Position 4 centres on x 400 and position 8 on 800. The bodies are 40 and 60 wide, so their
    // left edges lie at 380 and 770.
    EXPECT_EQ(layerRect(four->layer()).getLeft(), 400 - 20);
    EXPECT_EQ(layerRect(five->layer()).getLeft(), 800 - 30);
    EXPECT_EQ(four->nowPosition(), 4);
    EXPECT_EQ(five->nowPosition(), 8);
}

}  // namespace
