// FCRect: drawing the rectangle through GDI. Each operation puts back what
// it selects into the context and deletes what it makes.
#include "foundation/FCRect.h"

#include "platform/windows/Desktop.h"

namespace {

pf::RECT insetBy(const pf::RECT& rect, int inset) {
    return pf::RECT{rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset};
}

}  // namespace

void FCRect::drawFrame(pf::HDC dc, pf::COLORREF color, int penWidth, int inset, int rop2,
                       int bkMode) const {
    const pf::RECT r = insetBy(rect_, inset);
    const pf::POINT corners[5] = {
        {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}, {r.left, r.top},
    };
    pf::HPEN pen = pf::CreatePen(pf::PS_SOLID, penWidth, color);
    pf::HGDIOBJ previousPen = pf::SelectObject(dc, pen);
    const int previousRop2 = pf::SetROP2(dc, rop2);
    const int previousBkMode = bkMode != -1 ? pf::SetBkMode(dc, bkMode) : 0;
    pf::Polyline(dc, corners, 5);
    if (bkMode != -1) pf::SetBkMode(dc, previousBkMode);
    pf::SetROP2(dc, previousRop2);
    if (previousPen != nullptr) pf::SelectObject(dc, previousPen);
    pf::DeleteObject(pen);
}

void FCRect::fill(pf::HDC dc, pf::COLORREF color, int inset, pf::UINT brushStyle) const {
    const pf::RECT r = insetBy(rect_, inset);
    const pf::LOGBRUSH description{brushStyle, color, 0};
    pf::HBRUSH brush = pf::CreateBrushIndirect(&description);
    pf::FillRect(dc, &r, brush);
    pf::DeleteObject(brush);
}

void FCRect::fillFramed(pf::HDC dc, pf::COLORREF color, int frameWidth, int inset) const {
    fill(dc, color, inset, pf::BS_SOLID);
    // The inner area with the context's own brush; without a pen the
    // rectangle loses its right and bottom border, hence one pixel more.
    const pf::RECT inner = insetBy(rect_, frameWidth + inset);
    pf::HGDIOBJ previousPen = pf::SelectObject(dc, pf::GetStockObject(pf::NULL_PEN));
    pf::Rectangle(dc, inner.left, inner.top, inner.right + 1, inner.bottom + 1);
    if (previousPen != nullptr) pf::SelectObject(dc, previousPen);
}

void FCRect::drawFocus(pf::HWND window) const {
    pf::HDC dc = pf::GetDC(window);
    if (dc == nullptr) return;
    pf::DrawFocusRect(dc, &rect_);
    pf::ReleaseDC(window, dc);
}
