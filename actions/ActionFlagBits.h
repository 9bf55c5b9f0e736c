// The bit numbers of the local and system flag words that the setting and
// mode actions switch, kept once for every action file that names them.
#pragma once

namespace action_flag_bits {

// Local flags.
inline constexpr int kLocalAALog = 0;
inline constexpr int kLocalQuickLog = 2;
inline constexpr int kLocalAlwaysHQ = 3;
inline constexpr int kLocalChangeLR = 4;
inline constexpr int kLocalUpdate = 5;
inline constexpr int kLocalThroughVoice = 6;
// System flags: the movie's release, the wide voice, cursor movement in
// dialogs, the game's own cursor, the saved layers, flicks, long presses,
// the device kept during a movie.
inline constexpr int kSystemReleaseOnMovie = 0;
inline constexpr int kSystemWideVoiceOff = 1;
inline constexpr int kSystemAutoMoveCursor = 2;
inline constexpr int kSystemGameCursor = 3;
inline constexpr int kSystemSaveLayer = 5;
inline constexpr int kSystemFlick = 6;
inline constexpr int kSystemLongPush = 7;
inline constexpr int kSystemKeepDeviceOnMovie = 24;

}  // namespace action_flag_bits
