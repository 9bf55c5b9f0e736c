// A GPU presenter of the tests that only tells its capabilities: it makes
// no device, texture or picture. Tests derive it with the record they need.
#pragma once

#include <cstddef>

#include "host/GpuPresenter.h"

class CapsOnlyPresenter : public GpuPresenter {
public:
    bool createDevice(int, int, pf::HWND, pf::DWORD, const RendererPresentParameters&) override { return false; }
    void releaseDevice() override {}
    bool createTexture(pf::LONG, pf::LONG) override { return false; }
    void releaseTexture() override {}
    bool upload(const pf::RECT&, const void*, std::ptrdiff_t) override { return false; }
    bool draw(const pf::RECT&, int, int) override { return false; }
};
