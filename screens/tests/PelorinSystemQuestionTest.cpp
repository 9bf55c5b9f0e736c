// QUESTION over the question object of screens/ on a started system
// object: the record's fields, the frame and panels on layers 155 and 156,
// and the wait fed with input posted to the main view as the player gives
// it (the fake clock for the time limit), with what the question leaves
// behind after each way ou
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "effects/tests/DeltaAnimationTicks.h"
#include "effects/tests/DeltaCountingFile.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/FakeClockSteps.h"
#include "platform/text/CodePage.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "screens/SelectItemContainer.h"
#include "screens/UxQuestion.h"
#include "system/tests/KbqTestSupport.h"
#include "system/tests/QuietLocalCtrl.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The frame at (100, 80), its answer rectangle (20, 30)-(220, 150), the
// panels 200 x 30 a line step of 40 apar
constexpr int kQuestionTestX = 100;
constexpr int kQuestionTestY = 80;
constexpr int kQuestionTestRectLeft = 20;
constexpr int kQuestionTestRectTop = 30;
constexpr int kQuestionTestStep = 40;
constexpr int kQuestionTestPanelW = 200;
constexpr int kQuestionTestPanelH = 30;
constexpr int kQuestionTestRegister = 30;
constexpr int kQuestionTestLocalBase = 100;
constexpr int kQuestionTestSystemRegisters = 300;
constexpr int kQuestionTestThrows = 0x7FFFFFFF;

struct QuestionTestFields {
    std::string flags = "0";
    std::string time = "0";
    std::vector<std::string> ids;
    std::vector<std::string> texts;
    std::string x = "100";
    std::string y = "80";
    std::string frame = "*";
    std::string stat = "-1";
    std::string preset;
    std::string noAnswer = "0";
    std::string companion = "-2";
    std::string fadeTime = "0";
};

// QUESTION of variant 6 with the fields joined by tabs.
CMD_DATA questionTestRecord(const QuestionTestFields& f) {
    std::vector<std::string> fields(30);
    fields[0] = std::to_string(kQuestionTestRegister);
    fields[1] = f.flags;
    fields[2] = f.time;
    for (int k = 0; k < 9; ++k) {
        fields[3 + k] = k < static_cast<int>(f.ids.size()) ? f.ids[k] : "0";
        fields[14 + k] = k < static_cast<int>(f.texts.size()) ? f.texts[k] : "";
    }
    fields[12] = f.x;
    fields[13] = f.y;
    fields[23] = "*";
    fields[24] = f.frame;
    fields[25] = f.stat;
    fields[26] = f.companion;
    fields[27] = f.fadeTime;
    fields[28] = f.preset;
    fields[29] = f.noAnswer;
    std::string text;
    for (std::size_t k = 0; k < fields.size(); ++k) text += (k > 0 ? "\t" : "") + fields[k];
    CMD_DATA record;
    record.code = CMD_DATA::makeCode(PelorinSystem::kCmdQuestion, 0, 1, 6);
    record.strings[0] = text.c_str();
    return record;
}

// The control panel, created, noting its question mode.
class QuestionTestCtrl : public exec_test::QuietLocalCtrl {
public:
    static inline std::vector<std::string>* log = nullptr;
    static std::unique_ptr<SystemServices::LocalCtrl> make() { return std::make_unique<QuestionTestCtrl>(); }

    void enterQuestion() override {
        if (log != nullptr) log->push_back("enter");
    }
    void leaveQuestion() override {
        if (log != nullptr) log->push_back("leave");
    }
};

class PelorinSystemQuestion : public kbq_test::PelorinLoadFixture {
protected:
    PelorinSystemQuestion()
        : previousMaker_(SystemServices::installQuestionMaker(&UxQuestion::make)),
          previousCtrlMaker_(SystemServices::installLocalCtrlMaker(&QuestionTestCtrl::make)),
          previousItemMaker_(SystemServices::installSelectItemMaker(&SelectItemContainer::make)) {
        pf::installFakeClock(1000);
        runInDrive("mkdir -p game/res/q && convert -size 300x200 xc:'#336699' -fill '#ffcc00' -draw 'rectangle 0,0 "
                   "40,20' PNG24:game/res/q/frame.png && convert -size 200x30 xc:'#aa2222' -size 200x30 "
                   "xc:'#22aa22' -size 200x30 xc:'#2222aa' +append PNG24:game/res/q/panel.png");
        scenario_->init(kClassName, kRegisters, 256, kQuestionTestSystemRegisters, 0, "U:\\");
        makePelorin();
        onScenario([&] {
            UxAdvSystem::setCurrent(pelorin_.get());
            kbq_test::setRunParam(*pelorin_, kbq_test::kSmallRunParam);
            pelorin_->initScenario(0, 0, 0);
            pelorin_->sreg(UxAdvSystem::kRegLocalBase, kQuestionTestLocalBase);
            SystemServices::QuestionStyle& style = pelorin_->question()->style();
            style.frame = "res\\q\\frame.png";
            style.rect = FCRect(kQuestionTestRectLeft, kQuestionTestRectTop, 220, 150);
            style.textX = 10;
            style.textY = 5;
            style.lineStep = kQuestionTestStep;
            style.panels[0] = "res\\q\\panel.png";
        });
        FCLayerViewport& v = viewport();
        {
            FCLock hold(v.getViewportLock());
            pelorin_->asyncSubsystem().start(50);
            pelorin_->asyncSubsystem().pause();
            v.renderLoop().requestStop();
        }
        v.renderLoop().join();
    }
    ~PelorinSystemQuestion() override {
        onScenario([&] { pelorin_.reset(); });
        pf::removeFakeClock();
        QuestionTestCtrl::log = nullptr;
        SystemServices::installLocalCtrlMaker(previousCtrlMaker_);
        SystemServices::installSelectItemMaker(previousItemMaker_);
        SystemServices::installQuestionMaker(previousMaker_);
    }

    FCLayerViewport& viewport() { return *pelorin_->view()->getViewport(); }
    bool layerInUse(int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(layer);
    }
    // The wait has armed the manager's input; on failure, what was missing.
    ::testing::AssertionResult waitRunning() {
        const bool served = host::test::serveUntil(
            [&] { return finished_.load() || (viewport().acceptingInput().load() && manager_->isInputArmed()); });
        if (served && !finished_.load()) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "finished " << finished_.load() << ", accepting input "
                                             << viewport().acceptingInput().load() << ", input armed "
                                             << manager_->isInputArmed() << ", armings "
                                             << manager_->getInputArmings();
    }
    // Still waiting once the wait has gone round after an input (or a
    // clock step) that must not end it: the input is routed first, then
    // the wait must arm twice more (the first arming may belong to the
    // round that was under way).
    bool stillWaiting() {
        platform::testing::pumpMessages();
        const unsigned seen = manager_->getInputArmings();
        return host::test::serveUntil(
                   [&] { return finished_.load() || manager_->getInputArmings() - seen >= 2; }) &&
               !finished_.load() && static_cast<bool>(waitRunning());
    }
    pf::POINT screen(int x, int y) {
        pf::POINT point{x, y};
        pf::ClientToScreen(viewport().getHwnd(), &point);
        return point;
    }
    // A click at a point of the view.
    void click(int x, int y) {
        pf::routeMouse(pf::WM_LBUTTONDOWN, screen(x, y));
        pf::routeMouse(pf::WM_LBUTTONUP, screen(x, y));
    }
    // The panel of answer i (0-based) of the frame at its default place.
    void clickAnswer(int i) {
        click(kQuestionTestX + kQuestionTestRectLeft + kQuestionTestPanelW / 2,
              kQuestionTestY + kQuestionTestRectTop + i * kQuestionTestStep + kQuestionTestPanelH / 2);
    }
    void key(int code) { pf::PostMessageA(viewport().getHwnd(), pf::WM_KEYDOWN, static_cast<pf::WPARAM>(code), 0); }
    // The key pressed until the question ends: a key that comes while the
    // fade-in's wait is ending is cleared when the question's own wait
    // starts, as a player's would be.
    void keyUntilAnswered(int code) {
        for (int tries = 0; tries < 10 && !finished_.load(); ++tries) {
            key(code);
            platform::testing::pumpMessages();
            const unsigned seen = manager_->getInputArmings();
            host::test::serveUntil([&] { return finished_.load() || manager_->getInputArmings() - seen >= 2; });
        }
    }

    // QUESTION run on a scenario thread while this thread serves the
    // windows and plays the player (inject); the register's value, or
    // kQuestionTestThrows when the run's quit passed out of i
    int ask(const CMD_DATA& record, const std::function<void()>& inject) {
        int value = 0;
        bool threw = false;
        playWhile(
            finished_,
            [&] {
                try {
                    LocalHolder holder(*pelorin_, false);
                    CMD_DATA copy = record;
                    pelorin_->cmdQuestionEngine(copy, holder);
                    value = holder.getReg(kQuestionTestRegister);
                } catch (const ExitScenarioException&) {
                    threw = true;
                } catch (const ExitException&) {
                    threw = true;
                }
            },
            inject, "the question");
        return threw ? kQuestionTestThrows : value;
    }

    std::atomic<bool> finished_{false};
    SystemServices::QuestionMaker previousMaker_;
    SystemServices::LocalCtrlMaker previousCtrlMaker_;
    SystemServices::SelectItemMaker previousItemMaker_;
};

// The table of the player's ways through a question of two or three
// answers, and what each leaves in the register and the local statistics
// register; no layer, mode or control stays behind.
TEST_F(PelorinSystemQuestion, TheWaitReadsThePlayersInput) {
    struct Row {
        const char* what;
        QuestionTestFields fields;
        std::function<void()> inject;
        int expected;
        int statistics;  // local register 50 afterwards (-1: unchanged)
    };
    QuestionTestFields three;
    three.ids = {"11", "12", "13"};
    three.texts = {"one", "two", "three"};
    QuestionTestFields two = three;
    two.ids = {"21", "22"};
    QuestionTestFields timed = two;
    timed.time = "3000";
    timed.stat = "50";
    QuestionTestFields cancel = two;
    cancel.flags = "1";
    cancel.stat = "50";
    QuestionTestFields chosen = three;
    chosen.stat = "50";
    QuestionTestFields showOnly = two;
    showOnly.ids = {"255", "22"};
    QuestionTestFields farStat = three;
    farStat.stat = "99999";
    const Row rows[] = {
        {"a click on item 2 of layer 155", three,
         [this] {
             ASSERT_TRUE(waitRunning());
             clickAnswer(1);
         },
         12, -1},
        {"key 3 with two answers goes to the key handler; key 2 chooses", two,
         [this] {
             ASSERT_TRUE(waitRunning());
             key('3');
             EXPECT_TRUE(stillWaiting());
             key('2');
         },
         22, -1},
        {"3000 ms without input", timed,
         [this] {
             ASSERT_TRUE(waitRunning());
             pf::advanceFakeClock(2999);
             EXPECT_TRUE(stillWaiting());
             pf::advanceFakeClock(1);
         },
         0, 100},
        {"a right click with flag bit 0", cancel,
         [this] {
             ASSERT_TRUE(waitRunning());
             pf::PostMessageA(viewport().getHwnd(), pf::WM_RBUTTONDOWN, pf::MK_RBUTTON, 0);
         },
         -1, 99},
        {"a right click without flag bit 0 goes to the button handler", two,
         [this] {
             ASSERT_TRUE(waitRunning());
             pf::PostMessageA(viewport().getHwnd(), pf::WM_RBUTTONDOWN, pf::MK_RBUTTON, 0);
             EXPECT_TRUE(stillWaiting());
             clickAnswer(0);
         },
         21, -1},
        {"the first answer in list order counts 101", chosen,
         [this] {
             ASSERT_TRUE(waitRunning());
             key(pf::VK_NUMPAD1);
         },
         11, 101},
        {"id 255 is printed but has no panel", showOnly,
         [this] {
             ASSERT_TRUE(waitRunning());
             EXPECT_FALSE(pelorin_->view()->existSelectItem(PelorinSystem::kLayerQuestionFrame, 1));
             EXPECT_TRUE(pelorin_->view()->existSelectItem(PelorinSystem::kLayerQuestionFrame, 2));
             {
                 FCLock hold(viewport().getViewportLock());
                 const UxLayerSurface& text = viewport().getLayer(PelorinSystem::kLayerQuestionText)->getSurface();
                 bool printed = false;
                 for (int y = 5; y < 5 + kQuestionTestStep && !printed; ++y) {
                     for (int x = 0; x < text.width() && !printed; ++x) printed = text.getPixel(x, y) != 0;
                 }
                 EXPECT_TRUE(printed) << "the first line holds the text of 255";
             }
             clickAnswer(0);
             EXPECT_TRUE(stillWaiting());
             clickAnswer(1);
         },
         22, -1},
        {"statistics id 99999 names no register", farStat,
         [this] {
             ASSERT_TRUE(waitRunning());
             key('1');
         },
         11, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        onScenario([&] { pelorin_->sreg(kQuestionTestLocalBase + 50, -1); });
        const int got = ask(questionTestRecord(row.fields), row.inject);
        EXPECT_EQ(got, row.expected);
        int statistics = 0;
        int situation = -1;
        onScenario([&] {
            statistics = pelorin_->sreg(kQuestionTestLocalBase + 50);
            situation = pelorin_->getSituation();
        });
        EXPECT_EQ(statistics, row.statistics);
        EXPECT_EQ(situation, 0);
        EXPECT_FALSE(layerInUse(PelorinSystem::kLayerQuestionFrame));
        EXPECT_FALSE(layerInUse(PelorinSystem::kLayerQuestionText));
    }
}

}  // namespace

// Without a question shown: every answer dropped by its condition stores
// the no-answer value, a preset answer that is offered is stored as it is;
// a preset no answer has waits for the player.
TEST_F(PelorinSystemQuestion, ConditionsAndPresetAnswers) {
    ASSERT_TRUE(pf::setActiveCodePage(1252));
    onScenario([&] { pelorin_->reg(20, 0); });
    QuestionTestFields dropped;
    dropped.flags = "0x100";
    dropped.ids = {"11", "12"};
    dropped.texts = {" [R20==1] one", "[ R20==2 ]two"};
    dropped.noAnswer = "77";
    EXPECT_EQ(ask(questionTestRecord(dropped), [] {}), 77);
    EXPECT_FALSE(layerInUse(PelorinSystem::kLayerQuestionFrame));

    QuestionTestFields kept = dropped;
    kept.texts = {"[R20==1]one", "[R20==0]\t two"};
    EXPECT_EQ(ask(questionTestRecord(kept),
                  [this] {
                      ASSERT_TRUE(waitRunning());
                      EXPECT_TRUE(pelorin_->view()->existSelectItem(PelorinSystem::kLayerQuestionFrame, 1));
                      EXPECT_FALSE(pelorin_->view()->existSelectItem(PelorinSystem::kLayerQuestionFrame, 2));
                      key('1');
                  }),
              12);
    std::string text;
    onScenario([&] { text = pelorin_->question()->caption().getText(); });
    EXPECT_EQ(text, "");

    QuestionTestFields preset;
    preset.ids = {"11", "12"};
    preset.texts = {"one", "two"};
    preset.preset = "12";
    EXPECT_EQ(ask(questionTestRecord(preset), [] {}), 12);
    EXPECT_FALSE(layerInUse(PelorinSystem::kLayerQuestionFrame));
    EXPECT_FALSE(layerInUse(PelorinSystem::kLayerQuestionText));
}

// A quit while the question waits passes out of it, and the question's
// layers, its panels and the situation code are gone with it.
TEST_F(PelorinSystemQuestion, AQuitMidQuestionLeavesNothingBehind) {
    std::vector<std::string> log;
    QuestionTestCtrl::log = &log;
    QuestionTestFields fields;
    fields.ids = {"11", "12"};
    fields.texts = {"one", "two"};
    EXPECT_EQ(ask(questionTestRecord(fields),
                  [this] {
                      ASSERT_TRUE(waitRunning());
                      int situation = 0;
                      situation = pelorin_->getSituation();
                      EXPECT_EQ(situation, PelorinSystem::kSituationQuestion);
                      manager_->requestQuit();
                  }),
              kQuestionTestThrows);
    EXPECT_FALSE(layerInUse(PelorinSystem::kLayerQuestionFrame));
    EXPECT_FALSE(layerInUse(PelorinSystem::kLayerQuestionText));
    EXPECT_EQ(viewport().getSelectItemIds().getCount(), 0);
    EXPECT_EQ(pelorin_->getSituation(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "leave"})) << "the controls out of question mode";
}

// After the fade-in the composed screen is the frame picture pasted at
// (x, y) by ImageMagick, the answer text's layer masked in both (the
// panels' picture is missing here, so that none is drawn over the frame).
TEST_F(PelorinSystemQuestion, TheComposedFrameIsTheFramePicture) {
    onScenario([&] { pelorin_->question()->style().panels[0] = "res\\q\\missing.png"; });
    QuestionTestFields fields;
    fields.ids = {"11", "12"};
    fields.texts = {"one", "two"};
    EXPECT_EQ(ask(questionTestRecord(fields),
                  [this] {
                      ASSERT_TRUE(waitRunning());
                      {
                          FCLock hold(viewport().getViewportLock());
                          EXPECT_EQ(viewport().getLayer(PelorinSystem::kLayerQuestionFrame)->getLevel(), 16);
                          viewport().invalidateRect(0, 0, 800, 600);
                          viewport().compose(false);
                          viewport().getSurface().saveBmp("U:\\got.bmp");
                      }
                      keyUntilAnswered('2');
                  }),
              12);
    // The text layer: the answer rectangle, 200 x 120 at (120, 110).
    const std::string mask = " -fill black -draw 'rectangle 120,110 319,229'";
    runInDrive("convert got.bmp" + mask + " PNG24:got.png");
    runInDrive("convert -size 800x600 xc:black game/res/q/frame.png -geometry +100+80 -composite" + mask +
               " PNG24:want.png");
    EXPECT_EQ(differingPixels("got.png", "want.png"), 0);
}

// The answers' text shows its colour whole where a glyph covers a pixel
// fully, though the text layer draws its pixels as nibble levels (plain
// text would come out at the lowest level, all but invisible).
TEST_F(PelorinSystemQuestion, TheAnswerTextShowsItsColourWhole) {
    onScenario([&] { pelorin_->question()->style().panels[0] = "res\\q\\missing.png"; });
    QuestionTestFields fields;
    fields.ids = {"11", "12"};
    fields.texts = {"one", "two"};
    int whole = 0;
    int glyphs = 0;
    EXPECT_EQ(ask(questionTestRecord(fields),
                  [&] {
                      ASSERT_TRUE(waitRunning());
                      {
                          FCLock hold(viewport().getViewportLock());
                          const UxLayerSurface& text =
                              viewport().getLayer(PelorinSystem::kLayerQuestionText)->getSurface();
                          viewport().invalidateRect(0, 0, 800, 600);
                          viewport().compose(false);
                          const pf::DWORD key = text.getPixel(0, 0);
                          // The text layer stands at (120, 110).
                          for (int y = 0; y < text.height(); ++y) {
                              for (int x = 0; x < text.width(); ++x) {
                                  if (text.getPixel(x, y) == key) continue;
                                  ++glyphs;
                                  if ((viewport().getSurface().getPixel(120 + x, 110 + y) & 0xFFFFFF) == 0xFFFFFF)
                                      ++whole;
                              }
                          }
                      }
                      keyUntilAnswered('2');
                  }),
              12);
    EXPECT_GT(glyphs, 0);
    EXPECT_GT(whole, 0) << "of " << glyphs << " text pixels";
}

// The answers as select items on layers of their own: a layer made from
// a third of the panel strip at the answer's place, an item disabled by
// its condition, number keys without meaning, a click on an answer layer
// choosing; with flag bit 7 the layers go at the end, without it they
// stay and only the panels go.
TEST_F(PelorinSystemQuestion, SelectItemAnswersOnTheirOwnLayers) {
    ASSERT_TRUE(pf::setActiveCodePage(1252));
    int first = -1;
    int second = -1;
    onScenario([&] {
        pelorin_->reg(20, 0);
        first = pelorin_->cmdLid2lid(40);
        second = pelorin_->cmdLid2lid(41);
    });
    ASSERT_TRUE(scobjLayerViewport::isLayerIndex(first));
    ASSERT_TRUE(scobjLayerViewport::isLayerIndex(second));
    ASSERT_NE(first, second);
    QuestionTestFields fields;
    fields.ids = {"31", "32"};
    fields.texts = {"40; - ;10;20;*;res\\q\\panel.png", " 41;;10;60;R20==1;res\\q\\panel.png"};
    for (const char* flags : {"0x82", "0x2"}) {
        SCOPED_TRACE(flags);
        fields.flags = flags;
        EXPECT_EQ(ask(questionTestRecord(fields),
                      [&, this] {
                          ASSERT_TRUE(waitRunning());
                          FCRect rect;
                          pelorin_->view()->getLayerRect(rect, first);
                          EXPECT_EQ(rect, FCRect(10, 20, 210, 50)) << "a third of the strip at the answer's place";
                          EXPECT_TRUE(pelorin_->view()->existSelectItem(first, 1));
                          EXPECT_FALSE(pelorin_->view()->existSelectItem(second, 2)) << "disabled";
                          EXPECT_TRUE(layerInUse(second));
                          key('1');
                          EXPECT_TRUE(stillWaiting()) << "number keys choose nothing";
                          click(10 + 20, 60 + 10);
                          EXPECT_TRUE(stillWaiting()) << "the disabled answer";
                          click(10 + 100, 20 + 15);
                      }),
                  31);
        const bool released = std::string(flags) == "0x82";
        EXPECT_EQ(layerInUse(first), !released);
        EXPECT_EQ(layerInUse(second), !released);
        EXPECT_FALSE(pelorin_->view()->existSelectItem(first, 1)) << "the panels are gone";
        onScenario([&] {
            pelorin_->view()->releaseLayer(first, true);
            pelorin_->view()->releaseLayer(second, true);
        });
    }
}

// x of -99999999 takes the frame, its place and the answers' places from
// the select layout's item y: at most maxNumber places (here 1), the
// answers beyond them at the style's; a run of commas is one separator.
TEST_F(PelorinSystemQuestion, TheSelectLayoutFile) {
    drive_.writeFile("game/res/c/select.layout.zpw",
                     "maxNumber=1\nitem.1= 50 ,, 60,res\\q\\frame.png, 5,\t7, 900, 900\n");
    QuestionTestFields fields;
    fields.ids = {"11", "12"};
    fields.texts = {"one", "two"};
    fields.x = "-99999999";
    fields.y = "2";
    for (int answer : {0, 1}) {
        EXPECT_EQ(ask(questionTestRecord(fields),
                      [&, this] {
                          ASSERT_TRUE(waitRunning());
                          FCRect rect;
                          pelorin_->view()->getLayerRect(rect, PelorinSystem::kLayerQuestionFrame);
                          EXPECT_EQ(rect, FCRect(50, 60, 350, 260));
                          if (answer == 0) {
                              click(50 + 5 + kQuestionTestPanelW / 2, 60 + 7 + kQuestionTestPanelH / 2);
                          } else {
                              click(50 + kQuestionTestRectLeft + kQuestionTestPanelW / 2,
                                    60 + kQuestionTestRectTop + kQuestionTestStep + kQuestionTestPanelH / 2);
                          }
                      }),
                  11 + answer);
    }
}

// Variants 0 and 1 read fixed slots: the register, right-cancel, the
// time limit, nine ids, texts, the caption ("*" empty) and, from variant
// 1, the frame's place.
TEST_F(PelorinSystemQuestion, TheRecordOfVariantOne) {
    CMD_DATA record;
    record.code = CMD_DATA::makeCode(PelorinSystem::kCmdQuestion, 14, 10, 1);
    record.ints[0] = kQuestionTestRegister;
    record.ints[1] = 1;
    record.ints[3] = 5;
    record.ints[5] = 7;
    record.ints[12] = 30;
    record.ints[13] = 40;
    record.strings[0] = "five";
    record.strings[2] = "seven";
    record.strings[9] = "Which?";
    EXPECT_EQ(ask(record,
                  [this] {
                      ASSERT_TRUE(waitRunning());
                      FCRect rect;
                      pelorin_->view()->getLayerRect(rect, PelorinSystem::kLayerQuestionFrame);
                      EXPECT_EQ(rect.getLeft(), 30);
                      EXPECT_EQ(rect.getTop(), 40);
                      EXPECT_STREQ(pelorin_->question()->caption().getText(), "Which?");
                      EXPECT_EQ(pelorin_->question()->count(), 2);
                      key('2');
                  }),
              7);
    EXPECT_EQ(ask(record,
                  [this] {
                      ASSERT_TRUE(waitRunning());
                      pf::PostMessageA(viewport().getHwnd(), pf::WM_RBUTTONDOWN, pf::MK_RBUTTON, 0);
                  }),
              -1);
}

// The companion layer: faded in for the question and released at its end
// with bit 5; faded out with bit 4 and kept; left alone with bit 6 while
// network use is off.
TEST_F(PelorinSystemQuestion, TheCompanionLayer) {
    int companion = -1;
    onScenario([&] { companion = pelorin_->cmdLid2lid(60); });
    ASSERT_TRUE(scobjLayerViewport::isLayerIndex(companion));
    struct Row {
        const char* flags;
        int startLevel;
        int levelDuring;  // -1: hidden
        bool inUseAfter;
        int levelAfter;
    };
    const Row rows[] = {
        {"0x20", 0, 16, false, -1},
        {"0x10", 16, 0, true, 0},
        {"0x40", 0, -1, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.flags);
        onScenario([&] {
            pelorin_->view()->createLayer(companion, 64, 64, 0, 0, 64, 64, 0, 0, 64, 64, 0, 0, -2, row.startLevel, -1,
                                          0);
            if (row.startLevel > 0) pelorin_->view()->showLayer(companion, FCLayerViewport::kNoTransition, -1);
        });
        QuestionTestFields fields;
        fields.ids = {"11", "12"};
        fields.texts = {"one", "two"};
        fields.flags = row.flags;
        fields.companion = "60";
        fields.fadeTime = "100";
        EXPECT_EQ(ask(questionTestRecord(fields),
                      [&, this] {
                          ASSERT_TRUE(waitRunning());
                          FCLock hold(viewport().getViewportLock());
                          FCLayerSurface* layer = viewport().getLayer(companion);
                          EXPECT_EQ(layer->isVisible() ? layer->getLevel() : -1, row.levelDuring);
                          key('1');
                      }),
                  11);
        EXPECT_EQ(layerInUse(companion), row.inUseAfter);
        if (row.inUseAfter) {
            FCLock hold(viewport().getViewportLock());
            EXPECT_EQ(viewport().getLayer(companion)->getLevel(), row.levelAfter);
        }
        onScenario([&] { pelorin_->view()->releaseLayer(companion, true); });
    }
}

// A ".dlt" beside the frame picture is its entrance: the frame's layer at
// full level for the animation, which runs in delta slot 2 and is over once
// the question waits (cut short here, the render loop being stopped, so
// that the frame picture stands in for it); the answers' layer faded in
// after it.
TEST_F(PelorinSystemQuestion, TheFramesDeltaEntrance) {
    drive_.writeFile("game/res/q/frame.dlt", effects::test::countingDlt({}));
    QuestionTestFields fields;
    fields.ids = {"11", "12"};
    fields.texts = {"one", "two"};
    EXPECT_EQ(ask(questionTestRecord(fields),
                  [this] {
                      ASSERT_TRUE(waitRunning());
                      FCLock hold(viewport().getViewportLock());
                      FCLayerSurface* frame = viewport().getLayer(PelorinSystem::kLayerQuestionFrame);
                      EXPECT_EQ(frame->getLevel(), 16);
                      EXPECT_EQ(frame->getSurface().getPixel(250, 150) & 0xFFFFFF, 0x996633u)
                          << "the frame picture in its colours";
                      EXPECT_EQ(viewport().getLayer(PelorinSystem::kLayerQuestionText)->getLevel(), 16);
                      EXPECT_EQ(pelorin_->asyncSubsystem().tmGetLayerDelta(PelorinSystem::kQuestionDeltaSlot), -1)
                          << "the animation has ended";
                      key('1');
                  }),
              11);
    EXPECT_FALSE(layerInUse(PelorinSystem::kLayerQuestionFrame));
}

// The entrance's frames (four of one colour each, the last the frame
// picture's, built by the delta writer) play in order on the frame's layer,
// each for the file's wait on the fake clock, and the question waits over the frame
// picture with its answers faded in.
TEST_F(PelorinSystemQuestion, TheFramesDeltaEntrancePlaysItsFramesInOrder) {
    // The file's frame wait, four ticks of the render loop.
    constexpr pf::DWORD kFrameWait = 200;
    const std::vector<pf::COLORREF> frames = delta_ticks::frameColours(4, 0x996633);
    ASSERT_TRUE(delta_ticks::buildAnimation(
        frames, false, 300, 200, "U:\\game\\res\\q\\frame.dlt",
        [&](const std::string& command) { runInDrive(command); },
        [&](const std::string& file, const std::string& text) { drive_.writeFile(file, text); },
        kFrameWait))
        << "the writer built the frame's animation";
    QuestionTestFields fields;
    fields.ids = {"11", "12"};
    fields.texts = {"one", "two"};
    // A point of the frame picture that neither the mark at its corner nor
    // a panel covers.
    delta_ticks::gWatch = {PelorinSystem::kLayerQuestionFrame, PelorinSystem::kLayerQuestionText, 270, 180};
    int answer = 0;
    const std::vector<delta_ticks::Tick> ticks =
        delta_ticks::ticksWhile(viewport(), pelorin_->asyncSubsystem(), [&](pf::testing::FakeClockSteps& clock) {
            answer = ask(questionTestRecord(fields), [&] {
                ASSERT_TRUE(clock.advanceUntil([&] {
                    return finished_.load() || (viewport().acceptingInput().load() && manager_->isInputArmed());
                })) << "the question comes to its wait";
                {
                    FCLock hold(viewport().getViewportLock());
                    EXPECT_EQ(delta_ticks::pixelOf(viewport().getLayer(PelorinSystem::kLayerQuestionFrame)),
                              frames.back())
                        << "on the frame picture";
                    EXPECT_EQ(viewport().getLayer(PelorinSystem::kLayerQuestionText)->getLevel(), 16);
                }
                for (int tries = 0; tries < 10 && !finished_.load(); ++tries) {
                    const unsigned seen = manager_->getInputArmings();
                    key('1');
                    clock.advanceUntil(
                        [&] { return finished_.load() || manager_->getInputArmings() - seen >= 2; });
                }
            });
        });
    EXPECT_EQ(answer, 11);
    EXPECT_EQ(delta_ticks::framesShown(ticks, frames), (std::vector<int>{1, 2, 3, 4})) << "every frame, in order";
    EXPECT_TRUE(delta_ticks::framesPacedBy(ticks, frames, kFrameWait)) << "each frame for the file's wait";
    EXPECT_FALSE(layerInUse(PelorinSystem::kLayerQuestionFrame));
}
