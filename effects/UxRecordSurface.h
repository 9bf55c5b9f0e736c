// UxRecordSurface: one frame buffer of the screen recorder: the composed
// picture of a tick and its capture time, in milliseconds since the
// recording's time base. The recorder's free and done queues link the
// buffers through next, so queueing a frame allocates nothing.
#pragma once

#include "platform/kernel/Types.h"
#include "surface/FCVSurface24.h"

class UxRecordSurface {
public:
    UxRecordSurface(int width, int height) { surface.create(width, height); }
    virtual ~UxRecordSurface() = default;

    UxRecordSurface(const UxRecordSurface&) = delete;
    UxRecordSurface& operator=(const UxRecordSurface&) = delete;

    pf::DWORD time = 0;
    FCVSurface24 surface;
    // The next buffer of the queue this one is in; the recorder's lock
    // guards it.
    UxRecordSurface* next = nullptr;
};
