// The drawing sub-commands of the extended command: digits from a digit
// strip, a picture copied into a layer and a filled rectangle.
#include <memory>
#include <string>
#include <vector>

#include "foundation/Diagnostic.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "foundation/UxZpw.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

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
    FCVSurface* from = source.getAlphaSurface();
    if (from == nullptr) return;
    if (FCVSurface24* full = target.surface24()) {
        source.copyAlphaTo(*full, dx, dy, sx, sy, w, h);
        return;
    }
    if (FCVSurface* to = target.alphaSurface()) from->blt(*to, dx, dy, sx, sy, w, h, FCVSurface::kNoKey);
}

// The decimal digits of the value, the first first.
void vantrelAppendDigits(std::vector<int>& out, long long value) {
    if (value < 0) value = -value;
    for (char c : std::to_string(value)) out.push_back(c - '0');
}

}  // namespace

std::vector<int> PelorinSystem::vantrelDigitList(const FCString& list, LocalHolder& holder) {
    std::vector<int> out;
    const std::string text = list.getText();
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find_first_of(". \t", at);
        const std::string token = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        if (token.empty()) continue;
        if (token[0] == '@') {
            FCString expression(token.c_str() + 1);
            vantrelAppendDigits(out, calcExpression(expression, holder));
        } else if (token[0] == '$') {
            if (token.size() < 2 || (token[1] != 'v' && token[1] != 'V')) continue;
            int version = kVantrelDefaultVersion;
            FCString path(getGameFolder().getText());
            path.append(kDigitsVersionFile);
            if (FCFileUty::exists(path.getText())) {
                UxZpw settings;
                settings.load(path.getText());
                settings.flags = 0;
                if (!settings.getInt(version, kDigitsVersionKey)) version = kVantrelDefaultVersion;
            }
            vantrelAppendDigits(out, version);
        } else {
            out.push_back(FCString(token.c_str()).toInt());
        }
    }
    return out;
}

void PelorinSystem::vantrelDigits(FCString* p, LocalHolder& holder) {
    const int layer = cmdLid2lid(calcExpression(p[0], holder));
    const int x = calcExpression(p[1], holder);
    const int y = calcExpression(p[2], holder);
    const int cells = p[4].toInt();
    if (cells < 1) return;
    const pf::ULONG flags = p[5].toULong();
    const pf::ULONG keyBits = flags & kDigitsKeyMask;
    const int key = keyBits == kDigitsKeyZero ? 0 : keyBits == kDigitsKeyTopLeft ? -1 : FCVSurface::kNoKey;
    const std::vector<int> list = vantrelDigitList(p[6], holder);
    if (list.empty()) return;
    FCString file;
    if (!findScriptPicture(p[3], file)) return;
    FCVSurface strip;
    try {
        strip.loadFile(file.getText(), nullptr, 0);
    } catch (const Diagnostic&) {
        return;
    }
    const int cellW = strip.getWidth() / cells;
    const int cellH = strip.getHeight();
    if (cellW < 1 || cellH < 1) return;

    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr) return;
    FCLock hold(viewport->getViewportLock());
    UxLayerSurface* target = nullptr;
    FCVSurface24* back = nullptr;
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
            if (alpha && strip.getAlphaSurface() != nullptr && target->hasAlpha()) target->fillAlpha(0, nullptr);
        }
    }
    if (target != nullptr && (flags & kDigitsPalette) != 0) target->setPaletteFromSurface(strip, 0, 256);

    // The cells and where they go: from x to the right in list order, or
    // from x to the left from the last entry on; a fixed count of cells
    // shows the fill cell where the list runs out.
    const int mode = static_cast<int>(flags) >> kDigitsModeShift;
    const int fillCell = static_cast<int>((flags >> kDigitsFillShift) & 0xFF);
    const int count = static_cast<int>(list.size());
    const int drawn = mode <= 1 ? count : mode;
    FCRect touched;
    for (int k = 0; k < drawn; ++k) {
        int cell = 0;
        int cellX = 0;
        if (mode <= 0) {
            cell = list[k];
            cellX = x + k * cellW;
        } else {
            const int entry = count - 1 - k;
            cell = entry >= 0 ? list[entry] : fillCell;
            cellX = x - k * cellW;
        }
        const int sx = cell * cellW;
        if (back != nullptr) {
            strip.blt(*back, cellX, y, sx, 0, cellW, cellH, key);
            if (alpha) strip.copyAlphaTo(*back, cellX, y, sx, 0, cellW, cellH);
        } else {
            strip.blt(*target, cellX, y, sx, 0, cellW, cellH, key);
            if (alpha) vantrelCopyAlpha(strip, *target, cellX, y, sx, 0, cellW, cellH);
        }
        touched.unite(FCRect(cellX, y, cellX + cellW, y + cellH));
    }
    if (back != nullptr)
        viewport->invalidate(&touched, false);
    else
        viewport->redrawLayerArea(layer, true);
}

void PelorinSystem::vantrelPicture(FCString* p, LocalHolder& holder) {
    if (!liteCheckCondition(p[0], holder)) return;
    const pf::ULONG flags = p[1].toULong();
    const int layer = cmdLid2lid(calcExpression(p[2], holder));
    const int x = calcExpression(p[3], holder);
    const int y = calcExpression(p[4], holder);
    int w = calcExpression(p[5], holder);
    int h = calcExpression(p[6], holder);
    FCString file;
    pf::LONG key = 0;
    if ((flags & kPictureByFile) != 0) {
        if (!findScriptPicture(p[7], file)) return;
    } else {
        const int id = calcExpression(p[7], holder);
        createCgFilename(file, id);
        if (!FCFileUty::exists(file.getText())) return;
        key = static_cast<pf::LONG>(dk(id, 0));
    }
    UxLayerSurface picture;
    try {
        const int kind = (flags & kPictureFullColour) != 0 ? UxLayerSurface::k32Bit : UxLayerSurface::k8Bit;
        if (!picture.load(kind, file.getText(), 0, key, nullptr)) return;
    } catch (const Diagnostic&) {
        return;
    }
    if (w < 1) w = picture.width();
    if (h < 1) h = picture.height();

    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr) return;
    FCLock hold(viewport->getViewportLock());
    UxLayerSurface* target = view()->getLayerSurface(layer);
    if (target == nullptr) return;
    if ((flags & kPicturePalette) != 0) target->setPaletteFromLayer(picture, 0, 256);
    if (FCVSurface* small = picture.surface8()) {
        small->bltOpaque(*target, x, y, 0, 0, w, h);
        if ((flags & kPictureAlpha) != 0) vantrelCopyAlpha(*small, *target, x, y, 0, 0, w, h);
    } else if (FCVSurface24* full = picture.surface24()) {
        full->copyToLayer(*target, x, y, 0, 0, w, h);
        FCVSurface* from = full->getAlphaSurface();
        FCVSurface* to = target->surface24() != nullptr ? target->surface24()->getAlphaSurface() : target->alphaSurface();
        if ((flags & kPictureAlpha) != 0 && from != nullptr && to != nullptr)
            from->blt(*to, x, y, 0, 0, w, h, FCVSurface::kNoKey);
    }
    if ((flags & kPictureNoRedraw) == 0) viewport->redrawLayerArea(layer, true);
}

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
    if (w < 1) w = target->width();
    if (h < 1) h = target->height();
    const FCRect rect(x, y, x + w, y + h);
    if ((flags & kFillPixels) != 0) target->fill(colour & 0xFF, &rect, nullptr);
    if ((flags & kFillAlpha) != 0 && target->hasActiveAlpha())
        target->fillAlpha(static_cast<int>(colour & 0xFF), &rect);
    if ((flags & kFillNoRedraw) == 0) viewport->redrawLayerArea(layer, true);
}
