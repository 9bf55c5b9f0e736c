// For tests: the next ConsoleChannel::open hands out a channel over one end
// of a connected socket pair instead of the terminal or the socket.
#pragma once

namespace platform::detail {

// The channel takes the descriptor over (and closes it); -1 takes a
// pending one back and closes it.
void handNextConsoleChannel(int descriptor);

}  // namespace platform::detail
