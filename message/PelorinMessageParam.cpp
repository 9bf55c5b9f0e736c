/*
 * Stores the settings of one message window and hands them to the layer and print code; nearly
 * every method just writes fields, and the drawing is done elsewhere. Both setFrame forms end in
 * the painted one, which lays out the rectangles and decides whether there is a name area. That
 * decision is a bit in the shared flag word, which also holds the fade, the style and the mode,
 * and setOverride reads it, so the frame has to be set first. A colour of kNoColour stands for
 * "none" throughout, and init puts back only part of the state.
 */
#include "message/PelorinMessageParam.h"

#include "foundation/FCFileUty.h"
#include "foundation/Diagnostic.h"
#include "message/PelorinPrintManager.h"
#include "surface/FCDib.h"

namespace {

// 0x00BBGGRR to 0x00RRGGBB with the top byte kept, so -1 stays -1.
pf::ULONG overrideColour(pf::ULONG colour) {
    // Green and the top byte stay in place while the outer two colour bytes change places:
    // 0x00112233 becomes 0x00332211. The swap is its own inverse.
    return (colour & 0xFF00FF00) | ((colour & 0xFF) << 16) | ((colour >> 16) & 0xFF);
}

// The opaque fade of a picture-style frame.
constexpr int kPictureFade = 16;
constexpr int kMaxFadeOverride = 16;

// A rectangle from a corner and a size, normalised.
FCRect cornerAndSize(int x, int y, int w, int h) {
    // A negative size puts the second corner before the first, for example x 10 and w -4 give 10
    // and 6, which is why the rectangle is normalised before anyone reads it.
    FCRect rect(x, y, x + w, y + h);
    rect.normalize();
    return rect;
}

// The picture's width and height; 0 by 0 when it cannot be read.
void pictureSize(const char* file, int& width, int& height) {
    // Cleared before anything can fail, so the early return and a throwing load both leave 0 by 0.
    // The sizes are read only after loadFile has succeeded.
    width = 0;
    height = 0;
    if (!FCFileUty::exists(file)) return;
    try {
        FCDib dib;
        dib.loadFile(FCString(file), 0);
        width = dib.getWidth();
        height = dib.getHeight();
    } catch (const Diagnostic&) {
        // A picture that cannot be read is 0 by 0.
    }
}

// A font's outline switch from an edge colour.
void outlineFrom(FontProperty& font, pf::ULONG edge) {
    // Compares the colour as the caller gave it. Black (0) is a real edge colour and switches the
    // outline on.
    if (edge == PelorinMessageParam::kNoColour) {
        font.flags &= ~FontProperty::kOutlined;
    } else {
        font.flags |= FontProperty::kOutlined;
    }
}

}  // namespace

PelorinMessageParam::PelorinMessageParam(int id) { init(id); }

// The list holds plain pointers made by createSocket, so each one taken out is deleted here.
PelorinMessageParam::~PelorinMessageParam() {
    PrintSocket* socket = nullptr;
    while (sockets_.removeFirst(socket)) delete socket;
}

void PelorinMessageParam::init(int id) {
    id_ = id;
    // Replaces the whole word, so name area, indent, mode, fukidashi and name background all go
    // off together. The data behind some of those bits stays, so readers must ask the flag first.
    flags_ = kInitialFlags;
    frameColor_ = 0;
    dirName_ = 0;
    dirMessage_ = 0;
    rubiSize_ = 0;
    rubiSpace_ = 0;
    for (int& space : decoSpace_) space = 0;
    rubiColor_ = kNoColour;
    rubiEdgeColor_ = kNoColour;
    bgName_.clear();
    setAnimation(nullptr, nullptr);
    shadowLayerCount_ = 0;
    kinsoku_.clear();
    socketWindowLayer_ = 0;
    socketMessageLayer_ = 0;
    socketNameLayer_ = 0;
    // findSocket gives null for -1, so a print layer made after init uses the window's own frame
    // until a socket is chosen.
    nowSocketId_ = -1;
    for (int i = 0; i < 2; ++i) {
        shadowX_[i] = 2;
        shadowY_[i] = 2;
        shadowColor_[i] = kNoColour;
    }
    fadeOverride_ = -1;
    posOverrideX_ = 0;
    posOverrideY_ = 0;
}

void PelorinMessageParam::setFrame(pf::ULONG frameColor, int fade, int x, int y, int w, int h, int mx, int my, int mw,
                                   int mh, int nx, int ny, int nw, int nh) {
    frameColor_ = frameColor;
    // Only the low byte is kept: a fade of 256 would be stored as 0.
    this->fade(fade);
    paintStyle();
    windowRect_ = cornerAndSize(x, y, w, h);
    messageRect_ = cornerAndSize(mx, my, mw, mh);
    // Only the width decides; nh is not looked at. With nw 0 the old nameRect_ stays in place but
    // the cleared flag says it is unused.
    if (nw != 0) {
        useNameArea();
        nameRect_ = cornerAndSize(nx, ny, nw, nh);
    } else {
        nouseNameArea();
    }
    bgName_.clear();
}

void PelorinMessageParam::setFrame(const char* picture, int x, int y, int mx, int my, int mw, int mh, int nx, int ny,
                                   int nw, int nh) {
    if (picture == nullptr) {
        // The message size is passed for the window too, so the window has no margin around the
        // text area. The text offset mx, my is still applied.
        setFrame(0, 0, x, y, mw, mh, mx, my, mw, mh, nx, ny, nw, nh);
        return;
    }
    int width = 0;
    int height = 0;
    pictureSize(picture, width, height);
    setFrame(0, kPictureFade, x, y, width, height, mx, my, mw, mh, nx, ny, nw, nh);
    // Must follow the call above, because the painted form sets paint style and empties bgName_.
    bgStyle();
    bgName_ = picture;
}

// Null is what switches an animation off; an empty but non-null name still sets the bit. Both are
// decided on every call, so passing null for one drops an earlier setting.
void PelorinMessageParam::setAnimation(const char* open, const char* close) {
    if (open != nullptr) {
        openName_ = open;
        setCondition(kOpenAnimation);
    } else {
        openName_.clear();
        clearCondition(kOpenAnimation);
    }
    if (close != nullptr) {
        closeName_ = close;
        setCondition(kCloseAnimation);
    } else {
        closeName_.clear();
        clearCondition(kCloseAnimation);
    }
}

void PelorinMessageParam::setFont(const char* face, int weight, int size, int linePitch, int pitchFamily, int charset,
                                  pf::ULONG layoutFlags, pf::ULONG color, pf::ULONG edgeColor) {
    // The colours go through without the byte swap that setOverride makes. A later call here
    // replaces colours set by setOverride.
    fontProp_.init(face, weight, size, linePitch, pitchFamily, charset, layoutFlags, color, edgeColor);
}

void PelorinMessageParam::setNameFont(const char* face, int weight, int size, int linePitch, int pitchFamily,
                                      int charset, pf::ULONG layoutFlags, pf::ULONG color, pf::ULONG edgeColor) {
    nameFontProp_.init(face, weight, size, linePitch, pitchFamily, charset, layoutFlags, color, edgeColor);
}

void PelorinMessageParam::setOverride(pf::ULONG nameColor, pf::ULONG nameEdge, pf::ULONG color, pf::ULONG edge) {
    if (isValidNameArea()) {
        nameFontProp_.textColour = overrideColour(nameColor);
        nameFontProp_.outlineColour = overrideColour(nameEdge);
        // Given the unswapped edge, though the test would come out the same either way since
        // kNoColour survives the swap.
        outlineFrom(nameFontProp_, nameEdge);
    }
    fontProp_.textColour = overrideColour(color);
    fontProp_.outlineColour = overrideColour(edge);
    outlineFrom(fontProp_, edge);
    // Ruby text then has no colours of its own. Calling setRubi after setOverride brings separate
    // ruby colours back.
    if (isRubi()) {
        rubiColor_ = kNoColour;
        rubiEdgeColor_ = kNoColour;
    }
}

void PelorinMessageParam::setRubi(int size, int space, pf::ULONG color, pf::ULONG edgeColor) {
    rubiSize_ = size;
    rubiSpace_ = space;
    rubiColor_ = color;
    rubiEdgeColor_ = edgeColor;
}

void PelorinMessageParam::setDecoSpace(int index, int value) {
    if (index >= 0 && index < 4) decoSpace_[index] = value;
}

void PelorinMessageParam::setDecoSpace(int a, int b, int c, int d) {
    decoSpace_[0] = a;
    decoSpace_[1] = b;
    decoSpace_[2] = c;
    decoSpace_[3] = d;
}

int PelorinMessageParam::getDecoSpace(int index) const { return index >= 0 && index < 4 ? decoSpace_[index] : 0; }

void PelorinMessageParam::setColorSection(int index, pf::ULONG color, pf::ULONG edgeColor) {
    if (index < 0 || index > 7) return;
    colorSection_[index].color = color;
    colorSection_[index].edgeColor = edgeColor;
}

void PelorinMessageParam::getColorSection(int index, pf::ULONG& color, pf::ULONG& edgeColor) const {
    // The outputs are left as they were for a bad index, so the caller should give them a value
    // first.
    if (index < 0 || index > 7) return;
    color = colorSection_[index].color;
    edgeColor = colorSection_[index].edgeColor;
}

void PelorinMessageParam::prepareColorSection(PelorinPrintManager* manager, int start, int count) const {
    if (manager == nullptr || start < 0 || start > 7 || start + count > 7) return;
    for (int i = start; i < start + count; ++i)
        manager->setSectionColor(i, colorSection_[i].color, colorSection_[i].edgeColor);
}

void PelorinMessageParam::setNameBgExpand(const FCRect& area, const char* left, const char* middle,
                                          const char* right) {
    nameBgL_ = left;
    nameBgC_ = middle;
    nameBgR_ = right;
    nameBgArea_ = area;
    // init drops this bit but keeps the three names and the area, so a later reader must go by
    // isEnableNameBgExpand.
    setCondition(kNameBgExpand);
}

void PelorinMessageParam::setCharShadow(int index, pf::ULONG color, int dx, int dy) {
    if (!isValidCharShadowIndex(index)) return;
    // There is no separate on switch: passing kNoColour here stores the offsets but leaves the
    // shadow off, just as clearCharShadow does.
    shadowColor_[index] = color;
    shadowX_[index] = dx;
    shadowY_[index] = dy;
}

void PelorinMessageParam::clearCharShadow(int index) {
    // The offsets survive, but getShadowParam and getShadowPos refuse to give them while the
    // colour is kNoColour.
    if (isValidCharShadowIndex(index)) shadowColor_[index] = kNoColour;
}

bool PelorinMessageParam::getShadowParam(int index, pf::ULONG& color, pf::POINT& offset) const {
    if (!isValidCharShadow(index)) return false;
    color = shadowColor_[index];
    offset.x = shadowX_[index];
    offset.y = shadowY_[index];
    return true;
}

bool PelorinMessageParam::getShadowPos(int index, pf::POINT& offset) const {
    if (!isValidCharShadow(index)) return false;
    offset.x = shadowX_[index];
    offset.y = shadowY_[index];
    return true;
}

pf::ULONG PelorinMessageParam::getShadowColor(int index) const {
    return isValidCharShadowIndex(index) ? shadowColor_[index] : kNoColour;
}

bool PelorinMessageParam::isValidCharShadow(int index) const {
    return isValidCharShadowIndex(index) && shadowColor_[index] != kNoColour;
}

void PelorinMessageParam::setMessageOverlay(const char* file, int x, int y) {
    messageOverlay_ = file;
    messageOverlay_.setX(x);
    messageOverlay_.setY(y);
}

void PelorinMessageParam::clearMessageOverlay() {
    messageOverlay_.clear();
    messageOverlay_.setX(0);
    messageOverlay_.setY(0);
}

void PelorinMessageParam::setAlias(const char* alias) { alias_ = alias; }

void PelorinMessageParam::setKinsoku(const char* chars, bool second) {
    FCString& list = second ? kinsoku2_ : kinsoku_;
    if (chars == nullptr) {
        list.clear();
    } else {
        list = chars;
    }
}

const char* PelorinMessageParam::getKinsoku(bool second) const {
    const FCString& list = second ? kinsoku2_ : kinsoku_;
    return list.isEmpty() ? nullptr : list.getText();
}

void PelorinMessageParam::enableFukidashi(int count) {
    setCondition(kFukidashi);
    shadowLayerCount_ = count;
}

void PelorinMessageParam::setMode(int mode) {
    // Masked after the shift so that a large mode cannot spill into other flags: 2 is stored as
    // 0x200000, while 5 loses its upper bit and reads back as 1.
    flags_ = (flags_ & ~kModeMask) | ((static_cast<pf::ULONG>(mode) << kModeShift) & kModeMask);
}

// createLayerForPrint and showLayerForPrint take their layer numbers from here, so this comes
// before them.
void PelorinMessageParam::setNewSocketWork(int socketId, int windowLayer, int messageLayer, int nameLayer) {
    nowSocketId_ = socketId;
    socketWindowLayer_ = windowLayer;
    socketMessageLayer_ = messageLayer;
    socketNameLayer_ = nameLayer;
}

void PelorinMessageParam::setFadeOverride(int level) {
    // -5 becomes 0 and 40 becomes 16. The starting value -1 therefore cannot be set through this
    // method; init restores it.
    fadeOverride_ = level < 0 ? 0 : level > kMaxFadeOverride ? kMaxFadeOverride : level;
}

void PelorinMessageParam::setPosOverride(int x, int y) {
    posOverrideX_ = x;
    posOverrideY_ = y;
}
