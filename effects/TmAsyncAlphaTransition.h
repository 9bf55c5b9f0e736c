// TmAsyncAlphaTransition: shows or hides one layer through a grey mask.
// Over its duration it rewrites the layer's alpha plane from the mask
// shifted by c, from −256 (all transparent) up to 255 (all opaque) when
// showing and the other way when hiding, so the bright parts of the mask
// appear first (and, hiding, the dark parts go first). The mask is fitted
// to the layer at construction (copied, tiled or resampled), and can be
// mirrored and inverted; the layer's own alpha plane can be kept and
// multiplied into every step.
//
// Threads: the constructor runs on the scenario thread and changes the
// layer's alpha plane under the viewport lock; exec runs on the render
// thread under the same lock; renderLast is called under it.
#pragma once

#include <memory>

#include "effects/FCAsyncEffect.h"

class FCVSurface;
class UxLayerSurface;

class TmAsyncAlphaTransition : public FCAsyncEffect {
public:
    static constexpr int kKind = 51;
    // The layer of an inert effect (made for a negative layer, or for one
    // that is not in use).
    static constexpr int kInertLid = -2;
    // Flags (the constructor's last argument).
    static constexpr pf::DWORD kHide = 0x1;
    static constexpr pf::DWORD kTile = 0x2;
    static constexpr pf::DWORD kChangeLR = 0x4;
    static constexpr pf::DWORD kChangeTB = 0x8;
    static constexpr pf::DWORD kChangeBW = 0x10;
    static constexpr pf::DWORD kKeepAlpha = 0x80;
    static constexpr pf::DWORD kInitShow = 0x100;

    // See the class comment; a missing mask file leaves the effect without
    // a mask, so that it puts the end state at its first exec.
    TmAsyncAlphaTransition(scobjLayerViewport* view, int lid, pf::DWORD duration, const char* maskFile,
                           pf::DWORD flags);
    ~TmAsyncAlphaTransition() override;

    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

    // The layer's alpha plane at its end state: 0 when hiding; the kept
    // plane, or 255, when showing; then the layer redrawn. Nothing for an
    // inert effect or a layer whose alpha plane does not hold 0..255. With
    // lockUpdate the viewport's update lock is held around it.
    void renderLast(scobjLayerViewport* view, bool lockUpdate);

    bool isValidLid() const { return lid_ >= 0; }
    int lid() const { return lid_; }
    pf::DWORD duration() const { return duration_; }
    pf::DWORD flags() const { return flags_; }
    bool isHideMode() const { return (flags_ & kHide) != 0; }
    bool isShowMode() const { return !isHideMode(); }
    bool isTile() const { return (flags_ & kTile) != 0; }
    bool isChangeLR() const { return (flags_ & kChangeLR) != 0; }
    bool isChangeTB() const { return (flags_ & kChangeTB) != 0; }
    bool isChangeBW() const { return (flags_ & kChangeBW) != 0; }
    bool isKeepAlpha() const { return (flags_ & kKeepAlpha) != 0; }
    bool isInitShow() const { return (flags_ & kInitShow) != 0; }
    const FCVSurface* mask() const { return mask_.get(); }
    const FCVSurface* keptAlpha() const { return keptAlpha_.get(); }
    // The view the effect was made for.
    scobjLayerViewport* view() const { return view_; }

private:
    // The mask file at the layer's size (copied, tiled or resampled).
    void loadMask(const char* maskFile, const UxLayerSurface* layer);
    // Hide mode: the layer gets an alpha plane of values (opaque) when it
    // has none, and the kept plane when asked for.
    void prepareHide(scobjLayerViewport& view, UxLayerSurface& layer);
    // Init show: the kept plane when asked for, then the plane cleared (or
    // made clear), and the layer shown.
    void prepareInitShow(scobjLayerViewport& view, UxLayerSurface& layer);
    // The kept plane taken, when keep-alpha asks for it.
    void keepAlpha(const UxLayerSurface& layer);
    // The mirrors and the inversion of the flags applied to the mask.
    void applyMaskFlags();
    // The layer's picture while it is in use, else null.
    UxLayerSurface* layerOf(scobjLayerViewport* view) const;

    scobjLayerViewport* view_;
    int lid_;
    pf::DWORD duration_;
    std::unique_ptr<FCVSurface> mask_;
    std::unique_ptr<FCVSurface> keptAlpha_;
    pf::DWORD flags_;
    pf::DWORD start_ = 0;
    int last_ = 0;
};
