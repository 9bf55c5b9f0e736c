// The register dialog's record (template 167): how a dropped picture is to
// stand in the layout.
#pragma once

#include "foundation/FCString.h"

class PelorinSystem;

struct LayerRegisterRecord {
    // Flags.
    static constexpr unsigned kFullColour = 0x1;
    static constexpr unsigned kTransformable = 0x2;
    static constexpr unsigned kDeltaAnimation = 0x40;
    static constexpr unsigned kSourceFile = 0x20000000;

    PelorinSystem* system = nullptr;
    FCString path;
    int vlid = -1;  // -1: on the background
    int level = 16;
    int alphaKind = 0;  // 0 none, 1 a 1-bit mask, 2 alpha levels
    unsigned flags = 0;
    int width = 0;
    int height = 0;
};
