// The media control interface as far as the engine drives it: commands to a
// device by its id (mciSendCommandA), the notice of a finished command to a
// window (MM_MCINOTIFY) and the texts of the error codes. Movie devices are
// made by the movie window (platform/movie/MciWindow.h). There is no CD audio
// device: opening "cdaudio" fails with MCIERR_DEVICE_NOT_INSTALLED.
#pragma once

#include "platform/sound/Multimedia.h"
#include "platform/kernel/Types.h"

namespace platform {

using MCIDEVICEID = UINT;
using MCIERROR = DWORD;

// Commands.
constexpr UINT MCI_OPEN = 0x0803;
constexpr UINT MCI_CLOSE = 0x0804;
constexpr UINT MCI_PLAY = 0x0806;
constexpr UINT MCI_SEEK = 0x0807;
constexpr UINT MCI_STOP = 0x0808;
constexpr UINT MCI_SET = 0x080D;
constexpr UINT MCI_STATUS = 0x0814;

// Flags every command takes.
constexpr DWORD MCI_NOTIFY = 0x00000001;
constexpr DWORD MCI_WAIT = 0x00000002;
constexpr DWORD MCI_FROM = 0x00000004;
constexpr DWORD MCI_TO = 0x00000008;
constexpr DWORD MCI_TRACK = 0x00000010;

// Flags of MCI_OPEN, MCI_STATUS and MCI_SET.
constexpr DWORD MCI_OPEN_TYPE = 0x00002000;
constexpr DWORD MCI_STATUS_ITEM = 0x00000100;
constexpr DWORD MCI_SET_TIME_FORMAT = 0x00000400;

// What MCI_STATUS asks for (dwItem) and what it answers (dwReturn).
constexpr DWORD MCI_STATUS_LENGTH = 0x00000001;
constexpr DWORD MCI_STATUS_NUMBER_OF_TRACKS = 0x00000003;
constexpr DWORD MCI_STATUS_MODE = 0x00000004;
constexpr DWORD MCI_MODE_PLAY = 526;

// Time formats of MCI_SET: tracks, minutes, seconds and frames packed into
// one value, the track in the low byte.
constexpr DWORD MCI_FORMAT_TMSF = 10;

// The notice posted to the callback window when a command asked for with
// MCI_NOTIFY is over: wParam says how, lParam is the device id.
constexpr UINT MM_MCINOTIFY = 0x03B9;
constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x0001;
constexpr WPARAM MCI_NOTIFY_SUPERSEDED = 0x0002;
constexpr WPARAM MCI_NOTIFY_ABORTED = 0x0004;
constexpr WPARAM MCI_NOTIFY_FAILURE = 0x0008;

// Error codes (0 is success).
constexpr MCIERROR MCIERR_BASE = 256;
constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = MCIERR_BASE + 1;
constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = MCIERR_BASE + 5;
constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = MCIERR_BASE + 7;
constexpr MCIERROR MCIERR_UNSUPPORTED_FUNCTION = MCIERR_BASE + 18;
constexpr MCIERROR MCIERR_FILE_NOT_FOUND = MCIERR_BASE + 19;
constexpr MCIERROR MCIERR_OUTOFRANGE = MCIERR_BASE + 26;
constexpr MCIERROR MCIERR_INVALID_FILE = MCIERR_BASE + 40;
constexpr MCIERROR MCIERR_NULL_PARAMETER_BLOCK = MCIERR_BASE + 41;
constexpr MCIERROR MCIERR_DEVICE_NOT_INSTALLED = MCIERR_BASE + 50;

// What the commands point at (param of mciSendCommandA). dwCallback is the
// window (an HWND) that gets MM_MCINOTIFY.
struct MCI_GENERIC_PARMS {
    DWORD_PTR dwCallback;
};

struct MCI_PLAY_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwFrom;
    DWORD dwTo;
};

// MCI_OPEN: the device type by name in, the new device's id out.
struct MCI_OPEN_PARMS {
    DWORD_PTR dwCallback;
    MCIDEVICEID wDeviceID;
    const char* lpstrDeviceType;
    const char* lpstrElementName;
    const char* lpstrAlias;
};

struct MCI_STATUS_PARMS {
    DWORD_PTR dwCallback;
    DWORD_PTR dwReturn;
    DWORD dwItem;
    DWORD dwTrack;
};

struct MCI_SET_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwTimeFormat;
    DWORD dwAudio;
};

struct MCI_SEEK_PARMS {
    DWORD_PTR dwCallback;
    DWORD dwTo;
};

// Sends a command to an open device, or MCI_OPEN (device 0) to open one.
// - MCI_OPEN (MCI_OPEN_PARMS) with MCI_OPEN_TYPE: the type "cdaudio" (in
//   any case) fails with MCIERR_DEVICE_NOT_INSTALLED, since the system has
//   no CD audio device; any other type with MCIERR_INVALID_DEVICE_NAME
//   (movies are opened by the movie window). wDeviceID is left alone.
// - MCI_PLAY (MCI_PLAY_PARMS): plays from where the device stands to its
//   end (dwFrom and dwTo are not used). With MCI_NOTIFY the callback window
//   gets MM_MCINOTIFY when the play is over: MCI_NOTIFY_SUCCESSFUL at the
//   end, MCI_NOTIFY_ABORTED when a stop or close ended it,
//   MCI_NOTIFY_SUPERSEDED when a later command asked to be told instead,
//   MCI_NOTIFY_FAILURE when the movie could not be read (also for a movie
//   that failed to open: that device exists only to say so). The notice is
//   always posted, never sent, so it comes after this call has returned.
// - MCI_STOP (MCI_GENERIC_PARMS or null): stops playing, done when it
//   returns; the position stays.
// - MCI_CLOSE: stops and closes the device; its id is dead afterwards.
// MCI_NOTIFY on a stop or close is answered with MCI_NOTIFY_SUCCESSFUL.
// MCIERR_INVALID_DEVICE_ID for an id that is not open,
// MCIERR_UNRECOGNIZED_COMMAND for another command.
MCIERROR mciSendCommandA(MCIDEVICEID device, UINT command, DWORD_PTR flags, DWORD_PTR param);

// The text of an error code, cut to fit `length` characters with the ending
// zero. FALSE (and an empty text) for a code without text.
BOOL mciGetErrorStringA(MCIERROR error, char* text, UINT length);

}  // namespace platform
