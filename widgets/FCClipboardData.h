// FCClipboardData: pictures on the clipboard. A full-colour surface goes
// there as a device-independent bitmap (CF_DIB) of 24-bit rows. The
// clipboard keeps such a bitmap in this program: another program cannot
// paste it.
#pragma once

#include "platform/windows/Window.h"

class FCVSurface24;

class FCClipboardData {
public:
    explicit FCClipboardData(pf::HWND owner) : owner_(owner) {}

    // Opens the clipboard, empties it when asked, puts the surface as a
    // packed DIB (the 40-byte header, then the rows bottom-up, blue, green,
    // red, each padded to a multiple of 4) and closes it; false for a
    // surface without a bitmap, or when the clipboard cannot be opened or
    // the block not had.
    bool setSurface(const FCVSurface24& surface, bool emptyFirst);

private:
    pf::HWND owner_ = nullptr;
};
