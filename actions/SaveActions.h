// SaveActions: the game's flow outside the scenario. Quick save (111) and
// quick load (112), loading the system slot (114), the registers of a
// backlog load (115), the title (120), quitting (121), loading by line
// (190, 191), whether any save exists (225), the default save memo (262)
// and copying, moving or deleting a save slot (285); the memo table of
// the automatic memos (248).
#pragma once

#include "foundation/FCString.h"
#include "system/SystemServices.h"

class SaveActions {
public:
    // The row of one of these ids; null for any other id.
    static SystemServices::ActionRow row(int id);

    // A slot code of 285: bits 12-15 the kind (0 user, 1 auto, 2 quick),
    // bits 0-11 the slot. False, kind -1, for any other kind.
    static bool action285_getMode(int code, int& kind, int& slot);

    // The memo of the resume save that quitting writes.
    static constexpr char kResumeMemo[] = "\x91O\x89\xF1\x82\xCC\x8FI\x97\xB9\x8E\x9E";  // 前回の終了時
    // The quick save's notice, by slot, and its place.
    static constexpr int kQuickNoticeX = 506;
    static constexpr int kQuickNoticeY = 424;
    static const char* quickNoticeImage(int slot);

    static int action111(PelorinSystem& system, PelorinActionParams* params);
    static int action112(PelorinSystem& system, PelorinActionParams* params);
    static int action114(PelorinSystem& system, PelorinActionParams* params);
    static int action115(PelorinSystem& system, PelorinActionParams* params);
    static int action120(PelorinSystem& system, PelorinActionParams* params);
    static int action121(PelorinSystem& system, PelorinActionParams* params);
    static int action285(PelorinSystem& system, PelorinActionParams* params);
    static int action248(PelorinSystem& system, PelorinActionParams* params);
    // The memo table's lines into the system: "key<TAB>memo", blanks and
    // tabs trimmed, with lineBreaks every "\\n" of a memo a line break.
    static void addMemoLines(PelorinSystem& system, const FCString& text, bool lineBreaks);
};
