/*
 * Reads one layer of a screen layout from its "layer.N" keys into plain fields. create resets the
 * object, lets readCreate interpret the create record by its kind, and then collects the overlay,
 * draws, palettes, item matrix and items. Without a create record the other keys aren't read.
 * Afterwards findItem looks up an item by id, and matrixPosition works out places for items that
 * have none of their own.
 */
#include "screens/PelorinLayerProp.h"

#include <string>

#include "foundation/UxZpw.h"
#include "screens/PelorinSelectViewProp.h"

namespace {

// The create kinds of "layer.N.create".
constexpr int kLayerPicture = 0;
constexpr int kLayerFile = 1;
constexpr int kLayerBox = 2;
constexpr int kLayerExpression = 3;
constexpr int kLayerBoxText = 4;
constexpr int kLayerSnapList = 5;
constexpr int kLayerEmpty = -1;
// The item numbers a layer lists.
constexpr int kLayerFirstItem = 1;
constexpr int kLayerLastItem = 255;
// The palette entries a layer lists.
constexpr int kLayerFirstPalette = 0;
constexpr int kLayerLastPalette = 255;
// The role of an item by its role result (1 to 4).
constexpr int kLayerRoles[] = {-1, 2, 0, 1, 4};

// A box colour: hexadecimal ("0x" put in front unless the second character
// is already "x"), 0xRRGGBB turned into 0x00BBGGRR.
std::uint32_t layerBoxColour(const FCString& text) {
    // "FF8000" becomes "0xFF8000" and then 0x000080FF. The length is tested first because the
    // second character is looked at.
    std::string hex = text.getText();
    if (hex.size() < 2 || hex[1] != 'x') hex = "0x" + hex;
    return PelorinSelectViewProp::toBgr(static_cast<std::uint32_t>(FCString(hex.c_str()).toULong()));
}

// Layer 3 with "draw" gives "layer.3.draw"; create nests the numbered keys, such as
// "layer.3.draw.2", in the rest.
std::string layerKey(int n, const char* rest) { return "layer." + std::to_string(n) + "." + rest; }

}  // namespace

// The sign of the source's width and height carries a flag, and the size itself is the absolute
// value. A source of 10, 0, -32, 48 sets kColumns and gives the rectangle from 10, 0 to 42, 48.
void DrawProp::read(const FCString& value) {
    const std::vector<FCString> v = PelorinSelectViewProp::readRecord(value, 9, false, false);
    condition = v[0].getText();
    imageFile = v[1].getText();
    targetLid = v[2].toInt();
    x = v[3].toInt();
    y = v[4].toInt();
    int sx = v[5].toInt();
    int sy = v[6].toInt();
    int sw = v[7].toInt();
    int sh = v[8].toInt();
    flags = 0;
    if (sw < 0) {
        flags |= kColumns;
        sw = -sw;
    }
    if (sh < 0) {
        flags |= kRows;
        sh = -sh;
    }
    // Empty: the whole picture.
    if (sw <= 0 || sh <= 0)
        source = FCRect();
    else
        source = FCRect(sx, sy, sx + sw, sy + sh);
}

// Runs at the start of each create, so nothing of an earlier layer survives. The values set here
// also serve the create kinds whose records lack those fields.
void PelorinLayerProp::reset() {
    items.clear();
    palettes.clear();
    draws.clear();
    itemRoles.clear();
    lid = kUndefined;
    x = y = width = height = 0;
    billboard4 = billboard5 = 0;
    fade = 16;
    billboard1 = -2;
    billboard2 = 0;
    billboard3 = 0;
    overlayFlags = overlayColour = 0;
    content = kContentNothing;
    boxShape = 0;
    boxColour = 0;
    source = "";
    condition = "";
    text = "";
    matrixOriginX = matrixOriginY = matrixStepX = matrixStepY = 0;
    matrixExtra = -1;
    matrixFlags = 0;
    snapParam = 0;
    printArea.reset();
}

// Reads the record twice: first only its kind, since the number of fields depends on it, then all
// the fields. The indexes used below have to stay within that count: 13 for an expression, 6 for a
// snap list, 12 for the rest.
void PelorinLayerProp::readCreate(int n, const FCString& value, const UxZpw& file) {
    const int kind = PelorinSelectViewProp::readRecord(value, 1, false, false)[0].toInt();
    const int count = kind == kLayerExpression ? 13 : kind == kLayerSnapList ? 6 : 12;
    const std::vector<FCString> v = PelorinSelectViewProp::readRecord(value, count, true, false);
    // Set before the kind is judged, so an empty layer or one of an unknown kind still gets its
    // number, unlike a layer without a create record.
    lid = n;
    // These four values lie side by side, but start at a different field in each kind: 4 for
    // pictures, 7 for boxes, 5 for expressions.
    const auto billboards = [&](std::size_t at) {
        fade = v[at].toInt();
        billboard1 = v[at + 1].toInt();
        billboard2 = v[at + 2].toInt();
        billboard3 = static_cast<std::uint32_t>(v[at + 3].toULong());
    };
    switch (kind) {
    case kLayerPicture:
    case kLayerFile:
        x = v[1].toInt();
        y = v[2].toInt();
        // A picture kind stores its number directly in content, while the file kind stores a
        // marker there and the name in source.
        if (kind == kLayerPicture)
            content = v[3].toInt();
        else {
            content = kContentFile;
            source = v[3].getText();
        }
        billboards(4);
        billboard4 = v[8].toInt();
        billboard5 = v[9].toInt();
        width = v[10].toInt();
        height = v[11].toInt();
        break;
    case kLayerBox:
    case kLayerBoxText:
        x = v[1].toInt();
        y = v[2].toInt();
        width = v[3].toInt();
        height = v[4].toInt();
        boxShape = v[5].toInt();
        boxColour = layerBoxColour(v[6]);
        billboards(7);
        content = kContentBox;
        // Field 11 has two meanings: for a plain box it is the text itself, for a text box it is
        // handed to printArea, which reads its settings from the file.
        if (kind == kLayerBox) {
            if (!v[11].isEmpty()) text = v[11].getText();
        } else {
            printArea.create(n, v[11].getText(), file);
        }
        break;
    case kLayerExpression:
        x = v[1].toInt();
        y = v[2].toInt();
        content = kContentExpression;
        source = v[3].getText();
        if (!v[4].isEmpty()) condition = v[4].getText();
        billboards(5);
        billboard4 = v[9].toInt();
        billboard5 = v[10].toInt();
        width = v[11].toInt();
        height = v[12].toInt();
        break;
    case kLayerSnapList:
        // This short record has no place, size or billboard1, so those keep their values from
        // reset.
        content = kContentSnapList;
        source = v[1].getText();
        snapParam = v[2].toInt();
        fade = v[3].toInt();
        billboard2 = v[4].toInt();
        billboard3 = static_cast<std::uint32_t>(v[5].toULong());
        break;
    case kLayerEmpty:
    default:
        content = kContentNothing;
        break;
    }
}

void PelorinLayerProp::create(int n, const UxZpw& file) {
    reset();
    FCString value;
    if (!file.get(value, layerKey(n, "create").c_str())) return;
    readCreate(n, value, file);

    if (file.get(value, layerKey(n, "bgoverlay").c_str())) {
        const std::vector<FCString> v = PelorinSelectViewProp::readRecord(value, 2, false, false);
        overlayFlags = v[0].toInt();
        overlayColour = v[1].toInt();
    }
    std::vector<int> numbers;
    PelorinSelectViewProp::readIntList(numbers, file, layerKey(n, "draw").c_str(), 0,
                                       PelorinSelectViewProp::kLayoutListLimit);
    // A listed number without a key of its own still adds an entry with default values, so draws
    // keeps the length and order of the list. The palettes below work the same way.
    for (int m : numbers) {
        auto draw = std::make_unique<DrawProp>();
        if (file.get(value, layerKey(n, ("draw." + std::to_string(m)).c_str()).c_str())) draw->read(value);
        draws.push_back(std::move(draw));
    }
    numbers.clear();
    PelorinSelectViewProp::readIntList(numbers, file, layerKey(n, "palette").c_str(), kLayerFirstPalette,
                                       kLayerLastPalette);
    for (int m : numbers) {
        IdPalette entry;
        int colour = 0;
        if (file.getInt(colour, layerKey(n, ("palette." + std::to_string(m)).c_str()).c_str())) {
            entry.index = m;
            entry.colour = colour;
        }
        palettes.push_back(entry);
    }
    std::vector<FCString> words;
    // A matrix may list fewer than six words. The missing ones are filled up as empty, so the
    // fixed indexes stay valid, and an empty sixth word gives -1.
    if (PelorinSelectViewProp::readWords(words, 6, file, layerKey(n, "items.matrix").c_str()) > 0) {
        words.resize(6);
        matrixFlags = static_cast<std::uint32_t>(words[0].toULong());
        matrixOriginX = words[1].toInt();
        matrixOriginY = words[2].toInt();
        matrixStepX = words[3].toInt();
        matrixStepY = words[4].toInt();
        matrixExtra = words[5].isEmpty() ? -1 : words[5].toInt();
    }
    numbers.clear();
    PelorinSelectViewProp::readIntList(numbers, file, layerKey(n, "items").c_str(), kLayerFirstItem, kLayerLastItem);
    for (int m : numbers) {
        auto item = std::make_unique<PelorinSelectItemProp>();
        const int role = item->create(n, m, file);
        // Roles 1, 2, 3 and 4 are stored as 2, 0, 1 and 4. Any other result adds the item without
        // a role entry.
        if (role >= 1 && role <= 4) itemRoles.emplace(item->id, kLayerRoles[role]);
        items.push_back(std::move(item));
    }
}

// The first match in list order wins. items keeps ownership, so the pointer is invalid after the
// next reset or create.
PelorinSelectItemProp* PelorinLayerProp::findItem(int itemId) const {
    for (const auto& item : items)
        if (item->id == itemId) return item.get();
    return nullptr;
}

// Fills in only a coordinate that is kUnset and leaves a given one alone. False means that nothing
// was changed: no matrix, both coordinates given, or an index outside the grid.
bool PelorinLayerProp::matrixPosition(int index, int& px, int& py) const {
    if (matrixFlags == 0) return false;
    if (px != kUnset && py != kUnset) return false;
    // The low byte is the number of rows, the next byte the number of columns. If either is 0, the
    // range test turns down every index, which also keeps the divisions below from dividing by
    // zero.
    const int n = static_cast<int>(matrixFlags & 0xFF);
    const int m = static_cast<int>((matrixFlags >> 8) & 0xFF);
    if (index < 0 || index >= n * m) return false;
    int column = 0;
    int row = 0;
    // With 3 rows and 2 columns, index 4 is column 1, row 1 when the columns are filled first, and
    // column 0, row 2 with kMatrixRowMajor. For an origin of 100, 50 and steps of 80, 30 that
    // gives 180, 80 and 100, 110.
    if ((matrixFlags & kMatrixRowMajor) == 0) {
        column = index / n;
        row = index % n;
    } else {
        column = index % m;
        row = index / m;
    }
    if (px == kUnset) px = matrixOriginX + column * matrixStepX;
    if (py == kUnset) py = matrixOriginY + row * matrixStepY;
    return true;
}
