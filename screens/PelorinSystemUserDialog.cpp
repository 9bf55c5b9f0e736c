// The script dialogs on the main view: the background and the select
// layer built, the buttons attached, the open sound and the fade in, the
// pointer glided to the auto-select button, the wait for a button, and the
// fade out, the close sound and the taking down, which also runs when an
// exception (a quit) leaves the wait.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "adv/sound/UxSystemSEGuard.h"
#include "effects/FCAsyncEffect.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinDialogParam.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSIPanel2.h"

namespace {

// The input wait: navigation, the queue kept, no key release.
constexpr int kDialogWaitOptions = 7;
constexpr int kDialogEscape = 27;
// The result kinds in bits 16 to 19 of the wait's result: an item chosen,
// a key nobody took, the caller's event (which ends the dialog as a
// timeout does).
constexpr int kDialogKindShift = 16;
constexpr int kDialogKindMask = 0xF;
constexpr int kDialogKindChosen = 0;
constexpr int kDialogKindKey = 2;
constexpr int kDialogKindEvent = 7;
constexpr int kDialogCancelled = -1;
constexpr int kDialogTimedOut = -2;
// The layers: loaded hidden, faded to full; a picture of more than 8 bits
// keeps them (background), an empty select layer in full colour for
// full-colour buttons.
constexpr int kDialogShown = 16;
constexpr int kDialogNoKey = -2;
constexpr int kDialogProbeDepth = FCLayerViewport::kLayerProbeDepth;
constexpr int kDialogFullColour = 0x80;
constexpr int kDialogPaletteEntries = 256;
// The pointer's glide to the auto-select button: its time, its curve and
// its step; it aims at the middle of the button's first look (a strip of
// three looks: a sixth of its width).
constexpr pf::DWORD kDialogGlideTime = 250;
constexpr int kDialogGlideCurve = 2;
constexpr pf::DWORD kDialogGlideStep = 1;
constexpr int kDialogLookDivisor = 2 * FCLSIPanel2::kColumns;

// One dialog on the screen: what it made, taken down once at its end or
// when an exception leaves it.
class UserDialogScene {
public:
    UserDialogScene(PelorinSystem& system, const PelorinDialogParam& dialog, int fadeSlot)
        : system_(system), dialog_(dialog), fadeSlot_(fadeSlot), view_(*system.view()),
          viewport_(*view_.getViewport()) {}
    ~UserDialogScene() {
        try {
            takeDown(false);
        } catch (...) {
            // The exception on its way out is the one to pass on.
        }
    }
    UserDialogScene(const UserDialogScene&) = delete;
    UserDialogScene& operator=(const UserDialogScene&) = delete;

    void build();
    void open();
    void glideToAutoSelect();
    int wait(int flags, int timeout);
    // The fade out and the close sound waited for (at the normal end), the
    // input enabled again, the buttons deleted, the layers released.
    void takeDown(bool normalEnd);

private:
    bool separateSelect() const { return dialog_.selLayer() != dialog_.bgLayer(); }
    // A button's value when the chosen item is one of the select layer's
    // buttons; else -1.
    int buttonOf(int layer, int item) const;
    void buildSelectLayer();
    void fade(int level, int timeRegister);

    PelorinSystem& system_;
    const PelorinDialogParam& dialog_;
    const int fadeSlot_;
    scobjLayerViewport& view_;
    FCLayerViewport& viewport_;
    std::vector<std::unique_ptr<FCLSIPanel2>> buttons_;
    bool inputLimited_ = false;
    bool faded_ = false;
    bool done_ = false;
};

void UserDialogScene::build() {
    for (int i = 0; i < dialog_.buttons(); ++i) {
        auto button = std::make_unique<FCLSIPanel2>();
        const char* strip = dialog_.siName(i);
        if (strip == nullptr || !button->loadImage(strip, 0, kDialogNoKey)) button.reset();
        buttons_.push_back(std::move(button));
    }
    if (dialog_.bgName() != nullptr && scobjLayerViewport::isLayerIndex(dialog_.bgLayer()))
        view_.loadLayer(dialog_.bgLayer(), dialog_.bgName(), dialog_.bgX(), dialog_.bgY(), kDialogNoKey, 0, -1,
                        kDialogProbeDepth, 0, 0);
    if (separateSelect() && scobjLayerViewport::isLayerIndex(dialog_.selLayer())) buildSelectLayer();
    for (int i = 0; i < dialog_.buttons(); ++i) {
        FCLSIPanel2* button = buttons_[static_cast<std::size_t>(i)].get();
        if (button != nullptr)
            viewport_.setSelectItem(dialog_.selLayer(), dialog_.getValue(i), button, dialog_.siX(i),
                                    dialog_.siY(i), 0);
    }
}

void UserDialogScene::buildSelectLayer() {
    const int layer = dialog_.selLayer();
    if (dialog_.selName() != nullptr) {
        view_.loadLayer(layer, dialog_.selName(), dialog_.selX(), dialog_.selY(), kDialogNoKey, 0, -1, 0, 0, 0);
        return;
    }
    FCLSIPanel2* first = buttons_.empty() ? nullptr : buttons_.front().get();
    const bool fullColour = first != nullptr && first->getImage().surface24() != nullptr;
    const int w = dialog_.selWidth();
    const int h = dialog_.selHeight();
    view_.createLayer(layer, w, h, 0, 0, w, h, dialog_.selX(), dialog_.selY(), w, h, 0, 0, kDialogNoKey, 0, -1,
                      fullColour ? kDialogFullColour : 0);
    if (first == nullptr) return;
    FCLock hold(viewport_.getViewportLock());
    UxLayerSurface* target = view_.getLayerSurface(layer);
    if (target == nullptr) return;
    const UxLayerSurface& image = first->getImage();
    if (image.hasActiveAlpha()) target->createAlpha(kDialogNoKey, image.alphaMode() == 2, 0);
    if (image.surface8() != nullptr) target->setPaletteFromLayer(image, 0, kDialogPaletteEntries);
}

void UserDialogScene::fade(int level, int timeRegister) {
    // The background, and the select layer when it is another; a dialog
    // without a background fades its select layer alone.
    int first = scobjLayerViewport::isLayerIndex(dialog_.bgLayer()) ? dialog_.bgLayer() : -1;
    int second = separateSelect() && scobjLayerViewport::isLayerIndex(dialog_.selLayer()) ? dialog_.selLayer() : -1;
    if (first < 0) std::swap(first, second);
    if (first < 0) return;
    faded_ = true;
    const auto time = static_cast<pf::DWORD>(system_.correctSkipInt(system_.sreg(timeRegister), 0));
    system_.asyncSubsystem().tmFadeEngine(fadeSlot_, time, first, level, second, second >= 0 ? level : 0, -1, 0, -1,
                                          0);
}

void UserDialogScene::open() {
    UxSystemSEGuard sound(system_, dialog_.openSound(), true);
    if (scobjLayerViewport::isLayerIndex(dialog_.bgLayer()))
        view_.showLayer(dialog_.bgLayer(), FCLayerViewport::kNoTransition, 0);
    if (separateSelect() && scobjLayerViewport::isLayerIndex(dialog_.selLayer()))
        view_.showLayer(dialog_.selLayer(), FCLayerViewport::kNoTransition, 0);
    fade(kDialogShown, PelorinSystem::kSregWindowShowTime);
    sound.finish();
}

void UserDialogScene::glideToAutoSelect() {
    const int i = dialog_.autoValue();
    if (!system_.isEnableAutoMoveCursor() || i < 0 || i >= dialog_.buttons()) return;
    FCLSIPanel2* button = buttons_[static_cast<std::size_t>(i)].get();
    if (button == nullptr) return;
    FCPoint target;
    {
        FCLock hold(viewport_.getViewportLock());
        if (!viewport_.isLayerInUse(dialog_.selLayer())) return;
        FCRect rect;
        viewport_.getLayer(dialog_.selLayer())->getRects(nullptr, &rect);
        const UxLayerSurface& image = button->getImage();
        target = FCPoint(rect.getLeft() + dialog_.siX(i) + image.width() / kDialogLookDivisor,
                         rect.getTop() + dialog_.siY(i) + image.height() / 2);
    }
    FCPoint from;
    if (viewport_.getCursorPos(&from)) {
        const pf::DWORD start = pf::timeGetTime();
        for (pf::DWORD elapsed = 0; elapsed < kDialogGlideTime; elapsed = pf::timeGetTime() - start) {
            const int dx = FCAsyncEffect::calcInt(kDialogGlideCurve, target.x - from.x, elapsed, kDialogGlideTime);
            const int dy = FCAsyncEffect::calcInt(kDialogGlideCurve, target.y - from.y, elapsed, kDialogGlideTime);
            viewport_.setCursorPos(FCPoint(from.x + dx, from.y + dy));
            pf::Sleep(kDialogGlideStep);
        }
    }
    viewport_.setCursorPos(target);
}

int UserDialogScene::buttonOf(int layer, int item) const {
    if (layer != dialog_.selLayer()) return -1;
    for (int i = 0; i < dialog_.buttons(); ++i)
        if (buttons_[static_cast<std::size_t>(i)] != nullptr && dialog_.getValue(i) == item) return item;
    return -1;
}

int UserDialogScene::wait(int flags, int timeout) {
    viewport_.disableInputExcept(dialog_.selLayer());
    inputLimited_ = true;
    const bool cancellable = (flags & PelorinSystem::kDialogNoCancel) == 0;
    for (;;) {
        const int input = viewport_.waitInput(timeout, kDialogWaitOptions, 0, 0, nullptr, nullptr);
        // A quit ends the dialog whatever its flags say.
        if (input == FCLayerViewport::kResultBreak) return kDialogCancelled;
        if (input == FCLayerViewport::kResultTimeout) return kDialogTimedOut;
        if (input < 0) {
            if (cancellable) return kDialogCancelled;
            continue;
        }
        const int kind = (input >> kDialogKindShift) & kDialogKindMask;
        if (kind == kDialogKindEvent) return kDialogTimedOut;
        if (kind == kDialogKindKey && (input & 0xFFFF) == kDialogEscape) {
            if (cancellable) return kDialogCancelled;
            continue;
        }
        if (kind != kDialogKindChosen) continue;
        const int value = buttonOf((input >> 8) & 0xFF, input & 0xFF);
        if (value >= 0) return value;
    }
}

void UserDialogScene::takeDown(bool normalEnd) {
    if (done_) return;
    done_ = true;
    struct LayerGuard {
        UserDialogScene& scene;
        ~LayerGuard() {
            scene.buttons_.clear();
            if (scene.separateSelect() && scobjLayerViewport::isLayerIndex(scene.dialog_.bgLayer()))
                scene.view_.releaseLayer(scene.dialog_.bgLayer(), true);
            if (scobjLayerViewport::isLayerIndex(scene.dialog_.selLayer()))
                scene.view_.releaseLayer(scene.dialog_.selLayer(), true);
        }
    } layers{*this};
    // The one guard of the input: flushed and enabled again on every way
    // out, whatever the steps before it throw, before the buttons go.
    struct InputGuard {
        FCLayerViewport& viewport;
        int layer;
        bool limited;
        ~InputGuard() {
            viewport.flushInput();
            if (limited) viewport.enableInputExcept(layer, false);
        }
    } input{viewport_, dialog_.selLayer(), inputLimited_};
    viewport_.flushInput();
    if (normalEnd) {
        UxSystemSEGuard sound(system_, dialog_.closeSound(), true);
        fade(0, PelorinSystem::kSregWindowHideTime);
        sound.finish();
    } else if (faded_) {
        system_.asyncSubsystem().tmExitFade(fadeSlot_, false, false);
    }
}

}  // namespace

int PelorinSystem::showDialog(const PelorinDialogParam& dialog, int flags, int timeout, int fadeSlot) {
    if (view() == nullptr || view()->getViewport() == nullptr) return kDialogCancelled;
    UserDialogScene scene(*this, dialog, fadeSlot);
    scene.build();
    scene.open();
    scene.glideToAutoSelect();
    const int result = scene.wait(flags, timeout);
    scene.takeDown(true);
    return result;
}

int PelorinSystem::userDialog2(int count, int flags, int timeout, int fadeSlot, int openSound, int closeSound,
                               int bgLayer, int bgX, int bgY, const char* bgFile, int selLayer, const char* selFile,
                               int selX, int selY, int selW, int selH, int b0x, int b0y, int b0value,
                               const char* b0file, int b1x, int b1y, int b1value, const char* b1file, int b2x,
                               int b2y, int b2value, const char* b2file, int autoSelect) {
    PelorinDialogParam dialog;
    dialog.create(0, count, openSound, closeSound);
    dialog.setBg(bgLayer, bgX, bgY, bgFile);
    dialog.setSelect(selLayer, selX, selY, selW, selH, selFile);
    dialog.setSelectItem(0, b0value, b0x, b0y, b0file);
    dialog.setSelectItem(1, b1value, b1x, b1y, b1file);
    dialog.setSelectItem(2, b2value, b2x, b2y, b2file);
    dialog.setAutoSelectItem(autoSelect);
    return showDialog(dialog, flags, timeout, fadeSlot);
}

int PelorinSystem::userDialog(int count, int openSound, int closeSound, int bgLayer, int bgX, int bgY,
                              const char* bgFile, int selLayer, const char* selFile, int selX, int selY, int selW,
                              int selH, int b0x, int b0y, int b0value, const char* b0file, int b1x, int b1y,
                              int b1value, const char* b1file, int b2x, int b2y, int b2value, const char* b2file) {
    return userDialog2(count, 0, -1, 1, openSound, closeSound, bgLayer, bgX, bgY, bgFile, selLayer, selFile, selX,
                       selY, selW, selH, b0x, b0y, b0value, b0file, b1x, b1y, b1value, b1file, b2x, b2y, b2value,
                       b2file, -1);
}
