/*
 * Checks UxFFT's sizes, its forward and inverse transforms and its 16-bit output. Expected spectra
 * come from numpy: the samples go to files on a temporary drive, a generated script transforms
 * them, and inOurLayout() reorders the result to compare it with UxFFT's values. Tolerances are
 * scaled by the largest expected value, as rounding errors grow with the spectrum. The tests of
 * rounding and of accepted sizes use fixed values and need no numpy.
 */
#include "audio/UxFFT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <filesystem>
#include <vector>

#include "AudioTestSupport.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::TempDrive;

// The Debian python3, which has numpy.
const char* python() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

// A seed gives the same samples on each run, so a failure can be repeated.
std::vector<std::int16_t> randomSamples(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(-32768, 32767);
    std::vector<std::int16_t> samples(count);
    for (auto& sample : samples) sample = static_cast<std::int16_t>(value(random));
    return samples;
}

// numpy's rfft of each list of values: N/2 + 1 complex values as (re, im)
// pairs. One python3 run makes them all (numpy's start is most of the cost)
// and keeps OpenBLAS to one thread, which it would start on every core.
std::vector<std::vector<double>> numpyRfft(const TempDrive& drive,
                                           const std::vector<std::vector<std::int16_t>>& lists) {
    std::string script = "import numpy as np\n";
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const std::string in = drive.hostPath("values" + std::to_string(i) + ".raw");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before python reads it. Each sample takes two bytes, matching '<i2' in the
        // script.
        std::ofstream(in, std::ios::binary)
            .write(reinterpret_cast<const char*>(lists[i].data()), static_cast<std::streamsize>(lists[i].size() * 2));
        script += "np.fft.rfft(np.fromfile('" + in + "', dtype='<i2').astype(np.float64)).astype('<c16').tofile('" +
                  drive.hostPath("spectrum" + std::to_string(i) + ".raw") + "')\n";
    }
    // Closed by the end of this statement as well, before the script is run.
    std::ofstream(drive.hostPath("rfft.py"), std::ios::binary) << script;
    audiotest::run("OPENBLAS_NUM_THREADS=1 " + std::string(python()) + " '" + drive.hostPath("rfft.py") + "'");
    std::vector<std::vector<double>> spectra;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        std::ifstream file(drive.hostPath("spectrum" + std::to_string(i) + ".raw"), std::ios::binary);
        // N/2 + 1 pairs are N + 2 doubles: for N = 8, five pairs, ten doubles, 80 bytes.
        std::vector<double> spectrum(lists[i].size() + 2);
        file.read(reinterpret_cast<char*>(spectrum.data()), static_cast<std::streamsize>(spectrum.size() * 8));
        // A missing or short file is recorded as a failure, but the list is still added, so the
        // spectra keep the order and count of the input lists.
        EXPECT_EQ(file.gcount(), static_cast<std::streamsize>(spectrum.size() * 8)) << "numpy gave no spectrum " << i;
        spectra.push_back(std::move(spectrum));
    }
    return spectra;
}

// Our layout of numpy's spectrum: R[0], R[N/2], then R[k], I[k] with
// I[k] = -Im.
std::vector<double> inOurLayout(const std::vector<double>& spectrum, int n) {
    std::vector<double> layout(static_cast<std::size_t>(n));
    layout[0] = spectrum[0];
    // The imaginary parts of bins 0 and N/2 are zero for real input, so the slot beside R[0] is
    // free for R[N/2]. For N = 8 that is spectrum[8], the real part of bin 4.
    layout[1] = spectrum[static_cast<std::size_t>(n)];
    // For N = 2 the loop doesn't run: the two values above are the whole spectrum.
    for (int k = 1; k < n / 2; ++k) {
        layout[static_cast<std::size_t>(2 * k)] = spectrum[static_cast<std::size_t>(2 * k)];
        layout[static_cast<std::size_t>(2 * k + 1)] = -spectrum[static_cast<std::size_t>(2 * k + 1)];
    }
    return layout;
}

// The largest magnitude, used as the scale of a tolerance; 0 for an empty list.
double largest(const std::vector<double>& values) {
    double most = 0;
    for (double v : values) most = std::max(most, std::abs(v));
    return most;
}

TEST(UxFFT, StartsWith8192PointsOneChannelAndTakesOnlyPowersOfTwo) {
    UxFFT fft;
    EXPECT_EQ(fft.getSize(), 8192);
    EXPECT_EQ(fft.getChannelCount(), 1);
    // 1 and 16384 are powers of two and still refused, so the range is limited too. A refused size
    // leaves the earlier one in place.
    for (int bad : {0, 1, 3, 1000, 16384, -2048}) {
        fft.setSize(bad);
        EXPECT_EQ(fft.getSize(), 8192) << bad;
    }
    fft.setSize(2048);
    EXPECT_EQ(fft.getSize(), 2048);
}

// numpy is the oracle of the forward transform; the backward one scaled by
// 2/N gives the samples back.
TEST(UxFFT, ForwardMatchesNumpyAndInverseRestoresTheSamples) {
    TempDrive drive('T');
    const int sizes[] = {2, 8, 64, 2048, 8192};
    std::vector<std::vector<std::int16_t>> lists;
    unsigned seed = 7;
    for (int n : sizes) {
        // Each list gets a seed of its own, so the two rounds of a size test different samples.
        for (int round = 0; round < 2; ++round) lists.push_back(randomSamples(static_cast<std::size_t>(n), seed++));
    }
    const std::vector<std::vector<double>> spectra = numpyRfft(drive, lists);
    // Counts through the lists in the order they were added above, which is also the order of the
    // spectra.
    std::size_t list = 0;
    for (int n : sizes) {
        for (int round = 0; round < 2; ++round, ++list) {
            const std::vector<std::int16_t>& samples = lists[list];
            const std::vector<double> expected = inOurLayout(spectra[list], n);
            UxFFT fft;
            fft.setSize(n);
            // load() returns the position just after the last sample it took, here n samples on.
            EXPECT_EQ(fft.load(samples.data(), 1), samples.data() + n);
            fft.forward();
            const double tolerance = 1e-9 * largest(expected);
            for (int i = 0; i < n; ++i)
                ASSERT_NEAR(fft.left()[i], expected[static_cast<std::size_t>(i)], tolerance)
                    << "N " << n << " at " << i;
            // Works on the coefficients forward() left in place. The result is compared without
            // further scaling, so the factor 2/N must already be in it.
            fft.inverse();
            for (int i = 0; i < n; ++i)
                ASSERT_NEAR(fft.left()[i], samples[static_cast<std::size_t>(i)], 1e-9 * 32768)
                    << "N " << n << " at " << i;
        }
    }
}

// Two channels: each side is transformed on its own and loses the upper
// half of its coefficients; the size can change between transforms.
TEST(UxFFT, TwoChannelsAreTransformedApartAndLoseTheirUpperHalf) {
    TempDrive drive('T');
    // One object serves both sizes, so going from 4096 down to 256 also shows that nothing of the
    // larger transform remains.
    UxFFT fft;
    for (int n : {4096, 256}) {
        const std::vector<std::int16_t> frames =
            randomSamples(static_cast<std::size_t>(2 * n), 99u + static_cast<unsigned>(n));
        std::vector<std::int16_t> left(static_cast<std::size_t>(n));
        std::vector<std::int16_t> right(static_cast<std::size_t>(n));
        // Frames are interleaved, left sample first; numpy gets each side as a list of its own.
        for (int i = 0; i < n; ++i) {
            left[static_cast<std::size_t>(i)] = frames[static_cast<std::size_t>(2 * i)];
            right[static_cast<std::size_t>(i)] = frames[static_cast<std::size_t>(2 * i + 1)];
        }
        const std::vector<std::vector<double>> spectra = numpyRfft(drive, {left, right});
        const std::vector<double> leftSpectrum = inOurLayout(spectra[0], n);
        const std::vector<double> rightSpectrum = inOurLayout(spectra[1], n);
        fft.setSize(n);
        // The count is in frames, so the returned pointer lies 2 * n samples on.
        EXPECT_EQ(fft.load(frames.data(), 2, n), frames.data() + 2 * n);
        EXPECT_EQ(fft.getChannelCount(), 2);
        fft.forward();
        for (int i = 0; i < n; ++i) {
            const auto at = static_cast<std::size_t>(i);
            // Indexes from n/2 up must be zero: for n = 256, 128 to 255, the pairs k = 64 to 127.
            // R[N/2] sits at index 1 and so is kept.
            const double wantLeft = i < n / 2 ? leftSpectrum[at] : 0.0;
            const double wantRight = i < n / 2 ? rightSpectrum[at] : 0.0;
            ASSERT_NEAR(fft.left()[i], wantLeft, 1e-9 * largest(leftSpectrum)) << n << " left " << i;
            ASSERT_NEAR(fft.right()[i], wantRight, 1e-9 * largest(rightSpectrum)) << n << " right " << i;
        }
    }
}

// Stored values are truncated toward zero and saturated to 16 bits.
TEST(UxFFT, StoreTruncatesTowardZeroAndSaturates) {
    UxFFT fft;
    fft.setSize(8);
    const std::int16_t zeros[16] = {};
    // Loading silence as two channels sets the channel count, so store() writes both sides. The
    // values are then overwritten directly.
    fft.load(zeros, 2, 8);
    // The right side gets the negated values, so each case is tested with both signs. 32767.5 is
    // cut to 32767 and its negative to -32767, not -32768; -32768.9 is cut to -32768, while
    // 32768.9 is held at 32767.
    const double values[8] = {1.9, -1.9, 32767.5, 40000.0, -32768.9, -1e9, 0.4, -0.4};
    for (int i = 0; i < 8; ++i) {
        fft.left()[i] = values[i];
        fft.right()[i] = -values[i];
    }
    std::int16_t out[16];
    fft.store(out);
    const std::int16_t left[8] = {1, -1, 32767, 32767, -32768, -32768, 0, 0};
    const std::int16_t right[8] = {-1, 1, -32767, -32768, 32767, 32767, 0, 0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(out[2 * i], left[i]) << i;
        EXPECT_EQ(out[2 * i + 1], right[i]) << i;
    }
}

}  // namespace
