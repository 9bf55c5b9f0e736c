// UxDeltaAnimation: the pages a build writes (palette, snapshot, delta),
// their records, the rectangle of change and the mask files.
#include <memory>

#include "animation/DeltaBuild.h"
#include "animation/UxDeltaAnimation.h"
#include "foundation/FCFile.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCRect.h"
#include "foundation/LittleEndian.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxImageInfo.h"

namespace {

using PageBytes = DeltaBuild::Bytes;

// The keep value of delta data that hold alpha values, masks included,
// and the value a changed 254 is written as.
constexpr std::uint8_t kKeptAlpha = 254;
constexpr std::uint8_t kAlphaFor254 = 255;
// 256 entries of 4 bytes each.
constexpr pf::DWORD kPaletteBytes = 1024;
constexpr int kPaletteColours = 256;

// A comparison picture as pages compare it: ANDed with the colour mask,
// and 0 as 1, since 0 in the data means "kept".
void comparable(FCVSurface24& picture, pf::DWORD colourMask) {
    for (int y = 0; y < picture.getHeight(); ++y) {
        pf::DWORD* row = picture.pixelAddress(0, y);
        for (int x = 0; x < picture.getWidth(); ++x) {
            // Masking comes before the test for 0, so a pixel with no bits left under the mask
            // also becomes 1. Both pictures of a pair must go through this before diffRect, or
            // equal pixels would count as changed.
            row[x] &= colourMask;
            if (row[x] == 0) row[x] = 1;
        }
    }
}

// Without this step a value that changed to 254 would read as "kept" and the old value would stay.
// 253 and 255 pass through unchanged.
std::uint8_t changedAlpha(std::uint8_t value) { return value == kKeptAlpha ? kAlphaFor254 : value; }

pf::DWORD pixelAt(const FCVSurface24& picture, int x, int y) { return picture.pixelAddress(x, y)[0]; }

// Calls visit (x, y) for each pixel of the rectangle, rows from the bottom
// up: the order of page data.
template <class Visit>
void forEachPagePixel(const FCRect& rect, Visit visit) {
    // Right and bottom are exclusive: for left 2, top 1, right 5, bottom 3 the visits are x 2, 3,
    // 4 in row 2, then the same in row 1. Colour and mask data are both gathered through this
    // walk, so equal positions in them belong to the same pixel.
    for (int y = rect.getBottom() - 1; y >= rect.getTop(); --y) {
        for (int x = rect.getLeft(); x < rect.getRight(); ++x) visit(x, y);
    }
}

}  // namespace

// ---- Records ----

void UxDeltaAnimation::writeRecord(DeltaBuild& state, PageRecord record, const PageBytes& colour,
                                   const PageBytes& mask) {
    // The sizes are taken from the data given, so callers need not set them. The flags must be
    // final, since they decide which words follow.
    record.size = static_cast<pf::DWORD>(colour.size());
    record.maskSize = static_cast<pf::DWORD>(mask.size());
    PageBytes words;
    appendU32(words, record.flags);
    if (!record.isBlockEnd()) {
        appendU32(words, record.size);
        if (record.hasRect()) {
            for (const pf::DWORD w : {record.x, record.y, record.w, record.h}) appendU32(words, w);
        }
        // The mask size is written only with the mask flag. Mask bytes passed without that flag
        // would land in the file with no length to tell where they end.
        if ((record.flags & kPageMask) != 0) appendU32(words, record.maskSize);
    }
    state.file.write(words.data(), static_cast<pf::DWORD>(words.size()));
    if (!colour.empty()) state.file.write(colour.data(), static_cast<pf::DWORD>(colour.size()));
    if (!mask.empty()) state.file.write(mask.data(), static_cast<pf::DWORD>(mask.size()));
    // Each record counts, the palette page and the block end included; build writes this number
    // into the header.
    ++state.records;
}

void UxDeltaAnimation::setPageRect(const DeltaBuild& state, PageRecord& record, const FCRect& rect) const {
    // The three forms exclude one another. In an area of 640 × 480, a rectangle of that size at
    // (0, 0) becomes the whole-area flag, while one of 640 × 479 is written with its position and
    // size.
    if (rect.isEmpty()) {
        record.flags |= kPageNoUpdate;
    } else if (rect.getLeft() == 0 && rect.getTop() == 0 && rect.getWidth() == state.width &&
               rect.getHeight() == state.height) {
        record.flags |= kPageWholeArea;
    } else {
        record.x = static_cast<pf::DWORD>(rect.getLeft());
        record.y = static_cast<pf::DWORD>(rect.getTop());
        record.w = static_cast<pf::DWORD>(rect.getWidth());
        record.h = static_cast<pf::DWORD>(rect.getHeight());
    }
}

void UxDeltaAnimation::takeLoopMarkers(PageRecord& record) {
    const int passes = frames_.loopPasses();
    if (passes > 0) {
        // The count is limited before it is shifted in among the other flag bits.
        const int count = passes < DeltaFrameList::kMostPasses ? passes : DeltaFrameList::kMostPasses;
        record.flags |= static_cast<pf::DWORD>(count) << kLoopCountShift;
    }
    if (frames_.loopEnd()) record.flags |= kPageLoopEnd;
    // Clearing keeps the markers from being repeated on the next page, the closing page of a
    // looped list included.
    frames_.clearLoopMarkers();
}

FCRect UxDeltaAnimation::diffRect(const FCVSurface24& a, const FCVSurface24& b, bool keepWidth) {
    const int w = a.getWidth() < b.getWidth() ? a.getWidth() : b.getWidth();
    const int h = a.getHeight() < b.getHeight() ? a.getHeight() : b.getHeight();
    // These starting values let the first differing pixel set all four edges; a top still below 0
    // after the scan means that no pixel differed.
    int left = w;
    int right = -1;
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < h; ++y) {
        const pf::DWORD* rowA = a.pixelAddress(0, y);
        const pf::DWORD* rowB = b.pixelAddress(0, y);
        for (int x = 0; x < w; ++x) {
            if (rowA[x] == rowB[x]) continue;
            if (top < 0) top = y;
            bottom = y;
            if (x < left) left = x;
            if (x > right) right = x;
        }
    }
    FCRect rect;
    if (top < 0) return rect;
    if (keepWidth) {
        left = 0;
        right = w - 1;
    }
    // The edges found are inclusive and the rectangle's right and bottom exclusive, hence the + 1.
    // Differences at (3, 2) and (7, 5) give left 3, top 2, right 8, bottom 6, or the full shared
    // width for rows 2 to 5 with keepWidth.
    rect.set(left, top, right + 1, bottom + 1);
    rect.normalize();
    return rect;
}

// ---- Mask files ----

bool UxDeltaAnimation::makeMaskFile(const std::string& maskName, const std::string& picture, int format) {
    if (maskName.empty()) return false;
    // An existing mask file is used as it stands and is not compared with the picture. After the
    // picture's alpha changes, the old mask stays in use until its file is removed.
    if (FCFileUty::exists(maskName.c_str())) return FCFileUty::isFile(maskName.c_str());
    UxImageInfo info;
    // The probe turns away a picture without alpha before the whole of it is loaded.
    if (picture.empty() || !info.probe(picture.c_str(), 0) || info.alphaKind() == UxImageInfo::kAlphaNone) {
        return false;
    }
    FCVSurface24 surface(false);
    surface.loadFile(picture.c_str(), 0, 0);
    FCVSurface* plane = surface.getAlphaSurface();
    if (plane == nullptr) return false;
    int kind = format != 0 ? format : info.kind();
    // The plane is 8 bits: a PNG of it is the palette kind.
    if (kind == UxImageInfo::kPng) kind = UxImageInfo::kPng8;
    plane->saveImage(kind, maskName.c_str(), nullptr, 0);
    // Success is judged by the file being there, as the result of saving is not looked at.
    return FCFileUty::isFile(maskName.c_str());
}

// ---- Leading pages ----

void UxDeltaAnimation::writePalettePage(DeltaBuild& state, const Names& first) {
    FCVSurface picture{FCVSurface::NoBitmap{}};
    picture.loadFile(first.source.c_str(), nullptr, 0);
    // The table starts as zeros, so a picture without a colour table gives an all-zero palette,
    // and the fourth byte of an entry stays 0. Entry 5 fills bytes 20 to 22 with blue, green and
    // red.
    PageBytes entries(kPaletteBytes, 0);
    if (const pf::RGBQUAD* table = picture.getColorTable()) {
        for (int i = 0; i < kPaletteColours; ++i) {
            entries[4 * i] = table[i].rgbBlue;
            entries[4 * i + 1] = table[i].rgbGreen;
            entries[4 * i + 2] = table[i].rgbRed;
        }
    }
    PageRecord record;
    record.flags = kPageWholeArea | static_cast<pf::DWORD>(kPalette) << kCodingShift;
    writeRecord(state, record, entries, {});
}

void UxDeltaAnimation::writeSnapshotPage(DeltaBuild& state, const Names& frame, bool rawOnly, pf::DWORD markers) {
    const bool fullColour = frames_.settings().fullColour;
    PageBytes colour;
    if (fullColour) {
        const auto picture = state.picture24(frame.source);
        const auto* bits = reinterpret_cast<const std::uint8_t*>(picture->getBits());
        // The pixels are copied as one block in memory order, so the picture must have exactly the
        // size of the area, with 4 bytes a pixel.
        colour.assign(bits, bits + static_cast<std::size_t>(state.width) * static_cast<std::size_t>(state.height) * 4);
    } else {
        colour = DeltaBuild::bottomUpBytes(*state.picture8(frame.source));
    }
    PageBytes mask;
    bool raw = rawOnly;
    if (hasMasks()) {
        if (FCFileUty::isFile(frame.mask.c_str())) {
            mask = DeltaBuild::maskValues(*state.picture24(frame.mask));
        } else {
            // No mask picture: a transparent mask, written as it is.
            mask.assign(static_cast<std::size_t>(state.width) * static_cast<std::size_t>(state.height), 0);
            raw = true;
        }
    }
    PageRecord record;
    // The markers come from a delta page that this snapshot replaces; the leading snapshot has
    // none.
    record.flags = kPageWholeArea | markers | (hasMasks() ? kPageMask : 0);
    if (!raw) {
        bool stored = false;
        bool maskStored = false;
        const PageBytes codedColour = state.lz(colour, stored);
        const PageBytes codedMask = hasMasks() ? state.lz(mask, maskStored) : PageBytes{};
        // Unlike a delta page, a snapshot here does not flag its parts as stored one by one. If
        // either the colour or the mask does not shrink, both are written raw from the original
        // bytes.
        if (!stored && !maskStored) {
            record.flags |= static_cast<pf::DWORD>(kSnapshotLz) << kCodingShift;
            writeRecord(state, record, codedColour, codedMask);
            return;
        }
    }
    record.flags |= static_cast<pf::DWORD>(kSnapshotRaw) << kCodingShift;
    writeRecord(state, record, colour, mask);
}

// ---- Delta pages ----

bool UxDeltaAnimation::writeDeltaPage(DeltaBuild& state, const Names& previous, const Names& current) {
    const DeltaFrameList::Settings& s = frames_.settings();
    const bool masks = hasMasks();
    // Both masks are needed because the page holds the difference between them. This return comes
    // before the loop markers are taken and before anything is written, so build can drop the
    // frame.
    if (masks && !(makeMaskFile(previous.mask, previous.source, 0) && makeMaskFile(current.mask, current.source, 0))) {
        report("no mask: " + current.mask + "\n");
        return false;
    }
    const auto before = state.picture24(previous.compare);
    const auto after = state.picture24(current.compare);
    comparable(*before, s.colourMask);
    comparable(*after, s.colourMask);
    const bool keepWidth = (s.options & DeltaFrameList::kKeepWidth) != 0;
    FCRect rect = diffRect(*before, *after, keepWidth);
    std::unique_ptr<FCVSurface24> maskBefore;
    std::unique_ptr<FCVSurface24> maskAfter;
    if (masks) {
        maskBefore = state.picture24(previous.mask);
        maskAfter = state.picture24(current.mask);
        // A change in the mask alone must also be covered. Colour changes in columns 0 to 9 and
        // mask changes in columns 20 to 29 of the same rows give columns 0 to 29, with keep values
        // where a pixel did not change.
        rect.unite(diffRect(*maskBefore, *maskAfter, keepWidth));
    }
    PageRecord record;
    setPageRect(state, record, rect);
    record.flags |= kPageBottomUp;
    // The markers are taken before the test for an empty rectangle, so that a frame without
    // changes still carries them.
    takeLoopMarkers(record);
    // An unchanged frame gets a record without data and so keeps its place in the sequence.
    if (rect.isEmpty()) {
        writeRecord(state, record, {}, {});
        return true;
    }

    PageBytes colour;
    bool setsIndexZero = false;
    if (s.fullColour) {
        // The source is read separately even if it is the same file as the comparison picture,
        // because comparable has altered the pixels of that one.
        const auto source = state.picture24(current.source);
        forEachPagePixel(rect, [&](int x, int y) {
            pf::DWORD pixel = 0;
            // The comparison pictures alone decide what changed; a source pixel that differs where
            // they agree is left out.
            if (pixelAt(*before, x, y) != pixelAt(*after, x, y)) {
                pixel = pixelAt(*source, x, y);
                // The whole 32-bit value is tested, so a black pixel with a non-zero top byte is
                // written as it is.
                if (pixel == 0) pixel = 1;
            }
            appendU32(colour, pixel);
        });
    } else {
        // Alpha values keep 254 whether or not a mask comes with them: the
        // readers keep 254 in every alpha-only page.
        const std::uint8_t keep = isAlphaOnlyList() ? kKeptAlpha : 0;
        const auto source = state.picture8(current.source);
        forEachPagePixel(rect, [&](int x, int y) {
            std::uint8_t index = keep;
            if (pixelAt(*before, x, y) != pixelAt(*after, x, y)) {
                index = source->getPixel(x, y);
                if (keep == kKeptAlpha) {
                    index = changedAlpha(index);
                } else if (index == 0) {
                    // Index 0 matters only for colour indices. In alpha-only data 0 is an ordinary
                    // value, since 254 is the keep value there.
                    setsIndexZero = true;
                }
            }
            colour.push_back(index);
        });
    }
    PageBytes mask;
    if (masks) {
        forEachPagePixel(rect, [&](int x, int y) {
            // Mask pixels are compared whole, but only the low byte is stored as the mask value.
            const pf::DWORD value = pixelAt(*maskAfter, x, y);
            mask.push_back(value == pixelAt(*maskBefore, x, y) ? kKeptAlpha
                                                               : changedAlpha(static_cast<std::uint8_t>(value & 0xFF)));
        });
    }
    if (setsIndexZero) {
        // A delta page keeps every 0: the whole frame goes as a snapshot.
        const pf::DWORD markers = record.flags & (kPageLoopEnd | kLoopCountBits << kLoopCountShift);
        if (state.leadingSnapshot) {
            writeSnapshotPage(state, current, true, markers);
            return true;
        }
        // Without a leading snapshot the delta page is still written, and the pixels set to index
        // 0 keep their former colour when played.
        report("index 0 kept: " + current.source + "\n");
    }
    // The flag is set only now, as the page without data above has no mask part, and it must be
    // there before writeRecord lays out the words.
    if (masks) record.flags |= kPageMask;
    if (s.mode != kLz) {
        // Raw for mode 0, and for the reserved 0-RUN mode as well.
        writeRecord(state, record, colour, mask);
        return true;
    }
    bool stored = false;
    bool maskStored = false;
    const PageBytes codedColour = state.lz(colour, stored);
    const PageBytes codedMask = masks ? state.lz(mask, maskStored) : PageBytes{};
    record.flags |= static_cast<pf::DWORD>(kLz) << kCodingShift;
    // Colour and mask are flagged independently: when the colour shrinks and the mask does not,
    // the page is LZ-coded with only its mask marked as stored.
    if (stored) record.flags |= kPageStored;
    if (maskStored) record.flags |= kPageMaskStored;
    writeRecord(state, record, codedColour, codedMask);
    return true;
}
