// The download manager's slots against a local python3 server: slot
// numbers, a finished download reading idle with its result kept, the
// completion function on success only, cancelling by state (a stalled
// download, a silent server, a running completion), a manager destroyed
// with every slot stalled, and the manager as adv/ and effects/ see it.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "adv/AdvServices.h"
#include "effects/EffectsServices.h"
#include "platform/kernel/Kernel.h"
#include "platform/testing/MonitorClient.h"
#include "platform/testing/TempDrive.h"
#include "web/UxDownloadManager.h"
#include "web/UxHTTP.h"
#include "web/WebDownloads.h"
#include "web/WebStartup.h"
#include "web/tests/WebTestServer.h"

namespace {

using platform::testing::TempDrive;
using web::test::WebTestServer;

// Waits on another thread's event, however long a loaded machine takes (a
// hang is ended by the test's time-out). A cancel is judged by what it
// left, not by the time it took: a cancel that does not reach a stalled
// client never returns.
using platform::testing::serveUntil;

// The completion function's side: how often it ran and a gate it waits at.
struct CompletionGate {
    std::atomic<int> runs{0};
    std::atomic<bool> open{true};
    std::atomic<int> stateSeen{-1};
};
CompletionGate gate;

void gatedCompletion(UxDLMItem& item) {
    gate.stateSeen = item.peekState();
    ++gate.runs;
    serveUntil([] { return gate.open.load(); });
    item.getInfo().unpackStatus = UxDLMItemInfo::kUnpacked;
}

class UxDownloadManagerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { managerServer = std::make_unique<WebTestServer>(); }
    static void TearDownTestSuite() { managerServer.reset(); }
    void SetUp() override {
        ASSERT_TRUE(server_.started()) << server_.error();
        server_.forgetRequests();
        gate.runs = 0;
        gate.open = true;
        gate.stateSeen = -1;
        std::filesystem::create_directories(drive_.hostPath("dl"));
        std::filesystem::create_directories(drive_.hostPath("download"));
    }

    int startStalled(UxDownloadManager& manager, int slot, const std::string& file) {
        return manager.start(slot, server_.url("/stall/1000").c_str(), ("W:\\dl\\" + file).c_str(), 0, nullptr,
                             nullptr);
    }
    // Waits until the slot received its first bytes (the stall has begun).
    static bool receiving(UxDLMItem& item) {
        return serveUntil([&item] {
            unsigned received = 0;
            unsigned total = 0;
            item.getProgress(received, total);
            return received > 0;
        });
    }

    static inline std::unique_ptr<WebTestServer> managerServer;
    WebTestServer& server_ = *managerServer;
    TempDrive drive_{'W'};
};

TEST_F(UxDownloadManagerTest, SlotNumbersBusySlotsAndAFullManager) {
    auto manager = std::make_unique<UxDownloadManager>();
    const std::string url = server_.url("/bytes/10");
    EXPECT_EQ(-2, manager->start(8, url.c_str(), "W:\\dl\\a.bin", 0, nullptr, nullptr));
    EXPECT_EQ(-2, manager->start(-2, url.c_str(), "W:\\dl\\a.bin", 0, nullptr, nullptr));
    EXPECT_EQ(-2, manager->start(0, nullptr, "W:\\dl\\a.bin", 0, nullptr, nullptr));
    EXPECT_EQ(0, manager->findIdle());
    for (int slot = 0; slot < UxDownloadManager::kSlots; ++slot) {
        EXPECT_EQ(slot, startStalled(*manager, -1, "s" + std::to_string(slot) + ".bin"));
    }
    EXPECT_EQ(-1, startStalled(*manager, 3, "again.bin"));
    EXPECT_EQ(-2, startStalled(*manager, -1, "more.bin"));
    EXPECT_EQ(-1, manager->findIdle());
    EXPECT_EQ(0U, manager->wait(9, 0));
    EXPECT_EQ(pf::WAIT_TIMEOUT, manager->wait(2, 0));
    for (int slot = 0; slot < UxDownloadManager::kSlots; ++slot) {
        ASSERT_TRUE(receiving(*manager->item(slot)))
            << slot << " state " << manager->item(slot)->getState() << " result " << manager->item(slot)->getResult()
            << " requests " << server_.requestCount();
    }
    // Destroying the manager cancels all eight stalls together, and no
    // half-written file is left.
    manager.reset();
    for (int slot = 0; slot < UxDownloadManager::kSlots; ++slot) {
        EXPECT_FALSE(drive_.exists("dl/s" + std::to_string(slot) + ".bin")) << slot;
    }
}

TEST_F(UxDownloadManagerTest, AFinishedDownloadReadsIdleAndKeepsItsResult) {
    UxDownloadManager manager;
    UxDLMItemInfo info;
    info.folder = "W:\\dl\\unpacked\\";
    info.version = 7;
    info.versionRegister = 3;
    ASSERT_EQ(5, manager.start(5, server_.url("/bytes/300").c_str(), "W:\\dl\\ok.bin", 11, &gatedCompletion, &info));
    EXPECT_EQ(0U, manager.wait(5, pf::INFINITE));
    UxDLMItem& item = *manager.item(5);
    EXPECT_EQ(UxDLMItem::kIdle, item.getState());
    EXPECT_EQ(0, item.getResult());
    EXPECT_EQ(1, gate.runs.load());
    EXPECT_EQ(UxDLMItem::kCompleting, gate.stateSeen.load());
    unsigned received = 0;
    unsigned total = 0;
    item.getProgress(received, total);
    EXPECT_EQ(300U, received);
    EXPECT_EQ(300U, total);
    EXPECT_EQ(300U, drive_.readFile("dl/ok.bin").size());
    EXPECT_EQ(11, item.getUserValue());
    EXPECT_STREQ("W:\\dl\\unpacked\\", item.getInfo().folder.getText());
    EXPECT_EQ(UxDLMItemInfo::kUnpacked, item.getInfo().unpackStatus);

    // A failed download keeps its status as the result; no completion runs.
    ASSERT_EQ(5, manager.start(5, server_.url("/status/404").c_str(), "W:\\dl\\no.bin", 0, &gatedCompletion,
                               nullptr));
    manager.wait(-1, 0);
    EXPECT_EQ(UxDLMItem::kIdle, item.getState());
    EXPECT_EQ(404, item.getResult());
    EXPECT_EQ(1, gate.runs.load());
    EXPECT_STREQ("", item.getInfo().folder.getText());
    EXPECT_FALSE(drive_.exists("dl/no.bin"));
    item.clearInfo();
    EXPECT_EQ(0U, item.getInfo().version);
}

TEST_F(UxDownloadManagerTest, CancelByState) {
    UxDownloadManager manager;
    UxDLMItem& item = *manager.item(1);
    // Idle: the state minus 2.
    EXPECT_EQ(-2, item.cancel());

    // Downloading: the stall ends, the transfer goes on no more and the
    // destination goes.
    drive_.writeFile("dl/part.bin", "old");
    ASSERT_EQ(1, startStalled(manager, 1, "part.bin"));
    ASSERT_TRUE(receiving(item));
    EXPECT_NE(0, item.cancel());
    EXPECT_EQ(UxDLMItem::kIdle, item.getState());
    EXPECT_EQ(static_cast<int>(UxHTTP::kErrorCancelled), item.getResult());
    EXPECT_FALSE(drive_.exists("dl/part.bin"));
    EXPECT_FALSE(item.isCancelRequested());

    // A server that never answers: the cancel reaches the client before any
    // byte came.
    ASSERT_EQ(1, manager.start(1, server_.url("/silent").c_str(), "W:\\dl\\silent.bin", 0, nullptr, nullptr));
    EXPECT_EQ(0, item.cancel());
    EXPECT_EQ(UxDLMItem::kIdle, item.getState());
    EXPECT_FALSE(drive_.exists("dl/silent.bin"));

    // Completing: the cancel waits for the completion function and keeps
    // the file.
    gate.open = false;
    ASSERT_EQ(1, manager.start(1, server_.url("/bytes/50").c_str(), "W:\\dl\\done.bin", 0, &gatedCompletion,
                               nullptr));
    ASSERT_TRUE(serveUntil([] { return gate.runs.load() == 1; }));
    EXPECT_TRUE(item.isBusy());
    auto cancel = std::async(std::launch::async, [&item] { return item.cancel(); });
    ASSERT_TRUE(serveUntil([&item] { return item.isCancelRequested(); }));
    gate.open = true;
    EXPECT_EQ(0, cancel.get());
    EXPECT_EQ(50U, drive_.readFile("dl/done.bin").size());
    EXPECT_EQ(0, item.getResult());
}

TEST_F(UxDownloadManagerTest, ManagerCancelAndWaitByNumber) {
    UxDownloadManager manager;
    ASSERT_EQ(2, startStalled(manager, 2, "a.bin"));
    ASSERT_EQ(4, startStalled(manager, 4, "b.bin"));
    manager.cancel(9);
    EXPECT_TRUE(manager.item(2)->isBusy());
    manager.cancel(2);
    EXPECT_TRUE(manager.item(2)->isIdle());
    EXPECT_TRUE(manager.item(4)->isBusy());
    manager.cancel(-1);
    EXPECT_TRUE(manager.item(4)->isIdle());
    EXPECT_FALSE(drive_.exists("dl/b.bin"));
    EXPECT_EQ(0U, manager.wait(-1, 0));
    EXPECT_EQ(0, manager.findIdle());
}

// The manager as the installer and the progress view reach it.
TEST_F(UxDownloadManagerTest, InstalledAsTheSystemsItemsAndTheViewsReader) {
    WebStartup::install();
    const AdvServices::DownloadManagerMaker maker = AdvServices::installDownloadManagerMaker(nullptr);
    AdvServices::installDownloadManagerMaker(maker);
    EXPECT_NE(nullptr, maker);
    std::unique_ptr<AdvServices::DownloadManager> downloads = WebDownloads::make();
    ASSERT_NE(nullptr, downloads);
    UxDownloadManager* manager = downloads->manager();
    ASSERT_NE(nullptr, manager);
    AdvServices::DownloadItem& item = *downloads->item(6);
    EXPECT_EQ(nullptr, downloads->item(8));

    UxDLMItemInfo info;
    info.folder = "W:\\download\\resload4\\";
    info.version = 9;
    info.versionRegister = 2;
    // Fetched but not unpacked: no success for the installer.
    ASSERT_EQ(6, manager->start(6, server_.url("/bytes/20").c_str(), "W:\\download\\$resload4.zip", 0, nullptr,
                                &info));
    EXPECT_TRUE(item.wait(-1));
    EXPECT_EQ(AdvServices::DownloadItem::kIdle, item.state());
    EXPECT_EQ(0, item.result());
    // Fetched and unpacked.
    ASSERT_EQ(6, manager->start(6, server_.url("/bytes/20").c_str(), "W:\\download\\$resload4.zip", 0,
                                &gatedCompletion, &info));
    EXPECT_TRUE(item.wait(-1));
    EXPECT_EQ(AdvServices::DownloadItem::kSucceeded, item.result());
    EXPECT_EQ("W:\\download\\resload4\\", item.workPath());
    EXPECT_EQ("W:\\download\\$resload4.zip", item.filePath());
    EXPECT_EQ(2, item.localRegister());
    EXPECT_EQ(9, item.value());
    item.reset();
    EXPECT_EQ(0, item.result());
    EXPECT_EQ("", item.workPath());

    // The view reads a stalled slot as downloading, with its bytes.
    ASSERT_EQ(6, startStalled(*manager, 6, "view.bin"));
    ASSERT_TRUE(serveUntil([manager] {
        unsigned got = 0;
        unsigned all = 0;
        manager->item(6)->getProgress(got, all);
        return got == 1000;
    }));
    EXPECT_EQ(1, EffectsServices::downloadState(manager, 6));
    EXPECT_EQ(AdvServices::DownloadItem::kRunning, item.state());
    EXPECT_FALSE(item.wait(0));
    unsigned received = 0;
    unsigned length = 0;
    EffectsServices::downloadProgress(manager, 6, received, length);
    EXPECT_EQ(1000U, received);
    EXPECT_EQ(3000U, length);
    item.stop();
    EXPECT_TRUE(item.wait(-1));
    EXPECT_EQ(0, EffectsServices::downloadState(manager, 6));
}

}  // namespace
