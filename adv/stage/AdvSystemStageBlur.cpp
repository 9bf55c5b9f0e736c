// UxAdvSystem's blurred background (a box blur of the composed view, the
// work surface or the kept blur base, drawn over the whole view through a
// draw slot), the Gauss blur type register bit, the colour-filter
// wrappers and the Parax2 area table.
#include <cstdint>

#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/stage/AdvSystemStaging.h"
#include "effects/TmAsyncDrawData.h"
#include "foundation/FCLock.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/SurfaceBlur.h"

namespace {

// The blur base's margin: the edge copy of a box of size 9 (4 pixels a
// side, 8 added to each dimension).
constexpr int kBlurBaseCopySize = 9;
constexpr int kBlurBaseExtra = 8;
// The largest kernel the base's margin serves; larger ones blur a copy of
// the picture with their own margin.
constexpr int kBlurBaseMaxKernel = 9;
// Kernel sizes of types 1 to 4.
constexpr int kBlurTypeKernels[] = {3, 5, 7, 9};
// The draw: a cross-fade at its full level, or at once.
constexpr int kBlurCrossFade = 9;
constexpr pf::DWORD kBlurCrossFadeLevel = 16;
constexpr int kBlurAtOnce = 1;
// The record's first blur value for the long form; the source bits its
// flags keep (0x2 the work surface, 0x1 the view).
constexpr std::int32_t kBlurLongRecord = -100;
constexpr pf::ULONG kBlurSourceBits = 0x3;
// The short form's parameters and the two it reads.
constexpr int kBlurParams = 25;
constexpr int kBlurParamWide = 0;
constexpr int kBlurParamNarrow = 6;

// The blur work's size while released.
constexpr int kBlurWorkReleasedSide = 16;

bool blurHasSize(const FCVSurface24& s, int w, int h) {
    return s.hasBitmap() && s.getWidth() == w && s.getHeight() == h;
}

std::uint32_t parax2Key(int a, int b) { return static_cast<std::uint32_t>(a) << 16 | static_cast<std::uint32_t>(b); }

}  // namespace

// ---- Kernel, base and work ----

int AdvSystemStage::blurKernelSize(int type, pf::ULONG flags) {
    if ((flags & UxAdvSystem::kBlurTypeIsSize) != 0) return type;
    return type >= 1 && type <= 4 ? kBlurTypeKernels[type - 1] : 1;
}

void AdvSystemStage::createBlurBase(const FCVSurface24& source) {
    if (!source.hasBitmap() || source.getWidth() < 1 || source.getHeight() < 1) return;
    if (blurBase_ == nullptr) blurBase_ = std::make_unique<FCVSurface24>(false);
    copyWithEdges24(*blurBase_, source, kBlurBaseCopySize);
}

void AdvSystemStage::createBlurWork(int w, int h) {
    if (w < 1 || h < 1) return;
    fitSurface24(blurWork_, w, h);
}

void AdvSystemStage::execBlur(FCVSurface24& target, int size, bool rebuild) {
    const int w = target.getWidth();
    const int h = target.getHeight();
    if (!target.hasBitmap() || w < 1 || h < 1) return;
    if (blurBase_ == nullptr || rebuild || !blurHasSize(*blurBase_, w + kBlurBaseExtra, h + kBlurBaseExtra)) {
        createBlurBase(target);
    }
    if (size <= kBlurBaseMaxKernel) {
        boxBlur24(target, *blurBase_, size, false);
        return;
    }
    // The picture back from the base, then blurred with a margin of its own.
    boxBlur24(target, *blurBase_, 1, false);
    blurSurface(size, &target, nullptr);
}

void AdvSystemStage::execBlur(FCVSurface24& target, const int* params) {
    if (params == nullptr) return;
    const int size = params[kBlurParamWide] != 0 ? 5 : params[kBlurParamNarrow] != 0 ? 3 : 1;
    execBlur(target, size, false);
}

// ---- Entering and leaving ----

bool AdvSystemStage::prepareBlurWork(pf::ULONG flags) {
    if ((flags & UxAdvSystem::kBlurFromView) != 0) {
        FCLayerViewport* viewport = context_.system.mainViewport();
        if (viewport == nullptr) return false;
        {
            FCLock hold(viewport->getViewportLock());
            FCVSurface24& back = viewport->getSurface();
            if (!back.hasBitmap()) return false;
            createBlurBase(back);
            createBlurWork(back.getWidth(), back.getHeight());
        }
    } else if ((flags & UxAdvSystem::kBlurFromWork) != 0) {
        if (!isPrepareWork24()) return false;
        createBlurBase(workSurface_);
        createBlurWork(workSurface_.getWidth(), workSurface_.getHeight());
    } else {
        if (blurBase_ == nullptr) return false;
        createBlurWork(blurBase_->getWidth() - kBlurBaseExtra, blurBase_->getHeight() - kBlurBaseExtra);
    }
    return true;
}

void AdvSystemStage::blurDrawArea(pf::ULONG flags, FCRect& area) {
    area.set(0, 0, blurWork_.getWidth(), blurWork_.getHeight());
    if ((flags & UxAdvSystem::kBlurClipArea) == 0 || !isPrepareWork24() || clipRect_.isEmpty()) return;
    FCRect clip = clipRect_;
    clip.normalize();
    if (clip.getWidth() == blurWork_.getWidth() && clip.getHeight() == blurWork_.getHeight()) {
        area = clip;
        return;
    }
    // The clip's part stretched to the client size (the clips' fast
    // stretch) becomes the work.
    FCVSurface24 stretched(clientWidth(), clientHeight());
    blurWork_.stretchFast(stretched, clip);
    blurWork_ = stretched;
    area.set(0, 0, blurWork_.getWidth(), blurWork_.getHeight());
}

void AdvSystemStage::recordBlur(int type, pf::ULONG flags) {
    pf::ULONG kept = flags & ~kBlurSourceBits;
    if (blurBase_ != nullptr) {
        const int w = blurBase_->getWidth() - kBlurBaseExtra;
        const int h = blurBase_->getHeight() - kBlurBaseExtra;
        if (isPrepareWork24() && w == workSurface_.getWidth() && h == workSurface_.getHeight()) {
            kept |= UxAdvSystem::kBlurFromWork;
        } else if (w == clientWidth() && h == clientHeight()) {
            kept |= UxAdvSystem::kBlurFromView;
        }
    }
    cgState_.flags |= UxAdvSystem::kCgBlurBits;
    cgState_.blur.fill(0);
    cgState_.blur[0] = kBlurLongRecord;
    cgState_.blur[1] = type;
    cgState_.blur[2] = static_cast<std::int32_t>(kept);
}

void AdvSystemStage::enterBlur(int slot, int, int time, int type, pf::ULONG flags) {
    if (context_.system.view() == nullptr) return;
    // A draw still running in the slot reads the blur work: it ends first,
    // as the new draw would replace it.
    context_.scheduler.tmExitDraw(slot, false);
    if (!prepareBlurWork(flags)) return;
    execBlur(blurWork_, blurKernelSize(type, flags), false);
    if ((flags & UxAdvSystem::kBlurOverlayWork) != 0 && isPrepareWork24())
        workSurface_.blt(blurWork_, 0, 0, 0, 0, blurWork_.getWidth(), blurWork_.getHeight());
    FCRect area;
    blurDrawArea(flags, area);
    TmAsyncDrawData job;
    job.duration = static_cast<pf::DWORD>(time < 0 ? 0 : time);
    if (time >= 1) {
        job.setSource(kBlurCrossFade, kBlurCrossFadeLevel, nullptr, 0, 0, 0);
    } else {
        job.setSource(kBlurAtOnce, 0, nullptr, 0, 0, 0);
    }
    job.setPicture(&blurWork_, area.getLeft(), area.getTop(), area.getWidth(), area.getHeight());
    job.setDestination(context_.system.view(), TmAsyncDrawData::kBackground, 0, 0, -1, -1);
    if (time < 1) {
        context_.scheduler.draw(job);
    } else {
        context_.scheduler.tmInitDraw(slot, job);
        context_.scheduler.tmExecDraw(slot, true);
    }
    recordBlur(type, flags);
}

void AdvSystemStage::enterBlur(int slot, int, int time, bool fromView, const int* params) {
    if (context_.system.view() == nullptr || params == nullptr) return;
    context_.scheduler.tmExitDraw(slot, false);
    if (!prepareBlurWork(fromView ? UxAdvSystem::kBlurFromView : 0)) return;
    execBlur(blurWork_, params);
    if (time <= 0) {
        context_.scheduler.draw(&blurWork_, kBlurAtOnce, 0, 0, 0, 0);
    } else {
        context_.scheduler.tmInitDraw(slot, &blurWork_, kBlurCrossFade, kBlurCrossFadeLevel,
                                      static_cast<pf::DWORD>(time), 0, 0);
        context_.scheduler.tmExecDraw(slot, true);
    }
    for (int i = 0; i < kBlurParams; ++i) cgState_.blur[static_cast<std::size_t>(i)] = params[i];
    cgState_.flags |= UxAdvSystem::kCgBlurBits;
}

void AdvSystemStage::leaveBlur(int slot, bool release) {
    context_.scheduler.tmExitDraw(slot, true);
    if (!release) return;
    releaseBlur();
    blurWork_.create(kBlurWorkReleasedSide, kBlurWorkReleasedSide);
    cgState_.flags &= ~UxAdvSystem::kCgBlurBits;
}

// ---- The Gauss blur type ----

int AdvSystemStage::getGaussBlurType() const {
    return (context_.system.sreg(UxAdvSystem::kRegGaussBlur) & UxAdvSystem::kGaussBlurBit) != 0 ? 1 : 0;
}

void AdvSystemStage::setGaussBlurType(int type) {
    const int word = context_.system.sreg(UxAdvSystem::kRegGaussBlur);
    context_.system.sreg(UxAdvSystem::kRegGaussBlur,
                         type != 0 ? word | UxAdvSystem::kGaussBlurBit : word & ~UxAdvSystem::kGaussBlurBit);
}

// ---- The colour filter ----

void AdvSystemStage::clearColorFilter() {
    if (context_.system.characterManager()) context_.system.characterManager()->clearColorFilter();
}

void AdvSystemStage::saveColorFilter() {
    if (!context_.system.characterManager()) return;
    FCString text;
    if (context_.system.characterManager()->saveColorFilter(text)) {
        context_.system.treg(UxAdvSystem::kTregColorFilter, text.getText());
    } else if (!context_.system.treg(UxAdvSystem::kTregColorFilter).isEmpty()) {
        context_.system.treg(UxAdvSystem::kTregColorFilter, nullptr);
    }
}

// ---- Parax2 areas ----

void AdvSystemStage::setParax2Area(int a, int b, const FCRect& rect) { parax2Areas_[parax2Key(a, b)] = rect; }

void AdvSystemStage::clearParax2Area() { parax2Areas_.clear(); }

bool AdvSystemStage::checkParax2Area(int a, int b, const FCRect& rect, bool ignore) const {
    if (ignore) return false;
    const auto found = parax2Areas_.find(parax2Key(a, b));
    return found != parax2Areas_.end() && found->second == rect;
}
