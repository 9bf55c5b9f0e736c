// PelorinLayerProp: one layer of a select view, read from the layout keys
// "layer.N.*": what it shows (a picture, a file, a colour box with or
// without a text area, a picture chosen by an expression, a snapshot list),
// its background overlay, the pictures copied into layers (DrawProp), its
// palette entries (IdPalette), its item matrix and its select items.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "screens/PelorinSelectItemProp.h"
#include "screens/PrintAreaProp.h"

class UxZpw;

// One picture copied into a layer when the view's layers are made, while
// its condition holds (an empty condition never holds).
class DrawProp {
public:
    // Flags: the source width counts columns, the height rows.
    static constexpr std::uint32_t kColumns = 0x1;
    static constexpr std::uint32_t kRows = 0x2;

    virtual ~DrawProp() = default;
    // "layer.N.draw.M": condition, file, target layer, x, y, source x, y,
    // width, height (negative width or height: columns or rows).
    void read(const FCString& value);

    FCString imageFile;
    std::uint32_t flags = 0;
    FCString condition;
    int targetLid = 0;
    int x = 0;
    int y = 0;
    // Empty: the whole picture.
    FCRect source;
};

// One palette entry of a layer; index -1 none.
struct IdPalette {
    int index = -1;
    int colour = 0;
};

class PelorinLayerProp {
public:
    // What the layer shows.
    static constexpr int kContentFile = -1;
    static constexpr int kContentBox = -2;
    static constexpr int kContentExpression = -3;
    static constexpr int kContentSnapList = -5;
    static constexpr int kContentNothing = -9;
    // An undefined layer's id.
    static constexpr int kUndefined = -2;
    // A coordinate that the matrix gives.
    static constexpr int kUnset = -12345;
    // Matrix flags: row-major order.
    static constexpr std::uint32_t kMatrixRowMajor = 0x10000;

    PelorinLayerProp() = default;
    PelorinLayerProp(const PelorinLayerProp&) = delete;
    PelorinLayerProp& operator=(const PelorinLayerProp&) = delete;

    // Items, palettes and draws removed, every field to its initial value.
    void reset();
    // Reset, then the keys of layer N.
    void create(int n, const UxZpw& file);
    // The first item with the id; null when none.
    PelorinSelectItemProp* findItem(int itemId) const;
    // A coordinate at kUnset filled from the item matrix for the item's
    // index; false when nothing was computed.
    bool matrixPosition(int index, int& px, int& py) const;

    int lid = kUndefined;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int billboard4 = 0;
    int billboard5 = 0;
    int fade = 16;
    int billboard1 = -2;
    int billboard2 = 0;
    std::uint32_t billboard3 = 0;
    int overlayFlags = 0;
    int overlayColour = 0;
    int content = kContentNothing;
    int boxShape = 0;
    // 0x00BBGGRR.
    std::uint32_t boxColour = 0;
    FCString source;
    FCString condition;
    FCString text;
    std::vector<IdPalette> palettes;
    std::vector<std::unique_ptr<PelorinSelectItemProp>> items;
    std::vector<std::unique_ptr<DrawProp>> draws;
    int matrixOriginX = 0;
    int matrixOriginY = 0;
    int matrixStepX = 0;
    int matrixStepY = 0;
    int matrixExtra = -1;
    std::uint32_t matrixFlags = 0;
    int snapParam = 0;
    PrintAreaProp printArea;
    // Item id to the role of a screen-mode item.
    std::map<int, int> itemRoles;

private:
    void readCreate(int n, const FCString& value, const UxZpw& file);
};
