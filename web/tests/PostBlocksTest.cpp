// The post blocks on a layout of four blocks (areas 0 to 5 and the
// thumbnail 9) over one layer of the main view: filling and scrolling, the
// buttons, and the thumbnails, frames, mask and marks that PIL made and
// numpy judges.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "animation/UxAnimationSurface.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "host/FCUlvex.h"
#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "effects/UxAsyncSubsystem.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/FakeClockSteps.h"
#include "platform/text/CodePage.h"
#include "screens/BlockAreaTable.h"
#include "screens/PelorinSelectView.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"
#include "web/PelorinSocialState.h"
#include "web/PostBlockItem.h"
#include "web/tests/WebSystemFixture.h"
#include "widgets/FCLSIVScrollBar.h"

namespace {

using Post = UxSocialClient::PostItem;
using web::test::webCommandOutput;

constexpr int kBlocks = 4;
constexpr int kBlockHeight = 200;
constexpr int kThumb = 16;
constexpr int kLid = 100;
constexpr int kReplyId = 10;
constexpr int kVoiceId = 20;

std::string blocksPython() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

// PIL's pictures: the frame sheet (4 cells of 16 x 16), the mark sheet (6
// of 4 x 4) and the mask (16 x 16), each cell one colour (r = 40 n + 10,
// g = 200 - 30 n, b = 7 n for frame n; marks r = 250 - 20 n, g = 9 n,
// b = 100; the mask 12, 34, 56). Then the judge: the thumbnails of the
// blocks as the layer's colour words (0x00BBGGRR), against what each block should show.
constexpr char kBlocksJudge[] = R"PY(import sys, numpy
from PIL import Image
def frame(n): return (40 * n + 10, 200 - 30 * n, 7 * n)
def mark(n): return (250 - 20 * n, 9 * n, 100)
if sys.argv[1] == 'make':
    d = sys.argv[2]
    sheet = numpy.zeros((16, 64, 3), numpy.uint8)
    for n in range(4): sheet[:, 16 * n:16 * n + 16] = frame(n)
    Image.fromarray(sheet, 'RGB').save(d + '/frame.bmp')
    marks = numpy.zeros((4, 24, 3), numpy.uint8)
    for n in range(6): marks[:, 4 * n:4 * n + 4] = mark(n)
    Image.fromarray(marks, 'RGB').save(d + '/mark.bmp')
    mask = numpy.zeros((16, 16, 3), numpy.uint8)
    mask[:, :] = (12, 34, 56)
    Image.fromarray(mask, 'RGB').save(d + '/mask.bmp')
else:
    words = numpy.fromfile(sys.argv[2], numpy.uint32).reshape(-1, 16, 16)
    got = numpy.stack([words & 255, (words >> 8) & 255, (words >> 16) & 255], -1)
    for block, want in enumerate(sys.argv[3:]):
        kind, n, m = want.split(':')
        expected = numpy.zeros((16, 16, 3), numpy.uint8)
        expected[:, :] = frame(int(n)) if kind == 'frame' else (12, 34, 56)
        if m != '-': expected[0:4, 0:4] = mark(int(m))
        if not numpy.array_equal(got[block], expected):
            print('block %d differs:\n%s' % (block, got[block][:, :, 0]))
            sys.exit()
    print('same')
)PY";

Post blocksPost(std::int64_t id, const char* text, const char* screenName = "someone") {
    Post post;
    post.id = id;
    post.text = text;
    post.screenName = screenName;
    return post;
}

// What the render thread's ticks saw of the enlarged CG's layer, each tick
// under the viewport lock: the fake clock's time, and the layer's level
// and place (level -1 while the layer is not in use).
struct CgTick {
    pf::DWORD at;
    int level;
    FCRect rect;
};
constexpr int kCgTickLayer = 60;
std::vector<CgTick> gCgTicks;

void recordCgTick(FCLayerViewport* view, pf::DWORD /*clock*/) {
    platform::testing::FakeClockSteps::paceCallingThread();
    CgTick tick{pf::timeGetTime(), -1, FCRect()};
    if (view->isLayerInUse(kCgTickLayer)) {
        tick.level = view->getLayer(kCgTickLayer)->getLevel();
        view->getLayer(kCgTickLayer)->getRects(nullptr, &tick.rect);
    }
    gCgTicks.push_back(tick);
}

class PostBlocksTest : public web::test::WebSystemFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(pf::setActiveCodePage(932));
        WebSystemFixture::SetUp();
        previousLogin_ = SystemServices::installSocialLoginDialog(&login);
        state().titleId = "vt";
        state().client = "Vantrel";
        areas_.areas.resize(10);
        for (int n = 0; n <= 5; ++n) areas_.areas[static_cast<std::size_t>(n)].setRect(kLid, 20, 26 * n, 200, 26, 0);
        areas_.areas[9].setRect(kLid, 0, 0, kThumb, kThumb, 0);
        areas_.specialItems[BlockAreaTable::kReply] = kReplyId;
        areas_.specialItems[BlockAreaTable::kVoice] = kVoiceId;
        onScenario([&] {
            slot_ = pelorin_->cmdLid2lid(kLid);
            // A full-colour layer (0x80).
            pelorin_->view()->createLayer(slot_, 300, 800, 0, 0, 300, 800, 0, 0, 300, 800, 0, 0, -2, 16, -1, 0x80);
            FCLayerViewport* viewport = pelorin_->view()->getViewport();
            for (int n = 0; n < kBlocks; ++n) {
                viewport->setSelectItem(slot_, kReplyId + n, &buttons_[n], 250, n * kBlockHeight, 0);
                viewport->setSelectItem(slot_, kVoiceId + n, &buttons_[kBlocks + n], 270, n * kBlockHeight, 0);
            }
            pelorin_->createPrintPost(kBlocks);
            for (int n = 0; n < kBlocks; ++n) {
                PelorinSystem::PostBlock& block = *pelorin_->getPrintPost(n);
                block.index = n;
                block.y = n * kBlockHeight;
                block.layer = slot_;
                block.areas = &areas_;
            }
            first_ = std::make_unique<scobjPrintArea>("pa.post.text", 1);
            second_ = std::make_unique<scobjPrintArea>("pa.post.info", 1);
        });
    }
    void TearDown() override {
        onScenario([&] {
            pelorin_->socialDestroySlider();
            pelorin_->destroyPrintPost();
            FCLayerViewport* viewport = pelorin_->view()->getViewport();
            for (int n = 0; n < kBlocks; ++n) {
                viewport->removeSelectItem(slot_, kReplyId + n);
                viewport->removeSelectItem(slot_, kVoiceId + n);
            }
            first_.reset();
            second_.reset();
        });
        SystemServices::installSocialLoginDialog(previousLogin_);
    }
    static bool login(PelorinSystem&, FCString& userName, FCString& password) {
        userName = "player";
        password = "pass";
        return true;
    }

    PelorinSocialState& state() { return *PelorinSocialState::of(*pelorin_); }
    // The view made of the posts (their ids ascending).
    void show(std::vector<Post> posts) {
        state().viewPosts.clear();
        for (Post& post : posts) {
            auto [at, added] = state().searchPosts.emplace(post.id, post);
            state().viewPosts.emplace(at->first, &at->second);
        }
    }
    std::vector<std::int64_t> shownIds() {
        std::vector<std::int64_t> ids;
        for (int n = 0; n < kBlocks; ++n) {
            const PelorinSystem::PostBlockItem* item = pelorin_->getPrintPost(n)->item;
            ids.push_back(item != nullptr ? item->id : -1);
        }
        return ids;
    }
    void scroll(int delta) {
        onScenario([&] { pelorin_->scrollPost(delta, *first_, *second_, kLid); });
    }
    // CG 300, one colour, 64 x 48, at its file name.
    void writeCg(int cg) {
        FCVSurface24 picture(64, 48);
        picture.fill(0x00405060);
        onScenario([&] {
            FCString file;
            pelorin_->createCgFilename(file, cg);
            FCFileUty::createFolderFor(file.getText());
            ASSERT_TRUE(UxGyuImage::saveSurfaceWithText(&picture, nullptr, file.getText(), 0, 0, nullptr, 0))
                << file.getText();
        });
    }

    BlockAreaTable areas_;
    FCLayerSelectItem buttons_[2 * kBlocks] = {{4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}};
    int slot_ = -1;
    std::unique_ptr<scobjPrintArea> first_;
    std::unique_ptr<scobjPrintArea> second_;
    SystemServices::SocialLoginDialog previousLogin_ = nullptr;
};

TEST_F(PostBlocksTest, FiveEntriesScrollByPagesAndByOnesKeepingMovedItems) {
    show({blocksPost(1, "a"), blocksPost(2, "b"), blocksPost(3, "c"), blocksPost(4, "d"), blocksPost(5, "e")});
    int filled = 0;
    onScenario([&] { filled = pelorin_->preparePrintPost(0, kBlocks, 0, true); });
    EXPECT_EQ(filled, 4);
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{5, 4, 3, 2}));

    scroll(+4);
    EXPECT_EQ(state().topIndex, 1);
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{4, 3, 2, 1}));
    scroll(-4);
    EXPECT_EQ(state().topIndex, 0);
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{5, 4, 3, 2}));

    std::vector<const PelorinSystem::PostBlockItem*> before;
    for (int n = 0; n < kBlocks; ++n) before.push_back(pelorin_->getPrintPost(n)->item);
    scroll(+1);
    EXPECT_EQ(state().topIndex, 1);
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{4, 3, 2, 1}));
    for (int n = 0; n + 1 < kBlocks; ++n) EXPECT_EQ(pelorin_->getPrintPost(n)->item, before[n + 1]) << n;
    scroll(+1);
    EXPECT_EQ(state().topIndex, 1) << "the last page stops the scroll";
    scroll(-1);
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{5, 4, 3, 2}));
    for (int n = 1; n < kBlocks; ++n) EXPECT_EQ(pelorin_->getPrintPost(n)->item, before[n]) << n;

    // Setting the same post keeps its item; another builds a new one.
    onScenario([&] {
        PelorinSystem::PostBlock& block = *pelorin_->getPrintPost(1);
        const PelorinSystem::PostBlockItem* kept = block.item;
        PelorinSystem::PostBlockItem::setItem(block, state().searchPosts.at(4), state().titleId);
        EXPECT_EQ(block.item, kept);
        PelorinSystem::PostBlockItem::setItem(block, state().searchPosts.at(1), state().titleId);
        EXPECT_EQ(block.item->id, 1);
    });
    int result = 0;
    onScenario([&] { result = pelorin_->preparePrintPost(0, kBlocks, 5, true); });
    EXPECT_EQ(result, -3);
    state().viewPosts.clear();
    onScenario([&] { result = pelorin_->preparePrintPost(0, kBlocks, 0, true); });
    EXPECT_EQ(result, -2);
}

// The bar is the view's slider item (item 9 of the blocks' layer, its knob
// and track grey pictures that PIL made, read from the backlog keys of
// the layout); the screen moves it with a scroll and scrolls by its value.
// A layout without those keys names no knob: no file is opened, no bar.
// The track (the left of the picture's two columns, 8 of the bar's 16
// pixels) covers only its own part of the bar: beside it and below the
// knob's reach the layer keeps its picture. With every post fitting, the
// knob is as long as its reach and drawn from its picture.
TEST_F(PostBlocksTest, TheScrollBarIsTheViewsSliderAndFollowsAScroll) {
    constexpr int kBarItem = 9;
    const std::string res = drive_.hostPath("game/res");
    std::filesystem::create_directories(res);
    ASSERT_EQ(webCommandOutput(blocksPython() + " -c \"from PIL import Image; "
                                                "Image.new('L', (16, 16), 240).save('" +
                               res + "/knob.png'); Image.new('L', (16, 780), 60).save('" + res + "/track.png')\""),
              "");
    show({blocksPost(1, "a"), blocksPost(2, "b"), blocksPost(3, "c"), blocksPost(4, "d"), blocksPost(5, "e")});
    onScenario([&] { pelorin_->preparePrintPost(0, kBlocks, 0, true); });
    PelorinSelectView plain(*pelorin_);
    PelorinSelectView view(*pelorin_);
    const auto barItem = [&] {
        FCLayerViewport* viewport = pelorin_->view()->getViewport();
        FCLock hold(viewport->getViewportLock());
        return viewport->getLayer(slot_)->getSelectItem(kBarItem);
    };
    onScenario([&] {
        plain.createFromText(901, FCString(""));
        pelorin_->socialCreateSlider(plain, kLid);
    });
    EXPECT_EQ(state().scrollBar, nullptr) << "a view whose knob picture is missing shows no bar";
    // The layer's picture: one colour, as read back far from the bar.
    const auto pixel = [&](int x, int y) {
        FCLayerViewport* viewport = pelorin_->view()->getViewport();
        FCLock hold(viewport->getViewportLock());
        return viewport->getLayer(slot_)->getSurface().getPixel(x, y) & 0xFFFFFF;
    };
    onScenario([&] {
        FCLayerViewport* viewport = pelorin_->view()->getViewport();
        FCLock hold(viewport->getViewportLock());
        viewport->getLayer(slot_)->getSurface().fill(0x00563412, nullptr, nullptr);
    });
    const pf::DWORD kPicture = pixel(100, 770);
    onScenario([&] {
        view.createFromText(900, FCString("preset=backlog\nbacklog.slider=100,9,280,0,16,780,0,0,0,764,"
                                          "res\\knob.png,1,0,-2,res\\track.png,-2\n"));
        pelorin_->socialCreateSlider(view, kLid);
    });
    FCLSIVScrollBar* bar = state().scrollBar.get();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(view.isBacklogSlider(slot_, kBarItem));
    EXPECT_EQ(barItem(), bar);
    EXPECT_EQ(bar->getTotal(), 5);
    EXPECT_EQ(bar->getVisible(), kBlocks);
    EXPECT_EQ(bar->getValue(), 0);
    EXPECT_TRUE(bar->isEnabled());
    const pf::DWORD knob = pixel(284, 5);
    const pf::DWORD track = pixel(284, 770);
    EXPECT_NE(knob, kPicture);
    EXPECT_NE(track, kPicture);
    EXPECT_NE(knob, track);
    for (int y : {5, 770}) EXPECT_EQ(pixel(292, y) == kPicture, y == 770) << "beside the track at " << y;

    // Page Down: the posts scroll and the bar moves by as much, stopping
    // at the last page like the posts.
    scroll(+4);
    onScenario([&] { bar->setValue(bar->getValue() + 4, true); });
    EXPECT_EQ(state().topIndex, 1);
    EXPECT_EQ(bar->getValue(), state().topIndex);
    // The bar dragged back to its top scrolls the posts by its value less
    // the top index.
    onScenario([&] { bar->setValue(0, true); });
    scroll(bar->getValue() - state().topIndex);
    EXPECT_EQ(state().topIndex, 0);
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{5, 4, 3, 2}));

    // Three posts fit the blocks: the bar stays attached, disabled and at 0.
    show({blocksPost(1, "a"), blocksPost(2, "b"), blocksPost(3, "c")});
    onScenario([&] {
        FCLayerViewport* viewport = pelorin_->view()->getViewport();
        FCLock hold(viewport->getViewportLock());
        viewport->getLayer(slot_)->getSurface().fill(0x00563412, nullptr, nullptr);
    });
    onScenario([&] {
        pelorin_->preparePrintPost(0, kBlocks, 0, true);
        pelorin_->socialResizeSlider(kLid);
        bar->setValue(3, true);
    });
    EXPECT_EQ(state().scrollBar.get(), bar);
    EXPECT_EQ(bar->getTotal(), kBlocks);
    EXPECT_FALSE(bar->isEnabled());
    EXPECT_EQ(bar->getValue(), 0) << "nothing to scroll";
    EXPECT_EQ(bar->getKnobRect(), FCRect(0, 0, 16, 764));
    for (int y : {0, 400, 763}) EXPECT_EQ(pixel(292, y), knob) << y;
    EXPECT_EQ(pixel(292, 764), kPicture);
    EXPECT_EQ(pixel(287, 779), track);

    onScenario([&] { pelorin_->socialDestroySlider(); });
    EXPECT_EQ(state().scrollBar, nullptr);
    EXPECT_EQ(barItem(), nullptr) << "the destroyed bar leaves its layer";
}

TEST_F(PostBlocksTest, AnAreaIsFoundByItsLayerAndRectangle) {
    onScenario([&] {
        const PelorinSystem::PostBlock& block = *pelorin_->getPrintPost(1);
        EXPECT_EQ(block.hitTest(*pelorin_, 5, kBlockHeight + 5), 9);
        EXPECT_EQ(block.hitTest(*pelorin_, 25, kBlockHeight + 60), 2);
        EXPECT_EQ(block.hitTest(*pelorin_, 25, 60), -1) << "block 0's place";
        EXPECT_EQ(block.hitTest(*pelorin_, 290, kBlockHeight + 199), -1);
    });
}

TEST_F(PostBlocksTest, PrintedBlocksSetTheirButtonsAndDrawThumbnailsFramesMasksAndMarks) {
    const std::string folder = drive_.hostPath("pictures");
    std::filesystem::create_directories(folder);
    ASSERT_EQ(webCommandOutput(blocksPython() + " - make " + folder + " <<'PYEOF'\n" + kBlocksJudge + "\nPYEOF"), "");
    state().frameImage = std::make_unique<UxAnimationSurface>();
    ASSERT_TRUE(state().frameImage->load("U:\\pictures\\frame.bmp", 4, UxLayerSurface::kAutomatic, 0));
    state().frameImage->splitCells();
    state().markImage = std::make_unique<UxAnimationSurface>();
    ASSERT_TRUE(state().markImage->load("U:\\pictures\\mark.bmp", 6, UxLayerSurface::kAutomatic, 0));
    state().markImage->splitCells();
    state().frameMask = std::make_unique<FCVSurface24>();
    state().frameMask->load("U:\\pictures\\mask.bmp", 0, 0);

    // The CG post's thumbnail is in the cache already.
    constexpr std::int64_t kCgPost = 0x2a;
    FCString cache;
    onScenario([&] { pelorin_->createPostThumbnailFilename(cache, kCgPost); });
    EXPECT_NE(std::string(cache.getText()).find("posts\\tn\\2a.gyu"), std::string::npos) << cache.getText();
    FCVSurface24 cached(kThumb, kThumb);
    cached.fill(0x00FFFFFF);
    ASSERT_TRUE(UxGyuImage::saveSurfaceWithText(&cached, nullptr, cache.getText(), 0, 0, nullptr, 0));

    Post own = blocksPost(0x10, "mine", "player");
    own.source = "<a href=\"http://v/\">Vantrel</a>";
    Post cg = blocksPost(kCgPost, "look $vt,1,s,3,4,300");
    Post question = blocksPost(0x50, "why? $vt,200,s,3,4,0");
    question.replies.insert(0x60);
    Post plain = blocksPost(0x5, "other client");
    plain.source = "<a href=\"http://o/\">Other</a>";
    show({own, cg, question, plain});
    FCString password;
    onScenario([&] {
        ASSERT_TRUE(pelorin_->prepareSocialUser(true, password));
        ASSERT_EQ(pelorin_->preparePrintPost(0, kBlocks, 0, true), 4);
        pelorin_->printPost(*first_, *second_, 0, -1);
    });
    // Newest first: the question, the CG, the own post, the plain one.
    EXPECT_EQ(shownIds(), (std::vector<std::int64_t>{0x50, kCgPost, 0x10, 0x5}));
    EXPECT_TRUE(buttons_[0].isEnabled()) << "another's post may be answered";
    EXPECT_FALSE(buttons_[2].isEnabled()) << "the own post may not";
    EXPECT_FALSE(buttons_[kBlocks + 1].isEnabled()) << "no voice for an unseen CG";

    // The thumbnails as the layer holds them.
    const std::string words = drive_.hostPath("thumbnails.raw");
    {
        std::ofstream out(words, std::ios::binary);
        onScenario([&] {
            UxLayerSurface* surface = pelorin_->view()->getLayerSurface(slot_);
            ASSERT_NE(surface, nullptr);
            for (int n = 0; n < kBlocks; ++n) {
                for (int y = 0; y < kThumb; ++y) {
                    for (int x = 0; x < kThumb; ++x) {
                        const std::uint32_t word = surface->getPixel(x, n * kBlockHeight + y) & 0xFFFFFF;
                        out.write(reinterpret_cast<const char*>(&word), sizeof word);
                    }
                }
            }
        });
    }
    // The question (a scene not read) with answers: frame 0 and mark cell
    // 5; the unseen CG: the mask; the own client's post: frame 3; another
    // client's: frame 2.
    const std::string expected = " frame:0:5 mask:0:- frame:3:- frame:2:-";
    EXPECT_EQ(webCommandOutput(blocksPython() + " - judge " + words + expected + " <<'PYEOF'\n" + kBlocksJudge +
                               "\nPYEOF"),
              "same\n");
}

TEST_F(PostBlocksTest, AThumbnailOfNoCgWritesNothing) {
    FCVSurface24 surface(kThumb, kThumb);
    bool made = true;
    onScenario([&] { made = pelorin_->getPostThumbnail(surface, 0x77, 255); });
    EXPECT_FALSE(made);
    FCString cache;
    onScenario([&] { pelorin_->createPostThumbnailFilename(cache, 0); });
    EXPECT_NE(std::string(cache.getText()).find("posts\\tn\\temp.gyu"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(drive_.hostPath("posts/tn")));
}

TEST_F(PostBlocksTest, ATextThatFitsNoSizeOfTheSetPrintsInTwelve) {
    state().fontSizes[0] = {30, 32};
    state().fontSizes[1] = {20, 22};
    FCString text("a text far too long for the small area that it is given here, in any of the sizes of the set");
    int size = 0;
    int pitch = 0;
    onScenario([&] {
        FCPrintArea* area = first_->getArea();
        ASSERT_NE(area, nullptr);
        area->setArea(FCRect(0, 0, 60, 40));
        // Print areas draw on 8-bit layers.
        const int textSlot = pelorin_->cmdLid2lid(kLid + 1);
        pelorin_->view()->createLayer(textSlot, 100, 100, 0, 0, 100, 100, 0, 0, 100, 100, 0, 0, -2, 16, -1, 0);
        pelorin_->view()->attachPrintArea(textSlot, first_.get());
        ASSERT_TRUE(area->hasTarget());
        pelorin_->setPostFontSize(*first_, text);
        size = -area->getFont().getHeight();
        pitch = area->getLinePitch();
        // A short text fits the first size.
        pelorin_->setPostFontSize(*first_, FCString("a"));
        EXPECT_EQ(-area->getFont().getHeight(), 30);
        EXPECT_EQ(area->getLinePitch(), 32);
    });
    EXPECT_EQ(size, 12);
    EXPECT_EQ(pitch, 12);

    // Without a set, the sizes by length: limit, line height, size packed.
    state().fontSizes[0] = {};
    state().fontSizeByLength[0] = 5 | (18 << 8) | (16 << 16);
    state().fontSizeByLength[3] = (14 << 8) | (11 << 16);
    onScenario([&] {
        int lineHeight = 0;
        EXPECT_EQ(pelorin_->getPostFontSize(FCString("abcd"), lineHeight), 16);
        EXPECT_EQ(lineHeight, 18);
        EXPECT_EQ(pelorin_->getPostFontSize(FCString("abcde"), lineHeight), 11);
        EXPECT_EQ(lineHeight, 14);
    });
}

TEST_F(PostBlocksTest, AButtonOfTheCurrentModeOnlyMarksItself) {
    pelorin_->setPostMode(PelorinSocialState::kModeSearch, 3);
    FCString group("2,10,11");
    onScenario([&] {
        pelorin_->getPrintPost(0)->setButton(pelorin_->view(), slot_, kReplyId, false, -1);
        pelorin_->postGetTLRequest(PelorinSocialState::kModeSearch, 0, kLid, kLid, 3, kReplyId + 1, group, *first_,
                                   *second_);
    });
    EXPECT_TRUE(buttons_[0].isEnabled());
    EXPECT_FALSE(buttons_[1].isEnabled());
    EXPECT_EQ(server_.requestCount(), 0);
    EXPECT_TRUE(pelorin_->checkPostMode(PelorinSocialState::kModeSearch, 3));
}

// An empty block's thumbnail shows the layer's picture as it was before
// the first thumbnail was drawn, also after the block showed a post: no
// black hole in an opaque layer.
TEST_F(PostBlocksTest, AnEmptyBlockDisablesItsButtonsAndShowsTheLayersPicture) {
    onScenario([&] {
        UxLayerSurface* surface = pelorin_->view()->getLayerSurface(slot_);
        ASSERT_NE(surface, nullptr);
        surface->fill(0x00123456, nullptr, nullptr);
        const pf::DWORD picture = surface->getPixel(3, kBlockHeight + 3) & 0xFFFFFF;
        const FCRect thumbnail(0, kBlockHeight, kThumb, kBlockHeight + kThumb);
        for (int round = 0; round < 2; ++round) {
            pelorin_->printPost(*first_, *second_, 1, 1);
            for (int at : {0, kThumb / 2, kThumb - 1}) {
                EXPECT_EQ(surface->getPixel(at, kBlockHeight + at) & 0xFFFFFF, picture) << round << " " << at;
            }
            // A post's thumbnail drawn there meanwhile.
            surface->fill(0x00ABCDEF, &thumbnail, nullptr);
        }
        EXPECT_EQ(surface->getPixel(3, 3) & 0xFFFFFF, picture) << "block 0 not printed";
    });
    EXPECT_FALSE(buttons_[1].isEnabled());
    EXPECT_FALSE(buttons_[kBlocks + 1].isEnabled());
    EXPECT_TRUE(buttons_[0].isEnabled()) << "only the blocks asked for";
}

// The enlarged CG on the fake clock, the scheduler stopped (each waited
// effect ends at once at its goal): full screen and opaque while the
// player's input is awaited, gone after it; nothing for the cases it
// refuses.
TEST_F(PostBlocksTest, AnEnlargedCgFillsTheScreenUntilAnInputAndIsThenRemoved) {
    constexpr int kCg = 300;
    constexpr int kCgLayer = 60;
    pf::installFakeClock(1000);
    writeCg(kCg);

    struct LayerNow {
        bool inUse = false;
        int level = -1;
        FCRect rect;
    };
    const auto layerNow = [&] {
        LayerNow now;
        FCLayerViewport& viewport = *pelorin_->view()->getViewport();
        FCLock hold(viewport.getViewportLock());
        now.inUse = viewport.isLayerInUse(kCgLayer);
        if (now.inUse) {
            now.level = viewport.getLayer(kCgLayer)->getLevel();
            viewport.getLayer(kCgLayer)->getRects(nullptr, &now.rect);
        }
        return now;
    };

    // Refused: an unseen CG, an id below 256, a missing file, no block.
    struct Refused {
        const char* what;
        bool showUnseen;
        int block;
        int cg;
    };
    const Refused refused[] = {
        {"an unseen CG", false, 1, kCg}, {"no CG id", true, 1, 255}, {"no file", true, 1, kCg + 1},
        {"no block", true, 4, kCg}};
    for (const Refused& row : refused) {
        pelorin_->setViewNoExperienceCg(row.showUnseen);
        onScenario([&] { pelorin_->socialViewCg(row.block, kCgLayer, row.cg); });
        EXPECT_FALSE(layerNow().inUse) << row.what;
    }

    pelorin_->setViewNoExperienceCg(true);
    std::atomic<bool> done{false};
    std::thread scenario([&] {
        pelorin_->socialViewCg(1, kCgLayer, kCg);
        done = true;
    });
    EXPECT_TRUE(host::test::serveUntil([&] { return manager_->isInputArmed() || done.load(); }));
    EXPECT_FALSE(done.load()) << "the view waits for the player";
    const LayerNow shown = layerNow();
    EXPECT_TRUE(shown.inUse);
    EXPECT_EQ(shown.level, 16);
    EXPECT_EQ(shown.rect, FCRect(0, 0, 800, 600));
    // The player's input ends the wait.
    manager_->cancelInput();
    EXPECT_TRUE(host::test::serveUntil([&] { return done.load(); }));
    scenario.join();
    EXPECT_FALSE(layerNow().inUse) << "the billboard is removed";
    pf::removeFakeClock();
}

// The enlarged CG's pace on the fake clock, the render thread's ticks
// stepped by it: from the thumbnail's place it grows to the whole screen
// in 300 ms while it fades in over 250 ms, and only then waits for the
// player; after the input it goes back to the thumbnail's place in 300 ms
// while it fades out, and is removed at the end.
TEST_F(PostBlocksTest, TheEnlargedCgOpensAndClosesAtItsPace) {
    constexpr int kCg = 300;
    pf::installFakeClock(1000);
    writeCg(kCg);
    pelorin_->setViewNoExperienceCg(true);
    // Block 1's thumbnail on the screen: area 9 of the block below the first.
    const FCRect thumbnail(0, kBlockHeight, kThumb, kBlockHeight + kThumb);
    const FCRect screen(0, 0, 800, 600);
    FCLayerViewport& viewport = *pelorin_->view()->getViewport();
    UxAsyncSubsystem& effects = pelorin_->asyncSubsystem();
    {
        FCLock hold(viewport.getViewportLock());
        gCgTicks.clear();
    }
    pf::DWORD armedAt = 0, inputAt = 0, endedAt = 0;
    std::atomic<bool> done{false};
    {
        platform::testing::FakeClockSteps clock{platform::testing::FakeClockSteps::InstalledClock{}};
        effects.setExtensionEntry(0, recordCgTick);
        effects.start(50);
        std::thread scenario([&] {
            pf::PacedThreadScope paced;
            pelorin_->socialViewCg(1, kCgTickLayer, kCg);
            done = true;
        });
        EXPECT_TRUE(clock.advanceUntil([&] { return manager_->isInputArmed() || done.load(); }));
        armedAt = pf::timeGetTime();
        clock.advanceFor(200);
        EXPECT_FALSE(done.load()) << "the view waits for the player";
        inputAt = pf::timeGetTime();
        manager_->cancelInput();
        EXPECT_TRUE(clock.advanceUntil([&] { return done.load(); }));
        endedAt = pf::timeGetTime();
        scenario.join();
    }
    // Stopped again, as the other tests have it.
    effects.stop();
    effects.clearExtensionEntry(0);
    pf::removeFakeClock();
    std::vector<CgTick> ticks;
    {
        FCLock hold(viewport.getViewportLock());
        ticks.swap(gCgTicks);
    }

    // The opening: the billboard set at the thumbnail's place, transparent,
    // then grown from there (ticks every 50 ms meanwhile, so each time is
    // seen within a tick of it).
    const auto atThumbnail = [&](const CgTick& t) { return t.level == 0 && t.rect == thumbnail; };
    const auto placed = std::find_if(ticks.begin(), ticks.end(), atThumbnail);
    ASSERT_NE(placed, ticks.end()) << "first at the thumbnail's place";
    auto growing = std::find_if(placed, ticks.end(), [&](const CgTick& t) { return !atThumbnail(t); });
    ASSERT_NE(growing, ticks.end());
    const pf::DWORD grownFrom = std::prev(growing)->at;
    const auto firstAt = [&](auto from, auto test) -> pf::DWORD {
        const auto found = std::find_if(from, ticks.end(), test);
        return found != ticks.end() ? found->at : 0;
    };
    const pf::DWORD fullAt = firstAt(growing, [&](const CgTick& t) { return t.rect == screen; });
    const pf::DWORD opaqueAt = firstAt(growing, [](const CgTick& t) { return t.level == 16; });
    ASSERT_NE(fullAt, 0u);
    ASSERT_NE(opaqueAt, 0u);
    EXPECT_GE(fullAt - grownFrom, 300u) << "grown in 300 ms";
    EXPECT_LE(fullAt - grownFrom, 400u);
    EXPECT_GE(opaqueAt - grownFrom, 250u) << "faded in over 250 ms";
    EXPECT_LE(opaqueAt - grownFrom, 350u);
    EXPECT_LT(opaqueAt, fullAt) << "the fade is the shorter";
    EXPECT_GE(armedAt, fullAt) << "the player is waited for once it is grown";
    for (auto t = growing; t != ticks.end() && t->at < opaqueAt; ++t) {
        EXPECT_GT(t->rect.getWidth(), thumbnail.getWidth()) << t->at - grownFrom;
        EXPECT_LT(t->rect.getWidth(), screen.getWidth()) << t->at - grownFrom;
        EXPECT_GT(t->level, 0) << t->at - grownFrom;
    }
    const auto waiting = std::find_if(growing, ticks.end(), [&](const CgTick& t) { return t.at >= fullAt; });
    for (auto t = waiting; t != ticks.end() && t->at <= inputAt; ++t) {
        EXPECT_EQ(t->rect, screen) << "the whole screen while waiting";
        EXPECT_EQ(t->level, 16);
    }

    // The closing: back to the thumbnail's place in 300 ms while it fades
    // out, then removed.
    const auto closing = std::find_if(waiting, ticks.end(), [&](const CgTick& t) { return t.at > inputAt; });
    ASSERT_NE(closing, ticks.end());
    const auto closed = std::find_if(closing, ticks.end(), atThumbnail);
    ASSERT_NE(closed, ticks.end()) << "back at the thumbnail's place, faded out";
    // The input is taken on the wait's next round, up to a tick after it
    // was posted.
    EXPECT_GE(closed->at - inputAt, 300u) << "in 300 ms";
    EXPECT_LE(closed->at - inputAt, 400u);
    for (auto t = closing; t != closed; ++t) {
        if (t->rect == screen) continue;
        EXPECT_GT(t->rect.getWidth(), thumbnail.getWidth()) << t->at - inputAt;
        EXPECT_LT(t->level, 16) << t->at - inputAt;
    }
    EXPECT_LE(endedAt - inputAt, 450u);
    EXPECT_FALSE(viewport.isLayerInUse(kCgTickLayer)) << "the billboard is removed";
}

}  // namespace
