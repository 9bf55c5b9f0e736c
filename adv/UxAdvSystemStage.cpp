// UxAdvSystem's members that its stage part AdvSystemStage answers:
// pictures and transitions, the work and composite surfaces, filters and
// blurs, stills, fades, masks, billboards, clips, clippers, the layer
// table and the print sockets.
#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/stage/AdvSystemStaging.h"

// Forwards the picture side of UxAdvSystem's interface to the object behind stage_, adding no
// checks, state or defaults of its own. A call passes its arguments on in the same order and hands
// back whatever the stage returns, so results, failures and side effects are decided there. stage_
// must therefore be set before use; the exceptions are the helpers called on AdvSystemStage by
// class name, which work only from their arguments. Many methods are overloads told apart by one
// argument's type, or take long runs of integers that convert silently, so argument order and
// exact types matter more here than the bodies suggest.
int UxAdvSystem::getNowCg() const { return stage_->cgState().getNowCg(); }
const CgState& UxAdvSystem::cgState() const { return stage_->cgState(); }
bool UxAdvSystem::isScaledDraw() const { return stage_->isScaledDraw(); }
float UxAdvSystem::getScaleX() const { return stage_->getScaleX(); }
float UxAdvSystem::getScaleY() const { return stage_->getScaleY(); }
// The reference leads to the stage's own layer table, so changes made through it take effect there
// at once. The const overload below gives read access to callers that hold a const UxAdvSystem.
UxAdvSystem::LayerManager& UxAdvSystem::layerManager() { return stage_->layerManager(); }
const UxAdvSystem::LayerManager& UxAdvSystem::layerManager() const { return stage_->layerManager(); }
bool UxAdvSystem::isStillActive() const { return stage_->isStillActive(); }
bool UxAdvSystem::isPoweredByPelorinShown() const { return stage_->isPoweredByPelorinShown(); }
// Gives out the work surface as a mutable reference rather than a copy, so drawing on the result
// changes what the stage holds.
FCVSurface24& UxAdvSystem::workSurface() { return stage_->workSurface(); }
void UxAdvSystem::destroyCompositeSurface() { stage_->destroyCompositeSurface(); }
// Although the method is const, the pointer it returns is to a mutable surface, so a caller with a
// const UxAdvSystem can still draw into the composite work.
FCVSurface24* UxAdvSystem::getCompositeWork() const { return stage_->getCompositeWork(); }
const FCRect& UxAdvSystem::getCompositeRect() const { return stage_->getCompositeRect(); }
const FCRect& UxAdvSystem::getClipRect() const { return stage_->clipRect(); }
// Assigns through the reference that the stage's clipRect() returns, the same one getClipRect()
// reads, so the next read sees the new value. The line is a plain assignment: it starts no redraw
// and makes no call concerning getScaledClipRect().
void UxAdvSystem::setClipRect(const FCRect& rect) { stage_->clipRect() = rect; }
const FCRect& UxAdvSystem::getScaledClipRect() const { return stage_->getScaledClipRect(); }
void UxAdvSystem::releaseBlur() { stage_->releaseBlur(); }
bool UxAdvSystem::isEnableBlurBase() const { return stage_->isEnableBlurBase(); }
const FCVSurface24& UxAdvSystem::blurWork() const { return stage_->blurWork(); }
void UxAdvSystem::setPrintSocket(int id) { stage_->setPrintSocket(id); }
int UxAdvSystem::getPrintSocket() const { return stage_->getPrintSocket(); }
// The overload without arguments goes to enterBackup(), not to a stage method of its own name. The
// two overloads that take a picture do reach the stage's prepareClip(), so the three are not
// interchangeable.
void UxAdvSystem::prepareClip() { stage_->enterBackup(); }
void UxAdvSystem::videoCallback(int phase, pf::ULONG picture, int layer) {
    stage_->videoCallback(phase, picture, layer);
}
// x and w are inputs passed by value, while y and h are references handed straight on, so the
// stage can overwrite the caller's variables. Put the starting values in y and h before the call,
// and pass copies if the originals are still needed.
void UxAdvSystem::calcClipBg(int x, int& y, int w, int& h) const { stage_->calcClipBg(x, y, w, h); }
// region is passed as a pointer and must stay valid during the call. width and height are separate
// arguments after it; this method does not derive them from the rectangle or compare them with it.
void UxAdvSystem::draw(int id, int kind, int param, pf::ULONG time, pf::ULONG key, int x, int y, const FCRect* region,
                       int width, int height, int flags, pf::ULONG soundFlags, int blur) {
    stage_->draw(id, kind, param, time, key, x, y, region, width, height, flags, soundFlags, blur);
}
// The file form has no position, region or sound arguments. Its flags come sixth, where the id
// form expects x, so changing a call from one form to the other means reordering the arguments
// too.
void UxAdvSystem::draw(const char* file, int kind, int param, pf::ULONG time, pf::ULONG key, pf::ULONG flags) {
    stage_->draw(file, kind, param, time, key, flags);
}
void UxAdvSystem::paint(pf::ULONG colour, int kind, int param, pf::ULONG time, int flags) {
    stage_->paint(colour, kind, param, time, flags);
}
void UxAdvSystem::drawFadeCg(int id, pf::ULONG time, int x, int y, int w, int h) {
    stage_->drawFadeCg(id, time, x, y, w, h);
}
// The third argument selects the overload: a number means sound flags followed by a sound time, a
// Character means one of the two forms below, which carry no sound arguments at all.
void UxAdvSystem::fadeOutCg(pf::ULONG time, pf::ULONG colour, pf::ULONG soundFlags, pf::ULONG soundTime) {
    stage_->fadeOutCg(time, colour, soundFlags, soundTime);
}
void UxAdvSystem::fadeOutCg(pf::ULONG time, pf::ULONG colour, AdvServices::Character& c) {
    stage_->fadeOutCg(time, colour, c);
}
void UxAdvSystem::fadeOutCg(pf::ULONG time, pf::ULONG colour, AdvServices::Character& c1, AdvServices::Character& c2) {
    stage_->fadeOutCg(time, colour, c1, c2);
}
// Colour comes first here but second in the Character overloads. A two-argument call can only mean
// this form, so cutOutCg(0, 0xFFFFFF) passes colour 0 and turns 0xFFFFFF into music = true.
void UxAdvSystem::cutOutCg(pf::ULONG colour, bool music) { stage_->cutOutCg(colour, music); }
void UxAdvSystem::cutOutCg(pf::ULONG ignored, pf::ULONG colour, AdvServices::Character& c) {
    stage_->cutOutCg(ignored, colour, c);
}
void UxAdvSystem::cutOutCg(pf::ULONG ignored, pf::ULONG colour, AdvServices::Character& c1,
                           AdvServices::Character& c2) {
    stage_->cutOutCg(ignored, colour, c1, c2);
}
// The surface is the caller's and is passed by reference for the stage to set up. The bool is the
// stage's answer, returned untouched, so test it before using the surface.
bool UxAdvSystem::uty_createSurface(FCVSurface24& s, int id, pf::ULONG key, pf::ULONG loadFlags) {
    return stage_->uty_createSurface(s, id, key, loadFlags);
}
// Same shape as the id overload except for the second argument. A literal 0 there is an exact
// match for int and selects the id form, so a null file name would have to be written as nullptr.
bool UxAdvSystem::uty_createSurface(FCVSurface24& s, const char* file, pf::ULONG key, pf::ULONG loadFlags) {
    return stage_->uty_createSurface(s, file, key, loadFlags);
}
bool UxAdvSystem::uty_createSurface(UxLayerSurface& s, const char* file, pf::ULONG key, pf::ULONG loadFlags) {
    return stage_->uty_createSurface(s, file, key, loadFlags);
}
// Corrects region in place, so the caller's rectangle is changed and should be copied first if the
// original is needed. It is called on the class, so flags, width and height must bring everything
// it depends on.
void UxAdvSystem::correctDrawSrcRect(FCRect& region, int flags, int width, int height) {
    AdvSystemStage::correctDrawSrcRect(region, flags, width, height);
}
// Works through the stage object with the surface first and a single set of flags. The overloads
// further down take a list of filter parameters first and do not involve stage_.
void UxAdvSystem::surfaceFilter(FCVSurface24& s, int flags, int x, int y, int w, int h, int blur) {
    stage_->surfaceFilter(s, flags, x, y, w, h, blur);
}
void UxAdvSystem::still(int l0, int l1, int l2, int l3, int l4, int l5) { stage_->still(l0, l1, l2, l3, l4, l5); }
void UxAdvSystem::still_notRemove(int l0, int l1, int l2, int l3, int l4, int l5) {
    stage_->still_notRemove(l0, l1, l2, l3, l4, l5);
}
// Only a pointer is passed, with no count, so the array must be laid out exactly as the stage's
// still() expects. The six-argument form avoids the question by naming each layer separately.
void UxAdvSystem::still(const int* list) { stage_->still(list); }
void UxAdvSystem::still_range(int first, int last) { stage_->still_range(first, last); }
void UxAdvSystem::enterStill(int l0, int l1, int l2, int l3, int l4, int l5) {
    stage_->enterStill(l0, l1, l2, l3, l4, l5);
}
void UxAdvSystem::leaveStill(bool restore, pf::ULONG time, int id) { stage_->leaveStill(restore, time, id); }
// Argument order differs across the fade methods: layer, level, time here, but time first in
// xfade(), fadeOut(), fadeIn() and enterFade(). As the types convert silently, a swap still
// compiles: fade(3, 50, 1000) corresponds to enterFade(1000, 3, 50).
void UxAdvSystem::fade(int layer, int level, pf::ULONG time) { stage_->fade(layer, level, time); }
void UxAdvSystem::xfade(pf::ULONG time, int layerIn, int layerOut, int level) {
    stage_->xfade(time, layerIn, layerOut, level);
}
void UxAdvSystem::fadeOut(pf::ULONG time, pf::ULONG colour, int layer, int level) {
    stage_->fadeOut(time, colour, layer, level);
}
// The one fade method that reports a result; the others return nothing, so a caller that needs an
// answer can get it only from this one.
bool UxAdvSystem::fadeIn(pf::ULONG time, int layer) { return stage_->fadeIn(time, layer); }
void UxAdvSystem::enterFade(pf::ULONG time, int layer, int level) { stage_->enterFade(time, layer, level); }
void UxAdvSystem::leaveFade() { stage_->leaveFade(); }
void UxAdvSystem::exitPbP(int layer) { stage_->exitPbP(layer); }
// The six values after layer mix signed and unsigned types that convert into each other, so the
// compiler will not notice two of them changing places. Their order must match the stage's
// enterBlink().
void UxAdvSystem::enterBlink(int layer, pf::ULONG a, pf::ULONG b, int c, pf::ULONG d, int e, pf::ULONG f) {
    stage_->enterBlink(layer, a, b, c, d, e, f);
}
void UxAdvSystem::leaveBlink(bool destroyLayers) { stage_->leaveBlink(destroyLayers); }
void UxAdvSystem::enterMove(pf::ULONG time, int layer, int x, int y, int curve) {
    stage_->enterMove(time, layer, x, y, curve);
}
// layer comes first here but second in enterMove(), where time leads: enterMove(500, 3, ...) goes
// with leaveMove(3, true, 500, ...). The target and curve are given again, and this method does
// not compare them with those of the earlier call.
void UxAdvSystem::leaveMove(int layer, bool wait, pf::ULONG time, int x, int y, int curve) {
    stage_->leaveMove(layer, wait, time, x, y, curve);
}
// The picture id precedes the layer here, whereas leaveMask() and the TB and LR forms start with
// the layer. Both are int, so enterMask(layer, id) would compile and use each number as the other.
void UxAdvSystem::enterMask(int id, int layer) { stage_->enterMask(id, layer); }
void UxAdvSystem::leaveMask(int layer, pf::ULONG time) { stage_->leaveMask(layer, time); }
void UxAdvSystem::enterMaskTB(int layer, pf::ULONG colour, pf::ULONG time) { stage_->enterMaskTB(layer, colour, time); }
void UxAdvSystem::enterMaskLR(int layer, pf::ULONG colour, pf::ULONG time) { stage_->enterMaskLR(layer, colour, time); }
void UxAdvSystem::leaveMaskTB(int layer, pf::ULONG time) { stage_->leaveMaskTB(layer, time); }
void UxAdvSystem::leaveMaskLR(int layer, pf::ULONG time) { stage_->leaveMaskLR(layer, time); }
void UxAdvSystem::maskDraw(int id, int maskId, int param, pf::ULONG time, pf::ULONG key, int x, int y, int maskX,
                           int maskY, int flags, const FCRect* region, pf::ULONG soundFlags) {
    stage_->maskDraw(id, maskId, param, time, key, x, y, maskX, maskY, flags, region, soundFlags);
}
// The type of the second argument selects among five overloads: file name, picture id, unsigned
// char index, list of pairs or list of ints. In this form and the id form the output size w, h
// comes last, after the source rectangle; in the other three it directly follows x, y.
void UxAdvSystem::billboard(int layer, const char* file, int x, int y, pf::ULONG time, int kind, int level,
                            pf::ULONG key, int transparent, int flags, pf::ULONG tint, int srcX, int srcY, int srcW,
                            int srcH, int w, int h) {
    stage_->billboard(layer, file, x, y, time, kind, level, key, transparent, flags, tint, srcX, srcY, srcW, srcH, w,
                      h);
}
void UxAdvSystem::billboard(int layer, int id, int x, int y, pf::ULONG time, int kind, int level, int transparent,
                            int flags, pf::ULONG tint, int srcX, int srcY, int srcW, int srcH, int w, int h) {
    stage_->billboard(layer, id, x, y, time, kind, level, transparent, flags, tint, srcX, srcY, srcW, srcH, w, h);
}
// The unsigned char type is what marks this form. An index held in an int matches the second
// parameter of the id overload exactly and pulls the call that way, so keep the variable's type or
// cast it.
void UxAdvSystem::billboard(int layer, unsigned char index, pf::ULONG colour, int x, int y, int w, int h,
                            pf::ULONG time, int kind, int level, int transparent, int flags, pf::ULONG tint,
                            const char* paletteFile) {
    stage_->billboard(layer, index, colour, x, y, w, h, time, kind, level, transparent, flags, tint, paletteFile);
}
// The list is taken by mutable reference, so a temporary cannot be passed and the stage is free to
// change the caller's list. The same holds for the list of ints below.
void UxAdvSystem::billboard(int layer, FCNList<UxPairInt>& ranges, int x, int y, int w, int h, pf::ULONG time, int kind,
                            int level, int transparent, int flags, pf::ULONG tint, int refLayer, int srcX, int srcY,
                            int srcW, int srcH) {
    stage_->billboard(layer, ranges, x, y, w, h, time, kind, level, transparent, flags, tint, refLayer, srcX, srcY,
                      srcW, srcH);
}
void UxAdvSystem::billboard(int layer, FCNList<int>& layers, int x, int y, int w, int h, pf::ULONG time, int kind,
                            int level, int transparent, int flags, pf::ULONG tint) {
    stage_->billboard(layer, layers, x, y, w, h, time, kind, level, transparent, flags, tint);
}
// Three times are passed separately in the order fadeIn, hold, fadeOut; each is its own value, not
// a running total. key exists only in this file form and comes last, so the id form ends at tint.
void UxAdvSystem::delayBillboard(int layer, const char* file, int x, int y, pf::ULONG fadeIn, pf::ULONG hold,
                                 pf::ULONG fadeOut, int slot, int level, int flags, pf::ULONG tint, pf::ULONG key) {
    stage_->delayBillboard(layer, file, x, y, fadeIn, hold, fadeOut, slot, level, flags, tint, key);
}
void UxAdvSystem::delayBillboard(int layer, int id, int x, int y, pf::ULONG fadeIn, pf::ULONG hold, pf::ULONG fadeOut,
                                 int slot, int level, int flags, pf::ULONG tint) {
    stage_->delayBillboard(layer, id, x, y, fadeIn, hold, fadeOut, slot, level, flags, tint);
}
void UxAdvSystem::poweredByPelorin(int layer, const char* file, int x, int y) {
    stage_->poweredByPelorin(layer, file, x, y);
}
void UxAdvSystem::removeBillboard(int layer, pf::ULONG time, bool hideThroughScheduler, const char* file) {
    stage_->removeBillboard(layer, time, hideThroughScheduler, file);
}
// The second argument is flags here but time in removeBillboard(), and both are pf::ULONG.
// Renaming a call without inserting the flags would turn a time such as 500 into a set of flag
// bits.
void UxAdvSystem::removeBillboardEx(int layer, pf::ULONG flags, pf::ULONG time, const char* file) {
    stage_->removeBillboardEx(layer, flags, time, file);
}
void UxAdvSystem::removeBillboardEx(const RB_PARAMS_& params) { stage_->removeBillboardEx(params); }
void UxAdvSystem::setSurfaceProperty(UxLayerSurface& s, int flags, pf::ULONG tint, int blur) {
    stage_->setSurfaceProperty(s, flags, tint, blur);
}
void UxAdvSystem::setSurfaceProperty(FCLayerSurface& layer, int flags, pf::ULONG tint, int blur) {
    stage_->setSurfaceProperty(layer, flags, tint, blur);
}
void UxAdvSystem::halfAlpha(int layer) { stage_->halfAlpha(layer); }
// The list-based filters are called on the class, so list, surface, flags and area are all they
// have to work from. Surfaces go in by pointer, and the pointer's type selects the overload; a
// bare nullptr fits several equally well and would not compile. UxLayerSurface is accepted only by
// the forms that take flags.
void UxAdvSystem::surfaceFilter(const FCXList<UxFilterParams>& list, FCVSurface24* s) {
    AdvSystemStage::surfaceFilter(list, s);
}
void UxAdvSystem::surfaceFilter(const FCXList<UxFilterParams>& list, FCVSurface* s) {
    AdvSystemStage::surfaceFilter(list, s);
}
void UxAdvSystem::surfaceFilter(const FCXList<UxFilterParams>& list, FCVSurface24* s, unsigned long flags) {
    AdvSystemStage::surfaceFilter(list, s, flags);
}
void UxAdvSystem::surfaceFilter(const FCXList<UxFilterParams>& list, FCVSurface* s, unsigned long flags) {
    AdvSystemStage::surfaceFilter(list, s, flags);
}
void UxAdvSystem::surfaceFilter(const FCXList<UxFilterParams>& list, UxLayerSurface* s, unsigned long flags) {
    AdvSystemStage::surfaceFilter(list, s, flags);
}
void UxAdvSystem::surfaceFilter(const FCXList<UxFilterParams>& list, FCVSurface24* s, unsigned long flags, int x, int y,
                                int w, int h) {
    AdvSystemStage::surfaceFilter(list, s, flags, x, y, w, h);
}
void UxAdvSystem::surfaceFilter(const FCXList<UxFilterParams>& list, FCVSurface* s, unsigned long flags, int x, int y,
                                int w, int h) {
    AdvSystemStage::surfaceFilter(list, s, flags, x, y, w, h);
}
void UxAdvSystem::surfaceFilter(const FCXList<UxFilterParams>& list, UxLayerSurface* s, unsigned long flags, int x,
                                int y, int w, int h) {
    AdvSystemStage::surfaceFilter(list, s, flags, x, y, w, h);
}
void UxAdvSystem::layerFilter(UxFilterParams* params, FCRect* area) { stage_->layerFilter(params, area); }
// const covers UxAdvSystem only: the surface is a mutable reference and is what gets changed. rect
// is a pointer to a mutable rectangle, so do not count on it being unchanged afterwards.
void UxAdvSystem::halfAlpha(FCVSurface& s, FCRect* rect, int shift) const { stage_->halfAlpha(s, rect, shift); }
void UxAdvSystem::halfAlpha(UxLayerSurface& s, FCRect* rect, int shift) const { stage_->halfAlpha(s, rect, shift); }
bool UxAdvSystem::isPrepareWork24() const { return stage_->isPrepareWork24(); }
void UxAdvSystem::createWork24(int w, int h) { stage_->createWork24(w, h); }
void UxAdvSystem::createWork24(FCDib& dib, pf::ULONG loadFlags) { stage_->createWork24(dib, loadFlags); }
// loadFlags precedes key here, the reverse of uty_createSurface(), which takes key first. Both are
// pf::ULONG, so arguments copied from one call to the other compile while swapping their meaning.
void UxAdvSystem::createWork24(const char* file, pf::ULONG loadFlags, pf::ULONG key, bool unused) {
    stage_->createWork24(file, loadFlags, key, unused);
}
void UxAdvSystem::destroyWork24() { stage_->destroyWork24(); }
// key is a signed int here, unlike the pf::ULONG key of the other loading methods, so a large
// unsigned key is converted on its way in.
void UxAdvSystem::createWorkSurface(int id, int x, int y, int w, int h, int key, int filterFlags, bool count) {
    stage_->createWorkSurface(id, x, y, w, h, key, filterFlags, count);
}
void UxAdvSystem::createCompositeSurface(const char* file, int x, int y, int w, int h, pf::ULONG flags) {
    stage_->createCompositeSurface(file, x, y, w, h, flags);
}
void UxAdvSystem::drawCompositeSurface(FCVSurface& s) { stage_->drawCompositeSurface(s); }
void UxAdvSystem::drawCompositeSurface(FCVSurface24& s) { stage_->drawCompositeSurface(s); }
void UxAdvSystem::updateCompositeSurface(bool intoWork) { stage_->updateCompositeSurface(intoWork); }
// The result is a new rectangle returned by value, and both inputs are const. Client size is an
// argument, so the caller must supply the current one; nothing is looked up from the window or the
// stage.
FCRect UxAdvSystem::mapClipToWindow(const FCRect& area, const FCRect& clip, int clientWidth, int clientHeight) {
    return AdvSystemStage::mapClipToWindow(area, clip, clientWidth, clientHeight);
}
void UxAdvSystem::setValidRect(int x, int y, int w, int h) { stage_->setValidRect(x, y, w, h); }
void UxAdvSystem::correctValidRectH(int a, int b) { stage_->correctValidRectH(a, b); }
void UxAdvSystem::prepareClip(const char* file, int x, int y, int w, int h, pf::ULONG key) {
    stage_->prepareClip(file, x, y, w, h, key);
}
void UxAdvSystem::prepareClip(int id, int x, int y, int w, int h) { stage_->prepareClip(id, x, y, w, h); }
void UxAdvSystem::releaseClip() { stage_->releaseClip(); }
void UxAdvSystem::resamplingClip(bool redraw, int mode) { stage_->resamplingClip(redraw, mode); }
// Takes the same values as clip() plus async in sixth place. Passing clip()'s arguments unchanged
// would make its blur the async flag, so a blur of 2 becomes true, and shift each later value by
// one.
void UxAdvSystem::enterClip(int x, int y, int w, int h, pf::ULONG time, bool async, int blur, int curve, bool clipFlag,
                            int flags) {
    stage_->enterClip(x, y, w, h, time, async, blur, curve, clipFlag, flags);
}
// Gives back the stage's int result, and back points to a mutable rectangle through which a second
// result can be delivered. The rectangle belongs to the caller and must outlive the call.
int UxAdvSystem::leaveClip(bool abort, bool restore, FCRect* back, pf::ULONG time, int blur, int curve, bool clipFlag) {
    return stage_->leaveClip(abort, restore, back, time, blur, curve, clipFlag);
}
void UxAdvSystem::clip(int x, int y, int w, int h, pf::ULONG time, int blur, int curve, bool clipFlag, int flags) {
    stage_->clip(x, y, w, h, time, blur, curve, clipFlag, flags);
}
// Only the horizontal extent is given. That matches calcClipBg(), where x and w are fixed inputs
// and y and h are the values that can be adjusted.
void UxAdvSystem::enterClipBg(int x, int w, pf::ULONG time, int blur, int curve) {
    stage_->enterClipBg(x, w, time, blur, curve);
}
bool UxAdvSystem::isClip() const { return stage_->isClip(); }
bool UxAdvSystem::isClipEnd() const { return stage_->isClipEnd(); }
int UxAdvSystem::blurKernelSize(int type, pf::ULONG flags) { return AdvSystemStage::blurKernelSize(type, flags); }
void UxAdvSystem::enterBlur(int slot, int unused, int time, int type, pf::ULONG flags) {
    stage_->enterBlur(slot, unused, time, type, flags);
}
// Both enterBlur() forms take five arguments, and the type of the fourth decides. With a literal 0
// at the end, enterBlur(0, 0, 500, 1, 0) selects the form above with flags 0, while enterBlur(0,
// 0, 500, true, 0) selects this one with a null params.
void UxAdvSystem::enterBlur(int slot, int unused, int time, bool fromView, const int* params) {
    stage_->enterBlur(slot, unused, time, fromView, params);
}
void UxAdvSystem::leaveBlur(int slot, bool release) { stage_->leaveBlur(slot, release); }
void UxAdvSystem::createBlurBase(const FCVSurface24& source) { stage_->createBlurBase(source); }
void UxAdvSystem::createBlurWork(int w, int h) { stage_->createBlurWork(w, h); }
// target is both the surface handed in and the one changed, so keep a copy if the sharp picture is
// needed again. The overload below takes an int array instead of a size and has no rebuild choice.
void UxAdvSystem::execBlur(FCVSurface24& target, int size, bool rebuild) { stage_->execBlur(target, size, rebuild); }
void UxAdvSystem::execBlur(FCVSurface24& target, const int* params) { stage_->execBlur(target, params); }
int UxAdvSystem::getGaussBlurType() const { return stage_->getGaussBlurType(); }
void UxAdvSystem::setGaussBlurType(int type) { stage_->setGaussBlurType(type); }
void UxAdvSystem::clearColorFilter() { stage_->clearColorFilter(); }
void UxAdvSystem::saveColorFilter() { stage_->saveColorFilter(); }
void UxAdvSystem::setParax2Area(int a, int b, const FCRect& rect) { stage_->setParax2Area(a, b, rect); }
void UxAdvSystem::clearParax2Area() { stage_->clearParax2Area(); }
// A const query with the same a, b and rect that setParax2Area() takes, so the caller can ask
// about an area before setting it; asking does not replace the stored one through this interface.
bool UxAdvSystem::checkParax2Area(int a, int b, const FCRect& rect, bool ignore) const {
    return stage_->checkParax2Area(a, b, rect, ignore);
}
void UxAdvSystem::createClipper(int id, pf::ULONG flags, int lidMin, int lidMax, const char* text) {
    stage_->createClipper(id, flags, lidMin, lidMax, text);
}
void UxAdvSystem::destroyClipper(int id, bool clearLayers, bool redraw) {
    stage_->destroyClipper(id, clearLayers, redraw);
}
void UxAdvSystem::prepareClipper(int id, int layer, bool redraw) { stage_->prepareClipper(id, layer, redraw); }
void UxAdvSystem::relateClipper(int id, int layer, int mode, bool redraw) {
    stage_->relateClipper(id, layer, mode, redraw);
}
bool UxAdvSystem::isEventClipper(int id) const { return stage_->isEventClipper(id); }
void UxAdvSystem::destroyEventClipper(int id) { stage_->destroyEventClipper(id); }
void UxAdvSystem::resizeClipper(const FCRect& rect) { stage_->resizeClipper(rect); }
void UxAdvSystem::saveClipper() { stage_->saveClipper(); }
void UxAdvSystem::loadClipper() { stage_->loadClipper(); }
void UxAdvSystem::setViewClip(int x, int y, int w, int h, int bound) { stage_->setViewClip(x, y, w, h, bound); }
// Two complete rectangles follow one another, x0 to h0 and then x1 to h1, both as x, y, width,
// height. All eight are plain ints, so passing a right or bottom edge in place of a size goes
// unnoticed by the compiler.
void UxAdvSystem::enterViewClip(int slot, bool async, pf::ULONG time, int value, int x0, int y0, int w0, int h0, int x1,
                                int y1, int w1, int h1, int bound) {
    stage_->enterViewClip(slot, async, time, value, x0, y0, w0, h0, x1, y1, w1, h1, bound);
}
void UxAdvSystem::clearViewClip() { stage_->clearViewClip(); }
void UxAdvSystem::saveViewClip() { stage_->saveViewClip(); }
bool UxAdvSystem::isViewClipState() const { return stage_->isViewClipState(); }
void UxAdvSystem::setViewClipState(bool on) { stage_->setViewClipState(on); }
void UxAdvSystem::loadViewClip(bool redraw) { stage_->loadViewClip(redraw); }
void UxAdvSystem::drawZoom(const DrawZoomParams& p) { stage_->drawZoom(p); }
void UxAdvSystem::zoomFade(pf::ULONG time, int x, int y, int w, int h, pf::ULONG colour, int curve) {
    stage_->zoomFade(time, x, y, w, h, colour, curve);
}
// The two picture numbers stand at opposite ends, newPicture first and picture last, with layer
// just before the latter. All three are int, so check the positions when editing a call.
void UxAdvSystem::drawZoomFade(int newPicture, pf::ULONG time, const FCRect& rect, int blur, int curve, int layer,
                               int picture) {
    stage_->drawZoomFade(newPicture, time, rect, blur, curve, layer, picture);
}
void UxAdvSystem::initSocketWork() { stage_->initSocketWork(); }
void UxAdvSystem::savePrintSocket(int reg, int textReg) { stage_->savePrintSocket(reg, textReg); }
// Takes only textReg, the second argument of savePrintSocket(). A caller must therefore keep that
// number, not reg, to name the saved text when loading.
void UxAdvSystem::loadPrintSocket(int textReg) { stage_->loadPrintSocket(textReg); }
// Five values come back through references and the bool beside them. Nothing is written to them
// here, so give the variables starting values if they may be read after a false result.
bool UxAdvSystem::getLoadPrintSocketParam(int& word, int& layerX, int& layerY, int& offsetX, int& offsetY) {
    return stage_->getLoadPrintSocketParam(word, layerX, layerY, offsetX, offsetY);
}
void UxAdvSystem::renderSocket(int id, PelorinMessageParam& param, pf::ULONG flags) {
    stage_->renderSocket(id, param, flags);
}
void UxAdvSystem::initScrDraw() { stage_->initScrDraw(); }
