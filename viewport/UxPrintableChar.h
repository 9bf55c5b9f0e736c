// UxPrintableChar: one character prepared for timed printing: its code, its
// cell (the glyph cell with the class-wide cell margins around it) and the
// character image the print area draws later.
//
// The image holds cy rows of (cx + 3) & ~3 bytes, top row first. Without
// outline each byte is a coverage level 0..16. Outlined images are twice
// that size: the first half holds the outlined values (a level v as
// v + 127, the ring around the glyph as its strength 1..15), the second
// half the plain levels they were made from. Images grow in steps of 1024
// bytes and are reused, zeroed, while they are large enough.
#pragma once

#include <cstddef>

#include "foundation/FCRect.h"
#include "platform/gdi/Font.h"
#include "platform/kernel/Types.h"

class FCOutlineTextMetrics;
class FCPrintArea;

class UxPrintableChar {
public:
    // Bit of the state word: a blank character (a space or a glyph without
    // pixels) has no image.
    static constexpr pf::DWORD kBlank = 0x40000000;
    // Bit of the state word: a character wider than the empty line it
    // starts; it is drawn there anyway, cut to the area.
    static constexpr pf::DWORD kOverwide = 0x1;

    // The glyph cell margins every character cell is enlarged by, the same
    // for all characters (2 each at start).
    struct Margins {
        int top = 2;
        int left = 2;
        int bottom = 2;
        int right = 2;
    };
    static Margins cellMargins();
    // The identity transformation the glyph calls are made with.
    static const pf::MAT2& identityTransform();
    static void setCellMargins(int top, int left, int bottom, int right);

    UxPrintableChar() = default;
    ~UxPrintableChar();

    UxPrintableChar(const UxPrintableChar&) = delete;
    UxPrintableChar& operator=(const UxPrintableChar&) = delete;

    // Lists find a character by identity.
    bool operator==(const UxPrintableChar& other) const { return this == &other; }

    // Builds the image of a character code of the active code page in the
    // area's font, for a direction code (1, 2, 4, 8) and a glyph format
    // (GGO_GRAY4_BITMAP or GGO_BITMAP), inside the area's drawing context.
    // False, with the code 0, when the glyph cannot be had or the image not
    // allocated.
    bool build(FCPrintArea& area, int code, int direction, pf::UINT format, const FCOutlineTextMetrics& metrics);
    // The same cell without an image.
    bool measure(FCPrintArea& area, int code, int direction, pf::UINT format, const FCOutlineTextMetrics& metrics);
    // Moves a point by the character's advance in the direction.
    void advance(FCPoint& point, int direction) const;

    // Decorations of a freshly built image: the side decorations, the
    // outline ring (into outlined when given) and the dotted side line.
    void decorate(FCPrintArea& area, int direction, pf::BYTE* plain, pf::BYTE* outlined, const FCSize& cell);

    int getCode() const { return code_; }
    void setCode(int code) { code_ = code; }
    bool isLineFeed() const { return code_ == '\n'; }
    bool isBlank() const { return (state_ & kBlank) != 0; }
    void setBlank(bool on) { state_ = on ? (state_ | kBlank) : (state_ & ~kBlank); }
    bool isOverwide() const { return (state_ & kOverwide) != 0; }
    void setOverwide(bool on) { state_ = on ? (state_ | kOverwide) : (state_ & ~kOverwide); }
    pf::DWORD getState() const { return state_; }
    const FCSize& getCellSize() const { return cell_; }
    // The image (the outlined half first when outlined), its row pitch and
    // its rows.
    const pf::BYTE* getImage() const { return image_; }
    int getPitch() const { return (cell_.width + 3) & ~3; }
    int getRows() const { return cell_.height; }
    std::size_t getCapacity() const { return capacity_; }
    // The advance: the cell less the margins across (width) and down
    // (height).
    int advanceWidth() const;
    int advanceHeight() const;

    void freeImage();
    // Frees an image whose capacity exceeds the limit (a limit below 0:
    // none).
    void trimImage(int limit);

private:
    // The glyph's cell and its box in the image, from the glyph metrics.
    struct Layout;
    // Steps 1, 2 and 4 of build and measure: the glyph metrics, the blank
    // case and the cell and box. False when the glyph cannot be had; blank
    // set when it has no pixels.
    bool layout(FCPrintArea& area, pf::HDC dc, int code, int direction, pf::UINT format,
                const FCOutlineTextMetrics& metrics, Layout& out, pf::DWORD* bitmapSize);
    // An image of at least bytes, zeroed; false when it cannot be had.
    bool reserveImage(std::size_t bytes);

    int code_ = 0;
    FCSize cell_;
    pf::BYTE* image_ = nullptr;
    std::size_t capacity_ = 0;
    pf::DWORD state_ = 0;
};

// The outline ring of a plain image: every level v > 0 becomes v + 127, a
// level 0 becomes m − 1 (0 when m is 0), m being the strongest of the four
// orthogonal neighbours at full and the four diagonal ones at half level.
// An image of one row only gets the first step.
void makeOutlineImage(const pf::BYTE* plain, pf::BYTE* out, int pitch, int rows);

// The side decorations of the area's decoration kind (2 line, 4 dotted
// line, 6 a 3 × 3 dot, 8 a 2 × 2 dot) into an image of the cell with a row
// pitch, at values from base; nothing unless one of the area's binding bits
// 16..23 is set.
void drawDecorations(const FCPrintArea& area, int direction, pf::BYTE* image, int pitch, int base, bool outlined,
                     const FCSize& cell);
