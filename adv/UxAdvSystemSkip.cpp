// UxAdvSystem's read marks, skip and auto modes and the player settings kept
// in system registers.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "adv/UxAdvSystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "platform/windows/Keyboard.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Register 10's fields.
constexpr std::int32_t kSkipModeMask = 0xF;
constexpr std::int32_t kDefaultSkipMask = 0xF0;
constexpr int kDefaultSkipShift = 4;
constexpr int kCtrlOffShift = 8;
constexpr int kCtrlOnShift = 12;
constexpr int kSkipModeAll = 2;
constexpr int kSkipModeRead = 1;
// The message id of a choice, which always counts as read.
constexpr int kChoiceMessage = -2;
// Register 14: the message style in the low 8 bits.
constexpr std::int32_t kStyleMask = 0xFF;
// Register 42, bit 7: the quick log off for now.
constexpr std::int32_t kTempNoQuickLog = 0x80;
// The capacity of the local cursor's name.
constexpr int kCursorNameCapacity = 256;
// The main viewport's request that a held Ctrl ends its next input wait.
constexpr std::int32_t kCtrlSkipRequest = 0x2;
// The kind of an input event (bits 16 to 19) that is a key, whose code is
// in the low 8 bits.
constexpr int kEventKindShift = 16;
constexpr int kEventKindMask = 0xF;
constexpr int kEventKindKey = 2;
constexpr int kKeyCodeMask = 0xFF;

int nibble(std::int32_t word, int shift) { return (word >> shift) & 0xF; }

std::int32_t withNibble(std::int32_t word, int shift, int value) {
    return (word & ~(0xF << shift)) | ((value & 0xF) << shift);
}

bool keyDown(int virtualKey) { return (platform::GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

}  // namespace

// ---- Read marks ----

void UxAdvSystem::readScene(int n) { readMarks_.experienceScene(n); }

bool UxAdvSystem::isReadScene(int n) const { return readMarks_.isExperienceScene(n); }

// ---- Skip mode ----

int UxAdvSystem::skipMode() const { return sreg(kRegSkipMode) & kSkipModeMask; }

int UxAdvSystem::skipFlag() const { return sreg(kRegSkipMode) & ~kSkipModeMask; }

int UxAdvSystem::defaultSkipMode() const {
    return (sreg(kRegSkipMode) & kDefaultSkipMask) != 0 ? kSkipModeAll : kSkipModeRead;
}

void UxAdvSystem::setDefaultSkipMode(int mode) {
    sreg(kRegSkipMode, withNibble(sreg(kRegSkipMode), kDefaultSkipShift, mode == kSkipModeAll ? 1 : 0));
}

int UxAdvSystem::ctrlSkipOnMode() const { return nibble(sreg(kRegSkipMode), kCtrlOnShift); }

int UxAdvSystem::ctrlSkipOffMode() const { return nibble(sreg(kRegSkipMode), kCtrlOffShift); }

void UxAdvSystem::ctrlSkipOnMode(int m) {
    if (m >= 0 && m <= kSkipModeAll) sreg(kRegSkipMode, withNibble(sreg(kRegSkipMode), kCtrlOnShift, m));
}

void UxAdvSystem::ctrlSkipOffMode(int m) {
    if (m >= 0 && m <= kSkipModeAll) sreg(kRegSkipMode, withNibble(sreg(kRegSkipMode), kCtrlOffShift, m));
}

int UxAdvSystem::setMessageSkip(int mode) {
    if (mode == -1) mode = defaultSkipMode();
    if (skipMode() != mode) {
        const int stored = mode >= 0 && mode <= kSkipModeAll ? mode : 0;
        sreg(kRegSkipMode, (sreg(kRegSkipMode) & ~kSkipModeMask) | stored);
    }
    return skipMode();
}

int UxAdvSystem::keySkipMode(int virtualKey, int mode) const {
    if (mode < 0) mode = skipMode();
    if (!keyDown(virtualKey)) return mode;
    if (mode == 0) return ctrlSkipOffMode();
    if (mode == kSkipModeRead) return ctrlSkipOnMode() == kSkipModeAll ? kSkipModeAll : kSkipModeRead;
    return mode;
}

void UxAdvSystem::checkMessageSkip(int messageId) {
    const int m = keySkipMode(platform::VK_CONTROL, -1);
    bool request = false;
    if (m == kSkipModeAll) {
        enterSkip();
        return;
    }
    if (m == kSkipModeRead) {
        if (messageId == kChoiceMessage || readMarks_.isExperienceMessage(messageId)) {
            enterSkip();
            return;
        }
        leaveSkip();
        request = isSkip() ? ctrlSkipOnMode() == kSkipModeAll : ctrlSkipOffMode() == kSkipModeAll;
    } else if (m == 0) {
        leaveSkip();
        request = ctrlSkipOffMode() != 0;
    }
    if (request) requestCtrlSkip();
}

void UxAdvSystem::requestCtrlSkip() {
    FCLayerViewport* viewport = view_ ? view_->getViewport() : nullptr;
    if (viewport != nullptr) viewport->setWaitOptions(viewport->testWaitOption(~0) | kCtrlSkipRequest);
}

void UxAdvSystem::enterSkip() { skipState_.fetch_or(kSkipNow); }

void UxAdvSystem::leaveSkip() {
    if ((skipState_.load() & kSkipNow) == 0) return;
    FCLayerViewport* viewport = view_ ? view_->getViewport() : nullptr;
    if (viewport == nullptr) {
        skipState_.fetch_and(~kSkipNow);
        return;
    }
    FCLock hold(viewport->getViewportLock());
    viewport->invalidateRect(0, 0, width_, height_);
    skipState_.fetch_and(~kSkipNow);
}

void UxAdvSystem::setUISkip(bool on) {
    if (on)
        skipState_.fetch_or(kSkipNow);
    else
        skipState_.fetch_and(~kSkipNow);
}

void UxAdvSystem::setSkipBlockMode(int mode) {
    FCLayerViewport* viewport = view_ ? view_->getViewport() : nullptr;
    FCLockPtr hold(viewport != nullptr ? &viewport->getViewportLock() : nullptr);
    skipBlockMode_.store(mode);
}

int UxAdvSystem::keywait(pf::ULONG time, bool skip) const {
    if (skip && isDoSkip()) return FCLayerViewport::kResultTimeout;
    FCLayerViewport* viewport = view_ ? view_->getViewport() : nullptr;
    if (viewport == nullptr) return FCLayerViewport::kResultTimeout;
    for (;;) {
        const int event = viewport->waitInput(static_cast<int>(time), 0, 0, 0, nullptr, nullptr);
        if (event == FCLayerViewport::kResultTimeout) return event;
        if (event >= 0 && ((event >> kEventKindShift) & kEventKindMask) == kEventKindKey)
            return event & kKeyCodeMask;
    }
}

// ---- Auto mode ----

bool UxAdvSystem::setAutoMessage(int mode, bool) {
    if (systemAuto_) return true;
    const bool was = autoMessage_.load();
    const bool on = mode < 0 ? !was : mode != 0;
    if (on != was) {
        autoMessage_.store(on);
        sreg(kRegAutoMode, on ? 1 : 0);
    }
    return on;
}

void UxAdvSystem::setAutoMessageWait(int minWait, int charWait, bool flush) {
    if (minWait >= 0) sreg(kRegMinWait, minWait);
    if (charWait >= 0) sreg(kRegCharWait, charWait);
    if (flush) flushSysreg();
}

int UxAdvSystem::autoMessageWait(const char* text) const {
    const int perChar = autoMessageCharWait();
    if (perChar < 0) return -1;
    const std::int64_t bytes = text != nullptr ? static_cast<std::int64_t>(std::strlen(text)) : 0;
    const std::int64_t wait = std::min<std::int64_t>(perChar * bytes, INT32_MAX);
    return static_cast<int>(std::max<std::int64_t>(wait, autoMessageMinWait()));
}

void UxAdvSystem::setSystemAutoMessage(bool on, pf::ULONG charWait, pf::ULONG minWait) {
    if (systemAuto_ == on) return;
    if (on) {
        savedMinWait_ = static_cast<pf::ULONG>(sreg(kRegMinWait));
        savedCharWait_ = static_cast<pf::ULONG>(sreg(kRegCharWait));
        systemAutoSaved_ = autoMessage_.load();
        setAutoMessageWait(static_cast<int>(minWait), static_cast<int>(charWait), false);
        if (!autoMessage_.load()) setAutoMessage(1, false);
        systemAuto_ = true;
        return;
    }
    systemAuto_ = false;
    setAutoMessageWait(static_cast<int>(savedMinWait_), static_cast<int>(savedCharWait_), false);
    setAutoMessage(systemAutoSaved_ ? 1 : 0, false);
}

void UxAdvSystem::initSystemAutoMessage() {
    systemAuto_ = false;
    systemAutoSaved_ = false;
    savedCharWait_ = 0;
    savedMinWait_ = 0;
}

// ---- Player settings ----

int UxAdvSystem::getMessageStyle(int max) const {
    const int style = sreg(kRegMessageStyle) & kStyleMask;
    return style >= max ? max : style;
}

void UxAdvSystem::setMessageStyle(int style, int max) {
    const int clamped = std::clamp(style, 0, std::max(max, 0));
    sreg(kRegMessageStyle, (sreg(kRegMessageStyle) & ~kStyleMask) | (clamped & kStyleMask));
}

void UxAdvSystem::setLocalCursorName(const char* name) {
    localCursorName_.clear();
    if (name != nullptr) localCursorName_.append(name, static_cast<int>(strnlen(name, kCursorNameCapacity - 1)));
}

void UxAdvSystem::setTempDisableQuickLog(bool on) {
    const std::int32_t word = sreg(kRegDisplay);
    sreg(kRegDisplay, on ? word | kTempNoQuickLog : word & ~kTempNoQuickLog);
}

bool UxAdvSystem::isTempDisableQuickLog() const { return (sreg(kRegDisplay) & kTempNoQuickLog) != 0; }
