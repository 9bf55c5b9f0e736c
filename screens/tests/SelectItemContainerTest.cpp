// The select-item containers: each kind's widget, an empty container, the
// parts the commands set, and a manager that deletes its widgets (they
// leave their layers).
#include "screens/SelectItemContainer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/TempDrive.h"
#include "screens/ScreensStartup.h"
#include "system/PelorinSystem.h"
#include "system/SelectItemManager.h"
#include "system/tests/KbqTestSupport.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSIBillboard.h"
#include "widgets/FCLSICheck.h"
#include "widgets/FCLSIConditionPanel.h"
#include "widgets/FCLSIHSlider3.h"
#include "widgets/FCLSILevelPanel.h"
#include "widgets/FCLSIPanel2.h"

namespace {

using platform::testing::TempDrive;

// "strip.png": 8-bit, 120 × 20; "check.png": 4 cells of 10 × 10.
struct ContainerPictures {
    // The drive member is initialised before this body runs, so hostPath already works here. A
    // failed command ends only the helper that ran it, and the constructor carries on to its end.
    ContainerPictures() {
        run("/usr/bin/convert -size 120x20 gradient:yellow-navy -colors 16 PNG8:'" + drive.hostPath("strip.png") + "'");
        run("/usr/bin/convert -size 10x10 xc:white xc:black xc:grey xc:navy +append PNG8:'" +
            drive.hostPath("check.png") + "'");
    }
    // The fatal assertion needs a function returning void and cannot stand in a constructor, so
    // commands go through this helper. Being static, it also serves the slider fixture below,
    // which writes to another drive.
    static void run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }
    TempDrive drive{'Q'};
};

struct ContainerLayer {
    ContainerLayer() { viewport.createLayer(4, 320, 200, 0, 0, 320, 200, 0, 0, 320, 200, 0, 0, -2, 16, -1, 0); }
    // The pointer is dereferenced unchecked, which holds because the constructor has made layer 4.
    FCLayerSurface& layer() { return *viewport.getLayer(4); }
    FCLayerViewport viewport{nullptr, FCString("view"), 0, 0, 320, 200};
};

// One container is refilled for each kind, so kind, widget and click mode are read again after
// every create call.
TEST(SelectItemContainer, EachKindMakesItsWidget) {
    ContainerPictures pictures;
    SelectItemContainer container;
    EXPECT_EQ(container.getKind(), 0);
    EXPECT_EQ(container.getIndex(), -1) << "empty";
    EXPECT_EQ(container.getLayer(), -1);

    ASSERT_NE(container.createPanel("Q:\\strip.png", -2), nullptr);
    EXPECT_EQ(container.getKind(), SystemServices::SelectItem::kPanel);
    EXPECT_NE(dynamic_cast<FCLSIPanel2*>(container.getItem()), nullptr);
    // The 120 pixel strip is taken as three looks side by side: 120 / 3 = 40.
    EXPECT_EQ(container.getItem()->getRect().getWidth(), 40);

    ASSERT_NE(container.createToggle("Q:\\strip.png", -2), nullptr);
    EXPECT_EQ(container.getKind(), SystemServices::SelectItem::kToggle);
    // A toggle is the same widget class as a condition panel, here with two states, so only the
    // kind tells the two apart.
    const auto* toggle = dynamic_cast<FCLSIConditionPanel*>(container.getItem());
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getStateCount(), 2);
    container.setClickMode(2);
    EXPECT_EQ(container.getClickMode(), 2);

    ASSERT_NE(container.createConditionPanel("Q:\\strip.png", -2, 4), nullptr);
    EXPECT_EQ(container.getKind(), SystemServices::SelectItem::kConditionPanel);
    EXPECT_EQ(dynamic_cast<FCLSIConditionPanel*>(container.getItem())->getStateCount(), 4);

    ASSERT_NE(container.createCheck("Q:\\check.png", -2, 1), nullptr);
    EXPECT_EQ(container.getKind(), SystemServices::SelectItem::kCheck);
    EXPECT_TRUE(dynamic_cast<FCLSICheck*>(container.getItem())->isChecked());
    // The 2 set on the toggle above must not show through once the container holds another kind.
    EXPECT_EQ(container.getClickMode(), 0) << "a check box has no click mode";

    ASSERT_NE(container.createLevelPanel("Q:\\strip.png", 4, 2, 0, 30), nullptr);
    EXPECT_EQ(container.getKind(), SystemServices::SelectItem::kLevelPanel);
    // Four levels spread over 0 to 30 lie 10 apart, and level 2 counts from 0: 0 + 2 * 30 / 3 =
    // 20.
    EXPECT_EQ(container.getItem()->getValue(), 20);

    // The failed load raises a message box, so its answer has to be scripted before the call. The
    // level panel made above is gone afterwards too: a failure does not keep the previous widget.
    platform::testing::messageBoxScript().expect(pf::IDCANCEL, "FCFile - open");
    EXPECT_EQ(container.createPanel("Q:\\missing.png", -2), nullptr);
    EXPECT_EQ(container.getItem(), nullptr) << "a picture that does not load leaves the container empty";
    EXPECT_EQ(container.getKind(), 0);
}

// What PREPARESELECTITEM asks of a widget beyond its making: its 8-bit
// picture (a layer takes its colours), a panel's focus billboard and a
// slider's style flags (below); a widget without them takes nothing.
TEST(SelectItemContainer, PictureAndFocusBillboardReachTheWidget) {
    ContainerPictures pictures;
    // Declared before the container and therefore destroyed after it, since the billboard keeps
    // the address of this layer's surface.
    ContainerLayer view;
    SelectItemContainer container;
    EXPECT_EQ(container.getPicture(), nullptr) << "empty";
    container.setFocusBillboard(view.layer(), 5, 6, "Q:\\check.png");

    auto* panel = dynamic_cast<FCLSIPanel2*>(container.createPanel("Q:\\strip.png", -2));
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(container.getPicture(), nullptr);
    // Compared by address: the container hands out the widget's own surface, not a copy.
    EXPECT_EQ(container.getPicture(), panel->getImage().surface8());
    container.setFocusBillboard(view.layer(), 5, 6, "Q:\\check.png");
    const FCLSIBillboard::Record& billboard = panel->getBillboard(0);
    ASSERT_NE(billboard.picture, nullptr);
    // All four 10 pixel cells count as one picture here, where a check box would use them as
    // separate cells.
    EXPECT_EQ(billboard.picture->width(), 40);
    EXPECT_EQ(billboard.target, &view.layer().getSurface());
    EXPECT_EQ(billboard.x, 5);
    EXPECT_EQ(billboard.y, 6);
    EXPECT_EQ(billboard.layer, -2) << "the billboard's layer is neither moved nor shown";
    container.addSliderFlags(256);
    platform::testing::messageBoxScript().expect(pf::IDCANCEL, "FCFile - open");
    // The earlier call left a good picture in billboard 0, so the null below shows that a failed
    // load clears the old one.
    container.setFocusBillboard(view.layer(), 5, 6, "Q:\\missing.png");
    EXPECT_EQ(panel->getBillboard(0).picture, nullptr) << "a picture that does not load shows nothing";

    auto* check = dynamic_cast<FCLSICheck*>(container.createCheck("Q:\\check.png", -2, 0));
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(container.getPicture(), &check->getImage());
    auto* levels = dynamic_cast<FCLSILevelPanel*>(container.createLevelPanel("Q:\\strip.png", 4, 2, 0, 30));
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(container.getPicture(), &levels->getImage());
}

TEST(SelectItemContainer, TheManagerDeletesItsWidgetsOffTheirLayers) {
    ContainerPictures pictures;
    ContainerLayer view;
    // The other tests build the container directly. This one gets it from SystemServices, so the
    // screens are installed before the first makeSelectItem.
    ScreensStartup::install();
    {
        // The inner scope ends the manager while the view is still alive, so the layer can be
        // examined afterwards.
        SelectItemManager manager;
        for (int id : {3, 7}) {
            std::unique_ptr<SystemServices::SelectItem> container = SystemServices::makeSelectItem();
            ASSERT_NE(container, nullptr);
            FCLayerSelectItem* item = container->createPanel("Q:\\strip.png", -2);
            ASSERT_NE(item, nullptr);
            // The layer gets only a plain pointer; the container keeps the widget and moves into
            // the manager on the next line.
            view.viewport.setSelectItem(4, id, item, 10 * id, 0, 0);
            manager.append(std::move(container));
        }
        ASSERT_EQ(view.layer().getSelectItem(3) != nullptr, true);
        EXPECT_EQ(manager.findContainer(7)->getLayer(), 4);
        // The range on layer 4 begins at 5, so item 7 falls inside it and item 3 stays below it.
        manager.removeItems(4, 5, 300);
        EXPECT_EQ(view.layer().getSelectItem(7), nullptr) << "removed from its layer";
        EXPECT_NE(view.layer().getSelectItem(3), nullptr);
        EXPECT_EQ(manager.getCount(), 1);
    }
    EXPECT_EQ(view.layer().getSelectItem(3), nullptr) << "a destroyed manager deletes what it holds";
    EXPECT_EQ(view.viewport.getSelectItemIds().getCount(), 0);
}

// A slider made by its container calls the system object's callback: a
// move to 25 of a music slider in inverted percent sets the music volume
// to 192.
class ContainerSlider : public kbq_test::PelorinLoadFixture {
protected:
    ContainerSlider() {
        ContainerPictures::run("/usr/bin/convert -size 24x12 xc:red xc:blue +append PNG8:'" +
                               drive_.hostPath("knob.png") + "'");
        ContainerPictures::run("/usr/bin/convert -size 200x40 gradient:white-black PNG8:'" +
                               drive_.hostPath("track.png") + "'");
        makePelorin();
    }
};

TEST_F(ContainerSlider, AMoveReachesTheSystemCallback) {
    ContainerLayer view;
    SelectItemContainer container;
    SystemServices::SliderValues values;
    values.width = 200;
    values.height = 20;
    values.value = 50;
    values.max = 100;
    values.maxX = 200;
    values.knobFile = "U:\\knob.png";
    values.frameCount = 2;
    // The knob strip is 24 pixels wide with two frames of 12, so 6 is the middle of a frame.
    values.hotX = 6;
    FCLayerSelectItem* item = container.createSlider(values);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(container.getKind(), SystemServices::SelectItem::kSlider);
    auto* slider = dynamic_cast<FCLSIHSlider3*>(item);
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->getValue(), 50);
    view.viewport.setSelectItem(4, 9, item, 0, 0, 0);
    container.setSliderBackground("U:\\track.png", -1);
    container.setParam(42);
    EXPECT_EQ(slider->getParam(), 42);
    ASSERT_NE(slider->getBackground(), nullptr);
    // With a background set, the slider's picture is the track's 8-bit surface and not the knob's.
    EXPECT_EQ(container.getPicture(), slider->getBackground()->surface8());
    container.addSliderFlags(256);
    EXPECT_EQ(slider->getStyleFlags() & 256u, 256u);

    SystemServices::MoveCallbackParams params;
    params.system = pelorin_.get();
    params.words[0] = PelorinSystem::kSliderMusic;
    params.words[2] = PelorinSystem::kSliderInvertedPercent;
    container.setMoveCallback(params);
    int result = -5;
    // The range is 0 to 100 and the move goes from 50 to 25. Inverted, 25 becomes 100 - 25 = 75,
    // and 75 * 256 / 100 = 192. The result starts at -5 so that the 0 must come from the callback.
    onScenario([&] { result = slider->FCLSIMoveCallback::call(0, 100, 25, 50); });
    EXPECT_EQ(result, 0);
    int volume = 0;
    onScenario([&] { volume = pelorin_->sreg(31); });
    // The register holds the volume twice, once in the high and once in the low 16 bits.
    EXPECT_EQ(volume, (192 << 16) | 192);
}

}  // namespace
