// The gallery's item switch: the new item drawn, the old picture sliding
// out when the player stepped by direction, the item's voice.
#include "adv/UxAdvSystem.h"
#include "effects/UxAsyncSubsystem.h"
#include "host/scobjLayerViewport.h"
#include "foundation/FCNList.h"
#include "foundation/FCString.h"
#include "screens/CgModeInfo.h"
#include "screens/CgModeManager.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace cgswitch {

// The switch codes: plain, and the slides to the left, down, to the right
// and up.
constexpr int kSlideLeft = 31;
constexpr int kSlideDown = 33;
constexpr int kSlideRight = 35;
constexpr int kSlideUp = 37;
// The snapshot's billboard: shown at once at full level; the move slot
// and fade slot of its slide.
constexpr int kCutKind = 255;
constexpr int kFullLevel = 16;
constexpr int kSlideSlot = 0;
// The voice's flag: only for the item that opens the entry.
constexpr unsigned kVoiceFirstOnly = 0x1;
constexpr int kVoiceVolume = 255;

bool isSlide(int code) {
    return code == kSlideLeft || code == kSlideDown || code == kSlideRight || code == kSlideUp;
}

// The voice character (low 8 bits), its flags (bits 8 to 15) and number of
// a character scene or a CG; false for other kinds.
bool itemVoice(const CgModeItem& item, int& character, unsigned& flags, int& number) {
    FCString pieces[10];
    const int count = item.split(pieces, 10);
    int at = 0;
    if (item.kind == CgModeItem::kCharacterScene)
        at = 8;
    else if (item.kind == CgModeItem::kCg)
        at = 1;
    else
        return false;
    const pf::ULONG word = at < count ? pieces[at].toULong() : 0;
    character = static_cast<int>(word & 0xFF);
    flags = (word >> 8) & 0xFF;
    number = at + 1 < count ? pieces[at + 1].toInt() : 0;
    if (item.kind == CgModeItem::kCharacterScene && character == 0) character = item.id;
    return true;
}

}  // namespace cgswitch

bool CgModeManager::viewItem(PelorinSystem& system, int code, const CgModeItem* item, CgModeItem& shown,
                             CgModeInfo* info, int flags) {
    using namespace cgswitch;
    if (item == nullptr || *item == shown) return false;
    const bool slide = isSlide(code);
    const int time = slide ? 0 : static_cast<int>(effectTime_);
    FCLayerViewport* viewport = system.view() != nullptr ? system.view()->getViewport() : nullptr;
    const int width = viewport != nullptr ? viewport->getClientWidth() : 0;
    const int height = viewport != nullptr ? viewport->getClientHeight() : 0;
    const int cover = system.cmdLid2lid(lidCover_);
    if (slide) {
        FCString list("-1.0-");
        list.appendLong(lidCover_);
        FCNList<UxPairInt> layers;
        system.createSnapList(list, layers);
        system.billboard(cover, layers, 0, 0, width, height, 0, kCutKind, kFullLevel, -2, 0, 0, -1, 0, 0, -1, -1);
    }
    const bool first = shown.kind < 0;
    system.drawCgModeItem(*item, first ? nullptr : &shown, info, time, flags);
    UxAsyncSubsystem& scheduler = system.asyncSubsystem();
    if (slide) {
        const auto duration = static_cast<pf::DWORD>(system.correctSkipInt(static_cast<int>(gestureTime_), 0));
        const int x = code == kSlideLeft ? -width : code == kSlideRight ? width : 0;
        const int y = code == kSlideDown ? height : code == kSlideUp ? -height : 0;
        scheduler.tmInitMove(kSlideSlot, cover, duration, x, y, gestureAccel_);
        scheduler.tmExecMove(kSlideSlot, true);
        scheduler.tmFadeEngine(kSlideSlot, duration, cover, 0, -1, 0, -1, 0, -1, 0);
        scheduler.tmExitMove(kSlideSlot, true, true);
        system.removeBillboard(cover, 0, false, nullptr);
    } else if (time == 0) {
        scheduler.update(0, 0, width, height);
    }
    int character = 0;
    unsigned voiceFlags = 0;
    int number = 0;
    if (itemVoice(*item, character, voiceFlags, number) && character > 0 && number > 0 &&
        !((voiceFlags & kVoiceFirstOnly) != 0 && !first) && !system.isMuteVoice(character))
        system.playCharacterVoice(character, number, kVoiceVolume, kVoiceVolume, nullptr);
    shown = *item;
    return true;
}
