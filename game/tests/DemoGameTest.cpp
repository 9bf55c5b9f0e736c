// The demo game as the build makes it. Played in process at level 0, its
// sound captured and its time on the fake clock, by keys and clicks sent to
// its main view: the title's answer, then each answer of the chapter's
// question takes its own block and the game ends with 0. And every
// assembled script of the demo
// dumps back (kbqtool, with the game's key picture and "Vantrel.ini") to its
// source in examples/demo/kbq, comments and blank lines left out, and a
// file that is not there stays unreadable with the program's key as
// without it: the scripts are enciphered with the game's scenario key.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "foundation/FCLock.h"
#include "game/ProgramStart.h"
#include "game/UxGameHostWindow.h"
#include "game/WinMain.h"
#include "game/tests/DemoGameFixture.h"
#include "host/FCUlvex.h"
#include "host/GpuPresenter.h"
#include "host/HostServices.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "message/PelorinPrintManager.h"
#include "platform/files/FileOps.h"
#include "platform/kernel/Clock.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/sound/SoundBackend.h"
#include "platform/system/Module.h"
#include "platform/system/Resources.h"
#include "platform/text/CodePage.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/TempDrive.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "surface/FCVSurface24.h"
#include "system/PelorinDialogParam.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "platform/testing/CommandOutput.h"
#include "game/tests/DemoGameFixture.h"

namespace {

using namespace demo_game;

// The demo's scripts, by their file name without extension.
const char* const kDemoScripts[] = {"start", "chapter1", "common", "exit", "posit"};

using platform::testing::commandOutput;

// The lines of a text that are records or directives: no comments, no
// blank lines, and not the cipher line the dump adds.
std::vector<std::string> recordLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == ';' || line.rfind(".cipher", 0) == 0) continue;
        lines.push_back(line);
    }
    return lines;
}

std::string dump(const std::string& script, bool withKey) {
    const std::string game = GAME_DIR;
    const std::string keys = withKey ? " --ini '" + game + "/demo/Vantrel.ini' --picture '" + game + "/keys/key152.bmp'" : "";
    return commandOutput(std::string("'") + KBQTOOL_PATH + "' dump" + keys + " '" + game + "/demo/kbq/" + script +
                         ".kbq' 2>&1");
}

TEST(DemoGameScripts, EveryScriptDumpsBackToItsSource) {
    for (const char* script : kDemoScripts) {
        std::ifstream source(std::string(EXAMPLES_DIR) + "/demo/kbq/" + script + ".txt");
        std::ostringstream text;
        text << source.rdbuf();
        ASSERT_FALSE(text.str().empty()) << script;
        const std::string dumped = dump(script, true);
        EXPECT_EQ(recordLines(dumped), recordLines(text.str())) << script;
        EXPECT_NE(dumped.find(".version 3"), std::string::npos) << script;
        // Without the game's key the body does not read as the source.
        EXPECT_NE(recordLines(dump(script, false)), recordLines(text.str())) << script;
    }
}


// The player's script of a run: the title's answer, the route's answer
// and the messages up to the end of the chapter, where "no" (answer 2)
// ends the game.
std::vector<DemoPlayer::Step> demoScript(int route) {
    return {
        {"the title's answer", [](DemoPlayer& p) { p.key('1'); },
         [] { return demoRegister(kDemoTitleRegister) == 1; }},
        {"the route's answer", demoKeyAndClicks(static_cast<char>('0' + route)),
         [] { return demoBlock() == kDemoYesBlockId || demoBlock() == kDemoNoBlockId; }},
        {"the messages and the offer's \"no\"", demoKeyAndClicks('2'), [] { return false; }},
    };
}

// What the game showed right after the load.
struct DemoAfterLoad {
    std::atomic<int> block{-1};
    std::atomic<int> answer{-1};
    std::atomic<int> offer{-1};
    std::atomic<int> message{-1};
};

// Answer 2, then the load screen on the first offer and its automatic save
// of the answer's block (automatic save 1: the chapter's first block saved
// 0), then "no" on the second offer. The step after the load notes what
// the game shows once it waits in the saved block's message.
std::vector<DemoPlayer::Step> demoLoadScript(DemoAfterLoad& after) {
    constexpr int kSlot = 1;
    constexpr int x = kDemoLoadSlotLeft + kDemoLoadSlotWidth / 2;
    constexpr int y = kDemoLoadSlotTop + kSlot * kDemoLoadSlotStep + kDemoLoadSlotHeight / 2;
    return {
        {"the title's answer", [](DemoPlayer& p) { p.key('1'); },
         [] { return demoRegister(kDemoTitleRegister) == 1; }},
        {"answer 2", demoKeyAndClicks('2'), [] { return demoBlock() == kDemoNoBlockId; }},
        {"the first offer's load screen", demoKeyAndClicks('1'), [] { return demoLayerShown(kDemoLoadLayer); }},
        {"the automatic saves' page", [](DemoPlayer& p) { p.click(kDemoLoadAutoTabX, kDemoLoadAutoTabY); },
         [] {
             // The page's tab shows it chosen: disabled.
             FCLayerViewport* view = FCUlvex::instance()->getHostBlock().mainViewport.load();
             FCLock hold(view->getViewportLock());
             return view->isLayerInUse(kDemoLoadButtons) &&
                    !view->isItemEnabled(kDemoLoadButtons << 8 | kDemoLoadAutoTab);
         }},
        {"the automatic save of the answer's block", [](DemoPlayer& p) { p.click(x, y); },
         [&after] {
             PelorinSystem* system = demoSystem();
             if (system == nullptr || demoLayerShown(kDemoLoadLayer) || system->getLastMessageId() != kDemoNoMessage)
                 return false;
             after.block = demoBlock();
             after.answer = demoRegister(kDemoAnswerRegister);
             after.offer = demoRegister(kDemoOfferRegister);
             after.message = system->getLastMessageId();
             return true;
         }},
        {"the messages and the second offer's \"no\"", demoKeyAndClicks('2'), [] { return false; }},
    };
}

// Where a player clicks: the title's answer, the second answer of a
// chapter's question (the answers 320 x 48 panels, 56 pixels apart, from
// (240, 194)), and the question's frame layer.
constexpr int kDemoTitleAnswerX = 400;
constexpr int kDemoTitleAnswerY = 428;
constexpr int kDemoSecondAnswerX = 400;
constexpr int kDemoSecondAnswerY = 274;
constexpr int kDemoQuestionLayer = 155;

// The game played by the mouse alone: the title's answer by a click, the
// messages by clicks on one spot, answer 2 by a click on it (the step
// notes the message the game first waits in afterwards), then clicks on
// the messages and "no" to the end.
std::vector<DemoPlayer::Step> demoMouseScript(std::atomic<int>& firstMessageAfter) {
    return {
        {"the title's answer by a click", [](DemoPlayer& p) { p.click(kDemoTitleAnswerX, kDemoTitleAnswerY); },
         [] { return demoRegister(kDemoTitleRegister) == 1; }},
        {"the messages by clicks on one spot", [](DemoPlayer& p) { p.clickInPlace(kDemoMessageX, kDemoMessageY); },
         [] { return demoLayerShown(kDemoQuestionLayer); }},
        {"answer 2 by a click", [](DemoPlayer& p) { p.click(kDemoSecondAnswerX, kDemoSecondAnswerY); },
         [&firstMessageAfter] {
             PelorinSystem* system = demoSystem();
             if (system == nullptr || demoBlock() < kDemoNoBlockId) return false;
             firstMessageAfter = system->getLastMessageId();
             return true;
         }},
        {"the messages and \"no\" by clicks",
         [round = 0](DemoPlayer& p) mutable {
             if (round++ % 2 == 0) p.clickInPlace(kDemoMessageX, kDemoMessageY);
             else p.click(kDemoSecondAnswerX, kDemoSecondAnswerY);
         },
         [] { return false; }},
    };
}

// The automatic saves' database: each block's title in code page 932,
// NUL-ended, as AUTOSAVE gave it.
std::string demoAutosaveTitles(const platform::testing::TempDrive& drive) {
    std::ifstream in(drive.host() + "/data/vantrel/VantrelDemo/userdata/adb", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// How many automatic saves hold the block.
int demoSavedBlock(const std::string& titles, const char* title932) {
    const std::string title = std::string(title932) + '\0';
    int count = 0;
    for (std::size_t at = titles.find(title); at != std::string::npos; at = titles.find(title, at + 1)) ++count;
    return count;
}

// The automatic save's file is there.
bool demoAutosaveFile(const platform::testing::TempDrive& drive, int slot) {
    return std::filesystem::exists(drive.host() + "/data/vantrel/VantrelDemo/userdata/a" + std::to_string(slot));
}

// The chapter's blocks' titles in code page 932: "出会い", "はい", "いいえ",
// "おわりに".
constexpr char kDemoFirstBlock[] = "\x8F\x6F\x89\xEF\x82\xA2";
constexpr char kDemoYesBlock[] = "\x82\xCD\x82\xA2";
constexpr char kDemoNoBlock[] = "\x82\xA2\x82\xA2\x82\xA6";
constexpr char kDemoLastBlock[] = "\x82\xA8\x82\xED\x82\xE8\x82\xC9";

// The game played to its end with each answer of the chapter's question:
// it ends with 0, and the answer's block (and only it) saved itself on
// the way to the last block.
struct DemoRoute {
    int answer;
    const char* taken;
    const char* skipped;
};

class DemoGameRoute : public DemoGame, public ::testing::WithParamInterface<DemoRoute> {};

TEST_P(DemoGameRoute, TheRouteIsTheAnswersAndTheGameEndsWithZero) {
    const DemoRoute c = GetParam();
    DemoPlayer player(demoScript(c.answer));
    const int exitCode = runDemoGame();
    player.stop();
    EXPECT_GE(player.stepsReached(), 2u) << "stuck at " << player.stuckAt();
    EXPECT_EQ(exitCode, 0);
    const std::string titles = demoAutosaveTitles(drive_);
    EXPECT_EQ(demoSavedBlock(titles, c.taken), 1) << "answer " << c.answer;
    EXPECT_EQ(demoSavedBlock(titles, c.skipped), 0) << "answer " << c.answer;
    EXPECT_EQ(demoSavedBlock(titles, kDemoLastBlock), 1) << "answer " << c.answer;
}

INSTANTIATE_TEST_SUITE_P(Answers, DemoGameRoute,
                         ::testing::Values(DemoRoute{1, kDemoYesBlock, kDemoNoBlock},
                                           DemoRoute{2, kDemoNoBlock, kDemoYesBlock}));

// A start script that is not a KBQ file (random bytes): the box says so,
// and the game, which cannot start, ends with 1 and a line naming the
// script, as the other failed starts do.
TEST_F(DemoGame, AStartScriptThatIsNotAKbqFileFailsTheStart) {
    std::string noise(4096, '\0');
    unsigned state = 12345;
    for (char& byte : noise) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    std::ofstream(drive_.host() + "/prog/demo/kbq/start.kbq", std::ios::binary | std::ios::trunc) << noise;
    platform::testing::MessageBoxScript::instance().expect(pf::IDOK, "Vantrel - ERROR");
    ::testing::internal::CaptureStderr();
    const int exitCode = runDemoGame();
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, 1);
    EXPECT_NE(said.find("game: the scenario script \"kbq\\start.kbq\" cannot be loaded; the game cannot start"),
              std::string::npos)
        << said;
}

// Played by the mouse alone, as under X: the click that answers the
// question does not pass over the answer's first message, and two clicks
// on one spot go on twice.
TEST_F(DemoGame, TheMouseAloneTakesTheGameToItsEnd) {
    std::atomic<int> firstMessageAfter{-1};
    DemoPlayer player(demoMouseScript(firstMessageAfter));
    const int exitCode = runDemoGame();
    player.stop();
    EXPECT_GE(player.stepsReached(), 3u) << "stuck at " << player.stuckAt();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(firstMessageAfter.load(), kDemoNoMessage);
    EXPECT_EQ(demoSavedBlock(demoAutosaveTitles(drive_), kDemoNoBlock), 1);
}

// A click on the title's answer while the answer still fades in, before
// the question waits, is kept for the wait: the question takes it, with no
// second click. The clock is stepped here, one step at a time, and the
// click goes once the answer's layer shows (below its full level) while
// the game does not wait yet.
TEST_F(DemoGame, AClickOnTheTitlesAnswerWhileItFadesInIsTaken) {
    constexpr int kQuestionLayer = PelorinSystem::kLayerQuestionFrame;
    constexpr int kAnswerX = 400;
    constexpr int kAnswerY = 428;
    std::atomic<bool> finished{false};
    std::atomic<bool> clicked{false};
    std::atomic<bool> clickedWhileWaiting{false};
    std::atomic<bool> answered{false};
    std::thread player([&] {
        pf::setFakeSleepWaits(true);
        bool ended = false;
        unsigned armings = 0;
        bool waitingSeen = false;
        while (!finished) {
            FCUlvex* owner = FCUlvex::instance();
            if (!ended && owner != nullptr) {
                if (!clicked && demoLayerShown(kQuestionLayer) && !demoLayerOpaque(kQuestionLayer)) {
                    clickedWhileWaiting = DemoPlayer::waiting();
                    pf::POINT point{kAnswerX, kAnswerY};
                    pf::ClientToScreen(DemoPlayer::viewWindow(), &point);
                    pf::routeMouse(pf::WM_MOUSEMOVE, point);
                    pf::routeMouse(pf::WM_LBUTTONDOWN, point);
                    pf::routeMouse(pf::WM_LBUTTONUP, point);
                    clicked = true;
                }
                // The register is read only while the game waits for input:
                // its thread wrote it before it armed the input again.
                const bool waiting = clicked && DemoPlayer::waiting();
                if (waiting && demoRegister(kDemoTitleRegister) == 1) {
                    answered = true;
                    ended = true;
                    owner->requestQuit();
                } else if (waiting) {
                    // The question waits on with its queue empty: the click
                    // was lost.
                    FCLayerViewport* view = owner->getHostBlock().mainViewport.load();
                    if (!waitingSeen || (view != nullptr && !view->isMouseInputEmpty())) {
                        armings = owner->getInputArmings();
                        waitingSeen = true;
                    } else if (owner->getInputArmings() - armings >= 2) {
                        ended = true;
                        owner->requestQuit();
                    }
                }
            }
            pf::advanceFakeClock(20);
            pf::settleTimers();
            pf::settleSoundOutputs();
            FCUlvex::waitForArmedInput(5);
        }
        pf::setFakeSleepWaits(false);
    });
    runDemoGame();
    finished = true;
    player.join();
    ASSERT_TRUE(clicked.load()) << "the answer never showed fading in";
    EXPECT_FALSE(clickedWhileWaiting.load()) << "the click came only once the question waited";
    EXPECT_TRUE(answered.load()) << "the click on the answer was lost";
}

// The load screen's automatic save of the answer's block (on its third
// page), taken on the first offer: the game goes on in the saved block
// with the registers and the message it had there (the offer's answer not
// given yet), that block's AUTOSAVE does not run again, the last block
// saves itself once more, and "no" on the second offer ends the game with
// 0.
TEST_F(DemoGame, TheLoadScreenTakesTheGameBackToTheSavedBlock) {
    DemoAfterLoad after;
    DemoPlayer player(demoLoadScript(after));
    const int exitCode = runDemoGame();
    player.stop();
    EXPECT_GE(player.stepsReached(), 5u) << "stuck at " << player.stuckAt();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(after.block.load(), kDemoNoBlockId);
    EXPECT_EQ(after.answer.load(), 2);
    EXPECT_EQ(after.offer.load(), 0);
    EXPECT_EQ(after.message.load(), kDemoNoMessage);
    // Automatic saves 0 to 2: the chapter's first block, the answer's and
    // the last; then the last again in place of the oldest, 0 (the demo
    // keeps three), and nothing more.
    const std::string titles = demoAutosaveTitles(drive_);
    EXPECT_EQ(demoSavedBlock(titles, kDemoNoBlock), 1);
    EXPECT_EQ(demoSavedBlock(titles, kDemoLastBlock), 2);
    EXPECT_EQ(demoSavedBlock(titles, kDemoFirstBlock), 0);
    for (int slot = 0; slot <= 2; ++slot) EXPECT_TRUE(demoAutosaveFile(drive_, slot)) << slot;
    EXPECT_FALSE(demoAutosaveFile(drive_, 3));
}

// Block 900 defines dialog 3, the question the save screen asks before it
// overwrites a save: by the title's answer it is there, its "yes" the
// first of two buttons, on the pictures the build made; and the system
// sounds of the screens, each a clip the build made.
TEST_F(DemoGame, TheTitleHasDefinedTheOverwriteQuestion) {
    struct Seen {
        std::atomic<int> buttons{-1};
        std::atomic<int> yes{-1};
        std::string background;
        std::array<std::atomic<int>, 15> sounds{};
    } seen;
    for (auto& sound : seen.sounds) sound = -2;
    std::vector<DemoPlayer::Step> steps = demoScript(1);
    steps.front().reached = [&seen] {
        PelorinSystem* system = demoSystem();
        if (demoRegister(kDemoTitleRegister) != 1 || system == nullptr) return false;
        for (int slot = 0; slot < 15; ++slot) seen.sounds[static_cast<std::size_t>(slot)] = system->getSystemSE(slot);
        if (const PelorinDialogParam* dialog = system->findDialog(3)) {
            seen.background = dialog->bgName();
            seen.yes = dialog->yesValue();
            seen.buttons = dialog->buttons();
        }
        return true;
    };
    DemoPlayer player(steps);
    const int exitCode = runDemoGame();
    player.stop();
    EXPECT_GE(player.stepsReached(), 2u) << "stuck at " << player.stuckAt();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(seen.buttons.load(), 2);
    EXPECT_EQ(seen.yes.load(), 1);
    EXPECT_EQ(seen.background, "res\\g\\sy\\dq3.gyu");
    EXPECT_TRUE(std::filesystem::is_regular_file(drive_.host() + "/prog/demo/res/g/sy/dq3.gyu"));
    // Slots 3-6 a screen opens, 8-10 a question, 11-14 a save, a load or a
    // confirmation; the others silent.
    const int sounds[15] = {-1, -1, -1, 1, 1, 1, 1, -1, 2, 2, 2, 3, 3, 3, 3};
    for (int slot = 0; slot < 15; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(seen.sounds[static_cast<std::size_t>(slot)].load(), sounds[slot]);
    }
    for (const char* clip : {"001", "002", "003"}) {
        const std::string file = "'" + drive_.host() + "/prog/demo/res/s/e/" + clip + ".wav'";
        EXPECT_EQ(commandOutput("soxi -r " + file + "; soxi -c " + file + "; soxi -b " + file + " 2>&1"),
                  "44100\n2\n16\n")
            << clip;
    }
}


// ---- What the game plays ----

// How much of the capture is the demo's music: windows of 50 ms of the
// left channel that sound, each matched by normalized cross-correlation
// against the music's first eight seconds as oggdec decodes them; prints
// the windows that sound and those that match (0.9 or better).
constexpr char kDemoMusicScript[] = R"PY(
import sys
import numpy as np
cap = np.frombuffer(open(sys.argv[1], 'rb').read(), dtype='<i2').astype(np.float64)[0::2]
ref = np.frombuffer(open(sys.argv[2], 'rb').read(), dtype='<i2').astype(np.float64)[0::2][:8 * 44100]
W = 2205
size = 1
while size < len(ref) + W:
    size *= 2
spectrum = np.fft.rfft(ref, size)
energy = np.concatenate(([0.0], np.cumsum(ref * ref)))
segment = np.sqrt(np.maximum(energy[W:] - energy[:-W], 1e-9))
sounding = matched = 0
for start in range(0, len(cap) - W + 1, W):
    w = cap[start:start + W]
    norm = np.sqrt(np.sum(w * w))
    if norm / np.sqrt(W) < 100:
        continue
    sounding += 1
    corr = np.fft.irfft(spectrum * np.conj(np.fft.rfft(w, size)), size)[:len(ref) - W + 1]
    if np.max(corr / (segment * norm)) >= 0.9:
        matched += 1
print(sounding, matched)
)PY";

// The music plays before Hana speaks (a second of it alone), and each of
// her messages starts its own voice: at the first wait in message n the
// last voice is her voice n.
TEST_F(DemoGame, TheMusicPlaysAndEachMessageStartsItsVoice) {
    struct Heard {
        std::atomic<int> character{-1};
        std::atomic<int> voice{-1};
    };
    constexpr int kHana = 3;
    const int messages[] = {1, 2, 4, 5};
    std::array<Heard, 6> heard;
    const auto voiceOf = [&heard](int id) {
        return [&heard, id] {
            PelorinSystem* system = demoSystem();
            if (system == nullptr || !DemoPlayer::waiting() || system->getLastMessageId() != id) return false;
            int character = -1;
            int voice = -1;
            system->getLastVoice(character, voice);
            heard[static_cast<std::size_t>(id)].character = character;
            heard[static_cast<std::size_t>(id)].voice = voice;
            return true;
        };
    };
    const auto click = [](DemoPlayer& p) { p.click(kDemoMessageX, kDemoMessageY); };
    DemoPlayer player({
        {"the title's answer", [](DemoPlayer& p) { p.key('1'); },
         [] { return demoRegister(kDemoTitleRegister) == 1; }},
        {"message 1", [](DemoPlayer&) {}, voiceOf(1)},
        {"message 2", click, voiceOf(2)},
        {"answer 2 and message 4", demoKeyAndClicks('2'), voiceOf(4)},
        {"message 5", click, voiceOf(5)},
        {"the offer's \"no\"", demoKeyAndClicks('2'), [] { return false; }},
    });
    std::vector<pf::BYTE> sound;
    const int exitCode = runDemoGame(&sound);
    player.stop();
    EXPECT_GE(player.stepsReached(), 5u) << "stuck at " << player.stuckAt();
    EXPECT_EQ(exitCode, 0);
    for (int id : messages) {
        SCOPED_TRACE(id);
        EXPECT_EQ(heard[static_cast<std::size_t>(id)].character.load(), kHana);
        EXPECT_EQ(heard[static_cast<std::size_t>(id)].voice.load(), id);
    }

    const std::string host = drive_.host() + "/";
    {
        std::ofstream out(host + "capture.raw", std::ios::binary);
        out.write(reinterpret_cast<const char*>(sound.data()), static_cast<std::streamsize>(sound.size()));
        std::ofstream script(host + "music.py");
        script << kDemoMusicScript;
    }
    const std::string music = std::string(GAME_DIR) + "/demo/res/s/m/m01.ogg";
    ASSERT_EQ(std::system(("oggdec -Q -R -b 16 -e 0 -s 1 -o '" + host + "music.raw' '" + music + "'").c_str()), 0);
    std::istringstream out(commandOutput("/usr/bin/python3 '" + host + "music.py' '" + host + "capture.raw' '" + host +
                                         "music.raw'"));
    int sounding = -1;
    int matched = -1;
    out >> sounding >> matched;
    // The second of music alone holds 20 windows; the player moves the
    // clock in steps the mixer may fall behind, which leaves gaps of
    // silence, so half of them are asked for.
    EXPECT_GE(matched, 10) << sounding << " windows sound";
}


// ---- What the game shows ----

// The message window as common.kbq's DEFMESSAGEAREA lays it out (10, 400,
// 780 x 190), and the title's question as start.kbq's QUESTION/1 places
// it (400 x 208 from 200, 380).
constexpr char kDemoMessageArea[] = "10,400 789,589";
constexpr char kDemoTitleQuestion[] = "200,380 599,587";
// The message of a named point: her first line.
constexpr int kDemoFirstLine = 1;
// Where chapter1.kbq's C_ENTER puts Hana: classic position 3, her picture
// centred on column 3 (100 pixels a column) and standing on the view's
// bottom line (H_VIEW of the demo's Vantrel.ini).
constexpr int kDemoHanaColumn = 3;
constexpr int kDemoColumnWidth = 100;
constexpr int kDemoViewHeight = 600;

// Hana's top left corner on the screen from those numbers and her
// picture's size (ImageMagick's reading of the demo's PNG).
std::array<int, 2> demoHanaCorner() {
    int width = 0;
    int height = 0;
    const std::string size = commandOutput("identify -format '%w %h' '" DEMO_PNG_DIR "/hana.png'");
    if (std::sscanf(size.c_str(), "%d %d", &width, &height) != 2) return {-1, -1};
    return {kDemoHanaColumn * kDemoColumnWidth - width / 2, kDemoViewHeight - height};
}


// The title, Hana's first line and the second answer's line, each taken
// once the game waits there and the line is printed; the references
// composed by ImageMagick from the demo's own PNGs: the title picture, the
// room with Hana on it where the script's position puts her.
TEST_F(DemoGame, FramesShowThePicturesOutsideTheMessageArea) {
    DemoFrame title, first, branch;
    const std::string host = drive_.host() + "/";
    const std::string root = drive_.root();
    const auto at = [&](DemoFrame& frame, const char* name, const std::function<bool()>& point) {
        return [&frame, name, point, host, root] {
            if (!frame.path.empty()) return true;
            if (!DemoPlayer::waiting() || !point()) return false;
            return demoTakeFrame(host + name, root + name, frame);
        };
    };
    const auto lastMessage = [](int id) {
        return [id] {
            PelorinSystem* system = demoSystem();
            return system != nullptr && system->getLastMessageId() == id;
        };
    };
    DemoPlayer player({
        {"the title", [](DemoPlayer&) {}, at(title, "title.png", [] { return demoRegister(kDemoTitleRegister) == 0; })},
        {"the title's answer", [](DemoPlayer& p) { p.key('1'); },
         [] { return demoRegister(kDemoTitleRegister) == 1; }},
        {"Hana's first line", [](DemoPlayer&) {}, at(first, "first.png", demoPrintedAt(lastMessage(kDemoFirstLine)))},
        {"answer 2", demoKeyAndClicks('2'), lastMessage(kDemoNoMessage)},
        {"the second answer's line", [](DemoPlayer&) {},
         at(branch, "branch.png", demoPrintedAt(lastMessage(kDemoNoMessage)))},
        {"the messages and the offer's \"no\"", demoKeyAndClicks('2'), [] { return false; }},
    });
    const int exitCode = runDemoGame();
    player.stop();
    EXPECT_GE(player.stepsReached(), 5u) << "stuck at " << player.stuckAt();
    EXPECT_EQ(exitCode, 0);
    ASSERT_FALSE(title.path.empty());
    ASSERT_FALSE(first.path.empty());
    ASSERT_FALSE(branch.path.empty());

    const std::string pictures = DEMO_PNG_DIR;
    EXPECT_EQ(demoDifference(title.path, pictures + "/title.png", kDemoTitleQuestion, false), 0);
    EXPECT_GT(demoDifference(title.path, pictures + "/title.png", kDemoTitleQuestion, true), 0);

    const std::array<int, 2> hana = demoHanaCorner();
    ASSERT_GE(hana[0], 0);
    const std::string room = host + "room-hana.png";
    const std::string compose = "convert '" + pictures + "/room.png' '" + pictures + "/hana.png' -geometry +" +
                                std::to_string(hana[0]) + "+" + std::to_string(hana[1]) + " -composite '" + room + "'";
    ASSERT_EQ(std::system(compose.c_str()), 0);
    for (const DemoFrame* frame : {&first, &branch}) {
        SCOPED_TRACE(frame->path);
        EXPECT_EQ(frame->characterX, hana[0]) << "her layer where the script puts her";
        EXPECT_EQ(frame->characterY, hana[1]);
        EXPECT_EQ(demoDifference(frame->path, room, kDemoMessageArea, false), 0);
        // The window and its text: ink inside the area.
        EXPECT_GT(demoDifference(frame->path, room, kDemoMessageArea, true), 1000);
    }
    // The two lines' texts differ.
    EXPECT_GT(demoDifference(first.path, branch.path, kDemoMessageArea, true), 0);
}

// A chapter whose include list names a file the game does not have: the
// chapter's change shows load error 1 naming the missing file, and the game
// ends instead of waiting for input that nothing asks for.
TEST_F(DemoGame, AChapterWithAMissingIncludeEndsWithTheLoadError) {
    std::ifstream source(std::string(EXAMPLES_DIR) + "/demo/kbq/chapter1.txt");
    std::ostringstream text;
    text << source.rdbuf();
    std::string chapter = text.str();
    const std::string include = ".include common\n";
    ASSERT_NE(chapter.find(include), std::string::npos);
    chapter.replace(chapter.find(include), include.size(), ".include common,nowhere\n");
    const std::string game = GAME_DIR;
    const std::string prog = drive_.host() + "/prog";
    {
        std::ofstream out(drive_.host() + "/chapter1.txt", std::ios::binary);
        out << chapter;
    }
    const std::string command = std::string("'") + KBQTOOL_PATH + "' asm --ini '" + prog + "/demo/Vantrel.ini' --picture '" +
                                prog + "/keys/key152.bmp' '" + drive_.host() + "/chapter1.txt' '" + prog +
                                "/demo/kbq/chapter1.kbq' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    platform::testing::messageBoxScript().expect(pf::IDOK, "Vantrel - ERROR", "ファイルが存在しません\nkbq\\nowhere.kbq");
    // The title's answer, then nothing: the game must end by itself.
    DemoPlayer player({{"the title's answer", [](DemoPlayer& p) { p.key('1'); }, [] { return false; }}});
    const int exitCode = runDemoGame();
    player.stop();
    EXPECT_EQ(exitCode, 0);
    const auto shown = platform::testing::messageBoxScript().shown();
    ASSERT_EQ(shown.size(), 1u);
    // Nothing of the chapter ran: no block of it saved itself.
    EXPECT_FALSE(demoAutosaveFile(drive_, 0));
}


// ---- The system screens ----

// The system menu's ten buttons as menu.layout.zpw lays them out: 220 x 48
// in two columns of five from (170, 110) and (410, 110), 60 pixels apart,
// in the menu's order: save, load, backlog, configuration, gallery; skip,
// auto, screenshot, title, quit.
constexpr int kDemoMenuButtons = 10;
constexpr int kDemoMenuRows = 5;
constexpr int kDemoMenuLeft = 170;
constexpr int kDemoMenuColumnStep = 240;
constexpr int kDemoMenuTop = 110;
constexpr int kDemoMenuButtonStep = 60;
constexpr int kDemoMenuBacklog = 2;
constexpr int kDemoMenuTitle = 8;
constexpr int kDemoMenuQuit = 9;
// The first button, which the menu opens with the focus on.
constexpr char kDemoMenuFocused[] = "170,110 389,157";

// The top left corner of the menu's button n.
int demoMenuButtonLeft(int n) { return kDemoMenuLeft + n / kDemoMenuRows * kDemoMenuColumnStep; }
int demoMenuButtonTop(int n) { return kDemoMenuTop + n % kDemoMenuRows * kDemoMenuButtonStep; }

// The right end of the ink (where the frame differs from the reference by
// more than 10 %) inside the rectangle, from its left; -1 without ink.
int demoInkRight(const std::string& frame, const std::string& reference, const char* rectangle) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::sscanf(rectangle, "%d,%d %d,%d", &x0, &y0, &x1, &y1);
    const std::string crop = std::to_string(x1 - x0 + 1) + "x" + std::to_string(y1 - y0 + 1) + "+" +
                             std::to_string(x0) + "+" + std::to_string(y0);
    const std::string box = commandOutput("convert '" + frame + "' '" + reference + "' -compose difference -composite -crop " +
                                          crop + " +repage -colorspace gray -threshold 10% -format '%@' info: 2>/dev/null");
    int w = 0, h = 0, x = 0, y = 0;
    if (std::sscanf(box.c_str(), "%dx%d+%d+%d", &w, &h, &x, &y) != 4 || w == 0) return -1;
    return x + w;
}

// Chapter 1's messages by their number, in UTF-8.
const std::array<std::string, 6> kDemoMessageTexts = {
    "", "「こんにちは。ヴァントレルのデモへようこそ。」", "「ひとつ、きいてもいいですか？」",
    "「ありがとう！　では、つづきをどうぞ。」", "「そうですか……ざんねんです。」",
    "「セーブしたところから、やりなおせますよ。」"};

// The texts of the backlog's three blocks in UTF-8, as the print manager
// kept the page it drew; read while the backlog waits.
std::array<std::string, 3> demoBacklogTexts() {
    std::array<std::string, 3> texts;
    PelorinSystem* system = demoSystem();
    PelorinPrintManager* printer = system != nullptr ? PelorinPrintManager::of(*system) : nullptr;
    FCLayerViewport* view = FCUlvex::instance()->getHostBlock().mainViewport.load();
    if (printer == nullptr || view == nullptr) return texts;
    FCLock hold(view->getViewportLock());
    for (int n = 0; n < 3; ++n)
        texts[static_cast<std::size_t>(n)] =
            pf::toUtf8(pf::CP_ACP, printer->backlogBlockText(n).getText()).value_or("(not CP932)");
    return texts;
}

// A click on the menu's button n while the menu is shown; else the offer's
// third answer, which opens it, by its key and a click at the message spot
// in turn.
std::function<void(DemoPlayer&)> demoMenuButton(int n) {
    return [n, offer = demoKeyAndClicks('3')](DemoPlayer& p) mutable {
        if (demoLayerShown(kDemoMenuLayer)) p.click(demoMenuButtonLeft(n) + 110, demoMenuButtonTop(n) + 24);
        else offer(p);
    };
}


// The offer's third answer opens the system menu, as ImageMagick composes
// it from the room, Hana, the menu's panel and its buttons' PNGs; its
// backlog button shows the backlog over it, the last messages in its
// blocks on its own background (compared with the background's PNG outside
// the blocks and the controls); closing it goes back to the menu, whose
// quit asks dialog 0: "いいえ" keeps the menu open, "はい" ends the game
// with 0.
TEST_F(DemoGame, TheMenuOpensTheBacklogAndItsQuitQuestionEndsTheGame) {
    DemoFrame menu;
    DemoFrame backlog;
    std::array<std::string, 3> texts;
    const std::string host = drive_.host() + "/";
    const std::string root = drive_.root();
    // Back in the menu once the layer has gone.
    const auto backInTheMenu = [](int layer) {
        return [layer] { return !demoLayerShown(layer) && demoLayerShown(kDemoMenuLayer) && DemoPlayer::waiting(); };
    };
    DemoPlayer player({
        {"the title's answer", [](DemoPlayer& p) { p.key('1'); },
         [] { return demoRegister(kDemoTitleRegister) == 1; }},
        {"answer 2", demoKeyAndClicks('2'), [] { return demoBlock() == kDemoNoBlockId; }},
        {"the offer's menu", demoKeyAndClicks('3'), [] { return demoLayerShown(kDemoMenuLayer); }},
        {"the menu shown whole", [](DemoPlayer&) {},
         [&menu, host, root] {
             if (!DemoPlayer::waiting() || !demoLayerOpaque(kDemoMenuLayer)) return false;
             return demoTakeFrame(host + "menu.png", root + "menu.png", menu);
         }},
        {"the menu's backlog", demoMenuButton(kDemoMenuBacklog), [] { return demoLayerShown(kDemoBacklogLayer); }},
        {"the backlog shown whole", [](DemoPlayer&) {},
         [&backlog, &texts, host, root] {
             if (!DemoPlayer::waiting() || !demoLayerOpaque(kDemoBacklogLayer)) return false;
             texts = demoBacklogTexts();
             return demoTakeFrame(host + "backlog.png", root + "backlog.png", backlog);
         }},
        {"the backlog closed", [](DemoPlayer& p) { p.click(kDemoBacklogCloseX, kDemoBacklogCloseY); },
         backInTheMenu(kDemoBacklogLayer)},
        {"the menu's quit", demoMenuButton(kDemoMenuQuit), [] { return demoLayerShown(kDemoQuitLayer); }},
        {"the quit question's \"no\"", [](DemoPlayer& p) { p.click(kDemoQuitNoX, kDemoQuitButtonY); },
         backInTheMenu(kDemoQuitLayer)},
        {"the menu's quit once more", demoMenuButton(kDemoMenuQuit), [] { return demoLayerShown(kDemoQuitLayer); }},
        {"the quit question's \"yes\"", [](DemoPlayer& p) { p.click(kDemoQuitYesX, kDemoQuitButtonY); },
         [] { return false; }},
    });
    const int exitCode = runDemoGame();
    player.stop();
    EXPECT_GE(player.stepsReached(), 10u) << "stuck at " << player.stuckAt();
    EXPECT_EQ(exitCode, 0);

    // The menu over the room and Hana, the message window hidden: the
    // panel and the buttons' first looks where the layout puts them, the
    // first button, which has the focus, left out.
    ASSERT_FALSE(menu.path.empty());
    const std::array<int, 2> hana = demoHanaCorner();
    EXPECT_EQ(menu.characterX, hana[0]) << "Hana where the script puts her";
    EXPECT_EQ(menu.characterY, hana[1]);
    const std::string pictures = DEMO_PNG_DIR;
    std::string compose = "convert '" + pictures + "/room.png' '" + pictures + "/hana.png' -geometry +" +
                          std::to_string(hana[0]) + "+" + std::to_string(hana[1]) +
                          " -composite '" + pictures + "/mbg.png' -geometry +0+0 -composite";
    const char* const buttons[] = {"msave",  "mload", "mlog",  "mconfig", "mgallery",
                                   "mskip", "mauto", "mshot", "mtitle",  "mquit"};
    for (int n = 0; n < kDemoMenuButtons; ++n) {
        compose += " \\( '" + pictures + "/" + buttons[n] + ".png' -crop 220x48+0+0 +repage \\) -geometry +" +
                   std::to_string(demoMenuButtonLeft(n)) + "+" + std::to_string(demoMenuButtonTop(n)) + " -composite";
    }
    compose += " '" + host + "menu-reference.png'";
    ASSERT_EQ(std::system(compose.c_str()), 0);
    EXPECT_EQ(demoDifference(menu.path, host + "menu-reference.png", kDemoMenuFocused, false), 0);

    ASSERT_FALSE(backlog.path.empty());
    // Messages 5, 4 and 2, newest first: the last message, still on the
    // screen under the offer, joined the history when its command ended.
    EXPECT_EQ(texts, (std::array<std::string, 3>{kDemoMessageTexts[5], kDemoMessageTexts[4], kDemoMessageTexts[2]}));
    const std::string background = std::string(DEMO_PNG_DIR) + "/bbg.png";
    EXPECT_EQ(demoDifference(backlog.path, background, kDemoBacklogControls, false), 0);
    for (const char* message : kDemoBacklogMessages) {
        SCOPED_TRACE(message);
        EXPECT_GT(demoDifference(backlog.path, background, message, true), 100);
    }
}

// The wheel turned up in the last message's wait opens the backlog: the
// three messages before it (the last message, still on the screen, joins
// the history when its wait ends), the newest on top (the oldest, Hana's
// first, the longest), each under her name, their texts as the print
// manager's record of the page has them, on the backlog's own background,
// each with its voice button ready to play her voice again (enabled, in
// the voiced look); Esc closes the backlog and the game goes on to its end.
TEST_F(DemoGame, TheWheelOpensTheBacklogOfTheLastMessages) {
    DemoFrame backlog;
    std::array<std::atomic<int>, 3> voiceButtons{};
    for (auto& button : voiceButtons) button = -1;
    std::array<std::string, 3> texts;
    const std::string host = drive_.host() + "/";
    const std::string root = drive_.root();
    constexpr int kLastMessage = 5;
    DemoPlayer player({
        {"the title's answer", [](DemoPlayer& p) { p.key('1'); },
         [] { return demoRegister(kDemoTitleRegister) == 1; }},
        {"answer 2", demoKeyAndClicks('2'), [] { return demoBlock() == kDemoNoBlockId; }},
        {"the last message", [](DemoPlayer& p) { p.click(kDemoMessageX, kDemoMessageY); },
         [] {
             PelorinSystem* system = demoSystem();
             return system != nullptr && DemoPlayer::waiting() && system->getLastMessageId() == kLastMessage;
         }},
        {"the wheel", [](DemoPlayer& p) { p.wheel(kDemoMessageX, kDemoMessageY, 120); },
         [] { return demoLayerShown(kDemoBacklogLayer); }},
        {"the backlog shown whole", [](DemoPlayer&) {},
         [&backlog, &voiceButtons, &texts, host, root] {
             if (!DemoPlayer::waiting() || !demoLayerOpaque(kDemoBacklogLayer)) return false;
             FCLayerViewport* view = FCUlvex::instance()->getHostBlock().mainViewport.load();
             for (int n = 0; n < 3; ++n) {
                 const int item = kDemoBacklogFirstVoice + n;
                 // Enabled (bit 0) in the voiced look (state 0: bit 1 clear).
                 voiceButtons[static_cast<std::size_t>(n)] =
                     (view->isItemEnabled(kDemoBacklogTextLayer << 8 | item) ? 1 : 0) |
                     (view->getSelectItemState(kDemoBacklogTextLayer, item) != 0 ? 2 : 0);
             }
             texts = demoBacklogTexts();
             return demoTakeFrame(host + "backlog.png", root + "backlog.png", backlog);
         }},
        {"Esc", [](DemoPlayer& p) { p.key(27); }, [] { return !demoLayerShown(kDemoBacklogLayer); }},
        {"the messages and the offer's \"no\"", demoKeyAndClicks('2'), [] { return false; }},
    });
    const int exitCode = runDemoGame();
    player.stop();
    EXPECT_GE(player.stepsReached(), 6u) << "stuck at " << player.stuckAt();
    EXPECT_EQ(exitCode, 0);
    for (const auto& button : voiceButtons) EXPECT_EQ(button.load(), 1);
    // Messages 4, 2 and 1, newest first.
    EXPECT_EQ(texts, (std::array<std::string, 3>{kDemoMessageTexts[4], kDemoMessageTexts[2], kDemoMessageTexts[1]}));

    ASSERT_FALSE(backlog.path.empty());
    const std::string background = std::string(DEMO_PNG_DIR) + "/bbg.png";
    EXPECT_EQ(demoDifference(backlog.path, background, kDemoBacklogControls, false), 0);
    int right[3];
    for (int n = 0; n < 3; ++n) right[n] = demoInkRight(backlog.path, background, kDemoBacklogMessages[n]);
    // Messages 4 and 2 above, Hana's first line (the longest) at the
    // bottom, her name on each block.
    EXPECT_GT(right[0], 0);
    EXPECT_GT(right[1], 0);
    EXPECT_GT(right[2], std::max(right[0], right[1]) + 60);
    for (const char* name : kDemoBacklogNames) EXPECT_GT(demoInkRight(backlog.path, background, name), 0) << name;
}

// The menu's "タイトルへ" asks dialog 1, whose "はい" takes the game back
// to the title, without the chapter's message window; the story started
// again waits in Hana's first line and a click there goes on to her
// second, as on the first run.
TEST_F(DemoGame, TheMenusTitleGoesBackToTheTitleAndTheStoryStartsAgain) {
    constexpr int kSecondLine = 2;
    // The message window in her first line: the menu hid it, and leaving
    // it for the title gives it back.
    std::atomic<int> windowShown{-1};
    // The title leaves no message window of the chapter.
    std::atomic<int> windowAtTitle{-1};
    const auto waitingIn = [](int message) {
        return [message] {
            PelorinSystem* system = demoSystem();
            return system != nullptr && DemoPlayer::waiting() && system->getLastMessageId() == message;
        };
    };
    DemoPlayer player({
        {"the title's answer", [](DemoPlayer& p) { p.key('1'); },
         [] { return demoRegister(kDemoTitleRegister) == 1; }},
        {"answer 2", demoKeyAndClicks('2'), [] { return demoBlock() == kDemoNoBlockId; }},
        {"the menu's title", demoMenuButton(kDemoMenuTitle), [] { return demoLayerShown(kDemoQuitLayer); }},
        {"the title question's \"yes\"", [](DemoPlayer& p) { p.click(kDemoQuitYesX, kDemoQuitButtonY); },
         [&windowAtTitle] {
             if (!DemoPlayer::waiting() || demoLayerShown(kDemoMenuLayer) || !demoLayerShown(kDemoQuestionLayer))
                 return false;
             PelorinSystem* system = demoSystem();
             // The window's frame hidden and its text cleared.
             const PelorinPrintManager* printer = PelorinPrintManager::of(*system);
             windowAtTitle = demoLayerShown(PelorinSystem::kLayerMessageWindow) || system->isEnterMessage() ||
                                     (printer != nullptr && !printer->isFirstPrint())
                                 ? 1
                                 : 0;
             return true;
         }},
        {"the title's answer again", [](DemoPlayer& p) { p.key('1'); },
         [&windowShown, first = waitingIn(kDemoFirstLine)] {
             if (!first()) return false;
             windowShown = demoSystem()->isShowMessageWindow() ? 1 : 0;
             return true;
         }},
        {"a click on her first line", [](DemoPlayer& p) { p.click(kDemoMessageX, kDemoMessageY); },
         waitingIn(kSecondLine)},
        {"the route and the offer's \"no\"", demoKeyAndClicks('2'), [] { return false; }},
    });
    const int exitCode = runDemoGame();
    player.stop();
    EXPECT_GE(player.stepsReached(), 6u) << "stuck at " << player.stuckAt();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(windowAtTitle.load(), 0);
    EXPECT_EQ(windowShown.load(), 1);
}

// The menu's switches and its gallery: "オート" and "スキップ" switch
// automatic play and skipping on and off again, the menu staying open;
// "ギャラリー" closes the menu and calls the gallery's block, whose page
// the right button leaves, after which the offer comes back and its
// "おわる" ends the game.
TEST_F(DemoGame, TheMenusSwitchesAndGalleryRunTheirActions) {
    constexpr int kMenuGallery = 4;
    constexpr int kMenuSkip = 5;
    constexpr int kMenuAuto = 6;
    const auto inTheMenu = [](bool skip, bool automatic) {
        return [skip, automatic] {
            UxAdvSystem* system = UxAdvSystem::current();
            return system != nullptr && demoLayerShown(kDemoMenuLayer) && DemoPlayer::waiting() &&
                   system->isSkip() == skip && system->isAutoMessage() == automatic;
        };
    };
    DemoPlayer player({
        {"the title's answer", [](DemoPlayer& p) { p.key('1'); },
         [] { return demoRegister(kDemoTitleRegister) == 1; }},
        {"answer 2", demoKeyAndClicks('2'), [] { return demoBlock() == kDemoNoBlockId; }},
        {"the offer's menu", demoKeyAndClicks('3'), [] { return demoLayerShown(kDemoMenuLayer); }},
        {"auto on", demoMenuButton(kMenuAuto), inTheMenu(false, true)},
        {"auto off", demoMenuButton(kMenuAuto), inTheMenu(false, false)},
        {"skip on", demoMenuButton(kMenuSkip), inTheMenu(true, false)},
        {"skip off", demoMenuButton(kMenuSkip), inTheMenu(false, false)},
        {"the gallery", demoMenuButton(kMenuGallery),
         [] { return !demoLayerShown(kDemoMenuLayer) && demoLayerShown(kDemoGalleryPageLayer) && DemoPlayer::waiting(); }},
        {"the right button out of the gallery", [](DemoPlayer& p) { p.rightClick(60, 140); },
         [] { return !demoLayerShown(kDemoGalleryPageLayer) && demoLayerShown(kDemoQuestionLayer) && DemoPlayer::waiting(); }},
        {"the offer's \"no\"", demoKeyAndClicks('2'), [] { return false; }},
    });
    const int exitCode = runDemoGame();
    player.stop();
    EXPECT_GE(player.stepsReached(), 9u) << "stuck at " << player.stuckAt();
    EXPECT_EQ(exitCode, 0);
}

constexpr int kDemoMenuSave = 0;

// The menu's save button opens the save screen over the menu: its own
// background outside the slots, the tabs and the mark; a click on the
// first slot saves the game there, the block's title its memo; Esc closes
// the screen back into the menu, Esc again the menu back into the offer,
// whose "おわる" ends the game.
TEST_F(DemoGame, TheMenuOpensTheSaveScreenWhichSavesIntoASlot) {
    DemoFrame screen;
    const std::string host = drive_.host() + "/";
    const std::string root = drive_.root();
    DemoPlayer player({
        {"the title's answer", [](DemoPlayer& p) { p.key('1'); },
         [] { return demoRegister(kDemoTitleRegister) == 1; }},
        {"answer 2", demoKeyAndClicks('2'), [] { return demoBlock() == kDemoNoBlockId; }},
        {"the menu's save", demoMenuButton(kDemoMenuSave), [] { return demoLayerShown(kDemoSaveLayer); }},
        {"the save screen shown whole", [](DemoPlayer&) {},
         [&screen, host, root] {
             if (!DemoPlayer::waiting() || !demoLayerOpaque(kDemoSaveLayer)) return false;
             return demoTakeFrame(host + "save.png", root + "save.png", screen);
         }},
        {"the first slot", [](DemoPlayer& p) { p.click(kDemoSaveSlotX, kDemoSaveSlotY); },
         [this] {
             std::error_code error;
             return std::filesystem::exists(drive_.host() + "/data/vantrel/VantrelDemo/userdata/u0", error);
         }},
        {"Esc", [](DemoPlayer& p) { p.key(27); },
         [] { return !demoLayerShown(kDemoSaveLayer) && demoLayerShown(kDemoMenuLayer) && DemoPlayer::waiting(); }},
        {"Esc again", [](DemoPlayer& p) { p.key(27); },
         [] { return !demoLayerShown(kDemoMenuLayer) && DemoPlayer::waiting(); }},
        {"the offer's \"no\"", demoKeyAndClicks('2'), [] { return false; }},
    });
    const int exitCode = runDemoGame();
    player.stop();
    EXPECT_GE(player.stepsReached(), 7u) << "stuck at " << player.stuckAt();
    EXPECT_EQ(exitCode, 0);
    // The user saves' database holds the save's memo: the title of the
    // block it was made in, "さいご" in code page 932.
    std::ifstream in(drive_.host() + "/data/vantrel/VantrelDemo/userdata/udb", std::ios::binary);
    std::ostringstream records;
    records << in.rdbuf();
    EXPECT_NE(records.str().find("\x82\xB3\x82\xA2\x82\xB2"), std::string::npos);
    ASSERT_FALSE(screen.path.empty());
    EXPECT_EQ(demoDifference(screen.path, std::string(DEMO_PNG_DIR) + "/sbg.png", kDemoSaveControls, false), 0);
}

}  // namespace
