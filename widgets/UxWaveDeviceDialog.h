// UxWaveDeviceDialog: the dialog in which the player chooses the wave-out
// device when the system has no default one. It lists every device of the
// wave device's table with its capabilities ("NG" devices, which cannot
// play 44.1 kHz 16-bit stereo, in their own colour) and shows the message
// of the record. WidgetsStartup installs it as audio/'s device chooser.
#pragma once

#include <cstdint>

#include "audio/AudioServices.h"
#include "platform/controls/Dialog.h"

class UxWaveDeviceDialog {
public:
    // The colour of the devices that cannot play the engine's format.
    static constexpr pf::LONG kUnfitColour = 0xC00000;

    // Runs dialog `templateId`; IDOK with the record's result set to the
    // chosen device, or to none (-12345) when the player agreed to go on
    // without sound; IDCANCEL otherwise.
    static std::intptr_t run(int templateId, AudioServices::DeviceChoice& choice);

private:
    static pf::INT_PTR deviceDialogProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
};
