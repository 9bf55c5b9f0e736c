// PelorinSelectViewProp: the definition of a select view, read from its
// layout (a ".zpw" text): its layers in the order of "layers", its pages,
// how it is shown ("layers.show"), its input time-out, its flags, the
// preset screen it belongs to and the scripts' free parameters; the blocks
// of a view that repeats them; what the save and load screens place
// (thumbnails, marks, info clips, memo edits, the save information, the
// save and item ranges) and what a backlog screen takes (BacklogSettings).
// The value syntax the layout readers share (numbers with "0x"/"0b",
// records, number lists with ranges, word lists) lives here too.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/FCRange.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/FontProperty.h"
#include "screens/BacklogSettings.h"
#include "screens/BlockAreaTable.h"
#include "screens/PelorinLayerProp.h"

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

// A save item's thumbnail place: the overlay on the thumbnail layer (-1
// none; drawn only for an id above 0), its position and its size (a
// layout's 0 or less takes its definition's thumbnail size).
struct ThumbnailSlot {
    int overlay = -1;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A save item's memo edit place: the length limit in characters and the
// edit's rectangle.
struct MemoEditSlot {
    int limit = 25;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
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
    // Flags.
    static constexpr std::uint32_t kFlagTnCreate = 0x1;
    static constexpr std::uint32_t kFlagTnOn = 0x2;
    static constexpr std::uint32_t kFlagInfoCreate = 0x4;
    static constexpr std::uint32_t kFlagInfoSplit = 0x8;
    static constexpr std::uint32_t kFlagMarkKind = 0x10;
    static constexpr std::uint32_t kFlagTnExtension = 0x80;
    // The save kinds of saveKind and saveNumber.
    static constexpr int kSaveUser = 0;
    static constexpr int kSaveAuto = 1;
    static constexpr int kSaveQuick = 2;
    // The per-item tables (thumbnails, marks, info clips, memo edits) are
    // indexed by item id.
    static constexpr int kItemTable = 256;
    static constexpr int kInfoColours = 8;
    // The information font's flag of anti-aliased (blended) text, which
    // brings the colours by age.
    static constexpr std::uint32_t kInfoAntiAliased = 0x8000;
    static constexpr int kInfoExtras = 3;
    static constexpr int kTnExtensions = 5;
    static constexpr int kEmptySlotTexts = 3;
    // The largest number a layer list ("layers", "page.N.layers",
    // "layer.N.draw") keeps, and so the most pages and blocks a layout
    // makes: a layout's layer numbers are script layer ids, and the ids
    // above this one map past the main viewport's slots. A list's ranges
    // are cut to it before they are expanded.
    static constexpr int kLayoutListLimit = 4095;
    static constexpr int kLayoutCountLimit = kLayoutListLimit + 1;
    // A save or item range that no key gave: it holds no number.
    static FCRange<int> unsetRange() { return FCRange<int>(0, -1); }
    // The weight, size and line height of a layout font whose keys leave
    // them out (the backlog's areas, the save information): every font
    // reader of the layouts starts from these.
    static constexpr int kLayoutFontWeight = 400;
    static constexpr int kLayoutFontSize = 12;
    static constexpr int kLayoutLineHeight = 14;
    // The thumbnail layer of a definition without "tn.layer".
    static constexpr int kNoThumbnailLayer = -2;

    PelorinSelectViewProp();
    ~PelorinSelectViewProp();
    PelorinSelectViewProp(const PelorinSelectViewProp&) = delete;
    PelorinSelectViewProp& operator=(const PelorinSelectViewProp&) = delete;

    // The layers and pages freed, the numbers back to their first values.
    void clear();
    // The whole definition read from the opened file (cleared first when
    // it holds layers).
    void create(const UxZpw& file);
    // Cleared when it holds layers; then, when the file exists, read from
    // it (with the macro definitions "n.text;..." applied) without ever
    // writing it back. False when the file is missing.
    bool load(const char* path, const FCString& macros);
    bool load(const char* path);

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
    // The print-area name of the info text: for a backlog the name area's
    // (forName) or the message area's, else infoName.
    const FCString& getInfoAreaName(bool forName = false) const;
    bool isBacklog() const { return preset == kPresetBacklog; }
    // The first save item of the page; -1 outside or without the table.
    int getPageFirstItem(int index) const;
    // The number of save items of the page; 0 outside or without the table.
    int getPageItemCount(int index) const;
    // The page's four input ranges, count set to how many are in use; null
    // outside, without the table or when none is in use.
    const std::array<std::pair<int, int>, SelectViewPage::kInputRanges>* getPageInputRanges(int index,
                                                                                         int& count) const;
    // 0 user, 1 auto, 2 quick by the range that holds the save number (in
    // this order); -1 none.
    int saveKind(int number) const;
    // The kind's first save number plus the index, when its range holds
    // it; else 0.
    int saveNumber(int kind, int index) const;
    // The system's thumbnail name of the save (its pattern with every
    // "%id%" the kind's letter and the number in five digits), after the
    // thumbnail folder when asked; empty without a system object.
    static void snapshotFileName(FCString& out, int kind, int number, bool withFolder);
    // The smallest and largest of the save items', page tabs' and memo
    // buttons' layers; false when either is negative.
    bool getItemLayerRange(int& low, int& high) const;
    const std::vector<pf::POINT>& getBlockPoints() const { return blockPoints; }

    // ---- The value syntax of the layout readers ----
    // Record values: split at ",", blanks and tabs before each skipped; with
    // rest the last takes the remainder; skipEmpty drops empty values (the
    // later ones move forward). Missing values are empty.
    static std::vector<FCString> readRecord(const FCString& text, int count, bool rest, bool skipEmpty);
    // A number list ("1, 3-5"): ranges ascending, empty items skipped, the
    // numbers outside low .. high dropped (a range is cut to them before
    // it is expanded); false when the key is missing.
    static bool readIntList(std::vector<int>& out, const UxZpw& file, const char* key, int low, int high);
    static std::vector<int> parseIntList(const char* text, int low, int high);
    // Words separated by runs of commas, blanks and tabs; at most n.
    static int readWords(std::vector<FCString>& out, int n, const UxZpw& file, const char* key);
    static bool readWordSet(std::set<std::string>& out, const UxZpw& file, const char* key);
    // The font keys under the prefix ("backlog.pa.fontName" ...) into the
    // font: face (default "ＭＳ ゴシック"; "標準ゴシック" and "標準明朝"
    // become the system's faces for the version and the pitch), weight,
    // size and line height, the pitch and the character set by name
    // (defaults "fixed" and "shiftJIS"), colour and edge colour (default
    // white and 0) and the flags. Nothing without a font.
    static void readFont(const UxZpw& file, FontProperty* font, const char* prefix);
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

    // ---- Blocks ("block", "block.layer", "block.area*", "block.N") ----
    int blockLayer = -1;
    int blockCount = 0;
    BlockAreaTable blockAreas;
    std::vector<pf::POINT> blockPoints;

    // ---- Save and load screens ----
    // By item id; empty until a layout fills them.
    std::vector<ThumbnailSlot> thumbnails;
    std::vector<std::pair<int, int>> marks;
    std::vector<FCRect> infoClips;
    std::vector<MemoEditSlot> memoEdits;
    std::uint32_t flags = 0;
    // The thumbnails' size and layer ("tn.create", "tn.layer"): this
    // definition's own; a later read without the keys keeps them.
    int tnWidth = 0;
    int tnHeight = 0;
    int tnLayer = kNoThumbnailLayer;
    FCString tnExtensionName;
    std::array<int, kTnExtensions> tnExtension{};
    FCString infoFormat;
    // The empty slot's text of the user, auto and quick saves.
    std::array<FCString, kEmptySlotTexts> emptySlotTexts;
    FCRect infoClip;
    FontProperty infoFont;
    // [0] the info colour, [1] .. [7] the colours by age.
    std::array<int, kInfoColours> timeColors;
    // [1] .. [6] the age limits in minutes.
    std::array<int, kInfoColours> sectionTimes;
    FCString infoIdFormat;
    FCString infoMemoFormat;
    FCString infoDateFormat;
    FCRect infoIdClip;
    FCRect infoMemoClip;
    FCRect infoDateClip;
    std::array<int, kInfoExtras> infoIdExtra{};
    std::array<int, kInfoExtras> infoMemoExtra{};
    std::array<int, kInfoExtras> infoDateExtra{};
    FCRange<int> usaveRange = unsetRange();
    FCRange<int> asaveRange = unsetRange();
    FCRange<int> qsaveRange = unsetRange();
    FCRange<int> itemsRange = unsetRange();
    FCRange<int> pageItemsRange = unsetRange();
    FCRange<int> memoItemsRange = unsetRange();

    // ---- Backlog (preset "backlog") ----
    BacklogSettings backlog;

private:
    void readPages(const UxZpw& file);
    void readBlocks(const UxZpw& file);
    // The keys of a save or load layout (PelorinSelectViewSaveKeys.cpp):
    // page items, ranges, marks, layers, the information's formats, clips
    // and font, memo edits and thumbnails.
    void readSaveKeys(const UxZpw& file);
    void readSaveInfo(const UxZpw& file);
    void readMemoEdits(const UxZpw& file);
    void readThumbnails(const UxZpw& file);
    // The layouts' font keys under the prefix, from the face given; with
    // substitutes the standard faces become the system's.
    static void readFontKeys(const UxZpw& file, FontProperty& font, const std::string& prefix, const char* face,
                             bool substitutes);
    // load's work, with the macro definitions when given.
    bool readLayoutFile(const char* path, const FCString* macros);
    const FCRange<int>* saveRange(int kind) const;

    std::vector<std::unique_ptr<PelorinLayerProp>> layers_;
    std::vector<SelectViewPage> pages_;
};
