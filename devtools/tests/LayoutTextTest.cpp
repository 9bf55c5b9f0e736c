// The layouter's layout text and undo over a started system object: the
// text written from the live layers against layouter_golden.py, read back
// (links to no item dropped, counts cut to the records present, the first
// of two records of one layer kept), applied onto the main view, the undo
// protocol against the script's model of the buffer, and saving a layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devtools/LayoutItemManager.h"
#include "devtools/tests/DevtoolsTestSupport.h"
#include "foundation/FCFileUty.h"
#include "host/tests/ShellCommands.h"
#include "platform/system/Resources.h"
#include "platform/testing/DialogScript.h"
#include "platform/text/CodePage.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "widgets/FCDialog.h"
#include "widgets/FCLSIConditionPanel.h"
#include "widgets/tests/LanguageBundleScope.h"

namespace {

using platform::testing::DialogScript;

// The script's errors come back in the same string as its answer, so a Python failure appears as a
// mismatch with its text. Without the newline cut, the single-line layout texts would never
// compare equal.
std::string layoutGolden(const std::string& arguments) {
    std::string out =
        host::test::commandOutput("python3 '" DEVTOOLS_TESTS_DIR "/layouter_golden.py' " + arguments + " 2>&1");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// The helpers touch the layouter and the layers through onScenario and hand results out by
// captured references, which are read as soon as the call returns. New tests should keep to that
// pattern.
class LayoutText : public devtools_test::StartedSystemFixture {
protected:
    LayoutText() {
        manager_->getHostBlock().editorMode = 2;
        onScenario([&] { layouter_ = std::make_unique<LayoutItemManager>(*pelorin_); });
    }
    ~LayoutText() override {
        onScenario([&] { layouter_.reset(); });
    }
    std::string serialized() {
        FCString text;
        onScenario([&] { layouter_->serialize(text); });
        return text.getText();
    }
    // Passes -1 in the two places where the fade test gives the fade layer and the toolbar layer.
    void apply(const std::string& text) {
        onScenario([&] { layouter_->apply(FCString(text.c_str()), -1, -1); });
    }
    // Layout texts name layers by the number that commands use, such as 300, while the viewport
    // and the links held in items use the real layer number. This converts the first into the
    // second.
    int slot(int vlid) {
        int lid = 0;
        onScenario([&] { lid = pelorin_->cmdLid2lid(vlid); });
        return lid;
    }
    // A 24-bit layer at (x, y) of w x h, as a picture file shows it.
    void fullColourLayer(int lid, int x, int y, int w, int h, int level) {
        onScenario([&] {
            viewport().createLayer(lid, w, h, 0, 0, w, h, x, y, w, h, 0, 0, -2, level, lid, 0x80);
        });
    }

    std::unique_ptr<LayoutItemManager> layouter_;
};

// The layer ids: 300 and 301 stand on the first character layers.
constexpr int kFileVlid = 300;
constexpr int kColourVlid = 301;
// No item is added for this one, so it serves as the target of a link that reading must drop.
constexpr int kUnlinkedVlid = 302;

TEST_F(LayoutText, WrittenFromTheLayersAsThePythonTableHasIt) {
    const int fileLid = slot(kFileVlid);
    const int colourLid = slot(kColourVlid);
    ASSERT_GE(fileLid, 0);
    ASSERT_GE(colourLid, 0);
    // Position, size and level are set on the layers only; the items below get no rectangle. The
    // numbers 10, 20, 40, 30 in the text therefore show that writing reads the live layers.
    fullColourLayer(fileLid, 10, 20, 40, 30, 16);
    fullColourLayer(colourLid, 0, 0, 64, 48, 8);
    int fileKind = 0;
    unsigned extraOf[2] = {};
    onScenario([&] {
        fileKind = viewport().getLayer(fileLid)->getSurface().getKind();
        // The priorities are read from the layers and handed to the script, so the expected text
        // does not depend on fixed values for them.
        extraOf[0] = static_cast<unsigned>(viewport().getLayer(fileLid)->getPriority());
        extraOf[1] = static_cast<unsigned>(viewport().getLayer(colourLid)->getPriority());
        LayoutItem* background = layouter_->addItem(-1);
        background->setImageFile("bg.png");
        background->flags = LayoutItem::kSourceFile;
        LayoutItem* file = layouter_->addItem(kFileVlid);
        file->setImageFile("x.png");
        file->flags = LayoutItem::kSourceFile | LayoutItem::kUserMark;
        // A link to a layer without an item.
        file->setLink({slot(kUnlinkedVlid), 512, -256});
        file->setLink({colourLid, 1024, 0});
        LayoutItem* colour = layouter_->addItem(kColourVlid);
        colour->setColour(0x00FF8000);
    });
    ASSERT_EQ(fileKind, UxLayerSurface::k32Bit);
    // The test sets no flags on the colour item itself, yet its record is expected to carry this
    // one.
    const std::string full = std::to_string(LayoutItem::kFullColour);
    const std::string expected = layoutGolden(
        "layout -1:bg.png:0:0:0:0:0:0:0:0:16:-2:0:536870912 300:x.png:10:20:40:30:0:0:40:30:16:-2:" +
        std::to_string(extraOf[0]) + ":" + std::to_string(0x20000081u) + ":302:512:-256:301:1024:0 " +
        "301:c:FF8000:0:0:64:48:0:0:64:48:8:-2:" + std::to_string(extraOf[1]) + ":" + full);
    EXPECT_EQ(serialized(), expected);
    // Worked through: 0x00FF8000 with its outer colour bytes swapped is 0x000080FF, or 33023. Bit
    // 31 makes it 0x800080FF, which as a signed number is -2147483648 + 33023 = -2147450625.
    EXPECT_NE(expected.find(",-2147450625,"), std::string::npos) << "0x00FF8000 swapped with bit 31";
    EXPECT_NE(expected.find(",0,-1,bg.png,0,0,0,0,0,0,0,0,16,-2,-1,536870912,0,"), std::string::npos)
        << "the background on the placeholder: eight zeros";
    EXPECT_EQ(LayoutItem::colourOf(LayoutItem::colourCode(0x00FF8000)), 0x00FF8000u);

    // Read back: every item again, the link to no item dropped.
    LayoutItem parsed[3];
    FCString reader(expected.c_str());
    FCString count;
    // Takes the count off the front of the reader. Each parse then consumes one record from the
    // same reader, so the count must go first and the items must be parsed in order.
    reader.token(count, ",", true);
    onScenario([&] {
        for (LayoutItem& item : parsed) item.parse(*pelorin_, reader);
    });
    EXPECT_EQ(count.toInt(), 3);
    EXPECT_EQ(parsed[0].vlid, -1);
    EXPECT_EQ(parsed[0].flags, LayoutItem::kSourceFile);
    EXPECT_EQ(parsed[1].lid, fileLid);
    EXPECT_STREQ(parsed[1].source.getText(), "x.png");
    // The text holds x, y, width and height, the rectangle holds edges: 10 + 40 = 50 and 20 + 30 =
    // 50.
    EXPECT_EQ(parsed[1].rect, FCRect(10, 20, 50, 50));
    EXPECT_EQ(parsed[1].flags, 0x20000081u);
    ASSERT_EQ(parsed[1].links.size(), 1u) << "the link of 302 (no item) is dropped";
    // The text says 301, the parsed link holds the real layer number again.
    EXPECT_EQ(parsed[1].links[0], (UxPosInt{colourLid, 1024, 0}));
    EXPECT_TRUE(parsed[2].isColour());
    EXPECT_EQ(parsed[2].level, 8);
}

// Records of layer 300 with colour sources, so that showing them needs no
// file.
TEST_F(LayoutText, CountsAreCutToTheRecordsPresent) {
    struct Case {
        const char* text;
        std::vector<int> vlids;
    };
    // After the leading count, a record has 16 fields: a 0, the layer id, the source, four numbers
    // for the place on the view, four for the part of the source, level, transparent colour,
    // priority, flags and the number of links. Three more fields follow for each link: target and
    // two offsets.
    const Case cases[] = {
        {"0", {}},
        {"", {}},
        {"3,0,-2,-5,0,0,0,0,0,0,0,0,16,-2,0,0,0", {-2}},  // the one record, and no second empty item
        {"2000000000,0,300,-5", {-2, 300}},              // a huge count: one empty item beyond the record
        {"2,0,300,-100,0,0,0,0,0,0,0,0,16,-2,0,0,0,0,300,-200,0,0,0,0,0,0,0,0,16,-2,0,0,0", {300}},
        {"1,0,300,-5,0,0,0,0,0,0,0,0,16,-2,0,0,99999999,300,1,1", {300}},  // links cut to the fields present
    };
    for (const Case& c : cases) {
        // Each case is applied over the result of the one before, so the ids found also show that
        // the earlier items are gone.
        apply(c.text);
        std::vector<int> vlids;
        for (const auto& [vlid, item] : layouter_->items()) vlids.push_back(vlid);
        EXPECT_EQ(vlids, c.vlids) << c.text;
    }
    apply("2,0,300,-100,0,0,0,0,0,0,0,0,16,-2,0,0,0,0,300,-200,0,0,0,0,0,0,0,0,16,-2,0,0,0");
    ASSERT_NE(layouter_->getItem(300), nullptr);
    EXPECT_STREQ(layouter_->getItem(300)->source.getText(), "-100") << "the first of two records stays";
    // Two links are announced but only one group of three fields follows, so one link remains. It
    // points to 300, the item itself, which exists and is therefore not dropped as a link to
    // nothing.
    apply("1,0,300,-5,0,0,0,0,0,0,0,0,16,-2,0,0,2,300,1,1");
    ASSERT_NE(layouter_->getItem(300), nullptr);
    EXPECT_EQ(layouter_->getItem(300)->links.size(), 1u);
    // Only the id, the source, x and y are filled in; the remaining fields are empty.
    apply("1,,300,-5,1,2,,,,,,,,,,,");
    ASSERT_NE(layouter_->getItem(300), nullptr);
    const LayoutItem& sparse = *layouter_->getItem(300);
    EXPECT_EQ(sparse.rect.getLeft(), 1);
    EXPECT_EQ(sparse.level, 16) << "an empty field keeps the initial value";
    EXPECT_EQ(sparse.transparentColor, -2);
}

TEST_F(LayoutText, AppliedOntoTheMainView) {
    const int colourLid = slot(kColourVlid);
    const int fileLid = slot(kFileVlid);
    // A picture file of 40 x 30, shown scaled to 80 x 60 at (100, 50).
    const std::string path = std::string(layouter_->folder().getText()) + "pic.bmp";
    {
        // The picture is written before the layout is applied, because applying opens the file. It
        // goes into the layouter's folder, and the path must hold no comma, since it becomes one
        // field of the record.
        FCVSurface24 picture(40, 30);
        picture.fill(pf::RGB(10, 200, 30));
        picture.saveBmp(path.c_str());
    }
    // The flags 536870915 are 0x20000003: the file source bit 0x20000000 with 0x2 and 0x1. The
    // colour record gives an empty source part, 0,0,0,0, which is written back further down as
    // 0,0,70,20, the size of the layer.
    const std::string text = "2,0," + std::to_string(kFileVlid) + "," + path +
                             ",100,50,80,60,0,0,40,30,16,-2,0,536870915,0,0," + std::to_string(kColourVlid) + "," +
                             std::to_string(LayoutItem::colourCode(0x0000FF)) + ",5,6,70,20,0,0,0,0,9,-2,0,1,0";
    apply(text);
    FCRect fileRect;
    FCRect fileSource;
    FCRect colourRect;
    int colourLevel = 0;
    pf::DWORD colourPixel = 0;
    bool fileScaled = false;
    onScenario([&] {
        FCLayerViewport& v = viewport();
        // A failing ASSERT here leaves only the lambda; the checks after it then run on the
        // initial values declared above.
        ASSERT_TRUE(v.isLayerInUse(fileLid));
        ASSERT_TRUE(v.isLayerInUse(colourLid));
        v.getLayer(fileLid)->getRects(&fileSource, &fileRect);
        fileScaled = v.getLayer(fileLid)->getSourceCopy() != nullptr;
        v.getLayer(colourLid)->getRects(nullptr, &colourRect);
        colourLevel = v.getLayer(colourLid)->getLevel();
        // The mask drops the top byte, so only the three colour bytes are compared.
        colourPixel = v.getLayer(colourLid)->getSurface().getPixel(0, 0) & 0xFFFFFF;
    });
    EXPECT_EQ(fileRect, FCRect(100, 50, 180, 110));
    EXPECT_EQ(fileSource, FCRect(0, 0, 40, 30));
    EXPECT_TRUE(fileScaled) << "flag 0x2: the layer keeps its source";
    EXPECT_EQ(colourRect, FCRect(5, 6, 75, 26));
    EXPECT_EQ(colourLevel, 9);
    EXPECT_EQ(colourPixel, 0x0000FFu) << "the colour given as 0x0000FF, red";
    // Written again from the layers: what was applied.
    EXPECT_EQ(serialized().substr(0, 2), "2,");
    // The text is compared by its rectangles and levels, not as a whole, because fields such as
    // the source part of the colour item come back filled in.
    const std::string again = serialized();
    EXPECT_NE(again.find(",100,50,80,60,0,0,40,30,16,"), std::string::npos) << again;
    EXPECT_NE(again.find(",5,6,70,20,0,0,70,20,9,"), std::string::npos) << again;

    // Clearing must both empty the item table and release the layers that applying created.
    onScenario([&] { layouter_->clearLayout(); });
    EXPECT_TRUE(layouter_->items().empty());
    EXPECT_FALSE(viewport().isLayerInUse(fileLid));
    EXPECT_FALSE(viewport().isLayerInUse(colourLid));
}

TEST(LayoutItemFields, PathsWithACommaAreRefused) {
    LayoutItem item;
    EXPECT_EQ(item.vlid, -2);
    EXPECT_EQ(item.iconKey, -1);
    EXPECT_EQ(item.level, 16);
    EXPECT_TRUE(item.setImageFile("res\\a.png"));
    // A refused path leaves the source as it was, which the next check relies on.
    EXPECT_FALSE(item.setImageFile("res\\a,b.png")) << "the reader would split the record there";
    EXPECT_STREQ(item.source.getText(), "res\\a.png");
    item.setLink({4, 512, 0});
    item.setSlideCode(LayoutItem::kSlidLeft);
    // The exact value shows that neither setImageFile nor setLink raises a flag of its own. That
    // is why the writing test sets kSourceFile by hand.
    EXPECT_EQ(item.flags, 0x400u);
    item.clear(false);
    EXPECT_TRUE(item.source.isEmpty());
    EXPECT_TRUE(item.links.empty());
}

// Layout texts cut, changed and stretched at random (a fixed seed): each is
// applied and written again without a fault under the sanitizers.
TEST_F(LayoutText, MutatedTextsApplyWithoutFault) {
    // Four records to start from: a coloured background, two colour layers linked to each other,
    // one of them also to 999, which has no item, and a picture path. Negative positions and
    // offsets are included, so the changes also strike signs.
    const std::string base = "4,0,-1," + std::to_string(LayoutItem::colourCode(0x102030)) +
                             ",0,0,0,0,0,0,0,0,16,-2,-1,0,0,0,300," + std::to_string(LayoutItem::colourCode(0x00FF00)) +
                             ",10,20,40,30,0,0,0,0,12,-2,0,1024,1,301,512,-512,0,301," +
                             std::to_string(LayoutItem::colourCode(0x0000FF)) +
                             ",-20,0,20,10,0,0,0,0,16,-2,0,1,2,300,1,1,999,5,5,0,302,U:\\none.png,0,0,8,8,0,0,8,8,16,"
                             "-2,0,536870913,0";
    const char pieces[] = ",-0123456789x\n";
    // Values at and beyond the edges of 32-bit integers; put next to existing digits they make
    // longer numbers still.
    const char* const numbers[] = {"2147483647", "-2147483648", "99999999999", "16385", "-16385", "4294967295"};
    std::uint32_t seed = 20240601;
    // The unsigned product wraps by definition, so the sequence is the same on every platform. The
    // low 8 bits are dropped because they vary least in such a generator. The range must not be 0.
    const auto next = [&seed](std::uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::size_t>((seed >> 8) % range);
    };
    int applied = 0;
    for (int round = 0; round < 160; ++round) {
        std::string text = base;
        // The bound is drawn again before each pass, so a text gets one to four changes. Every
        // draw moves the seed, and adding one anywhere alters all the texts after it.
        for (int change = 0; change < 1 + static_cast<int>(next(4)); ++change) {
            // The position may be one past the end, which lets insertion append and keeps the
            // range above 0 for an empty text. Replacing and erasing check for that position.
            const std::size_t at = next(static_cast<std::uint32_t>(text.size() + 1));
            switch (next(5)) {
            case 0:
                if (at < text.size()) text[at] = pieces[next(sizeof pieces - 1)];
                break;
            case 1:
                if (at < text.size()) text.erase(at, 1);
                break;
            case 2:
                text.insert(at, ",");
                break;
            case 3:
                text.resize(at);
                break;
            default:
                text.insert(at, numbers[next(6)]);
                break;
            }
        }
        apply(text);
        const std::string again = serialized();
        // Even a layout without items is written with its count, so an empty string would mean
        // that writing had failed.
        EXPECT_FALSE(again.empty()) << text;
        ++applied;
    }
    EXPECT_EQ(applied, 160);
    apply("0");
    EXPECT_TRUE(layouter_->items().empty());
}

// The state of a layout named S: one item without a layer, S its source.
std::string undoLayout(const std::string& state) { return "1,0,-2," + state + ",0,0,0,0,0,0,0,0,16,-2,0,0,0"; }

TEST_F(LayoutText, UndoFollowsThePythonModelOfTheBuffer) {
    const std::vector<std::vector<std::string>> sequences = {
        {"set:a", "remember", "set:b", "commit", "set:b", "remember", "set:c", "commit", "undo", "undo", "undo", "redo",
         "redo", "redo"},
        {"set:a", "remember", "discard", "set:b", "commit", "undo", "redo"},
        {"set:a", "push", "set:b", "push", "set:c", "undo", "set:d", "remember", "set:e", "commit", "redo", "undo",
         "undo", "undo", "redo", "redo", "redo"},
        {"set:a", "remember", "set:b", "commit", "undo", "redo", "set:b", "remember", "set:c", "commit", "undo", "redo"},
    };
    // State s0, then 130 times a push followed by a new state, then 131 undos: one more than there
    // were pushes, so the end of the buffer is reached and passed.
    std::vector<std::string> pushes = {"set:s0"};
    for (int n = 1; n <= 130; ++n) {
        pushes.push_back("push");
        pushes.push_back("set:s" + std::to_string(n));
    }
    for (int n = 0; n < 131; ++n) pushes.push_back("undo");
    std::vector<std::vector<std::string>> all = sequences;
    // Must stay the last sequence: the count checked after the loop is read from the layouter this
    // one leaves behind.
    all.push_back(pushes);
    for (const auto& ops : all) {
        // A new layouter for each sequence gives it an empty undo buffer, as the script's model
        // has at its start.
        onScenario([&] { layouter_ = std::make_unique<LayoutItemManager>(*pelorin_); });
        std::string request = "undo";
        std::string ours;
        for (const std::string& op : ops) {
            request += " " + op;
            onScenario([&] {
                // The state name after "set:" becomes the source of item -2, where undo and redo
                // are read back. Setting a state stores nothing for undo; that takes remember and
                // commit, or push.
                if (op.rfind("set:", 0) == 0) {
                    layouter_->apply(FCString(undoLayout(op.substr(4)).c_str()), -1, -1);
                } else if (op == "remember") {
                    layouter_->rememberState(false);
                } else if (op == "commit") {
                    layouter_->commitUndo(-1, 0, 0);
                } else if (op == "discard") {
                    layouter_->discardPending();
                } else if (op == "push") {
                    layouter_->pushUndo(-1, 0, 0);
                } else {
                    op == "undo" ? layouter_->undo() : layouter_->redo();
                    // Only undo and redo add a word, the state now shown, so the script must
                    // answer with one word for each of them.
                    const LayoutItem* item = layouter_->getItem(-2);
                    ours += std::string(ours.empty() ? "" : " ") + (item != nullptr ? item->source.getText() : "?");
                }
            });
        }
        EXPECT_EQ(ours, layoutGolden(request)) << request.substr(0, 200);
    }
    // The redo count is 127 here, and the state shown makes 128. The oldest of the pushed states
    // have dropped out.
    EXPECT_EQ(layouter_->undoBuffer().getRedoCount() + 1, 128)
        << "130 pushes keep 128 states: the shown one stored first, the rest undone";
}

TEST_F(LayoutText, UndoButtonsFollowTheBuffer) {
    const int bar = LayoutItemManager::kToolbarLayer;
    std::vector<std::pair<bool, bool>> states;
    onScenario([&] {
        viewport().createLayer(bar, 64, 16, 0, 0, 64, 16, 0, 0, 64, 16, 0, 0, -2, 16, -1, 0);
        FCLayerSurface* layer = viewport().getLayer(bar);
        // The layer is given the addresses of these two local panels, so they must be taken off it
        // before the lambda ends; removeAllSelectItems does this last.
        FCLSIConditionPanel undoButton;
        FCLSIConditionPanel redoButton;
        undoButton.createImage(2, 16, 16);
        redoButton.createImage(2, 16, 16);
        layer->setSelectItem(LayoutItemManager::kUndoButton, &undoButton, 0, 0, 0);
        layer->setSelectItem(LayoutItemManager::kRedoButton, &redoButton, 16, 0, 0);
        const auto read = [&] {
            states.emplace_back(layer->isSelectItemEnabled(LayoutItemManager::kUndoButton),
                                layer->isSelectItemEnabled(LayoutItemManager::kRedoButton));
        };
        layouter_->updateUndoButtons(bar, LayoutItemManager::kUndoButton, LayoutItemManager::kRedoButton);
        read();
        // pushUndo is given the bar and both buttons and refreshes them itself. undo takes no
        // arguments, so the refresh after it has to be asked for.
        layouter_->pushUndo(bar, LayoutItemManager::kUndoButton, LayoutItemManager::kRedoButton);
        read();
        layouter_->undo();
        layouter_->updateUndoButtons(bar, LayoutItemManager::kUndoButton, LayoutItemManager::kRedoButton);
        read();
        layer->removeAllSelectItems();
    });
    // Nothing stored: both off. One state pushed: only undo is on. That state undone: only redo is
    // on.
    EXPECT_EQ(states, (std::vector<std::pair<bool, bool>>{{false, false}, {true, false}, {false, true}}));
}

// The language bundle is in force from SetUp to TearDown, inside the life of the layouter; the
// optional allows it to start after construction. If loading fails, the fatal check keeps the test
// body from running.
class LayoutSave : public LayoutText {
protected:
    void SetUp() override {
        bundle_.emplace(std::string(BUNDLE_DIR) + "/lang_jp.json", 0x7176, 932);
        ASSERT_TRUE(bundle_->loaded());
    }
    void TearDown() override { bundle_.reset(); }
    std::optional<widgets_testing::LanguageBundleScope> bundle_;
};

TEST_F(LayoutSave, SavesTheTextTheMemoAndTheThumbnail) {
    onScenario([&] {
        LayoutItem* item = layouter_->addItem(7000);
        item->setImageFile("a.png");
    });
    const std::string layout = serialized();
    // The answers are laid down before saveLayout opens the dialog: the memo goes into control
    // 1091, then OK is pressed.
    DialogScript::instance().expect(176).setText(1091, "calm\r\nsea").press(pf::IDOK);
    // The name is made from the time of saving and has a fixed width, so names sort as text in
    // order of time. One taken before and one after must enclose the saved one.
    const FCString before = LayoutItemManager::newSceneName();
    bool saved = false;
    onScenario([&] { saved = layouter_->saveLayout(viewport().getDisplayHwnd()); });
    const FCString after = LayoutItemManager::newSceneName();
    ASSERT_TRUE(saved);
    ASSERT_EQ(layouter_->savedLayouts().size(), 1u);
    const std::string name = layouter_->savedLayouts().begin()->first;
    EXPECT_EQ(name.size(), 16u);
    EXPECT_GE(name, std::string(before.getText()));
    EXPECT_LE(name, std::string(after.getText()));
    FCString scn;
    FCString thumbnail;
    layouter_->makeFileNames(name.c_str(), &scn, &thumbnail);
    FCString bytes;
    bytes.loadText(scn.getText());
    // The file holds the layout text, a comma and a line feed, then the memo. The memo's own CR LF
    // is kept byte for byte.
    EXPECT_EQ(std::string(bytes.getText()), layout + ",\ncalm\r\nsea");
    ASSERT_TRUE(FCFileUty::exists(thumbnail.getText()));
    FCVSurface24 picture;
    // Loading the file shows that it holds a readable picture, beyond merely existing.
    picture.load(thumbnail.getText(), 0, -2);
    EXPECT_EQ(picture.getWidth(), LayoutItemManager::kSavedThumbnailWidth);
    EXPECT_EQ(picture.getHeight(), LayoutItemManager::kSavedThumbnailHeight);

    // Scanned again: the memo after the first line break, later ones kept.
    onScenario([&] { layouter_->scanFolder(); });
    ASSERT_EQ(layouter_->savedLayouts().count(name), 1u);
    EXPECT_EQ(std::string(layouter_->savedLayouts().at(name).getText()), layout + ",\ncalm\r\nsea");
    // Cancelled: nothing written.
    DialogScript::instance().expect(176).press(pf::IDCANCEL);
    // saved is still true from the first call, so the check below shows that cancelling really
    // returned false.
    onScenario([&] { saved = layouter_->saveLayout(viewport().getDisplayHwnd()); });
    EXPECT_FALSE(saved);
}

}  // namespace
