// UxAdvSystem's pictures: loading a picture with its chain of difference
// pictures and the per-picture filters.
#include <algorithm>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/stage/AdvSystemStaging.h"
#include "host/scobjLayerViewport.h"
#include "surface/UxImageInfo.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Tints of flags 0x4 and 0x8.
constexpr int kMonochromeTint[3] = {255, 255, 255};
constexpr int kSepiaTint[3] = {250, 227, 217};

// The blur size of the flags and the blur argument; 0 for none.
int pictureBlurSize(int flags, int blur) {
    // A blur argument other than 0 overrides the flags. It is made odd first, so 4 gives 5 and 8
    // gives 9, while 1 and 10 give no blur at all, even if the flags ask for one.
    if (blur != 0) {
        const int odd = blur | 1;
        return odd == 3 || odd == 5 || odd == 7 || odd == 9 ? odd : 0;
    }
    // Bits 8 and 9 are read as one number: 0x100 gives size 3 and 0x200 size 5, but 0x300 alone
    // gives none. When both sizes are asked for, 3 wins.
    const int finished = (flags >> 8) & 0x3;
    if ((flags & 0x40) != 0 || finished == 1) return 3;
    if ((flags & 0x80) != 0 || finished == 2) return 5;
    return 0;
}

// The base picture and position of a difference picture; false when the
// picture names none.
bool differenceBase(const char* path, pf::ULONG key, int& base, int& x, int& y) {
    UxImageInfo info;
    if (!info.probe(path, static_cast<pf::LONG>(key))) return false;
    if (!info.getEmbeddedPoint(x, y)) return false;
    // base is written only after both checks pass, so a false return leaves the caller's -1 in it.
    base = info.getEmbedded(0);
    return true;
}

}  // namespace

// ---- Loading with the difference chain ----

bool AdvSystemStage::loadOnBase(FCVSurface24& s, const char* file, pf::ULONG key, pf::ULONG differenceKey,
                                pf::ULONG loadFlags, std::vector<int>& visited, bool& plain) {
    int base = -1;
    int x = 0;
    int y = 0;
    // When plain is set, true is returned with s still unloaded, and the caller has to load the
    // file itself.
    plain = !differenceBase(file, key, base, x, y);
    if (plain) return true;
    // The base is built first, through loadChain and back into this method, until a picture
    // without a base is reached. A failure anywhere down the chain fails the whole load.
    if (!loadChain(s, base, context_.system.dk(base, 0), loadFlags, visited)) return false;
    FCVSurface24 difference;
    // The caller's load flags go to the picture at the bottom of the chain; a difference is loaded
    // with flags 0 and drawn over it at its embedded position.
    difference.load(file, 0, static_cast<pf::LONG>(differenceKey));
    difference.blt(s, x, y, 0, 0, difference.getWidth(), difference.getHeight());
    return true;
}

bool AdvSystemStage::loadChain(FCVSurface24& s, int id, pf::ULONG key, pf::ULONG loadFlags, std::vector<int>& visited) {
    if (id < UxAdvSystem::kFirstPicture) return false;
    // Without this check, pictures naming each other, such as 12 on 15 and 15 on 12, would recurse
    // without end.
    if (std::find(visited.begin(), visited.end(), id) != visited.end()) return false;
    visited.push_back(id);
    FCString path;
    context_.system.createCgFilename(path, id);
    const pf::ULONG ownKey = context_.system.dk(id, 0);
    bool plain = false;
    if (!loadOnBase(s, path.getText(), ownKey, ownKey, loadFlags, visited, plain)) return false;
    // The caller's key counts only for a picture without a base, and 0 falls back to the picture's
    // own key. Differences and their bases use their own keys.
    if (plain) s.load(path.getText(), loadFlags, static_cast<pf::LONG>(key != 0 ? key : ownKey));
    return true;
}

bool AdvSystemStage::uty_createSurface(FCVSurface24& s, int id, pf::ULONG key, pf::ULONG loadFlags) {
    std::vector<int> visited;
    return loadChain(s, id, key, loadFlags, visited);
}

bool AdvSystemStage::uty_createSurface(FCVSurface24& s, const char* file, pf::ULONG key, pf::ULONG loadFlags) {
    if (file == nullptr) return false;
    // A file has no id to record, so only the pictures below it are tracked.
    std::vector<int> visited;
    bool plain = false;
    if (!loadOnBase(s, file, key, key, loadFlags, visited, plain)) return false;
    if (plain) s.load(file, loadFlags, static_cast<pf::LONG>(key));
    return true;
}

bool AdvSystemStage::uty_createSurface(UxLayerSurface& s, const char* file, pf::ULONG key, pf::ULONG loadFlags) {
    if (file == nullptr) return false;
    FCVSurface24 chain;
    std::vector<int> visited;
    bool plain = false;
    if (!loadOnBase(chain, file, key, key, loadFlags, visited, plain)) return false;
    // A picture without a base loads straight into s, and the result of that load is returned; a
    // chain is built as a 24-bit surface and then handed over.
    if (plain) return s.load(0, file, static_cast<int>(loadFlags), static_cast<pf::LONG>(key), s.getOwner());
    s.setSurface24(chain);
    return true;
}

// ---- Filters ----

void AdvSystemStage::correctDrawSrcRect(FCRect& region, int flags, int width, int height) {
    // Mirrors the region to match the flips surfaceFilter makes for the same flags: at height 600,
    // rows 100 to 250 become 350 to 500.
    if ((flags & 0x400) != 0) {
        region.set(region.getLeft(), height - region.getBottom(), region.getRight(), height - region.getTop());
        region.normalize();
    }
    if ((flags & 0x800) != 0) {
        region.set(width - region.getRight(), region.getTop(), width - region.getLeft(), region.getBottom());
        region.normalize();
    }
}

void AdvSystemStage::surfaceFilter(FCVSurface24& s, int flags, int x, int y, int w, int h, int blur) {
    if ((flags & 0x1) != 0) s.flip(FCVSurface24::kFlipUpsideDown, x, y, w, h);
    if ((flags & 0x2) != 0) s.flip(FCVSurface24::kFlipLeftRight, x, y, w, h);
    // 0x400 repeats the flip of 0x1, and 0x800 that of 0x2, so setting both of a pair cancels out.
    if ((flags & 0x400) != 0) s.flip(FCVSurface24::kFlipUpsideDown, x, y, w, h);
    if ((flags & 0x800) != 0) s.flip(FCVSurface24::kFlipLeftRight, x, y, w, h);
    // The tints exclude each other: with 0x4 and 0x8 both set, only the first is applied.
    if ((flags & 0x4) != 0)
        s.tint(kMonochromeTint[0], kMonochromeTint[1], kMonochromeTint[2]);
    else if ((flags & 0x8) != 0)
        s.tint(kSepiaTint[0], kSepiaTint[1], kSepiaTint[2]);
    const int size = pictureBlurSize(flags, blur);
    if (size == 0) return;
    releaseBlur();
    execBlur(s, size, false);
}

// ---- The other stage part and the scaled-draw state ----

AdvSystemStaging& AdvSystemStage::staging() const { return context_.system.stagingPart(); }

void AdvSystemStage::initScrDraw() {
    // Flag and scales are cleared together, so no scale from an earlier draw remains.
    scaled_ = false;
    scaleX_ = 0.0F;
    scaleY_ = 0.0F;
}
