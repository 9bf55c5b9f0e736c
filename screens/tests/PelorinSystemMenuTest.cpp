// The system menu on a started system object, headless: no layout (or one
// outside the game's folder) shows nothing and gives 4096; the answer of
// the item's action passes out only as a screen request (4105 to 4107),
// or as the title's or the end's exception (4099, 4100); a quit during its
// loop takes the menu's layers with it and passes on.
// The same layout as a script view reports a click into its five result
// registers.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "adv/state/LocalHolder.h"
#include "foundation/Diagnostic.h"
#include "host/FCUlvex.h"
#include "screens/PelorinSelectView.h"
#include "screens/tests/StartedSystemFixture.h"
#include "system/PelorinSystem.h"

namespace {

// The menu's layer and the action its one item runs.
constexpr int kMenuTestLayer = 5;
constexpr int kMenuTestAction = 391;
constexpr int kMenuTestThrows = -0x7FFE;
// The title and the end of the game leave the menu as their exceptions.
constexpr int kMenuTestTitle = -0x7FFD;
constexpr int kMenuTestExit = -0x7FFC;

constexpr char kMenuTestLayout[] =
    "layers=5\n"
    "layer.5.create=2,0,0,400,300,0,224466,16,-2,0,0\n"
    "layer.5.items=1\n"
    "layer.5.item.1.create=0,*,,1,10,10,res\\menu.png,-2,0,1,0,-1,-2,\n"
    "layer.5.item.1.action=391,0,0,0,0,NULL\n";

// The system object whose menu item answers what the test says.
class MenuTestPelorin : public PelorinSystem {
public:
    using PelorinSystem::PelorinSystem;
    std::atomic<int> answer{kActionNothing};
    std::atomic<int> asked{0};

    int action(int id, pf::ULONG flags, int a, int b, int c, int d, const char* text,
               int* out, PelorinSelectView* view, LocalHolder* holder) override {
        if (id != kMenuTestAction) return PelorinSystem::action(id, flags, a, b, c, d, text, out, view, holder);
        ++asked;
        return answer.load();
    }
};

class PelorinSystemMenu : public StartedSystemFixture<MenuTestPelorin> {
protected:
    PelorinSystemMenu() : previousViewMaker_(SystemServices::installSelectViewMaker(&PelorinSelectView::make)) {
        runInDrive("mkdir -p game/res/c && convert -size 40x20 xc:'#884400' -size 40x20 xc:'#448800' "
                   "-size 40x20 xc:'#004488' +append PNG24:game/res/menu.png");
        drive_.writeFile("game/res/c/menu.layout.zpw", kMenuTestLayout);
        drive_.writeFile("menu.zpw", kMenuTestLayout);
        start(kbq_test::kSmallRunParam, [&] { owner_->sreg(PelorinSystem::kSregWindowShowTime, 0); });
    }
    ~PelorinSystemMenu() override { SystemServices::installSelectViewMaker(previousViewMaker_); }

    // The menu of the file run on a scenario thread while this thread
    // plays; its answer, or kMenuTestThrows when an exception passed out.
    int menu(const char* file, const std::function<void()>& player) {
        int result = 0;
        playWhile(
            finished_,
            [&] {
                try {
                    result = file != nullptr ? owner_->systemMenu(0, file) : owner_->systemMenu(0);
                } catch (const ExitScenarioException&) {
                    result = kMenuTestThrows;
                } catch (const TitleException&) {
                    result = kMenuTestTitle;
                } catch (const ExitException&) {
                    result = kMenuTestExit;
                }
            },
            player, "the menu");
        return result;
    }

    SystemServices::SelectViewMaker previousViewMaker_;
};

}  // namespace

TEST_F(PelorinSystemMenu, NoLayoutShowsNothing) {
    for (const char* file : {"res\\c\\none.zpw", "..\\menu.zpw", "U:\\menu.zpw"}) {
        EXPECT_EQ(menu(file, [] {}), PelorinSystem::kActionNothing) << file;
        EXPECT_FALSE(layerInUse(kMenuTestLayer)) << file;
    }
    EXPECT_EQ(owner_->asked.load(), 0);
}

TEST_F(PelorinSystemMenu, OnlyScreenRequestsPassOut) {
    struct Case {
        int answer;
        int result;
    };
    const Case cases[] = {{4098, 4096},           {4099, kMenuTestTitle}, {4100, kMenuTestExit},
                          {4105, 4105},           {4106, 4106},           {4107, 4107}};
    for (const Case& c : cases) {
        owner_->answer = c.answer;
        const int asked = owner_->asked.load();
        EXPECT_EQ(menu(nullptr,
                       [&] {
                           ASSERT_TRUE(waitRunning());
                           EXPECT_TRUE(layerInUse(kMenuTestLayer));
                           routeClick(30, 20);
                       }),
                  c.result)
            << c.answer;
        EXPECT_EQ(owner_->asked.load(), asked + 1) << c.answer;
        EXPECT_FALSE(layerInUse(kMenuTestLayer)) << "the menu's layers go with it, " << c.answer;
    }
}

TEST_F(PelorinSystemMenu, AQuitTakesTheLayersAndPassesOn) {
    EXPECT_EQ(menu(nullptr,
                   [&] {
                       ASSERT_TRUE(waitRunning());
                       manager_->requestQuit();
                   }),
              kMenuTestThrows);
    EXPECT_FALSE(layerInUse(kMenuTestLayer));
}

TEST_F(PelorinSystemMenu, AScriptViewReportsAClickIntoItsFiveRegisters) {
    constexpr int kViewId = 9;
    constexpr int kReport = 4103;
    owner_->answer = kReport;
    std::unique_ptr<LocalHolder> holder;
    onScenario([&] {
        holder = std::make_unique<LocalHolder>(*owner_, false);
        ASSERT_TRUE(owner_->rsv_create(kViewId, PelorinSystem::kSystemMenuFile));
        ASSERT_TRUE(owner_->rsv_show(kViewId, 0, *holder, -1, 0, 0));
    });
    bool ran = false;
    playWhile(
        finished_,
        [&] {
            ran = owner_->rsv_select(kViewId, 0, static_cast<unsigned long>(-1), *holder, 10, 11, 12, 13, 14);
        },
        [&] {
            ASSERT_TRUE(waitRunning());
            routeClick(30, 20);
        },
        "the view's loop");
    EXPECT_TRUE(ran);
    int values[5] = {};
    onScenario([&] {
        holder->flushReg();
        for (int k = 0; k < 5; ++k) values[k] = owner_->reg(10 + k);
        owner_->rsv_destroy(-1);
        holder.reset();
    });
    EXPECT_EQ(values[0], 1) << "the item";
    EXPECT_EQ(values[1], kMenuTestLayer);
    EXPECT_EQ(values[3], 30) << "x";
    EXPECT_EQ(values[4], 20) << "y";
}
