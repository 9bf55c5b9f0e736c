// UxHitwaitGuard: the wait mark shown for the length of a scope, as the
// system object waits for the reader's click: made, it enters the print
// manager's hit-wait; gone, it leaves it and drops the message's link
// blocks. A null manager does nothing. Hiding the mark waits, and a quit
// during it throws: the links are dropped all the same, and an exception
// already on its way out of the scope is the one that travels on.
#pragma once

#include <exception>

class PelorinPrintManager;

class UxHitwaitGuard {
public:
    explicit UxHitwaitGuard(PelorinPrintManager* manager);
    ~UxHitwaitGuard() noexcept(false);
    UxHitwaitGuard(const UxHitwaitGuard&) = delete;
    UxHitwaitGuard& operator=(const UxHitwaitGuard&) = delete;

private:
    PelorinPrintManager* manager_;
    int exceptions_ = std::uncaught_exceptions();
};
