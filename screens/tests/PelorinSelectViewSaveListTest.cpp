// A data-driven save view's numbering, pages and thumbnails on a started
// system object: the page, slot, item and memo numbering of one table, a
// page of 40 slots listed with 40 flags, input handed between pages, the
// view's layers released once, the thumbnails drawn where their places say
// (a picture made with python3/PIL compared with ImageMagick), the snapshot
// cover that keeps the old frame, and the built-in groups' choice shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "adv/save/SnapShotParams.h"
#include "adv/state/LocalHolder.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "host/tests/ShellCommands.h"
#include "platform/testing/MessageBoxScript.h"
#include "screens/PelorinSelectView.h"
#include "screens/tests/StartedSystemFixture.h"
#include "surface/FCVSurface24.h"
#include "system/PelorinSI.h"
#include "system/tests/KbqTestSupport.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCOverlayLayers.h"
#include "viewport/FCOverlaySurface.h"
#include "widgets/FCLSITogglePanel.h"

namespace {

constexpr int kListViewId = 9;
// A snapshot of the layers below the index.
constexpr int kListBelow = 1;
constexpr int kListLayers = 224;
// Two pages of eight slots (items 10 on), the mark layer (8, made at the
// screen's top left) and the mark's places of items 10 and 13.
constexpr char kMarkLayout[] =
    "layers=8\nlayer.8.create=2,0,0,10,10,0,ffffff,16,-2,0,0\n"
    "preset=save\npages=2\npage.0=0,8\npage.1=8,8\nsave.usave=0,99\nsave.items=10,17\n"
    "lid.mark=8\nmark.target=10-17\nmark.10=50,60\nmark.13=70,160\n";
// The Debian python3 (it has numpy and PIL) where there is one.
constexpr char kListPython[] = "$( [ -x /usr/bin/python3 ] && echo /usr/bin/python3 || echo python3 )";

// The system object with its saves at hand.
class SaveListSystem : public PelorinSystem {
public:
    using PelorinSystem::PelorinSystem;
    using PelorinSystem::saveEngine;
};

class SaveListView : public StartedSystemFixture<SaveListSystem> {
protected:
    SaveListView() : previousViewMaker_(SystemServices::installSelectViewMaker(&PelorinSelectView::make)) {
        runInDrive("mkdir -p game/res/c");
        start(kbq_test::kSmallRunParam, [&] { holder_ = std::make_unique<LocalHolder>(*owner_, false); });
    }
    ~SaveListView() override {
        onScenario([&] {
            if (owner_ != nullptr) owner_->rsv_destroy(-1);
            holder_.reset();
            owner_.reset();
        });
        SystemServices::installSelectViewMaker(previousViewMaker_);
    }

    // The view of the layout (its layers made and shown when asked), in
    // save mode; call on the scenario thread.
    PelorinSelectView* make(const std::string& layout, bool show, int id = kListViewId) {
        if (!owner_->rsv_createDirect(id, layout.c_str(), *holder_)) return nullptr;
        if (show && !owner_->rsv_show(id, 0, *holder_, -1, 0, 0)) return nullptr;
        auto* view = static_cast<PelorinSelectView*>(owner_->getSelectViewPtr(id));
        view->setMode(SystemServices::SelectView::kSaveMode);
        return view;
    }
    int inputDisabled(int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(layer) ? viewport().getLayer(layer)->getInputDisableCount() : -1;
    }
    // The whole composed screen written as a PNG of the drive.
    void composeTo(const char* file) {
        FCVSurface24 frame(owner_->viewWidth(), owner_->viewHeight());
        {
            FCLock hold(viewport().getViewportLock());
            // Every layer below one past the last, over the base picture.
            viewport().snapshot(frame, kListLayers, kListBelow | FCLayerViewport::kSnapshotBase);
        }
        ASSERT_TRUE(frame.saveAs(4, (std::string("U:\\") + file).c_str(), nullptr, 0, 0, nullptr));
    }
    // A view of two pages of eight slots (items 10 on) with its mark layer
    // (8) and the mark's places of items 10 and 13, on page 0 with the
    // target save's mark placed.
    PelorinSelectView* markView(int target) {
        PelorinSelectView* view = nullptr;
        onScenario([&] {
            view = make(kMarkLayout, true);
            if (view == nullptr) return;
            view->selectPageTab(0);
            view->setTargetIndex(target);
            view->updateTargetMark();
        });
        return view;
    }
    // Where the mark layer lies; (-1, -1) when asked for a visible one and
    // it is hidden.
    std::pair<int, int> markAt(bool visibleOnly) {
        FCLock hold(viewport().getViewportLock());
        if (!viewport().isLayerInUse(8) || (visibleOnly && !viewport().getLayer(8)->isVisible())) return {-1, -1};
        FCRect rect;
        viewport().getLayer(8)->getRects(nullptr, &rect);
        return {rect.getLeft(), rect.getTop()};
    }
    // The script written into the drive and run there with python3: what
    // it printed (and its errors).
    std::string python(const std::string& file, const std::string& script) {
        drive_.writeFile(file, script);
        return host::test::commandOutput("cd '" + drive_.host() + "' && " + kListPython + " " + file + " 2>&1");
    }

    std::unique_ptr<LocalHolder> holder_;
    SystemServices::SelectViewMaker previousViewMaker_;
};

}  // namespace

// One layout of three ranges (user 0-99, auto 100-109, quick 200-203) whose
// slots are items 10 on and memo buttons 70 on.
TEST_F(SaveListView, PagesSlotsItemsAndMemoEditsNumberAsOneTable) {
    const std::string layout =
        "preset=save\npages=4\npage.0=8,8\npage.1=104,4\npage.2=201,2\npage.3=300,2\n"
        "save.usave=0,99\nsave.asave=100,109\nsave.qsave=200,203\nsave.items=10,17\nsave.memoItems=70,77\n"
        "info.create=1\ninfo.format=%memo%\ninfo.clip.target=10,255\ninfo.clip.10=0,0,100,20\n"
        "info.clip.255=0,40,100,20\nmemo.edit.target=70\nmemo.edit.70=12,50,60,-40,20\n";
    onScenario([&] {
        PelorinSelectView* view = make(layout, false);
        ASSERT_NE(view, nullptr);
        const struct {
            int page;
            int base;
            int kind;
        } pages[] = {{0, 8, 0}, {1, 4, 1}, {2, 1, 2}, {3, 0, -1}, {7, 0, 0}};
        for (const auto& p : pages) {
            int kind = -9;
            EXPECT_EQ(view->getPageSaveBase(p.page, &kind), p.base) << p.page;
            EXPECT_EQ(kind, p.kind) << p.page;
        }
        EXPECT_EQ(view->getPageSaveBase(0, nullptr), 8);
        const struct {
            int index, first, count, which, item;
        } items[] = {{8, 8, 8, 0, 10}, {9, 8, 8, 0, 11}, {15, 8, 8, 0, 17}, {16, 8, 8, 0, -1},
                     {7, 8, 8, 0, -1}, {9, 8, 8, 1, 71}, {3, 0, 4, 1, 73}};
        for (const auto& c : items) EXPECT_EQ(view->saveToItem(c.index, c.first, c.count, c.which), c.item) << c.index;
        EXPECT_EQ(view->saveToMemoItem(9, 8, 8), 71);
        EXPECT_EQ(view->itemToSlot(13, 0), 3);
        EXPECT_EQ(view->itemToSlot(73, 1), 3);
        EXPECT_EQ(view->slotToItem(3, 0), 13);
        EXPECT_EQ(view->slotToItem(3, 1), 73);
        FCRect rect;
        EXPECT_TRUE(view->getSlotRect(0, rect));
        EXPECT_FALSE(view->getSlotRect(1, rect));    // item 11: no clip
        EXPECT_FALSE(view->getSlotRect(246, rect));  // item 256
        EXPECT_TRUE(view->getSlotRect(245, rect));   // item 255
        EXPECT_EQ(view->getMemoEditLimit(300), PelorinSelectView::kMemoEditDefaultLimit);
        EXPECT_EQ(view->getMemoEditLimit(70), 24);
        EXPECT_EQ(view->getMemoEditLimit(71), 50);  // the table's first 25 characters
        EXPECT_FALSE(view->getMemoEditRect(256, rect));
        ASSERT_TRUE(view->getMemoEditRect(70, rect));
        EXPECT_EQ(rect, FCRect(10, 60, 50, 80));
    });
    // Without memo edit places, an id below 256 has no rectangle and the
    // default limit; a page whose ids would reach 256 ends before them.
    onScenario([&] {
        PelorinSelectView* view =
            make("preset=save\npages=1\npage.0=0,40\nsave.usave=0,99\nsave.items=240,279\n", false);
        ASSERT_NE(view, nullptr);
        FCRect rect;
        EXPECT_FALSE(view->getMemoEditRect(5, rect));
        EXPECT_EQ(view->getMemoEditLimit(5), PelorinSelectView::kMemoEditDefaultLimit);
        EXPECT_EQ(view->getPageItemCount(0), 16);
        EXPECT_EQ(view->getPageItemCount(1), 0);
    });
}

// A layout page of 40 slots writes 40 slot-used flags (AddressSanitizer
// watches their end); a slot without a clip is listed but not drawn.
TEST_F(SaveListView, AFortySlotPageListsFortyFlags) {
    const std::string layout =
        "layers=7\nlayer.7.create=2,0,0,300,200,0,000000,16,-2,0,0\n"
        "preset=save\npages=1\npage.0=0,40\nsave.usave=0,99\nsave.items=10,49\nlid.info=7\n"
        "info.create=1\ninfo.format=%memo%\ninfo.clip=0,0,300,200\ninfo.fontColor=0xffffff,0\n";
    onScenario([&] {
        ASSERT_TRUE(owner_->saveEngine(0, 0, "first"));
        ASSERT_TRUE(owner_->saveEngine(0, 35, "thirty-five"));
        ASSERT_TRUE(owner_->saveEngine(0, 39, "last"));
        PelorinSelectView* view = make(layout, true);
        ASSERT_NE(view, nullptr);
        view->selectPageTab(0);
        view->printSaveList();
        ASSERT_NE(view->getInfoArea(), nullptr);
        for (int i = 0; i < 42; ++i)
            EXPECT_EQ(owner_->isSaveSlotUsed(i), i == 0 || i == 35 || i == 39) << i;
    });
    // No slot has a clip: nothing was drawn on the information layer.
    FCLock hold(viewport().getViewportLock());
    UxLayerSurface& info = viewport().getLayer(7)->getSurface();
    int inked = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x) inked += info.getPixel(x, y) != 0 ? 1 : 0;
    EXPECT_EQ(inked, 0);
}

// Page 0 takes input on layers 5-6, page 1 on 7-8: moving from one to the
// other gives back what the old page took and takes what the new one does
// not use; the view's layers go once; a page tab outside the table is 0.
TEST_F(SaveListView, PagesHandInputOverAndLayersGoOnce) {
    const std::string layout =
        "layers=5,6,7,8\n"
        "layer.5.create=2,0,0,20,20,0,000000,16,-2,0,0\nlayer.6.create=2,0,0,20,20,0,000000,16,-2,0,0\n"
        "layer.7.create=2,0,0,20,20,0,000000,16,-2,0,0\nlayer.8.create=2,0,0,20,20,0,000000,16,-2,0,0\n"
        "pages=3\npage.0.layers=5,6\npage.0.inputLayers=5-6\npage.1.layers=7,8\npage.1.inputLayers=7-8\n"
        "page.2.layers=5\n";
    PelorinSelectView* view = nullptr;
    onScenario([&] { view = make(layout, true); });
    ASSERT_NE(view, nullptr);
    const auto counts = [&] {
        return std::vector<int>{inputDisabled(5), inputDisabled(6), inputDisabled(7), inputDisabled(8)};
    };
    const std::vector<int> none{0, 0, 0, 0};
    ASSERT_EQ(counts(), none);
    onScenario([&] { EXPECT_EQ(view->changePage(0, -1, false), 0); });
    EXPECT_EQ(counts(), (std::vector<int>{0, 0, 1, 1}));
    onScenario([&] { EXPECT_EQ(view->changePage(1, 0, true), 1); });
    EXPECT_EQ(counts(), (std::vector<int>{1, 1, 0, 0}));
    // A page without ranges takes nothing: page 1's layers are given back.
    onScenario([&] { EXPECT_EQ(view->changePage(2, 1, false), 0); });
    EXPECT_EQ(counts(), none);
    onScenario([&] {
        EXPECT_EQ(view->changePage(-1, -1, false), -1);
        // Equal pages keep their loop prints (none here to end).
        view->changePageLoopPrints(0, 0);
        view->selectPageTab(-1);
        EXPECT_EQ(view->getCurrentPage(), 0);
        view->selectPageTab(5);
        EXPECT_EQ(view->getCurrentPage(), 0);
        view->destroyLayers();
        EXPECT_FALSE(view->hasLayers());
        view->destroyLayers();
        EXPECT_FALSE(view->hasLayers());
    });
    for (int layer : {5, 6, 7, 8}) EXPECT_FALSE(layerInUse(layer)) << layer;
}

// Thumbnail entry n shows the snapshot of slot n of the page as overlay id
// of its place: a 160 x 120 picture made with PIL lies at the layer's
// position plus the place's in the composed frame; entries 0 and 255 are
// never drawn by the pass, an entry without a file neither.
TEST_F(SaveListView, ThumbnailsShowAtTheirPlaces) {
    const std::string layout =
        "layers=9\nlayer.9.create=2,40,50,400,300,0,000000,16,-2,0,0\n"
        "preset=save\npages=1\npage.0=0,8\nsave.usave=0,99\nsave.items=0,7\n"
        "tn.create=1,160,120\ntn.layer=9\ntn.folder=thumbs\\\ntn.file=t%id%.png\n"
        "tn.target=0,1,2,255\ntn.0.settings=5,0,0,0,0\ntn.1.settings=3,20,30,0,0\n"
        "tn.2.settings=4,200,30,0,0\ntn.255.settings=6,0,0,0,0\n";
    const std::string host = useSaveLayout(layout) + "thumbs/";
    runInDrive("mkdir -p '" + host + "' && " + kListPython + " -c \"from PIL import Image, ImageDraw\n"
               "im = Image.new('RGB', (160, 120), (30, 140, 200))\n"
               "d = ImageDraw.Draw(im)\n"
               "d.rectangle((10, 10, 70, 50), fill=(250, 200, 20))\n"
               "d.line((0, 119, 159, 0), fill=(200, 30, 60), width=3)\n"
               "im.save('want.png')\n"
               "for n in (0, 1, 255): im.save('" + host + "tU%05d.png' % n)\"");
    PelorinSelectView* view = nullptr;
    onScenario([&] {
        view = make(layout, true);
        ASSERT_NE(view, nullptr);
        view->selectPageTab(0);
        view->drawThumbnails();
    });
    ASSERT_NE(view, nullptr);
    {
        FCLock hold(viewport().getViewportLock());
        FCOverlayLayers& overlays = viewport().getLayer(9)->getOverlays();
        ASSERT_NE(overlays.findOverlay(3), nullptr);
        EXPECT_TRUE(overlays.findOverlay(3)->isShown());
        EXPECT_EQ(overlays.findOverlay(5), nullptr);
        EXPECT_EQ(overlays.findOverlay(6), nullptr);
        EXPECT_EQ(overlays.findOverlay(4), nullptr);
    }
    composeTo("frame.png");
    runInDrive("convert frame.png -crop 160x120+60+80 +repage PNG24:got.png");
    EXPECT_EQ(differingPixels("got.png", "want.png"), 0);
    // Entry 255 alone is drawn when asked for; removing every overlay
    // clears them.
    onScenario([&] {
        EXPECT_TRUE(view->drawThumbnail(255));
        EXPECT_FALSE(view->drawThumbnail(0));
        EXPECT_FALSE(view->drawThumbnail(2));
        EXPECT_TRUE(view->drawMark(1));
        EXPECT_FALSE(view->drawMark(1));
        EXPECT_TRUE(view->drawMark(-1));
        EXPECT_FALSE(view->drawMark(-1));
    });
}

// The snapshot cover: while it is up, the view's layers build beneath it and
// the composed frame stays the old one, byte for byte; taken away, the view
// shows.
TEST_F(SaveListView, TheSnapCoverKeepsTheOldFrameUntilTheViewShows) {
    onScenario([&] { ASSERT_NE(make("layers=5\nlayer.5.create=2,0,0,800,600,0,204060,16,-2,0,0\n", true), nullptr); });
    composeTo("old.png");
    onScenario([&] {
        owner_->enterSnapCover(PelorinSystem::kSnapCoverLid, 0);
        ASSERT_NE(make("layers=6\nlayer.6.create=2,100,100,200,100,0,ff8800,16,-2,0,0\n", true, kListViewId + 1),
                  nullptr);
    });
    composeTo("covered.png");
    EXPECT_EQ(host::test::commandOutput("cd '" + drive_.host() + "' && cmp old.png covered.png && echo same"),
              "same\n");
    onScenario([&] { owner_->leaveSnapCover(PelorinSystem::kSnapCoverLid, 0, 0, nullptr); });
    composeTo("shown.png");
    EXPECT_GT(differingPixels("old.png", "shown.png"), 0);
}

// A built-in group's choice: select items (kind 1) disable the member that
// is the value and enable the others; a toggle panel (kind 2) is on for
// the value only.
TEST_F(SaveListView, GroupsShowTheirChoice) {
    const std::string layout =
        "layers=6\nlayer.6.create=2,0,0,400,300,0,000000,16,-2,0,0\nlayer.6.items=40,41,42\n"
        "layer.6.item.40.action=-1\n"
        "layer.6.item.40.create=0,*,,40,0,0,res\\c\\b.png,-2,0,1,0,-1,-2,\n"
        "layer.6.item.41.action=-1\n"
        "layer.6.item.41.create=0,*,,41,50,0,res\\c\\b.png,-2,0,1,0,-1,-2,\n"
        "layer.6.item.42.action=-1\n"
        "layer.6.item.42.create=0,*,,42,100,0,res\\c\\b.png,-2,0,1,0,-1,-2,\n";
    runInDrive("convert -size 40x20 xc:'#aa2222' -size 40x20 xc:'#22aa22' -size 40x20 xc:'#2222aa' "
               "+append PNG24:game/res/c/b.png");
    onScenario([&] { ASSERT_NE(make(layout, true), nullptr); });
    {
        FCLock hold(viewport().getViewportLock());
        for (int item : {40, 41, 42}) ASSERT_NE(viewport().getLayer(6)->getSelectItem(item), nullptr) << item;
    }
    const auto enabled = [&](int item) {
        FCLock hold(viewport().getViewportLock());
        return viewport().getLayer(6)->isSelectItemEnabled(item);
    };
    PelorinSI group;
    group.kind = PelorinSI::kKindItems;
    group.layer = 6;
    group.addMembers(40, 41, 42, -1, -1, -1);
    for (int value : {41, 40, 41}) {
        group.value = value;
        group.updateGroup(viewport());
        for (int item : {40, 41, 42}) EXPECT_EQ(enabled(item), item != value) << value << " " << item;
    }
    // A toggle panel of two states, one member.
    PelorinSI toggle;
    toggle.kind = PelorinSI::kKindToggle;
    toggle.addMembers(7, -1, -1, -1, -1, -1);
    auto panel = std::make_unique<FCLSITogglePanel>();
    panel->createImage(20, 20);
    FCLSITogglePanel* widget = panel.get();
    toggle.widget = std::move(panel);
    const struct {
        int value;
        int state;
    } steps[] = {{7, 1}, {7, 1}, {3, 0}, {3, 0}, {7, 1}};
    for (const auto& s : steps) {
        toggle.value = s.value;
        toggle.updateGroup(viewport());
        EXPECT_EQ(widget->getState(), s.state) << s.value;
    }
}

// The target mark: hidden while its save lies on another page, placed
// beside the save's item and shown when it comes onto the current page.
TEST_F(SaveListView, TheMarkFollowsItsSaveOntoThePage) {
    const auto shownAt = [&] { return markAt(true); };
    PelorinSelectView* view = markView(11);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(shownAt(), std::make_pair(-1, -1));
    onScenario([&] {
        view->setTargetIndex(3);
        view->updateTargetMark();
    });
    EXPECT_EQ(shownAt(), std::make_pair(70, 160));
    // Item 11 of page 1 has no mark place: the mark goes to 0, 0.
    onScenario([&] {
        view->selectPageTab(1);
        view->setTargetIndex(9);
        view->updateTargetMark();
    });
    EXPECT_NE(shownAt(), std::make_pair(70, 160));
    onScenario([&] {
        view->setTargetIndex(0);
        view->updateTargetMark();
    });
    EXPECT_EQ(shownAt(), std::make_pair(-1, -1));
}

// As a save screen shows, its mark comes up beside the target save at
// once (not at its layer's own place, the top left, to move or vanish only
// after the screen is up), and stays hidden when the target is on another
// page.
TEST_F(SaveListView, TheMarkComesUpBesideItsSaveOrNotAtAll) {
    const struct {
        int target;
        std::pair<int, int> want;
    } cases[] = {{3, {70, 160}}, {0, {50, 60}}, {9, {-1, -1}}};
    int id = kListViewId;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        ++id;
        bool shown = false;
        onScenario([&] {
            PelorinSelectView* view = make(kMarkLayout, false, id);
            if (view == nullptr) return;
            view->createLayers(*holder_, false, 0, 0);
            view->selectPageTab(0);
            view->setTargetIndex(c.target);
            view->show(0, SystemServices::SelectView::kViewFadeSlot, -1);
            shown = true;
        });
        ASSERT_TRUE(shown);
        EXPECT_EQ(markAt(true), c.want);
        onScenario([&] { owner_->rsv_hide(id, 0); });
    }
}

// Three columns over a filled information layer, judged by numpy: the
// list clears its area, every column rectangle of a slot is cleared before
// its text, nothing prints outside them, an empty slot prints only its
// number; below the area the layer is untouched.
TEST_F(SaveListView, ThreeColumnsClearEachColumnAndOnlyThem) {
    const std::string layout =
        "layers=7\nlayer.7.create=2,0,0,300,80,3,336699,16,-2,0,0\n"
        "preset=save\npages=1\npage.0=0,2\nsave.usave=0,99\nsave.items=10,11\nlid.info=7\n"
        "info.type=1\ninfo.create=1\ninfo.unusedMemo=No.%ID2%,A,Q\n"
        "info.clip=0,0,300,72\ninfo.fontColor=0xffffff,0\ninfo.lineHeight=20\n"
        "info.clip.id=0,0,60,20,12,400,-1\ninfo.clip.memo=70,0,100,20,12,400,-1\n"
        "info.clip.date=180,0,110,20,12,400,-1\n"
        "info.clip.target=10-11\ninfo.clip.10=0,0,300,30\ninfo.clip.11=0,40,300,30\n";
    onScenario([&] {
        ASSERT_TRUE(owner_->saveEngine(0, 1, "memo"));
        PelorinSelectView* view = make(layout, true);
        ASSERT_NE(view, nullptr);
        view->selectPageTab(0);
        view->printSaveList();
    });
    // The layer's palette indexes (the box is entry 3), row by row.
    std::string indexes;
    {
        FCLock hold(viewport().getViewportLock());
        UxLayerSurface& info = viewport().getLayer(7)->getSurface();
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 300; ++x) indexes.push_back(static_cast<char>(info.getPixel(x, y) & 0xFF));
    }
    drive_.writeFile("info.raw", indexes);
    const std::string script =
        "import numpy as np\n"
        "a = np.fromfile('info.raw', np.uint8).reshape(80, 300)\n"
        "box = 3\n"
        "cols = [(0, 60), (70, 170), (180, 290)]\n"
        "inside = np.zeros(a.shape, bool)\n"
        "ink = lambda r: bool((r != 0).any())\n"
        "boxed = lambda r: bool((r == box).any())\n"
        "out = []\n"
        "for top in (0, 40):\n"
        "    for n, (x0, x1) in enumerate(cols):\n"
        "        r = a[top:top + 20, x0:x1]\n"
        "        inside[top:top + 20, x0:x1] = True\n"
        "        if boxed(r): out.append('not cleared %d %d' % (top, n))\n"
        "        if ink(r) != (top == 40 or n == 0): out.append('ink %d %d' % (top, n))\n"
        "inside[72:] = True\n"
        "if not (a[72:] == box).all(): out.append('below touched')\n"
        "if not (a[~inside] == 0).all(): out.append('outside printed')\n"
        "print(' '.join(out) or 'ok')\n";
    EXPECT_EQ(python("columns.py", script), "ok\n");
}

// A shown mark glides to the new save's place over 150 ms of the fake
// clock, ticked by the test: part of the way after 75 and 125 ms, there
// after 150.
TEST_F(SaveListView, TheMarkGlidesOnItsPageIn150Ms) {
    const auto at = [&] { return markAt(false); };
    PelorinSelectView* view = markView(0);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(at(), std::make_pair(50, 60));
    // The render thread runs again (so that the glide is waited for), its
    // effects paused and its sleeps following the test's clock; the test
    // ticks the effects itself.
    pf::setFakeSleepWaits(true);
    viewport().renderLoop().start();
    UxAsyncSubsystem& effects = owner_->asyncSubsystem();
    const auto tick = [&] {
        FCLock hold(viewport().getViewportLock());
        effects.asyncProc(&viewport());
    };
    {
        FCLock hold(viewport().getViewportLock());
        effects.pause();
    }
    tick();
    std::vector<std::pair<int, int>> seen;
    const int before = effects.getEffectCount();
    playWhile(
        finished_,
        [&] {
            view->setTargetIndex(3);
            view->updateTargetMark();
        },
        [&] {
            // The clock moves from the glide's registration on.
            ASSERT_TRUE(host::test::serveUntil([&] { return effects.getEffectCount() > before; }));
            for (int step = 0; step < 12 && !finished_.load(); ++step) {
                pf::advanceFakeClock(25);
                tick();
                seen.push_back(at());
                ASSERT_TRUE(pf::settleFakeSleepers());
            }
        },
        "the glide");
    pf::setFakeSleepWaits(false);
    viewport().renderLoop().requestStop();
    pf::advanceFakeClock(50);
    viewport().renderLoop().join();
    // The first tick takes the glide's start; 75 and 125 ms later it is on
    // its way, 150 ms later there.
    ASSERT_GE(seen.size(), 7u);
    EXPECT_EQ(seen[0], std::make_pair(50, 60));
    for (std::size_t k : {3u, 5u}) {
        EXPECT_GT(seen[k].second, 60) << k;
        EXPECT_LT(seen[k].second, 160) << k;
    }
    EXPECT_EQ(seen[6], std::make_pair(70, 160));
    EXPECT_EQ(at(), std::make_pair(70, 160));
}

// A new save's thumbnail: written at "tn.create"'s size under the
// system's name for the save, with the extension sheet's cell of the
// register's value (less 1) at the extension's place when the register
// holds more than 0; nothing for an item of 256 or more.
TEST_F(SaveListView, ANewSavesThumbnailCarriesTheExtensionCell) {
    runInDrive("convert -size 20x20 xc:'#ff0000' xc:'#00ff00' +append PNG8:game/res/c/ext.png");
    const std::string layout =
        "preset=save\npages=1\npage.0=0,8\nsave.usave=0,99\nsave.items=10,17\n"
        "tn.create=1,160,120\ntn.folder=thumbs\\\ntn.file=t%id%.png\n"
        "tn.extension=2,1,res\\c\\ext.png,30,40,60\n";
    useSaveLayout(layout);
    onScenario([&] {
        PelorinSelectView* view = make(layout, false);
        ASSERT_NE(view, nullptr);
        const unsigned long flags = SnapShotParams::kCreateFolder | SnapShotParams::kPng;
        holder_->setReg(60, 2);
        EXPECT_TRUE(view->saveSnapshot(0, 4, 10, -1, flags, 0, *holder_));
        holder_->setReg(60, 0);
        EXPECT_TRUE(view->saveSnapshot(0, 5, 11, -1, flags, 0, *holder_));
        EXPECT_FALSE(view->saveSnapshot(0, 6, 256, -1, flags, 0, *holder_));
    });
    // Wherever under the drive the snapshot put them.
    const std::string script =
        "import glob\n"
        "from PIL import Image\n"
        "find = lambda n: glob.glob('**/thumbs/tU%05d.png' % n, recursive=True)\n"
        "a = Image.open(find(4)[0]).convert('RGB')\n"
        "b = Image.open(find(5)[0]).convert('RGB')\n"
        "print(a.size, a.getpixel((40, 50)), a.getpixel((25, 35)), b.getpixel((40, 50)), find(6))\n";
    EXPECT_EQ(python("thumb.py", script), "(160, 120) (0, 255, 0) (0, 0, 0) (0, 0, 0) []\n");
}

// The thumbnail extension's sheet is loaded with the view's layers, cut
// into the columns and rows "tn.extension" gives; a view without one, or
// whose picture is missing, keeps an empty group and still makes its
// layers.
TEST_F(SaveListView, TheLayersLoadTheExtensionSheet) {
    runInDrive("convert -size 20x10 xc:'#ff0000' xc:'#00ff00' xc:'#0000ff' +append PNG8:game/res/c/ext.png");
    const auto layout = [](int layer, const char* extension) {
        const std::string id = std::to_string(layer);
        return "layers=" + id + "\nlayer." + id + ".create=2,0,0,40,40,0,000000,16,-2,0,0\n" +
               "preset=save\npages=1\npage.0=0,8\nsave.usave=0,99\nsave.items=10,17\ntn.create=1,160,120\n" +
               extension;
    };
    onScenario([&] {
        PelorinSelectView* view = make(layout(5, "tn.extension=3,2,res\\c\\ext.png,30,40,60\n"), false);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getPictures().getSheet(), nullptr);
        view->createLayers(*holder_, false, 0, 0);
        ASSERT_NE(view->getPictures().getSheet(), nullptr);
        EXPECT_EQ(view->getPictures().getCellWidth(), 20);
        EXPECT_EQ(view->getPictures().getCellHeight(), 5);

        PelorinSelectView* plain = make(layout(6, ""), false, kListViewId + 1);
        ASSERT_NE(plain, nullptr);
        plain->createLayers(*holder_, false, 0, 0);
        EXPECT_TRUE(plain->hasLayers());
        EXPECT_EQ(plain->getPictures().getSheet(), nullptr);
        PelorinSelectView* missing =
            make(layout(7, "tn.extension=3,2,res\\c\\none.png,30,40,60\n"), false, kListViewId + 2);
        ASSERT_NE(missing, nullptr);
        // The missing picture is told as every missing picture is.
        platform::testing::messageBoxScript().expect(pf::IDCANCEL, "FCFile - open");
        missing->createLayers(*holder_, false, 0, 0);
        EXPECT_TRUE(missing->hasLayers());
        EXPECT_EQ(missing->getPictures().getSheet(), nullptr);
    });
}

// Destroying the layers gives the number of item containers the view's
// list released; without layers it gives 0.
TEST_F(SaveListView, DestroyingTheLayersCountsTheReleasedItems) {
    runInDrive("convert -size 20x20 xc:'#aa2222' PNG24:game/res/c/m.png");
    std::string layout = "layers=6\nlayer.6.create=2,0,0,400,300,0,000000,16,-2,0,0\nlayer.6.items=70,71,72\n";
    for (int n : {70, 71, 72})
        layout += "layer.6.item." + std::to_string(n) + ".action=-1\nlayer.6.item." + std::to_string(n) +
                  ".create=0,*,," + std::to_string(n) + "," + std::to_string((n - 70) * 30) +
                  ",0,res\\c\\m.png,-2,0,1,0,-1,-2,\n";
    onScenario([&] {
        PelorinSelectView* view = make(layout, true);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getManager().getCount(), 3);
        EXPECT_EQ(view->destroyLayers(), 3);
        EXPECT_EQ(view->getManager().getCount(), 0);
        EXPECT_EQ(view->destroyLayers(), 0);
    });
    EXPECT_FALSE(layerInUse(6));
}

// The memo buttons of the page's used slots are enabled, the others not,
// also when the layout prints no list.
TEST_F(SaveListView, OnlyUsedSlotsHaveMemoButtons) {
    runInDrive("convert -size 20x20 xc:'#aa2222' -size 20x20 xc:'#22aa22' -size 20x20 xc:'#2222aa' "
               "+append PNG24:game/res/c/m.png");
    std::string layout =
        "layers=6\nlayer.6.create=2,0,0,400,300,0,000000,16,-2,0,0\nlayer.6.items=70,71,72\n"
        "preset=save\npages=1\npage.0=0,3\nsave.usave=0,99\nsave.items=10,12\nsave.memoItems=70,72\n"
        "lid.memo=6\n";
    for (int n : {70, 71, 72})
        layout += "layer.6.item." + std::to_string(n) + ".action=-1\nlayer.6.item." + std::to_string(n) +
                  ".create=0,*,," + std::to_string(n) + "," + std::to_string((n - 70) * 30) +
                  ",0,res\\c\\m.png,-2,0,1,0,-1,-2,\n";
    PelorinSelectView* view = nullptr;
    onScenario([&] {
        ASSERT_TRUE(owner_->saveEngine(0, 1, "memo"));
        view = make(layout, true);
        ASSERT_NE(view, nullptr);
        view->selectPageTab(0);
        view->printSaveList();
        view->refreshPageItems();
    });
    ASSERT_NE(view, nullptr);
    FCLock hold(viewport().getViewportLock());
    FCLayerSurface* memo = viewport().getLayer(6);
    for (int n : {70, 71, 72}) {
        ASSERT_NE(memo->getSelectItem(n), nullptr) << n;
        EXPECT_EQ(memo->isSelectItemEnabled(n), n == 71) << n;
    }
}

// A page's looping print: an item whose extra part names a print area and
// loop slot 1 prints its text there endlessly from the page's start; the
// same page again keeps it, leaving the page ends it.
TEST_F(SaveListView, APagesLoopPrintRunsWhileThePageIsShown) {
    const std::string layout =
        "layers=6\nlayer.6.create=2,0,0,100,40,0,000000,16,-2,0,0\nlayer.6.items=1\n"
        "layer.6.item.1.create=5,*,,1,0,0,100,20,0,100,50,-1,0,0,0,0,,0,0,-2,res\\c\\s.png,-2,0,0,-1,"
        "-1,0,-2,0,0,-1,0,pa.loop,1,the text,-2,\n"
        "layer.6.item.1.action=304\npages=1\npage.0.layers=6\n";
    onScenario([&] {
        PelorinSelectView* view = make(layout, false);
        ASSERT_NE(view, nullptr);
        const PelorinLayerProp* layer = view->findLayerProp(6);
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(layer->items.size(), 1u);
        ASSERT_STREQ(layer->items[0]->extraText1.getText(), "pa.loop");
        ASSERT_EQ(layer->items[0]->extraValue, 1);
        ASSERT_NE(make("layers=8\nlayer.8.create=2,0,0,200,40,0,000000,16,-2,0,0\n", true, kListViewId + 1), nullptr);
        scobjPrintArea area("pa.loop", 1);
        ASSERT_NE(area.getArea(), nullptr);
        owner_->view()->attachPrintArea(8, &area);
        UxAsyncSubsystem& effects = owner_->asyncSubsystem();
        const int before = effects.getEffectCount();
        view->changePageLoopPrints(0, -1);
        EXPECT_EQ(effects.getEffectCount(), before + 1);
        view->changePageLoopPrints(0, 0);
        EXPECT_EQ(effects.getEffectCount(), before + 1);
        view->changePageLoopPrints(-1, 0);
        EXPECT_EQ(effects.getEffectCount(), before);
        // Without its print area an item starts nothing.
        area.release();
        view->changePageLoopPrints(0, -1);
        EXPECT_EQ(effects.getEffectCount(), before);
    });
}
