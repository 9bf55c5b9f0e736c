// EdPosRecord: the position editor's scene text read into the record.
#include "screens/EdPosRecord.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The most parts of a text; the last keeps the rest.
constexpr int kEdPosParts = 7;
// The most values a part holds: a count and eight draws of nine.
constexpr int kEdPosPartValues = 1 + 8 * 9;
// The versions from which the parts and values come.
constexpr int kEdPosFirstPosition = 2;
// The part for draws is taken only from this version on; in an older text the part after the
// characters is the layer count.
constexpr int kEdPosDraws = 3;
constexpr int kEdPosSecondPosition = 4;
constexpr int kEdPosFurtherValue = 5;
constexpr int kEdPosLayerIds = 6;
constexpr int kEdPosCommand = 1;

std::string edPosTrim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The text cut at the separator into at most most pieces, empty ones
// kept, the last piece keeping the rest.
std::vector<std::string> edPosSplit(const std::string& text, const char* separator, int most) {
    FCString source(text.c_str());
    // One field for each piece asked for, so the array and the bound given to split() must stay
    // the same number.
    std::vector<FCString> fields(static_cast<std::size_t>(most));
    const int count = source.split(fields.data(), most, separator, true, true);
    std::vector<std::string> pieces;
    for (int i = 0; i < count; ++i) pieces.emplace_back(fields[static_cast<std::size_t>(i)].getText());
    return pieces;
}

// The values of one part in turn; past its end each reads 0.
class EdPosValues {
public:
    explicit EdPosValues(const std::string& part) : values_(edPosSplit(part, ",", kEdPosPartValues)) {}
    // Running out of values is not an error: a short part fills the remaining fields with 0, not
    // with their unset markers.
    int next() { return next_ < values_.size() ? FCString(values_[next_++].c_str()).toInt() : 0; }
    std::uint32_t nextULong() { return next_ < values_.size() ? FCString(values_[next_++].c_str()).toULong() : 0; }
    // Whether the next value is there and not empty.
    bool nextGiven() const { return next_ < values_.size() && !edPosTrim(values_[next_]).empty(); }
    // May step past the end; the readers compare next_ with the size before they index.
    void skip() { ++next_; }

private:
    std::vector<std::string> values_;
    std::size_t next_ = 0;
};

int edPosCount(int count, int most) { return std::clamp(count, 0, most); }

// Takes 4 values below version 2, 6 from version 2, 8 from version 4 and 9 from version 5. Fields
// the version does not have keep their unset markers from reset(), while values missing from a
// short text become 0.
void readCharacter(EdPosValues& values, int version, UxEdPosChara& chara) {
    chara.reset();
    chara.id = values.next();
    for (int& code : chara.codes) code = values.next();
    if (version >= kEdPosFirstPosition) {
        chara.x1 = values.next();
        chara.y1 = values.next();
    }
    if (version >= kEdPosSecondPosition) {
        chara.x2 = values.next();
        chara.y2 = values.next();
    }
    if (version >= kEdPosFurtherValue) chara.values[0] = values.next();
}

void readDraw(EdPosValues& values, int version, UxEdPosChara& draw) {
    draw.reset();
    draw.id = values.next();
    for (int& code : draw.codes) code = values.next();
    // A draw has its further value before the coordinates, where a character has it last, so the
    // two readers cannot share one order.
    draw.values[0] = values.next();
    draw.x1 = values.next();
    draw.y1 = values.next();
    if (version >= kEdPosSecondPosition) {
        draw.x2 = values.next();
        draw.y2 = values.next();
    }
}

}  // namespace

void UxEdPosChara::reset() {
    id = -1;
    std::fill(std::begin(codes), std::end(codes), 0);
    x1 = y1 = x2 = y2 = kNoCoordinate;
    values[0] = values[1] = kNoValue;
}

void UxEdPosChara::init(int last, int newId, int code0, int code1, int code2) {
    id = newId;
    codes[0] = code0;
    codes[1] = code1;
    codes[2] = code2;
    x1 = y1 = x2 = y2 = kNoCoordinate;
    values[0] = kNoValue;
    values[1] = last;
}

void EdPosRecord::parse(const char* source) {
    *this = EdPosRecord();
    // A null source reads as an empty text, and strnlen() stops at the limit even when no
    // terminator comes before it.
    const std::string bounded = source != nullptr ? std::string(source, strnlen(source, kMostTextBytes)) : std::string();
    std::vector<std::string> parts = edPosSplit(bounded, ";", kEdPosParts);
    for (std::string& part : parts) part = edPosTrim(part);
    std::size_t next = 0;
    // Parts are taken strictly in turn, so each version check below must skip the call itself, not
    // just the result, or every later part would shift by one.
    const auto nextPart = [&]() { return next < parts.size() ? parts[next++] : std::string(); };

    EdPosValues head(nextPart());
    version = head.next();
    flags = head.nextULong();

    EdPosValues picture(nextPart());
    cgId = picture.next();
    const int x = picture.next();
    const int y = picture.next();
    const int width = picture.next();
    const int height = picture.next();
    // The text gives a size, the rectangle wants edges: x 10 and width -4 make the edges 10 and 6,
    // which is why normalize() follows.
    area = FCRect(x, y, x + width, y + height);
    area.normalize();

    EdPosValues charas(nextPart());
    // A count of 9 is cut to 6. Values left over in this part are dropped, since the next part
    // gets a reader of its own.
    characterCount = edPosCount(charas.next(), kCharacters);
    for (int i = 0; i < characterCount; ++i) readCharacter(charas, version, characters[i]);

    if (version >= kEdPosDraws) {
        EdPosValues drawn(nextPart());
        drawCount = edPosCount(drawn.next(), kDraws);
        for (int i = 0; i < drawCount; ++i) readDraw(drawn, version, draws[i]);
    }

    layerCount = edPosCount(EdPosValues(nextPart()).next(), kLayers);

    if (version >= kEdPosLayerIds) {
        EdPosValues layers(nextPart());
        for (int& id : layerIds) {
            // An empty or missing entry keeps the default -1 instead of reading 0, but still uses
            // up its place: "4,,7" gives 4, -1, 7 and -1 for the rest.
            if (layers.nextGiven())
                id = layers.next();
            else
                layers.skip();
        }
    }

    if (version >= kEdPosCommand) {
        // Cut only at the first comma, so the command's text may hold commas: "255,3,10,20,30"
        // gives id 255 and the text "3,10,20,30".
        const std::vector<std::string> command = edPosSplit(nextPart(), ",", 2);
        commandId = command.empty() ? 0 : FCString(command[0].c_str()).toInt();
        if (commandId != 0 && command.size() > 1) text = command[1].c_str();
    }
    if (commandId == kZoomSnapCommand) {
        EdPosValues values(text.getText());
        // Keeps the count as written, unlike the counts above; only the reads are bounded. A count
        // of 9 stays 9 while six values are filled.
        zoomSnapCount = values.next();
        const int given = edPosCount(zoomSnapCount, kZoomSnapValues);
        for (int i = 0; i < given; ++i) zoomSnapValues[i] = values.next();
    }
}
