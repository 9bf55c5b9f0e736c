/*
 * Runs one download at a time on a worker thread and lets other threads follow or stop it. start
 * joins the previous worker, resets the slot and launches run, which publishes its HTTP client,
 * fetches the file, calls the completion function on success and records the result. The client's
 * status callback counts bytes and passes on a pending cancel. Since the worker uses the object
 * until it ends, each restart and the destructor wait for it first.
 */
#include "web/UxDLMItem.h"

#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "platform/kernel/Kernel.h"
#include "web/UxHTTP.h"

void UxDLMItemInfo::clear() {
    folder.clear();
    digest.clear();
    keyNumber = 0;
    scrambledLength = 0;
    version = 0;
    versionRegister = 0;
    unpackStatus = kNotProcessed;
}

UxDLMItem::~UxDLMItem() {
    cancel();
    // cancel joins only a downloading or completing worker; this wait covers one that already
    // reads finished.
    thread_.wait(pf::INFINITE);
}

bool UxDLMItem::start(const char* url, const char* path, int user, Completion completion,
                      const UxDLMItemInfo* info) {
    if (url == nullptr || path == nullptr) return false;
    // A finished worker is joined before the slot is used again.
    thread_.wait(pf::INFINITE);
    {
        FCLock hold(lock_);
        // The worker reads the URL, path and completion function without the lock, so they must be
        // set before it starts and stay unchanged until it is joined.
        user_ = user;
        url_ = url;
        path_ = path;
        received_ = 0;
        total_ = 0;
        flags_ = 0;
        completion_ = completion;
        result_ = 0;
        if (info != nullptr) {
            info_ = *info;
        } else {
            info_.clear();
        }
        // Set before the thread starts, so that it cannot overwrite a state the worker sets
        // itself.
        state_ = kDownloading;
    }
    if (thread_.start(&UxDLMItem::dlmThreadProc, this) == nullptr) {
        setState(kIdle);
        return false;
    }
    return true;
}

pf::DWORD UxDLMItem::dlmThreadProc(void* argument) { return static_cast<UxDLMItem*>(argument)->run(); }

pf::DWORD UxDLMItem::run() {
    UxHTTP http;
    http.setURL(url_.getText());
    http.addAcceptType("Accept: */*");
    http.setStatusCallback(&UxDLMItem::dlmStatusCallback);
    http.setStatusUser(this);
    {
        FCLock hold(lock_);
        client_ = &http;
    }
    const pf::DWORD result = http.getToFile(path_.getText(), kReadSize);
    if (result == UxHTTP::kResultOk && completion_ != nullptr) {
        setState(kCompleting);
        completion_(*this);
    }
    // Declared after http, the lock is released first and http destroyed last; by then client_ is
    // null, so no cancel can reach a dead client.
    FCLock hold(lock_);
    client_ = nullptr;
    result_ = static_cast<int>(result);
    state_ = kFinished;
    return result;
}

void UxDLMItem::dlmStatusCallback(void* /*handle*/, std::uintptr_t context, pf::DWORD status, void* information,
                                  pf::DWORD /*length*/) {
    auto* http = reinterpret_cast<UxHTTP*>(context);
    if (status != UxHTTP::kStatusResponseReceived || http == nullptr || http->getStatusUser() == nullptr) return;
    auto* item = static_cast<UxDLMItem*>(http->getStatusUser());
    const pf::DWORD count = information != nullptr ? *static_cast<const pf::DWORD*>(information) : 0;
    FCLock hold(item->lock_);
    // Asked again at each block while the total is still 0.
    if (item->total_ == 0) item->total_ = http->getContentLength();
    item->received_ += count;
    if ((item->flags_ & kFlagCancel) != 0) http->setCancel(true);
}

int UxDLMItem::peekState() const {
    FCLock hold(lock_);
    return state_;
}

int UxDLMItem::getState() {
    if (!thread_.isRunning()) {
        // A worker that ended is joined before the slot reads idle.
        thread_.wait(pf::INFINITE);
        setState(kIdle);
        return kIdle;
    }
    const int state = peekState();
    if (state != kFinished) return state;
    thread_.wait(pf::INFINITE);
    setState(kIdle);
    return kIdle;
}

bool UxDLMItem::isBusy() {
    const int state = getState();
    return state == kDownloading || state == kCompleting;
}

void UxDLMItem::getProgress(unsigned& received, unsigned& total) const {
    FCLock hold(lock_);
    received = received_;
    total = total_;
}

void UxDLMItem::setFlag(pf::DWORD mask, bool on) {
    FCLock hold(lock_);
    flags_ = on ? flags_ | mask : flags_ & ~mask;
}

void UxDLMItem::setState(int state) {
    FCLock hold(lock_);
    state_ = state;
}

bool UxDLMItem::isCancelRequested() const {
    FCLock hold(lock_);
    return (flags_ & kFlagCancel) != 0;
}

int UxDLMItem::getResult() const {
    FCLock hold(lock_);
    return result_;
}

void UxDLMItem::requestCancel() {
    FCLock hold(lock_);
    if (state_ != kDownloading && state_ != kCompleting) return;
    // The flag outlasts a moment without a client: the callback hands it on with the next block.
    flags_ |= kFlagCancel;
    if (client_ != nullptr) client_->setCancel(true);
}

void UxDLMItem::joinCancelled() {
    setFlag(kFlagCancel, true);
    // The client clears its flag when its exchange begins, so the flag is
    // raised again until the worker has ended.
    do {
        // The lock ends with the loop body, before the wait; held longer, it would block the
        // worker's final step and the join would never end.
        FCLock hold(lock_);
        if (client_ != nullptr) client_->setCancel(true);
    } while (thread_.wait(kCancelPollMs) == pf::WAIT_TIMEOUT);
    setFlag(kFlagCancel, false);
}

// Must not be called from the completion function, as the worker would then wait for its own end.
// An idle slot gives 0 - 2 = -2, a finished one 3 - 2 = 1.
int UxDLMItem::cancel() {
    const int state = peekState();
    if (state == kDownloading) {
        joinCancelled();
        // A download that finished before the cancel reached it is kept.
        if (getResult() == static_cast<int>(UxHTTP::kResultOk)) return 0;
        if (FCFileUty::isFile(path_.getText())) return FCFileUty::remove(path_.getText(), true) ? 1 : 0;
        return 0;
    }
    if (state == kCompleting) {
        joinCancelled();
        return 0;
    }
    return state - 2;
}
