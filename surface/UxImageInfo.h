// UxImageInfo: what a picture or movie file is, told from its first 4096
// bytes without decoding pixels: the kind, width, height, bits per pixel,
// alpha kind, the key of a GYU picture and its text block. The fields of
// each kind are read by that kind's row of the picture format table
// (surface/PictureFormat.h), through which the loaders also find their
// decoder; file lists name a file's type by the kind.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/kernel/Types.h"

class FCFile;
class FCString;

namespace surface {
struct PictureFormat;
}

class UxImageInfo {
public:
    // Kinds.
    static constexpr int kNotProbed = -1;
    static constexpr int kPlugIn = 0;  // a picture that only an image plug-in reads
    static constexpr int kMcg = 1;
    static constexpr int kGyu = 3;
    static constexpr int kPng = 4;
    static constexpr int kJpeg = 5;
    static constexpr int kBmp = 6;
    static constexpr int kPng8 = 68;       // detailed kind of a PNG of 8 bits per pixel
    static constexpr int kPngAlpha = 132;  // detailed kind of a PNG with alpha
    static constexpr int kUnknown = 240;
    static constexpr int kDelta = 241;
    static constexpr int kMpeg = 242;
    static constexpr int kFolder = 255;

    // Flags: bits 0-1 the alpha kind, bits 6-7 the GYU text type.
    static constexpr pf::DWORD kAlphaKindMask = 0x3;
    static constexpr int kAlphaNone = 0;
    static constexpr int kAlphaLevels = 1;  // 17 levels 0..16
    static constexpr int kAlphaValues = 2;  // 0..255
    static constexpr pf::DWORD kTextTypeMask = 0xC0;
    static constexpr int kTextTypeShift = 6;

    // Bits of parseHeader's result beside the kind.
    static constexpr int kReadTextBlock = 0x1000000;  // a GYU text block is still to be read
    static constexpr int kNeedsFullLoad = 0x2000000;  // only a full load can tell the kind

    // Flags of extension.
    static constexpr int kExtensionDot = 0x1;
    static constexpr int kExtensionUpperCase = 0x2;

    // The bytes the probe reads.
    static constexpr std::size_t kProbeSize = 4096;

    UxImageInfo();
    ~UxImageInfo() = default;

    UxImageInfo(const UxImageInfo&) = delete;
    UxImageInfo& operator=(const UxImageInfo&) = delete;

    // Frees the text block; kind −1, every other field 0, embedded numbers
    // (−1, 0, 0).
    void clear();
    // clear, then the four values.
    void set(int kind, int width, int height, int depth);

    // False when nothing exists at the path. A folder gives kFolder with the
    // argument as key; a file is opened for reading (FCFile's boxes) and
    // probed.
    bool probe(const char* path, pf::LONG argument);
    // The same, leaving a probed file open in `file` at its start, so that
    // the load that follows reads it without opening it again; `file` is
    // closed when nothing or a folder is at the path.
    bool probe(const char* path, pf::LONG argument, FCFile& file);
    // Probes the picture at the file's position and puts the position back;
    // the argument is the caller's GYU key. False only for a closed file:
    // anything unreadable or unknown is kUnknown.
    bool probe(FCFile& file, pf::LONG argument);

    // The kind the leading bytes announce; 0 for fewer than 8 bytes or none
    // recognised.
    static int detectKind(const pf::BYTE* bytes, std::size_t count);
    // clear, then the fields from the leading bytes: the kind, with
    // kReadTextBlock or kNeedsFullLoad added. Fields whose bytes lie beyond
    // count stay 0. No bytes: kUnknown.
    int parseHeader(const pf::BYTE* bytes, std::size_t count, pf::LONG argument);

    // The kind; detailed turns a PNG with alpha into kPngAlpha and one of 8
    // bits per pixel into kPng8.
    int kind(bool detailed = false) const;
    // Appends the kind's extension ("mcg", "gyu", "png", "jpg", "bmp",
    // "dlt" or "mpg"), upper case with kExtensionUpperCase, after a full
    // stop with kExtensionDot. False, nothing appended, for other kinds.
    bool extension(FCString& output, int flags) const;
    // The text block as a string (up to its first NUL); false without one.
    bool getText(FCString& output) const;
    // The second and third embedded numbers when the first is not negative.
    bool getEmbeddedPoint(int& x, int& y) const;

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    int getDepth() const { return depth_; }
    pf::LONG getKey() const { return key_; }
    pf::DWORD getFlags() const { return flags_; }
    int alphaKind() const { return static_cast<int>(flags_ & kAlphaKindMask); }
    int textType() const { return static_cast<int>((flags_ & kTextTypeMask) >> kTextTypeShift); }
    void setTextType(int type);
    const pf::BYTE* getTextBlock() const { return text_.empty() ? nullptr : text_.data(); }
    std::size_t getTextSize() const { return text_.size(); }
    int getEmbedded(int index) const { return embedded_[index]; }

private:
    // The picture format table holds the readers of each kind's fields.
    friend struct surface::PictureFormat;

    // The fields of each kind, from the leading bytes; false when they show
    // that the file cannot be read after all. A GYU picture's text block is
    // made ready here and read by probe.
    bool probeGyu(const pf::BYTE* bytes, std::size_t count);
    bool probeMcg(const pf::BYTE* bytes, std::size_t count);
    bool probePng(const pf::BYTE* bytes, std::size_t count);
    bool probeJpeg(const pf::BYTE* bytes, std::size_t count);
    bool probeBmp(const pf::BYTE* bytes, std::size_t count);
    bool probeDelta(const pf::BYTE* bytes, std::size_t count);
    bool probeMpeg(const pf::BYTE* bytes, std::size_t count);
    // The numbers of a GYU text record whose first number is 2.
    void parseEmbedded();

    int kind_ = kNotProbed;
    int width_ = 0;
    int height_ = 0;
    int depth_ = 0;
    pf::LONG key_ = 0;
    std::vector<pf::BYTE> text_;
    pf::DWORD flags_ = 0;
    int embedded_[3] = {-1, 0, 0};
};
