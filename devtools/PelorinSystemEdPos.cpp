// The position editor's position text: the screen written as text (form 4),
// a text applied to the screen, and the text handed to the frame window.
#include <cstdint>

#include "adv/stage/DrawCharacterParams.h"
#include "devtools/EdStage.h"
#include "devtools/EdTarget.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "screens/EdPosRecord.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The form the editor writes.
constexpr int kEdPosForm = 4;
// A coordinate or position that is not there.
constexpr int kEdPosNone = -12345;
// The tag of the zoom snap section and the number of its values.
constexpr int kEdZoomSnapTag = EdPosRecord::kZoomSnapCommand;
constexpr int kEdZoomSnapCount = EdPosRecord::kZoomSnapValues;
// The frame window's request that keeps the position text.
constexpr int kEdPosRequest = 1281;
// Room reserved for a text of the whole screen.
constexpr int kEdPosReserve = 4096;
// Transitions of an applied text: cross fades of 200 ms, or at once.
constexpr int kEdPosCrossFade = 9;
constexpr unsigned long kEdPosFadeTime = 200;
// setEdPos's flags: clear the characters first; apply at once under one
// update lock.
constexpr unsigned long kEdPosClearCharacters = 0x3;
constexpr unsigned long kEdPosAtOnce = 0x80;
// The code the held update is released with (the changes shown as they are).
constexpr int kEdPosRedrawCode = 1;

// ",x,y" of a layer's place, or of none.
void appendLayerPlace(PelorinSystem& system, int layer, FCString& out) {
    FCRect rect;
    if (ed_stage::layerRect(system, layer, rect))
        out.appendFormat(",%d,%d", static_cast<int>(rect.getLeft()), static_cast<int>(rect.getTop()));
    else
        out.appendFormat(",%d,%d", kEdPosNone, kEdPosNone);
}

void appendCharacters(PelorinSystem& system, FCString& out) {
    PelorinCharacterManager* manager = ed_stage::characters(system);
    FCString entries;
    int count = 0;
    if (manager != nullptr) {
        int i = 0;
        for (PelorinAdvCharacter* c = manager->initEnterIte(i); c != nullptr; c = manager->nextEnterIte(i)) {
            entries.appendFormat(",%d,%d,%d,%d,%d,%d", c->id(), c->getBid(), c->getFid(), c->nowPosition(),
                                 c->getCorrectPosX(), c->getCorrectPosY());
            appendLayerPlace(system, c->layer(), entries);
            ++count;
        }
    }
    out.appendLong(count);
    out.append(entries.getText());
}

void appendDraws(PelorinSystem& system, FCString& out) {
    FCString entries;
    int count = 0;
    for (int i = 0; i < UxAdvSystem::kDrawCharacterSlots; ++i) {
        const DrawCharacterParams* slot = system.getDrawCharacterParams(i);
        if (slot == nullptr || slot->lid0 < 0 || slot->lid1 < 0 || slot->character < 0 || slot->body < 0 ||
            slot->face < 0)
            continue;
        int x = 0;
        int y = 0;
        const int position = slot->getPos(x, y);
        entries.appendFormat(",%d,%d,%d,%d,%d,%d,%d", i, slot->character, slot->body, slot->face, position, slot->x,
                             slot->y);
        appendLayerPlace(system, slot->getCurrentLid(), entries);
        ++count;
    }
    out.appendLong(count);
    out.append(entries.getText());
}

void appendZoomSnap(PelorinSystem& system, FCString& out) {
    if (!system.isEdZoomSnap()) {
        out.append("0");
        return;
    }
    const PelorinSystem::EdZoomSnap& z = system.edZoomSnap();
    out.appendFormat("%d,%d,%d,%d,%d,%d,%d,%d", kEdZoomSnapTag, kEdZoomSnapCount, z.crossX, z.crossY, z.zoom, z.base,
                     z.steps, z.mode);
}

// A drawn character's entry as the reader gives it (the slot first, then
// the character, its body and face, the position, the place and the
// layer's place) in the fields of a character's entry.
UxEdPosChara drawEntry(const UxEdPosChara& read) {
    UxEdPosChara entry;
    entry.id = read.codes[0];
    entry.codes[0] = read.codes[1];
    entry.codes[1] = read.codes[2];
    entry.codes[2] = read.values[0];
    entry.x1 = read.x1;
    entry.y1 = read.y1;
    entry.x2 = read.x2;
    entry.y2 = read.y2;
    entry.values[1] = read.id;
    return entry;
}

void applyDraws(PelorinSystem& system, const EdPosRecord& record, EdTarget& target, unsigned long time) {
    if (record.drawCount <= 0) return;
    for (int i = 0; i < EdPosRecord::kLayers && i < UxAdvSystem::kDrawCharacterSlots; ++i) {
        if (record.layerIds[i] < 0) continue;
        const int layer = system.cmdLid2lid(record.layerIds[i]);
        if (layer < 0 || layer + 1 >= FCLayerViewport::kLayerCount) continue;
        if (DrawCharacterParams* slot = system.getDrawCharacterParams(i)) slot->init(layer, layer + 1);
    }
    for (int i = 0; i < record.drawCount; ++i) system.action352_enterDrawChara(target, drawEntry(record.draws[i]), time);
}

void applyZoomSnap(PelorinSystem& system, const EdPosRecord& record) {
    if (record.commandId != kEdZoomSnapTag || record.zoomSnapCount <= 0) return;
    PelorinSystem::EdZoomSnap& z = system.edZoomSnap();
    const int* v = record.zoomSnapValues;
    z.crossX = v[0];
    z.crossY = v[1];
    z.zoom = v[2];
    z.base = v[3];
    z.steps = v[4];
    z.mode = v[5];
}

}  // namespace

void PelorinSystem::getEdPos(FCString& out, int pictureId) {
    out.clear();
    out.appendFormat("%d,0;", kEdPosForm);
    if (isPrepareWork24()) {
        const FCRect& clip = getClipRect();
        out.appendFormat("%d,%d,%d,%d,%d", pictureId, static_cast<int>(clip.getLeft()),
                         static_cast<int>(clip.getTop()), static_cast<int>(clip.getWidth()),
                         static_cast<int>(clip.getHeight()));
    } else {
        out.append("-1");
    }
    out.append(";");
    appendCharacters(*this, out);
    out.append(";");
    appendDraws(*this, out);
    out.append(";0;");
    appendZoomSnap(*this, out);
}

int PelorinSystem::setEdPos(unsigned long flags, const char* text, int pictureId) {
    if (text == nullptr) return pictureId;
    EdPosRecord record;
    record.parse(text);
    action352_initEdEffect();
    const bool atOnce = (flags & kEdPosAtOnce) != 0;
    if (atOnce && view() != nullptr) view()->lockUpdate();
    // Drawn characters go too, so that an undo leaves only what its text
    // holds.
    if ((flags & kEdPosClearCharacters) != 0) clearAll(kEdPosCrossFade, 0, true);
    const unsigned long time = atOnce ? 0 : kEdPosFadeTime;
    EdTarget target;
    int result = record.cgId;
    if (record.cgId > 255 || (record.area.getWidth() != 0 && record.area.getHeight() != 0)) {
        result = action352_enterCg(target, record.cgId == -1 ? pictureId : record.cgId,
                                   static_cast<int>(record.area.getLeft()), static_cast<int>(record.area.getTop()),
                                   static_cast<int>(record.area.getWidth()), static_cast<int>(record.area.getHeight()));
    }
    for (int i = 0; i < record.characterCount; ++i) action352_enterChara(target, record.characters[i], time);
    applyDraws(*this, record, target, time);
    applyZoomSnap(*this, record);
    if (atOnce && view() != nullptr) view()->unlockUpdate(kEdPosRedrawCode);
    return result;
}

long PelorinSystem::sendEdPos(int pictureId) {
    FCString text(kEdPosReserve);
    getEdPos(text, pictureId);
    return static_cast<long>(callTolmaq(kEdPosRequest, reinterpret_cast<pf::LPARAM>(text.getText())));
}
