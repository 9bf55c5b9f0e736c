/*
 * Shows a text in the look that the layer's callbacks ask for. create stores the text, font and
 * colours, and onAttach ties the print area to the layer and saves the background; from then on
 * the callbacks pick a look and printLook clears the area and prints it. The focus flag links
 * them, since onShow reads it to choose between the normal and the focused look. create comes
 * before attaching, because onAttach measures the text and reads the fit flag.
 */
#include "surface/PixelMix.h"
#include "widgets/FCLSIString.h"

#include "foundation/FCRect.h"
#include "viewport/FCLayerSurface.h"

void FCLSIString::create(int width, int height, const char* text, pf::DWORD normal, pf::DWORD focus,
                         pf::DWORD disabled, int size, int weight, int style, int pitchAndFamily, int charset,
                         const char* face) {
    // For a fitted item the width set below is just a placeholder of 0xFFFF, replaced in onAttach
    // by the measured extent.
    fitText_ = width == kFitText;
    setSize(width, height);
    text_ = FCString(text != nullptr ? text : "");
    area_.setArea(FCRect(0, 0, width, height));
    area_.home();
    area_.setLayoutFlag(FCPrintArea::kCutLines, true);
    area_.setFont(size, weight, style, pitchAndFamily, charset, face);
    setColors(normal, focus, disabled);
}

void FCLSIString::setColors(pf::DWORD normal, pf::DWORD focus, pf::DWORD disabled) {
    // The keep value has all 32 bits set, so it cannot clash with a 0x00RRGGBB colour, whose top
    // byte is 0.
    if (normal != kKeepColour) normal_ = normal;
    if (focus != kKeepColour) focus_ = focus;
    if (disabled != kKeepColour) disabled_ = disabled;
}

void FCLSIString::resetColors() {
    normal_ = kNormalColour;
    focus_ = kFocusColour;
    disabled_ = kDisabledColour;
    focused_ = 0;
}

// Picks no look of its own: the print uses the colour slot already selected in the area, normally
// the one printLook set last.
void FCLSIString::setText(const char* text) {
    text_ = FCString(text != nullptr ? text : "");
    if (getLayer() == nullptr) return;
    FCLayerSurface::LayerLock hold(*getLayer());
    area_.clearArea(false, true);
    area_.print(text_.getText(), nullptr, nullptr, nullptr, FCPrintArea::kPrintRefresh);
}

void FCLSIString::setFont(int size, int weight, int style, int pitchAndFamily, int charset, const char* face) {
    area_.setFont(size, weight, style, pitchAndFamily, charset, face);
}

void FCLSIString::printLook(int look, pf::DWORD colour) {
    if (getLayer() == nullptr) return;
    // The viewport's and the layer's locks come before the area's, as when
    // the layer calls in: the area's refresh marks the viewport dirty.
    FCLayerSurface::LayerLock hold(*getLayer());
    // The colours are 0x00RRGGBB; the print area keeps 0x00BBGGRR.
    const pf::COLORREF ref = surface::swapRedBlue(colour);
    // The default focus colour 255 is blue as 0x0000FF and arrives here as 0xFF0000. For the
    // normal look both calls write slot 0.
    area_.setTextColor(0, ref);
    area_.setTextColor(look, ref);
    area_.clearArea(false, false);
    area_.home();
    area_.setColorIndex(look);
    area_.print(text_.getText(), nullptr, nullptr, nullptr, FCPrintArea::kPrintRefresh);
}

int FCLSIString::onShow(FCLayerSurface*, bool enabled) {
    // Disabled is tested before focus, so a disabled item never prints in the focus colour from
    // here.
    if (!enabled) {
        printLook(kLookDisabled, disabled_);
    } else if (focused_ != 0) {
        printLook(kLookFocused, focus_);
    } else {
        printLook(kLookNormal, normal_);
    }
    return 1;
}

int FCLSIString::onHide(FCLayerSurface*, bool) {
    // Cleared even when there is no layer, so that the next onShow starts from the normal look.
    focused_ = 0;
    if (getLayer() == nullptr) return 1;
    FCLayerSurface::LayerLock hold(*getLayer());
    area_.clearArea(false, true);
    return 1;
}

int FCLSIString::onEnable(FCLayerSurface* layer, bool shown) {
    if (shown) onShow(layer, true);
    return 1;
}

int FCLSIString::onDisable(FCLayerSurface* layer, bool shown) {
    // Dropped so that a later onEnable prints the normal look and not the focused one.
    focused_ = 0;
    if (shown) onShow(layer, false);
    return 1;
}

int FCLSIString::onFocus(FCLayerSurface*) {
    focused_ = 1;
    printLook(kLookFocused, focus_);
    return 1;
}

void FCLSIString::onUnfocus(FCLayerSurface*) {
    focused_ = 0;
    printLook(kLookNormal, normal_);
}

int FCLSIString::onClick(FCLayerSurface*, int, int) { return 1; }

void FCLSIString::onAttach(FCLayerSurface* layer) {
    area_.setLayer(layer, false);
    if (fitText_) {
        const FCSize extent = area_.getTextExtent(nullptr, text_.getText(), false);
        setSize(extent.width, extent.height);
    }
    // The area takes the item's rectangle after any fitting, and the background is saved last, so
    // that the saved block matches the final place and size.
    area_.setArea(getRect());
    area_.setPosition(FCPoint(getRect().getLeft(), getRect().getTop()));
    area_.backupBackground();
}

void FCLSIString::onDetach(FCLayerSurface*) { focused_ = 0; }
