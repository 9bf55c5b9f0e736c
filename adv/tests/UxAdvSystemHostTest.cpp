// The system's smaller services: the host window's full-screen requests,
// recollection, the game-clear count, id lists, the debug report record and
// the resource downloads applied into the patch folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "adv/host/DebugReportData.h"
#include "adv/tests/TestAdvSystem.h"
#include "host/HostRequests.h"
#include "host/HostStartup.h"
#include "foundation/FCFile.h"
#include "surface/FCVSurface24.h"
#include "platform/files/PathMap.h"

namespace {

using adv::test::AdvSystemFixture;
using adv::test::TestAdvSystem;

// The return value counts the ids as they are read, while the set drops repeats: "2..2.0x10" skips
// the empty part between the two dots, reads 2, 2 and 0x10 and returns 3, though the set holds
// only 2 and 16.
TEST(AdvSystemHostIds, SplitString) {
    struct Case {
        const char* text;
        const char* separators;
        const char* ranges;
        int count;
        std::set<int> ids;
    };
    // A range takes in both ends and may run backwards, so "5-3" gives 3, 4 and 5. A range sign
    // with no number before it is a minus, so "-1" is one id. With null ranges the reading of
    // "4-6" stops after the 4.
    const Case cases[] = {
        {"1.3-5.8", ".", "-", 5, {1, 3, 4, 5, 8}},
        {"5-3", ".", "-", 3, {3, 4, 5}},
        {"-1", ".", "-", 1, {-1}},
        {"2..2.0x10", ".", "-", 3, {2, 16}},
        {"1 \t.2", ".", "-", 2, {1, 2}},
        {"4-6", ".", nullptr, 1, {4}},
    };
    for (const Case& c : cases) {
        std::set<int> out;
        EXPECT_EQ(UxAdvSystem::splitString(out, c.text, c.separators, c.ranges), c.count) << c.text;
        EXPECT_EQ(out, c.ids) << c.text;
    }
    // Null text and null separators both return 0, even when the other argument is usable.
    std::set<int> out;
    EXPECT_EQ(UxAdvSystem::splitString(out, nullptr, ".", "-"), 0);
    EXPECT_EQ(UxAdvSystem::splitString(out, "1", nullptr, "-"), 0);
    // A huge range is cut rather than run for ever.
    EXPECT_LT(UxAdvSystem::splitString(out, "0-2147483647", ".", "-"), 2000000);
}

// Covers the record's starting values and its two setters. Two records made one after the other
// must differ in their id text.
TEST(AdvSystemHostReport, DebugReportData) {
    DebugReportData a;
    DebugReportData b;
    FCString ta;
    FCString tb;
    a.id.toString(ta, 0);
    b.id.toString(tb, 0);
    EXPECT_FALSE(ta == tb);
    EXPECT_EQ(a.choice, 1);
    EXPECT_EQ(a.voiceId, -1);
    EXPECT_EQ(a.characterId, -1);
    EXPECT_EQ(a.screen, nullptr);
    // A null message text is accepted and leaves the message empty, while the voice, character and
    // speaker are still taken.
    a.setMessage(7, 4, "Aki", nullptr);
    EXPECT_EQ(a.voiceId, 7);
    EXPECT_EQ(a.characterId, 4);
    EXPECT_STREQ(a.speakerName.getText(), "Aki");
    EXPECT_EQ(a.messageText.getLength(), 0);
    // Only the file name is kept from the path; the folders are cut off.
    a.setScenario("C:\\game\\scn\\first.kbq", 120);
    EXPECT_STREQ(a.scenarioFile.getText(), "first.kbq");
    EXPECT_EQ(a.scenarioPosition, 120);
    // A null file name makes the whole call void: the position stays 120 and does not become 5.
    a.setScenario(nullptr, 5);
    EXPECT_EQ(a.scenarioPosition, 120);
}

class AdvSystemHost : public AdvSystemFixture {
protected:
    AdvSystemHost() { makeSystem(800, 600, true); }
};

// The clear count stops at 1000000: from 999999 the first notice raises it by one and the second
// leaves it. Recollection is a plain on/off state, not a nesting depth, so a single leave undoes
// two enters.
TEST_F(AdvSystemHost, GameClearAndRecollection) {
    onScenario([&] {
        system_->sreg(UxAdvSystem::kRegGameClearCount, 999999);
        system_->gameClearNotify();
        EXPECT_EQ(system_->getGameClearCount(), 1000000);
        system_->gameClearNotify();
        EXPECT_EQ(system_->getGameClearCount(), 1000000);
        EXPECT_FALSE(system_->isRecollection());
        system_->enterRecollection();
        system_->enterRecollection();
        EXPECT_TRUE(system_->isRecollection());
        system_->leaveRecollection();
        EXPECT_FALSE(system_->isRecollection());
    });
}

TEST_F(AdvSystemHost, ViewRequestsReachTheHostWindow) {
    onScenario([&] {
        EXPECT_FALSE(system_->isFullScreen());  // the host leaves the answer alone
        system_->fullScreenViewRequest();
        system_->windowViewRequest();
    });
    // The one query comes from isFullScreen, so the two view requests send their messages without
    // first asking for the current state.
    EXPECT_EQ(host_.count(HostRequests::kViewQuery), 1);
    EXPECT_EQ(host_.count(HostRequests::kViewMaximize), 1);
    EXPECT_EQ(host_.count(HostRequests::kViewRestore), 1);
}

TEST_F(AdvSystemHost, FullScreenQueryAnswered) {
    // A game window of its own: each manager takes over its top window.
    platform::testing::TestWindow top(pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{0, 0, 200, 200});
    // The query carries the address of the asker's bool in wParam, and the window answers by
    // writing through it. Other messages return nullopt and so are left unhandled here.
    platform::testing::TestWindow answering(
        pf::WS_CHILD | pf::WS_VISIBLE, pf::RECT{0, 0, 64, 64}, top.handle(),
        [](pf::HWND, pf::UINT message, pf::WPARAM wParam, pf::LPARAM) -> std::optional<pf::LRESULT> {
            if (message != HostRequests::kViewQuery) return std::nullopt;
            *reinterpret_cast<bool*>(wParam) = true;
            return 1;
        });
    FCUlvex manager(answering.handle());
    FCScenario scenario(&manager);
    std::unique_ptr<TestAdvSystem> system;
    // A scenario with a null manager has no host window to ask: isFullScreen must then be false
    // and a view request must pass without effect.
    FCScenario lonely(nullptr);
    std::unique_ptr<TestAdvSystem> hostless;
    onScenario([&] {
        system = std::make_unique<TestAdvSystem>(scenario, 800, 600);
        EXPECT_TRUE(system->isFullScreen());
        hostless = std::make_unique<TestAdvSystem>(lonely, 800, 600);
        EXPECT_FALSE(hostless->isFullScreen());
        hostless->fullScreenViewRequest();
        // Both systems are destroyed inside onScenario, where they were made, and before the
        // scenarios they refer to go out of scope.
        system.reset();
        hostless.reset();
    });
}

// A download item of the test's own: a finished or stuck worker, with what
// it was asked.
struct HostDownloadFake : AdvServices::DownloadItem {
    // Returns at once whatever the limit, which is only recorded; a stuck item reports that the
    // worker has not finished.
    bool wait(int limit) override {
        calls.push_back("wait " + std::to_string(limit));
        return !stuck;
    }
    void stop() override { calls.push_back("stop"); }
    void cancel() override { calls.push_back("cancel"); }
    int state() const override { return itemState; }
    int result() const override { return itemResult; }
    std::string workPath() const override { return work; }
    std::string filePath() const override { return file; }
    int localRegister() const override { return reg; }
    int value() const override { return itemValue; }
    // Empties the paths and the result, as for an item with nothing left to apply. The state,
    // register, value and earlier calls stay, so a test can still read them afterwards.
    void reset() override {
        work.clear();
        file.clear();
        itemResult = 0;
        calls.push_back("reset");
    }
    bool stuck = false;
    int itemState = kIdle;
    int itemResult = kSucceeded;
    std::string work;
    std::string file;
    // The local register that receives itemValue when the item is applied.
    int reg = 3;
    int itemValue = 77;
    std::vector<std::string> calls;
};

// Global so that the tests and the manager built by the maker reach the same items. The manager
// only hands out pointers to them and owns none.
HostDownloadFake hostDownloadItems[AdvServices::kDownloadItems];

struct HostDownloadManager : AdvServices::DownloadManager {
    AdvServices::DownloadItem* item(int index) override { return &hostDownloadItems[index]; }
};

class AdvSystemDownloads : public AdvSystemFixture {
protected:
    AdvSystemDownloads() {
        // Items carry over from one test to the next, so each is put back to its defaults. The
        // default result is success, hence the second loop: only items a test sets up itself may
        // count as finished.
        for (HostDownloadFake& item : hostDownloadItems) item = HostDownloadFake{};
        for (HostDownloadFake& item : hostDownloadItems) item.itemResult = 0;
        // The maker must be in place before makeSystem, so that the system is built with the fake
        // manager. The earlier maker is kept and put back by the destructor.
        previous_ = AdvServices::installDownloadManagerMaker(
            [](UxAdvSystem&) -> std::unique_ptr<AdvServices::DownloadManager> {
                return std::make_unique<HostDownloadManager>();
            });
        makeSystem(800, 600, true);
    }
    ~AdvSystemDownloads() override { AdvServices::installDownloadManagerMaker(previous_); }

    void writeFile(const std::string& relative, const std::string& text) {
        const std::filesystem::path path = drive_.hostPath(relative);
        std::filesystem::create_directories(path.parent_path());
        // The unnamed stream closes at the end of this statement, so the text is in the file
        // before the next step looks at it.
        std::ofstream(path) << text;
    }
    // A missing file reads as an empty string, so a comparison with the expected text fails
    // without an exception.
    std::string readFile(const std::string& relative) {
        std::ifstream in(drive_.hostPath(relative));
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(const std::string& relative) {
        // symlink_status does not follow a link in the last place of the path, so a link counts as
        // existing even when its target is gone.
        return std::filesystem::exists(std::filesystem::symlink_status(drive_.hostPath(relative)));
    }

    AdvServices::DownloadManagerMaker previous_ = nullptr;
};

TEST_F(AdvSystemDownloads, FolderLandsInPatch) {
    writeFile("download/pack/res/g/0001.gyu", "picture");
    writeFile("download/pack.zip", "archive");
    HostDownloadFake& item = hostDownloadItems[2];
    item.itemResult = HostDownloadFake::kSucceeded;
    item.work = "U:\\download\\pack";
    item.file = "U:\\download\\pack.zip";
    int applied = 0;
    // The index -1 names no single item, yet item 2 is found and applied. Its tree keeps its
    // layout below patch, the work folder and the archive are removed, and the item's value 77
    // goes into local register 3.
    onScenario([&] { applied = system_->waitResload(-1, true, -1); });
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(readFile("patch/res/g/0001.gyu"), "picture");
    EXPECT_FALSE(exists("download/pack"));
    EXPECT_FALSE(exists("download/pack.zip"));
    onScenario([&] { EXPECT_EQ(system_->loc_sreg(3), 77); });
    EXPECT_EQ(item.calls.back(), "reset");
    // Applied once: a second settle finds nothing to do.
    onScenario([&] { applied = system_->waitResload(2, false, -1); });
    EXPECT_EQ(applied, 0);
}

TEST_F(AdvSystemDownloads, RefusedEntriesStayUnapplied) {
    struct Case {
        const char* what;
        std::string work;
        bool outsideKept;
    };
    writeFile("download/bad/ok.txt", "x");
    // The writeFile before this has created download/bad, which the link needs. The link's target
    // may be missing until the next line writes into it.
    std::filesystem::create_symlink(drive_.hostPath("outside"), drive_.hostPath("download/bad/link"));
    writeFile("outside/secret.txt", "secret");
    std::filesystem::create_directories(drive_.hostPath("download"));
    std::filesystem::create_symlink(drive_.hostPath("outside"), drive_.hostPath("download/linked"));
    const Case cases[] = {
        {"a link inside the folder", "U:\\download\\bad", false},
        {"the work path a link", "U:\\download\\linked", false},
        {"a parent name", "U:\\download\\..\\outside", true},
        {"outside the staging folder", "U:\\outside", true},
        {"a relative name", "download\\bad", false},
    };
    for (const Case& c : cases) {
        HostDownloadFake& item = hostDownloadItems[0];
        // The fresh item has a result of success, so a refusal can only come from its work path.
        item = HostDownloadFake{};
        item.work = c.work;
        int applied = -1;
        onScenario([&] { applied = system_->waitResload(0, false, -1); });
        EXPECT_EQ(applied, 0) << c.what;
        EXPECT_FALSE(exists("patch/secret.txt")) << c.what;
        // Had the link itself been moved into patch, this path would lead through it to the file
        // outside.
        EXPECT_FALSE(exists("patch/link/secret.txt")) << c.what;
        // Clearing up a refused folder must not reach through a link and delete what it points to.
        EXPECT_EQ(readFile("outside/secret.txt"), "secret") << c.what;
        EXPECT_NE(item.calls.back(), "reset") << c.what;
    }
}

// The drive's root the game folder: a patched picture and a new one read
// from "patch\" once applied; the game's own file untouched.
TEST_F(AdvSystemDownloads, APatchedPictureLoadsFromTheOverlay) {
    // The current directory belongs to the whole process, so it is saved here and restored at the
    // end for the tests that follow.
    char previous[260] = {};
    pf::GetCurrentDirectoryA(sizeof previous, previous);
    pf::SetCurrentDirectoryA("U:\\");
    makeSystem(800, 600, true);
    // The game has a red 256 only; the pack has a blue 256 and the same blue picture as 300. The
    // PNG24: prefix sets the format, which the .gyu ending would not.
    runInDrive("mkdir -p res/g/ev/02 download/pack/res/g/ev/02 download/pack/res/g/ev/03 && convert -size 4x4 "
               "xc:'#FF0000' PNG24:res/g/ev/02/0256.gyu && convert -size 4x4 xc:'#0000FF' "
               "PNG24:download/pack/res/g/ev/02/0256.gyu && cp download/pack/res/g/ev/02/0256.gyu "
               "download/pack/res/g/ev/03/0300.gyu");
    const auto pixelOf = [&](int id) {
        // No real colour has its top byte set, so a picture that fails to load cannot pass for an
        // expected one.
        pf::COLORREF colour = 0xFFFFFFFF;
        onScenario([&] {
            FCVSurface24 surface;
            if (system_->uty_createSurface(surface, id, 0, 0)) colour = surface.getPixel(1, 1);
        });
        return colour;
    };
    // A COLORREF holds red in its lowest byte and blue in its third, so red is 0x0000FF and blue
    // 0xFF0000, the reverse of the convert colours.
    EXPECT_EQ(pixelOf(256), 0x0000FFu) << "the game's red";
    onScenario([&] { EXPECT_FALSE(system_->isExistCgFile(300)); });
    HostDownloadFake& item = hostDownloadItems[4];
    item.itemResult = HostDownloadFake::kSucceeded;
    item.work = "U:\\download\\pack";
    onScenario([&] { EXPECT_EQ(system_->waitResload(4, false, -1), 1); });
    EXPECT_EQ(pixelOf(256), 0xFF0000u) << "the patch's blue";
    EXPECT_EQ(pixelOf(300), 0xFF0000u);
    onScenario([&] { EXPECT_TRUE(system_->isExistCgFile(300)); });
    EXPECT_FALSE(exists("res/g/ev/03/0300.gyu"));
    // Without the system the game's own picture is read again.
    onScenario([&] { system_.reset(); });
    FCFile file;
    // The game folder has no 0300.gyu, so the non-zero result is the failed open: reading from
    // patch has ended with the system.
    EXPECT_NE(file.openRead("U:\\res\\g\\ev\\03\\0300.gyu", true), 0u);
    pf::SetCurrentDirectoryA(previous);
}

TEST_F(AdvSystemDownloads, KindsAndBoundedExceptionWait) {
    HostDownloadFake& item = hostDownloadItems[1];
    item.itemState = HostDownloadFake::kRunning;
    item.itemResult = 0;
    onScenario([&] {
        // Kinds 1, 3 and 5 leave a running item alone, without even a wait; kind 0 below cancels
        // it.
        for (int kind : {1, 3, 5}) EXPECT_EQ(system_->waitResload(1, false, kind), 0);
    });
    EXPECT_TRUE(item.calls.empty());
    onScenario([&] { system_->waitResload(1, false, 0); });
    EXPECT_EQ(item.calls, std::vector<std::string>{"cancel"});
    // On the exception path a stuck worker is told to stop and left.
    item.calls.clear();
    item.stuck = true;
    onScenario([&] { system_->exceptionEntry(-1); });
    ASSERT_EQ(item.calls.size(), 2U);
    // The wait must have a limit, since -1 would hang on the stuck worker. Only after it fails is
    // the item told to stop.
    EXPECT_NE(item.calls[0], "wait -1");
    EXPECT_EQ(item.calls[1], "stop");
    // A cancel of a running item elsewhere waits for it without limit.
    item.calls.clear();
    item.stuck = false;
    onScenario([&] { system_->waitResload(1, false, 4); });
    EXPECT_EQ(item.calls, std::vector<std::string>{"cancel"});
    item.calls.clear();
    // Kind 4 depends on the state: a kRunning item got a cancel alone, while one in kSecondState
    // is stopped and then waited for with no limit.
    item.itemState = HostDownloadFake::kSecondState;
    onScenario([&] { system_->waitResload(1, false, 4); });
    EXPECT_EQ(item.calls, (std::vector<std::string>{"stop", "wait -1"}));
    onScenario([&] { EXPECT_EQ(system_->waitResload(8, false, -1), 0); });
}

}  // namespace
