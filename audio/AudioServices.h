// What audio/ needs from the folders above it, installed by them at
// start-up (see ARCHITECTURE.md, "Reaching up"):
// - the device-choice dialog that FCWaveDevice::selectDevice runs (widgets/
//   installs it); without one no device is chosen;
// - the event whose being set ends a scenario wait, the engine manager's
//   quit event (host/ installs it); without one only the wait's own ends
//   hold.
#pragma once

#include <cstdint>

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class AudioServices {
public:
    // The record the device-choice dialog works on.
    struct DeviceChoice {
        int listControl = 0;
        int textControl = 0;
        FCString message;
        // The chosen device number; -12345 for none.
        int result = -12345;
    };
    // Runs dialog `templateId` over the device table
    // (FCWaveDevice::getDeviceTable) and returns its end result (IDOK when
    // `choice.result` holds the answer).
    using DeviceChooser = std::intptr_t (*)(int templateId, DeviceChoice& choice);
    // The event whose being set ends a wait (null: none).
    using QuitEvent = pf::HANDLE (*)();

    // Each install replaces the hook and returns the one it replaced (null:
    // none); null takes the hook away.
    static DeviceChooser installDeviceChooser(DeviceChooser chooser);
    static QuitEvent installQuitEvent(QuitEvent quitEvent);

    // pf::IDCANCEL when no chooser is installed.
    static std::intptr_t chooseDevice(int templateId, DeviceChoice& choice);
    // Null when none is installed.
    static pf::HANDLE quitEvent();
};
