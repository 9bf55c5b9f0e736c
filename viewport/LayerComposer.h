// LayerComposer: the composition of a layer viewport's base picture and
// layers over one dirty rectangle, with the same bytes as drawing the base
// and then each layer in turn (FCLayerSurface::draw), but reading only what
// shows.
//
// A layer that draws its 32-bit picture alone (FCLayerSurface::runPicture)
// is drawn by runs: each row of its part is cut into runs of clear pixels
// (alpha 0: skipped, their colour never read), opaque pixels (copied) and
// mixed pixels (blended). Where an opaque run of a higher layer lies, the
// layers below it and the base are not read at all. Any other layer is
// drawn by its own draw, over everything below it.
//
// The dirty rectangle is walked in bands of rows sized to the processor's
// cache: the runs of every layer over a band are found from the top layer
// down, then the band is drawn from the bottom up, row by row, each row by
// the layers in turn (a layer with its own draw draws the whole band at
// its turn). Consecutive layers whose runs of a row are one and the same
// mixed run are blended over it a few layers a pass, which reads and
// writes the row once for each few.
// The runs are found again for every band and never kept: a picture's
// pixels and alpha plane are written in many ways that tell nobody, and
// kept runs would show pixels that are no longer there. A band where one
// such layer alone lies over the base is drawn row by row instead, each
// row's runs drawn as soon as they are found.
#pragma once

#include <vector>

#include "foundation/FCRect.h"
#include "platform/kernel/Types.h"
#include "surface/BlitClip.h"
#include "surface/PixelRows.h"
#include "surface/RowKernels.h"

class FCLayerSurface;
class FCVSurface;
class FCVSurface24;

class LayerComposer {
public:
    // The base picture as the viewport copies it: the picture point at a
    // target point (x, y) is (x + offsetX, y + offsetY).
    struct Base {
        const FCVSurface24* picture = nullptr;
        int offsetX = 0;
        int offsetY = 0;
    };

    // The band's height: about this many bytes of target rows, so that the
    // band stays in the processor's cache while the layers pass over it.
    static constexpr int kBandBytes = 128 * 1024;

    // Composes the dirty rectangle of target (cut to the client area,
    // clientWidth × clientHeight): the base where it is given, then the
    // layers in the order given. The caller holds the viewport's lock and
    // the pixel lock.
    void compose(FCVSurface24& target, const FCRect& dirty, int clientWidth, int clientHeight, const Base* base,
                 const std::vector<FCLayerSurface*>& layers);

    // How a run of a row is drawn.
    enum class RunKind : unsigned char { Copy, CopyColour, Level, Alpha };
    struct Run {
        int x0, x1;  // target columns
        RunKind kind;
    };
    // The runs of an alpha row of n bytes whose first byte lies at target
    // column x, appended to out: eight bytes of 0 at a time are skipped,
    // eight of 255 make CopyColour runs when opaque is allowed, everything
    // else makes Alpha runs. Adjacent runs of one kind are joined; the runs
    // already in out are left as they are.
    static void alphaRuns(const pf::BYTE* alpha, int x, int n, bool opaque, std::vector<Run>& out);

private:
    // A span of target columns [x0, x1).
    struct Span {
        int x0, x1;
    };
    // One thing drawn over the dirty rectangle: the base, a layer drawn by
    // runs (picture set) or a layer drawn by its own draw (picture null).
    struct Entry {
        FCLayerSurface* layer = nullptr;
        const FCVSurface24* picture = nullptr;
        const FCVSurface* alpha = nullptr;
        surface::BlitBlock block{};
        int level = 0;
        pf::DWORD scale = 256;
        // Rows left that are blended whole without looking at their alpha.
        int mixedRows = 0;
        // The block's rows in the picture and its alpha plane, row 0 at the
        // block's top (target row block.dy), found once per composition.
        surface::Rows<const pf::DWORD> pictureRows{};
        surface::Rows<const pf::BYTE> alphaRows{};
    };

    // The entry of a layer over the area, false when it draws nothing.
    bool runEntry(FCLayerSurface& layer, const FCVSurface24& picture, const FCVSurface24& target, const FCRect& area,
                  Entry& entry);
    void composeBand(FCVSurface24& target, const FCRect& band);
    // The runs of the entry's row y, left of what the layers above cover;
    // its opaque runs join the covered spans of the row.
    // A row whose alpha is nearly all mixed is not looked at again for the
    // next few rows of the layer: they are blended whole, which gives the
    // same bytes.
    void findRuns(Entry& entry, int y, std::vector<Span>& covered);
    // The row's gaps of covered within [x0, x1), each handed to piece.
    template <class Piece>
    static void forEachGap(const std::vector<Span>& covered, int x0, int x1, Piece piece);
    // The rows of the band, from the bottom up, each drawn by the entries
    // [first, last) in turn.
    void drawRows(std::size_t first, std::size_t last);
    // The end of the entries from first (before last) whose runs of the
    // band's row are one and the same Alpha run, first + 1 when first's
    // are not.
    std::size_t sameAlphaRun(std::size_t first, std::size_t last, int row) const;
    // The entries [first, last) blended over the run of row y, a few a pass;
    // the first pass reads the row from under where it is given (the base's
    // pixels of the run, which are then never copied on their own).
    void blendLayers(std::size_t first, std::size_t last, int y, const Run& run, const pf::DWORD* under = nullptr);
    // The end of the entries after the base (at `base`) whose runs of the
    // band's row are one and the same Alpha run, the base's one Copy run of
    // the row: those are blended over the base's pixels as they are read.
    // `base` itself when the entry there is not the base or the runs differ.
    std::size_t layersOverBase(std::size_t base, std::size_t last, int row) const;
    void drawRuns(const Entry& entry, int y, int from, int to);
    void drawSpan(const Entry& entry, int y, const Run& run) const;
    // Asks for the pixels (and the alpha of mixed runs) of the runs of the
    // entry's row y before they are drawn.
    void prefetchRuns(const Entry& entry, int y, int from, int to) const;
    // The same for the band's row of the entries [first, last) that are
    // drawn alone: the layers blended in one pass ask for their own pixels
    // as they go, and a burst of requests for all of them ahead would only
    // hold up the processor.
    void prefetchRows(std::size_t first, std::size_t last, int row) const;
    // True when one layer drawn by runs is all there is over the base (or
    // all there is).
    bool aloneOverBase() const;
    // The band drawn row by row without the tables of runs: each row's runs
    // of the layer are found and drawn at once, the base copied where no
    // opaque run lies.
    void composeAlone();

    std::vector<Entry> entries_;
    // Per band: the covered spans of each row, and each entry's runs of
    // each row (rowRuns_[entry × rows + row] is the range in runs_).
    std::vector<std::vector<Span>> covered_;
    std::vector<Span> merged_;
    std::vector<Run> runs_;
    std::vector<Run> opaque_;
    std::vector<std::pair<int, int>> rowRuns_;
    std::vector<surface::AlphaLayer> layers_;
    int bandTop_ = 0;
    int bandRows_ = 0;
    // The target's rows from its top-left pixel.
    surface::Rows<pf::DWORD> targetRows_{};
};
