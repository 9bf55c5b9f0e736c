// UxListViewControl: custom draw, progress cells, the subclassed window
// procedure, dropped files and the wheel.
#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiRegion.h"
#include "platform/gdi/Text.h"
#include "platform/windows/WindowMessages.h"
#include "viewport/FCDropFiles.h"
#include "widgets/UxListViewControl.h"

namespace {

constexpr const char* kDefaultProgressFormat = "%d%%";
constexpr pf::COLORREF kProgressEdge = 0x000000;

void drawListLine(pf::HDC dc, pf::LONG x0, pf::LONG y0, pf::LONG x1, pf::LONG y1) {
    const pf::POINT points[2] = {{x0, y0}, {x1, y1}};
    pf::Polyline(dc, points, 2);
}

void fillListRect(pf::HDC dc, const pf::RECT& area, pf::COLORREF colour) {
    const pf::HBRUSH brush = pf::CreateSolidBrush(colour);
    pf::FillRect(dc, &area, brush);
    pf::DeleteObject(brush);
}

// Draws the text clipped to the part, inside what the context clipped to
// before (`saved`, or nothing).
void drawListTextPart(pf::HDC dc, const FCString& text, pf::RECT box, const pf::RECT& part, pf::COLORREF colour,
                      pf::HRGN saved) {
    pf::SelectClipRgn(dc, saved);
    pf::IntersectClipRect(dc, part.left, part.top, part.right, part.bottom);
    pf::SetTextColor(dc, colour);
    pf::DrawTextA(dc, text.getText(), -1, &box, pf::DT_CENTER | pf::DT_VCENTER | pf::DT_SINGLELINE);
}

int listByte(pf::COLORREF colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

}  // namespace

pf::COLORREF UxListViewControl::blendColour(pf::COLORREF base, pf::COLORREF tint) {
    pf::COLORREF out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int mixed = (listByte(tint, shift) * 59 + listByte(base, shift) * 196) / 255;
        out |= static_cast<pf::COLORREF>(mixed) << shift;
    }
    return out;
}

pf::LRESULT UxListViewControl::customDraw(pf::NMLVCUSTOMDRAW& draw) {
    const pf::DWORD stage = draw.nmcd.dwDrawStage;
    if (stage == pf::CDDS_PREPAINT || stage == pf::CDDS_ITEMPREPAINT) return pf::CDRF_NOTIFYITEMDRAW;
    if (stage != (pf::CDDS_ITEMPREPAINT | pf::CDDS_SUBITEM)) return pf::CDRF_DODEFAULT;
    const int item = static_cast<int>(draw.nmcd.dwItemSpec);
    const UxLVCDATA* cell = getCell(item, draw.iSubItem);
    if (!cell) return pf::CDRF_DODEFAULT;
    pf::UINT& state = draw.nmcd.uItemState;
    const bool focus = (state & pf::CDIS_FOCUS) != 0;
    switch (cell->kind) {
    case UxLVCDATA::kText: {
        const bool selected = (pf::SendMessageA(control_, pf::LVM_GETITEMSTATE, static_cast<pf::WPARAM>(item),
                                                pf::LVIS_SELECTED) &
                               pf::LVIS_SELECTED) != 0;
        if (selected) {
            draw.clrTextBk = blendColour(cell->backColour, focus ? kFocusTint : kSelectionTint);
            draw.clrText = focus ? kFocusText : 0;
        } else if ((state & pf::CDIS_SELECTED) != 0 && focus) {
            draw.clrTextBk = kFocusTint;
            draw.clrText = kFocusText;
        } else {
            draw.clrText = cell->textColour;
            draw.clrTextBk = cell->backColour;
        }
        state &= ~pf::CDIS_SELECTED;
        return pf::CDRF_DODEFAULT;
    }
    case UxLVCDATA::kProgress: {
        pf::RECT bounds{};
        if (getCellRect(bounds, item, draw.iSubItem, pf::LVIR_BOUNDS))
            drawProgress(item, draw.iSubItem, draw.nmcd.hdc, cell->textColour, cell->backColour, bounds, *cell);
        return pf::CDRF_SKIPDEFAULT;
    }
    default:
        return pf::CDRF_DODEFAULT;
    }
}

FCString UxListViewControl::progressText(const UxLVCDATA& cell) {
    if (cell.progress == 0 && !cell.zeroText.isEmpty()) return cell.zeroText;
    FCString text;
    text.create(cell.format.isEmpty() ? kDefaultProgressFormat : cell.format.getText(), cell.progress);
    return text;
}

void UxListViewControl::drawProgress(int, int, pf::HDC dc, pf::COLORREF textColour, pf::COLORREF backColour,
                                     const pf::RECT& bounds, const UxLVCDATA& cell) const {
    if (!dc) return;
    const pf::LONG left = bounds.left + 2;
    const pf::LONG top = bounds.top;
    const pf::LONG right = bounds.right - 2;
    const pf::LONG bottom = bounds.bottom - 2;

    const pf::HPEN shadow = pf::CreatePen(pf::PS_SOLID, 1, shadowColour_);
    const pf::HGDIOBJ previousPen = pf::SelectObject(dc, shadow);
    drawListLine(dc, left, bottom, right + 1, bottom);
    drawListLine(dc, left, top, right, top);
    drawListLine(dc, left, top, left, bottom);
    drawListLine(dc, right, top, right, bottom);
    fillListRect(dc, pf::RECT{left + 1, top + 1, right, bottom}, kProgressFace);
    const pf::HPEN edge = pf::CreatePen(pf::PS_SOLID, 1, kProgressEdge);
    pf::SelectObject(dc, edge);
    drawListLine(dc, left + 1, top + 1, right, top + 1);
    drawListLine(dc, left + 1, top + 1, left + 1, bottom);
    pf::SelectObject(dc, previousPen);
    pf::DeleteObject(shadow);
    pf::DeleteObject(edge);
    if (cell.progress < 0) return;

    const pf::LONG barLeft = left + 2;
    const pf::LONG barRight = barLeft + (right - barLeft) * cell.progress / 100;
    fillListRect(dc, pf::RECT{barLeft, top + 2, barRight, bottom}, highlightColour_);
    if (!cell.showText) return;

    const FCString text = progressText(cell);
    const int previousMode = pf::SetBkMode(dc, pf::TRANSPARENT);
    const pf::COLORREF previousText = pf::SetTextColor(dc, textColour);
    pf::HRGN saved = pf::CreateRectRgn(0, 0, 0, 0);
    if (pf::GetClipRgn(dc, saved) != 1) {
        pf::DeleteObject(saved);
        saved = nullptr;
    }
    const pf::RECT box{left + 1, top + 3, right - 1, bottom - 1};
    drawListTextPart(dc, text, box, pf::RECT{barLeft, top + 2, barRight, bottom}, backColour, saved);
    drawListTextPart(dc, text, box, pf::RECT{barRight + 1, top + 2, right, bottom}, textColour, saved);
    pf::SelectClipRgn(dc, saved);
    if (saved) pf::DeleteObject(saved);
    pf::SetTextColor(dc, previousText);
    pf::SetBkMode(dc, previousMode);
}

pf::LRESULT UxListViewControl::windowProc(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_GETDLGCODE && dialogCode_ != 0) return dialogCode_;
    if (message == pf::WM_MOUSEWHEEL && (options_ & kForwardWheel) != 0 && parent_) {
        const pf::LONG x = pf::GET_X_LPARAM(lParam);
        const pf::LONG y = pf::GET_Y_LPARAM(lParam);
        pf::RECT area{};
        pf::GetWindowRect(window, &area);
        if (x < area.left || x >= area.right || y < area.top || y >= area.bottom) {
            pf::PostMessageA(parent_, message, wParam, lParam);
            return 0;
        }
    }
    if (message == pf::WM_DROPFILES && dropColumn_ >= 0) {
        onDropFiles(reinterpret_cast<pf::HDROP>(wParam));
        return 0;
    }
    return UxViewControl::windowProc(window, message, wParam, lParam);
}

void UxListViewControl::onDropFiles(pf::HDROP drop) {
    FCDropFiles files;
    files.set(drop);
    int row = getItemCount();
    while (const char* name = files.next()) {
        int added = -1;
        if (dropColumn_ > 0) {
            added = setCellText(row, 0, "");
            if (added >= 0) setCellText(added, dropColumn_, name);
        } else {
            added = setCellText(row, 0, name);
        }
        if (added < 0) continue;
        if (options_ & kCheckDropped) setChecked(added, true);
        row = added + 1;
    }
    files.release();
}

void UxListViewControl::setDropColumn(int column, bool checkNewRows) {
    options_ &= ~kCheckDropped;
    dropColumn_ = column;
    if (column >= 0 && checkNewRows) options_ |= kCheckDropped;
}

void UxListViewControl::clearDropColumn() {
    dropColumn_ = -1;
    options_ &= ~kCheckDropped;
}

void UxListViewControl::forwardMessage(pf::UINT message) {
    if (message == pf::WM_MOUSEWHEEL) options_ |= kForwardWheel;
}

void UxListViewControl::stopForwarding(pf::UINT message) {
    if (message == pf::WM_MOUSEWHEEL) options_ &= ~kForwardWheel;
}
