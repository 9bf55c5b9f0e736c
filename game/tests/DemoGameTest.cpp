// The demo game in process, at level 0: the program started without words
// in an empty folder runs the demo's scenario module beside it, which
// prints its line, plays its chime and waits; the frame at the wait is the
// pictures composed (ImageMagick's composite is the oracle) with ink where
// the line is printed, the wave output holds the chime's samples, and one
// click ends the first scene: it quick-saves a register and the second
// scene loads the save and prints the register (the save's header carries
// hashlib's digest of the demo's GUID, the quick slots' database its key
// and memo), and the game ends with 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "foundation/FCLock.h"
#include "game/ProgramStart.h"
#include "game/UxGameHostWindow.h"
#include "game/WinMain.h"
#include "game/tests/DemoProgramFolder.h"
#include "host/FCUlvex.h"
#include "host/GpuPresenter.h"
#include "host/HostServices.h"
#include "platform/files/FileOps.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/DebugCapture.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/TempDrive.h"
#include "platform/windows/WindowMessages.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Where the demo's scene puts the figure and prints its line.
constexpr int kDemoFigureX = 520;
constexpr int kDemoFigureY = 150;
// The print area, corners included.
constexpr char kDemoTextArea[] = "40,500 759,559";

// Debian's python3, which has numpy, before another one on the path.
std::string demoPython() {
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

std::unique_ptr<GpuPresenter> demoWithoutPresenter() {
    return nullptr;
}

// The viewport's composed picture as a binary PPM file.
bool writeFramePpm(FCLayerViewport& viewport, const std::string& path) {
    FCLock hold(viewport.getViewportLock());
    FCVSurface24& frame = viewport.getSurface();
    const int width = frame.getWidth();
    const int height = std::abs(frame.getHeight());
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const pf::DWORD pixel = *frame.pixelAddress(x, y);
            const char rgb[3] = {static_cast<char>((pixel >> 16) & 0xFF), static_cast<char>((pixel >> 8) & 0xFF),
                                 static_cast<char>(pixel & 0xFF)};
            out.write(rgb, 3);
        }
    }
    return static_cast<bool>(out);
}

int demoShell(const std::string& command) {
    return std::system(command.c_str());
}

std::string demoShellOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[256];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// Until the wave output has played the chime's 0.6 s (the first sound
// and a second after it), or the limit; woken as the capture grows.
void waitForChime(std::chrono::steady_clock::time_point limit) {
    constexpr std::size_t kSecondOfBytes = 44100 * 4;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now());
    pf::waitForCapture(
        [] {
            const std::vector<pf::BYTE> played = pf::capturedSound(pf::SoundStream::WaveOut);
            const auto first = std::find_if(played.begin(), played.end(), [](pf::BYTE b) { return b != 0; });
            return first != played.end() && static_cast<std::size_t>(played.end() - first) > kSecondOfBytes;
        },
        left);
}

TEST(DemoGame, WithoutWordsTheDemoPrintsPlaysAndEndsOnAClick) {
    platform::testing::TempDrive drive;
    // The program's folder as the build makes it.
    const game::test::DemoProgramFolder folder(drive);
    ASSERT_TRUE(pf::CreateDirectoryA((drive.root() + "empty").c_str()));
    ASSERT_TRUE(pf::SetCurrentDirectoryA((drive.root() + "empty").c_str()));
    ASSERT_TRUE(enterDemoFolder());
    pf::setSoundBackend(pf::SoundBackend::Capture);
    pf::clearCapturedSound();
    // No GPU at level 0: the warning comes first.
    const HostServices::GpuPresenterFactory previous = HostServices::installGpuPresenterFactory(&demoWithoutPresenter);
    platform::testing::DialogScript::instance().expect(911).press(pf::IDOK);

    // Once the scene waits for its click: the frame, then the click. The
    // player is woken by the arming of the wait, and looks a second at a
    // time whether the game ended without one.
    const std::string frame = drive.host() + "/frame.ppm";
    std::atomic<bool> stop{false};
    std::atomic<bool> framed{false};
    std::atomic<bool> clicked{false};
    std::thread player([&] {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(180);
        while (!stop && std::chrono::steady_clock::now() < limit) {
            if (!FCUlvex::waitForArmedInput(1000)) continue;
            FCUlvex* manager = FCUlvex::instance();
            FCLayerViewport* viewport = manager != nullptr ? manager->getHostBlock().mainViewport.load() : nullptr;
            if (viewport != nullptr && manager->isInputArmed()) {
                // The last frame of the print reaches the picture on the
                // next work tick; the chime plays out by the clock.
                waitForChime(limit);
                framed = writeFramePpm(*viewport, frame);
                const pf::HWND window = manager->getHostBlock().mainViewportWindow.load();
                const pf::LPARAM point = pf::MAKELPARAM(400, 300);
                pf::PostMessageA(window, pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, point);
                pf::PostMessageA(window, pf::WM_LBUTTONUP, 0, point);
                clicked = true;
                return;
            }
            // Armed before the viewport was made: a little later.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    UxGameHostWindow::holdEngine(false);
    platform::testing::DebugCapture debug;
    const int exitCode = WinMain(nullptr, nullptr, "", pf::SW_SHOWNORMAL);
    UxGameHostWindow::holdEngine(true);
    // The run leaves no quit behind for the loops of later tests.
    for (pf::MSG quit{}; pf::PeekMessageA(&quit, nullptr, pf::WM_QUIT, pf::WM_QUIT, pf::PM_REMOVE);) {
    }
    stop = true;
    player.join();
    HostServices::installGpuPresenterFactory(previous);
    pf::settleSoundOutputs();
    const std::vector<pf::BYTE> output = pf::capturedSound(pf::SoundStream::WaveOut);
    pf::resetSoundSettings();

    EXPECT_EQ(exitCode, 0);
    const std::vector<std::string> lines = debug.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "register 7 = 1234\n"), lines.end())
        << "the second scene prints the register the quick save kept";
    const std::string user = drive.host() + "/data/vantrel/VantrelDemo/userdata/";
    const std::string saveCheck =
        "import hashlib,struct,sys\n"
        "g=[l.split('=',1)[1].strip() for l in open(sys.argv[1]) if l.startswith('GUID=')][0].encode()\n"
        "q=open(sys.argv[2],'rb').read();w=sys.argv[4].encode()\n"
        "print(q[:12]==struct.pack('<III',0x8000,0,1),q[12:28]==hashlib.md5(g+w+g).digest())\n"
        "d=open(sys.argv[3],'rb').read();k,m,f,n=struct.unpack_from('<IiII',d,0)\n"
        "print(k!=0,d[16:16+n-1].decode())\n";
    EXPECT_EQ(demoShellOutput(demoPython() + " -c \"" + saveCheck + "\" '" + drive.host() + "/prog/demo/Vantrel.ini' '" +
                              user + "q0' '" + user + "qdb' " + UxAdvSystem::kSaveDataWord + " 2>&1"),
              "True True\nTrue Vantrel demo\n");
    ASSERT_TRUE(clicked) << "the scene never waited for its click";
    ASSERT_TRUE(framed);

    // Outside the print area the frame is the composite of the pictures;
    // inside it there is ink.
    const std::string demo = drive.host() + "/prog/demo/";
    const std::string expected = drive.host() + "/expected.png";
    ASSERT_EQ(demoShell("convert '" + demo + "background.png' '" + demo + "figure.png' -geometry +" +
                        std::to_string(kDemoFigureX) + "+" + std::to_string(kDemoFigureY) + " -composite '" +
                        expected + "'"),
              0);
    // ImageMagick masks the print area in both, and compares them whole
    // and there.
    const std::string work = drive.host() + "/";
    for (const char* name : {"frame", "expected"}) {
        const std::string source = std::string(name) == "frame" ? frame : expected;
        ASSERT_EQ(demoShell("convert '" + source + "' -fill black -draw 'rectangle " + kDemoTextArea + "' '" + work +
                            name + "-outside.png'"),
                  0);
        ASSERT_EQ(demoShell("convert '" + source + "' -crop 720x60+40+500 +repage '" + work + name + "-inside.png'"),
                  0);
    }
    const auto differing = [&](const char* part) {
        return demoShellOutput("compare -metric AE -fuzz 1% '" + work + "frame-" + part + ".png' '" + work +
                               "expected-" + part + ".png' null: 2>&1");
    };
    const std::string outside = differing("outside");
    EXPECT_EQ(outside, "0") << "pixels that differ outside the print area";
    const std::string inside = differing("inside");
    EXPECT_GT(std::atoi(inside.c_str()), 200) << "ink in the print area";

    // The chime went out: python3 with numpy finds the file's samples in
    // what the wave output played (the best-matching offset, correlated).
    const std::string played = drive.host() + "/played.raw";
    std::ofstream(played, std::ios::binary).write(reinterpret_cast<const char*>(output.data()),
                                                   static_cast<std::streamsize>(output.size()));
    const std::string script = drive.host() + "/chime-check.py";
    std::ofstream(script) << "import sys, wave, numpy as np\n"
                             "w = wave.open(sys.argv[1]); ref = np.frombuffer(w.readframes(w.getnframes()), '<i2')"
                             ".astype(float)\n"
                             // A late mixer on a loaded machine leaves gaps of
                             // silence in the paced output: runs of 64 silent
                             // frames go from both before they are compared,
                             // and the file's silent ends.
                             "def sounding(x):\n"
                             "    fr = x.reshape(-1, 2); quiet = (fr == 0).all(1)\n"
                             "    edges = np.flatnonzero(np.diff(np.concatenate(([0], quiet.astype(int), [0]))))\n"
                             "    keep = np.ones(len(fr), bool)\n"
                             "    for a, b in zip(edges[::2], edges[1::2]):\n"
                             "        if b - a >= 64 or a == 0 or b == len(fr): keep[a:b] = False\n"
                             "    return fr[keep].reshape(-1)\n"
                             "ref = sounding(ref)\n"
                             "out = sounding(np.frombuffer(open(sys.argv[2], 'rb').read(), '<i2').astype(float))\n"
                             "if len(out) < len(ref): print('short', len(out)); sys.exit(1)\n"
                             "c = np.correlate(out, ref[:4096], 'valid')\n"
                             "k = int(np.argmax(c)) & ~1\n"
                             "seg = out[k:k + len(ref)]\n"
                             "r = np.corrcoef(seg, ref[:len(seg)])[0, 1]\n"
                             "print('offset', k, 'correlation', r); sys.exit(0 if r > 0.99 else 1)\n";
    const std::string verdict = demoShellOutput(demoPython() + " '" + script + "' '" + demo + "chime.wav' '" + played + "' 2>&1");
    EXPECT_NE(verdict.find("correlation"), std::string::npos) << verdict;
    EXPECT_EQ(demoShell(demoPython() + " '" + script + "' '" + demo + "chime.wav' '" + played + "' >/dev/null 2>&1"), 0)
        << verdict;
}

}  // namespace
