// PrintSocket: an alternative window picture of a message window with its
// own message and name rectangles (relative to the window), found by its
// number; a speech-balloon variant placed beside a character, say. The
// parameter set that holds it owns it.
#pragma once

#include "foundation/FCRect.h"
#include "surface/FCVSurface.h"

class PrintSocket {
public:
    // Number -1, no picture, empty rectangles.
    PrintSocket() { picture.release(); }
    PrintSocket(const PrintSocket&) = delete;
    PrintSocket& operator=(const PrintSocket&) = delete;
    // Sockets are told apart by their numbers.
    bool operator==(const PrintSocket& other) const { return id == other.id; }

    int id = -1;
    FCVSurface picture;
    FCRect messageRect;
    FCRect nameRect;
};
