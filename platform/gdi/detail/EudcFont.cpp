/*
 * Keeps one process-wide font path behind a mutex and tests which codes it applies to.
 */
#include "platform/gdi/detail/EudcFont.h"

#include <mutex>

#include "platform/text/CodePage.h"

namespace platform::font {

namespace {

struct EudcState {
    std::mutex mutex;
    EudcSetting setting;
};

EudcState& state() {
    // Never destroyed, so it stays usable while the process exits.
    static EudcState* instance = new EudcState;
    return *instance;
}

}  // namespace

EudcSetting eudcSetting() {
    EudcState& s = state();
    std::lock_guard lock(s.mutex);
    return s.setting;
}

void setEudcPath(const std::string& hostPath) {
    EudcState& s = state();
    std::lock_guard lock(s.mutex);
    // Grows even when the same path is set again.
    ++s.setting.generation;
    s.setting.path = hostPath;
}

bool isEudcCode(UINT codePage, UINT code) {
    if (resolveCodePage(codePage) != CP_JAPANESE) return false;
    // A code above 0xFFFF gives a lead above 0xF9 and fails.
    const UINT lead = code >> 8;
    return lead >= 0xF0 && lead <= 0xF9 && isTrailByte(CP_JAPANESE, static_cast<BYTE>(code & 0xFF));
}

}  // namespace platform::font
