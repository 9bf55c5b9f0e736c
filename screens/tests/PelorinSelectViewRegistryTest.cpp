// The script views on a started system object: the registry (a used id
// replaced, show and select gated by the layers, hide and destroy), the
// layers, pictures and items a view makes, the loop's answers to the
// player (Escape and a right click reported by their run flags, a click
// runs the item's action, a click without one is reported, an action's
// exception hides the view and passes on), PREPARESELECTITEMS' items
// without layers and the item matrix's register, and a picture that
// several panels of a page show read once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>


#include "adv/state/LocalHolder.h"
#include "adv/save/PelorinSaveDataControl.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "host/FCUlvex.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ScenarioFixture.h"
#include "host/tests/ShellCommands.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/SystemTime.h"
#include "platform/testing/ScopedFileOpenCount.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "screens/PelorinSIContainer.h"
#include "screens/PelorinSelectView.h"
#include "screens/SelectItemContainer.h"
#include "screens/tests/StartedSystemFixture.h"
#include "surface/FCVSurface24.h"
#include "surface/scobjPalette.h"
#include "system/tests/KbqTestSupport.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCOverlayLayers.h"
#include "viewport/FCOverlaySurface.h"
#include "widgets/FCLSIConditionPanel.h"
#include "widgets/FCLSIPanel2.h"

namespace {

// The view's script layers 5 and 6 are the main viewport's slots 5 and 6.
constexpr int kViewTestBox = 5;
constexpr int kViewTestItems = 6;
constexpr int kViewTestId = 7;
constexpr int kViewTestThrows = -0x7FFF;
// The action the first item runs, and what the stand-in answers.
constexpr int kViewTestAction = 390;

constexpr char kViewTestLayout[] =
    "layers=5,6\n"
    "layer.5.create=2,0,0,200,100,0,336699,16,-2,0,0\n"
    "layer.6.create=2,0,0,400,300,0,000000,16,-2,0,0\n"
    "layer.6.items=1,2\n"
    "layer.6.item.1.create=0,*,,1,10,10,res\\b.png,-2,0,1,0,-1,-2,\n"
    "layer.6.item.1.action=390,1,2,3,4,hello\n"
    "layer.6.item.2.create=0,*,,2,100,10,res\\b.png,-2,0,1,0,-1,-2,\n"
    "layer.6.item.2.action=-1,0,0,0,0,NULL\n";

// The system object, its actions recorded and answered by the test.
class ViewTestPelorin : public PelorinSystem {
public:
    using PelorinSystem::PelorinSystem;
    struct Call {
        int id = 0;
        pf::ULONG flags = 0;
        int a = 0;
        int d = 0;
        std::string text;
        bool withView = false;
    };
    std::vector<Call> calls;
    std::function<int()> answer = [] { return kActionNothing; };

    int action(int id, pf::ULONG flags, int a, int b, int c, int d, const char* text,
               int* out, PelorinSelectView* view, LocalHolder* holder) override {
        if (id != kViewTestAction)
            return PelorinSystem::action(id, flags, a, b, c, d, text, out, view, holder);
        calls.push_back({id, flags, a, d, text != nullptr ? text : "", view != nullptr});
        return answer();
    }
};

class PelorinSelectViewRegistry : public StartedSystemFixture<ViewTestPelorin> {
protected:
    PelorinSelectViewRegistry() : previousViewMaker_(SystemServices::installSelectViewMaker(&PelorinSelectView::make)) {
        runInDrive("mkdir -p game/res/c && "
                   "convert -size 40x20 xc:'#aa2222' -size 40x20 xc:'#22aa22' -size 40x20 xc:'#2222aa' "
                   "+append PNG24:game/res/b.png");
        drive_.writeFile("game/res/c/view.zpw", kViewTestLayout);
        drive_.writeFile("outside.zpw", kViewTestLayout);
        start(kbq_test::kSmallRunParam, [&] { holder_ = std::make_unique<LocalHolder>(*owner_, false); });
    }
    ~PelorinSelectViewRegistry() override {
        onScenario([&] {
            holder_.reset();
            owner_.reset();
        });
        SystemServices::installSelectViewMaker(previousViewMaker_);
    }

    void click(int x, int y, bool right = false) { routeClick(x, y, right); }
    void key(int code) { pf::PostMessageA(viewport().getHwnd(), pf::WM_KEYDOWN, static_cast<pf::WPARAM>(code), 0); }

    // The shown view's loop run on a scenario thread with the options
    // while this thread plays; rsv_select's answer, or kViewTestThrows.
    int select(unsigned long options, const std::function<void()>& player) {
        int result = 0;
        playWhile(
            finished_,
            [&] {
                try {
                    const bool ran = owner_->rsv_select(kViewTestId, options, static_cast<unsigned long>(-1),
                                                        *holder_, 10, 11, 12, 13, 14);
                    result = ran ? 1 : 0;
                } catch (const ExitException&) {
                    result = kViewTestThrows;
                }
            },
            player, "the loop");
        return result;
    }
    void showView() {
        onScenario([&] {
            ASSERT_TRUE(owner_->rsv_create(kViewTestId, "res\\c\\view.zpw"));
            ASSERT_TRUE(owner_->rsv_show(kViewTestId, 0, *holder_, -1, 0, 0));
        });
    }
    int reg(int n) {
        int value = 0;
        onScenario([&] {
            holder_->flushReg();
            value = owner_->reg(n);
        });
        return value;
    }

    std::unique_ptr<LocalHolder> holder_;
    SystemServices::SelectViewMaker previousViewMaker_;
};

}  // namespace

TEST_F(PelorinSelectViewRegistry, AUsedIdIsReplacedAndTheLayersGateShowSelectAndHide) {
    onScenario([&] {
        ASSERT_TRUE(owner_->rsv_create(kViewTestId, "res\\c\\view.zpw"));
        SystemServices::SelectView* first = owner_->getSelectViewPtr(kViewTestId);
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(owner_->rsv_create(kViewTestId, "res\\c\\view.zpw"));
        SystemServices::SelectView* second = owner_->getSelectViewPtr(kViewTestId);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->getId(), kViewTestId);
        EXPECT_FALSE(owner_->rsv_select(kViewTestId, 0, 0, *holder_, 1, 2, 3, 4, 5));
        EXPECT_FALSE(owner_->rsv_hide(kViewTestId, 0));
        EXPECT_TRUE(owner_->rsv_show(kViewTestId, 0, *holder_, -1, 0, 0));
        EXPECT_TRUE(second->hasLayers());
        EXPECT_FALSE(owner_->rsv_show(kViewTestId, 0, *holder_, -1, 0, 0));
        EXPECT_FALSE(owner_->rsv_show(kViewTestId + 1, 0, *holder_, -1, 0, 0));
    });
    EXPECT_TRUE(layerInUse(kViewTestBox));
    EXPECT_TRUE(layerInUse(kViewTestItems));
    onScenario([&] {
        EXPECT_TRUE(owner_->rsv_hide(kViewTestId, 0));
        EXPECT_FALSE(owner_->rsv_hide(kViewTestId, 0));
    });
    EXPECT_FALSE(layerInUse(kViewTestBox));
    onScenario([&] {
        EXPECT_NE(owner_->getSelectViewPtr(kViewTestId), nullptr);
        owner_->rsv_destroy(kViewTestId);
        EXPECT_EQ(owner_->getSelectViewPtr(kViewTestId), nullptr);
        owner_->rsv_destroy(-1);
        // Layouts outside the game folder are missing files: the view is
        // registered empty and makes no layer.
        for (const char* outside : {"..\\outside.zpw", "U:\\outside.zpw", "\\outside.zpw"}) {
            ASSERT_TRUE(owner_->rsv_create(kViewTestId, outside));
            EXPECT_TRUE(owner_->rsv_show(kViewTestId, 0, *holder_, -1, 0, 0));
        }
        owner_->rsv_destroy(-1);
        EXPECT_EQ(owner_->getSelectViewPtr(kViewTestId), nullptr);
    });
    EXPECT_FALSE(layerInUse(kViewTestBox));
}

// Escape (run flag 0x8000) and a right click (0x2) end the loop with their
// reports, running no action; the layers stay until the view is hidden.
// The page's two panels show one picture: its file is read once, and each
// panel holds the whole strip.
TEST_F(PelorinSelectViewRegistry, PanelsOfOnePictureReadItOnce) {
    constexpr char kStrip[] = "U:\\game\\res\\b.png";
    {
        platform::testing::ScopedFileOpenCount opens(kStrip);
        showView();
        EXPECT_EQ(opens.opens(), 1U);
    }
    onScenario([&] {
        UxLayerSurface strip;
        ASSERT_TRUE(strip.load(UxLayerSurface::kAutomatic, kStrip, 0, 0, nullptr));
        FCLock hold(viewport().getViewportLock());
        for (int item : {1, 2}) {
            auto* panel = dynamic_cast<FCLSIPanel2*>(viewport().getLayer(kViewTestItems)->getSelectItem(item));
            ASSERT_NE(panel, nullptr) << "item " << item;
            UxLayerSurface& image = panel->getImage();
            ASSERT_EQ(image.getKind(), strip.getKind()) << "item " << item;
            ASSERT_EQ(image.width(), strip.width()) << "item " << item;
            ASSERT_EQ(image.height(), strip.height()) << "item " << item;
            int differing = 0;
            for (int y = 0; y < strip.height(); ++y)
                for (int x = 0; x < strip.width(); ++x)
                    if (image.getPixel(x, y) != strip.getPixel(x, y)) ++differing;
            EXPECT_EQ(differing, 0) << "item " << item;
        }
    });
    onScenario([&] { owner_->rsv_destroy(-1); });
}

TEST_F(PelorinSelectViewRegistry, EscapeAndARightClickAreReportedByTheirRunFlags) {
    showView();
    EXPECT_EQ(select(0x8000, [&] {
                  ASSERT_TRUE(waitRunning());
                  key(27);
              }),
              1);
    EXPECT_EQ(reg(10), 1000);
    EXPECT_EQ(select(0x2, [&] {
                  ASSERT_TRUE(waitRunning());
                  click(300, 200, true);
              }),
              1);
    EXPECT_EQ(reg(10), -1);
    EXPECT_TRUE(owner_->calls.empty());
    EXPECT_TRUE(layerInUse(kViewTestItems));
}

TEST_F(PelorinSelectViewRegistry, AClickRunsTheItemsActionOrIsReported) {
    showView();
    std::atomic<int> answered{0};
    owner_->answer = [&] {
        ++answered;
        return 4102;  // nothing more: the loop goes on
    };
    select(0x1, [&] {
        ASSERT_TRUE(waitRunning());
        click(30, 20);
        ASSERT_TRUE(host::test::serveUntil([&] { return answered.load() == 1; }));
        ASSERT_TRUE(waitRunning());
        // Item 2 has no action: with run flag 0x1 the click is reported.
        click(120, 20);
    });
    ASSERT_EQ(owner_->calls.size(), 1u);
    EXPECT_EQ(owner_->calls[0].flags, 16u);
    EXPECT_EQ(owner_->calls[0].a, 1);
    EXPECT_EQ(owner_->calls[0].d, 4);
    EXPECT_EQ(owner_->calls[0].text, "hello");
    EXPECT_TRUE(owner_->calls[0].withView);
    EXPECT_EQ(reg(10), 2);
    EXPECT_EQ(reg(11), kViewTestItems);
}

TEST_F(PelorinSelectViewRegistry, AnExceptionOfTheLoopHidesTheViewAndPassesOn) {
    showView();
    owner_->answer = []() -> int { throw ExitException(); };
    EXPECT_EQ(select(0, [&] {
                  ASSERT_TRUE(waitRunning());
                  click(30, 20);
              }),
              kViewTestThrows);
    EXPECT_FALSE(layerInUse(kViewTestBox));
    EXPECT_FALSE(layerInUse(kViewTestItems));
    onScenario([&] {
        ASSERT_NE(owner_->getSelectViewPtr(kViewTestId), nullptr);
        EXPECT_FALSE(owner_->getSelectViewPtr(kViewTestId)->hasLayers());
    });
}

TEST_F(PelorinSelectViewRegistry, PreparedItemsMakeNoLayerAndTheMatrixCountsItsCells) {
    onScenario([&] {
        SelectItemManager manager;
        ASSERT_TRUE(owner_->rsv_createDirect(99, kViewTestLayout, *holder_));
        owner_->rsv_prepareSelectItem(99, *holder_, manager);
        owner_->rsv_destroy(99);
        EXPECT_EQ(manager.getCount(), 2);
    });
    EXPECT_FALSE(layerInUse(kViewTestBox));
    EXPECT_FALSE(layerInUse(kViewTestItems));

    // Four cells a column; item 2 hidden but placed by the matrix, so it
    // uses a cell; the register gets the cells used minus the hidden one.
    onScenario([&] {
        const std::string text =
            "layers=6\nlayer.6.create=2,0,0,400,300,0,000000\n"
            "layer.6.items.matrix=0x20104 10 20 0 30 12\n"
            "layer.6.items=1-3\n"
            "layer.6.item.1.create=0,*,,1,-12345,-12345,res\\b.png,-2,0,1,0,-1,-2,\n"
            "layer.6.item.1.action=-1\n"
            "layer.6.item.2.create=0,false,,2,-12345,-12345,res\\b.png,-2,0,1,0,-1,-2,\n"
            "layer.6.item.2.action=-1\n"
            "dynamic.flags=0x201\ndynamic.items=1\n"
            "dynamic.item.0=true, layer.6.item.3.create=0,*,,3,-12345,-12345,res\\b.png,-2,0,1,0,-1,-2,\\\\"
            "layer.6.item.3.action=-1\n";
        ASSERT_TRUE(owner_->rsv_createDirect(kViewTestId, text.c_str(), *holder_));
        ASSERT_TRUE(owner_->rsv_show(kViewTestId, 0, *holder_, -1, 0, 0));
    });
    EXPECT_EQ(reg(12), 2);
    onScenario([&] { owner_->rsv_destroy(-1); });
}

// A full-colour box with one cell of a 4 x 2 strip drawn into it, and an
// 8-bit box that takes its palette entry, equal to ImageMagick's
// composition of the same.
TEST_F(PelorinSelectViewRegistry, LayersAndDrawsComposeAsImageMagickDoes) {
    runInDrive("convert -size 10x10 xc:'#ff0000' xc:'#00ff00' xc:'#0000ff' xc:'#ffff00' +append r1.png && "
               "convert -size 10x10 xc:'#00ffff' xc:'#ff00ff' xc:'#808080' xc:'#ffffff' +append r2.png && "
               "convert r1.png r2.png -append PNG24:game/res/strip.png");
    const char* layout =
        "layers=5,6\n"
        "layer.5.create=2,0,0,64,32,0,000000,16,-2,0x20000000,0\n"
        "layer.5.draw=0\nlayer.5.draw.0=*,res\\strip.png,5,8,4,10,10,-4,-2\n"
        "layer.6.create=2,0,0,16,8,3,000000,16,-2,0,0\n"
        "layer.6.palette=3\nlayer.6.palette.3=0x336699\n"
        "layer.6.bgoverlay=0x8001,0xff0000\n";
    onScenario([&] {
        ASSERT_TRUE(owner_->rsv_createDirect(kViewTestId, layout, *holder_));
        ASSERT_TRUE(owner_->rsv_show(kViewTestId, 0, *holder_, -1, 0, 0));
    });
    {
        FCLock hold(viewport().getViewportLock());
        ASSERT_TRUE(viewport().isLayerInUse(kViewTestBox));
        FCVSurface24* box = viewport().getLayer(kViewTestBox)->getSurface().surface24();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->saveAs(4, "U:\\got.png", nullptr, 0, 0, nullptr));
        // The 8-bit box is filled with entry 3, which the layout set.
        const scobjPalette& palette = viewport().getLayer(kViewTestItems)->getPalette();
        EXPECT_EQ(palette.getColor(3), 0x00996633u);  // a COLORREF
        // Its background overlay: the layers below, washed, shown.
        FCOverlaySurface* overlay = viewport().getLayer(kViewTestItems)->getOverlays().findOverlay(1);
        ASSERT_NE(overlay, nullptr);
        EXPECT_TRUE(overlay->isShown());
    }
    const std::string out = host::test::commandOutput(
        "cd '" + drive_.host() +
        "' && convert -size 64x32 xc:black \\( game/res/strip.png -crop 10x10+10+10 +repage \\) -geometry +8+4 "
        "-composite want.png && compare -metric AE got.png want.png null: 2>&1");
    EXPECT_EQ(std::strtol(out.c_str(), nullptr, 10), 0) << out;
    onScenario([&] { owner_->rsv_destroy(-1); });
}

// The snapshot cover: the cover's layer becomes a still of the screen
// below it, as large as the screen, and goes when it is left.
TEST_F(PelorinSelectViewRegistry, TheSnapCoverStillsTheScreenUntilLeft) {
    int cover = -1;
    onScenario([&] {
        ASSERT_TRUE(owner_->rsv_createDirect(kViewTestId,
                                             "layers=5\nlayer.5.create=2,0,0,200,100,0,336699,16,-2,0x20000000,0\n",
                                             *holder_));
        ASSERT_TRUE(owner_->rsv_show(kViewTestId, 0, *holder_, -1, 0, 0));
        cover = owner_->cmdLid2lid(PelorinSystem::kSnapCoverLid);
        owner_->enterSnapCover(PelorinSystem::kSnapCoverLid, 0);
    });
    ASSERT_GT(cover, kViewTestBox);
    {
        FCLock hold(viewport().getViewportLock());
        ASSERT_TRUE(viewport().isLayerInUse(cover));
        UxLayerSurface& still = viewport().getLayer(cover)->getSurface();
        EXPECT_EQ(still.width(), owner_->viewWidth());
        EXPECT_EQ(still.height(), owner_->viewHeight());
        // The box of layer 5 (0x00BBGGRR) where it lies, and not beyond.
        EXPECT_EQ(still.getPixel(150, 50) & 0xFFFFFF, 0x996633u);
        EXPECT_NE(still.getPixel(300, 150) & 0xFFFFFF, 0x996633u);
    }
    onScenario([&] { owner_->leaveSnapCover(PelorinSystem::kSnapCoverLid, 0, 0, nullptr); });
    EXPECT_FALSE(layerInUse(cover));
    onScenario([&] { owner_->rsv_destroy(-1); });
}

// An item's rectangle is one look of its picture at its place: a toggle's
// picture holds six looks side by side, a slider's four above one another.
TEST_F(PelorinSelectViewRegistry, ConfigItemRectanglesAreOneLookOfThePicture) {
    runInDrive("convert -size 600x20 xc:'#336699' PNG24:game/res/t.png");
    const struct {
        int kind;
        int x;
        int y;
        FCRect want;
    } cases[] = {{2, 38, 94, FCRect(38, 94, 138, 114)}, {1, 0, 0, FCRect(0, 0, 200, 20)},
                 {3, 10, 10, FCRect(10, 10, 160, 30)}, {4, 5, 5, FCRect(5, 5, 605, 10)}};
    onScenario([&] {
        for (const auto& c : cases) {
            PelorinSIContainer item;
            item.create(c.kind, "res\\t.png", c.x, c.y, -1);
            FCRect got;
            ASSERT_TRUE(item.getRect(got)) << c.kind;
            EXPECT_EQ(got, c.want) << c.kind;
            EXPECT_TRUE(item.isValidFile());
        }
        PelorinSIContainer missing;
        FCRect got;
        EXPECT_FALSE(missing.getRect(got));
        missing.create(2, "res\\none.png", 0, 0, -1);
        EXPECT_FALSE(missing.isValidFile());
        EXPECT_FALSE(missing.getRect(got));
    });
}

// The item options a view applies: a condition panel's click steps by
// flag bits 8-9 (keeping the default mode bit unless 0x400 clears it),
// bit 2 gives the layer the panel's colours, bit 4 lets the panel blend
// through its own alpha; a click then steps the state as set.
TEST_F(PelorinSelectViewRegistry, ItemOptionsSetClickStepsPaletteAndOwnAlpha) {
    runInDrive("convert -size 20x20 xc:'#123456' xc:'#223344' xc:'#334455' xc:'#445566' xc:'#556677' "
               "xc:'#667788' xc:'#778899' xc:'#8899aa' xc:'#99aabb' +append PNG8:game/res/p8.png");
    const char* layout =
        "layers=6\n"
        "layer.6.create=2,0,0,400,300,0,000000,16,-2,0,0\n"
        "layer.6.items=3,4\n"
        "layer.6.item.3.create=0,*,,3,10,40,res\\p8.png,-2,0x114,3,0,-1,-2,\n"
        "layer.6.item.3.action=-1\n"
        "layer.6.item.4.create=0,*,,4,100,40,res\\p8.png,-2,0x600,3,0,-1,-2,\n"
        "layer.6.item.4.action=-1\n";
    onScenario([&] {
        ASSERT_TRUE(owner_->rsv_createDirect(kViewTestId, layout, *holder_));
        ASSERT_TRUE(owner_->rsv_show(kViewTestId, 0, *holder_, -1, 0, 0));
    });
    {
        FCLock hold(viewport().getViewportLock());
        FCLayerSurface* layer = viewport().getLayer(kViewTestItems);
        auto* next = dynamic_cast<FCLSIConditionPanel*>(layer->getSelectItem(3));
        auto* previous = dynamic_cast<FCLSIConditionPanel*>(layer->getSelectItem(4));
        ASSERT_NE(next, nullptr);
        ASSERT_NE(previous, nullptr);
        EXPECT_EQ(next->getClickMode(), FCLSIConditionPanel::kDefaultClickMode | FCLSIConditionPanel::kClickNext);
        EXPECT_EQ(previous->getClickMode(), FCLSIConditionPanel::kClickPrevious);
        EXPECT_NE(next->getFlags() & FCLayerSelectItem::kOwnAlphaBlend, 0u);
        EXPECT_EQ(previous->getFlags() & FCLayerSelectItem::kOwnAlphaBlend, 0u);
        const scobjPalette& palette = layer->getPalette();
        bool found = false;
        for (int i = 0; i < palette.getCount(); ++i) found = found || palette.getColor(i) == 0x00563412u;
        EXPECT_TRUE(found);
    }
    // One click on each: 0 to 1 forward, 0 to 2 backward (wrapping).
    const int result = select(0x1, [&] {
        ASSERT_TRUE(waitRunning());
        click(15, 45);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(reg(10), 3);
    EXPECT_EQ(reg(12), 1);
    const int again = select(0x1, [&] {
        ASSERT_TRUE(waitRunning());
        click(105, 45);
    });
    EXPECT_EQ(again, 1);
    EXPECT_EQ(reg(10), 4);
    EXPECT_EQ(reg(12), 2);
    onScenario([&] { owner_->rsv_destroy(-1); });
}

// A picture drawn into a layer that has alpha keeps its own alpha there;
// the layer's alpha elsewhere stays.
TEST_F(PelorinSelectViewRegistry, DrawsKeepThePicturesAlpha) {
    runInDrive("convert -size 64x32 xc:'rgba(0,0,255,1.0)' PNG32:game/res/a.png && "
               "convert -size 10x10 xc:'rgba(255,0,0,0.5)' PNG32:game/res/half.png");
    const char* layout =
        "layers=5\n"
        "layer.5.create=1,0,0,res\\a.png,16\n"
        "layer.5.draw=0\nlayer.5.draw.0=*,res\\half.png,5,8,4,0,0,0,0\n";
    onScenario([&] {
        ASSERT_TRUE(owner_->rsv_createDirect(kViewTestId, layout, *holder_));
        ASSERT_TRUE(owner_->rsv_show(kViewTestId, 0, *holder_, -1, 0, 0));
    });
    {
        FCLock hold(viewport().getViewportLock());
        ASSERT_TRUE(viewport().isLayerInUse(kViewTestBox));
        UxLayerSurface& layer = viewport().getLayer(kViewTestBox)->getSurface();
        FCVSurface* alpha = layer.alphaSurface();
        ASSERT_NE(alpha, nullptr);
        const int inside = alpha->getPixel(12, 8);
        const int outside = alpha->getPixel(40, 20);
        EXPECT_NE(inside, outside);
        EXPECT_LT(inside, outside);
        EXPECT_GT(inside, 0);
    }
    onScenario([&] { owner_->rsv_destroy(-1); });
}

// A save's colour slot by its age: the first section whose end it has not
// reached, 7 past them all, 0 when that slot has no colour.
TEST_F(PelorinSelectViewRegistry, SavesAreColouredByTheirAge) {
    const std::string common =
        "preset=save\nsave.usave=0,9\ninfo.create=1\ninfo.format=%memo%\ninfo.flag.aa=1\n"
        "info.sectionTime=5,60,120,240,480,960\n";
    pf::SYSTEMTIME saved{};
    saved.wYear = 2026;
    saved.wMonth = 1;
    saved.wDay = 10;
    saved.wHour = 12;
    pf::FILETIME savedTime{};
    ASSERT_TRUE(pf::SystemTimeToFileTime(&saved, &savedTime));
    const pf::DWORD key = PelorinSaveDataControl::time2key(savedTime);
    const auto after = [&](std::uint64_t minutes) {
        const std::uint64_t t = ((static_cast<std::uint64_t>(savedTime.dwHighDateTime) << 32) | savedTime.dwLowDateTime) +
                                minutes * 600000000ULL;
        return pf::FILETIME{static_cast<pf::DWORD>(t), static_cast<pf::DWORD>(t >> 32)};
    };
    const struct {
        const char* colours;
        std::uint64_t minutes;
        int want;
    } cases[] = {{"1,2,3,4,5,6,7", 3, 1},    {"1,2,3,4,5,6,7", 59, 2}, {"1,2,3,4,5,6,7", 500, 6},
                 {"1,2,3,4,5,6,7", 2000, 7}, {"1,2,3,4,5,6,-1", 2000, 0}, {"1,-1,3,4,5,6,7", 10, 0}};
    for (const auto& c : cases) {
        onScenario([&] {
            const std::string text = common + "info.timeColor=" + c.colours + "\n";
            ASSERT_TRUE(owner_->rsv_createDirect(kViewTestId, text.c_str(), *holder_));
            auto* view = static_cast<PelorinSelectView*>(owner_->getSelectViewPtr(kViewTestId));
            EXPECT_EQ(view->ageColor(key, after(c.minutes)), c.want) << c.colours << " " << c.minutes;
        });
    }
    onScenario([&] { owner_->rsv_destroy(-1); });
}

// A related picture of kind 2 follows the item's state: each click steps
// the panel, and the target layer shows the frame of the new state.
TEST_F(PelorinSelectViewRegistry, RelatedStatePicturesFollowTheItem) {
    runInDrive("convert -size 10x10 xc:'#ff0000' xc:'#00ff00' xc:'#0000ff' +append PNG24:game/res/frames.png && "
               "convert -size 20x20 xc:'#123456' xc:'#223344' xc:'#334455' xc:'#445566' xc:'#556677' "
               "xc:'#667788' xc:'#778899' xc:'#8899aa' xc:'#99aabb' +append PNG24:game/res/p24.png");
    const char* layout =
        "layers=5,6\n"
        "layer.5.create=2,300,0,40,40,0,000000,16,-2,0x20000000,0\n"
        "layer.6.create=2,0,0,200,100,0,000000,16,-2,0,0\n"
        "layer.6.items=3\n"
        "layer.6.item.3.create=0,*,,3,10,40,res\\p24.png,-2,0x100,3,0,-1,-2,\n"
        "layer.6.item.3.action=-1\n"
        "layer.6.item.3.relate=2,5,0,5,5,res\\frames.png,10,10,3,0,0,10,0,20,0\n";
    onScenario([&] {
        ASSERT_TRUE(owner_->rsv_createDirect(kViewTestId, layout, *holder_));
        ASSERT_TRUE(owner_->rsv_show(kViewTestId, 0, *holder_, -1, 0, 0));
    });
    const auto shown = [&] {
        FCLock hold(viewport().getViewportLock());
        return viewport().getLayer(kViewTestBox)->getSurface().getPixel(10, 10) & 0xFFFFFF;
    };
    for (const pf::DWORD want : {0x0000FF00u, 0x00FF0000u, 0x000000FFu}) {
        select(0x1, [&] {
            ASSERT_TRUE(waitRunning());
            click(15, 45);
        });
        EXPECT_EQ(shown(), want);
    }
    onScenario([&] { owner_->rsv_destroy(-1); });
}

// A box with a print area whose flag 0x4000 sets the layer's palette: the
// key green at 0, the text colour at 1 and, with the edge flag, the edge
// colour at 2.
TEST_F(PelorinSelectViewRegistry, APrintAreaSetsItsLayersPalette) {
    const char* layout =
        "layers=6\n"
        "layer.6.create=4,0,0,200,60,0,000000,16,-2,0,0,pa.t\n"
        "pa.t.clip=0,0,200,60\npa.t.fontColor=0xff8000,0x0000ff\npa.t.flag.setPalette=1\npa.t.flag.edge=1\n";
    onScenario([&] {
        ASSERT_TRUE(owner_->rsv_createDirect(kViewTestId, layout, *holder_));
        ASSERT_TRUE(owner_->rsv_show(kViewTestId, 0, *holder_, -1, 0, 0));
    });
    {
        FCLock hold(viewport().getViewportLock());
        FCLayerSurface* layer = viewport().getLayer(kViewTestItems);
        EXPECT_NE(layer->getPrintArea(), nullptr);
        const scobjPalette& palette = layer->getPalette();
        // COLORREFs: 0x00BBGGRR.
        EXPECT_EQ(palette.getColor(0), 0x0000FF00u);
        EXPECT_EQ(palette.getColor(1), 0x000080FFu);
        EXPECT_EQ(palette.getColor(2), 0x00FF0000u);
    }
    onScenario([&] { owner_->rsv_destroy(-1); });
}
