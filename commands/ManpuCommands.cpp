// The manpu commands: comic symbols (sweat drops, anger marks) played as
// numbered parts of a character's manpu layer, which the effect scheduler
// steps every frame while the layer is hooked into it.
#include <cstdio>
#include <limits>
#include <string>

#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "surface/UxGyuHeader.h"
#include "surface/UxGyuImage.h"
#include "surface/UxImageInfo.h"
#include "system/CMD_DATA.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// MANPU's flags: the layer id given (else a character id), the pattern of
// the command, the two mirrors, the level in bits 8 to 15, a delta
// animation.
constexpr pf::ULONG kManpuLayerGiven = 0x1;
constexpr pf::ULONG kManpuOwnPattern = 0x2;
constexpr pf::ULONG kManpuMirrorA = 0x4;
constexpr pf::ULONG kManpuMirrorB = 0x8;
constexpr pf::ULONG kManpuLevelGiven = 0x40;
constexpr pf::ULONG kManpuDelta = 0x80;
constexpr int kManpuLevelShift = 8;
constexpr int kManpuOpaque = 16;
// A character's manpu layer is script id 1000 + the character.
constexpr int kManpuLayerBase = 1000;
constexpr int kManpuCharacterLast = 999;
// The part code: the number, the set above it, the delta kind, the mirrors.
constexpr pf::DWORD kManpuSetUnit = 4096;
constexpr pf::DWORD kManpuDeltaCode = 0x200000;
constexpr pf::DWORD kManpuMirrorCodeA = 0x1000000;
constexpr pf::DWORD kManpuMirrorCodeB = 0x2000000;
// A picture without a text record: one cell, held.
constexpr int kManpuDefaultCount = 1;
constexpr char kManpuDefaultPattern[] = "A.........";
// Milliseconds a step of a picture's pattern shows; a delta animation
// keeps its own (0).
constexpr int kManpuStepWait = 100;
// MANPU's field counts: variants 0 and 1, 2 (the pattern), 3 on (the
// character position before the part).
constexpr int kManpuFields = 8;
constexpr int kManpuPatternFields = 9;
constexpr int kManpuPositionFields = 10;
// CLEARMANPU's "every" for the layer and the part.
constexpr int kManpuAll = -1;

// The script id of a character's manpu layer; an id past the largest int
// names none (-1).
int manpuLayerOf(int character) {
    return character > std::numeric_limits<int>::max() - kManpuLayerBase ? -1 : character + kManpuLayerBase;
}

// A picture's count and pattern from its text record "count,pattern"
// (blanks and tabs before each; a count of 0 is 1, an empty pattern keeps
// the default).
void manpuReadRecord(const char* file, int& count, std::string& pattern) {
    UxImageInfo info;
    FCString text;
    if (!info.probe(file, 0) || info.kind() != UxImageInfo::kGyu || info.textType() != UxGyuHeader::kTextRecord ||
        !info.getText(text)) {
        return;
    }
    int first = 0;
    int second = 0;
    FCString record;
    if (!parseTextRecord(text.getText(), first, second, record)) return;
    FCString fields[2];
    FCString source(record.getText());
    const int found = source.split(fields, 2, ",", true, true, " \t");
    if (found < 1) return;
    count = fields[0].toInt();
    if (count == 0) count = 1;
    if (found > 1 && !fields[1].isEmpty()) pattern = fields[1].getText();
}

}  // namespace

void PelorinSystem::createManpuFilename(FCString& out, int set, int number, bool delta) {
    char name[64];
    std::snprintf(name, sizeof name, "res\\g\\ch\\mp\\%x%03x.%s", static_cast<unsigned>(set),
                  static_cast<unsigned>(number), delta ? "dlt" : "gyu");
    out = name;
}

void PelorinSystem::cmdManpu(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector&, SelectItemManager* const) {
    const bool withPosition = isVariantFrom(record, 3);
    const int count = withPosition ? kManpuPositionFields : isVariantFrom(record, 2) ? kManpuPatternFields : kManpuFields;
    const CommandFields f(record.strings[0], count, ",", count > kManpuFields);
    const pf::ULONG flags = f.toULong(0);
    const int k = withPosition ? 3 : 2;
    const int level =
        (flags & kManpuLevelGiven) != 0 ? static_cast<int>((flags >> kManpuLevelShift) & 0xFF) : kManpuOpaque;
    int lid = f.toInt(1);
    int character = -1;
    if ((flags & kManpuLayerGiven) != 0) {
        if (lid >= kManpuLayerBase && lid <= kManpuLayerBase + kManpuCharacterLast) character = lid - kManpuLayerBase;
    } else {
        character = lid;
        lid = manpuLayerOf(character);
    }
    const int part = f.toInt(k);
    const int number = f.toInt(k + 1);
    const int set = f.toInt(k + 2);
    int x = f.toInt(k + 3);
    int y = f.toInt(k + 4);
    const int value = static_cast<int>(f.toULong(k + 5));
    if (withPosition && character >= 0 && f.toInt(2) >= 0)
        cgchCorrectRelativeCharPosition(character, f.toInt(2), x, y, holder);

    const int layer = cmdLid2lid(lid);
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr || !scobjLayerViewport::isLayerIndex(layer)) return;
    {
        FCLock hold(viewport->getViewportLock());
        if (!viewport->isLayerInUse(layer)) return;
    }

    const bool delta = (flags & kManpuDelta) != 0;
    pf::DWORD code = static_cast<pf::DWORD>(number) + static_cast<pf::DWORD>(set) * kManpuSetUnit;
    if (delta) code |= kManpuDeltaCode;
    if ((flags & kManpuMirrorA) != 0) code |= kManpuMirrorCodeA;
    if ((flags & kManpuMirrorB) != 0) code |= kManpuMirrorCodeB;
    FCString file;
    createManpuFilename(file, set, number, delta);
    int frames = kManpuDefaultCount;
    std::string pattern = kManpuDefaultPattern;
    if (!delta) manpuReadRecord(file.getText(), frames, pattern);
    if ((flags & kManpuOwnPattern) != 0 && !f.text(k + 6).isEmpty()) pattern = f.text(k + 6).getText();

    FCLock hold(viewport->getViewportLock());
    FCLayerSurface* surface = viewport->getLayer(layer);
    if (!viewport->isLayerInUse(layer) || surface == nullptr) return;
    if (!surface->addAnimation(part, x, y, level, code, file.getText(), frames, 0, pattern.c_str(), value,
                               delta ? 0 : kManpuStepWait, true)) {
        return;
    }
    // It starts now: its first frame drawn at once.
    surface->advanceAnimation(part, pf::timeGetTime());
    surface->animationRect(part, nullptr);
    if (frames >= 1) asyncSubsystem().hookLayer(layer);
}

void PelorinSystem::cmdClearManpu(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 3);
    const pf::ULONG flags = f.toULong(0);
    const int id = f.toInt(1);
    const int part = f.toInt(2);
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr) return;
    UxAsyncSubsystem& scheduler = asyncSubsystem();
    FCLock hold(viewport->getViewportLock());
    if (id == kManpuAll) {
        UxAsyncSubsystem::HookSet hooked;
        scheduler.copyHookList(hooked);
        scheduler.unhookLayers();
        for (int layer : hooked) {
            FCLayerSurface* surface = viewport->getLayer(layer);
            if (surface == nullptr || !viewport->isLayerInUse(layer)) continue;
            surface->animationRect(kManpuAll, nullptr);
            surface->clearAnimations();
        }
        return;
    }
    const int layer = cmdLid2lid((flags & kManpuLayerGiven) != 0 ? id : manpuLayerOf(id));
    if (!scobjLayerViewport::isLayerIndex(layer) || !viewport->isLayerInUse(layer)) return;
    FCLayerSurface* surface = viewport->getLayer(layer);
    if (part != kManpuAll) {
        surface->animationRect(part, nullptr);
        if (surface->removeAnimation(part) == 0) scheduler.unhookLayer(layer);
        return;
    }
    // The parts of a layer that is not hooked stay.
    if (!scheduler.unhookLayer(layer)) return;
    surface->animationRect(kManpuAll, nullptr);
    surface->clearAnimations();
}
