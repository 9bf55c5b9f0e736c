/*
 * Builds a palette-based AVI file in memory from raw 8-bit frames. Each frame is first turned into
 * RLE8 data, whole for a key frame or as the difference from the frame before; then nested chunks
 * are appended to a single byte vector: headers, frames and an index of where the frames lie.
 * Chunk sizes are filled in once their content is known, and the frame offsets gathered while
 * writing the frames feed the index, so the frames must come first. A generator of repeatable test
 * clips and a file writer complete it.
 */
#include "RleAviWriter.h"

#include <algorithm>
#include <fstream>

namespace movietest {
namespace {

using platform::BYTE;
using platform::DWORD;

// Writes the lowest byte first whatever the host's byte order: 0x10 becomes 10 00 00 00.
void put32(std::vector<BYTE>& out, DWORD value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}
void put16(std::vector<BYTE>& out, unsigned value) {
    out.push_back(static_cast<BYTE>(value));
    out.push_back(static_cast<BYTE>(value >> 8));
}
// Reads exactly four characters, so the text must have at least that many.
void tag(std::vector<BYTE>& out, const char* text) { out.insert(out.end(), text, text + 4); }

// Writes a chunk around what `body` appends; its size is patched in.
template <class Body>
void chunk(std::vector<BYTE>& out, const char* id, Body body) {
    tag(out, id);
    // Kept as an index, not a pointer, because the body grows the vector and may move its storage.
    const std::size_t sizeAt = out.size();
    put32(out, 0);
    body();
    // The 4 taken off is the size field itself. Nested chunks, with their padding, are counted in
    // the size of the one around them.
    const DWORD size = static_cast<DWORD>(out.size() - sizeAt - 4);
    for (int i = 0; i < 4; ++i) out[sizeAt + i] = static_cast<BYTE>(size >> (8 * i));
    // The padding byte keeps the next chunk on an even offset and is not part of the size: a body
    // of 3 bytes records 3 and takes up 4.
    if (size & 1) out.push_back(0);
}

// Encodes pixels [from, to) of a row as runs and literal strings.
void encodeSpan(std::vector<BYTE>& out, const BYTE* row, int from, int to) {
    // Works through the span from left to right. The pixels 7 7 7 1 2 3 4 become 3 7 for the run,
    // then 0 4 1 2 3 4 for the literal string. Counts are held in one byte, hence the limit of 255
    // on both forms; longer stretches take several rounds.
    int x = from;
    while (x < to) {
        int run = 1;
        while (x + run < to && run < 255 && row[x + run] == row[x]) ++run;
        if (run >= 3) {
            out.push_back(static_cast<BYTE>(run));
            out.push_back(row[x]);
            x += run;
            continue;
        }
        // A literal string up to the next run of three.
        int end = x;
        // The first pixel cannot start a run of three, or the branch above would have taken it, so
        // the string has at least one pixel and the outer loop moves on.
        while (end < to && end - x < 255) {
            if (end + 2 < to && row[end] == row[end + 1] && row[end] == row[end + 2]) break;
            ++end;
        }
        const int length = end - x;
        // After a zero byte, the values 0, 1 and 2 mean end of line, end of bitmap and skip. A
        // literal string therefore needs at least three pixels; one or two are written as runs of
        // length 1.
        if (length >= 3) {
            out.push_back(0);
            out.push_back(static_cast<BYTE>(length));
            out.insert(out.end(), row + x, row + end);
            // Literal strings are padded to an even number of bytes: three pixels take 0 3 a b c
            // 0.
            if (length & 1) out.push_back(0);
        } else {
            for (int i = 0; i < length; ++i) {
                out.push_back(1);
                out.push_back(row[x + i]);
            }
        }
        x = end;
    }
}

}  // namespace

// Walks the rows from the bottom up, and with a previous frame splits each row into skips and
// redrawn spans. Both frames must hold width * height pixels. Two equal frames give just the end
// mark, 0 1.
std::vector<BYTE> encodeRle8(const std::vector<BYTE>& frame, const std::vector<BYTE>* previous, int width,
                             int height) {
    std::vector<BYTE> out;
    // Frames are stored top row first while y counts from the bottom: with a height of 3, y = 0
    // reads stored row 2.
    auto rowOf = [&](const std::vector<BYTE>& f, int y) { return &f[static_cast<std::size_t>(height - 1 - y) * width]; };
    // The last row that changes; the rows after it are left by the end mark.
    int lastRow = height - 1;
    if (previous != nullptr)
        while (lastRow >= 0 && std::equal(rowOf(frame, lastRow), rowOf(frame, lastRow) + width, rowOf(*previous, lastRow)))
            --lastRow;
    for (int y = 0; y <= lastRow; ++y) {
        const BYTE* row = rowOf(frame, y);
        if (previous == nullptr) {
            encodeSpan(out, row, 0, width);
        } else {
            const BYTE* before = rowOf(*previous, y);
            int x = 0;
            while (x < width) {
                int same = 0;
                while (x + same < width && row[x + same] == before[x + same]) ++same;
                if (x + same == width) break;  // the rest of the row stays
                // A skip takes four bytes, so a shorter unchanged stretch is drawn again with the
                // changes that follow. Its count is one byte: 300 unchanged pixels become skips of
                // 255 and 45.
                if (same >= 4) {
                    const int skip = std::min(same, 255);
                    out.insert(out.end(), {0, 2, static_cast<BYTE>(skip), 0});
                    x += skip;
                    continue;
                }
                // The span starts at x, including the few unchanged pixels, and its end moves over
                // changes and gaps of up to three pixels. It stops at a gap of four or more, or
                // where the rest of the row is unchanged.
                int end = x + same;
                while (end < width) {
                    int unchanged = 0;
                    while (end + unchanged < width && row[end + unchanged] == before[end + unchanged]) ++unchanged;
                    if (unchanged >= 4 || end + unchanged == width) break;
                    end += unchanged + 1;
                }
                encodeSpan(out, row, x, end);
                x = end;
            }
        }
        // Moves the decoder to the start of the next row up, also after a row that wrote nothing.
        // The last row needs none, as the end mark follows.
        if (y < lastRow) out.insert(out.end(), {0, 0});
    }
    out.insert(out.end(), {0, 1});
    return out;
}

std::vector<BYTE> rleAvi(const IndexedClip& clip) {
    std::vector<std::vector<BYTE>> data;
    std::vector<bool> keys;
    for (std::size_t i = 0; i < clip.frames.size(); ++i) {
        // The first frame has nothing to differ from. With keyEvery = 3, frames 0, 3, 6 and so on
        // are whole.
        const bool key = i == 0 || (clip.keyEvery > 0 && i % clip.keyEvery == 0);
        // The difference is taken from the source frame, which works because the encoding loses
        // nothing: the decoder holds exactly those pixels.
        data.push_back(encodeRle8(clip.frames[i], key ? nullptr : &clip.frames[i - 1], clip.width, clip.height));
        keys.push_back(key);
    }
    const DWORD count = static_cast<DWORD>(clip.frames.size());
    std::vector<BYTE> out;
    chunk(out, "RIFF", [&] {
        tag(out, "AVI ");
        chunk(out, "LIST", [&] {
            tag(out, "hdrl");
            chunk(out, "avih", [&] {
                put32(out, clip.microSecondsPerFrame);
                put32(out, 0);
                put32(out, 0);
                put32(out, 0x10);  // has an index
                put32(out, count);
                put32(out, 0);
                put32(out, 1);
                put32(out, 0);
                put32(out, static_cast<DWORD>(clip.width));
                put32(out, static_cast<DWORD>(clip.height));
                for (int i = 0; i < 4; ++i) put32(out, 0);
            });
            chunk(out, "LIST", [&] {
                tag(out, "strl");
                chunk(out, "strh", [&] {
                    tag(out, "vids");
                    tag(out, "mrle");
                    put32(out, 0);
                    put32(out, 0);
                    put32(out, 0);
                    // The default 100000 over 1000000 is a tenth of a second, ten frames a second.
                    put32(out, clip.microSecondsPerFrame);  // scale / rate = seconds a frame
                    put32(out, 1000000);
                    put32(out, 0);
                    put32(out, count);
                    put32(out, 0);
                    put32(out, 0xFFFFFFFF);
                    put32(out, 0);
                    put16(out, 0);
                    put16(out, 0);
                    put16(out, static_cast<unsigned>(clip.width));
                    put16(out, static_cast<unsigned>(clip.height));
                });
                chunk(out, "strf", [&] {
                    put32(out, 40);
                    put32(out, static_cast<DWORD>(clip.width));
                    put32(out, static_cast<DWORD>(clip.height));
                    put16(out, 1);
                    put16(out, 8);
                    put32(out, 1);  // BI_RLE8
                    put32(out, static_cast<DWORD>(clip.width * clip.height));
                    put32(out, 0);
                    put32(out, 0);
                    // The count is fixed, so the palette must have exactly 256 entries, or what
                    // follows would be misread.
                    put32(out, 256);
                    put32(out, 0);
                    for (const platform::RGBQUAD& c : clip.palette) {
                        out.push_back(c.rgbBlue);
                        out.push_back(c.rgbGreen);
                        out.push_back(c.rgbRed);
                        out.push_back(0);
                    }
                });
            });
        });
        std::vector<DWORD> offsets;
        // Skips the id and size still to be written and lands on the "movi" tag. Index offsets
        // count from there, so the first frame is at 4.
        const std::size_t moviAt = out.size() + 8;
        chunk(out, "LIST", [&] {
            tag(out, "movi");
            for (const std::vector<BYTE>& frame : data) {
                offsets.push_back(static_cast<DWORD>(out.size() - moviAt));
                chunk(out, "00dc", [&] { out.insert(out.end(), frame.begin(), frame.end()); });
            }
        });
        chunk(out, "idx1", [&] {
            for (std::size_t i = 0; i < data.size(); ++i) {
                tag(out, "00dc");
                put32(out, keys[i] ? 0x10 : 0);
                put32(out, offsets[i]);
                put32(out, static_cast<DWORD>(data[i].size()));
            }
        });
    });
    return out;
}

IndexedClip testPattern(int width, int height, int frames) {
    IndexedClip clip;
    clip.width = width;
    clip.height = height;
    for (int i = 0; i < 256; ++i)
        clip.palette.push_back(platform::RGBQUAD{static_cast<BYTE>(i * 7), static_cast<BYTE>(255 - i),
                                                 static_cast<BYTE>(i * 3), 0});
    // A fixed seed gives the same clip on every call.
    unsigned seed = 12345;
    for (int f = 0; f < frames; ++f) {
        std::vector<BYTE> frame(static_cast<std::size_t>(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                BYTE value = static_cast<BYTE>((y / 4) % 5);                        // still stripes
                if (x >= f * 3 % width && x < f * 3 % width + 9 && y > 4) value = 200;  // a moving box
                // Neighbouring pixels differ along this line (100, 101, 102, 100), so it encodes
                // as literal strings where the stripes give runs.
                if (y == (f * 2) % height) value = static_cast<BYTE>(100 + x % 3);     // a moving line
                frame[static_cast<std::size_t>(y) * width + x] = value;
            }
        for (int spot = 0; spot < 6; ++spot) {  // noise: literal strings
            seed = seed * 1103515245u + 12345u;
            // The remainder needs a frame of at least one pixel. A spot near the end is cut off
            // there.
            const std::size_t at = (seed >> 8) % frame.size();
            for (std::size_t i = at; i < std::min(frame.size(), at + 5); ++i) frame[i] = static_cast<BYTE>(30 + (seed >> (i % 16)) % 60);
        }
        clip.frames.push_back(std::move(frame));
    }
    return clip;
}

bool writeFile(const std::string& path, const std::vector<BYTE>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A path that cannot be opened leaves the stream failed, so the write does nothing and the
    // answer is false.
    return static_cast<bool>(out);
}

}  // namespace movietest
