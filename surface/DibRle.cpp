/*
 * Expands run-length codes by walking the input pair by pair and handing each pixel to a writer
 * that knows the current column and row. The reader checks the input's bounds, the writer those of
 * the picture. The output buffer must be zeroed beforehand, because skipped pixels are not written
 * and 4-bit pixels are merged into their byte.
 */
#include "surface/DibRle.h"

namespace surface {

namespace {

// The write position of the expansion, dropping what falls outside.
class RowWriter {
public:
    RowWriter(pf::BYTE* out, int bitCount, int width, int height, std::size_t rowBytes)
        : out_(out), bitCount_(bitCount), width_(width), height_(height), rowBytes_(rowBytes) {}

    void put(pf::BYTE index) {
        if (x_ < width_ && y_ < height_) {
            pf::BYTE* row = out_ + static_cast<std::size_t>(y_) * rowBytes_;
            if (bitCount_ == 8) {
                row[x_] = index;
            } else {
                // Two pixels share a byte, the even column in the high nibble: columns 4 and 5
                // both go to byte 2.
                const int shift = (x_ & 1) == 0 ? 4 : 0;
                row[x_ >> 1] = static_cast<pf::BYTE>(row[x_ >> 1] | ((index & 0xF) << shift));
            }
        }
        // Columns past the width are all dropped alike: stop counting there.
        if (x_ < width_) ++x_;
    }
    void nextRow() {
        x_ = 0;
        ++y_;
    }
    void move(int dx, int dy) {
        // Written as a subtraction and capped at the width, so x_ stays within 0 to width_ however
        // many moves follow.
        x_ = dx < width_ - x_ ? x_ + dx : width_;
        y_ += dy;
    }
    bool done() const { return y_ >= height_; }

private:
    pf::BYTE* out_;
    int bitCount_;
    int width_;
    int height_;
    std::size_t rowBytes_;
    int x_ = 0;
    int y_ = 0;
};

// The pixel i of a run or absolute byte: the byte itself, or for 4 bits its
// high nibble first.
pf::BYTE pixelOf(pf::BYTE value, int i, int bitCount) {
    if (bitCount == 8) return value;
    return static_cast<pf::BYTE>((i & 1) == 0 ? value >> 4 : value & 0xF);
}

}  // namespace

bool isRunLength(const pf::BITMAPINFOHEADER& header) {
    // A positive height means bottom-up rows, the order in which the expansion writes them.
    return header.biHeight > 0 && ((header.biCompression == kBiRle8 && header.biBitCount == 8) ||
                                   (header.biCompression == kBiRle4 && header.biBitCount == 4));
}

// An odd last byte counts as a pair: 5 stored bytes give 3 pairs, so at most 765.
std::uint64_t largestRunLengthExpansion(std::uint64_t stored) { return (stored + 1) / 2 * 255; }

void expandRunLength(const pf::BYTE* in, std::size_t size, int bitCount, int width, int height,
                     std::size_t rowBytes, pf::BYTE* out) {
    RowWriter writer(out, bitCount, width, height, rowBytes);
    std::size_t at = 0;
    while (at + 2 <= size && !writer.done()) {
        const int count = in[at];
        const pf::BYTE value = in[at + 1];
        at += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i) writer.put(pixelOf(value, i, bitCount));
        } else if (value == 0) {
            writer.nextRow();
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            if (at + 2 > size) return;
            writer.move(in[at], in[at + 1]);
            at += 2;
        } else {
            // Five 4-bit pixels take 3 bytes, and the padding below makes the step 4. If the pad
            // byte is missing at the end, the loop condition stops the reading.
            const std::size_t bytes = bitCount == 8 ? value : (value + 1u) / 2;
            if (at + bytes > size) return;
            for (int i = 0; i < value; ++i) writer.put(pixelOf(in[at + (bitCount == 8 ? i : i / 2)], i, bitCount));
            at += bytes + (bytes & 1);
        }
    }
}

}  // namespace surface
