// UxGyuImage: reads and writes GYU pictures (surface/UxGyuHeader.h gives the
// header). Behind the header lie:
//   - the colour block: the DIB pixel array (rows of (bits per pixel / 8) ×
//     width bytes padded to 4, bottom-up) in the payload mode's form: raw,
//     the LZSS stream (FCCompress mode 0) or the LZSS2 stream (mode 3); a
//     compressed block with a key other than −1 is scrambled as well;
//   - with flag 0x1: the alpha block, the LZSS stream of an 8-bit pixel
//     array of the same size (rows of width bytes padded to 4), never
//     scrambled;
//   - with text type 1 or 2: the 1024-byte text block, never scrambled.
//     Type 1 is a NUL-terminated text; type 2 the record of two numbers as
//     4 lowercase hexadecimal digits each, "00000000", and the text.
//
// Decoding gives packed DIBs (one heap block: the 40-byte header, the
// colour table, the pixels) that FCDib adopts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/UxStaticRandom.h"
#include "platform/kernel/Types.h"
#include "surface/UxGyuHeader.h"

class FCDib;
class FCFile;
class FCString;
class FCVSurface;
class FCVSurface24;

// What setTextFrom stores: a type (1 plain text, 2 text record), the two
// numbers of a record, and the source with its length and the offset it
// goes to in the block.
struct GyuTextDescriptor {
    int type = 0;
    int first = 255;
    int second = 0;
    int length = 0;
    int offset = 0;
    const char* source = nullptr;
};

class UxGyuImage : public UxGyuHeader {
public:
    // Options of saveSurface.
    static constexpr int kSaveSecondKeyForm = 0x100;  // LZSS with the second key form
    static constexpr int kSaveLzss2 = 0x70;           // any of these bits: LZSS2
    static constexpr int kSaveAlphaValues = 0x80;     // the alpha plane holds 0..255

    // Keys the writer stores carry this tag bit in the first (default) key
    // form and not in the second.
    static constexpr pf::DWORD kKeyTag = 0x40000000;

    UxGyuImage();
    ~UxGyuImage();

    UxGyuImage(const UxGyuImage&) = delete;
    UxGyuImage& operator=(const UxGyuImage&) = delete;

    // Whether the file's next 4 bytes are the magic; the position stays.
    static bool isGyu(FCFile& file);

    // Reads one picture at the file's position: header, colour table and
    // blocks. A stored key of 0 takes the caller's key and sets flag
    // 0x1000. Every size and count is measured against what the file still
    // holds before anything is allocated. False, the image empty and the
    // file back where it was, when the file holds no GYU picture there or
    // one that is cut short.
    bool read(FCFile& file, pf::LONG callerKey);

    // The key a decode unscrambles the colour block with: kOwnKey, the
    // picture's own (after read, a stored 0 has become the caller's key), or
    // a key given for that call alone.
    using DecodeKey = std::optional<pf::LONG>;
    static constexpr DecodeKey kOwnKey{};

    // The colour picture as a packed DIB in a new heap block, which the
    // caller frees with FCHeap::free; its size in *size when asked. An
    // image without a picture gives the header and colour table alone (no
    // pixels). Null when the picture cannot be decoded: a depth other than
    // 8, 24 or 32, a height of 0, a colour block too short for the pixels
    // (raw) or that could never expand to them, or a stream that does not
    // decode into them. Out of memory: NotEnoughMemoryException.
    pf::BYTE* decode(DecodeKey key, std::size_t* size = nullptr);
    // The same with the key as a number, 0 standing for the picture's own.
    pf::BYTE* decode(pf::LONG key, std::size_t* size = nullptr) { return decode(numberKey(key), size); }
    // The alpha plane as a packed 8-bit DIB with a grey ramp, or null
    // without an alpha block or when it cannot be decoded. The image's own
    // colour table is left as it is.
    pf::BYTE* decodeAlpha(std::size_t* size = nullptr);
    // decode or decodeAlpha handed to the DIB; true when it has pixels (the
    // DIB is released otherwise).
    bool decodeToDib(FCDib& dib, DecodeKey key);
    bool decodeToDib(FCDib& dib, pf::LONG key) { return decodeToDib(dib, numberKey(key)); }
    bool decodeAlphaToDib(FCDib& dib);
    // Colour, then alpha when the colour picture was produced; the colour
    // result.
    bool decodeBoth(FCDib& color, FCDib& alpha, DecodeKey key);
    bool decodeBoth(FCDib& color, FCDib& alpha, pf::LONG key) { return decodeBoth(color, alpha, numberKey(key)); }

    // Builds header and colour block from a DIB of 8, 24 or 32 bits with
    // pixels. Key −1 stores the pixels unscrambled; 0 draws a key from the
    // image's generator; any other value is the key. Payload modes:
    // kPayloadLzss and kPayloadLzssAlt (LZSS), kPayloadLzss2 (LZSS2),
    // kPayloadRaw (the pixels as they are). Pixels that do not shrink are
    // stored raw; raw blocks and blocks under 256 bytes are stored with key
    // −1. False, and no colour block, for any other DIB or mode.
    bool encode(const FCDib& dib, pf::LONG key, pf::DWORD payloadMode);
    // encode of the colour DIB, then the alpha DIB (8 bits, the colour
    // DIB's width and height) as the alpha block. False when either
    // cannot be stored.
    bool encodeWithAlpha(const FCDib& color, const FCDib& alpha, pf::LONG key, pf::DWORD payloadMode,
                         bool fullRange);
    // The other image's 8-bit picture (of this image's width and height) as
    // this image's alpha block, always as an LZSS stream, with flag bits 0-1
    // set to 3 (full range) or 1.
    bool setAlphaFrom(UxGyuImage& other, bool fullRange);
    // Loads the picture files as FCDibs and encodes them.
    bool encodeFile(const char* path, pf::LONG key, pf::DWORD payloadMode);
    bool encodeFilesWithAlpha(const char* path, const char* alphaPath, pf::LONG key, pf::DWORD payloadMode);
    // Makes the next encode use the second key form (flag 0x4000).
    void setSecondKeyForm(bool on);

    // Header, colour table, colour block, alpha block (when flagged) and
    // text block (when its type has a size), at the file's position.
    void write(FCFile& file) const;
    // The same bytes as a whole file, written under a temporary name and
    // renamed over the path; CannotWriteException with the path when that
    // fails.
    void writeFile(const char* path) const;
    // What write writes.
    std::vector<pf::BYTE> bytes() const;

    // Sets the text type and its block (see the header comment): false
    // unless the image holds a picture with colour data. A block of the
    // new type's size is kept or made and zeroed; the source is copied at
    // the offset when it fits (true), else the block stays zeroed (false).
    bool setText(const void* source, int length, int offset, int type);
    // The type-2 record of the numbers (their last 4 hexadecimal digits)
    // and the text, NUL included, at offset 0.
    bool setTextRecord(int first, int second, const char* text);
    // From a descriptor: type 2 as setTextRecord, others as setText with
    // the length cut to the block. False for a type without a block or no
    // source.
    bool setTextFrom(const GyuTextDescriptor& descriptor);
    // Into the text block at the offset; null without a block or past it.
    pf::BYTE* getTextPointer(int offset) const;
    // Type 1: 255, 0 and the text; type 2: the record's numbers and text.
    // False without a NUL-terminated text.
    bool getTextInfo(int& first, int& second, FCString& text) const;

    // Whether the header describes a picture that its colour block can
    // hold: 8, 24 or 32 bits, a width of 1 or more, a height other than 0,
    // and no more pixel bytes than the block can expand to.
    bool hasCredibleSize() const;
    // The size of the striped stand-in for a picture whose key is missing:
    // the header's width and height, 320 and 240 where they are 0 or
    // negative; 320 × 240 when that would be more pixels than the colour
    // block could ever hold.
    void standInSize(int& width, int& height) const;

    // Frees the three blocks, sets both sizes to 0 and clears flag 0x1000.
    void freeData();

    const pf::BYTE* getColorData() const { return colorData_; }
    const pf::BYTE* getAlphaData() const { return alphaData_; }
    const pf::BYTE* getTextBlock() const { return textBlock_; }
    // The generator that draws new keys; the batch conversion advances it.
    UxStaticRandom& getRandom() { return random_; }

    // Saving surfaces (true when a file was written). Options: kSave...
    // bits; without kSaveSecondKeyForm and kSaveLzss2 the mode is LZSS.
    // With an alpha surface its bytes become the alpha block. Nothing is
    // written for a null surface or a path that names a folder.
    static bool saveSurface(const FCVSurface24* surface, const FCVSurface* alpha, const char* path, pf::LONG key,
                            int options, const GyuTextDescriptor* text);
    static bool saveSurface8(const FCVSurface* surface, const FCVSurface* alpha, const char* path, pf::LONG key,
                             int options, const GyuTextDescriptor* text);
    // With a text of a positive length: a plain-text block of at most 1024
    // bytes of it.
    static bool saveSurfaceWithText(const FCVSurface24* surface, const FCVSurface* alpha, const char* path,
                                    pf::LONG key, int options, const char* text, int textLength);
    static bool saveSurface8WithText(const FCVSurface* surface, const FCVSurface* alpha, const char* path,
                                     pf::LONG key, int options, const char* text, int textLength);

private:
    // A key given as a number: 0 the picture's own.
    static DecodeKey numberKey(pf::LONG key) { return key == 0 ? kOwnKey : DecodeKey(key); }
    // The scramble exchanges this many byte pairs of the colour block,
    // whatever its size; writer and reader draw the same pairs.
    static constexpr int kScramblePairs = 32;
    // The replacement key (tagged as below) for one that would come out as
    // 0 or −1. Readers take keys as they are.
    static constexpr pf::DWORD kReplacementKey = 0x1A3C0F96;
    static pf::LONG normalizeKey(pf::LONG key, bool secondForm);

    using ScramblePairs = std::array<std::pair<pf::DWORD, pf::DWORD>, kScramblePairs>;
    // The pairs of the key over the colour block.
    ScramblePairs drawPairs(pf::LONG key);
    // Exchanges the pairs, first to last (unscramble) or last to first
    // (scramble).
    void exchange(const ScramblePairs& pairs, bool lastFirst);
    // Expands the colour block into out (capacity bytes) by the payload
    // mode, unscrambling it for the call with a key other than −1. False
    // when the stream does not decode.
    bool expandColor(pf::BYTE* out, std::size_t capacity, pf::LONG key);
    // The stored block as an LZSS stream (never raw) into alphaData_.
    bool storeAlphaStream(const pf::BYTE* pixels, std::size_t size);
    // A new heap copy of size bytes; null for 0 bytes.
    static pf::BYTE* copyBlock(const pf::BYTE* data, std::size_t size);
    // The packed DIB block of the picture's width and height: the header
    // (bitCount bits, the compression, pixelBytes as the image size, the
    // table's entries as the colours used) and the table, room for
    // pixelBytes.
    pf::BYTE* newPackedDib(int bitCount, pf::DWORD compression, const UxColorTable& table, std::size_t pixelBytes,
                           std::size_t& size) const;

    pf::BYTE* colorData_ = nullptr;
    pf::BYTE* alphaData_ = nullptr;
    pf::BYTE* textBlock_ = nullptr;
    UxStaticRandom random_;
};

// Reads a type-2 text record: false when it is shorter than 16 characters;
// else characters 0-3 and 4-7 are hexadecimal numbers and the text follows
// character 16.
bool parseTextRecord(const char* record, int& first, int& second, FCString& text);

// Reads the picture at the file's position and copies its text block from
// the offset, at most capacity bytes. Returns the bytes copied: 0 without a
// block or when the offset lies past it.
int readGyuText(FCFile& file, pf::LONG key, void* destination, int capacity, int offset);
// The same for a file by name, when it exists.
int readGyuText(const char* path, pf::LONG key, void* destination, int capacity, int offset);
