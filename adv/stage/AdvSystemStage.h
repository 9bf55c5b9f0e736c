// AdvSystemStage: the adventure system's stage: the base picture drawn with
// transitions and its record, the picture loads and filters, the work and
// composite surfaces, the blurred background, stills, colour fades, masks,
// billboards, clips and zooms, the main viewport's clippers and view clip,
// the layer table and the print sockets. The render thread reads the work
// surface while a magnify effect runs and the blur work while a blur draw
// runs: both change only after those effects have ended.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "adv/AdvSystemContext.h"
#include "adv/UxAdvSystem.h"
#include "adv/stage/CgState.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "surface/FCVSurface24.h"
#include "viewport/LayerViewportClippers.h"

class AdvSystemStaging;

class AdvSystemStage {
public:
    using DrawZoomParams = UxAdvSystem::DrawZoomParams;
    using LayerManager = UxAdvSystem::LayerManager;
    using RB_PARAMS_ = UxAdvSystem::RB_PARAMS_;

    explicit AdvSystemStage(const AdvSystemContext& context) : context_(context) {}

    AdvSystemStage(const AdvSystemStage&) = delete;
    AdvSystemStage& operator=(const AdvSystemStage&) = delete;

    // The system's members of the same names answer from here (see
    // UxAdvSystem.h for what each does).

    // Drawing pictures.
    void draw(int id, int kind, int param, pf::ULONG time, pf::ULONG key, int x, int y, const FCRect* region, int width,
              int height, int flags, pf::ULONG soundFlags, int blur);
    void draw(const char* file, int kind, int param, pf::ULONG time, pf::ULONG key, pf::ULONG flags);
    void paint(pf::ULONG colour, int kind, int param, pf::ULONG time, int flags);
    void drawFadeCg(int id, pf::ULONG time, int x, int y, int w, int h);
    void fadeOutCg(pf::ULONG time, pf::ULONG colour, pf::ULONG soundFlags, pf::ULONG soundTime);
    void fadeOutCg(pf::ULONG time, pf::ULONG colour, AdvServices::Character& c);
    void fadeOutCg(pf::ULONG time, pf::ULONG colour, AdvServices::Character& c1, AdvServices::Character& c2);
    void cutOutCg(pf::ULONG colour, bool music);
    void cutOutCg(pf::ULONG ignored, pf::ULONG colour, AdvServices::Character& c);
    void cutOutCg(pf::ULONG ignored, pf::ULONG colour, AdvServices::Character& c1, AdvServices::Character& c2);
    // The base behaviour of the system's virtual videoCallback.
    void videoCallback(int phase, pf::ULONG picture, int layer);
    bool uty_createSurface(FCVSurface24& s, int id, pf::ULONG key, pf::ULONG loadFlags);
    bool uty_createSurface(FCVSurface24& s, const char* file, pf::ULONG key, pf::ULONG loadFlags);
    bool uty_createSurface(UxLayerSurface& s, const char* file, pf::ULONG key, pf::ULONG loadFlags);
    static void correctDrawSrcRect(FCRect& region, int flags, int width, int height);
    void surfaceFilter(FCVSurface24& s, int flags, int x, int y, int w, int h, int blur);
    void initScrDraw();
    CgState& cgState() { return cgState_; }
    const CgState& cgState() const { return cgState_; }
    bool isScaledDraw() const { return scaled_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    // The layer table.
    LayerManager& layerManager() { return layers_; }
    const LayerManager& layerManager() const { return layers_; }

    // Stills, fades, blinks and moves.
    void still(int l0, int l1, int l2, int l3, int l4, int l5);
    void still_notRemove(int l0, int l1, int l2, int l3, int l4, int l5);
    void still(const int* list);
    void still_range(int first, int last);
    void enterStill(int l0, int l1, int l2, int l3, int l4, int l5);
    void leaveStill(bool restore, pf::ULONG time, int id);
    bool isStillActive() const { return stillWork_ != nullptr; }
    // The still work surface deleted, no stored layers.
    void destroyStillWork();
    void fade(int layer, int level, pf::ULONG time);
    void xfade(pf::ULONG time, int layerIn, int layerOut, int level);
    void fadeOut(pf::ULONG time, pf::ULONG colour, int layer, int level);
    bool fadeIn(pf::ULONG time, int layer);
    void enterFade(pf::ULONG time, int layer, int level);
    void leaveFade();
    void exitPbP(int layer);
    void enterBlink(int layer, pf::ULONG a, pf::ULONG b, int c, pf::ULONG d, int e, pf::ULONG f);
    void leaveBlink(bool destroyLayers);
    void enterMove(pf::ULONG time, int layer, int x, int y, int curve);
    void leaveMove(int layer, bool wait, pf::ULONG time, int x, int y, int curve);

    // Masks.
    void enterMask(int id, int layer);
    void leaveMask(int layer, pf::ULONG time);
    void enterMaskTB(int layer, pf::ULONG colour, pf::ULONG time);
    void enterMaskLR(int layer, pf::ULONG colour, pf::ULONG time);
    void leaveMaskTB(int layer, pf::ULONG time);
    void leaveMaskLR(int layer, pf::ULONG time);
    void maskDraw(int id, int maskId, int param, pf::ULONG time, pf::ULONG key, int x, int y, int maskX, int maskY,
                  int flags, const FCRect* region, pf::ULONG soundFlags);
    // maskDraw's mask brought to the view: the 8-bit mask into target and
    // the offset used; false when the mask is used as it is.
    bool fitMaskToView(FCVSurface& mask, FCVSurface& target, int flags, int maskX, int maskY, int& offsetX,
                       int& offsetY) const;

    // Billboards.
    void billboard(int layer, const char* file, int x, int y, pf::ULONG time, int kind, int level, pf::ULONG key,
                   int transparent, int flags, pf::ULONG tint, int srcX, int srcY, int srcW, int srcH, int w, int h);
    void billboard(int layer, int id, int x, int y, pf::ULONG time, int kind, int level, int transparent, int flags,
                   pf::ULONG tint, int srcX, int srcY, int srcW, int srcH, int w, int h);
    void billboard(int layer, unsigned char index, pf::ULONG colour, int x, int y, int w, int h, pf::ULONG time,
                   int kind, int level, int transparent, int flags, pf::ULONG tint, const char* paletteFile);
    void billboard(int layer, FCNList<UxPairInt>& ranges, int x, int y, int w, int h, pf::ULONG time, int kind,
                   int level, int transparent, int flags, pf::ULONG tint, int refLayer, int srcX, int srcY, int srcW,
                   int srcH);
    void billboard(int layer, FCNList<int>& layers, int x, int y, int w, int h, pf::ULONG time, int kind, int level,
                   int transparent, int flags, pf::ULONG tint);
    void delayBillboard(int layer, const char* file, int x, int y, pf::ULONG fadeIn, pf::ULONG hold, pf::ULONG fadeOut,
                        int slot, int level, int flags, pf::ULONG tint, pf::ULONG key);
    void delayBillboard(int layer, int id, int x, int y, pf::ULONG fadeIn, pf::ULONG hold, pf::ULONG fadeOut, int slot,
                        int level, int flags, pf::ULONG tint);
    void poweredByPelorin(int layer, const char* file, int x, int y);
    bool isPoweredByPelorinShown() const { return logoShown_; }
    void removeBillboard(int layer, pf::ULONG time, bool hideThroughScheduler, const char* file);
    void removeBillboardEx(int layer, pf::ULONG flags, pf::ULONG time, const char* file);
    void removeBillboardEx(const RB_PARAMS_& params);
    // removeBillboardEx's ways out, which leave the layer in use: the alpha
    // transition through the file (the record form adds the inverted
    // mask); the delta animation played over the layer to its end; the
    // move off the screen in the direction.
    void wipeOutBillboard(int layer, pf::ULONG time, const char* file, pf::ULONG flags, bool record);
    void playOutBillboard(int layer, const char* file, pf::ULONG wait);
    void moveOutBillboard(int layer, pf::ULONG time, int curve, int direction);
    void setSurfaceProperty(UxLayerSurface& s, int flags, pf::ULONG tint, int blur);
    void setSurfaceProperty(FCLayerSurface& layer, int flags, pf::ULONG tint, int blur);

    // Filters.
    static void surfaceFilter(const FCXList<UxFilterParams>& list, FCVSurface24* s);
    static void surfaceFilter(const FCXList<UxFilterParams>& list, FCVSurface* s);
    static void surfaceFilter(const FCXList<UxFilterParams>& list, FCVSurface24* s, unsigned long flags);
    static void surfaceFilter(const FCXList<UxFilterParams>& list, FCVSurface* s, unsigned long flags);
    static void surfaceFilter(const FCXList<UxFilterParams>& list, UxLayerSurface* s, unsigned long flags);
    static void surfaceFilter(const FCXList<UxFilterParams>& list, FCVSurface24* s, unsigned long flags, int x, int y,
                              int w, int h);
    static void surfaceFilter(const FCXList<UxFilterParams>& list, FCVSurface* s, unsigned long flags, int x, int y,
                              int w, int h);
    static void surfaceFilter(const FCXList<UxFilterParams>& list, UxLayerSurface* s, unsigned long flags, int x, int y,
                              int w, int h);
    void layerFilter(UxFilterParams* params, FCRect* area);
    void halfAlpha(FCVSurface& s, FCRect* rect, int shift) const;
    void halfAlpha(UxLayerSurface& s, FCRect* rect, int shift) const;
    void halfAlpha(int layer);

    // Work and composite surfaces, view size.
    FCVSurface24& workSurface() { return workSurface_; }
    bool isPrepareWork24() const;
    void createWork24(int w, int h);
    void createWork24(FCDib& dib, pf::ULONG loadFlags);
    void createWork24(const char* file, pf::ULONG loadFlags, pf::ULONG key, bool unused);
    void destroyWork24();
    void createWorkSurface(int id, int x, int y, int w, int h, int key, int filterFlags, bool count);
    void createCompositeSurface(const char* file, int x, int y, int w, int h, pf::ULONG flags);
    void drawCompositeSurface(FCVSurface& s);
    void drawCompositeSurface(FCVSurface24& s);
    void updateCompositeSurface(bool intoWork);
    void destroyCompositeSurface() { composite_.reset(); }
    FCVSurface24* getCompositeWork() const { return composite_.get(); }
    const FCRect& getCompositeRect() const { return compositeRect_; }
    static FCRect mapClipToWindow(const FCRect& area, const FCRect& clip, int clientWidth, int clientHeight);
    void setValidRect(int x, int y, int w, int h);
    void correctValidRectH(int a, int b);

    // Blurred background, colour filter, Parax2 areas.
    static int blurKernelSize(int type, pf::ULONG flags);
    void enterBlur(int slot, int unused, int time, int type, pf::ULONG flags);
    void enterBlur(int slot, int unused, int time, bool fromView, const int* params);
    void leaveBlur(int slot, bool release);
    void createBlurBase(const FCVSurface24& source);
    void createBlurWork(int w, int h);
    void execBlur(FCVSurface24& target, int size, bool rebuild);
    void execBlur(FCVSurface24& target, const int* params);
    void releaseBlur() { blurBase_.reset(); }
    bool isEnableBlurBase() const { return blurBase_ != nullptr; }
    const FCVSurface24& blurWork() const { return blurWork_; }
    int getGaussBlurType() const;
    void setGaussBlurType(int type);
    void clearColorFilter();
    void saveColorFilter();
    void setParax2Area(int a, int b, const FCRect& rect);
    bool checkParax2Area(int a, int b, const FCRect& rect, bool ignore) const;
    void clearParax2Area();

    // Clips and zoom.
    FCRect& clipRect() { return clipRect_; }
    const FCRect& clipRect() const { return clipRect_; }
    const FCRect& getScaledClipRect() const { return scaledClipRect_; }
    void prepareClip(const char* file, int x, int y, int w, int h, pf::ULONG key);
    void prepareClip(int id, int x, int y, int w, int h);
    void releaseClip();
    void resamplingClip(bool redraw, int mode);
    void enterClip(int x, int y, int w, int h, pf::ULONG time, bool async, int blur, int curve, bool clipFlag,
                   int flags);
    int leaveClip(bool abort, bool restore, FCRect* back, pf::ULONG time, int blur, int curve, bool clipFlag);
    void clip(int x, int y, int w, int h, pf::ULONG time, int blur, int curve, bool clipFlag, int flags);
    // The clip rectangle moved to rect (normalised) and shown at once: that
    // part of the work surface resampled over the base picture, the event
    // clippers following it, the region recorded. No magnify effect and no
    // wait, so the render thread may ask inside the scheduler's tick.
    // Nothing while the work surface is not prepared.
    void clipAtOnce(const FCRect& rect);
    void enterClipBg(int x, int w, pf::ULONG time, int blur, int curve);
    // The base behaviour of the system's virtual calcClipBg.
    void calcClipBg(int x, int& y, int w, int& h) const;
    bool isClip() const;
    bool isClipEnd() const;
    void drawZoom(const DrawZoomParams& p);
    void zoomFade(pf::ULONG time, int x, int y, int w, int h, pf::ULONG colour, int curve);
    void drawZoomFade(int newPicture, pf::ULONG time, const FCRect& rect, int blur, int curve, int layer, int picture);
    // The screen into the work surface; the work surface back to its
    // placeholder; both with the clip over the whole client area.
    void enterBackup();
    void leaveBackup();
    // Ends a running magnify effect without waiting, before the work
    // surface it reads changes.
    void endMagnify();
    // leaveClip's record: the picture record's region from the clip.
    void recordClipRegion();
    // The window's client size (the view's without a main viewport).
    int clientWidth() const;
    int clientHeight() const;

    // Clippers and view clips.
    void createClipper(int id, pf::ULONG flags, int lidMin, int lidMax, const char* text);
    void destroyClipper(int id, bool clearLayers, bool redraw);
    void prepareClipper(int id, int layer, bool redraw);
    void relateClipper(int id, int layer, int mode, bool redraw);
    bool isEventClipper(int id) const;
    void destroyEventClipper(int id);
    void resizeClipper(const FCRect& rect);
    void saveClipper();
    void loadClipper();
    void setViewClip(int x, int y, int w, int h, int bound);
    void enterViewClip(int slot, bool async, pf::ULONG time, int value, int x0, int y0, int w0, int h0, int x1, int y1,
                       int w1, int h1, int bound);
    void clearViewClip();
    void saveViewClip();
    void loadViewClip(bool redraw);
    bool isViewClipState() const { return viewClipState_; }
    void setViewClipState(bool on) { viewClipState_ = on; }
    // The main viewport's whole view redrawn by the scheduler.
    void updateWholeView();

    // Print sockets.
    void setPrintSocket(int id) { printSocket_ = id; }
    int getPrintSocket() const { return printSocket_; }
    void initSocketWork();
    void savePrintSocket(int reg, int textReg);
    void loadPrintSocket(int textReg);
    bool getLoadPrintSocketParam(int& word, int& layerX, int& layerY, int& offsetX, int& offsetY);
    void renderSocket(int id, PelorinMessageParam& param, pf::ULONG flags);

private:
    // The system's other stage part: cameras, staging, animations.
    AdvSystemStaging& staging() const;

    // draw's steps, which maskDraw shares: the sounds, the message window,
    // the characters, the picture prepared and filtered, the clip (gives
    // the region drawn, empty for none); after the transition the work
    // alpha dropped, the picture counted, the window and sounds settled.
    FCRect prepareDraw(FCVSurface24& picture, int id, pf::ULONG time, pf::ULONG key, const FCRect* region, int width,
                       int height, int flags, pf::ULONG soundFlags, int blur);
    void finishDraw(int id, pf::ULONG soundFlags);
    // The other steps of draw.
    void drawRegionPicture(FCVSurface24& picture, int id, pf::ULONG key, FCRect region, int width, int height,
                           int flags, int blur, pf::ULONG loadFlags);
    void drawWholePicture(FCVSurface24& picture, int id, pf::ULONG key, int flags, int blur, pf::ULONG loadFlags);
    bool fitToScreen(int id, pf::ULONG key, FCRect& region, int flags, int blur, pf::ULONG loadFlags);
    void copyWorkRegion(FCVSurface24& picture, const FCRect& region, int width, int height);
    void dropWorkAlpha();
    void recordCg(int id, const FCRect& region, int x, int y, int width, int height, pf::ULONG key, int flags);
    bool loadChain(FCVSurface24& s, int id, pf::ULONG key, pf::ULONG loadFlags, std::vector<int>& visited);
    // The file's base chain into s and the file over it; plain (nothing
    // loaded) when the file names no base.
    bool loadOnBase(FCVSurface24& s, const char* file, pf::ULONG key, pf::ULONG differenceKey, pf::ULONG loadFlags,
                    std::vector<int>& visited, bool& plain);

    // The layers composed with the base picture and shown as it at once.
    void stillCompose(const int* layers, int count);
    // The layer made for a colour or mask cover: view size, 8 bits, at
    // (0, 0), no transparent colour, priority its number.
    void createCoverLayer(int layer, int level);

    // The billboards' steps: the layer in use (null otherwise; under the
    // view's lock); the kind's way of showing a made layer; a billboard of
    // other layers made, rendered by render (under the view's lock), its
    // properties and reference alpha set, and shown; refLayer's alpha plane
    // into the target's at their offset, blurred first when blur is above 0.
    FCLayerSurface* billboardLayer(int layer) const;
    // The layer of a colour or layer-copy billboard: sizes below 0 the
    // window's (a size of 0 makes none and releases the layer: false), kind
    // 9 at time 0 taken as kind 1, made at level 0 for kinds 9 and 519.
    bool createPlainBillboard(int layer, int x, int y, int w, int h, pf::ULONG time, int& kind, int level,
                              int transparent, int flags);
    void showBillboard(int layer, int kind, int level, pf::ULONG time);
    void copyLayersBillboard(int layer, int x, int y, int w, int h, pf::ULONG time, int kind, int level,
                             int transparent, int flags, pf::ULONG tint, int refLayer,
                             const std::function<void(FCLayerViewport&)>& render);
    void copyReferenceAlpha(FCLayerSurface& target, int refLayer, int blur);

    // enterBlur's steps: the blur base from the source of the flags and the
    // blur work at its size (false: no source), the job's area of the
    // work, the record of the long form.
    bool prepareBlurWork(pf::ULONG flags);
    void blurDrawArea(pf::ULONG flags, FCRect& area);
    void recordBlur(int type, pf::ULONG flags);

    // The halves of drawZoom and the engine of drawZoomFade.
    void drawZoomFirst(const DrawZoomParams& p);
    void drawZoomSecond(const DrawZoomParams& p);
    void zoomFadeEngine(pf::ULONG time, const FCRect& rect, int blur, int curve, int layer, int picture,
                        int newPicture);

    const AdvSystemContext& context_;
    // Drawing pictures: the current picture's record and the scaled-draw
    // state.
    CgState cgState_;
    bool scaled_ = false;
    float scaleX_ = 0.0F;
    float scaleY_ = 0.0F;
    FCVSurface24 workSurface_;
    FCRect clipRect_;
    // The clip's target in picture coordinates while the picture is drawn
    // scaled to the screen; the composite surface and where it lies.
    FCRect scaledClipRect_;
    std::unique_ptr<FCVSurface24> composite_;
    FCRect compositeRect_;
    // The layer table.
    LayerManager layers_;
    // The engine logo has been shown.
    bool logoShown_ = false;
    // The still: the screen before it, its layers and the picture record
    // before it.
    std::unique_ptr<FCVSurface24> stillWork_;
    int stillLayers_[UxAdvSystem::kStillLayers] = {-1, -1, -1, -1, -1, -1};
    CgState stillBackup_;
    // The blur base (margin 4) and the blurred picture drawn; the Parax2
    // areas.
    std::unique_ptr<FCVSurface24> blurBase_;
    FCVSurface24 blurWork_;
    std::map<std::uint32_t, FCRect> parax2Areas_;
    // The event clippers' mask pictures, by clipper id.
    LayerViewportClippers::Pictures eventMasks_;
    // The print socket in use, the socket work text, a load's placement
    // values (word, layer x, layer y, offset x, offset y) and whether the
    // next message takes them.
    int printSocket_ = -1;
    FCString socketWork_;
    bool socketLoadPending_ = false;
    std::array<int, 5> socketLoaded_{};
    // The view-clip state of the block (isViewClipState).
    bool viewClipState_ = false;
};
