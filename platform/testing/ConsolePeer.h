// The developer's end of the debug console, for tests: a socket pair whose
// other end the next ConsoleChannel::open hands out, or a client of a
// console socket. What arrives is kept as it came (UTF-8).
#pragma once

#include <string>

namespace platform::testing {

class ConsolePeer {
public:
    // A pair: the next ConsoleChannel::open gets the other end.
    ConsolePeer();
    // A client of the console socket at the path.
    explicit ConsolePeer(const std::string& socketPath);
    // Closes this end; an end not taken by an open is taken back.
    ~ConsolePeer();
    ConsolePeer(const ConsolePeer&) = delete;
    ConsolePeer& operator=(const ConsolePeer&) = delete;

    bool connected() const { return fd_ >= 0; }
    bool send(const std::string& bytes) const;
    // Reads until the text has arrived after what earlier waits consumed
    // (then consumes up to its end); false when the console closed first or
    // nothing came for ten seconds.
    bool waitFor(const std::string& text);
    // Everything that arrived so far.
    const std::string& received() const { return received_; }
    // Reads until the console closes this connection; false when it does
    // not within ten seconds.
    bool closedByPeer();
    // Closes this end: the console's end of input.
    void close();

private:
    // Reads what is there, waiting up to `milliseconds`; false at the end.
    bool readSome(int milliseconds);

    int fd_ = -1;
    bool handed_ = false;
    bool closed_ = false;
    std::string received_;
    std::size_t consumed_ = 0;
};

}  // namespace platform::testing
