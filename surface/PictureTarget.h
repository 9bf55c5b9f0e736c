// PictureTarget: what a picture decoder (surface/PictureFormat.h) hands a
// picture to. Every form a decoder produces has a default that goes through
// a DIB, which is all the DIB reader needs; the surfaces override the forms
// they keep more of: a GYU picture's alpha block and missing key, PNG
// pictures read straight into their pixels, JPEG into the 32-bit surface,
// delta animations drawn by their decoder.
#pragma once

#include "surface/FCDib.h"

class FCFile;
class UxGyuImage;
class UxPNG;

namespace surface {

class PictureTarget {
public:
    // Pictures taken as a DIB go into a DIB of the target's own.
    PictureTarget() = default;
    // Pictures taken as a DIB go into dib.
    explicit PictureTarget(FCDib& dib) : dib_(&dib) {}
    virtual ~PictureTarget() = default;

    PictureTarget(const PictureTarget&) = delete;
    PictureTarget& operator=(const PictureTarget&) = delete;

    // The DIB that decoders of DIB-shaped pictures fill.
    FCDib& dib() const { return *dib_; }
    // Called by a decoder once dib holds the picture, or nothing when it
    // could not be read; hands it on to takeDib.
    void finishDib();
    // Whether the picture went through dib.
    bool tookDib() const { return tookDib_; }

    // A GYU picture as read with the caller's key (empty when it could not
    // be read): by default its colour picture, decoded with the picture's
    // own key, as the DIB.
    virtual void takeGyu(UxGyuImage& picture);
    // A PNG picture, read true when libpng took the file: by default the
    // picture as the DIB, which stays empty for a refused file.
    virtual void takePng(UxPNG& picture, bool read);
    // A JPEG file at the file's position: by default decoded into the DIB.
    virtual void takeJpeg(FCFile& file);
    // A movie: by default no picture, the DIB empty.
    virtual void takeMovie();
    // A delta animation at the file's position: by default no picture, the
    // DIB empty.
    virtual void takeDelta(FCFile& file);

protected:
    // dib holds the picture, or nothing.
    virtual void takeDib() {}

private:
    FCDib own_;
    FCDib* dib_ = &own_;
    bool tookDib_ = false;
};

}  // namespace surface
