// FCOutlineTextMetrics: the outline text metrics of the font selected into
// a device context, read into a heap block of their own. The glyph code
// takes the cell height, ascent and widest character from it.
#pragma once

#include "platform/gdi/Font.h"
#include "platform/kernel/Types.h"

class FCOutlineTextMetrics {
public:
    // States of get.
    static constexpr int kOk = 0;
    static constexpr int kNotRead = 1;
    static constexpr int kSizeFailed = 2;
    static constexpr int kNoMemory = 3;
    static constexpr int kReadFailed = 4;

    FCOutlineTextMetrics() = default;
    // Frees the block.
    ~FCOutlineTextMetrics();

    FCOutlineTextMetrics(const FCOutlineTextMetrics&) = delete;
    FCOutlineTextMetrics& operator=(const FCOutlineTextMetrics&) = delete;

    // Reads the metrics of the context's font; the state (and on failure the
    // last error code) is kept. True when they were read.
    bool get(pf::HDC dc);
    // True when the read failed. With flag bit 0 the failure is shown in the
    // box "GetOutlineTextMetrics API" with the error code and state, asking
    // whether to ignore it from now on; once the player has said yes no
    // further box is shown in this run.
    bool reportError(pf::DWORD flags, pf::HWND owner) const;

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
    void freeBlock();

    pf::OUTLINETEXTMETRICA* metrics_ = nullptr;
    int state_ = kNotRead;
    pf::DWORD errorCode_ = 0;
};
