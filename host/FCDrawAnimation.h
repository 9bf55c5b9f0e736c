// FCDrawAnimation: numbered picture files (a base path, the frame number in
// at least four digits, an extension: "walk0000.bmp", "walk0001.bmp", ...)
// played on a thread of its own straight into the 8-bit picture surface of
// a viewport window, one frame after another without pause, with a
// callback after every frame. Each frame goes into the picture under the
// window's picture lock, which is let go before the window is repainted.
//
// start, stop and the destructor run on the caller's thread and reach the
// playing thread only through the thread's running state and the stop
// flag, which the playing thread reads once per frame.
#pragma once

#include <atomic>

#include "foundation/FCPathName.h"
#include "foundation/FCString.h"
#include "foundation/FCThread.h"
#include "platform/kernel/Types.h"
#include "surface/FCVSurface.h"
#include "surface/SurfaceServices.h"

class FCDrawAnimation {
public:
    // Called on the playing thread after every frame with the user value.
    using Callback = void (*)(FCDrawAnimation* animation, int userValue);
    using ViewWindow = SurfaceServices::ViewWindow;

    // setFile (path, ".bmp"); a null path loads nothing.
    explicit FCDrawAnimation(const char* path);
    FCDrawAnimation(const FCDrawAnimation&) = delete;
    FCDrawAnimation& operator=(const FCDrawAnimation&) = delete;
    // stop, then waits for the thread without time limit.
    virtual ~FCDrawAnimation();

    // A given extension replaces the stored one; the base becomes the path.
    // When frame 0 exists it is loaded into the frame surface and the frame
    // count becomes the number of consecutive files from frame 0 on; when it
    // does not, a message box says so and the count stays as it was.
    virtual void setFile(const char* path, const char* extension);
    void load(const char* path, const char* extension) { setFile(path, extension); }
    // The frame surface's width and absolute height.
    virtual int width() const;
    virtual int height() const;
    virtual int frameCount() const;
    // The frame drawFrameNow draws; while playing, the running frame.
    virtual void setCurrentFrame(int n);
    virtual int currentFrame() const;
    void setFrame(int n) { setCurrentFrame(n); }
    int getFrame() const { return currentFrame(); }
    virtual void setCallback(Callback callback);

    // While playing: returns 1 and changes nothing. Otherwise plays into
    // the viewport from frame 0 on its own thread; with wait set it waits
    // for the end and returns the wait's result, else 1 when the thread
    // started and 0 when it did not.
    pf::DWORD start(ViewWindow* viewport, int userValue, bool wait);
    pf::DWORD play(ViewWindow* viewport, int userValue, bool wait) { return start(viewport, userValue, wait); }
    // While playing, asks the thread to end after the current frame; whether
    // it was playing.
    bool stop();
    // While idle: the current frame drawn once into the viewport, then the
    // callback with the user value.
    void drawFrameNow(ViewWindow* viewport, int userValue);
    void drawFrame(ViewWindow* viewport, int userValue) { drawFrameNow(viewport, userValue); }

    bool isPlaying() const { return thread_.isRunning(); }
    // The name of frame i: the base, i in at least four digits, the
    // extension.
    FCString frameName(int i) const;
    const FCVSurface& frameSurface() const { return frameSurface_; }

private:
    static pf::DWORD playingProcedure(void* self);
    // Loads frame n into the scratch surface, copies it into the viewport's
    // surface and repaints the frame's rectangle there.
    void showFrame(ViewWindow& viewport, FCVSurface& scratch, int n);

    FCString extension_{256};
    FCPathName base_;
    FCVSurface frameSurface_;
    int frameCount_ = 0;
    Callback callback_ = nullptr;
    FCThread thread_;
    ViewWindow* target_ = nullptr;
    int userValue_ = 0;
    std::atomic<int> stopFlag_{0};
    std::atomic<int> currentFrame_{0};
};
