// The print manager's wait mark, which its part PrintWaitMark answers, and
// the fixed place of the mark.
#include "adv/UxAdvSystem.h"
#include "message/PelorinPrintManager.h"

void PelorinPrintManager::clearFixedEnterPosition() {
    setBits(kFixedEnterPosition, false);
    fixedEnterX_ = 0;
    fixedEnterY_ = 0;
}

int PelorinPrintManager::printSocket() const { return owner_ != nullptr ? owner_->getPrintSocket() : -1; }

void PelorinPrintManager::createMark(int layer, int count, const char* file, const char* pattern) {
    mark_.create(layer, count, file, pattern);
}
void PelorinPrintManager::destroyMark() { mark_.destroy(); }
void PelorinPrintManager::saveMark(FCString& out) const { mark_.save(out); }
void PelorinPrintManager::loadMark(const FCString& in) { mark_.load(in); }
void PelorinPrintManager::enterHitwait() { mark_.enterHitwait(); }
void PelorinPrintManager::leaveHitwait() { mark_.leaveHitwait(); }
