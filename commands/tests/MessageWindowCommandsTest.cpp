// The message window's commands: message areas of every variant defined
// by scripts that kbqtool assembles and read back, the window and a control
// panel switched by FRAME in every combination, SETMESSAGEFRAME to the
// current area, and the ink of a named message on the composed screen,
// judged by numpy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "commands/tests/CommandsTestSupport.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinMessageParam.h"
#include "surface/FCVSurface24.h"
#include "system/SystemServices.h"

namespace {

// A control panel that keeps its hide count and nothing else.
class WindowTestPanel : public commands_test::QuietLocalCtrl {
public:
    static int hideCount;

    int enter(int, int flags, int slot) override { return change(-1, flags, slot); }
    int leave(int, int flags, int slot) override { return change(1, flags, slot); }
    bool isShown() const override { return hideCount <= 0; }

private:
    static int change(int by, int flags, int slot) {
        if (flags == 2) return 0;
        hideCount += by;
        return (flags & 0x1) != 0 ? slot + 16 : 0;
    }
};
int WindowTestPanel::hideCount = 1;

std::unique_ptr<SystemServices::LocalCtrl> windowTestPanelMaker() { return std::make_unique<WindowTestPanel>(); }

// The panel maker in place before the system object is made.
struct WindowTestPanelInstall {
    WindowTestPanelInstall() : previous(SystemServices::installLocalCtrlMaker(&windowTestPanelMaker)) {
        WindowTestPanel::hideCount = 1;
    }
    ~WindowTestPanelInstall() { SystemServices::installLocalCtrlMaker(previous); }
    SystemServices::LocalCtrlMaker previous;
};

// A DEFMESSAGEAREA list of the variant for area id: every field a known
// value, the font last.
std::string windowAreaList(int variant, int id, int nameWidth) {
    const int counts[] = {20, 22, 23, 35, 36, 38, 39, 40, 41, 42};
    const int count = counts[variant];
    std::vector<std::string> f(static_cast<std::size_t>(count));
    f[0] = std::to_string(id);
    f[1] = variant >= 8 ? "0x08C00200" : "0x08800200";  // directions 1 and 4 (name), indent; v8+: ruby edge
    f[2] = "0";
    f[3] = "12";
    const int frame[] = {10, 400, 780, 190, 20, 30, 700, 120, 30, 5, nameWidth, 24};
    for (int k = 0; k < 12; ++k) f[static_cast<std::size_t>(7 + k)] = std::to_string(frame[k]);
    if (variant >= 1) {
        f[19] = "4";
        f[20] = "2";
    }
    if (variant >= 2) f[21] = "0x112233";
    if (variant >= 3) {
        for (int k = 0; k < 12; ++k) f[static_cast<std::size_t>(22 + k)] = std::to_string(0x300 + k);
    }
    if (variant >= 4) f[34] = "7";
    if (variant >= 5) {
        f[35] = "2";
        f[36] = "2;a.gyu;1;2;3;4;5;6;7;8$3;b.gyu;9;9;9;9;0;0;0;0";
    }
    if (variant >= 6) f[37] = "1;40;50;60;70;l.gyu;c.gyu;r.gyu";
    if (variant >= 7) f[38] = "0x55;3;4;0x66;5;6";
    if (variant >= 8) f[39] = "0x445566";
    if (variant >= 9) f[40] = "1;2;3;4";
    f[static_cast<std::size_t>(count - 1)] = "Gothic,0,400,20,18,128,2,0xFFFFFF,0";
    std::string list;
    for (int k = 0; k < count; ++k) list += (k > 0 ? "," : "") + f[static_cast<std::size_t>(k)];
    return list;
}

class MessageWindow : public WindowTestPanelInstall, public commands_test::CommandsFixture {
protected:
    // The name plate's pieces that the definitions of variant 6 and later
    // name: selecting such an area loads them.
    MessageWindow() {
        for (const char* piece : {"l", "c", "r"})
            runInDrive(std::string("convert -size 8x24 xc:'#808080' PNG24:game/") + piece + ".gyu");
    }
    // FRAME's list run by its handler.
    void frame(const std::string& list) {
        onScenario([&] {
            CMD_DATA record;
            record.code = CMD_DATA::makeCode(268, 0, 1, 0);
            record.strings[0] = list.c_str();
            LocalHolder holder(*exec_, false);
            LocalPosCorrector corrector;
            exec_->cmdFrame(record, holder, corrector, nullptr);
        });
    }
    bool windowShown() {
        bool shown = false;
        onScenario([&] { shown = exec_->isEnterMessage(); });
        return shown;
    }
    bool layerShown(int layer) {
        FCLock hold(viewport().getViewportLock());
        return viewport().isLayerInUse(layer) && viewport().getLayer(layer)->isVisible();
    }
};

// Every variant's fields read back, as the table of the definition says.
TEST_F(MessageWindow, DefineAreaOfEachVariant) {
    std::string script;
    for (int v = 0; v <= 9; ++v)
        script += "DEFMESSAGEAREA/" + std::to_string(v) + " | \"" + windowAreaList(v, 10 + v, 200) + "\"\n";
    runScript("areas", script);
    for (int v = 0; v <= 9; ++v) {
        onScenario([&] {
            PelorinMessageParam* a = exec_->findMessageArea(10 + v, false);
            ASSERT_NE(a, nullptr) << v;
            EXPECT_EQ(a->getWindowRect(), FCRect(10, 400, 790, 590)) << v;
            EXPECT_EQ(a->getMessageRect(), FCRect(20, 30, 720, 150)) << v;
            EXPECT_TRUE(a->isValidNameArea()) << v;
            EXPECT_EQ(a->getNameRect(), FCRect(30, 5, 230, 29)) << v;
            EXPECT_EQ(a->fade(), 12) << v;
            EXPECT_STREQ(a->fontProp().face.getText(), "Gothic") << v;
            EXPECT_EQ(a->fontProp().textColour, 0xFFFFFFu) << v;
            EXPECT_STREQ(a->nameFontProp().face.getText(), "Gothic") << v;
            EXPECT_TRUE(a->isIndent()) << v;
            EXPECT_EQ(a->dirMessage(), 1) << v;
            EXPECT_EQ(a->dirName(), 4) << v;
            EXPECT_EQ(a->rubiSize(), v >= 1 ? 4 : 0) << v;
            EXPECT_EQ(a->isRubi(), v >= 1) << v;
            EXPECT_EQ(a->rubiSpace(), v >= 1 ? 2 : 0) << v;
            EXPECT_EQ(a->rubiColor(), v >= 2 ? 0x112233u : PelorinMessageParam::kNoColour) << v;
            pf::ULONG colour = 0;
            pf::ULONG edge = 0;
            a->getColorSection(3, colour, edge);
            EXPECT_EQ(colour, v >= 3 ? 0x304u : PelorinMessageParam::kNoColour) << v;
            EXPECT_EQ(edge, v >= 3 ? 0x305u : PelorinMessageParam::kNoColour) << v;
            a->getColorSection(7, colour, edge);
            EXPECT_EQ(colour, PelorinMessageParam::kNoColour) << v;
            EXPECT_EQ(a->alias().getText(), std::string(v >= 4 ? "7" : "")) << v;
            PrintSocket* socket = a->findSocket(3);
            EXPECT_EQ(socket != nullptr, v >= 5) << v;
            if (socket != nullptr) {
                EXPECT_EQ(a->findSocket(2)->messageRect, FCRect(1, 2, 4, 6)) << v;
            }
            EXPECT_EQ(a->getNameBgArea(), v >= 6 ? FCRect(40, 50, 100, 120) : FCRect()) << v;
            EXPECT_EQ(a->getShadowColor(1), v >= 7 ? 0x66u : PelorinMessageParam::kNoColour) << v;
            EXPECT_EQ(a->rubiEdgeColor(), v >= 8 ? 0x445566u : PelorinMessageParam::kNoColour) << v;
            EXPECT_EQ(a->getDecoSpace(3), v >= 9 ? 4 : 0) << v;
        });
    }
}

// A name width of 0 makes no name area and no name font.
TEST_F(MessageWindow, NameWidthZero) {
    runScript("noname", "DEFMESSAGEAREA/9 | \"" + windowAreaList(9, 30, 0) + "\"\n");
    onScenario([&] {
        PelorinMessageParam* a = exec_->findMessageArea(30, false);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->isValidNameArea());
        EXPECT_TRUE(a->getNameRect().isEmpty());
        EXPECT_STRNE(a->nameFontProp().face.getText(), "Gothic");
    });
}

// FRAME's eight combinations from each state of the window and the panel:
// the window and the panel end as the flags ask, and the rest stays.
TEST_F(MessageWindow, FrameCombinations) {
    runScript("area", "DEFMESSAGEAREA/9 | \"" + windowAreaList(9, 0, 200) + "\"\n");
    onScenario([&] { exec_->messageFrame(0, 0, false, false); });
    for (int op : {0x11, 0x12, 0x02, 0x10, 0x21, 0x01, 0x20, 0x22}) {
        for (bool panel : {false, true}) {
            for (bool window : {false, true}) {
                WindowTestPanel::hideCount = panel ? 0 : 1;
                onScenario([&] {
                    while (exec_->isEnterMessage()) exec_->leaveMessage(true, 0);
                    if (window) exec_->enterMessage(0, 0, PelorinSystem::kMessageFadeSlot);
                });
                frame("-1," + std::to_string(op) + ",0,0");
                const bool wantWindow = (op & 0x1) != 0 ? true : (op & 0x2) != 0 ? false : window;
                const bool wantPanel = (op & 0x10) != 0 ? true : (op & 0x20) != 0 ? false : panel;
                const std::string what = std::to_string(op) + (panel ? " P" : " -") + (window ? "W" : "-");
                EXPECT_EQ(windowShown(), wantWindow) << what;
                EXPECT_EQ(layerShown(PelorinSystem::kLayerMessageWindow), wantWindow) << what;
                EXPECT_EQ(WindowTestPanel::hideCount <= 0, wantPanel) << what;
            }
        }
    }
    // Flags 0 with id -1 change nothing.
    WindowTestPanel::hideCount = 0;
    const bool before = windowShown();
    frame("-1,0,0,0");
    EXPECT_EQ(windowShown(), before);
    EXPECT_EQ(WindowTestPanel::hideCount, 0);
}

// SETMESSAGEFRAME to the area that is current while the window is shown
// does nothing; to another area it switches and keeps the window shown.
TEST_F(MessageWindow, SetMessageFrameToTheCurrentArea) {
    runScript("areas", "DEFMESSAGEAREA/9 | \"" + windowAreaList(9, 0, 200) + "\"\nDEFMESSAGEAREA/9 | \"" +
                           windowAreaList(9, 1, 200) + "\"\n");
    onScenario([&] {
        exec_->messageFrame(0, 0, false, false);
        exec_->enterMessage(0, 0, PelorinSystem::kMessageFadeSlot);
        exec_->reg(PelorinSystem::kRegMessageFrame, 999);
    });
    runScript("same", "SETMESSAGEFRAME 0\nBLOCK 900 0\n");
    onScenario([&] {
        EXPECT_EQ(exec_->reg(PelorinSystem::kRegMessageFrame), 999);
        EXPECT_EQ(exec_->getMessageShowCount(), 1);
    });
    runScript("other", "SETMESSAGEFRAME/1 1 0\nBLOCK 900 0\n");
    onScenario([&] {
        EXPECT_EQ(exec_->reg(PelorinSystem::kRegMessageFrame), 1);
        EXPECT_EQ(exec_->currentMessageAreaId(), 1);
        EXPECT_EQ(exec_->getMessageShowCount(), 1);
    });
    EXPECT_TRUE(layerShown(PelorinSystem::kLayerMessageWindow));
}

// ENTERTEMPHIDEFRAME hides the open window and LEAVETEMPHIDEFRAME shows it
// again at its level; the window stays open all along.
TEST_F(MessageWindow, TempHideFramePair) {
    runScript("area", "DEFMESSAGEAREA/9 | \"" + windowAreaList(9, 0, 200) + "\"\nFRAME | \"0,1,0,0\"\n");
    ASSERT_TRUE(layerShown(PelorinSystem::kLayerMessageWindow));
    runScript("hide", "ENTERTEMPHIDEFRAME | \"0,0\"\n");
    EXPECT_FALSE(layerShown(PelorinSystem::kLayerMessageWindow));
    EXPECT_TRUE(windowShown());
    runScript("show", "LEAVETEMPHIDEFRAME/1 0\n");
    EXPECT_TRUE(layerShown(PelorinSystem::kLayerMessageWindow));
    onScenario([&] { EXPECT_EQ(exec_->getHideState(), 0u); });
}

// DEFMESSAGEAREA, FRAME and a named MESSAGE: the composed screen changes
// only inside the message and name rectangles, and inside both.
TEST_F(MessageWindow, NamedMessageInksOnlyItsRectangles) {
    onScenario([&] {
        characters()->create(exec_->view(), &exec_->asyncSubsystem(), 5, 6, 24, 5, 2);
        characters()->chara(3)->create(3, 1, exec_.get());
        characters()->chara(3)->name("", "Aki", "", "");
    });
    // A grey frame, so that text of any colour shows on it.
    std::string area = windowAreaList(9, 0, 200);
    area.replace(area.find(",0,12,"), 6, ",0x404040,12,");
    runScript("window", "DEFMESSAGEAREA/9 | \"" + area + "\"\nFRAME | \"0,1,0,0\"\n");
    EXPECT_TRUE(windowShown());
    const auto compose = [&](const std::string& file) {
        FCLock hold(viewport().getViewportLock());
        viewport().invalidateRect(0, 0, kViewWidth, kViewHeight);
        viewport().compose(false);
        std::ofstream out(drive_.hostPath(file), std::ios::binary);
        for (int y = 0; y < kViewHeight; ++y)
            out.write(reinterpret_cast<const char*>(viewport().getSurface().pixelAddress(0, y)), kViewWidth * 4);
    };
    compose("before.raw");
    onScenario([&] {
        CMD_DATA record;
        record.code = CMD_DATA::makeCode(PelorinSystem::kCmdMessage, 7, 3, 0);
        record.ints[0] = 3;
        record.ints[1] = 1;
        record.ints[3] = 1;
        record.ints[4] = record.ints[5] = record.ints[6] = -1;
        record.strings[0] = "*";
        record.strings[1] = "Hello there";
        LocalHolder holder(*exec_, false);
        exec_->messageCommand(record, false, holder);
    });
    compose("after.raw");
    // Message rectangle (30, 430) to (730, 550), name (40, 405) to (240,
    // 429), each with its characters' shadow (3, 4 and 5, 6 further).
    const std::string script =
        "import numpy as np\n"
        "a=np.fromfile('before.raw',np.uint32).reshape(600,800)&0xFFFFFF\n"
        "b=np.fromfile('after.raw',np.uint32).reshape(600,800)&0xFFFFFF\n"
        "d=a!=b\n"
        "m=np.zeros_like(d); m[430:554,30:733]=True\n"
        "n=np.zeros_like(d); n[405:435,40:245]=True\n"
        "assert d[m].any(), 'no ink in the message rectangle'\n"
        "assert d[n].any(), 'no ink in the name rectangle'\n"
        "assert not d[~(m|n)].any(), 'ink outside: %d pixels' % d[~(m|n)].sum()\n";
    {
        std::ofstream out(drive_.hostPath("ink.py"));
        out << script;
    }
    EXPECT_EQ(std::system(("cd '" + drive_.hostPath("") + "' && /usr/bin/python3 ink.py").c_str()), 0);
}

}  // namespace
