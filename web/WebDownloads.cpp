/*
 * Adapts the download manager to the interfaces that the adventure system and the effects use, and
 * registers both adapters. install hands over a maker and a reader; the maker builds a manager
 * that owns the real one and wraps each of its slots in an item. The installer drives downloads
 * through these items, while the progress view reads the same slots through the reader. Both show
 * a finished slot as idle. A key number is kept beside the manager and reached through the system.
 */
#include "web/WebDownloads.h"

#include <array>
#include <memory>
#include <string>

#include "adv/AdvServices.h"
#include "adv/UxAdvSystem.h"
#include "effects/EffectsServices.h"
#include "platform/kernel/Kernel.h"
#include "web/UxDownloadManager.h"

namespace {

// One slot as the installer sees it. A download reads as succeeded only
// when it was fetched (result 0) and unpacked.
class WebDownloadItem : public AdvServices::DownloadItem {
public:
    // The other methods use item_ unchecked, so this must run first; the manager's constructor
    // does it for each slot.
    void attach(UxDLMItem& item) { item_ = &item; }
    bool wait(int limit) override {
        // A negative limit waits without end. The result is false only when the time ran out.
        const pf::DWORD timeout = limit < 0 ? pf::INFINITE : static_cast<pf::DWORD>(limit);
        return item_->waitThread(timeout) != pf::WAIT_TIMEOUT;
    }
    void stop() override { item_->requestCancel(); }
    void cancel() override { item_->cancel(); }
    int state() const override {
        const int state = item_->getState();
        return state == UxDLMItem::kFinished ? kIdle : state;
    }
    int result() const override {
        return item_->getResult() == 0 && item_->getInfo().unpackStatus == UxDLMItemInfo::kUnpacked ? kSucceeded
                                                                                                   : 0;
    }
    std::string workPath() const override { return item_->getInfo().folder.getText(); }
    std::string filePath() const override { return item_->getPath().getText(); }
    int localRegister() const override { return item_->getInfo().versionRegister; }
    int value() const override { return static_cast<int>(item_->getInfo().version); }
    void reset() override { item_->clearInfo(); }

private:
    UxDLMItem* item_ = nullptr;
};

// The items hold pointers into manager_, a member of the same object, so a copy's items would
// still point at the slots of the first. It is therefore built in place and handed out by
// unique_ptr.
class WebDownloadManager : public AdvServices::DownloadManager {
public:
    WebDownloadManager() {
        for (int slot = 0; slot < UxDownloadManager::kSlots; ++slot) {
            items_[static_cast<std::size_t>(slot)].attach(*manager_.item(slot));
        }
    }
    AdvServices::DownloadItem* item(int index) override {
        // An index outside the slots gives null, which callers must expect.
        return index >= 0 && index < UxDownloadManager::kSlots ? &items_[static_cast<std::size_t>(index)] : nullptr;
    }
    UxDownloadManager* manager() override { return &manager_; }
    // Not part of the DownloadManager interface, so the functions at the end cast to this class to
    // reach it.
    int keyNumber = 0;

private:
    UxDownloadManager manager_;
    std::array<WebDownloadItem, UxDownloadManager::kSlots> items_;
};

std::unique_ptr<AdvServices::DownloadManager> makeWebDownloadManager(UxAdvSystem& /*system*/) {
    return WebDownloads::make();
}

// The progress view's reader on the render thread: 0 idle (also a
// finished slot, which the scenario thread joins), 1 downloading, 2
// completing (the archive is checked and unpacked), each read under the
// slot's lock.
class WebDownloadReader : public EffectsServices::DownloadReader {
public:
    int getState(UxDownloadManager& manager, int item) override {
        UxDLMItem* slot = manager.item(item);
        // A slot that does not exist reads as idle.
        const int state = slot != nullptr ? slot->peekState() : UxDLMItem::kIdle;
        return state == UxDLMItem::kFinished ? UxDLMItem::kIdle : state;
    }
    void getProgress(UxDownloadManager& manager, int item, unsigned& received, unsigned& length) override {
        // Both counts are set first, so that a missing slot reports 0 of 0 and not what the
        // caller's variables held.
        received = 0;
        length = 0;
        if (UxDLMItem* slot = manager.item(item)) slot->getProgress(received, length);
    }
};

// install registers the address of this object, so it has static storage and outlives the call.
WebDownloadReader downloadReader;

}  // namespace

std::unique_ptr<AdvServices::DownloadManager> WebDownloads::make() { return std::make_unique<WebDownloadManager>(); }

int WebDownloads::keyNumber(UxAdvSystem& system) {
    // The cast gives null when the system has no manager or one of another class; the key then
    // reads as 0, and setKeyNumber does nothing.
    const auto* downloads = dynamic_cast<const WebDownloadManager*>(system.getDownloadManger());
    return downloads != nullptr ? downloads->keyNumber : 0;
}

void WebDownloads::setKeyNumber(UxAdvSystem& system, int key) {
    if (auto* downloads = dynamic_cast<WebDownloadManager*>(system.getDownloadManger())) downloads->keyNumber = key;
}

// Only registers the two adapters; a manager is built when the registered maker is called.
void WebDownloads::install() {
    AdvServices::installDownloadManagerMaker(&makeWebDownloadManager);
    EffectsServices::installDownloadReader(&downloadReader);
}
