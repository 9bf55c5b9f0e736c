/*
 * Maps the operation number in p0 to a call on the local control object or, for the cancel, on the
 * system itself, and offers the action under its id through a small table. Each path gives the
 * same answer, so a script cannot tell from it whether anything changed.
 */
#include "actions/ControlPropertyActions.h"

#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"

namespace {

// 344's operations.
enum ControlPropertyOperation {
    kPropertyPush = 0,
    kPropertyPop = 1,
    kPropertyChange = 2,
    kPropertyChangeWithoutText = 3,
    kPropertyCancelOnSelect = 4,
};

}  // namespace

int ControlPropertyActions::action344(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr) return PelorinSystem::kActionNothing;
    const PelorinActionParams& p = *params;
    // The mask is a time while nothing is skipped, 0 while it is.
    const int mask = static_cast<int>(s.correctSkipDword(static_cast<pf::ULONG>(p.p1), 0));
    // The control object may be absent; the four property operations then do nothing, while the
    // cancel needs no control and still works.
    SystemServices::LocalCtrl* ctrl = s.localCtrlObject();
    switch (p.p0) {
    case kPropertyPush:
        if (ctrl != nullptr) ctrl->pushProp();
        break;
    case kPropertyPop:
        if (ctrl != nullptr) ctrl->popProp(mask, p.p2, p.p3);
        break;
    case kPropertyChange:
        // A null s0 makes this the same call as operation 3.
        if (ctrl != nullptr) ctrl->changeProp(mask, p.p2, p.p3, p.s0);
        break;
    case kPropertyChangeWithoutText:
        if (ctrl != nullptr) ctrl->changeProp(mask, p.p2, p.p3, nullptr);
        break;
    case kPropertyCancelOnSelect:
        s.autoCancelOnSelect();
        s.skipCancelOnSelect();
        break;
    default: break;
    }
    return PelorinSystem::kActionNothing;
}

namespace {

struct ControlPropertyRow {
    int id;
    SystemServices::ActionRow row;
};

constexpr ControlPropertyRow kControlPropertyRows[] = {
    {344, &ControlPropertyActions::action344},
};

}  // namespace

SystemServices::ActionRow ControlPropertyActions::row(int id) {
    for (const ControlPropertyRow& entry : kControlPropertyRows)
        if (entry.id == id) return entry.row;
    return nullptr;
}
