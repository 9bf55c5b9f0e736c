// Backlog view parameters: the fresh set and its copies, the line count and
// the centring offset, the animation name kept once made, the layers over
// the list area, and the line items with their states and voice flags
// (made through a stand-in maker, as the widgets' panel is not linked
// here).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "host/scobjLayerViewport.h"
#include "message/MessageServices.h"
#include "message/PelorinLogViewParam.h"
#include "message/tests/PrintManagerFixture.h"
#include "message/tests/StateKeepingItem.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// A line item that keeps its state, with the low flag bits set so that
// their clearing shows.
class LogViewTestItem : public message::test::StateKeepingItem {
public:
    // The item takes only the picture's size, so the width of 16 read back from it later shows
    // that the maker was handed item.bmp.
    explicit LogViewTestItem(const FCVSurface& picture) : StateKeepingItem(picture.getWidth(), picture.getHeight()) {
        setFlags(0xFF);
    }
};

// Fits the condition panel maker hook. Nothing of the picture is kept beyond its size, and the new
// item belongs to the caller.
std::unique_ptr<FCLayerSelectItem> makeLogViewTestItem(const FCVSurface& picture) {
    return std::make_unique<LogViewTestItem>(picture);
}

TEST(PelorinLogViewParam, FreshSetSettersAndCopies) {
    PelorinLogViewParam set;
    EXPECT_FALSE(set.isValid());
    EXPECT_EQ(set.lidBg(), -1);
    EXPECT_EQ(set.lineHeight(), 20);
    EXPECT_EQ(set.colLog(), 0xA0FFA0u);
    EXPECT_EQ(set.colLogEdge(), 0xFFFFFFu);
    EXPECT_EQ(set.colButton(), 0u);
    EXPECT_EQ(set.colDirection(), 0u);
    EXPECT_EQ(set.colPlayer(), 0u);
    EXPECT_EQ(set.fpMessage().size, FontProperty().size);

    set.create("U:\\log.bmp", 3, 4, 120, 121, 24);
    EXPECT_TRUE(set.isValid());
    // A negative width runs to the left of the given x, so 50 with -20 becomes left 30 and width
    // 20.
    set.setItemArea(50, 60, -20, 100);  // normalised
    EXPECT_EQ(set.itemArea().getLeft(), 30);
    EXPECT_EQ(set.itemArea().getWidth(), 20);
    EXPECT_EQ(set.heightItemArea(), 100);
    set.setSpecialColor(1, 2, 3, 4);
    // The flag picks the target: false sets colLog, true sets colLogEdge. Both calls follow
    // setSpecialColor, so the 4 still read from colPlayer shows that they leave that colour alone.
    set.setSimpleLogColor(7, false);
    set.setSimpleLogColor(8, true);
    EXPECT_EQ(set.colLog(), 7u);
    EXPECT_EQ(set.colLogEdge(), 8u);
    EXPECT_EQ(set.colPlayer(), 4u);
    FontProperty name;
    name.parse("IPA Gothic,0,700,30,28,128,2,255,0");
    FontProperty message;
    // The size is the fifth field, which is why 16 is read back below and not the 22 before it.
    message.parse("IPA P Gothic,0,400,22,16,128,2,65280,0");
    set.setFont(name, message);

    // A copy keeps its strings and fonts when the source changes.
    PelorinLogViewParam copy(set);
    PelorinLogViewParam assigned;
    assigned = set;
    // The source changes only after both copies exist; a string or font still shared with it would
    // now read as other.bmp or as the default font.
    set.create("U:\\other.bmp", 0, 0, 1, 2, 20);
    set.setFont(FontProperty(), FontProperty());
    for (const PelorinLogViewParam* held : {&copy, &assigned}) {
        EXPECT_STREQ(held->bgName().getText(), "U:\\log.bmp");
        EXPECT_STREQ(held->fpName().face.getText(), "IPA Gothic");
        EXPECT_EQ(held->fpMessage().size, 16);
        EXPECT_EQ(held->lidStr(), 121);
        EXPECT_EQ(held->colButton(), 2u);
    }
}

TEST(PelorinLogViewParam, LinesAndCentring) {
    struct Case {
        int areaHeight;
        int lineHeight;
        int fontSize;
        int lines;
        int offset;
    };
    // The line count is the area height over the line height, rounded down (399 / 20 gives 19, 10
    // / 20 gives 0), and 0 for a line height of 0 or less. The offset is half of what the font
    // leaves free in a line, (20 - 10) / 2 = 5, and stays 0 when the font is taller than the line,
    // as with 24 in 20.
    const Case cases[] = {
        {400, 20, 18, 20, 1}, {400, 20, 19, 20, 0},  {400, 20, 24, 20, 0}, {10, 20, 18, 0, 1},
        {400, 0, 18, 0, 0},   {400, -5, 18, 0, 0},   {399, 20, 10, 19, 5},
    };
    for (const Case& c : cases) {
        PelorinLogViewParam set;
        set.create("", 0, 0, 0, 1, c.lineHeight);
        set.setItemArea(0, 0, 100, c.areaHeight);
        FontProperty message;
        message.size = c.fontSize;
        set.setFont(FontProperty(), message);
        EXPECT_EQ(set.numberOfLine(), c.lines) << c.areaHeight << "/" << c.lineHeight;
        EXPECT_EQ(set.correctH(), c.offset) << c.lineHeight << "/" << c.fontSize;
    }
}

class LogViewLayers : public message::test::PrintManagerFixture {
protected:
    static constexpr int kLogBgLayer = 150;
    static constexpr int kLogTextLayer = 151;

    LogViewLayers() {
        // Installing returns the maker that was in place. The destructor puts it back, which also
        // undoes the null maker that one of the tests installs.
        previous_ = MessageServices::installConditionPanelMaker(makeLogViewTestItem);
        runInDrive("convert -size 200x300 xc:'#203040' -type palette BMP3:log.bmp"
                   " && convert -size 16x12 xc:'#ffffff' -colors 2 -type palette BMP3:item.bmp");
        set_.create("U:\\log.bmp", 40, 50, kLogBgLayer, kLogTextLayer, 20);
        set_.setItemArea(10, 20, 150, 100);  // five lines
        // The 2 is the shift to the right from one line's item to the next, so the lefts run 10,
        // 12, 14, 16, 18.
        set_.setSelectItem("U:\\item.bmp", 2, 20);
        FontProperty message;
        // With lines of 20 this size gives a centring offset of (20 - 16) / 2 = 2, which the text
        // layer's height must include.
        message.size = 16;
        set_.setFont(FontProperty(), message);
    }
    ~LogViewLayers() override { MessageServices::installConditionPanelMaker(previous_); }

    MessageServices::ConditionPanelMaker previous_ = nullptr;
    PelorinLogViewParam set_;
};

TEST_F(LogViewLayers, AnimationNameKeptAndAskedOnce) {
    EXPECT_STREQ(set_.bgAnimeName().getText(), "U:\\log.dlt");
    // The name was made from log.bmp by the first call, with .dlt as its extension. A new picture
    // does not renew it.
    set_.create("U:\\other.bmp", 0, 0, kLogBgLayer, kLogTextLayer, 20);
    EXPECT_STREQ(set_.bgAnimeName().getText(), "U:\\log.dlt");
    EXPECT_FALSE(set_.isAnime());
    // The temporary stream is closed at the end of this statement, so the file is on the drive
    // before the next question.
    std::ofstream(drive_.hostPath("log.dlt")) << "x";
    EXPECT_FALSE(set_.isAnime());  // the first answer is kept
    // The answer is kept by the set and not by the file name: a set that has not asked yet finds
    // the file.
    PelorinLogViewParam fresh;
    fresh.create("U:\\log.bmp", 0, 0, 1, 2, 20);
    EXPECT_TRUE(fresh.isAnime());
}

TEST_F(LogViewLayers, LayersOverTheListArea) {
    onScenario([&] {
        scobjLayerViewport& view = *system_->view();
        // -12345 leaves a coordinate as create set it, any other value replaces it. So the
        // background stands at (40, 7), and the text layer at that place plus the item area's
        // corner: 40 + 10 = 50 and 7 + 20 = 27.
        set_.createLayers(&view, -12345, 7);
        FCRect bg;
        FCRect text;
        view.getLayerRect(bg, kLogBgLayer);
        view.getLayerRect(text, kLogTextLayer);
        EXPECT_EQ(bg.getLeft(), 40);
        EXPECT_EQ(bg.getTop(), 7);
        EXPECT_EQ(bg.getWidth(), 200);
        EXPECT_EQ(text.getLeft(), 50);
        EXPECT_EQ(text.getTop(), 27);
        EXPECT_EQ(text.getWidth(), 150);
        EXPECT_EQ(text.getHeight(), 102);  // 100 and the centring offset 2
        set_.destroyLayers(&view);
        EXPECT_FALSE(view.getViewport()->isLayerInUse(kLogBgLayer));
        EXPECT_FALSE(view.getViewport()->isLayerInUse(kLogTextLayer));
    });
}

TEST_F(LogViewLayers, LineItemsFollowTheVoices) {
    onScenario([&] {
        scobjLayerViewport& view = *system_->view();
        set_.createLayers(&view, -12345, -12345);
        PelorinLogViewParam::SelectItems items;
        set_.createSelectItem(items);
        ASSERT_EQ(items.size(), 5u);
        // The maker's items start with 0xFF, so zeros here can only come from createSelectItem
        // clearing the low four bits.
        EXPECT_EQ(items[0]->getFlags() & 0xF, 0u);
        EXPECT_EQ(items[0]->getRect().getWidth(), 16);
        // Lines: no voice, voice 7 twice, voice 9, no voice.
        const int voices[] = {-1, 7, 7, 9, -1};
        // State 0 goes to the first line of a voice; the second line of voice 7 gets 1, like the
        // lines without a voice. It is still enabled, because that depends only on the voice being
        // 0 or more.
        set_.attachSelectItem(&view, items, voices);
        const int states[] = {1, 0, 1, 0, 1};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(items[i]->getState(), states[i]) << i;
            EXPECT_EQ(items[i]->getIndex(), 10 + i) << i;
            EXPECT_EQ(items[i]->isEnabled(), voices[i] >= 0) << i;
            // The places count from the item area's corner (10, 20); the window's own (40, 50) is
            // not added.
            EXPECT_EQ(items[i]->getRect().getLeft(), 10 + 2 * i) << i;
            EXPECT_EQ(items[i]->getRect().getTop(), 20 + 20 * i) << i;
        }
        set_.destroyLayers(&view);
    });
}

TEST_F(LogViewLayers, NoItemsWithoutPictureMakerOrLines) {
    PelorinLogViewParam::SelectItems items;
    PelorinLogViewParam missing = set_;
    missing.setSelectItem("U:\\missing.bmp", 0, 20);
    missing.createSelectItem(items);
    EXPECT_TRUE(items.empty());
    // Working on copies leaves set_ intact for the last step, where the maker alone must be what
    // is missing.
    PelorinLogViewParam tall = set_;
    // A line height of 200 in an area of 100 gives 100 / 200 = 0 lines, so there is nothing to
    // make although the picture is readable.
    tall.create("U:\\log.bmp", 0, 0, 1, 2, 200);
    tall.createSelectItem(items);
    EXPECT_TRUE(items.empty());
    MessageServices::installConditionPanelMaker(nullptr);
    set_.createSelectItem(items);
    EXPECT_TRUE(items.empty());
}

}  // namespace
