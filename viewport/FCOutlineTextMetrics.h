// FCOutlineTextMetrics: the outline text metrics of the font selected into
// a device context, read into a heap block of their own. The glyph code
// takes the cell height, ascent and widest character from it. A failed
// read keeps its state and the system's error code, and can be reported in
// a yes/no box that lets the player ignore such failures for the rest of
// the run.
#pragma once

#include "foundation/FCString.h"
#include "platform/gdi/Font.h"
#include "platform/kernel/Types.h"

class FCOutlineTextMetrics {
public:
    // States of get; a state above 4 is reported as kNotRead.
    static constexpr int kOk = 0;
    static constexpr int kNotRead = 1;
    static constexpr int kSizeFailed = 2;
    static constexpr int kNoMemory = 3;
    static constexpr int kReadFailed = 4;

    // While one lives on a thread, reportError shows no box there: the
    // thread holds a lock (a print area's, a layer's) that another thread,
    // the render thread above all, may be waiting for, and a box would
    // stall the game. The report goes to the debug output instead; the box
    // comes with the next failure reported where it may block.
    class BoxBarrier {
    public:
        BoxBarrier();
        ~BoxBarrier();
        BoxBarrier(const BoxBarrier&) = delete;
        BoxBarrier& operator=(const BoxBarrier&) = delete;
    };

    FCOutlineTextMetrics() = default;
    // Frees the block.
    ~FCOutlineTextMetrics();

    FCOutlineTextMetrics(const FCOutlineTextMetrics&) = delete;
    FCOutlineTextMetrics& operator=(const FCOutlineTextMetrics&) = delete;

    // Reads the metrics of the context's font into a zeroed heap block (a
    // block still held is released first); the state, and on failure the
    // last error code, are kept. A failed second query keeps its block
    // until release. True when they were read.
    bool get(pf::HDC dc);
    // Frees the block: the heap's result, 0 when there was none.
    pf::BOOL release();
    // True when the read failed. With flag bit 0 the failure is reported:
    // the state's text, "\nerror code: ", the code, " / " and the state,
    // then the question whether to ignore such failures from now on, in
    // the box "GetOutlineTextMetrics API". Once the player has said yes no
    // further report is made in this run. Inside a BoxBarrier the report is
    // one debug line and no box.
    bool reportError(pf::DWORD flags, pf::HWND owner) const;

    // The font's widest character plus extra, rounded up to a multiple of
    // 4 when asked (0 plus extra unless the read succeeded).
    int widestCharPlus(int extra, bool roundTo4) const;
    // The same for a given width.
    static int widthPlus(int width, int extra, bool roundTo4);
    // Appends the state's text to out (when given); the index of the text
    // used (a state outside 0 to 4 uses 1).
    static int stateText(int state, FCString* out);

    int getState() const { return state_; }
    pf::DWORD getErrorCode() const { return errorCode_; }
    // The record; null unless the read succeeded.
    const pf::OUTLINETEXTMETRICA* metrics() const { return state_ == kOk ? metrics_ : nullptr; }
    // Fields of the record's text metrics (0 unless the read succeeded).
    int height() const;
    int ascent() const;
    int maxCharWidth() const;

    // Forgets that the player chose to ignore failures (the start of a run).
    static void resetIgnored();

private:
    pf::OUTLINETEXTMETRICA* metrics_ = nullptr;
    int state_ = kNotRead;
    pf::DWORD errorCode_ = 0;
};
