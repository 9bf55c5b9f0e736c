#include "message/UxHitwaitGuard.h"

#include "message/PelorinPrintManager.h"

UxHitwaitGuard::UxHitwaitGuard(PelorinPrintManager* manager) : manager_(manager) {
    if (manager_ != nullptr) manager_->enterHitwait();
}

UxHitwaitGuard::~UxHitwaitGuard() {
    if (manager_ == nullptr) return;
    manager_->leaveHitwait();
    manager_->clearPlbList();
}
