// The backlog's block renderer on an 8-bit layer in IPA Gothic: a history
// ring of four that took ten entries scrolled from the newest to the oldest
// entry and back, each block showing the entry its index names (and the
// renderer's record of the page its message) and the moved contents equal
// to a page drawn afresh; the name shown on every block; the voice marks
// and the items' states, and no mark in a block without an entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "message/BacklogBlockDraw.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "message/tests/BacklogVoiceFixture.h"
#include "message/tests/StateKeepingItem.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

constexpr int kBlockLayer = 141;
constexpr int kBlockW = 400;
constexpr int kBlockH = 40;
constexpr int kBlocks = 3;
constexpr int kBlockMarkBase = 20;
constexpr pf::ULONG kBlockFull = 128;

// A voice mark that keeps its state.
class BlockMarkItem : public message::test::StateKeepingItem {
public:
    BlockMarkItem() : StateKeepingItem(16, 16) {}
};

class BacklogBlockRenderer : public message::test::BacklogVoiceFixture {
protected:
    BacklogBlockRenderer() {
        onScenario([&] {
            system_->view()->createLayer(kBlockLayer, kBlockW, kBlockH * kBlocks, 0, 0, kBlockW, kBlockH * kBlocks, 0,
                                         0, kBlockW, kBlockH * kBlocks, 0, 0, 0, 0, -1, 0);
            message_ = std::make_unique<scobjPrintArea>("pa.backlog.block.message", 0);
            name_ = std::make_unique<scobjPrintArea>("pa.backlog.block.name", 0);
            for (scobjPrintArea* area : {message_.get(), name_.get()}) {
                ASSERT_NE(area->getArea(), nullptr);
                area->getArea()->setFont(16, 400, 0, -1, -1, "IPAGothic");
                area->getArea()->setTextColor(0, 0xFFFFFF);
            }
            for (int i = 0; i < kBlocks; ++i) {
                BacklogBlock& b = layout_[i];
                b.layer = kBlockLayer;
                b.y = i * kBlockH;
                b.nameRect = FCRect(0, 0, 100, kBlockH);
                b.messageRect = FCRect(100, 0, kBlockW - 20, kBlockH);
                b.markId = kBlockMarkBase + i;
                marks_[i] = std::make_unique<BlockMarkItem>();
                view().setSelectItem(kBlockLayer, b.markId, marks_[i].get(), kBlockW - 18, b.y, 0);
            }
        });
    }
    ~BacklogBlockRenderer() override {
        onScenario([&] {
            for (int i = 0; i < kBlocks; ++i) view().removeSelectItem(kBlockLayer, layout_[i].markId);
            message_.reset();
            name_.reset();
        });
    }

    FCLayerViewport& view() { return *system_->view()->getViewport(); }

    // A fresh page of blocks, as the backlog screen prepares it.
    std::vector<BacklogBlockDraw> page() {
        std::vector<BacklogBlockDraw> blocks(kBlocks);
        for (int i = 0; i < kBlocks; ++i) {
            blocks[i].block = &layout_[i];
            blocks[i].item = marks_[i].get();
        }
        return blocks;
    }
    void draw(std::vector<BacklogBlockDraw>& blocks, pf::ULONG flags, int scroll) {
        manager_->printHistory(kBlocks, blocks.data(), *message_, *name_, flags, scroll, nullptr);
    }
    std::vector<int> picture(int top = 0, int bottom = kBlockH * kBlocks, int left = 0, int right = kBlockW) {
        const UxLayerSurface& surface = view().getLayer(kBlockLayer)->getSurface();
        std::vector<int> pixels;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) pixels.push_back(static_cast<int>(surface.getPixel(x, y)));
        }
        return pixels;
    }
    // Something other than the cleared background.
    bool inked(int top, int bottom, int left, int right) {
        const std::vector<int> pixels = picture(top, bottom, left, right);
        return std::any_of(pixels.begin(), pixels.end(), [&](int p) { return p != pixels.front(); });
    }

    BacklogBlock layout_[kBlocks];
    std::unique_ptr<BlockMarkItem> marks_[kBlocks];
    std::unique_ptr<scobjPrintArea> message_;
    std::unique_ptr<scobjPrintArea> name_;
};

TEST_F(BacklogBlockRenderer, ScrollsAWrappedRingByPositions) {
    onScenario([&] {
        manager_->historyData().create(4, false);
        for (int n = 0; n < 10; ++n) {
            const std::string text = "entry " + std::to_string(n);
            const std::string speaker = "S" + std::to_string(n);
            manager_->setHistory(100 + n, -2, speaker.c_str(), text.c_str(), MessageContainer::kNoSnapshot);
        }
        std::vector<BacklogBlockDraw> moved = page();
        draw(moved, kBlockFull, 0);
        EXPECT_EQ(BacklogBlockDraw::itemCount(), 4);
        // The walk from the newest to the oldest and back; with the wrapped
        // ring, slot and position differ everywhere.
        const int scrolls[] = {-1, -1, -1, -1, 1, 1, 1, 1, -9, 9};
        int first = 3;
        for (const int scroll : scrolls) {
            SCOPED_TRACE(scroll);
            // Each step is checked against the same page drawn without
            // moving contents.
            std::vector<BacklogBlockDraw> fresh = moved;
            draw(moved, PelorinPrintManager::kBlockMoveContents, scroll);
            const std::vector<int> afterMove = picture();
            std::vector<std::string> textsAfterMove;
            for (int i = 0; i < kBlocks; ++i) textsAfterMove.push_back(manager_->backlogBlockText(i).getText());
            draw(fresh, 0, scroll);
            EXPECT_EQ(afterMove, picture());
            first = std::max(0, std::min(3, first + scroll));
            for (int i = 0; i < kBlocks; ++i) {
                const int position = first - i;
                EXPECT_EQ(moved[i].index, position < 0 ? -1 : position) << "block " << i;
                // The renderer's record of the page: the block's message,
                // also when its contents were moved in.
                const std::string shown = position < 0 ? "" : "entry " + std::to_string(6 + position);
                EXPECT_EQ(textsAfterMove[static_cast<std::size_t>(i)], shown) << "block " << i;
                if (position < 0) continue;
                // Entries 6 to 9 are left: position p holds entry 6 + p.
                EXPECT_EQ(moved[i].vid, 106 + position) << "block " << i;
                EXPECT_EQ(manager_->historyData().getAt(position)->vid(), moved[i].vid);
            }
        }
        // Scrolled past the newest: nothing moves.
        EXPECT_EQ(moved[0].index, 3);
    });
}

// Each block stands alone: every entry of a run of one speaker shows the
// name.
TEST_F(BacklogBlockRenderer, NameOnEveryBlockOfARun) {
    onScenario([&] {
        manager_->setHistory(1, -2, "Aya", "one", MessageContainer::kNoSnapshot);
        manager_->setHistory(2, -2, "Aya", "two", MessageContainer::kNoSnapshot);
        manager_->setHistory(3, -2, "Aya", "three", MessageContainer::kNoSnapshot);
        std::vector<BacklogBlockDraw> blocks = page();
        draw(blocks, kBlockFull, 0);
        for (int i = 0; i < kBlocks; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(inked(i * kBlockH, (i + 1) * kBlockH, 0, 100));
            EXPECT_TRUE(inked(i * kBlockH, (i + 1) * kBlockH, 100, kBlockW - 20));
        }
    });
}

TEST_F(BacklogBlockRenderer, VoiceMarksAndItemStates) {
    onScenario([&] {
        PelorinCharacterManager::of(system_.get())->chara(5)->setVoice(false);
        struct Case {
            int cid;
            int vid;
            bool mark;
            int state;
            int recordedCid;
        };
        // Oldest first; the page shows the newest three.
        const Case cases[][3] = {
            // Voiced character with and without its file; a character
            // without voices.
            {{4, 7, true, 0, 4}, {4, 8, false, 0, 4}, {5, 7, false, 1, 5}},
            // Beyond the table: the file decides, no record; a system entry.
            {{40, 7, true, 1, -1}, {40, 8, false, 1, -1}, {-2, 7, false, 1, -2}},
        };
        for (const auto& set : cases) {
            manager_->historyData().clear();
            for (const Case& c : set) manager_->setHistory(c.vid, c.cid, "", "line", MessageContainer::kNoSnapshot);
            std::vector<BacklogBlockDraw> blocks = page();
            draw(blocks, kBlockFull, 0);
            for (int i = 0; i < kBlocks; ++i) {
                const Case& c = set[kBlocks - 1 - i];
                SCOPED_TRACE(std::to_string(c.cid) + " " + std::to_string(c.vid));
                EXPECT_EQ(view().getLayer(kBlockLayer)->isSelectItemEnabled(layout_[i].markId), c.mark);
                EXPECT_EQ(marks_[i]->getState(), c.state);
                EXPECT_EQ(blocks[i].cid, c.recordedCid);
                EXPECT_EQ(blocks[i].vid, c.vid);
            }
        }
    });
}

// A layout whose voice marks sit on a layer of their own: the renderer
// enables and disables each mark where it is attached, hides the mark of
// the block left empty (and shows it again once the block is filled), and
// the text layer's items of the same ids keep their states.
TEST_F(BacklogBlockRenderer, VoiceMarksOnTheirOwnLayer) {
    constexpr int kMarkLayer = 142;
    std::unique_ptr<BlockMarkItem> own[kBlocks];
    std::unique_ptr<BlockMarkItem> textItems[kBlocks];
    const bool ownBefore[kBlocks] = {false, true, true};
    const bool textBefore[kBlocks] = {false, true, true};
    std::vector<BacklogBlockDraw> blocks;
    onScenario([&] {
        view().createLayer(kMarkLayer, kBlockW, kBlockH * kBlocks, 0, 0, kBlockW, kBlockH * kBlocks, 0, 0, kBlockW,
                           kBlockH * kBlocks, 0, 0, 0, 0, -1, 0);
        blocks = page();
        for (int i = 0; i < kBlocks; ++i) {
            // The fixture's marks leave the text layer; other items take
            // their ids there.
            view().removeSelectItem(kBlockLayer, layout_[i].markId);
            own[i] = std::make_unique<BlockMarkItem>();
            textItems[i] = std::make_unique<BlockMarkItem>();
            view().setSelectItem(kMarkLayer, layout_[i].markId, own[i].get(), kBlockW - 18, layout_[i].y,
                                 ownBefore[i] ? 0 : FCLayerSelectItem::kAttachDisabled);
            view().setSelectItem(kBlockLayer, layout_[i].markId, textItems[i].get(), kBlockW - 18, layout_[i].y,
                                 textBefore[i] ? 0 : FCLayerSelectItem::kAttachDisabled);
            blocks[i].item = own[i].get();
        }
        // Oldest first: a voiced character without its file, then with it;
        // the third block stays empty.
        manager_->setHistory(8, 4, "", "unvoiced", MessageContainer::kNoSnapshot);
        manager_->setHistory(7, 4, "", "voiced", MessageContainer::kNoSnapshot);
        draw(blocks, kBlockFull, 0);
        const bool ownAfter[kBlocks] = {true, false, false};
        for (int i = 0; i < kBlocks; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(view().getLayer(kMarkLayer)->isSelectItemEnabled(layout_[i].markId), ownAfter[i]);
            EXPECT_EQ(view().getLayer(kBlockLayer)->isSelectItemEnabled(layout_[i].markId), textBefore[i])
                << "the text layer's item is not the block's mark";
            EXPECT_EQ(view().getLayer(kMarkLayer)->isSelectItemShown(layout_[i].markId), i < 2);
            EXPECT_TRUE(view().getLayer(kBlockLayer)->isSelectItemShown(layout_[i].markId));
        }
        manager_->setHistory(7, 4, "", "third", MessageContainer::kNoSnapshot);
        draw(blocks, kBlockFull, 0);
        for (int i = 0; i < kBlocks; ++i) EXPECT_TRUE(view().getLayer(kMarkLayer)->isSelectItemShown(layout_[i].markId));
        for (int i = 0; i < kBlocks; ++i) {
            view().removeSelectItem(kMarkLayer, layout_[i].markId);
            view().removeSelectItem(kBlockLayer, layout_[i].markId);
            // The fixture takes its own marks away at the end.
            view().setSelectItem(kBlockLayer, layout_[i].markId, marks_[i].get(), kBlockW - 18, layout_[i].y, 0);
        }
        view().releaseLayer(kMarkLayer, false);
    });
}

}  // namespace
