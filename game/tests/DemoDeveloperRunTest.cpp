// The demo's developer run: `game /E 1` played in process at level 0 on the
// fake clock. Its scene "_posit" switches the debug console on and opens it
// on the console socket (the game has no terminal), where python3 reads
// register 100 and the layers in use and leaves with "exit"; python3 stands
// in for the editor program on the editor bridge while the player drops the
// demo's town picture from res\g\ev\ on the position editor, moves it with
// two arrow keys and saves a scene, whose text block python3 reads back;
// Escape ends the editor and the game ends with 0. A normal run makes no
// console socket, even with a key bound to the console's action.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "devtools/tests/SceneTextScript.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "game/tests/DemoGameFixture.h"
#include "platform/testing/CommandOutput.h"
#include "platform/testing/DebugCapture.h"
#include "platform/windows/Keyboard.h"
#include "system/PelorinSystem.h"

namespace {

using namespace demo_game;

using platform::testing::commandOutput;

// The position editor's layers: its tool panel, its information panel,
// the two guide lines.
constexpr int kDevRunPanel = 209;
constexpr int kDevRunInfo = 210;
constexpr int kDevRunGuides[] = {213, 214};
// The town picture (1024 x 768, larger than the view) and its file under
// the game's folder.
constexpr int kDevRunPicture = 302;
constexpr char kDevRunPictureFile[] = "res/g/ev/03/0302.gyu";
// The tool panel's save button (24): the panel stands 140 from the right
// of the 800-wide view, the button at (1, 199) in it.
constexpr int kDevRunSaveX = 800 - 140 + 1 + 8;
constexpr int kDevRunSaveY = 199 + 8;
// Where the player drops the picture.
constexpr int kDevRunDropX = 300;
constexpr int kDevRunDropY = 300;

PelorinSystem* devRunSystem() { return dynamic_cast<PelorinSystem*>(UxAdvSystem::current()); }

bool devRunLayerInUse(int layer) {
    FCUlvex* owner = FCUlvex::instance();
    FCLayerViewport* view = owner != nullptr ? owner->getHostBlock().mainViewport.load() : nullptr;
    if (view == nullptr) return false;
    FCLock hold(view->getViewportLock());
    return view->isLayerInUse(layer);
}

// The clip rectangle of the background picture, when one is shown.
bool devRunClip(FCRect& out) {
    PelorinSystem* system = devRunSystem();
    if (system == nullptr || !system->isPrepareWork24()) return false;
    out = system->getClipRect();
    return true;
}

// How long the test waits for the game or a python3 program at most: a
// bound for a loaded machine, not a pace the test counts on.
constexpr std::chrono::minutes kDevRunPatience{2};

// The start of the python3 programs that talk to the game over one of its
// sockets, started once the game listens there: the socket's path is the
// first argument; `s` is connected to it and `mode` holds its permission
// bits.
constexpr char kDevRunSocketClient[] = R"PY(
import os, socket, stat, struct, sys
path = sys.argv[1]
mode = oct(stat.S_IMODE(os.stat(path).st_mode))
s = socket.socket(socket.AF_UNIX)
s.settimeout(300)
s.connect(path)
)PY";

// The console's client: tells the socket's mode, reads the banner, asks
// for register 100 and the layers in use, and leaves with "exit"; it
// prints each answer's lines, the layer numbers listed, and what came
// before the console closed the connection after "exit".
constexpr char kDevRunConsoleScript[] = R"PY(
print('mode', mode)
pending = b''
def answer():
    global pending
    while not pending.endswith(b'\n>'):
        chunk = s.recv(65536)
        if not chunk:
            sys.exit('the console closed early')
        pending += chunk
    lines = pending[:-1].decode('utf-8').splitlines()
    pending = b''
    return lines
banner = answer()
print('banner', banner[1])
s.sendall(b'get reg R100\n')
for line in answer():
    print('reg', line)
s.sendall(b'get layer\n')
lines = answer()
print('layer', lines[0])
print('layers', ' '.join(line.strip().split('.')[0] for line in lines[1:] if line.startswith('    ')))
s.sendall(b'exit\n')
rest = b''
while True:
    chunk = s.recv(65536)
    if not chunk:
        break
    rest += chunk
print('closed', len(rest))
)PY";

// The editor program's double on the editor bridge: connected, it prints
// every frame the game sends it until the game closes the socket.
constexpr char kDevRunEditorScript[] = R"PY(
print('connected', flush=True)
pending = b''
while True:
    chunk = s.recv(65536)
    if not chunk:
        break
    pending += chunk
    while len(pending) >= 16:
        message, w, l, n = struct.unpack_from('<4I', pending)
        if len(pending) < 16 + n:
            break
        print('frame', hex(message), flush=True)
        pending = pending[16 + n:]
print('closed', flush=True)
)PY";

// The test's standard input is not a terminal while the game runs, so the
// console takes its socket (a terminal the test was started from would be
// taken instead).
class DevRunStdinAway {
public:
    DevRunStdinAway() : kept_(::dup(STDIN_FILENO)) {
        const int none = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (none >= 0) {
            ::dup2(none, STDIN_FILENO);
            ::close(none);
        }
    }
    ~DevRunStdinAway() {
        if (kept_ < 0) return;
        ::dup2(kept_, STDIN_FILENO);
        ::close(kept_);
    }
    DevRunStdinAway(const DevRunStdinAway&) = delete;
    DevRunStdinAway& operator=(const DevRunStdinAway&) = delete;

private:
    int kept_;
};

// A python3 program run on a thread of its own, once started; its output
// line by line.
class DevRunProgram {
public:
    DevRunProgram() = default;
    ~DevRunProgram() { join(); }
    DevRunProgram(const DevRunProgram&) = delete;
    DevRunProgram& operator=(const DevRunProgram&) = delete;

    // Once only.
    void start(const std::string& scriptPath, const std::string& argument) {
        if (thread_.joinable()) return;
        thread_ = std::thread([this, command = "/usr/bin/python3 '" + scriptPath + "' '" + argument + "' 2>&1"] {
            if (FILE* pipe = ::popen(command.c_str(), "r")) {
                char line[4096];
                while (std::fgets(line, sizeof line, pipe) != nullptr) append(line);
                ::pclose(pipe);
            }
            std::lock_guard<std::mutex> hold(lock_);
            ended_ = true;
            changed_.notify_all();
        });
    }
    void join() {
        if (thread_.joinable()) thread_.join();
    }
    bool printed(const std::string& line) {
        std::lock_guard<std::mutex> hold(lock_);
        return hasPrinted(line);
    }
    // Waits until the program has printed the line or ended, at most
    // kDevRunPatience.
    bool waitPrinted(const std::string& line) {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait_for(hold, kDevRunPatience, [&] { return hasPrinted(line) || ended_; });
        return hasPrinted(line);
    }
    std::string output() {
        std::lock_guard<std::mutex> hold(lock_);
        return output_;
    }

private:
    void append(const char* text) {
        std::lock_guard<std::mutex> hold(lock_);
        output_ += text;
        changed_.notify_all();
    }
    // Under lock_.
    bool hasPrinted(const std::string& line) const {
        return ("\n" + output_).find("\n" + line + "\n") != std::string::npos;
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::string output_;
    bool ended_ = false;
    std::thread thread_;
};

class DemoDeveloperRun : public DemoGame {
protected:
    std::string runtimeSocket(const char* kind) const {
        return drive_.host() + "/vantrel/" + kind + "-" + std::to_string(::getpid());
    }
    // A socket client's program written to the drive.
    std::string writeScript(const char* name, const char* body) const {
        const std::string path = drive_.host() + "/" + name;
        std::ofstream(path) << kDevRunSocketClient << body;
        return path;
    }
    // The user folder of an editor mode's run: its class name is the
    // game's with "EDIT" after it.
    std::string editorUserFolder() const { return drive_.host() + "/data/vantrel/VantrelDemoEDIT/userdata"; }
};

// The picture dropped on the view, as a file manager drops it.
void devRunDrop(const std::string& hostPath) {
    pf::POINT point{kDevRunDropX, kDevRunDropY};
    pf::ClientToScreen(DemoPlayer::viewWindow(), &point);
    pf::routeDrop({hostPath}, point);
}

// The first scene file in the folder ("" while there is none; the picture
// is written under a temporary name first).
std::string devRunScene(const std::string& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".gyu") return entry.path().string();
    return "";
}

TEST_F(DemoDeveloperRun, TheConsoleAnswersAndTheEditorSavesTheDroppedPicture) {
    const DevRunStdinAway stdinAway;
    // The console thread tells where it listens once its socket takes
    // clients.
    const platform::testing::DebugCapture debug;
    const std::string consoleScript = writeScript("console.py", kDevRunConsoleScript);
    const std::string editorScript = writeScript("editor.py", kDevRunEditorScript);
    DevRunProgram editor;
    std::string console;
    std::atomic<bool> consoleDone{false};
    std::atomic<bool> editorConnected{false};
    FCRect dropped;
    FCRect moved;
    FCRect saved;
    std::string scene;
    const std::string picture = drive_.host() + "/prog/demo/" + kDevRunPictureFile;
    DemoPlayer player({
        // The editor waits without end for its first input: the editor
        // program's connection is waited for here. The game listens on the
        // editor bridge from the start of an editor mode's run.
        {"the position editor and its editor program", [](DemoPlayer&) {},
         [&] {
             if (!devRunLayerInUse(kDevRunPanel) || !DemoPlayer::waiting()) return false;
             editor.start(editorScript, runtimeSocket("editor"));
             editorConnected = editor.waitPrinted("connected");
             return true;
         }},
        // The conversation runs while the editor waits: the game answers
        // each command there. The scene opened the console before the
        // editor; its thread may still be making the socket.
        {"the console's conversation", [](DemoPlayer&) {},
         [&] {
             if (!consoleDone.load()) {
                 const std::string opened = debug.waitForLine("debug console: ", kDevRunPatience);
                 console = opened.rfind("debug console: connect to ", 0) == 0
                               ? commandOutput("/usr/bin/python3 '" + consoleScript + "' '" +
                                               runtimeSocket("console") + "' 2>&1")
                               : "the console did not open: " + opened;
                 consoleDone = true;
             }
             return true;
         }},
        {"the town picture dropped", [&picture](DemoPlayer&) { devRunDrop(picture); },
         [&dropped] { return DemoPlayer::waiting() && devRunClip(dropped); }},
        {"the right arrow", [](DemoPlayer& p) { p.key(pf::VK_RIGHT); },
         [&dropped, &moved] { return devRunClip(moved) && !(moved == dropped); }},
        {"the down arrow", [](DemoPlayer& p) { p.key(pf::VK_DOWN); },
         [&moved, &saved] { return devRunClip(saved) && !(saved == moved); }},
        {"the scene saved", [](DemoPlayer& p) { p.click(kDevRunSaveX, kDevRunSaveY); },
         [&] {
             scene = devRunScene(editorUserFolder() + "/posit");
             return !scene.empty();
         }},
        {"Escape", [](DemoPlayer& p) { p.key(pf::VK_ESCAPE); }, [] { return false; }},
    });
    const int exitCode = runDemoGame(nullptr, "/E 1");
    player.stop();
    editor.join();
    // The run's debug output goes to the capture: it is shown when the run
    // did not get through.
    std::string debugOutput;
    for (const std::string& line : debug.lines()) debugOutput += line;
    EXPECT_GE(player.stepsReached(), 6u) << "stuck at " << player.stuckAt() << "\n" << debugOutput;
    EXPECT_EQ(exitCode, 0);

    // The console: its socket private to the user, register 100 as the
    // script set it, the editor's layers among those in use; "exit" ends
    // the console, which closes the connection, and its socket goes.
    SCOPED_TRACE(console);
    std::istringstream lines(console);
    std::vector<std::string> said;
    for (std::string line; std::getline(lines, line);) said.push_back(line);
    ASSERT_GE(said.size(), 6u);
    EXPECT_EQ(said[0], "mode 0o600");
    EXPECT_EQ(said[1], "banner Vantrel SYSTEM CONSOLE ver.2013.06.03");
    EXPECT_EQ(said[2], "reg   * R100 = 202");
    EXPECT_EQ(said[3], "layer   * 使用レイヤー一覧");
    std::istringstream listed(said[4].substr(said[4].find(' ') + 1));
    std::vector<int> layers;
    for (int layer = 0; listed >> layer;) layers.push_back(layer);
    for (int layer : {kDevRunPanel, kDevRunInfo, kDevRunGuides[0], kDevRunGuides[1]})
        EXPECT_NE(std::find(layers.begin(), layers.end(), layer), layers.end()) << layer;
    EXPECT_EQ(said[5], "closed 0");
    EXPECT_FALSE(std::filesystem::exists(runtimeSocket("console")));

    // The editor program was there for the drop and stayed connected to
    // the end of the run.
    EXPECT_TRUE(editorConnected.load()) << editor.output();
    EXPECT_TRUE(editor.printed("closed")) << editor.output();

    // The picture was dropped whole, then moved by a step across and one
    // down.
    EXPECT_EQ(dropped, FCRect(0, 0, 800, 600));
    EXPECT_EQ(moved.getLeft(), dropped.getLeft() + 1);
    EXPECT_EQ(saved.getTop(), moved.getTop() + 1);

    // The scene: a plain text of the moment, the target (the picture) and
    // the position text, whose picture section is the picture's id and
    // where it stood when the scene was saved.
    ASSERT_FALSE(scene.empty());
    std::istringstream text(pythonSceneText(scene));
    std::string head, time, target, position;
    std::getline(text, head);
    std::getline(text, time);
    std::getline(text, target);
    std::getline(text, position);
    EXPECT_EQ(head, "1 1024 3");
    EXPECT_EQ(target, "1," + std::to_string(kDevRunPicture) + ",-1,-1,-1,-12345,-1");
    const std::string cg = std::to_string(kDevRunPicture) + "," + std::to_string(saved.getLeft()) + "," +
                           std::to_string(saved.getTop()) + "," + std::to_string(saved.getWidth()) + "," +
                           std::to_string(saved.getHeight());
    EXPECT_EQ(position.substr(0, 4 + cg.size() + 1), "4,0;" + cg + ";") << position;
}

// The title's script with a key (Q) bound to the console's action in the
// message and question waits, assembled as the build assembles it.
constexpr char kDevRunConsoleKey[] = "DEFKEY1/2 | \"81,282,3,-1,0,0,0,*\"\n";
constexpr int kDevRunKeyQ = 0x51;

// A normal run, even with a key bound to open the console and pressed at
// the title, keeps the console switched off: no console opens and no
// socket is made; the game goes on to its end.
TEST_F(DemoDeveloperRun, ANormalRunMakesNoConsoleSocket) {
    std::ifstream source(std::string(EXAMPLES_DIR) + "/demo/kbq/start.txt");
    std::ostringstream original;
    original << source.rdbuf();
    std::string start = original.str();
    // The key goes in after the title has loaded the demo's bindings, which
    // replace the table.
    const std::string bindings = "ACTION | \"269,";
    const std::size_t at = start.find(bindings);
    ASSERT_NE(at, std::string::npos);
    start.insert(start.find('\n', at) + 1, kDevRunConsoleKey);
    const std::string prog = drive_.host() + "/prog";
    std::ofstream(drive_.host() + "/start.txt", std::ios::binary) << start;
    const std::string assemble = std::string("'") + KBQTOOL_PATH + "' asm --ini '" + prog + "/demo/Vantrel.ini' --picture '" +
                                 prog + "/keys/key152.bmp' '" + drive_.host() + "/start.txt' '" + prog +
                                 "/demo/kbq/start.kbq' >/dev/null 2>&1";
    ASSERT_EQ(std::system(assemble.c_str()), 0);

    const DevRunStdinAway stdinAway;
    struct Seen {
        std::atomic<int> bound{-1};
        std::atomic<int> switchedOn{-1};
        std::atomic<int> opened{-1};
        std::atomic<int> socket{-1};
    } seen;
    int presses = 0;
    DemoPlayer player({
        {"Q at the title", [&presses](DemoPlayer& p) { p.key('Q'); ++presses; },
         [&] {
             PelorinSystem* system = devRunSystem();
             if (presses == 0 || system == nullptr || !DemoPlayer::waiting()) return false;
             const auto binding = system->getKeyBindings().find(kDevRunKeyQ);
             seen.bound = binding != system->getKeyBindings().end() ? binding->second.action().getId() : 0;
             seen.switchedOn = system->isEnableConsole() ? 1 : 0;
             seen.opened = system->isOpenConsole() ? 1 : 0;
             std::error_code error;
             seen.socket = std::filesystem::exists(runtimeSocket("console"), error) ? 1 : 0;
             return true;
         }},
        {"the title's answer", [](DemoPlayer& p) { p.key('1'); }, [] { return demoRegister(500) == 1; }},
        {"Q at a message, then the messages and the offer's \"no\"",
         [round = 0](DemoPlayer& p) mutable {
             const char keys[] = {'Q', '2'};
             if (round % 3 == 2) {
                 p.click(600, 520);
             } else {
                 p.key(keys[round % 3]);
             }
             ++round;
         },
         [] { return false; }},
    });
    const int exitCode = runDemoGame();
    player.stop();
    EXPECT_GE(player.stepsReached(), 2u) << "stuck at " << player.stuckAt();
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(seen.bound.load(), 282) << "the key is bound to the console's action";
    EXPECT_EQ(seen.switchedOn.load(), 0);
    EXPECT_EQ(seen.opened.load(), 0);
    EXPECT_EQ(seen.socket.load(), 0);
    std::error_code error;
    EXPECT_FALSE(std::filesystem::exists(runtimeSocket("console"), error));
    // Nothing of the console was ever made in the runtime folder.
    for (const auto& entry : std::filesystem::directory_iterator(drive_.host() + "/vantrel", error))
        EXPECT_EQ(entry.path().filename().string().rfind("console-", 0), std::string::npos) << entry.path();
}

}  // namespace
