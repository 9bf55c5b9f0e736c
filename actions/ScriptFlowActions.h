// ScriptFlowActions: small actions that steer the script or set texts of
// the system object. A delayed action for the next click wait (51), a call
// of a script block (56), the entry names (89), the scenario key of later
// loads (95), a text for the game's frame window (96), the default font
// name (97), the ruby lines' fade (342), and the plain answers of 80 and
// 90.
//
// How messages are shown (ScriptFlowActionsWindow.cpp): the text margins
// (118), the message font override (252), the window's transparency (254),
// overlay picture (256), line-break rules (264) and style (305), the
// click-wait mark on the top base line (278), the in-window history's
// colours (314), automatic links (347) and the message colours (349).
// Characters and the history (ScriptFlowActionsCharacter.cpp): talkers
// and talk marks (228), a character's expression chosen by the player
// (260), a history entry of the script's own (296) and the simple log and
// history switches (297). Each answers 4096.
#pragma once

#include "system/SystemServices.h"

class ScriptFlowActions {
public:
    // The row of one of these ids; null for any other id.
    static SystemServices::ActionRow row(int id);

    // The frame window's request that takes 96's text, and the engine
    // message written when the frame refuses it.
    static constexpr int kTolmaqText = 770;
    static constexpr int kRefusedTextMessage = 16;

    static int action051(PelorinSystem& system, PelorinActionParams* params);
    static int action056(PelorinSystem& system, PelorinActionParams* params);
    static int action089(PelorinSystem& system, PelorinActionParams* params);
    static int action095(PelorinSystem& system, PelorinActionParams* params);
    static int action096(PelorinSystem& system, PelorinActionParams* params);
    static int action097(PelorinSystem& system, PelorinActionParams* params);

    // The frame window's request that lets the player edit a character's
    // expression, its answers, and the user setting that keeps the choice
    // ("expression" and the character's index).
    static constexpr int kTolmaqExpression = 1025;
    static constexpr int kExpressionTake = 1;
    static constexpr int kExpressionDefault = 2;
    static constexpr char kExpressionKey[] = "expression";

    static int action118(PelorinSystem& system, PelorinActionParams* params);
    static int action228(PelorinSystem& system, PelorinActionParams* params);
    static int action252(PelorinSystem& system, PelorinActionParams* params);
    static int action254(PelorinSystem& system, PelorinActionParams* params);
    static int action256(PelorinSystem& system, PelorinActionParams* params);
    static int action260(PelorinSystem& system, PelorinActionParams* params);
    static int action264(PelorinSystem& system, PelorinActionParams* params);
    static int action278(PelorinSystem& system, PelorinActionParams* params);
    static int action296(PelorinSystem& system, PelorinActionParams* params);
    static int action297(PelorinSystem& system, PelorinActionParams* params);
    static int action305(PelorinSystem& system, PelorinActionParams* params);
    static int action314(PelorinSystem& system, PelorinActionParams* params);
    static int action347(PelorinSystem& system, PelorinActionParams* params);
    static int action349(PelorinSystem& system, PelorinActionParams* params);
};
