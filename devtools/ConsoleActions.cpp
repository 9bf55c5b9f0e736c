// The console's actions: an action of the table run with the parameters
// typed on the console, as an action from data (the actions that reach
// outside the game do nothing), and the report of a setting action.
#include "foundation/FCString.h"
#include "system/PelorinAction.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"

namespace {

// "! 無効な action ID: "
constexpr char kConsoleInvalidAction[] = "! \x96\xB3\x8C\xF8\x82\xC8 action ID: ";
// The setting actions whose result the console reports, and the one that
// is reported but never run (its report runs it three times itself).
constexpr int kFirstReportedAction = 200;
constexpr int kLastReportedAction = 227;
constexpr int kReportOnlyAction = 227;

}  // namespace

int PelorinSystem::conCmdAction(int aid, const FCString& params, bool print, FCString& out) {
    PelorinAction parsed;
    parsed.setFromString(aid, params.getText());
    return conCmdAction(aid, parsed.getParam(0), parsed.getParam(1), parsed.getParam(2), parsed.getParam(3),
                        parsed.getStrParam(), print, out);
}

int PelorinSystem::conCmdAction(int aid, int p0, int p1, int p2, int p3, const char* s0, bool print, FCString& out) {
    int result = 0;
    ActionParams params;
    params.p0 = p0;
    params.p1 = p1;
    params.p2 = p2;
    params.p3 = p3;
    params.s0 = s0;
    params.out = &result;
    params.holder = console_.holder;
    return conCmdAction(aid, params, print, out);
}

int PelorinSystem::conCmdAction(int aid, ActionParams& params, bool print, FCString& out) {
    createActionTable();
    if (aid < 1 || aid >= kActionSlots || actions_.row(aid) == &PelorinSystem::actionDummy) {
        out.append(kConsoleInvalidAction);
        out.appendLong(aid);
        out.append("\n");
        return 0;
    }
    int result = 0;
    int* const callerSlot = params.out;
    params.out = &result;
    if (!print || aid != kReportOnlyAction) actionFrom(ActionOrigin::Console, aid, &params);
    if (print && aid >= kFirstReportedAction && aid <= kLastReportedAction)
        conCmdOutput(aid, result, 0, &params, out);
    params.out = callerSlot;
    if (callerSlot != nullptr) *callerSlot = result;
    return result;
}

int PelorinSystem::conCmdActOut(int aid, FCString& out) { return conCmdAction(aid, 0, 0, 0, 0, nullptr, true, out); }
