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
// made.
#pragma once

#include <functional>
#include <memory>

#include "platform/Types.h"

class FCRect;
class FCString;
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

    // Asks the user for a file to open (widgets/FCFileDialog): true with the
    // full path of the chosen file in path, false when nothing was chosen.
    using FileChooser = std::function<bool(FCString& path)>;

    // A cell animation image (animation/UxAnimationSurface) and the function
    // that frees it.
    using AnimationSurfacePtr = std::unique_ptr<UxAnimationSurface, void (*)(UxAnimationSurface*)>;
    // Makes the cell animation image of a file for the surface cache: loaded
    // and cut into its cells; a file the user gave up on gives an image
    // without a picture. Null when no memory could be had.
    using AnimationSurfaceFactory = std::function<AnimationSurfacePtr(const char* path, int cells, pf::LONG key)>;

    // Each install replaces the hook and returns the one it replaced; an
    // empty function takes the hook away.
    static FileChooser installFileChooser(FileChooser chooser);
    static AnimationSurfaceFactory installAnimationSurfaceFactory(AnimationSurfaceFactory factory);

    // Calls the installed hook: without a chooser nothing is chosen (false),
    // without a factory no image is made (null).
    static bool chooseFileToOpen(FCString& path);
    static AnimationSurfacePtr makeAnimationSurface(const char* path, int cells, pf::LONG key);
};
