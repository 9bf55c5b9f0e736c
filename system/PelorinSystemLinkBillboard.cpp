// A click on a linked word whose text asks for a billboard: the picture
// placed at a point (or grown there from the click), waited for and taken
// away again.
#include "effects/UxAsyncSubsystem.h"
#include "host/scobjLayerViewport.h"
#include "message/PrintLinkBlock.h"
#include "system/PelorinSystem.h"

namespace {

// The link text's values, split at ".": 1 the script layer, 2 flags, 3 x,
// 4 y, 5 time, 6 the zoom's second time, 7 wait, 8 removal time, 10 the
// picture (0 and 9 unused).
constexpr int kLinkValues = 11;
enum LinkValue { kLinkLayer = 1, kLinkFlags, kLinkX, kLinkY, kLinkTime, kLinkTime2, kLinkWait, kLinkRemove,
                 kLinkPicture = 10 };
// The link's flags: a file name (not an id); the billboard transparent;
// kept above; removed after the wait; waited for; the kind (bits 16-19,
// 1 zoom) and the removal's kind (bits 20-23, 1 keeps it).
constexpr pf::ULONG kLinkFile = 0x1;
constexpr pf::ULONG kLinkTransparent = 0x2;
constexpr pf::ULONG kLinkTop = 0x4;
constexpr pf::ULONG kLinkRemoveAfter = 0x40;
constexpr pf::ULONG kLinkWaitFor = 0x80;
constexpr int kLinkKindZoom = 1;
constexpr int kLinkKeep = 1;
// The billboard's own flags: transparent, kept above, and the zoom's
// start outside the screen.
constexpr int kBillboardTransparentFlag = 0x20000000;
constexpr int kBillboardTopFlag = 0x10000000;
constexpr int kBillboardZoomFlags = 0x20000008;
constexpr int kZoomOutside = 4096;
constexpr int kZoomAtOnce = 255;
// Faded in with a time, shown without.
constexpr int kLinkFadeIn = 9;
constexpr int kLinkShow = 1;
constexpr int kLinkLevel = 16;
// The zoom's transforms in slot 0: placed, then grown; its start square.
constexpr int kZoomSlot = 0;
constexpr pf::DWORD kZoomPlace = 8194;
constexpr pf::DWORD kZoomGrow = 8706;
constexpr int kZoomStart = 32;

}  // namespace

void PelorinSystem::requestBillboardAction(const PrintLinkBlock* link, int x, int y) {
    if (link == nullptr) return;
    FCString values[kLinkValues];
    splitParam(link->target, values, kLinkValues, ".", true, " \t");
    const int layer = cmdLid2lid(values[kLinkLayer].toInt());
    const pf::ULONG flags = values[kLinkFlags].toULong();
    const bool valid = scobjLayerViewport::isLayerIndex(layer) && view() != nullptr;
    const auto place = [&](int px, int py, pf::DWORD time, int kind, int billboardFlags) {
        if ((flags & kLinkTop) != 0) billboardFlags |= kBillboardTopFlag;
        if ((flags & kLinkFile) != 0) {
            billboard(layer, values[kLinkPicture].getText(), px, py, time, kind, kLinkLevel, 0, -1, billboardFlags, 0,
                      0, 0, -1, -1, 0, 0);
        } else {
            billboard(layer, values[kLinkPicture].toInt(), px, py, time, kind, kLinkLevel, -1, billboardFlags, 0, 0,
                      0, -1, -1, 0, 0);
        }
    };
    if (valid) {
        const pf::DWORD time = static_cast<pf::DWORD>(values[kLinkTime].toInt());
        if (static_cast<int>((flags >> 16) & 0xF) == kLinkKindZoom) {
            place(kZoomOutside, kZoomOutside, 0, kZoomAtOnce, kBillboardZoomFlags);
            FCRect picture;
            view()->getLayerRect(picture, layer);
            const FCRect end(values[kLinkX].toInt(), values[kLinkY].toInt(),
                             values[kLinkX].toInt() + picture.getWidth(), values[kLinkY].toInt() + picture.getHeight());
            zoomBillboard(layer, x, y, end, time, values[kLinkTime2].toInt());
        } else {
            place(values[kLinkX].toInt(), values[kLinkY].toInt(), time, time != 0 ? kLinkFadeIn : kLinkShow,
                  (flags & kLinkTransparent) != 0 ? kBillboardTransparentFlag : 0);
        }
    }
    if ((flags & kLinkWaitFor) == 0) return;
    const int waitTime = values[kLinkWait].toInt();
    if (waitTime != 0) wait(waitTime, true, false);
    if ((flags & kLinkRemoveAfter) != 0 && valid && static_cast<int>((flags >> 20) & 0xF) != kLinkKeep)
        removeBillboardEx(layer, 1, static_cast<pf::ULONG>(values[kLinkRemove].toInt()), nullptr);
}

void PelorinSystem::zoomBillboard(int layer, int x, int y, const FCRect& end, pf::DWORD time, int time2) {
    const FCRect source(0, 0, end.getWidth(), end.getHeight());
    const FCRect start(x, y, x + kZoomStart, y + kZoomStart);
    UxAsyncSubsystem& scheduler = asyncSubsystem();
    scheduler.tmInitTransform(kZoomSlot, layer, 0, 0, 0, kZoomPlace, source, source, start, start);
    scheduler.tmExecTransform(kZoomSlot, false, false);
    scheduler.tmInitTransform(kZoomSlot, layer, time, static_cast<pf::DWORD>(time2), 0, kZoomGrow, source, source,
                              start, end);
    scheduler.tmExecTransform(kZoomSlot, true, false);
}
