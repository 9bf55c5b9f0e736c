// AsyncMovie: plays a movie file into a layer of the main viewport, into the
// viewport's base picture, or into the adventure system's composite
// surface, while the scenario goes on or waits (kind 22).
//
// The player (UxPelorinMovie) decodes on the decoder's thread; there it only
// keeps the latest frame (every n-th, by its frame divisor) and runs the end
// and connection-point tests of the playing clip. The effect's exec, on the
// render thread under the viewport lock, opens and starts the movie at its
// first tick, then keeps the clip rules going (poll), copies a new frame by
// the playing clip's render mode into the target it looks up in that same
// tick, marks the area dirty, and ends once the player has stopped. So a
// frame is never composed half written, and a layer released while the movie
// plays is simply no longer drawn into.
//
// Render modes (bits 9 and 10 of the playing clip's flags; 0 for a clip
// without start): 0 and 2 copy the frame, 1 copies it and fills an enabled
// alpha plane of a 32-bit target from the frame's lower half (the blue
// bytes), 3 draws nothing. An 8-bit layer takes the frame through GDI, each
// colour becoming the nearest entry of the layer's colour table.
#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "animation/UxRenderMovie.h"
#include "effects/FCAsyncEffect.h"
#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class FCCriticalSection;
class FCVSurface24;
class UxAdvSystem;
class UxLayerSurface;
class scobjLayerViewport;

class AsyncMovie : public FCAsyncEffect {
public:
    static constexpr int kKind = 22;
    // Flags.
    static constexpr pf::DWORD kTargetExtraCg = 0x1;  // draw into the composite surface
    static constexpr pf::DWORD kAbort = 0x40;         // stop now
    static constexpr pf::DWORD kCpEnd = 0x80;         // stop at the next connection point or the end
    // Render modes.
    static constexpr int kModeCopy = 0;
    static constexpr int kModeAlpha = 1;
    static constexpr int kModeCopy2 = 2;
    static constexpr int kModeNone = 3;

    class UxPelorinMovie : public UxRenderMovie {
    public:
        UxPelorinMovie() = default;
        // Closes here: until then the decoder's thread may call onFrame.
        ~UxPelorinMovie() override;

        AsyncMovie* m_owner = nullptr;

        // The frame divisor: only frames whose number is a multiple of it
        // are kept and tested (0 is taken as 1).
        void setBaseFrame(pf::DWORD n) { m_baseFrame.store(n == 0 ? 1 : n); }
        pf::DWORD getBaseFrame() const { return m_baseFrame.load(); }
        // A frame kept since the last call: true, with the render mode it
        // was kept under.
        bool takeNewFrame(int& mode);

    protected:
        void onFrame(pf::DWORD frame, double sampleTime,
                     const std::shared_ptr<const pf::MoviePicture>& picture) override;

    private:
        std::atomic<pf::DWORD> m_baseFrame{2};
        std::atomic<bool> m_newFrame{false};
        std::atomic<int> m_frameMode{kModeCopy};
    };

    // Not executing, phase 0; the player made, closed. The layer -1 names
    // the base picture (or, with kTargetExtraCg and a system, the
    // composite surface). The target is looked up at every frame, never
    // held.
    AsyncMovie(scobjLayerViewport* view, const char* name, bool loop, int x, int y, int width, int height, int layer,
               FCCriticalSection* lock, UxAdvSystem* system, pf::DWORD flags);
    // Deletes the player, which closes the movie.
    ~AsyncMovie() override;

    int who() const override { return kKind; }
    // -1, raised to the layer.
    void setMaxLayer() override;
    void exec(scobjLayerViewport* view, pf::DWORD now) override;

    void setBaseFrame(pf::DWORD n);
    bool isLayer() const { return m_layer >= 0; }
    // The target is a layer in use with an 8-bit picture.
    bool isNormalLayer() const;
    bool isUseHDC() const { return isNormalLayer(); }
    bool isTargetExtraCg() const { return (m_flags.load() & kTargetExtraCg) != 0 && m_system != nullptr; }
    bool isCpEnd() const { return (m_flags.load() & kCpEnd) != 0; }
    void setCpEnd(bool on) { setFlag(kCpEnd, on); }
    bool isAbort() const { return (m_flags.load() & kAbort) != 0; }
    void setAbort(bool on) { setFlag(kAbort, on); }
    void updateRequest() { m_update = true; }
    void clearUpdate() { m_update = false; }
    bool isUpdate() const { return m_update; }
    // Queues a clip on the player.
    void control(const UxRenderControlParam& clip, bool immediate);
    // For watchers on other threads: called after every frame the player
    // keeps and tests (on the decoder's thread) and after every change of
    // the flags. Set before the movie runs.
    void setWatcher(std::function<void()> watcher) { m_watcher = std::move(watcher); }

    UxPelorinMovie* getMovie() const { return m_movie; }
    const FCString& getName() const { return m_name; }
    int getLayer() const { return m_layer; }

private:
    void setFlag(pf::DWORD flag, bool on);
    // The latest frame into the target by the render mode (render thread,
    // viewport lock held).
    void renderCallback(int mode);
    void renderCallback0();
    void renderCallback1();
    void renderCallback2() { renderCallback0(); }
    // The 32-bit target of this frame: the layer's picture, the composite
    // surface or the base picture; null when there is none.
    FCVSurface24* target24() const;
    // The frame copied (mode 1: and its lower half into the alpha plane).
    void copyFrame(FCVSurface24& target, bool withAlpha);
    // A frame that lies wholly within the target written straight into it;
    // false, nothing written, otherwise.
    bool writeFrameWhole(FCVSurface24& target);
    void drawInto8(UxLayerSurface& layer);
    // The redraw rectangle's size: the given one, or the frame's.
    int redrawWidth() const;
    int redrawHeight() const;

    UxPelorinMovie* m_movie = nullptr;
    scobjLayerViewport* m_view = nullptr;
    FCString m_name{FCStringRep::kDefaultBlockSize};
    int m_layer = -1;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_loop = false;
    bool m_update = false;
    FCCriticalSection* m_lock = nullptr;
    UxAdvSystem* m_system = nullptr;
    // Written by the scenario thread, read by the render thread.
    std::atomic<pf::DWORD> m_flags{0};
    std::function<void()> m_watcher;
};
