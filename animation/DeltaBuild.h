// DeltaBuild: one build of a delta animation under way: the file its
// records go to, the animation's area and where it is cut from the
// pictures, the records written so far, and the coding of page data.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FCCompress.h"

class FCFile;
class FCVSurface;
class FCVSurface24;

class DeltaBuild {
public:
    using Bytes = std::vector<std::uint8_t>;

    // The area is width × height pixels cut from the pictures at (sx, sy).
    DeltaBuild(FCFile& file, int width, int height, int sx, int sy);

    // The named picture's area in a 32-bit surface of the area's size,
    // black where the picture does not reach. FCFile's errors when it
    // cannot be opened.
    std::unique_ptr<FCVSurface24> picture24(const std::string& name) const;
    // The named picture as 8 bits, its area copied opaquely into a surface
    // of the area's size that takes its palette.
    std::unique_ptr<FCVSurface> picture8(const std::string& name) const;
    // The data LZ-coded; stored is set when the coding did not shrink them
    // and they came back as they were.
    Bytes lz(const Bytes& data, bool& stored);
    // The rows of an 8-bit surface from the bottom up, without padding.
    static Bytes bottomUpBytes(const FCVSurface& surface);
    // The grey values of a 32-bit mask picture (its low byte), rows from
    // the bottom up.
    static Bytes maskValues(const FCVSurface24& mask);

    FCFile& file;
    const int width;
    const int height;
    const int sx;
    const int sy;
    // Records written, the block end included once it is.
    int records = 0;
    // The animation starts with a snapshot page.
    bool leadingSnapshot = false;

private:
    FCCompress codec_;
};
