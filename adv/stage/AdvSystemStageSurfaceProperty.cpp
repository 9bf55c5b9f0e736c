// UxAdvSystem's surface properties: the lower bits of a billboard's flags
// word applied to a layer's picture (mirrors, tint, blur, alpha plane and
// the 8-bit blend settings).
#include <algorithm>

#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/stage/AdvSystemStaging.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/SurfaceBlur.h"

namespace {

// Bits 28 to 31 are layer options, not properties.
constexpr int kPropertyBits = 0x0FFFFFFF;
// These two bits are read as one number, not as two switches: 1 and 2 create an alpha plane, while
// 0 and 3 create none.
constexpr int kPropertyAlphaMode = 0x3;
constexpr int kPropertyAlphaLevels = 2;
constexpr int kPropertyNoProxy = 0x4;
constexpr int kPropertySourceCopy = 0x8;
// Bits 4 to 7 act only as one of these exact values.
constexpr int kPropertyBlendGroup = 0xF0;
constexpr int kPropertyAdditive = 0x10;
constexpr int kPropertyNibble = 0x20;
constexpr int kPropertyIndexOpacity = 0x40;
constexpr int kPropertyOpaqueAlpha = 0x80;
// Bits 8 to 13 likewise.
constexpr int kPropertyClearGroup = 0x3F00;
constexpr int kPropertyDeleteAlpha = 0x100;
constexpr int kPropertyClearAdditive = 0x1000;
constexpr int kPropertyNormalDraw = 0x2000;
constexpr int kPropertyClearAlpha = 0x200;
constexpr int kPropertyBlurShift = 14;
constexpr int kPropertyTint = 0x1000000;
constexpr int kPropertyMirrorLR = 0x2000000;
constexpr int kPropertyMirrorTB = 0x4000000;
// The blur sizes of bits 14 and 15 (0: none) and the largest blur.
constexpr int kPropertyBlurSizes[4] = {0, 5, 7, 9};
constexpr int kPropertyMaxBlur = 255;
// The opaque fills of an alpha plane of values and of levels.
constexpr int kPropertyOpaqueValues = 255;
constexpr int kPropertyOpaqueLevels = 16;

// A negative blur takes the size from the flags: 0x8000 shifted down by 14 is 2, which picks 7.
// Any other blur overrides the flags, so 0 turns blurring off. Even sizes go up to the next odd
// one, so 4 becomes 5, and 300 becomes 301 and is then cut to 255.
int propertyBlurSize(int flags, int blur) {
    if (blur < 0) return kPropertyBlurSizes[(flags >> kPropertyBlurShift) & 0x3];
    if (blur % 2 == 0 && blur != 0) ++blur;
    return std::clamp(blur, 0, kPropertyMaxBlur);
}

}  // namespace

// The steps run in a fixed order: picture changes first, then the alpha plane, the blend settings
// and finally the alpha fills, which depend on what the earlier steps left. An empty surface is
// not touched.
void AdvSystemStage::setSurfaceProperty(UxLayerSurface& s, int flags, pf::ULONG tint, int blur) {
    if (s.getKind() == UxLayerSurface::kEmpty) return;
    if ((flags & kPropertyBits) == 0 && blur <= 0) return;
    if ((flags & kPropertyMirrorLR) != 0) s.flip(FCVSurface::kFlipLeftRight, 0, 0, 0, 0);
    if ((flags & kPropertyMirrorTB) != 0) s.flip(FCVSurface::kFlipUpsideDown, 0, 0, 0, 0);
    // The tint is packed as 0x00RRGGBB, so 0x00FF8040 passes 255, 128 and 64.
    if ((flags & kPropertyTint) != 0)
        s.tint(static_cast<int>((tint >> 16) & 0xFF), static_cast<int>((tint >> 8) & 0xFF),
               static_cast<int>(tint & 0xFF), 0, 256);
    const int size = propertyBlurSize(flags, blur);
    // An existing alpha plane is blurred along with the picture only in mode 2. A plane created
    // further down in this same call is not blurred.
    if (size > 0 && s.surface24() != nullptr)
        blurSurface(size, s.surface24(), s.alphaMode() == kPropertyAlphaLevels ? s.alphaSurface() : nullptr);
    const int alphaMode = flags & kPropertyAlphaMode;
    if (alphaMode == 1 || alphaMode == kPropertyAlphaLevels)
        s.createAlpha(FCVSurface::kNoKey, alphaMode == kPropertyAlphaLevels, 0);
    // The whole group is compared, so two bits together match no case: 0x30 sets neither additive
    // nor nibble mode. The opaque-alpha bit belongs to the group too, but it is tested on its own
    // below.
    switch (flags & kPropertyBlendGroup) {
        case kPropertyAdditive:
            s.setAdditive();
            break;
        case kPropertyNibble:
            s.setNibbleTranslucency();
            break;
        case kPropertyIndexOpacity:
            s.setIndexOpacity();
            break;
        default:
            break;
    }
    switch (flags & kPropertyClearGroup) {
        case kPropertyDeleteAlpha:
            s.deleteAlpha();
            break;
        case kPropertyClearAdditive:
            s.clearAdditive();
            break;
        case kPropertyNormalDraw:
            s.setNormalDrawMode();
            break;
        default:
            break;
    }
    // Asked only now, so that a plane created above is filled and one deleted above is not.
    if (!s.hasActiveAlpha()) return;
    if ((flags & kPropertyOpaqueAlpha) != 0)
        s.fillAlpha(s.alphaMode() == kPropertyAlphaLevels ? kPropertyOpaqueValues : kPropertyOpaqueLevels, nullptr);
    // Runs after the opaque fill, so zero wins when both bits are set.
    if ((flags & kPropertyClearAlpha) != 0) s.fillAlpha(0, nullptr);
}

// Applies the picture's properties first, then the two that concern the layer itself. The source
// copy is therefore requested only once the picture has been changed, and only for a 32-bit one.
void AdvSystemStage::setSurfaceProperty(FCLayerSurface& layer, int flags, pf::ULONG tint, int blur) {
    UxLayerSurface& s = layer.getSurface();
    setSurfaceProperty(s, flags, tint, blur);
    if (s.getKind() == UxLayerSurface::kEmpty) return;
    if ((flags & kPropertyNoProxy) != 0) layer.setProxyIndex(-1);
    if ((flags & kPropertySourceCopy) != 0 && s.getKind() == UxLayerSurface::k32Bit) layer.createSourceCopy();
}
