// The print manager's name plate and character shadows, which its part
// PrintNamePlate answers.
#include "message/PelorinPrintManager.h"

// Passes name plate and character shadow settings to namePlate_ without checking or storing them
// here. Strings, layer numbers and area numbers therefore arrive just as the caller gave them, and
// any limit on them has to be kept in that part.
void PelorinPrintManager::setNameBgExpand(int layer, const FCRect& rect, const char* left, const char* middle,
                                          const char* right) {
    namePlate_.setNameBgExpand(layer, rect, left, middle, right);
}
void PelorinPrintManager::drawNameBgExpand(int length) { namePlate_.drawNameBgExpand(length); }
void PelorinPrintManager::clearNameBgExpand() { namePlate_.clearNameBgExpand(); }
void PelorinPrintManager::clearBackupNameBgExpand() { namePlate_.clearBackupNameBgExpand(); }
void PelorinPrintManager::setCharShadow(int area, pf::ULONG value, int dx, int dy) {
    namePlate_.setCharShadow(area, value, dx, dy);
}
void PelorinPrintManager::clearCharShadow(int area) { namePlate_.clearCharShadow(area); }
