// The engine's requests to the manager window, sent from a worker thread
// as the engine sends them, and the exchange with a stand-in partner
// editor through the clipboard.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "foundation/FCClipboardLocalText.h"
#include "foundation/FCLock.h"
#include "foundation/FCResource.h"
#include "game/LaunchFlags.h"
#include "game/UxGameHostWindow.h"
#include "game/UxSystemSEDialog.h"
#include "game/UxTolmaqWindow.h"
#include "game/tests/EngineThreadRequest.h"
#include "game/tests/LaunchFixture.h"
#include "host/HostRequests.h"
#include "platform/controls/ListView.h"
#include "platform/bridge/EditorBridge.h"
#include "platform/files/FileOps.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/system/Debug.h"
#include "platform/testing/DebugCapture.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/MonitorClient.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/TempDrive.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/WindowMessages.h"
#include "screens/UxSystemSE.h"

namespace {

using platform::testing::DialogScript;

// The messages the stand-in partner editor was posted.
std::mutex standInLock;
// Guarded by standInLock and shared by whatever StandInEditor exists; constructing one empties it.
std::vector<pf::UINT> standInMessages;

// The message number is recorded and its parameters are dropped. Lower messages go to the default
// procedure, which window creation needs in order to succeed.
pf::LRESULT standInProcedure(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    // 0x8000 is WM_APP. There is no upper bound, so registered messages, which start at 0xC000,
    // are recorded too.
    if (message >= 0x8000) {  // the application messages
        std::lock_guard<std::mutex> guard(standInLock);
        standInMessages.push_back(message);
        return 0;
    }
    return pf::DefWindowProcA(window, message, wParam, lParam);
}

// A window of the partner editor's class and caption, in this process.
class StandInEditor {
public:
    explicit StandInEditor(const char* caption) {
        pf::WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = &standInProcedure;
        windowClass.lpszClassName = "pelorinEditor";
        pf::RegisterClassA(&windowClass);
        handle_ = pf::CreateWindowExA(0, "pelorinEditor", caption, pf::WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                      nullptr, nullptr, nullptr);
        std::lock_guard<std::mutex> guard(standInLock);
        standInMessages.clear();
    }
    // DestroyWindow() works only on the thread that made the window, so the object has to end on
    // the thread where it began.
    ~StandInEditor() { pf::DestroyWindow(handle_); }
    // A copy would destroy the same window twice.
    StandInEditor(const StandInEditor&) = delete;
    StandInEditor& operator=(const StandInEditor&) = delete;

    pf::HWND handle() const { return handle_; }
    // The posted messages once the queue has been pumped.
    std::vector<pf::UINT> received() const {
        // Posted messages reach the procedure through DispatchMessageA(), so this has to run on
        // the thread that made the window. The null window filter pumps the thread's other windows
        // too, the manager's among them.
        pf::MSG msg{};
        while (pf::PeekMessageA(&msg, nullptr, 0, 0, pf::PM_REMOVE) != 0) pf::DispatchMessageA(&msg);
        // Locked after the pump, because the procedure takes the same non-recursive mutex while
        // messages are dispatched. The list isn't emptied here, so a later call also returns the
        // earlier messages.
        std::lock_guard<std::mutex> guard(standInLock);
        return standInMessages;
    }

private:
    pf::HWND handle_ = nullptr;
};

// The clipboard's text in a registered format ("<none>" without one).
std::string managerClipboard(const char* format) {
    const FCClipboardLocalText text(nullptr, format);
    return text.isPresent() ? text.getLastRead().getText() : "<none>";
}

class ManagerRequestsTest : public LaunchFixture {
protected:
    ManagerRequestsTest() : LaunchFixture("ManagerRequestsTest", "Manager requests test") {}

    void SetUp() override {
        LaunchFixture::SetUp();
        UxGameHostWindow::holdEngine(true);
    }

    // Fixes the language to JP and the view to 800 by 600; a test that needs another language
    // repeats these steps itself. ASSERT_EQ ends this method alone, so after a failed create() the
    // calling test still goes on.
    void make(UxTolmaqWindow& manager) {
        manager.selectLanguage("JP", "");
        manager.setViewSize(800, 600);
        // Has to be queued before create(), which brings the dialog up and waits for its answer.
        DialogScript::instance().expect(911).check(1113).press(pf::IDOK);
        ASSERT_EQ(manager.create(), 1);
    }

    // SendMessage from a worker thread while this thread answers, as the
    // engine's scenario thread sends; bounded.
    static pf::LRESULT sendFromWorker(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
        return sendFromEngineThread(window, message, wParam, lParam);
    }

    // The folder in the program's drive form, with its trailing backslash; configText() reads the
    // same folder through its host path.
    std::string userFolder() const { return drive_.root() + "user\\"; }
    // Read afresh from disk at each call, in binary so that line ends compare as written; a
    // missing file gives an empty string.
    std::string configText() const {
        std::ifstream in(drive_.hostPath("user/config.zpw"), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    platform::testing::TempDrive drive_;
    platform::testing::ScopedProgramPath program_{std::string(BUNDLE_DIR) + "/game"};
};

TEST_F(ManagerRequestsTest, FontOverridesAndTheSoundTableGoThroughTheConfigurationFile) {
    drive_.writeFile("user/config.zpw", "sx=10\n");
    UxTolmaqWindow manager(nullptr, "", pf::SW_SHOWNORMAL, userFolder().c_str());
    make(manager);
    const pf::HWND window = manager.getHwnd();
    // The argument's address crosses to another thread. Locals of the test can be passed because
    // the send returns after the manager has answered.
    const auto request = [&](pf::WPARAM code, void* argument) {
        return sendFromWorker(window, UxTolmaqWindow::kTolmaq, code, reinterpret_cast<pf::LPARAM>(argument));
    };

    FontOverrideMap map;
    // An empty map still writes its key, with the count 0.
    EXPECT_EQ(request(UxTolmaqWindow::kSaveFontOverride, &map), 1);
    EXPECT_NE(configText().find("fontOverride=0"), std::string::npos) << configText();
    // A leftover entry shows that loading replaces the map's content instead of adding to it.
    map[FCString("stale")] = FCString("x");
    EXPECT_EQ(request(UxTolmaqWindow::kLoadFontOverride, &map), 1);
    EXPECT_TRUE(map.empty());

    // Map order; an entry with a comma would split on reading and is left
    // out with a debug line.
    map = {{FCString("k2"), FCString("v2")}, {FCString("k1"), FCString("v1")}, {FCString("a,b"), FCString("c")}};
    {
        // The capture lives for this one save, so the count of lines naming the dropped entry is
        // exact.
        platform::testing::DebugCapture debug;
        EXPECT_EQ(request(UxTolmaqWindow::kSaveFontOverride, &map), 1);
        const std::vector<std::string> lines = debug.lines();
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [](const std::string& line) { return line.find("a,b") != std::string::npos; }),
                  1);
    }
    // The count is of the pairs written, 2, not of the map's 3 entries.
    EXPECT_NE(configText().find("fontOverride=2,k1,v1,k2,v2"), std::string::npos) << configText();
    EXPECT_NE(configText().find("sx=10"), std::string::npos) << "other keys stay";
    map.clear();
    EXPECT_EQ(request(UxTolmaqWindow::kLoadFontOverride, &map), 1);
    EXPECT_EQ(map, (FontOverrideMap{{FCString("k1"), FCString("v1")}, {FCString("k2"), FCString("v2")}}));

    // A count beyond the pairs present reads those.
    drive_.writeFile("user/config.zpw", "fontOverride=5,k1,v1,k2,v2\n");
    // Five pairs are promised and two are there, so the map ends with two entries.
    EXPECT_EQ(request(UxTolmaqWindow::kLoadFontOverride, &map), 1);
    EXPECT_EQ(map.size(), 2u);
    // A null map is answered with 0 in both directions, and the file stays as it was.
    EXPECT_EQ(request(UxTolmaqWindow::kSaveFontOverride, nullptr), 0);
    EXPECT_EQ(request(UxTolmaqWindow::kLoadFontOverride, nullptr), 0);
    EXPECT_EQ(configText(), "fontOverride=5,k1,v1,k2,v2\n") << "reading writes nothing";

    // The sound table: written by 256, read back by 257 into a fresh one.
    UxSystemSE written;
    // Slot 3 gets sound 120 and is muted, slot 7 gets sound 44 and is not.
    written.setSlot(3, 120, true, "open", nullptr);
    written.setSlot(7, 44, false, "close", nullptr);
    request(UxTolmaqWindow::kSaveSystemSE, &written);
    // The expected text comes from the table's own toString(), so this checks that the request
    // stores that text; the exact form is compared with python3's in the last test.
    FCString expected;
    written.toString(expected);
    EXPECT_NE(configText().find(std::string("systemSE=") + expected.getText()), std::string::npos) << configText();
    UxSystemSE read;
    // The fresh table has the same slots with other sounds and the mute states swapped, so the
    // values checked below can't be its own.
    read.setSlot(3, 1, false, "open", nullptr);
    read.setSlot(7, 2, true, "close", nullptr);
    request(UxTolmaqWindow::kLoadSystemSE, &read);
    EXPECT_EQ(read.getSoundId(3), 120);
    EXPECT_TRUE(read.isMuted(3));
    EXPECT_EQ(read.getSoundId(7), 44);
    EXPECT_FALSE(read.isMuted(7));
}

TEST_F(ManagerRequestsTest, AnswersOfTheSmallRequestsFollowTheEditorMode) {
    struct Case {
        int editorMode;
        pf::UINT message;
        pf::WPARAM wParam;
        pf::LPARAM lParam;
        pf::LRESULT result;
    };
    // Editor mode 0 answers 0 to the z-order and palette requests; mode 1 exchanges 4096 and 4097
    // and gives 12347 for the palette text. A null font path and a font file that isn't there both
    // give 0.
    const Case cases[] = {
        {0, UxTolmaqWindow::kZOrder, 4096, 0, 0},
        {1, UxTolmaqWindow::kZOrder, 4096, 0, 4097},
        {1, UxTolmaqWindow::kZOrder, 4097, 0, 4096},
        {0, UxTolmaqWindow::kPaletteText, 5, 6, 0},
        {1, UxTolmaqWindow::kPaletteText, 5, 6, 12347},  // no viewport window
        {0, UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kLanguageCodePage, 0, 932},
        {0, UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kPollConfigDialog, 0, 0},
        {0, UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kFindPartner, 0, 0},
        {0, UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kAddFont, 0, 0},
        {0, UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kAddFont, reinterpret_cast<pf::LPARAM>("T:\\none.ttf"), 0},
        {0, UxTolmaqWindow::kEditorLink, UxTolmaqWindow::kLinkEditorInput, 0, 4098},
        {0, UxTolmaqWindow::kEditorLink, UxTolmaqWindow::kLinkTakeLayout, 0, 0},
    };
    for (const Case& c : cases) {
        // Set before the manager is constructed, and a new manager is made for each row, so no
        // window state carries over from the row before.
        LaunchFlags::setEditorMode(c.editorMode);
        UxTolmaqWindow manager(nullptr, "", pf::SW_SHOWNORMAL, "");
        make(manager);
        EXPECT_EQ(pf::SendMessageA(manager.getHwnd(), c.message, c.wParam, c.lParam), c.result)
            << std::hex << c.message << std::dec << " " << c.wParam << " editor mode " << c.editorMode;
    }

    // Stated again so that what follows doesn't depend on the last row of the table.
    LaunchFlags::setEditorMode(0);
    UxTolmaqWindow manager(nullptr, "", pf::SW_SHOWNORMAL, "");
    make(manager);
    const pf::HWND window = manager.getHwnd();
    EXPECT_EQ(pf::SendMessageA(window, UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kLanguageModule, 0),
              reinterpret_cast<pf::LRESULT>(FCResource::getModule()));
    // 513 with 1 asks for the dialog with its option, another value without.
    pf::SendMessageA(window, UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kRequestConfigDialog, 0);
    EXPECT_EQ(manager.getFlags() & UxTolmaqWindow::kFlagRequestOption, 0u);
    // The request leaves a dialog pending, which turns the poll's answer from the 0 in the table
    // to 1.
    EXPECT_EQ(pf::SendMessageA(window, UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kPollConfigDialog, 0), 1);
    pf::SendMessageA(window, UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kRequestConfigDialog, 1);
    EXPECT_NE(manager.getFlags() & UxTolmaqWindow::kFlagRequestOption, 0u);
    // 515 keeps the engine's sub id.
    EXPECT_EQ(sendFromWorker(window, UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kSubId, 0x5A17), 0);
    EXPECT_EQ(manager.getSubId(), 0x5A17u);

    // The game-started message with another tag changes nothing.
    pf::RECT before{};
    pf::GetWindowRect(window, &before);
    pf::SendMessageA(window, UxTolmaqWindow::kRestoreSize, 1234320, 0);
    pf::RECT after{};
    pf::GetWindowRect(window, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    EXPECT_EQ(manager.getWindowState(), UxTolmaqWindow::kStateNormal);
}

TEST_F(ManagerRequestsTest, TextsTravelThroughTheEditorsClipboardFormats) {
    UxTolmaqWindow manager(nullptr, "", pf::SW_SHOWNORMAL, "");
    make(manager);
    const pf::HWND window = manager.getHwnd();

    // The area rectangle and the layout text go out without emptying.
    const FCRect area(10, 20, 110, 70);
    // These two requests store the area and the text in the manager; the link requests after them
    // put both on the clipboard.
    sendFromWorker(window, UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kAreaRect, reinterpret_cast<pf::LPARAM>(&area));
    sendFromWorker(window, UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kLayoutText,
                   reinterpret_cast<pf::LPARAM>("layout one"));
    pf::SendMessageA(window, UxTolmaqWindow::kEditorLink, UxTolmaqWindow::kLinkPutArea, 0);
    pf::SendMessageA(window, UxTolmaqWindow::kEditorLink, UxTolmaqWindow::kLinkPutLayout, 0);
    // The rectangle goes out as left, top, width and height: 110 - 10 = 100 and 70 - 20 = 50. Both
    // formats are present together, so the second request didn't wipe the first one's text.
    EXPECT_EQ(managerClipboard("PelorinArea"), "10,20,100,50");
    EXPECT_EQ(managerClipboard("SketchLayoutText"), "layout one");

    // A layout from the editor is taken and the clipboard emptied.
    FCClipboardLocalText(nullptr, "SketchLayoutText").setText("layout two", true);
    // The answer is 0 as there is no viewport to tell; the text is kept all the same.
    EXPECT_EQ(pf::SendMessageA(window, UxTolmaqWindow::kEditorLink, UxTolmaqWindow::kLinkTakeLayout, 0), 0);
    EXPECT_STREQ(manager.getLayoutText().getText(), "layout two");
    EXPECT_EQ(managerClipboard("SketchLayoutText"), "<none>");
    pf::SendMessageA(window, UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kLayoutText, 0);
    EXPECT_STREQ(manager.getLayoutText().getText(), "") << "null empties it";

    // Without partner texts 1026 leaves its argument alone.
    FCString text("unchanged");
    sendFromWorker(window, UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kPartnerText, reinterpret_cast<pf::LPARAM>(&text));
    EXPECT_STREQ(text.getText(), "unchanged");
}

TEST_F(ManagerRequestsTest, ThePartnerTextsAreReadAtStartAndHandedOut) {
    struct Case {
        const char* clipboard;
        const char* handedOut;
    };
    // The results fit a count that includes its own field. With 3 the fields are the count,
    // "first" and "second", and the last two are joined by a tab. With 2 the second field takes
    // "first\tsecond" and the third is empty, which leaves the trailing tab; "only" gets its tab
    // from an empty third field too. A count of 0, or no text, leaves the argument alone.
    const Case cases[] = {
        {"3\tfirst\tsecond", "first\tsecond"},
        {"2\tfirst\tsecond", "first\tsecond\t"},  // the last field takes the rest
        {"5\tfirst\tsecond", "first\tsecond"},  // a count beyond the fields present
        {"9\tonly", "only\t"},
        {"0\tfirst\tsecond", "unchanged"},
        {"", "unchanged"},
    };
    for (const Case& c : cases) {
        // Mode and clipboard are set before the manager exists, because it reads the texts while
        // starting.
        LaunchFlags::setEditorMode(1);
        FCClipboardLocalText(nullptr, "PelorinSendVantrel").setText(c.clipboard, true);
        UxTolmaqWindow manager(nullptr, "", pf::SW_SHOWNORMAL, "");
        make(manager);
        // A preset text tells an untouched argument from one set to empty.
        FCString text("unchanged");
        pf::SendMessageA(manager.getHwnd(), UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kPartnerText,
                         reinterpret_cast<pf::LPARAM>(&text));
        EXPECT_STREQ(text.getText(), c.handedOut) << c.clipboard;
    }
}

TEST_F(ManagerRequestsTest, TheStandInEditorHearsOfTheStartAndThePosition) {
    LaunchFlags::setPartnerKind(1);
    UxTolmaqWindow manager(nullptr, "/C Stand-in", pf::SW_SHOWNORMAL, "");
    make(manager);
    const pf::HWND window = manager.getHwnd();
    EXPECT_FALSE(manager.reportPosition()) << "no editor yet";

    StandInEditor editor("Stand-in");
    ASSERT_NE(editor.handle(), nullptr);
    // The editor was opened after the manager, so it has to be found on request and not just at
    // the start.
    EXPECT_EQ(sendFromWorker(window, UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kFindPartner, 0),
              reinterpret_cast<pf::LRESULT>(editor.handle()));
    sendFromWorker(window, UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kInitEntryDone, 0);
    // The notice is posted, not sent, so it shows up once received() has pumped the queue.
    EXPECT_EQ(editor.received(), std::vector<pf::UINT>{UxTolmaqWindow::kEditorNotify});

    // Without a scenario there is nothing to report.
    pf::SendMessageA(window, pf::WM_SYSCOMMAND, UxTolmaqWindow::kCmdReportPosition, 0);
    EXPECT_EQ(editor.received().size(), 1u);

    // The host window passes the loaded scenario and the position on.
    UxGameHostWindow* host = manager.getHostWindow();
    ASSERT_NE(host, nullptr);
    // The folder name has a dot as well, so the extension has to be found in the file name:
    // C:\game.v1\scene.kbq is reported as C:\game.v1\scene.jmx, after the position 12.
    sendFromWorker(host->getHwnd(), HostRequests::kHostRequest, HostRequests::kScenarioPath,
                   reinterpret_cast<pf::LPARAM>("C:\\game.v1\\scene.kbq"));
    sendFromWorker(host->getHwnd(), HostRequests::kHostRequest, HostRequests::kScriptPosition, 12);
    // Put there to be wiped: the report has to empty the clipboard before it writes its own
    // format.
    FCClipboardLocalText(nullptr, "PelorinArea").setText("dropped", true);
    pf::SendMessageA(window, pf::WM_SYSCOMMAND, UxTolmaqWindow::kCmdReportPosition, 0);
    EXPECT_EQ(managerClipboard("PelorinKbqPos"), "12,C:\\game.v1\\scene.jmx");
    EXPECT_EQ(managerClipboard("PelorinArea"), "<none>") << "emptied first";
    // The list still holds the first notice, so the order of the two posts is checked as well.
    EXPECT_EQ(editor.received(), (std::vector<pf::UINT>{UxTolmaqWindow::kEditorNotify, UxTolmaqWindow::kKbqPos}));
}

TEST_F(ManagerRequestsTest, InAnEditorModeTheEditorReachesTheManagerThroughTheBridge) {
    // Declared outside the block so that the runtime folder outlasts the first manager and can be
    // looked into at the end.
    pf::testing::ScopedMonitorRuntime runtime(false);
    LaunchFlags::setEditorMode(2);
    {
        // The block ends this manager before the mode changes. Its socket has to go with it, as
        // the last check looks for the same path.
        UxTolmaqWindow manager(nullptr, "", pf::SW_SHOWNORMAL, "");
        make(manager);
        const pf::HWND window = manager.getHwnd();
        // The partner editor is the bridge's stand-in.
        const auto partner =
            reinterpret_cast<pf::HWND>(sendFromWorker(window, UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kFindPartner, 0));
        ASSERT_NE(partner, nullptr);
        EXPECT_NE(partner, window);

        // The socket's name ends in the process id, and the client has to build it from the id of
        // this same process.
        const std::string socket = runtime.folder() + "/vantrel/editor-" + std::to_string(::getpid());
        pf::testing::MonitorClient editor(socket);
        ASSERT_TRUE(editor.connected());
        // The frame holds the message, its two parameters and a text packed under its format name,
        // so the layout travels in the same frame as the request.
        editor.send({UxTolmaqWindow::kEditorLink, UxTolmaqWindow::kLinkTakeLayout, 0,
                     pf::EditorBridge::packText("SketchLayoutText", "layout from the editor")});
        pf::MonitorFrame answer;
        // The layout is read once the answer has arrived, not right after the send, since the
        // manager handles the message in between.
        ASSERT_TRUE(editor.takeFrame(answer));
        EXPECT_EQ(answer.message, UxTolmaqWindow::kEditorLink);
        EXPECT_STREQ(manager.getLayoutText().getText(), "layout from the editor");
    }
    LaunchFlags::setEditorMode(0);
    // Outside an editor mode there is no socket.
    UxTolmaqWindow game(nullptr, "", pf::SW_SHOWNORMAL, "");
    make(game);
    EXPECT_FALSE(std::filesystem::exists(runtime.folder() + "/vantrel/editor-" + std::to_string(::getpid())));
}

TEST_F(ManagerRequestsTest, ThePopupMenuOfTheLanguageGivesTheChosenCommand) {
    struct Case {
        const char* language;
        int index;
        pf::WPARAM chosen;  // 0: Esc
        pf::LRESULT result;
    };
    // The result is the number of the chosen command, 40005 or 40001 here, and 0 when the menu is
    // left with Esc.
    const Case cases[] = {
        {"JP", 0, UxTolmaqWindow::kCmdRegisterWatch, 40005},
        {"EN", 1, UxTolmaqWindow::kCmdReportPosition, 40001},
        {"CNS", 0, 0, 0},
    };
    for (const Case& c : cases) {
        UxTolmaqWindow manager(nullptr, "", pf::SW_SHOWNORMAL, "");
        // make() isn't used here because it fixes the language to JP.
        manager.selectLanguage(c.language, "");
        manager.setViewSize(800, 600);
        DialogScript::instance().expect(911).check(1113).press(pf::IDOK);
        ASSERT_EQ(manager.create(), 1);
        // Scripted before the request, because the menu stays open inside it and the choice comes
        // back as its answer.
        if (c.chosen != 0)
            DialogScript::instance().expectMenu().choose(c.chosen);
        else
            DialogScript::instance().expectMenu().key(pf::VK_ESCAPE);
        EXPECT_EQ(sendFromWorker(manager.getHwnd(), UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kPopupMenu, c.index),
                  c.result)
            << c.language;
    }
    UxTolmaqWindow manager(nullptr, "", pf::SW_SHOWNORMAL, "");
    make(manager);
    // No menu is scripted here, since the request has to return 0 without opening one.
    EXPECT_EQ(pf::SendMessageA(manager.getHwnd(), UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kPopupMenu, 5), 0)
        << "no such sub-menu";
}

TEST_F(ManagerRequestsTest, TheWatchTableAddsOnceRefusesHugeRangesAndRoundTripsItsText) {
    UxTolmaqWindow manager(nullptr, "", pf::SW_SHOWNORMAL, "");
    make(manager);
    WatchTable& table = manager.getWatchTable();
    // Builds "number=id:memo " for each entry in the table's order, under the lock that guards the
    // entries.
    const auto entries = [&] {
        std::string text;
        FCLock hold(table.lock);
        for (const auto& [number, entry] : table.entries)
            text += std::to_string(number) + "=" + std::to_string(entry.getId()) + ":" + entry.getText() + " ";
        return text;
    };
    // Ranges include both ends, so this adds 10, 11 and 12. Adding 11 again succeeds but leaves
    // its memo "hp" in place.
    EXPECT_TRUE(manager.addWatch(10, 12, "hp"));
    EXPECT_TRUE(manager.addWatch(11, 11, "mp"));
    EXPECT_TRUE(manager.addWatch(1113, 1113, nullptr));
    EXPECT_EQ(entries(), "10=0:hp 11=0:hp 12=0:hp 1113=-1: ") << "11 unchanged; no memo starts at -1";

    // A range wider than the limit, or empty, is refused with a box.
    DialogScript::instance().expect(202).press(pf::IDOK);
    // The range spans 4294967296 numbers, more than a 32-bit count can hold, so the width can't be
    // worked out in int.
    EXPECT_FALSE(manager.addWatch(INT_MIN, INT_MAX, "all"));
    DialogScript::instance().expect(202).press(pf::IDOK);
    EXPECT_FALSE(manager.addWatch(5, 4, "none"));
    // The widest range accepted: with both ends included, the last number is the first plus the
    // limit minus one.
    EXPECT_TRUE(manager.addWatch(20000, 20000 + UxTolmaqWindow::kMaxWatchRange - 1, nullptr));
    // The entries 10, 11, 12 and 1113 from before, plus the new range, which starts above them.
    EXPECT_EQ(table.entries.size(), 4u + UxTolmaqWindow::kMaxWatchRange);
    manager.clearWatch();
    EXPECT_TRUE(table.entries.empty());

    // The file text: number, comma, memo; ";" lines and blank lines passed over.
    manager.addWatchText(FCString("; saved watch\r\n  10,hp \r\n\r\n12,\n7,a,b\n"));
    // Spaces round a line are dropped. The split is at the first comma, so 7 gets the memo "a,b",
    // while 12 with its empty memo gets the id -1. The entries come out by number, whatever the
    // order of the lines.
    EXPECT_EQ(entries(), "7=0:a,b 10=0:hp 12=-1: ");
    const FCString saved = manager.watchText();
    // The comment line, the blank lines and the carriage returns are gone. 12 keeps its comma, and
    // the text reads back into the same table.
    EXPECT_STREQ(saved.getText(), "7,a,b\n10,hp\n12,\n");
    manager.clearWatch();
    manager.addWatchText(saved);
    EXPECT_EQ(entries(), "7=0:a,b 10=0:hp 12=-1: ");
    manager.removeWatch(10);
    // Removing a number that isn't in the table changes nothing.
    manager.removeWatch(99);
    EXPECT_EQ(entries(), "7=0:a,b 12=-1: ");
}

TEST_F(ManagerRequestsTest, TheEnginesWalkHoldsTheLockWhileTheMainThreadAddsAndRemoves) {
    UxTolmaqWindow manager(nullptr, "", pf::SW_SHOWNORMAL, "");
    make(manager);
    WatchTable& table = manager.getWatchTable();
    // Atomic, because the main thread sets and reads these without holding the table's lock.
    std::atomic<bool> stop{false};
    std::atomic<int> walks{0};
    // The engine writes every watched register's value under the lock.
    std::thread engine([&] {
        while (!stop) {
            // Taken afresh for each walk: the entries can't change during the iteration, and the
            // main thread can get its turn between walks.
            FCLock hold(table.lock);
            for (auto& [number, entry] : table.entries) entry.setId(number * 2);
            ++walks;
        }
    });
    // One deadline bounds both loops below, so a slow engine thread ends in a failed check instead
    // of an endless wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int round = 0; round < 200 && std::chrono::steady_clock::now() < deadline; ++round) {
        // Rounds use separate blocks of ten: round 3 adds 30 to 39 and then removes 35. No fatal
        // assertion may stand between the thread's start and join(), since destroying a thread
        // that is still joinable ends the program.
        manager.addWatch(round * 10, round * 10 + 9, "r");
        if (round % 3 == 0) manager.removeWatch(round * 10 + 5);
        if (round % 50 == 49) manager.clearWatch();
    }
    while (walks < 10 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    // The engine's loop ends on this flag alone, so it has to be set before join().
    stop = true;
    engine.join();
    EXPECT_GE(walks, 10);
    FCLock hold(table.lock);
    for (const auto& [number, entry] : table.entries) EXPECT_TRUE(entry.getId() == number * 2 || entry.getId() == 0);
}

// The player's choices in the sound-effect dialogs (181 and its chooser 182)
// reach the configuration file with request 256, in the form python3 writes
// from the same choices.
TEST_F(ManagerRequestsTest, TheSoundDialogsChoicesAreSavedByRequest256) {
    // The program makes the user folder before the manager starts.
    drive_.writeFile("user/config.zpw", "");
    UxTolmaqWindow manager(nullptr, "", pf::SW_SHOWNORMAL, userFolder().c_str());
    make(manager);
    UxSystemSE table;
    // Rows follow the slot order: slot 2 is row 0, slot 3 row 1 and slot 40 row 2.
    table.setSlot(2, 10, false, nullptr, nullptr);
    // The chooser lists the slot's own sound 20 ahead of 21 and 22, so its row 2 is sound 22.
    table.setSlot(3, 20, false, nullptr, "21,Bell;22,Chime");
    table.setSlot(40, 30, false, "Door", nullptr);

    // Row 0 (slot 2) unchecked; row 1 (slot 3) gets its third sound.
    DialogScript::instance()
        .expect(UxSystemSEDialog::kListTemplate)
        .call([](pf::HWND dialog) {
            // A check box is the item's state image, 1 for unchecked and 2 for checked, and the
            // mask limits the change to those bits. Unchecking the row is what mutes the slot.
            pf::LVITEMA record{};
            record.stateMask = pf::LVIS_STATEIMAGEMASK;
            record.state = pf::INDEXTOSTATEIMAGEMASK(1);
            pf::SendDlgItemMessageA(dialog, UxSystemSEDialog::kListItem, pf::LVM_SETITEMSTATE, 0,
                                    reinterpret_cast<pf::LPARAM>(&record));
        })
        .selectRow(UxSystemSEDialog::kListItem, 1)
        .press(UxSystemSEDialog::kChooseButton)
        .press(pf::IDOK);
    // The chooser's script is queued before runList() as well, because the chooser opens from a
    // button press while the list dialog is still running.
    DialogScript::instance().expect(UxSystemSEDialog::kChooserTemplate).selectRow(UxSystemSEDialog::kListItem, 2).press(pf::IDOK);
    EXPECT_EQ(UxSystemSEDialog::runList(manager.getHwnd(), table), pf::IDOK);
    EXPECT_TRUE(table.isMuted(2));
    EXPECT_EQ(table.getSoundId(3), 22);

    sendFromWorker(manager.getHwnd(), UxTolmaqWindow::kTolmaq, UxTolmaqWindow::kSaveSystemSE,
                   reinterpret_cast<pf::LPARAM>(&table));
    std::string expected;
    // python3 works the line out on its own: s becomes 2:[1,10], 3:[0,22] and 40:[0,30], printed
    // as systemSE=2,1,10;3,0,22;40,0,30. The fields are slot, mute flag and sound, sorted by slot.
    const std::string python = std::string(std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3") +
                               " -c \"s={2:[0,10],3:[0,20],40:[0,30]}; s[2][0]|=1; s[3][1]=22; "
                               "print('systemSE='+';'.join('%d,%d,%d'%(k,f,i) for k,(f,i) in sorted(s.items())))\"";
    if (std::FILE* pipe = popen(python.c_str(), "r")) {
        char line[256] = {};
        while (std::fgets(line, sizeof line, pipe) != nullptr) expected += line;
        pclose(pipe);
    }
    // An empty text would be found in whatever the file holds, so a python3 that didn't run has to
    // stop the test here.
    ASSERT_FALSE(expected.empty());
    // The line break that print adds is still part of expected, so the saved value has to end
    // right after the last slot.
    EXPECT_NE(configText().find(expected), std::string::npos) << configText() << " has no " << expected;
}

}  // namespace
