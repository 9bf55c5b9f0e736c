#include "widgets/FCDialog.h"

#include <mutex>
#include <utility>


namespace {

std::mutex personLock;

FCDialog::Person& person() {
    static FCDialog::Person* installed = new FCDialog::Person;
    return *installed;
}

}  // namespace

FCDialog::Person FCDialog::setPerson(Person next) {
    std::lock_guard<std::mutex> guard(personLock);
    return std::exchange(person(), std::move(next));
}

FCDialog::FCDialog(int templateId, pf::HWND owner) : FCDialogBase(templateId), owner_(owner) {}

FCDialog::~FCDialog() = default;

pf::LRESULT FCDialog::doModal(Procedure procedure, pf::LPARAM user) {
    run_ = procedure;
    userParameter_ = user;
    result_ = pf::IDCANCEL;
    ended_ = false;
    checks_.clear();
    openWindow(owner_);
    if (run_) run_(*this, FCDialog::kInitDialog, 0, user);
    Person stand;
    {
        std::lock_guard<std::mutex> guard(personLock);
        stand = person();
    }
    if (!ended_ && stand) stand(*this);
    deliverCommands();
    if (!ended_) endDialog(pf::IDCANCEL);
    run_ = nullptr;
    return result_;
}

void FCDialog::endDialog(pf::LRESULT result) {
    result_ = result;
    ended_ = true;
    closeWindow();
    checks_.clear();
}

void FCDialog::checkItem(int item, bool checked) {
    if (hasWindow()) checks_[item] = checked;
}

bool FCDialog::isItemChecked(int item) const {
    const auto it = checks_.find(item);
    return it != checks_.end() && it->second;
}

void FCDialog::checkRadioButton(int first, int last, int item) {
    for (int id = first; id <= last; ++id) checkItem(id, id == item);
}

void FCDialog::onCommand(int id) {
    if (run_ && run_(*this, FCDialog::kCommand, static_cast<pf::WPARAM>(id & 0xFFFF), 0) != 0) return;
    if (id == pf::IDOK || id == pf::IDCANCEL) endDialog(id);
}
