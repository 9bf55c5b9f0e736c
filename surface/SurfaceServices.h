// SurfaceServices: what the code of surface/ needs from the folders above
// it. surface/ includes nothing but foundation/ and platform/, so where it
// has to reach a higher class it declares here the small interface or hook
// it calls, and the higher folder implements or installs it.
//
// The hooks are installed at start-up: each installing folder has a
// registrar object that runs when the engine (`resident`, which takes every
// object in whole) is loaded, and an install function that the tests of
// that folder call. Where nothing is installed, as in the tests of surface/
// itself, the hook is quiet: no file is asked for, no animation image is
// made, transitions are not paced, no delta animation is read.
#pragma once

#include <memory>

#include "foundation/FCCriticalSection.h"
#include "platform/kernel/Types.h"

class FCFile;
class FCRect;
class FCString;
class FCVSurface;
class FCVSurface24;
class UxAnimationSurface;

class SurfaceServices {
public:
    // The layer that shows a picture (viewport/FCLayerSurface). The areas a
    // layer picture reports changed go to it.
    class LayerOwner {
    public:
        // Marks the area of the picture (null: all of it) dirty where the
        // layer shows it; 1 when something was marked, else 0.
        virtual int invalidate(const FCRect* rect) = 0;

    protected:
        ~LayerOwner() = default;
    };

    // A viewport window as the window transitions (FCDrawEngine) and the
    // frame player (FCDrawAnimation) use it: viewport/'s window classes
    // (FCVWin and the viewports of host/) serve it, and their callers pass
    // the window in.
    class ViewWindow {
    public:
        ViewWindow() = default;
        // A copy is another window: it gets a picture lock of its own.
        ViewWindow(const ViewWindow& /*other*/) {}
        ViewWindow& operator=(const ViewWindow& /*other*/) { return *this; }

        // Kinds that the transitions look at.
        static constexpr int kViewport = 5;       // an 8-bit picture surface
        static constexpr int kPopupViewport = 6;  // holds an inner window
        static constexpr int kViewport24 = 13;    // a 24-bit picture surface

        // The window's kind code (1 FCVWin, 2 FCWindow, 4 FCChildWindow, 5
        // FCViewport, 6 the popup viewports, 13 FCViewport24, 14
        // FCLayerViewport).
        virtual int windowKind() = 0;
        // The picture surface the window shows: the 8-bit one of kind 5,
        // the 24-bit one of kind 13; null for the other kinds.
        virtual FCVSurface* pictureSurface() = 0;
        virtual FCVSurface24* pictureSurface24() = 0;
        // The viewport inside a popup viewport (kind 6); null otherwise.
        virtual ViewWindow* innerWindow() = 0;
        // invalidate (the rectangle, or the whole client area for null,
        // with the erase flag) and update, so that the area is painted
        // before the call returns. Nothing once the window is gone.
        virtual void redraw(const FCRect* rect, bool erase) = 0;
        // InvalidateRect of the rectangle with the flag while the window
        // lives.
        virtual void invalidate(const FCRect* rect, bool erase) = 0;
        // UpdateWindow while the window lives.
        virtual void update() = 0;
        // Redraws the magnify containers whose source meets the rectangle
        // (kind 5), under the viewport's lock.
        virtual void updateMagnify(const FCRect& rect) = 0;

        // The picture lock guards the pixels and the colour table of the
        // picture the window shows (pictureSurface, pictureSurface24). The
        // window's paint copies the picture to the screen under it, on the
        // UI thread; every thread that draws into the picture (or reads it
        // while others may draw) holds it around that drawing only. It is
        // never held across redraw, update, redrawArea or anything else
        // that sends to the UI thread and waits: the paint there waits for
        // this lock. It is recursive and taken last: while it is held no
        // other lock is taken but the surfaces' own short ones and a second
        // window's picture lock taken with it through FCLockPair (which
        // orders the two).
        FCCriticalSection& pictureLock() { return pictureLock_; }

    protected:
        ~ViewWindow() = default;

    private:
        FCCriticalSection pictureLock_;
    };

    // Frame pacing (host/FCTickTimer): two millisecond marks.
    class FrameTimer {
    public:
        virtual ~FrameTimer() = default;
        // Sets both marks to the current time.
        virtual void setMarks() = 0;
        // Sleeps for the rest of ms since the last mark (not at all when
        // the clock has wrapped or more has passed), then sets both marks to
        // the current time and returns it.
        virtual pf::DWORD waitFrame(pf::DWORD ms) = 0;
    };
    // Makes a frame timer; null when none can be had.
    using FrameTimerFactory = std::unique_ptr<FrameTimer> (*)();

    // Asks the user for a file to open (widgets/FCFileDialog): true with the
    // full path of the chosen file in path, false when nothing was chosen.
    using FileChooser = bool (*)(FCString& path);

    // A cell animation image (animation/UxAnimationSurface) and the function
    // that frees it.
    using AnimationSurfacePtr = std::unique_ptr<UxAnimationSurface, void (*)(UxAnimationSurface*)>;
    // Makes the cell animation image of a file for the surface cache: loaded
    // and cut into its cells; a file the user gave up on gives an image
    // without a picture. Null when no memory could be had.
    using AnimationSurfaceFactory = AnimationSurfacePtr (*)(const char* path, int cells, pf::LONG key);

    // The reader of delta animations (animation/UxDeltaDecoder) that the
    // surfaces' loads hand a ".dlt" file to.
    class DeltaPictureReader {
    public:
        // Reads the animation at the file's position, makes the surface at
        // its size and draws its first complete picture into it. False,
        // the surface as it was, when no animation could be read.
        virtual bool readFirstPicture(FCFile& file, FCVSurface& surface) = 0;
        // The same with the animation's last frame: every page up to its
        // end, never looping.
        virtual bool readLastFrame(FCFile& file, FCVSurface24& surface) = 0;

    protected:
        ~DeltaPictureReader() = default;
    };

    // Each install replaces the hook and returns the one it replaced (null:
    // none); null takes the hook away.
    static FileChooser installFileChooser(FileChooser chooser);
    static AnimationSurfaceFactory installAnimationSurfaceFactory(AnimationSurfaceFactory factory);
    static FrameTimerFactory installFrameTimerFactory(FrameTimerFactory factory);
    static DeltaPictureReader* installDeltaPictureReader(DeltaPictureReader* reader);

    // Calls the installed hook: without a chooser nothing is chosen (false),
    // without a factory no image is made (null).
    static bool chooseFileToOpen(FCString& path);
    static AnimationSurfacePtr makeAnimationSurface(const char* path, int cells, pf::LONG key);
    // Without a factory no timer is made (null): steps are then not paced.
    static std::unique_ptr<FrameTimer> makeFrameTimer();
    // The installed reader's; without one no animation is read (false).
    static bool readDeltaFirstPicture(FCFile& file, FCVSurface& surface);
    static bool readDeltaLastFrame(FCFile& file, FCVSurface24& surface);
};
