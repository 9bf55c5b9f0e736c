#include "viewport/FCOutlineTextMetrics.h"

#include <atomic>

#include "foundation/FCString.h"
#include "foundation/FCResource.h"
#include "platform/kernel/Heap.h"
#include "platform/kernel/LastError.h"
#include "platform/controls/MessageBox.h"

namespace {

// "以降このエラーを無視しますか？\n無視した場合でもゲームを再起動すれば１度は表示されます。"
constexpr char kIgnoreQuestion[] =
    "\x88\xC8\x8D~\x82\xB1\x82\xCC\x83G\x83\x89\x81[\x82\xF0\x96\xB3\x8E\x8B\x82\xB5\x82\xDC\x82\xB7\x82\xA9"
    "\x81H\n\x96\xB3\x8E\x8B\x82\xB5\x82\xBD\x8F\xEA\x8D\x87\x82\xC5\x82\xE0\x83Q\x81[\x83\x80\x82\xF0\x8D\xC4"
    "\x8BN\x93\xAE\x82\xB7\x82\xEA\x82\xCE\x82P\x93x\x82\xCD\x95\\\x8E\xA6\x82\xB3\x82\xEA\x82\xDC\x82\xB7\x81"
    "B";
// Its string in the language module.
constexpr pf::UINT kIgnoreQuestionId = 2363;

std::atomic<bool> outlineErrorsIgnored{false};

}  // namespace

FCOutlineTextMetrics::~FCOutlineTextMetrics() { freeBlock(); }

void FCOutlineTextMetrics::freeBlock() {
    if (metrics_ != nullptr) pf::HeapFree(pf::GetProcessHeap(), 0, metrics_);
    metrics_ = nullptr;
}

bool FCOutlineTextMetrics::get(pf::HDC dc) {
    freeBlock();
    errorCode_ = 0;
    const pf::UINT size = pf::GetOutlineTextMetricsA(dc, 0, nullptr);
    if (size == 0 || size < sizeof(pf::OUTLINETEXTMETRICA)) {
        errorCode_ = pf::GetLastError();
        state_ = kSizeFailed;
        return false;
    }
    metrics_ = static_cast<pf::OUTLINETEXTMETRICA*>(pf::HeapAlloc(pf::GetProcessHeap(), 0, size));
    if (metrics_ == nullptr) {
        errorCode_ = pf::GetLastError();
        state_ = kNoMemory;
        return false;
    }
    if (pf::GetOutlineTextMetricsA(dc, size, metrics_) == 0) {
        errorCode_ = pf::GetLastError();
        freeBlock();
        state_ = kReadFailed;
        return false;
    }
    state_ = kOk;
    return true;
}

bool FCOutlineTextMetrics::reportError(pf::DWORD flags, pf::HWND owner) const {
    if (state_ == kOk) return false;
    if ((flags & 1) != 0 && !outlineErrorsIgnored.load()) {
        FCString text("error code: ");
        text.appendFormat("%u", static_cast<unsigned>(errorCode_));
        text.append("\nstate: ");
        text.appendLong(state_);
        text.append("\n\n");
        text.append(FCResource::loadString(kIgnoreQuestionId, kIgnoreQuestion).getText());
        const int answer = pf::MessageBoxA(owner, text.getText(), "GetOutlineTextMetrics API",
                                           pf::MB_YESNO | pf::MB_ICONEXCLAMATION | pf::MB_TASKMODAL);
        if (answer == pf::IDYES) outlineErrorsIgnored.store(true);
    }
    return true;
}

int FCOutlineTextMetrics::height() const { return state_ == kOk ? metrics_->otmTextMetrics.tmHeight : 0; }

int FCOutlineTextMetrics::ascent() const { return state_ == kOk ? metrics_->otmTextMetrics.tmAscent : 0; }

int FCOutlineTextMetrics::maxCharWidth() const {
    return state_ == kOk ? metrics_->otmTextMetrics.tmMaxCharWidth : 0;
}

void FCOutlineTextMetrics::resetIgnored() { outlineErrorsIgnored.store(false); }
