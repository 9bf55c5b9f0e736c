// PelorinAsyncPrintTest: a sample message printed over and over in a print
// area at a chosen character wait, so that the reader can judge a text
// speed while changing it. A worker thread prints through one of the
// effect scheduler's print slots and waits for each print; the scenario
// thread may change the text and the wait at any time.
//
// Threads: the text, the wait and the print slot's effect (made, changed
// and dropped) are guarded by lock_; the exit flag is atomic. The worker
// never spins: with nothing to print, or a print that ends at once because
// the scheduler does not run, it waits a slice for the exit flag.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/FCCriticalSection.h"
#include "foundation/FCEvent.h"
#include "foundation/FCString.h"
#include "foundation/FCThread.h"
#include "platform/kernel/Types.h"

class FCPrintArea;
class UxAdvSystem;
class UxPrintData;
class scobjLayerViewport;
class scobjPrintArea;

class PelorinAsyncPrintTest {
public:
    // The print slot used unless another is set.
    static constexpr int kDefaultPrintSlot = 1;
    // How long the worker waits for the exit flag between looks at an idle
    // area or a print under way.
    static constexpr pf::DWORD kExitSlice = 50;

    explicit PelorinAsyncPrintTest(UxAdvSystem& owner);
    // The exit flag set and the worker joined, then the print area deleted.
    ~PelorinAsyncPrintTest();
    PelorinAsyncPrintTest(const PelorinAsyncPrintTest&) = delete;
    PelorinAsyncPrintTest& operator=(const PelorinAsyncPrintTest&) = delete;

    // Makes the print area of the name (deleted with this object); with a
    // template name the area takes that area's settings (rectangle 100 × 100
    // at (0, 0), position (0, 0)). Null when none was made. Call before
    // exec.
    scobjPrintArea* setPrintArea(const char* name, const char* templateName);
    scobjPrintArea* getPrintArea() const { return area_.get(); }
    void setMessage(const char* text);
    // Stored; while the worker runs, the print under way takes it too.
    void setCharWait(pf::ULONG wait);
    // Call before exec.
    void setPrintObjectId(int id) { printObjectId_ = id; }
    void setProcExit(bool on);
    bool isProcExit() const { return procExit_.load(); }
    // Starts the worker when an area exists and it does not run yet.
    void exec();
    bool isRunning() const { return thread_.isRunning(); }
    // The worker's rounds so far: one for each look at the print under way
    // or at an area with nothing to print. An idle worker makes at most one
    // a slice.
    std::uint64_t workerRounds() const { return rounds_.load(); }

    static pf::DWORD MainProc(void* argument);
    // The worker's loop: 0 at once without an area.
    pf::DWORD mainProc();

private:
    // One sample: prepared and printed line by line until it is all shown
    // or the exit flag is set; the area cleared after it.
    void printSample(FCPrintArea& area);
    // The prepared characters printed in the print slot; false when the
    // print ended without the scheduler running it (or the exit flag cut
    // the wait), so that nothing was shown.
    bool printPrepared(UxPrintData& job);
    // The updates held, the area cleared and homed, the updates released
    // with a redraw.
    void clearArea(FCPrintArea& area);
    // Waits a slice, or less when the exit flag is set meanwhile.
    void idle();

    UxAdvSystem* owner_;
    scobjLayerViewport* viewport_;
    FCCriticalSection lock_;
    FCThread thread_;
    FCString message_;
    std::unique_ptr<scobjPrintArea> area_;
    pf::ULONG charWait_ = 0;
    int printObjectId_ = kDefaultPrintSlot;
    std::atomic<bool> procExit_{false};
    std::atomic<std::uint64_t> rounds_{0};
    // Set with the exit flag, so that an idle worker wakes at once.
    FCEvent exitEvent_;
};
