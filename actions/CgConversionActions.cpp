/*
 * Picks one of three set-up calls of the system object by p0 and gives the same answer whichever
 * is taken, an unknown operation included.
 */
#include "actions/CgConversionActions.h"

#include "foundation/FCString.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"

namespace {

constexpr int kCgConversionAction = 291;
// 291's operations.
constexpr int kLoadTable = 0;
constexpr int kSetSection = 1;
constexpr int kLoadCharacterPositions = 2;

// s0 with its form feeds made line ends.
FCString conversionText(const PelorinActionParams& params) {
    // A null s0 becomes an empty text, and the replacing is done on a copy, so the caller's string
    // keeps its form feeds.
    FCString text(params.s0 != nullptr ? params.s0 : "");
    text.replace("\f", "\n");
    return text;
}

}  // namespace

SystemServices::ActionRow CgConversionActions::row(int id) {
    return id == kCgConversionAction ? &CgConversionActions::action291 : nullptr;
}

int CgConversionActions::action291(PelorinSystem& system, PelorinActionParams* params) {
    switch (params->p0) {
    case kLoadTable: {
        // Any nonzero p1 is folded to 1, so only tables 0 and 1 can be reached.
        const int table = params->p1 != 0 ? 1 : 0;
        FCString text = conversionText(*params);
        system.cgchCreateDB(table, text);
        system.cgchMode(table, params->p3, params->holder, 0);
        break;
    }
    case kSetSection:
        system.cgchSetMode(params->p1, params->p2, params->holder);
        break;
    case kLoadCharacterPositions:
        system.directLoadCRChPosDB(conversionText(*params));
        break;
    default:
        break;
    }
    return PelorinSystem::kActionNothing;
}
