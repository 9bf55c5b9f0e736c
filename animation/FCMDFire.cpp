/*
 * Simulates a flame as a small grid of heat bytes and draws it enlarged into a palette picture, so
 * that the palette alone turns heat into colour. setup sizes the grid and chooses the palette, and
 * must succeed before step does anything. Each step then seeds the bottom, lets the heat spread
 * upwards in place, serves a waiting palette request and draws. The grid carries the state from
 * step to step, while the seed positions come from one generator common to all fires. The palette
 * builders stand apart and fill a table the caller hands in.
 */
#include "animation/FCMDFire.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "foundation/FCFile.h"
#include "foundation/UxStaticRandom.h"

namespace {

// The channels a scheme nibble selects.
constexpr int kRed = 0;
constexpr int kGreen = 1;
constexpr int kBlue = 2;

// The ranges of the flame palette's ramps.
constexpr int kRampXFirst = 57;
constexpr int kRampXCount = 32;
constexpr int kRampYFirst = 89;
constexpr int kRampYCount = 24;
constexpr int kRampZFirst = 113;
constexpr int kRampZCount = 15;
constexpr int kWhiteFirst = 128;

// A raw palette file: 256 triplets red, green, blue.
constexpr int kRawPaletteBytes = 768;

// The channel byte of an entry; null for a nibble that selects none.
pf::BYTE* fireChannel(pf::RGBQUAD& entry, int channel) {
    switch (channel) {
    case kRed:
        return &entry.rgbRed;
    case kGreen:
        return &entry.rgbGreen;
    case kBlue:
        return &entry.rgbBlue;
    default:
        return nullptr;
    }
}

void setFireChannel(pf::RGBQUAD& entry, int channel, int value) {
    if (pf::BYTE* byte = fireChannel(entry, channel)) *byte = static_cast<pf::BYTE>(value);
}

// One channel of the gradient at k of n steps, 64-bit so that no start or
// end a script passes can overflow it.
pf::BYTE gradientChannel(int from, int to, long long k, long long n) {
    // Callers pass k from 0 to n - 1, so n is at least 1 here and the end colour itself is not
    // reached. From 0 to 255 with n = 4, k = 1 gives 255 / 4 = 63, truncated.
    return static_cast<pf::BYTE>((from * (n - k) + to * k) / n);
}

}  // namespace

void buildPalette(int scheme, pf::RGBQUAD palette[256]) {
    const int x = (scheme >> 8) & 0xF;
    const int y = (scheme >> 4) & 0xF;
    const int z = scheme & 0xF;
    for (int i = 0; i < FCMDFire::kPaletteSize; ++i) {
        // The ramps below write only the channels their nibbles select, so they rely on the black
        // laid down here for the others.
        const pf::BYTE v = i < kWhiteFirst ? 0 : 255;
        palette[i] = pf::RGBQUAD{v, v, v, 0};
    }
    // The ramp ends exactly full: k = 0 gives 7 and k = 31 gives 7 + 248 = 255.
    for (int k = 0; k < kRampXCount; ++k) setFireChannel(palette[kRampXFirst + k], x, 7 + 8 * k);
    for (int k = 0; k < kRampYCount; ++k) {
        pf::RGBQUAD& entry = palette[kRampYFirst + k];
        // k + 1 makes the ramp start above zero, at 255 / 24 = 10, and end at 255. X is written
        // after Y, so when both nibbles select the same channel the full value wins.
        setFireChannel(entry, y, 255 * (k + 1) / kRampYCount);
        setFireChannel(entry, x, 255);
    }
    for (int k = 0; k < kRampZCount; ++k) {
        pf::RGBQUAD& entry = palette[kRampZFirst + k];
        // Z climbs from 15 to 15 + 16 * 14 = 239, one stride short of the white that starts at
        // entry 128. A nibble that selects no channel leaves the whole ramp white.
        for (int channel : {kRed, kGreen, kBlue}) setFireChannel(entry, channel, channel == z ? 15 + 16 * k : 255);
    }
}

FCMDFire::FCMDFire() = default;

FCMDFire::~FCMDFire() = default;

int FCMDFire::bufferHeight() const { return std::abs(heat_.getHeight()); }

void FCMDFire::setup(FCVSurface* target, int cellWidth, int cellHeight, int flags) {
    if (cellWidth <= 0 || cellHeight <= 0) return;
    // Stored before the picture is checked, so even a call without a picture replaces the flags,
    // including a palette request still waiting.
    flags_ = static_cast<pf::DWORD>(flags);
    if (target == nullptr || !target->hasBitmap()) return;
    const int columns = target->getWidth() / cellWidth;
    const int rows = std::abs(target->getHeight()) / cellHeight;
    if (columns <= 0 || rows <= 0) return;
    cellWidth_ = cellWidth;
    cellHeight_ = cellHeight;
    // The extra column on each side lets a cell read its left and right neighbours without a
    // bounds check. Propagation never writes these columns, and rows 0 and 1 give row 2 the two
    // rows below it that it reads.
    heat_.create(columns + 2, rows + 4, 0);
    if ((flags & kStartFromPicture) != 0) {
        heat_.copyPalette(*target);
        // The picture's top row lands in buffer row rows + 1, which counted
        // from the top is row 2.
        target->blt(heat_, 1, 2, 0, 0, columns, rows);
    } else {
        buildPalette(kClassicScheme, palette_);
        target->setPalette(palette_, 0, kPaletteSize);
    }
    if ((flags & kDrawAlpha) != 0 && !target->isAlphaEnabled()) target->createAlpha(FCVSurface::kNoKey, true, 0);
}

void FCMDFire::setMatrix(const int weights[kKernelSize]) {
    long long sum = 0;
    for (int i = 0; i < kKernelSize; ++i) {
        kernel_[i] = weights[i];
        sum += weights[i];
    }
    // The sum serves as divisor and as mode: the cross kernel sums to 5, giving mode 5 and a
    // division by 5. A sum of 0, -1 or -2 selects a fixed average instead and the weights go
    // unused. setMode afterwards changes the divisor but keeps the weights.
    mode_ = static_cast<int>(sum);
}

void FCMDFire::step(FCVSurface* target, int seeds) {
    if (!hasBuffer() || target == nullptr || !target->hasBitmap()) return;
    // Seeding comes before propagation so that new hot points already warm the rows above in the
    // same step.
    seed(std::clamp(seeds, 0, kMaxSeeds));
    propagate();
    // The request is cleared only once served; a step that returned early above leaves it waiting
    // for the next one.
    if (isPaletteRequested()) {
        target->setPalette(palette_, 0, kPaletteSize);
        flags_ &= ~kPaletteRequest;
    }
    draw(*target);
    if ((flags_ & kDrawAlpha) != 0 && target->isAlphaEnabled()) draw(*target->getAlphaSurface());
}

void FCMDFire::seed(int seeds) {
    const int length = bufferWidth() - 2;
    std::uint8_t* row = rowOf(1);
    // Last step's hot points are wiped, so heat lives on only in the rows above. Two draws may hit
    // the same cell, which makes the seed count an upper limit on the hot cells.
    std::memset(row, 0, static_cast<std::size_t>(length));
    UxStaticRandom& source = seedSource();
    for (int i = 0; i < seeds; ++i) row[source.getRandom(length)] = 255;
}

int FCMDFire::kernelValue(int column, int row) const {
    long long sum = 0;
    for (int band = 0; band < 3; ++band) {
        // Band 0 is two rows down, band 1 one row down and band 2 the cell's own row, matching the
        // order of the weights. In the own row the left neighbour already holds this step's value,
        // the right one still the last step's.
        const std::uint8_t* cells = rowOf(row - 2 + band);
        for (int dx = -1; dx <= 1; ++dx) sum += static_cast<long long>(kernel_[band * 3 + dx + 1]) * cells[column + dx];
    }
    // Stored as a byte without clamping, as the kernel mode always was.
    return static_cast<int>(sum / mode_);
}

void FCMDFire::propagate() {
    // Modes below -2 leave the heat as it is. Past this line the default case below sees only
    // positive modes, so kernelValue cannot divide by zero.
    if (mode_ < kAverageLeft) return;
    const int length = bufferWidth() - 2;
    const int h = bufferHeight();
    // Rows are computed in place from the bottom up, so each reads values its lower rows got in
    // this same step. With the five-point average, one seed of 255 under a cold buffer gives 255 /
    // 5 = 51 at its column and both neighbours in row 2, then (255 + 3 * 51) / 5 = 81 above it in
    // row 3.
    for (int row = 2; row <= h - 2; ++row) {
        std::uint8_t* self = rowOf(row);
        const std::uint8_t* below = rowOf(row - 1);
        const std::uint8_t* belowTwo = rowOf(row - 2);
        for (int c = 1; c <= length; ++c) {
            int value = 0;
            switch (mode_) {
            case kAverageFive:
                value = (belowTwo[c] + below[c - 1] + below[c] + below[c + 1] + self[c]) / 5;
                break;
            // Reading the cell below to the right carries heat leftwards as it rises; the next
            // case mirrors this.
            case kAverageRight:
                value = (self[c] + belowTwo[c] + below[c + 1] + below[c]) / 4;
                break;
            case kAverageLeft:
                value = (belowTwo[c] + below[c - 1] + below[c] + self[c]) / 4;
                break;
            default:
                value = kernelValue(c, row);
                break;
            }
            // The fixed averages of bytes stay within 0 to 255; only a kernel result can wrap
            // here, 300 becoming 44.
            self[c] = static_cast<std::uint8_t>(value);
        }
    }
}

// Starting at column 1 and taking two columns less than the buffer has leaves out both border
// columns; the seed row and the row under it are not shown either.
void FCMDFire::draw(FCVSurface& target) const {
    // Buffer rows h - 1 down to 2 are, counted from the top, rows 0 to
    // h - 3.
    heat_.bltScaled(target, 0, 0, 1, 0, bufferWidth() - 2, bufferHeight() - 2, cellWidth_, cellHeight_);
}

void FCMDFire::gradientPalette(pf::RGBQUAD palette[256], pf::COLORREF from, pf::COLORREF to, int start, int end) {
    const int fromRed = static_cast<int>(from & 0xFF);
    const int fromGreen = static_cast<int>((from >> 8) & 0xFF);
    const int fromBlue = static_cast<int>((from >> 16) & 0xFF);
    const int toRed = static_cast<int>(to & 0xFF);
    const int toGreen = static_cast<int>((to >> 8) & 0xFF);
    const int toBlue = static_cast<int>((to >> 16) & 0xFF);
    // When end is not above start the middle branch below is never entered, so n is not used as a
    // divisor and the colours meet at start. With start 10 and end 14, black to white gives 0, 63,
    // 127, 191 for entries 10 to 13 and 255 from 14 on.
    const long long n = static_cast<long long>(end) - start;
    for (int i = 0; i < kPaletteSize; ++i) {
        pf::RGBQUAD& entry = palette[i];
        if (i < start) {
            entry = pf::RGBQUAD{static_cast<pf::BYTE>(fromBlue), static_cast<pf::BYTE>(fromGreen),
                                static_cast<pf::BYTE>(fromRed), 0};
        } else if (i < end) {
            const long long k = static_cast<long long>(i) - start;
            entry = pf::RGBQUAD{gradientChannel(fromBlue, toBlue, k, n), gradientChannel(fromGreen, toGreen, k, n),
                                gradientChannel(fromRed, toRed, k, n), 0};
        } else {
            entry = pf::RGBQUAD{static_cast<pf::BYTE>(toBlue), static_cast<pf::BYTE>(toGreen),
                                static_cast<pf::BYTE>(toRed), 0};
        }
    }
}

void FCMDFire::paletteFromImage(pf::RGBQUAD palette[256], const FCVSurface& image) {
    pf::RGBQUAD table[kPaletteSize] = {};
    const int count = image.getPalette(table);
    // Entries past the count the picture reports keep what the caller had in them.
    std::copy(table, table + std::clamp(count, 0, kPaletteSize), palette);
}

void FCMDFire::paletteFromFile(pf::RGBQUAD palette[256], const char* name, bool raw) {
    if (name == nullptr) return;
    if (!raw) {
        FCVSurface picture(FCVSurface::NoBitmap{});
        picture.load(name, nullptr, nullptr, 0);
        // A picture that fails to load leaves the palette untouched.
        if (picture.hasBitmap()) paletteFromImage(palette, picture);
        return;
    }
    FCFile file;
    if (file.openRead(name, true) != 0) return;
    std::uint8_t bytes[kRawPaletteBytes] = {};
    const int read = static_cast<int>(file.read(bytes, kRawPaletteBytes));
    // Only whole triplets count: 100 bytes read fill entries 0 to 32 and the last byte is dropped.
    // The file's red, green, blue order is turned into the entry's blue, green, red.
    for (int i = 0; i + 3 <= read; i += 3) palette[i / 3] = pf::RGBQUAD{bytes[i + 2], bytes[i + 1], bytes[i], 0};
}

UxStaticRandom& FCMDFire::seedSource() {
    // Made at the first call and shared, so the positions one fire draws depend on how many others
    // have drawn since the last seeding.
    static UxStaticRandom source;
    return source;
}

void FCMDFire::seedPositions(std::uint32_t seed) { seedSource().seed(seed); }
