// UxDLMItem: one slot of the download manager. It fetches one URL into one
// file on a worker thread of its own (a POST through UxHTTP::getToFile),
// counts the bytes as they come, can be cancelled, and runs a completion
// function on the worker once the download succeeded. UxDLMItemInfo is
// what a download carries for that function and for the installer.
//
// States: 0 idle, 1 downloading, 2 completing (the completion function
// runs), 3 finished (the worker's last step); getState joins a finished
// worker and reads idle again. State, byte counts, flags and the running
// client are kept under the item's lock; a cancel raises the running
// client's own cancel flag, so that even a stalled download ends.
#pragma once

#include <cstdint>

#include "foundation/FCCriticalSection.h"
#include "foundation/FCString.h"
#include "foundation/FCThread.h"
#include "platform/kernel/Types.h"

class UxHTTP;

struct UxDLMItemInfo {
    // Where the archive is unpacked.
    FCString folder;
    // The MD5 digest in hexadecimal text.
    FCString digest;
    // 0: the file is used as downloaded; else its first scrambledLength
    // bytes are descrambled with this number.
    int keyNumber = 0;
    int scrambledLength = 0;
    pf::ULONG version = 0;
    // Relative to the local system-register base.
    int versionRegister = 0;
    // 0 not processed, 1 unpacked, 2 digest mismatch, 3 unpacking failed.
    int unpackStatus = 0;

    static constexpr int kNotProcessed = 0;
    static constexpr int kUnpacked = 1;
    static constexpr int kDigestMismatch = 2;
    static constexpr int kUnpackFailed = 3;

    void clear();
};

class UxDLMItem {
public:
    using Completion = void (*)(UxDLMItem& item);

    static constexpr int kIdle = 0;
    static constexpr int kDownloading = 1;
    static constexpr int kCompleting = 2;
    static constexpr int kFinished = 3;
    static constexpr pf::DWORD kFlagCancel = 0x1;
    static constexpr int kReadSize = 16384;
    // How often a cancel raises the client's flag again while it waits.
    static constexpr pf::DWORD kCancelPollMs = 100;

    UxDLMItem() = default;
    virtual ~UxDLMItem();
    UxDLMItem(const UxDLMItem&) = delete;
    UxDLMItem& operator=(const UxDLMItem&) = delete;

    // Starts the worker; false (nothing started) for a null URL or path or
    // when no thread could be made.
    bool start(const char* url, const char* path, int user, Completion completion, const UxDLMItemInfo* info);
    int getState();
    // The state under the lock, without joining a finished worker (3 then):
    // what other threads read (the progress view, the completion itself),
    // which must not touch the worker's handle while start sets it.
    int peekState() const;
    bool isIdle() { return getState() == kIdle; }
    bool isBusy();
    void getProgress(unsigned& received, unsigned& total) const;
    void setFlag(pf::DWORD mask, bool on);
    void setState(int state);
    bool isCancelRequested() const;
    pf::DWORD waitThread(pf::DWORD timeout) { return thread_.wait(timeout); }
    // Asks the running download to stop, without waiting for it.
    void requestCancel();
    // State 1: stopped and joined; unless it finished meanwhile, the
    // destination file is deleted (that removal's result, else 0). State 2:
    // stopped and joined, the file kept, 0. Otherwise the state minus 2.
    int cancel();

    const FCString& getPath() const { return path_; }
    const FCString& getURL() const { return url_; }
    int getUserValue() const { return user_; }
    int getResult() const;
    UxDLMItemInfo& getInfo() { return info_; }
    void clearInfo() { info_.clear(); }

private:
    static pf::DWORD dlmThreadProc(void* argument);
    static void dlmStatusCallback(void* handle, std::uintptr_t context, pf::DWORD status, void* information,
                                  pf::DWORD length);
    pf::DWORD run();
    // Joins the worker, raising the client's cancel flag at every step.
    void joinCancelled();

    FCThread thread_;
    Completion completion_ = nullptr;
    mutable FCCriticalSection lock_;
    int state_ = kIdle;
    int user_ = 0;
    FCString url_;
    FCString path_;
    unsigned received_ = 0;
    unsigned total_ = 0;
    pf::DWORD flags_ = 0;
    UxDLMItemInfo info_;
    int result_ = 0;
    // The worker's client while it runs (under the lock).
    UxHTTP* client_ = nullptr;
};
