/*
 * Reads a backlog layout from its keys into plain fields, giving each missing key a default. The
 * read method takes the layers first, because later defaults build on them, then the ids, the two
 * text areas, the sections and the scroll bar, and last the one kind of entries that the type asks
 * for. The defaults are mostly written into a field just before its key is looked up, so a failed
 * lookup leaves them standing. Nothing here calls clear between two reads, so the entries of
 * another type and the section colours can carry over unless the caller clears first.
 */
#include "screens/BacklogSettings.h"

#include <algorithm>
#include <string>
#include <utility>

#include "foundation/UxZpw.h"
#include "screens/PelorinSelectViewProp.h"

// The two palettes and the slider extras have no initial values in the class, so clear gives them
// their first ones.
BacklogSettings::BacklogSettings() { clear(); }

BacklogSettings::~BacklogSettings() = default;

void BacklogSettings::clear() {
    paFont.reset();
    nameFont.reset();
    selectEntries.clear();
    blocks.clear();
    dataEntries.clear();
    sectionOfCharacter.clear();
    // The load button's id is not in this chain and keeps its value.
    idClose = idLineUp = idLineDown = idPageUp = idPageDown = kUnset;
    pageBreakCount = 6;
    paLid = kUnset;
    paRightIndent = 0;
    paSectionPalette.fill(-1);
    nameLid = kUnset;
    nameSectionPalette.fill(-1);
    sliderExtra.fill(-1);
    selectCount = 0;
    selectLayer = kUnset;
    selectFirstId = kFirstVoiceId;
}

namespace {

// The scroll bar of a layout without "backlog.slider": layer, id, x, y, w,
// h, two points, the bar's picture and values, the knob's picture and value.
constexpr char kBacklogSlider[] =
    "850,9,784,16,16,568,0,0,0,568,res\\g\\sy\\02\\02_130.gyu,2,0,-2,res\\g\\sy\\02\\02_105.gyu,-2";
// Sixteen values and six extras; the last extra is read at index 21.
constexpr int kBacklogSliderValues = 22;
// A seventeenth value brings the six extras.
constexpr int kBacklogSliderFirstExtra = 16;
// The voice buttons of a layout that leaves them out: 24 of them, ids from
// 10, 24 pixels apart, pictures from 02_106.
constexpr int kBacklogSelectCount = 24;
constexpr int kBacklogSelectX = 5;
constexpr int kBacklogSelectY = 15;
constexpr int kBacklogSelectStep = 24;
constexpr int kBacklogSelectPicture = 106;
constexpr char kBacklogSelectPicturePrefix[] = "res\\g\\sy\\02\\02_";
constexpr int kBacklogDataCount = 6;

std::string backlogKey(const char* prefix, int n, const char* word) {
    return prefix + std::to_string(n) + word;
}

// A count of entries, each a select item: 0 .. kMostEntries.
int backlogCount(const UxZpw& file, const char* key, int fallback) {
    // The fallback goes through the clamp as well. A negative count becomes 0, so the callers'
    // casts to an unsigned size cannot wrap to a huge number.
    int count = fallback;
    file.getInt(count, key);
    return std::clamp(count, 0, BacklogSettings::kMostEntries);
}

// "x, y, w, h" from four record values.
FCRect backlogRect(const std::vector<FCString>& v, std::size_t at) {
    // The size is turned into a far corner: "10, 20, 30, 40" gives left 10, top 20, right 40 and
    // bottom 60. The caller's record must hold four values from at on.
    const int x = v[at].toInt();
    const int y = v[at + 1].toInt();
    FCRect rect(x, y, x + v[at + 2].toInt(), y + v[at + 3].toInt());
    rect.normalize();
    return rect;
}

// Starts from the origin, so a missing key gives (0, 0) and not the point of an earlier layout.
void backlogPoint(FCPoint& out, const UxZpw& file, const char* key) {
    pf::POINT point{0, 0};
    file.getPoint(point, key);
    out = FCPoint(point.x, point.y);
}

}  // namespace

void BacklogSettings::read(const UxZpw& file, int type) {
    layerBg = kDefaultLayer;
    file.getInt(layerBg, "backlog.layer.bg");
    // These three default to the background's layer as just read, not to kDefaultLayer: a layout
    // that only sets the background to 900 gets 900 for all of them.
    for (auto [key, field] : {std::pair{"backlog.layer.select", &layerSelect},
                              {"backlog.layer.load", &layerLoad},
                              {"backlog.layer.voiceMark", &layerVoiceMark}}) {
        *field = layerBg;
        file.getInt(*field, key);
    }
    readIds(file);
    readArea(file, "backlog.pa.", "pa.backlog", {&paLid, &paName, &paClip, &paSectionPalette, &paFont, &paKinsoku});
    paRightIndent = 0;
    file.getInt(paRightIndent, "backlog.pa.rindent");
    readArea(file, "backlog.paName.", "pa.backlog.name",
             {&nameLid, &nameName, &nameClip, &nameSectionPalette, &nameFont, &nameKinsoku});
    readSections(file);
    readSlider(file);
    // Comes after the layers, since the select entries and the blocks take layerSelect as their
    // default. An unknown type reads no entries and leaves selectCount as it was.
    switch (type) {
    case kTypeSelect:
        readSelectEntries(file);
        break;
    case kTypeBlocks:
        readBlocks(file);
        break;
    case kTypeData:
        readDataEntries(file);
        break;
    default:
        break;
    }
}

void BacklogSettings::readIds(const UxZpw& file) {
    // The older name of the close button's key counts only without the
    // newer one.
    idClose = kUnset;
    if (!file.getInt(idClose, "backlog.close.id")) file.getInt(idClose, "backlog.id.close");
    // The page break count shares this loop, so without its key it becomes kUnset and not the 6
    // that clear gives.
    for (auto [key, field] : {std::pair{"backlog.id.lineUp", &idLineUp},
                              {"backlog.id.lineDown", &idLineDown},
                              {"backlog.id.pageUp", &idPageUp},
                              {"backlog.id.pageDown", &idPageDown},
                              {"backlog.id.load", &idLoad},
                              {"backlog.count.pageBreak", &pageBreakCount}}) {
        *field = kUnset;
        file.getInt(*field, key);
    }
}

// Fills one text area through the pointers in area, so the message and the name share the same
// rules. The prefix ends in a dot and is joined with each word, as in "backlog.pa." and "lid".
void BacklogSettings::readArea(const UxZpw& file, const char* prefix, const char* defaultName, const AreaKeys& area) {
    const auto key = [&](const char* word) { return std::string(prefix) + word; };
    *area.lid = kUnset;
    file.getInt(*area.lid, key("lid").c_str());
    *area.name = defaultName;
    file.get(*area.name, key("name").c_str());
    *area.clip = FCRect(0, 0, 200, 64);
    file.getRect(*area.clip, key("clip").c_str());
    FCString text;
    // Unlike the other fields, the palette gets no default here: without the key it keeps the
    // colours it had, which are -1 after clear.
    if (file.get(text, key("sectionPalette").c_str())) {
        const std::vector<FCString> v = PelorinSelectViewProp::readRecord(text, kSections, false, false);
        for (std::size_t k = 0; k < area.palette->size(); ++k) (*area.palette)[k] = v[k].toInt();
    }
    // A font made by an earlier read is kept and read into again; clear is what drops it.
    if (*area.font == nullptr) *area.font = std::make_unique<FontProperty>();
    PelorinSelectViewProp::readFont(file, area.font->get(), prefix);
    *area.kinsoku = "";
    file.get(*area.kinsoku, key("kinsoku").c_str());
}

void BacklogSettings::readSections(const UxZpw& file) {
    sectionOfCharacter.clear();
    // Sections are visited in rising order, so a character listed in both 0 and 2 ends up in 0.
    for (int section = 0; section < kSections; ++section) {
        FCString text;
        if (!file.get(text, backlogKey("backlog.section.", section, ".characters").c_str())) continue;
        const std::string all = text.getText();
        std::size_t at = 0;
        // Splits at the commas and skips blank items: "3, 5,,7" gives 3, 5 and 7. After the last
        // item, at is one past the length, which ends the loop.
        while (at <= all.size()) {
            std::size_t end = all.find(',', at);
            if (end == std::string::npos) end = all.size();
            const std::string item = all.substr(at, end - at);
            at = end + 1;
            if (item.find_first_not_of(" \t") == std::string::npos) continue;
            // A character already in a section keeps it.
            sectionOfCharacter.emplace(FCString(item.c_str()).toInt(), section);
        }
    }
}

void BacklogSettings::readSlider(const UxZpw& file) {
    // The key replaces the default record as a whole; values are not mixed from both.
    FCString text(kBacklogSlider);
    file.get(text, "backlog.slider");
    const std::vector<FCString> v = PelorinSelectViewProp::readRecord(text, kBacklogSliderValues, false, true);
    sliderLayer = v[0].toInt();
    sliderId = v[1].toInt();
    // The default record gives x 784, y 16, w 16 and h 568, so a rectangle from (784, 16) to (800,
    // 584).
    sliderRect = backlogRect(v, 2);
    sliderPoint1 = FCPoint(v[6].toInt(), v[7].toInt());
    sliderPoint2 = FCPoint(v[8].toInt(), v[9].toInt());
    sliderImage1 = v[10].getText();
    for (std::size_t k = 0; k < sliderValues1.size(); ++k) sliderValues1[k] = v[11 + k].toInt();
    sliderImage2 = v[14].getText();
    sliderValue2 = v[15].toInt();
    // The first extra decides for all six. The default record stops at sixteen values, so its
    // extras are -1, which also clears those of an earlier layout.
    const bool extras = !v[kBacklogSliderFirstExtra].isEmpty();
    for (std::size_t k = 0; k < sliderExtra.size(); ++k)
        sliderExtra[k] = extras ? v[kBacklogSliderFirstExtra + k].toInt() : -1;
}

void BacklogSettings::readSelectEntries(const UxZpw& file) {
    // Falls back to the layer that read has already taken from "backlog.layer.select".
    selectLayer = layerSelect;
    file.getInt(selectLayer, "backlog.select.layer");
    selectCount = backlogCount(file, "backlog.select", kBacklogSelectCount);
    selectEntries.assign(static_cast<std::size_t>(selectCount), BacklogSelectEntry());
    for (int n = 0; n < selectCount; ++n) {
        BacklogSelectEntry& entry = selectEntries[static_cast<std::size_t>(n)];
        FCString text;
        // An entry whose key is there but empty gets the default button too.
        if (file.get(text, "backlog.select.", n) && !text.isEmpty()) {
            const std::vector<FCString> v = PelorinSelectViewProp::readRecord(text, 4, false, true);
            entry = {v[0].toInt(), v[1].toInt(), v[2].toInt(), FCString(v[3].getText())};
            continue;
        }
        FCString picture(kBacklogSelectPicturePrefix);
        picture.appendLong(kBacklogSelectPicture + n);
        picture.append(".gyu");
        // For n = 2 this gives id 12, x 5, y 15 + 24 * 2 = 63 and the picture numbered 108.
        entry = {kFirstVoiceId + n, kBacklogSelectX, kBacklogSelectY + kBacklogSelectStep * n, picture};
    }
}

void BacklogSettings::readBlocks(const UxZpw& file) {
    const int count = backlogCount(file, "backlog.blocks", 0);
    // Every block's keys are read with their defaults: a table made anew
    // or kept holds the same.
    blocks.assign(static_cast<std::size_t>(count), BacklogBlock());
    // Each block counts as one select item, with or without an id for its mark.
    selectCount = count;
    for (int n = 0; n < count; ++n) {
        BacklogBlock& block = blocks[static_cast<std::size_t>(n)];
        const auto key = [&](const char* word) { return backlogKey("backlog.block.", n, word); };
        block.layer = kUnset;
        file.getInt(block.layer, key(".layer").c_str());
        // Must be read before the loop below, which uses it as the default for the block's inner
        // rectangles.
        file.getRect(block.area, key(".area").c_str());
        for (auto [word, rect] : {std::pair{".name", &block.nameRect},
                                  {".message", &block.messageRect},
                                  {".mark", &block.markArea}}) {
            *rect = block.area;
            file.getRect(*rect, key(word).c_str());
        }
        block.itemLayer = layerSelect;
        file.getInt(block.itemLayer, key(".itemLayer").c_str());
        block.markId = kUnset;
        // Without the ".item" key the mark has no id and stays at kUnset.
        file.getInt(block.markId, key(".item").c_str());
        file.get(block.itemName, key(".itemName").c_str());
    }
}

void BacklogSettings::readDataEntries(const UxZpw& file) {
    selectCount = backlogCount(file, "backlog.select", kBacklogDataCount);
    for (auto [key, field] : {std::pair{"backlog.fname.off", &fnameOff},
                              {"backlog.fname.on", &fnameOn},
                              {"backlog.fname.voiceMark", &fnameVoiceMark}}) {
        *field = "";
        file.get(*field, key);
    }
    backlogPoint(pointBg, file, "backlog.point.bg");
    backlogPoint(pointSelect, file, "backlog.point.select");
    backlogPoint(pointMessage, file, "backlog.point.message");
    backlogPoint(pointLoad, file, "backlog.point.load");
    // Made anew, so an entry without a key holds zero values and not those of an earlier layout.
    dataEntries.assign(static_cast<std::size_t>(selectCount), BacklogDataEntry());
    for (int n = 0; n < selectCount; ++n) {
        FCString text;
        if (!file.get(text, "backlog2.data.", n)) continue;
        const std::vector<FCString> v = PelorinSelectViewProp::readRecord(text, 14, false, false);
        BacklogDataEntry& entry = dataEntries[static_cast<std::size_t>(n)];
        // The rectangles start at values 0, 4 and 8, which leaves 12 and 13 for the two numbers.
        for (std::size_t r = 0; r < entry.rects.size(); ++r) entry.rects[r] = backlogRect(v, 4 * r);
        entry.values = {v[12].toInt(), v[13].toInt()};
    }
}
