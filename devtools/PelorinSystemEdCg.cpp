// The position editor's picture (the CG): shown, clipped, moved and resized
// in the screen's aspect.
#include "devtools/EdCgGeometry.h"
#include "devtools/EdStage.h"
#include "devtools/EdTarget.h"
#include "devtools/PinPoint.h"
#include "foundation/FCRect.h"
#include "surface/FCVSurface24.h"
#include "system/PelorinSystem.h"

namespace {

// A coordinate that keeps (absolute) or does not move (relative).
constexpr int kEdCgKeep = -12345;
// The picture is drawn with a switch, its clip kept, over the rectangle.
constexpr int kEdCgDrawKind = 1;
// enterCg's clip of the picture already shown: forced and committed,
// absolute.
constexpr unsigned long kEdCgClipFlags = 258;

// Reads the picture's size from the work surface, so callers check isPrepareWork24 first.
EdCgGeometry geometry(PelorinSystem& system) {
    FCVSurface24& picture = system.workSurface();
    return EdCgGeometry(ed_stage::screenWidth(system), ed_stage::screenHeight(system), picture.getWidth(),
                        picture.getHeight());
}

void applyClip(PelorinSystem& system, const FCRect& rect, bool commit) {
    system.clip(rect.getLeft(), rect.getTop(), rect.getWidth(), rect.getHeight(), 0, 0, 0, commit, 0);
}

}  // namespace

// Draws a new picture, or for kCurrentScreen only adjusts the clip of the one shown; other ids
// change nothing. The result is the target's picture id in each case, even when the clip call
// fails.
int PelorinSystem::action352_enterCg(EdTarget& target, int pictureId, int x, int y, int width, int height) {
    if (pictureId >= kFirstPicture) {
        // Width alone decides: zero or less means the whole screen, whatever x, y and height hold.
        const FCRect rect = width > 0 ? FCRect(x, y, x + width, y + height)
                                      : FCRect(0, 0, ed_stage::screenWidth(*this), ed_stage::screenHeight(*this));
        draw(pictureId, kEdCgDrawKind, 0, 0, 0, 0, 0, &rect, -1, -1, kDrawKeepClip, 0, 0);
        target.cgId = pictureId;
        target.charaId = -1;
        target.drawIndex = -1;
    } else if (pictureId == kCurrentScreen) {
        action352_clipCg(target, kEdCgClipFlags, x, y, width, height);
    }
    return target.cgId;
}

// Returns -1 if the target is no picture or the work surface is not ready, 0 if nothing was
// applied, and 1 if the clip was set.
int PelorinSystem::action352_clipCg(EdTarget& target, unsigned long flags, int x, int y, int width, int height) {
    if (!target.isCgTarget() || !isPrepareWork24()) return -1;
    const FCRect current = getClipRect();
    // With kEdClipUnits, positions and sizes alike are multiplied by kEdClipUnit.
    const int unit = (flags & kEdClipUnits) != 0 ? kEdClipUnit : 1;
    const auto scaled = [unit](int v) { return static_cast<int>(static_cast<long long>(v) * unit); };
    int left = current.getLeft();
    int top = current.getTop();
    // With the left edge at 100 and x 20 in single units, absolute gives 20 and relative gives
    // 120.
    if ((flags & kEdClipAbsolute) != 0) {
        if (x != kEdCgKeep) left = scaled(x);
        if (y != kEdCgKeep) top = scaled(y);
    } else {
        left += x != kEdCgKeep ? scaled(x) : 0;
        top += y != kEdCgKeep ? scaled(y) : 0;
    }
    const int w = width > 0 ? scaled(width) : current.getWidth();
    const int h = height > 0 ? scaled(height) : current.getHeight();
    FCRect rect(left, top, left + w, top + h);
    geometry(*this).shiftInside(rect);
    const bool force = (flags & kEdClipForce) != 0;
    // Compared after shiftInside, so a move that it cancels counts as no change. Force applies the
    // clip anyway and also serves as its commit argument.
    if (rect == current && !force) return 0;
    applyClip(*this, rect, force);
    return 1;
}

int PelorinSystem::action352_moveCg(EdTarget& target, int x, int y, unsigned long flags) {
    // Sizes of -1 are not positive, so clipCg keeps the current width and height.
    return action352_clipCg(target, flags, x, y, -1, -1);
}

int PelorinSystem::action352_resizeCg(EdTarget& target, int type, int amount, unsigned long flags, PinPoint* pin) {
    if (!target.isCgTarget() || !isPrepareWork24()) return -1;
    const FCRect current = getClipRect();
    const EdCgGeometry shape = geometry(*this);
    int width = 0;
    int height = 0;
    if (!shape.newSize(type, amount, (flags & kEdResizeScreenSteps) != 0, current.getWidth(), current.getHeight(),
                       width, height) ||
        width <= 0 || height <= 0)
        return 0;
    int crossX = 0;
    int crossY = 0;
    // The pin counts only while the guides are shown and their cross is found; otherwise place
    // gets a null pin and a cross of 0, 0.
    const bool pinned = pin != nullptr && ed_stage::guidesShown(*this) && ed_stage::guideCross(*this, crossX, crossY);
    int left = 0;
    int top = 0;
    shape.place(current, width, height, pinned ? pin : nullptr, crossX, crossY, left, top);
    FCRect rect(left, top, left + width, top + height);
    shape.fitInside(rect);
    // Taken after fitInside, which may still alter the rectangle, so it is the final one that is
    // compared.
    const bool changed = rect != current;
    if (!changed && (flags & kEdResizeForce) == 0) return 0;
    applyClip(*this, rect, (flags & kEdResizeCommit) != 0);
    // A forced call with an unchanged rectangle sets the clip again but sends no notice.
    if (changed) action352_updateNotify(target, target.cgId);
    return 1;
}
