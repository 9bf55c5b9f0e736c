// UxLocalCtrl: the on-screen control panel of the game screen, up to 16
// controls (buttons, toggles, sliders) on layers of the main viewport, and
// 32 notify messages. This form keeps what the script defines of each
// control (its item, layer and flags, pictures, kind, sounds, actions,
// menu, keys, menu parts and popup) and of the notify messages; drawing the
// controls and running them comes with the drawn panel, so creating the
// panel binds it to its system object and builds nothing. The system
// sound-effect table is the system object's own.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/FCString.h"
#include "system/PelorinAction.h"
#include "system/SystemServices.h"

class UxLocalCtrl : public SystemServices::LocalCtrl {
public:
    static constexpr int kControls = 16;
    static constexpr int kParts = 9;
    static constexpr int kNotifyMessages = 32;
    // Control flags: a target of the left/right exchange (local flag 4);
    // the widget was built (instantiateControl).
    static constexpr std::uint32_t kFlagLRChange = 0x1;
    static constexpr std::uint32_t kFlagInstantiated = 0x8;
    // The popup layer of a control without a popup.
    static constexpr int kNoPopup = -2;

    // A text with a place.
    struct PosString {
        FCString text;
        int x = 0;
        int y = 0;
    };
    struct MenuPart {
        PosString image;
        int item = -1;
        int action = -1;
        int widgetType = -1;
        FCString params;
    };
    struct Control {
        int id = -1;
        int item = -1;
        int layer = -1;
        std::uint32_t flags = 0;
        PosString base;
        PosString widget;
        int kind = -1;
        int wavL = -1;
        int wavR = -1;
        PelorinAction left;
        PelorinAction right;
        int menuLayer = -1;
        PosString menuBackground;
        PosString menuItems;
        FCString menuAnimation;
        int key1 = -1;
        int key2 = -1;
        MenuPart parts[kParts];
        PosString popup;
        int popupLayer = kNoPopup;
        // The time of the last fade in of its widget.
        int instantiateTime = 0;
        // The state set from outside (setControlState).
        bool state = false;
    };

    // The maker installed for the system objects.
    static std::unique_ptr<SystemServices::LocalCtrl> make();

    // Control 0 to 15; null for any other index.
    const Control* control(int index) const;
    bool isValidControl(int index) const { return control(index) != nullptr && control(index)->id >= 0; }
    // Notify message 0 to 31; null for any other id.
    const PosString* notifyMessage(int id) const;
    // The index and time of the last destroyControl of a control (-1: none).
    int lastDestroyedIndex() const { return lastDestroyedIndex_; }
    int lastDestroyTime() const { return lastDestroyTime_; }

    void create(PelorinSystem& system) override;
    bool isCreated() const override { return owner_ != nullptr; }
    void destroy() override { owner_ = nullptr; }
    // Type 3 with index 0 to 31 sets notify message index to {text,
    // value1, value2}; every other type does nothing here.
    void defParts(int type, int index, const char* text, const char* ignored, int value1, int value2,
                  int ignored2) override;
    void cnSkip(int, bool) override {}
    void cnAuto(int, bool) override {}
    void cnLog(int, bool) override {}
    bool isMode() const override { return false; }
    void destroyCtrlEffect(int) override {}
    void popProp(int, int, int) override {}
    void initControlPosition() override {}
    void initView() override {}
    int key2index(int key) const override;
    // The first control whose item is the value; -1 none.
    int menu2index(int item) const override;
    bool getActionL(PelorinAction& out, int index) const override;
    bool getActionR(PelorinAction& out, int index) const override;
    int index2wavL(int index) const override { return control(index) != nullptr ? control(index)->wavL : -1; }
    int index2wavR(int index) const override { return control(index) != nullptr ? control(index)->wavR : -1; }
    // Control flag 0x1.
    bool isLRChangeTarget(int index) const override {
        return control(index) != nullptr && (control(index)->flags & kFlagLRChange) != 0;
    }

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
    // A defined control is marked built.
    void instantiateControl(int index, int time) override;
    // A defined control undefined.
    void destroyControl(int index, int time) override;
    // A defined control keeps the state; its select item, when the main
    // viewport holds it, takes it (1 on, 0 off).
    void setControlState(int index, bool on, bool update) override;

private:
    Control* edit(int index);

    PelorinSystem* owner_ = nullptr;
    Control controls_[kControls];
    PosString notify_[kNotifyMessages];
    int lastDestroyedIndex_ = -1;
    int lastDestroyTime_ = 0;
};
