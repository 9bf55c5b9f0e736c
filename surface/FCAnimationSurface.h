// FCAnimationSurface: a numbered set of 8-bit frames for frame-cell
// animation, each frame an FCAnimationSurfaceContainer holding a layer
// surface and its colour key. Frames are cut from a horizontal strip, or
// added from files and surfaces one by one; the whole set streams into an
// FCFile behind FCSignature tags:
//
//   "FCAnimationSurface" tag, count (int32), then for every container that
//   holds a frame its index (int32) and its stream, then −1 (int32);
//   a container: "FCAnimationSurfaceContainer" tag, key (int32), the
//   layer surface's stream.
//
// Copies of an FCAnimationSurface share one frame array, which the last of
// them frees.
#pragma once

#include <memory>

#include "foundation/FCVector.h"
#include "platform/kernel/Types.h"
#include "surface/UxLayerSurface.h"

class FCFile;
class FCPathName;
class FCString;
class FCVSurface;
class FCVSurface24;

class FCAnimationSurfaceContainer {
public:
    // Colour keys of a frame.
    static constexpr int kEmpty = -3;
    static constexpr int kOpaque = -2;
    static constexpr int kTopLeft = -1;

    // An empty layer surface, key −3.
    FCAnimationSurfaceContainer() = default;
    FCAnimationSurfaceContainer(const FCAnimationSurfaceContainer& other);
    // The layer surface (UxLayerSurface::assign) and the key.
    FCAnimationSurfaceContainer& operator=(const FCAnimationSurfaceContainer& other);
    virtual ~FCAnimationSurfaceContainer();

    // Each of these does nothing for key −3; otherwise it makes the 8-bit
    // frame (from the file, of the size, as a copy of the surface) and
    // stores the key.
    void loadFrame(const char* path, int key);
    void createFrame(int width, int height, int key);
    void setFrame(const FCVSurface& surface, int key);
    // UxLayerSurface::createAlpha (key, values, fill 0).
    void createAlpha(int key);

    // The block (sx, sy, w, h) of the frame to (x, y) with the frame's key,
    // and the same block of the frame's active alpha plane copied opaquely
    // onto the destination's enabled one. Nothing for an empty container.
    void draw(FCVSurface& destination, int x, int y, int sx, int sy, int w, int h);
    void draw(FCVSurface24& destination, int x, int y, int sx, int sy, int w, int h);
    void draw(UxLayerSurface& destination, int x, int y, int sx, int sy, int w, int h);

    // The container stream, when the file is open.
    virtual void write(FCFile& file);
    // When the file is open and the tag matches: the key, then the layer
    // surface's stream. A container without a picture first makes an 8-bit
    // one for it, so that the stream is read whole.
    virtual void read(FCFile& file);

    int getKey() const { return key_; }
    bool isEmpty() const { return key_ == kEmpty; }
    UxLayerSurface& surface() { return surface_; }
    const UxLayerSurface& surface() const { return surface_; }

private:
    UxLayerSurface surface_;
    int key_ = kEmpty;
};

class FCAnimationSurface {
public:
    // The frames grow in blocks of this many.
    static constexpr pf::DWORD kBlock = 32;
    // A frame index read from a stream must lie below this, and the count
    // read with it may not exceed it.
    static constexpr int kMaxStreamIndex = 65536;

    // Frames with the first block allocated, count 0.
    FCAnimationSurface();
    // Copies share the frames.
    FCAnimationSurface(const FCAnimationSurface& other) = default;
    FCAnimationSurface& operator=(const FCAnimationSurface& other) = default;
    virtual ~FCAnimationSurface();

    // n frames of the strip's width / n, its whole height, from x = 0 on,
    // added at the end: each with the key when useKey is set (an empty frame
    // for −3), else −2; the strip's palette, pixels and enabled alpha
    // plane. Nothing for n ≤ 0 or a strip narrower than n.
    virtual void cut(int n, const FCVSurface& strip, bool useKey, int key);
    // cut of the strip loaded from the file.
    virtual void cutFile(int n, const char* path, bool useKey, int key);
    // Kept in its place among the operations; does nothing.
    virtual void reserved();
    // When the file exists, reads it (OPEN_EXISTING, read and write,
    // shared for reading); nothing and no message when it does not.
    virtual void load(const FCPathName& path);
    virtual void load(const FCString& path);
    virtual void load(const char* path);
    // Count is not 0.
    virtual bool isLoaded() const;
    virtual void write(FCFile& file);
    // Frames already held stay. An index that is negative (other than the
    // end mark −1) or not below kMaxStreamIndex raises
    // NotEnoughMemoryException "FCVector - increase"; a count that is
    // negative or above kMaxStreamIndex, or a stream that ends early,
    // raises CannotReadException with the file's name.
    virtual void read(FCFile& file);

    // Container n, or null outside 0 .. count − 1.
    FCAnimationSurfaceContainer* frame(int n);
    // Appends a frame; returns its index. Count grows also when the key is
    // −3 (the container then stays empty).
    int addFile(const char* path, int key);
    int add(const FCVSurface& surface, int key);
    // Appends n frames cut from the strip file; returns the first one's
    // index. A null path, n ≤ 0 or a strip narrower than n add nothing and
    // return count.
    int addStrip(const char* path, int n, int key);

    // Frame n at (x, y) in the size of frame 0 (nothing when frame 0 is
    // empty), or the block (sx, sy, w, h) of it. Nothing for n outside the
    // elements the frames hold; an element at or beyond count is empty.
    void drawFrame(FCVSurface& destination, int x, int y, int n);
    void drawFrame(UxLayerSurface& destination, int x, int y, int n);
    void drawFramePart(FCVSurface& destination, int x, int y, int sx, int sy, int w, int h, int n);
    void drawFramePart(UxLayerSurface& destination, int x, int y, int sx, int sy, int w, int h, int n);

    int getCount() const { return count_; }
    // The elements the frames hold (a whole number of blocks).
    pf::DWORD getCapacity() const { return frames_->getSize(); }

private:
    using Frames = FCVector<FCAnimationSurfaceContainer>;

    // The container n, growing the frames as needed.
    FCAnimationSurfaceContainer& at(int n) { return *frames_->increase(static_cast<pf::DWORD>(n)); }
    // Container n when the frames hold it, else null.
    FCAnimationSurfaceContainer* held(int n) const;
    template <class Destination>
    void drawFrameInto(Destination& destination, int x, int y, int n);
    template <class Destination>
    void drawFramePartInto(Destination& destination, int x, int y, int sx, int sy, int w, int h, int n);

    std::shared_ptr<Frames> frames_;
    int count_ = 0;
};
