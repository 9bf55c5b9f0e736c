// The per-command trace: the host window's register watch (told the index,
// asked for its table, asked to redraw only on a change), the trace text of
// the debugger half through the executor, the debug text's output flags and
// the marks of a layer beyond the view.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/FCLock.h"
#include "host/HostRequests.h"
#include "platform/testing/DebugCapture.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "system/CommandNames.h"
#include "system/tests/PelorinExecTestSupport.h"

namespace {

// The host window's side of the watch, served by a subclass of the test's
// host window.
WatchTable* debugOutTable = nullptr;
// The host window's procedure before the hook went in. It also marks that the hook is in place:
// the fixture's destructor restores it only when it is not null.
pf::WNDPROC debugOutPrevious = nullptr;
// Counts requests by their wParam; takeSeen reads and clears it.
std::map<pf::WPARAM, int> debugOutSeen;
std::atomic<int> debugOutLastIndex{-1};

// Answers each host request here, so none of them reaches the host's own procedure. kWatchTable
// returns the table's address as the result, and a null debugOutTable thus reads as "no table".
pf::LRESULT debugOutHostProc(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == HostRequests::kHostRequest) {
        ++debugOutSeen[wParam];
        if (wParam == HostRequests::kScriptPosition) debugOutLastIndex = static_cast<int>(lParam);
        if (wParam == HostRequests::kWatchTable) return reinterpret_cast<pf::LRESULT>(debugOutTable);
        return 0;
    }
    // Messages other than host requests must still go to the old procedure, or the window would
    // lose its normal behaviour.
    return pf::CallWindowProcA(debugOutPrevious, window, message, wParam, lParam);
}

class PelorinDebugOut : public exec_test::ExecFixture {
protected:
    // Call this once per test: a second call would save debugOutHostProc as its own predecessor,
    // and any passed-on message would then recurse without end. The table must stay alive while
    // traces run, since only its address is kept.
    void subclassHost(WatchTable* table) {
        debugOutTable = table;
        debugOutSeen.clear();
        debugOutPrevious = reinterpret_cast<pf::WNDPROC>(pf::SetWindowLongPtrA(
            host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(&debugOutHostProc)));
    }
    // This body runs before the base fixture is torn down, so host_ still exists when its
    // procedure is put back.
    ~PelorinDebugOut() override {
        if (debugOutPrevious != nullptr)
            pf::SetWindowLongPtrA(host_.handle(), pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(debugOutPrevious));
        debugOutPrevious = nullptr;
        debugOutTable = nullptr;
    }
    // The requests seen since the last call: told, asked, redraws.
    std::vector<int> takeSeen() {
        // Reading with [] gives 0 for a request that never came, so the result has three numbers
        // in every case.
        std::vector<int> seen = {debugOutSeen[HostRequests::kScriptPosition], debugOutSeen[HostRequests::kWatchTable],
                                 debugOutSeen[HostRequests::kWatchRedraw]};
        debugOutSeen.clear();
        return seen;
    }
};

// Each row makes its change, sets the debug word and traces one record, then compares the three
// request counts. Bit 0 or bit 16 is enough to tell the index and ask for the table; the redraw
// count rises only when a value or the set of entries differs from the trace before.
TEST_F(PelorinDebugOut, WatchRefreshedAndRedrawnOnlyOnAChange) {
    WatchTable table;
    table.entries[10] = "ten";
    subclassHost(&table);
    makeExec();
    CMD_DATA record;
    record.code = CMD_DATA::makeCode(2, 0, 0, 0);
    const struct {
        const char* step;
        std::uint32_t mode;
        std::function<void(PelorinSystem&)> change;
        std::vector<int> seen;
    } steps[] = {
        {"debug word 0", 0x0, [](PelorinSystem& s) { s.reg(10, 5); }, {0, 0, 0}},
        {"first trace", 0x1, nullptr, {1, 1, 1}},
        {"nothing changed", 0x1, nullptr, {1, 1, 0}},
        {"on-screen half alone", 0x10000, nullptr, {1, 1, 0}},
        {"a value changed", 0x1, [](PelorinSystem& s) { s.reg(10, 6); }, {1, 1, 1}},
        {"an entry added", 0x1,
         [&](PelorinSystem&) {
             FCLockPtr hold(&table.lock);
             table.entries[11] = "eleven";
         },
         {1, 1, 1}},
        {"other bits only", 0xFFFEFFFE, nullptr, {0, 0, 0}},
    };
    // Raised before each trace, so the seven rows use 101 to 107.
    int index = 100;
    for (const auto& s : steps) {
        onScenario([&] {
            // The change is finished before the trace starts, so the lock taken by the "an entry
            // added" row is already released when liteDebugOut runs.
            if (s.change) s.change(*exec_);
            LocalHolder holder(*exec_, false);
            exec_->liteSetDebugMode(s.mode);
            exec_->liteDebugOut(record, ++index, holder);
        });
        EXPECT_EQ(takeSeen(), s.seen) << s.step;
        // The executor keeps the index even with both trace bits clear: the first and last rows
        // send no request, yet expect it here.
        EXPECT_EQ(exec_->getLastDebugIndex(), index) << s.step;
    }
    // The last row, index 107, has bits 0 and 16 clear and tells the host nothing, so the host
    // still holds 106.
    EXPECT_EQ(debugOutLastIndex.load(), index - 1);
    // A refresh writes the register's value into the entry's id, here the 6 from the fifth row,
    // and leaves the entry's text alone.
    EXPECT_EQ(table.entries[10].getId(), 6);
    EXPECT_STREQ(table.entries[10].getText(), "ten");

    // A host window without a table: told the index, nothing more.
    debugOutTable = nullptr;
    onScenario([&] {
        LocalHolder holder(*exec_, false);
        exec_->liteSetDebugMode(0x1);
        exec_->liteDebugOut(record, 7, holder);
    });
    EXPECT_EQ(takeSeen(), (std::vector<int>{1, 1, 0}));
}

// Both records are COMMENT, command 2. The trace numbers them from 1, so the first record shows as
// 0001.
TEST_F(PelorinDebugOut, CommandTraceOfEachRecordToTheDebugger) {
    assemble("traced", "COMMENT\nCOMMENT\n");
    makeExec();
    platform::testing::DebugCapture capture;
    onScenario([&] { exec_->liteSetDebugMode(0x3); });
    run("traced");
    const std::string name = CommandNames::traceText(2);
    std::vector<std::string> traces;
    // Other debug text may be captured during the run; only texts with the separator line are
    // command traces.
    for (const std::string& line : capture.lines())
        if (line.find("    --------\n") != std::string::npos) traces.push_back(line);
    const std::vector<std::string> expected = {"0001:" + name + "\n    --------\n", "0002:" + name + "\n    --------\n"};
    EXPECT_EQ(traces, expected);
}

// Text goes out when bit 0 of the debug word or flag 0x10 asks for it, but flag 0x80 stops it in
// either case: flags 0x90 hold both and send nothing. Bit 16, the on-screen half, does not send
// text to the debugger.
TEST_F(PelorinDebugOut, DebugTextFlags) {
    makeExec();
    const struct {
        std::uint32_t mode;
        std::uint32_t flags;
        bool toDebugger;
    } cases[] = {
        {0x1, 0x0, true},      {0x1, 0x80, false}, {0x0, 0x10, true},      {0x0, 0x90, false},
        {0x0, 0x0, false},     {0x10000, 0x1, false}, {0xFFFFFFF, 0x80, false}, {0x1, 0x8, true},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so the count holds that case's text alone.
        platform::testing::DebugCapture capture;
        onScenario([&] {
            exec_->liteSetDebugMode(c.mode);
            exec_->liteDebugMessageEx("text\n", c.flags);
        });
        EXPECT_EQ(capture.lines().size(), c.toDebugger ? 1u : 0u) << std::hex << c.mode << " " << c.flags;
    }
}

// A layer that only touches the edge of the 800 by 600 view already counts as beyond it: right
// edge 0 gets a mark, right edge 1 gets none, and likewise left edge 800 against 799. With both
// directions the sideways arrow comes first.
TEST_F(PelorinDebugOut, LayerMarksOnEachSide) {
    // "(外", then "←" or "→", "↓" or "↑", and ")", in code page 932.
    const struct {
        FCRect screen;
        const char* marks;
    } cases[] = {
        {FCRect(-100, 10, 0, 50), "(\x8A" "O\x81\xA9)"},
        {FCRect(800, 10, 900, 50), "(\x8A" "O\x81\xA8)"},
        {FCRect(10, 600, 50, 700), "(\x8A" "O\x81\xAB)"},
        {FCRect(10, -50, 50, 0), "(\x8A" "O\x81\xAA)"},
        {FCRect(-100, -100, 0, 0), "(\x8A" "O\x81\xA9\x81\xAA)"},
        {FCRect(900, 700, 950, 750), "(\x8A" "O\x81\xA8\x81\xAB)"},
        {FCRect(-99, -99, 1, 1), ""},
        {FCRect(799, 599, 900, 700), ""},
    };
    for (const auto& c : cases) {
        FCString out;
        PelorinSystem::dbLayerMark(out, c.screen, 800, 600);
        EXPECT_STREQ(out.getText(), c.marks) << c.screen.getLeft() << "," << c.screen.getTop();
    }
    makeExec();
    onScenario([&] {
        FCString out;
        EXPECT_FALSE(exec_->dbLayerInfo(out, 0, 224, 0)) << "no main viewport";
    });
}

}  // namespace
