#include "widgets/UxProgressDialog.h"

UxProgressDialog::UxProgressDialog(int templateId) : FCModelessDialog(templateId) {}

UxProgressDialog::~UxProgressDialog() = default;

void UxProgressDialog::setCaption(const char* text) { caption_ = FCString(text ? text : ""); }

void UxProgressDialog::setMessage(int item, const char* text) {
    messageItem_ = item;
    message_ = FCString(text ? text : "");
}

void UxProgressDialog::setRangeParams(pf::HWND owner, bool flag, pf::LONG position, pf::LONG rangeStart,
                                      pf::LONG rangeEnd) {
    owner_ = owner;
    flags_ = (flags_ & ~kFlagParam) | (flag ? kFlagParam : 0);
    position_ = position;
    rangeStart_ = rangeStart;
    rangeEnd_ = rangeEnd;
}

bool UxProgressDialog::create(pf::HWND parent, bool flag) {
    if (!FCModelessDialog::create(parent ? parent : owner_)) return false;
    flags_ = (flags_ & ~kFlagCreate) | (flag ? kFlagCreate : 0);
    cancelled_ = false;
    title_ = caption_;
    progress_.setRange(rangeStart_, rangeEnd_);
    progress_.setPos(position_);
    setItemText(messageItem_, message_.getText());
    return true;
}

bool UxProgressDialog::setup(const Params& params) {
    message_ = params.message;
    rangeStart_ = params.rangeStart;
    position_ = params.position;
    rangeEnd_ = params.rangeEnd;
    flags_ = (flags_ & ~kFlagParam) | (params.flags & kFlagParam);
    return create(owner_, false);
}

void UxProgressDialog::begin(const FoundationServices::ProgressSettings& settings, int steps) {
    messageItem_ = settings.messageItem;
    rangeStart_ = 0;
    position_ = 0;
    rangeEnd_ = steps;
    if (create(settings.parent, false)) return;
    // Already open: the bar starts again for this work.
    progress_.setRange(rangeStart_, rangeEnd_);
    progress_.setPos(position_);
}

void UxProgressDialog::showText(const char* text) { setItemText(messageItem_, text); }

void UxProgressDialog::showStep(const char* text) {
    showText(text);
    pumpMessages();
}

bool UxProgressDialog::step() {
    progress_.stepIt();
    return progress_.getPos() >= progress_.getRangeEnd();
}

bool UxProgressDialog::stepAndPump() {
    step();
    pumpMessages();
    return cancelled_;
}

void UxProgressDialog::onCommand(int id) {
    if (id == pf::IDCANCEL) cancelled_ = true;
}
