// The drawing sub-commands of the extended command: digits from a digit
// strip, a picture copied into a layer, a filled rectangle, the temporary
// print area, a layer composed at the game's size, and the item
// acquisition, string clean-up and picture check codes.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "adv/sound/UxSystemSEGuard.h"
#include "adv/stage/UxFilterParams.h"
#include "adv/state/LocalHolder.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/FCMessageTable.h"
#include "foundation/FCRect.h"
#include "foundation/FCXList.h"
#include "foundation/LittleEndian.h"
#include "foundation/UxZpw.h"
#include "host/FCSCObjects.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "message/PelorinPrintManager.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

// The digits' flags: the strip's palette into the layer, the cells' alpha
// as well, the target cleared first; the colour key in bits 8 and 9, the
// fill cell in bits 16 to 23, the drawing mode in bits 24 to 31.
constexpr pf::ULONG kDigitsPalette = 0x1;
constexpr pf::ULONG kDigitsAlpha = 0x2;
constexpr pf::ULONG kDigitsClear = 0x8000;
constexpr pf::ULONG kDigitsKeyMask = 0x300;
constexpr pf::ULONG kDigitsKeyZero = 0x100;
constexpr pf::ULONG kDigitsKeyTopLeft = 0x200;
// The fill cell is an unsigned byte, 0 to 255, while the mode above it is read as a signed one,
// see vantrelDigits.
constexpr int kDigitsFillShift = 16;
constexpr int kDigitsModeShift = 24;
// The settings file with the game's version, and its key.
constexpr char kDigitsVersionFile[] = "version";
constexpr char kDigitsVersionKey[] = "APP";

// The picture's flags: its palette into the layer, its alpha as well, the
// picture in full colour, the picture named by a file, no redraw.
constexpr pf::ULONG kPicturePalette = 0x1;
constexpr pf::ULONG kPictureAlpha = 0x2;
constexpr pf::ULONG kPictureFullColour = 0x10;
constexpr pf::ULONG kPictureByFile = 0x80;
constexpr pf::ULONG kPictureNoRedraw = 0x8000;

// The fill's flags: the colour's low byte into the pixels, the colour into
// the alpha plane, no redraw.
constexpr pf::ULONG kFillPixels = 0x1;
constexpr pf::ULONG kFillAlpha = 0x2;
constexpr pf::ULONG kFillNoRedraw = 0x80000000;

// The alpha plane of the source's block copied byte for byte into the
// target's, when both have one.
void vantrelCopyAlpha(const FCVSurface& source, UxLayerSurface& target, int dx, int dy, int sx, int sy, int w,
                      int h) {
    // The source decides first: without an alpha plane nothing is touched. A full-colour target
    // takes the plane through its FCVSurface24, another layer through the alpha surface it holds
    // itself, and a layer with neither is left as it is.
    FCVSurface* from = source.getAlphaSurface();
    if (from == nullptr) return;
    if (FCVSurface24* full = target.surface24()) {
        source.copyAlphaTo(*full, dx, dy, sx, sy, w, h);
        return;
    }
    // The copy runs without a colour key because alpha bytes of 0 have to overwrite the target's
    // as well.
    if (FCVSurface* to = target.alphaSurface()) from->blt(*to, dx, dy, sx, sy, w, h, FCVSurface::kNoKey);
}

// The decimal digits of the value, the first first.
void vantrelAppendDigits(std::vector<int>& out, long long value) {
    // The sign is dropped, as the result is a row of digit cells. The parameter is wider than the
    // int values passed in, so even the lowest int can be negated here. For example -120 gives 1,
    // 2, 0, and 0 gives a single 0.
    if (value < 0) value = -value;
    for (char c : std::to_string(value)) out.push_back(c - '0');
}

}  // namespace

// Turns the script's list into cell numbers, with entries parted by dots, blanks or tabs. A plain
// number becomes one cell as it stands, while the value of an "@" expression and the "$v" version
// are split into decimal digits: "12.@12" gives 12, 1, 2. That lets a plain entry reach cells past
// 9, such as a sign or a separator on the strip.
std::vector<int> PelorinSystem::vantrelDigitList(const FCString& list, LocalHolder& holder) {
    std::vector<int> out;
    const std::string text = list.getText();
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find_first_of(". \t", at);
        const std::string token = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        // Two separators in a row, or one at the start, leave an empty token; it adds no cell, and
        // the token[0] tests below need at least one character.
        if (token.empty()) continue;
        if (token[0] == '@') {
            FCString expression(token.c_str() + 1);
            vantrelAppendDigits(out, calcExpression(expression, holder));
        } else if (token[0] == '$') {
            // A "$" entry with another letter, or with none, is dropped without adding a cell.
            if (token.size() < 2 || (token[1] != 'v' && token[1] != 'V')) continue;
            // The default stands when the settings file doesn't exist; a file without the key
            // leads back to it below.
            int version = kVantrelDefaultVersion;
            FCString path(getGameFolder().getText());
            path.append(kDigitsVersionFile);
            if (FCFileUty::exists(path.getText())) {
                UxZpw settings;
                settings.load(path.getText());
                settings.flags = 0;
                // After a failed read the default is set again, so the digits don't depend on what
                // getInt left in the variable.
                if (!settings.getInt(version, kDigitsVersionKey)) version = kVantrelDefaultVersion;
            }
            vantrelAppendDigits(out, version);
        } else {
            out.push_back(FCString(token.c_str()).toInt());
        }
    }
    return out;
}

// Draws a list of numbers with cells cut from one strip picture. The fields are layer, x, y, strip
// file, cell count, flags and the list. Parsing and loading come first and the viewport is locked
// last, so a bad field or a strip that can't be loaded ends the command before anything on screen
// has changed.
void PelorinSystem::vantrelDigits(FCString* p, LocalHolder& holder) {
    const int layer = cmdLid2lid(calcExpression(p[0], holder));
    const int x = calcExpression(p[1], holder);
    const int y = calcExpression(p[2], holder);
    const int cells = p[4].toInt();
    // The count is the divisor for the cell width further down, so 0 has to be turned away here.
    if (cells < 1) return;
    const pf::ULONG flags = p[5].toULong();
    const pf::ULONG keyBits = flags & kDigitsKeyMask;
    // The two key bits are compared as a pair: 0x100 gives key 0, 0x200 gives -1 for the top left
    // pixel, and neither or both of them draw without a key.
    const int key = keyBits == kDigitsKeyZero ? 0 : keyBits == kDigitsKeyTopLeft ? -1 : FCVSurface::kNoKey;
    const std::vector<int> list = vantrelDigitList(p[6], holder);
    if (list.empty()) return;
    FCString file;
    if (!scriptReadFile(p[3].getText(), file) || !FCFileUty::exists(file.getText())) return;
    FCVSurface strip;
    try {
        strip.loadFile(file.getText(), nullptr, 0);
    } catch (const Diagnostic&) {
        return;
    }
    // The division drops the remainder: a strip 105 wide with 10 cells gives cells of 10, and the
    // last 5 columns are not part of any valid cell. A strip narrower than its cell count gives 0
    // and ends the command.
    const int cellW = strip.getWidth() / cells;
    const int cellH = strip.getHeight();
    if (cellW < 1 || cellH < 1) return;

    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr) return;
    // Held to the end of the method, since the surfaces fetched next belong to the viewport and
    // are drawn into and redrawn under the same lock.
    FCLock hold(viewport->getViewportLock());
    UxLayerSurface* target = nullptr;
    FCVSurface24* back = nullptr;
    // Layer -1 stands for the viewport's own surface. From here on exactly one of back and target
    // is set, and the drawing loop and the redraw choose their path by that.
    if (layer == -1) {
        back = &viewport->getSurface();
    } else {
        target = view()->getLayerSurface(layer);
        if (target == nullptr) return;
    }
    const bool alpha = (flags & kDigitsAlpha) != 0;
    if ((flags & kDigitsClear) != 0) {
        if (back != nullptr) back->fill(0);
        if (target != nullptr) {
            target->fill(0, nullptr, nullptr);
            // The layer's alpha is cleared only if the digits bring alpha of their own and the
            // layer has a plane for it; otherwise the old alpha values stay.
            if (alpha && strip.getAlphaSurface() != nullptr && target->hasAlpha()) target->fillAlpha(0, nullptr);
        }
    }
    // Only a layer can take the strip's palette; the viewport's surface is full colour and ignores
    // the flag.
    if (target != nullptr && (flags & kDigitsPalette) != 0) target->setPaletteFromSurface(strip, 0, 256);

    // The cells and where they go: from x to the right in list order, or
    // from x to the left from the last entry on; a fixed count of cells
    // shows the fill cell where the list runs out.
    const int mode = static_cast<int>(flags) >> kDigitsModeShift;
    const int fillCell = static_cast<int>((flags >> kDigitsFillShift) & 0xFF);
    const int count = static_cast<int>(list.size());
    // Modes up to 1 draw as many cells as the list has, a larger mode draws exactly that many.
    // With mode 5, the list 4, 2, fill cell 0, x = 100 and cells 10 wide, the 2 goes to 100, the 4
    // to 90 and the fill cell to 80, 70 and 60. A list longer than the mode loses its first
    // entries, which are the leading digits.
    const int drawn = mode <= 1 ? count : mode;
    FCRect touched;
    for (int k = 0; k < drawn; ++k) {
        int cell = 0;
        int cellX = 0;
        if (mode <= 0) {
            cell = list[k];
            cellX = x + k * cellW;
        } else {
            // Counting back from the last entry keeps the final digit at x however long the number
            // is; a negative entry means the list has run out.
            const int entry = count - 1 - k;
            cell = entry >= 0 ? list[entry] : fillCell;
            cellX = x - k * cellW;
        }
        // The entry is used directly as the cell's index on the strip, so entry 3 with cells 10
        // wide reads from column 30.
        const int sx = cell * cellW;
        if (back != nullptr) {
            strip.blt(*back, cellX, y, sx, 0, cellW, cellH, key);
            if (alpha) strip.copyAlphaTo(*back, cellX, y, sx, 0, cellW, cellH);
        } else {
            strip.blt(*target, cellX, y, sx, 0, cellW, cellH, key);
            if (alpha) vantrelCopyAlpha(strip, *target, cellX, y, sx, 0, cellW, cellH);
        }
        // Grows to the box around all drawn cells; the viewport's surface is invalidated by this
        // box, whereas a layer is redrawn through its own number.
        touched.unite(FCRect(cellX, y, cellX + cellW, y + cellH));
    }
    if (back != nullptr)
        viewport->invalidate(&touched, false);
    else
        viewport->redrawLayerArea(layer, true);
}

// Copies a picture, or its top left part, into an existing layer. The fields are condition, flags,
// layer, x, y, width, height and the picture, which is a file name or an expression for a picture
// number depending on kPictureByFile. The picture is loaded into a local surface before the
// viewport is locked, so a failed load leaves the layer alone.
void PelorinSystem::vantrelPicture(FCString* p, LocalHolder& holder) {
    if (!liteCheckCondition(p[0], holder)) return;
    const pf::ULONG flags = p[1].toULong();
    const int layer = cmdLid2lid(calcExpression(p[2], holder));
    const int x = calcExpression(p[3], holder);
    const int y = calcExpression(p[4], holder);
    int w = calcExpression(p[5], holder);
    int h = calcExpression(p[6], holder);
    FCString file;
    // Stays 0 for a picture named by file; a numbered picture gets its value from dk with the same
    // number that made the file name.
    pf::LONG key = 0;
    if ((flags & kPictureByFile) != 0) {
        if (!scriptReadFile(p[7].getText(), file) || !FCFileUty::exists(file.getText())) return;
    } else {
        const int id = calcExpression(p[7], holder);
        createCgFilename(file, id);
        if (!FCFileUty::exists(file.getText())) return;
        key = static_cast<pf::LONG>(dk(id, 0));
    }
    UxLayerSurface picture;
    try {
        // The kind asked for here settles which of the two copy branches below runs: an 8-bit
        // picture goes through surface8, a full-colour one through surface24.
        const int kind = (flags & kPictureFullColour) != 0 ? UxLayerSurface::k32Bit : UxLayerSurface::k8Bit;
        if (!picture.load(kind, file.getText(), 0, key, nullptr)) return;
    } catch (const Diagnostic&) {
        return;
    }
    // Sizes below 1 mean the picture's own. They can be filled in only now, as the size isn't
    // known before the load.
    if (w < 1) w = picture.width();
    if (h < 1) h = picture.height();

    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr) return;
    FCLock hold(viewport->getViewportLock());
    UxLayerSurface* target = view()->getLayerSurface(layer);
    if (target == nullptr) return;
    // Replaces all 256 entries, so pixels already in the layer change colour along with the new
    // ones.
    if ((flags & kPicturePalette) != 0) target->setPaletteFromLayer(picture, 0, 256);
    // The source corner is fixed at (0, 0) in both branches, so a smaller width or height crops
    // the picture at its right and bottom.
    if (FCVSurface* small = picture.surface8()) {
        small->bltOpaque(*target, x, y, 0, 0, w, h);
        if ((flags & kPictureAlpha) != 0) vantrelCopyAlpha(*small, *target, x, y, 0, 0, w, h);
    } else if (FCVSurface24* full = picture.surface24()) {
        full->copyToLayer(*target, x, y, 0, 0, w, h);
        FCVSurface* from = full->getAlphaSurface();
        // Where the target's alpha is found depends on the target, not on the picture: a
        // full-colour layer keeps it with its FCVSurface24, another one in the layer surface. The
        // copy needs a plane on both sides.
        FCVSurface* to = target->surface24() != nullptr ? target->surface24()->getAlphaSurface() : target->alphaSurface();
        if ((flags & kPictureAlpha) != 0 && from != nullptr && to != nullptr)
            from->blt(*to, x, y, 0, 0, w, h, FCVSurface::kNoKey);
    }
    // With the flag set the new pixels are in the layer, but no redraw is asked for here.
    if ((flags & kPictureNoRedraw) == 0) viewport->redrawLayerArea(layer, true);
}

// Fills a rectangle of an existing layer with one value. The fields are condition, flags, layer,
// x, y, width, height and colour. Pixels and alpha have separate flags, so either can be filled
// without touching the other, and with neither flag the command just redraws.
void PelorinSystem::vantrelFill(FCString* p, LocalHolder& holder) {
    if (!liteCheckCondition(p[0], holder)) return;
    const pf::ULONG flags = p[1].toULong();
    const int layer = cmdLid2lid(calcExpression(p[2], holder));
    const int x = calcExpression(p[3], holder);
    const int y = calcExpression(p[4], holder);
    int w = calcExpression(p[5], holder);
    int h = calcExpression(p[6], holder);
    const pf::DWORD colour = static_cast<pf::DWORD>(calcExpression(p[7], holder));

    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr) return;
    FCLock hold(viewport->getViewportLock());
    UxLayerSurface* target = view()->getLayerSurface(layer);
    if (target == nullptr) return;
    // Sizes below 1 stand for the layer's full width or height, which is why they are settled
    // after the layer has been looked up.
    if (w < 1) w = target->width();
    if (h < 1) h = target->height();
    const FCRect rect(x, y, x + w, y + h);
    // Pixels and alpha both take the low byte alone: a colour of 0x123456 writes 0x56 into
    // whichever planes the flags name.
    if ((flags & kFillPixels) != 0) target->fill(colour & 0xFF, &rect, nullptr);
    if ((flags & kFillAlpha) != 0 && target->hasActiveAlpha())
        target->fillAlpha(static_cast<int>(colour & 0xFF), &rect);
    if ((flags & kFillNoRedraw) == 0) viewport->redrawLayerArea(layer, true);
}

namespace {

// The temporary print area's flags: the layer drawn through its palette
// (draw mode 17), the print manager's line-break rules, the palette set
// from the colours; the layout bits 8 to 11; the font's faces.
constexpr pf::ULONG kPrintAreaPaletteDrawing = 0x1;
constexpr pf::ULONG kPrintAreaKinsoku = 0x2;
constexpr pf::ULONG kPrintAreaPalette = 0x4;
constexpr pf::ULONG kPrintAreaOutlined = 0x100;
constexpr pf::ULONG kPrintAreaCut = 0x200;
constexpr pf::ULONG kPrintAreaAutoHome = 0x400;
constexpr pf::ULONG kPrintAreaCentre = 0x800;
constexpr pf::ULONG kPrintAreaFirstFace = 0x10000;
constexpr pf::ULONG kPrintAreaSecondFamily = 0x100000;
// The fields are numbered 0 to 10, the last being the outline colour; this has to grow with any
// field read by a higher number.
constexpr int kPrintAreaFields = 11;
// The palette's key colours (0xRRGGBB).
constexpr pf::DWORD kPrintAreaGreen = 0x00FF00;
constexpr pf::DWORD kPrintAreaMagenta = 0xFF00FF;
constexpr pf::DWORD kPrintAreaBlue = 0x0000FF;

// The print's flags: the text is a string register's, the colours go to
// the slot, the position moves by (x, y).
constexpr pf::ULONG kPrintFromRegister = 0x1;
constexpr pf::ULONG kPrintMove = 0x2;
constexpr pf::ULONG kPrintSlotColours = 0x4;

// The compose's flags: the source kind in bits 0 to 2, sizes below 1
// reaching the game's size, no alpha copy, no alpha plane, shown through
// the scheduler.
constexpr pf::ULONG kComposeKindMask = 0x7;
constexpr pf::ULONG kComposeGameSize = 0x8;
constexpr pf::ULONG kComposeNoAlphaCopy = 0x10;
constexpr pf::ULONG kComposeNoAlpha = 0x20;
constexpr pf::ULONG kComposeScheduler = 0x80;
constexpr int kComposeCg = 0;
constexpr int kComposeLayer = 1;
constexpr int kComposeWork = 2;
constexpr int kComposeOpaque = 255;
// The box the composed picture is blurred with afterwards: bits 9 to 11
// give an odd size 1 + 2 n, and the sizes 3 to 9 apply.
constexpr pf::ULONG kComposeBlurBits = 0xE00;
constexpr pf::ULONG kComposeBlurOdd = 0x100;
constexpr int kComposeBlurShift = 8;
constexpr int kComposeBlurLeast = 3;
constexpr int kComposeBlurMost = 9;

// 0xRRGGBB to the Windows order 0xBBGGRR, and back.
pf::COLORREF vantrelSwapColour(pf::DWORD colour) {
    // Exchanges the outer bytes and keeps the middle one: 0x112233 becomes 0x332211, and a second
    // call gives 0x112233 back. Anything above bit 23 is dropped.
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// Takes the colour as 0xRRGGBB, unlike the print area's setters, which are given the swapped
// order. A colour already passed through vantrelSwapColour would come out with red and blue
// exchanged.
bool vantrelSetPaletteEntry(UxLayerSurface& surface, int index, pf::DWORD colour) {
    return surface.setPaletteColor(index, static_cast<int>((colour >> 16) & 0xFF),
                                   static_cast<int>((colour >> 8) & 0xFF), static_cast<int>(colour & 0xFF));
}

}  // namespace

// Finds a colour for palette entry 0 that neither the text nor the outline uses. Green comes
// first, then magenta, then blue: green text with a white outline gives magenta, and green with
// magenta gives blue. Two colours can block two candidates at most, so the third is free. The
// comparison is exact, so both arguments must be masked to 24 bits.
pf::DWORD PelorinSystem::vantrelPaletteKey(pf::DWORD text, pf::DWORD outline) {
    if (text != kPrintAreaGreen && outline != kPrintAreaGreen) return kPrintAreaGreen;
    if (text == kPrintAreaMagenta || outline == kPrintAreaMagenta) return kPrintAreaBlue;
    return kPrintAreaMagenta;
}

// Sets up the shared print area on an existing layer under the name kVantrelPrintArea, by which
// vantrelPrint and vantrelClosePrintArea find it later. The fields are layer, flags, x, y, width,
// height, font size, line pitch, font weight, text colour and outline colour, read as plain
// numbers and not as expressions.
void PelorinSystem::vantrelOpenPrintArea(const FCString& params) {
    const CommandFields f(params, kPrintAreaFields);
    const int layer = cmdLid2lid(f.toInt(0));
    const pf::ULONG flags = f.toULong(1);
    const int x = f.toInt(2);
    const int y = f.toInt(3);
    // The mask leaves 0xRRGGBB, which vantrelPaletteKey needs for its exact comparisons.
    const pf::DWORD text = f.toULong(9) & 0xFFFFFF;
    const pf::DWORD outline = f.toULong(10) & 0xFFFFFF;
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr) return;
    FCLock hold(viewport->getViewportLock());
    UxLayerSurface* surface = view()->getLayerSurface(layer);
    // The layer isn't made here; without one the command ends before the print area is touched.
    if (surface == nullptr) return;
    scobjPrintArea handle(kVantrelPrintArea, 1);
    FCPrintArea* area = handle.getArea();
    if (area == nullptr) return;
    // The fields give a size, the rectangle wants edges: x = 10 with a width of 200 ends at 210.
    area->setArea(FCRect(x, y, x + f.toInt(4), y + f.toInt(5)));
    area->setPrintPos(0, 0);
    if ((flags & kPrintAreaKinsoku) != 0) area->setNoLineStart(FCString(g_pDefaultKinsoku));
    // The script's bits are translated one by one, as they differ from the print area's own
    // constants. Starting from 0 means that a bit not given is passed on as off.
    pf::DWORD layout = 0;
    if ((flags & kPrintAreaCut) != 0) layout |= FCPrintArea::kCutLines;
    if ((flags & kPrintAreaAutoHome) != 0) layout |= FCPrintArea::kAutoHome;
    if ((flags & kPrintAreaCentre) != 0) layout |= FCPrintArea::kCentreLines;
    if ((flags & kPrintAreaOutlined) != 0) layout |= FCPrintArea::kOutlined;
    area->setLayoutFlags(layout);
    const bool second = (flags & kPrintAreaSecondFamily) != 0;
    // Gives a message number from 1 to 4: the second family adds 1, and a missing first-face bit
    // adds 2. First face and first family give 1, the second family without the first-face bit
    // gives 4.
    const int face = 1 + (second ? 1 : 0) + ((flags & kPrintAreaFirstFace) != 0 ? 0 : 2);
    area->setFont(f.toInt(6), f.toInt(8), 0, static_cast<int>(FCMessageTable::getNumber(second ? 2 : 1)),
                  static_cast<int>(FCMessageTable::getNumber(0)), FCMessageTable::get(face, 0).getText());
    // A pitch of 0 or less is not passed on, so the area keeps the one it has.
    if (f.toInt(7) > 0) area->setLinePitch(f.toInt(7));
    // Both slots start with the same colours, so text printed through slot 1 looks like slot 0
    // until vantrelPrint gives that slot colours of its own.
    for (int slot = 0; slot < 2; ++slot) {
        area->setTextColor(slot, vantrelSwapColour(text));
        area->setOutlineColor(slot, vantrelSwapColour(outline));
    }
    handle.linkTo("hit");
    // Palette drawing is set for 8-bit layers alone; for other kinds the flag has no effect.
    if ((flags & kPrintAreaPaletteDrawing) != 0 && surface->getKind() == UxLayerSurface::k8Bit)
        surface->setNibbleTranslucency();
    // Entry 0 is the background key, 1 the text and 2 the outline. These take the unswapped
    // colours, while the area above was given the swapped ones.
    if ((flags & kPrintAreaPalette) != 0) {
        vantrelSetPaletteEntry(*surface, 0, vantrelPaletteKey(text, outline));
        vantrelSetPaletteEntry(*surface, 1, text);
        vantrelSetPaletteEntry(*surface, 2, outline);
    }
    // Attached at the end, when font, colours and layout are already in place.
    view()->attachPrintArea(layer, &handle);
}

// Prints text into the area opened by vantrelOpenPrintArea. The fields are flags, x, y, colour
// slot, text colour, outline colour and the text, or the number of the string register that holds
// it. Without an open area the command does nothing.
void PelorinSystem::vantrelPrint(FCString* p, LocalHolder& holder) {
    const pf::ULONG flags = p[0].toULong();
    const int x = calcExpression(p[1], holder);
    const int y = calcExpression(p[2], holder);
    const int slot = p[3].toInt();
    // Looks the object up by name before any handle is built, so that printing depends on an area
    // that was opened earlier.
    if (scenarioPtr()->findObject(kVantrelPrintArea, FCSCType::kPrintArea) == nullptr) return;
    const FCString text = (flags & kPrintFromRegister) != 0 ? FCString(treg(p[6].toInt()).getText()) : p[6];
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr) return;
    FCLock hold(viewport->getViewportLock());
    scobjPrintArea handle(kVantrelPrintArea, 1);
    FCPrintArea* area = handle.getArea();
    if (area == nullptr) return;
    // The colours stay with the slot after this print, so later prints through the same slot use
    // them without giving them again.
    if ((flags & kPrintSlotColours) != 0) {
        area->setTextColor(slot, vantrelSwapColour(p[4].toULong()));
        area->setOutlineColor(slot, vantrelSwapColour(p[5].toULong()));
    }
    // With the flag x and y are a distance from where the last print ended or the position was
    // set: from (40, 0), a move of (10, 24) leads to (50, 24). Without it they are the print
    // position itself.
    if ((flags & kPrintMove) != 0) {
        const FCPoint at = area->getPosition();
        area->setPosition(FCPoint(at.x + x, at.y + y));
    } else {
        area->setPrintPos(x, y);
    }
    // A slot other than 0 holds for this one print. It is set back to 0 afterwards, because a
    // print through slot 0 doesn't select its slot and relies on finding it active.
    if (slot != 0) area->setColorIndex(slot);
    handle.print(text.getText(), false);
    if (slot != 0) area->setColorIndex(0);
}

// Releases the area under the same name that opening used. Closing twice, or without an open area,
// ends at the first test.
void PelorinSystem::vantrelClosePrintArea() {
    if (scenarioPtr()->findObject(kVantrelPrintArea, FCSCType::kPrintArea) == nullptr) return;
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr) return;
    FCLock hold(viewport->getViewportLock());
    scobjPrintArea handle(kVantrelPrintArea, 1);
    handle.release();
}

// Builds a layer of the game's size from a part of a picture, a layer or the work surface, scales
// it where the sizes differ, blurs it on request and shows it. The fields are layer, flags, the
// source's number, then x, y, width and height of the part. They are plain numbers, so the holder
// isn't needed.
void PelorinSystem::vantrelCompose(FCString* p, LocalHolder&) {
    const int layer = cmdLid2lid(p[0].toInt());
    // The layer is created anew below, so it must be a real layer number; -1, which vantrelDigits
    // accepts, is refused here.
    if (layer < 0 || layer >= FCLayerViewport::kLayerCount) return;
    const pf::ULONG flags = p[1].toULong();
    const int kind = static_cast<int>(flags & kComposeKindMask);
    const int gameW = viewWidth();
    const int gameH = viewHeight();
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr) return;

    // The source, as a layer picture or the work surface.
    UxLayerSurface loaded;
    // A picture is loaded before the lock and before the target layer is remade, so a missing or
    // unreadable file leaves the old layer standing.
    if (kind == kComposeCg) {
        FCString file;
        const int id = p[2].toInt();
        createCgFilename(file, id);
        if (!FCFileUty::exists(file.getText())) return;
        try {
            if (!loaded.load(UxLayerSurface::kAutomatic, file.getText(), 0, static_cast<pf::LONG>(dk(id, 0)), nullptr))
                return;
        } catch (const Diagnostic&) {
            return;
        }
    } else if (kind == kComposeWork) {
        // The work surface has to be ready before workSurface() is used further down.
        if (!isPrepareWork24()) return;
    } else if (kind != kComposeLayer) {
        return;
    }
    FCLock hold(viewport->getViewportLock());
    // For the work surface this points at the empty local layer, which isn't read: each use below
    // tests work first.
    UxLayerSurface* source = &loaded;
    if (kind == kComposeLayer) {
        source = view()->getLayerSurface(cmdLid2lid(p[2].toInt()));
        if (source == nullptr) return;
    }
    FCVSurface24* work = kind == kComposeWork ? &workSurface() : nullptr;
    const int sourceW = work != nullptr ? work->getWidth() : source->width();
    const int sourceH = work != nullptr ? work->getHeight() : source->height();
    const int sx = p[3].toInt();
    const int sy = p[4].toInt();
    int sw = p[5].toInt();
    int sh = p[6].toInt();
    // A width below 1 reaches from sx to the right edge. With sx = 100 and a source 800 wide that
    // is 700; with kComposeGameSize and a game 640 wide it is 540. The height follows the same
    // rule.
    if (sw < 1) sw = ((flags & kComposeGameSize) != 0 ? gameW : sourceW) - sx;
    if (sh < 1) sh = ((flags & kComposeGameSize) != 0 ? gameH : sourceH) - sy;
    // A layer source with nothing left to copy is a plain request to show the target layer: its
    // content is kept and it isn't made anew. The other kinds go on with an empty part and end
    // with a new layer that no picture is copied into.
    if (kind == kComposeLayer && (sw < 1 || sh < 1)) {
        viewport->showLayer(layer, FCLayerViewport::kNoTransition, 16);
        return;
    }

    // A copy of a layer's picture first: the layer made anew may be the
    // source itself.
    UxLayerSurface copied;
    if (kind == kComposeLayer) {
        copied.assign(*source);
        source = &copied;
    }
    viewport->createLayer(layer, gameW, gameH, 0, 0, gameW, gameH, 0, 0, gameW, gameH, 0, 0, -2, 16, -1, 0x80);
    // The surface is fetched after createLayer, since that call sets up the layer it belongs to.
    // All copies below write into an FCVSurface24, so any other kind of surface ends the command.
    UxLayerSurface* target = view()->getLayerSurface(layer);
    if (target == nullptr || target->surface24() == nullptr) return;
    FCVSurface24& picture = *target->surface24();
    // The plane is requested with the value 255 before any copying, so a source without alpha, or
    // the flag against the alpha copy, leaves that value in place.
    if ((flags & kComposeNoAlpha) == 0) target->createAlpha(0, true, kComposeOpaque);
    const bool withAlpha = (flags & kComposeNoAlphaCopy) == 0 && picture.getAlphaSurface() != nullptr;
    if (sw >= 1 && sh >= 1) {
        const FCRect from(sx, sy, sx + sw, sy + sh);
        const FCRect to(0, 0, gameW, gameH);
        // A part of exactly the game's size is copied pixel for pixel; if either side differs the
        // whole part is scaled to fill the layer, so 320 by 240 in a 640 by 480 game is doubled,
        // and other proportions are stretched.
        const bool copy = sw == gameW && sh == gameH;
        if (work != nullptr) {
            if (copy)
                work->copyTo(picture, 0, 0, sx, sy, sw, sh);
            else
                work->resample(picture, to, from);
        } else if (FCVSurface* small = source->surface8()) {
            if (copy)
                small->bltOpaque(picture, 0, 0, sx, sy, sw, sh);
            else
                small->stretchDraw(picture, to, from, FCVSurface::kStretchColor);
            // Alpha takes the same rectangles and the same choice between copying and stretching
            // as the pixels, which keeps the two aligned.
            if (withAlpha && small->getAlphaSurface() != nullptr) {
                if (copy)
                    small->getAlphaSurface()->blt(*picture.getAlphaSurface(), 0, 0, sx, sy, sw, sh,
                                                  FCVSurface::kNoKey);
                else
                    small->getAlphaSurface()->stretchDraw(*picture.getAlphaSurface(), to, from,
                                                          FCVSurface::kStretchColor);
            }
        } else if (FCVSurface24* full = source->surface24()) {
            if (copy)
                full->copyTo(picture, 0, 0, sx, sy, sw, sh);
            else
                full->resample(picture, to, from);
            // Same rule as for the 8-bit source: both sides need a plane, or the target keeps the
            // alpha it was created with.
            if (withAlpha && full->getAlphaSurface() != nullptr) {
                if (copy)
                    full->getAlphaSurface()->blt(*picture.getAlphaSurface(), 0, 0, sx, sy, sw, sh,
                                                 FCVSurface::kNoKey);
                else
                    full->getAlphaSurface()->stretchDraw(*picture.getAlphaSurface(), to, from,
                                                         FCVSurface::kStretchColor);
            }
        }
    }
    // Bit 8 is forced on, which makes the size odd: flags of 0x200 give 3, 0x800 gives 9. No bits
    // give 1 and 0xA00 gives 11, and both lie outside the range and skip the blur.
    const int blur = static_cast<int>(((flags & kComposeBlurBits) | kComposeBlurOdd) >> kComposeBlurShift);
    if (blur >= kComposeBlurLeast && blur <= kComposeBlurMost) {
        // The blur works on the finished layer, pixels and alpha together, and runs before the
        // layer is shown.
        FCXList<UxFilterParams> filters;
        filters.append(new UxFilterParams(layer, UxFilterParams::kBoxBlur, blur), 1);
        surfaceFilter(filters, target, kFilterSurface | kFilterAlpha);
    }
    // Either way the layer is shown last, with the viewport's lock still held.
    if ((flags & kComposeScheduler) != 0)
        asyncSubsystem().showLayer(layer, -1, -1, -1, -1, -1);
    else
        viewport->showLayer(layer, FCLayerViewport::kNoTransition, 16);
}

namespace {

// 66's codes.
constexpr int kCodesTakeAll = 256;
constexpr int kCodesTakeOne = 257;
constexpr int kCodesTakeTwo = 258;
constexpr int kCodesClean = 272;
constexpr int kCodesCheck = 273;
// The item table's keys and the field of a list that names the item.
constexpr char kItemCount[] = "N_ITEM";
constexpr char kItemKey[] = "item";
constexpr int kItemNameField = 4;
constexpr int kItemFields = 5;
// The banner: the picture on layer id 650, the text layer 651 and its
// print area, its font and colours (Windows order), the times.
constexpr int kBannerPictureLayer = 650;
constexpr int kBannerTextLayer = 651;
constexpr int kBannerPicture = 9048;
constexpr int kBannerPictureX = 268;
constexpr int kBannerPictureY = 156;
constexpr int kBannerTextX = 302;
constexpr int kBannerTextY = 182;
constexpr int kBannerTextW = 420;
constexpr int kBannerTextH = 148;
constexpr char kBannerPrintArea[] = "pa.getUnit";
constexpr int kBannerFontSize = 18;
constexpr int kBannerFontWeight = 400;
constexpr int kBannerFace = 2;
constexpr int kBannerLinePitch = 24;
constexpr pf::COLORREF kBannerTextColours[] = {0xFFFFFF, 0x40F040, 0x4040E0};
constexpr pf::COLORREF kBannerOutline = 0x010101;
// These are 0xRRGGBB, the text colours above are in Windows order: the third one, 0x4040E0,
// appears here as 0xE04040. The other colours read the same both ways. A changed text or outline
// colour has to be changed here too, in the swapped order.
constexpr pf::DWORD kBannerPalette[] = {0x000000, 0xFFFFFF, 0x40F040, 0xE04040, 0x010101};
constexpr pf::ULONG kBannerFadeIn = 300;
constexpr pf::ULONG kBannerFadeOut = 400;
constexpr int kBannerHoldTenths = 60;
constexpr int kBannerFadeSlot = 0;
constexpr int kBannerSound = 0;
// "次のアイテムを入手しました。" and "\n・" in the game's code page.
constexpr char kBannerHeading[] =
    "\x8E\x9F\x82\xCC\x83\x41\x83\x43\x83\x65\x83\x80\x82\xF0\x93\xFC\x8E\xE8\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81\x42";
// Starts with the line break, so each item name opens a new line of its own below the heading.
constexpr char kBannerItemMark[] = "\n\x81\x45";
// 272's fields: the record's ";" fields and its second field's "," ones.
constexpr int kCleanRecordFields = 5;
constexpr int kCleanListFields = 18;
constexpr int kCleanFlagsField = 3;

}  // namespace

// Gives the player items from a ";" list of item numbers: all of them, or one or two drawn at
// random. It raises the registers for each item, appends the names to the banner's text and
// returns how many were taken. If the table can't be read or no listed number is valid it returns
// 0, with registers and names untouched.
int PelorinSystem::vantrelTakeItems(int code, const FCString& list, LocalHolder& holder, FCString& names) {
    FCString path(getGameFolder().getText());
    path.append(kVantrelItemTable);
    if (!FCFileUty::exists(path.getText())) return 0;
    UxZpw table;
    try {
        table.load(path.getText(), kVantrelItemKey);
    } catch (const Diagnostic&) {
        return 0;
    }
    table.flags = 0;
    int itemCount = 0;
    // The table's count is the upper bound for the listed numbers, so without a usable count no
    // item can be accepted.
    if (!table.getInt(itemCount, kItemCount) || itemCount < 1) return 0;

    std::vector<int> listed;
    const std::string text = list.getText();
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = text.find(';', at);
        const std::string part = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // After the last part the position moves one past the end, which is what stops a loop
        // whose condition still allows the end itself.
        at = end == std::string::npos ? text.size() + 1 : end + 1;
        // Blank parts, as in "3;;5;", are skipped so that they can't be taken for an item number.
        if (part.find_first_not_of(" \t") == std::string::npos) continue;
        const int index = FCString(part.c_str()).toInt();
        // Numbers outside 0 to itemCount - 1 are dropped. Repeats stay: "2;2;7" gives item 2 twice
        // when all are taken, and two chances in three for a single draw.
        if (index >= 0 && index < itemCount) listed.push_back(index);
    }
    if (listed.empty()) return 0;
    std::vector<int> taken;
    if (code == kCodesTakeAll) {
        taken = listed;
    } else {
        const int draws = code == kCodesTakeTwo ? 2 : 1;
        // A drawn number isn't removed from the list, so two draws can give the same item twice.
        for (int k = 0; k < draws; ++k) taken.push_back(listed[random(static_cast<unsigned>(listed.size()))]);
    }
    // The number of registers in the bank; each of the two registers of an item is written only if
    // it lies below this.
    const int bank = scenarioPtr()->getReg().getCount();
    for (int index : taken) {
        const int held = kVantrelItemHeld + index;
        const int count = kVantrelItemTaken + index;
        // The held count stops at kVantrelItemMost, while the taken count goes on rising with each
        // item, even one that no longer fits.
        if (held < bank) holder.setReg(held, std::min(holder.getReg(held) + 1, kVantrelItemMost));
        if (count < bank) holder.setReg(count, holder.getReg(count) + 1);
        FCString entry;
        FCString fields[kItemFields];
        // The table keys are "item0", "item1" and so on, and the name is the fifth field between
        // commas. An item without an entry leaves the fields empty, so its line shows the mark
        // alone, and it still counts as taken.
        if (table.get(entry, (std::string(kItemKey) + std::to_string(index)).c_str()))
            splitParam(entry, fields, kItemFields, ",", false);
        names.append(kBannerItemMark);
        names.append(fields[kItemNameField].getText());
    }
    return static_cast<int>(taken.size());
}

// Shows the picture and the list of names, fades both in, waits for a hit or the time limit, fades
// them out and releases what it made. The lock is taken twice, for building and for releasing, and
// is not held during the fades and the wait.
void PelorinSystem::vantrelItemBanner(const FCString& names) {
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    const int pictureLayer = cmdLid2lid(kBannerPictureLayer);
    const int textLayer = cmdLid2lid(kBannerTextLayer);
    // Both ids must lead to real layers before either is used, as the banner needs the pair.
    if (viewport == nullptr || pictureLayer < 0 || pictureLayer >= FCLayerViewport::kLayerCount || textLayer < 0 ||
        textLayer >= FCLayerViewport::kLayerCount)
        return;
    FCString picture;
    createCgFilename(picture, kBannerPicture);
    // Without the picture file the banner goes on with the text alone.
    if (FCFileUty::exists(picture.getText()))
        billboard(pictureLayer, kBannerPicture, kBannerPictureX, kBannerPictureY, 0, kBillboardTransparent, 0, -2, 0, 0,
                  0, 0, -1, -1, 0, 0);
    {
        // The block ends this lock once the text layer is built, before the fades and the wait
        // begin.
        FCLock hold(viewport->getViewportLock());
        viewport->createLayer(textLayer, kBannerTextW, kBannerTextH, 0, 0, kBannerTextW, kBannerTextH, kBannerTextX,
                              kBannerTextY, kBannerTextW, kBannerTextH, 0, 0, 0, 0, -1, 0);
        UxLayerSurface* surface = view()->getLayerSurface(textLayer);
        if (surface == nullptr) return;
        surface->setNibbleTranslucency();
        for (int k = 0; k < static_cast<int>(std::size(kBannerPalette)); ++k)
            vantrelSetPaletteEntry(*surface, k, kBannerPalette[k]);
        scobjPrintArea handle(kBannerPrintArea, 1);
        if (FCPrintArea* area = handle.getArea()) {
            // The area's coordinates count from the layer's corner, so it starts at (0, 0); the
            // place on screen was given to createLayer.
            area->setArea(FCRect(0, 0, kBannerTextW, kBannerTextH));
            area->setFont(kBannerFontSize, kBannerFontWeight, 0, static_cast<int>(FCMessageTable::getNumber(2)),
                          static_cast<int>(FCMessageTable::getNumber(0)), FCMessageTable::get(kBannerFace, 0).getText());
            area->setLinePitch(kBannerLinePitch);
            // Fills all three slots, though the heading and the names are printed without choosing
            // one.
            for (int slot = 0; slot < static_cast<int>(std::size(kBannerTextColours)); ++slot) {
                area->setTextColor(slot, kBannerTextColours[slot]);
                area->setOutlineColor(slot, kBannerOutline);
            }
            handle.linkTo("hit");
            view()->attachPrintArea(textLayer, &handle);
            area->setPrintPos(0, 0);
            // The names bring their own line breaks and marks from vantrelTakeItems, so they are
            // joined to the heading directly.
            FCString text(kBannerHeading);
            text.append(names.getText());
            handle.print(text.getText(), false);
        }
        // Shown at level 0, so the text is in place but not yet visible; the first fade takes it
        // to 16 together with the picture.
        viewport->showLayer(textLayer, FCLayerViewport::kNoTransition, 0);
    }
    {
        // The guard spans both fades and the wait, and finish is called once the banner has faded
        // out.
        UxSystemSEGuard sound(*this, getSystemSE(kBannerSound), false);
        asyncSubsystem().tmFadeEngine(kBannerFadeSlot, correctSkipDword(kBannerFadeIn, 0), pictureLayer, 16,
                                      textLayer, 16, -1, 0, -1, 0);
        // Instant mode leaves out the wait, but the fades on both sides of it are still run.
        if (!isInstant()) scenarioPtr()->waitHit(nullptr, kBannerHoldTenths);
        asyncSubsystem().tmFadeEngine(kBannerFadeSlot, correctSkipDword(kBannerFadeOut, 0), pictureLayer, 0,
                                      textLayer, 0, -1, 0, -1, 0);
        sound.finish();
    }
    // The lock is taken again for clearing up. The print area goes first, as it is attached to the
    // text layer that is released after it.
    FCLock hold(viewport->getViewportLock());
    scobjPrintArea handle(kBannerPrintArea, 1);
    handle.release();
    viewport->releaseLayer(textLayer, true);
    viewport->releaseLayer(pictureLayer, true);
}

// Looks through the string registers from kVantrelCleanFirst to kVantrelCleanLast, both included,
// and empties those marked for it. The mark is the fourth "," field within the second ";" field:
// in "a;1,2,3,F;b" it is F, tested against kVantrelCleanBit.
void PelorinSystem::vantrelCleanStrings() {
    for (int n = kVantrelCleanFirst; n <= kVantrelCleanLast; ++n) {
        FCString record[kCleanRecordFields];
        splitParam(treg(n), record, kCleanRecordFields, ";", false, " \t");
        FCString list[kCleanListFields];
        splitParam(record[1], list, kCleanListFields, ",", false, " \t");
        // The whole register is emptied, not just the field with the mark.
        if ((list[kCleanFlagsField].toULong() & kVantrelCleanBit) != 0) treg(n, "");
    }
}

// Compares a run of numbered pictures with stored sums and writes 1 or 0 for each into its own
// register, starting at kVantrelCheckRegister. A picture that doesn't exist, fails to load or has
// another size counts as 0, and the loop goes on, so every register of the run gets a fresh value.
void PelorinSystem::vantrelCheckPictures() {
    for (int k = 0; k < static_cast<int>(std::size(kVantrelCheckSums)); ++k) {
        const int id = kVantrelCheckFirst + k;
        bool match = false;
        FCString file;
        createCgFilename(file, id);
        UxLayerSurface picture;
        try {
            // Loaded in full colour whatever the file holds, because the sum is taken over pixels
            // of four bytes.
            match = FCFileUty::exists(file.getText()) &&
                    picture.load(UxLayerSurface::k32Bit, file.getText(), 0, static_cast<pf::LONG>(dk(id, 0)), nullptr);
        } catch (const Diagnostic&) {
            match = false;
        }
        if (match) {
            const FCVSurface24* pixels = picture.surface24();
            // The size is compared before any pixel is read, as the range of words summed below is
            // fixed and doesn't adapt to the picture.
            match = pixels != nullptr && pixels->getWidth() == kVantrelCheckWidth &&
                    pixels->getHeight() == kVantrelCheckHeight;
            if (match) {
                // The pixel data as the picture holds it, bottom row first.
                const pf::BYTE* bytes = pixels->getBits();
                // Unsigned, so a large total wraps at 32 bits in a defined way, and the stored
                // sums have to be formed likewise. The mask leaves out the fourth byte of each
                // pixel: 0xFF000010 adds 0x10.
                std::uint32_t sum = 0;
                // Counts pixels, not bytes: word w lies at byte 4 * w.
                for (int w = kVantrelCheckStart; w < kVantrelCheckStart + kVantrelCheckWords; ++w)
                    sum += loadU32(bytes + 4 * w) & 0xFFFFFF;
                match = sum == kVantrelCheckSums[k];
            }
        }
        loc_sreg(kVantrelCheckRegister + k, match ? 1 : 0);
    }
}

// Picks the action by the number in the first field. The item codes read the second field as their
// list and show the banner only if at least one item was taken; the other two codes use no further
// fields, and an unknown number does nothing.
void PelorinSystem::vantrelCodes(FCString* p, LocalHolder& holder) {
    const int code = p[0].toInt();
    if (code == kCodesTakeAll || code == kCodesTakeOne || code == kCodesTakeTwo) {
        FCString names;
        if (vantrelTakeItems(code, p[1], holder, names) > 0) vantrelItemBanner(names);
    } else if (code == kCodesClean) {
        vantrelCleanStrings();
    } else if (code == kCodesCheck) {
        vantrelCheckPictures();
    }
}
