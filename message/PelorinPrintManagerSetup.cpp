// The print manager's set-up: fonts, colours, layout flags, ruby settings,
// line-break sets, the areas' layers and the writing direction.
#include <cstring>

#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "message/PelorinPrintManager.h"
#include "platform/controls/Choosers.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCPrintArea.h"

namespace {

// Not a colour but a request to leave one alone: color() and setSectionColor() test for it before
// they store or set anything, so the text and the outline can be changed apart.
constexpr pf::ULONG kKeepColour = 0xFFFFFFFF;

// A direction code; any other counts as 1 (left to right).
int printDirection(int code) {
    return code == FCPrintArea::kDownLeft || code == FCPrintArea::kLeftDown || code == FCPrintArea::kUpLeft
               ? code
               : FCPrintArea::kRightDown;
}

// kLeftDown is not among them: it counts as horizontal, so setInitRubiSpace() shifts its lines in
// y.
bool isVerticalDirection(int code) { return code == FCPrintArea::kDownLeft || code == FCPrintArea::kUpLeft; }

}  // namespace

// Replaces the whole font description, colours and flags included. Without a message area nothing
// is stored either, so prop_ stays as it was. The ruby font and area are renewed last, once prop_
// holds the new font.
void PelorinPrintManager::setProperty(const FontProperty& font) {
    FCPrintArea* area = getPrintAreaPtr();
    if (area == nullptr) return;
    prop_ = font;
    applyFont(*area, prop_, 0);
    area->updateImageLimit();
    makeRubiFont(false);
    applyRubiArea(0);
}

// The name's font has no ruby to renew, so storing, applying and the image limit are the whole
// job.
void PelorinPrintManager::setNameProperty(const FontProperty& font) {
    FCPrintArea* area = getNameAreaPtr();
    if (area == nullptr) return;
    nameProp_ = font;
    applyFont(*area, nameProp_, 0);
    area->updateImageLimit();
}

// The two halves are independent: a missing name area does not keep the message font from being
// set, nor the other way round.
void PelorinPrintManager::setProperty(const FontProperty& nameFont, const FontProperty& messageFont) {
    setProperty(messageFont);
    setNameProperty(nameFont);
}

// A negative weight or line pitch keeps the present one; the size has no such value. With size 24
// and weight 400 in use, size(24, -1, -1) changes nothing and returns before the font is set
// again.
void PelorinPrintManager::size(int size, int weight, int linePitch) {
    FCPrintArea* area = getPrintAreaPtr();
    if (area == nullptr) return;
    if (weight < 0) weight = prop_.weight;
    if (linePitch < 0) linePitch = prop_.linePitch;
    if (size == prop_.size && weight == prop_.weight && linePitch == prop_.linePitch) return;
    prop_.size = size;
    prop_.weight = weight;
    prop_.linePitch = linePitch;
    area->setFont(size, weight, 0, prop_.pitchAndFamily, prop_.charset, prop_.face.getText());
    // A pitch of 0 is recorded in prop_ but not handed to the area.
    if (linePitch > 0) area->setLinePitch(linePitch);
}

// Negative pitchAndFamily and charset and a null face keep the present ones, while flags is taken
// as given. Size and weight come from prop_ unchanged.
void PelorinPrintManager::style(pf::ULONG flags, int pitchAndFamily, int charset, const char* face) {
    FCPrintArea* area = getPrintAreaPtr();
    if (area == nullptr) return;
    if (pitchAndFamily < 0) pitchAndFamily = prop_.pitchAndFamily;
    if (charset < 0) charset = prop_.charset;
    const bool sameFace = face == nullptr || prop_.face == face;
    if (flags == prop_.flags && pitchAndFamily == prop_.pitchAndFamily && charset == prop_.charset && sameFace) return;
    prop_.flags = flags;
    prop_.pitchAndFamily = pitchAndFamily;
    prop_.charset = charset;
    // Stored before setFont(), which reads the face back from prop_; a null face therefore sets
    // the font again with the old name.
    if (face != nullptr) prop_.face = face;
    area->setFont(prop_.size, prop_.weight, 0, pitchAndFamily, charset, prop_.face.getText());
}

void PelorinPrintManager::color(pf::ULONG text, pf::ULONG outline, pf::ULONG rubiText, pf::ULONG rubiOutline) {
    FCPrintArea* area = getPrintAreaPtr();
    if (area == nullptr) return;
    // A ruby colour left out follows the message's colour. If that is left out as well, the value
    // stays kKeepColour and the ruby keeps its own: color(0x00FF0000, keep, keep, keep) turns text
    // and ruby red and touches neither outline.
    if (rubiText == kKeepColour) rubiText = text;
    if (rubiOutline == kKeepColour) rubiOutline = outline;
    if (text != kKeepColour) {
        prop_.textColour = text;
        // prop_ holds the colour in the caller's byte order, the area gets red and blue exchanged:
        // 0x00FF0000 is set as 0x000000FF.
        area->setTextColor(0, exchangeRedBlue(text));
    }
    if (outline != kKeepColour) {
        prop_.outlineColour = outline;
        area->setOutlineColor(0, exchangeRedBlue(outline));
    }
    FCPrintArea* rubi = getRubiAreaPtr();
    if (rubiText != kKeepColour) {
        // Recorded even when there is no ruby area yet; only the call to the area depends on one.
        rubiProp_.textColour = rubiText;
        if (rubi != nullptr) rubi->setTextColor(kRubiSlot, exchangeRedBlue(rubiText));
    }
    if (rubiOutline != kKeepColour) {
        rubiProp_.outlineColour = rubiOutline;
        if (rubi != nullptr) rubi->setOutlineColor(kRubiSlot, exchangeRedBlue(rubiOutline));
    }
}

// Slots run from 0 to 7, and others are ignored. Unlike color(), this passes the colours on
// without exchanging red and blue and does not record them in prop_, although slot 0 is the one
// color() sets.
void PelorinPrintManager::setSectionColor(int slot, pf::ULONG text, pf::ULONG outline) {
    FCPrintArea* area = getPrintAreaPtr();
    if (area == nullptr || slot < 0 || slot > 7) return;
    if (text != kKeepColour) area->setTextColor(slot, text);
    if (outline != kKeepColour) area->setOutlineColor(slot, outline);
}

// With add the bits join the present ones, without it they replace the whole set: from 0x5, bits
// 0x2 give 0x7 with add and 0x2 without. The area is called only when the result differs.
void PelorinPrintManager::setFlag(pf::ULONG bits, bool add) {
    FCPrintArea* area = getPrintAreaPtr();
    if (area == nullptr) return;
    const pf::ULONG flags = add ? (prop_.flags | bits) : bits;
    if (flags == prop_.flags) return;
    prop_.flags = flags;
    area->setLayoutFlags(flags);
}

void PelorinPrintManager::clearFlag(pf::ULONG bits) {
    FCPrintArea* area = getPrintAreaPtr();
    if (area == nullptr) return;
    // Only the named bits go: 0x7 without 0x2 leaves 0x5. Bits that were not set change nothing,
    // and the area is not called.
    const pf::ULONG flags = prop_.flags & ~bits;
    if (flags == prop_.flags) return;
    prop_.flags = flags;
    area->setLayoutFlags(flags);
}

// Only records the values; no area is touched here.
void PelorinPrintManager::setRubi(int size, int space, pf::ULONG color, pf::ULONG outlineColor) {
    rubiSize_ = size;
    rubiSpace_ = space;
    rubiColor_ = color;
    rubiOutlineColor_ = outlineColor;
}

void PelorinPrintManager::setDefaultRubiName(const char* face) {
    if (face == nullptr) {
        // An empty name stands for "none", which getDefaultRubiName() reports as false.
        defaultRubiName_.clear();
    } else {
        defaultRubiName_ = face;
    }
}

bool PelorinPrintManager::getDefaultRubiName(FCString& out) const {
    // out keeps its old content when there is no default name.
    if (defaultRubiName_.isEmpty()) return false;
    out = defaultRubiName_;
    return true;
}

void PelorinPrintManager::setInitRubiSpace(int space, bool home) {
    FCPrintArea* area = getPrintAreaPtr();
    if (area == nullptr) return;
    // The space is put across the lines: vertical text is shifted in x, horizontal text in y. The
    // other offset becomes 0, so an earlier start offset is replaced, not added to.
    if (isVerticalDirection(area->direction())) {
        area->setStartOffset(space, 0);
    } else {
        area->setStartOffset(0, space);
    }
    if (home) area->home();
}

void PelorinPrintManager::setDecoSpace(int index, int value) {
    FCPrintArea* area = getPrintAreaPtr();
    // Four decoration offsets exist, 0 to 3; another index is ignored.
    if (area == nullptr || index < 0 || index > 3) return;
    area->setDecorationOffset(index, value);
}

void PelorinPrintManager::enableKinsoku(const char* text, bool lineEnd) {
    FCPrintArea* area = getPrintAreaPtr();
    if (area == nullptr) return;
    // A null text restores both sets, whatever lineEnd says: the default characters for the line
    // start and none for the line end. A given text replaces just the set that lineEnd picks.
    if (text == nullptr) {
        area->setNoLineStart(FCString(g_pDefaultKinsoku));
        area->setNoLineEnd(FCString(""));
    } else if (lineEnd) {
        area->setNoLineEnd(FCString(text));
    } else {
        area->setNoLineStart(FCString(text));
    }
}

void PelorinPrintManager::disableKinsoku(bool lineEnd) {
    FCPrintArea* area = getPrintAreaPtr();
    if (area == nullptr) return;
    if (lineEnd) {
        area->setNoLineEnd(FCString(""));
    } else {
        area->setNoLineStart(FCString(""));
    }
}

namespace {

// An 8-bit layer picture draws through its palette (draw mode 17).
void paletteDrawing(scobjLayerViewport& view, int layer) {
    UxLayerSurface* surface = view.getLayerSurface(layer);
    if (surface != nullptr && surface->getKind() == UxLayerSurface::k8Bit) surface->setNibbleTranslucency();
}

// Whether the area draws into the layer's current picture. A layer made
// anew keeps its slot but may hold a new picture, which the area must then
// take again.
bool isBoundTo(scobjLayerViewport& view, const FCPrintArea& area, int layer) {
    // The null test comes first, since an area without a layer would otherwise match a layer that
    // the view does not have.
    return area.getLayer() != nullptr && area.getLayer() == view.getLayer(layer) &&
           area.isTarget(view.getLayerSurface(layer));
}

}  // namespace

void PelorinPrintManager::layer(int layer, int startX, int startY, int x, int y, int width, int height) {
    FCPrintArea* area = getPrintAreaPtr();
    if (area == nullptr || viewport_ == nullptr) return;
    paletteDrawing(*viewport_, layer);
    if (!isBoundTo(*viewport_, *area, layer)) {
        // The message area's binding decides for both, so the ruby area is attached along with it
        // and they share one layer.
        viewport_->attachPrintArea(layer, messageArea_.get());
        viewport_->attachPrintArea(layer, rubiArea_.get());
    }
    messageLayer_ = layer;
    // Without a positive width and height the old rectangle stays, and x and y are ignored too.
    // With x 10, y 20, width 300 and height 100 it becomes (10, 20) to (310, 120), for message and
    // ruby alike.
    if (width > 0 && height > 0) {
        const FCRect rect(x, y, x + width, y + height);
        area->setArea(rect);
        if (FCPrintArea* rubi = getRubiAreaPtr()) rubi->setArea(rect);
    }
    area->setStartOffset(startX, startY);
    // Comes last, when the rectangle and the start offset are both in place.
    area->home();
}

void PelorinPrintManager::layerName(int layer, int x, int y, int width, int height) {
    FCPrintArea* area = getNameAreaPtr();
    // The name needs a message area as well as its own, and validName_ set.
    if (getPrintAreaPtr() == nullptr || !validName_ || area == nullptr || viewport_ == nullptr) return;
    paletteDrawing(*viewport_, layer);
    if (!isBoundTo(*viewport_, *area, layer)) viewport_->attachPrintArea(layer, nameArea_.get());
    nameLayer_ = layer;
    if (width > 0 && height > 0) area->setArea(FCRect(x, y, x + width, y + height));
    // Read back from the area rather than from x and y, so it also holds when the rectangle was
    // kept.
    area->setPosition(FCPoint(area->getArea().getLeft(), area->getArea().getTop()));
}

// Lets the user pick a face; size, weight, colours and flags stay those of prop_.
void PelorinPrintManager::chooseFont(pf::HWND window) {
    FCPrintArea* area = getPrintAreaPtr();
    if (area == nullptr) return;
    pf::LOGFONTA chosen{};
    prop_.toLogFont(&chosen);
    pf::CHOOSEFONTA request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = window;
    request.lpLogFont = &chosen;
    // The dialog opens on the present font, leaves out the vertical faces, and with equal size
    // limits below offers no other size.
    request.Flags = pf::CF_SCREENFONTS | pf::CF_INITTOLOGFONTSTRUCT | pf::CF_NOVERTFONTS | pf::CF_LIMITSIZE;
    request.nSizeMin = prop_.size;
    request.nSizeMax = prop_.size;
    // The dialog takes a COLORREF, with red in the low byte.
    request.rgbColors = exchangeRedBlue(prop_.textColour);
    // Also false when the user cancels; the font is then untouched.
    if (!pf::ChooseFontA(&request)) return;
    // A copy is changed, and setProperty() then stores it, applies it and renews the ruby in one
    // go.
    FontProperty font = prop_;
    font.face = chosen.lfFaceName;
    font.charset = chosen.lfCharSet;
    font.pitchAndFamily = chosen.lfPitchAndFamily;
    setProperty(font);
}

int PelorinPrintManager::numberOfItem() {
    const int saved = historyData().cursor();
    // Counting walks the history's own cursor, so it is set before the first item here and put
    // back afterwards; otherwise the reader's place in the history would be lost.
    historyData().setCursor(-1);
    int count = 0;
    while (historyData().next() != nullptr) ++count;
    historyData().setCursor(saved);
    return count;
}

void PelorinPrintManager::setDir(bool timed, int nameDirection, int messageDirection) {
    setBits(kNewPrinting, timed);
    // Untimed printing ignores both codes and runs left to right.
    const int name = timed ? printDirection(nameDirection) : FCPrintArea::kRightDown;
    const int message = timed ? printDirection(messageDirection) : FCPrintArea::kRightDown;
    if (FCPrintArea* area = getNameAreaPtr()) area->setDirection(name);
    if (FCPrintArea* area = getPrintAreaPtr()) area->setDirection(message);
    // The ruby follows the message's direction, not the name's.
    if (FCPrintArea* area = getRubiAreaPtr()) area->setDirection(message);
    // The positions are reset only after the directions are set; missing areas are skipped.
    for (FCPrintArea* area : {getNameAreaPtr(), getPrintAreaPtr(), getRubiAreaPtr()}) {
        if (area != nullptr) area->home();
    }
}
