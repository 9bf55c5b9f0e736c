/*
 * Keeps the state of one shown picture and owns a copy-constructed surface of it.
 */
#include "screens/CgModeInfo.h"

#include "surface/FCVSurface24.h"

CgModeInfo::CgModeInfo() {
    reset();
}

// Defined here because unique_ptr needs the complete FCVSurface24 to delete it.
CgModeInfo::~CgModeInfo() = default;

void CgModeInfo::reset() {
    kind = -1;
    flags = 0;
    imageRect.setEmpty();
    shownRect.setEmpty();
    sourceRect.setEmpty();
    targetRect.setEmpty();
    picture.reset();
}

void CgModeInfo::setPicture(const FCVSurface24& source) {
    picture = std::make_unique<FCVSurface24>(source);
}
