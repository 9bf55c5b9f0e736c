// BacklogInput: how the backlog screens read the result of the input wait
// (its kind in bits 16 to 19, layer in bits 8 to 15, item or key in bits 0
// to 7, and the key an item took in bits 20 to 27) and the system sound of
// their opening.
#pragma once

namespace backlog_input {

inline constexpr int kOpenSound = 6;
inline constexpr int kKindChosen = 0;
inline constexpr int kKindChanged = 1;
inline constexpr int kKindKey = 2;
inline constexpr int kKindNotice = 3;
inline constexpr int kKindItemKey = 5;
inline constexpr int kKindDragEnd = 6;
inline constexpr int kKindClose = 7;
inline constexpr int kKindWheel = 8;
// The notice of an environment voice's end.
inline constexpr int kNoticeEnvVoice = 255;

inline int resultKind(int input) { return (input >> 16) & 0xF; }
inline int resultLayer(int input) { return (input >> 8) & 0xFF; }
inline int resultItem(int input) { return input & 0xFF; }
inline int resultKey(int input) { return (input >> 20) & 0xFF; }

}  // namespace backlog_input
