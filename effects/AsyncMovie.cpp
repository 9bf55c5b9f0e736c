/*
 * Hands movie frames from the decoder's thread to the render thread and draws them. onFrame keeps
 * a picture, notes the render mode and raises a flag; exec polls that flag once per tick through
 * takeNewFrame, so frames arriving faster than ticks merge into the latest one. Drawing goes
 * through renderCallback, which picks GDI for 8-bit layers or copyFrame for 32-bit surfaces, and a
 * successful draw sets m_update, which exec turns into a redraw within the same tick. The atomics
 * carry what both threads touch, so their order of writing matters.
 */
#include "effects/AsyncMovie.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "effects/EffectsServices.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerViewport.h"

// ---- The player ----

AsyncMovie::UxPelorinMovie::~UxPelorinMovie() { close(); }

bool AsyncMovie::UxPelorinMovie::takeNewFrame(int& mode) {
    // Testing and clearing are one atomic step, so a frame kept in between is not lost; without a
    // new frame, mode stays untouched.
    if (!m_newFrame.exchange(false)) return false;
    mode = m_frameMode.load();
    return true;
}

void AsyncMovie::UxPelorinMovie::onFrame(pf::DWORD frame, double sampleTime,
                                         const std::shared_ptr<const pf::MoviePicture>& picture) {
    // The owner is set only in the effect's constructor body; a player without one keeps nothing.
    if (m_owner == nullptr) return;
    const pf::DWORD divisor = m_baseFrame.load();
    // A dropped frame is neither drawn nor tested; frame 0 always counts.
    if (divisor > 1 && frame % divisor != 0) return;
    // Read before the base class handles the frame, so the mode belongs to the clip that was
    // playing when it arrived. With the mode in bits 9 and 10, flags 0x200 give mode 1 and 0x600
    // give mode 3.
    const UxRenderControlParam playing = getPlaying();
    const int mode = playing.getStart() == UxRenderControlParam::kUnset
                         ? kModeCopy
                         : static_cast<int>((playing.getFlags() & UxRenderControlParam::kRenderModeMask) >>
                                            UxRenderControlParam::kRenderModeShift);
    UxRenderMovie::onFrame(frame, sampleTime, picture);
    // Picture first, then mode, then flag: a render thread that sees the flag finds a mode and
    // picture at least as new as this frame's.
    m_frameMode.store(mode);
    m_newFrame.store(true);
    onFrameTime(sampleTime);
    if (m_owner->m_watcher) m_owner->m_watcher();
}

// ---- The effect ----

AsyncMovie::AsyncMovie(scobjLayerViewport* view, const char* name, bool loop, int x, int y, int width, int height,
                       int layer, FCCriticalSection* lock, UxAdvSystem* system, pf::DWORD flags)
    : m_movie(new UxPelorinMovie),
      m_view(view),
      m_layer(layer),
      m_x(x),
      m_y(y),
      m_width(width),
      m_height(height),
      m_loop(loop),
      m_lock(lock),
      m_system(system),
      m_flags(flags) {
    if (name != nullptr) m_name = name;
    m_movie->m_owner = this;
}

AsyncMovie::~AsyncMovie() {
    // Deleted in the body, while m_watcher and the flags still exist: until the player has closed,
    // onFrame may still reach them through m_owner.
    delete m_movie;
    m_movie = nullptr;
}

void AsyncMovie::setMaxLayer() {
    setCmpValue(-1, true);
    setCmpValue(m_layer, false);
}

void AsyncMovie::setBaseFrame(pf::DWORD n) {
    if (m_movie != nullptr) m_movie->setBaseFrame(n);
}

bool AsyncMovie::isNormalLayer() const {
    if (m_layer < 0 || m_view == nullptr) return false;
    // A layer not in use counts as not 8-bit; the callers then ask target24, which gives null, and
    // nothing is drawn.
    const UxLayerSurface* surface = m_view->getLayerSurface(m_layer);
    return surface != nullptr && surface->getKind() == UxLayerSurface::k8Bit;
}

void AsyncMovie::setFlag(pf::DWORD flag, bool on) {
    // Atomic bit operations, so two threads changing different flags do not undo each other's
    // change. The watcher runs afterwards and sees the new value.
    if (on) m_flags.fetch_or(flag);
    else m_flags.fetch_and(~flag);
    if (m_watcher) m_watcher();
}

void AsyncMovie::control(const UxRenderControlParam& clip, bool immediate) {
    if (m_movie != nullptr) m_movie->control(clip, immediate);
}

void AsyncMovie::exec(scobjLayerViewport* /*view*/, pf::DWORD /*now*/) {
    if (isRequestExit() || m_movie == nullptr) {
        end();
        return;
    }
    // The first tick only opens and starts; frames are looked for from the second tick on.
    if (getPhase() == 0) {
        // A movie that cannot be opened stays closed, reports itself stopped
        // and so ends at the next tick.
        m_movie->openGraph(m_name.getText());
        m_movie->run(m_loop);
        setPhase(1);
        return;
    }
    const bool running = m_movie->checkEvents();
    if (running) {
        // One load serves both tests. The flags are not cleared here, so a request is repeated at
        // every tick while the player runs.
        const pf::DWORD flags = m_flags.load();
        int request = 0;
        if ((flags & kAbort) != 0) request |= UxRenderMovie::kStopNow;
        if ((flags & kCpEnd) != 0) request |= UxRenderMovie::kStopAtEnd | UxRenderMovie::kStopAtConnectPoint;
        m_movie->poll(request, true);
    }
    int mode = kModeCopy;
    if (m_movie->takeNewFrame(mode)) renderCallback(mode);
    // Also set by updateRequest, so a redraw can happen without a new frame.
    if (m_update) {
        m_update = false;
        if (FCLayerViewport* viewport = m_view != nullptr ? m_view->getViewport() : nullptr)
            viewport->invalidateRect(m_x, m_y, redrawWidth(), redrawHeight());
    }
    // Acted on only after drawing, so the last frame kept before the stop still appears.
    if (!running) end();
}

int AsyncMovie::redrawWidth() const { return m_width > 0 ? m_width : m_movie->getFrameWidth(); }

int AsyncMovie::redrawHeight() const { return m_height > 0 ? m_height : m_movie->getFrameHeight(); }

void AsyncMovie::renderCallback(int mode) {
    switch (mode) {
    case kModeCopy:
        renderCallback0();
        break;
    case kModeAlpha:
        renderCallback1();
        break;
    case kModeCopy2:
        renderCallback2();
        break;
    default:
        // Draws nothing and asks no redraw.
        break;
    }
}

void AsyncMovie::renderCallback0() {
    if (isNormalLayer()) {
        drawInto8(*m_view->getLayerSurface(m_layer));
    } else {
        FCVSurface24* target = target24();
        // Leaves before m_update is set: without a target there is nothing to redraw.
        if (target == nullptr) return;
        copyFrame(*target, false);
    }
    if (isTargetExtraCg()) EffectsServices::updateCompositeSurface(m_system, true);
    m_update = true;
}

void AsyncMovie::renderCallback1() {
    // There is no alpha step for an 8-bit layer; it is drawn as in mode 0.
    if (isNormalLayer()) {
        drawInto8(*m_view->getLayerSurface(m_layer));
    } else {
        FCVSurface24* target = target24();
        if (target == nullptr) return;
        copyFrame(*target, true);
    }
    if (isTargetExtraCg()) EffectsServices::updateCompositeSurface(m_system, true);
    m_update = true;
}

FCVSurface24* AsyncMovie::target24() const {
    if (m_view == nullptr) return nullptr;
    if (m_layer >= 0) {
        // A layer that is not in use (released meanwhile) is not drawn into.
        UxLayerSurface* surface = m_view->getLayerSurface(m_layer);
        return surface != nullptr ? surface->surface24() : nullptr;
    }
    // A layer takes precedence over the composite surface; if the latter cannot be had, the base
    // picture is used.
    if (isTargetExtraCg()) {
        if (FCVSurface24* composite = EffectsServices::createCompositeSurface(m_system)) return composite;
    }
    FCLayerViewport* viewport = m_view->getViewport();
    return viewport != nullptr ? viewport->getBasePicture() : nullptr;
}

bool AsyncMovie::writeFrameWhole(FCVSurface24& target) {
    const int frameWidth = m_movie->getFrameWidth();
    const int frameHeight = m_movie->getFrameHeight();
    const int targetWidth = target.getWidth();
    const int targetHeight = std::abs(target.getHeightSigned());
    int x = m_x;
    int y = m_y;
    // A frame of the target's size fills it from its corner.
    if (frameWidth == targetWidth && frameHeight == targetHeight) x = y = 0;
    if (frameWidth <= 0 || frameHeight <= 0 || x < 0 || y < 0 || x + frameWidth > targetWidth ||
        y + frameHeight > targetHeight)
        return false;
    auto* top = reinterpret_cast<pf::BYTE*>(target.pixelAddress(x, y));
    // Measured between two row addresses, so the pitch is negative when rows are stored bottom-up.
    // A single-row target has no second row to measure.
    const std::ptrdiff_t pitch =
        targetHeight > 1 ? reinterpret_cast<pf::BYTE*>(target.pixelAddress(x, y + 1)) - top : target.getStride();
    return m_movie->writeFrame(pf::MovieTarget{top, pitch, pf::MoviePixels::Bgr32});
}

void AsyncMovie::drawInto8(UxLayerSurface& layer) {
    FCDeviceContext* context = layer.getDC();
    if (context != nullptr && context->hasDC()) m_movie->draw(context->getDC(), m_x, m_y, m_width, m_height);
    layer.releaseDC();
}

void AsyncMovie::copyFrame(FCVSurface24& target, bool withAlpha) {
    if (!target.hasBitmap()) return;
    // The direct write skips the lower half's alpha, so mode 1 always takes the route below, as
    // does a frame that needs clipping.
    if (!withAlpha && writeFrameWhole(target)) return;
    m_movie->readFrame([&](const pf::BYTE* bits, const pf::BITMAPINFOHEADER& header) {
        const int bytesPerPixel = header.biBitCount / 8;
        if (header.biBitCount != 24 && header.biBitCount != 32) return;
        const int frameWidth = header.biWidth;
        const int frameHeight = std::abs(header.biHeight);
        const bool bottomUp = header.biHeight > 0;
        // Rows are padded to four bytes: 5 pixels of 24 bits take 15 bytes, rounded up to 16.
        const std::size_t rowBytes = (static_cast<std::size_t>(frameWidth) * bytesPerPixel + 3) & ~std::size_t{3};
        const int targetWidth = target.getWidth();
        const int targetHeight = std::abs(target.getHeightSigned());
        int x = m_x;
        int y = m_y;
        // A 24-bit frame of the target's size fills it from its corner.
        if (bytesPerPixel == 3 && frameWidth == targetWidth && frameHeight == targetHeight) x = y = 0;
        const auto frameRow = [&](int row) {
            return bits + rowBytes * static_cast<std::size_t>(bottomUp ? frameHeight - 1 - row : row);
        };
        // Clips in frame coordinates: at x = -10 copying starts at frame column 10, landing on
        // target column 0; at x = 600 in a 640 wide target it ends before column 40.
        const int firstColumn = std::max(0, -x);
        const int endColumn = std::min(frameWidth, targetWidth - x);
        const int firstRow = std::max(0, -y);
        const int endRow = std::min(frameHeight, targetHeight - y);
        if (firstColumn >= endColumn || firstRow >= endRow) return;
        const int columns = endColumn - firstColumn;
        for (int row = firstRow; row < endRow; ++row) {
            const pf::BYTE* source = frameRow(row) + static_cast<std::size_t>(firstColumn) * bytesPerPixel;
            pf::DWORD* destination = target.pixelAddress(x + firstColumn, y + row);
            if (bytesPerPixel == 4) {
                std::memcpy(destination, source, static_cast<std::size_t>(columns) * 4);
                continue;
            }
            // Blue, green, red bytes 0x10, 0x20, 0x30 become 0x00302010; the top byte is zero.
            for (int column = 0; column < columns; ++column, source += 3)
                destination[column] = source[0] | (static_cast<pf::DWORD>(source[1]) << 8) |
                                      (static_cast<pf::DWORD>(source[2]) << 16);
        }
        if (!withAlpha || bytesPerPixel != 3 || !target.isAlphaEnabled()) return;
        // The lower half's blue bytes: frame row half + i gives the alpha of
        // target row y + i, for as many rows as the colour took.
        FCVSurface* alpha = target.getAlphaSurface();
        // Rounded up for odd heights: of 481 rows the alpha starts at row 241, and middle row 240
        // supplies none.
        const int half = (frameHeight + 1) / 2;
        for (int row = firstRow; row < endRow && half + row < frameHeight; ++row) {
            const pf::BYTE* source = frameRow(half + row) + static_cast<std::size_t>(firstColumn) * 3;
            pf::BYTE* destination = alpha->pixelAddress(x + firstColumn, y + row);
            for (int column = 0; column < columns; ++column) destination[column] = source[3 * column];
        }
    });
}
