/*
 * Brackets a scope with enterHitwait and leaveHitwait, dropping the links on both ways out.
 */
#include "message/UxHitwaitGuard.h"

#include "message/PelorinPrintManager.h"

UxHitwaitGuard::UxHitwaitGuard(PelorinPrintManager* manager) : manager_(manager) {
    if (manager_ != nullptr) manager_->enterHitwait();
}

UxHitwaitGuard::~UxHitwaitGuard() noexcept(false) {
    if (manager_ == nullptr) return;
    try {
        manager_->leaveHitwait();
    } catch (...) {
        manager_->clearPlbList();
        // A higher count than at construction means unwinding, when a second throw would end the
        // program.
        if (std::uncaught_exceptions() > exceptions_) return;
        throw;
    }
    manager_->clearPlbList();
}
