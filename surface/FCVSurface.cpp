// FCVSurface: construction, creation, release, loading and device-context
// access.
#include "surface/FCVSurface.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCHeap.h"
#include "foundation/FCPathName.h"
#include "foundation/FCString.h"
#include "foundation/FCSystemInformation.h"
#include "surface/FCDib.h"

namespace {

// Names up to this value are resource ids, not pointers to file names.
constexpr std::uintptr_t kLargestResourceId = 0xFFFF;

}  // namespace

FCVSurface::FCVSurface() {
    construct();
    // During construction the virtual call runs this class's create, even when a derived object is
    // being built.
    create(16, 16, -1);
}

FCVSurface::FCVSurface(int width, int height, int fill) {
    construct();
    create(width, height, fill);
}

FCVSurface::FCVSurface(const char* fileName) {
    construct();
    load(fileName, nullptr, nullptr, 0);
}

FCVSurface::FCVSurface(const FCVSurface& other) {
    construct();
    assign(other);
}

FCVSurface& FCVSurface::operator=(const FCVSurface& other) {
    assign(other);
    return *this;
}

FCVSurface::FCVSurface(NoBitmap) { construct(); }

FCVSurface::~FCVSurface() { release(); }

void FCVSurface::construct() {
    lastDrawn_.setEmpty();
    init();
}

// Overwrites the pointers without freeing anything, so a surface that owns a bitmap must go
// through release first.
void FCVSurface::init() {
    bitmap_ = nullptr;
    header_ = nullptr;
    bits_ = nullptr;
    flags_ = 0;
    drawMode_ = kDrawNormal;
    alphaFlags_ = 0;
    alpha_ = nullptr;
    paletteBackup_ = nullptr;
    cpuFeatures_ = ::getCpuFeatures();
}

void FCVSurface::release() {
    // Comes before DeleteObject, since GDI does not delete a bitmap that is still selected into a
    // device context.
    context_.releaseAll();
    if (bitmap_ != nullptr) pf::DeleteObject(bitmap_);
    FCHeap::free(header_);
    bitmap_ = nullptr;
    header_ = nullptr;
    // Not freed separately: the pixel memory belongs to the DIB section and goes with the bitmap.
    bits_ = nullptr;
    drawMode_ = kDrawNormal;
    alphaFlags_ = 0;
    deleteAlpha();
    FCHeap::free(paletteBackup_);
    paletteBackup_ = nullptr;
}

void FCVSurface::create(int width, int height, int fill) {
    release();
    FCDeviceContext screen(nullptr, FCDeviceContext::kWindow);
    header_ = static_cast<pf::BITMAPINFO*>(
        FCHeap::malloc(kHeaderBlockSize, FCHeap::kThrowOnFailure | FCHeap::kZeroMemory));

    pf::RGBQUAD* table = header_->bmiColors;
    if (screen.isPaletteDevice()) {
        pf::PALETTEENTRY system[256] = {};
        pf::GetSystemPaletteEntries(screen.getDC(), 0, 256, system);
        for (int i = 0; i < 256; ++i) {
            // Windows keeps its twenty static colours in entries 0..9 and 246..255. The fields are
            // copied by name because PALETTEENTRY begins with red and RGBQUAD with blue.
            if (i < 10 || i >= 246) {
                table[i] = pf::RGBQUAD{system[i].peBlue, system[i].peGreen, system[i].peRed, 0};
            }
        }
    } else {
        setGreyRamp();
    }

    pf::BITMAPINFOHEADER& h = header_->bmiHeader;
    h.biSize = sizeof(pf::BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 8;

    // The surfaces address rows bottom-up, so only positive sizes make a
    // bitmap; a section that cannot be made is reported rather than
    // leaving a surface without pixels.
    void* bits = nullptr;
    if (width > 0 && height > 0) {
        // The colour table has to be filled by now, as DIB_RGB_COLORS makes the section take its
        // colours from the header.
        bitmap_ = pf::CreateDIBSection(screen.getDC(), header_, pf::DIB_RGB_COLORS, &bits, nullptr, 0);
    }
    if (bitmap_ == nullptr) {
        // When a constructor called create, the throw means no destructor runs, so the header
        // would leak if it were not freed here. With it gone, width and height read as 0.
        FCHeap::free(header_);
        header_ = nullptr;
        throw NotEnoughMemoryException("FCVSurface - create()");
    }
    bits_ = static_cast<pf::BYTE*>(bits);

    // Only such widths have padding: width 5 has a stride of 8, so three bytes per row lie outside
    // the picture. Clearing the whole block covers them.
    if (width % 4 != 0) {
        std::memset(bits_, 0, static_cast<std::size_t>(getStride()) * static_cast<std::size_t>(height));
    }
    // The parameter hides the method of the same name, hence the explicit this.
    if (static_cast<unsigned>(fill) < 256) this->fill(fill);
}

void FCVSurface::load(const char* nameOrId, void* reserved, pf::HMODULE module, pf::LONG key) {
    // The pointer is compared as a number and not read; null therefore takes the resource branch
    // as id 0.
    if (reinterpret_cast<std::uintptr_t>(nameOrId) > kLargestResourceId) {
        loadFile(nameOrId, reserved, key);
        return;
    }
    FCDib dib;
    dib.load(nameOrId, module, 0);
    createFromDib(dib);
}

void FCVSurface::loadPathName(const FCPathName& path, void* reserved, pf::LONG key) {
    loadFile(path.getPath(), reserved, key);
}

void FCVSurface::loadString(const FCString& name, void* reserved, pf::LONG key) {
    loadFile(name.getText(), reserved, key);
}

void FCVSurface::assign(const FCVSurface& other) {
    if (&other == this) return;
    if (!other.hasBitmap()) {
        // A copy of a surface without a bitmap is one too.
        release();
    } else {
        const int width = other.getWidth();
        const int height = other.getHeight();
        // A bitmap of the right size is reused. A new one needs no fill, because the blit below
        // covers it, but create also drops the alpha plane, which is then made again if the
        // other's is enabled.
        if (!hasBitmap() || getWidth() != width || getHeight() != height) create(width, height, -1);
        if (other.isAlphaEnabled()) {
            if (!isAlphaEnabled()) createAlpha(kNoKey, (other.alphaFlags_ & kAlphaValues) != 0, 0);
            other.alpha_->blt(*alpha_, 0, 0, 0, 0, width, height);
        }
        copyPalette(other);
        other.blt(*this, 0, 0, 0, 0, width, height);
    }
    // Has to follow create, whose release resets the alpha flags and the draw mode. The last drawn
    // rectangle, random state and palette backup are not assigned here.
    alphaFlags_ = other.alphaFlags_;
    drawMode_ = other.drawMode_;
    flags_ = other.flags_;
    cpuFeatures_ = other.cpuFeatures_;
}

int FCVSurface::getHeight() const {
    if (header_ == nullptr) return 0;
    const pf::LONG h = header_->bmiHeader.biHeight;
    return h < 0 ? -h : h;
}

int FCVSurface::getPaletteCount() const {
    if (header_ == nullptr) return 0;
    const pf::DWORD used = header_->bmiHeader.biClrUsed;
    // The cap matches the 256 entries the header block has room for, so loops over the count stay
    // inside it: 16 gives 16, while 0 and 300 give 256.
    return used == 0 || used > 256 ? 256 : static_cast<int>(used);
}

pf::BYTE* FCVSurface::pixelAddress(int x, int y) const {
    // With width 5 and height 3 the stride is 8, so (2, 0) lies at 2 × 8 + 2 = 18 and (2, 2) at 2.
    // Nothing is checked: a y of height or more gives a negative row, an address before the
    // pixels.
    const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(getHeight()) - y - 1;
    return bits_ + row * getStride() + x;
}

void FCVSurface::setOption(int option, bool on) {
    if (option != 1) return;
    if (on) {
        flags_ |= kReverseRows;
    } else {
        flags_ &= ~kReverseRows;
    }
}

void FCVSurface::invalidate(const FCRect*) {}
