#include "effects/FCAsyncEffect.h"

#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/UxStaticRandom.h"
#include "platform/kernel/Kernel.h"
#include "platform/windows/Keyboard.h"
#include "viewport/Easing.h"

const char* const FCAsyncEffect::m_nameList[kKindCount] = {
    "AsyncEffect",           "AsyncCounter",          "AsyncUpdate",          "AsyncShow",
    "AsyncHide",             "AsyncShowHide",         "AsyncTransparency",    "AsyncFade",
    "AsyncPulseFade",        "AsyncBlink",            "AsyncMagnify",         "AsyncMove",
    "AsyncMove2",            "AsyncQuake",            "AsyncScroll",          "AsyncTimeScroll",
    "AsyncFadeScroll",       "AsyncDraw",             "AsyncDraw24",          "AsyncDelta",
    "AsyncAnimation",        "AsyncLayerAnimation",   "AsyncMovie",           "AsyncKeyCheck",
    "AsyncFirefly",          "AsyncRaster",           "AsyncTunnel",          "TmAsyncEffect",
    "TmAsyncCopy",           "TmAsyncFire",           "TmAsyncRaster",        "TmAsyncFireworks",
    "TmAsyncBlink",          "TmAsyncMove",           "TmAsyncScroll",        "TmAsyncInfiniteScroll",
    "TmAsyncFade",           "TmAsyncDelta",          "TmAsyncAnimation",     "TmAsyncMagnify",
    "TmAsyncHandycam",       "TmAsyncWaitNotify",     "TmAsyncDelayFade",     "TmAsyncDraw",
    "TmAsyncEvaporation",    "TmAsyncViewClip",       "TmAsyncColorFilter",   "TmAsyncTransform",
    "TmAsyncPrint",          "TmAsyncExtAnimation",   "AsyncLayerFilter",     "TmAsyncAlphaTransition",
    "TmAsyncPalette",        "TmAsyncDownloadView",   "TmAsyncPrintHistory",  "TmAsyncMusicControl",
};

namespace {

bool isKeyHeld(int key) { return (pf::GetAsyncKeyState(key) & 0x8000) != 0; }

}  // namespace

FCAsyncEffect::FCAsyncEffect() { event_.create(true, false); }

FCAsyncEffect::~FCAsyncEffect() {
    // Owners unregister before they delete; one that did not would leave the
    // scheduler a dangling entry to run.
    if (UxAsyncSubsystem* scheduler = getScheduler()) scheduler->unregister(this);
}

void FCAsyncEffect::exit() {
    if (!isExec()) return;
    requestExit_.store(true);
    wait(pf::INFINITE);
}

void FCAsyncEffect::setMaxLayer() { setCmpValue(-1, true); }

void FCAsyncEffect::enableExec() {
    exec_.store(true);
    if (UxAsyncSubsystem* scheduler = scheduler_.load()) scheduler->wakeTicks();
}

void FCAsyncEffect::end() {
    exec_.store(false);
    event_.set();
}

pf::DWORD FCAsyncEffect::wait(pf::DWORD ms) {
    if (!isExec()) return 0;
    UxAsyncSubsystem* scheduler = getScheduler();
    if (scheduler == nullptr) return pf::WAIT_TIMEOUT;
    return scheduler->waitEffect(*this, ms) == UxAsyncSubsystem::WaitEnd::kEnded ? 0 : pf::WAIT_TIMEOUT;
}

void FCAsyncEffect::setCmpValue(int value, bool force) {
    if (force || value > cmpValue_) cmpValue_ = value;
}

void FCAsyncEffect::setMaxCmpValue(int a, int b, int c, int d, int e, int f, int g, int h) {
    const int values[] = {a, b, c, d, e, f, g, h};
    setMaxCmpValue(values, 8);
}

void FCAsyncEffect::setMaxCmpValue(const int* values, int count) {
    for (int i = 0; values != nullptr && i < count; ++i) setCmpValue(values[i], false);
}

void FCAsyncEffect::setMaxCmpValue(FCNList<int>* list) {
    if (list == nullptr) return;
    FCNListIterator<int> walk(list);
    while (const int* value = walk.next()) setCmpValue(*value, false);
}

void FCAsyncEffect::setMaxCmpValue(FCXList<int>* list) {
    if (list == nullptr) return;
    FCXListIterator<int> walk(list);
    while (const int* value = walk.next()) setCmpValue(*value, false);
}

void FCAsyncEffect::getName(FCString& out, int kind) {
    if (static_cast<unsigned>(kind) < static_cast<unsigned>(kKindCount)) out.append(m_nameList[kind]);
}

bool FCAsyncEffect::checkDecideKey() {
    return isKeyHeld(pf::VK_LBUTTON) || isKeyHeld(pf::VK_SPACE) || isKeyHeld(pf::VK_RETURN) ||
           isKeyHeld(pf::VK_MBUTTON);
}

bool FCAsyncEffect::checkCancelKey() { return isKeyHeld(pf::VK_ESCAPE) || isKeyHeld(pf::VK_RBUTTON); }

bool FCAsyncEffect::checkKey(int k1, int k2, int k3, int k4, int k5, int k6, int k7, int k8) {
    if (isKeyHeld(k1)) return true;
    for (int key : {k2, k3, k4, k5, k6, k7, k8}) {
        if (key >= 0 && isKeyHeld(key)) return true;
    }
    return false;
}

pf::DWORD FCAsyncEffect::calc(int curve, pf::DWORD range, pf::DWORD elapsed, pf::DWORD duration) {
    return calcEasingUnsigned(curve, range, elapsed, duration);
}

int FCAsyncEffect::calcInt(int curve, int range, pf::DWORD elapsed, pf::DWORD duration) {
    return calcEasingInt(curve, range, elapsed, duration);
}

int FCAsyncEffect::calcInt(int curve, int from, int to, pf::DWORD start, pf::DWORD end, pf::DWORD now) {
    // Wrapping differences: the sum comes back to to at the end of the range.
    const int range = static_cast<int>(static_cast<unsigned>(to) - static_cast<unsigned>(from));
    return static_cast<int>(static_cast<unsigned>(from) +
                            static_cast<unsigned>(calcInt(curve, range, now - start, end - start)));
}

FCRect FCAsyncEffect::calcRect(int curve, const FCRect& from, const FCRect& to, pf::DWORD elapsed,
                               pf::DWORD duration) {
    FCRect r(from.getLeft() + calcInt(curve, to.getLeft() - from.getLeft(), elapsed, duration),
             from.getTop() + calcInt(curve, to.getTop() - from.getTop(), elapsed, duration),
             from.getRight() + calcInt(curve, to.getRight() - from.getRight(), elapsed, duration),
             from.getBottom() + calcInt(curve, to.getBottom() - from.getBottom(), elapsed, duration));
    r.normalize();
    return r;
}

UxStaticRandom& FCAsyncEffect::sharedRandom() {
    static UxStaticRandom random;
    return random;
}
