/*
 * Draws a row of cells, cut from one picture laid out as a grid, into a layer or the view's
 * background. The action splits its text into seven comma fields, turns the last into a list of
 * cell numbers, loads the picture and only then takes the viewport lock to clear, set the palette
 * and copy cells. The screen update is requested after the lock's block has ended. Unusable input
 * ends the action early, before anything is drawn, with the same answer as success.
 */
#include "actions/DigitActions.h"

#include <algorithm>
#include <memory>
#include <string>

#include "adv/state/LocalHolder.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "foundation/UxZpw.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "surface/UxLayerVSurface24.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

constexpr int kDigitsStays = PelorinSystem::kActionNothing2;
// p0's bits: the picture's palette into the layer, its alpha as well, the
// picture in full colour, the colour key, the target cleared first; the
// filler cell and the order above them.
constexpr std::uint32_t kDigitPalette = 0x1;
constexpr std::uint32_t kDigitAlpha = 0x2;
constexpr std::uint32_t kDigitFullColour = 0x80;
constexpr std::uint32_t kDigitKeyMask = 0x300;
constexpr std::uint32_t kDigitKeyZero = 0x100;
constexpr std::uint32_t kDigitKeyTopLeft = 0x200;
constexpr std::uint32_t kDigitClear = 0x8000;
constexpr int kDigitFillerShift = 16;
constexpr int kDigitOrderShift = 24;
// The game's version file, its key and the version without it.
constexpr char kDigitVersionFile[] = "version";
constexpr char kDigitVersionKey[] = "APP";
constexpr int kDigitDefaultVersion = 100;
constexpr int kDigitFields = 7;

// Drops the sign, so -120 gives 1, 2, 0. The value is widened before it is negated because the
// lowest int has no positive counterpart.
void appendDigits(std::vector<int>& out, int value) {
    const std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
    for (char c : digits) out.push_back(c - '0');
}

int gameVersion(PelorinSystem& s) {
    int version = kDigitDefaultVersion;
    // The file name is appended directly, so the folder's text has to end in its own separator.
    FCString path(s.getGameFolder().getText());
    path.append(kDigitVersionFile);
    if (!FCFileUty::isFile(path.getText())) return version;
    UxZpw settings;
    settings.load(path.getText());
    settings.flags = 0;
    // The default is set again on failure, so the result does not depend on what a failed read
    // leaves in the variable.
    if (!settings.getInt(version, kDigitVersionKey)) version = kDigitDefaultVersion;
    return version;
}

// The picture of the cells, 8 or 32 bits; false when it cannot be read.
struct CellPicture {
    // A successful load fills exactly one of the two pointers, and the drawing chooses its path by
    // which one is set. With neither, both sizes are 0.
    std::unique_ptr<FCVSurface> low;
    std::unique_ptr<FCVSurface24> full;
    int width() const { return low ? low->getWidth() : full ? full->getWidth() : 0; }
    int height() const { return low ? low->getHeight() : full ? full->getHeight() : 0; }
};

// A picture that cannot be read arrives as a Diagnostic and becomes false; other exceptions pass
// through. A picture without area counts as a failure too.
bool loadCells(const char* file, bool fullColour, CellPicture& out) {
    try {
        if (fullColour) {
            out.full = std::make_unique<FCVSurface24>();
            out.full->loadFile(file, 0, 0);
        } else {
            out.low = std::make_unique<FCVSurface>();
            out.low->loadFile(file, nullptr, 0);
        }
    } catch (const Diagnostic&) {
        return false;
    }
    return out.width() > 0 && out.height() > 0;
}

// One cell copied to (x, y) of the layer or the background.
void drawCell(const CellPicture& cells, UxLayerSurface* layer, FCVSurface24* back, int x, int y, int sx, int sy,
              int w, int h, int key, bool alpha) {
    // The colour key and the alpha copy apply to the 8-bit picture alone; the full colour copy
    // takes neither.
    if (cells.low) {
        if (back != nullptr) {
            cells.low->blt(*back, x, y, sx, sy, w, h, key);
            if (alpha) cells.low->copyAlphaTo(*back, x, y, sx, sy, w, h);
        } else {
            cells.low->blt(*layer, x, y, sx, sy, w, h, key);
            // The alpha goes over without a key, so pixels that the colour key left out still get
            // their alpha. It needs an alpha surface on both sides.
            FCVSurface* from = cells.low->getAlphaSurface();
            FCVSurface* to = layer->alphaSurface();
            if (alpha && from != nullptr && to != nullptr) from->blt(*to, x, y, sx, sy, w, h, FCVSurface::kNoKey);
        }
    } else if (cells.full) {
        FCVSurface24* target = back != nullptr ? back : layer->surface24();
        if (target != nullptr) cells.full->blt(*target, x, y, sx, sy, w, h);
    }
}

}  // namespace

// Builds the cell numbers from left to right. With no version file, "3.$v" gives 3, 1, 0, 0. Since
// dots and blanks separate tokens, an expression cannot contain either.
std::vector<int> DigitActions::entries(PelorinSystem& s, const std::string& text, LocalHolder& holder) {
    std::vector<int> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find_first_of(". \t", at);
        const std::string token = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        // Two separators in a row yield an empty token, which adds no entry.
        if (token.empty()) continue;
        // Tested before the general "$" case, which would otherwise evaluate the v as an
        // expression.
        if (token == "$v" || token == "$V") {
            appendDigits(out, gameVersion(s));
        } else if (token[0] == '$') {
            FCString expression(token.c_str() + 1);
            appendDigits(out, s.calcExpression(expression, holder));
        } else {
            FCString expression(token.c_str());
            // The value stays one entry, so 12 means cell 12 here, while "$12" gives cells 1 and
            // 2. A negative value leaves a gap in the row.
            out.push_back(s.calcExpression(expression, holder));
        }
    }
    return out;
}

int DigitActions::action343(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr || params->holder == nullptr) return kDigitsStays;
    const PelorinActionParams& p = *params;
    LocalHolder& holder = *p.holder;
    FCString fields[kDigitFields];
    FCString source(p.s0 != nullptr ? p.s0 : "");
    s.splitParam(source, fields, kDigitFields, ",", true, " \t");
    // The grid's size is read as plain numbers, unlike the layer and position, which are
    // expressions. Both must be above 0 because the picture's size is divided by them.
    const int columns = fields[4].toInt();
    const int rows = fields[5].toInt();
    if (columns <= 0 || rows <= 0) return kDigitsStays;
    const std::vector<int> list = entries(s, fields[6].getText(), holder);
    if (list.empty()) return kDigitsStays;
    const int layer = s.cmdLid2lid(s.calcExpression(fields[0], holder));
    const int x = s.calcExpression(fields[1], holder);
    const int y = s.calcExpression(fields[2], holder);
    const auto flags = static_cast<std::uint32_t>(p.p0);
    FCString file;
    if (!s.scriptReadFile(fields[3].getText(), file) || !FCFileUty::isFile(file.getText())) return kDigitsStays;
    CellPicture cells;
    if (!loadCells(file.getText(), (flags & kDigitFullColour) != 0, cells)) return kDigitsStays;
    // The division drops the remainder: a picture 105 wide with 10 columns has cells 10 wide, and
    // its last 5 pixels are not used. A picture smaller than its grid would give cells of size 0
    // and is refused.
    const int cellW = cells.width() / columns;
    const int cellH = cells.height() / rows;
    if (cellW < 1 || cellH < 1) return kDigitsStays;
    const std::uint32_t keyBits = flags & kDigitKeyMask;
    // Both key bits together match neither case and mean no key, the same as none.
    const int key = keyBits == kDigitKeyZero ? 0 : keyBits == kDigitKeyTopLeft ? -1 : FCVSurface::kNoKey;
    const bool alpha = (flags & kDigitAlpha) != 0;

    FCLayerViewport* viewport = s.view() != nullptr ? s.view()->getViewport() : nullptr;
    if (viewport == nullptr) return kDigitsStays;
    FCRect touched;
    {
        // Held while the surface is looked up, cleared and drawn, so the whole row changes under
        // one lock; the return for an unknown layer releases it as well.
        FCLock hold(viewport->getViewportLock());
        UxLayerSurface* target = nullptr;
        FCVSurface24* back = nullptr;
        // From here on exactly one of back and target is set, and the later steps choose by that.
        if (layer == -1) {
            back = &viewport->getSurface();
        } else {
            target = s.view()->getLayerSurface(layer);
            if (target == nullptr) return kDigitsStays;
        }
        if ((flags & kDigitClear) != 0) {
            if (back != nullptr) back->fill(0);
            if (target != nullptr) {
                target->fill(0, nullptr, nullptr);
                // Without the alpha bit the layer's alpha stays as it was, even when its colours
                // are cleared.
                if (alpha && target->hasAlpha()) target->fillAlpha(0, nullptr);
            }
        }
        if (target != nullptr && (flags & kDigitPalette) != 0 && cells.low)
            target->setPaletteFromSurface(*cells.low, 0, 256);
        // Forward from the first entry; backward from the last, the last
        // at x; or exactly n cells backward, the filler where the entries
        // run out.
        const int order = static_cast<int>(flags >> kDigitOrderShift);
        // With flags 0x050A0000 the order is 5 and the filler is cell 10. Entries 4, 2 then put
        // cell 2 at x, cell 4 one cell to its left and cell 10 in the three places further left.
        const int filler = static_cast<int>((flags >> kDigitFillerShift) & 0xFF);
        const int count = static_cast<int>(list.size());
        // Order 1 draws the whole list backward. An order from 2 up fixes the number of places, so
        // order 2 with entries 1, 2, 3 draws 3 and 2 and drops the leading 1.
        const int drawn = order <= 1 ? count : order;
        for (int k = 0; k < drawn; ++k) {
            int cell = 0;
            int cellX = 0;
            if (order == 0) {
                cell = list[static_cast<std::size_t>(k)];
                cellX = x + k * cellW;
            } else {
                const int entry = count - 1 - k;
                cell = entry >= 0 ? list[static_cast<std::size_t>(entry)] : filler;
                cellX = x - k * cellW;
            }
            // The place is skipped, not closed up, because each position is worked out from k.
            if (cell < 0) continue;
            // Cells are numbered row by row: with 10 columns, cell 23 is column 3 of row 2, both
            // counted from 0.
            drawCell(cells, target, back, cellX, y, (cell % columns) * cellW, (cell / columns) * cellH, cellW, cellH,
                     key, alpha);
            // Gathers the drawn cells so that the background is updated only in the rectangle
            // around them; a layer is updated by its number instead.
            touched.unite(FCRect(cellX, y, cellX + cellW, y + cellH));
        }
    }
    if (layer == -1)
        s.asyncSubsystem().update(touched);
    else
        s.asyncSubsystem().update(layer);
    return kDigitsStays;
}

namespace {

struct DigitRow {
    int id;
    SystemServices::ActionRow row;
};

constexpr DigitRow kDigitRows[] = {
    {343, &DigitActions::action343},
};

}  // namespace

SystemServices::ActionRow DigitActions::row(int id) {
    for (const DigitRow& entry : kDigitRows)
        if (entry.id == id) return entry.row;
    return nullptr;
}
