/*
 * Maps action ids to small handlers that pass script parameters on to the system object and answer
 * with a code telling the script how to go on. Apart from the table, nothing is kept here: delayed
 * actions, branch requests, names and keys are all handed to the system. Texts that may be missing
 * are replaced or turned into null before use.
 */
#include "actions/ScriptFlowActions.h"

#include <cstdint>
#include <string>

#include "foundation/FCMessageTable.h"
#include "foundation/FCString.h"
#include "platform/system/Debug.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"

namespace {

using Row = SystemServices::ActionRow;
// The entry names and the one that clears the delayed action.
constexpr int kEntryNames = 8;
constexpr int kAllEntries = -1;
constexpr int kClearDelayed = -1;
// The ruby line fade's bits of 342's p0.
constexpr int kRubiFadeBits = 0xF;

bool isEmptyText(const char* text) { return text == nullptr || *text == '\0' || FCString(text) == "*"; }

const struct ScriptFlowRow {
    int id;
    Row row;
} kScriptFlowRows[] = {
    {51, &ScriptFlowActions::action051},
    {56, &ScriptFlowActions::action056},
    {80, [](PelorinSystem&, PelorinActionParams*) { return PelorinSystem::kActionNothing; }},
    {89, &ScriptFlowActions::action089},
    {90, [](PelorinSystem&, PelorinActionParams*) { return PelorinSystem::kActionAdvance; }},
    {95, &ScriptFlowActions::action095},
    {96, &ScriptFlowActions::action096},
    {97, &ScriptFlowActions::action097},
    {118, &ScriptFlowActions::action118},
    {228, &ScriptFlowActions::action228},
    {252, &ScriptFlowActions::action252},
    {254, &ScriptFlowActions::action254},
    {256, &ScriptFlowActions::action256},
    {260, &ScriptFlowActions::action260},
    {264, &ScriptFlowActions::action264},
    {278, &ScriptFlowActions::action278},
    {296, &ScriptFlowActions::action296},
    {297, &ScriptFlowActions::action297},
    {305, &ScriptFlowActions::action305},
    {314, &ScriptFlowActions::action314},
    {342, [](PelorinSystem& s, PelorinActionParams* p) {
         // Only the low four bits pass: a p0 of 0x13 sets 3.
         s.setRubiLineFade(static_cast<unsigned char>(p->p0 & kRubiFadeBits));
         return PelorinSystem::kActionNothing;
     }},
    {347, &ScriptFlowActions::action347},
    {349, &ScriptFlowActions::action349},
};

}  // namespace

SystemServices::ActionRow ScriptFlowActions::row(int id) {
    for (const ScriptFlowRow& entry : kScriptFlowRows)
        if (entry.id == id) return entry.row;
    return nullptr;
}

// A p0 below -1 changes nothing, yet the answer is the same as after setting or clearing.
int ScriptFlowActions::action051(PelorinSystem& s, PelorinActionParams* p) {
    if (p->p0 > 0)
        s.setDelayAction(p->p0, p->p1, p->p2, p->p3, 0, p->s0);
    else if (p->p0 == 0 || p->p0 == kClearDelayed)
        s.clearDelayAction();
    return PelorinSystem::kActionReport;
}

int ScriptFlowActions::action056(PelorinSystem& s, PelorinActionParams* p) {
    // The branch is requested whatever p1 is; p1 only chooses the answer.
    s.requestCallActionBranch(p->p0);
    return p->p1 == 1 ? PelorinSystem::kActionScreen : PelorinSystem::kActionBranch;
}

int ScriptFlowActions::action089(PelorinSystem& s, PelorinActionParams* p) {
    // A single name is passed on unchecked, so "*" restores the defaults only when p0 is -1.
    if (p->p0 >= 0 && p->p0 < kEntryNames) {
        s.setEntryName(p->p0, p->s0);
    } else if (p->p0 == kAllEntries) {
        if (isEmptyText(p->s0)) {
            s.setDefaultEntryName(kAllEntries);
        } else {
            FCString text(p->s0);
            FCString fields[kEntryNames];
            text.split(fields, kEntryNames, ",", false, true, " \t");
            // All eight entries are written, so a short list does not keep old names: "A,B" names
            // entries 0 and 1 and gives empty text to 2 through 7.
            for (int i = 0; i < kEntryNames; ++i) s.setEntryName(i, fields[i].getText());
        }
    }
    return PelorinSystem::kActionNothing;
}

int ScriptFlowActions::action095(PelorinSystem& s, PelorinActionParams* p) {
    // The prefix makes the number hexadecimal, so s0 holds bare digits: "1F" becomes 31.
    FCString text("0x");
    text.append(p->s0 != nullptr ? p->s0 : "");
    s.setScenarioKey(static_cast<std::uint32_t>(text.toULong()));
    return PelorinSystem::kActionNothing2;
}

int ScriptFlowActions::action096(PelorinSystem& s, PelorinActionParams* p) {
    const char* text = p->s0 != nullptr ? p->s0 : "";
    // The frame gets the address of the text itself, with "" standing in for null; an answer of 0
    // means it refused, which is only logged.
    if (s.callTolmaq(kTolmaqText, reinterpret_cast<pf::LPARAM>(text)) == 0) {
        FCString line = FCMessageTable::get(kRefusedTextMessage, 1, text);
        line.append("\n");
        pf::OutputDebugStringA(line.getText());
    }
    return PelorinSystem::kActionNothing2;
}

int ScriptFlowActions::action097(PelorinSystem& s, PelorinActionParams* p) {
    s.setDefaultFontName(p->p0, p->p1, isEmptyText(p->s0) ? nullptr : p->s0);
    return PelorinSystem::kActionNothing2;
}
