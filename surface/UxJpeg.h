// JPEG pictures through libjpeg: reading into 32-bit surfaces and DIBs,
// probing the header, and writing 32-bit surfaces as baseline JPEG files.
// Readers take the rest of the file into memory and decode from there
// (surface/JpegMemorySource.h). Pictures of one component (grey) and three
// (colour) are read; others fail, as do pictures of more than 1 GB of
// pixels or of more than 512 pixels a byte of the file. A corrupt or cut
// file, or scan data that meet a marker before the last row, make the call
// fail; it never ends the process.
#pragma once

#include <cstddef>

#include "platform/kernel/Types.h"

class FCDib;
class FCFile;
class FCVSurface24;
class UxImageInfo;

// Re-creates the surface at the picture's size and fills it: colour as is,
// grey as equal red, green and blue; fourth bytes 0. False when nothing
// could be decoded (the surface is then as it was), or when the data ended
// or turned out corrupt part way (rows after that point stay black).
bool jpegReadSurface(FCVSurface24& surface, FCFile& file);
// The same from the existing file at the path (FCFile's boxes when it
// cannot be opened).
bool jpegReadSurface(FCVSurface24& surface, const char* path);
// A new DIB of the picture's size: 24 bits for colour, 8 bits with a grey
// ramp for grey. size bytes from the file's position, 0 meaning the rest of
// the file. False, the DIB released, on failure.
bool jpegReadDib(FCDib& dib, FCFile& file, pf::DWORD size);

// The header alone: kind 5, width, height and 8 bits per component. False,
// info untouched, when the bytes hold no complete JPEG header. The file
// forms read size bytes (0: the rest) from the position and put the
// position back; the path form opens the file quietly.
bool jpegProbe(UxImageInfo& info, const void* data, std::size_t size);
bool jpegProbe(UxImageInfo& info, FCFile& file, pf::DWORD size);
bool jpegProbe(UxImageInfo& info, const char* path);

// Writes the surface as a baseline JPEG at the quality (clamped to 0..100)
// under a temporary name renamed over the path. 0 when written; −2 when
// the surface has no picture, libjpeg failed or the file could not be
// written.
int jpegWriteSurface(const char* path, FCVSurface24& surface, int quality);
