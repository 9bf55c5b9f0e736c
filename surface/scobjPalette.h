// scobjPalette: a software palette of 256 colour entries (blue, green, red,
// reserved) with a count of valid entries, 0 to 256: the palette of a layer,
// of a scenario viewport and of the palette effects. All 256 entries are
// always stored, so copies, tints and brightness changes allocate nothing.
//
// Stream form: the tag "scobjPalette" (25 bytes), the count (32-bit
// little-endian) and the first count entries, 4 bytes each. An older form is
// still read: the word 0x200A4650, 140 skipped bytes and all 256 entries.
#pragma once

#include <array>

#include "platform/gdi/Gdi.h"
#include "platform/kernel/Types.h"

class FCFile;
class FCVSurface;
class UxLayerSurface;

class scobjPalette {
public:
    static constexpr int kEntries = 256;

    // Cleared.
    scobjPalette();
    scobjPalette(const scobjPalette& other);
    scobjPalette& operator=(const scobjPalette& other);
    virtual ~scobjPalette();

    // Count 0, every entry zero.
    void clear();
    // Cleared, then the other's count and its first count entries.
    void assign(const scobjPalette& other);
    // Nothing for a count outside 1..256; otherwise cleared with the new
    // count, and for 256 the twenty static colours in place.
    void resize(int n);
    int getCount() const { return count_; }
    // Only for 0 <= index < count.
    void setEntry(int index, int red, int green, int blue);
    // The entry as a COLORREF (red in the low byte) whatever the count; 0
    // outside 0..255.
    pf::COLORREF getColor(int index) const;
    const pf::RGBQUAD* getEntries() const { return entries_.data(); }
    // count entries of the source from sourceIndex to index, only when both
    // indices are not negative and both ranges lie within the counts.
    void copyEntries(const scobjPalette& source, int index, int sourceIndex, int count);
    // Cleared, then the surface's 256 colours; count 256. Nothing for a
    // surface without a colour table.
    void setFromSurface(const FCVSurface& surface);
    // setFromSurface of the surface a window shows; nothing for null.
    void setFromWindowSurface(const FCVSurface* surface);
    // An 8-bit layer picture: setFromSurface of it; a 32-bit one:
    // setGreyRamp; an empty handle: nothing.
    void setFromLayerSurface(const UxLayerSurface& layer);
    // Cleared, entry i the grey (i, i, i); count 256.
    void setGreyRamp();
    // The colour table of the picture file, through an 8-bit surface.
    void loadFromImage(const char* path);

    // The range operations clamp (start, count) to the valid entries: a
    // count of 0 means all of them, a start below 0 is 0 and one past the
    // end the last entry, and the count is cut at the end. Nothing without
    // valid entries.
    //
    // Recolours each entry by its luminance L = 11 blue + 59 green + 30 red:
    // a channel becomes ((argument + 1) × L >> 8) / 100, the argument taken
    // as its low 8 bits. White gives each entry's grey.
    void tint(int red, int green, int blue, int start, int count);
    // assign (source), then tint; a count of 0 is this palette's count as
    // it was before the copy.
    void tintFrom(const scobjPalette& source, int red, int green, int blue, int start, int count);
    // percent clamped to 0..200: below 100 each channel c becomes
    // c × percent / 100, above it c + (255 − c) × (percent − 100) / 100.
    void setBrightness(int percent, int start, int count);

    // The stream form at the file's position; nothing when the file is not
    // open.
    void write(FCFile& file) const;
    // Either form. A stream that does not hold a whole palette (another
    // tag, a count outside 0..256, too few bytes) leaves the palette as it
    // was and the file where it was; a count of 0 reads no entries and
    // leaves the palette as it was.
    void read(FCFile& file);
    // The stream form as the whole file: written beside it and renamed over
    // it, so a failed save leaves the old file whole.
    void save(const char* path) const;
    // read from the start of the file.
    void load(const char* path);

private:
    // The (start, count) clamping of the range operations; false when
    // there is nothing to do.
    bool clampRange(int& start, int& count) const;

    pf::LONG count_ = 0;
    std::array<pf::RGBQUAD, kEntries> entries_{};
};
