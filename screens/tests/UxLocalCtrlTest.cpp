// The control panel as the script defines it: what each definition keeps,
// the menu parts' parameter texts, the keys, and the indices it ignores.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "screens/UxLocalCtrl.h"

namespace {

// The panel and its records own widgets, definitions and effects.
static_assert(!std::is_copy_constructible_v<UxLocalCtrl> && !std::is_copy_assignable_v<UxLocalCtrl>);
static_assert(!std::is_copy_constructible_v<UxLocalCtrl::UxLocalControlData> &&
              !std::is_copy_assignable_v<UxLocalCtrl::UxLocalControlData>);

TEST(UxLocalCtrlDefinitions, EachDefinitionKeepsWhatItIsGiven) {
    UxLocalCtrl panel;
    EXPECT_FALSE(panel.isValidControl(3));
    panel.createControl_0(3, 213, 163, 0x9);
    panel.createControl_1(3, "base.gyu", 1, 2, nullptr, 5, 6, 1, 7, 8, PelorinAction(254, 1, 3, 0, 0, "a,b"),
                          PelorinAction(14, 0, 0, 0, 0, "*"));
    panel.createControl_2(3, 182, "bg.gyu", 9, 10, nullptr, 11, 12, "open.dlt", 114, 83);
    panel.setPopup(3, 185, "pop.gyu", 13, 14);
    ASSERT_TRUE(panel.isValidControl(3));
    const UxLocalCtrl::UxLocalControlData& c = *panel.control(3);
    EXPECT_EQ(c.item, 213);
    EXPECT_EQ(c.layer, 163);
    EXPECT_EQ(c.flags, 0x9u);
    EXPECT_STREQ(c.base.getText(), "base.gyu");
    EXPECT_EQ(c.base.getX(), 1);
    EXPECT_TRUE(c.widgetImage.isEmpty());
    EXPECT_EQ(c.widgetImage.getX(), 0) << "no picture, no place";
    EXPECT_EQ(c.kind, 1);
    EXPECT_EQ(c.wavR, 8);
    EXPECT_TRUE(c.left == PelorinAction(254, 1, 3, 0, 0, "a,b"));
    EXPECT_EQ(c.right.getStrParam(), nullptr);
    EXPECT_EQ(c.menuLayer, 182);
    EXPECT_STREQ(c.menuAnimation.getText(), "open.dlt");
    EXPECT_EQ(c.popupLayer, 185);
    EXPECT_EQ(panel.key2index(83), 3);
    panel.createControl_2(5, 182, nullptr, 0, 0, nullptr, 0, 0, nullptr, 83, 27);
    EXPECT_EQ(panel.key2index(83), 3) << "the first control with the key";
    EXPECT_EQ(panel.key2index(27), 5);
    EXPECT_EQ(panel.key2index(99), -1);

    panel.setPopup(3, 0, "pop.gyu", 13, 14);
    EXPECT_EQ(c.popupLayer, UxLocalCtrl::kNoPopup);
    EXPECT_TRUE(c.popup.isEmpty());

    panel.destroyControl(3, 250);
    EXPECT_FALSE(panel.isValidControl(3));
    EXPECT_EQ(panel.key2index(83), 5);
}

TEST(UxLocalCtrlDefinitions, MenuPartsAndNotifyMessages) {
    UxLocalCtrl panel;
    panel.createControl_0(0, 210, 160, 0);
    struct Case {
        const char* params;
        const char* kept;
    };
    const Case cases[] = {{"a;b;c", "a,b,c"}, {"a;b;c@x;y", "a,b,c@x;y"}, {" x;y @ p;q ", "x,y@p;q"}, {"@", "@"}, {"", ""}};
    for (const Case& c : cases) {
        panel.createControl_3(0, 2, "part.gyu", 1, 2, 102, 5, 0, c.params);
        EXPECT_STREQ(panel.control(0)->parts[2].params.getText(), c.kept) << c.params;
    }
    panel.createControl_3(0, 2, nullptr, 7, 7, 7, 7, 7, "ignored");
    EXPECT_STREQ(panel.control(0)->parts[2].getText(), "part.gyu") << "a part without picture is left";
    EXPECT_EQ(panel.control(0)->parts[2].action, 5);
    panel.createControl_3(0, 9, "part.gyu", 1, 2, 102, 5, 0, nullptr);
    panel.createControl_0(16, 1, 1, 1);
    panel.instantiateControl(16, 0);
    panel.destroyControl(-1, 0);
    EXPECT_EQ(panel.control(16), nullptr);

    panel.defParts(3, 31, "note", nullptr, 4, 5, 0);
    panel.defParts(3, 32, "beyond", nullptr, 4, 5, 0);
    panel.defParts(2, 0, nullptr, nullptr, 77, 0, 0);
    EXPECT_STREQ(panel.notifyMessage(31)->getText(), "note");
    EXPECT_EQ(panel.notifyMessage(31)->getY(), 5);
    EXPECT_EQ(panel.notifyMessage(32), nullptr);
    EXPECT_TRUE(panel.notifyMessage(0)->isEmpty());
    FCString text;
    int x = 0;
    int y = 0;
    EXPECT_TRUE(panel.getCtrlInfoDialogParam(31, text, x, y));
    EXPECT_STREQ(text.getText(), "note");
    EXPECT_EQ(x, 4);
    EXPECT_FALSE(panel.getCtrlInfoDialogParam(0, text, x, y)) << "empty";
    EXPECT_FALSE(panel.getCtrlInfoDialogParam(32, text, x, y));
    EXPECT_EQ(panel.menu2index(999), -1);
    EXPECT_EQ(panel.menu2index(210), 0);
    EXPECT_EQ(panel.menu2actionL(999), -1);
}

}  // namespace
