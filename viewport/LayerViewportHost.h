// LayerViewportHost: what a layer viewport needs of the engine host (the
// renderer selector, the joystick, the engine manager) without including
// it. The host installs one object at start-up; without it the viewport
// does without a renderer choice and has no joystick to close.
#pragma once

class FCLayerViewport;

class LayerViewportHost {
public:
    virtual ~LayerViewportHost() = default;

    // The viewport's renderer selector chooses its renderer from the
    // interface codes, a list ended by −1.
    virtual void chooseRenderer(FCLayerViewport& viewport, const int* codes) = 0;
    // Closes the viewport's joystick device.
    virtual void closeJoystick(FCLayerViewport& viewport) = 0;

    // Installs the host (null takes it away) and returns the one before.
    static LayerViewportHost* install(LayerViewportHost* host);
    // The installed host, or null.
    static LayerViewportHost* get();
};
