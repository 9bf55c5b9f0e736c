// LayerViewportHost: what a layer viewport needs of the engine host (the
// renderer selector, the joystick, the engine manager) without including
// it. The host installs one object at start-up
// (ViewportServices::installLayerViewportHost); without it the viewport
// does without a renderer choice, has no joystick to close and sees no
// engine manager.
#pragma once

#include <cstdint>

#include "platform/kernel/Types.h"

class FCLayerViewport;
class FCRect;
class FCVSurface24;
class FCWindow;

class LayerViewportHost {
public:
    virtual ~LayerViewportHost() = default;

    // The viewport's renderer selector chooses its renderer from the
    // interface codes, a list ended by −1.
    virtual void chooseRenderer(FCLayerViewport& viewport, const int* codes) = 0;
    // Closes the viewport's joystick device.
    virtual void closeJoystick(FCLayerViewport& viewport) = 0;
    // Presents the back surface through the viewport's renderer (the
    // Direct3D screen modes): the rectangle, or all of it for null; last is
    // 1 for the mode that presents at once. Without a renderer nothing is
    // shown.
    virtual void present(FCLayerViewport& viewport, FCVSurface24& back, const FCRect* rect, int last) {
        (void)viewport;
        (void)back;
        (void)rect;
        (void)last;
    }
    // The joystick bits that mean decide and cancel (none by default).
    virtual std::int32_t joystickDecideMask(FCLayerViewport& /*viewport*/) { return 0; }
    virtual std::int32_t joystickCancelMask(FCLayerViewport& /*viewport*/) { return 0; }
    // Opens the viewport's joystick device (id 0 or 1, with the device's
    // options); false without one, as here.
    virtual bool openJoystick(FCLayerViewport& /*viewport*/, int /*id*/, int /*options*/) { return false; }
    // The state word of the viewport's joystick device; 0 without one.
    virtual std::int32_t readJoystick(FCLayerViewport& /*viewport*/) { return 0; }

    // The engine manager of the viewport's run, as the viewport's input
    // wait uses it. Without a manager: no quit event, no input event (null)
    // and no last input (0), which is what these answer here.
    //
    // The manager's quit event (never reset once set).
    virtual pf::HANDLE quitEvent(FCLayerViewport& viewport);
    // Arms the manager's input in the mode; the handle of its input event.
    // With keepTaken, an input the manager took in a wait that ended
    // without reading it (releaseInput) is kept: its event stays set and
    // the wait reads it at once. Without, it is dropped.
    virtual pf::HANDLE armInput(FCLayerViewport& viewport, int mode, bool keepTaken);
    // Disarms the manager's input; the last input it accepted, now read.
    virtual int cancelInput(FCLayerViewport& viewport);
    // The wait ends without reading the manager's input: disarms it, and
    // an input the manager took meanwhile stays for the next wait that
    // keeps it. Here as cancelInput.
    virtual void releaseInput(FCLayerViewport& viewport) { cancelInput(viewport); }
    // The wait goes on for another slice with the input it armed: the
    // manager counts the round as an arming (its watchers see the wait go
    // round) and leaves its input as it is, so that nothing that comes
    // between two slices is lost.
    virtual void renewInput(FCLayerViewport& /*viewport*/) {}
    // The last input the manager accepted, its input left as it is.
    virtual int lastInput(FCLayerViewport& /*viewport*/) { return 0; }
    // The modifiers held when the last key the manager accepted went down:
    // kInputShift and kInputCtrl, the bits a binding's key word asks them
    // with; 0 for a click or the wheel, and here.
    static constexpr int kInputShift = 0x1000000;
    static constexpr int kInputCtrl = 0x2000000;
    static constexpr int kInputModifiers = kInputShift | kInputCtrl;
    virtual int inputModifiers(FCLayerViewport& /*viewport*/) { return 0; }
    // The popup that a drag of the viewport moves: a 24-bit popup viewport
    // of the host, without caption or manager, at (x, y) on the screen with
    // a client area of width × height, its window not yet made. Null here:
    // without a host there is nothing to drag.
    virtual FCWindow* makeDragPopup(FCLayerViewport& viewport, pf::HWND parent, const char* name, int x, int y,
                                    int width, int height);
};
