// The configuration definition records read from their fields and turned
// into items of the built-in layout: a slider set with and without its
// list, a set marked absent, a button whose file field is -1, the two forms
// of a picture field, and pictures named outside the game's folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screens/PelorinConfigViewParam.h"
#include "system/ConfigSliderSetDef.h"

namespace {

using View = SystemServices::ConfigView;

// 29 fields: decrease button, increase button, slider (15), list button,
// the buttons' extra, the list's extra, the two list values, the entries.
std::vector<FCString> setFields(const std::string& decrease, const std::string& increase, const std::string& listExtra,
                               const std::string& entries) {
    const std::vector<std::string> texts = {
        decrease, "10", "11",                                                   // decrease button
        increase, "12", "13",                                                   // increase button
        "200", "12", "bar.png", "30", "31", "knob.png", "0", "0", "200", "0",  // slider
        "8", "-1", "0", "256", "16",                                           //
        "menu.png", "40", "41",                                                 // list button
        "7",                                                                    // buttons' extra
        listExtra, "60", "61", entries};
    std::vector<FCString> fields;
    for (const std::string& t : texts) fields.emplace_back(t.c_str());
    return fields;
}

std::vector<int> listOf(const PelorinConfigViewParam& view, int index) {
    const std::vector<int>* list = view.getList(2, index);
    return list != nullptr ? *list : std::vector<int>{};
}

TEST(ConfigSliderSetDef, TurnsIntoSliderButtonsAndList) {
    const struct {
        const char* name;
        std::string decrease;
        std::string increase;
        std::string listExtra;
        std::string entries;
        bool valid;
        bool decreaseItem;
        bool increaseItem;
        bool listButton;
        std::vector<int> increaseList;
        std::vector<int> entryList;
    } cases[] = {
        {"a list of three entries", "dec.png", "inc.png", "4", "3.5.7", true, true, true, true, {60, 61}, {3, 5, 7}},
        {"entries -1: a list without entries", "dec.png", "inc.png", "4", "-1", true, true, true, true, {60, 61}, {}},
        {"list extra -1: no list, whatever follows", "dec.png", "inc.png", "-1", "3.5.7", true, true, true, false, {},
         {}},
        {"a first field of -1: nothing", "-1", "inc.png", "4", "3.5.7", false, false, false, false, {}, {}},
        {"an increase button whose file is -1", "dec.png", "-1", "4", "9", true, true, false, true, {60, 61}, {9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<FCString> fields = setFields(c.decrease, c.increase, c.listExtra, c.entries);
        ConfigSliderSetDef set;
        set.read(fields.data(), 0);
        EXPECT_EQ(set.isValid(), c.valid);
        PelorinConfigViewParam view;
        set.addTo(view, 2, 4);
        EXPECT_EQ(view.isDefinedItem(2, 4), c.valid) << "the slider";
        EXPECT_EQ(view.isDefinedItem(2, 5), c.decreaseItem) << "the decrease button";
        EXPECT_EQ(view.isDefinedItem(2, 6), c.increaseItem) << "the increase button";
        EXPECT_EQ(view.isDefinedItem(2, 7), c.listButton) << "the list button";
        EXPECT_EQ(listOf(view, 6), c.increaseList);
        EXPECT_EQ(listOf(view, 7), c.entryList);
        if (!c.valid) continue;
        EXPECT_EQ(view.item(2, 4)->kind(), View::kSlider);
        EXPECT_STREQ(view.item(2, 4)->fname().getText(), "bar.png");
        EXPECT_STREQ(view.item(2, 4)->trimName().getText(), "knob.png");
        EXPECT_EQ(listOf(view, 4), (std::vector<int>{200, 12, 0, 0, 200, 0, 8, -1, 0, 256, 16}));
        EXPECT_EQ(view.getX(2, 4), 30);
        if (c.decreaseItem) {
            EXPECT_EQ(view.item(2, 5)->kind(), View::kCheck);
            EXPECT_EQ(view.getParam(2, 5), 7) << "the buttons' extra value";
        }
        if (c.listButton) {
            EXPECT_EQ(view.item(2, 7)->kind(), View::kPanel);
            EXPECT_EQ(view.getParam(2, 7), 4) << "the list's extra value";
            EXPECT_EQ(view.getY(2, 7), 41);
        }
    }
}

// The two forms of a picture field: the optional one skips "" and "-1";
// the plain one reads a file field whose number is -1 as no picture.
TEST(ConfigPictureDef, OptionalAndPlainForms) {
    const std::vector<FCString> f = {"-1", "1", "2", "3", "", "4", "5", "6", "pic.png", "7", "8", "9"};
    for (int k : {0, 4}) {
        ConfigPictureDef optional;
        optional.readOptional(f.data(), k, true);
        EXPECT_FALSE(optional.exists()) << k;
    }
    ConfigPictureDef plain;
    plain.readPlain(f.data(), 0, true);
    EXPECT_FALSE(plain.exists());
    EXPECT_EQ(plain.x, 0);
    ConfigPictureDef toggle;
    toggle.readOptional(f.data(), 8, true);
    EXPECT_STREQ(toggle.file.getText(), "pic.png");
    EXPECT_EQ(toggle.extra, 9);
    toggle.readOptional(f.data(), 8, false);
    EXPECT_EQ(toggle.extra, 0);
    PelorinConfigViewParam view;
    toggle.addTo(view, 0, 23, View::kToggle);
    EXPECT_TRUE(view.isDefinedItem(0, 23));
    toggle.addTo(view, 0, 24, View::kToggle);
    EXPECT_FALSE(view.isDefinedItem(0, 24)) << "page 0 has 24 items";
    // Pictures only below the game's folder: others are missing files.
    for (const char* outside : {"..\\up.png", "C:\\pic.png", "\\root.png"}) {
        view.prepareItem(0, 1, View::kToggle, outside, 0, 0, 0);
        EXPECT_STREQ(view.item(0, 1)->fname().getText(), "") << outside;
    }
    EXPECT_FALSE(view.isValidItem(1, 10));
    EXPECT_TRUE(view.isValidItem(2, 59));
}

}  // namespace
