/*
 * Carries out numbered script actions on the layers of the main viewport and their select items,
 * and on control effects, control sounds, name areas and pushed layers. The row function at the
 * end maps an action number to its method. A method unpacks its parameters, often from a
 * comma-separated text in s0, and where it takes a script's layer id it usually translates that
 * first. Layers are shared state: a method takes the viewport lock, checks that the layer is in
 * use and touches it under that lock. Bad ids or missing objects end an action quietly.
 */
#include "actions/LayerItemActions.h"

#include <cstring>
#include <string>
#include <vector>

#include "adv/AdvServices.h"
#include "adv/state/LocalHolder.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "surface/UxGyuImage.h"
#include "surface/UxLayerSurface.h"
#include "surface/UxLayerVSurface24.h"
#include "surface/UxLayerVSurface8.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSISound.h"

namespace {

// Every action here returns this except 251, which can hand back the result of the action it runs.
constexpr int kLayerDone = PelorinSystem::kActionNothing;
// Exclusive bounds: layers run from 0 to 223 and items from 0 to 255.
constexpr int kLayerSlots = 224;
constexpr int kLayerItems = 256;
// 227's queries.
constexpr int kQueryValue = 0;
constexpr int kQueryDisabled = 1;
constexpr int kQueryHidden = 2;
// 263: the layer groups by bit, and the bit that clears every character
// (with effect 9 at once).
struct GroupBit {
    // A bit position, not a mask: 11 tests 0x800. Positions without an entry, such as 5 or 10,
    // select no group.
    int bit;
    int code;
};
constexpr GroupBit kGroupBits[] = {{0, 300}, {1, 330}, {2, 340}, {3, 350}, {4, 360}, {8, 600}, {9, 650}, {11, 800}};
constexpr int kClearCharactersBit = 16;
constexpr int kClearCharactersEffect = 9;
// 273: the fade slot, the full level, the wish taken from s0.
constexpr int kHideFadeSlot = 8;
constexpr int kHideFullLevel = 16;
// Because p1 = 2 asks for the expression, it is not itself taken as a wish; the value of the
// expression is.
constexpr int kHideWishExpression = 2;
// 276: the item kinds that have sounds, the events, the channel groups.
constexpr int kSoundKindFirst = 1;
constexpr int kSoundKindLast = 4;
constexpr int kSoundEvents = 8;
constexpr int kSoundChannelGroups = 3;
// 281's operations; 338's.
constexpr int kEffectCreate = 0;
constexpr int kEffectPrepare = 1;
constexpr int kEffectEnter = 2;
constexpr int kEffectLeave = 3;
constexpr int kCtrlSoundsPlain = 0;
constexpr int kCtrlSoundsAlternatives = 1;
constexpr int kCtrlSoundsSwitch = 2;
constexpr int kCtrlSoundSlots = 24;
// 249's file: "LID", the script id, ".gyu", in the user-data folder.
constexpr char kLayerFilePrefix[] = "LID";
constexpr char kLayerFileSuffix[] = ".gyu";
// 275: the most layers of its list; its operations.
constexpr int kDragMostLayers = 30;
constexpr int kDragToggle = -1;
constexpr int kDragWithdraw = 0;
constexpr int kDragGrant = 1;
// 345's operations.
constexpr int kKeepClear = 0;
constexpr int kKeepPush = 1;
constexpr int kKeepPop = 2;

FCLayerViewport* mainViewport(PelorinSystem& s) { return s.view() != nullptr ? s.view()->getViewport() : nullptr; }

// The item of a layer in use, under the caller's hold of the layer lock;
// null when there is none.
FCLayerSelectItem* layerItem(FCLayerViewport& viewport, int layer, int item) {
    // The ranges come first, so that isLayerInUse and getLayer are not given an index outside the
    // slots. The pointer returned may be used only while the caller still holds the lock.
    if (layer < 0 || layer >= kLayerSlots || item < 0 || item >= kLayerItems || !viewport.isLayerInUse(layer))
        return nullptr;
    return viewport.getLayer(layer)->getSelectItem(item);
}

// Strips spaces and tabs only. For two spaces, "a b" and a tab, first is 2 and the last kept
// character is at 4, so 3 characters remain. A text of blanks gives an empty string.
std::string layerTrim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The text split at "," into trimmed fields, missing ones empty.
std::vector<std::string> layerFields(const char* text, std::size_t count) {
    std::vector<std::string> fields;
    const std::string source = text != nullptr ? text : "";
    std::size_t from = 0;
    // Stops one field short of count, so the last field takes the rest of the text with its
    // commas. With count 3, "1, 2,3,4" gives "1", "2" and "3,4".
    while (fields.size() + 1 < count) {
        const std::size_t comma = source.find(',', from);
        if (comma == std::string::npos) break;
        fields.push_back(layerTrim(source.substr(from, comma - from)));
        from = comma + 1;
    }
    fields.push_back(layerTrim(source.substr(std::min(from, source.size()))));
    // Fills up short lists, so callers can index every field up to count - 1 without checking the
    // size.
    fields.resize(count);
    return fields;
}

int layerInt(const std::string& text) { return FCString(text.c_str()).toInt(); }
std::uint32_t layerUnsigned(const std::string& text) {
    return static_cast<std::uint32_t>(FCString(text.c_str()).toULong());
}

// "*", "NULL", an empty text and one that reads as -1 name nothing.
bool namesNothing(const char* text) {
    // The null test must stay first, since strcmp can't take a null pointer.
    return text == nullptr || text[0] == '\0' || std::strcmp(text, "*") == 0 || std::strcmp(text, "NULL") == 0 ||
           FCString(text).toInt() == -1;
}

// An expression in the holder, or in a holder of the system's own.
int evaluate(PelorinSystem& s, const char* text, LocalHolder* holder) {
    FCString expression(text != nullptr ? text : "");
    if (holder != nullptr) return s.calcExpression(expression, *holder);
    // This holder lives for one call only, so whatever the expression leaves in it is gone
    // afterwards.
    LocalHolder own(s, false);
    return s.calcExpression(expression, own);
}

}  // namespace

int LayerItemActions::action227(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr) return kLayerDone;
    const PelorinActionParams& p = *params;
    int answer = 0;
    FCLayerViewport* viewport = mainViewport(s);
    const int layer = s.cmdLid2lid(p.p0);
    if (p.p2 == kQueryValue) {
        // A missing viewport gives 0 here, whereas the two state queries below start from 1.
        answer = viewport != nullptr ? viewport->getSelectItemValue(layer, p.p1) : 0;
    } else if (p.p2 == kQueryDisabled || p.p2 == kQueryHidden) {
        // Assumes the worst: without a viewport, a layer in use or an item, the answer says
        // disabled or hidden.
        answer = 1;
        if (viewport != nullptr) {
            FCLock hold(viewport->getViewportLock());
            if (const FCLayerSelectItem* item = layerItem(*viewport, layer, p.p1))
                answer = (p.p2 == kQueryDisabled ? item->isEnabled() : item->isShown()) ? 0 : 1;
        }
    }
    if (p.out != nullptr) *p.out = answer;
    return kLayerDone;
}

int LayerItemActions::action249(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr) return kLayerDone;
    const int layer = s.cmdLid2lid(params->p0);
    FCLayerViewport* viewport = mainViewport(s);
    // The file is named after the script's id, not the translated layer: p0 = 12 gives
    // "LID12.gyu".
    const std::string name = kLayerFilePrefix + std::to_string(params->p0) + kLayerFileSuffix;
    FCString path;
    if (viewport == nullptr || layer < 0 || layer >= kLayerSlots || !s.userDataFile(name.c_str(), path))
        return kLayerDone;
    FCString folder;
    s.getFolder(UxAdvSystem::kFolderUserData, folder, -1, -1);
    // The folder is made before the lock is taken, so other users of the viewport don't wait for
    // it.
    if (!folder.isEmpty() && !FCFileUty::isFolder(folder.getText())) FCFileUty::createFolder(folder.getText(), true);
    // Held until the image is saved, so that code taking the same lock can't change or release the
    // surface meanwhile.
    FCLock hold(viewport->getViewportLock());
    if (!viewport->isLayerInUse(layer)) return kLayerDone;
    UxLayerSurface& surface = viewport->getLayer(layer)->getSurface();
    // The 24-bit surface is preferred and the 8-bit one is used only without it; with neither, no
    // file is written.
    if (surface.surface24() != nullptr)
        UxGyuImage::saveSurface(surface.surface24(), surface.alphaSurface(), path.getText(), 0, 0, nullptr);
    else if (surface.surface8() != nullptr)
        UxGyuImage::saveSurface8(surface.surface8(), surface.alphaSurface(), path.getText(), 0, 0, nullptr);
    return kLayerDone;
}

int LayerItemActions::action275(PelorinSystem& s, PelorinActionParams* params) {
    FCLayerViewport* viewport = mainViewport(s);
    if (params == nullptr || viewport == nullptr) return kLayerDone;
    const std::vector<std::string> ids = layerFields(params->s0, kDragMostLayers);
    FCLock hold(viewport->getViewportLock());
    for (const std::string& id : ids) {
        const int lid = layerInt(id);
        // Drops entries that give no positive id.
        if (lid <= 0) continue;
        const int layer = s.cmdLid2lid(lid);
        if (layer < 0 || layer >= kLayerSlots || !viewport->isLayerInUse(layer)) continue;
        FCLayerSurface& surface = *viewport->getLayer(layer);
        // Read afresh for each entry, so a toggle works per layer: a mixed list is inverted, not
        // made uniform, and an id listed twice ends up as it started.
        const bool draggable = (surface.getFlags() & FCLayerSurface::kTagged) != 0;
        const bool wanted = params->p0 == kDragToggle ? !draggable : params->p0 == kDragGrant;
        // Any other operation leaves all layers alone, although wanted has come out false by then.
        if (params->p0 != kDragToggle && params->p0 != kDragGrant && params->p0 != kDragWithdraw) continue;
        // A layer already in the wished state is skipped, because setting it again would have the
        // side effects described below.
        if (wanted == draggable) continue;
        // The change also forgets the registers of the final position; the
        // kept layers record it in their saved state.
        surface.setTagged(wanted, nullptr, nullptr);
        s.setKeptLayerDragWithdrawn(lid, !wanted);
    }
    return kLayerDone;
}

int LayerItemActions::action251(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr) return kLayerDone;
    const PelorinActionParams& p = *params;
    // The lock ends with this block, so the action started below runs without it and already sees
    // the new value.
    if (FCLayerViewport* viewport = mainViewport(s)) {
        FCLock hold(viewport->getViewportLock());
        if (FCLayerSelectItem* item = layerItem(*viewport, s.cmdLid2lid(p.p0), p.p1)) item->addValue(p.p2, true);
    }
    if (namesNothing(p.s0)) return kLayerDone;
    FCString text(p.s0);
    // The nested action inherits the flags, the output, the view and the holder, so it can write
    // its answer where this action's caller expects one.
    return s.action(text, p.flags, p.out, p.view, p.holder);
}

int LayerItemActions::action255(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr) return kLayerDone;
    s.asyncSubsystem().tmExitDelayFade(params->p0, false);
    FCLayerViewport* viewport = mainViewport(s);
    // Here p1 is a layer slot as it stands and is not translated from a script id. A value outside
    // 0 to 223 only ends the fade.
    if (params->p1 >= 0 && params->p1 < kLayerSlots && viewport != nullptr) {
        FCLock hold(viewport->getViewportLock());
        if (viewport->isLayerInUse(params->p1)) viewport->releaseLayer(params->p1, true);
    }
    return kLayerDone;
}

int LayerItemActions::action263(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr || params->p0 != 0) return kLayerDone;
    // Taken as unsigned so that the shifts are well defined for a negative p1 too. With 0x10003,
    // bits 0 and 1 destroy groups 300 and 330, and bit 16 clears the characters.
    const auto bits = static_cast<std::uint32_t>(params->p1);
    FCLayerViewport* viewport = mainViewport(s);
    for (const GroupBit& group : kGroupBits)
        if ((bits >> group.bit) & 1U) s.layerManager().destroyGroup(viewport, group.code);
    if (((bits >> kClearCharactersBit) & 1U) != 0)
        if (AdvServices::CharacterManager* characters = s.characterManager())
            characters->clearAll(kClearCharactersEffect, 0, false);
    return kLayerDone;
}

int LayerItemActions::action273(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr) return kLayerDone;
    const PelorinActionParams& p = *params;
    const int layer = s.cmdLid2lid(p.p0);
    FCLayerViewport* viewport = mainViewport(s);
    if (viewport == nullptr || layer < 0 || layer >= kLayerSlots) return kLayerDone;
    // Evaluated before the lock is taken, so script code does not run while the viewport is held.
    // Zero means show, anything else hide.
    const int wish = p.p1 == kHideWishExpression ? evaluate(s, p.s0, p.holder) : p.p1;
    // Only the fade that shows the layer uses this. 8 stays 8, while 0 or 20 becomes the full 16.
    const int level = p.p2 >= 1 && p.p2 <= kHideFullLevel ? p.p2 : kHideFullLevel;
    bool held = false;
    {
        FCLock hold(viewport->getViewportLock());
        if (!viewport->isLayerInUse(layer)) return kLayerDone;
        // Decides whether there is anything to do: a layer already in the wished state gets
        // neither a fade nor a change of flag.
        held = (viewport->getLayer(layer)->getFlags() & FCLayerSurface::kForcedInvisible) != 0;
    }
    const auto time = static_cast<pf::DWORD>(p.p3 > 0 ? p.p3 : 0);
    if (held && wish == 0) {
        {
            FCLock hold(viewport->getViewportLock());
            // Taken off before the fade is started, so that the fade works on a layer that is no
            // longer forced invisible.
            viewport->getLayer(layer)->setForcedInvisible(false, false);
        }
        s.asyncSubsystem().tmFadeEngine(kHideFadeSlot, time, layer, level, -1, 0, -1, 0, -1, 0);
    } else if (!held && wish != 0) {
        // The reverse order of showing: the fade to level 0 is called first and the flag set
        // afterwards. The lock is not held during the call, so the layer is checked again before
        // it is touched.
        s.asyncSubsystem().tmFadeEngine(kHideFadeSlot, time, layer, 0, -1, 0, -1, 0, -1, 0);
        FCLock hold(viewport->getViewportLock());
        if (viewport->isLayerInUse(layer)) viewport->getLayer(layer)->setForcedInvisible(true, true);
    }
    return kLayerDone;
}

int LayerItemActions::action276(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr) return kLayerDone;
    const PelorinActionParams& p = *params;
    FCLayerViewport* viewport = mainViewport(s);
    if (viewport == nullptr || p.p2 < 0 || p.p2 >= kSoundEvents) return kLayerDone;
    // p3 packs two numbers: the channel group in the low 16 bits and another value in the high 16.
    // A group outside 0 to 2 falls back to 0.
    int group = p.p3 & 0xFFFF;
    if (group < 0 || group >= kSoundChannelGroups) group = 0;
    // Keeps the high half and replaces the group by its raw channel. For p3 = 0x00050001 that is 5
    // * 65536 = 327680 plus the raw channel of group 1. Unsigned arithmetic keeps a negative p3
    // well defined.
    const auto value = static_cast<pf::LONG>((static_cast<std::uint32_t>(p.p3) >> 16) * 65536U +
                                             static_cast<std::uint32_t>(s.getRawEffectChannel(group)));
    FCLock hold(viewport->getViewportLock());
    FCLayerSelectItem* item = layerItem(*viewport, s.cmdLid2lid(p.p0), p.p1);
    if (item == nullptr || item->getKind() < kSoundKindFirst || item->getKind() > kSoundKindLast) return kLayerDone;
    // The kind is only a number, so the cast confirms that the item really has the sound
    // interface.
    auto* sounds = dynamic_cast<FCLSISound*>(item);
    if (sounds == nullptr) return kLayerDone;
    sounds->setSound(p.p2, value, namesNothing(p.s0) ? nullptr : p.s0, s.scenarioPtr());
    return kLayerDone;
}

int LayerItemActions::action280(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr) return kLayerDone;
    if (SystemServices::LocalCtrl* ctrl = s.localCtrlObject()) ctrl->notify(params->p0, params->p1);
    return kLayerDone;
}

int LayerItemActions::action281(PelorinSystem& s, PelorinActionParams* params) {
    SystemServices::LocalCtrl* ctrl = s.localCtrlObject();
    if (params == nullptr || ctrl == nullptr) return kLayerDone;
    const PelorinActionParams& p = *params;
    switch (p.p1) {
    case kEffectCreate: {
        // The fields own the texts passed on as C strings, so the list has to live until the call
        // is over.
        const std::vector<std::string> f = layerFields(p.s0, 6);
        ctrl->createCtrlEffect(p.p0, &s, s.cmdLid2lid(layerInt(f[0])), layerUnsigned(f[1]), layerInt(f[2]),
                               layerInt(f[3]), f[4].c_str(), static_cast<int>(layerUnsigned(f[5])));
        break;
    }
    case kEffectPrepare: {
        const std::vector<std::string> f = layerFields(p.s0, 7);
        // Being the last field, this text may contain commas, while the one in f[3] may not.
        // Unlike namesNothing, "-1" is kept as a text here.
        const char* second = f[6].empty() || f[6] == "*" || f[6] == "NULL" ? nullptr : f[6].c_str();
        ctrl->prepareCtrlEffectAction(p.p0, layerInt(f[0]), layerUnsigned(f[1]), layerInt(f[2]), f[3].c_str(),
                                      static_cast<int>(layerUnsigned(f[4])), layerInt(f[5]), second);
        break;
    }
    case kEffectEnter: ctrl->enterCtrlEffect(p.p0); break;
    case kEffectLeave: ctrl->leaveCtrlEffect(p.p0); break;
    default: break;
    }
    return kLayerDone;
}

int LayerItemActions::action289(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr) return kLayerDone;
    const std::vector<std::string> f = layerFields(params->s0, 4);
    const int x = layerInt(f[0]);
    const int y = layerInt(f[1]);
    // The text gives a position and a size, the rectangle wants edges: "10,20,100,30" becomes 10,
    // 20, 110, 50. Negative sizes give reversed edges, which is why it is normalized next.
    FCRect area(x, y, x + layerInt(f[2]), y + layerInt(f[3]));
    area.normalize();
    PelorinSystem::IntelligentNameAreaData* found = s.getINAreaData(params->p0);
    // An existing record is reused, but its image is dropped so that it doesn't stay beside a
    // changed area.
    if (found != nullptr) found->image.reset();
    PelorinSystem::IntelligentNameAreaData& record = found != nullptr ? *found : s.prepareINAreaData(params->p0);
    record.id = params->p0;
    record.area = area;
    return kLayerDone;
}

int LayerItemActions::action338(PelorinSystem& s, PelorinActionParams* params) {
    SystemServices::LocalCtrl* ctrl = s.localCtrlObject();
    if (params == nullptr || ctrl == nullptr) return kLayerDone;
    const PelorinActionParams& p = *params;
    const std::vector<std::string> f = layerFields(p.s0, 2);
    // These two set sounds only if the condition in the first field holds. They differ in whether
    // "/" is passed as a second separator.
    if (p.p0 == kCtrlSoundsPlain || p.p0 == kCtrlSoundsAlternatives) {
        LocalHolder own(s, false);
        LocalHolder& holder = p.holder != nullptr ? *p.holder : own;
        if (s.liteCheckConditionEngine(f[0].c_str(), holder))
            ctrl->setCtrlSound(p.p1, f[1].c_str(), ".", p.p0 == kCtrlSoundsAlternatives ? "/" : nullptr);
    } else if (p.p0 == kCtrlSoundsSwitch) {
        // Kept apart from the copy used for evaluation below, since it names the register that is
        // written at the end.
        FCString reg(f[0].c_str());
        bool on = false;
        if (p.p1 == 0 || p.p1 == 1) {
            on = p.p1 == 1;
        } else if (p.p1 == -1) {
            LocalHolder own(s, false);
            LocalHolder& holder = p.holder != nullptr ? *p.holder : own;
            FCString value(f[0].c_str());
            // -1 toggles: a register at 0 turns the sounds on and is then set to 1, and the next
            // call finds 1 and turns them off.
            on = s.liteStr2Value(value, holder) == 0;
        } else {
            // Any other p1 leaves both the sounds and the register as they were.
            return kLayerDone;
        }
        if (on) {
            ctrl->setCtrlSound(0, f[1].c_str(), ".", nullptr);
        } else {
            std::string silence;
            // Builds "-1.-1" and so on with one entry for each of the 24 slots, since the sounds
            // are passed as one text separated by dots.
            for (int k = 0; k < kCtrlSoundSlots; ++k) silence += k == 0 ? "-1" : ".-1";
            ctrl->setCtrlSound(0, silence.c_str(), ".", nullptr);
        }
        s.letRegByString(reg, on ? 1 : 0, p.holder);
    }
    return kLayerDone;
}

int LayerItemActions::action345(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr) return kLayerDone;
    const PelorinActionParams& p = *params;
    switch (p.p0) {
    case kKeepClear: s.clearPushedLayers(); break;
    case kKeepPush: s.pushLayers(p.s0 != nullptr ? p.s0 : "", p.p1); break;
    // p1 changes its role with the operation: pushing passes it on unchanged, popping corrects it
    // first.
    case kKeepPop: s.popLayers(s.correctSkipDword(static_cast<pf::ULONG>(p.p1), 0), p.p2, p.p3); break;
    default: break;
    }
    return kLayerDone;
}

namespace {

struct LayerItemRow {
    int id;
    SystemServices::ActionRow row;
};

// Searched from the front, so the order is free, but of two entries with the same id only the
// first would be found. A new action needs its line here to be reachable through row.
constexpr LayerItemRow kLayerItemRows[] = {
    {227, &LayerItemActions::action227}, {249, &LayerItemActions::action249}, {251, &LayerItemActions::action251}, {255, &LayerItemActions::action255},
    {263, &LayerItemActions::action263}, {273, &LayerItemActions::action273}, {275, &LayerItemActions::action275}, {276, &LayerItemActions::action276},
    {280, &LayerItemActions::action280}, {281, &LayerItemActions::action281}, {289, &LayerItemActions::action289},
    {338, &LayerItemActions::action338}, {345, &LayerItemActions::action345},
};

}  // namespace

SystemServices::ActionRow LayerItemActions::row(int id) {
    for (const LayerItemRow& entry : kLayerItemRows)
        if (entry.id == id) return entry.row;
    return nullptr;
}
