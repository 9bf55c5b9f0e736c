// The character manager and the characters' staging on the main view: slot
// and layer choice, entering and leaving with their transitions, the
// talkers and colour filters, and the scene store.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "effects/tests/DeltaCountingFile.h"
#include "message/tests/StagingFixture.h"
#include "foundation/FCLock.h"
#include "platform/kernel/Clock.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "viewport/FCLayerSurface.h"
#include "surface/UxLayerSurface.h"

using message::test::drivePath;
using message::test::folderOf;

namespace {

using Chara = PelorinAdvCharacter;
using Manager = PelorinCharacterManager;
using message::test::StagingFixture;
using message::test::drivePath;
using message::test::folderOf;

class CharacterManagerTest : public StagingFixture {};

TEST_F(CharacterManagerTest, LayerLayoutOfSlotsAndBlocks) {
    ASSERT_NE(manager_, nullptr);
    ASSERT_TRUE(manager_->isValid());
    EXPECT_EQ(manager_->slot(0)->layerA[0], 24);
    EXPECT_EQ(manager_->slot(5)->layerA[0], 34);
    EXPECT_EQ(manager_->slot(0)->layerA[4], 80);
    EXPECT_EQ(manager_->slot(5)->layerA[4], 90);
    EXPECT_EQ(manager_->slot(5)->layerB[4], 91);
    EXPECT_EQ(manager_->getVirtualLayerFromIndex(3), 3);
    EXPECT_EQ(manager_->getVirtualLayerFromIndex(6), -1);
    EXPECT_EQ(system_->characterCount(), kCharacters);
}

TEST_F(CharacterManagerTest, EnterAndLeaveAtOnce) {
    ASSERT_NE(manager_, nullptr);
    defineStill(4, 0, 100, 300);
    Chara* c = manager_->chara(4);
    runWatching([&] { c->enterB(0, 0, 3, Chara::kEffectImmediate); });
    EXPECT_TRUE(c->isEnter());
    // Block 2 (the bodies' default) of slot 0: 24 + 2 × 14.
    EXPECT_EQ(manager_->getLayer(4), 52);
    EXPECT_EQ(c->layer(), 52);
    EXPECT_EQ(c->getAnimation(), 6);
    EXPECT_TRUE(visible(52));
    EXPECT_EQ(level(52), 16);
    EXPECT_EQ(layerRect(52), FCRect(250, 300, 350, 600));
    runWatching([&] { c->leave(Chara::kEffectImmediate, 0, -1, -1, 0, nullptr); });
    EXPECT_FALSE(c->isEnter());
    EXPECT_FALSE(inUse(52));
    EXPECT_EQ(manager_->getEnterCharactersNumber(), 0);
}

}  // namespace

namespace {

// Slots: enterF from the back, enterB from the front, no seventh; the id
// lists; the same place with colour mode 0 changes only the record.
TEST_F(CharacterManagerTest, SlotsLookupsAndRecords) {
    ASSERT_NE(manager_, nullptr);
    for (int id = 4; id <= 10; ++id) defineStill(id, 0, 40, 80);
    runWatching([&] {
        manager_->chara(4)->enterF(0, 0, 1, Chara::kEffectImmediate);
        manager_->chara(9)->enterB(0, 0, 2, Chara::kEffectImmediate);
        for (int id = 5; id <= 8; ++id) manager_->chara(id)->enterB(0, 0, id, Chara::kEffectImmediate);
        manager_->chara(10)->enterB(0, 0, 10, Chara::kEffectImmediate);
    });
    EXPECT_EQ(manager_->cid2enterIndex(4), 5);
    EXPECT_EQ(manager_->cid2enterIndex(9), 0);
    EXPECT_EQ(manager_->cid2enterIndex(5), 1);
    EXPECT_EQ(manager_->getEnterCharactersNumber(), 6);
    EXPECT_FALSE(manager_->isEnter(10)) << "a seventh character finds no slot";
    EXPECT_FALSE(manager_->chara(10)->isEnter());
    EXPECT_TRUE(manager_->isEnter(-1));
    EXPECT_EQ(manager_->lid2EnterCharacter(manager_->getLayer(7)), manager_->chara(7));

    struct ListCase {
        int mode;
        std::vector<int> filter;
        bool withFilter;
        std::vector<int> expected;
    };
    const ListCase lists[] = {
        {0, {}, false, {4, 5, 6, 7, 8, 9}},
        {2, {}, false, {9, 5, 6, 7, 8, 4}},
        {1, {}, false, {9, 5, 6, 7, 8, 4}},
        {0, {8, 4, 3}, true, {4, 8}},
        {0, {-5}, true, {}},
        {3, {}, false, {}},
    };
    for (const ListCase& l : lists) {
        std::vector<int> out;
        // A filter of no ids (n 0) lists nothing.
        const bool none = l.withFilter && l.filter[0] < 0;
        manager_->getCharacterIdList(l.mode, out, l.withFilter ? l.filter.data() : nullptr,
                                     none ? 0 : static_cast<int>(l.filter.size()));
        EXPECT_EQ(out, l.expected) << "mode " << l.mode;
    }

    // The same place again: colour mode 1 records the colour, mode 0 only
    // clears the record; the layer stays.
    const int layer = manager_->getLayer(5);
    runWatching([&] { manager_->enter(5, 0, 0, 5, Chara::kEffectImmediate, -1, 1, 0x102030, Chara::kNoValue, Chara::kNoValue, -1); });
    EXPECT_EQ(manager_->slot(1)->colourMode, -1) << "no change at all with a colour mode other than 0 does nothing";
    manager_->setCharactersInfo(5, -1, -1, Chara::kNoValue, 1, 0x102030);
    runWatching([&] { manager_->enter(5, 0, 0, Chara::kNoValue, Chara::kEffectCrossFade, -1, 0, 0, Chara::kNoValue, Chara::kNoValue, -1); });
    EXPECT_EQ(manager_->slot(1)->colourMode, -1);
    EXPECT_EQ(manager_->slot(1)->colour, Chara::kNoValue);
    EXPECT_EQ(manager_->getLayer(5), layer);

    FCString info;
    manager_->chara(5)->expression("Kiryu");
    ASSERT_TRUE(manager_->getCharacterInformation(5, info));
    const FCRect r = layerRect(layer);
    EXPECT_EQ(std::string(info.getText()), "Kiryu:[0-0 L:" + std::to_string(layer) + "/1 P:" +
                                               std::to_string(r.getLeft()) + "," + std::to_string(r.getTop()) +
                                               " 5] ");
    EXPECT_FALSE(manager_->getCharacterInformation(kCharacters, info));

    runWatching([&] { manager_->clearAll(Chara::kEffectImmediate, 0, false); });
    EXPECT_EQ(manager_->getEnterCharactersNumber(), 0);
    EXPECT_FALSE(inUse(layer));
}

// Entering an entered character: a new place moves the layer over 300 ms;
// delta bodies of one group and block keep the layer; still ones of one
// group switch layers without a fade; a place off the screen shows at
// once; a slide from below starts 20 columns lower.
TEST_F(CharacterManagerTest, EnterTransitions) {
    ASSERT_NE(manager_, nullptr);
    defineStill(4, 0, 100, 200);
    Chara* c = manager_->chara(4);
    runWatching([&] { c->enterB(0, 0, 3, Chara::kEffectImmediate); });
    const int layer = c->layer();
    ASSERT_EQ(layerRect(layer).getLeft(), 250);
    bool between = false;
    runWatching([&] { c->enterB(0, 0, 5, Chara::kEffectCrossFade); },
                [&] { between = between || (layerRect(layer).getLeft() > 250 && layerRect(layer).getLeft() < 450); });
    EXPECT_EQ(c->layer(), layer);
    EXPECT_EQ(layerRect(layer).getLeft(), 450);
    EXPECT_TRUE(between) << "moved over time";
    EXPECT_EQ(manager_->slot(0)->pos, 5);

    // Still bodies 1 and 2 of group 7: the second switches to the pair's
    // other layer with effect 1 (no time passes).
    defineStill(5, 1, 60, 120, 7);
    defineStill(5, 2, 60, 120, 7);
    Chara* s = manager_->chara(5);
    runWatching([&] { s->enterB(1, 0, 8, Chara::kEffectImmediate); });
    const int first = s->layer();
    bool faded = false;
    runWatching([&] { s->enterB(2, 0, 8, Chara::kEffectCrossFade); },
                [&] { faded = faded || (level(first + 1) > 0 && level(first + 1) < 16); });
    EXPECT_EQ(s->layer(), first + 1);
    EXPECT_EQ(manager_->getLayer(5), first + 1);
    EXPECT_FALSE(inUse(first));
    EXPECT_EQ(level(first + 1), 16);
    EXPECT_FALSE(faded) << "a switch, not a fade";

    // Delta bodies 1 and 2 of group 3: the layer is kept.
    drive_.writeFile(folderOf(6, 1) + "P000.dlt", effects::test::countingDlt({8, false, false, 0x10}));
    drive_.writeFile(folderOf(6, 2) + "P000.dlt", effects::test::countingDlt({8, false, false, 0x20}));
    Chara* d = manager_->chara(6);
    d->setBody(1, 4, 0, 0, nullptr, 1, 0, 0, 2, 3);
    d->setBody(2, 4, 0, 0, nullptr, 1, 0, 0, 2, 3);
    runWatching([&] { d->enterB(1, 0, 12, Chara::kEffectImmediate); });
    const int delta = d->layer();
    runWatching([&] { d->enterB(2, 0, 12, Chara::kEffectCrossFade); });
    EXPECT_EQ(d->layer(), delta);
    EXPECT_EQ(manager_->getLayer(6), delta);
    EXPECT_EQ(d->getBid(), 2);

    // Off the screen without a correction: shown at once.
    defineStill(7, 0, 50, 50);
    Chara* o = manager_->chara(7);
    runWatching([&] { o->enterB(0, 0, -1, Chara::kEffectCrossFade); });
    EXPECT_TRUE(visible(o->layer()));
    EXPECT_EQ(level(o->layer()), 16);
    EXPECT_EQ(layerRect(o->layer()).getLeft(), -50);

    // 33 at classic 7: placed at 27 (top at the screen's bottom), then up.
    defineStill(8, 0, 100, 200);
    Chara* b = manager_->chara(8);
    int firstTop = -1;
    runWatching([&] { b->enterB(0, 0, 7, Chara::kEffectSlideBelow); },
               [&] {
                   if (firstTop < 0 && b->layer() >= 0 && visible(b->layer())) firstTop = layerRect(b->layer()).getTop();
               });
    EXPECT_EQ(firstTop, 600);
    EXPECT_EQ(layerRect(b->layer()), FCRect(650, 400, 750, 600));
    EXPECT_EQ(b->nowPosition(), 7);
}

}  // namespace

namespace {

// Leaving: a mask removal without a mask fades, with one wipes through
// it; bit 1 makes a slide 64
// pixels short; bit 8 fades the drawn copies along and clears them; a
// drawn copy cleared by sliding 0 pixels fades.
TEST_F(CharacterManagerTest, LeaveExitsAndDrawnCopies) {
    ASSERT_NE(manager_, nullptr);
    defineStill(4, 0, 100, 200);
    Chara* c = manager_->chara(4);
    struct Seen {
        bool between = false;
        int lowestX = 100000;
        bool moved = false;
    };
    const auto watch = [&](Seen& seen, int layer, int x0) {
        return [&, layer, x0] {
            if (!inUse(layer)) return;
            const int l = level(layer);
            seen.between = seen.between || (l > 0 && l < 16);
            const int x = layerRect(layer).getLeft();
            seen.lowestX = std::min(seen.lowestX, x);
            seen.moved = seen.moved || x != x0;
        };
    };

    runWatching([&] { c->enterB(0, 0, 3, Chara::kEffectImmediate); });
    int layer = c->layer();
    Seen mask;
    runWatching([&] { c->leave(Chara::kEffectMask, 0, -1, -1, 0, nullptr); }, watch(mask, layer, 250));
    EXPECT_TRUE(mask.between) << "254 without a mask fades";
    EXPECT_FALSE(mask.moved);
    EXPECT_FALSE(inUse(layer));
    EXPECT_FALSE(c->isEnter());

    // With a mask picture the system's billboard removal wipes the layer
    // out through the picture, at full level, and releases it.
    writePicture8("res/leave.gyu", 64, 64, {0x808080});
    runWatching([&] { c->enterB(0, 0, 3, Chara::kEffectImmediate); });
    layer = c->layer();
    Seen wiped;
    bool alpha = false;
    runWatching([&] { c->leave(Chara::kEffectMask, 0, -1, -1, 0, "U:\\res\\leave.gyu"); },
                [&, w = watch(wiped, layer, 250)] {
                    w();
                    alpha = alpha || (inUse(layer) && view().getLayer(layer)->getSurface().hasActiveAlpha());
                });
    EXPECT_FALSE(wiped.between) << "no fade";
    EXPECT_TRUE(alpha) << "the transition's alpha plane";
    EXPECT_FALSE(inUse(layer));
    EXPECT_FALSE(c->isEnter());

    runWatching([&] { c->enterB(0, 0, 3, Chara::kEffectImmediate); });
    layer = c->layer();
    Seen slide;
    // A slow slide, so that the watch sees it near its end.
    runWatching([&] { c->leave(Chara::kEffectSlideLeft, Chara::kLeaveShort, 1000, -1, 0, nullptr); },
                watch(slide, layer, 250));
    EXPECT_GE(slide.lowestX, 250 - 64);
    EXPECT_LE(slide.lowestX, 250 - 64 + 16);
    EXPECT_FALSE(slide.between) << "no fade without bit 0";
    EXPECT_FALSE(inUse(layer));

    // A drawn copy in draw slot 0 (layers 60 and 61) and the character.
    DrawCharacterParams* copy = system_->getDrawCharacterParams(0);
    copy->init(61, 60);
    runWatching([&] {
        c->draw(60, -1, 0, 0, 8, Chara::kEffectImmediate, 0, 0, 0, 0, 0);
        c->enterB(0, 0, 3, Chara::kEffectImmediate);
    });
    ASSERT_TRUE(copy->set(60, 4, 0, 0, 8, 0, 0));
    ASSERT_TRUE(visible(60));
    layer = c->layer();
    Seen copies;
    runWatching([&] { c->leave(Chara::kEffectCrossFade, Chara::kLeaveWithCopies, -1, -1, 0, nullptr); },
                watch(copies, 60, 750));
    EXPECT_TRUE(copies.between) << "the copy fades along";
    EXPECT_FALSE(inUse(60));
    EXPECT_FALSE(inUse(layer));
    EXPECT_FALSE(copy->isValid());
    EXPECT_EQ(copy->lid0, 60) << "the pair stays";

    // clear with a slide of distance 0 is a fade where the copy stands.
    runWatching([&] { c->draw(61, -1, 0, 0, 8, Chara::kEffectImmediate, 0, 0, 0, 0, 0); });
    Seen cleared;
    runWatching([&] { c->clear(61, Chara::kEffectSlideLeft, 0, 400, 0, 0, nullptr); }, watch(cleared, 61, 750));
    EXPECT_TRUE(cleared.between);
    EXPECT_FALSE(cleared.moved);
    EXPECT_FALSE(inUse(61));
}

// The levels and priorities of a cross fade's pair as the render thread
// left them, with the clock of the tick that set them: a watcher on another
// thread would pair a level with a later clock whenever the render thread
// runs late. The scheduler calls its entries before its effects, so a tick
// sees what the tick before it set.
struct CrossFadeLevelSample {
    pf::DWORD clock;
    int newLevel;
    int oldLevel;
    int newPriority;
    int oldPriority;
};
struct CrossFadeLevels {
    int layer = -1;  // the new layer; the old one is the next
    std::vector<CrossFadeLevelSample> seen;
    bool ticked = false;
    pf::DWORD lastClock = 0;
};
CrossFadeLevels gCrossFadeLevels;

void crossFadeLevelsTick(FCLayerViewport* viewport, pf::DWORD clock) {
    CrossFadeLevels& watch = gCrossFadeLevels;
    const pf::DWORD setAt = watch.lastClock;
    const bool first = !watch.ticked;
    watch.ticked = true;
    watch.lastClock = clock;
    const int a = watch.layer;
    if (first || a < 0 || !viewport->isLayerInUse(a) || !viewport->isLayerInUse(a + 1)) return;
    // While the old layer still shows: it drops to 0 before the
    // priorities go back.
    if (!viewport->getLayer(a)->isVisible() || viewport->getLayer(a + 1)->getLevel() == 0) return;
    watch.seen.push_back({setAt, viewport->getLayer(a)->getLevel(), viewport->getLayer(a + 1)->getLevel(),
                          viewport->getLayerPriority(a), viewport->getLayerPriority(a + 1)});
}

// A cross fade from layerB back to layerA of a pair: the new layer draws
// below the old one, so their priorities are exchanged for the fade and
// the new layer's restored after it; both levels at 0, T/2 and T of the
// scheduler's clock.
TEST_F(CharacterManagerTest, CrossFadeLevelsAndPriorities) {
    ASSERT_NE(manager_, nullptr);
    defineStill(4, 0, 100, 200, -1, 2, 0x4080C0);
    defineStill(4, 1, 100, 200, -1, 2, 0xC08040);
    defineStill(4, 2, 100, 200, -1, 2, 0x40C080);
    Chara* c = manager_->chara(4);
    constexpr int kFadeTime = 1200;
    runWatching([&] {
        c->enterB(0, 0, 3, Chara::kEffectImmediate);
        c->enterB(1, 0, 3, Chara::kEffectImmediate);
    });
    const int a = manager_->slot(0)->layerA[2];
    ASSERT_EQ(c->layer(), a + 1);
    const int oldPriority = view().getLayerPriority(a + 1);
    {
        FCLock hold(view().getViewportLock());
        gCrossFadeLevels = CrossFadeLevels{a, {}, false, 0};
    }
    onScenario([&] { system_->asyncSubsystem().setExtensionEntry(0, crossFadeLevelsTick); });
    runWatching([&] { manager_->enter(4, 2, 0, 3, Chara::kEffectCrossFade, -1, -1, 0, Chara::kNoValue, Chara::kNoValue, kFadeTime); });
    onScenario([&] { system_->asyncSubsystem().clearExtensionEntry(0); });
    std::vector<CrossFadeLevelSample> samples;
    {
        FCLock hold(view().getViewportLock());
        samples = gCrossFadeLevels.seen;
        gCrossFadeLevels = CrossFadeLevels{};
    }
    ASSERT_GT(samples.size(), 4U);
    const pf::DWORD start = samples.front().clock;
    EXPECT_LE(samples.front().newLevel, 2);
    EXPECT_GE(samples.front().oldLevel, 14);
    bool middle = false;
    for (const CrossFadeLevelSample& s : samples) {
        EXPECT_EQ(s.newPriority, oldPriority) << "exchanged during the fade";
        EXPECT_LT(s.oldPriority, oldPriority);
        const pf::DWORD t = s.clock - start;
        if (t > kFadeTime * 4 / 10 && t < kFadeTime * 6 / 10) {
            middle = true;
            EXPECT_NEAR(s.newLevel, 8, 3) << t;
            EXPECT_GE(s.oldLevel, 1) << "the old layer stays at 1 or more until the end";
        }
    }
    EXPECT_TRUE(middle) << "no sample near T/2";
    EXPECT_EQ(level(a), 16);
    EXPECT_FALSE(inUse(a + 1));
    EXPECT_EQ(view().getLayerPriority(a), samples.front().oldPriority) << "its own priority back";
    EXPECT_LT(view().getLayerPriority(a), oldPriority);
    EXPECT_EQ(c->layer(), a);
}

}  // namespace

namespace {

std::string managerEscaped(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n') {
            out += "\\n";
        } else if (*p == '\f') {
            out += "\\f";
        } else {
            out += *p;
        }
    }
    return out;
}

class CharacterFilters : public StagingFixture {
protected:
    // The layer's colour table as "r g b" lines (entries 0 .. 8).
    std::string paletteOf(int layer) {
        FCLock hold(view().getViewportLock());
        UxLayerSurface* surface = system_->view()->getLayerSurface(layer);
        if (surface == nullptr || surface->surface8() == nullptr) return "no palette";
        pf::RGBQUAD entries[256] = {};
        surface->surface8()->getPalette(entries);
        std::string out;
        for (int i = 0; i < 9; ++i) {
            out += std::to_string(entries[i].rgbRed) + " " + std::to_string(entries[i].rgbGreen) + " " +
                   std::to_string(entries[i].rgbBlue) + "\n";
        }
        return out;
    }
    // python3's filtering of the body's colour table.
    std::string reference(const std::string& filters) {
        return host::test::commandOutput("python3 " TEST_DATA_DIR "/palette_reference.py " + filters + " < '" +
                                         drive_.hostPath("palette.txt") + "'");
    }
};

constexpr unsigned kFilterColour = 0x204080;
constexpr int kFilterLevel = 100;
constexpr unsigned kTalkColour = 0x808000;
constexpr int kTalkLevel = 64;

// Entering under both filters: the talker (mode 6) takes the colour filter
// only, the others (mode 2) the talk filter then the colour filter; later
// setTalkerCF marks only those who are not speaking.
TEST_F(CharacterFilters, PalettesAndTalkers) {
    ASSERT_NE(manager_, nullptr);
    const std::vector<unsigned> colours = {0x4080C0, 0xFF0000, 0x00FF7F, 0xFFFFFF, 0x123456, 0x010203, 0xF0E0D0, 0x7F7F7F};
    std::string original = "0 0 0\n";
    for (unsigned c : colours) {
        original += std::to_string(c >> 16) + " " + std::to_string((c >> 8) & 0xFF) + " " + std::to_string(c & 0xFF) + "\n";
    }
    drive_.writeFile("palette.txt", original);
    for (int id : {4, 5, 6}) {
        writePicture8(folderOf(id, 0) + "P000.gyu", 4, 20, colours);
        manager_->chara(id)->setBody(0, 1, 0, 0, nullptr, 1, 0, 0, 2, -1);
    }
    manager_->setColorFilter(kFilterColour, kFilterLevel);
    manager_->setTalkColorFilter(kTalkColour, kTalkLevel);
    manager_->setPrevTalker(5);
    manager_->setPrevTalker(3);
    EXPECT_EQ(manager_->getPrevTalker(), 5) << "ids below 4 are no talkers";
    runWatching([&] {
        for (int id : {4, 5, 6}) manager_->chara(id)->enterB(0, 0, id, Chara::kEffectImmediate);
    });
    const std::string colourOnly = reference("0x204080 100");
    const std::string both = reference("0x808000 64 0x204080 100");
    ASSERT_EQ(std::count(colourOnly.begin(), colourOnly.end(), '\n'), 9) << "python3 gave the table";
    const int l4 = manager_->getLayer(4);
    const int l5 = manager_->getLayer(5);
    const int l6 = manager_->getLayer(6);
    EXPECT_EQ(paletteOf(l5), colourOnly) << "the talker";
    EXPECT_EQ(paletteOf(l4), both);
    EXPECT_EQ(paletteOf(l6), both);

    // 6 speaks: it and the previous talker are filtered anew, 4 is left.
    manager_->setTalkColorFilter(kTalkColour, kTalkLevel);
    manager_->setColorFilter(pf::ULONG{0}, 0);
    runWatching([&] { manager_->setTalkerCF(6, 0x03); });
    const std::string talkOnly = reference("0x808000 64");
    EXPECT_EQ(paletteOf(l6), original) << "the speaker without filters";
    EXPECT_EQ(paletteOf(l5), talkOnly);
    EXPECT_EQ(paletteOf(l4), both) << "not touched without 0x200";
    // The same talker again changes nothing; 0x200 refreshes everyone.
    manager_->setPrevTalker(6);
    runWatching([&] { manager_->setTalkerCF(6, 0x03); });
    EXPECT_EQ(paletteOf(l4), both);
    runWatching([&] { manager_->setTalkerCF(6, 0x203); });
    EXPECT_EQ(paletteOf(l4), talkOnly);
    EXPECT_EQ(paletteOf(l5), talkOnly);
    EXPECT_EQ(paletteOf(l6), original);
    // An added talker counts as speaking.
    manager_->addTalker(4);
    runWatching([&] { manager_->setTalkerCF(-1, 0x03); });
    EXPECT_EQ(paletteOf(l4), original);
}

TEST_F(CharacterFilters, ColourFilterText) {
    ASSERT_NE(manager_, nullptr);
    FCString text;
    EXPECT_FALSE(manager_->saveColorFilter(text));
    manager_->loadColorFilter("0,255,50");
    EXPECT_EQ(manager_->filterColor(), 255U);
    EXPECT_EQ(manager_->filterColorPercent(), 50);
    EXPECT_FALSE(manager_->isValidTalkColorFilter());
    manager_->loadColorFilter("1,0xFF8000,20,4294967295,7");
    ASSERT_TRUE(manager_->saveColorFilter(text));
    EXPECT_EQ(std::string(text.getText()), "1,16744448,20,4294967295,7");
    manager_->loadColorFilter("");
    EXPECT_EQ(manager_->talkFilterColorPercent(), 7);
}

// Characters in slots 4 and 1 (slot 1 first), against python3's store.
TEST_F(CharacterFilters, SceneStoreOfTheEnteredCharacters) {
    ASSERT_NE(manager_, nullptr);
    constexpr int kStoreBase = 100;
    defineStill(7, 0, 40, 80);
    defineStill(9, 3, 40, 80);
    Chara* seven = manager_->chara(7);
    Chara* nine = manager_->chara(9);
    runWatching([&] {
        seven->enterM(0, 0, 2, Chara::kEffectImmediate, 4);
        manager_->enter(9, 3, 0, 6, Chara::kEffectImmediate, 1, 1, 0x112233, 5, -6, -1);
    });
    nine->enterAttentionCorrect(11, Chara::kNoValue);
    nine->setBodySeqBackup(3, "A.B.", 1);
    nine->setBodySeqBackup(0, "C..", 0);
    seven->setBodySeqBackup(5, "D.", 1);
    {
        FCLock hold(view().getViewportLock());
        view().setLayerAlpha(seven->layer(), 9);
        view().getLayer(nine->layer())->setBlur(3, 4);
    }
    for (int i = 0; i < 48; ++i) system_->reg(kStoreBase + i, 77);
    manager_->saveCharactersInfo(*system_, kStoreBase);

    const auto entry = [&](int slot, Chara* c, int level, long blurFlags, int radius,
                           const std::string& seq) {
        const Manager::EnterSlot* s = manager_->slot(slot);
        return "{\"slot\":" + std::to_string(slot) + ",\"cid\":" + std::to_string(s->cid) +
               ",\"body\":" + std::to_string(s->body) + ",\"face\":" + std::to_string(s->face) +
               ",\"pos\":" + std::to_string(s->pos) + ",\"colourMode\":" + std::to_string(s->colourMode) +
               ",\"colour\":" + std::to_string(s->colour) + ",\"virtual\":" + std::to_string(s->virtualLayer) +
               ",\"correctX\":" + std::to_string(c->getCorrectPosX()) + ",\"correctY\":" +
               std::to_string(c->getCorrectPosY()) + ",\"attentionX\":" + std::to_string(c->getAttentionX()) +
               ",\"attentionY\":" + std::to_string(c->getAttentionY()) + ",\"level\":" + std::to_string(level) +
               ",\"blurFlags\":" + std::to_string(blurFlags) + ",\"blurRadius\":" + std::to_string(radius) +
               ",\"seq\":" + seq + "}";
    };
    const std::string input = "{\"base\":100,\"slots\":6,\"entries\":[" +
                              entry(4, seven, 9, -1, 0, "[[5,1,\"D.\"]]") + "," +
                              entry(1, nine, 16, 3, 4, "[[3,1,\"A.B.\"],[0,0,\"C..\"]]") + "]}";
    drive_.writeFile("store.json", input);
    const std::string expected = host::test::commandOutput("python3 " TEST_DATA_DIR "/store_reference.py < '" +
                                                           drive_.hostPath("store.json") + "'");
    std::string ours;
    for (int i = 0; i < 48; ++i) {
        ours += "R " + std::to_string(kStoreBase + i) + " " + std::to_string(system_->reg(kStoreBase + i)) + "\n";
    }
    ours += "T 8 " + managerEscaped(system_->treg(8).getText()) + "\n";
    ours += "T 203 " + managerEscaped(system_->treg(203).getText()) + "\n";
    EXPECT_EQ(ours, expected);
    EXPECT_EQ(system_->reg(kStoreBase), 9) << "slot 1's block first";
    EXPECT_EQ(manager_->slot(1)->colour, 0x112233);
}

}  // namespace

namespace {

class DrawnCharacters : public StagingFixture {
protected:
    void magick(const std::string& command) const {
        EXPECT_TRUE(host::test::run("cd '" + drive_.host() + "' && " + command)) << command;
    }
    // The layer's picture through its colour table as a PNG of the drive.
    void saveLayer(int layer, const std::string& png) {
        FCLock hold(view().getViewportLock());
        UxLayerSurface* surface = system_->view()->getLayerSurface(layer);
        ASSERT_NE(surface, nullptr);
        FCVSurface24 picture(surface->width(), surface->height());
        surface->copyTo24(picture, -2);
        ASSERT_TRUE(picture.saveAs(4, drivePath(png).c_str(), nullptr, 0, 0, nullptr));
    }
    long differing(const std::string& a, const std::string& b) const {
        const std::string out = host::test::commandOutput("cd '" + drive_.host() + "' && compare -metric AE " + a +
                                                          " -alpha off " + b + " -alpha off null: 2>&1");
        char* end = nullptr;
        const long count = std::strtol(out.c_str(), &end, 10);
        return end == out.c_str() ? -1 : count;
    }
};

// A still body of two faces drawn into a layer: the body with the face's
// cell of the strip at the face's place; placed by its position; an
// explicit place off the screen shows at once whatever the effect.
TEST_F(DrawnCharacters, StillCopyAgainstImageMagick) {
    ASSERT_NE(manager_, nullptr);
    writePicture8(folderOf(4, 1) + "P000.gyu", 20, 80, {0x3060A0, 0xA06030, 0x30A060}, 1, {0xF0F000, 0x00F0F0});
    writePicture8(folderOf(4, 1) + "F.gyu", 16, 10, {0xF0F000, 0x00F0F0}, 4);
    Chara* c = manager_->chara(4);
    c->setBody(1, 1, 0, 0, nullptr, 2, 10, 12, 2, -1);
    magick("convert -size 20x80 xc:'#3060A0' -size 20x80 xc:'#A06030' -size 20x80 xc:'#30A060' +append "
           "-size 16x10 xc:'#00F0F0' -geometry +10+12 -composite PNG24:expected.png");
    runWatching([&] { c->draw(70, -1, 1, 1, 3, Chara::kEffectImmediate, 0, 0, 0, 0, 0); });
    ASSERT_TRUE(visible(70));
    EXPECT_EQ(layerRect(70), FCRect(270, 520, 330, 600));
    saveLayer(70, "drawn.png");
    EXPECT_EQ(differing("drawn.png", "expected.png"), 0);

    bool faded = false;
    runWatching([&] { c->draw(71, -1, 1, 0, Chara::kExplicitPlace, Chara::kEffectCrossFade, 0, 0, -1, 900, 40); },
                [&] { faded = faded || (inUse(71) && level(71) > 0 && level(71) < 16); });
    ASSERT_TRUE(visible(71));
    EXPECT_EQ(level(71), 16);
    EXPECT_FALSE(faded) << "off the screen: at once";
    EXPECT_EQ(layerRect(71).getLeft(), 900);

    // A body with an alpha plane gives the copy its plane.
    {
        FCVSurface picture(30, 40, 1);
        picture.setPaletteEntry(1, 200, 100, 50);
        FCVSurface plane(30, 40, 200);
        ASSERT_TRUE(UxGyuImage::saveSurface8(&picture, &plane, drivePath(folderOf(4, 4) + "P000.gyu").c_str(), 0, 0,
                                             nullptr));
    }
    c->setBody(4, 1, 0, 0, nullptr, 1, 0, 0, 2, -1);
    runWatching([&] { c->draw(74, -1, 4, 0, 3, Chara::kEffectImmediate, 0, 0, 0, 0, 0); });
    {
        FCLock hold(view().getViewportLock());
        UxLayerSurface* drawn = system_->view()->getLayerSurface(74);
        ASSERT_NE(drawn, nullptr);
        ASSERT_NE(drawn->alphaSurface(), nullptr);
        EXPECT_EQ(drawn->alphaSurface()->getPixel(5, 5), 200);
    }

    // A delta or animated body draws nothing; drawDirect places the copy.
    c->setBody(2, 3, 0, 0, "A.B.C.", 1, 0, 0, 2, -1);
    runWatching([&] { c->draw(72, -1, 2, 0, 3, Chara::kEffectImmediate, 0, 0, 0, 0, 0); });
    EXPECT_FALSE(inUse(72));
    bool placed = false;
    runWatching([&] { placed = c->drawDirect(73, 1, 0, 15, 25, nullptr); });
    EXPECT_TRUE(placed);
    EXPECT_EQ(layerRect(73), FCRect(15, 25, 75, 105));
}

// The system's picture draw with 0x20000 takes every character off the
// screen (stamped into the base picture); the exit entry clears the
// characters' conditions.
TEST_F(DrawnCharacters, SystemDrawClearsTheCharacters) {
    ASSERT_NE(manager_, nullptr);
    defineStill(4, 0, 40, 80);
    Chara* c = manager_->chara(4);
    c->enterTranslucent();
    c->enableLoopVolumeControl();
    runWatching([&] { c->enterB(0, 0, 3, Chara::kEffectImmediate); });
    ASSERT_TRUE(c->isEnter());
    const int layer = c->layer();
    runWatching([&] {
        system_->draw(-0x102030, 1, 0, 0, 0, 0, 0, nullptr, -1, -1, UxAdvSystem::kDrawClearCharacters, 0, 0);
    });
    EXPECT_FALSE(c->isEnter());
    EXPECT_FALSE(inUse(layer));
    EXPECT_EQ(manager_->getEnterCharactersNumber(), 0);
    system_->exitEntry(0, 0);
    EXPECT_FALSE(c->isCondition(Chara::kTranslucent | Chara::kLoopVolumeControl));
}

}  // namespace

namespace {

// What the render thread saw of a cross fade at its work ticks, before
// each tick's effects: the first frame composed with the new layer at level
// 8 (T/2 of its fade from 0 to 16) and the old layer's level then.
// Written on the render thread under the view's lock, read under it.
struct CrossFadeFrame {
    int newLayer = -1;
    int oldLayer = -1;
    int oldLevel = -1;
    std::unique_ptr<FCVSurface24> frame;
};
CrossFadeFrame gCrossFadeFrame;

void crossFadeFrameTick(FCLayerViewport* viewport, pf::DWORD /*clock*/) {
    CrossFadeFrame& seen = gCrossFadeFrame;
    if (seen.frame != nullptr || !viewport->isLayerInUse(seen.newLayer) || !viewport->isLayerInUse(seen.oldLayer))
        return;
    if (viewport->getLayer(seen.newLayer)->getLevel() != 8) return;
    seen.oldLevel = viewport->getLayer(seen.oldLayer)->getLevel();
    seen.frame = std::make_unique<FCVSurface24>(viewport->getClientWidth(), viewport->getClientHeight());
    viewport->snapshot(*seen.frame, -2, 0);
}

// The cross fade's ticks on a fake clock that the render thread's sleeps
// move on, the frame taken by the extension entry.
class OpaqueCrossFade : public DrawnCharacters {
protected:
    ~OpaqueCrossFade() override {
        if (pf::fakeClockInstalled()) leaveFakeClock();
        FCLock hold(view().getViewportLock());
        gCrossFadeFrame = CrossFadeFrame{};
    }
    void watchOnFakeClock(int newLayer, int oldLayer) {
        {
            FCLock hold(view().getViewportLock());
            gCrossFadeFrame = CrossFadeFrame{newLayer, oldLayer, -1, nullptr};
        }
        pf::installFakeClock(1000000);
        onScenario([&] {
            system_->asyncSubsystem().restart();
            system_->asyncSubsystem().setExtensionEntry(0, crossFadeFrameTick);
        });
    }
    void leaveFakeClock() {
        onScenario([&] { system_->asyncSubsystem().clearExtensionEntry(0); });
        pf::removeFakeClock();
        onScenario([&] { system_->asyncSubsystem().restart(); });
    }
    long differingWithin(const std::string& a, const std::string& b, const char* fuzz) const {
        const std::string out = host::test::commandOutput("cd '" + drive_.host() + "' && compare -metric AE -fuzz " +
                                                          fuzz + " " + a + " " + b + " null: 2>&1");
        char* end = nullptr;
        const long count = std::strtol(out.c_str(), &end, 10);
        return end == out.c_str() ? -1 : count;
    }
};

// A body change of an opaque character with the cross fade, over a green
// base picture: at T/2 the new picture shows as ImageMagick's even blend of
// the old and the new picture, the background nowhere under it. A new
// picture whose left half is transparent (alpha plane 0 there) shows the
// old one fading out by itself on that half. Afterwards the new layer
// shows alone, with nothing left under it.
TEST_F(OpaqueCrossFade, HalfwayFrameIsTheBlendOfBothPictures) {
    ASSERT_NE(manager_, nullptr);
    constexpr int kFadeTime = 3200;
    const struct {
        const char* name;
        int body;
        int transparentLeft;
    } cases[] = {{"opaque", 1, 0}, {"left half transparent", 2, 50}};
    defineStill(4, 0, 100, 200, -1, 2, 0xC08040);
    defineStill(4, 1, 100, 200, -1, 2, 0x4080C0);
    {
        FCVSurface picture(100, 200, 1);
        picture.setPaletteEntry(1, 0x40, 0x80, 0xC0);
        FCVSurface plane(100, 200, 16);
        const FCRect left(0, 0, 50, 200);
        plane.fill(0, &left);
        ASSERT_TRUE(UxGyuImage::saveSurface8(&picture, &plane, drivePath(folderOf(4, 2) + "P000.gyu").c_str(), 0, 0,
                                             nullptr));
        manager_->chara(4)->setBody(2, 1, 0, 0, nullptr, 1, 0, 0, 2, -1);
    }
    {
        FCLock hold(view().getViewportLock());
        view().createLayerBase(800, 600);
        view().getBasePicture()->fill(0x20C020);
    }
    system_->view()->invalidate(FCRect(0, 0, 800, 600), false);
    Chara* c = manager_->chara(4);
    const int a = manager_->slot(0)->layerA[2];
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        runWatching([&] { c->enterB(0, 0, 3, Chara::kEffectImmediate); });
        ASSERT_EQ(c->layer(), a);
        const FCRect place = layerRect(a);
        watchOnFakeClock(a + 1, a);
        runWatching([&] {
            manager_->enter(4, k.body, 0, 3, Chara::kEffectCrossFade, -1, -1, 0, Chara::kNoValue, Chara::kNoValue,
                            kFadeTime);
        });
        ASSERT_EQ(c->layer(), a + 1);
        EXPECT_EQ(layerRect(a + 1), place);
        int oldLevel = -1;
        {
            FCLock hold(view().getViewportLock());
            ASSERT_NE(gCrossFadeFrame.frame, nullptr) << "no frame at T/2";
            oldLevel = gCrossFadeFrame.oldLevel;
            ASSERT_TRUE(gCrossFadeFrame.frame->saveAs(4, drivePath("half.png").c_str(), nullptr, 0, 0, nullptr));
            EXPECT_TRUE(view().getLayer(a + 1)->getOverlays().isEmpty()) << "nothing left under the new picture";
        }
        EXPECT_GE(oldLevel, 1) << "the old layer still shows at T/2";
        EXPECT_EQ(level(a + 1), 16);
        EXPECT_FALSE(inUse(a));
        // The old picture at its level over the background, then the even
        // blend where the new picture is opaque.
        const int shown = 100 - k.transparentLeft;
        const std::string at = "+" + std::to_string(place.getLeft()) + "+" + std::to_string(place.getTop());
        const std::string opaqueAt =
            "+" + std::to_string(place.getLeft() + k.transparentLeft) + "+" + std::to_string(place.getTop());
        const std::string opaqueSize = std::to_string(shown) + "x200";
        magick("convert -size 800x600 xc:'#20C020' -size 100x200 xc:'#C08040' -geometry " + at +
               " -compose blend -define compose:args=" + std::to_string(oldLevel * 100.0 / 16) +
               " -composite '(' +geometry -size " + opaqueSize + " xc:'#C08040' -size " + opaqueSize +
               " xc:'#4080C0' -define compose:args=50 -composite ')' -geometry " + opaqueAt +
               " -compose over -composite PNG24:expected.png");
        EXPECT_EQ(differingWithin("half.png", "expected.png", "1%"), 0);
        leaveFakeClock();
        runWatching([&] { c->leave(Chara::kEffectImmediate, 0, -1, -1, 0, nullptr); });
    }
}

}  // namespace

namespace {

// While the system skips every time is 0 and leaving switches (effect 1):
// no fade, no slide; a short bow goes down and back.
TEST_F(CharacterManagerTest, SkippingAndBowing) {
    ASSERT_NE(manager_, nullptr);
    defineStill(4, 0, 100, 200);
    Chara* c = manager_->chara(4);
    bool between = false;
    bool moved = false;
    runWatching([&] {
        system_->enterSkip();
        c->enterB(0, 0, 3, Chara::kEffectCrossFade);
    });
    const int layer = c->layer();
    EXPECT_EQ(level(layer), 16);
    runWatching([&] { c->leave(Chara::kEffectSlideLeft, Chara::kLeaveFading, 500, 500, 0, nullptr); },
                [&] {
                    if (!inUse(layer)) return;
                    between = between || (level(layer) > 0 && level(layer) < 16);
                    moved = moved || layerRect(layer).getLeft() != 250;
                });
    EXPECT_FALSE(between);
    EXPECT_FALSE(moved);
    EXPECT_FALSE(inUse(layer));
    runWatching([&] { system_->leaveSkip(); });

    int lowest = 0;
    runWatching([&] { c->enterB(0, 0, 3, Chara::kEffectImmediate); });
    runWatching([&] { c->pekori(30, 120, 120); },
                [&] { lowest = std::max(lowest, static_cast<int>(layerRect(c->layer()).getTop())); });
    EXPECT_EQ(lowest, 400 + 30);
    EXPECT_EQ(layerRect(c->layer()).getTop(), 400);
}

}  // namespace

namespace {

// clearAll with 9 fades the entered characters and the drawn copies
// together in fade slot 0, then everything goes at once; a body that
// cannot be shown takes no slot.
TEST_F(CharacterManagerTest, ClearAllFadesTogether) {
    ASSERT_NE(manager_, nullptr);
    defineStill(4, 0, 40, 80);
    defineStill(5, 0, 40, 80);
    DrawCharacterParams* copy = system_->getDrawCharacterParams(3);
    copy->init(100, 101);
    runWatching([&] {
        manager_->chara(4)->enterB(0, 0, 2, Chara::kEffectImmediate);
        manager_->chara(5)->enterB(0, 0, 6, Chara::kEffectImmediate);
        manager_->chara(5)->draw(100, -1, 0, 0, 9, Chara::kEffectImmediate, 0, 0, 0, 0, 0);
        manager_->enter(6, 3, 0, 4, Chara::kEffectImmediate, -1, -1, 0, Chara::kNoValue, Chara::kNoValue, -1);
    });
    ASSERT_TRUE(copy->set(100, 5, 0, 0, 9, 0, 0));
    EXPECT_FALSE(manager_->isEnter(6)) << "character 6 has no body 3";
    EXPECT_EQ(manager_->getEnterCharactersNumber(), 2);
    manager_->setPrevTalker(5);
    const int l4 = manager_->getLayer(4);
    const int l5 = manager_->getLayer(5);
    bool fading4 = false;
    bool fadingCopy = false;
    runWatching([&] { manager_->clearAll(Chara::kEffectCrossFade, 400, true); },
                [&] {
                    fading4 = fading4 || (inUse(l4) && level(l4) > 0 && level(l4) < 16);
                    fadingCopy = fadingCopy || (inUse(100) && level(100) > 0 && level(100) < 16);
                });
    EXPECT_TRUE(fading4);
    EXPECT_TRUE(fadingCopy);
    EXPECT_FALSE(inUse(l4));
    EXPECT_FALSE(inUse(l5));
    EXPECT_FALSE(inUse(100));
    EXPECT_FALSE(copy->isValid());
    EXPECT_EQ(manager_->getEnterCharactersNumber(), 0);
    EXPECT_EQ(manager_->getPrevTalker(), -1);
    EXPECT_FALSE(manager_->chara(4)->isEnter());
}

}  // namespace

namespace {

// The talk mark stands above the speaker's top centre (less its body
// correction) with the offsets, made from its picture on first use; it
// moves to a new speaker and hides for ids that are no speakers.
TEST_F(CharacterManagerTest, TalkMark) {
    ASSERT_NE(manager_, nullptr);
    constexpr int kMarkLayer = 120;
    defineStill(4, 0, 100, 200);
    defineStill(5, 0, 100, 200);
    manager_->chara(5)->setBodyCorrectPos(0, 10, 0, Chara::kNoValue, Chara::kNoValue);
    writePicture8("mark.gyu", 8, 8, {0xFF0000});
    manager_->setTalkMark(kMarkLayer, Chara::kNoValue, Chara::kNoValue, -4, -12);
    manager_->setTalkFname("U:\\mark.gyu", 12);
    runWatching([&] {
        manager_->chara(4)->enterB(0, 0, 2, Chara::kEffectImmediate);
        manager_->chara(5)->enterB(0, 0, 6, Chara::kEffectImmediate);
        manager_->execTalkMark(4);
    });
    ASSERT_TRUE(visible(kMarkLayer));
    EXPECT_EQ(level(kMarkLayer), 12);
    EXPECT_EQ(layerRect(kMarkLayer).getLeft(), 200 - 4);
    EXPECT_EQ(layerRect(kMarkLayer).getTop(), 400 - 12);
    runWatching([&] { manager_->execTalkMark(5); });
    EXPECT_EQ(layerRect(kMarkLayer).getLeft(), 600 + 10 - 10 - 4) << "the layer's centre less the correction";
    EXPECT_TRUE(visible(kMarkLayer));
    runWatching([&] { manager_->execTalkMark(3); });
    EXPECT_FALSE(visible(kMarkLayer));
    runWatching([&] { manager_->ctrlTalkMark(true); });
    EXPECT_TRUE(visible(kMarkLayer));
    manager_->clearTalkMark();
    EXPECT_FALSE(manager_->isValidTalkMark());
}

}  // namespace

namespace {

// A translucent character's layer has its alpha halved when it enters; an
// opaque one keeps it.
class TranslucentCharacters : public StagingFixture {
protected:
    // Body 0 of the character: an 8-bit still of 30 × 40 with an alpha
    // block of 255 throughout.
    void defineMaskedStill(int id) {
        const std::string relative = message::test::folderOf(id, 0) + "P000.gyu";
        std::filesystem::create_directories(std::filesystem::path(drive_.hostPath(relative)).parent_path());
        FCVSurface picture(30, 40, 0);
        picture.setPaletteEntry(1, 0x40, 0x80, 0xC0);
        picture.fill(1);
        FCVSurface alpha(30, 40, 0);
        alpha.fill(255);
        ASSERT_TRUE(UxGyuImage::saveSurface8(&picture, &alpha, message::test::drivePath(relative).c_str(), 0,
                                             UxGyuImage::kSaveAlphaValues, nullptr));
        manager_->chara(id)->setBody(0, 1, 0, 0, nullptr, 1, 0, 0, 2, -1);
    }
    // The entered character's alpha at the middle of its layer; -1 without
    // a plane.
    int enteredAlpha(int id, bool translucent) {
        Chara* c = manager_->chara(id);
        if (translucent) c->enterTranslucent();
        runWatching([&] { c->enterB(0, 0, 3, Chara::kEffectImmediate); });
        FCLock hold(view().getViewportLock());
        const FCVSurface* plane = view().getLayer(c->layer())->getSurface().alphaSurface();
        return plane != nullptr ? plane->getPixel(15, 20) : -1;
    }
};

TEST_F(TranslucentCharacters, AlphaHalvedOnEntering) {
    ASSERT_NE(manager_, nullptr);
    defineMaskedStill(4);
    defineMaskedStill(5);
    EXPECT_EQ(enteredAlpha(4, false), 255);
    EXPECT_EQ(enteredAlpha(5, true), 127);
}

}  // namespace
