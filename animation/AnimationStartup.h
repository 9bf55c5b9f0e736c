// AnimationStartup: installs what the lower folders need from animation/
// (SurfaceServices: the factory of the cell animation images that the
// surface cache holds and the reader of delta animations that the surfaces
// load; HostServices: the makers of the scenario object's
// animation sequences and areas; ViewportServices: the frame source of
// delta animations and the sprite manager that layers play from). The engine installs it when it is loaded; a test program that
// links the animation library calls install itself.
#pragma once

class AnimationStartup {
public:
    static void install();
    // The layer animation hooks alone.
    static void installLayerAnimationSources();
};
