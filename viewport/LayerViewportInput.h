// LayerViewportInput: the input queue of a layer viewport and the state of
// its input wait. The window handlers (on the window's thread) append
// pointer records and notices; the waiting scenario thread takes them out.
// Beside the queue: the input event, the words the window's thread, the
// sound thread and the waiting thread share (each an atomic changed by
// single operations), the wait slices and the navigation state.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "foundation/FCCriticalSection.h"
#include "foundation/FCEvent.h"
#include "foundation/FCNList.h"
#include "foundation/FCRect.h"
#include "viewport/FCLVMouseInput.h"

class LayerViewportInput {
public:
    static constexpr int kQueueLimit = 200;
    // Bits of the input state word.
    static constexpr std::int32_t kLongPressReported = 0x80;
    static constexpr std::int32_t kDragPhaseMask = 0x300;
    static constexpr std::int32_t kDragStarted = 0x100;
    static constexpr std::int32_t kLeftHeld = 0x4000;
    // Bits of the pending request word.
    static constexpr std::int32_t kSoundEnded = 0x10000;
    static constexpr std::int32_t kPendingArrived = 0x10000;
    static constexpr std::int32_t kPendingNoDecide = 0x200000;
    static constexpr std::int32_t kPendingDecide = 0x100000;
    static constexpr std::int32_t kPendingFlagsValid = 0x800000;

    LayerViewportInput();

    LayerViewportInput(const LayerViewportInput&) = delete;
    LayerViewportInput& operator=(const LayerViewportInput&) = delete;

    // The state at creation: slices of 250 ms, no hover item (−3), no
    // pending request, no notices, a long press of 1000 ms, input state 0;
    // the input event made again (manual reset, set while records wait).
    void reset();

    // ---- The queue ----
    //
    // Every access holds the input lock, which is never held while waiting
    // for the viewport lock.

    // Appends a copy of the record and sets the input event. The queue
    // never holds more than kQueueLimit records, and pointer records make
    // room before notices: at the limit a move that follows a move
    // replaces it, else the oldest pointer record goes, and only when every
    // waiting record is a notice does the oldest notice go.
    void append(const FCLVMouseInput& record);
    // Copies the oldest record into the caller's and removes it; an empty
    // queue leaves the caller's record as it is (a null one is ignored).
    void take(FCLVMouseInput* record);
    // How many records have been taken out of the queue, for watchers on
    // other threads.
    unsigned getTakenCount() const { return taken_.load(); }
    // Removes every record.
    void clear();
    bool isEmpty();
    int getCount();
    // The records waiting, oldest first (a copy).
    std::vector<FCLVMouseInput> peek();
    // A record of the kind waits in the queue.
    bool hasQueuedKind(int kind);
    // Under the input lock, so a record queued meanwhile is not lost: the
    // input event set while records wait, else reset.
    void syncEvent();
    FCCriticalSection& getLock() { return lock_; }
    FCEvent& getEvent() { return event_; }
    // Pointer records are queued only while input is accepted.
    std::atomic<bool>& accepting() { return accepting_; }

    // ---- Press and drag ----

    // Left button down: bit 0x4000 set, the press timed from now.
    void startPress();
    // Left button up: bit 0x4000 cleared; a timed press gets its length.
    void endPress();
    // Brings the length of a press still held up to date.
    void updatePressDuration();
    // The held bits (0xC000) cleared and a timed press forgotten.
    void dropHeldPress();
    bool isLongPress() const { return pressDuration_.load() >= longPressTime_; }
    void setLongPressReported(bool reported);
    // Replaces the drag phase; phase 0x100 also notes its time.
    void setDragPhase(std::int32_t phase);
    // Two pixels or more from the press point on either axis.
    bool hasMovedFromPress(int x, int y) const;
    void setPressPoint(const FCPoint& point) { pressPoint_ = point; }
    const FCPoint& getPressPoint() const { return pressPoint_; }
    // Milliseconds since drag phase 0x100 began; restart notes now.
    std::int32_t elapsedSincePhase(bool restart);
    void setLongPressTime(std::int32_t ms) { longPressTime_ = ms; }
    std::int32_t getLongPressTime() const { return longPressTime_; }
    std::int32_t getPressDuration() const { return pressDuration_.load(); }
    std::int32_t getPressStart() const { return pressStart_.load(); }
    std::int32_t getInputState() const { return inputState_.load(); }
    void setInputState(std::int32_t state) { inputState_.store(state); }
    void addInputState(std::int32_t bits) { inputState_.fetch_or(bits); }

    // ---- Pending request ----
    //
    // −1 none; with bit 0x800000 the bits 0x200000 and 0x100000 are valid;
    // bit 0x10000 says it has arrived (for a sound: it has ended); the low
    // 16 bits carry a value. While it is −1 every test answers false.

    std::int32_t getPendingRequest() const { return pendingRequest_.load(); }
    void setPendingRequest(std::int32_t request) { pendingRequest_.store(request); }
    // −1 and the result 0, unless there is none.
    void clearPendingRequest();
    bool isPendingDecide() const;
    bool hasPendingFlags() const;
    bool isPendingWithoutDecide() const;
    bool hasPendingArrived() const;
    // The low 16 bits, or −1 without a request.
    std::int32_t getPendingValue() const;
    void setPendingArrived();
    // For the awaited sound (the low 16 bits of the request) bit 0x10000
    // is set and true answered; false for any other, or when nothing is
    // awaited.
    bool markSoundEnded(int id);
    std::atomic<std::int32_t>& pendingResult() { return pendingResult_; }

    // ---- Notices ----

    void setNoticeFlags(std::int32_t bits) { noticeFlags_.fetch_or(bits); }
    void clearNoticeFlags(std::int32_t bits) { noticeFlags_.fetch_and(~bits); }
    // True only when all of the bits are set.
    bool testNoticeFlags(std::int32_t bits) const { return (noticeFlags_.load() & bits) == bits; }
    std::int32_t getNoticeFlags() const { return noticeFlags_.load(); }

    // ---- Wait slices, hover and navigation ----

    int getWaitSlice() const { return waitSlice_; }
    // The idle-check interval: the slice the waits wake in to refresh the
    // hover (250 ms at creation); the next wait runs in it.
    void setWaitSlice(int ms) {
        waitSlice_ = ms;
        currentSlice_ = ms;
    }
    // The slice of the wait running (the wait slice, or a shorter time-out).
    int getCurrentSlice() const { return currentSlice_; }
    void setCurrentSlice(int ms) { currentSlice_ = ms; }
    std::int32_t testWaitOption(std::int32_t bits) const { return waitOptions_.load() & bits; }
    void setWaitOptions(std::int32_t options) { waitOptions_.store(options); }
    void clearWaitOptions(std::int32_t bits) { waitOptions_.fetch_and(~bits); }
    void addWaitOptions(std::int32_t bits) { waitOptions_.fetch_or(bits); }
    // When a wait slice has passed since the last refresh: the refresh is
    // requested (the hover item forgotten with resetHover), now noted, true.
    bool checkHoverRefresh(bool resetHover);
    bool isRefreshRequested() const { return refreshRequested_.load(); }
    void clearRefreshRequest() { refreshRequested_.store(false); }
    // The item under the pointer (−3 before the first wait).
    int getHoverItem() const { return hoverItem_; }
    void setHoverItem(std::int32_t id) { hoverItem_ = id; }
    // The key and the hover item of the last navigation step.
    std::int32_t getNavKey() const { return navKey_; }
    std::int32_t getNavItem() const { return navItem_; }
    void setNavigation(std::int32_t key, std::int32_t item) {
        navKey_ = key;
        navItem_ = item;
    }
    // The keys that navigation leaves to the caller, kept sorted.
    void setDefinedKey(int key, bool on);
    // −1 empties the set.
    void clearDefinedKey(int key);
    bool isDefinedKey(int key) const;

private:
    // Removes the oldest pointer record; false when none waits (under the
    // input lock).
    bool removeOldestPointer();

    // Input words shared with the window's thread and the sound thread.
    std::atomic<std::int32_t> pendingResult_{0};
    std::atomic<std::int32_t> pendingRequest_{-1};
    std::vector<std::int32_t> definedKeys_;
    std::int32_t navKey_ = 0;
    std::int32_t navItem_ = 0;
    // Manual reset: set while input records wait.
    FCEvent event_;
    std::int32_t waitSlice_ = 250;
    std::int32_t currentSlice_ = 250;
    std::atomic<std::int32_t> waitOptions_{0};
    std::int32_t hoverItem_ = -3;
    std::atomic<std::int32_t> phaseTime_{0};
    std::atomic<std::int32_t> inputState_{0};
    std::atomic<std::int32_t> pressStart_{0};
    FCPoint pressPoint_;
    std::int32_t hoverTimer_ = 0;
    std::atomic<bool> refreshRequested_{false};
    std::atomic<bool> accepting_{false};
    FCCriticalSection lock_;
    FCNQue<FCLVMouseInput> queue_;
    std::atomic<unsigned> taken_{0};
    std::int32_t longPressTime_ = 1000;
    std::atomic<std::int32_t> pressDuration_{0};
    std::atomic<std::int32_t> noticeFlags_{0};
};
