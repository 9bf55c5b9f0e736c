// The script command ACTION (191), which the executor runs itself:
// "aid,reg,p0,p1,p2,p3,s0" with p0 to p3 as expressions; the value the
// action hands back goes into register reg.
#include <cstring>

#include "adv/state/LocalHolder.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCString.h"
#include "system/PelorinSystem.h"

namespace {

// aid, reg, p0 to p3, s0 (the rest of the text).
constexpr int kActionCommandFields = 7;
constexpr int kActionCommandFirstValue = 2;
constexpr int kActionCommandText = 6;
// The flags of an action the script runs.
constexpr int kActionCommandFlags = 128;

}  // namespace

void PelorinSystem::cmdAction(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& /*corrector*/,
                              SelectItemManager* const managers, PC_Vantrel& pc) {
    FCString fields[kActionCommandFields];
    splitParam(record.strings[0], fields, kActionCommandFields, ",", true);
    const int aid = fields[0].toInt();
    const int reg = fields[1].toInt();
    int values[4] = {};
    for (int i = 0; i < 4; ++i) values[i] = calcExpression(fields[kActionCommandFirstValue + i], holder);
    const FCString& text = fields[kActionCommandText];
    const bool noText = text.isEmpty() || std::strcmp(text.getText(), "*") == 0;

    int out = 0;
    ActionParams params;
    params.flags = kActionCommandFlags;
    params.p0 = values[0];
    params.p1 = values[1];
    params.p2 = values[2];
    params.p3 = values[3];
    params.s0 = noText ? nullptr : text.getText();
    params.out = &out;
    params.holder = &holder;
    params.manager = managers;
    params.position = &pc;
    switch (action(aid, &params)) {
        case kActionLoaded:
            execLoad();
            break;
        case kActionTitle:
            throw TitleException();
        case kActionQuit:
            throw ExitException();
        case kActionLogLoaded:
            execLogLoad();
            break;
        default:
            break;
    }
    if (reg >= 0) holder.setReg(reg, out);
}
