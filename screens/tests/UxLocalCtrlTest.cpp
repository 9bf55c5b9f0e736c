// The control panel as the script defines it: what each definition keeps,
// the menu parts' parameter texts, the keys, and the indices it ignores.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "screens/UxLocalCtrl.h"
#include "widgets/FCLSISliderTrack.h"
#include "widgets/FCLSITogglePanel.h"

namespace {

// The panel and its records own widgets, definitions and effects.
static_assert(!std::is_copy_constructible_v<UxLocalCtrl> && !std::is_copy_assignable_v<UxLocalCtrl>);
static_assert(!std::is_copy_constructible_v<UxLocalCtrl::UxLocalControlData> &&
              !std::is_copy_assignable_v<UxLocalCtrl::UxLocalControlData>);

TEST(UxLocalCtrlDefinitions, EachDefinitionKeepsWhatItIsGiven) {
    UxLocalCtrl panel;
    // No definition has touched index 3 yet, so it must be invalid until the calls below have run.
    EXPECT_FALSE(panel.isValidControl(3));
    panel.createControl_0(3, 213, 163, 0x9);
    // The widget picture is null although a place of 5, 6 comes with it, so the record must drop
    // the place and read 0. The right action's "*" must come back as a null string parameter.
    panel.createControl_1(3, "base.gyu", 1, 2, nullptr, 5, 6, 1, 7, 8, PelorinAction(254, 1, 3, 0, 0, "a,b"),
                          PelorinAction(14, 0, 0, 0, 0, "*"));
    panel.createControl_2(3, 182, "bg.gyu", 9, 10, nullptr, 11, 12, "open.dlt", 114, 83);
    panel.setPopup(3, 185, "pop.gyu", 13, 14);
    ASSERT_TRUE(panel.isValidControl(3));
    // c is a reference into the panel and is read again after the second setPopup, so that call
    // has to change the record in place.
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
    // Key 83 is the second key of control 3 and the first key of control 5. Control 3 still wins,
    // so the search goes by control index and not by key position. Control 5 has had no
    // createControl_0, yet its keys are found.
    panel.createControl_2(5, 182, nullptr, 0, 0, nullptr, 0, 0, nullptr, 83, 27);
    EXPECT_EQ(panel.key2index(83), 3) << "the first control with the key";
    EXPECT_EQ(panel.key2index(27), 5);
    EXPECT_EQ(panel.key2index(99), -1);

    // Layer 0 takes the popup away even though a picture name is passed: the layer becomes
    // kNoPopup and the stored picture is emptied.
    panel.setPopup(3, 0, "pop.gyu", 13, 14);
    EXPECT_EQ(c.popupLayer, UxLocalCtrl::kNoPopup);
    EXPECT_TRUE(c.popup.isEmpty());

    // With control 3 gone, key 83 falls through to control 5. The reference c must not be read
    // after this call.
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
    // Before the "@" each semicolon is stored as a comma, after it semicolons stay, and blanks
    // around either half are trimmed: " x;y @ p;q " becomes "x,y@p;q".
    const Case cases[] = {{"a;b;c", "a,b,c"}, {"a;b;c@x;y", "a,b,c@x;y"}, {" x;y @ p;q ", "x,y@p;q"}, {"@", "@"}, {"", ""}};
    for (const Case& c : cases) {
        // Each round defines part 2 again, so a case also proves that the previous text is
        // replaced.
        panel.createControl_3(0, 2, "part.gyu", 1, 2, 102, 5, 0, c.params);
        EXPECT_STREQ(panel.control(0)->parts[2].params.getText(), c.kept) << c.params;
    }
    // A null picture makes the whole call void: the action stays 5 from the loop instead of
    // becoming 7.
    panel.createControl_3(0, 2, nullptr, 7, 7, 7, 7, 7, "ignored");
    EXPECT_STREQ(panel.control(0)->parts[2].getText(), "part.gyu") << "a part without picture is left";
    EXPECT_EQ(panel.control(0)->parts[2].action, 5);
    // Part 9 and controls 16 and -1 are out of range. These calls have to return without effect,
    // and control(16) must still give null.
    panel.createControl_3(0, 9, "part.gyu", 1, 2, 102, 5, 0, nullptr);
    panel.createControl_0(16, 1, 1, 1);
    panel.instantiateControl(16, 0);
    panel.destroyControl(-1, 0);
    EXPECT_EQ(panel.control(16), nullptr);

    // With a first argument of 3 the text is stored as notify message 31, the last index, at place
    // 4, 5; index 32 is dropped. The call with 2 must leave message 0 empty.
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
    // The message comes back through the three output arguments. The result is false both for an
    // empty message and for an index past the end, so a caller has to test it before using them.
    EXPECT_TRUE(panel.getCtrlInfoDialogParam(31, text, x, y));
    EXPECT_STREQ(text.getText(), "note");
    EXPECT_EQ(x, 4);
    EXPECT_FALSE(panel.getCtrlInfoDialogParam(0, text, x, y)) << "empty";
    EXPECT_FALSE(panel.getCtrlInfoDialogParam(32, text, x, y));
    EXPECT_EQ(panel.menu2index(999), -1);
    EXPECT_EQ(panel.menu2index(210), 0);
    EXPECT_EQ(panel.menu2actionL(999), -1);
}

// A property menu's parts as createControl_3 stores them: the values the
// menu reads back and the lookups by item and by action.
TEST(UxLocalCtrlMenuParts, ParamsAndLookups) {
    UxLocalCtrl panel;
    panel.createControl_0(0, 210, 160, 0);
    struct Case {
        const char* params;
        int p[4];
        const char* s0;
    };
    // Numbers are read up to the "@", so the 0x10 behind it never reaches the third value. Hex is
    // accepted (0x1f gives 31), and an empty field between two semicolons gives 0. What follows
    // the fourth separator is the text, in which a semicolon has become a comma.
    const Case cases[] = {
        {"", {0, 0, 0, 0}, ""},
        {" 3 ; -4 @ 0x10", {3, -4, 0, 0}, ""},
        {"1;2;3;4; rest, with; commas @cond", {1, 2, 3, 4}, "rest, with, commas"},
        {"0x1f;\t7\t;;9", {31, 7, 0, 9}, ""},
        {"1;2;3;4;", {1, 2, 3, 4}, ""},
    };
    for (const Case& c : cases) {
        panel.createControl_3(0, 4, "part.gyu", 1, 2, 104, 171, 0, c.params);
        // The 9s and "old" are there to be overwritten: a field that is absent must come back as 0
        // or empty, not keep the caller's value.
        int p[4] = {9, 9, 9, 9};
        FCString s0("old");
        EXPECT_EQ(panel.control(0)->getPartParams(4, p[0], p[1], p[2], p[3], s0), 171) << c.params;
        for (int n = 0; n < 4; ++n) EXPECT_EQ(p[n], c.p[n]) << c.params << " field " << n;
        EXPECT_STREQ(s0.getText(), c.s0) << c.params;
    }
    int p0 = 9, p1 = 9, p2 = 9, p3 = 9;
    FCString s0("old");
    // A bad part number returns -1 and still clears all the outputs.
    EXPECT_EQ(panel.control(0)->getPartParams(9, p0, p1, p2, p3, s0), -1);
    EXPECT_EQ(p0 + p1 + p2 + p3, 0);
    EXPECT_TRUE(s0.isEmpty());

    // Parts 1 and 6 share action 17 to test which one a lookup by action finds. Part 4 keeps item
    // 104 and action 171 from the loop.
    panel.createControl_3(0, 1, "a.gyu", 0, 0, 101, 17, 1, "");
    panel.createControl_3(0, 6, "b.gyu", 0, 0, 106, 17, 1, "");
    UxLocalCtrl::UxLocalControlData& c = const_cast<UxLocalCtrl::UxLocalControlData&>(*panel.control(0));
    // The widget indices are set by hand and differ from the part numbers, so a lookup that
    // returned the part number would fail: item 106 is part 6 but widget 2.
    c.parts[1].widgetIndex = 0;
    c.parts[4].widgetIndex = 1;
    c.parts[6].widgetIndex = 2;
    EXPECT_EQ(c.partByItem(104), 4);
    EXPECT_EQ(c.partByItem(999), -1);
    EXPECT_EQ(c.widgetIndexByItem(106), 2);
    EXPECT_EQ(c.widgetIndexByItem(999), -1);
    EXPECT_EQ(c.itemByAction(17), 101) << "first match in part order";
    EXPECT_EQ(c.widgetIndexByAction(17), 0);
    EXPECT_EQ(c.itemByAction(18), -1);
    EXPECT_EQ(c.widgetIndexByAction(18), -1);
    EXPECT_EQ(c.partAction(4), 171);
    EXPECT_EQ(c.partAction(9), -1);
    EXPECT_EQ(c.partAction(-1), -1);
    EXPECT_TRUE(c.hasPartAction(17));
    EXPECT_FALSE(c.hasPartAction(16));
}

// A radio set of toggles: the one of the item on, the others off, each
// toggled only when it has to change; item -1 turns every one off.
TEST(UxLocalCtrlMenuParts, SelectRadio) {
    UxLocalCtrl panel;
    panel.createControl_0(0, 210, 160, 0);
    // Parts 0, 1 and 2 get items 121, 122 and 123.
    for (int part = 0; part < 3; ++part) panel.createControl_3(0, part, "t.gyu", 0, 0, 121 + part, 23 + part, 1, "");
    FCLSITogglePanel t[3];
    // The set has a null hole that selectRadio must skip. It also puts t[2] at place 3 while its
    // param is 2, the part with item 123, so the match has to go by param and not by place.
    FCLSITogglePanel* set[4] = {&t[0], &t[1], nullptr, &t[2]};
    for (int n = 0; n < 3; ++n) t[n].setParam(n);
    // One toggle starts on, so the first selection has something to turn off.
    t[0].setState(1, false);
    const UxLocalCtrl::UxLocalControlData& c = *panel.control(0);
    c.selectRadio(123, set, 4);
    EXPECT_EQ(t[0].getState(), 0);
    EXPECT_EQ(t[1].getState(), 0);
    EXPECT_EQ(t[2].getState(), 1);
    c.selectRadio(123, set, 4);
    EXPECT_EQ(t[2].getState(), 1) << "already selected: left as it is";
    // A count of 2 reaches only t[0] and t[1], so t[2] stays on beside the newly selected t[1].
    c.selectRadio(122, set, 2);
    EXPECT_EQ(t[1].getState(), 1);
    EXPECT_EQ(t[2].getState(), 1) << "beyond the count";
    c.selectRadio(-1, set, 4);
    for (FCLSITogglePanel& each : t) EXPECT_EQ(each.getState(), 0);
}

}  // namespace

// The accessors that actions and modules use: a control is valid only in
// 0 to 15 and while defined, a menu entry gives its control's left action,
// and only a slider control with its widget has a value; the slider's value
// counts from its minimum, from the other end when reversed.
TEST(UxLocalCtrlAccessors, ValidityLeftActionsAndSliderValues) {
    UxLocalCtrl panel;
    panel.createControl_0(2, 212, 162, 0);
    panel.createControl_1(2, "base.gyu", 0, 0, nullptr, 0, 0, UxLocalCtrl::kButton, -1, -1,
                          PelorinAction(143, 0, 0, 0, 0, "*"), PelorinAction(0, 0, 0, 0, 0, "*"));
    panel.createControl_0(5, 215, 165, 0);
    panel.createControl_1(5, "base.gyu", 0, 0, nullptr, 0, 0, UxLocalCtrl::kSlider, -1, -1,
                          PelorinAction(61, 0, 0, 0, 0, "*"), PelorinAction(0, 0, 0, 0, 0, "*"));
    // Index 3 is in range but undefined, while 16 and -1 lie just outside the range.
    const struct {
        int index;
        bool valid;
    } validity[] = {{2, true}, {5, true}, {3, false}, {16, false}, {-1, false}};
    for (const auto& c : validity) EXPECT_EQ(panel.isValidControl(c.index), c.valid) << c.index;
    EXPECT_EQ(panel.menu2actionL(212), 143);
    EXPECT_EQ(panel.menu2actionL(215), 61);
    EXPECT_EQ(panel.menu2actionL(299), -1) << "an entry of no control";
    // Control 5 is a slider, but instantiateControl was not called for it, so it has no widget and
    // gives -1 just like the button and the bad indices.
    for (int index : {2, 5, 16, -1}) EXPECT_EQ(panel.getSliderValue(index), -1) << index << ": no slider widget";

    FCLSISliderTrack track;
    // A first bound above the second makes the track reversed. Position 0 gives the first bound in
    // both directions: 100 here, 10 after the second setRange.
    track.setRange(100, 10);
    EXPECT_TRUE(track.isReversed());
    EXPECT_EQ(track.positionToValue(0), 100);
    track.setRange(10, 100);
    EXPECT_EQ(track.positionToValue(0), 10);
}
