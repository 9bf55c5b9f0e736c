// The desktop picture of the screenshot tests: the 1920 x 1080 monitor
// painted in one colour on its left half and another on its right.
#pragma once

#include "platform/gdi/Gdi.h"
#include "platform/windows/Desktop.h"

namespace host::test {

inline void paintDesktopHalves(pf::COLORREF left, pf::COLORREF right) {
    pf::HDC screen = pf::GetDC(nullptr);
    const pf::RECT halves[] = {{0, 0, 960, 1080}, {960, 0, 1920, 1080}};
    for (int i = 0; i < 2; ++i) {
        pf::HBRUSH brush = pf::CreateSolidBrush(i == 0 ? left : right);
        pf::FillRect(screen, &halves[i], brush);
        pf::DeleteObject(brush);
    }
    pf::ReleaseDC(nullptr, screen);
}

}  // namespace host::test
