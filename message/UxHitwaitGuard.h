// UxHitwaitGuard: the wait mark shown for the length of a scope, as the
// system object waits for the reader's click: made, it enters the print
// manager's hit-wait; gone, it leaves it and drops the message's link
// blocks. A null manager does nothing.
#pragma once

class PelorinPrintManager;

class UxHitwaitGuard {
public:
    explicit UxHitwaitGuard(PelorinPrintManager* manager);
    ~UxHitwaitGuard();
    UxHitwaitGuard(const UxHitwaitGuard&) = delete;
    UxHitwaitGuard& operator=(const UxHitwaitGuard&) = delete;

private:
    PelorinPrintManager* manager_;
};
