// SystemEffectGuard: a system effect for the length of a scope. Made with
// an id of 0 or more it stops what plays on the system-effect channel and
// plays the effect there without waiting; at its end it waits for the
// effect's end and stops it (wait at end) or stops it at once.
//
// finish() ends it where the caller may still take the scenario's quit
// exception from the wait; the destructor ends an unfinished guard and
// swallows that exception (the quit request stays set for the next wait).
#pragma once

class UxAdvSystem;

class SystemEffectGuard {
public:
    SystemEffectGuard(UxAdvSystem& system, int id, bool waitAtEnd);
    ~SystemEffectGuard();
    SystemEffectGuard(const SystemEffectGuard&) = delete;
    SystemEffectGuard& operator=(const SystemEffectGuard&) = delete;

    // The end: once; later calls do nothing.
    void finish();

private:
    UxAdvSystem& system_;
    int id_;
    bool waitAtEnd_;
    bool finished_ = false;
};
