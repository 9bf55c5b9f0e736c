// FCOverlayLayers: the overlays of one layer, kept in ascending order (an
// overlay goes after those of equal order) with the lists of those drawn
// below the layer (order below 0) and above it (order above 0). Ids are
// unique: creating an overlay replaces the one with its id. Id −1 is never
// found.
//
// The scenario thread and the print manager change overlays under the
// overlay lock; the draws run under the viewport lock and take the overlay
// lock inside it. Nothing that holds an overlay lock waits for a viewport
// lock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/FCCriticalSection.h"
#include "foundation/FCRect.h"
#include "foundation/FCXList.h"
#include "viewport/FCOverlaySurface.h"

class FCLayerSurface;
class FCRectSet;
class FCVSurface;
class FCVSurface24;
class UxLayerSurface;

class FCOverlayLayers {
public:
    // Creation flags: a full-colour picture, an alpha plane filled with 0
    // (blank overlays).
    static constexpr int kFullColour = 0x1;
    static constexpr int kClearAlpha = 0x10;
    // The coordinate copyOverlay keeps.
    static constexpr int kKeep = -12345;
    // Flags of setOverlayState.
    static constexpr int kStateShow = 0x1;
    static constexpr int kStatePalette = 0x2;
    static constexpr int kStateNibble = 0x4;
    static constexpr int kStateIndexOpacity = 0x8;
    static constexpr int kStateAlphaFlag = 0x10;
    static constexpr int kStateMove = 0x20;
    static constexpr int kStateKeepLists = 0x40;

    FCOverlayLayers() = default;
    virtual ~FCOverlayLayers();

    FCOverlayLayers(const FCOverlayLayers&) = delete;
    FCOverlayLayers& operator=(const FCOverlayLayers&) = delete;

    // ---- Creation ----
    // Source w or h below 0 take the picture's; destination w or h of 0 or
    // less take the source's. The new overlay is hidden, at level 16.

    // The picture loaded from the file: full colour with kFullColour, else
    // 8-bit. Nothing for id −1 or no file.
    void createOverlay(int id, int order, int flags, int offsetX, int offsetY, const char* fileName, int sx, int sy,
                       int sw, int sh, int dx, int dy, int dw, int dh);
    // A blank picture width × height. Nothing for id −1 or an empty size.
    void createBlankOverlay(int id, int order, int flags, int offsetX, int offsetY, int width, int height, int sx,
                            int sy, int sw, int sh, int dx, int dy, int dw, int dh);
    // A copy of the surface, converted to full colour with kFullColour or
    // to 8 bits without it.
    void createOverlayFromSurface(int id, int order, int flags, int offsetX, int offsetY, const FCVSurface& surface,
                                  int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh);
    void createOverlayFromSurface24(int id, int order, int flags, int offsetX, int offsetY,
                                    const FCVSurface24& surface, int sx, int sy, int sw, int sh, int dx, int dy,
                                    int dw, int dh);
    // By the layer surface's kind; nothing for an empty one.
    void createOverlayFromLayerSurface(int id, int order, int flags, int offsetX, int offsetY,
                                       const UxLayerSurface& surface, int sx, int sy, int sw, int sh, int dx, int dy,
                                       int dw, int dh);
    // A full copy of the source collection's overlay under the new id and
    // order; x and y move its destination (kKeep keeps that coordinate).
    // The copy is taken before the id is replaced, so a copy onto the
    // source's own id in the same collection works.
    void copyOverlay(int id, int order, FCOverlayLayers& source, int sourceId, int x, int y);

    // ---- Changes and queries ----

    bool removeOverlay(int id, bool rebuild);
    void clear();
    void rebuild();
    void setOverlayState(int id, int flags, int value, FCLayerSurface* layer, int x, int y, int order);
    void setFixedLevel(int id, bool on);
    // The file copied opaquely onto the picture at (0, 0).
    void reloadOverlay(int id, const char* fileName);
    void drawIntoOverlay(int id, UxLayerSurface& src, int dx, int dy, int sx, int sy, int w, int h);
    void drawSurfaceIntoOverlay(int id, const FCVSurface& src, int dx, int dy, int sx, int sy, int w, int h);
    FCOverlaySurface* findOverlay(int id);
    // The overlay's 8-bit or full-colour picture.
    FCVSurface* overlayPicture(int id);
    FCVSurface24* overlayPicture24(int id);
    int overlayWidth(int id);
    int overlayHeight(int id);
    bool getOverlayRects(int id, FCRect* source, FCRect* destination);
    // The destinations (with their trails) of the shown overlays that have
    // a picture, moved by (x, y), united into rect.
    void uniteOverlayRects(FCRect& rect, int x, int y);
    // The area's motion; a non-zero local takes the rectangles as local.
    void setOverlayMotion(int id, int duration, const FCRect* sourceFrom, const FCRect* sourceTo,
                          const FCRect* destinationFrom, const FCRect* destinationTo, int local, int curve);
    void setOverlayTime(int id, std::uint32_t t);
    // The overlay's motion ends where it is (its rectangles stay).
    void stopOverlayMotion(int id);
    // Under the lock, every overlay's running motion moved to now (see
    // FCOverlaySurface::advanceMotion, x and y the layer's screen origin);
    // true when one changed, the area touched by the shown ones united
    // into changed.
    bool advanceMotions(std::uint32_t now, int x, int y, FCRect& changed);
    void setOverlayAreaFlag(int id, bool on);

    // ---- Drawing (the overlay lock inside the viewport lock) ----

    bool drawBelow(FCVSurface24& dest, int x, int y, int level, const FCRect* clip, FCRectSet* dirty,
                   const FCVSurface* mask, const FCVSurface* proxy);
    bool drawAbove(FCVSurface24& dest, int x, int y, int level, const FCRect* clip, FCRectSet* dirty,
                   const FCVSurface* mask, const FCVSurface* proxy);

    bool hasBelow() const { return below_.getCount() > 0; }
    bool hasAbove() const { return above_.getCount() > 0; }
    bool isEmpty() const { return all_.getCount() == 0; }
    int getCount() const { return all_.getCount(); }
    // The ids of the lists, in order (for callers that walk them).
    std::vector<int> idsOf(int which) const;
    FCCriticalSection& getLock() { return lock_; }

private:
    FCOverlaySurface* findLocked(int id) const;
    // Under the lock: the old overlay of the id goes, the new one (when
    // made) is set up and inserted, and the lists are rebuilt.
    void install(int id, int order, int flags, int offsetX, int offsetY, std::unique_ptr<FCOverlaySurface> overlay,
                 int sx, int sy, int sw, int sh, int dx, int dy, int dw, int dh);
    static bool drawList(FCXList<FCOverlaySurface>& list, FCVSurface24& dest, int x, int y, int level,
                         const FCRect* clip, FCRectSet* dirty, const FCVSurface* mask, const FCVSurface* proxy);

    FCCriticalSection lock_;
    FCXSortableList<FCOverlaySurface> all_;
    FCXList<FCOverlaySurface> below_;
    FCXList<FCOverlaySurface> above_;
};
