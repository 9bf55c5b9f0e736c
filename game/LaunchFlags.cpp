/*
 * Packs the launch options into one atomic word. Single bits go through setBits and numeric fields
 * through setField, which places a value by mask and shift.
 */
#include "game/LaunchFlags.h"

#include <atomic>

namespace {

// Written on the main thread during start-up, read by every thread after.
std::atomic<pf::DWORD> launchWord{0};

void setField(pf::DWORD mask, int shift, int value) {
    const pf::DWORD field = (static_cast<pf::DWORD>(value) << shift) & mask;
    // The old field is cleared first, so that its bits do not mix with the new ones. Load and
    // store are separate steps, which relies on a single writing thread.
    launchWord.store((launchWord.load() & ~mask) | field);
}

}  // namespace

pf::DWORD LaunchFlags::get() {
    return launchWord.load();
}

void LaunchFlags::reset() {
    launchWord.store(0);
}

void LaunchFlags::setBits(pf::DWORD mask, bool on) {
    launchWord.store(on ? (launchWord.load() | mask) : (launchWord.load() & ~mask));
}

void LaunchFlags::setEditorMode(int mode) {
    setField(kEditorModeMask, 0, mode);
}

void LaunchFlags::setPartnerKind(int kind) {
    setField(kPartnerKindMask, kPartnerKindShift, kind);
}

void LaunchFlags::setResizeMode(int mode) {
    setField(kResizeModeMask, kResizeModeShift, mode);
}

void LaunchFlags::setImeControl(int control) {
    setField(kImeControlMask, kImeControlShift, control);
}
