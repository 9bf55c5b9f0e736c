// FCLSIString: a select item that shows a short text through a print area
// of its own, in one of three looks (normal, focused, disabled), each with
// its colour; a click chooses it. The developers' register view uses four
// of them as its buttons.
//
// Each look's colour goes to the print area's colour slot 0 and the look's
// own slot (0, 1 or 2) is selected for the print, so that the looks of
// several items on one 8-bit layer keep their palette ramps apart.
#pragma once

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCPrintArea.h"

class FCLSIString : public FCLayerSelectItem {
public:
    // A width of kFitText sizes the item to its text when it is attached.
    static constexpr int kFitText = 0xFFFF;
    static constexpr pf::DWORD kNormalColour = 0xFFFFFF;
    static constexpr pf::DWORD kFocusColour = 255;
    static constexpr pf::DWORD kDisabledColour = 0x808080;
    // A colour argument that keeps the colour.
    static constexpr pf::DWORD kKeepColour = static_cast<pf::DWORD>(-1);

    FCLSIString() = default;

    // The item and its print area width × height; the text, the colours
    // (kKeepColour keeps one) and the print area's font.
    void create(int width, int height, const char* text, pf::DWORD normal, pf::DWORD focus, pf::DWORD disabled,
                int size, int weight, int style, int pitchAndFamily, int charset, const char* face);
    void setColors(pf::DWORD normal, pf::DWORD focus, pf::DWORD disabled);
    // The first colours, not focused.
    void resetColors();
    // Stores the text; an attached item prints it again at once.
    void setText(const char* text);
    const FCString& getText() const { return text_; }
    void setFont(int size, int weight, int style, int pitchAndFamily, int charset, const char* face);
    bool isFocused() const { return focused_ != 0; }
    FCPrintArea& printArea() { return area_; }

    int onShow(FCLayerSurface* layer, bool enabled) override;
    int onHide(FCLayerSurface* layer, bool enabled) override;
    int onEnable(FCLayerSurface* layer, bool shown) override;
    int onDisable(FCLayerSurface* layer, bool shown) override;
    int onFocus(FCLayerSurface* layer) override;
    void onUnfocus(FCLayerSurface* layer) override;
    int onClick(FCLayerSurface* layer, int x, int y) override;
    void onAttach(FCLayerSurface* layer) override;
    void onDetach(FCLayerSurface* layer) override;

private:
    static constexpr int kLookNormal = 0;
    static constexpr int kLookFocused = 1;
    static constexpr int kLookDisabled = 2;
    // The look printed: its colour in slot 0, its slot selected.
    void printLook(int look, pf::DWORD colour);

    FCString text_;
    FCPrintArea area_;
    pf::DWORD normal_ = kNormalColour;
    pf::DWORD focus_ = kFocusColour;
    pf::DWORD disabled_ = kDisabledColour;
    int focused_ = 0;
    bool fitText_ = false;
};
