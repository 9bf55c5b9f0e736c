// The rules of dropping a picture into the layout, on a started system
// object: where a dragged thumbnail lies on the insertion screen and which
// free script layer a layer between two rows takes (both against python3's
// model of the screen and of the script layer numbering), an item rebuilt
// from a dropped file of another size, and a picture outside the game's
// pictures kept as a file through a later layout.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "devtools/LayoutItem.h"
#include "devtools/LayoutItemManager.h"
#include "devtools/tests/DevtoolsTestSupport.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCRect.h"
#include "foundation/UxPairInt.h"
#include "host/tests/ShellCommands.h"
#include "platform/testing/ScopedProgramPath.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerSurface.h"

namespace {

// Checks the layouter's drop rules by giving the system object dragged rectangles, neighbouring
// rows, item records and picture paths, then comparing what comes back. The first two tests use a
// python3 script as a second opinion: their inputs or answers go onto its command line, and its
// printed text is compared or read back case by case. The other two write real picture files on
// the test drive and look at the resulting layout items. Calls on the system object go through
// onScenario, and the fixture keeps one LayoutItemManager for each test.
std::string dropModel(const std::string& arguments) {
    return host::test::commandOutput("python3 '" DEVTOOLS_TESTS_DIR "/layouter_drop_model.py' " + arguments);
}

// A picture of w x h (a bitmap under whatever name).
void dropPicture(const std::string& path, int w, int h) {
    FCVSurface24 picture(w, h);
    picture.fill(0x336699);
    const std::string bmp = path + ".bmp";
    picture.saveBmp(bmp.c_str());
    // The rebuild test writes the same path once per case with a new size, so the move has to
    // replace the picture left by the case before.
    FCFileUty::move(bmp.c_str(), path.c_str(), true);
}

// Runs each test in editor mode 2 with an empty layouter, which is made and destroyed through
// onScenario, like the calls that use it.
class LayouterDrop : public devtools_test::StartedSystemFixture {
protected:
    LayouterDrop() {
        manager_->getHostBlock().editorMode = 2;
        onScenario([&] { layouter_ = std::make_unique<LayoutItemManager>(*pelorin_); });
    }
    // The layouter was built on the started system object, so it is released here, before the base
    // fixture's own teardown begins.
    ~LayouterDrop() override {
        onScenario([&] { layouter_.reset(); });
    }
    // Turns a script layer number (lid) into the id that items are stored under. There are two
    // runs: lid 10 gives 300 + 10 - 4 = 306, and lid 100 gives 600 + 100 - 92 = 608. It does not
    // check that the lid belongs to either run.
    int vlidOfLid(int lid) const { return lid <= 30 ? 300 + lid - 4 : 600 + lid - 92; }

    std::unique_ptr<LayoutItemManager> layouter_;
};

TEST_F(LayouterDrop, WhereTheDraggedThumbnailLies) {
    // The list at (340, 50), three filled rows and the end row; the screen's
    // thumbnail at (110, 150).
    const FCRect list(340, 50, 460, 450);
    const FCRect screen(110, 150, 230, 240);
    // Each pair holds the id and the lid. (-1, -1) is the background, and the -2 pairs left by the
    // fill mark the end, so rows[3] is the end row.
    std::vector<UxPairInt> rows(PelorinSystem::kLdfRows, UxPairInt(-2, -2));
    rows[0] = UxPairInt(-1, -1);
    rows[1] = UxPairInt(600, 92);
    rows[2] = UxPairInt(610, 102);
    // Each entry is x, y, width, height. Rows are 100 high from y 50, so row 1 covers 150 to 250:
    // a top of 160 with height 45 ends at 205, inside it, while a top of 230 ends at 275, in row
    // 2.
    const std::vector<std::string> dragged = {
        "350,-49,60,45",  // 99 pixels above the list: still row 0
        "350,-50,60,45",  // 100 above: its bottom in row 0
        "350,160,60,45",  // inside row 1
        "350,230,60,45",  // across rows 1 and 2
        "350,330,60,45",  // across the last row and the end
        "350,370,60,45",  // the end row
        "350,460,60,45",  // below the list
        "120,160,60,45",  // on the screen's thumbnail
        "600,500,60,45",  // elsewhere
    };
    // The numbers are the list's and the thumbnail's x, y, width and height, then the count of
    // filled rows. They repeat the geometry of layers 216 and 217 created below, so both must
    // change together.
    std::string arguments = "indexes 340 50 120 400 110 150 120 90 3";
    for (const std::string& d : dragged) arguments += " " + d;
    std::ostringstream engine;
    onScenario([&] {
        viewport().createLayer(216, 120, 400, 0, 0, 120, 400, 340, 50, 120, 400, 0, 0, -2, 16, -1, 0x80);
        viewport().createLayer(217, 120, 90, 0, 0, 120, 90, 110, 150, 120, 90, 0, 0, -2, 16, -1, 0x80);
        for (const std::string& d : dragged) {
            int v[4];
            std::sscanf(d.c_str(), "%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3]);
            // Cleared for each rectangle, so a call that leaves them alone prints zeros and not
            // the answer of the rectangle before.
            int upper = 0;
            int lower = 0;
            const int result = pelorin_->ldfGetIndexes(FCRect(v[0], v[1], v[0] + v[2], v[1] + v[3]), upper, lower,
                                                       rows.data());
            // One line per rectangle; the whole text is compared, so spacing and order must match
            // what the script prints.
            engine << result << " " << upper << " " << lower << "\n";
        }
    });
    EXPECT_EQ(engine.str(), dropModel(arguments));
    EXPECT_EQ(list, FCRect(340, 50, 460, 450));
    EXPECT_EQ(screen.getWidth(), 120);
}

TEST_F(LayouterDrop, ANewLayerBetweenTwoRowsTakesAFreeIdBetweenThem) {
    struct Case {
        const char* label;
        int upper;  // lids; -1 the background, -2 the end
        int lower;
    };
    // The order matters: the exact checks at the end of the test pick answers 2, 3 and 4 by
    // position.
    const Case cases[] = {
        {"adjacent lids", 10, 11},       {"the background and 92", -1, 92}, {"the background and 100", -1, 100},
        {"the background and 111", -1, 111}, {"two event rows", 92, 100},   {"rows 5 and 9", 5, 9},
        {"row 122 and the end", 122, -2}, {"row 123 and the end", 123, -2}, {"rows 23 and 92", 23, 92},
        {"row 10 and 100", 10, 100},
    };
    std::vector<int> answers;
    onScenario([&] {
        for (const Case& c : cases) {
            // Only the two neighbours of the current case may occupy layers, or an earlier case
            // would change which ids are free.
            layouter_->clearItems();
            for (int lid : {c.upper, c.lower})
                if (lid >= 0) layouter_->addItem(vlidOfLid(lid));
            answers.push_back(pelorin_->ldfInsertVlid(layouter_.get(), c.upper, c.lower));
        }
    });
    std::string arguments = "lids";
    for (int v : answers) arguments += " " + std::to_string(v);
    std::istringstream lids(dropModel(arguments));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        int lid = 0;
        // Read before the roomless check so that the script's output stays in step with the cases,
        // a refused one included.
        lids >> lid;
        // The end has no lid of its own; 124 is one past the last usable lid, 123.
        const int high = c.lower == -2 ? 124 : c.lower;
        // No room means neighbouring lids, nothing after 123, or a gap with no usable lid, as
        // between 23 and 92. The background directly above 92 is also full: lids 4 to 23 lie
        // between them by number but are not offered.
        const bool roomless = c.upper + 1 == c.lower || (c.upper == -1 && c.lower == 92) || c.upper == 123 ||
                              (c.upper == 23 && c.lower == 92);
        if (roomless) {
            EXPECT_EQ(answers[i], -1) << c.label << ": no room, message 2";
            continue;
        }
        EXPECT_GT(lid, c.upper) << c.label << " " << answers[i];
        EXPECT_LT(lid, high) << c.label << " " << answers[i];
        // Lying between the neighbours is not enough: for rows 10 and 100, lid 50 would pass the
        // two checks above yet belong to neither run.
        EXPECT_TRUE((lid >= 4 && lid <= 23) || (lid >= 92 && lid <= 123)) << c.label << " " << lid;
    }
    // Below the background, counting starts at lid 92: (100 - 92) / 2 + 600 = 604, which is lid
    // 96. With 111 the half of 19 is cut to 9, giving 609.
    EXPECT_EQ(answers[2], (100 - 92) / 2 + 600) << "the background and a later row";
    EXPECT_EQ(answers[3], (111 - 92) / 2 + 600);
    // An id in this run is its lid plus 508, so the sum of two lids needs 1016 before halving:
    // 1208 / 2 = 604, again lid 96.
    EXPECT_EQ(answers[4], (92 + 100 + 1016) / 2) << "half-way between two event rows";
}

TEST_F(LayouterDrop, AnItemRebuiltFromADroppedFileOfAnotherSize) {
    struct Case {
        const char* label;
        const char* record;  // from its version field
        int pictureW, pictureH;
        FCRect rect, sourceRect;
        const char* source;
        unsigned flags;
    };
    const std::string picture = "U:\\game\\res\\g\\ev\\00\\0012.gyu";
    FCFileUty::createFolder("U:\\game\\res\\g\\ev\\00\\");
    // The record gives the position, the shown size, then the source rectangle. In the scaled case
    // 200 shown from 100 is a factor of 2, so a 60 x 40 picture is shown as 120 x 80 and ends at
    // (130, 100). The last background does not fit in 1000 x 400, so its source restarts at the
    // corner with the full height and a width of 400 * 800 / 600, cut to 533.
    const Case cases[] = {
        {"its own size follows the picture", "0,610,7,10,20,100,50,0,0,100,50,16,-2,0,0,0", 200, 80,
         FCRect(10, 20, 210, 100), FCRect(0, 0, 200, 80), "12", LayoutItem::kDropped},
        {"a scaled one scales by its width", "0,610,7,10,20,200,100,0,0,100,50,16,-2,0,0,0", 60, 40,
         FCRect(10, 20, 130, 100), FCRect(0, 0, 60, 40), "12", LayoutItem::kDropped},
        {"the same size keeps both", "0,610,7,10,20,200,100,0,0,100,50,16,-2,0,0,0", 100, 50,
         FCRect(10, 20, 210, 120), FCRect(0, 0, 100, 50), "12", LayoutItem::kDropped},
        {"nothing to scale from takes the picture's", "0,610,7,10,20,0,0,0,0,0,0,16,-2,0,0,0", 64, 32,
         FCRect(10, 20, 74, 52), FCRect(0, 0, 64, 32), "12", LayoutItem::kDropped},
        {"a file item keeps its path", "0,610,x,0,0,100,50,0,0,100,50,16,-2,0,536870912,0", 100, 50,
         FCRect(0, 0, 100, 50), FCRect(0, 0, 100, 50), picture.c_str(), LayoutItem::kDropped | LayoutItem::kSourceFile},
        {"a background inside the picture", "0,-1,7,0,0,0,0,100,100,800,600,16,-2,-1,0,0", 1600, 1200, FCRect(),
         FCRect(100, 100, 900, 700), "12", LayoutItem::kDropped},
        {"a background beyond it is cut to the screen", "0,-1,7,0,0,0,0,100,100,800,600,16,-2,-1,0,0", 1000, 400,
         FCRect(), FCRect(0, 0, 533, 400), "12", LayoutItem::kDropped},
    };
    for (const Case& c : cases) {
        dropPicture(picture, c.pictureW, c.pictureH);
        // A fresh item per case, so no flag or rectangle carries over; the background cases rely
        // on this, as they expect an empty rect.
        LayoutItem item;
        onScenario([&] {
            FCString record(c.record);
            record.rewind();
            item.setFromDrop(*pelorin_, record, picture.c_str(), 0);
        });
        EXPECT_EQ(item.rect, c.rect) << c.label;
        EXPECT_EQ(item.sourceRect, c.sourceRect) << c.label;
        EXPECT_STREQ(item.source.getText(), c.source) << c.label;
        EXPECT_EQ(item.flags, c.flags) << c.label;
    }
    // Without a path: the colour over the whole window.
    LayoutItem colour;
    onScenario([&] {
        FCString record("0,610,7,10,20,100,50,0,0,100,50,16,-2,0,536870912,0");
        record.rewind();
        // Here the item is filled from the record first, so the checks show that the null path
        // replaces a position and size already set and clears the source file flag.
        colour.parse(*pelorin_, record);
        colour.setFromDrop(*pelorin_, record, nullptr, 0xFF8000);
    });
    EXPECT_EQ(colour.rect, FCRect(0, 0, kViewWidth, kViewHeight));
    EXPECT_EQ(colour.sourceRect, FCRect(0, 0, kViewWidth, kViewHeight));
    EXPECT_EQ(LayoutItem::colourOf(colour.sourceNumber()), 0xFF8000u);
    EXPECT_EQ(colour.flags & (LayoutItem::kSourceFile | LayoutItem::kDropped), LayoutItem::kDropped);
}

TEST_F(LayouterDrop, OnlyTheGamesOwnPicturesTakeTheirNumber) {
    // The program path puts the game in U:\game, which makes one folder the game's own and the
    // other foreign.
    platform::testing::ScopedProgramPath program(drive_.hostPath("game/vantrel"));
    FCFileUty::createFolder("U:\\game\\res\\g\\ev\\00\\");
    FCFileUty::createFolder("U:\\elsewhere\\");
    const std::string own = "U:\\game\\res\\g\\ev\\00\\0012.gyu";
    const std::string outside = "U:\\elsewhere\\0013.gyu";
    dropPicture(own, 64, 48);
    dropPicture(outside, 32, 24);
    FCString text;
    onScenario([&] {
        int id = 0;
        EXPECT_TRUE(pelorin_->ldfIsContorlCg("u:\\GAME\\res\\G\\ev\\00\\0012.gyu", &id)) << "case is not minded";
        EXPECT_EQ(id, 12);
        EXPECT_FALSE(pelorin_->ldfIsContorlCg(outside.c_str(), &id));
        EXPECT_TRUE(pelorin_->ldfSetLayer(layouter_.get(), 610, own.c_str(), 0, 0));
        EXPECT_TRUE(pelorin_->ldfSetLayer(layouter_.get(), 611, outside.c_str(), 0, 0));
        // Records are separated by commas, so a comma inside a path would split it into two fields
        // when the layout is read back.
        EXPECT_FALSE(pelorin_->ldfSetLayer(layouter_.get(), 612, "U:\\elsewhere\\a,b.gyu", 0, 0))
            << "a path a layout cannot hold";
        layouter_->serialize(text);
        // Applying the text just written takes both items through their saved form, so the items
        // are looked up only afterwards.
        layouter_->apply(text, -1, -1);
    });
    const LayoutItem* first = layouter_->getItem(610);
    const LayoutItem* second = layouter_->getItem(611);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(layouter_->getItem(612), nullptr);
    EXPECT_STREQ(first->source.getText(), "12");
    EXPECT_EQ(first->flags & LayoutItem::kSourceFile, 0u);
    EXPECT_STREQ(second->source.getText(), outside.c_str());
    EXPECT_NE(second->flags & LayoutItem::kSourceFile, 0u) << text.getText();
    FCRect shown;
    // The viewport knows layers by lid, not by the id 611, so the item's own lid is used.
    onScenario([&] { viewport().getLayer(second->lid)->getRects(nullptr, &shown); });
    EXPECT_EQ(shown, FCRect(0, 0, 32, 24)) << "shown from the file again";
}

}  // namespace
