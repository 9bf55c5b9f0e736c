/*
 * Reads a font's outline text metrics with two system calls, one for the size and one for the
 * data, and keeps the outcome as a state plus an error code. Callers run get first; the getters
 * and reportError then go by that state. Two values lie outside the objects: a process-wide flag
 * that silences reports after a yes, and a per-thread count of BoxBarriers that turns the box into
 * a debug line.
 */
#include "viewport/FCOutlineTextMetrics.h"

#include <atomic>

#include "foundation/FCHeap.h"
#include "foundation/FCResource.h"
#include "platform/controls/MessageBox.h"
#include "platform/kernel/LastError.h"
#include "platform/system/Debug.h"

namespace {

// "以降このエラーを無視しますか？\n無視した場合でもゲームを再起動すれば１度は表示されます。"
constexpr char kIgnoreQuestion[] =
    "\x88\xC8\x8D~\x82\xB1\x82\xCC\x83G\x83\x89\x81[\x82\xF0\x96\xB3\x8E\x8B\x82\xB5\x82\xDC\x82\xB7\x82\xA9"
    "\x81H\n\x96\xB3\x8E\x8B\x82\xB5\x82\xBD\x8F\xEA\x8D\x87\x82\xC5\x82\xE0\x83Q\x81[\x83\x80\x82\xF0\x8D\xC4"
    "\x8BN\x93\xAE\x82\xB7\x82\xEA\x82\xCE\x82P\x93x\x82\xCD\x95\\\x8E\xA6\x82\xB3\x82\xEA\x82\xDC\x82\xB7\x81"
    "B";
// Its string in the language module.
constexpr pf::UINT kIgnoreQuestionId = 2363;
constexpr char kOutlineErrorCaption[] = "GetOutlineTextMetrics API";

// By state.
constexpr const char* kOutlineStateTexts[] = {
    "success.",
    "unknown error.",
    "GetOutLineTextMetrics(hDC, 0, NULL) returned 0.",
    "can't malloc OUTLINETEXTMETRIC.",
    "GetOutLineTextMetrics returned 0.",
};

std::atomic<bool> outlineErrorsIgnored{false};
// BoxBarriers alive on this thread.
thread_local int outlineBoxBarriers = 0;

}  // namespace

// A count rather than a flag lets barriers nest: when the inner of two ends, 1 is left and the box
// stays barred. A barrier must end on the thread that made it.
FCOutlineTextMetrics::BoxBarrier::BoxBarrier() { ++outlineBoxBarriers; }

FCOutlineTextMetrics::BoxBarrier::~BoxBarrier() { --outlineBoxBarriers; }

FCOutlineTextMetrics::~FCOutlineTextMetrics() { release(); }

pf::BOOL FCOutlineTextMetrics::release() {
    if (metrics_ == nullptr) return 0;
    const pf::BOOL freed = FCHeap::free(metrics_);
    metrics_ = nullptr;
    return freed;
}

bool FCOutlineTextMetrics::get(pf::HDC dc) {
    release();
    state_ = kOk;
    errorCode_ = 0;
    const pf::UINT size = pf::GetOutlineTextMetricsA(dc, 0, nullptr);
    // A size short of the record is a failure too: the record is read
    // whole.
    if (size == 0 || size < sizeof(pf::OUTLINETEXTMETRICA)) {
        // Read at once, since later system calls may overwrite the thread's last error.
        errorCode_ = pf::GetLastError();
        state_ = kSizeFailed;
        return false;
    }
    metrics_ = static_cast<pf::OUTLINETEXTMETRICA*>(FCHeap::malloc(size, FCHeap::kZeroMemory));
    if (metrics_ == nullptr) {
        errorCode_ = pf::GetLastError();
        state_ = kNoMemory;
        return false;
    }
    if (pf::GetOutlineTextMetricsA(dc, size, metrics_) == 0) {
        errorCode_ = pf::GetLastError();
        state_ = kReadFailed;
        return false;
    }
    return true;
}

int FCOutlineTextMetrics::stateText(int state, FCString* out) {
    // The state is also the row in the table, so the texts must keep the order of the constants. A
    // state of 7 falls back to row 1.
    const int index = state >= kOk && state <= kReadFailed ? state : kNotRead;
    if (out != nullptr) out->append(kOutlineStateTexts[index]);
    return index;
}

bool FCOutlineTextMetrics::reportError(pf::DWORD flags, pf::HWND owner) const {
    if (state_ == kOk) return false;
    // The result says that the read failed, not that anything was shown, so a silenced failure
    // still gives true.
    if ((flags & 1) == 0 || outlineErrorsIgnored.load()) return true;
    FCString text;
    stateText(state_, &text);
    text.append("\nerror code: ");
    text.appendULong(errorCode_);
    text.append(" / ");
    text.appendLong(state_);
    if (outlineBoxBarriers > 0) {
        FCString line(kOutlineErrorCaption);
        line.append(": ");
        // The text holds one line break here, before the error code; a blank in its place keeps
        // the report to one debug line.
        text.replace("\n", " ");
        line.append(text.getText());
        line.append("\n");
        pf::OutputDebugStringA(line.getText());
        return true;
    }
    text.append("\n");
    text.append(FCResource::loadString(kIgnoreQuestionId, kIgnoreQuestion).getText());
    const int answer = pf::MessageBoxA(owner, text.getText(), kOutlineErrorCaption,
                                       pf::MB_YESNO | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);
    // A no, or a box that could not be opened, leaves later failures reportable.
    if (answer == pf::IDYES) outlineErrorsIgnored.store(true);
    return true;
}

int FCOutlineTextMetrics::widthPlus(int width, int extra, bool roundTo4) {
    const int plus = width + extra;
    // Adding 3 and clearing the two low bits rounds up: 13 plus 2 is 15, then 18, then 16, while a
    // sum of 16 goes to 19 and back to 16.
    return roundTo4 ? (plus + 3) & ~3 : plus;
}

int FCOutlineTextMetrics::widestCharPlus(int extra, bool roundTo4) const {
    return widthPlus(maxCharWidth(), extra, roundTo4);
}

int FCOutlineTextMetrics::height() const { return state_ == kOk ? metrics_->otmTextMetrics.tmHeight : 0; }

int FCOutlineTextMetrics::ascent() const { return state_ == kOk ? metrics_->otmTextMetrics.tmAscent : 0; }

int FCOutlineTextMetrics::maxCharWidth() const {
    return state_ == kOk ? metrics_->otmTextMetrics.tmMaxCharWidth : 0;
}

void FCOutlineTextMetrics::resetIgnored() { outlineErrorsIgnored.store(false); }
