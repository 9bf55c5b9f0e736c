// UxFFT: the spectrum buffers of a sound channel. One or two channels of
// 16-bit samples are loaded as doubles, transformed in place by a real
// discrete Fourier transform of N points (N a power of two, up to 8192),
// changed, transformed back and stored as samples again.
//
// Coefficient layout after forward, for N values a[0 ... N-1] with
// R[k] = sum a[j] cos(2 pi j k / N) and I[k] = sum a[j] sin(2 pi j k / N):
// position 0 holds R[0], position 1 holds R[N/2], positions 2k and 2k+1
// hold R[k] and I[k] for 0 < k < N/2. The backward transform of that
// layout gives N/2 times the values; inverse scales them back by 2/N.
//
// Every area is allocated at construction, so transforms allocate nothing.
#pragma once

#include <cstdint>
#include <memory>

class UxFFT {
public:
    static constexpr int kMaxSize = 8192;

    UxFFT();
    virtual ~UxFFT();

    UxFFT(const UxFFT&) = delete;
    UxFFT& operator=(const UxFFT&) = delete;

    // N = n, the tables are made again before the next transform. A size
    // that is not a power of two from 2 to kMaxSize leaves N as it is.
    void setSize(int n);
    // Two channels: `frames` interleaved stereo frames, left into the left
    // area and right into the right area. Otherwise `frames` mono samples
    // into the left area. -1 (and any count above N) reads N. Returns the
    // position after the samples read.
    const std::int16_t* load(const std::int16_t* samples, int channels, int frames = -1);
    // Transforms each used area; with two channels, positions N/2 ... N-1
    // of both areas are then cleared.
    void forward();
    // Transforms each used area back and scales it by 2/N.
    void inverse();
    // Writes the N values of each used area back (two channels interleaved
    // as frames), each truncated toward zero and saturated to 16 bits.
    void store(std::int16_t* samples) const;

    int getSize() const { return size_; }
    int getChannelCount() const { return channels_; }
    double* left() { return left_.values.get(); }
    double* right() { return right_.values.get(); }

private:
    // One channel's values with its own tables.
    struct Area {
        Area();
        // kMaxSize + 1 values.
        std::unique_ptr<double[]> values;
        // cos and sin of 2 pi k / N for k < N/2, interleaved.
        std::unique_ptr<double[]> table;
        // The bit-reversal permutation of N/2; element 0 holds the size the
        // tables were made for, 0 when they must be made again.
        std::unique_ptr<int[]> work;
    };

    void prepare(Area& area) const;
    void transform(Area& area, bool backward) const;

    int size_ = kMaxSize;
    int channels_ = 1;
    Area left_;
    Area right_;
};
