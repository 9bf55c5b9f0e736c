// UxLocalCtrl: the on-screen control panel of the game screen, up to 16
// controls (buttons, two-state toggles and sliders) on layers of the main
// viewport while the scenario runs, with 32 notify messages. The script
// defines the controls (createControl_0 to _3, defParts, setPopup);
// create binds the panel to its system object and builds every control's
// layer and widget; enter and leave fade the whole panel with a nesting
// counter; the skip, auto and log toggles follow the system's modes.
//
// Beside that the panel keeps the saved layer states of its controls
// (pushProp, changeProp, popProp), the control effects a widget shows or
// hides as it is enabled, disabled or changes state, and the control
// sounds, which are slots of the system object's sound-effect table.
//
// Everything runs on the scenario thread; the widgets are drawn and
// hit-tested by the viewport, under its lock.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/FCPosString.h"
#include "foundation/FCString.h"
#include "system/PelorinAction.h"
#include "system/SystemServices.h"
#include "viewport/FCLSINotify.h"

class FCCriticalSection;
class FCLayerSelectItem;
class FCLayerViewport;
class FCLSIHSlider;
class FCLSITogglePanel;
class LocalHolder;
class PelorinSelectItemProp;
class UxAdvSystem;
class UxLayerObject;
class UxSystemSE;
class scobjLayerViewport;

class UxLocalCtrl : public SystemServices::LocalCtrl {
public:
    static constexpr int kControls = 16;
    static constexpr int kParts = 9;
    static constexpr int kNotifyMessages = 32;
    static constexpr int kSoundSlots = 100;
    // Widget kinds.
    static constexpr int kButton = 0;
    static constexpr int kToggle = 1;
    static constexpr int kSlider = 2;
    // Control flags.
    static constexpr std::uint32_t kFlagLRChange = 0x1;
    static constexpr std::uint32_t kFlagQuestionDisable = 0x2;
    static constexpr std::uint32_t kFlagRoleBits = 0x4;
    static constexpr std::uint32_t kFlagInstantiated = 0x8;
    static constexpr std::uint32_t kFlagMaskFromImage = 0x10;
    static constexpr std::uint32_t kFlagOwnAlpha = 0x20;
    static constexpr std::uint32_t kFlagPopupRelative = 0x40;
    static constexpr std::uint32_t kFlagFullColourBase = 0x100;
    static constexpr std::uint32_t kRoleSave = 0x1000000;
    static constexpr std::uint32_t kRoleLoad = 0x2000000;
    static constexpr std::uint32_t kRoleSkip = 0x8000000;
    static constexpr std::uint32_t kRoleAuto = 0x10000000;
    static constexpr std::uint32_t kRoleLog = 0x20000000;
    static constexpr std::uint32_t kFlagWindowFadeStart = 0x40000000;
    // The popup layer of a control without a popup.
    static constexpr int kNoPopup = -2;
    // Effect triggers: show on enable/disable (0x1 picks disable), show on
    // the state in bits 0-3; hide on enable/disable (0x100 picks disable),
    // hide on the state in bits 8-11.
    static constexpr std::uint32_t kShowOnEnable = 0x40;
    static constexpr std::uint32_t kShowOnState = 0x80;
    static constexpr std::uint32_t kHideOnEnable = 0x4000;
    static constexpr std::uint32_t kHideOnState = 0x8000;

    // One part of a control's property menu: its image file (the text),
    // place, select item, action, widget type, parameter text and the
    // widget index while the menu is built.
    class UxMenuSIString : public FCString {
    public:
        using FCString::operator=;
        int x = 0;
        int y = 0;
        int item = -1;
        int action = -1;
        int widgetType = -1;
        FCString params;
        int widgetIndex = -1;
    };

    // One control. It owns its widget, its slider definition and its
    // effect, so it is not copyable. As the widget's listener it shows and
    // hides its effect.
    class UxLocalControlData : public FCLSINotify {
    public:
        UxLocalControlData();
        // Unregisters and deletes the effect, then the widget and the
        // slider definition.
        ~UxLocalControlData() override;
        UxLocalControlData(const UxLocalControlData&) = delete;
        UxLocalControlData& operator=(const UxLocalControlData&) = delete;

        // Code 2 (enabled), 3 (disabled) and 9 (state set) against the
        // effect triggers.
        void notify(FCLayerSelectItem* item, int code, int value) override;

        // Undefined: every owned object deleted and every field as after
        // construction.
        void reset();
        bool isDefined() const { return id >= 0; }
        // A layer of 0 or below clears the popup.
        void setPopup(int layer, const char* file, int x, int y);
        // The base image into the control's layer; false when there is
        // none to load or no viewport.
        bool buildLayer(scobjLayerViewport* view);
        // The widget of the kind built with the start value (the previous
        // one deleted first); false when nothing was built.
        bool createWidget(PelorinSystem& system, int value);
        // The built widget put into the control's layer.
        void attachWidget(scobjLayerViewport& view);
        // The widget deleted under its viewport's lock.
        void deleteWidget();
        // Billboard 0 of a widget with a popup hidden.
        void hidePopup(FCLayerViewport* viewport);
        // The effect registered with a button or toggle (again), or not.
        void registerEffect();
        void unregisterEffect();
        void deleteEffect();
        // The widget's state, 0 without a widget.
        int widgetState() const;
        // The lock of the viewport the widget is attached to; null while
        // it is not attached.
        FCCriticalSection* widgetLock() const;

        // ---- Property menu parts (first match in part order; -1 none) ----

        int partByItem(int menuItem) const;
        int widgetIndexByItem(int menuItem) const;
        int itemByAction(int partAction) const;
        int widgetIndexByAction(int partAction) const;
        // -1 for a part above 8.
        int partAction(int part) const;
        bool hasPartAction(int partAction) const;
        // The part's action, and its values (the parameter text before
        // "@") split at "," into at most five fields, blanks and TABs
        // trimmed, the fifth taking the rest: p0-p3 the numbers of the
        // first four, s0 the fifth. All zero, s0 empty and -1 for a part
        // above 8.
        int getPartParams(int part, int& p0, int& p1, int& p2, int& p3, FCString& s0) const;
        // Each toggle of the set (its parameter is its part number) brought
        // to 1 when its part has the item, else to 0; item -1 turns all off.
        void selectRadio(int menuItem, FCLSITogglePanel* const toggles[], int count) const;

        int id = -1;
        int item = -1;
        int layer = -1;
        UxPosString base;
        UxPosString widgetImage;
        int kind = -1;
        int wavL = -1;
        int wavR = -1;
        PelorinAction left;
        PelorinAction right;
        std::uint32_t flags = 0;
        std::unique_ptr<PelorinSelectItemProp> slider;
        UxPosString menuBackground;
        UxPosString menuItems;
        int menuLayer = -1;
        FCString menuAnimation;
        int key1 = -1;
        int key2 = -1;
        UxMenuSIString parts[kParts];
        std::unique_ptr<FCLayerSelectItem> widget;
        UxPosString popup;
        int popupLayer = kNoPopup;
        std::unique_ptr<UxLayerObject> effect;
        int listenerId = -1;
        std::uint32_t triggers = 0;

    private:
        bool createButton();
        bool createToggle();
        bool createSlider(PelorinSystem& system, int value);
        // The popup image on its layer and on billboard 0 of the widget.
        void placePopup(PelorinSystem& system);
    };

    // The saved state of one control's layer.
    struct SavedLayer {
        int index = -1;
        int x = 0;
        int y = 0;
        int alpha = 0;
        int inputCount = 0;
    };

    UxLocalCtrl();
    // Detaches and destroys every control.
    ~UxLocalCtrl() override;
    UxLocalCtrl(const UxLocalCtrl&) = delete;
    UxLocalCtrl& operator=(const UxLocalCtrl&) = delete;

    // The maker installed for the system objects.
    static std::unique_ptr<SystemServices::LocalCtrl> make();

    // ---- Queries ----

    // Control 0 to 15; null for any other index.
    const UxLocalControlData* control(int index) const;
    // Notify message 0 to 31; null for any other id.
    const UxPosString* notifyMessage(int id) const;
    const SavedLayer* savedLayer(int index) const;
    bool isValid() const { return owner_ != nullptr; }
    bool isShow() const { return hideCount_ <= 0; }
    int hideCount() const { return hideCount_; }
    static int number() { return kControls; }
    static bool isValidControlId(int id) { return static_cast<unsigned>(id) < static_cast<unsigned>(kControls); }
    static bool isValidNotifyId(int id) { return static_cast<unsigned>(id) < static_cast<unsigned>(kNotifyMessages); }
    static bool isValidSoundId(int id) { return static_cast<unsigned>(id) < static_cast<unsigned>(kSoundSlots); }
    bool isValidControl(int index) const { return control(index) != nullptr && control(index)->isDefined(); }
    int getKind(int index) const { return control(index) != nullptr ? control(index)->kind : -1; }
    int index2actionL(int index) const { return control(index) != nullptr ? control(index)->left.getId() : -1; }
    int index2actionR(int index) const { return control(index) != nullptr ? control(index)->right.getId() : -1; }
    int saveControlId() const { return saveIndex_; }
    int skipControlId() const { return skipIndex_; }
    int autoControlId() const { return autoIndex_; }
    int logControlId() const { return logIndex_; }
    bool isRecollection() const { return (mode_ & kModeRecollection) != 0; }
    int recollectionControlId() const override { return isRecollection() ? saveIndex_ : -1; }
    // The left action id of the first control with the item; -1 none.
    int menu2actionL(int item) const;
    // False for an id above 31 or an empty message.
    bool getCtrlInfoDialogParam(int id, FCString& text, int& x, int& y) const;
    // A slider's value; -1 for another kind or without widget.
    int getSliderValue(int index) const;

    // ---- Widgets ----

    // Nothing (and state 0) for a control without widget.
    void flip(int index, bool redraw);
    void setPattern(int index, int state, bool redraw);
    int getPattern(int index) const;
    void setSliderValue(int index, int value, bool redraw);
    void skipFlip(bool redraw) { flip(skipIndex_, redraw); }
    void autoFlip(bool redraw) { flip(autoIndex_, redraw); }
    void logFlip(bool redraw) { flip(logIndex_, redraw); }
    int skipCondition() const { return getPattern(skipIndex_); }
    int autoCondition() const { return getPattern(autoIndex_); }
    int logCondition() const { return getPattern(logIndex_); }

    // ---- The panel (the system object's calls) ----

    void create(PelorinSystem& system) override;
    bool isCreated() const override { return isValid(); }
    void destroy() override;
    void setSystem(PelorinSystem& system) override { system_ = &system; }
    // Type 2 with slot 0-99: the sound of that slot; type 3 with id 0-31:
    // notify message {text, value1, value2}; anything else nothing.
    void defParts(int type, int index, const char* text, const char* ignored, int value1, int value2,
                  int ignored2) override;
    void cnSkip(int on, bool update) override;
    void cnAuto(int on, bool update) override;
    void cnLog(int on, bool update) override;
    // The skip or auto toggle is on.
    bool isMode() const override { return isSkip() || isAuto(); }
    bool isSkip() const override { return skipCondition() != 0; }
    bool isAuto() const override { return autoCondition() != 0; }
    int enter(int time, int flags, int slot) override;
    int leave(int time, int flags, int slot) override;
    bool isShown() const override { return isShow(); }
    void initView() override;
    void initControlPosition() override;
    void clearBillboard() override;
    // Codes 1 and 256 reset the toggles with action 268 (index -1: all).
    void notify(int code, int index) override;
    void enterQuestion() override;
    void leaveQuestion() override;
    void enterRecollection() override;
    void leaveRecollection() override;
    void disableSaveControl() override { enableControls(&UxLocalCtrl::isSaveControl, false); }
    void enableSaveControl() override { enableControls(&UxLocalCtrl::isSaveControl, true); }
    void disableLoadControl() override { enableControls(&UxLocalCtrl::isLoadControl, false); }
    void enableLoadControl() override { enableControls(&UxLocalCtrl::isLoadControl, true); }
    int key2index(int key) const override;
    int menu2index(int item) const override;
    bool getActionL(PelorinAction& out, int index) const override;
    bool getActionR(PelorinAction& out, int index) const override;
    int index2wavL(int index) const override { return control(index) != nullptr ? control(index)->wavL : -1; }
    int index2wavR(int index) const override { return control(index) != nullptr ? control(index)->wavR : -1; }
    bool isLRChangeTarget(int index) const override {
        return control(index) != nullptr && (control(index)->flags & kFlagLRChange) != 0;
    }
    // The actions of the save and load lists: their controls and menu
    // buttons go disabled while saving or loading is forbidden.
    static bool isSaveAction(int id);
    static bool isLoadAction(int id);

    // ---- Property menus (UxLocalCtrlProp.cpp) ----

    // The property menu of control index opened on its two layers and run
    // until a part ends it: the part's action with its values in p0-p3 and
    // its text in s0 (all cleared first), or -1 (Esc, Q, Z, a cancel, a
    // control without menu). Window mode, waits, skip modes, local flags
    // and the actions 145-148 and 151-154 (run with flags and holder) take
    // effect inside. Every way out flushes the input, enables the other
    // layers again and closes the menu; an exception then travels on.
    int prop(int index, int& p0, int& p1, int& p2, int& p3, FCString& s0, int flags, LocalHolder& holder) override;
    // The menu's widgets while it is open (null outside a call, or for a
    // widget number of another type).
    FCLayerSelectItem* propButton(int number) const;
    FCLSITogglePanel* propToggle(int number) const;
    FCLSIHSlider* propSlider(int number) const;
    // How the control's menu opens in the system screens' show mode: mode
    // 2 (its opening animation) falls back to 1 (a fade) without items
    // picture or without an animation file.
    static int propOpenMode(int showMode, const UxLocalControlData& c);

    // ---- Definitions (an index above 15 is ignored) ----

    void createControl_0(int index, int item, int layer, std::uint32_t flags) override;
    void createControl_1(int index, const char* file, int x, int y, const char* file2, int x2, int y2, int kind,
                         int wavL, int wavR, const PelorinAction& left, const PelorinAction& right) override;
    void createControl_2(int index, int menuLayer, const char* bgFile, int bgX, int bgY, const char* itemsFile,
                         int itemsX, int itemsY, const char* animFile, int key1, int key2) override;
    // The parameter text: its part before the first "@" with every ";" as
    // ",", then "@" and the part after it (both trimmed of blanks and TABs).
    void createControl_3(int index, int part, const char* file, int x, int y, int item, int action,
                         int widgetType, const char* params) override;
    void setPopup(int index, int layer, const char* file, int x, int y) override;
    // The control's layer and widget built and faded in over the time.
    void instantiateControl(int index, int time) override;
    // The control's layer faded out over the time, then everything of it
    // released and the record undefined.
    void destroyControl(int index, int time) override;
    // setPattern with 1 or 0.
    void setControlState(int index, bool on, bool update) override { setPattern(index, on ? 1 : 0, update); }

    // ---- Layer states ----

    void pushProp() override;
    // Entries "index.x.y.alpha.options" separated by ";" (null: the saved
    // records), at once when either slot is -1, else moved and faded over
    // the time on the slots.
    void changeProp(int time, int moveSlot, int fadeSlot, const char* text) override;
    void popProp(int time, int moveSlot, int fadeSlot) override;

    // ---- Control effects (index -1: every control, where shown) ----

    void createCtrlEffect(int index, UxAdvSystem* owner, int layer, std::uint32_t flags, int x, int y,
                          const char* file, int value) override;
    void prepareCtrlEffectAction(int index, int kind, std::uint32_t triggers, int slot, const char* file,
                                 int value2, int value3, const char* file2) override;
    void enterCtrlEffect(int index) override;
    void leaveCtrlEffect(int index) override;
    void destroyCtrlEffect(int index) override;

    // ---- Control sounds (slots of the system's sound-effect table) ----

    // The system object's table; null without one.
    UxSystemSE* getSystemSEObject() const;
    void registerSystemSE(int slot, int soundId, const char* description, const char* alternatives);
    // Consecutive slots from first, one per word of the list; with
    // subSeparators a word's further numbers are its random alternatives.
    void setCtrlSound(int first, const char* list, const char* separators, const char* subSeparators) override;
    // One slot's sound alone.
    void setCtrlSound(int slot, int soundId) override;
    void setCtrlSoundMute(int slot, bool mute) override;
    // The sound the slot yields; -1 when muted, undefined or above 99.
    int getCtrlSound(int slot) const override;
    bool isPlayableSoundId(int slot) const;

private:
    static constexpr std::uint32_t kModeRecollection = 0x1;
    // The parts' select items go on the menu's upper layer, and unused slot
    // buttons are not dimmed.
    static constexpr std::uint32_t kFlagMenuUpperItems = 0x80;
    // The quick-slot buttons of a menu (actions 8 to 10).
    static constexpr int kPropSlotButtons = 3;

    // The open menu: its widgets by number (one array per type) and what
    // its building found.
    struct PropMenu {
        std::unique_ptr<FCLayerSelectItem> buttons[kParts];
        std::unique_ptr<FCLSITogglePanel> toggles[kParts];
        std::unique_ptr<FCLSIHSlider> sliders[kParts];
        // The part numbers of the quick-slot buttons; -1 none.
        int slotParts[kPropSlotButtons] = {-1, -1, -1};
        bool hasSlider = false;
    };
    class PropLoop;

    // Opens the menu of control index and reports its input range; false
    // for an index above 15, an undefined control or one without items
    // image.
    bool enterProp(int index, int& from, int& to, LocalHolder& holder);
    // Fades the menu's layers out, deletes its widgets and releases both
    // layers (also when the fade is cut short).
    void leaveProp(int index);
    // Every widget of the menu deleted; the arrays empty.
    void destroyPropMenu();
    // The rectangle, clipped to the layer's picture, dimmed to half alpha.
    void invalidPropMenu(int layer, int x, int y, int w, int h);
    // Up to count menu toggles, in widget order, whose part action lies in
    // lo..hi (the rest null); true when one was found.
    bool createCtrlRangeArray(FCLSITogglePanel* out[], int count, int index, int lo, int hi) const;
    bool createScreenCtrlArray(FCLSITogglePanel* out[], int count, int index) const;
    bool createSkipOnCtrlArray(FCLSITogglePanel* out[], int count, int index) const;
    bool createSkipOffCtrlArray(FCLSITogglePanel* out[], int count, int index) const;
    // The steps of enterProp: the layers and widgets; their opening by the
    // show mode; the start states of toggles, screen pair, slot buttons
    // and skip sets.
    void buildPropMenu(UxLocalControlData& c, int& from, int& to, LocalHolder& holder);
    bool buildPropPart(UxLocalControlData& c, int n, int number, LocalHolder& holder);
    bool isPropButtonDisabled(const UxMenuSIString& part, const FCString& values) const;
    void openPropMenu(const UxLocalControlData& c);
    void initPropStates(const UxLocalControlData& c);
    // The menu toggle of the part with the action; null without one.
    FCLSITogglePanel* propToggleByAction(const UxLocalControlData& c, int partAction) const;
    // The toggle brought to the state (only when it differs).
    static void setPropToggle(FCLSITogglePanel* toggle, int state);
    // The window and full-screen toggles in line with the screen mode: the
    // current mode's item disabled, the other enabled.
    void syncPropScreenPair(const UxLocalControlData& c, bool fullScreen, bool advance);

    UxLocalControlData* edit(int index);
    scobjLayerViewport* view() const;
    FCLayerViewport* viewport() const;
    // The defined controls (those with a layer when asked).
    bool anyDefined() const;
    // The start value of a control's widget.
    int startValue(const UxLocalControlData& c) const;
    // Whether the control has a role by its flags or its left action.
    bool hasRole(const UxLocalControlData& c, std::uint32_t roleBit, int actionA, int actionB) const;
    bool isSaveControl(const UxLocalControlData& c) const;
    bool isLoadControl(const UxLocalControlData& c) const;
    bool isRecollectionControl(const UxLocalControlData& c) const;
    bool isQuestionControl(const UxLocalControlData& c) const { return (c.flags & kFlagQuestionDisable) != 0; }
    void enableControls(bool (UxLocalCtrl::*which)(const UxLocalControlData&) const, bool enable);
    // A role's toggle set towards the request; whether it changed.
    bool turnRole(int index, int on);
    void updateControl(int index);
    void assignRoles(int index);
    // A layer's time: -1 takes the system register, then skip correction.
    int fadeTime(int time, int reg) const;
    // The index's control when defined, or every defined one for -1.
    template <class Each>
    void forEach(int index, Each each);

    PelorinSystem* owner_ = nullptr;
    PelorinSystem* system_ = nullptr;
    int hideCount_ = 1;
    UxLocalControlData controls_[kControls];
    std::uint32_t mode_ = 0;
    int skipIndex_ = -1;
    int autoIndex_ = -1;
    int logIndex_ = -1;
    int saveIndex_ = -1;
    SavedLayer saved_[kControls];
    UxPosString notify_[kNotifyMessages];
    PropMenu menu_;
};

template <class Each>
inline void UxLocalCtrl::forEach(int index, Each each) {
    if (index == -1) {
        for (UxLocalControlData& c : controls_)
            if (c.isDefined()) each(c);
        return;
    }
    UxLocalControlData* c = edit(index);
    if (c != nullptr && c->isDefined()) each(*c);
}
