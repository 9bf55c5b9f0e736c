// UxLayerSurface: the handle through which every drawing subsystem holds a
// layer's picture without caring about its depth. It owns at most one
// picture, an 8-bit UxLayerVSurface8 (kind 1) or a 32-bit UxLayerVSurface24
// (kind 2), or none (kind 0), and each operation goes to the form of the
// picture it holds. An empty handle does nothing and answers 0, false or
// null; so does an operation that names only the other kind.
//
// The picture knows the layer (FCLayerSurface, seen from here as the
// LayerOwner of SurfaceServices) that shows it, its owner, and invalidate
// passes the areas its users changed on to that layer.
#pragma once

#include <memory>

#include "foundation/FCRect.h"
#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"
#include "surface/SurfaceServices.h"
#include "surface/UxLayerVSurface24.h"
#include "surface/UxLayerVSurface8.h"

class FCDeviceContext;
class FCFile;
class FCVSurface;
class FCVSurface24;
class scobjPalette;

class UxLayerSurface {
public:
    // Kinds.
    static constexpr int kEmpty = 0;
    static constexpr int kAutomatic = 0;  // for load: chosen from the picture's depth
    static constexpr int k8Bit = 1;
    static constexpr int k32Bit = 2;
    // Flags of load, applied in this order.
    static constexpr int kLoadUpsideDown = 0x1;
    static constexpr int kLoadLeftRight = 0x2;
    static constexpr int kLoadGrey = 0x4;
    // Flags of stretchTo24 and stretchToLayer between 32-bit pictures.
    static constexpr int kResampleColor = 0x1;
    static constexpr int kResampleAlpha = 0x2;

    UxLayerSurface();
    // An independent copy of the other's picture, without owner.
    UxLayerSurface(const UxLayerSurface& other);
    // assign.
    UxLayerSurface& operator=(const UxLayerSurface& other);
    virtual ~UxLayerSurface();

    // ---- Lifetime and content ----

    // Deletes the picture; the handle becomes empty.
    void release();
    // From an empty handle: release. From one of this kind: the other's
    // picture copied into the held one, pixels and owner. Otherwise (also
    // into an empty handle) the held picture is replaced by a new copy of
    // the other's, and this handle's owner kept.
    void assign(const UxLayerSurface& other);
    // Kind 1: the held 8-bit picture made again (width, height, fill 0), or
    // a new one; kind 2 likewise with a 32-bit picture. A picture of the
    // other kind goes first; the owner is stored. Other kinds do nothing.
    // When the picture cannot be made the handle is left empty; the
    // surfaces' exceptions pass through.
    void create(int kind, int width, int height, SurfaceServices::LayerOwner* owner);
    // A copy of the surface as the 8-bit (setSurface) or 32-bit
    // (setSurface24) picture, into a held picture of that kind or a new one.
    // The handle keeps its owner, or takes the one given.
    void setSurface(const FCVSurface& surface);
    void setSurface(const FCVSurface& surface, SurfaceServices::LayerOwner* owner);
    void setSurface24(const FCVSurface24& surface);
    void setSurface24(const FCVSurface24& surface, SurfaceServices::LayerOwner* owner);
    // A 32-bit copy of the other handle's picture: a 32-bit one through
    // setSurface24; an 8-bit one S drawn with its keyless blt into the held
    // 32-bit picture when that has S's size (else a new one), S's enabled
    // alpha plane copied into this alpha plane (which goes when S has
    // none). The owner stays. An empty other changes nothing.
    void assignAs24(const UxLayerSurface& other);
    // The held picture's owner.
    void setOwner(SurfaceServices::LayerOwner* owner);
    SurfaceServices::LayerOwner* getOwner() const;

    int getKind() const;
    UxLayerVSurface8* surface8() const { return surface8_.get(); }
    UxLayerVSurface24* surface24() const { return surface24_.get(); }

    // ---- Queries ----

    int width() const;
    // 8 bits: the header's absolute height.
    int height() const;
    // Bytes per row: (width + 3) rounded down to a multiple of 4 for 8
    // bits, width × 4 for 32 bits.
    int pitch() const;
    // The pixel's address in the held picture's layout.
    void* pixelAddress(int x, int y) const;
    void* bits() const;
    // 8 bits: the index; 32 bits: 0x00BBGGRR. No bounds check.
    pf::DWORD getPixel(int x, int y) const;
    FCDeviceContext* getDC();
    void releaseDC();
    // An alpha surface is attached (switched on or off).
    bool hasAlpha() const;
    // The alpha plane is attached and not switched off.
    bool hasActiveAlpha() const;
    // 8 bits: enabled and holding 0..255; 32 bits: enabled.
    bool hasFullAlpha() const;
    // 0 no enabled alpha, 1 levels 0..16, 2 values 0..255.
    int alphaMode() const;
    // Hides everything behind it: 8 bits with draw mode 0, no enabled alpha
    // and no additive drawing; 32 bits without enabled alpha.
    bool isOpaque() const;
    bool isAdditive() const;
    // The enabled alpha surface, or null.
    FCVSurface* alphaSurface() const;
    // 8 bits: the key, the top-left index for −1; otherwise −2.
    int resolveKey(int key) const;

    // ---- Switches ----

    // The alpha plane kept but ignored, or used again.
    void setAlphaOff();
    void setAlphaOn();
    // 8 bits: additive drawing on or off.
    void setAdditive();
    void clearAdditive();
    // 8 bits: draw modes 17, 256 and 0.
    void setNibbleTranslucency();
    void setIndexOpacity();
    void setNormalDrawMode();
    // 8 bits: the surface's setOption.
    void setOption(int option, bool on);

    // ---- Drawing ----
    // This handle's picture is the source; blocks are (dx, dy, sx, sy, w,
    // h). Keys apply to 8-bit pictures only.

    // 8 bits: blt to 32 bits with the key; 32 bits: blt.
    void blt(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h, int key);
    // The whole picture at (0, 0): 8 bits blt with key −2; 32 bits bltAll.
    void bltAll(FCVSurface24& destination);
    // The whole picture at (0, 0): 8 bits blt with the key; 32 bits an
    // 8-bit grey copy blitted with key −2.
    void copyTo8(FCVSurface& destination, int key);
    // The whole picture at (0, 0): 8 bits bltOpaque with the key; 32 bits
    // copyTo.
    void copyTo24(FCVSurface24& destination, int key);
    // By the destination's kind: copyTo8 with the key, copyTo24 with −2.
    void copyTo(UxLayerSurface& destination, int key);
    // 8 bits: blend to 32 bits; 32 bits: blend (the key unused).
    void blend(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h, int level, int key);
    // The mask lies at the destination position.
    void maskBlend(FCVSurface24& destination, const FCVSurface* mask, int dx, int dy, int sx, int sy, int w, int h,
                   int level, int key);
    // The mask read from (mx, my) on.
    void maskBlendAt(FCVSurface24& destination, int dx, int dy, int sx, int sy, int w, int h, const FCVSurface* mask,
                     int mx, int my, int level, int key);
    // 8 bits: switchBlend; 32 bits: blend at the level.
    void switchBlend(FCVSurface24& destination, const FCVSurface& switches, const FCVSurface* mask, int dx, int dy,
                     int sx, int sy, int w, int h, int level);
    // The alpha plane added into the 8-bit destination, saturating.
    void addAlphaTo(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h);
    // Without mask: 8 bits fill with the colour as an index; 32 bits fill
    // with the colour 0x00RRGGBB, rectangle or whole picture. With an 8-bit
    // mask: the rectangle (null: the mask's size at (0, 0)) says where the
    // mask's (0, 0) lies; over its part inside the picture and the mask,
    // every pixel whose mask byte is not 0 becomes the colour (its low byte
    // on 8 bits).
    void fill(pf::DWORD color, const FCRect* rect, const FCVSurface* mask);
    // The 8-bit fill of the alpha surface when one is attached.
    void fillAlpha(int value, const FCRect* rect);
    // 8 bits: createAlpha (key, values, fill); 32 bits: createAlpha (fill).
    void createAlpha(int key, bool values, int fill);
    void loadAlpha(const char* fileName, int x, int y, int fill);
    void deleteAlpha();
    void addAlphaValue(int amount);
    // 8 bits: only a plane of 0..255 is multiplied.
    void multiplyAlpha(const FCVSurface& mask, int x, int y, int fill);
    // 8 bits: the colour-table entries start .. start + count − 1; 32 bits:
    // every pixel (start and count unused).
    void tint(int red, int green, int blue, int start, int count);
    // 8 bits: the colour table; 32 bits: the pixels.
    void invert();
    // 8 bits: paletteLogic; 32 bits: bitOp.
    void paletteLogic(int operation, pf::DWORD color);
    // The held picture's invalidate: its owner marks the area (null: the
    // whole picture) dirty; without owner nothing happens.
    void invalidate(const FCRect* rect);

    // ---- Drawing across depths, transforms and stretches (UxLayerSurfaceDraw.cpp) ----

    // 8 bits: blt with the key; 32 bits: copyTo8 (a GDI copy of the colour).
    void blt(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h, int key);
    // By the destination's kind: the 8-bit form with the key, the 32-bit
    // form with key −2.
    void blt(UxLayerSurface& destination, int dx, int dy, int sx, int sy, int w, int h, int key);
    // 8 bits: the stippled blend; 32 bits: the block converted by GDI into
    // a temporary 8-bit picture that is blended without key.
    void blend(FCVSurface& destination, int dx, int dy, int sx, int sy, int w, int h, int level, int key);
    // By the destination's kind.
    void blend(UxLayerSurface& destination, int dx, int dy, int sx, int sy, int w, int h, int level, int key);
    void flip(int flags, int x, int y, int w, int h);
    void scroll(int rows, int flags, int value);
    void applyEffect(int type, int a, int b, int c, int d, int e);
    // Between handles of one kind only: 8 bits raster, 32 bits rasterShift,
    // each moving the alpha planes too with the alpha flag.
    void rasterShift(UxLayerSurface& destination, const int* shifts, int shiftCount, int band, bool withAlpha);
    // 8 bits: stretchDraw; 32 bits: resampleTo8.
    void stretchTo8(FCVSurface& destination, const FCRect& to, const FCRect& from, int flags);
    // 8 bits: stretchDraw; 32 bits: kResampleColor resample, kResampleAlpha
    // resampleAlpha.
    void stretchTo24(FCVSurface24& destination, const FCRect& to, const FCRect& from, int flags);
    // stretchDraw of either kind into the destination's kind.
    void stretchTo(UxLayerSurface& destination, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh,
                   int flags);
    // 8 bits: stretchTo with the rectangles; 32 → 8: stretchDraw; 32 → 32:
    // kResampleColor resample, kResampleAlpha resampleAlpha.
    void stretchToLayer(UxLayerSurface& destination, const FCRect& to, const FCRect& from, int flags);

    // ---- Loading and files (UxLayerSurfaceFile.cpp) ----

    // Loads the named picture as kind 1 or 2 into the held picture of that
    // kind (a held one of another kind goes first); kind 0 probes the file
    // and takes kind 1 for pictures of 8 bits or less, else kind 2. Then the
    // load flags, and the owner is stored. True when the handle holds a
    // picture with pixels afterwards; false for other kinds and when the
    // picture cannot be allocated, the handle then empty. The surfaces'
    // exceptions (file errors among them) pass through.
    bool load(int kind, const char* fileName, int flags, pf::LONG key, SurfaceServices::LayerOwner* owner);

    // The held picture's stream form and BMP output; reading needs a held
    // picture, whose kind decides the form read.
    void write(FCFile& file);
    void read(FCFile& file);
    void writeBmp(FCFile& file);
    void saveBmp(const char* fileName);
    // A copy whose rows are scrambled with the key.
    void saveBmp(const char* fileName, pf::DWORD key);

    // ---- Colour table (8 bits only; false otherwise) ----

    bool setPalette(const pf::RGBQUAD* entries, int start, int count);
    bool setPaletteFromSurface(const FCVSurface& surface, int start, int count);
    // False unless both handles hold 8-bit pictures.
    bool setPaletteFromLayer(const UxLayerSurface& other, int start, int count);
    bool setPaletteColor(int index, int red, int green, int blue);
    // A COLORREF: red in the low byte.
    bool setPaletteColor(int index, pf::COLORREF color);
    bool copyPaletteEntries(const pf::RGBQUAD* entries, int a, int b, int n);
    bool copyPaletteTo(scobjPalette& palette) const;

private:
    // The held picture of the kind, kept or made without a bitmap.
    UxLayerVSurface8& hold8();
    UxLayerVSurface24& hold24();

    std::unique_ptr<UxLayerVSurface8> surface8_;
    std::unique_ptr<UxLayerVSurface24> surface24_;
};
