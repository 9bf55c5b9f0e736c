/*
 * Composes a picture, a plain colour or a caption in the back surface back_, and copies that
 * surface to a subclassed dialog item on WM_PAINT. Drawing requests meet in show; a file request
 * is loaded by showFile and comes back to show as a surface request, which showSurface scales and
 * finishes with the effects. empty_ decides who paints: while it is set, the item's previous
 * procedure does. attach installs the procedure and the object pointer it depends on, and detach
 * must undo both before the object goes.
 */
#include "widgets/FCPictureControl.h"

#include <vector>

#include "animation/UxDeltaDecoder.h"
#include "foundation/FCFile.h"
#include "foundation/FCFileUty.h"
#include "platform/controls/Dialog.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Text.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/Painting.h"
#include "surface/FCDeviceContext.h"
#include "surface/UxImageInfo.h"

namespace {

// The size of the back surface while detached.
constexpr int kDetachedSide = 16;
// A crop needs a back surface of at least this many pixels each way.
constexpr int kCropMinimum = 4;
// The tones of monochrome and sepia.
constexpr int kSepiaRed = 250;
constexpr int kSepiaGreen = 227;
constexpr int kSepiaBlue = 217;
// The status colours: white on black or dark red.
constexpr pf::COLORREF kStatusText = 0xFFFFFF;
constexpr pf::COLORREF kStatusError = 0x000000;
// A COLORREF has red in its lowest byte, so this is red 128 with no green or blue.
constexpr pf::COLORREF kStatusNote = 0x000080;
// The border the box blur's work surface repeats around the picture.
constexpr int kBlurBorder = 4;

// Kinds refused here end in showFile as the status caption instead of being loaded.
bool isPictureKind(int kind) {
    return kind != UxImageInfo::kNotProbed && kind != UxImageInfo::kUnknown && kind != UxImageInfo::kFolder &&
           kind != UxImageInfo::kMpeg;
}

}  // namespace

FCPictureControl::FCPictureControl() = default;

// The item may outlive this object, so its user data and procedure must stop pointing here.
FCPictureControl::~FCPictureControl() { detach(); }

void FCPictureControl::attach(pf::HWND dialog, int item, pf::LONG_PTR pathOrGrey) {
    detach();
    dialog_ = dialog;
    item_ = pf::GetDlgItem(dialog, item);
    itemId_ = item;
    pf::RECT client{};
    if (item_ != nullptr) pf::GetClientRect(item_, &client);
    // Each side falls back on its own: a client area of 200 x 0 gives a surface of 200 x 16, and a
    // missing item gives 16 x 16.
    back_.create(client.right > 0 ? client.right : kDetachedSide, client.bottom > 0 ? client.bottom : kDetachedSide);
    showFileOrGrey(pathOrGrey, false, 0, 0, kBackground);
    if (item_ == nullptr) return;
    // Stored before the procedure is swapped: itemProc finds its object here, and without it would
    // answer through DefWindowProcA, bypassing the item's own procedure.
    pf::SetWindowLongPtrA(item_, pf::GWLP_USERDATA, reinterpret_cast<pf::LONG_PTR>(this));
    previous_ = reinterpret_cast<pf::WNDPROC>(
        pf::SetWindowLongPtrA(item_, pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(&FCPictureControl::itemProc)));
}

void FCPictureControl::detach() {
    if (previous_ != nullptr && item_ != nullptr) {
        // The reverse order of attach: once the procedure is back, clearing the user data cannot
        // leave itemProc without its object.
        pf::SetWindowLongPtrA(item_, pf::GWLP_WNDPROC, reinterpret_cast<pf::LONG_PTR>(previous_));
        pf::SetWindowLongPtrA(item_, pf::GWLP_USERDATA, 0);
        back_.create(kDetachedSide, kDetachedSide);
    }
    previous_ = nullptr;
    dropSource();
    dialog_ = nullptr;
    item_ = nullptr;
    itemId_ = 0;
    empty_ = true;
}

bool FCPictureControl::drawSurface(FCVSurface24* surface, bool repaint, pf::DWORD effects, pf::COLORREF background) {
    FCPictureRequest request;
    request.surface = surface;
    request.effects = effects;
    request.background = background;
    request.flags = FCPictureRequest::kSurface | (repaint ? FCPictureRequest::kRepaint : 0);
    request.frameColor = 0;
    request.frameWidth = 1;
    request.frameInset = 0;
    request.frameRop = pf::R2_XORPEN;
    request.frameBkMode = -1;
    return show(request);
}

bool FCPictureControl::showFileOrGrey(pf::LONG_PTR pathOrGrey, bool repaint, pf::DWORD effects,
                                      pf::DWORD loadOption, pf::COLORREF background) {
    FCPictureRequest request;
    // Strings do not lie at addresses this low, so one argument can carry either meaning: 128
    // gives no path and leads to a fill with the background argument.
    const bool isPath = pathOrGrey > 255;
    request.path = isPath ? reinterpret_cast<const char*>(pathOrGrey) : nullptr;
    request.grey = isPath ? 0 : static_cast<int>(pathOrGrey);
    request.effects = effects;
    request.loadOption = loadOption;
    request.background = background;
    request.flags = (isPath ? FCPictureRequest::kFile : FCPictureRequest::kBackground) |
                    (repaint ? FCPictureRequest::kRepaint : 0);
    return show(request);
}

bool FCPictureControl::show(const FCPictureRequest& request) {
    const pf::DWORD kind = request.flags & FCPictureRequest::kKindMask;
    bool drawn = false;
    // showFile calls show again with the loaded surface, so the mark and frame steps below run in
    // that inner call and must not run again here. When loading fails they do not run at all.
    if (kind == FCPictureRequest::kFile) return showFile(request);
    if (kind == FCPictureRequest::kSurface) {
        if (request.surface == nullptr) return false;
        // A source without pixels leaves the background shown, and false.
        drawn = showSurface(request);
    } else if (kind == FCPictureRequest::kBackground) {
        back_.fill(request.background);
        drawn = true;
    } else {
        return false;
    }
    // Also reached by a surface without pixels, whose background fill is then what the item shows.
    empty_ = false;
    // The mark follows the latest request: one without kMarked clears it.
    flags_ = (flags_ & ~kFlagMarked) | ((request.flags & FCPictureRequest::kMarked) != 0 ? kFlagMarked : 0);
    if ((request.flags & FCPictureRequest::kFrame) != 0 && back_.hasBitmap()) {
        // Drawn after the effects, so flipping, blurring or inverting does not touch the frame.
        const FCRect whole(0, 0, back_.getWidth(), back_.getHeight());
        FCDeviceContext& dc = back_.getDC();
        whole.drawFrame(dc.getDC(), request.frameColor, request.frameWidth, request.frameInset, request.frameRop,
                        request.frameBkMode);
        back_.releaseDC();
    }
    if ((request.flags & FCPictureRequest::kRepaint) != 0) repaint();
    return drawn;
}

bool FCPictureControl::showFile(const FCPictureRequest& request) {
    const bool repaintNow = (request.flags & FCPictureRequest::kRepaint) != 0;
    // A missing file leaves the old pixels in place and asks for no repaint; the item's own look
    // returns with its next paint. A file that is no picture gets a caption instead.
    if (request.path == nullptr || !FCFileUty::exists(request.path)) {
        empty_ = true;
        return false;
    }
    UxImageInfo info;
    FCFile file;
    if (!info.probe(request.path, 0, file) || !isPictureKind(info.kind())) {
        drawStatus(kStatusNotPicture, repaintNow);
        return false;
    }
    const bool keep = (request.flags & FCPictureRequest::kKeepSource) != 0;
    std::unique_ptr<FCVSurface24> temporary;
    FCVSurface24* loaded = nullptr;
    if (keep) {
        // Loading straight into source_ saves a second copy: showSurface sees that the surface is
        // already the kept one.
        if (!source_) source_ = std::make_unique<FCVSurface24>();
        loaded = source_.get();
    } else {
        temporary = std::make_unique<FCVSurface24>();
        loaded = temporary.get();
    }
    if (info.kind() == UxImageInfo::kDelta) {
        // The decoder loads by path, so the probed file is closed first.
        file.close();
        UxDeltaDecoder decoder;
        if (!decoder.load(request.path, 0, 0) || decoder.getWidth() <= 0 || decoder.getHeight() <= 0) {
            drawStatus(kStatusNotPicture, repaintNow);
            return false;
        }
        loaded->create(decoder.getWidth(), decoder.getHeight());
        decoder.decodeToEnd(*loaded);
    } else {
        loaded->loadProbed(file, info, request.loadOption, 0);
    }
    flags_ = (flags_ & ~kFlagSurface1000) | (loaded->getLoadInfo() & kFlagSurface1000);

    FCPictureRequest asSurface = request;
    asSurface.surface = loaded;
    // The kind bits are replaced and kRepaint is removed, so the item is repainted once, after the
    // details below are set. Flags 0xA0 (file, keep, repaint) become 0x21 (surface, keep).
    asSurface.flags = (request.flags & ~(FCPictureRequest::kKindMask | FCPictureRequest::kRepaint)) |
                      FCPictureRequest::kSurface;
    const bool drawn = show(asSurface);
    // These follow show because showSurface clears the path and resets the depth and alpha levels
    // to -1. Other alpha kinds keep that -1.
    path_ = request.path;
    sourceDepth_ = info.getDepth();
    if (info.alphaKind() == UxImageInfo::kAlphaLevels) alphaLevels_ = 17;
    if (info.alphaKind() == UxImageInfo::kAlphaValues) alphaLevels_ = 256;
    if (repaintNow) repaint();
    return drawn;
}

bool FCPictureControl::showSurface(const FCPictureRequest& request) {
    FCVSurface24* source = request.surface;
    path_.clear();
    flags_ = (flags_ & ~kFlagSurface1000) | (source->getLoadInfo() & kFlagSurface1000);
    sourceWidth_ = source->getWidth();
    sourceHeight_ = source->getHeight();
    sourceDepth_ = -1;
    alphaLevels_ = -1;
    // Filled before scaling, so the margins beside or above the fitted picture have the background
    // colour.
    back_.fill(request.background);
    // A source without pixels shows the background alone.
    if (sourceWidth_ <= 0 || sourceHeight_ <= 0) {
        fitted_.setEmpty();
        return false;
    }
    FCRect region(0, 0, sourceWidth_, sourceHeight_);
    if ((request.flags & FCPictureRequest::kCrop) != 0 && back_.getWidth() >= kCropMinimum &&
        back_.getHeight() >= kCropMinimum) {
        // An unset crop, or one left from a larger picture, is replaced by the top middle: a 400 x
        // 300 source gives x 100, y 0, 200 x 150. The result stays in crop_ for later requests.
        if (crop_.isEmpty() || !region.contains(crop_))
            crop_.setXYWH(sourceWidth_ / 4, 0, sourceWidth_ / 2, sourceHeight_ / 2);
        region = crop_;
    }
    // The shape follows the whole source even when cropping; the default crop halves both sides
    // and so keeps about the same ratio.
    const FCRect target = fit(sourceWidth_, sourceHeight_, back_.getWidth(), back_.getHeight());
    // Rounding can leave no pixels: a 1000 x 1 source in a 100 x 100 area gets height 0. The
    // background then stands alone, yet the result is true.
    if (!target.isEmpty() && !region.isEmpty()) {
        FCVSurface24 scaled(target.getWidth(), target.getHeight());
        source->resampleInto(scaled, region);
        scaled.copyTo(back_, target.getLeft(), target.getTop(), 0, 0, target.getWidth(), target.getHeight());
    }
    // Kept before the effects, which work on the back surface only. A source that is already
    // source_ must not be copied onto itself.
    if ((request.flags & FCPictureRequest::kKeepSource) != 0 && source != source_.get()) keepSource(*source);
    fitted_ = target;
    applyEffects(request.effects);
    return true;
}

FCRect FCPictureControl::fit(int sourceWidth, int sourceHeight, int width, int height) {
    FCRect target;
    if (sourceWidth <= 0 || sourceHeight <= 0 || width <= 0 || height <= 0) return target;
    // The width the source would need at full height; when it exceeds the area, the width is the
    // limit instead. 400 x 300 into 200 x 200 needs 266, so it becomes 200 x 150 at y 25; 300 x
    // 400 needs 150 and sits at x 25. The 64-bit product avoids overflow.
    const long long fullHeightWidth = static_cast<long long>(sourceWidth) * height / sourceHeight;
    if (width < fullHeightWidth) {
        const int h = static_cast<int>(static_cast<long long>(sourceHeight) * width / sourceWidth);
        target.setXYWH(0, (height - h) / 2, width, h);
    } else {
        const int w = static_cast<int>(fullHeightWidth);
        target.setXYWH((width - w) / 2, 0, w, height);
    }
    return target;
}

// Works on the whole back surface, so the background margins are turned, toned and inverted along
// with the picture. Where two tones or two blurs are requested, the first one tested wins.
void FCPictureControl::applyEffects(pf::DWORD effects) {
    if (!back_.hasBitmap()) return;
    if ((effects & FCPictureRequest::kUpsideDown) != 0) back_.flip(FCVSurface24::kFlipUpsideDown, 0, 0, 0, 0);
    if ((effects & FCPictureRequest::kMirror) != 0) back_.flip(FCVSurface24::kFlipLeftRight, 0, 0, 0, 0);
    if ((effects & FCPictureRequest::kMonochrome) != 0)
        back_.tint(255, 255, 255);
    else if ((effects & FCPictureRequest::kSepia) != 0)
        back_.tint(kSepiaRed, kSepiaGreen, kSepiaBlue);
    if ((effects & FCPictureRequest::kBlur3) != 0)
        boxBlur(back_, 3);
    else if ((effects & FCPictureRequest::kBlur5) != 0)
        boxBlur(back_, 5);
    if ((effects & FCPictureRequest::kNegative) != 0) back_.invert();
}

void FCPictureControl::boxBlur(FCVSurface24& surface, int size) {
    // Half of 9 is 4, exactly kBlurBorder; a larger size would read outside the work picture.
    if (size != 3 && size != 5 && size != 7 && size != 9) return;
    const int width = surface.getWidth();
    const int height = surface.getHeight();
    if (width <= 0 || height <= 0) return;
    // The work picture: kBlurBorder pixels more on every side, the edge rows
    // and columns repeated there.
    const int workWidth = width + 2 * kBlurBorder;
    const int workHeight = height + 2 * kBlurBorder;
    // The blur writes back into the surface, so it must read from a copy; otherwise pixels already
    // averaged would enter their neighbours' sums.
    std::vector<pf::DWORD> work(static_cast<std::size_t>(workWidth) * workHeight);
    for (int y = 0; y < workHeight; ++y) {
        // With height 10, work rows 0 to 4 take picture row 0, row 13 takes row 9, and so do rows
        // 14 to 17.
        const int sy = y < kBlurBorder ? 0 : (y >= height + kBlurBorder ? height - 1 : y - kBlurBorder);
        for (int x = 0; x < workWidth; ++x) {
            const int sx = x < kBlurBorder ? 0 : (x >= width + kBlurBorder ? width - 1 : x - kBlurBorder);
            work[static_cast<std::size_t>(y) * workWidth + x] = *surface.pixelAddress(sx, sy);
        }
    }
    const int half = size / 2;
    const int area = size * size;
    // Running column sums over size rows, one per column and channel.
    std::vector<int> columns(static_cast<std::size_t>(workWidth) * 3, 0);
    // Adds a row to the column sums with sign 1 or takes it out with -1, so moving down a line
    // costs two rows whatever the size.
    const auto addRow = [&](int row, int sign) {
        const pf::DWORD* line = &work[static_cast<std::size_t>(row) * workWidth];
        for (int x = 0; x < workWidth; ++x) {
            columns[x * 3 + 0] += sign * static_cast<int>(line[x] & 0xFF);
            columns[x * 3 + 1] += sign * static_cast<int>((line[x] >> 8) & 0xFF);
            columns[x * 3 + 2] += sign * static_cast<int>((line[x] >> 16) & 0xFF);
        }
    };
    // The window of picture row 0, which is work row 4: size 5 sums rows 2 to 6.
    for (int row = kBlurBorder - half; row <= kBlurBorder + half; ++row) addRow(row, 1);
    for (int y = 0; y < height; ++y) {
        if (y > 0) {
            // Moves the window down one row. For size 3 and y 1, row 6 enters and row 3 leaves,
            // turning rows 3 to 5 into 4 to 6.
            addRow(y + kBlurBorder + half, 1);
            addRow(y + kBlurBorder - half - 1, -1);
        }
        int sums[3] = {0, 0, 0};
        for (int x = kBlurBorder - half; x <= kBlurBorder + half; ++x)
            for (int c = 0; c < 3; ++c) sums[c] += columns[x * 3 + c];
        pf::DWORD* out = surface.pixelAddress(0, y);
        for (int x = 0; x < width; ++x) {
            if (x > 0) {
                // The same step sideways: one column sum enters on the right and one leaves on the
                // left.
                for (int c = 0; c < 3; ++c)
                    sums[c] += columns[(x + kBlurBorder + half) * 3 + c] - columns[(x + kBlurBorder - half - 1) * 3 + c];
            }
            // The top byte is kept unblurred. Each mean is rounded down and cannot pass 255, so no
            // channel spills into the next.
            const pf::DWORD keep = out[x] & 0xFF000000u;
            out[x] = keep | static_cast<pf::DWORD>(sums[0] / area) | (static_cast<pf::DWORD>(sums[1] / area) << 8) |
                     (static_cast<pf::DWORD>(sums[2] / area) << 16);
        }
    }
}

void FCPictureControl::fillColor(pf::COLORREF color, bool repaintNow) {
    // The path, source size and kept source of the last picture stay, so the getters still
    // describe it.
    back_.fill(color);
    empty_ = false;
    if (repaintNow) repaint();
}

void FCPictureControl::clear(bool repaintNow) {
    if (dialog_ != nullptr && statusItem_ > 0) pf::SetDlgItemTextA(dialog_, statusItem_, "");
    statusItem_ = -1;
    statusText_.clear();
    flags_ &= ~kFlagSurface1000;
    // The back surface keeps its pixels; this flag alone hands painting back to the item.
    empty_ = true;
    dropSource();
    if (repaintNow) repaint();
}

void FCPictureControl::drawStatus(int code, bool repaintNow) {
    back_.fill(code < 0 ? kStatusError : kStatusNote);
    const char* caption = code == kStatusNoSelection ? "no select" : (code == kStatusNotPicture ? "Not CG" : "ERROR");
    if (back_.hasBitmap()) {
        FCDeviceContext& dc = back_.getDC();
        pf::RECT area{0, 0, back_.getWidth(), back_.getHeight()};
        // The previous mode and text colour are put back before the context is released, so later
        // drawing does not inherit them.
        const int mode = pf::SetBkMode(dc.getDC(), pf::TRANSPARENT);
        const pf::COLORREF color = pf::SetTextColor(dc.getDC(), kStatusText);
        pf::DrawTextA(dc.getDC(), caption, -1, &area, pf::DT_CENTER | pf::DT_VCENTER | pf::DT_SINGLELINE);
        pf::SetTextColor(dc.getDC(), color);
        pf::SetBkMode(dc.getDC(), mode);
        back_.releaseDC();
    }
    // Lets the caption be painted, even though showFile reports false after drawing it.
    empty_ = false;
    if (repaintNow) repaint();
}

void FCPictureControl::keepSource(const FCVSurface24& surface) {
    if (!source_) source_ = std::make_unique<FCVSurface24>();
    source_->copyFrom(surface);
}

void FCPictureControl::dropSource() { source_.reset(); }

void FCPictureControl::repaint() {
    if (item_ == nullptr) return;
    pf::InvalidateRect(item_, nullptr, 1);
    // Sends WM_PAINT at once, so the change shows even when the caller is not running its message
    // loop.
    pf::UpdateWindow(item_);
}

void FCPictureControl::paint(pf::HWND window) {
    pf::PAINTSTRUCT paintInfo{};
    const pf::HDC dc = pf::BeginPaint(window, &paintInfo);
    if (dc != nullptr) {
        // The context belongs to BeginPaint, hence borrowed; the wrapper ends with this block,
        // before EndPaint releases it.
        FCDeviceContext target(dc, FCDeviceContext::kBorrowed);
        back_.draw(target, 0, 0, 0, 0, 0, 0);
    }
    // Called even without a context, since each BeginPaint needs its EndPaint.
    pf::EndPaint(window, &paintInfo);
}

pf::LRESULT FCPictureControl::itemProc(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    auto* control = reinterpret_cast<FCPictureControl*>(pf::GetWindowLongPtrA(window, pf::GWLP_USERDATA));
    if (control == nullptr) return pf::DefWindowProcA(window, message, wParam, lParam);
    if (message == pf::WM_PAINT && !control->empty_) {
        control->paint(window);
        return 0;
    }
    // Takes the other messages, and WM_PAINT while empty. CallWindowProcA is required because the
    // value SetWindowLongPtrA returned may be a handle rather than a callable address.
    return pf::CallWindowProcA(control->previous_, window, message, wParam, lParam);
}
