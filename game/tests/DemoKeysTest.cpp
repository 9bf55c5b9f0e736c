// The demo's keys, as res\c\shortcut.init.zpw binds them and the title
// loads them, played in process on the fake clock: S, L, B and C (when the
// demo has its configuration layout) open their screens and Esc closes
// each, the right button the system menu; F5 writes quick save 0 (python3
// reads its header and its slot record) and F9 brings its message and
// registers back; K skips what was read up to the question, A plays on by
// itself; P writes the screen as a PNG into the user folder's "shots"
// (pngcheck, and within 30 dB of the frame the view composed); Esc asks
// the quit question, whose "yes" ends the game with 0. On the way out the
// game writes the player's "shortcut.user.zpw", the text python3 makes of
// the shipped bindings; a copy in which python3 binds S to the load screen
// makes S open that screen on the next run, and a file of random bytes is
// said once, kept as ".bad" and leaves the shipped keys. A save made at the
// title by F5 loads back to the title.
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/tests/DemoGameFixture.h"
#include "platform/kernel/Clock.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/CommandOutput.h"
#include "platform/testing/DebugCapture.h"

namespace {

using namespace demo_game;
using platform::testing::commandOutput;

// The quick-load key's code (F9).
constexpr int kKeyF9 = 120;
// The chapter's first question's frame.
constexpr int kQuestionLayer = 155;
// A point outside the message window and the system menu's buttons.
constexpr int kMenuClickX = 100;
constexpr int kMenuClickY = 100;
// The system menu's configuration button.
constexpr int kMenuConfigX = 280;
constexpr int kMenuConfigY = 314;

class DemoKeys : public DemoGame {
protected:
    std::string userData() const { return drive_.host() + "/data/vantrel/VantrelDemo/userdata/"; }
};

// S and L open the save and load screens over Hana's first line, and Esc
// closes each back into it; the right button outside the message window
// opens the system menu and closes it again; at her last line B shows the
// backlog of the three messages before it.
TEST_F(DemoKeys, TheKeysOpenTheScreensAndEscClosesThem) {
    struct Screen {
        const char* name;
        int key;
        int layer;
    };
    const Screen screens[] = {{"S", 'S', kDemoSaveLayer}, {"L", 'L', kDemoLoadLayer}};
    std::vector<DemoPlayer::Step> steps = demoToFirstMessage();
    for (const Screen& screen : screens) {
        const int layer = screen.layer;
        steps.push_back({screen.name, demoKeyOnce(screen.key), [layer] { return demoLayerShown(layer); }});
        steps.push_back({"Esc", [](DemoPlayer& p) { p.key(kDemoKeyEscape); }, demoClosed(layer)});
    }
    DemoFrame backlog;
    const std::string host = drive_.host() + "/";
    const std::string root = drive_.root();
    steps.push_back({"the right button", [](DemoPlayer& p) { p.rightClick(kMenuClickX, kMenuClickY); },
                     [] { return demoLayerShown(kDemoMenuLayer); }});
    steps.push_back({"the right button again", [](DemoPlayer& p) { p.rightClick(kMenuClickX, kMenuClickY); },
                     demoClosed(kDemoMenuLayer)});
    steps.push_back({"answer 2", demoKeyAndClicks('2'), [] { return demoBlock() == kDemoNoBlockId; }});
    steps.push_back({"the last line", [](DemoPlayer& p) { p.click(kDemoMessageX, kDemoMessageY); },
                     [] { return demoWaitingIn(kDemoLastMessage); }});
    steps.push_back({"B", demoKeyOnce('B'), [] { return demoLayerShown(kDemoBacklogLayer); }});
    steps.push_back({"the backlog shown whole", [](DemoPlayer&) {},
                     [&backlog, host, root] {
                         if (!DemoPlayer::waiting() || !demoLayerOpaque(kDemoBacklogLayer)) return false;
                         return demoTakeFrame(host + "backlog.png", root + "backlog.png", backlog);
                     }});
    steps.push_back({"Esc", [](DemoPlayer& p) { p.key(kDemoKeyEscape); }, demoClosed(kDemoBacklogLayer)});
    demoAppendQuit(steps);
    demoPlayToQuit(steps);
    ASSERT_FALSE(backlog.path.empty());
    const std::string background = std::string(DEMO_PNG_DIR) + "/bbg.png";
    for (const char* message : kDemoBacklogMessages) {
        SCOPED_TRACE(message);
        EXPECT_GT(demoDifference(backlog.path, background, message, true), 100);
    }
}

// The first layer of the demo's configuration layout, or -1 when the demo
// has none.
int configLayer() {
    std::ifstream layout(std::string(GAME_DIR) + "/demo/res/c/settings.layout.zpw");
    for (std::string line; std::getline(layout, line);)
        if (line.rfind("layers=", 0) == 0) return std::atoi(line.c_str() + 7);
    return -1;
}

// C opens the configuration screen of the demo's layout over Hana's first
// line, and Esc closes it back into that line; the game goes on.
TEST_F(DemoKeys, COpensTheConfigurationScreen) {
    const int layer = configLayer();
    if (layer < 0) GTEST_SKIP() << "the demo has no configuration layout (res\\c\\settings.layout.zpw)";
    std::vector<DemoPlayer::Step> steps = demoToFirstMessage();
    steps.push_back({"C", demoKeyOnce('C'), [layer] { return demoLayerShown(layer); }});
    steps.push_back({"Esc", [](DemoPlayer& p) { p.key(kDemoKeyEscape); }, demoClosed(layer)});
    steps.push_back({"Hana's first line again", [](DemoPlayer&) {}, [] { return demoWaitingIn(kDemoFirstMessage); }});
    demoAppendQuit(steps);
    demoPlayToQuit(steps);
}

// A quit (the window closed, say) while a screen of the demo waits ends
// the game as any quit does: the message wait itself, the configuration
// screen (C), the system menu (the right button, the message window hidden
// under it) and the configuration screen opened from the menu's button.
TEST_F(DemoKeys, AQuitWhileAScreenWaitsEndsTheGame) {
    const int config = configLayer();
    struct Row {
        const char* what;
        std::vector<DemoPlayer::Step> open;
    };
    const auto shownAndWaiting = [](int layer) {
        return [layer] { return demoLayerShown(layer) && DemoPlayer::waiting(); };
    };
    std::vector<Row> rows = {
        {"Hana's first line", {}},
        {"the system menu",
         {{"the right button", [](DemoPlayer& p) { p.rightClick(kMenuClickX, kMenuClickY); },
           shownAndWaiting(kDemoMenuLayer)}}},
    };
    if (config >= 0) {
        rows.push_back({"the configuration screen", {{"C", demoKeyOnce('C'), shownAndWaiting(config)}}});
        rows.push_back({"the configuration screen from the menu",
                        {{"the right button", [](DemoPlayer& p) { p.rightClick(kMenuClickX, kMenuClickY); },
                          shownAndWaiting(kDemoMenuLayer)},
                         {"the menu's configuration button", [](DemoPlayer& p) { p.click(kMenuConfigX, kMenuConfigY); },
                          shownAndWaiting(config)}}});
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::vector<DemoPlayer::Step> steps = demoToFirstMessage();
        steps.insert(steps.end(), row.open.begin(), row.open.end());
        steps.push_back({"the quit", [](DemoPlayer&) { DemoPlayer::manager()->requestQuit(); }, [] { return false; }});
        demoPlayToQuit(steps);
    }
}

// Quick save 0 and its slot record as python3 reads them: the header word
// 0x8000, the reserved word, protection type 1 (the demo's GUID) with a
// digest; in "qdb" three records, the first used and its memo the block's
// title "出会い", the others empty. Prints "ok" or what is amiss.
constexpr char kQuickSaveCheck[] = R"PY(
import struct, sys
folder = sys.argv[1]
faults = []
data = open(folder + 'q0', 'rb').read()
word, reserved, kind = struct.unpack_from('<III', data, 0)
digest = data[12:28]
if (word, reserved, kind) != (0x8000, 0, 1):
    faults.append('header %x %x %d' % (word, reserved, kind))
if digest == bytes(16):
    faults.append('no digest')
db = open(folder + 'qdb', 'rb').read()
at = 0
records = []
while at < len(db):
    key, tag, flag, length = struct.unpack_from('<IiiI', db, at)
    at += 16
    if tag != 0x7FFFFFFF or length < 1:
        faults.append('bad memo record')
        break
    records.append((key, db[at:at + length - 1]))
    at += length
if len(records) != 3:
    faults.append('%d records' % len(records))
elif records[0][0] == 0 or records[0][1] != '出会い'.encode('cp932'):
    faults.append('slot 0: %r' % (records[0],))
elif any(key != 0 for key, memo in records[1:]):
    faults.append('slots 1 and 2 used')
print('; '.join(faults) or 'ok')
)PY";

// F5 in Hana's first line writes quick save 0; answered on to her line of
// the second answer, F9 takes the game back to the first line with the
// registers it had there (no answer given yet), and the game goes on to
// its end.
TEST_F(DemoKeys, F5SavesQuicklyAndF9BringsTheSaveBack) {
    struct Seen {
        std::atomic<int> answerBefore{-1};
        std::atomic<int> block{-1};
        std::atomic<int> answer{-1};
        std::atomic<int> message{-1};
    } seen;
    const std::string q0 = userData() + "q0";
    std::vector<DemoPlayer::Step> steps = demoToFirstMessage();
    steps.push_back({"F5", demoKeyOnce(kDemoKeyF5), [q0] { return std::filesystem::exists(q0); }});
    steps.push_back({"answer 2", demoKeyAndClicks('2'), [&seen] {
                         if (demoBlock() != kDemoNoBlockId || !demoWaitingIn(kDemoNoMessage)) return false;
                         seen.answerBefore = demoRegister(kDemoAnswerRegister);
                         return true;
                     }});
    steps.push_back({"F9", demoKeyOnce(kKeyF9), [&seen] {
                         if (!demoWaitingIn(kDemoFirstMessage)) return false;
                         seen.block = demoBlock();
                         seen.answer = demoRegister(kDemoAnswerRegister);
                         seen.message = demoSystem()->getLastMessageId();
                         return true;
                     }});
    steps.push_back({"the messages and the offer's \"no\"", demoKeyAndClicks('2'), [] { return false; }});
    DemoPlayer player(steps);
    const int exitCode = runDemoGame();
    player.stop();
    EXPECT_GE(player.stepsReached(), 5u) << "stuck at " << player.stuckAt();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(seen.answerBefore.load(), 2);
    EXPECT_EQ(seen.block.load(), 10);
    EXPECT_EQ(seen.answer.load(), 0);
    EXPECT_EQ(seen.message.load(), kDemoFirstMessage);

    const std::string script = drive_.host() + "/quick-save.py";
    std::ofstream(script) << kQuickSaveCheck;
    EXPECT_EQ(commandOutput("/usr/bin/python3 '" + script + "' '" + userData() + "'"), "ok\n");
}

// F5 at the title's question writes quick save 0 there, and F9 at the
// same question loads it: the game comes back to the title's block and
// waits in its question again (and not in the gallery, which follows the
// block the title calls), and its answer starts the story.
TEST_F(DemoKeys, ASaveMadeAtTheTitleLoadsBackToTheTitle) {
    // The title's own block, and the register that names the block a load
    // has just restored.
    constexpr int kTitleBlock = 2;
    constexpr int kRestoredBlockRegister = 3;
    std::atomic<bool> galleryShown{false};
    std::atomic<int> restored{-1};
    const auto atTheTitle = [&galleryShown] {
        if (demoLayerShown(kDemoGalleryPageLayer)) galleryShown = true;
        return DemoPlayer::waiting() && demoRegister(kDemoTitleRegister) == 0;
    };
    const std::string q0 = userData() + "q0";
    std::vector<DemoPlayer::Step> steps = {
        {"the title's question", [](DemoPlayer&) {}, atTheTitle},
        {"F5", demoKeyOnce(kDemoKeyF5), [q0] { return std::filesystem::exists(q0); }},
        {"F9", demoKeyOnce(kKeyF9),
         [atTheTitle, &restored] {
             if (!atTheTitle() || demoRegister(kRestoredBlockRegister) != demoBlock()) return false;
             restored = demoBlock();
             return true;
         }},
    };
    for (const DemoPlayer::Step& step : demoToFirstMessage()) steps.push_back(step);
    demoAppendQuit(steps);
    demoPlayToQuit(steps);
    EXPECT_EQ(restored.load(), kTitleBlock);
    EXPECT_FALSE(galleryShown.load());
}

// K skips what the player has read: her two lines, read once up to the
// question and brought back by F9 from a quick save of the first, go by
// by themselves up to the question. After answer 2, A in her line
// switches automatic play on (and goes on, as a click does); her last
// line then goes on to the offer without a click once its voice has
// ended, and A again switches it off before the offer's "no".
TEST_F(DemoKeys, KSkipsToTheQuestionAndAPlaysOnByItself) {
    constexpr int kOfferBlock = 45;
    std::atomic<int> offerBlock{-1};
    std::atomic<bool> autoOn{false};
    const std::string q0 = userData() + "q0";
    std::vector<DemoPlayer::Step> steps = demoToFirstMessage();
    steps.push_back({"F5", demoKeyOnce(kDemoKeyF5), [q0] { return std::filesystem::exists(q0); }});
    steps.push_back({"her lines read", [](DemoPlayer& p) { p.click(kDemoMessageX, kDemoMessageY); },
                     [] { return demoLayerShown(kQuestionLayer) && DemoPlayer::waiting(); }});
    steps.push_back({"F9", demoKeyOnce(kKeyF9), [] { return demoWaitingIn(kDemoFirstMessage); }});
    steps.push_back({"K", demoKeyOnce('K'), [] { return demoLayerShown(kQuestionLayer) && DemoPlayer::waiting(); }});
    steps.push_back({"answer 2", [](DemoPlayer& p) { p.key('2'); }, [] { return demoWaitingIn(kDemoNoMessage); }});
    steps.push_back({"A", demoKeyOnce('A'), [] {
                         return demoSystem() != nullptr && demoSystem()->getLastMessageId() == kDemoLastMessage;
                     }});
    steps.push_back({"her last line left by itself", [](DemoPlayer&) {},
                     [&offerBlock, &autoOn] {
                         if (!demoLayerShown(kQuestionLayer) || !DemoPlayer::waiting()) return false;
                         offerBlock = demoBlock();
                         autoOn = demoSystem()->isAutoMessage();
                         return true;
                     }});
    steps.push_back({"A again and the offer's \"no\"",
                     [round = 0](DemoPlayer& p) mutable { p.key(round++ == 0 ? 'A' : '2'); }, [] { return false; }});
    DemoPlayer player(steps);
    // The voices end as soon as they are written: the wait automatic play
    // keeps after a voiced line starts at its end.
    pf::setCaptureFast(true);
    const int exitCode = runDemoGame();
    player.stop();
    EXPECT_GE(player.stepsReached(), 8u) << "stuck at " << player.stuckAt();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(offerBlock.load(), kOfferBlock);
    EXPECT_TRUE(autoOn.load());
}

// P in Hana's first line, once it is printed, writes one PNG into the user
// folder's "shots": pngcheck finds it sound, and it is the frame the view
// composed there (resized to the shot's size) within 30 dB.
TEST_F(DemoKeys, PWritesTheScreenAsAPngIntoShots) {
    DemoFrame frame;
    const std::string host = drive_.host() + "/";
    const std::string root = drive_.root();
    const std::string shots = userData() + "shots";
    const auto shotCount = [shots] {
        std::error_code error;
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(shots, error))
            if (entry.path().extension() == ".png") ++count;
        return count;
    };
    std::vector<DemoPlayer::Step> steps = demoToFirstMessage();
    steps.push_back({"the line printed", [](DemoPlayer&) {}, demoPrintedAt([] { return demoWaitingIn(kDemoFirstMessage); })});
    steps.push_back({"the frame", [](DemoPlayer&) {},
                     [&frame, host, root] { return demoTakeFrame(host + "frame.png", root + "frame.png", frame); }});
    steps.push_back({"P", demoKeyOnce('P'), [shotCount] { return shotCount() > 0; }});
    demoAppendQuit(steps);
    DemoPlayer player(steps);
    const int exitCode = runDemoGame();
    player.stop();
    EXPECT_GE(player.stepsReached(), 5u) << "stuck at " << player.stuckAt();
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(shotCount(), 1);
    std::string shot;
    for (const auto& entry : std::filesystem::directory_iterator(shots)) shot = entry.path().string();
    EXPECT_EQ(std::system(("pngcheck -q '" + shot + "' >/dev/null").c_str()), 0);
    ASSERT_FALSE(frame.path.empty());
    const std::string size = commandOutput("identify -format '%wx%h' '" + shot + "'");
    const std::string psnr = commandOutput("compare -metric PSNR '" + shot + "' \\( '" + frame.path + "' -resize " +
                                           size + "! \\) null: 2>&1");
    EXPECT_TRUE(psnr.rfind("inf", 0) == 0 || std::atof(psnr.c_str()) >= 30.0) << psnr;
}

// The shortcut file that saving the shipped bindings gives, as python3
// writes it: the keys by key word, then the right button, one entry each,
// counted from key000, each with its name after two tabs. With a second
// argument, the file with the S key's action made that id.
constexpr char kShortcutText[] = R"PY(
import sys
source = sys.argv[1]
rebind_s = int(sys.argv[2]) if len(sys.argv) > 2 else None
names = {1: 'L-CLICK', 2: 'R-CLICK', 4: 'M-CLICK', 8: 'BS', 9: 'TAB', 13: 'ENTER', 27: 'ESC', 32: 'SP',
         33: 'P-UP', 34: 'P-DN', 37: '\u2190', 38: '\u2191', 39: '\u2192', 40: '\u2193', 45: 'INS', 46: 'DEL'}
names.update({c: chr(c) for c in range(48, 58)})
names.update({c: chr(c) for c in range(65, 91)})
names.update({111 + n: 'F%d' % n for n in range(1, 25)})
entries = {}
for line in open(source, encoding='ascii'):
    line = line.rstrip('\n')
    if line and not line.startswith(';') and '=' in line:
        key, value = line.split('=', 1)
        entries[key] = value.split('\t', 1)[0]
keys, rbutton = {}, None
i = 0
while 'key%03d' % i in entries:
    fields = [f.strip() for f in entries['key%03d' % i].split(',', 7)]
    word = int(fields[0], 0)
    binding = [word, int(fields[1], 0)] + [int(f) for f in fields[2:7]] + [fields[7]]
    if rebind_s is not None and word == 0x53:
        binding[2] = rebind_s
    if word == 2:
        rbutton = binding
    else:
        keys[word] = binding
    i += 1
out = []
for binding in [keys[word] for word in sorted(keys)] + ([rbutton] if rbutton else []):
    word, mask, action, p0, p1, p2, p3, text = binding
    name = ('SHIFT+' if word & 0x1000000 else '') + ('CTRL+' if word & 0x2000000 else '') + names.get(word & 0xFF, '')
    out.append('key%03d=0x%x,0x%x,%d,%d,%d,%d,%d,%s\t\t; %s\n' % (len(out), word, mask, action, p0, p1, p2, p3,
                                                                text, name))
sys.stdout.write(''.join(out))
)PY";

// A run ended at the title by Esc and "yes" writes the player's
// "shortcut.user.zpw": python3's text of the shipped bindings. With S
// bound to the load screen (103) in that file, the next run's S opens the
// load screen and not the save screen.
TEST_F(DemoKeys, TheGameWritesThePlayersBindingsAndReadsThemOnTheNextRun) {
    const std::string host = drive_.host() + "/";
    const std::string script = host + "shortcut-text.py";
    std::ofstream(script) << kShortcutText;
    const std::string shipped = std::string(GAME_DIR) + "/demo/res/c/shortcut.init.zpw";
    const std::string user = userData() + "shortcut.user.zpw";
    {
        std::vector<DemoPlayer::Step> steps;
        demoAppendQuit(steps);
        DemoPlayer player(steps);
        EXPECT_EQ(runDemoGame(), 0);
        player.stop();
        EXPECT_GE(player.stepsReached(), 1u) << "stuck at " << player.stuckAt();
    }
    const std::string expected = commandOutput("/usr/bin/python3 '" + script + "' '" + shipped + "'");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(demoReadFile(user), expected);

    const std::string rebound = commandOutput("/usr/bin/python3 '" + script + "' '" + shipped + "' 103");
    std::ofstream(user, std::ios::binary) << rebound;
    std::atomic<bool> saveShown{false};
    std::vector<DemoPlayer::Step> steps = demoToFirstMessage();
    steps.push_back({"S", demoKeyOnce('S'), [&saveShown] {
                         if (demoSaveScreenShown()) saveShown = true;
                         return demoLoadScreenShown();
                     }});
    steps.push_back({"Esc", [](DemoPlayer& p) { p.key(kDemoKeyEscape); }, demoClosed(kDemoLoadLayer)});
    demoAppendQuit(steps);
    DemoPlayer player(steps);
    EXPECT_EQ(runDemoGame(), 0);
    player.stop();
    EXPECT_GE(player.stepsReached(), 5u) << "stuck at " << player.stuckAt();
    EXPECT_FALSE(saveShown.load());
    // The run wrote the player's bindings back as it read them.
    EXPECT_EQ(demoReadFile(user), rebound);
}

// A desktop's logout (SIGTERM) while the title waits ends the game the
// normal way, without the quit question: exit code 0, the window's
// "config.zpw" and the player's "shortcut.user.zpw" written as on a quit.
TEST_F(DemoKeys, SigtermAtTheTitleWritesTheSettingsAndEndsWithZero) {
    const std::string user = userData() + "shortcut.user.zpw";
    const std::string config = userData() + "config.zpw";
    std::vector<DemoPlayer::Step> steps;
    steps.push_back({"the title waiting", [](DemoPlayer&) {}, [] { return DemoPlayer::waiting(); }});
    steps.push_back({"SIGTERM", [sent = false](DemoPlayer&) mutable {
                         if (!sent) std::raise(SIGTERM);
                         sent = true;
                     },
                     [] { return false; }});
    DemoPlayer player(steps);
    EXPECT_EQ(runDemoGame(), 0);
    player.stop();
    EXPECT_GE(player.stepsReached(), 1u) << "stuck at " << player.stuckAt();
    EXPECT_FALSE(demoReadFile(user).empty());
    EXPECT_FALSE(demoReadFile(config).empty());
}

// A "shortcut.user.zpw" of random bytes: the game says so once, its
// keys are the shipped ones (S opens the save screen), and on the way out
// the file is kept as "shortcut.user.zpw.bad" while the player's file is
// written anew with the shipped bindings.
TEST_F(DemoKeys, AnUnreadableBindingsFileKeepsTheKeysAndIsKept) {
    const std::string host = drive_.host() + "/";
    const std::string script = host + "shortcut-text.py";
    std::ofstream(script) << kShortcutText;
    const std::string shipped = std::string(GAME_DIR) + "/demo/res/c/shortcut.init.zpw";
    const std::string user = userData() + "shortcut.user.zpw";
    std::filesystem::create_directories(userData());
    std::string junk;
    for (unsigned k = 0, x = 222; k < 4096; ++k) {
        x = x * 1103515245u + 12345u;
        junk += static_cast<char>(x >> 16);
    }
    std::ofstream(user, std::ios::binary) << junk;
    std::vector<DemoPlayer::Step> steps = demoToFirstMessage();
    steps.push_back({"S", demoKeyOnce('S'), [] { return demoSaveScreenShown() && DemoPlayer::waiting(); }});
    steps.push_back({"Esc", [](DemoPlayer& p) { p.key(kDemoKeyEscape); }, demoClosed(kDemoSaveLayer)});
    demoAppendQuit(steps);
    std::vector<std::string> said;
    {
        platform::testing::DebugCapture capture;
        demoPlayToQuit(steps);
        for (const std::string& line : capture.lines())
            if (line.find("shortcut.user.zpw") != std::string::npos) said.push_back(line);
    }
    // Once, in the game's language, naming the file and where it is kept.
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], user + "は\nキー設定として読み込めません。ゲームのキー設定を使います。\n"
                                "このファイルは次の名前で残しました：" + user + ".bad\n");
    EXPECT_EQ(demoReadFile(user + ".bad"), junk);
    const std::string expected = commandOutput("/usr/bin/python3 '" + script + "' '" + shipped + "'");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(demoReadFile(user), expected);
}

}  // namespace
