// The memory device context through which GDI reaches a surface's DIB
// section. Access nests: the first level makes the context and selects the
// section into it, the last one puts the previous bitmap back and deletes
// the context. Only the counting is locked; the context is not held
// exclusively.
#pragma once

#include "foundation/FCCriticalSection.h"
#include "platform/gdi/Gdi.h"
#include "surface/FCDeviceContext.h"

namespace surface {

class SectionContext {
public:
    SectionContext() = default;
    SectionContext(const SectionContext&) = delete;
    SectionContext& operator=(const SectionContext&) = delete;

    // One more level; the first selects the section into a new memory
    // context. Returns the holder of that context.
    FCDeviceContext& acquire(pf::HBITMAP section);
    // One level less; nothing when none is open.
    void release();
    // Ends every open level.
    void releaseAll();
    int nesting() const { return nesting_; }

private:
    FCCriticalSection lock_;
    // Starts on the screen's context, as every holder does.
    FCDeviceContext dc_;
    int nesting_ = 0;
};

}  // namespace surface
