// UxIgnoreDoSkip: while it lives, the scheduler's time correction ignores
// skipping. Its destructor ends the override outright (it does not restore
// an earlier state), so an inner guard ends it for the outer one too.
#pragma once

class UxAsyncSubsystem;

class UxIgnoreDoSkip {
public:
    explicit UxIgnoreDoSkip(UxAsyncSubsystem* scheduler);
    ~UxIgnoreDoSkip();

    UxIgnoreDoSkip(const UxIgnoreDoSkip&) = delete;
    UxIgnoreDoSkip& operator=(const UxIgnoreDoSkip& other) {
        scheduler_ = other.scheduler_;
        return *this;
    }

private:
    UxAsyncSubsystem* scheduler_;
};
