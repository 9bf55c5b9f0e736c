// TmAsyncDraw's card-turn engines and their sine table.
#include <cmath>

#include "effects/TmAsyncDraw.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/TransitionFrames.h"

namespace {

// Sines in fixed point with 65536 as 1. The cast cuts towards zero, so 45 degrees gives 46340 and
// 225 degrees gives -46340.
std::array<int, 360> makeTurnSines() {
    constexpr double kDegree = 3.14159265358979323846 / 180.0;
    std::array<int, 360> table{};
    for (int d = 0; d < 360; ++d) table[static_cast<std::size_t>(d)] = static_cast<int>(std::sin(d * kDegree) * 65536.0);
    // The two entries of the turns' own table that the rule misses by one.
    table[30] = 32768;
    table[330] = -32767;
    return table;
}

// Accepts any whole angle. The remainder of a negative number is negative in C++, hence the added
// 360: -30 becomes 330, and 450 becomes 90.
int turnSine(int angle) {
    const int d = ((angle % 360) + 360) % 360;
    return TmAsyncDraw::g_sintable[static_cast<std::size_t>(d)];
}

using TurnBackground = TmAsyncDraw::TurnBackground;

// The background of a turn on 8 bits: the picture copied over, or the
// palette index.
void clearTurn(FCVSurface& destination, const TurnBackground& background) {
    // A background picture takes precedence over the index. It is copied at the origin in its own
    // size and is not stretched to the destination.
    if (const FCVSurface* picture = background.picture) {
        picture->blt(destination, 0, 0, 0, 0, picture->getWidth(), picture->getHeight());
        return;
    }
    destination.fill(background.index);
}

// On 32 bits: the picture copied over through its colour table, or the
// source's colour of the index, 0 when the source has no colour table.
void clearTurn(FCVSurface24& destination, const TurnBackground& background, const FCVSurface* source8) {
    if (const FCVSurface* picture = background.picture) {
        picture->blt(destination, 0, 0, 0, 0, picture->getWidth(), picture->getHeight());
        return;
    }
    // A 32-bit destination has no palette to look the index up in, so the colour is taken from the
    // picture being turned.
    const pf::COLORREF colour = source8 != nullptr ? source8->getPaletteColor(background.index) : 0;
    destination.fill(colour);
}

// Supplies the colour table for clearTurn; a null result makes the background colour 0.
const FCVSurface* eightBitOf(UxLayerSurface* source) { return source != nullptr ? source->surface8() : nullptr; }

// Rows (or columns) of the source drawn where the turn puts them.
template <class Destination, class Source>
void turnLines(Destination& destination, Source& source, int width, int height, int angle, int key,
               bool rows) {
    // Moves the picture as strips one pixel thick: the callback names a source line and the line
    // it lands on. The other dimension is never scaled, and lines that nothing lands on keep the
    // background, which is why the callers clear first. The whole source is drawn from its origin,
    // not the job's source area.
    const int sine = turnSine(angle);
    if (rows) {
        TransitionFrames::forEachFlipLineAtSine(height, sine, [&](int from, int to) {
            source.blt(destination, 0, to, 0, from, width, 1, key);
        });
    } else {
        // The same as for rows with the axes swapped: the width gives the number of lines, and
        // each strip is one pixel wide and as high as the source.
        TransitionFrames::forEachFlipLineAtSine(width, sine, [&](int from, int to) {
            source.blt(destination, to, 0, from, 0, 1, height, key);
        });
    }
}

// Both pointers are checked before the clearing, so a missing source leaves the destination
// untouched instead of blank.
void turn8(FCVSurface* destination, const FCVSurface* source, int angle,
           const TurnBackground& background, int key, bool rows) {
    if (destination == nullptr || source == nullptr) return;
    clearTurn(*destination, background);
    turnLines(*destination, *source, source->getWidth(), source->getHeight(), angle, key, rows);
}

// A layer picture can exist without holding anything; kEmpty is treated like null, again before
// the clearing.
void turn8(FCVSurface* destination, UxLayerSurface* source, int angle,
           const TurnBackground& background, int key, bool rows) {
    if (destination == nullptr || source == nullptr || source->getKind() == UxLayerSurface::kEmpty) return;
    clearTurn(*destination, background);
    turnLines(*destination, *source, source->width(), source->height(), angle, key, rows);
}

// The source serves twice: its colour table turns the background index into a colour, then its
// lines are drawn.
void turn32(FCVSurface24* destination, const FCVSurface* source, int angle,
            const TurnBackground& background, int key, bool rows) {
    if (destination == nullptr || source == nullptr) return;
    clearTurn(*destination, background, source);
    turnLines(*destination, *source, source->getWidth(), source->getHeight(), angle, key, rows);
}

// The layer picture may not be 8-bit, so its table is fetched through eightBitOf, which may give
// null.
void turn32(FCVSurface24* destination, UxLayerSurface* source, int angle,
            const TurnBackground& background, int key, bool rows) {
    if (destination == nullptr || source == nullptr || source->getKind() == UxLayerSurface::kEmpty) return;
    clearTurn(*destination, background, eightBitOf(source));
    turnLines(*destination, *source, source->width(), source->height(), angle, key, rows);
}

// Finds the depth of the destination layer at run time and passes on to turn8 or turn32; the type
// of Source then selects the overload. A destination with neither surface is left alone.
template <class Source>
void turnLayer(UxLayerSurface* destination, Source* source, int angle,
               const TurnBackground& background, int key, bool rows) {
    if (destination == nullptr) return;
    if (destination->surface8() != nullptr) {
        turn8(destination->surface8(), source, angle, background, key, rows);
    } else if (destination->surface24() != nullptr) {
        turn32(destination->surface24(), source, angle, background, key, rows);
    }
}

}  // namespace

// Filled while statics are initialised, since std::sin runs at that time. A static initialiser in
// another source file must not turn a picture, as the table could still be all zeros.
const std::array<int, 360> TmAsyncDraw::g_sintable = makeTurnSines();

// The H engines move rows and the V engines columns; the last argument is the only difference
// between a pair. stepTurn uses H for code 60 and V for 61.
void TmAsyncDraw::rotateHEngine(FCVSurface* destination, UxLayerSurface* source, int angle,
                                TurnBackground background, int key) {
    turn8(destination, source, angle, background, key, true);
}

// Here whole columns move, so the picture narrows and widens while its height stays.
void TmAsyncDraw::rotateVEngine(FCVSurface* destination, UxLayerSurface* source, int angle,
                                TurnBackground background, int key) {
    turn8(destination, source, angle, background, key, false);
}

// For a plain 8-bit picture or an alpha surface as the source, on an 8-bit destination; stepTurn
// turns alpha planes through this pair.
void TmAsyncDraw::rotateHEngine(FCVSurface* destination, const FCVSurface* source, int angle,
                                TurnBackground background, int key) {
    turn8(destination, source, angle, background, key, true);
}

void TmAsyncDraw::rotateVEngine(FCVSurface* destination, const FCVSurface* source, int angle,
                                TurnBackground background, int key) {
    turn8(destination, source, angle, background, key, false);
}

// On 32 bits the background index is looked up in the source's colour table, so the same index can
// give different colours with different pictures.
void TmAsyncDraw::rotateHEngine(FCVSurface24* destination, const FCVSurface* source, int angle,
                                TurnBackground background, int key) {
    turn32(destination, source, angle, background, key, true);
}

void TmAsyncDraw::rotateVEngine(FCVSurface24* destination, const FCVSurface* source, int angle,
                                TurnBackground background, int key) {
    turn32(destination, source, angle, background, key, false);
}

// With a layer picture as the source, index backgrounds become colour 0 when the layer has no
// 8-bit surface.
void TmAsyncDraw::rotateHEngine(FCVSurface24* destination, UxLayerSurface* source, int angle,
                                TurnBackground background, int key) {
    turn32(destination, source, angle, background, key, true);
}

void TmAsyncDraw::rotateVEngine(FCVSurface24* destination, UxLayerSurface* source, int angle,
                                TurnBackground background, int key) {
    turn32(destination, source, angle, background, key, false);
}

// The depth is known only once the layer is looked at, so one call serves 8-bit and 32-bit layers.
void TmAsyncDraw::rotateHEngine(UxLayerSurface* destination, const FCVSurface* source, int angle,
                                TurnBackground background, int key) {
    turnLayer(destination, source, angle, background, key, true);
}

void TmAsyncDraw::rotateVEngine(UxLayerSurface* destination, const FCVSurface* source, int angle,
                                TurnBackground background, int key) {
    turnLayer(destination, source, angle, background, key, false);
}

// A null or empty source returns before the destination is looked at. This is where a turn without
// a kept copy ends: stepTurn passes its null pointer straight on, and the layer keeps what it
// shows.
void TmAsyncDraw::rotateHEngine(UxLayerSurface* destination, UxLayerSurface* source, int angle,
                                TurnBackground background, int key) {
    if (source == nullptr || source->getKind() == UxLayerSurface::kEmpty) return;
    turnLayer(destination, source, angle, background, key, true);
}

// Guards the source in the same way as the row version, so that both directions treat a missing
// kept copy alike.
void TmAsyncDraw::rotateVEngine(UxLayerSurface* destination, UxLayerSurface* source, int angle,
                                TurnBackground background, int key) {
    if (source == nullptr || source->getKind() == UxLayerSurface::kEmpty) return;
    turnLayer(destination, source, angle, background, key, false);
}
