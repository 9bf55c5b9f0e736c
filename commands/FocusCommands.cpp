// FOCUS: the screen frozen as a billboard, the background and the
// characters blurred by their distance in depth from one character (or by
// explicit lists), and the frozen picture dissolved so that the blurred
// scene shows in one transition.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "adv/UxAdvSystem.h"
#include "foundation/FCLock.h"
#include "foundation/FCNList.h"
#include "foundation/FCString.h"
#include "foundation/UxPairInt.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "system/CMD_DATA.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The fields: flags, billboard layer, dissolve time, the blur text.
constexpr int kFocusFields = 4;
// Flags: the mode (bits 0 to 3), the background's rule in focus mode 1
// (bits 6 and 7), the blur base chosen by the command (bit 14) among a
// fresh copy (bit 8) and the work surface (bit 9), the blur's clip part
// (bit 10) and work overlay (bit 11), the layers' blur over the composed
// picture (bit 15).
constexpr pf::ULONG kFocusModeBits = 0xF;
constexpr int kFocusBackgroundShift = 6;
constexpr pf::ULONG kFocusAutoBase = 0x4000;
constexpr pf::ULONG kFocusBaseCopy = 0x100;
constexpr pf::ULONG kFocusBaseWork = 0x200;
constexpr pf::ULONG kFocusClipArea = 0x400;
constexpr pf::ULONG kFocusOverlayWork = 0x800;
constexpr pf::ULONG kFocusComposed = 0x8000;
// Modes: the lists of the text, one character in focus, blur by block.
constexpr int kFocusByLists = 0;
constexpr int kFocusOnCharacter = 1;
constexpr int kFocusByBlock = 2;
// The background rule of mode 1: left alone, sharp; else by distance.
constexpr int kFocusBackgroundNone = 1;
constexpr int kFocusBackgroundSharp = 2;
// The freeze: the background and every slot up to the billboard, opaque,
// at once, full colour with the layer options.
constexpr char kFocusSnapPrefix[] = "-1.0-";
constexpr int kFocusAtOnce = UxAdvSystem::kBillboardAtOnce;
constexpr int kFocusOpaque = FCLayerSurface::kOpaqueLevel;
constexpr int kFocusPriority = -2;
constexpr int kFocusBillboardFlags = UxAdvSystem::kBillboardLayerOption | UxAdvSystem::kBillboardFullColour;
// The background blur goes through draw slot 0; the layer blur's flags.
constexpr int kFocusBlurSlot = 0;
constexpr int kFocusLayerBlur = 1;
constexpr int kFocusLayerBlurComposed = 257;
// The depth blocks of mode 2 and the largest blur of mode 1.
constexpr int kFocusBlocks = 5;
constexpr int kFocusNoMaximum = 255;
// The splits of the blur texts: blanks and tabs skipped, a run of
// separators one.
constexpr char kFocusSkipFields[] = " \t,";
constexpr char kFocusSkipParts[] = " \t;";

pf::ULONG backgroundBlurFlags(pf::ULONG flags) {
    pf::ULONG out = UxAdvSystem::kBlurTypeIsSize;
    if ((flags & kFocusBaseCopy) != 0) out |= UxAdvSystem::kBlurFromView;
    if ((flags & kFocusBaseWork) != 0) out |= UxAdvSystem::kBlurFromWork;
    if ((flags & kFocusClipArea) != 0) out |= UxAdvSystem::kBlurClipArea;
    if ((flags & kFocusOverlayWork) != 0) out |= UxAdvSystem::kBlurOverlayWork;
    return out;
}

// A field as a number; a field the text did not reach reads as none.
int focusNumber(const CommandFields& f, int index, int none) { return index < f.filled() ? f.toInt(index) : none; }

}  // namespace

void PelorinSystem::cmdFocus(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], kFocusFields, ",", true);
    pf::ULONG flags = f.toULong(0);
    const int e = cmdLid2lid(f.toInt(1));
    const int dissolve = f.toInt(2);
    const bool frozen = e >= 0 && e < FCLayerViewport::kLayerCount;
    if (frozen) {
        FCString snap(kFocusSnapPrefix);
        snap.appendLong(e);
        FCNList<UxPairInt> pairs;
        createSnapList(snap, pairs);
        billboard(e, pairs, 0, 0, viewWidth(), viewHeight(), 0, kFocusAtOnce, kFocusOpaque, kFocusPriority,
                  kFocusBillboardFlags, 0, -1, 0, 0, -1, -1);
    }
    if ((flags & kFocusAutoBase) != 0) {
        flags &= ~(kFocusBaseCopy | kFocusBaseWork);
        if (!isEnableBlurBase()) flags |= isPrepareWork24() ? kFocusBaseWork : kFocusBaseCopy;
    }
    const int mode = static_cast<int>(flags & kFocusModeBits);
    const FCString& text = f.text(3);
    if (mode == kFocusByLists) {
        cmdFocus_blur(text.getText(), flags);
    } else if (mode == kFocusOnCharacter) {
        focusOnCharacter(text, flags);
    } else if (mode == kFocusByBlock) {
        focusByBlock(text, flags);
    }
    if (frozen && dissolve >= 0)
        removeBillboardEx(e, kRemoveHideByScheduler, static_cast<pf::ULONG>(dissolve), nullptr);
}

void PelorinSystem::focusOnCharacter(const FCString& text, pf::ULONG flags) {
    const CommandFields f(text, 3, ",", true, kFocusSkipFields);
    const int id = f.toInt(0);
    const int step = f.toInt(1);
    int most = focusNumber(f, 2, kFocusNoMaximum);
    if (most < 0) most = kFocusNoMaximum;
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    if (characters == nullptr) return;
    const int slot = characters->cid2enterIndex(id);
    PelorinAdvCharacter* focused = slot >= 0 ? characters->getEnterCharacter(slot) : nullptr;
    const int o = focused != nullptr ? focused->getBlockId() : -1;
    if (o < 0) return;
    const auto blurAt = [&](int t) { return t == o ? 0 : std::min(most, step + 2 * std::abs(t - o)); };
    std::map<int, int> blurs;
    int i = 0;
    for (PelorinAdvCharacter* c = characters->initEnterIte(i); c != nullptr; c = characters->nextEnterIte(i)) {
        const int t = c->getBlockId();
        if (t >= 0) blurs.emplace(c->layer(), blurAt(t));
    }
    const int rule = static_cast<int>((flags >> kFocusBackgroundShift) & 0x3);
    if (rule == kFocusBackgroundSharp)
        blurs.emplace(-1, 0);
    else if (rule != kFocusBackgroundNone)
        blurs.emplace(-1, std::min(most, step + 2 * (o + 1)));
    cmdFocus_blur(std::set<std::pair<int, int>>(blurs.begin(), blurs.end()), flags);
}

void PelorinSystem::focusByBlock(const FCString& text, pf::ULONG flags) {
    const CommandFields f(text, 1 + kFocusBlocks, ",", true, kFocusSkipFields);
    std::set<std::pair<int, int>> blurs;
    const int background = focusNumber(f, 0, -1);
    if (background >= 0) blurs.emplace(-1, background);
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    int i = 0;
    for (PelorinAdvCharacter* c = characters != nullptr ? characters->initEnterIte(i) : nullptr; c != nullptr;
         c = characters->nextEnterIte(i)) {
        const int block = c->getBlockId();
        if (c->layer() < 0 || block < 0 || block >= kFocusBlocks) continue;
        const int blur = focusNumber(f, 1 + block, -1);
        if (blur >= 0) blurs.emplace(c->layer(), blur);
    }
    cmdFocus_blur(blurs, flags);
}

void PelorinSystem::focusBlurLayer(int layer, int blur, pf::ULONG flags) {
    if (layer < 0) {
        enterBlur(kFocusBlurSlot, -1, 0, blur, backgroundBlurFlags(flags));
        return;
    }
    FCLayerViewport* viewport = mainView();
    if (viewport == nullptr || layer >= FCLayerViewport::kLayerCount) return;
    FCLock hold(viewport->getViewportLock());
    if (!viewport->isLayerInUse(layer)) return;
    viewport->getLayer(layer)->setBlur((flags & kFocusComposed) != 0 ? kFocusLayerBlurComposed : kFocusLayerBlur,
                                       blur);
}

void PelorinSystem::cmdFocus_blur(const char* text, pf::ULONG flags) {
    const std::string all(text != nullptr ? text : "");
    std::size_t at = 0;
    while (at <= all.size()) {
        std::size_t end = all.find(',', at);
        if (end == std::string::npos) end = all.size();
        const CommandFields parts(FCString(all.substr(at, end - at).c_str()), 2, ";", false, kFocusSkipParts);
        if (parts.filled() > 0 && !parts.text(0).isEmpty()) {
            std::set<int> ids;
            splitString(ids, parts.text(0).getText(), ".", "-");
            const int blur = parts.toInt(1);
            for (int id : ids) focusBlurLayer(cmdLid2lid(id), blur, flags);
        }
        at = end + 1;
    }
}

void PelorinSystem::cmdFocus_blur(const std::set<std::pair<int, int>>& blurs, pf::ULONG flags) {
    for (const auto& [layer, blur] : blurs) {
        if (blur < 0) continue;
        focusBlurLayer(layer, blur, flags);
    }
}
