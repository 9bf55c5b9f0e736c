// PelorinMessageParam: one message window as a game defines it: the window
// rectangle and its frame (a picture, or painted in one colour), the
// message and name rectangles (relative to the window), the open and close
// animations, the message and name fonts, the ruby settings, decoration
// spaces, eight colour sections, character shadows, the growing name
// background, an overlay picture, the kinsoku lists, the writing
// directions and the print sockets, with the layers that show it.
//
// Colours: frameColor, the ruby colours, the colour sections and the
// shadow colours are 0x00BBGGRR; the fonts hold theirs as 0x00RRGGBB.
//
// The set owns its sockets, so it is not copied.
#pragma once

#include "foundation/FCPosString.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/FCXList.h"
#include "foundation/FontProperty.h"
#include "message/PrintSocket.h"
#include "platform/kernel/Types.h"

class PelorinPrintManager;
class UxAsyncSubsystem;
class scobjLayerViewport;

class PelorinMessageParam {
public:
    // Flag bits: the fade in the low byte, then the styles.
    static constexpr pf::ULONG kFadeMask = 0xFF;
    static constexpr pf::ULONG kPictureStyle = 0x100;
    static constexpr pf::ULONG kNameArea = 0x200;
    static constexpr pf::ULONG kCloseAnimation = 0x400;
    static constexpr pf::ULONG kOpenAnimation = 0x800;
    static constexpr pf::ULONG kNoPrintName = 0x1000;
    static constexpr pf::ULONG kFukidashi = 0x2000;
    static constexpr pf::ULONG kExpandPrint = 0x4000;
    static constexpr pf::ULONG kNameBgExpand = 0x8000;
    static constexpr pf::ULONG kIndent = 0x20000;
    static constexpr int kModeShift = 20;
    static constexpr pf::ULONG kModeMask = 0x300000;
    // The flag word of a new set: opaque (fade 16), paint style.
    static constexpr pf::ULONG kInitialFlags = 16;
    static constexpr pf::ULONG kNoColour = 0xFFFFFFFF;

    // init (id); the colour sections start at 0.
    explicit PelorinMessageParam(int id = -1);
    // The sockets, then the strings.
    ~PelorinMessageParam();
    PelorinMessageParam(const PelorinMessageParam&) = delete;
    PelorinMessageParam& operator=(const PelorinMessageParam&) = delete;
    bool operator==(const PelorinMessageParam& other) const { return id_ == other.id_; }

    // The id and the resettable fields back to their start; the
    // rectangles, fonts, colour sections, alias, name background, overlay,
    // the second kinsoku list and the sockets stay.
    void init(int id);

    // ---- The frame ----

    // Paint style in the colour with the low byte of fade; the window and
    // message rectangles; a name rectangle when nw is not 0 (the name area
    // used), else none.
    void setFrame(pf::ULONG frameColor, int fade, int x, int y, int w, int h, int mx, int my, int mw, int mh, int nx,
                  int ny, int nw, int nh);
    // Picture style (fade 16) with the picture's size as the window's (0 by
    // 0 when it cannot be read); a null picture makes a paint-style window
    // of colour 0 and fade 0 as large as the message area.
    void setFrame(const char* picture, int x, int y, int mx, int my, int mw, int mh, int nx, int ny, int nw, int nh);
    // Each name sets its bit, or empties the name and clears the bit.
    void setAnimation(const char* open, const char* close);

    // ---- Fonts and colours ----

    void setFont(const FontProperty& font) { fontProp_ = font; }
    void setNameFont(const FontProperty& font) { nameFontProp_ = font; }
    void setFont(const char* face, int weight, int size, int linePitch, int pitchFamily, int charset,
                 pf::ULONG layoutFlags, pf::ULONG color, pf::ULONG edgeColor);
    void setNameFont(const char* face, int weight, int size, int linePitch, int pitchFamily, int charset,
                     pf::ULONG layoutFlags, pf::ULONG color, pf::ULONG edgeColor);
    FontProperty& fontProp() { return fontProp_; }
    const FontProperty& fontProp() const { return fontProp_; }
    FontProperty& nameFontProp() { return nameFontProp_; }
    const FontProperty& nameFontProp() const { return nameFontProp_; }
    // Colours in 0x00BBGGRR into the fonts (the name's only with the name
    // area used); an edge of -1 switches the font's outline off, another
    // on. With ruby printing the ruby colours become -1.
    void setOverride(pf::ULONG nameColor, pf::ULONG nameEdge, pf::ULONG color, pf::ULONG edge);
    void setRubi(int size, int space, pf::ULONG color, pf::ULONG edgeColor);
    int rubiSize() const { return rubiSize_; }
    int rubiSpace() const { return rubiSpace_; }
    pf::ULONG rubiColor() const { return rubiColor_; }
    pf::ULONG rubiEdgeColor() const { return rubiEdgeColor_; }
    // Index 0 to 3; others change nothing and read 0.
    void setDecoSpace(int index, int value);
    void setDecoSpace(int a, int b, int c, int d);
    int getDecoSpace(int index) const;
    // Index 0 to 7; others do nothing.
    void setColorSection(int index, pf::ULONG color, pf::ULONG edgeColor);
    void getColorSection(int index, pf::ULONG& color, pf::ULONG& edgeColor) const;
    // Sections start to start + count - 1 into the manager's colour slots;
    // nothing without a manager or when start or start + count is above 7.
    void prepareColorSection(PelorinPrintManager* manager, int start, int count) const;

    // ---- Name background, shadows, overlay, alias, kinsoku ----

    void setNameBgExpand(const FCRect& area, const char* left, const char* middle, const char* right);
    const FCString& getNameBgL() const { return nameBgL_; }
    const FCString& getNameBgC() const { return nameBgC_; }
    const FCString& getNameBgR() const { return nameBgR_; }
    const FCRect& getNameBgArea() const { return nameBgArea_; }
    // Index 0 (message) or 1 (name); others do nothing.
    void setCharShadow(int index, pf::ULONG color, int dx, int dy);
    void clearCharShadow(int index);
    // False, the outputs untouched, for another index or no shadow.
    bool getShadowParam(int index, pf::ULONG& color, pf::POINT& offset) const;
    bool getShadowPos(int index, pf::POINT& offset) const;
    // -1 for another index.
    pf::ULONG getShadowColor(int index) const;
    static bool isValidCharShadowIndex(int index) { return index == 0 || index == 1; }
    bool isValidCharShadow(int index) const;
    void setMessageOverlay(const char* file, int x, int y);
    void clearMessageOverlay();
    const FCPosString& getMessageOverlay() const { return messageOverlay_; }
    bool isValidOverlayMessage() const { return !messageOverlay_.isEmpty(); }
    void setAlias(const char* alias);
    const FCString& alias() const { return alias_; }
    bool isAlias() const { return !alias_.isEmpty(); }
    // The second list with second; a null text empties it.
    void setKinsoku(const char* chars, bool second);
    // Null when the list is empty.
    const char* getKinsoku(bool second) const;

    // ---- Flags ----

    int fade() const { return static_cast<int>(flags_ & kFadeMask); }
    void fade(int level) { flags_ = (flags_ & ~kFadeMask) | (static_cast<pf::ULONG>(level) & kFadeMask); }
    void bgStyle() { setCondition(kPictureStyle); }
    void paintStyle() { clearCondition(kPictureStyle); }
    bool isPaintStyle() const { return (flags_ & kPictureStyle) == 0; }
    void useNameArea() { setCondition(kNameArea); }
    void nouseNameArea() { clearCondition(kNameArea); }
    bool isValidNameArea() const { return (flags_ & kNameArea) != 0; }
    bool isValidCloseAnimation() const { return (flags_ & kCloseAnimation) != 0; }
    bool isValidOpenAnimation() const { return (flags_ & kOpenAnimation) != 0; }
    void noPrintName() { setCondition(kNoPrintName); }
    bool isNoPrintName() const { return (flags_ & kNoPrintName) != 0; }
    void enableFukidashi(int count);
    bool isFukidashi() const { return (flags_ & kFukidashi) != 0; }
    void setExpandPrint(bool on) { on ? setCondition(kExpandPrint) : clearCondition(kExpandPrint); }
    bool isExpandPrint() const { return (flags_ & kExpandPrint) != 0; }
    bool isRubi() const { return isExpandPrint() && rubiSize_ > 0; }
    bool isEnableNameBgExpand() const { return (flags_ & kNameBgExpand) != 0; }
    void setIndent(bool on) { on ? setCondition(kIndent) : clearCondition(kIndent); }
    bool isIndent() const { return (flags_ & kIndent) != 0; }
    void setMode(int mode);
    int getMode() const { return static_cast<int>((flags_ & kModeMask) >> kModeShift); }
    void setCondition(pf::ULONG mask) { flags_ |= mask; }
    void clearCondition(pf::ULONG mask) { flags_ &= ~mask; }
    pf::ULONG flags() const { return flags_; }

    // ---- Directions, sockets, overrides ----

    int dirName() const { return dirName_; }
    void dirName(int direction) { dirName_ = direction; }
    int dirMessage() const { return dirMessage_; }
    void dirMessage(int direction) { dirMessage_ = direction; }
    bool isNewPrintStyle() const { return dirName_ != 0 || dirMessage_ != 0; }
    void setNewSocketWork(int socketId, int windowLayer, int messageLayer, int nameLayer);
    void setNewSocketId(int socketId) { nowSocketId_ = socketId; }
    int nowSocketId() const { return nowSocketId_; }
    int socketWindowLayer() const { return socketWindowLayer_; }
    int socketMessageLayer() const { return socketMessageLayer_; }
    int socketNameLayer() const { return socketNameLayer_; }
    // Clamped to 0 to 16.
    void setFadeOverride(int level);
    int fadeOverride() const { return fadeOverride_; }
    void setPosOverride(int x, int y);
    int posOverrideX() const { return posOverrideX_; }
    int posOverrideY() const { return posOverrideY_; }

    // ---- Accessors ----

    const FCString& bgName() const { return bgName_; }
    const FCString& openName() const { return openName_; }
    const FCString& closeName() const { return closeName_; }
    pf::ULONG frameColor() const { return frameColor_; }
    const FCRect& getWindowRect() const { return windowRect_; }
    const FCRect& getMessageRect() const { return messageRect_; }
    const FCRect& getNameRect() const { return nameRect_; }
    int id() const { return id_; }
    bool isValid() const { return id_ >= 0; }
    int numberOfShadowLayer() const { return shadowLayerCount_; }

    // ---- Layers and sockets (PelorinMessageParamLayer.cpp) ----

    // The first socket with the id; null for an id of 0 or less.
    PrintSocket* findSocket(int id);
    // The socket with the id (made when missing) takes the picture file and
    // the rectangles (the set's own in the short form).
    void createSocket(int id, const char* file, const FCRect& messageRect, const FCRect& nameRect);
    void createSocket(int id, const char* file);
    // The window, message and name layers on the viewport, the manager's
    // areas bound to them; shown at once with show. True.
    bool createLayer(scobjLayerViewport* viewport, PelorinPrintManager& manager, int socketId, int windowLayer,
                     int messageLayer, int nameLayer, bool keepWindowPosition, bool show, int level);
    void createLayerForPrint(scobjLayerViewport* viewport, PelorinPrintManager& manager, bool show);
    // Shows the layers through the scheduler; fromZero starts them from
    // level 0 (the text's layers only without keepText).
    void showLayer(UxAsyncSubsystem* scheduler, int windowLayer, int messageLayer, int nameLayer, bool useWindow,
                   bool fromZero, bool keepText);
    void showLayerForPrint(UxAsyncSubsystem* scheduler, bool useWindow, bool fromZero, bool keepText);

private:
    struct ColorSection {
        pf::ULONG color = 0;
        pf::ULONG edgeColor = 0;
    };

    // A text layer of the rectangle's size at the window's place plus its
    // corner: transparent index 0, level 16, its palette from the font.
    static void createTextLayer(scobjLayerViewport& viewport, int layer, int x, int y, const FCRect& rect,
                                const FontProperty& font);

    int id_ = -1;
    FCRect windowRect_;
    FCRect nameRect_;
    FCRect messageRect_;
    FCString bgName_;
    FCString openName_;
    FCString closeName_;
    pf::ULONG frameColor_ = 0;
    pf::ULONG flags_ = kInitialFlags;
    FCPosString messageOverlay_;
    int shadowLayerCount_ = 0;
    int rubiSize_ = 0;
    int rubiSpace_ = 0;
    int decoSpace_[4] = {0, 0, 0, 0};
    pf::ULONG rubiColor_ = kNoColour;
    pf::ULONG rubiEdgeColor_ = kNoColour;
    ColorSection colorSection_[8];
    FontProperty fontProp_;
    FontProperty nameFontProp_;
    FCString alias_;
    FCString nameBgL_;
    FCString nameBgC_;
    FCString nameBgR_;
    FCRect nameBgArea_;
    FCString kinsoku_;
    FCString kinsoku2_;
    int dirName_ = 0;
    int dirMessage_ = 0;
    int shadowX_[2] = {2, 2};
    int shadowY_[2] = {2, 2};
    pf::ULONG shadowColor_[2] = {kNoColour, kNoColour};
    FCXList<PrintSocket> sockets_;
    int nowSocketId_ = -1;
    int socketWindowLayer_ = 0;
    int socketMessageLayer_ = 0;
    int socketNameLayer_ = 0;
    int fadeOverride_ = -1;
    int posOverrideX_ = 0;
    int posOverrideY_ = 0;
};
