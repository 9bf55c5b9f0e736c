// CommandBounds: what the handlers accept of the numbers and names a
// script hands them before they reach layer creation, pixel buffers or
// the file system.
#pragma once

class CommandBounds {
public:
    // The largest width or height of a layer or picture a command makes.
    // Four times a 2048-pixel screen side, which no picture of a game
    // reaches; larger numbers are faults of the script.
    static constexpr int kSideLimit = 8192;

    // 1 to kSideLimit.
    static bool isSide(int side) { return side >= 1 && side <= kSideLimit; }
    // A file a script names is read relative to the game's folder: an
    // empty name, an absolute path (a leading separator or a drive) or a
    // ".." part is refused.
    static bool isRelativeFile(const char* name);
};
