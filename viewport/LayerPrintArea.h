// LayerPrintArea: the text area that a layer makes over a rectangle of its
// picture and owns (FCLayerSurface::createPrintArea). It is a named print
// area of the running scenario object, which host/ keeps; so host/
// implements this handle (scobjPrintArea) and installs its maker at start-
// up (HostStartup, ViewportServices::installPrintAreaMaker). Until one is
// installed a layer makes no print area.
#pragma once

class FCPrintArea;

class LayerPrintArea {
public:
    virtual ~LayerPrintArea() = default;

    // The print area itself; null when the handle holds none.
    virtual FCPrintArea* textArea() = 0;
    // Links the print area with the object or window of that name (a
    // surface becomes its target, a hit-wait area its click wait).
    virtual void linkTo(const char* name) = 0;
};
