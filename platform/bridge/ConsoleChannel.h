// The debug console's way in: lines of text from the game's terminal or,
// when the game has none, from a Unix-domain socket that a developer's
// terminal program connects to (for example `socat - UNIX-CONNECT:<path>`).
//
// The socket is mode 0600 in the folder "vantrel" (0700, owned by the user)
// under $XDG_RUNTIME_DIR, named "console-<pid>", and exists while the
// channel does. One client at a time, of the same user; further clients
// are closed at once. No network port is opened.
//
// Both kinds speak UTF-8 on the wire; the engine reads and writes text in
// the active code page. Every wait (for a client, a line, or room to write)
// also ends when another thread wakes the channel, so that a console can be
// closed while nobody types.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace platform {

class ConsoleChannel {
public:
    // A line longer than this is refused whole (kError).
    static constexpr std::size_t kMaxLineBytes = 4096;
    // What the socket keeps for a client that has not connected yet or does
    // not read; beyond it the text is dropped.
    static constexpr std::size_t kMaxPendingBytes = 64u << 10;

    enum class Read {
        kLine,   // a whole line, without its line end
        kEnd,    // the end of input: the terminal closed, the client left
        kWoken,  // wake() was called (now or before)
        kError,  // a line longer than kMaxLineBytes: dropped, reading goes on
    };

    // The terminal when the standard input is one, else the socket; null,
    // with the reason in `why`, when neither can be had.
    static std::unique_ptr<ConsoleChannel> open(std::string& why);
    // The socket alone.
    static std::unique_ptr<ConsoleChannel> openSocket(std::string& why);
    ~ConsoleChannel();
    ConsoleChannel(const ConsoleChannel&) = delete;
    ConsoleChannel& operator=(const ConsoleChannel&) = delete;

    // Waits for a whole line, the end of input or a wake. A socket waits for
    // its client first.
    Read readLine(std::string& line);
    // Writes the text whole; false when the output is gone or the channel
    // was woken meanwhile. The socket keeps what it writes before its
    // client connects and sends it then.
    bool write(const std::string& text);
    // From any thread: the current and every later wait ends (kWoken).
    void wake();

    // The socket's path; empty for the terminal.
    const std::string& socketPath() const;

    struct State;

private:
    explicit ConsoleChannel(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace platform
