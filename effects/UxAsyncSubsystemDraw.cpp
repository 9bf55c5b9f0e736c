// The scheduler's picture drawing: the blocking draws into the base picture
// and into layers, and draw slot 0.
#include <memory>

#include "effects/EffectsServices.h"
#include "effects/TmAsyncDraw.h"
#include "effects/TmAsyncDrawData.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCString.h"
#include "platform/kernel/Kernel.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"

namespace {

// Turns requests to draw pictures into TmAsyncDraw effects, along two paths. The blocking path
// builds the effect on the stack, and drawBlocking registers it, waits for its end and unregisters
// it, so pictures and masks loaded for the call can be locals. The slot path puts a heap effect
// into a draw slot, and separate calls execute and end it. Overloads that take file names load the
// surfaces and pass them on to the overloads that take pictures.
constexpr int kAnimatedMask = 531;
constexpr int kRuleMask = 518;
// The cross-fade, whose parameter 0 stands for opaque in the background draw.
constexpr int kCrossFade = 9;
// The final mask of an animated mask reveals every pixel when the CG has
// none of its own.
constexpr int kWholeMask = 255;

int drawSlot(int index) { return UxAsyncSubsystem::tmSlotIndex(UxAsyncSubsystem::TmKind::kDraw, index); }

// The whole picture at (x, y) of the base picture.
void backgroundJob(TmAsyncDrawData& job, scobjLayerViewport* view, FCVSurface24* picture, int code, pf::DWORD param,
                   pf::DWORD duration, int x, int y) {
    // Only the pair of code 9 and parameter 0 is changed. Code 9 with parameter 8, or code 1 with
    // parameter 0, passes through as given.
    if (code == kCrossFade && param == 0) param = TmAsyncDrawData::kOpaqueLevel;
    job.duration = duration;
    job.setSource(code, param, nullptr, 0, 0, 0);
    job.setPicture(picture, 0, 0, -1, -1);
    job.setDestination(view, TmAsyncDrawData::kBackground, x, y, -1, -1);
}

// The rule-mask transition of the whole picture at (x, y) of the layer.
template <class Picture>
TmAsyncDrawData ruleJob(scobjLayerViewport* view, int layer, pf::DWORD duration, Picture* picture, int x, int y,
                        FCVSurface* mask, int maskX, int maskY, pf::DWORD param) {
    // As a template this serves both maskDraw forms: FCVSurface24 pictures for the base picture
    // and FCVSurface pictures for a layer.
    TmAsyncDrawData job;
    job.duration = duration;
    job.setSource(kRuleMask, param, mask, maskX, maskY, 0);
    job.setPicture(picture, 0, 0, -1, -1);
    job.setDestination(view, layer, x, y, -1, -1);
    return job;
}

}  // namespace

// The effect belongs to the caller and usually lives on its stack. It must therefore be
// unregistered on every way out, an exception included, or the scheduler would keep a pointer to a
// destroyed object. The wait has no time limit.
void UxAsyncSubsystem::drawBlocking(TmAsyncDraw& effect) {
    effect.enableExec();
    registration(&effect, false, 0);
    try {
        waitEffect(effect, pf::INFINITE);
    } catch (...) {
        unregister(&effect);
        throw;
    }
    unregister(&effect);
}

void UxAsyncSubsystem::draw(TmAsyncDrawData& job) {
    // The corrected duration is written back into the caller's job, so a job passed in again would
    // be corrected again. An animated mask keeps its duration as given.
    if (job.code != kAnimatedMask) job.duration = correctTime(job.duration, false);
    TmAsyncDraw effect(view_.get(), job);
    drawBlocking(effect);
}

void UxAsyncSubsystem::draw(FCVSurface24* picture, int code, pf::DWORD param, pf::DWORD duration, int x, int y) {
    TmAsyncDrawData job;
    // Other codes need no files, so their job can be filled and drawn at once. For the animated
    // mask, param is a picture id and not a drawing parameter.
    if (code != kAnimatedMask) {
        backgroundJob(job, view_.get(), picture, code, param, duration, x, y);
        draw(job);
        return;
    }
    // The animated mask of CG picture id param.
    const FCString dlt = EffectsServices::createDltFilename(system_, static_cast<int>(param));
    if (dlt.isEmpty() || !FCFileUty::exists(dlt.getText())) {
        // Without the mask file the picture is drawn with code 1 instead. The parameter becomes 0,
        // because the picture id would mean nothing to that code.
        backgroundJob(job, view_.get(), picture, 1, 0, duration, x, y);
        draw(job);
        return;
    }
    FCString maskName = EffectsServices::createCgResFilename(system_, static_cast<int>(param));
    maskName += ".gyu";
    std::unique_ptr<FCVSurface> finalMask;
    // The CG's own final mask is preferred. Failing that, one of the picture's size is filled with
    // 255, and with no picture either the mask stays null.
    if (!maskName.isEmpty() && FCFileUty::exists(maskName.getText())) {
        finalMask = std::make_unique<FCVSurface>(maskName.getText());
    } else if (picture != nullptr) {
        finalMask = std::make_unique<FCVSurface>(picture->getWidth(), picture->getHeight(), kWholeMask);
    }
    job.duration = duration;
    // The job gets only a plain pointer, while finalMask keeps ownership. That is enough because
    // the draw below blocks, so the mask outlives the effect.
    job.setSourceFile(kAnimatedMask, dlt.getText(), finalMask.get(), 0, 0);
    job.setPicture(picture, 0, 0, -1, -1);
    job.setDestination(view_.get(), TmAsyncDrawData::kBackground, x, y, -1, -1);
    draw(job);
}

void UxAsyncSubsystem::draw(const char* file, int code, pf::DWORD param, pf::DWORD duration, int x, int y) {
    // A local is enough, since the call below returns only when the drawing is over.
    FCVSurface24 picture(file);
    draw(&picture, code, param, duration, x, y);
}

void UxAsyncSubsystem::drawLayer(int layer, FCVSurface* picture, int code, pf::DWORD param, pf::DWORD duration,
                                 int x, int y) {
    // The duration goes to the effect as given, whereas draw with a job passes it through
    // correctTime first. Note the order: this constructor takes the duration before the parameter.
    TmAsyncDraw effect(view_.get(), layer, picture, code, duration, param, x, y);
    drawBlocking(effect);
}

void UxAsyncSubsystem::drawLayer(int layer, const char* file, int code, pf::DWORD param, pf::DWORD duration, int x,
                                 int y) {
    FCVSurface picture(file);
    drawLayer(layer, &picture, code, param, duration, x, y);
}

void UxAsyncSubsystem::drawLayer(int code, pf::DWORD duration, pf::DWORD param, int layer, int x, int y, int width,
                                 int height, FCVSurface* picture, int sourceX, int sourceY, int sourceWidth,
                                 int sourceHeight, FCVSurface* mask, int maskX, int maskY, pf::DWORD flags) {
    // As in the shorter form, the duration is passed on without correctTime.
    TmAsyncDraw effect(view_.get(), code, duration, param, layer, x, y, width, height, picture, sourceX, sourceY,
                       sourceWidth, sourceHeight, mask, maskX, maskY, flags);
    drawBlocking(effect);
}

void UxAsyncSubsystem::drawLayer(int code, pf::DWORD duration, pf::DWORD param, int layer, int x, int y, int width,
                                 int height, UxLayerSurface* picture, int sourceX, int sourceY, int sourceWidth,
                                 int sourceHeight, FCVSurface* mask, int maskX, int maskY, pf::DWORD flags) {
    TmAsyncDraw effect(view_.get(), code, duration, param, layer, x, y, width, height, picture, sourceX, sourceY,
                       sourceWidth, sourceHeight, mask, maskX, maskY, flags);
    drawBlocking(effect);
}

void UxAsyncSubsystem::maskDraw(pf::DWORD duration, FCVSurface24* picture, int x, int y, FCVSurface* mask, int maskX,
                                int maskY, pf::DWORD param) {
    TmAsyncDrawData job = ruleJob(view_.get(), TmAsyncDrawData::kBackground, duration, picture, x, y, mask, maskX,
                                  maskY, param);
    // Goes through the job form of draw, which corrects the duration because the rule mask's code
    // 518 is not the animated mask's 531.
    draw(job);
}

void UxAsyncSubsystem::maskDraw(int layer, pf::DWORD duration, FCVSurface* picture, int x, int y, FCVSurface* mask,
                                int maskX, int maskY, pf::DWORD param) {
    TmAsyncDrawData job = ruleJob(view_.get(), layer, duration, picture, x, y, mask, maskX, maskY, param);
    draw(job);
}

void UxAsyncSubsystem::maskDraw(pf::DWORD duration, const char* picture, int x, int y, const char* mask, int maskX,
                                int maskY, pf::DWORD param) {
    // Both surfaces live until the inner call returns, and that call blocks until the effect is
    // done with them.
    FCVSurface24 loaded(picture);
    FCVSurface loadedMask(mask);
    maskDraw(duration, &loaded, x, y, &loadedMask, maskX, maskY, param);
}

void UxAsyncSubsystem::maskDraw(int layer, pf::DWORD duration, const char* picture, int x, int y, const char* mask,
                                int maskX, int maskY, pf::DWORD param) {
    FCVSurface loaded(picture);
    FCVSurface loadedMask(mask);
    maskDraw(layer, duration, &loaded, x, y, &loadedMask, maskX, maskY, param);
}

// ---- Draw slot 0 ----

void UxAsyncSubsystem::tmInitDraw(int index, TmAsyncDrawData& job) {
    const int slot = drawSlot(index);
    // Checked before the job is touched, so an index without a slot leaves the caller's duration
    // unchanged.
    if (slot < 0) return;
    if (job.code != kAnimatedMask) job.duration = correctTime(job.duration, false);
    tmInitSlot(slot, new TmAsyncDraw(view_.get(), job));
}

void UxAsyncSubsystem::tmInitDraw(int index, FCVSurface24* picture, int code, pf::DWORD param, pf::DWORD duration,
                                  int x, int y) {
    const int slot = drawSlot(index);
    if (slot < 0) return;
    TmAsyncDrawData job;
    // The duration is corrected here because this form fills the slot itself. Passing the job to
    // the overload above as well would correct it twice.
    backgroundJob(job, view_.get(), picture, code, param, correctTime(duration, false), x, y);
    tmInitSlot(slot, new TmAsyncDraw(view_.get(), job));
}

void UxAsyncSubsystem::tmExecDraw(int index, bool async) {
    // A failed execution returns before the wait, so the blocking form goes on to the exit only
    // for a draw that was started.
    if (!tmExecSlot(drawSlot(index))) return;
    if (!async) tmExitDraw(index, true);
}

void UxAsyncSubsystem::tmExitDraw(int index, bool wait) {
    const int slot = drawSlot(index);
    if (slot < 0) return;
    tmExitSlotUnlimited(slot, wait);
}

// Passes true, so a running draw is waited for and not cut short, unlike the effects that are
// ended together without a wait.
void UxAsyncSubsystem::tmAllExitDraw() { tmExitDraw(0, true); }
