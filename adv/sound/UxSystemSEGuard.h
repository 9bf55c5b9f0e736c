// UxSystemSEGuard: a system sound effect that lasts one step. Made with an
// id of 0 or more it stops what plays on the system-effect channel and
// plays the effect there without waiting; at its end it waits for the
// effect's end and stops it (wait at end) or stops it at once. A negative
// id plays nothing and waits for nothing.
//
// finish() ends it where the caller may still take the scenario's quit
// exception from the wait; the destructor ends an unfinished guard and
// swallows that exception. Either way a quit during the wait stops the
// effect, and the quit request stays set for the scenario's next wait.
#pragma once

class UxAdvSystem;

class UxSystemSEGuard {
public:
    UxSystemSEGuard(UxAdvSystem& system, int id, bool waitAtEnd);
    ~UxSystemSEGuard();
    UxSystemSEGuard(const UxSystemSEGuard&) = delete;
    UxSystemSEGuard& operator=(const UxSystemSEGuard&) = delete;

    // The end: once; later calls do nothing.
    void finish();

private:
    UxAdvSystem& system_;
    int id_;
    bool waitAtEnd_;
    bool finished_ = false;
};
