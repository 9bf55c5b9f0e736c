// The clip commands: clippers over spans of layers, the clip (a rectangle
// of the picture magnified to the screen) and the view clip, a timed move
// of the visible rectangle that can zoom on a character or follow one
// with the current camera.
#include <cstring>

#include "adv/stage/DrawCharacterParams.h"
#include "effects/UxAsyncSubsystem.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "system/CMD_DATA.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The script ids of the characters and of the draw-character slots.
constexpr int kClipCharacterBase = 1000;
// Both ends count: ids 1000 to 1999 stand for characters 0 to 999.
constexpr int kClipCharacterLast = 1999;
constexpr int kClipDrawCharacterBase = 2000;
// A zoom per this much shows the whole screen.
constexpr int kClipFullZoom = 1024;
// ENTERCLIPVIEW's flags: asynchronous, start from the whole window, zoom
// on a character, follow a character with the camera, clear the
// character's camera offsets.
constexpr int kClipViewAsync = 0x1;
constexpr int kClipViewWholeWindow = 0x2;
constexpr int kClipViewZoom = 0x4;
constexpr int kClipViewFollow = 0x8;
constexpr int kClipViewClearOffsets = 0x10;
// LEAVECLIPVIEW's flags: wait, and move back (or let the camera jump to
// its end).
constexpr int kClipLeaveWait = 0x1;
constexpr int kClipLeaveBack = 0x2;
// getCameraPos's mode: the point on the screen.
constexpr int kClipOnScreen = 1;
// The int counts of LEAVECLIP's two forms.
constexpr int kClipLeaveShortForm = 6;
// The long form adds four ints to the short one's six: a time, two values and a flag, at indexes 6
// to 9.
constexpr int kClipLeaveLongForm = 10;

// An empty name, a null name and "*" each mean that there is no mask.
bool clipIsMaskName(const FCString& text) {
    return !text.isEmpty() && !PelorinSystem::isNullName(text) && std::strcmp(text.getText(), "*") != 0;
}

}  // namespace

// A zoom of 0, a negative one and one above 1024 fall back to 1024, the whole screen. The result
// is then 1 to 1024, so a side scaled by it cannot exceed the screen's.
int PelorinSystem::viewClipZoom(int zoom) { return zoom <= 0 || zoom > kClipFullZoom ? kClipFullZoom : zoom; }

// Returns the part of the screen the zoom leaves visible, centred on the point and pushed back
// inside the screen. On 1280 by 720 with zoom 512 the view is 640 by 360; the point (1200, 100)
// gives left 880 and top -80, which become 640 and 0.
FCRect PelorinSystem::zoomViewOnPoint(int x, int y, int zoom, int width, int height) {
    zoom = viewClipZoom(zoom);
    const int w = zoom * width / kClipFullZoom;
    const int h = zoom * height / kClipFullZoom;
    int left = x - zoom * width / (2 * kClipFullZoom);
    int top = y - zoom * height / (2 * kClipFullZoom);
    // Because viewClipZoom keeps w and h within the screen, width - w and height - h are not
    // negative, so these four tests cannot undo one another.
    if (left + w > width) left = width - w;
    if (top + h > height) top = height - h;
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    FCRect view;
    view.setXYWH(left, top, w, h);
    return view;
}

// Turns fields 2 and 3 into a span of layers. Two different ids are the ends of the span; the same
// id given twice may name a draw-character slot or a character, whose own layers then replace the
// mapped ids.
void PelorinSystem::cmdCreateClipper(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 5);
    const int from = f.toInt(2);
    const int to = f.toInt(3);
    int first = cmdLid2lid(from);
    int last = cmdLid2lid(to);
    if (from != to) {
        // Both mapped above.
    } else if (from >= kClipDrawCharacterBase && from < kClipDrawCharacterBase + kDrawCharacterSlots) {
        // Id 2003 is slot 3. A slot without parameters, or with a negative lid0, makes the raw id
        // the single layer instead of the result of cmdLid2lid.
        const DrawCharacterParams* params = getDrawCharacterParams(from - kClipDrawCharacterBase);
        if (params != nullptr && params->lid0 >= 0) {
            first = params->lid0;
            last = params->lid1;
        } else {
            first = from;
            last = from;
        }
    } else if (from >= kClipCharacterBase && from <= kClipCharacterLast) {
        PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
        const int id = from - kClipCharacterBase;
        AdvServices::Character* character = characters != nullptr ? characters->character(id) : nullptr;
        // A character that is absent, on no layer or without used layers leaves first and last as
        // cmdLid2lid mapped them.
        int a = 0;
        int b = 0;
        if (character != nullptr && character->layer() >= 0 && characters->getUsedLayers(id, a, b)) {
            first = a;
            last = b;
        }
    }
    // A span that names no layer makes no clipper.
    if (first < 0 || last < 0) return;
    const FCString& mask = f.text(4);
    createClipper(f.toInt(0), f.toULong(1), first, last, clipIsMaskName(mask) ? mask.getText() : nullptr);
}

void PelorinSystem::cmdSetClipper(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 4);
    const int number = f.toInt(1);
    const int layer = cmdLid2lid(f.toInt(2));
    const int flags = f.toInt(3);
    const bool redraw = (flags & kClipperRedraw) != 0;
    switch (f.toInt(0)) {
        case 0:
            prepareClipper(number, layer, redraw);
            break;
        case 1:
            // The low two bits hold the relation plus 1, so 0 to 3 become -1 to 2.
            relateClipper(number, layer, (flags & 3) - 1, redraw);
            break;
        default:
            break;
    }
}

void PelorinSystem::cmdDestroyClipper(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    destroyClipper(record.ints[0], (record.ints[1] & 1) != 0, (record.ints[1] & kClipperRedraw) != 0);
}

void PelorinSystem::cmdPrepareClip(CMD_DATA&, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    prepareClip();
}

void PelorinSystem::cmdClip(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const int* i = record.ints;
    // Bit 0 of the last int goes on as a flag of its own and is cleared from the rest: 5 becomes
    // true and 4. cmdEnterClip splits it the same way.
    clip(i[0], i[1], i[2], i[3], effectTime(static_cast<pf::DWORD>(i[4])), i[5], i[6], (i[7] & 1) != 0, i[7] & ~1);
}

void PelorinSystem::cmdEnterClip(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const int* i = record.ints;
    enterClip(i[0], i[1], i[2], i[3], effectTime(static_cast<pf::DWORD>(i[4])), true, i[5], i[6], (i[7] & 1) != 0,
              i[7] & ~1);
}

void PelorinSystem::cmdLeaveClip(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    // The number of ints tells the two forms apart; a record with another count does nothing.
    const int count = record.intCount();
    if (count != kClipLeaveShortForm && count != kClipLeaveLongForm) return;
    const int* i = record.ints;
    // The script gives x, y, width and height, the rectangle takes corners: 100, 50, 640, 360 ends
    // at 740, 410. A width of 0 means no rectangle, and leaveClip gets null.
    FCRect back(i[2], i[3], i[2] + i[4], i[3] + i[5]);
    FCRect* rect = i[4] != 0 ? &back : nullptr;
    if (count == kClipLeaveShortForm) {
        leaveClip(i[0] != 0, i[1] != 0, rect, 0, 0, 0, false);
        return;
    }
    const pf::ULONG time = isValidLoadIndex() ? 0 : static_cast<pf::ULONG>(i[6]);
    leaveClip(i[0] != 0, i[1] != 0, rect, time, i[7], i[8], i[9] != 0);
}

void PelorinSystem::cmdReleaseClip(CMD_DATA&, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    releaseClip();
}

void PelorinSystem::cmdEnterClipView(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const bool older = !isVariantFrom(record, 1);
    const CommandFields f(record.strings[0], older ? 9 : 11);
    const int slot = f.toInt(0);
    pf::ULONG time = givenTime(f.toULong(1));
    const int bound = cmdLid2lid(f.toInt(2));
    const int flags = f.toInt(3);
    const int value = f.toInt(4);
    // Older records end at field 8, so their offsets count as not given and the character's
    // offsets are kept unless the clear flag is set.
    const int offsetX = older ? kParamNotGiven : f.toInt(9);
    const int offsetY = older ? kParamNotGiven : f.toInt(10);
    // Follow wins when both the follow and the zoom flag are set; with neither, the script gives
    // the target rectangle itself.
    const int mode = (flags & kClipViewFollow) != 0 ? 2 : ((flags & kClipViewZoom) != 0 ? 1 : 0);
    bool async = (flags & kClipViewAsync) != 0;
    // In instant mode the move takes no time and is not left running.
    if (isInstant()) {
        async = false;
        time = 0;
    }
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    const int width = viewport != nullptr ? viewport->getClientWidth() : viewWidth();
    const int height = viewport != nullptr ? viewport->getClientHeight() : viewHeight();
    UxAsyncSubsystem& scheduler = asyncSubsystem();

    // The move starts from the whole window unless the script wants to go on from the present
    // view. Then a move running in slot 0 is ended and its rectangle taken over, or else the
    // viewport's own clip is read. Without a viewport the whole window stays.
    FCRect start(0, 0, width, height);
    if ((flags & kClipViewWholeWindow) == 0) {
        if (slot == 0 && scheduler.tmIsExecViewClip(0))
            scheduler.tmExitViewClip(0, false, &start, nullptr);
        else if (viewport != nullptr)
            viewport->getViewClip(&start);
    }
    const int sx = start.getLeft();
    const int sy = start.getTop();
    const int sw = start.getWidth();
    const int sh = start.getHeight();

    if (mode == 0) {
        // Fields 5 to 8 are the target's x, y, width and height.
        enterViewClip(slot, async, time, value, sx, sy, sw, sh, f.toInt(5), f.toInt(6), f.toInt(7), f.toInt(8),
                      bound);
        return;
    }

    // Modes 1 and 2: the character must be on stage; its camera offsets
    // cleared, set, or kept when neither is given.
    const int characterId = f.toInt(5);
    PelorinCharacterManager* characters = PelorinCharacterManager::of(this);
    PelorinAdvCharacter* character =
        characters != nullptr ? characters->getEnterCharacter(characters->cid2enterIndex(characterId)) : nullptr;
    if (character == nullptr) return;
    // The clear flag goes before given offsets. When just one offset is given, the other is passed
    // on as not given.
    if ((flags & kClipViewClearOffsets) != 0)
        character->enterAttentionCorrect(kParamNotGiven, kParamNotGiven);
    else if (offsetX != kParamNotGiven || offsetY != kParamNotGiven)
        character->enterAttentionCorrect(offsetX, offsetY);

    if (mode == 1) {
        int x = 0;
        int y = 0;
        // Without a screen position there is nothing to centre on, so no move starts.
        if (!character->getCameraPos(x, y, kClipOnScreen)) return;
        const FCRect view = zoomViewOnPoint(x, y, f.toInt(6), width, height);
        enterViewClip(slot, async, time, value, sx, sy, sw, sh, view.getLeft(), view.getTop(), view.getWidth(),
                      view.getHeight(), bound);
        return;
    }

    // When following, the camera does the panning and the view clip just zooms about the screen's
    // centre. Without a camera x and y stay not given; if a camera exists but finds no position,
    // the time drops to 0.
    int x = kParamNotGiven;
    int y = kParamNotGiven;
    int found = kClipFullZoom;
    if (isCamera() && !getCameraPositionForCharacter(x, y, found, getCamera(-1), characterId)) time = 0;
    // A zoom in field 6 overrides the one found for the character; 0 takes the found one, which
    // starts out as the whole screen.
    const int zoom = viewClipZoom(f.toInt(6) != 0 ? f.toInt(6) : found);
    const int w = zoom * width / kClipFullZoom;
    const int h = zoom * height / kClipFullZoom;
    // The view move is started asynchronous in either case, so that the camera move entered next
    // can run beside it. At zoom 512 on 1280 by 720 it ends at (320, 180) with 640 by 360. A
    // synchronous command then waits for it below; an asynchronous one sets the mark that makes
    // cmdLeaveClipView leave the camera too.
    enterViewClip(slot, true, time, value, sx, sy, sw, sh, (width - w) / 2, (height - h) / 2, w, h, bound);
    enterCamera(time, x, y, value, async, false);
    if (async)
        layers_.viewClipFlags |= kViewClipWithCamera;
    else
        scheduler.tmExitViewClip(slot, true, nullptr, nullptr);
}

void PelorinSystem::cmdLeaveClipView(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 4);
    UxAsyncSubsystem& scheduler = asyncSubsystem();
    // Only slot 0 can be left, and only while its move is running.
    if (f.toInt(0) != 0 || !scheduler.tmIsExecViewClip(0)) return;
    const int flags = f.toInt(1);
    const pf::ULONG time = effectTime(f.toULong(2));
    const int value = f.toInt(3);
    const bool withCamera = (layers_.viewClipFlags & kViewClipWithCamera) != 0;
    FCRect now;
    FCRect end;
    // If the move cannot be ended, a camera that went with it is still left, at once, and no move
    // back follows.
    if (!scheduler.tmExitViewClip(0, (flags & kClipLeaveWait) != 0, &now, &end)) {
        if (withCamera) leaveCamera(0, 0, 0);
        return;
    }
    if (withCamera) leaveCamera((flags & kClipLeaveBack) != 0 ? 3 : 1, time, value);
    // A move back needs the back flag, no wait, and a view that is not already at its end.
    if ((flags & kClipLeaveWait) != 0 || (flags & kClipLeaveBack) == 0 || now == end) return;
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    // Reuses slot 0 for a move from the rectangle reached to the end rectangle. The layer limit is
    // set between the setup and the start, so the move has it from the beginning.
    scheduler.tmInitViewClip(0, now.getLeft(), now.getTop(), now.getWidth(), now.getHeight(), end.getLeft(),
                             end.getTop(), end.getWidth(), end.getHeight(), time);
    scheduler.tmSetBound(0, viewport != nullptr ? viewport->getClipLayerLimit() : FCLayerViewport::kNoClipLayerLimit);
    scheduler.tmExecViewClip(0, false, value);
}
