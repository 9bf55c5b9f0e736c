// UxSystemSEGuard: a system sound effect that lasts one step. The sound
// plays on the system effect channel when the guard is made; when the
// guard ends, the step waits for the sound to end (or, without wait, stops
// it); a quit during that wait stops the sound and is left to the
// scenario's next wait. A negative sound id plays nothing and waits for
// nothing.
#pragma once

class UxAdvSystem;

class UxSystemSEGuard {
public:
    UxSystemSEGuard(UxAdvSystem& system, int soundId, bool wait);
    ~UxSystemSEGuard();
    UxSystemSEGuard(const UxSystemSEGuard&) = delete;
    UxSystemSEGuard& operator=(const UxSystemSEGuard&) = delete;

private:
    UxAdvSystem& system_;
    bool playing_ = false;
    bool wait_ = true;
};
