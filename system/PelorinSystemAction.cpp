// The action dispatcher: the 400-slot action table, the block requests of
// ids 1000000 + N and 2000000 + N, the four ways to call an action, the
// actions read from data and the values the slider actions change.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "system/PelorinSystem.h"

namespace {

// Actions that reach outside the game: settings files (250), addresses
// (261), the console switch (283), modules (350) and server addresses
// (357). An action read from data (a settings file, the console) must not
// run them, neither directly nor through an action it runs in turn; the
// one list the dispatcher reads.
constexpr int kActionsRefusedFromData[] = {250, 261, 283, 350, 357};

bool actionRefusedFromData(int aid) {
    return std::find(std::begin(kActionsRefusedFromData), std::end(kActionsRefusedFromData), aid) !=
           std::end(kActionsRefusedFromData);
}

// The text form's fields: aid, p0 to p3, s0.
constexpr int kActionTextFields = 6;

// Counts an action from data for its whole run, also when an exception
// leaves it.
class ActionFromDepth {
public:
    explicit ActionFromDepth(int& depth) : depth_(depth) { ++depth_; }
    ~ActionFromDepth() { --depth_; }
    ActionFromDepth(const ActionFromDepth&) = delete;
    ActionFromDepth& operator=(const ActionFromDepth&) = delete;

private:
    int& depth_;
};

}  // namespace

int PelorinSystem::action(int aid, ActionParams* params) {
    if (params == nullptr) return kActionNothing;
    const int k = aid / kActionRequestStep;
    const int block = aid - k * kActionRequestStep;
    constexpr int kCallRequest = 1;
    constexpr int kJumpRequest = 2;
    if (k == kCallRequest || k == kJumpRequest) {
        if ((params->flags & 0x1) == 0) return kActionNothing;
        if (k == kCallRequest)
            requestCallActionBranch(block);
        else
            requestJumpActionBranch(block);
        return kActionBranch;
    }
    if (!isValidActionId(aid)) return kActionNothing;
    if (isActionFromData() && actionRefusedFromData(aid)) return kActionNothing;
    createActionTable();
    actionTrace(aid, params);
    return actions_.table[aid](*this, params);
}

int PelorinSystem::action(const PelorinAction& a, int flags, int* out, PelorinSelectView* view, LocalHolder* holder) {
    return action(a.getId(), static_cast<pf::ULONG>(flags), a.getParam(0), a.getParam(1), a.getParam(2),
                  a.getParam(3), a.getText().getText(), out, view, holder);
}

int PelorinSystem::action(int id, pf::ULONG flags, int a, int b, int c, int d, const char* text, int* out,
                          PelorinSelectView* view, LocalHolder* holder) {
    ActionParams params;
    params.flags = static_cast<int>(flags);
    params.p0 = a;
    params.p1 = b;
    params.p2 = c;
    params.p3 = d;
    params.s0 = text;
    params.out = out;
    params.view = view;
    params.holder = holder;
    return action(id, &params);
}

int PelorinSystem::action(FCString& text, int flags, int* out, PelorinSelectView* view, LocalHolder* holder) {
    FCString fields[kActionTextFields];
    splitParam(text, fields, kActionTextFields, ",", true, " \t");
    FCString& last = fields[kActionTextFields - 1];
    if (std::strcmp(last.getText(), "NULL") == 0) last = "";
    int numbers[kActionTextFields - 1] = {};
    for (int i = 0; i < kActionTextFields - 1; ++i) numbers[i] = fields[i].toInt();
    return action(numbers[0], static_cast<pf::ULONG>(flags), numbers[1], numbers[2], numbers[3], numbers[4],
                  last.getText(), out, view, holder);
}

int PelorinSystem::actionFrom(ActionOrigin /*origin*/, int aid, ActionParams* params) {
    ActionFromDepth depth(actions_.fromDepth);
    return action(aid, params);
}

int PelorinSystem::actionFrom(ActionOrigin /*origin*/, FCString& text, int flags, int* out, LocalHolder* holder) {
    ActionFromDepth depth(actions_.fromDepth);
    return action(text, flags, out, nullptr, holder);
}

void PelorinSystem::createActionTable() {
    if (isValidActionTable()) return;
    for (int aid = 0; aid < kActionSlots; ++aid) {
        const SystemServices::ActionRow row = SystemServices::actionRow(aid);
        actions_.table[aid] = row != nullptr ? row : &PelorinSystem::actionDummy;
    }
}

int PelorinSystem::actionDummy(PelorinSystem& /*system*/, ActionParams* /*params*/) { return kActionNothing; }

void PelorinSystem::actionTrace(int /*aid*/, int /*p0*/, int /*p1*/, int /*p2*/, int /*p3*/, const char* /*s0*/) {}

void PelorinSystem::actionTrace(int aid, ActionParams* params) {
    actionTrace(aid, params->p0, params->p1, params->p2, params->p3, params->s0);
}

int PelorinSystem::getNowValueForAction(int aid) const {
    switch (aid) {
        case 61:
        case 207:
            return sreg(kRegCharWait);
        case 206:
            return sreg(kRegMinWait);
        case 70:
        case 304:
            return sreg(sreg(kRegLocalBase) + kLocalRegMessageWait);
        default:
            return 0;
    }
}
