#include "screens/PelorinSIContainer.h"

void PelorinSIContainer::create(int kind, const char* file, int dx, int dy, int action) {
    kind_ = kind;
    file_ = file != nullptr ? file : "";
    dx_ = dx;
    dy_ = dy;
    action_ = action;
    trimName_ = "";
}

void PelorinSIContainer::setAction(int action, int p1, int p2, int p3, int p4) {
    action_ = action;
    params_[0] = p1;
    params_[1] = p2;
    params_[2] = p3;
    params_[3] = p4;
}

void PelorinSIContainer::addList(int value) {
    if (!list_) list_.emplace();
    list_->push_back(value);
}
