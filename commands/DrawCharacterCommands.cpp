// The draw-character commands: a character's body and face drawn into a
// pair of layers the script chooses (one of the adventure system's eight
// draw-character slots). A new drawing goes into the layer not shown and
// replaces the shown one, so a new pose or face cross-fades.
#include "adv/UxAdvSystem.h"
#include "adv/stage/DrawCharacterParams.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "system/CMD_DATA.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// DEFDRAWCHARACTER's fields (slot, layer), DRAWCHARACTER's (slot,
// character, body, face, position, x, y, kind, time) and CLEARCHARACTER's
// (slot, flags, kind, fade time, move time, acceleration, text).
constexpr int kDefDrawFields = 2;
constexpr int kDrawFields = 9;
constexpr int kClearDrawFields = 7;
// The position that repeats the slot's last one.
constexpr int kDrawLastPosition = -12345;
// The transitions the instant rule leaves as they are; any other becomes
// the plain switch.
constexpr int kDrawHideAtOnce = 253;
constexpr int kDrawImmediate = 255;
constexpr int kDrawSwitch = 1;
// What draw is handed for the colour mode and colour: none.
constexpr int kDrawNoColourMode = -1;
constexpr int kDrawNoColour = -12345;

}  // namespace

void PelorinSystem::cmdDefDrawCharacter(CMD_DATA& record, LocalHolder&, LocalPosCorrector&,
                                        SelectItemManager* const) {
    const CommandFields f(record.strings[0], kDefDrawFields);
    DrawCharacterParams* slot = getDrawCharacterParams(f.toInt(0));
    if (slot == nullptr) return;
    const int layer = cmdLid2lid(f.toInt(1));
    // Both layers of the pair must be slots of the main viewport: a layer
    // that maps to none leaves the slot as it is.
    if (layer < 0 || layer + 1 >= FCLayerViewport::kLayerCount) return;
    slot->init(layer, layer + 1);
}

void PelorinSystem::cmdDrawCharacter(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector&,
                                     SelectItemManager* const) {
    const CommandFields f(record.strings[0], kDrawFields);
    int id = f.toInt(1);
    int body = f.toInt(2);
    cgchCorrectChara(id, body, holder);
    DrawCharacterParams* slot = getDrawCharacterParams(f.toInt(0));
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    PelorinAdvCharacter* character = characters != nullptr ? characters->chara(id) : nullptr;
    if (slot == nullptr || character == nullptr) return;
    const int face = f.toInt(3);
    int pos = f.toInt(4);
    int x = f.toInt(5);
    int y = f.toInt(6);
    int kind = f.toInt(7);
    int time = f.toInt(8);
    if (pos == kDrawLastPosition) {
        if (slot->lid0 < 0 || slot->current < 0) {
            pos = DrawCharacterParams::kDefaultPosition;
        } else {
            int lastX = x;
            int lastY = y;
            pos = slot->getPos(lastX, lastY);
            if (pos == DrawCharacterParams::kExplicitPlace) {
                x = lastX;
                y = lastY;
            }
        }
    }
    const int back = slot->getBackLid();
    const int shown = slot->getCurrentLid();
    if (time < 0) time = sreg(kRegEnterCharacterTime);
    if (isInstant()) {
        if (kind != kDrawHideAtOnce && kind != kDrawImmediate) kind = kDrawSwitch;
        time = 0;
    }
    character->draw(back, shown, body, face, pos, kind, kDrawNoColourMode, kDrawNoColour, time, x, y);
    slot->set(back, id, body, face, pos, x, y);
}

void PelorinSystem::cmdClearCharacter(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], kClearDrawFields);
    const FCString& text = f.text(6);
    clearDrawCharacter(f.toInt(0), f.toInt(2), f.toULong(1), f.toInt(3), f.toInt(4), f.toInt(5),
                       text.isEmpty() ? nullptr : text.getText());
}
