// AdvSystemState: the system's read marks, skip and auto modes and the player settings kept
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
// Register 10 holds four 4-bit fields: the current mode, the default, the mode for Ctrl while skip
// is off, and the one for Ctrl while read skip is on. In 0x2110 skip is off, the default is all,
// and Ctrl gives 1 from off and 2 from read.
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
// An event of 0x2000D has kind 2, a key, and key code 0x0D.
constexpr int kKeyCodeMask = 0xFF;

int nibble(std::int32_t word, int shift) { return (word >> shift) & 0xF; }

std::int32_t withNibble(std::int32_t word, int shift, int value) {
    return (word & ~(0xF << shift)) | ((value & 0xF) << shift);
}

// The high bit tells that the key is down at this moment; the low bits are ignored.
bool keyDown(int virtualKey) { return (platform::GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

}  // namespace

// ---- Read marks ----

void AdvSystemState::readScene(int n) { readMarks_.experienceScene(n); }

bool AdvSystemState::isReadScene(int n) const { return readMarks_.isExperienceScene(n); }

// ---- Skip mode ----

int AdvSystemState::skipMode() const { return sreg(UxAdvSystem::kRegSkipMode) & kSkipModeMask; }

// Everything above the current mode, left unshifted, so the default and both Ctrl fields are part
// of the result.
int AdvSystemState::skipFlag() const { return sreg(UxAdvSystem::kRegSkipMode) & ~kSkipModeMask; }

int AdvSystemState::defaultSkipMode() const {
    return (sreg(UxAdvSystem::kRegSkipMode) & kDefaultSkipMask) != 0 ? kSkipModeAll : kSkipModeRead;
}

// The field holds a yes or no, not the mode: 2 is stored as 1 and anything else as 0, which
// defaultSkipMode reads back as 2 and 1. The default is therefore never off.
void AdvSystemState::setDefaultSkipMode(int mode) {
    sreg(UxAdvSystem::kRegSkipMode,
         withNibble(sreg(UxAdvSystem::kRegSkipMode), kDefaultSkipShift, mode == kSkipModeAll ? 1 : 0));
}

int AdvSystemState::ctrlSkipOnMode() const { return nibble(sreg(UxAdvSystem::kRegSkipMode), kCtrlOnShift); }

int AdvSystemState::ctrlSkipOffMode() const { return nibble(sreg(UxAdvSystem::kRegSkipMode), kCtrlOffShift); }

void AdvSystemState::ctrlSkipOnMode(int m) {
    if (m >= 0 && m <= kSkipModeAll)
        sreg(UxAdvSystem::kRegSkipMode, withNibble(sreg(UxAdvSystem::kRegSkipMode), kCtrlOnShift, m));
}

void AdvSystemState::ctrlSkipOffMode(int m) {
    if (m >= 0 && m <= kSkipModeAll)
        sreg(UxAdvSystem::kRegSkipMode, withNibble(sreg(UxAdvSystem::kRegSkipMode), kCtrlOffShift, m));
}

// -1 asks for the default mode. Any other value outside 0 to 2 switches skip off, and the mode
// returned is the one really stored. The register is written only when the requested mode differs.
int AdvSystemState::setMessageSkip(int mode) {
    if (mode == -1) mode = defaultSkipMode();
    if (skipMode() != mode) {
        const int stored = mode >= 0 && mode <= kSkipModeAll ? mode : 0;
        sreg(UxAdvSystem::kRegSkipMode, (sreg(UxAdvSystem::kRegSkipMode) & ~kSkipModeMask) | stored);
    }
    return skipMode();
}

// A negative mode means the current one. A held key replaces off by the Ctrl-off mode and can
// raise read skip to all, but never lowers it: a Ctrl-on mode of 0 still gives read skip.
int AdvSystemState::keySkipMode(int virtualKey, int mode) const {
    if (mode < 0) mode = skipMode();
    if (!keyDown(virtualKey)) return mode;
    if (mode == 0) return ctrlSkipOffMode();
    if (mode == kSkipModeRead) return ctrlSkipOnMode() == kSkipModeAll ? kSkipModeAll : kSkipModeRead;
    return mode;
}

void AdvSystemState::checkMessageSkip(int messageId) {
    const int m = keySkipMode(platform::VK_CONTROL, -1);
    bool request = false;
    if (m == kSkipModeAll) {
        enterSkip();
        return;
    }
    if (m == kSkipModeRead) {
        // Read skip passes over choices and messages already marked as read; an unread message
        // ends the skip below.
        if (messageId == kChoiceMessage || readMarks_.isExperienceMessage(messageId)) {
            enterSkip();
            return;
        }
        leaveSkip();
        // The message stays on screen, but where Ctrl would lead to skipping everything, the
        // coming input wait is told that a held Ctrl may end it.
        request = context_.system.isSkip() ? ctrlSkipOnMode() == kSkipModeAll : ctrlSkipOffMode() == kSkipModeAll;
    } else if (m == 0) {
        leaveSkip();
        request = ctrlSkipOffMode() != 0;
    }
    if (request) requestCtrlSkip();
}

void AdvSystemState::requestCtrlSkip() {
    FCLayerViewport* viewport = context_.system.view() ? context_.system.view()->getViewport() : nullptr;
    // Asking for all option bits and adding one keeps the wait options already set.
    if (viewport != nullptr) viewport->setWaitOptions(viewport->testWaitOption(~0) | kCtrlSkipRequest);
}

// The skip word also carries the voice bit, so bits are changed with atomic or and and; a plain
// store could lose the other one.
void AdvSystemState::enterSkip() { skipState_.fetch_or(UxAdvSystem::kSkipNow); }

void AdvSystemState::leaveSkip() {
    // Nothing to leave, so the screen is not invalidated for each message shown without skip.
    if ((skipState_.load() & UxAdvSystem::kSkipNow) == 0) return;
    FCLayerViewport* viewport = context_.system.view() ? context_.system.view()->getViewport() : nullptr;
    if (viewport == nullptr) {
        skipState_.fetch_and(~UxAdvSystem::kSkipNow);
        return;
    }
    // The whole view is invalidated and the bit cleared under one hold of the viewport lock, so a
    // thread that takes this lock sees both changes or neither.
    FCLock hold(viewport->getViewportLock());
    viewport->invalidateRect(0, 0, context_.system.viewWidth(), context_.system.viewHeight());
    skipState_.fetch_and(~UxAdvSystem::kSkipNow);
}

bool AdvSystemState::isUISkip() const { return (skipState_.load() & UxAdvSystem::kSkipNow) != 0; }

bool AdvSystemState::isSvdSkip() const { return (skipState_.load() & UxAdvSystem::kSkipVoice) != 0; }

void AdvSystemState::setSvdSkip(bool on) {
    if (on)
        skipState_.fetch_or(UxAdvSystem::kSkipVoice);
    else
        skipState_.fetch_and(~UxAdvSystem::kSkipVoice);
}

// Changes the same bit as enterSkip and leaveSkip, but without invalidating the view.
void AdvSystemState::setUISkip(bool on) {
    if (on)
        skipState_.fetch_or(UxAdvSystem::kSkipNow);
    else
        skipState_.fetch_and(~UxAdvSystem::kSkipNow);
}

void AdvSystemState::setSkipBlockMode(int mode) {
    FCLayerViewport* viewport = context_.system.view() ? context_.system.view()->getViewport() : nullptr;
    // With no viewport the lock pointer is null and the mode is stored without a lock.
    FCLockPtr hold(viewport != nullptr ? &viewport->getViewportLock() : nullptr);
    skipBlockMode_.store(mode);
}

// With skip true an active skip counts as a timeout at once; it is tested only before the wait.
// Events other than keys are dropped and the wait starts again with the full time, so the call can
// last longer than time.
int AdvSystemState::keywait(pf::ULONG time, bool skip) const {
    if (skip && isDoSkip()) return FCLayerViewport::kResultTimeout;
    FCLayerViewport* viewport = context_.system.view() ? context_.system.view()->getViewport() : nullptr;
    if (viewport == nullptr) return FCLayerViewport::kResultTimeout;
    for (;;) {
        const int event = viewport->waitInput(static_cast<int>(time), 0, 0, 0, nullptr, nullptr);
        if (event == FCLayerViewport::kResultTimeout) return event;
        if (event >= 0 && ((event >> kEventKindShift) & kEventKindMask) == kEventKindKey)
            return event & kKeyCodeMask;
    }
}

// ---- Auto mode ----

bool AdvSystemState::setAutoMessage(int mode, bool) {
    // While the system's auto mode is on, requests are answered with true and change nothing.
    if (systemAuto_) return true;
    const bool was = autoMessage_.load();
    // A negative mode toggles, 0 switches off and any other value switches on.
    const bool on = mode < 0 ? !was : mode != 0;
    if (on != was) {
        autoMessage_.store(on);
        sreg(UxAdvSystem::kRegAutoMode, on ? 1 : 0);
    }
    return on;
}

// A negative wait leaves its register as it is, so one of the two can be changed alone.
void AdvSystemState::setAutoMessageWait(int minWait, int charWait, bool flush) {
    if (minWait >= 0) sreg(UxAdvSystem::kRegMinWait, minWait);
    if (charWait >= 0) sreg(UxAdvSystem::kRegCharWait, charWait);
    if (flush) flushSysreg();
}

// The wait grows with the bytes of the text, not its characters: at 50 per byte, 20 bytes give
// 1000, and a minimum of 1500 raises that to 1500. The product is formed in 64 bits and capped at
// INT32_MAX. A null text gets the minimum, and a negative rate gives -1.
int AdvSystemState::autoMessageWait(const char* text) const {
    const int perChar = context_.system.autoMessageCharWait();
    if (perChar < 0) return -1;
    const std::int64_t bytes = text != nullptr ? static_cast<std::int64_t>(std::strlen(text)) : 0;
    const std::int64_t wait = std::min<std::int64_t>(perChar * bytes, INT32_MAX);
    return static_cast<int>(std::max<std::int64_t>(wait, context_.system.autoMessageMinWait()));
}

void AdvSystemState::setSystemAutoMessage(bool on, pf::ULONG charWait, pf::ULONG minWait) {
    if (systemAuto_ == on) return;
    if (on) {
        savedMinWait_ = static_cast<pf::ULONG>(sreg(UxAdvSystem::kRegMinWait));
        savedCharWait_ = static_cast<pf::ULONG>(sreg(UxAdvSystem::kRegCharWait));
        systemAutoSaved_ = autoMessage_.load();
        setAutoMessageWait(static_cast<int>(minWait), static_cast<int>(charWait), false);
        if (!autoMessage_.load()) context_.system.setAutoMessage(1, false);
        // Set last, because setAutoMessage ignores requests once this is true. For the same reason
        // the way back clears it before restoring the saved mode.
        systemAuto_ = true;
        return;
    }
    systemAuto_ = false;
    setAutoMessageWait(static_cast<int>(savedMinWait_), static_cast<int>(savedCharWait_), false);
    context_.system.setAutoMessage(systemAutoSaved_ ? 1 : 0, false);
}

// Forgets the saved values without restoring them; the wait registers and the auto mode stay as
// they are.
void AdvSystemState::initSystemAutoMessage() {
    systemAuto_ = false;
    systemAutoSaved_ = false;
    savedCharWait_ = 0;
    savedMinWait_ = 0;
}

// ---- Player settings ----

int AdvSystemState::getMessageStyle(int max) const {
    const int style = sreg(UxAdvSystem::kRegMessageStyle) & kStyleMask;
    return style >= max ? max : style;
}

void AdvSystemState::setMessageStyle(int style, int max) {
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow; a
    // negative max gives style 0.
    const int clamped = std::clamp(style, 0, std::max(max, 0));
    sreg(UxAdvSystem::kRegMessageStyle, (sreg(UxAdvSystem::kRegMessageStyle) & ~kStyleMask) | (clamped & kStyleMask));
}

void AdvSystemState::setLocalCursorName(const char* name) {
    localCursorName_.clear();
    // Reads at most 255 bytes, so a longer name is cut. A null name leaves the cursor name empty.
    if (name != nullptr) localCursorName_.append(name, static_cast<int>(strnlen(name, kCursorNameCapacity - 1)));
}

void AdvSystemState::setTempDisableQuickLog(bool on) {
    const std::int32_t word = sreg(UxAdvSystem::kRegDisplay);
    sreg(UxAdvSystem::kRegDisplay, on ? word | kTempNoQuickLog : word & ~kTempNoQuickLog);
}

bool AdvSystemState::isTempDisableQuickLog() const { return (sreg(UxAdvSystem::kRegDisplay) & kTempNoQuickLog) != 0; }
