// ViewportServices: what the code of viewport/ needs from the folders above
// it. viewport/ includes nothing of host/, animation/ or the folders after
// them, so where it has to reach a higher class it declares the interface
// it calls (LayerViewportHost, LayerPrintArea, LayerFrameSource,
// LayerSpriteManager, LayerAnimationArea), and the higher folder implements
// it. The hooks that hand those objects to viewport/ are installed here at
// start-up: host/ installs the layer viewport's host, the print area maker
// and the default click wait (HostStartup); animation/ installs the frame
// source of delta animations and the sprite manager (AnimationStartup).
//
// Where nothing is installed, as in the tests of viewport/ itself, each
// hook is quiet: a layer viewport has no renderer choice, joystick or engine
// manager, a layer makes no print area and adds no timed animation, and a
// click wait ends at once with 0.
#pragma once

#include <memory>

class FCHitretDataContainer;
class LayerFrameSource;
class LayerPrintArea;
class LayerSpriteManager;
class LayerViewportHost;

class ViewportServices {
public:
    // Makes the handle of the named print area (made when missing); null
    // when there is none.
    using PrintAreaMaker = std::unique_ptr<LayerPrintArea> (*)(const char* name);
    // Makes a frame source of a layer's delta animation.
    using FrameSourceFactory = std::unique_ptr<LayerFrameSource> (*)();
    // The default click wait of a print area's FCHitret: waits with the
    // container's values; the result is the wait's.
    using HitretWait = int (*)(FCHitretDataContainer& data);

    // Each install replaces the hook and returns the one it replaced (null:
    // none); null takes the hook away.
    static LayerViewportHost* installLayerViewportHost(LayerViewportHost* host);
    static PrintAreaMaker installPrintAreaMaker(PrintAreaMaker maker);
    static FrameSourceFactory installFrameSourceFactory(FrameSourceFactory factory);
    static LayerSpriteManager* installSpriteManager(LayerSpriteManager* manager);
    static HitretWait installHitretWait(HitretWait wait);

    // The installed host, or null.
    static LayerViewportHost* layerViewportHost();
    // The installed maker, or null.
    static PrintAreaMaker printAreaMaker();
    // A new frame source; null without a factory.
    static std::unique_ptr<LayerFrameSource> makeFrameSource();
    // The installed sprite manager, or null.
    static LayerSpriteManager* spriteManager();
    // The installed click wait's result; 0 at once without one.
    static int runHitretWait(FCHitretDataContainer& data);
};
