// CgModeRunCloser: the one guard of a gallery loop's run, for every way
// out. The run's own end calls close(): the run closes with its fades, and
// when a fade is cut by an exception (the end of the game) what is left is
// released without fades before the exception travels on. Any other way
// out (an exception from the loop or one of its waits) closes the run in
// the destructor, with fades when they can still run and without them when
// they throw. Run::close(bool fade) gives back the viewport's input and
// releases the run's layers; it must be safe to call twice.
#pragma once

template <class Run>
class CgModeRunCloser {
public:
    explicit CgModeRunCloser(Run& run) : run_(run) {}
    ~CgModeRunCloser() {
        if (closed_) return;
        closed_ = true;
        try {
            run_.close(true);
        } catch (...) {
            // Leaving already: the exception that brought us here travels on.
            release();
        }
    }
    CgModeRunCloser(const CgModeRunCloser&) = delete;
    CgModeRunCloser& operator=(const CgModeRunCloser&) = delete;

    void close() {
        closed_ = true;
        try {
            run_.close(true);
        } catch (...) {
            release();
            throw;
        }
    }

private:
    void release() noexcept {
        try {
            run_.close(false);
        } catch (...) {
        }
    }

    Run& run_;
    bool closed_ = false;
};
