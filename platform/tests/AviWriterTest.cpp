// The AVI writer and the merge, judged by ffprobe and ffmpeg: the codec,
// the rate, the frame count and size, the stream's name, the pictures, and
// the merged file's two streams.
#include "platform/movie/AviWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "MovieTestClips.h"
#include "platform/kernel/LastError.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/CommandOutput.h"

namespace {

using pf::testing::TempDrive;

using platform::testing::commandOutput;

// Every stream of the file, a line each: "codec,type" and, for sound,
// ",rate,channels".
std::string aviWriterStreams(const std::string& path) {
    // ffprobe prints fields in its own order, not the order asked for, so the codec's name comes
    // before the type. p=0 drops the section name from the start of each line.
    return commandOutput("ffprobe -v error -show_entries stream=codec_type,codec_name,sample_rate,channels "
                            "-of csv=p=0 '" + path + "'");
}

// Picture n: a gradient moved by n, 0x00RRGGBB top row first.
std::vector<pf::DWORD> aviWriterPicture(int width, int height, int n) {
    std::vector<pf::DWORD> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Neighbouring pictures differ by 40 in red and 60 in blue, a PSNR of about 15.7 dB.
            // That is far below the least value accepted for a lossy codec, so a frame in the
            // wrong place cannot pass as coding loss. At the sizes used here no channel wraps past
            // 255.
            const pf::DWORD red = static_cast<pf::DWORD>((x * 4 + n * 40) & 0xFF);
            const pf::DWORD green = static_cast<pf::DWORD>((y * 5) & 0xFF);
            const pf::DWORD blue = static_cast<pf::DWORD>((n * 60 + 30) & 0xFF);
            pixels[static_cast<std::size_t>(y) * width + x] = red << 16 | green << 8 | blue;
        }
    }
    return pixels;
}

// The picture as a 24-bit DIB's rows: bottom first, padded to 4 bytes.
std::vector<pf::BYTE> aviWriterDib(const std::vector<pf::DWORD>& pixels, int width, int height) {
    // Rounds up to a multiple of 4: 37 pixels are 111 bytes and give 112, 38 are 114 and give 116,
    // while 32 are 96 and stay 96.
    const std::size_t row = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
    std::vector<pf::BYTE> dib(row * height, 0);
    for (int y = 0; y < height; ++y) {
        // Picture row 0 goes to the last DIB row; the bytes past the pixels keep the zero they
        // were filled with.
        pf::BYTE* out = dib.data() + row * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const pf::DWORD p = pixels[static_cast<std::size_t>(y) * width + x];
            // Blue is the low byte of 0x00RRGGBB and comes first in a DIB pixel.
            out[x * 3] = static_cast<pf::BYTE>(p);
            out[x * 3 + 1] = static_cast<pf::BYTE>(p >> 8);
            out[x * 3 + 2] = static_cast<pf::BYTE>(p >> 16);
        }
    }
    return dib;
}

// In dB over the three colour channels, leaving the top byte out. Pictures of different sizes, or
// empty ones, give 0 and so fail any limit; equal ones give 99, since the formula would divide by
// zero. A difference of 1 in every channel gives about 48.
double aviWriterPsnr(const std::vector<pf::DWORD>& a, const std::vector<pf::DWORD>& b) {
    if (a.size() != b.size() || a.empty()) return 0;
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (int shift = 0; shift < 24; shift += 8) {
            const double d = static_cast<double>((a[i] >> shift) & 0xFF) - static_cast<double>((b[i] >> shift) & 0xFF);
            sum += d * d;
        }
    }
    const double mse = sum / static_cast<double>(a.size() * 3);
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// Pictures 0, 1, 2 written once, twice (a gap) and once.
const int kAviWriterRepeats[] = {1, 2, 1};

// Written as DIBs, or from 32-bit rows stored bottom-up as a surface
// holds them, with room beside each row.
void writeAviWriterClip(pf::AviWriter& writer, int width, int height, bool fromDib) {
    // An ASSERT in here ends this helper but not the test that called it. The buffers last for one
    // pass of the loop, so writeFrame must be done with them when it returns.
    for (int n = 0; n < 3; ++n) {
        const auto picture = aviWriterPicture(width, height, n);
        const auto repeats = static_cast<pf::DWORD>(kAviWriterRepeats[n]);
        if (fromDib) {
            const auto dib = aviWriterDib(picture, width, height);
            // No pitch is passed in this form, so the rows must have exactly the padded length
            // that follows from the width given to open.
            ASSERT_NE(writer.writeFrame(dib.data(), repeats), 0);
            continue;
        }
        const int pitch = width + 3;
        // The three spare pixels beside each row are white. A writer that took the rows as packed
        // would pull them into the picture and fail the comparison.
        std::vector<pf::DWORD> rows(static_cast<std::size_t>(pitch) * height, 0xFFFFFFFF);
        for (int y = 0; y < height; ++y)
            std::memcpy(&rows[static_cast<std::size_t>(height - 1 - y) * pitch],
                        &picture[static_cast<std::size_t>(y) * width], static_cast<std::size_t>(width) * 4);
        // The top picture row is stored last, so the pointer starts there and the negative pitch,
        // in bytes, leads down the picture. For 37 x 23 the pitch is 40 pixels: the top row starts
        // at pixel 880, each step goes back 160 bytes, and the bottom row is at 0.
        const auto* top = reinterpret_cast<const pf::BYTE*>(&rows[static_cast<std::size_t>(height - 1) * pitch]);
        ASSERT_NE(writer.writeFrame(top, -static_cast<std::ptrdiff_t>(pitch) * 4, pf::AviPixels::Bgr32, repeats), 0);
    }
}

TEST(AviWriter, EveryEncoderAtTenAndTwentyFiveFramesASecond) {
    TempDrive drive('T');
    // Fatal, because front() below needs at least one encoder.
    ASSERT_GE(pf::aviEncoders().size(), 1u);
    EXPECT_EQ(pf::aviEncoders().front().handler, pf::kAviUncompressed);
    struct Expect {
        const char* codec;
        double psnr;  // the least PSNR of a decoded frame; 99 exact
    };
    // A handler not named here is expected to give mpeg4, so an encoder for another codec needs
    // its own branch.
    const auto expectOf = [](pf::DWORD handler) -> Expect {
        if (handler == pf::kAviUncompressed) return {"rawvideo", 99};
        if (handler == pf::aviFourCC("FFV1")) return {"ffv1", 99};
        if (handler == pf::aviFourCC("MJPG")) return {"mjpeg", 30};
        return {"mpeg4", 28};
    };
    struct Form {
        pf::DWORD handler;
        pf::DWORD fps;
        bool fromDib;
        int width, height;
    };
    // Every encoder from 32-bit rows of an odd width and height, which
    // leave 4:2:0 blocks of one column or row. DIB rows of an odd byte
    // count carry padding: copied as they are when uncompressed (here also
    // at 10 frames a second, which no encoder changes), turned into planes
    // from 3 bytes a pixel by the JPEG path; the other encoders take both
    // forms through the same scaler.
    std::vector<Form> forms;
    for (const pf::AviEncoder& encoder : pf::aviEncoders()) forms.push_back({encoder.handler, 25, false, 37, 23});
    forms.push_back({pf::kAviUncompressed, 10, true, 38, 24});
    // The list of encoders can lack this one, so its extra form is added only when it is found.
    if (pf::findAviEncoder(pf::aviFourCC("MJPG")) != nullptr) forms.push_back({pf::aviFourCC("MJPG"), 25, true, 37, 23});
    for (const Form& form : forms) {
        const pf::DWORD fps = form.fps;
        const int width = form.width;
        const int height = form.height;
        const Expect expect = expectOf(form.handler);
        SCOPED_TRACE(std::string(expect.codec) + " at " + std::to_string(fps) +
                     (form.fromDib ? " from a DIB" : " from 32 bits"));
        const std::string name =
            std::string(expect.codec) + std::to_string(fps) + (form.fromDib ? "d" : "s") + ".avi";
        pf::AviWriter writer;
        pf::AviCompression compression;
        compression.handler = form.handler;
        compression.quality = 9000;
        // open and mergeAvi return an error code, 0 for success, while writeFrame and close return
        // nonzero for success; the checks here differ for that reason. The writer takes the path
        // on the test drive, and the ffmpeg tools take hostPath's name for the same file.
        ASSERT_EQ(writer.open(("T:\\" + name).c_str(), width, height, fps, compression, "VIDEO-Vantrel"), 0u);
        writeAviWriterClip(writer, width, height, form.fromDib);
        // Repeats count as frames: 1 + 2 + 1.
        EXPECT_EQ(writer.frameCount(), 4u);
        // The file must be closed before ffprobe and ffmpeg read it.
        ASSERT_NE(writer.close(), 0);
        const std::string path = drive.hostPath(name);
        // One ffprobe for all the stream's fields, in ffprobe's order.
        EXPECT_EQ(movietest::probe(path, "stream=codec_name,width,height,r_frame_rate,nb_read_frames:stream_tags=title",
                                   true),
                  std::string(expect.codec) + "\n" + std::to_string(width) + "\n" + std::to_string(height) + "\n" +
                      std::to_string(fps) + "/1\n4\nVIDEO-Vantrel");
        const auto frames = movietest::ffmpegFrames(path, width, height);
        ASSERT_EQ(frames.size(), 4u);
        // The picture each frame must show; it has to follow kAviWriterRepeats.
        const int shown[] = {0, 1, 1, 2};
        for (int i = 0; i < 4; ++i) {
            const auto picture = aviWriterPicture(width, height, shown[i]);
            // 99 asks for equal pixels and leaves the PSNR out; a lossy codec only has to reach
            // its least value.
            if (expect.psnr >= 99) {
                EXPECT_EQ(frames[i], picture) << "frame " << i;
            } else {
                EXPECT_GE(aviWriterPsnr(frames[i], picture), expect.psnr) << "frame " << i;
            }
        }
    }
}

// One writer takes all the refused calls in turn, so a failed open must leave it closed and ready
// for the next.
TEST(AviWriter, RefusesWhatItCannotWrite) {
    TempDrive drive('T');
    pf::AviWriter writer;
    const pf::AviCompression plain;
    pf::AviCompression unknown;
    // A well-formed code that no listed encoder answers to, as the last check confirms.
    unknown.handler = pf::aviFourCC("cvid");
    EXPECT_EQ(writer.open("T:\\a.avi", 16, 16, 10, unknown, nullptr), pf::ERROR_NOT_SUPPORTED);
    EXPECT_EQ(writer.open("T:\\a.avi", 0, 16, 10, plain, nullptr), pf::ERROR_INVALID_PARAMETER);
    EXPECT_EQ(writer.open("T:\\a.avi", 16, 16, 0, plain, nullptr), pf::ERROR_INVALID_PARAMETER);
    // The folder "no" was not made on the drive, so it is the path and not the file that is
    // missing.
    EXPECT_EQ(writer.open("T:\\no\\a.avi", 16, 16, 10, plain, nullptr), pf::ERROR_PATH_NOT_FOUND);
    EXPECT_FALSE(writer.isOpen());
    // A full 16 x 16 picture, whose 48-byte rows need no padding, so the refusal below is not owed
    // to a short buffer.
    const std::vector<pf::BYTE> dib(16 * 16 * 3, 0);
    EXPECT_EQ(writer.writeFrame(dib.data(), 1), 0) << "nothing open";
    EXPECT_NE(writer.close(), 0) << "closing nothing";
    EXPECT_EQ(pf::findAviEncoder(unknown.handler), nullptr);
}

// A WAV of 16-bit samples, header field by field.
void writeAviWriterWav(const std::string& path, int rate, int channels, int frames) {
    std::vector<pf::BYTE> bytes;
    // Appends the low bytes of the value, lowest first, as WAV fields are stored.
    const auto put = [&bytes](std::uint32_t value, int width) {
        for (int i = 0; i < width; ++i) bytes.push_back(static_cast<pf::BYTE>(value >> (8 * i)));
    };
    const std::uint32_t data = static_cast<std::uint32_t>(frames * channels * 2);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
    // the data chunk's header make 36. With 17640 bytes of samples it is 17676.
    put(data + 36, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);
    put(static_cast<std::uint32_t>(channels), 2);
    put(static_cast<std::uint32_t>(rate), 4);
    // Bytes a second, then bytes in one frame of all channels: 44100 and 2 for mono at 22050.
    put(static_cast<std::uint32_t>(rate * channels * 2), 4);
    put(static_cast<std::uint32_t>(channels * 2), 2);
    put(16, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    put(data, 4);
    // 97 is odd, so no value comes back within 65536 samples; a lost, doubled or moved sample
    // shows up in the comparison.
    for (int i = 0; i < frames * channels; ++i) put(static_cast<std::uint32_t>((i * 97) & 0xFFFF), 2);
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
}

// The file names are the same for each encoder, so from the second pass on the merge must also
// replace an existing result.
TEST(AviWriter, MergeCopiesTheVideoAndTheSoundWhole) {
    TempDrive drive('T');
    for (const pf::AviEncoder& encoder : pf::aviEncoders()) {
        SCOPED_TRACE(encoder.description);
        pf::AviWriter writer;
        pf::AviCompression compression;
        compression.handler = encoder.handler;
        ASSERT_EQ(writer.open("T:\\v.avi", 32, 16, 10, compression, "VIDEO-Vantrel"), 0u);
        writeAviWriterClip(writer, 32, 16, true);
        ASSERT_NE(writer.close(), 0);
        // 8820 samples at 22050 a second last 0.4 seconds, as long as the four pictures at 10 a
        // second.
        writeAviWriterWav(drive.hostPath("s.wav"), 22050, 1, 8820);
        ASSERT_EQ(pf::mergeAvi("T:\\r.avi", "T:\\v.avi", "T:\\s.wav"), 0u);
        const std::string streams = aviWriterStreams(drive.hostPath("r.avi"));
        const std::string codec = movietest::probe(drive.hostPath("v.avi"), "stream=codec_name");
        // The video stream comes first. Its codec is read from the source clip, so no table of
        // names is needed here.
        EXPECT_EQ(streams, codec + ",video\npcm_s16le,audio,22050,1\n");
        EXPECT_EQ(movietest::probe(drive.hostPath("r.avi"), "stream=nb_read_frames", true), "4");
        const auto frames = movietest::ffmpegFrames(drive.hostPath("r.avi"), 32, 16);
        // Both files are decoded and compared exactly; with a lossy codec, encoding the pictures
        // again would be expected to change them.
        EXPECT_EQ(frames, movietest::ffmpegFrames(drive.hostPath("v.avi"), 32, 16)) << "the pictures are copied";
        EXPECT_EQ(movietest::ffmpegSound(drive.hostPath("r.avi")), movietest::ffmpegSound(drive.hostPath("s.wav")));
        EXPECT_FALSE(drive.exists("r.avi.part"));
    }
}

TEST(AviWriter, AFailedMergeLeavesNoResult) {
    TempDrive drive('T');
    pf::AviWriter writer;
    ASSERT_EQ(writer.open("T:\\v.avi", 16, 16, 10, pf::AviCompression{}, nullptr), 0u);
    // The video is a good one, so each refusal below comes from the sound file: missing, starting
    // with "RIFF" without being a WAV, or an AVI with video alone.
    writeAviWriterClip(writer, 16, 16, true);
    writer.close();
    EXPECT_EQ(pf::mergeAvi("T:\\r.avi", "T:\\v.avi", "T:\\missing.wav"), pf::ERROR_FILE_NOT_FOUND);
    drive.writeFile("bad.wav", "RIFF....not a wave file");
    EXPECT_EQ(pf::mergeAvi("T:\\r.avi", "T:\\v.avi", "T:\\bad.wav"), pf::ERROR_FILE_INVALID);
    EXPECT_EQ(pf::mergeAvi("T:\\r.avi", "T:\\v.avi", "T:\\v.avi"), pf::ERROR_FILE_INVALID) << "no sound in it";
    // Looked for once, after all three failures; neither the result nor the ".part" file may
    // remain.
    EXPECT_FALSE(drive.exists("r.avi"));
    EXPECT_FALSE(drive.exists("r.avi.part"));
}

}  // namespace
