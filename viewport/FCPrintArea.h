// FCPrintArea: a rectangular text area that draws into an 8-bit target: the
// 8-bit picture of a layer, the picture of a viewport window or a bare
// FCVSurface. It holds the font, eight colour slots, the print position in
// one of four writing directions, the line pitch, indent and end margin,
// the line-break character sets, a background for clearing, an optional
// character shadow, a click wait and the linked area cleared with it.
//
// Writing directions (binding bits 0x4 and 0x8; the code is what the
// position operations switch on):
//   code 1: characters rightwards, lines downwards, from the top left;
//   code 2: characters downwards, lines leftwards, from the top right;
//   code 4: characters leftwards, lines downwards, from the top right;
//   code 8: characters upwards, lines leftwards, from the bottom right.
//
// The operations that bind or hold the drawing context take the area's
// (recursive) lock for their whole run; the position operations run inside
// their callers' lock. The operations that clear, refresh, print or draw
// take the draw lock: bound to a layer, the viewport lock of the layer's
// owner first (the render thread composes the picture under it and calls
// into print areas from its ticks), then the area's own lock. No click wait
// holds either: a wait leaves the draw lock and takes it back after. Bound
// to a window, the area also holds the window's picture lock around each
// drawing into the window's picture (inside its own lock, never across a
// wait or an invalidation).
#pragma once

#include <atomic>
#include <cstdint>

#include "foundation/FCCriticalSection.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/FCXList.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"
#include "surface/FCVSurface.h"
#include "viewport/FCFont.h"
#include "viewport/FCHitret.h"
#include "viewport/FCPAConvertContainer.h"
#include "viewport/UxPrintableChar.h"

class FCLayerSurface;
class FCOutlineTextMetrics;
class FCOverlaySurface;
class LayerAnimationArea;
class UxPrintData;
class FCVWin;
class FCWaveDevice;
class UxLayerSurface;

class FCPrintArea {
public:
    // Binding flags.
    static constexpr pf::DWORD kBoundToLayer = 0x1;
    static constexpr pf::DWORD kThroughLayer = 0x2;
    static constexpr pf::DWORD kDirectionBits = 0xC;
    static constexpr pf::DWORD kRecordNextPosition = 0x20;
    static constexpr pf::DWORD kClipToCell = 0x40;
    static constexpr pf::DWORD kShadow = 0x80;
    static constexpr pf::DWORD kSideLine = 0x10000;
    static constexpr pf::DWORD kSideDecorations = 0x20000;
    static constexpr pf::DWORD kLineBreakRulesOff = 0x800000;
    // Direction codes.
    static constexpr int kRightDown = 1;
    static constexpr int kDownLeft = 2;
    static constexpr int kLeftDown = 4;
    static constexpr int kUpLeft = 8;
    // Layout flags.
    static constexpr pf::DWORD kAutoHome = 0x1;
    static constexpr pf::DWORD kCutLines = 0x100;
    static constexpr pf::DWORD kCentreLines = 0x200;
    static constexpr pf::DWORD kOutlined = 0x400;
    static constexpr pf::DWORD kBackgroundBox = 0x800;
    static constexpr pf::DWORD kReportPageFull = 0x1000;
    // Flags of clear.
    static constexpr pf::DWORD kClearRefresh = 0x2;
    static constexpr pf::DWORD kClearLinked = 0x100;
    // Results of CR.
    static constexpr int kNewLine = 0;
    static constexpr int kPageCleared = 1;
    static constexpr int kPageFull = 2;

    // Unbound; the font 16 pixels high, weight 400, no style, pitch and
    // family 1, charset 128, face "ＭＳ ゴシック", proof quality.
    FCPrintArea();
    virtual ~FCPrintArea();

    FCPrintArea(const FCPrintArea&) = delete;
    FCPrintArea& operator=(const FCPrintArea&) = delete;

    // ---- Binding ----

    // Unbinds and stores the layer. With throughLayer: bits 0x1 and 0x2,
    // true. Else bit 0x1, and the layer's picture becomes the target when
    // it is 8-bit (true), else false.
    bool setLayer(FCLayerSurface* layer, bool throughLayer);
    // Unbinds; an 8-bit picture becomes the target (true), anything else
    // leaves the area unbound (false).
    bool setLayerSurface(UxLayerSurface* surface);
    // Unbinds; the surface becomes the target.
    void setSurface(FCVSurface* surface);
    // Unbinds, stores the window and takes its picture as the target;
    // returns the previous window.
    FCVWin* setWindow(FCVWin* window);
    // Forgets the layer, window and target and clears the layer bits.
    void unbind();

    void setSoundDevice(FCWaveDevice* device) { soundDevice_ = device; }
    FCWaveDevice* getSoundDevice() const { return soundDevice_; }
    void setLinkedArea(FCPrintArea* area) { linkedArea_ = area; }
    FCPrintArea* getLinkedArea() const { return linkedArea_; }
    // Takes the other wait's callback and values, then this area's
    // rectangle and window.
    void setHitret(const FCHitret& hitret);
    FCHitret& getHitret() { return hitret_; }

    // ---- Settings ----

    // The text rectangle in target coordinates (normalised).
    void setArea(const FCRect& area);
    const FCRect& getArea() const { return area_; }
    // A background index other than 0 replaces the current background; the
    // background source becomes (x, y, x + w, y + h), normalised.
    void setBackground(pf::DWORD index, int x, int y, int w, int h);
    // The same with a background picture (not owned), which clearing tiles
    // over the area; null keeps the current background.
    void setBackground(FCVSurface* surface, int x, int y, int w, int h);
    // Sets the background index directly (0 included).
    void setBackgroundIndex(int index);
    int getBackgroundIndex() const { return backgroundIndex_; }
    FCVSurface* getBackgroundSurface() const { return backgroundSurface_; }
    const FCRect& getBackgroundSource() const { return backgroundSource_; }
    // Copies the target under the area (cut to the target) into the
    // background copy, which becomes the background. Returns 0.
    int backupBackground();
    FCVSurface& getBackgroundCopy() { return backgroundCopy_; }
    // Area (0, 0, 100, 100), position (0, 0), background index 0, and from
    // the other area: the line-break sets, its layout flags added, its font,
    // its line pitch when above 0 and its colours.
    void copySettings(const FCPrintArea& other);

    void setStartOffset(int x, int y) { startOffset_ = FCPoint(x, y); }
    const FCPoint& getStartOffset() const { return startOffset_; }
    // The indent (end false) or the end margin (end true); returns the old
    // value.
    int setMargin(int value, bool end);
    int getIndent() const { return indent_; }
    int getEndMargin() const { return endMargin_; }
    void setHitWaitParameter(int time) { clickWaitTime_ = time; }
    int getHitWaitParameter() const { return clickWaitTime_; }
    // Values of 0 or less are ignored; returns the old pitch.
    int setLinePitch(int pitch);
    int getLinePitch() const { return linePitch_; }
    void setLayoutFlags(pf::DWORD flags) { layoutFlags_ = flags; }
    void setLayoutFlag(pf::DWORD mask, bool on) { layoutFlags_ = on ? (layoutFlags_ | mask) : (layoutFlags_ & ~mask); }
    pf::DWORD getLayoutFlags() const { return layoutFlags_; }
    bool isAutoHome() const { return (layoutFlags_ & kAutoHome) != 0; }
    bool isOutlined() const { return (layoutFlags_ & kOutlined) != 0; }
    void setNoLineStart(const FCString& set) { noLineStart_ = set; }
    void setNoLineEnd(const FCString& set) { noLineEnd_ = set; }
    const FCString& getNoLineStart() const { return noLineStart_; }
    const FCString& getNoLineEnd() const { return noLineEnd_; }
    void setGlyphMode(bool on) { glyphMode_ = on; }
    bool isGlyphMode() const { return glyphMode_; }

    // Colours, 0x00BBGGRR; slots 0..7 (others ignored, read as 0).
    void setTextColor(int slot, pf::COLORREF colour);
    void setOutlineColor(int slot, pf::COLORREF colour);
    pf::COLORREF getTextColor(int slot) const;
    pf::COLORREF getOutlineColor(int slot) const;
    void setBackgroundColor(pf::COLORREF colour) { backgroundColour_ = colour; }
    pf::COLORREF getBackgroundColor() const { return backgroundColour_; }
    // The text colours from slot on, up to slot 7, into table from entry on,
    // each as B, G, R, 0. Returns the number copied.
    int getColors(pf::RGBQUAD* table, int entry, int slot) const;

    // ---- Font ----

    // Proof quality; size (as a character height), weight, pitch and
    // family and charset each when 0 or more; the face when given and
    // shorter than 32 bytes; the style when not −1 (bit 0 underline, 1
    // strike-out, 2 italic). Then the font is made again.
    pf::HFONT setFont(int size, int weight, int style, int pitchAndFamily, int charset, const char* face);
    // Each switch: 1 sets the style, 0 clears it, others keep it; then
    // setFont (size, weight, style, −1, −1, no face).
    pf::HFONT setFontStyle(int size, int weight, int underline, int strikeOut, int italic);
    // setFontStyle with size −1.
    pf::HFONT setFontWeightStyle(int weight, bool underline, bool strikeOut, bool italic);
    FCFont& getFont() { return font_; }
    const FCFont& getFont() const { return font_; }

    // ---- Direction and position ----

    // The direction code of the binding bits, and its setter (1, 2, 4, 8;
    // others leave it).
    int direction() const;
    void setDirection(int code);
    // The start position for the direction; true when it lay inside the
    // area (else it is moved to the direction's corner).
    bool startPosition(int* x, int* y, int direction) const;
    // Moves a point outside the area to the direction's corner, with a
    // debug text; true when it had to be moved.
    bool correctPosition(int* x, int* y, int direction) const;
    // Position ← start position; the indent becomes 0 when the start had to
    // be corrected.
    void home();
    // home when layout bit 0x1 is set.
    void homeIfAutoHome();
    bool isAtStart() const;
    // The point, corrected for the direction, becomes the position.
    void setPosition(const FCPoint& point);
    // Sets the position from a point measured from the direction's start
    // corner: along the characters' way and across it in the lines' way.
    void setPrintPos(int along, int across);
    // The print start when asked, else the position.
    void getPosition(int* x, int* y, bool printStart) const;
    const FCPoint& getPosition() const { return position_; }
    void setPrintStart(const FCPoint& point) { printStart_ = point; }
    const FCPoint& getRecordedPosition() const { return recordedPosition_; }
    void setRecordedPosition(const FCPoint& point) { recordedPosition_ = point; }
    // With true: the start position's x (y) when it lies inside the area
    // that way, else the area's left (top). With false: the left (top).
    int currentX(bool start) const;
    int currentY(bool start) const;
    // A new line: 0 started, 1 the page was full and has been cleared after
    // a click (on wait, or the area's own click wait when null), 2 the page
    // is full and that is reported (flags or the layout flags hold 0x1000).
    int CR(FCHitret* wait, pf::DWORD flags);
    // CR (no wait object, 0x1000).
    int CR() { return CR(nullptr, kReportPageFull); }
    // Moves the position by a character of w × h; with wrap a move to or
    // past the far edge starts a new line (the result is then CR's). Else
    // the moved coordinate.
    int advance(int w, int h, bool wrap);
    // The last cell's height in vertical writing, else the font's height.
    int lineExtent() const;
    // True when a line started at (x, y) would not fit in the area.
    bool isLineOutside(int x, int y, int direction) const;
    void setLastCellSize(const FCSize& size) { lastCellSize_ = size; }
    const FCSize& getLastCellSize() const { return lastCellSize_; }

    // ---- Clearing, refresh, waits ----

    // With a target: the background fills the area (a picture is tiled);
    // 0x2 then refresh; 0x100 clears the linked area with the same flags
    // (homing it when its layout bit 0x1 is set); finally home. With a
    // target or without, the characters held back by a print job are
    // dropped (the held-back count becomes 0).
    void clear(pf::DWORD flags);
    void clearArea(bool linked, bool refresh);
    // Brings the shadow up to date and invalidates the area.
    void refresh();
    // With the shadow on and an 8-bit layer bound: the layer's overlay of
    // the shadow id, made afresh from the layer picture (drawn below the
    // layer at the shadow offset, every palette entry the shadow colour,
    // shown with nibble blending) when it is missing or its size differs
    // from the picture's. Null otherwise.
    FCOverlaySurface* prepareShadowOverlay();
    // Copies the rectangle of the layer picture (null: all of it) into the
    // shadow overlay at the same place, making the overlay when needed.
    void copyToShadow(const FCRect* rect);
    // Click wait over the area (time −1), home, clear (0x102).
    void waitAndClear();
    // Click wait over the area with the time; its result.
    int waitHit(int time);
    // Shadow on, with its colour (0x00RRGGBB) and offset.
    void setOverlayOutput(pf::DWORD colour, int x, int y);
    // Shifts the print manager's link rectangles for the shadow.
    void adjustLinkRects(FCRect& main, FCRect& second, FCRect& third, bool shift) const;
    // Invalidates the rectangle on the bound window, if any.
    void invalidateWindow(const FCRect& rect);

    // ---- Drawing context ----

    // With a target, the first level takes the target's context and selects
    // the font, transparent background and the text colour of slot 0.
    pf::HDC beginDraw();
    // One level down; the last restores the selections and gives the
    // context back. Returns the remaining level.
    int endDraw();
    int getDrawLevel() const { return drawLevel_; }

    // ---- Images ----
    // Each draws at the position into the target, invalidates the drawn
    // rectangle on the window and advances the position by its size. The
    // source rectangle empty means the whole source. Key −2 copies
    // opaquely, −1 keys the source's top-left pixel, others name the key.
    // Clipping shortens the image to the area's right and bottom.

    void putSurface(const FCVSurface* src, const FCRect& srcRect, int key, bool clip, bool waitClear);
    void putSurfaceOpaque(const FCVSurface* src, const FCRect& srcRect, bool clip, bool waitClear);
    // A file that does not exist draws nothing.
    void putImageFile(const char* fileName, int key, bool clip, bool waitClear);
    void putImageFile(const FCString& fileName, int key, bool clip, bool waitClear);
    void putImageFileOpaque(const char* fileName, bool clip, bool waitClear);
    void putImageFileOpaque(const FCString& fileName, bool clip, bool waitClear);
    // No clipping, no wrap, no wait.
    void putImage(const FCVSurface* src, const FCRect& srcRect, int key);

    // ---- Colours and glyphs ----

    // Kind 1: outline colour number index; kind 2: the background colour
    // and, for an index of 0 or more, the background entry (0 becomes 1, 16
    // or more 15); any other kind: text colour number index. For text and
    // outline colours an index outside 0..7 means 0. Returns the index.
    int setColor(int kind, pf::COLORREF colour, int index);
    // Selects the colour slot (clamped to 0..7); returns slot × 16.
    int setColorIndex(int slot);
    // In glyph mode, the current slot's entries of the target's palette:
    // its solid entries, its blend ramp and the background-box entries.
    void updatePalette();
    // The palette index a coverage level v (0..16) of a plain glyph takes
    // in the current layout, m being the strongest neighbour of a pixel of
    // level 0; −1 leaves the pixel untouched. The immediate form (character
    // images use drawChar's forms).
    int levelToIndex(int v, int m) const;
    // Text at (x, y) into the target: glyph output in glyph mode, else GDI
    // text output on the area's drawing context.
    void textOut(int x, int y, const char* text, int length);
    // Glyph output of a run of text at (x, y), the run's top left corner.
    void drawGlyphText(int x, int y, const char* text, int length);
    // Draws a built character at the position, which moves on; the drawn
    // rectangle (viewport coordinates) is added to dirty. Only for an area
    // bound to a layer with an 8-bit picture.
    void drawChar(const UxPrintableChar& character, FCRect& dirty);
    // The glyph scratch grown to at least size bytes (it only grows); null
    // when it cannot be.
    pf::BYTE* reserveGlyphScratch(pf::DWORD size);
    // The dotted side line (binding bit 0x10000) and the side decorations
    // (0x20000) of prepared characters, and the side line's value.
    void setSideLine(bool on) { setBindFlag(kSideLine, on); }
    void setSideDecorations(bool on) { setBindFlag(kSideDecorations, on); }
    void setSideLineLevel(pf::BYTE level) { sideLineLevel_ = level; }

    // Holds the area's drawing context for a scope.
    class DrawScope {
    public:
        explicit DrawScope(FCPrintArea& area) : area_(area), dc_(area.beginDraw()) {}
        ~DrawScope() { area_.endDraw(); }
        DrawScope(const DrawScope&) = delete;
        DrawScope& operator=(const DrawScope&) = delete;
        pf::HDC dc() const { return dc_; }

    private:
        FCPrintArea& area_;
        pf::HDC dc_;
    };

    // ---- Text printing ----

    // Print flags.
    static constexpr pf::DWORD kPrintWait = 0x1;
    static constexpr pf::DWORD kPrintRefresh = 0x2;

    // Prints a whole text at the position with the replacements, line
    // fitting and the line-break rules; page breaks wait on wait (null: the
    // area's own click wait). A voice file plays on the sound device, else
    // an animation runs, while it prints. 0, or 2 when a page became full
    // and the area reports that (layout flag 0x1000).
    int print(const char* text, FCHitret* wait, const char* voice, LayerAnimationArea* animation, pf::DWORD flags);
    // print (text, none, none, none, 0x2).
    int printText(const char* text);
    // The print flags of the forms below and of the scenario wrappers: the
    // click wait and clear after printing (and the refresh) when wait is
    // set, else only the refresh.
    static pf::DWORD printFlags(bool wait) { return wait ? kPrintWait | kPrintRefresh : kPrintRefresh; }
    // The position set to (x, y) (corrected for the direction), then print
    // with the area's own click wait, no voice and no animation; the
    // position and the print are one step under the area's lock.
    int printAt(const char* text, int x, int y, bool wait);
    // print with the voice file (or, without a voice that can play, the
    // animation) and the area's own click wait.
    int printWithVoice(const char* text, const char* voice, LayerAnimationArea* animation, bool wait);
    // print with the click wait given (null: the area's own) for its page
    // breaks and its final wait.
    int printWait(const char* text, FCHitret* clickWait, bool wait);
    void addConversion(const FCString& from, const FCString& to);
    void clearConversions();
    // Replaces, in the order they were added, every occurrence of each from
    // text.
    void applyConversions(FCString& text) const;
    int getConversionCount() const { return conversions_.getCount(); }
    // Whether the code is in the no-line-end set (lineEnd) or the
    // no-line-start set; always false while the rules are suspended.
    bool isKinsokuChar(int code, bool lineEnd) const;
    // The same no-line-start test for the character at the pointer.
    bool isLineStartForbidden(const char* text) const;
    // n, or n − 1 when the n-th byte would split a double-byte character of
    // the text; 0 for n ≤ 0.
    static int fitBytes(const char* text, int n);
    // The size of a text in the area's font: without layout its GDI extent
    // (both grown by 2 for outlined text); with layout the size of its lines
    // of prepared-character cells. 0 × 0 without a target.
    FCSize getTextExtent(pf::SIZE* size, const char* text, bool layout);
    // The extent the text takes when laid out in the area's width (height
    // in vertical writing); with flag 0x1 true when that exceeds the area.
    // False (extent untouched) without a target.
    bool measureLayout(const char* text, pf::DWORD flags, int extent[2]);

    // ---- Timed printing: the pool of prepared characters ----

    // n new characters, owned by the list of all characters and queued as
    // free.
    void allocChars(int n);
    // The line's characters, trimmed to the image limit, go to the end of
    // the free queue; the line is emptied.
    void recycleChars(FCXList<UxPrintableChar>& line);
    // The image limit from the font size and the cell margins.
    int updateImageLimit();
    int getImageLimit() const { return imageLimit_; }
    // Prepares the next line of a print job: 0 nothing prepared, 1 the text
    // is used up, 2 the line ended and text remains.
    int prepareGlyphs(UxPrintData& job);
    int getHeldBackCount() const { return heldBackCount_; }
    void setHeldBackCount(int count) { heldBackCount_ = count; }
    int getCharCount() const { return allChars_.getCount(); }
    FCXList<UxPrintableChar>& getFreeChars() { return freeChars_; }

    // ---- Accessors ----

    pf::DWORD getBindFlags() const { return bindFlags_; }
    // All bits of the mask set.
    bool hasBindFlags(pf::DWORD mask) const { return (bindFlags_ & mask) == mask; }
    // Any of bits 16..23 set.
    bool hasDecorationFlags() const { return (bindFlags_ & 0xFF0000) != 0; }
    bool isRecordingNextPosition() const { return (bindFlags_ & kRecordNextPosition) != 0; }
    void setRecordNextPosition(bool on) { setBindFlag(kRecordNextPosition, on); }
    bool isClipToCell() const { return (bindFlags_ & kClipToCell) != 0; }
    bool isShadowOn() const { return (bindFlags_ & kShadow) != 0; }
    void setShadow(bool on) { setBindFlag(kShadow, on); }
    bool isLineBreakRulesOff() const { return (bindFlags_ & kLineBreakRulesOff) != 0; }
    void setLineBreakRulesOff(bool on) { setBindFlag(kLineBreakRulesOff, on); }
    FCLayerSurface* getLayer() const { return layer_; }
    bool isLayerSurface8() const;
    FCVWin* getWindow() const { return window_; }
    FCVSurface* getTarget() const { return target_; }
    bool hasTarget() const { return target_ != nullptr; }
    bool hasWindow() const { return window_ != nullptr; }
    bool hasLinkedArea() const { return linkedArea_ != nullptr; }
    bool isTarget(const FCVSurface* surface) const { return surface != nullptr && surface == target_; }
    bool isTarget(const UxLayerSurface* surface) const;
    int getShadowOverlayId() const { return shadowOverlayId_; }
    FCPoint getShadowOffset() const { return FCPoint(shadowX_, shadowY_); }
    pf::DWORD getShadowColor() const { return shadowColour_; }
    // Offsets by index 0..3; other indexes give 0.
    int getDecorationOffset(int index) const;
    void setDecorationOffset(int index, int value);
    int getDecorationKind() const { return decorationKind_; }
    bool isDecorationFirst() const { return (decorationKind_ & 1) != 0; }
    void setDecorationKind(int kind) { decorationKind_ = kind; }
    pf::BYTE* getGlyphScratch() const { return glyphScratch_; }
    pf::DWORD getGlyphScratchSize() const { return glyphScratchSize_; }
    pf::BYTE getSideLineLevel() const { return sideLineLevel_; }
    int getBackgroundEntry() const { return backgroundEntry_; }
    int getColorSlotBase() const { return colourSlotBase_; }
    FCCriticalSection& getLock() { return lock_; }

private:
    // The draw lock for a scope. A thread that holds it already takes
    // nothing more, so that a wait can leave it whole.
    class DrawLock {
    public:
        explicit DrawLock(FCPrintArea& area);
        ~DrawLock();
        DrawLock(const DrawLock&) = delete;
        DrawLock& operator=(const DrawLock&) = delete;

    private:
        FCPrintArea& area_;
        bool taken_ = false;
    };
    // Leaves the draw lock that the calling thread holds for a scope (a
    // click wait) and takes it back at its end; nothing when the thread
    // does not hold it.
    class WaitUnlock {
    public:
        explicit WaitUnlock(FCPrintArea& area);
        ~WaitUnlock();
        WaitUnlock(const WaitUnlock&) = delete;
        WaitUnlock& operator=(const WaitUnlock&) = delete;

    private:
        FCPrintArea& area_;
        FCCriticalSection* viewport_ = nullptr;
        bool held_ = false;
    };
    // The viewport lock of the bound layer's owner; null when the area is
    // bound to no layer of a viewport.
    FCCriticalSection* ownerLock() const;
    // Takes the owner's viewport lock, then the area's, both once; the
    // owner is looked at again under the area's lock, and the two are taken
    // anew when the binding changed meanwhile.
    void enterDrawLock();
    // Takes them back after a wait: the viewport lock held before it.
    void reenterDrawLock(FCCriticalSection* viewport);
    void leaveDrawLock();
    bool holdsDrawLock() const;
    // The click wait on wait over the area, outside the draw lock.
    int clickWait(FCHitret& wait, int time);
    void setBindFlag(pf::DWORD mask, bool on) { bindFlags_ = on ? (bindFlags_ | mask) : (bindFlags_ & ~mask); }
    // The bound window's picture lock; null when the target is no window's
    // picture.
    FCCriticalSection* pictureLock() const;
    // The direction's corner of the area.
    void cornerOf(int direction, int* x, int* y) const;
    // The image operations' common part.
    void drawImage(const FCVSurface& src, const FCRect& srcRect, int key, bool clip, bool wrap, bool waitClear);
    void loadAndDraw(const char* fileName, int key, bool clip, bool waitClear);
    // What a print call started: its voice on the device, else its
    // animation.
    struct PrintSound {
        FCWaveDevice* device;
        const char* voice;
        LayerAnimationArea* animation;
    };
    // print once the sound started, which stops after the final click wait.
    int printStarted(const char* text, FCHitret* wait, pf::DWORD flags, const PrintSound& sound);
    // The lines of print after the replacements; its result.
    int printLines(const char* text, FCHitret* wait);
    // One piece of a print call at the position (the outline by GDI when
    // glyph mode is off).
    void drawPiece(const char* text, int length);
    // Where the remaining text of a line that overflows is broken: after
    // the bytes that fit, moved back by the line-break rules.
    const char* breakPoint(const char* start, const char* fitEnd) const;

    pf::DWORD bindFlags_ = kClipToCell;
    FCLayerSurface* layer_ = nullptr;
    FCVWin* window_ = nullptr;
    FCVSurface* target_ = nullptr;
    int shadowOverlayId_ = 255;
    int shadowX_ = 2;
    int shadowY_ = 2;
    pf::DWORD shadowColour_ = 0x202020;
    int decorationOffsets_[4] = {0, 0, 0, 0};
    int decorationKind_ = 0;
    FCSize lastCellSize_;
    pf::BYTE* glyphScratch_ = nullptr;
    pf::DWORD glyphScratchSize_ = 0;
    int heldBackCount_ = 0;
    int imageLimit_ = -1;
    FCWaveDevice* soundDevice_ = nullptr;
    FCHitret hitret_;
    FCPrintArea* linkedArea_ = nullptr;
    FCCriticalSection lock_;
    // The thread that holds the draw lock (0: none), and the viewport lock
    // it took with it; written by the holder under lock_.
    std::atomic<pf::DWORD> drawLockOwner_{0};
    FCCriticalSection* drawLockViewport_ = nullptr;
    FCVSurface backgroundCopy_;
    FCRect area_;
    FCPoint position_;
    FCPoint startOffset_;
    int linePitch_ = 20;
    int indent_ = 0;
    int endMargin_ = 0;
    pf::DWORD layoutFlags_ = 0;
    // The background: a picture when one is set, else the index.
    int backgroundIndex_ = 255;
    FCVSurface* backgroundSurface_ = nullptr;
    FCRect backgroundSource_;
    FCFont font_;
    pf::COLORREF textColours_[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    pf::COLORREF outlineColours_[8] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                       0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    pf::COLORREF backgroundColour_ = 0;
    int backgroundEntry_ = 6;
    FCString noLineStart_;
    FCString noLineEnd_;
    int clickWaitTime_ = -1;
    pf::BYTE sideLineLevel_ = 8;
    bool glyphMode_ = false;
    int colourSlotBase_ = 0;
    pf::HDC drawContext_ = nullptr;
    FCVSurface* drawSurface_ = nullptr;
    int drawLevel_ = 0;
    FCPoint printStart_;
    FCPoint recordedPosition_;
    // Set while clear runs, so that areas linked in a ring clear once.
    bool clearing_ = false;

    // A clip of glyph and text output (empty: the target only), set while a
    // character too wide for an empty line is printed into the area.
    FCRect outputClip_;
    // Set by print until its first piece records the print start.
    bool printStartPending_ = false;
    // Every prepared character ever made (owning), then the free ones, the
    // held-back characters at the front (not owning), and the replacements.
    FCXList<UxPrintableChar> allChars_;
    FCXList<UxPrintableChar> freeChars_;
    FCXList<FCPAConvertContainer> conversions_;
};
