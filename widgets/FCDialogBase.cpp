#include "widgets/FCDialogBase.h"

FCDialogBase::FCDialogBase(int templateId) : templateId_(templateId) {}

FCDialogBase::~FCDialogBase() = default;

void FCDialogBase::setItemText(int item, const char* text) {
    if (!hasWindow_) return;
    items_[item] = FCString(text ? text : "");
}

FCString FCDialogBase::getItemText(int item) const {
    const auto it = items_.find(item);
    return it == items_.end() ? FCString() : it->second;
}

void FCDialogBase::postCommand(int id) { commands_.push_back(id); }

void FCDialogBase::openWindow(pf::HWND parent) {
    parent_ = parent;
    hasWindow_ = true;
}

void FCDialogBase::closeWindow() {
    hasWindow_ = false;
    items_.clear();
}

void FCDialogBase::deliverCommands() {
    while (hasWindow_ && !commands_.empty()) {
        const int id = commands_.front();
        commands_.pop_front();
        onCommand(id);
    }
}

void FCDialogBase::onCommand(int /*id*/) {}
