/*
 * Reads an AVI file held in memory and turns the frames of its first video stream into 32-bit
 * pictures on request. load walks the nested chunks, checks the headers, notes where each frame's
 * data lies and which frames are key frames, and takes over the file's bytes only at the end.
 * showFrame then replays frames from a suitable start through applyFrame into a working buffer,
 * and toPicture converts that buffer. The working buffer and current_ live on between calls,
 * because an RLE8 frame may change only part of the picture before it.
 */
#include "platform/movie/AviClip.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/movie/detail/MovieLimits.h"

namespace platform {
namespace {

// Built byte by byte, so neither the alignment of p nor the byte order of the machine matters.
std::uint32_t le32(const BYTE* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t le16(const BYTE* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

bool isTag(const BYTE* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

// One chunk inside its parent: the body lies at [body, body + size).
struct Chunk {
    const BYTE* tag;
    std::size_t body;
    std::size_t size;
};

// Walks the chunks of [begin, end); false when a header or a size does not
// fit inside it. Bodies are padded to an even length.
template <class Visit>
bool forEachChunk(const std::vector<BYTE>& file, std::size_t begin, std::size_t end, Visit visit) {
    std::size_t at = begin;
    while (at < end) {
        if (end - at < 8) return false;
        const std::size_t size = le32(&file[at + 4]);
        // Compared with the room left rather than by adding to `at`, so a huge size cannot
        // overflow; the check above keeps the subtraction from going below zero.
        if (size > end - at - 8) return false;
        // A visitor that returns false ends the walk with the same result as a bad size. Callers
        // tell the two apart by whether the visitor has set an error text.
        if (!visit(Chunk{&file[at], at + 8, size})) return false;
        // A chunk at 12 with 5 bytes of data is followed by one at 12 + 8 + 5 + 1 = 26. A last
        // chunk without its padding byte still passes, as `at` then merely steps one past the end.
        at += 8 + size + (size & 1);
    }
    return true;
}

// What the headers of the first video stream say.
struct VideoStream {
    // Stays -1 until a video stream has been read completely; load uses it to tell whether to go
    // on looking.
    int number = -1;
    DWORD scale = 0;
    DWORD rate = 0;
    LONG width = 0;
    LONG height = 0;
    WORD bitCount = 0;
    DWORD compression = 0;
    std::vector<RGBQUAD> palette;
};

bool readFormat(const std::vector<BYTE>& file, const Chunk& chunk, VideoStream& stream, std::string& error) {
    if (chunk.size < 40) {
        error = "the stream format is too short";
        return false;
    }
    const BYTE* p = &file[chunk.body];
    const std::uint32_t headerSize = le32(p);
    if (headerSize < 40 || headerSize > chunk.size) {
        error = "the stream format's header does not fit";
        return false;
    }
    stream.width = static_cast<LONG>(le32(p + 4));
    stream.height = static_cast<LONG>(le32(p + 8));
    stream.bitCount = le16(p + 14);
    stream.compression = le32(p + 16);
    std::uint32_t used = le32(p + 32);
    if (stream.bitCount == 8) {
        // A count of 0 stands for the full 256 colours, and a larger one is cut to the table's
        // size.
        if (used == 0 || used > 256) used = 256;
        // Cannot go below zero, since headerSize was checked against the chunk. A chunk of 1064
        // bytes with a 40-byte header has room for 1024 / 4 = 256 entries.
        const std::size_t available = (chunk.size - headerSize) / 4;
        // A short colour table keeps what it has; the rest is black.
        stream.palette.assign(256, RGBQUAD{0, 0, 0, 0});
        for (std::size_t i = 0; i < std::min<std::size_t>(used, available); ++i) {
            const BYTE* entry = p + headerSize + i * 4;
            stream.palette[i] = RGBQUAD{entry[0], entry[1], entry[2], 0};
        }
    }
    return true;
}

// Reads one stream's header list, whose first four bytes are the list type. The format is read
// only after a header that says video, so their order in the file counts. A list of another kind
// succeeds but leaves stream.number at -1, and load tries the next one.
bool readStreamList(const std::vector<BYTE>& file, const Chunk& list, int number, VideoStream& stream,
                    std::string& error) {
    bool video = false;
    bool formatSeen = false;
    bool fits = forEachChunk(file, list.body + 4, list.body + list.size, [&](const Chunk& chunk) {
        if (isTag(chunk.tag, "strh")) {
            if (chunk.size < 36) {
                error = "the stream header is too short";
                return false;
            }
            const BYTE* p = &file[chunk.body];
            video = isTag(p, "vids");
            if (video) {
                stream.scale = le32(p + 20);
                stream.rate = le32(p + 24);
            }
        } else if (isTag(chunk.tag, "strf") && video) {
            formatSeen = true;
            return readFormat(file, chunk, stream, error);
        }
        return true;
    });
    if (!fits) {
        if (error.empty()) error = "a stream header does not fit in its list";
        return false;
    }
    if (video && !formatSeen) {
        error = "the video stream has no format";
        return false;
    }
    if (video) stream.number = number;
    return true;
}

}  // namespace

// Drops the clip loaded before, even when the new file turns out bad. A failure at any step leaves
// no frames, so showFrame then refuses every index.
bool AviClip::load(std::vector<BYTE> file, std::string& error) {
    *this = AviClip();
    error.clear();
    if (file.size() < 12 || !isTag(&file[0], "RIFF") || !isTag(&file[8], "AVI ")) {
        error = "not an AVI file";
        return false;
    }
    const std::size_t riffSize = le32(&file[4]);
    // The size counts from byte 8, so the chunks end at 8 + riffSize. Bytes after that are
    // ignored.
    if (riffSize < 4 || riffSize > file.size() - 8) {
        error = "the file is cut short";
        return false;
    }
    VideoStream stream;
    DWORD mainMicroSeconds = 0;
    int streams = 0;
    std::size_t moviBegin = 0, moviEnd = 0;
    std::size_t indexBegin = 0, indexEnd = 0;
    bool fits = forEachChunk(file, 12, 8 + riffSize, [&](const Chunk& chunk) {
        if (isTag(chunk.tag, "LIST") && chunk.size >= 4 && isTag(&file[chunk.body], "hdrl")) {
            return forEachChunk(file, chunk.body + 4, chunk.body + chunk.size, [&](const Chunk& inner) {
                if (isTag(inner.tag, "avih")) {
                    if (inner.size < 40) {
                        error = "the main header is too short";
                        return false;
                    }
                    mainMicroSeconds = le32(&file[inner.body]);
                } else if (isTag(inner.tag, "LIST") && inner.size >= 4 && isTag(&file[inner.body], "strl")) {
                    // Every stream list takes a number, whatever its kind, because the frame
                    // chunks name their stream by this position: video after one sound stream is
                    // number 1 and has chunks tagged "01".
                    const int number = streams++;
                    if (stream.number < 0) return readStreamList(file, inner, number, stream, error);
                }
                return true;
            });
        }
        if (isTag(chunk.tag, "LIST") && chunk.size >= 4 && isTag(&file[chunk.body], "movi")) {
            moviBegin = chunk.body + 4;
            moviEnd = chunk.body + chunk.size;
        } else if (isTag(chunk.tag, "idx1")) {
            indexBegin = chunk.body;
            indexEnd = chunk.body + chunk.size;
        }
        return true;
    });
    if (!fits) {
        if (error.empty()) error = "a chunk does not fit in the file";
        return false;
    }
    if (stream.number < 0) {
        error = "the file has no video stream";
        return false;
    }
    // The order matters: the lowest 32-bit value has no positive counterpart, so it is ruled out
    // before std::abs sees it. The product is taken in 64 bits so that it cannot wrap past the
    // limit.
    if (stream.width <= 0 || stream.height == 0 || stream.height == INT32_MIN ||
        static_cast<std::uint64_t>(stream.width) * static_cast<std::uint64_t>(std::abs(stream.height)) > detail::kMostMoviePixels) {
        error = "the picture size is out of range";
        return false;
    }
    const bool rle = stream.compression == BI_RLE8 && stream.bitCount == 8;
    const bool raw = stream.compression == BI_RGB &&
                     (stream.bitCount == 8 || stream.bitCount == 24 || stream.bitCount == 32);
    if (!rle && !raw) {
        error = "the frames are neither RLE8 nor uncompressed 8, 24 or 32 bits";
        return false;
    }
    if (rle && stream.height < 0) {
        error = "an RLE8 picture cannot lie top row first";
        return false;
    }
    width_ = stream.width;
    height_ = std::abs(stream.height);
    topDown_ = stream.height < 0;
    bitCount_ = stream.bitCount;
    compression_ = stream.compression;
    palette_ = std::move(stream.palette);
    microSecondsPerFrame_ = mainMicroSeconds;
    // The main header's value wins; the stream's is used only when that is 0. A scale of 1001 and
    // a rate of 30000 give 33366 microseconds, rounded down.
    if (microSecondsPerFrame_ == 0 && stream.rate != 0)
        microSecondsPerFrame_ = static_cast<DWORD>(1000000ull * stream.scale / stream.rate);
    if (microSecondsPerFrame_ == 0) {
        error = "the file gives no frame rate";
        return false;
    }

    // The frames: "NNdb" (uncompressed) or "NNdc" chunks of the stream,
    // also inside "rec " lists.
    char wanted[2] = {static_cast<char>('0' + stream.number / 10 % 10), static_cast<char>('0' + stream.number % 10)};
    // Rows are padded to whole 4-byte units: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 =
    // 8 units, so 32 bytes.
    const std::size_t frameBytes =
        static_cast<std::size_t>((static_cast<std::uint64_t>(width_) * bitCount_ + 31) / 32 * 4) *
        static_cast<std::size_t>(height_);
    // A std::function, so that the lambda can pass itself on when it meets a "rec " list.
    std::function<bool(const Chunk&)> collect;
    collect = [&](const Chunk& chunk) {
        if (isTag(chunk.tag, "LIST")) {
            if (chunk.size >= 4 && isTag(&file[chunk.body], "rec "))
                return forEachChunk(file, chunk.body + 4, chunk.body + chunk.size, collect);
            return true;
        }
        if (chunk.tag[0] != wanted[0] || chunk.tag[1] != wanted[1] || chunk.tag[2] != 'd' ||
            (chunk.tag[3] != 'b' && chunk.tag[3] != 'c'))
            return true;
        // applyFrame copies whole rows without looking at the size again, so a short frame must be
        // refused here. An empty one is allowed and repeats the frame before.
        if (raw && chunk.size != 0 && chunk.size < frameBytes) {
            error = "an uncompressed frame is shorter than its picture";
            return false;
        }
        // Only the place in the file is kept, which stays right when the bytes move to file_. The
        // key flag is settled below.
        frames_.push_back(Frame{chunk.body, chunk.size, false});
        return true;
    };
    if (moviEnd == 0 || !forEachChunk(file, moviBegin, moviEnd, collect)) {
        if (error.empty()) error = moviEnd == 0 ? "the file has no frames" : "a frame does not fit in the file";
        frames_.clear();
        return false;
    }
    if (frames_.empty()) {
        error = "the file has no frames";
        return false;
    }

    // Key frames from the index, when it lists this stream's frames; else
    // only the first frame starts the picture afresh.
    std::size_t listed = 0;
    // Entries are 16 bytes and are paired with the frames by order alone, not by their offsets.
    // Counting goes on past the last frame so that an index with too many entries is noticed as
    // well.
    for (std::size_t at = indexBegin; at + 16 <= indexEnd; at += 16) {
        const BYTE* entry = &file[at];
        if (entry[0] != wanted[0] || entry[1] != wanted[1] || entry[2] != 'd') continue;
        if (listed < frames_.size()) frames_[listed].key = (le32(entry + 4) & 0x10) != 0;
        ++listed;
    }
    // With 3 frames and 2 entries there is no telling which flag belongs to which frame, so none
    // is used. A file without an index also ends up here.
    if (listed != frames_.size())
        for (Frame& frame : frames_) frame.key = false;
    // An uncompressed frame covers the whole picture, so each one that has data is a key frame
    // whatever the index says.
    if (raw)
        for (Frame& frame : frames_) frame.key = frame.size != 0;
    // The search backwards in showFrame relies on this to find a start.
    frames_[0].key = true;

    file_ = std::move(file);
    const std::size_t pixels = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    // Only the buffer that fits the bit depth gets a size; the other stays empty.
    if (bitCount_ == 8) indexes_.assign(pixels, 0);
    else colours_.assign(pixels, 0);
    picture_.assign(pixels, 0);
    return true;
}

// Draws one frame over what the working buffer holds, so the frames it builds on must have been
// applied before. The index must be in range.
bool AviClip::applyFrame(DWORD index) {
    const Frame& frame = frames_[index];
    if (frame.size == 0) return true;  // an empty chunk repeats the frame before
    const BYTE* data = &file_[frame.offset];
    if (compression_ == BI_RLE8) return decodeRle8(data, frame.size, indexes_.data(), width_, height_);
    const std::size_t stride = static_cast<std::size_t>((static_cast<std::uint64_t>(width_) * bitCount_ + 31) / 32 * 4);
    for (LONG y = 0; y < height_; ++y) {
        const BYTE* row = data + stride * static_cast<std::size_t>(y);
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
        if (bitCount_ == 8) {
            std::memcpy(&indexes_[at], row, static_cast<std::size_t>(width_));
            continue;
        }
        const int step = bitCount_ / 8;
        for (LONG x = 0; x < width_; ++x) {
            const BYTE* p = row + static_cast<std::size_t>(x) * step;
            // Stored as blue, green, red, which gives 0x00RRGGBB. The fourth byte of a 32-bit
            // pixel is skipped.
            colours_[at + static_cast<std::size_t>(x)] = p[0] | (p[1] << 8) | (p[2] << 16);
        }
    }
    return true;
}

void AviClip::toPicture() {
    for (LONG y = 0; y < height_; ++y) {
        // The working buffer keeps the file's row order, as later frames draw on it. For a
        // bottom-up picture of 4 rows, row 0 comes from row 3.
        const LONG source = topDown_ ? y : height_ - 1 - y;
        const std::size_t from = static_cast<std::size_t>(source) * static_cast<std::size_t>(width_);
        DWORD* to = &picture_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)];
        for (LONG x = 0; x < width_; ++x) {
            if (bitCount_ == 8) {
                // The palette was filled to 256 entries in load, so every byte value finds a
                // colour.
                const RGBQUAD& c = palette_[indexes_[from + static_cast<std::size_t>(x)]];
                to[x] = c.rgbBlue | (c.rgbGreen << 8) | (c.rgbRed << 16);
            } else {
                to[x] = colours_[from + static_cast<std::size_t>(x)];
            }
        }
    }
}

bool AviClip::showFrame(DWORD index) {
    if (index >= frames_.size()) return false;
    DWORD start = index;
    if (current_ >= 0 && static_cast<DWORD>(current_) <= index) {
        // From frame 5 to frame 9 this applies 6 to 9, or only 8 and 9 when 8 is a key frame.
        // Asking for the current frame again applies nothing and just rebuilds the picture.
        start = static_cast<DWORD>(current_) + 1;
        // A key frame on the way starts afresh there.
        for (DWORD k = index; k >= start && k > 0; --k)
            if (frames_[k].key) {
                start = k;
                break;
            }
    } else {
        while (start > 0 && !frames_[start].key) --start;
        // Going back, or starting anew, must not let pixels of a later frame show through where an
        // RLE8 frame skips them.
        std::fill(indexes_.begin(), indexes_.end(), 0);
        std::fill(colours_.begin(), colours_.end(), 0);
    }
    for (DWORD k = start; k <= index; ++k) {
        if (!applyFrame(k)) {
            // The buffer may be half drawn, so the next call has to start again from a key frame.
            // The picture shown before stays as it was.
            current_ = -1;
            return false;
        }
        current_ = static_cast<long>(k);
    }
    toPicture();
    return true;
}

bool AviClip::decodeRle8(const BYTE* data, std::size_t size, BYTE* pixels, LONG width, LONG height) {
    std::size_t at = 0;
    LONG x = 0, y = 0;
    // Both bytes of a pair must be there, which also keeps `size - at` from going below zero after
    // the step.
    while (at + 1 < size) {
        const BYTE count = data[at];
        const BYTE value = data[at + 1];
        at += 2;
        // The pair 5, 7 writes five pixels of index 7. A run may end exactly at the right edge but
        // never goes on in the next row.
        if (count > 0) {
            // A run of one index.
            if (y >= height || count > width - x) return false;
            std::memset(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x),
                        value, count);
            x += count;
            continue;
        }
        switch (value) {
        case 0:  // end of the row
            x = 0;
            // y may reach height here, as the end mark can follow the last row; the writes check
            // it.
            ++y;
            break;
        case 1:  // end of the picture
            return true;
        case 2: {  // move right and up
            if (size - at < 2) return false;
            const LONG dx = data[at], dy = data[at + 1];
            at += 2;
            // Skipped pixels keep what the frame before left. With height 4 and y at 3, a dy of 1
            // passes only with a dx of 0, since there is no row to move along.
            if (dx > width - x || dy > height - y || (dy == height - y && dx > 0)) return false;
            x += dx;
            y += dy;
            break;
        }
        default: {  // that many indexes as they stand, padded to an even length
            const std::size_t literal = value;
            if (y >= height || static_cast<LONG>(literal) > width - x || size - at < literal) return false;
            std::memcpy(pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x),
                        data + at, literal);
            x += static_cast<LONG>(literal);
            // Three indexes take four bytes. If the last padding byte is missing, `at` ends one
            // past the size and the loop stops.
            at += literal + (literal & 1);
            break;
        }
        }
    }
    // Data that ends without its end mark ends the picture there.
    return true;
}

}  // namespace platform
