// UxLayerGuard and UxDropLayerGuard: one layer of a viewport held for the
// length of a scope of the system object. A layer below 0 holds nothing
// (layer -1, no viewport).
//
// UxLayerGuard (the link highlight over the message) releases its layer
// whenever asked and at its end, but only while the layer is in use, so
// release may run any number of times and the layer may be made again in
// between; the guard keeps its id.
//
// UxDropLayerGuard (an editor screen) also lets files be dropped on the
// viewport's window while it lives; at its end the layer is hidden and
// released whatever its state, the window stops accepting dropped files and
// the viewport's dropped names are emptied.
//
// Scenario thread only; neither is copied.
#pragma once

class scobjLayerViewport;

class UxLayerGuard {
public:
    UxLayerGuard(scobjLayerViewport* viewport, int layer);
    ~UxLayerGuard() { release(); }
    UxLayerGuard(const UxLayerGuard&) = delete;
    UxLayerGuard& operator=(const UxLayerGuard&) = delete;

    bool isValid() const { return viewport_ != nullptr && layer_ >= 0; }
    // The layer hidden without a transition and released when it is one of
    // the viewport's and in use.
    void release();
    scobjLayerViewport* viewport() const { return viewport_; }
    int layer() const { return layer_; }

private:
    scobjLayerViewport* viewport_ = nullptr;
    int layer_ = -1;
};

class UxDropLayerGuard {
public:
    UxDropLayerGuard(scobjLayerViewport* viewport, int layer);
    ~UxDropLayerGuard();
    UxDropLayerGuard(const UxDropLayerGuard&) = delete;
    UxDropLayerGuard& operator=(const UxDropLayerGuard&) = delete;

    bool isValid() const { return viewport_ != nullptr && layer_ >= 0; }
    scobjLayerViewport* viewport() const { return viewport_; }
    int layer() const { return layer_; }

private:
    // The window's accepting of dropped files.
    void acceptDroppedFiles(bool on) const;

    scobjLayerViewport* viewport_ = nullptr;
    int layer_ = -1;
};
