// FCWinCreateRecord: the description of a window that the engine manager's
// UI thread creates on request. The scenario thread fills it; the UI thread
// copies it before it builds the window.
#pragma once

#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "viewport/FCVWin.h"

struct FCWinCreateRecord {
    // Codes in left and top of a popup viewport's rectangle: the whole
    // screen, or at the pointer (right and bottom then hold the size plus
    // the code).
    static constexpr int kWholeScreen = 0xFFFFB;
    static constexpr int kAtPointer = 0xFFFFE;

    int kind = FCVWin::kViewport;
    // In the parent's client coordinates.
    FCRect rect;
    FCString name;
    // Empty: the host window.
    FCString parentName;
    int visible = 1;
    // A picture that fills the new window (empty: fillColour); for a movie
    // view the movie file.
    FCString imageFile;
    int fillColour = 0;
    // For a movie view the movie's x inside the window.
    int extra = 0;
    // 1: the window drags; for a movie view the movie's y.
    int dragFlag = 0;
    // Copied with the record; nothing reads it.
    FCString spare;
};
