// FCPictureControl: a picture preview inside a static item of a dialog. It
// subclasses the item's window, keeps a 32-bit back surface of the item's
// size, draws a picture (a file, probed first, or a surface) into it scaled
// to fit with its aspect ratio kept and the rest in a background colour,
// optionally turned, toned, blurred or inverted, and paints that surface
// whenever the item is painted. It can also show a plain colour or a status
// caption. While empty the item paints itself as usual.
#pragma once

#include <memory>

#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "platform/kernel/Types.h"
#include "platform/windows/Window.h"
#include "surface/FCVSurface24.h"

// What FCPictureControl::show draws.
struct FCPictureRequest {
    // Kinds in the low four bits of the flags.
    static constexpr pf::DWORD kKindMask = 0xF;
    static constexpr pf::DWORD kFile = 0;
    static constexpr pf::DWORD kSurface = 1;
    static constexpr pf::DWORD kBackground = 2;
    // Further flags.
    static constexpr pf::DWORD kCrop = 0x10;        // the crop rectangle of the source only
    static constexpr pf::DWORD kKeepSource = 0x20;  // a copy of the source is kept
    static constexpr pf::DWORD kFrame = 0x40;       // a frame around the whole surface
    static constexpr pf::DWORD kRepaint = 0x80;     // the item is repainted at once
    static constexpr pf::DWORD kMarked = 0x100;     // sets the control's flag bit 2

    // Effects, applied in this order.
    static constexpr pf::DWORD kUpsideDown = 0x01;
    static constexpr pf::DWORD kMirror = 0x02;
    static constexpr pf::DWORD kMonochrome = 0x04;
    static constexpr pf::DWORD kSepia = 0x08;  // not with kMonochrome
    static constexpr pf::DWORD kBlur3 = 0x40;
    static constexpr pf::DWORD kBlur5 = 0x80;  // not with kBlur3
    static constexpr pf::DWORD kNegative = 0x10;

    const char* path = nullptr;
    int grey = 0;
    FCVSurface24* surface = nullptr;
    pf::DWORD effects = 0;
    pf::DWORD loadOption = 0;
    pf::COLORREF background = 0;
    pf::DWORD flags = 0;
    // The frame: pen colour and width, inset, raster operation, background
    // mode (-1 leaves it).
    pf::COLORREF frameColor = 0;
    int frameWidth = 1;
    int frameInset = 0;
    int frameRop = 0;
    int frameBkMode = -1;
};

class FCPictureControl {
public:
    // The grey-green of an empty preview.
    static constexpr pf::COLORREF kBackground = 0x80A080;
    // Flag bits.
    static constexpr pf::DWORD kFlagMarked = 0x4;
    static constexpr pf::DWORD kFlagSurface1000 = 0x1000;
    // The status codes of drawStatus beside the error ones.
    static constexpr int kStatusNoSelection = -1;
    static constexpr int kStatusNotPicture = 1;

    FCPictureControl();
    virtual ~FCPictureControl();

    FCPictureControl(const FCPictureControl&) = delete;
    FCPictureControl& operator=(const FCPictureControl&) = delete;

    // Takes over the item of the dialog: the back surface sized to its
    // client area, the initial content shown (a value above 255 is a file
    // path, a smaller one the background 0x80A080), then the item
    // subclassed. Detaches first.
    void attach(pf::HWND dialog, int item, pf::LONG_PTR pathOrGrey);
    // Gives the item its own procedure back, shrinks the back surface to
    // 16 x 16, frees the kept source and forgets the windows; empty. No
    // repaint.
    void detach();

    // Shows a surface fitted, with the effects and the background colour.
    bool drawSurface(FCVSurface24* surface, bool repaint, pf::DWORD effects, pf::COLORREF background);
    // A value above 255 is a file path, else only the background colour.
    bool showFileOrGrey(pf::LONG_PTR pathOrGrey, bool repaint, pf::DWORD effects, pf::DWORD loadOption,
                        pf::COLORREF background);
    // True when something was drawn.
    bool show(const FCPictureRequest& request);
    // The whole back surface in a colour (COLORREF); not empty.
    void fillColor(pf::COLORREF color, bool repaint);
    // Empties the linked status item, clears flag 0x1000, frees the kept
    // source; empty. The path stays.
    void clear(bool repaint);
    // White caption on black (negative codes) or dark red: "no select" for
    // -1, "Not CG" for 1, else "ERROR".
    void drawStatus(int code, bool repaint);
    void keepSource(const FCVSurface24& surface);
    void dropSource();

    pf::HWND getDialog() const { return dialog_; }
    pf::HWND getItem() const { return item_; }
    int getItemId() const { return itemId_; }
    int getSourceWidth() const { return sourceWidth_; }
    int getSourceHeight() const { return sourceHeight_; }
    int getSourceDepth() const { return sourceDepth_; }
    int getAlphaLevels() const { return alphaLevels_; }
    bool isEmpty() const { return empty_; }
    pf::DWORD getFlags() const { return flags_; }
    const FCString& getPath() const { return path_; }
    const FCRect& getFitted() const { return fitted_; }
    FCRect& crop() { return crop_; }
    const FCVSurface24& getBackSurface() const { return back_; }
    const FCVSurface24* getKeptSource() const { return source_.get(); }

    // The target of a w x h source fitted into W x H with the aspect ratio
    // kept and centred; empty for a source or area without pixels.
    static FCRect fit(int sourceWidth, int sourceHeight, int width, int height);
    // Box blur of size 3, 5, 7 or 9 with the edges repeated; other sizes
    // change nothing.
    static void boxBlur(FCVSurface24& surface, int size);

private:
    // The subclassed item's procedure.
    static pf::LRESULT itemProc(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    bool showFile(const FCPictureRequest& request);
    bool showSurface(const FCPictureRequest& request);
    void applyEffects(pf::DWORD effects);
    void repaint();
    void paint(pf::HWND window);

    pf::HWND dialog_ = nullptr;
    pf::HWND item_ = nullptr;
    pf::WNDPROC previous_ = nullptr;
    int itemId_ = 0;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    int sourceDepth_ = -1;
    int alphaLevels_ = -1;
    bool empty_ = true;
    FCVSurface24 back_;
    pf::DWORD flags_ = 0;
    FCString path_;
    std::unique_ptr<FCVSurface24> source_;
    FCRect crop_;
    FCRect fitted_;
    int statusItem_ = -1;
    FCString statusText_;
};
