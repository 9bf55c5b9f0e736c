// UxPNG: PNG pictures through libpng. A reader holds the whole file in
// memory, lets libpng read its header from there and then converts the
// rows, through libpng's own transforms, straight into the pixels that a
// pair of targets describes (a surface's colour pixels and its alpha plane,
// or a DIB's rows). The writer turns an 8-bit or 32-bit surface into a PNG
// of colour type 2 (RGB), 3 (palette) or 6 (RGB with alpha), with text
// chunks.
//
// libpng reports a corrupt or truncated file by jumping back to the call
// that started it; every such failure becomes a false (or −2) result and
// never ends the process.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"
#include "surface/UxCgSurface.h"

class FCDib;
class FCFile;
class FCVSurface;
class FCVSurface24;
class UxLayerSurface;

// libpng's structures, kept opaque here.
struct png_struct_def;
struct png_info_def;

// The texts of a PNG's text chunks, by key.
using UxPngTexts = std::map<FCString, FCString>;

// Where readPixels puts a picture: the colour pixels and the 8-bit alpha
// plane, either of which may be left without memory, and a map that
// receives the text chunks when given.
struct PngTargets {
    UxCgSurface color;
    UxCgSurface alpha;
    UxPngTexts* texts = nullptr;
};

// A PNG to write (UxPNG::writePng) or to read with its texts
// (UxPNG::readWithText).
class PngRequest {
public:
    // Flags.
    static constexpr pf::DWORD kOverwrite = 0x1;    // an existing file may be replaced
    static constexpr pf::DWORD kCollectText = 0x2;  // reading fills texts from the text chunks
    static constexpr pf::DWORD kOwnsFile = 0x100;   // file is deleted with the request

    PngRequest() = default;
    ~PngRequest();

    PngRequest(const PngRequest&) = delete;
    PngRequest& operator=(const PngRequest&) = delete;

    // The text stored under the key; null when there is none.
    const FCString* getText(const char* key) const;

    FCString path;
    // The picture: the 32-bit surface when given, else the 8-bit one.
    FCVSurface24* surface24 = nullptr;
    FCVSurface* surface8 = nullptr;
    // 2, 3 or 6.
    int colorType = 2;
    pf::DWORD flags = 0;
    // Written as uncompressed text chunks; filled by readWithText.
    UxPngTexts texts;
    // Read by readWithText in place of opening the path.
    FCFile* file = nullptr;
};

class UxPNG {
public:
    // Flags of readInto and readInto8.
    static constexpr pf::DWORD kRecreate = 0x1;    // re-create the surface at the picture's size when it differs
    static constexpr pf::DWORD kCreateAlpha = 0x2;  // give the surface an alpha plane for a picture with alpha
    // Results of writePng, saveSurface and saveSurface8.
    static constexpr int kWritten = 0;
    static constexpr int kExists = -1;
    static constexpr int kCannotWrite = -2;

    UxPNG();
    virtual ~UxPNG();

    UxPNG(const UxPNG&) = delete;
    UxPNG& operator=(const UxPNG&) = delete;

    // Frees the copy of the file and libpng's structures; back to the state
    // of a new reader.
    void release();

    // release, then copies size bytes (0: the rest of the file) from the
    // file's position and reads the PNG header from them. True when the
    // bytes begin with the PNG signature, the header describes a picture of
    // a non-zero size that the data could hold, and libpng accepted it;
    // anything else releases and returns false.
    bool read(FCFile& file, pf::DWORD size);
    // read of the existing file at the path (FCFile's boxes when it cannot
    // be opened).
    bool readFile(const char* path);
    // Whether read succeeded and the rows have not been taken yet.
    bool isRead() const { return png_ != nullptr && !rowsTaken_; }

    // Converts the picture into the targets (below); a target with memory
    // must have the picture's size. The rows can be taken once per read.
    // False when nothing was read, a target does not fit, or libpng found
    // the data corrupt (rows before the fault are then already written).
    bool readPixels(PngTargets& targets);
    // Into the surface's own pixels and its enabled alpha plane (see the
    // flags). Nothing is read when the sizes still differ afterwards. An
    // 8-bit surface receives indexes and its colour table; an alpha plane
    // that receives bytes is marked as holding 0..255.
    bool readInto(FCVSurface24& surface, pf::DWORD flags);
    bool readInto8(FCVSurface& surface, pf::DWORD flags);
    // A new DIB of the picture's size: 8 bits for palette pictures (their
    // palette as its colour table) and grey ones (a grey ramp), 24 bits for
    // the others. False, the DIB released, when the rows cannot be read.
    bool readIntoDib(FCDib& dib);
    // readInto8 or readInto by the handle's kind, the whole picture then
    // reported changed; false for an empty handle.
    bool readIntoLayer(UxLayerSurface& layer, pf::DWORD flags);

    // readFile followed by readInto, readInto8 or readPixels.
    static bool readFileInto(const char* path, FCVSurface24& surface, pf::DWORD flags);
    static bool readFileInto8(const char* path, FCVSurface& surface, pf::DWORD flags);
    static bool readFilePixels(const char* path, PngTargets& targets);
    // Reads the request's file (or the file at its path) into its 32-bit
    // surface, re-created at the picture's size, with an alpha plane for a
    // picture with alpha; with kCollectText the text chunks go into the
    // request's texts. True on success.
    static bool readWithText(PngRequest& request);

    // Writes the request's picture to its path (see the colour types in
    // the source file): kWritten, kExists when the path exists and the
    // request has no kOverwrite, kCannotWrite when the picture is missing,
    // the colour type unknown, libpng refused (a text key that PNG does not
    // allow, among others) or the file could not be written. The file is
    // written under a temporary name and renamed over the path.
    static int writePng(const PngRequest& request);
    // Colour type 6 when the surface has an enabled alpha plane, else 2.
    static int saveSurface(const char* path, FCVSurface24& surface, bool overwrite);
    // Colour type 2.
    static int saveSurface8(const char* path, FCVSurface& surface, bool overwrite);

    // The header's values, 0 before a successful read.
    int getWidth() const { return static_cast<int>(width_); }
    int getHeight() const { return static_cast<int>(height_); }
    int getBitDepth() const { return bitDepth_; }
    int getColorType() const { return colorType_; }
    int getPaletteCount() const { return paletteCount_; }
    // An alpha channel (colour types 4 and 6) or a transparency chunk.
    bool hasAlpha() const;

    // The read cursor over the copy of the file.
    struct Cursor {
        const pf::BYTE* data = nullptr;
        std::size_t size = 0;
        std::size_t position = 0;
    };

private:
    // How readPixels goes about one pair of targets.
    struct Plan;
    // The header read from the copy, under libpng's error jump.
    bool readHeader();
    // The transforms, then the rows, under libpng's error jump.
    bool decode(const Plan& plan, pf::BYTE** rows, pf::BYTE* scratch, const PngTargets& targets);
    bool makePlan(const PngTargets& targets, Plan& plan) const;
    void setTransforms(const Plan& plan);
    void collectTexts(UxPngTexts& texts);
    void copyPalette(UxCgSurface& target);
    bool readSurface24(FCVSurface24& surface, pf::DWORD flags, UxPngTexts* texts);

    std::vector<pf::BYTE> data_;
    Cursor cursor_;
    png_struct_def* png_ = nullptr;
    png_info_def* info_ = nullptr;
    bool rowsTaken_ = false;
    pf::DWORD width_ = 0;
    pf::DWORD height_ = 0;
    int bitDepth_ = 0;
    int colorType_ = 0;
    int interlace_ = 0;
    int paletteCount_ = 0;
};
