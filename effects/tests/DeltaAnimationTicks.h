// DeltaAnimationTicks: for tests of a screen's delta animation on the fake
// clock. The frames are pictures of one colour each (full colour from
// ImageMagick, 8-bit from python3 with PIL) that the delta writer turns
// into a ".dlt"; a tick hook on the render
// thread (paced by the test's clock steps) notes at every tick the
// scheduler's clock, a pixel of the animated layer and the level of a layer
// that waits for it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "animation/UxDeltaAnimation.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "platform/testing/FakeClockSteps.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace delta_ticks {

// One tick: the animated layer's pixel (0x00BBGGRR on a full-colour
// picture, the palette index on an 8-bit one; 0xFFFFFFFF while it is
// hidden or its alpha there is 0), the waiting layer's level (-1:
// hidden) and the scheduler's clock at the tick.
struct Tick {
    pf::COLORREF pixel;
    int level;
    pf::DWORD clock = 0;
};

// The layers the hook looks at and the animated layer's point, set before
// the render thread starts.
struct Watch {
    int animated;
    int waiting;
    int x = 10;
    int y = 10;
};
inline Watch gWatch{-1, -1};
// Written by the render thread under the viewport lock.
inline std::vector<Tick> gTicks;

inline pf::COLORREF pixelOf(FCLayerSurface* layer) {
    if (layer == nullptr || !layer->isVisible()) return 0xFFFFFFFF;
    const FCVSurface* alpha = layer->getSurface().alphaSurface();
    if (alpha != nullptr && alpha->getPixel(gWatch.x, gWatch.y) == 0) return 0xFFFFFFFF;
    if (const FCVSurface24* picture = layer->getSurface().surface24())
        return picture->getPixel(gWatch.x, gWatch.y) & 0xFFFFFF;
    if (const FCVSurface* picture = layer->getSurface().surface8()) return picture->getPixel(gWatch.x, gWatch.y);
    return 0xFFFFFFFF;
}

inline void recordTick(FCLayerViewport* view, pf::DWORD clock) {
    platform::testing::FakeClockSteps::paceCallingThread();
    FCLayerSurface* animated = view->isLayerInUse(gWatch.animated) ? view->getLayer(gWatch.animated) : nullptr;
    FCLayerSurface* waiting = view->isLayerInUse(gWatch.waiting) ? view->getLayer(gWatch.waiting) : nullptr;
    gTicks.push_back(
        {pixelOf(animated), waiting != nullptr && waiting->isVisible() ? waiting->getLevel() : -1, clock});
}

// The ticks while `work` runs with the fake clock stepped in its hands:
// the render loop ticking every 50 ms of it with the hook installed (and
// removed afterwards).
inline std::vector<Tick> ticksWhile(FCLayerViewport& viewport, UxAsyncSubsystem& effects,
                                    const std::function<void(platform::testing::FakeClockSteps&)>& work) {
    {
        platform::testing::FakeClockSteps clock{platform::testing::FakeClockSteps::InstalledClock{}};
        {
            FCLock hold(viewport.getViewportLock());
            gTicks.clear();
        }
        viewport.start(50);
        effects.setExtensionEntry(0, recordTick);
        effects.restart();
        work(clock);
    }
    effects.clearExtensionEntry(0);
    FCLock hold(viewport.getViewportLock());
    return std::move(gTicks);
}

// Full-colour frames: `count` distinct colours, the last one `last`.
inline std::vector<pf::COLORREF> frameColours(int count, pf::COLORREF last) {
    std::vector<pf::COLORREF> colours;
    for (int k = 0; k + 1 < count; ++k) {
        const int r = 40 + 50 * k, g = 200 - 40 * k, b = 90 + 20 * k;
        colours.push_back(static_cast<pf::COLORREF>(r | g << 8 | b << 16));
    }
    colours.push_back(last);
    return colours;
}

// ImageMagick's colour argument for a 0x00BBGGRR colour.
inline std::string magickColour(pf::COLORREF colour) {
    return "rgb(" + std::to_string(colour & 0xFF) + "," + std::to_string(colour >> 8 & 0xFF) + "," +
           std::to_string(colour >> 16 & 0xFF) + ")";
}

// The shell command that draws an 8-bit picture of one palette index
// (python3 with PIL; the palette entry n is (37n, 91n, 53n) mod 256, as the
// gallery's pictures have it).
inline std::string palettedPicture(int index, int width, int height, const std::string& path) {
    return "/usr/bin/python3 -c \"from PIL import Image; i = Image.new('P', (" + std::to_string(width) + ", " +
           std::to_string(height) + "), " + std::to_string(index) +
           "); i.putpalette([v for n in range(256) for v in ((n * 37) % 256, (n * 91) % 256, (n * 53) % 256)]); "
           "i.save('" + path + "')\"";
}

// The frames into the drive's "game/frames" and the delta writer's ".dlt"
// at dest (a "U:\\game\\..." path), width x height: full-colour frames of
// the colours, or with `paletted` 8-bit frames of the palette indices (not
// 0, which a delta page cannot set), each frame shown for `wait` ms. run
// executes a shell command in the drive, write puts a file there. False
// when the writer built nothing.
inline bool buildAnimation(const std::vector<pf::COLORREF>& values, bool paletted, int width, int height,
                           const std::string& dest, const std::function<void(const std::string&)>& run,
                           const std::function<void(const std::string&, const std::string&)>& write,
                           int wait = 50) {
    std::string make = "mkdir -p game/frames";
    for (std::size_t k = 0; k < values.size(); ++k) {
        const std::string file = "game/frames/f" + std::to_string(k + 1) + ".png";
        make += " && ";
        make += paletted ? palettedPicture(static_cast<int>(values[k]), width, height, file)
                         : "convert -size " + std::to_string(width) + "x" + std::to_string(height) + " xc:'" +
                               magickColour(values[k]) + "' PNG24:" + file;
    }
    run(make);
    write("game/frames.lst", "src U:\\game\\frames\ncmpsrc U:\\game\\frames\nfname f*.png\nstart 1\nend " +
                                 std::to_string(values.size()) + "\nsnap 1\nwait " + std::to_string(wait) + "\n" +
                                 (paletted ? "palette 1\n" : "fullcolor 1\n") + "dest " + dest + "\n");
    UxDeltaAnimation writer;
    writer.parseList("U:\\game\\frames.lst", 0);
    return writer.build() > 0;
}

// The frame of each tick: its number from 1, 0 for another picture.
inline int frameOf(const Tick& tick, const std::vector<pf::COLORREF>& colours) {
    const auto match = std::find(colours.begin(), colours.end(), tick.pixel);
    return match == colours.end() ? 0 : static_cast<int>(match - colours.begin()) + 1;
}

// The frames as they came, each once per run of ticks.
inline std::vector<int> framesShown(const std::vector<Tick>& ticks, const std::vector<pf::COLORREF>& colours) {
    std::vector<int> frames;
    for (const Tick& t : ticks) {
        const int frame = frameOf(t, colours);
        if (frame != 0 && (frames.empty() || frames.back() != frame)) frames.push_back(frame);
    }
    return frames;
}

// The same from the first frame on: a layer whose picture has no alpha
// plane for the opening to clear still shows that picture (the last
// frame's colour) until the first frame comes.
inline std::vector<int> framesFromTheFirst(const std::vector<Tick>& ticks, const std::vector<pf::COLORREF>& colours) {
    std::vector<int> frames = framesShown(ticks, colours);
    const int last = static_cast<int>(colours.size());
    const auto first = std::find(frames.begin(), frames.end(), 1);
    if (first != frames.end() && std::all_of(frames.begin(), first, [&](int f) { return f == last; }))
        frames.erase(frames.begin(), first);
    return frames;
}

// The clock of the tick that drew each frame, from the first frame on (as
// framesFromTheFirst), in frame order; empty when a frame never came. A
// tick's hook runs before its effects, so a frame first seen at one tick
// was drawn by the tick before it.
inline std::vector<pf::DWORD> frameDraws(const std::vector<Tick>& ticks, const std::vector<pf::COLORREF>& colours) {
    std::vector<pf::DWORD> draws(colours.size(), 0);
    std::vector<bool> seen(colours.size(), false);
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        const int frame = frameOf(ticks[i], colours);
        if (frame == 0 || seen[frame - 1] || (frame != 1 && !seen[0])) continue;
        seen[frame - 1] = true;
        draws[frame - 1] = ticks[i - 1].clock;
    }
    if (std::find(seen.begin(), seen.end(), false) != seen.end()) return {};
    return draws;
}

// No frame was drawn before `wait` ms of the clock had passed since the
// one before it. (A tick that comes late, on a loaded machine, only draws
// a frame later.)
inline ::testing::AssertionResult framesPacedBy(const std::vector<Tick>& ticks,
                                                const std::vector<pf::COLORREF>& colours, pf::DWORD wait) {
    const std::vector<pf::DWORD> draws = frameDraws(ticks, colours);
    if (draws.empty()) return ::testing::AssertionFailure() << "not every frame came";
    for (std::size_t k = 1; k < draws.size(); ++k) {
        const pf::DWORD gap = draws[k] - draws[k - 1];
        if (gap < wait)
            return ::testing::AssertionFailure() << "frame " << k + 1 << " came " << gap << " ms after frame " << k
                                                 << ", before the wait of " << wait;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace delta_ticks
