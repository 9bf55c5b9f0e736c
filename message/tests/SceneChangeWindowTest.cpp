// The scene fade-out and the change scene with the message window and the
// characters of message/'s managers: what the system object's entry sees
// while the screen is covered (the characters gone, the window cleared, or
// only faded when the clear runs through the fade), and the change
// scene's message clear at once and over a time.
#include <gtest/gtest.h>

#include <string>

#include "message/PelorinPrintManager.h"
#include "message/tests/StagingFixture.h"
#include "viewport/FCPrintArea.h"

namespace {

using Chara = PelorinAdvCharacter;

constexpr int kSceneWindowLayer = 139;
constexpr int kSceneFadeLayerField = 13;
constexpr int kSceneFadeLayer = 203;

class SceneChangeWindow : public message::test::StagingFixture {
protected:
    SceneChangeWindow() {
        onScenario([&] {
            system_->layerManager().setField(kSceneFadeLayerField, kSceneFadeLayer);
            printer_ = PelorinPrintManager::of(*system_);
            ASSERT_NE(printer_, nullptr);
            PelorinPrintManager::RPM_CREATE_ params;
            params.owner = system_.get();
            params.historyCount = 16;
            params.messageFont = &font_;
            printer_->create(params);
            system_->view()->createLayer(kSceneWindowLayer, 400, 160, 0, 0, 400, 160, 0, 400, 400, 160, 0, 0, 0, 16,
                                         -1, 0);
            printer_->layer(kSceneWindowLayer, 0, 0, 10, 20, 380, 120);
        });
    }
    // Text on the message layer, and character 4 entered at once.
    void fillScene() {
        defineStill(4, 0, 40, 80);
        runWatching([&] {
            manager_->chara(4)->enterB(0, 0, 3, Chara::kEffectImmediate);
            printer_->getPrintAreaPtr()->printText("abc");
        });
        ASSERT_TRUE(manager_->chara(4)->isEnter());
        ASSERT_TRUE(inked());
    }
    // Whether the message layer's picture holds any text.
    bool inked() {
        const FCVSurface& picture = *printer_->getPrintAreaPtr()->getTarget();
        for (int y = 0; y < picture.getHeight(); ++y) {
            for (int x = 0; x < picture.getWidth(); ++x) {
                if (picture.getPixel(x, y) != 0) return true;
            }
        }
        return false;
    }

    FontProperty font_;
    PelorinPrintManager* printer_ = nullptr;
};

// The flag word's fade-out always takes the characters off; without 0x4000
// the window is cleared before the entry, with it the window only fades
// there and is cleared (and back at full level) afterwards.
TEST_F(SceneChangeWindow, SceneFadeOutEntrySeesTheSceneSettled) {
    struct Case {
        pf::ULONG word;
        bool inkedAtEntry;
        bool fadedAtEntry;
    };
    const Case cases[] = {{0, false, false}, {0x4000, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        fillScene();
        const int characterLayer = manager_->chara(4)->layer();
        bool entered = true;
        bool layerUsed = true;
        bool inkedAtEntry = false;
        int windowLevel = -1;
        system_->onSceneEntryWord = [&](pf::ULONG) {
            entered = manager_->chara(4)->isEnter();
            FCLock hold(view().getViewportLock());
            layerUsed = inUse(characterLayer);
            inkedAtEntry = inked();
            windowLevel = level(kSceneWindowLayer);
        };
        runWatching([&] { system_->sceneFadeOut(300, c.word, 0, 0x000000, -1); });
        EXPECT_FALSE(entered);
        EXPECT_FALSE(layerUsed);
        EXPECT_EQ(inkedAtEntry, c.inkedAtEntry);
        EXPECT_EQ(windowLevel < 16, c.fadedAtEntry) << windowLevel;
        EXPECT_FALSE(inked());
        EXPECT_EQ(level(kSceneWindowLayer), 16);
        EXPECT_FALSE(inUse(kSceneFadeLayer));
    }
}

// changeScene's message clear: with no time at once, with one through a
// fade that the watch sees between the levels; cleared either way, the
// window back at full level.
TEST_F(SceneChangeWindow, ChangeSceneClearsTheWindow) {
    struct Case {
        pf::ULONG time;
        bool fadeSeen;
    };
    for (const Case& c : {Case{0, false}, Case{600, true}}) {
        SCOPED_TRACE(c.time);
        fillScene();
        bool between = false;
        runWatching([&] { system_->changeScene(UxAdvSystem::kChangeMessage, c.time, 0, -1, 0); },
                    [&] {
                        const int l = level(kSceneWindowLayer);
                        if (l > 0 && l < 16) between = true;
                    });
        EXPECT_EQ(between, c.fadeSeen);
        EXPECT_FALSE(inked());
        EXPECT_EQ(level(kSceneWindowLayer), 16);
        EXPECT_TRUE(manager_->chara(4)->isEnter());
    }
}

}  // namespace
