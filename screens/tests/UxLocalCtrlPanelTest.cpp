// The control panel bound to a started system object on the fake clock: a
// button, a toggle and a slider built on their layers from pictures made
// with ImageMagick, the popup shown on focus, the roles and the controls
// disabled for saving and recollection, the panel's nested fades, the
// player's sound choices asked of the frame window, the saved layer
// states, the control effects and the control sounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "commands/CommandRows.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/FCUlvex.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/TestWindow.h"
#include "screens/UxLayerObject.h"
#include "screens/UxLocalCtrl.h"
#include "screens/UxSystemSE.h"
#include "screens/tests/StartedSystemFixture.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSIHSlider.h"

namespace {

// The controls: a button on layer 160, a toggle with a popup on 161
// (popup layer 190), a slider on 162, a button whose picture is missing
// on 163.
constexpr int kButton = 0;
constexpr int kToggle = 1;
constexpr int kSlider = 2;
constexpr int kMissing = 3;
constexpr int kFirstLayer = 160;
constexpr int kPopupLayer = 190;
// Item ids run parallel to the layers: control i has item 210 + i on layer 160 + i, so the toggle
// is item 211 on layer 161. The lookups below rely on both offsets being the same index.
constexpr int kItem = 210;
// The slider's definition: value 4 on a scale of 16, inverted (item
// flags bits 14-15 = 2), range 0 to 100: it starts at 100 - 25.
constexpr char kSliderRecord[] =
    "2;;;5;10;4;200;12;0;100;4;-1;0;0;184;0;res\\c\\knob.png;2;0x100008;-2;res\\c\\bar.png;-2;0;0x8000;-1;-2;";

// The system class the fixture starts. The using declarations let the test bodies enter and leave
// skip mode directly on the object, which the fade test needs.
class PanelTestPelorin : public PelorinSystem {
public:
    using PelorinSystem::PelorinSystem;
    using UxAdvSystem::enterSkip;
    using UxAdvSystem::leaveSkip;
    std::atomic<int> waits{0};
};

// Keeps a panel of its own in panel_, bound to the started system but separate from the one the
// system holds in localCtrl(). Calls that change the panel go through onScenario, and reads of
// viewport state take the viewport lock. The render loop is stopped, so fades move on only when a
// test calls tickAfter or the code waits for them itself.
class UxLocalCtrlPanel : public StartedSystemFixture<PanelTestPelorin> {
protected:
    // The sound table maker is installed in the initializer list so that it is in place before
    // start() constructs the system in the body.
    UxLocalCtrlPanel()
        : previousSE_(SystemServices::installSystemSEMaker(
              []() -> std::unique_ptr<SystemServices::SystemSETable> { return std::make_unique<UxSystemSE>(); })) {
        // The widget pictures are strips of equal cells, told apart by colour: three 20 x 20 cells
        // side by side for the button, six for the toggle, four 200 x 12 rows stacked for the
        // slider's bar and two 16 x 12 cells for its knob. No none.png is made, and control 3
        // depends on that.
        runInDrive("mkdir -p game/res/c && cd game/res/c && "
                   "convert -size 100x40 xc:'#101010' PNG24:base.png && "
                   "convert -size 20x20 xc:'#aa0000' xc:'#00aa00' xc:'#0000aa' +append PNG24:panel.png && "
                   "convert -size 20x20 xc:'#aa0000' xc:'#00aa00' xc:'#0000aa' xc:'#aa00aa' xc:'#aaaa00' "
                   "xc:'#00aaaa' +append PNG24:toggle.png && "
                   "convert -size 30x10 xc:'#ffffff' PNG24:popup.png && "
                   "convert -size 200x12 xc:'#ff0000' xc:'#00ff00' xc:'#0000ff' xc:'#ffff00' -append PNG24:bar.png && "
                   "convert -size 16x12 xc:'#ffffff' xc:'#808080' +append PNG24:knob.png");
        // The lambda runs on the scenario thread after initScenario, so the registers set here are
        // not overwritten by the start. The two 400 ms times are what enter and leave use when
        // they are given a time of -1. The panel comes last because setSystem needs the finished
        // system object.
        start(kbq_test::kSmallRunParam, [&] {
            owner_->sreg(PelorinSystem::kSregPanelShowTime, 400);
            owner_->sreg(PelorinSystem::kSregPanelHideTime, 400);
            panel_ = std::make_unique<UxLocalCtrl>();
            panel_->setSystem(*owner_);
        });
    }
    // Runs before the base destructor resets owner_, so the panel goes while its system still
    // exists, and on the scenario thread. The frame window pointer is cleared because a test may
    // have set it to a window local to its body, which is gone by now.
    ~UxLocalCtrlPanel() override {
        onScenario([&] { panel_.reset(); });
        manager_->getHostBlock().frameWindow = nullptr;
        SystemServices::installSystemSEMaker(previousSE_);
    }

    // The control on layer 160 + index with the kind's picture and actions.
    void define(int index, int kind, const char* widget, std::uint32_t flags, int left, int right = -1) {
        // The first call gives the control its item, layer and flags, the second its pictures,
        // place, kind and actions. The base picture lands at (0, 100 + 50 * index), so control 1
        // sits at (0, 150), and the widget at 10, 10. A right action of -1 means none.
        panel_->createControl_0(index, kItem + index, kFirstLayer + index, flags);
        panel_->createControl_1(index, "res\\c\\base.png", 0, 100 + 50 * index, widget, 10, 10, kind, -1, -1,
                                PelorinAction(left, 0, 0, 0, 0, nullptr), PelorinAction(right, 0, 0, 0, 0, nullptr));
    }
    // No role flags are passed here: the button becomes the save control and the toggle the skip
    // control through their action numbers alone. Setting missing_ makes the next create() expect
    // the message box for none.png, so the two must be used together.
    void defineFour() {
        define(kButton, UxLocalCtrl::kButton, "res\\c\\panel.png", 0, 3);
        define(kToggle, UxLocalCtrl::kToggle, "res\\c\\toggle.png", 0, 15, 268);
        panel_->setPopup(kToggle, kPopupLayer, "res\\c\\popup.png", 300, 20);
        define(kSlider, UxLocalCtrl::kSlider, kSliderRecord, 0, 100);
        define(kMissing, UxLocalCtrl::kButton, "res\\c\\none.png", 0, 14);
        missing_ = true;
    }
    // The missing picture is reported as the file's open fails.
    void create() {
        // The answer is scripted before the scenario call, since the box comes up inside create.
        // It is scripted only when a missing picture was defined, so that tests without one do not
        // wait for a box that never comes.
        if (missing_) platform::testing::MessageBoxScript::instance().expect(pf::IDOK, "FCFile - open", "none.png");
        onScenario([&] { panel_->create(*owner_); });
    }

    // What the viewport shows of a layer; -1 when it is not in use.
    int level(int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(layer) ? viewport().getLayer(layer)->getLevel() : -1;
    }
    // False both for a free layer and for a hidden one. A test that means "loaded but hidden"
    // therefore has to check layerInUse as well.
    bool visible(int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(layer) && viewport().getLayer(layer)->isVisible();
    }
    // Null when the layer is free and also when it carries no such item. The lock is released on
    // return, so the tests only compare the result with null; where an item is driven, the test
    // looks it up again under a lock of its own.
    FCLayerSelectItem* item(int index) {
        FCLock hold(viewport().getViewportLock());
        const int layer = kFirstLayer + index;
        return viewport().isLayerInUse(layer) ? viewport().getLayer(layer)->getSelectItem(kItem + index) : nullptr;
    }
    // Expects the layer to be in use, as place and inputDisabled do: unlike level and visible,
    // these three do not check before they reach through getLayer.
    bool itemEnabled(int index) {
        FCLock hold(viewport().getViewportLock());
        return viewport().getLayer(kFirstLayer + index)->isSelectItemEnabled(kItem + index);
    }
    FCPoint place(int layer) {
        FCLock hold(viewport().getViewportLock());
        FCRect screen;
        viewport().getLayer(layer)->getRects(nullptr, &screen);
        return FCPoint(screen.getLeft(), screen.getTop());
    }
    // A count rather than a flag, so a test can see that each disabling was matched by one release
    // and that nothing was disabled twice.
    int inputDisabled(int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().getLayer(layer)->getInputDisableCount();
    }
    // One frame of the effects, after the clock moved on by ms.
    void tickAfter(pf::DWORD ms) {
        // The clock moves before the frame is run, so the effects see the new time in this very
        // call. The stopped render loop leaves asyncProc to the test, which holds the viewport
        // lock round it.
        pf::advanceFakeClock(ms);
        FCLock hold(viewport().getViewportLock());
        owner_->asyncSubsystem().asyncProc(&viewport());
    }

    // Owned here and destroyed on the scenario thread, not by the implicit member destruction,
    // which would come after the destructor body on the test's thread.
    std::unique_ptr<UxLocalCtrl> panel_;
    SystemServices::SystemSEMaker previousSE_;
    bool missing_ = false;
};

// Follows one panel from definition to destruction. The steps build on each other: the slider is
// destroyed singly before the whole panel goes, because the two ways leave different things
// behind.
TEST_F(UxLocalCtrlPanel, CreateBuildsEachKindOnItsLayer) {
    onScenario([&] { defineFour(); });
    create();
    ASSERT_TRUE(panel_->isValid());
    for (int index : {kButton, kToggle, kSlider, kMissing})
        EXPECT_TRUE(layerInUse(kFirstLayer + index)) << "the base picture of control " << index;
    EXPECT_NE(item(kButton), nullptr);
    EXPECT_NE(item(kToggle), nullptr);
    ASSERT_NE(item(kSlider), nullptr);
    EXPECT_EQ(item(kMissing), nullptr) << "a widget without its picture is not built";
    EXPECT_EQ(panel_->getSliderValue(kSlider), 75) << "4 of 16, inverted";
    // The value of a control that is not a slider, or whose widget was never built, is -1, which
    // lies outside the slider's range of 0 to 100.
    EXPECT_EQ(panel_->getSliderValue(kButton), -1);
    EXPECT_EQ(panel_->getSliderValue(kMissing), -1);

    // The control without its widget reads state 0 and ignores changes.
    onScenario([&] {
        panel_->flip(kMissing, true);
        panel_->setPattern(kMissing, 1, true);
        panel_->setControlState(kMissing, true, true);
    });
    EXPECT_EQ(panel_->getPattern(kMissing), 0);

    // The toggle's popup is loaded hidden and shows while it has the focus.
    EXPECT_TRUE(layerInUse(kPopupLayer));
    EXPECT_FALSE(visible(kPopupLayer));
    {
        // Focus is given by calling the item directly, with no pointer involved. The lock covers
        // the lookup and the call together, so the item cannot go in between.
        FCLock hold(viewport().getViewportLock());
        FCLayerSelectItem* toggle = viewport().getLayer(kFirstLayer + kToggle)->getSelectItem(kItem + kToggle);
        toggle->onFocus(toggle->getLayer());
    }
    EXPECT_TRUE(visible(kPopupLayer));
    // Hides the popup without the item losing its focus first; the popup's layer itself is not
    // what is tested here, only its visibility.
    onScenario([&] { panel_->clearBillboard(); });
    EXPECT_FALSE(visible(kPopupLayer));

    // A step on the scale of 16 is worth 100 / 16 = 6.25, and 30 is no multiple of that. Reading
    // back exactly 30 shows that the value is kept as set and not rounded to a step.
    onScenario([&] { panel_->setSliderValue(kSlider, 30, true); });
    EXPECT_EQ(panel_->getSliderValue(kSlider), 30);

    // The control's record can still be read after this, but its slider pointer is null and its
    // popup layer is back at kNoPopup. The time of 200 does not delay the checks: the layer is
    // already free when the call returns.
    onScenario([&] { panel_->destroyControl(kSlider, 200); });
    EXPECT_FALSE(layerInUse(kFirstLayer + kSlider));
    EXPECT_FALSE(panel_->isValidControl(kSlider));
    EXPECT_EQ(panel_->control(kSlider)->slider, nullptr);
    EXPECT_EQ(panel_->control(kSlider)->popupLayer, UxLocalCtrl::kNoPopup);

    // Destroying the panel frees the layers but keeps the widget objects, detached from any layer.
    // Code that holds a widget pointer must therefore check getLayer() before using the layer.
    onScenario([&] { panel_->destroy(); });
    EXPECT_FALSE(panel_->isValid());
    EXPECT_FALSE(layerInUse(kFirstLayer + kButton));
    EXPECT_NE(panel_->control(kButton)->widget, nullptr) << "widgets stay until rebuilt";
    EXPECT_EQ(panel_->control(kButton)->widget->getLayer(), nullptr);
}

// Covers a control added to a panel that is already created and shown, the other way to build a
// widget besides create.
TEST_F(UxLocalCtrlPanel, InstantiateFadesInAndDestroyFadesOut) {
    // The panel is created with no controls defined, which still gives one that can be entered. No
    // message box is expected because missing_ is still false.
    create();
    onScenario([&] { panel_->enter(0, 0, 1); });
    onScenario([&] {
        define(kToggle, UxLocalCtrl::kToggle, "res\\c\\toggle.png", 0, 15);
        panel_->instantiateControl(kToggle, 300);
    });
    EXPECT_NE(panel_->control(kToggle)->flags & UxLocalCtrl::kFlagInstantiated, 0u);
    ASSERT_NE(item(kToggle), nullptr);
    EXPECT_TRUE(visible(kFirstLayer + kToggle));
    EXPECT_EQ(level(kFirstLayer + kToggle), 16) << "the wait for the fade ends at once";
    EXPECT_EQ(panel_->skipControlId(), -1) << "roles come with create";

    // Unlike destroying the panel, destroying one control clears its record: the widget is gone,
    // and the ids of the control and its left action are back at -1.
    onScenario([&] { panel_->destroyControl(kToggle, 300); });
    EXPECT_FALSE(layerInUse(kFirstLayer + kToggle));
    EXPECT_EQ(panel_->control(kToggle)->widget, nullptr);
    EXPECT_EQ(panel_->control(kToggle)->id, -1);
    EXPECT_EQ(panel_->control(kToggle)->left.getId(), -1);
}

TEST_F(UxLocalCtrlPanel, RolesAndTheControlsDisabledForSavingAndRecollection) {
    onScenario([&] {
        defineFour();
        // Action 3 with the role bits in use but no save bit: not the save
        // control, yet in the save list.
        define(4, UxLocalCtrl::kButton, "res\\c\\panel.png", UxLocalCtrl::kFlagRoleBits, 3);
        // Here the auto role comes from an explicit flag, not from the action. The question flag
        // on the same control lets the test see that a question disables this toggle and leaves
        // the skip toggle alone.
        define(5, UxLocalCtrl::kToggle, "res\\c\\toggle.png",
               UxLocalCtrl::kFlagRoleBits | UxLocalCtrl::kRoleAuto | UxLocalCtrl::kFlagQuestionDisable, 1);
    });
    create();
    // Control 0 has no role flags, so its action 3 makes it the save control, while control 5 is
    // found by its auto flag. No control takes the log role, which therefore reads -1.
    EXPECT_EQ(panel_->saveControlId(), kButton);
    EXPECT_EQ(panel_->skipControlId(), kToggle);
    EXPECT_EQ(panel_->autoControlId(), 5);
    EXPECT_EQ(panel_->logControlId(), -1);

    onScenario([&] { panel_->enterQuestion(); });
    EXPECT_FALSE(itemEnabled(5)) << "flag 0x2 disables it while a question is shown";
    EXPECT_TRUE(itemEnabled(kToggle));
    onScenario([&] { panel_->leaveQuestion(); });
    EXPECT_TRUE(itemEnabled(5));

    onScenario([&] { panel_->disableSaveControl(); });
    EXPECT_FALSE(itemEnabled(kButton));
    EXPECT_FALSE(itemEnabled(4));
    EXPECT_TRUE(itemEnabled(kToggle));
    // Two reasons to disable the save controls overlap here. Saving was disabled above,
    // recollection is entered on top, and then only the first reason is lifted. The items must
    // stay disabled until leaveRecollection removes the second; a plain on/off flag would enable
    // them too early.
    onScenario([&] {
        panel_->enterRecollection();
        panel_->enableSaveControl();
    });
    EXPECT_FALSE(itemEnabled(kButton)) << "recollection keeps it disabled";
    EXPECT_FALSE(itemEnabled(4));
    EXPECT_EQ(panel_->recollectionControlId(), kButton) << "its property menu stays shut";
    onScenario([&] { panel_->leaveRecollection(); });
    EXPECT_EQ(panel_->recollectionControlId(), -1);
    EXPECT_TRUE(itemEnabled(kButton));
    EXPECT_TRUE(itemEnabled(4));

    // The skip toggle follows the request; notify 1 resets the toggle of
    // action 268.
    onScenario([&] { panel_->cnSkip(1, true); });
    EXPECT_TRUE(panel_->isSkip());
    // Asking for a state that already holds must not flip the toggle back, so the request sets the
    // state rather than switching it.
    onScenario([&] { panel_->cnSkip(1, true); });
    EXPECT_TRUE(panel_->isSkip()) << "already on";
    onScenario([&] { panel_->notify(2, -1); });
    EXPECT_TRUE(panel_->isSkip()) << "code 2 changes nothing";
    onScenario([&] { panel_->notify(1, -1); });
    EXPECT_FALSE(panel_->isSkip());
    // The request changes both the panel's toggle and the system's automatic message state, and
    // the two have to agree after each call.
    onScenario([&] { panel_->cnAuto(1, false); });
    EXPECT_TRUE(panel_->isAuto());
    EXPECT_TRUE(owner_->isAutoMessage());
    onScenario([&] { panel_->cnAuto(0, false); });
    EXPECT_FALSE(panel_->isAuto());
    EXPECT_FALSE(owner_->isAutoMessage());
}

TEST_F(UxLocalCtrlPanel, EnterAndLeaveNestAndFade) {
    onScenario([&] { defineFour(); });
    create();
    const int layer = kFirstLayer + kButton;
    int result = 0;
    // The arguments are time, mode and slot. The time of -1 takes the show register, and mode 1
    // only prepares the fade on slot 3 and returns the slot plus 16, here 19. The layer is visible
    // at level 0 until tmExecFade starts the slot and frames are run.
    onScenario([&] { result = panel_->enter(-1, 1, 3); });
    EXPECT_EQ(result, 3 + 16) << "prepared only";
    EXPECT_EQ(level(layer), 0);
    EXPECT_TRUE(visible(layer));
    onScenario([&] { owner_->asyncSubsystem().tmExecFade(3, true); });
    // The first tick starts the fade.
    tickAfter(0);
    tickAfter(0);
    // After the two ticks at zero, 200 of the 400 ms have passed, so the level must lie strictly
    // between 0 and 16. The next tick brings the total to 450 ms, past the end, and the level is
    // full.
    tickAfter(200);
    EXPECT_GT(level(layer), 0) << "register 19's 400 ms, half way";
    EXPECT_LT(level(layer), 16);
    tickAfter(250);
    EXPECT_EQ(level(layer), 16);
    onScenario([&] { owner_->asyncSubsystem().tmExitFade(3, false, false); });

    // The hides are counted. Two leaves bring the count to 1 and 2 and return 0 and 1; the first
    // enter lowers it to 1 and returns 2, since the panel stays hidden; the second reaches 0 and
    // shows it. A further enter returns 1 and leaves the count at 0, so it never goes negative.
    onScenario([&] { result = panel_->leave(0, 0, 1); });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(visible(layer));
    onScenario([&] { result = panel_->leave(0, 0, 1); });
    EXPECT_EQ(result, 1) << "already hidden";
    EXPECT_EQ(panel_->hideCount(), 2);
    onScenario([&] { result = panel_->enter(0, 0, 1); });
    EXPECT_EQ(result, 2) << "still hidden";
    onScenario([&] { result = panel_->enter(0, 0, 1); });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(visible(layer));
    onScenario([&] { result = panel_->enter(0, 0, 1); });
    EXPECT_EQ(result, 1) << "already shown";
    EXPECT_EQ(panel_->hideCount(), 0);

    // Mode 2 hides the panel without counting, so the hide needs no matching enter to bring the
    // count back to 0.
    onScenario([&] { result = panel_->leave(0, 2, 1); });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(visible(layer));
    EXPECT_EQ(panel_->hideCount(), 0) << "hidden at once, the count kept";

    // While skipping the fade of register 20 takes no time.
    onScenario([&] {
        // Skip mode must be on before the leave is prepared and its slot started. The register
        // still holds 400 ms, yet a single millisecond after the starting tick is enough to reach
        // level 0.
        owner_->enterSkip();
        result = panel_->leave(-1, 1, 4);
        owner_->asyncSubsystem().tmExecFade(4, true);
    });
    EXPECT_EQ(result, 4 + 16);
    tickAfter(0);
    tickAfter(1);
    EXPECT_EQ(level(layer), 0);
    onScenario([&] {
        owner_->asyncSubsystem().tmExitFade(4, false, false);
        owner_->leaveSkip();
        panel_->initView();
    });
    EXPECT_EQ(panel_->hideCount(), 1);

    // A panel that was never given a system answers -1 to both calls, a value apart from the
    // results 0, 1 and 2 of the nesting above.
    UxLocalCtrl unbound;
    EXPECT_EQ(unbound.enter(0, 0, 1), -1);
    EXPECT_EQ(unbound.leave(0, 0, 1), -1);
}

TEST_F(UxLocalCtrlPanel, CreateAsksTheFrameWindowForThePlayersSounds) {
    std::optional<platform::testing::TestWindow> frame;
    int asked = 0;
    // The window answers a single request: the system's message with wParam 257, whose lParam
    // carries the address of the sound table to fill in place. Returning 1 marks it as handled; an
    // empty optional leaves other messages to the window's usual handling.
    frame.emplace(pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 100, 100}, nullptr,
                  [&](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                      if (message != PelorinSystem::kTolmaqMessage || wParam != 257) return std::nullopt;
                      ++asked;
                      // Each entry is slot, mute flag and sound, parted by semicolons: slot 3 gets
                      // sound 12 and plays, slot 8 gets sound 20 but is muted.
                      reinterpret_cast<UxSystemSE*>(lParam)->fromString("3,0,12;8,1,20");
                      return 1;
                  });
    // The handle has to be in the host block before create, since that is when the sounds are
    // asked for.
    manager_->getHostBlock().frameWindow = frame->handle();
    create();
    EXPECT_EQ(asked, 1);
    UxSystemSE* table = owner_->getSystemSEObject();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->getSoundId(3), 12);
    EXPECT_FALSE(table->isMuted(3));
    // Muting keeps the sound's id in the table. It is getCtrlSound that turns a muted slot into
    // -1, so unmuting needs no second lookup of the id.
    EXPECT_EQ(table->getSoundId(8), 20);
    EXPECT_TRUE(table->isMuted(8));
    EXPECT_EQ(panel_->getCtrlSound(3), 12);
    EXPECT_EQ(panel_->getCtrlSound(8), -1) << "muted";
}

TEST_F(UxLocalCtrlPanel, ChangePropMovesFadesAndDisablesUntilPopProp) {
    onScenario([&] { defineFour(); });
    create();
    const int layer = kFirstLayer + kButton;
    const FCPoint start = place(layer);
    // pushProp records the state that popProp restores, so it has to come after enter, once the
    // layers are at their shown level, and before the first changeProp.
    onScenario([&] {
        panel_->enter(0, 0, 1);
        panel_->pushProp();
    });
    // A record is index, x, y, level and flags, parted by dots. Control 0 has bit 0x100, so 10 and
    // 20 are added to its place, and bit 0x1, which disables its input; its level becomes 8.
    // Control 1 has neither and goes to x 5. Index 99 names no defined control, and its record has
    // no effect on the others.
    onScenario([&] { panel_->changeProp(0, -1, -1, "0.10.20.8.0x101; 1.5.5.16.0; 99.1.1.1.1"); });
    EXPECT_EQ(place(layer).x, start.x + 10);
    EXPECT_EQ(place(layer).y, start.y + 20);
    EXPECT_EQ(level(layer), 8);
    EXPECT_EQ(inputDisabled(layer), 1);
    EXPECT_EQ(place(kFirstLayer + kToggle).x, 5) << "absolute without 0x100";
    EXPECT_EQ(inputDisabled(kFirstLayer + kToggle), 0);
    onScenario([&] { panel_->initControlPosition(); });
    EXPECT_EQ(place(kFirstLayer + kToggle).x, 0) << "back at its base picture's place";
    EXPECT_EQ(place(kFirstLayer + kToggle).y, 150);
    onScenario([&] { panel_->changeProp(0, -1, -1, "1.5.5.16.0"); });

    onScenario([&] { panel_->popProp(0, -1, -1); });
    EXPECT_EQ(place(layer).x, start.x);
    EXPECT_EQ(place(layer).y, start.y);
    EXPECT_EQ(level(layer), 16);
    EXPECT_EQ(inputDisabled(layer), 0);
    // The saved state is used up by popProp, and an index of -1 marks the entry as empty. The next
    // popProp therefore runs without one.
    EXPECT_EQ(panel_->savedLayer(kButton)->index, -1);

    // Input disabled without a saved state is given back all the same.
    onScenario([&] { panel_->changeProp(0, -1, -1, "0.0.0.16.1"); });
    EXPECT_EQ(inputDisabled(layer), 1);
    onScenario([&] { panel_->popProp(0, -1, -1); });
    EXPECT_EQ(inputDisabled(layer), 0);

    // On slots the move and the fade run over the time.
    onScenario([&] {
        // The layer is moved away and made fully transparent, so that both the move and the fade
        // have something to bring back.
        panel_->pushProp();
        panel_->changeProp(0, -1, -1, "0.100.100.0.0");
    });
    onScenario([&] { panel_->popProp(400, 1, 2); });
    EXPECT_EQ(place(layer).x, start.x) << "the waits end at once";
    EXPECT_EQ(level(layer), 16);
}

TEST_F(UxLocalCtrlPanel, EffectsFollowTheirTriggersWhileRegistered) {
    onScenario([&] { defineFour(); });
    create();
    constexpr int kEffectLayer = 200;
    // A kind without animation: the object's layer alone.
    const auto arm = [&](int index, std::uint32_t triggers) {
        // The order matters: the effect is created on its own layer (200 + index), then given its
        // triggers, and only enterCtrlEffect makes it listen to the control.
        panel_->createCtrlEffect(index, owner_.get(), kEffectLayer + index, 0, 0, 0, nullptr, 0);
        panel_->prepareCtrlEffectAction(index, 1, triggers, 0, nullptr, 0, 0, nullptr);
        panel_->enterCtrlEffect(index);
    };
    const auto shown = [&](int index) { return panel_->control(index)->effect->isShown(); };
    onScenario([&] {
        arm(kButton, UxLocalCtrl::kShowOnEnable | 0x1);
        arm(kToggle, UxLocalCtrl::kHideOnState | UxLocalCtrl::kShowOnState | 0x1);
    });
    // The item is disabled through the viewport and not through the panel, so this shows that the
    // effect hears of changes the panel did not make itself.
    onScenario([&] { viewport().disableSelectItem(kFirstLayer + kButton, kItem + kButton); });
    EXPECT_TRUE(shown(kButton)) << "shown on disable";
    EXPECT_TRUE(layerInUse(kEffectLayer + kButton));

    // The toggle's effect has both state bits, so one pattern change shows it and the opposite one
    // hides it. With one bit alone, only one of these directions would act.
    onScenario([&] { panel_->setPattern(kToggle, 1, true); });
    EXPECT_TRUE(shown(kToggle)) << "state 1 shows";
    onScenario([&] { panel_->setPattern(kToggle, 0, true); });
    EXPECT_FALSE(shown(kToggle)) << "state 0 hides";

    onScenario([&] {
        // An index of -1 stands for the controls as a whole, here and in destroyCtrlEffect.
        // Leaving ends the listening but keeps the effect objects, which is why the toggle's
        // effect can still be asked whether it is shown.
        panel_->leaveCtrlEffect(-1);
        panel_->setPattern(kToggle, 1, true);
    });
    EXPECT_FALSE(shown(kToggle)) << "nothing after leaveCtrlEffect";
    EXPECT_EQ(panel_->control(kToggle)->listenerId, -1);

    onScenario([&] { panel_->destroyCtrlEffect(-1); });
    EXPECT_EQ(panel_->control(kButton)->effect, nullptr);
    EXPECT_FALSE(layerInUse(kEffectLayer + kButton)) << "hidden as it goes";
    EXPECT_EQ(panel_->control(kToggle)->triggers, 0u);
}

TEST_F(UxLocalCtrlPanel, ControlSoundsAreSlotsOfTheSystemsTable) {
    UxSystemSE* table = owner_->getSystemSEObject();
    ASSERT_NE(table, nullptr);
    // The first separator moves on to the next slot, the second lists alternatives within a slot.
    // From slot 10 on, "1:2:3,4" gives slot 10 sound 1 with the alternatives 2 and 3, and slot 11
    // sound 4.
    onScenario([&] { panel_->setCtrlSound(10, "1:2:3,4", ",", ":"); });
    EXPECT_EQ(table->getSoundId(10), 1);
    EXPECT_TRUE(table->isRandom(10));
    EXPECT_TRUE(table->hasAlternative(10, 2));
    EXPECT_TRUE(table->hasAlternative(10, 3));
    EXPECT_STREQ(table->getAlternativeName(10, 3), "*");
    EXPECT_STREQ(table->getDescription(10), "*");
    EXPECT_EQ(table->getSoundId(11), 4);
    EXPECT_FALSE(table->isRandom(11));
    EXPECT_EQ(table->getAlternativeCount(11), 1) << "its own sound only";

    // The slots 0, 1 and 2 become 5, 6 and 7. If the doubled dot counted as an empty field, 7
    // would land in slot 3. Without a second separator, a field is one sound.
    onScenario([&] { panel_->setCtrlSound(0, "5.6..7", ".", nullptr); });
    EXPECT_EQ(table->getSoundId(0), 5);
    EXPECT_EQ(table->getSoundId(2), 7) << "a run of separators is one";
    // Three sounds from slot 98 on would reach slot 100, which is past the last one; 98 and 99 are
    // set and the third is dropped.
    onScenario([&] { panel_->setCtrlSound(98, "1,2,3", ",", nullptr); });
    EXPECT_EQ(table->getSoundId(99), 2);

    onScenario([&] {
        panel_->setCtrlSoundMute(0, true);
        // Slot 100 is just outside the table. Neither the mute nor the definition below may write
        // there, and reading it gives -1, while the same definition for slot 40 takes effect.
        panel_->setCtrlSoundMute(100, true);
        panel_->defParts(2, 100, nullptr, nullptr, 9, 0, 0);
        panel_->defParts(2, 40, nullptr, nullptr, 9, 0, 0);
    });
    EXPECT_EQ(panel_->getCtrlSound(0), -1);
    EXPECT_FALSE(panel_->isPlayableSoundId(0));
    EXPECT_EQ(panel_->getCtrlSound(100), -1);
    EXPECT_EQ(panel_->getCtrlSound(40), 9);
    EXPECT_TRUE(panel_->isPlayableSoundId(40));
    // A slot with alternatives may give a different sound at each call, so the result is read once
    // and compared with the three possible ones.
    const int random = panel_->getCtrlSound(10);
    EXPECT_TRUE(random == 1 || random == 2 || random == 3) << random;
}

// DEFCTRL2 scripts that kbqtool assembles define the system's own panel,
// which createCtrl then builds: a button (variant 2), a toggle with its
// popup (variant 3) and a slider whose create record is its second
// picture, the last two built at once (flag 8).
class UxLocalCtrlScript : public UxLocalCtrlPanel {
protected:
    // The base constructor has already started the system at this point. The row filler and the
    // panel maker are still in time, because the tests run their scripts and call createCtrl
    // afterwards.
    UxLocalCtrlScript()
        : previousRows_(SystemServices::installCommandRowsFiller(&CommandRows::fill)),
          previousPanel_(SystemServices::installLocalCtrlMaker(&UxLocalCtrl::make)) {}
    ~UxLocalCtrlScript() override {
        SystemServices::installLocalCtrlMaker(previousPanel_);
        SystemServices::installCommandRowsFiller(previousRows_);
    }

    // The control's fields: panel, item and layer by default, the pictures,
    // the kind, no sounds, the two actions; after them (extra) the
    // variant's own fields; no menu, no keys, the flags, seven empty
    // buttons.
    static std::string ctrl2(int panel, const char* widget, int kind, int left, int right, const char* extra,
                             const char* flags) {
        // Fields are placed by position. The item and layer of -1 take defaults that match the
        // fixture's numbering, 210 and 160 plus the index. The extra text is joined without a
        // separator, so it must be empty or end with a comma, as the popup's fields do.
        std::string f = std::to_string(panel) + ",-1,-1,res\\c\\base.png,0," + std::to_string(100 + 50 * panel) + "," +
                        widget + ",10,10," + std::to_string(kind) + ",-1,-1," + std::to_string(left) + ",0,0,0,0," +
                        std::to_string(right) + ",0,0,0,0," + extra + "-1,-1,0,0,-1,0,0,-1,-1,-1," + flags;
        for (int k = 0; k < 7; ++k) f += ",-1,x,0,0,0,0,*";
        return f;
    }
    // The text's backslashes escaped for kbqtool.
    void runScript(const std::string& text) {
        std::string escaped;
        // Each backslash is doubled, so res\c\base.png reaches the assembler as res\\c\\base.png
        // and comes out of it with single ones again.
        for (char c : text) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
        drive_.writeFile("src/ctrl.txt", ".version 2\n" + escaped);
        const std::string command = std::string("'") + KBQTOOL_PATH + "' asm '" + drive_.hostPath("src/ctrl.txt") +
                                    "' '" + drive_.hostPath("game/kbq/ctrl.kbq") + "' >/dev/null 2>&1";
        // The tool's output is discarded, so the escaped script is printed on failure instead. A
        // failed assertion here leaves only this helper, and the calling test goes on with its
        // next line.
        ASSERT_EQ(std::system(command.c_str()), 0) << escaped;
        int result = -1;
        onScenario([&] { result = owner_->liteExec("kbq\\ctrl.kbq", 0, 0, 0); });
        EXPECT_EQ(result, 0);
    }
    // The cast holds because the constructor installed UxLocalCtrl::make as the panel maker before
    // any test calls createCtrl. The result is null until then.
    UxLocalCtrl* systemPanel() { return static_cast<UxLocalCtrl*>(owner_->localCtrl()); }

    SystemServices::CommandRowsFiller previousRows_;
    SystemServices::LocalCtrlMaker previousPanel_;
};

TEST_F(UxLocalCtrlScript, DefinitionsBuildTheirWidgetsOnTheirLayers) {
    // The panel is created empty and shown before the scripts run, so that controls flagged 8 have
    // a live panel to be built on.
    onScenario([&] {
        owner_->createCtrl();
        owner_->localCtrl()->enter(0, 0, 1);
    });
    ASSERT_NE(systemPanel(), nullptr);
    EXPECT_TRUE(systemPanel()->isShow());
    std::string slider = kSliderRecord;
    // The slider's record can travel as one field because its own parts are divided by semicolons
    // and it holds no comma. The button is flagged 0 and so is only defined, while the other two
    // are built by the command itself.
    runScript("DEFCTRL2/2 | \"" + ctrl2(kButton, "res\\c\\panel.png", 0, 3, -1, "", "0") + "\"\n" +
              "DEFCTRL2/3 | \"" + ctrl2(kToggle, "res\\c\\toggle.png", 1, 15, 268, "-1,300,20,res\\c\\popup.png,",
                                          "8") +
              "\"\n" + "DEFCTRL2/2 | \"" + ctrl2(kSlider, slider.c_str(), 2, 100, -1, "", "8") + "\"\n");
    // The reference is kept across the second createCtrl below, which has to build on the existing
    // panel and not replace it.
    UxLocalCtrl& panel = *systemPanel();
    EXPECT_TRUE(panel.isValidControl(kButton));
    EXPECT_EQ(item(kButton), nullptr) << "not built before create or its instantiation";
    ASSERT_NE(item(kToggle), nullptr);
    EXPECT_NE(panel.control(kToggle)->flags & UxLocalCtrl::kFlagInstantiated, 0u);
    // A popup layer id of -1 is DEFCTRL2's default layer.
    constexpr int kScriptPopupLayer = 185;
    EXPECT_EQ(panel.control(kToggle)->popupLayer, kScriptPopupLayer);
    EXPECT_EQ(panel.getSliderValue(kSlider), 75) << "4 of 16, inverted";
    EXPECT_EQ(level(kFirstLayer + kSlider), 16);

    {
        FCLock hold(viewport().getViewportLock());
        FCLayerSelectItem* toggle = viewport().getLayer(kFirstLayer + kToggle)->getSelectItem(kItem + kToggle);
        toggle->onFocus(toggle->getLayer());
    }
    EXPECT_TRUE(visible(kScriptPopupLayer)) << "the popup shows on focus";

    onScenario([&] { owner_->createCtrl(); });
    EXPECT_NE(item(kButton), nullptr) << "create builds every control";
    EXPECT_EQ(panel.saveControlId(), kButton);
    EXPECT_EQ(panel.skipControlId(), kToggle);
    // The first field is the control's index, here the toggle. The script path ends like
    // destroyControl: the layer is free and the control is no longer valid.
    runScript("DESTROYCTRL | \"1,0,0\"\n");
    EXPECT_FALSE(layerInUse(kFirstLayer + kToggle));
    EXPECT_FALSE(panel.isValidControl(kToggle));
}

}  // namespace
