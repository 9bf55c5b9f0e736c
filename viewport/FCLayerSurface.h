// FCLayerSurface: one layer of a layer viewport. It holds its pixels in a
// UxLayerSurface (8-bit with a palette, or full colour), says where they
// appear in the viewport, which part of them is shown, how opaque they are
// and in which order layers are drawn, and turns the areas its picture
// reports changed into dirty rectangles of the viewport: it is the owner
// that the layer pictures of surface/ report to.
//
// Coordinate spaces: viewport coordinates are pixels of the viewport's
// client area; view coordinates are the layer's own area, (0, 0) to (view
// width, view height); the picture lies in the view at the placement
// rectangle. A view point (x, y) is shown at (x + screen.left − source.left,
// y + screen.top − source.top), and a picture point (x, y) is the view point
// (x + placement.left, y + placement.top).
//
// Callers hold the owner's viewport lock around every change; the layer's
// own lock guards only its select items, hit map and input-disable count.
// The viewport lock comes first: an item that draws marks the viewport
// dirty under it while the layer lock is held, so the layer lock is only
// taken through LayerLock, which takes the owner's viewport lock before it.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "foundation/FCCriticalSection.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/FCXList.h"
#include "surface/FCVSurface.h"
#include "surface/SurfaceServices.h"
#include "surface/UxLayerSurface.h"
#include "surface/scobjPalette.h"
#include "viewport/FCOverlayLayers.h"

class FCLayerSelectItem;
class FCLayerViewport;
class FontProperty;
class LayerPrintArea;
class FCRectSet;
class FCVSurface24;
class LayerAnimationArea;

class FCLayerSurface : public SurfaceServices::LayerOwner {
public:
    static constexpr int kOpaqueLevel = 16;
    static constexpr int kNoTransparentColour = -2;
    static constexpr int kCornerColour = -1;

    // Layer flags.
    static constexpr unsigned kScrollToItem = 0x10000;
    static constexpr unsigned kHitAtLevelZero = 0x20000;
    static constexpr unsigned kDrawOnceHidden = 0x40000;
    static constexpr unsigned kCallerAttribute = 0x100000;
    static constexpr unsigned kTagged = 0x200000;
    static constexpr unsigned kForcedInvisible = 0x400000;
    static constexpr unsigned kHighQualityScaling = 0x800000;

    // Scroll mode bits.
    static constexpr int kScrollWrapX = 0x1;
    static constexpr int kScrollWrapY = 0x2;
    static constexpr int kScrollBounceX = 0x4;
    static constexpr int kScrollBounceY = 0x8;
    static constexpr int kScrollJumpBack = 0x10;

    // Flags of getRect.
    static constexpr int kRectScreen = 0x1;
    static constexpr int kRectSource = 0x2;
    static constexpr int kRectOverlays = 0x100;
    static constexpr int kRectAnimations = 0x200;
    static constexpr int kRectFull = kRectScreen | kRectOverlays | kRectAnimations;
    static constexpr unsigned kAllLinks = 0xFFFF;

    // Flags of draw: draw a hidden layer that has kDrawOnceHidden, and
    // clear that flag after the draw.
    static constexpr int kDrawHiddenOnce = 0x1;
    static constexpr int kClearDrawOnce = 0x2;

    // Blur flags.
    static constexpr int kBlurRun = 0x1;
    static constexpr int kBlurOverBase = 0x100;

    // The style flag of createPrintArea that switches glyph mode on.
    static constexpr pf::DWORD kGlyphModeStyle = 0x8000;

    // Unattached (no owner, index −1), hidden, level 16, brightness 100,
    // priority 0, no transparent colour, every rectangle empty.
    FCLayerSurface();
    // releaseParts.
    virtual ~FCLayerSurface();

    FCLayerSurface(const FCLayerSurface&) = delete;
    FCLayerSurface& operator=(const FCLayerSurface&) = delete;

    // ---- Creation and release ----

    // Makes the layer the owner's layer index: 0 (nothing changed) when it
    // is attached already; otherwise stores index and priority, places it
    // with setPlacement (x, y, w, h, sx, sy), stores the owner and returns 1.
    int attach(FCLayerViewport* owner, int index, int priority, int x, int y, int w, int h, int sx, int sy);
    // A blank picture w × h of the kind (1 8-bit, 2 full colour) placed at
    // (x, y) in a view of viewWidth × viewHeight. A transparent colour of −1
    // becomes the picture's pixel at (0, 0).
    void create(int kind, int viewWidth, int viewHeight, int x, int y, int w, int h, int transparentColour,
                int level, bool itemsOnly);
    // As create, the picture loaded from an image file.
    void createFromFile(int kind, int viewWidth, int viewHeight, int x, int y, const char* fileName,
                        int transparentColour, int level, bool itemsOnly);
    // The picture loaded at its natural size (kind 0: by the image's depth);
    // the view is the picture's size, placed at (0, 0). Load flags: 1
    // upside down, 2 left-right, 4 grey, applied in that order. The file
    // offset is handed to the picture loader.
    void load(int kind, const char* fileName, int transparentColour, int level, bool itemsOnly, int fileOffset,
              int loadFlags);
    // When attached: releaseParts, reset and the picture released; the
    // layer is then unattached.
    void free();
    // Deletes what the layer owns besides its picture: the blur copy, the
    // source copy (restoring the picture from it) and the mask; the proxy
    // index becomes −1.
    void releaseParts();
    // The state after construction (the picture itself is kept).
    void reset();

    // ---- Placement and coordinates ----

    // Source = (sx, sy, w, h) and screen = (x, y, w, h), both normalised; a
    // width or height of 0 or less keeps the screen rectangle's.
    void setPlacement(int x, int y, int w, int h, int sx, int sy);
    // The screen rectangle (x, y, w, h); a negative width or height keeps
    // the current one (0 is a valid size).
    void setRect(int x, int y, int w, int h);
    // The four-value form with left, top, right − left, bottom − top.
    void setRect(const FCRect& rect);
    // The source rectangle, as setRect.
    void setSourceRect(int x, int y, int w, int h);
    void setSourceRect(const FCRect& rect);
    // setSourceRect, then setRect.
    void setRects(int sx, int sy, int sw, int sh, int x, int y, int w, int h);
    // Source = (0, 0, placement size), screen = (x, y, placement size);
    // with redraw the new screen rectangle is marked dirty in the owner.
    void placeAt(int x, int y, bool redraw);
    // Copies either rectangle; a null pointer skips it.
    void getRects(FCRect* source, FCRect* screen) const;
    const FCRect& getPlacementRect() const { return placement_; }

    // Offsets a rectangle of the picture into viewport coordinates and cuts
    // it to the screen rectangle; true when something is left.
    bool surfaceToScreen(FCRect& rect) const;
    // View coordinates to viewport coordinates and back.
    void viewToScreen(FCRect& rect) const;
    void screenToView(FCRect& rect) const;
    // When the rectangle meets the screen rectangle: cut to it, taken to
    // view and then picture coordinates and cut to the picture; true then.
    // Otherwise false and the rectangle unchanged.
    bool screenToSurface(FCRect& rect) const;
    // True when the picture rectangle, taken to the screen, lies entirely
    // inside the screen rectangle.
    bool isWhollyVisible(FCRect rect) const;

    // Marks a changed area of the picture dirty in the viewport: the whole
    // screen rectangle for null, else the rectangle taken to the screen
    // (surfaceToScreen) when something of it is shown. Nothing while the
    // layer is hidden, at level 0 or unattached. Returns 1 when a rectangle
    // went to the viewport, else 0.
    int invalidate(const FCRect* rect) override;
    // The transparent colour; a stored −1 is the picture's pixel at (0, 0)
    // unless raw.
    int transparentColor(bool raw) const;

    // ---- Palette and pixels ----

    // count colour-table entries of src from start into the picture, then
    // the layer palette from the picture.
    void setPaletteFrom(const FCVSurface& src, int start, int count);
    // Palette entry index, copied into the picture's colour table.
    void setPaletteColor(int index, int red, int green, int blue);
    // The picture's colour table restored from the layer palette, then the
    // range tinted: tints never add up.
    void tint(int red, int green, int blue, int start, int count);
    // Percent 0..200 (clamped) applied to a copy of the layer palette that
    // goes into the picture's colour table; the layer palette stays. The
    // current percent does nothing, not even a redraw.
    void setBrightness(int percent, bool redraw);
    // The whole picture flipped: 1 upside down, 2 left-right.
    void flip(int flags);
    // Without mask: the picture's fill (null: all of it). With an 8-bit
    // mask laid at the rectangle's top-left (null: at (0, 0), the mask's
    // size): every pixel inside the view, the picture and the mask whose
    // mask byte is not 0 gets the value. The value is a palette index on
    // 8-bit layers and 0x00RRGGBB on full-colour ones.
    void fill(pf::DWORD value, const FCRect* rect, const FCVSurface* mask);

    // Blits src onto the picture with the colour key: a width or height of
    // 0 is the source's; key −2 first takes the whole palette of src.
    void drawSurface(const FCVSurface& src, int dx, int dy, int sx, int sy, int w, int h, int key);
    // The picture (srcRect, null: all of it) stretched into dest (destRect,
    // null: all of it), colour and alpha.
    void stretchInto(UxLayerSurface& dest, const FCRect* destRect, const FCRect* srcRect);

    // ---- Source copy, mask, tag texts ----

    // When there is no source copy and the picture holds pixels: keeps a
    // copy of it as the source copy and returns it; null otherwise.
    UxLayerSurface* createSourceCopy();
    // Keeps the scaled picture in step with the source copy.
    void syncSource();
    // False without a source copy; else syncSource, the source rectangle of
    // the copy stretched (high quality) over the whole picture, both
    // rectangles recorded as the last ones, true.
    bool updateFromSource();
    // With a source copy: the picture becomes it again and the copy goes;
    // source = (0, 0, placement size); the screen rectangle keeps its
    // origin and takes the placement size; the last rectangles emptied.
    void restoreFromSource();
    // Without a source copy: the 8-bit mask of the placement's size, made
    // on first use, filled with 0 on every call.
    void createMask();
    // Deletes the print area; then a new one of the named print area (made
    // when missing, through the host's maker) over (x, y, w, h) of this
    // layer's picture: print position and background index 0, the style's
    // layout flags, font, line pitch (above 0), glyph mode (flag 0x8000),
    // text and outline colours; linked to "hit" and bound to this layer.
    // The layer owns it; null when no maker is installed.
    LayerPrintArea* createPrintArea(const char* name, int x, int y, int w, int h, const FontProperty& style);
    void deletePrintArea();
    LayerPrintArea* getPrintArea() const { return printArea_.get(); }
    // on: flag 0x200000, both texts emptied and the non-null ones stored;
    // off: the flag cleared and both texts emptied.
    void setTagged(bool on, const char* text1, const char* text2);
    // Records the rectangles of a full draw of a scaled layer.
    void recordLastRects();

    // ---- Scroll, animation areas and drawing ----

    // Only when not scrolling: the start is the source rectangle's origin,
    // the interval stored, the counter 0, the scroll active. Steps and mode
    // are set first (setScrollSteps).
    void startAutoScroll(int interval);
    // When scrolling: inactive, steps, mode, interval and counter 0.
    void stopAutoScroll();
    void setScrollSteps(int stepX, int stepY, int mode);
    bool isScrolling() const { return scrollActive_ != 0; }
    // Wrap-around drawing: scrolling with kScrollWrapX or kScrollWrapY.
    bool isWrapScrolling() const;
    // One work tick of the automatic scroll: every interval ticks the
    // source rectangle moves by the steps; it bounces, wraps, jumps back or
    // stops at the ends as the mode says, and the screen rectangle becomes
    // dirty in the viewport unless the scroll stopped.
    void tick(FCLayerViewport& viewport);

    // The area draws into the picture (an 8-bit one only); with backupFirst
    // it saves the pixels under it first. Appended, not owned.
    void addAnimationArea(LayerAnimationArea* area, bool backupFirst);
    // Unlisted (not deleted); the last one clears the flag.
    void removeAnimationArea(LayerAnimationArea* area);
    bool hasAnimationAreas() const { return hasAnimationAreas_ != 0; }
    int getAnimationAreaCount() const { return animationAreas_.getCount(); }
    // One work tick after the tick: each area is polled in list order; its
    // changed part of the picture becomes dirty in the viewport. An area
    // that has ended posts WM_LBUTTONDOWN (−2, layer index) to the
    // viewport's window and is unlisted after the walk.
    void update(FCLayerViewport& viewport);

    // The layer's area in viewport coordinates, extended into rect:
    // kRectSource gives the source rectangle alone; kRectScreen starts from
    // the screen rectangle (else rect is extended as it stands);
    // kRectOverlays and kRectAnimations unite the shown overlays and the
    // animations, and the linked layers whose link bits meet the mask are
    // united in.
    void getRect(FCRect& rect, int flags, unsigned linkMask);
    // (Visible, or kDrawHiddenOnce with the layer's kDrawOnceHidden) and
    // something to show: a level above 0, overlays or a mask.
    bool isDrawable(int drawFlags) const;
    // Draws the layer's part of the dirty rectangle (viewport coordinates)
    // into dest; true when something was drawn. A wrap-scrolling layer is
    // drawn in up to four tiles that continue the view across its edges.
    bool draw(FCVSurface24& dest, const FCRect& dirty, int drawFlags);
    // The 32-bit picture that draw, with draw flags 0, puts down alone (no
    // overlays, animations, mask, proxy, source copy or wrap-around), blended
    // at the level: the blur copy's when there is one. Null when the layer
    // is not drawn, or drawn any other way: then only draw draws it.
    const FCVSurface24* runPicture() const;
    // The part of the area (viewport coordinates, inside the client area)
    // that draw covers with the picture, and the picture point (sx, sy) at
    // its corner; false when the picture shows nothing there. Not for a
    // wrap-scrolling layer.
    bool picturePart(const FCRect& area, FCRect& part, int& sx, int& sy);
    // One drawing pass clipped to area: overlays below, the picture from
    // (sx, sy) to the part's origin (when hasPart), overlays above.
    bool drawPart(FCVSurface24& dest, const FCRect& area, bool hasPart, const FCRect& part, int sx, int sy,
                  int level, int colour);
    // One tile of the wrap-around drawing at (x, y) from the picture point
    // (sx, sy); nothing without a mask at level 0.
    bool drawPiece(FCVSurface24& dest, int x, int y, int sx, int sy, int w, int h, int level, int colour);

    // The blurred copy that is drawn instead of the picture: radius 0 or
    // less removes it; kBlurOverBase lays the picture over the owner's base
    // picture first; kBlurRun blurs the copy and its alpha.
    void setBlur(int flags, int radius);
    void removeBlur();
    UxLayerSurface* getBlurCopy() const { return blurCopy_.get(); }
    int getBlurFlags() const { return blurFlags_; }
    int getBlurRadius() const { return blurRadius_; }
    // The owner's proxy mask of the layer's proxy slot, or null.
    FCVSurface* proxySurface() const;

    // ---- Timed animations (FCLayerSurfaceAnimation.h) ----
    //
    // Delta animations and sprites played over the layer, each under an
    // id, drawn after the layer's picture and overlays at the layer's
    // screen origin. Callers hold the owner's viewport lock.

    class DeltaDecodeSurface;
    class AnimationHolder;

    // The rectangles a frame's animation steps changed, each once: ordered
    // by top, then left, then bottom and right, so that rectangles of
    // another shape stay apart.
    struct RectLess {
        bool operator()(const FCRect& a, const FCRect& b) const;
    };
    using RectOrder = std::set<FCRect, RectLess>;

    // Replaces the animation of the id. Kind (bits 20–23 of flags) 2: the
    // delta animation of the file at (x, y) and level with wait ms a frame
    // (0 or −1: its own); any other kind: a sprite of the sprite manager
    // loaded with flags & 0x8F0FFFFF, e and f, at (x, y), whose entry 0
    // takes the name g (null: the manager's default) and the value h and is
    // selected, stepping every wait ms. Flags 0x1000000 mirror it left-right,
    // 0x2000000 turn it upside down; show shows it. False, and nothing
    // added, when the animation cannot be made or loaded.
    bool addAnimation(int id, int x, int y, int level, std::uint32_t flags, const char* fileName, int e, int f,
                      const char* g, int h, int wait, bool show);
    // Removes and releases the animation; the number of animations left.
    int removeAnimation(int id);
    AnimationHolder* findAnimation(int id) const;
    void clearAnimations();
    bool hasAnimations() const { return !animations_.empty(); }
    int getAnimationCount() const { return static_cast<int>(animations_.size()); }
    // Sprites only: their parameter setter.
    void setAnimationParams(int id, int a, int b, int c);
    void setAnimationLevel(int id, int level);
    void showAnimation(int id, bool on);
    // Advances one animation to now; true when its frame changed.
    bool advanceAnimation(int id, pf::DWORD now);
    // One frame step of every animation, in id order: the rectangles it
    // changed (the frame before and after, each once) go into the frame's
    // set. An animation that ends is removed, and the rectangle of its last
    // frame goes into the set. True when something changed; false at once
    // without animations.
    bool stepAnimations(pf::DWORD now, RectOrder& changed);
    // Id −1: the union of every animation's whole rectangle, false when
    // there is none or it is empty; copied to rect, or with null marked
    // dirty in the owner. Another id: its current frame's rectangle, false
    // without one; with null marked dirty in the owner.
    bool animationRect(int id, FCRect* rect);
    // Each animation in id order into dest, clipped, at the level (−1:
    // each its own).
    void drawAnimations(FCVSurface24& dest, const FCRect& clip, int level);
    // Unites every animation's whole rectangle into rect.
    void uniteAnimationRects(FCRect& rect) const;
    // Adds every animation's whole rectangle to the dirty set.
    void invalidateAnimations(FCRectSet& dirty) const;

    // ---- Overlays ----

    FCOverlayLayers& getOverlays() { return overlays_; }
    // The overlays' motions moved to now: the viewport area that the shown
    // ones touched goes into changed. True when one changed (false without
    // overlays).
    bool tickOverlays(pf::DWORD now, RectOrder& changed);
    // A blank full-colour overlay of the owner's client size at the layer's
    // screen origin, into which the owner renders its layers
    // (FCLayerViewport::snapshot (picture, count, flags)).
    void snapshotToOverlay(int id, int order, int count, int flags);
    // ---- Hit map and select items ----
    //
    // Up to 256 select items, slot n holding item number n. The hit map is
    // an 8-bit picture of the layer picture's size whose values are item
    // numbers (0: no item). The item slots, the hit map, the hit test and
    // the input-disable count are guarded by the layer lock; the picture
    // and the hit map are replaced only under it (and the viewport lock),
    // so a hit test under the layer lock alone reads a stable picture.

    static constexpr int kItemSlots = 256;

    // Makes the hit map once, the picture's size (NotEnoughMemoryException
    // "FCLayerSurface - cmCreate()" when it cannot be made).
    void cmCreate();
    // cmCreate, the whole map set to value, items only stored.
    void clearHitMap(int value, bool itemsOnly);
    // clearHitMap (0), then an 8-bit picture copied onto the map (clipped
    // to both), items only stored.
    void loadHitMap(const char* fileName, bool itemsOnly);
    // With a hit map: the rectangle (normalised) set to the item number.
    void fillHitRect(int x, int y, int w, int h, int item);
    // With a hit map: the mask's non-zero pixels copied onto it with their
    // top-left at the rectangle's, within the rectangle.
    void paintHitMask(const FCRect& rect, const FCVSurface& mask);
    // With a hit map: the pixels of the rectangle (under the mask's
    // non-zero pixels, when a mask is given) that hold the item number
    // set to 0; other items' pixels stay.
    void clearHitItem(int item, const FCRect& rect, const FCVSurface* mask);
    FCVSurface* getHitMap() const { return hitMap_.get(); }

    // Only for an item attached to no layer and a slot 0..255: the hit map
    // made when missing, the slot's item removed, the new one stored and
    // attached (FCLayerSelectItem::attach).
    void setSelectItem(int index, FCLayerSelectItem* item, int x, int y, int flags);
    // The item hidden, detached and the slot emptied; the owner told.
    void removeSelectItem(int index);
    // With a hit map: every slot emptied, then the map deleted.
    void removeAllSelectItems();
    // The item's nested operations; the new count (0 for an empty slot).
    int enableSelectItem(int index);
    int disableSelectItem(int index);
    int showSelectItem(int index);
    int hideSelectItem(int index);
    bool isSelectItemEnabled(int index);
    bool isSelectItemShown(int index);
    int getSelectItemValue(int index);
    int getSelectItemState(int index);
    // The item's state setter with (a, b ≠ 0).
    void setSelectItemValue(int index, int a, int b);
    // The same, then the item's state (−1 for an empty slot).
    int setSelectItemValueGetState(int index, int a, int b);
    void notifySelectItem(int index, int a, int b);
    int exchangeSelectItem(int index, void* data, int flag);
    // The item in the slot, or null (also outside 0..255).
    FCLayerSelectItem* getSelectItem(int index) const;

    // Pointer forwarding from the input wait (viewport coordinates; no
    // layer lock). Enter answers the item's answer (non-zero: the wait goes
    // on); press converts to view coordinates and asks an enabled item (an
    // empty slot answers 1; a disabled item, which only a hand-drawn map
    // leads to, cannot be chosen and answers 0); drag the same;
    // release answers the item number + 0x10000 when the item was
    // activated, else 0.
    int enterSelectItem(int index);
    void leaveSelectItem(int index);
    int pressSelectItem(int index, int x, int y);
    int dragSelectItem(int index, int x, int y);
    int releaseSelectItem(int index);
    // Asks the owner to capture the pointer for this layer's item.
    void captureSelectItem(int item);

    // The input-disable count: 0 takes hits. Disabling adds one and answers
    // the new count; enabling takes one (never below 0), or all with reset.
    int disableInput();
    int enableInput(bool reset);
    int getInputDisableCount();
    void setInputDisableCount(int count);

    // A 2 × 2 square at the item's hot point: when it lies wholly inside
    // the screen rectangle, point is its viewport position and true.
    bool getSelectItemPoint(int index, FCPoint& point);
    // getSelectItemPoint; otherwise, with flag 0x10000, the source
    // rectangle scrolls so that the item comes into view (vertically
    // first, then horizontally; put back when neither shows it). The owner
    // redraws the layer when the item is visible.
    bool makeSelectItemVisible(int index, FCPoint& point);

    // The item under the viewport point as layer index << 8 | item number,
    // or 0 (also for a hit on the layer itself with no item, when items
    // only is set, and for a disabled, hidden or level-0 layer).
    int hitTest(int x, int y);

    // ---- Links ----
    //
    // Layers linked to this one follow its moves (bit 0x1) and its level
    // (bit 0x2). A linked layer records the layer that linked it last.

    static constexpr std::uint32_t kLinkMove = 0x1;
    static constexpr std::uint32_t kLinkLevel = 0x2;
    // The notices exchanged through the owner.
    static constexpr int kNoticeLinked = 2;
    static constexpr int kNoticeUnlinked = 4;
    static constexpr int kNoticeGoing = 5;

    // Adds the link (or replaces its bits) and tells the linked layer;
    // bits 0 unlink. A link to this layer itself, or to a layer from which
    // this one can be reached, is refused (false): the walks over the links
    // would never end.
    bool link(int index, std::uint32_t bits);
    // Index −1: unlinkAll. Else, with notify, the linked layer is told;
    // the link goes.
    void unlink(int index, bool notify);
    // With notify every linked layer is told, in index order; all links go.
    void unlinkAll(bool notify);
    // With notify the layer that linked this one (when in use) drops its
    // link; linked-by becomes −1.
    void clearLinkedBy(bool notify);
    // clearLinkedBy, then unlinkAll.
    void clearLinks(bool notify);
    // A notice from another layer: 2 linked by it, 4 unlinked by it, 5 it
    // is going (the link to it goes).
    void onLinkNotify(int type, int from);
    // The linked layers that follow moves, then this layer, move by (dx,
    // dy). Links to layers no longer in use are dropped on the way.
    void moveBy(int dx, int dy);
    // With links: moveBy to (x, y); without: the screen rectangle's origin
    // becomes (x, y).
    void moveTo(int x, int y);
    const std::map<int, std::uint32_t>& getLinks() const { return links_; }
    int getLinkedBy() const { return linkedBy_; }

    // ---- State ----

    // The level 0 (invisible) .. 16 (opaque); the viewport clamps it first.
    // A forced-invisible layer stores 0; layers linked with bit 0x2 take
    // the same value.
    void setAlpha(int level);
    // on: flag 0x400000, and with apply a visible level goes to 0; off:
    // the flag cleared (the level is not restored).
    void setForcedInvisible(bool on, bool apply);
    int getLevel() const { return level_; }
    // Shown or hidden; the viewport's show and hide set it.
    void setVisible(bool visible) { visible_ = visible ? 1 : 0; }
    bool isVisible() const { return visible_ != 0; }
    void setPriority(int priority) { priority_ = priority; }

    FCLayerViewport* getOwner() const { return owner_; }
    // The owner's viewport lock, or null for a layer without an owner. The
    // items take it for what the input wait forwards without the layer's
    // lock: a press, a drag or a focus change that redraws an item or
    // changes its state.
    FCCriticalSection* getOwnerLock() const;
    int getIndex() const { return index_; }
    int getPriority() const { return priority_; }
    int getViewWidth() const { return viewWidth_; }
    int getViewHeight() const { return viewHeight_; }
    int getBrightness() const { return brightness_; }
    bool isItemsOnly() const { return itemsOnly_ != 0; }
    // Hits on the layer only through its items (its hit map), or by its
    // pixels again.
    void setItemsOnly(bool on) { itemsOnly_ = on ? 1 : 0; }
    unsigned getFlags() const { return flags_; }
    void setFlags(unsigned flags) { flags_ = flags; }
    const FCString& getTagText(int n) const { return tagTexts_[n == 0 ? 0 : 1]; }
    int getProxyIndex() const { return proxyIndex_; }
    // The clipper slot the layer is drawn through (−1 none).
    void setProxyIndex(int index) { proxyIndex_ = index; }
    scobjPalette& getPalette() { return palette_; }
    UxLayerSurface& getSurface() { return surface_; }
    UxLayerSurface* getSourceCopy() const { return sourceCopy_.get(); }
    FCVSurface* getMask() const { return mask_.get(); }

    // The owner's viewport lock (when the layer has an owner), then the
    // layer's lock; both held until it goes.
    class LayerLock {
    public:
        explicit LayerLock(FCLayerSurface& layer);
        LayerLock(const LayerLock&) = delete;
        LayerLock& operator=(const LayerLock&) = delete;

    private:
        FCLockPtr viewport_;
        FCLock layer_;
    };

    // The sort order of the viewport's priority list.
    bool operator>(const FCLayerSurface& other) const { return priority_ > other.priority_; }
    bool operator==(const FCLayerSurface& other) const { return this == &other; }

private:
    // The view, palette and placement of a freshly made or loaded picture,
    // and the transparent colour −1 taken from its corner.
    void finishCreate(int viewWidth, int viewHeight, int x, int y, int transparentColour, int level);
    void stretchSourceOver(bool highQuality);
    // Moves one axis of a scroll step; true when it left its range.
    static bool stepAxis(int& position, int& step, int maximum, int size, bool bounce, bool wrap);
    bool drawWrapped(FCVSurface24& dest, FCRect part);
    // picturePart from the area already cut to the layer's full rectangle.
    bool pictureWithin(FCRect& part, int& sx, int& sy);
    // The picture through the mask, the proxy or plainly.
    void blendPicture(UxLayerSurface& src, FCVSurface24& dest, int dx, int dy, int sx, int sy, int w, int h,
                      int level, int colour);
    // The in-use layer at index of the same owner, or null.
    FCLayerSurface* linkedLayer(int index) const;
    // The layer at target can be reached from the layer at from.
    bool reaches(int from, int target) const;
    // The layers linked with any of the bits; stale links are dropped.
    std::vector<FCLayerSurface*> followers(std::uint32_t bits);
    // A layer with a scaled source copy (its picture is the screen size).
    bool isScaled() const;
    // The picture's pixel is the transparent colour or has alpha 0.
    bool isTransparentAt(int x, int y) const;
    // makeSelectItemVisible without the redraw, under the layer lock.
    bool scrollToItem(int index, FCPoint& point);

    FCLayerViewport* owner_ = nullptr;
    int index_ = -1;
    FCRect screen_;
    int level_ = kOpaqueLevel;
    FCRect source_;
    int viewWidth_ = 0;
    int viewHeight_ = 0;
    scobjPalette palette_;
    int brightness_ = 100;
    UxLayerSurface surface_;
    FCRect placement_;
    int transparentColour_ = kNoTransparentColour;
    int visible_ = 0;
    int priority_ = 0;
    int scrollActive_ = 0;
    int scrollStartX_ = 0;
    int scrollStartY_ = 0;
    int scrollStepX_ = 0;
    int scrollStepY_ = 0;
    int scrollMode_ = 0;
    int scrollInterval_ = 0;
    int scrollCounter_ = 0;
    int hasAnimationAreas_ = 0;
    FCXList<LayerAnimationArea> animationAreas_;
    int inputDisableCount_ = 0;
    FCCriticalSection layerLock_;
    std::unique_ptr<FCVSurface> hitMap_;
    int itemsOnly_ = 0;
    FCLayerSelectItem* selectItems_[kItemSlots] = {};
    unsigned flags_ = 0;
    FCString tagTexts_[2];
    std::map<int, std::uint32_t> links_;
    int linkedBy_ = -1;
    std::unique_ptr<UxLayerSurface> blurCopy_;
    int blurFlags_ = -1;
    int blurRadius_ = 0;
    std::unique_ptr<UxLayerSurface> sourceCopy_;
    FCRect lastSource_;
    FCRect lastScreen_;
    std::unique_ptr<FCVSurface> mask_;
    std::unique_ptr<LayerPrintArea> printArea_;
    int proxyIndex_ = -1;
    FCOverlayLayers overlays_;
    std::map<int, std::unique_ptr<AnimationHolder>> animations_;
};
