// The actions on characters and on the message history: talkers and talk
// marks, a character's expression chosen by the player, a history entry
// of the script's own, and the simple log and history switches.
#include "actions/ScriptFlowActions.h"

#include <string>

#include "actions/ScreenActions.h"
#include "adv/state/LocalHolder.h"
#include "adv/state/PelorinResManager.h"
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "message/PelorinPrintManager.h"
#include "screens/UxLocalCtrl.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr int kTalkActionDone = PelorinSystem::kActionNothing;

// ---- Talkers and talk marks (228) ----

constexpr int kTalkFilterSet = 0;
constexpr int kTalkFilterClear = 1;
constexpr int kTalkMarkSet = 2;
constexpr int kTalkMarkRemove = 3;
constexpr int kTalkMarkShow = 4;
constexpr int kTalkAdded = 10;
// 10's p1: empty then add, add, only empty.
constexpr int kTalkAddedReplace = 0;
constexpr int kTalkAddedAppend = 1;
constexpr int kTalkAddedEmpty = 9;
// The filter code of the talker's colour filter: every entered character
// refreshed, the talker without the talk filter.
constexpr pf::ULONG kTalkFilterCode = 641;
// The talk mark's fields: the condition, four numbers, the level and the
// picture.
constexpr int kTalkMarkFields = 7;
constexpr int kTalkMarkLevelField = 5;
constexpr int kTalkMarkFileField = 6;
// The talk mark's picture comes without a transparent colour.
constexpr int kTalkMarkNoKey = -2;

// ---- The expression (260) ----

constexpr int kExpressionEdit = 0;
constexpr int kExpressionApply = 1;
constexpr int kExpressionReset = 2;
constexpr int kExpressionMacro = 3;
// The system sound-effect slot of the notice.
constexpr int kExpressionNoticeSound = 2;

// ---- The history (296, 297) ----

// The history entry that keeps no saved state for a jump back.
constexpr pf::ULONG kHistoryNoSnapshot = 0x1000;
// Bit 7 of system register 42: the simple log switched off for a while.
constexpr int kSimpleLogOff = 0x80;
constexpr int kSimpleLogOn = 0;
constexpr int kSimpleLogPause = 1;
constexpr int kHistoryEmpty = 2;

// True for an empty condition, "*" and "NULL", else the engine's answer
// in the caller's holder.
bool talkCondition(PelorinSystem& s, const PelorinActionParams& p, const FCString& condition) {
    if (condition.isEmpty() || condition == "*" || condition == "NULL") return true;
    if (p.holder != nullptr) return s.liteCheckConditionEngine(condition, *p.holder);
    LocalHolder temporary(s, false);
    return s.liteCheckConditionEngine(condition, temporary);
}

FCString talkText(const char* text) { return FCString(text != nullptr ? text : ""); }

void setTalkMark(PelorinSystem& s, PelorinCharacterManager& characters, const PelorinActionParams& p) {
    if (characters.isValidTalkMark()) return;
    FCString text = talkText(p.s0);
    FCString fields[kTalkMarkFields];
    text.split(fields, kTalkMarkFields, ",", false, true, " \t");
    if (!talkCondition(s, p, fields[0])) return;
    scobjLayerViewport* view = s.view();
    if (view == nullptr || view->getViewport() == nullptr) return;
    const int layer = s.cmdLid2lid(p.p1);
    const char* file = fields[kTalkMarkFileField].getText();
    const int level = fields[kTalkMarkLevelField].toInt();
    view->loadLayer(layer, file, view->getViewport()->getClientWidth(), fields[2].toInt(), kTalkMarkNoKey, level, -1,
                    0, 0, 0);
    characters.setTalkMark(layer, fields[1].toInt(), fields[2].toInt(), fields[3].toInt(), fields[4].toInt());
    characters.setTalkFname(file, level);
}

void changeAddedTalkers(PelorinCharacterManager& characters, const PelorinActionParams& p) {
    if (p.p1 != kTalkAddedReplace && p.p1 != kTalkAddedAppend && p.p1 != kTalkAddedEmpty) return;
    if (p.p1 != kTalkAddedAppend) characters.clearAddTalker();
    if (p.p1 != kTalkAddedEmpty) {
        FCString text = talkText(p.s0);
        FCString number;
        while (text.token(number, ", \t") != FCString::kNoToken) characters.addTalker(number.toInt());
    }
    if ((p.p2 & 1) != 0) characters.setTalkerCF(-1, kTalkFilterCode);
}

// The user setting that keeps character index's expression.
FCString expressionKey(int index) {
    FCString key(ScriptFlowActions::kExpressionKey);
    key.appendLong(index);
    return key;
}

// Notice entry of the on-screen controls at its own place (0, 0 when it
// gives none), when it has a picture.
void showExpressionNotice(PelorinSystem& s, int entry) {
    auto* controls = dynamic_cast<UxLocalCtrl*>(s.localCtrlObject());
    FCString image;
    int x = 0;
    int y = 0;
    if (controls == nullptr || !controls->getCtrlInfoDialogParam(entry, image, x, y) || image.isEmpty()) return;
    ScreenActions::showNotice(s, kExpressionNoticeSound, image.getText(), x, y);
}

// The player's edit through the frame window; true when the expression
// changed or went back to the default.
bool editExpression(PelorinSystem& s, PelorinAdvCharacter& character, const FCString& key, const char* fallback) {
    FCString text(character.expression());
    const pf::LPARAM argument = reinterpret_cast<pf::LPARAM>(&text);
    int answer = static_cast<int>(s.callTolmaq(ScriptFlowActions::kTolmaqExpression, argument));
    if (answer == ScriptFlowActions::kExpressionTake && text == fallback)
        answer = ScriptFlowActions::kExpressionDefault;
    if (answer == ScriptFlowActions::kExpressionTake) {
        if (text == character.expression()) return false;
        character.expression(text.getText());
        s.saveUserSettings(key.getText(), text.getText(), 0);
        s.flushUserSettings();
        return true;
    }
    if (answer != ScriptFlowActions::kExpressionDefault) return false;
    character.expression(fallback);
    s.removeUserSettings(key.getText());
    s.flushUserSettings();
    return true;
}

// s0 split at its first "." into name and text, tabs trimmed off both.
std::string historyPart(const std::string& text) {
    const std::size_t first = text.find_first_not_of('\t');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of('\t') - first + 1);
}

}  // namespace

int ScriptFlowActions::action228(PelorinSystem& s, PelorinActionParams* p) {
    PelorinCharacterManager* characters = PelorinCharacterManager::of(&s);
    if (characters == nullptr) return kTalkActionDone;
    const FCString condition = talkText(p->s0);
    switch (p->p0) {
    case kTalkFilterSet:
    case kTalkFilterClear: {
        if (!talkCondition(s, *p, condition)) break;
        if (p->p0 == kTalkFilterSet)
            characters->setTalkColorFilter(static_cast<pf::ULONG>(p->p2), p->p1);
        else
            characters->clearTalkColorFilter();
        if ((p->p3 & 1) == 0) break;
        int talker = -1;
        if (p->p0 == kTalkFilterSet) {
            int voice = -1;
            s.getLastVoice(talker, voice);
            if (!PelorinCharacterManager::isValidTalker(talker)) talker = -1;
        }
        characters->setTalkerCF(talker, kTalkFilterCode);
        break;
    }
    case kTalkMarkSet:
        setTalkMark(s, *characters, *p);
        break;
    case kTalkMarkRemove:
        if (!characters->isValidTalkMark() || !talkCondition(s, *p, condition)) break;
        if (scobjLayerViewport* view = s.view()) view->releaseLayer(characters->getLidTalk(), true);
        characters->clearTalkMark();
        break;
    case kTalkMarkShow:
        if (!characters->isValidTalkMark() || !talkCondition(s, *p, condition)) break;
        if (p->p1 == 0 || p->p1 == 1) characters->ctrlTalkMark(p->p1 == 1);
        break;
    case kTalkAdded:
        changeAddedTalkers(*characters, *p);
        break;
    default:
        break;
    }
    return kTalkActionDone;
}

int ScriptFlowActions::action260(PelorinSystem& s, PelorinActionParams* p) {
    PelorinCharacterManager* characters = PelorinCharacterManager::of(&s);
    if (characters == nullptr || !characters->isValidId(p->p1) || (p->p2 & 1) == 0) return kTalkActionDone;
    PelorinAdvCharacter& character = *characters->chara(p->p1);
    const char* fallback = p->s0 != nullptr ? p->s0 : "";
    const FCString key = expressionKey(p->p1);
    bool notice = false;
    if (p->p0 == kExpressionEdit) {
        notice = editExpression(s, character, key, fallback);
    } else if (p->p0 == kExpressionApply) {
        FCString stored;
        s.loadUserSettings(stored, key.getText(), fallback, false, 0);
        if (stored == fallback) {
            s.removeUserSettings(key.getText());
            character.expression(fallback);
        } else {
            character.expression(stored.getText());
        }
        notice = true;
    } else if (p->p0 == kExpressionReset) {
        s.removeUserSettings(key.getText());
        character.expression(fallback);
        notice = true;
    } else if (p->p0 == kExpressionMacro) {
        s.setMacroNCid(p->p1);
    }
    if (notice && p->p3 >= 0) showExpressionNotice(s, p->p3);
    return kTalkActionDone;
}

int ScriptFlowActions::action296(PelorinSystem& s, PelorinActionParams* p) {
    PelorinPrintManager* printer = PelorinPrintManager::of(s);
    if (printer == nullptr) return kTalkActionDone;
    const std::string text(p->s0 != nullptr ? p->s0 : "");
    const std::size_t dot = text.find('.');
    const std::string name = historyPart(text.substr(0, dot));
    const std::string message = dot == std::string::npos ? std::string() : historyPart(text.substr(dot + 1));
    const pf::ULONG flags = s.isInvalidSave() || (p->p2 & 1) != 0 ? kHistoryNoSnapshot : 0;
    printer->setHistory(p->p1, p->p0, name.c_str(), message.c_str(), flags);
    if (p->p1 >= 0) s.resourceManager().experienceMessage(p->p1);
    return kTalkActionDone;
}

int ScriptFlowActions::action297(PelorinSystem& s, PelorinActionParams* p) {
    if (p->p0 == kSimpleLogOn) {
        s.sreg(UxAdvSystem::kRegDisplay, s.sreg(UxAdvSystem::kRegDisplay) & ~kSimpleLogOff);
    } else if (p->p0 == kSimpleLogPause) {
        s.sreg(UxAdvSystem::kRegDisplay, s.sreg(UxAdvSystem::kRegDisplay) | kSimpleLogOff);
    } else if (p->p0 == kHistoryEmpty && !s.isJumpHistory()) {
        if (PelorinPrintManager* printer = PelorinPrintManager::of(s)) printer->historyData().clear();
    }
    return kTalkActionDone;
}
