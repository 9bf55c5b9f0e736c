// PelorinSelectViewProp: the definition of a select view, read from its
// layout (a ".zpw" text): its layers in the order of "layers", its pages,
// how it is shown ("layers.show"), its input time-out, its flags, the
// preset screen it belongs to and the scripts' free parameters. The value
// syntax the layout readers share (numbers with "0x"/"0b", records, number
// lists with ranges, word lists) lives here too.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "screens/PelorinLayerProp.h"
#include "screens/PrintAreaProp.h"

class UxZpw;

// One page of a view: the layer ids it shows, up to four ranges of layer
// ids that take input on it ((-1, -1) not in use) and its flags (bit 0:
// its layers start off the screen).
struct SelectViewPage {
    static constexpr std::uint32_t kLocate = 0x1;
    static constexpr int kInputRanges = 4;

    std::vector<int> layers;
    std::array<std::pair<int, int>, kInputRanges> inputRanges{
        {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}};
    std::uint32_t pageFlags = 0;
};

class PelorinSelectViewProp {
public:
    // The presets.
    static constexpr int kPresetNone = 0;
    static constexpr int kPresetSave = 1;
    static constexpr int kPresetLoad = 2;
    static constexpr int kPresetConfig = 3;
    static constexpr int kPresetSysmenu = 4;
    static constexpr int kPresetBacklog = 5;
    // View flags: hide the message window while shown.
    static constexpr std::uint32_t kViewHidesMessage = 0x8;
    static constexpr int kExparams = 8;

    PelorinSelectViewProp() = default;
    PelorinSelectViewProp(const PelorinSelectViewProp&) = delete;
    PelorinSelectViewProp& operator=(const PelorinSelectViewProp&) = delete;

    // The layers and pages freed, the numbers back to their first values.
    void clear();
    // The whole definition read from the opened file (cleared first when
    // it holds layers).
    void create(const UxZpw& file);

    const std::vector<std::unique_ptr<PelorinLayerProp>>& getLayers() const { return layers_; }
    int getCount() const { return static_cast<int>(layers_.size()); }
    // The page; null outside 0 .. pageCount - 1 or without a page table.
    const SelectViewPage* getPage(int index) const;
    // The first page whose layer list holds the lid; null when none.
    const SelectViewPage* findPageWithLayer(int lid) const;
    // The first layer of that lid; null when none.
    PelorinLayerProp* findLayer(int lid) const;
    // Index of the first page whose save items hold the item; -1 when none.
    int findPageOfItem(int item) const;
    // The page index brought into range.
    void normalizePage(int& index, bool wrap) const;
    // The four "layers.show" values.
    void getLayersShow(int& time, int& mode, std::uint32_t& value, FCString& name) const;
    // The info text's print-area name.
    const FCString& getInfoAreaName() const { return infoName; }

    // ---- The value syntax of the layout readers ----
    // Record values: split at ",", blanks and tabs before each skipped; with
    // rest the last takes the remainder; skipEmpty drops empty values (the
    // later ones move forward). Missing values are empty.
    static std::vector<FCString> readRecord(const FCString& text, int count, bool rest, bool skipEmpty);
    // A number list ("1, 3-5"): ranges ascending, empty items skipped, at
    // most 65536 numbers; false when the key is missing.
    static bool readIntList(std::vector<int>& out, const UxZpw& file, const char* key);
    static std::vector<int> parseIntList(const char* text);
    // Words separated by runs of commas, blanks and tabs; at most n.
    static int readWords(std::vector<FCString>& out, int n, const UxZpw& file, const char* key);
    static bool readWordSet(std::set<std::string>& out, const UxZpw& file, const char* key);
    // A colour written 0xRRGGBB as the layers keep it, 0x00BBGGRR.
    static std::uint32_t toBgr(std::uint32_t rgb) {
        return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
    }

    int pageCount = 1;
    int pageDir = 0;
    std::uint32_t viewFlags = 0;
    int preset = kPresetNone;
    int type = 0;
    int timeout = -1;
    int showTime = -1;
    int showMode = -1;
    FCString showName;
    std::uint32_t showValue = 1;
    int lidInfo = -2;
    int lidSelect = -2;
    int lidItem = -2;
    int lidPage = -2;
    int lidMark = -2;
    int lidMemo = -2;
    FCString infoName;
    // The first save item and the number of save items of each page.
    std::vector<int> pageFirstItem;
    std::vector<int> pageItemCount;
    int exparamInt[kExparams] = {};
    FCString exparamStr[kExparams];

    // ---- The save and load layouts' keys (presets 1 and 2; PelorinSelectViewSaveKeys.cpp) ----
    // flags: the information printed from a format; split into number,
    // memo and date columns; the mark follows the kind of the save.
    static constexpr std::uint32_t kInfoCreate = 0x4;
    static constexpr std::uint32_t kInfoColumns = 0x8;
    static constexpr std::uint32_t kMarkKind = 0x10;
    // Item ids a table entry may have.
    static constexpr int kSaveTableSize = 256;
    // The save numbers of user, auto and quick saves and the item ids of
    // the slots, page tabs and memo buttons; a range not given is empty
    // (its minimum above its maximum) and holds nothing.
    struct SaveRange {
        int min = 0;
        int max = -1;
        bool holds(int n) const { return n >= min && n <= max; }
    };
    // One column of the split information: its format, its rectangle
    // (relative to the slot's) and its font size, weight and colour slot.
    struct InfoColumn {
        FCString format;
        FCRect clip;
        int size = 0;
        int weight = 0;
        int colour = -1;
    };
    // The keys of a save or load layout: page items, ranges, marks, layers,
    // the information's format, clips and font.
    void readSaveKeys(const UxZpw& file);
    // 0 user, 1 auto, 2 quick by the ranges (tested in that order); -1
    // none.
    int saveKind(int number) const;
    // The minimum of the kind's range plus the index when that lies in
    // the range; else 0.
    int saveNumber(int kind, int index) const;
    int getPageFirstItem(int page) const;
    int getPageItemCount(int page) const;

    std::uint32_t flags = 0;
    SaveRange usaveRange;
    SaveRange asaveRange;
    SaveRange qsaveRange;
    SaveRange itemsRange;
    SaveRange pageItemsRange;
    SaveRange memoItemsRange;
    // Item id to mark position, item id to the slot's information clip.
    std::map<int, FCPoint> marks;
    std::map<int, FCRect> infoClips;
    FCString infoFormat;
    InfoColumn infoColumns[3];
    // The empty slot's text of the user, auto and quick kinds.
    FCString emptySlotTexts[3];
    // The information's print area: its clip and font ("info.*").
    PrintAreaProp infoArea;
    // Anti-aliased information's colour slots: [0] the font colour, [1..7]
    // the colours by age ("info.timeColor", 0xRRGGBB; -1 none); the ages
    // in minutes that end sections 1 to 6 ("info.sectionTime").
    static constexpr int kTimeColors = 8;
    int timeColors[kTimeColors] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int sectionTimes[kTimeColors] = {-1, 10, 30, 120, 960, 2880, 43200, -1};

private:
    void readPages(const UxZpw& file);

    std::vector<std::unique_ptr<PelorinLayerProp>> layers_;
    std::vector<SelectViewPage> pages_;
};
