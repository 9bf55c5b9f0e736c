// UxLayerSurface: loading pictures, the stream form and BMP output.
#include <new>

#include "foundation/FCFile.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxImageInfo.h"
#include "surface/UxLayerSurface.h"
#include "surface/UxLayerSurfaceDispatch.h"

using surface::withPicture;

bool UxLayerSurface::load(int kind, const char* fileName, int flags, pf::LONG key, SurfaceServices::LayerOwner* owner) {
    if (getKind() != kind) release();
    try {
        // Kind 0 is chosen by a probe of the file, and the file the probe
        // opened is the one the picture is read from.
        UxImageInfo info;
        FCFile file;
        if (kind == kAutomatic) {
            info.probe(fileName, key, file);
            kind = info.getDepth() < 9 ? k8Bit : k32Bit;
        }
        if (kind == k8Bit && file.isOpen()) {
            hold8().loadProbed(file, info, key);
        } else if (kind == k8Bit) {
            hold8().load(fileName, nullptr, nullptr, key);
        } else if (kind == k32Bit && file.isOpen()) {
            hold24().loadProbed(file, info, 0, key);
        } else if (kind == k32Bit) {
            hold24().load(fileName, 0, key);
        } else {
            return false;
        }
    } catch (const std::bad_alloc&) {
        // The picture itself could not be allocated: the handle stays empty.
        release();
        return false;
    }
    if ((flags & kLoadUpsideDown) != 0) applyEffect(FCVSurface::kFlipUpsideDown, 0, 0, 0, 0, 0);
    if ((flags & kLoadLeftRight) != 0) applyEffect(FCVSurface::kFlipLeftRight, 0, 0, 0, 0, 0);
    if ((flags & kLoadGrey) != 0) applyEffect(4, 255, 255, 255, 0, 256);
    setOwner(owner);
    return bits() != nullptr;
}

void UxLayerSurface::write(FCFile& file) {
    withPicture(*this, [&](auto& s) { s.write(file); });
}

void UxLayerSurface::read(FCFile& file) {
    withPicture(*this, [&](auto& s) { s.read(file); });
}

void UxLayerSurface::writeBmp(FCFile& file) {
    withPicture(*this, [&](auto& s) { s.writeBmp(file); });
}

void UxLayerSurface::saveBmp(const char* fileName) {
    withPicture(*this, [&](auto& s) { s.saveBmp(fileName); });
}

void UxLayerSurface::saveBmp(const char* fileName, pf::DWORD key) {
    withPicture(*this, [&](auto& s) { s.saveBmp(fileName, key); });
}
