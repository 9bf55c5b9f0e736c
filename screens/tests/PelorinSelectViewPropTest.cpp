// A select view's layout read into its definition: the layer list with
// ranges, every create kind of a layer, the keys read only for created
// layers, items (numbers 1 to 255, the create forms, the action's role),
// related pictures, sounds, pages and the show settings.
#include "screens/PelorinSelectViewProp.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

#include "foundation/UxZpw.h"

namespace {

// Parses the text in a UxZpw that lives only for this call and builds prop from it. Every later
// check on prop therefore runs after the parsed file is gone, so create must have taken what it
// needs. A second call on the same prop is allowed and starts the definition afresh.
void readLayout(PelorinSelectViewProp& prop, const char* text) {
    UxZpw file;
    file.parse(FCString(text), false);
    prop.create(file);
}

// Keeps the stored order and one entry per layer, so a single vector comparison checks both order
// and count. A listed layer without a create key shows up as -2 and is not left out.
std::vector<int> layerIds(const PelorinSelectViewProp& prop) {
    std::vector<int> out;
    for (const auto& layer : prop.getLayers()) out.push_back(layer->lid);
    return out;
}

}  // namespace

TEST(PelorinSelectViewProp, NumberListsMakeLayersInListOrder) {
    struct Case {
        const char* list;
        std::vector<int> layers;
    };
    // A missing left end counts as 0, so "-1" is the range 0 to 1 and not a negative number. A
    // range that runs downwards gives nothing, and empty parts between commas are skipped.
    const Case cases[] = {{"0, 2-4, 7", {0, 2, 3, 4, 7}}, {"-1", {0, 1}}, {"5-3", {}}, {"", {}}, {",,6,", {6}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        PelorinSelectViewProp prop;
        std::string text = std::string("layers=") + c.list + "\n";
        // Layers 0 to 7 all get a create key because a layer without one would report -2 in place
        // of its number. A new case that lists a number above 7 needs a higher bound here.
        for (int n = 0; n < 8; ++n) text += "layer." + std::to_string(n) + ".create=-1\n";
        readLayout(prop, text.c_str());
        EXPECT_EQ(layerIds(prop), c.layers);
    }
}

TEST(PelorinSelectViewProp, WideRangesAreCutToTheCallersIds) {
    // The bounds cut each part before it is expanded into the result: 5 stays, 0-2000000000
    // becomes 1 to 255, 7 stays, 9-3 runs downwards and 300 is out of bounds. That makes 1 + 255 +
    // 1 numbers. Duplicates are kept, as 5 and 7 also lie within the range.
    const std::vector<int> numbers = PelorinSelectViewProp::parseIntList("5, 0-2000000000, 7, 9-3, 300", 1, 255);
    ASSERT_EQ(numbers.size(), 1u + 255u + 1u);
    EXPECT_EQ(numbers[0], 5);
    EXPECT_EQ(numbers[1], 1);
    EXPECT_EQ(numbers[255], 255);
    EXPECT_EQ(numbers.back(), 7);
    // Items outside 1 to 255 make none, however many the list names.
    PelorinSelectViewProp prop;
    readLayout(prop, "layers=1\nlayer.1.create=-1\nlayer.1.items=200-2000000000\n");
    // 200-2000000000 is cut to 200-255, which is 56 items. None of them has a create key, yet each
    // still gets its entry.
    EXPECT_EQ(prop.getLayers()[0]->items.size(), 56u);
}

TEST(PelorinSelectViewProp, LayerCreateKinds) {
    PelorinSelectViewProp prop;
    // The first number of each create value picks the kind, and the meaning of the later fields
    // depends on it. Layer 6 is given draw and palette keys but no create key on purpose.
    readLayout(prop,
               "layers=1-6\n"
               "layer.1.create=0,100,50,12\n"
               "layer.2.create=2,0,0,640,480,0,ff8000,16,-2,0,0,box text, with comma\n"
               "layer.3.create=3,5,6,R10+1,R1=1,8,-2,0,0x10,0,0,32,24\n"
               "layer.4.create=4,1,2,300,200,3,0x102030,16,-2,0,0,pa.text\n"
               "pa.text.clip=10,20,100,50\npa.text.fontSize=22\npa.text.flag.setPalette=1\n"
               "pa.text.fontColor=0xFF0000,0x00FF00\npa.text.init=252\n"
               "layer.5.create=5,-1.0-7,3,9,1,2\n"
               "layer.5.draw=0,1\nlayer.5.draw.0=*,res\\d.png,5,1,2,0,0,-4,-2\n"
               "layer.5.palette=0,1,300\nlayer.5.palette.1=0x00FF00\n"
               "layer.5.items.matrix=0x10203 10,20 100 50 77\n"
               "layer.6.draw=0\nlayer.6.palette=1\nlayer.6.palette.1=5\n");
    // The count includes layer 6, which has no create key. The checks below index by list
    // position, so layer n is found at n - 1.
    ASSERT_EQ(prop.getCount(), 6);
    const PelorinLayerProp& picture = *prop.getLayers()[0];
    EXPECT_EQ(picture.lid, 1);
    EXPECT_EQ(picture.x, 100);
    EXPECT_EQ(picture.y, 50);
    EXPECT_EQ(picture.content, 12);
    // This create value ends after its fourth field, so the fields that other kinds fill further
    // on are 0 here.
    EXPECT_EQ(picture.fade, 0);
    EXPECT_EQ(picture.billboard1, 0);
    EXPECT_EQ(picture.width, 0);

    const PelorinLayerProp& box = *prop.getLayers()[1];
    EXPECT_EQ(box.content, PelorinLayerProp::kContentBox);
    // Colours are written red, green, blue but stored with red in the lowest byte: ff8000 becomes
    // 0x0080FF. The 0x prefix is optional, as layer 4 writes its colour with one.
    EXPECT_EQ(box.boxColour, 0x000080FFu);
    EXPECT_EQ(box.width, 640);
    // The text is the last field and takes the rest of the line, commas included, so no further
    // field could follow it.
    EXPECT_STREQ(box.text.getText(), "box text, with comma");

    const PelorinLayerProp& expression = *prop.getLayers()[2];
    EXPECT_EQ(expression.content, PelorinLayerProp::kContentExpression);
    EXPECT_STREQ(expression.source.getText(), "R10+1");
    EXPECT_STREQ(expression.condition.getText(), "R1=1");
    // Numbers in a create value may be hexadecimal: 0x10 is read as 16.
    EXPECT_EQ(expression.billboard3, 0x10u);
    EXPECT_EQ(expression.width, 32);
    EXPECT_EQ(expression.height, 24);

    const PelorinLayerProp& text = *prop.getLayers()[3];
    // Kind 4 gives the same box content as kind 2, but its last field names a print area whose
    // settings are read from the keys that start with that name.
    EXPECT_EQ(text.content, PelorinLayerProp::kContentBox);
    EXPECT_EQ(text.boxColour, 0x00302010u);
    EXPECT_STREQ(text.printArea.name.getText(), "pa.text");
    EXPECT_EQ(text.printArea.lid, 4);
    EXPECT_EQ(text.printArea.clip.getLeft(), 10);
    // The clip is written as left, top, width and height, while the rectangle holds edges: 20 + 50
    // gives the bottom 70.
    EXPECT_EQ(text.printArea.clip.getBottom(), 70);
    EXPECT_EQ(text.printArea.font.size, 22);
    EXPECT_EQ(text.printArea.font.flags, 0x4000u);
    // The first of the two listed colours is the text colour, and its bytes are swapped like the
    // box colour's: 0xFF0000 becomes 0x0000FF.
    EXPECT_EQ(text.printArea.font.textColour, 0x0000FFu);
    EXPECT_EQ(text.printArea.init, PrintAreaProp::kInitOverrideFont);

    const PelorinLayerProp& snap = *prop.getLayers()[4];
    EXPECT_EQ(snap.content, PelorinLayerProp::kContentSnapList);
    // The source stays text exactly as written; it is not read as a number or a range here.
    EXPECT_STREQ(snap.source.getText(), "-1.0-7");
    EXPECT_EQ(snap.snapParam, 3);
    EXPECT_EQ(snap.fade, 9);
    // The draw list decides the number of entries. Only draw.0 has a key of its own, so entry 1
    // exists with an empty image.
    ASSERT_EQ(snap.draws.size(), 2u);
    EXPECT_STREQ(snap.draws[0]->imageFile.getText(), "res\\d.png");
    // The sizes -4 and -2 are negative, which turns them into column and row counts: the two flags
    // are set and the width is stored as the plain 4.
    EXPECT_EQ(snap.draws[0]->flags, DrawProp::kColumns | DrawProp::kRows);
    EXPECT_EQ(snap.draws[0]->source.getWidth(), 4);
    EXPECT_TRUE(snap.draws[1]->imageFile.isEmpty());
    // The palette list names 0, 1 and 300, and 300 is dropped. Number 0 has no colour key, so its
    // entry stays in place with index -1.
    ASSERT_EQ(snap.palettes.size(), 2u);
    EXPECT_EQ(snap.palettes[0].index, -1);
    EXPECT_EQ(snap.palettes[1].index, 1);
    EXPECT_EQ(snap.palettes[1].colour, 0x00FF00);
    // The matrix value mixes spaces and commas as separators: flags, origin 10,20, steps 100 and
    // 50, then the extra 77.
    EXPECT_EQ(snap.matrixFlags, 0x10203u);
    EXPECT_EQ(snap.matrixOriginY, 20);
    EXPECT_EQ(snap.matrixExtra, 77);

    // A layer without its create key reads none of its other keys.
    const PelorinLayerProp& missing = *prop.getLayers()[5];
    EXPECT_EQ(missing.lid, PelorinLayerProp::kUndefined);
    EXPECT_TRUE(missing.draws.empty());
    EXPECT_TRUE(missing.palettes.empty());
}

TEST(PelorinSelectViewProp, MatrixPositions) {
    PelorinLayerProp layer;
    layer.matrixFlags = 0x0203;  // three a column, two a row, column-major
    layer.matrixOriginX = 10;
    layer.matrixOriginY = 20;
    layer.matrixStepX = 100;
    layer.matrixStepY = 50;
    // kUnset marks a coordinate that matrixPosition may fill in; a coordinate with another value
    // is left alone.
    int x = PelorinLayerProp::kUnset;
    int y = PelorinLayerProp::kUnset;
    // With three cells a column, index 4 lies in column 4 / 3 = 1 and row 4 % 3 = 1, so x is 10 +
    // 100 and y is 20 + 50.
    EXPECT_TRUE(layer.matrixPosition(4, x, y));
    EXPECT_EQ(x, 110);
    EXPECT_EQ(y, 70);
    // The call above filled both coordinates. Without this reset the next call would return false
    // because nothing is unset, and the index limit would go untested.
    x = y = PelorinLayerProp::kUnset;
    // Three by two cells hold the indexes 0 to 5, so 6 is the first one outside.
    EXPECT_FALSE(layer.matrixPosition(6, x, y));
    x = 7;
    y = PelorinLayerProp::kUnset;
    // Only y is unset, so the fixed x of 7 survives and the call still returns true.
    EXPECT_TRUE(layer.matrixPosition(4, x, y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 70);
    x = 1;
    y = 2;
    // Index 0 is within the grid, so false here comes from both coordinates being set already.
    EXPECT_FALSE(layer.matrixPosition(0, x, y));
}

TEST(PelorinSelectViewProp, ItemsFormsActionsAndRoles) {
    PelorinSelectViewProp prop;
    readLayout(prop,
               "layers=1\nlayer.1.create=-1\n"
               "layer.1.items=0, 1-6, 256\n"
               // 1: a panel of one state; 2: a condition panel with a value
               // text; 3: a check whose text is a register's; 4: a level
               // panel; 5: a create key without an action; 6: a slider of
               // form 7 with only the move callback.
               "layer.1.item.1.create=0,*,R1=1,11,5,6,res\\p.png,-2,0,1,2,-1,-2,text, with comma\n"
               "layer.1.item.1.action=57,0,0x20001,1,0,NULL\n"
               "layer.1.item.2.create=0,*,,12,0,0,res\\c.png,-2,0x40000000,3,save.count,-1,-2,\n"
               "layer.1.item.2.action=67,0,0,0,0,*\n"
               "layer.1.item.3.create=1,*,,13,0,0,res\\k.png,-2,0x20000000,0,3,-1,-2,\n"
               "layer.1.item.3.action=142,0,0,0,4,text\n"
               "layer.1.item.4.create=3,*,,14,0,0,res\\l.png,-2,0,5,0,100,40,-1,-1,-2,\n"
               "layer.1.item.4.action=1,0,0,0,0,NULL\n"
               "layer.1.item.5.create=0,*,,15,0,0,res\\n.png,-2,0,1,0,-1,-2,\n"
               "layer.1.item.5.popup=1,1\n"
               "layer.1.item.6.create=7,4,*,,16,1,2,100,10,0,256,128,-1,1,2,3,4,stext,0,0,-2,res\\s.png,-2,0,0,-1,"
               "9,cb,2,message, rest\n"
               "layer.1.item.6.action=0,0,0,0,0,NULL\n"
               "<--=0\n"
               "layer.1.item.1.relate=  -1, 3, 2, 10, 20, res\\r.png, 1, 2, -3, 0, R2=2\n"
               "; a comment\n"
               "\n"
               "2,3,0,1,1,res\\m.png,0,0,12,1,2\n"
               "2,3,0,1,1,res\\m.png,0,0,2,1,2,3,4\n"
               "9,1\n"
               "-->\n"
               "layer.1.item.1.sound=decide, Down, enter\n"
               "layer.1.item.1.sound.decide=1,128,res\\d.wav\n"
               "layer.1.item.1.sound.Down=2,64,res\\D.wav\n"
               "layer.1.item.1.sound.enter=300,999,-1\n");
    const PelorinLayerProp& layer = *prop.getLayers()[0];
    // The list names 0, 1 to 6 and 256; the two ends fall outside 1 to 255, which leaves six. Item
    // n is then at position n - 1.
    ASSERT_EQ(layer.items.size(), 6u);
    const PelorinSelectItemProp& panel = *layer.items[0];
    // Items 1 and 2 both open with 0, so it takes the later fields to tell a plain panel from a
    // condition panel.
    EXPECT_EQ(panel.kindCode, PelorinSelectItemProp::kPanel);
    EXPECT_EQ(panel.id, 11);
    EXPECT_STREQ(panel.disableCondition.getText(), "R1=1");
    EXPECT_EQ(panel.initialValue, 2);
    EXPECT_STREQ(panel.messageText.getText(), "text, with comma");
    EXPECT_EQ(panel.action.getId(), 57);
    // The word NULL in the action's last field comes back as a null pointer, not as the text
    // "NULL".
    EXPECT_EQ(panel.action.getStrParam(), nullptr);
    // The value runs over several lines up to the closing mark, one relation a line, with comment
    // and blank lines skipped. Of the four records two are kept: the one that announces 12 pairs
    // but holds one, and the short "9,1", are dropped.
    ASSERT_EQ(panel.relations.size(), 2u);
    EXPECT_EQ(panel.relations[0]->kind, -1);
    EXPECT_EQ(panel.relations[0]->value1, -3);
    EXPECT_STREQ(panel.relations[0]->condition.getText(), "R2=2");
    EXPECT_EQ(panel.relations[1]->kind, 2);
    EXPECT_EQ(panel.relations[1]->count, 2);
    // The kept record announces 2 pairs and lists 1,2,3,4, so the second pair is (3, 4).
    EXPECT_EQ(panel.relations[1]->pairs[1], std::make_pair(3, 4));
    // Event 7 comes from "Down", first of the two D words in byte order;
    // a bad channel and volume read 2 and 256 and "-1" names no file.
    ASSERT_EQ(panel.sounds.count(7), 1u);
    EXPECT_STREQ(panel.sounds.at(7).file.getText(), "res\\D.wav");
    // One word holds both settings: the channel in the low 16 bits and the volume above them, here
    // 2 and 64.
    EXPECT_EQ(panel.sounds.at(7).word, 2 + 64 * 65536);
    EXPECT_EQ(panel.sounds.at(1).word, 2 + 256 * 65536);
    EXPECT_TRUE(panel.sounds.at(1).file.isEmpty());

    const PelorinSelectItemProp& condition = *layer.items[1];
    EXPECT_EQ(condition.kindCode, PelorinSelectItemProp::kConditionPanel);
    EXPECT_STREQ(condition.valueExpression.getText(), "save.count");
    // The value field holds the text save.count, which goes to valueExpression, so the numeric
    // start value is 0.
    EXPECT_EQ(condition.initialValue, 0);
    EXPECT_EQ(condition.bindingKind(), 4);

    const PelorinSelectItemProp& check = *layer.items[2];
    EXPECT_EQ(check.kindCode, PelorinSelectItemProp::kCheck);
    EXPECT_EQ(check.valueRegister, 3);
    EXPECT_STREQ(check.action.getText().getText(), "text");

    const PelorinSelectItemProp& level = *layer.items[3];
    EXPECT_EQ(level.kindCode, PelorinSelectItemProp::kLevelPanel);
    EXPECT_EQ(level.stateCount, 5);
    EXPECT_EQ(level.maxValue, 100);
    EXPECT_EQ(level.value, 40);

    // A create key without its action leaves an empty item, its popup unread.
    EXPECT_EQ(layer.items[4]->kindCode, PelorinSelectItemProp::kNone);
    EXPECT_EQ(layer.items[4]->id, -1);
    // The empty item still takes up its position, which is why the slider, item 6, is found at
    // index 5 below.
    EXPECT_TRUE(layer.items[4]->relations.empty());

    // Form 7 has one more number before the asterisk, a set of bits for the optional parts. The 4
    // here brings only the move callback, while 3 in SliderPartsByForm brings the billboard and
    // the extra part.
    const PelorinSelectItemProp& slider = *layer.items[5];
    EXPECT_EQ(slider.kindCode, PelorinSelectItemProp::kSlider);
    EXPECT_EQ(slider.id, 16);
    EXPECT_EQ(slider.sliderWidth, 100);
    EXPECT_EQ(slider.maxValue, 256);
    EXPECT_EQ(slider.value, 128);
    EXPECT_EQ(slider.sliderParams[3], 4);
    EXPECT_STREQ(slider.image.getText(), "res\\s.png");
    EXPECT_EQ(slider.moveCallback, 9);
    EXPECT_STREQ(slider.moveCallbackText.getText(), "cb");
    EXPECT_EQ(slider.messageLid, 2);
    EXPECT_STREQ(slider.messageText.getText(), "message, rest");

    // Roles: 57 with both bits and p2 1 is window-only (0), 67 full screen
    // check (2), 142 with p3 4 the reversed check (4).
    EXPECT_EQ(layer.itemRoles.at(11), 0);
    EXPECT_EQ(layer.itemRoles.at(12), 2);
    EXPECT_EQ(layer.itemRoles.at(13), 4);
    // Action 1 has no role, so the map has no entry for id 14. It is checked with count because at
    // would throw.
    EXPECT_EQ(layer.itemRoles.count(14), 0u);
}

// The optional parts of a slider record by its form: 4 the billboard, 5
// also the extra part, 6 also the move callback; an image that reads as
// -1 clears the billboard; the message text takes the rest.
TEST(PelorinSelectViewProp, SliderPartsByForm) {
    // The fields that the forms share, ending in a comma. Each case puts the form in front and
    // appends its optional parts, then the message layer and text.
    const std::string common = "*,,20,1,2,100,10,0,256,128,-1,1,2,3,4,t,5,6,7,s.png,-2,8,0x80,-1,";
    struct Case {
        std::string create;
        int kindCode;
        const char* billboardImage;
        int billboardCount;
        int billboardFirst;
        const char* extraText2;
        int moveCallback;
        const char* message;
    };
    // A billboard image of -1 clears the billboard, but its fields are still consumed, or the 3
    // and "m" behind them would be misread. The form 6 record goes straight from the billboard to
    // the callback, without an extra part.
    const Case cases[] = {
        {"2," + common + "3,one, two", PelorinSelectItemProp::kSliderFlagged, "", 0, -2, "", 0, "one, two"},
        {"4," + common + "b.png,4,1,2,3,4,5,3,m", PelorinSelectItemProp::kSliderFlagged, "b.png", 4, 5, "", 0, "m"},
        {"4," + common + "-1,4,1,2,3,4,5,3,m", PelorinSelectItemProp::kSliderFlagged, "", 0, -2, "", 0, "m"},
        {"5," + common + "b.png,4,1,2,3,4,5,x,9,y,3,m", PelorinSelectItemProp::kSliderFlagged, "b.png", 4, 5, "y", 0,
         "m"},
        {"6," + common + "b.png,4,1,2,3,4,5,0,cb,3,m", PelorinSelectItemProp::kSliderFlagged, "b.png", 4, 5, "", 0,
         "m"},
        {"7,3," + common + "b.png,4,1,2,3,4,5,x,9,y,3,m", PelorinSelectItemProp::kSliderFlagged, "b.png", 4, 5, "y",
         0, "m"},
        {"8," + common, PelorinSelectItemProp::kNone, "", 0, -2, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.create);
        PelorinSelectItemProp item;
        // The item is parsed directly, without a layout. Each case gets the same valid action, so
        // an action id of -1 for form 8 is due to the unknown form alone.
        item.parse(3, FCString(c.create.c_str()), FCString("1,0,0,0,0,NULL"));
        EXPECT_EQ(item.kindCode, c.kindCode);
        if (c.kindCode == PelorinSelectItemProp::kNone) {
            EXPECT_EQ(item.action.getId(), -1) << "no action without a kind";
            continue;
        }
        EXPECT_EQ(item.layer, 3);
        EXPECT_EQ(item.id, 20);
        EXPECT_EQ(item.sliderValues[2], 7);
        EXPECT_EQ(item.sliderExtraValue, 8);
        EXPECT_STREQ(item.billboardImage.getText(), c.billboardImage);
        EXPECT_EQ(item.billboardCount, c.billboardCount);
        EXPECT_EQ(item.billboardParams[0], c.billboardFirst);
        EXPECT_STREQ(item.extraText2.getText(), c.extraText2);
        EXPECT_EQ(item.moveCallback, c.moveCallback);
        // The form 6 case does carry the text "cb", but its callback number is 0, so the text is
        // not kept.
        EXPECT_TRUE(item.moveCallbackText.isEmpty());
        // The message layer comes after all optional parts. If a form consumed one field too many
        // or too few, this number and the text would shift.
        EXPECT_EQ(item.messageLid, 3);
        EXPECT_STREQ(item.messageText.getText(), c.message);
        EXPECT_EQ(item.action.getId(), 1);
    }
}

TEST(PelorinSelectViewProp, PagesShowSettingsAndPreset) {
    PelorinSelectViewProp prop;
    readLayout(prop,
               "layers=1\nlayer.1.create=-1\n"
               "pages=3\npage.0.layers=1,2\npage.0.locate=1\npage.0.inputLayers=10-20,,30-35\n"
               "page.1.layers=5\npage.1.inputLayers=5\n"
               "layers.show=300,1,,NULL\nsystem.timeout=1500\nmeswin.clear=1\n"
               "preset=Save\ntype=4\nexparamInt.3=7\nexparamStr.0=free\n");
    const SelectViewPage* first = prop.getPage(0);
    // Stops the test before the pointer is used, since getPage returns null for a page number out
    // of range.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->layers, (std::vector<int>{1, 2}));
    EXPECT_EQ(first->pageFlags, SelectViewPage::kLocate);
    EXPECT_EQ(first->inputRanges[0], std::make_pair(10, 20));
    // An empty part keeps its place as (-1, -1), unlike in the layer list, where empty parts
    // vanish. The position of a range therefore matters.
    EXPECT_EQ(first->inputRanges[1], std::make_pair(-1, -1));
    EXPECT_EQ(first->inputRanges[2], std::make_pair(30, 35));
    // A single number without a dash fills only the first half of the pair and leaves 0 in the
    // second; it does not become the range 5 to 5.
    EXPECT_EQ(prop.getPage(1)->inputRanges[0], std::make_pair(5, 0));
    // pages=3 alone creates page 2, although no key describes it.
    EXPECT_TRUE(prop.getPage(2)->layers.empty());
    EXPECT_EQ(prop.getPage(3), nullptr);
    // Compares pointers: the search returns the stored page itself, not a copy.
    EXPECT_EQ(prop.findPageWithLayer(5), prop.getPage(1));
    int time = 0;
    int mode = 0;
    std::uint32_t value = 0;
    // Starts non-empty so that the empty name below shows that the call cleared it.
    FCString name("x");
    prop.getLayersShow(time, mode, value, name);
    // Empty values are skipped: the third value is the name's "NULL".
    EXPECT_EQ(time, 300);
    EXPECT_EQ(mode, 1);
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(prop.timeout, 1500);
    EXPECT_EQ(prop.viewFlags, PelorinSelectViewProp::kViewHidesMessage);
    // "Save" is not a preset word; the type is read since the key exists.
    EXPECT_EQ(prop.preset, PelorinSelectViewProp::kPresetNone);
    EXPECT_EQ(prop.type, 4);
    EXPECT_EQ(prop.exparamInt[3], 7);
    EXPECT_STREQ(prop.exparamStr[0].getText(), "free");
    int page = 7;
    // With three pages and false, 7 is held at the last page, 2; wrapping would have given 1.
    prop.normalizePage(page, false);
    EXPECT_EQ(page, 2);
    page = -1;
    // With true, -1 wraps round to the last page; holding it at the nearest end would have given
    // 0.
    prop.normalizePage(page, true);
    EXPECT_EQ(page, 2);

    // Read again: the definition is replaced.
    readLayout(prop, "layers=4,5\nlayer.4.create=-1\n");
    // Nothing of the first layout remains: layer 1 is gone, and the page count and timeout return
    // to 1 and -1 because the new text has no keys for them.
    EXPECT_EQ(layerIds(prop), (std::vector<int>{4, -2}));
    EXPECT_EQ(prop.pageCount, 1);
    EXPECT_EQ(prop.timeout, -1);
}

// A save layout's keys: the pages' save items, the ranges and what they
// give, the marks and clips of the listed items only, the layers
// (lid.item and lid.page default to lid.select), the information format.
TEST(PelorinSelectViewProp, SaveLayoutKeys) {
    const char* text =
        "preset=save\npages=2\npage.0=0,3\npage.1=3,3\n"
        "save.usave=0,5\nsave.asave=100,102\nsave.items=10,15\n"
        "mark.target=10-11\nmark.11=50,60\nmark.12=1,1\n"
        "lid.select=20\nlid.info=7\n"
        "info.create=1\ninfo.format=%memo%\ninfo.unusedMemo=No.%ID2%,A,Q\n"
        "info.clip.target=10\ninfo.clip.10=0,5,200,20\ninfo.clip.11=0,50,200,20\n";
    PelorinSelectViewProp prop;
    UxZpw file;
    file.parse(FCString(text), false);
    prop.create(file);
    EXPECT_EQ(prop.preset, PelorinSelectViewProp::kPresetSave);
    // A page key gives the first item and the number of items: 3,3 covers items 3 to 5, so item 4
    // is on page 1.
    EXPECT_EQ(prop.findPageOfItem(4), 1);
    EXPECT_EQ(prop.getPageFirstItem(1), 3);
    // There are only pages 0 and 1, so asking for page 2 gives -1.
    EXPECT_EQ(prop.getPageFirstItem(2), -1);
    // The ranges include both ends: 5 is still in 0,5. A number between the two ranges, such as
    // 50, has no kind.
    EXPECT_EQ(prop.saveKind(5), 0);
    EXPECT_EQ(prop.saveKind(101), 1);
    EXPECT_EQ(prop.saveKind(50), -1);
    // The number is the start of the range plus the index: 100 + 2 is 102, the last one. Index 3
    // would be 103, past the end, and gives 0.
    EXPECT_EQ(prop.saveNumber(1, 2), 102);
    EXPECT_EQ(prop.saveNumber(1, 3), 0);
    EXPECT_EQ(prop.saveNumber(2, 0), 0);  // no quick range
    EXPECT_EQ(prop.lidItem, 20);
    EXPECT_EQ(prop.lidPage, 20);
    // The mark layer does not fall back to lid.select as the item and page layers do, and stays at
    // -2.
    EXPECT_EQ(prop.lidMark, -2);
    EXPECT_EQ(prop.lidInfo, 7);
    // The table has a place for each number from 0 to 255 and is indexed by item number, not by
    // position in mark.target.
    ASSERT_EQ(prop.marks.size(), 256u);
    EXPECT_EQ(prop.marks[11], std::make_pair(50, 60));
    EXPECT_EQ(prop.marks[12], std::make_pair(0, 0));  // not listed
    ASSERT_EQ(prop.infoClips.size(), 256u);
    EXPECT_EQ(prop.infoClips[10], FCRect(0, 5, 200, 25));
    EXPECT_TRUE(prop.infoClips[11].isEmpty());  // not listed
    EXPECT_STREQ(prop.infoFormat.getText(), "%memo%");
    EXPECT_NE(prop.flags & PelorinSelectViewProp::kFlagInfoCreate, 0u);
    // The value is split at its commas and the first part is kept as text, with the placeholder
    // not yet replaced.
    EXPECT_STREQ(prop.emptySlotTexts[0].getText(), "No.%ID2%");
    EXPECT_STREQ(prop.getInfoAreaName().getText(), "pa.info");
}

// A split information: the column formats take their defaults, each
// column's clip is followed by its font size, weight and colour slot.
TEST(PelorinSelectViewProp, SaveLayoutSplitColumns) {
    const char* text =
        "preset=load\ninfo.type=1\ninfo.create=1\ninfo.format.memo=<%memo%>\n"
        "info.clip=4,6,300,200\ninfo.clip.id=1,2,30,40,18,700,3\ninfo.clip.date=0,20,100,16\n";
    PelorinSelectViewProp prop;
    UxZpw file;
    file.parse(FCString(text), false);
    prop.create(file);
    // Both bits are compared at once; a test for non-zero would pass with only one of them set.
    EXPECT_EQ(prop.flags & (PelorinSelectViewProp::kFlagInfoSplit | PelorinSelectViewProp::kFlagInfoCreate),
              PelorinSelectViewProp::kFlagInfoSplit | PelorinSelectViewProp::kFlagInfoCreate);
    EXPECT_STREQ(prop.infoIdFormat.getText(), "%IDX%");
    EXPECT_STREQ(prop.infoMemoFormat.getText(), "<%memo%>");
    EXPECT_STREQ(prop.infoDateFormat.getText(), "%YY%/%MM%/%DD% %hh%:%mm%:%ss%");
    EXPECT_EQ(prop.infoClip, FCRect(4, 6, 304, 206));
    // Position and size become edges: 1 + 30 is 31 and 2 + 40 is 42. The three numbers after them
    // go to infoIdExtra.
    EXPECT_EQ(prop.infoIdClip, FCRect(1, 2, 31, 42));
    EXPECT_EQ(prop.infoIdExtra, (std::array<int, 3>{18, 700, 3}));
    EXPECT_EQ(prop.infoDateClip, FCRect(0, 20, 100, 36));
    // The date clip stops after its four numbers, so its size, weight and colour slot read 0.
    EXPECT_EQ(prop.infoDateExtra, (std::array<int, 3>{0, 0, 0}));
    EXPECT_TRUE(prop.infoMemoClip.isEmpty());
    // Without a target list the table is not allocated at all, so code that indexes it by item
    // must check for empty first; the same goes for the marks.
    EXPECT_TRUE(prop.infoClips.empty());  // no info.clip.target
    EXPECT_TRUE(prop.marks.empty());
}
