/*
 * Sends media control commands to the device registered under an id, and turns error codes into
 * text. An open request never makes a device here and ends in an error whatever it asks for. A
 * close is carried out here, since it must take the id out of the device table; any other command
 * goes to the device found there.
 */
#include "platform/movie/Mci.h"

#include <algorithm>
#include <cstring>
#include <strings.h>
#include <utility>

#include "platform/windows/WindowMessages.h"
#include "platform/movie/detail/MciDevices.h"

namespace platform {
namespace {

MCIERROR openDevice(DWORD_PTR flags, DWORD_PTR param) {
    if (param == 0) return MCIERR_NULL_PARAMETER_BLOCK;
    const auto* open = reinterpret_cast<const MCI_OPEN_PARMS*>(param);
    if ((flags & MCI_OPEN_TYPE) != 0 && open->lpstrDeviceType != nullptr &&
        strcasecmp(open->lpstrDeviceType, "cdaudio") == 0)
        return MCIERR_DEVICE_NOT_INSTALLED;
    return MCIERR_INVALID_DEVICE_NAME;
}

}  // namespace

MCIERROR mciSendCommandA(MCIDEVICEID device, UINT command, DWORD_PTR flags, DWORD_PTR param) {
    if (command == MCI_OPEN) return openDevice(flags, param);
    if (command == MCI_CLOSE) {
        // Taking the device out of the table first makes its id dead before close() runs. The
        // shared pointer keeps the object alive until this call is done with it.
        std::shared_ptr<detail::MciDevice> closing = detail::removeMciDevice(device);
        if (!closing) return MCIERR_INVALID_DEVICE_ID;
        closing->close();
        // The notice is posted only after close() has returned, so the window hears of a close
        // that is complete.
        if ((flags & MCI_NOTIFY) != 0 && param != 0)
            PostMessageA(reinterpret_cast<HWND>(reinterpret_cast<const MCI_GENERIC_PARMS*>(param)->dwCallback),
                         MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(device));
        return 0;
    }
    std::shared_ptr<detail::MciDevice> target = detail::findMciDevice(device);
    if (!target) return MCIERR_INVALID_DEVICE_ID;
    return target->command(command, flags, param);
}

BOOL mciGetErrorStringA(MCIERROR error, char* text, UINT length) {
    static const std::pair<MCIERROR, const char*> texts[] = {
        {MCIERR_INVALID_DEVICE_ID, "The device is not open."},
        {MCIERR_UNRECOGNIZED_COMMAND, "The device does not know this command."},
        {MCIERR_INVALID_DEVICE_NAME, "There is no device of this name."},
        {MCIERR_UNSUPPORTED_FUNCTION, "The device cannot do this."},
        {MCIERR_FILE_NOT_FOUND, "The file was not found."},
        {MCIERR_OUTOFRANGE, "A value is out of range."},
        {MCIERR_INVALID_FILE, "The file cannot be played."},
        {MCIERR_NULL_PARAMETER_BLOCK, "The command needs its parameters."},
        {MCIERR_DEVICE_NOT_INSTALLED, "There is no CD audio device on this system."},
    };
    const char* found = nullptr;
    for (const auto& [code, message] : texts)
        if (code == error) found = message;
    // The length is checked before length - 1 is formed, which would wrap for 0 and let the copy
    // run past the buffer.
    if (text == nullptr || length == 0) return FALSE;
    text[0] = '\0';
    if (found == nullptr) return FALSE;
    // A length of 5 copies four characters, "The " of "The device is not open.", and puts the zero
    // at text[4].
    std::size_t size = std::min<std::size_t>(std::strlen(found), length - 1);
    std::memcpy(text, found, size);
    text[size] = '\0';
    return TRUE;
}

}  // namespace platform
