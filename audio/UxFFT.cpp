#include "audio/UxFFT.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

bool isTransformSize(int n) { return n >= 2 && n <= UxFFT::kMaxSize && (n & (n - 1)) == 0; }

std::int16_t toSample(double value) {
    const double truncated = std::trunc(value);
    if (truncated >= 32767.0) return 32767;
    if (truncated <= -32768.0) return -32768;
    return static_cast<std::int16_t>(truncated);
}

// In-place complex transform of m points held as interleaved (re, im)
// pairs, without scaling: the forward one with e^(-i...), the backward one
// with e^(+i...). `table` holds cos and sin of 2 pi k / (2m), `reversal`
// the bit-reversal permutation of m.
void complexTransform(double* z, int m, const double* table, const int* reversal, bool backward) {
    for (int i = 0; i < m; ++i) {
        const int j = reversal[i];
        if (i < j) {
            std::swap(z[2 * i], z[2 * j]);
            std::swap(z[2 * i + 1], z[2 * j + 1]);
        }
    }
    const int n = 2 * m;
    const double sign = backward ? 1.0 : -1.0;
    for (int length = 2; length <= m; length *= 2) {
        const int half = length / 2;
        const int stride = n / length;
        for (int start = 0; start < m; start += length) {
            for (int j = 0; j < half; ++j) {
                const double c = table[2 * (j * stride)];
                const double s = sign * table[2 * (j * stride) + 1];
                double* a = z + 2 * (start + j);
                double* b = z + 2 * (start + j + half);
                const double tr = b[0] * c - b[1] * s;
                const double ti = b[0] * s + b[1] * c;
                b[0] = a[0] - tr;
                b[1] = a[1] - ti;
                a[0] += tr;
                a[1] += ti;
            }
        }
    }
}

}  // namespace

UxFFT::Area::Area()
    : values(new double[kMaxSize + 1]()), table(new double[kMaxSize]()), work(new int[kMaxSize / 2 + 1]()) {}

UxFFT::UxFFT() = default;

UxFFT::~UxFFT() = default;

void UxFFT::setSize(int n) {
    if (!isTransformSize(n)) return;
    size_ = n;
    left_.work[0] = 0;
    right_.work[0] = 0;
}

const std::int16_t* UxFFT::load(const std::int16_t* samples, int channels, int frames) {
    const int n = frames < 0 ? size_ : std::min(frames, size_);
    if (channels == 2) {
        channels_ = 2;
        for (int i = 0; i < n; ++i) {
            left_.values[i] = samples[2 * i];
            right_.values[i] = samples[2 * i + 1];
        }
        return samples + 2 * n;
    }
    channels_ = 1;
    for (int i = 0; i < n; ++i) left_.values[i] = samples[i];
    return samples + n;
}

void UxFFT::forward() {
    transform(left_, false);
    if (channels_ != 2) return;
    transform(right_, false);
    std::fill(left_.values.get() + size_ / 2, left_.values.get() + size_, 0.0);
    std::fill(right_.values.get() + size_ / 2, right_.values.get() + size_, 0.0);
}

void UxFFT::inverse() {
    const double scale = 2.0 / size_;
    transform(left_, true);
    for (int i = 0; i < size_; ++i) left_.values[i] *= scale;
    if (channels_ != 2) return;
    transform(right_, true);
    for (int i = 0; i < size_; ++i) right_.values[i] *= scale;
}

void UxFFT::store(std::int16_t* samples) const {
    if (channels_ == 2) {
        for (int i = 0; i < size_; ++i) {
            samples[2 * i] = toSample(left_.values[i]);
            samples[2 * i + 1] = toSample(right_.values[i]);
        }
        return;
    }
    for (int i = 0; i < size_; ++i) samples[i] = toSample(left_.values[i]);
}

void UxFFT::prepare(Area& area) const {
    if (area.work[0] == size_) return;
    const int n = size_;
    const int m = n / 2;
    for (int k = 0; k < m; ++k) {
        const double angle = 2.0 * std::numbers::pi * k / n;
        area.table[2 * k] = std::cos(angle);
        area.table[2 * k + 1] = std::sin(angle);
    }
    int* reversal = area.work.get() + 1;
    int bits = 0;
    while ((1 << bits) < m) ++bits;
    for (int i = 0; i < m; ++i) {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            if (i & (1 << b)) r |= 1 << (bits - 1 - b);
        reversal[i] = r;
    }
    area.work[0] = size_;
}

// The real transform of N points goes through a complex one of N/2 points
// over the even values as real parts and the odd ones as imaginary parts;
// the two half spectra are then split apart (forward) or joined (backward).
void UxFFT::transform(Area& area, bool backward) const {
    prepare(area);
    const int m = size_ / 2;
    double* a = area.values.get();
    const double* table = area.table.get();
    const int* reversal = area.work.get() + 1;
    if (!backward) complexTransform(a, m, table, reversal, false);
    if (!backward) {
        // X[0] and X[N/2] from Z[0].
        const double r = a[0];
        const double i = a[1];
        a[0] = r + i;
        a[1] = r - i;
    } else {
        const double x0 = a[0];
        const double xm = a[1];
        a[0] = (x0 + xm) / 2;
        a[1] = (x0 - xm) / 2;
    }
    for (int k = 1; k <= m / 2; ++k) {
        double* p = a + 2 * k;
        double* q = a + 2 * (m - k);
        // w = e^(-2 pi i k / N)
        const double wr = table[2 * k];
        const double wi = -table[2 * k + 1];
        if (!backward) {
            // A = Z[k], B = conj(Z[m - k]); E = (A + B) / 2, O = (A - B) / 2i.
            const double er = (p[0] + q[0]) / 2;
            const double ei = (p[1] - q[1]) / 2;
            const double or_ = (p[1] + q[1]) / 2;
            const double oi = -(p[0] - q[0]) / 2;
            const double tr = wr * or_ - wi * oi;
            const double ti = wr * oi + wi * or_;
            // X[k] = E + wO, X[m - k] = conj(E - wO); stored as (Re, -Im).
            p[0] = er + tr;
            p[1] = -(ei + ti);
            q[0] = er - tr;
            q[1] = ei - ti;
        } else {
            // X = R - iI. E = (X[k] + conj(X[m - k])) / 2,
            // O = conj(w) (X[k] - conj(X[m - k])) / 2, Z[k] = E + iO,
            // Z[m - k] = conj(E - iO).
            const double xr = p[0];
            const double xi = -p[1];
            const double yr = q[0];
            const double yi = -q[1];
            const double er = (xr + yr) / 2;
            const double ei = (xi - yi) / 2;
            const double dr = (xr - yr) / 2;
            const double di = (xi + yi) / 2;
            const double or_ = wr * dr + wi * di;
            const double oi = wr * di - wi * dr;
            p[0] = er - oi;
            p[1] = ei + or_;
            q[0] = er + oi;
            q[1] = -(ei - or_);
        }
    }
    if (backward) complexTransform(a, m, table, reversal, true);
}
