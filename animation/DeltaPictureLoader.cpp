/*
 * Each read gives the file to a decoder made for that call, sizes the surface from what the
 * decoder found, then lets it draw.
 */
#include "animation/DeltaPictureLoader.h"

#include "animation/UxDeltaDecoder.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"

DeltaPictureLoader& DeltaPictureLoader::instance() {
    static DeltaPictureLoader loader;
    return loader;
}

bool DeltaPictureLoader::readFirstPicture(FCFile& file, FCVSurface& surface) {
    UxDeltaDecoder decoder;
    decoder.read(file, 0, 0, 0, nullptr);
    // Without data the call ends before create, so the caller's surface stays as it was.
    if (!decoder.hasData()) return false;
    surface.create(decoder.getWidth(), decoder.getHeight(), -1);
    decoder.decodeFirstFrame(surface);
    return true;
}

bool DeltaPictureLoader::readLastFrame(FCFile& file, FCVSurface24& surface) {
    UxDeltaDecoder decoder;
    decoder.read(file, 0, 0, 0, nullptr);
    if (!decoder.hasData()) return false;
    surface.create(decoder.getWidth(), decoder.getHeight());
    decoder.decodeToEnd(surface);
    return true;
}
