// The demo's gallery, played in process on the fake clock: the system
// menu's "ギャラリー" over Hana's first line shows the page of two
// thumbnails, the room's open and Hana-at-the-window's locked (disabled,
// in its locked look, a click on it opening nothing); the right button
// goes back to the story. On the "yes" road the story shows that picture;
// at the offer the menu's gallery shows its entry open, a click on it
// shows the picture over the whole screen (ImageMagick compares it with
// the picture's PNG), the return button comes back to the page, the right
// button back to the offer, whose "おわる" ends the game with 0.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "adv/state/PelorinResManager.h"
#include "game/tests/DemoGameFixture.h"

namespace {

using namespace demo_game;

// The gallery's page as block 910 of the scripts lays it out: its layer,
// the two entries' select items and their thumbnails' places (240 x 180).
constexpr int kGalleryPageLayer = kDemoGalleryPageLayer;
constexpr int kGalleryRoomEntry = 10;
constexpr int kGalleryEventEntry = 11;
constexpr int kGalleryEventThumbX = 440 + 120;
constexpr int kGalleryEventThumbY = 200 + 90;
constexpr char kGalleryEventThumbnail[] = "440,200 679,379";
// The event picture the "yes" road shows.
constexpr int kGalleryEventCg = 303;
// The opened entry as gallery.layout.zpw lays it out: the layer of its
// return button (the fifth from 210), the button 100 x 44 at (690, 546).
constexpr int kGalleryReturnLayer = 214;
constexpr int kGalleryReturnX = 690 + 50;
constexpr int kGalleryReturnY = 546 + 22;
constexpr char kGalleryReturnButton[] = "690,546 789,589";
// The system menu's gallery button (the fifth of the first column), and a
// point away from the menu and the thumbnails for the right button.
constexpr int kGalleryMenuGalleryX = 170 + 110;
constexpr int kGalleryMenuGalleryY = 110 + 4 * 60 + 24;
constexpr int kGalleryAwayX = 60;
constexpr int kGalleryAwayY = 140;
constexpr int kGalleryFirstMessage = 1;
constexpr int kGalleryOfferBlock = 45;
constexpr int kGalleryQuestionLayer = 155;

// The page is shown with both thumbnails on it, the game waiting.
bool galleryPageShown() {
    if (!demoLayerShown(kGalleryPageLayer) || !DemoPlayer::waiting()) return false;
    FCLayerViewport* view = FCUlvex::instance()->getHostBlock().mainViewport.load();
    FCLock hold(view->getViewportLock());
    FCLayerSurface& layer = *view->getLayer(kGalleryPageLayer);
    FCLayerSurface::LayerLock items(layer);
    return layer.getSelectItem(kGalleryRoomEntry) != nullptr && layer.getSelectItem(kGalleryEventEntry) != nullptr;
}

bool galleryEntryEnabled(int entry) {
    FCLayerViewport* view = FCUlvex::instance()->getHostBlock().mainViewport.load();
    FCLock hold(view->getViewportLock());
    return view->isItemEnabled(kGalleryPageLayer << 8 | entry);
}

bool galleryRunOpen() { return demoLayerShown(kGalleryReturnLayer) && DemoPlayer::waiting(); }

// The menu's gallery button while the menu is shown, nothing while the
// gallery's page is, else `open` (which opens the menu).
std::function<void(DemoPlayer&)> galleryMenuGallery(std::function<void(DemoPlayer&)> open) {
    return [open = std::move(open)](DemoPlayer& p) mutable {
        if (demoLayerShown(kDemoMenuLayer)) p.click(kGalleryMenuGalleryX, kGalleryMenuGalleryY);
        else if (!demoLayerShown(kGalleryPageLayer)) open(p);
    };
}

// A click sent once; `sent` tells the step's goal it has had its round.
std::function<void(DemoPlayer&)> galleryClickOnce(int x, int y, std::atomic<bool>& sent) {
    return [x, y, &sent](DemoPlayer& p) {
        if (!sent) p.click(x, y);
        sent = true;
    };
}

// What the run saw.
struct GallerySeen {
    std::atomic<int> lockedBefore{-1};
    std::atomic<int> roomOpenBefore{-1};
    std::atomic<bool> lockedClicked{false};
    std::atomic<int> lockedClickOpened{-1};
    std::atomic<int> eventSeen{-1};
    std::atomic<int> openAfter{-1};
    DemoFrame lockedPage;
    DemoFrame openPage;
    DemoFrame picture;
};

TEST_F(DemoGame, TheGalleryOpensAnEntryOnlyOnceItsPictureHasBeenSeen) {
    GallerySeen seen;
    const std::string host = drive_.host() + "/";
    const std::string root = drive_.root();
    const auto frame = [host, root](DemoFrame& out, const char* name, std::function<bool()> point) {
        return [&out, name, host, root, printed = demoPrintedAt(std::move(point))]() mutable {
            if (!out.path.empty()) return true;
            return printed() && DemoPlayer::waiting() && demoTakeFrame(host + name, root + name, out);
        };
    };
    const auto rightClick = [](DemoPlayer& p) { p.rightClick(kGalleryAwayX, kGalleryAwayY); };
    DemoPlayer player({
        {"the title's answer", [](DemoPlayer& p) { p.key('1'); },
         [] { return demoRegister(kDemoTitleRegister) == 1; }},
        {"Hana's first line", [](DemoPlayer&) {}, [] { return demoWaitingIn(kGalleryFirstMessage); }},
        {"the menu's gallery before the picture is seen", galleryMenuGallery(rightClick),
         [&seen] {
             if (!galleryPageShown()) return false;
             seen.lockedBefore = galleryEntryEnabled(kGalleryEventEntry) ? 0 : 1;
             seen.roomOpenBefore = galleryEntryEnabled(kGalleryRoomEntry) ? 1 : 0;
             return true;
         }},
        {"the page shown whole", [](DemoPlayer&) {}, frame(seen.lockedPage, "locked.png", galleryPageShown)},
        {"a click on the locked entry", galleryClickOnce(kGalleryEventThumbX, kGalleryEventThumbY, seen.lockedClicked),
         [&seen] {
             // Judged once the game waits on the page or in an opened
             // entry; between two of its waits neither shows, so look
             // again in the next round.
             if (!seen.lockedClicked) return false;
             const bool opened = galleryRunOpen();
             if (!opened && !galleryPageShown()) return false;
             seen.lockedClickOpened = opened ? 1 : 0;
             return true;
         }},
        {"the right button back to the story", rightClick,
         [] { return !demoLayerShown(kGalleryPageLayer) && demoWaitingIn(kGalleryFirstMessage); }},
        {"answer 1", demoKeyAndClicks('1'), [] { return demoBlock() == kDemoYesBlockId; }},
        {"the messages to the offer", [](DemoPlayer& p) { p.click(kDemoMessageX, kDemoMessageY); },
         [&seen] {
             if (demoBlock() != kGalleryOfferBlock || !demoLayerShown(kGalleryQuestionLayer) || !DemoPlayer::waiting()) return false;
             seen.eventSeen = demoSystem()->resourceManager().isExperienceCg(kGalleryEventCg) ? 1 : 0;
             return true;
         }},
        {"the offer's menu and its gallery", galleryMenuGallery(demoKeyAndClicks('3')),
         [&seen] {
             if (!galleryPageShown()) return false;
             seen.openAfter = galleryEntryEnabled(kGalleryEventEntry) ? 1 : 0;
             return true;
         }},
        {"the page shown whole again", [](DemoPlayer&) {}, frame(seen.openPage, "open.png", galleryPageShown)},
        {"a click on the entry", [](DemoPlayer& p) { p.click(kGalleryEventThumbX, kGalleryEventThumbY); }, galleryRunOpen},
        {"the picture shown whole", [](DemoPlayer&) {}, frame(seen.picture, "picture.png", galleryRunOpen)},
        {"the return button", [](DemoPlayer& p) { p.click(kGalleryReturnX, kGalleryReturnY); },
         [] { return !demoLayerShown(kGalleryReturnLayer) && galleryPageShown(); }},
        {"the right button back to the offer", rightClick,
         [] { return !demoLayerShown(kGalleryPageLayer) && demoLayerShown(kGalleryQuestionLayer) && DemoPlayer::waiting(); }},
        {"the offer's \"おわる\"", demoKeyAndClicks('2'), [] { return false; }},
    });
    const int exitCode = runDemoGame();
    player.stop();
    EXPECT_GE(player.stepsReached(), 14u) << "stuck at " << player.stuckAt();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(seen.roomOpenBefore.load(), 1);
    EXPECT_EQ(seen.lockedBefore.load(), 1);
    EXPECT_EQ(seen.lockedClickOpened.load(), 0);
    EXPECT_EQ(seen.eventSeen.load(), 1);
    EXPECT_EQ(seen.openAfter.load(), 1);

    // The locked entry in its third look, the open one in its first, each
    // on the page where block 910 puts it.
    const std::string pictures = DEMO_PNG_DIR;
    const auto thumbnail = [&](const char* name, int look) {
        const std::string reference = host + name;
        const std::string compose = "convert '" + pictures + "/gbg.png' \\( '" + pictures +
                                    "/tn0001.png' -crop 240x180+" + std::to_string(240 * look) +
                                    "+0 +repage \\) -geometry +440+200 -composite '" + reference + "'";
        EXPECT_EQ(std::system(compose.c_str()), 0);
        return reference;
    };
    ASSERT_FALSE(seen.lockedPage.path.empty());
    EXPECT_EQ(demoDifference(seen.lockedPage.path, thumbnail("locked-reference.png", 2), kGalleryEventThumbnail, true), 0);
    ASSERT_FALSE(seen.openPage.path.empty());
    EXPECT_EQ(demoDifference(seen.openPage.path, thumbnail("open-reference.png", 0), kGalleryEventThumbnail, true), 0);
    // The opened entry: the picture over the whole screen, the return
    // button aside.
    ASSERT_FALSE(seen.picture.path.empty());
    EXPECT_EQ(demoDifference(seen.picture.path, pictures + "/event.png", kGalleryReturnButton, false), 0);
}

}  // namespace
