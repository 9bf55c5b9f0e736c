// PelorinSystem::ConfigScreenParts: what one built-in configuration
// screen made and the state of its loop: the menu's buttons, the page
// shown, the sound record the sound pages keep the game's sounds in, and
// the sound tests running. At its end, or when an exception leaves the
// screen, everything is taken down.
#pragma once

#include <memory>
#include <vector>

#include "system/PelorinSystem.h"
#include "viewport/FCLayerSelectItem.h"

class FCLayerViewport;

struct PelorinSystem::ConfigScreenParts {
    ConfigScreenParts(PelorinSystem& owner, SystemServices::ConfigView& view, int pageFlag)
        : system(owner), layout(view), option(pageFlag) {}
    ~ConfigScreenParts();
    ConfigScreenParts(const ConfigScreenParts&) = delete;
    ConfigScreenParts& operator=(const ConfigScreenParts&) = delete;

    // Levels of a shown and a hidden layer; the fade and delta slots of
    // the screen's layers; setting 1's show modes; page 0's full-screen
    // toggle.
    static constexpr int kShown = 16;
    static constexpr int kHidden = 0;
    static constexpr int kFadeSlot = 1;
    static constexpr int kDeltaSlot = 2;
    static constexpr int kAtOnce = 0;
    static constexpr int kFade = 1;
    static constexpr int kDelta = 2;
    static constexpr int kFullScreenId = 117;
    // The wait's report of a slider let go after a drag: this kind with
    // the item (layer << 8 | item) in the low 16 bits.
    static constexpr int kDragEnd = 0x60000;

    // Page 0's check toggles by their parameter: the default skip mode (on
    // for mode 2), or the local flag checkFlag gives (-1: none).
    static constexpr int kSkipModeParam = 120;
    static int checkFlag(int param);

    // The layer's select item enabled or disabled where that changes.
    static void enableItem(FCLayerViewport& viewport, int layer, int id, bool enable);
    static bool isItemEnabled(FCLayerViewport& viewport, int layer, int id);
    // The pages whose sound tests play alone.
    static bool isSoundPage(int page) { return page == 2 || page == 3; }
    // The layers faded out (waited for at the normal end), the game's
    // sounds back after a sound page, the input outside the screen enabled
    // again, the widgets deleted and the layers released; once.
    void finish(bool normal);

    PelorinSystem& system;
    SystemServices::ConfigView& layout;
    const int option;
    int page = -1;
    UxAdvSystem::SoundInfo record;
    bool musicTest = false;
    bool envTest = false;
    bool loopTest = false;
    // The voice entry whose test runs; -1 none.
    int voiceTest = -1;
    std::vector<std::unique_ptr<FCLayerSelectItem>> buttons;
    std::unique_ptr<FCLayerSelectItem> exit;
    int inputFrom = 0;
    int inputTo = 0;
    bool layersMade = false;
    bool inputLimited = false;
    bool done = false;
};
