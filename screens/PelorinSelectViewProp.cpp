/*
 * Turns a layout file of keys and comma-separated values into a select view's definition and
 * answers lookups on it. Both load calls end in readLayoutFile, which hands the opened file to
 * create; that reads layers first, then pages, blocks and extra parameters, and last the keys that
 * depend on the preset. The small parsers at the top cut the values into fields, numbers, ranges
 * and words, and cap counts before anything is sized by them. The lookups return pointers or
 * references into the definition itself, so a clear or a new read makes earlier results stale.
 */
#include "screens/PelorinSelectViewProp.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "adv/UxAdvSystem.h"
#include "foundation/FCFileUty.h"
#include "foundation/UxZpw.h"

namespace {

bool layoutBlank(char c) { return c == ' ' || c == '\t'; }

// The preset words of "preset".
struct LayoutPreset {
    const char* word;
    int preset;
};
constexpr LayoutPreset kLayoutPresets[] = {
    {"save", PelorinSelectViewProp::kPresetSave},       {"load", PelorinSelectViewProp::kPresetLoad},
    {"config", PelorinSelectViewProp::kPresetConfig},   {"sysmenu", PelorinSelectViewProp::kPresetSysmenu},
    {"backlog", PelorinSelectViewProp::kPresetBacklog},
};

// A range value "a-b" (or "a": (a, 0)) of an input-layer list; empty: not
// in use.
std::pair<int, int> layoutInputRange(const std::string& value) {
    std::size_t start = 0;
    while (start < value.size() && layoutBlank(value[start])) ++start;
    // The pair (-1, -1) is the mark getPageInputRanges tests for, so an empty value must keep
    // giving exactly this.
    if (start == value.size()) return {-1, -1};
    const std::size_t dash = value.find('-', start);
    if (dash == std::string::npos) return {FCString(value.substr(start).c_str()).toInt(), 0};
    return {FCString(value.substr(start, dash - start).c_str()).toInt(),
            FCString(value.substr(dash + 1).c_str()).toInt()};
}

}  // namespace

// Splits a comma-separated record into exactly count fields. Leading blanks of a field are
// dropped, trailing ones stay. With rest, the last field takes the remaining text, commas
// included: count 2 on "5,a,b" gives "5" and "a,b". With skipEmpty an empty field takes no place,
// so "1,,5" gives "1" and "5".
std::vector<FCString> PelorinSelectViewProp::readRecord(const FCString& text, int count, bool rest, bool skipEmpty) {
    std::vector<FCString> out;
    const std::string all = text.getText();
    std::size_t at = 0;
    // Turns false once the field just cut has no comma after it. By then the position lies past
    // the end, and another substr from there would throw.
    bool more = !all.empty();
    while (more && static_cast<int>(out.size()) < count) {
        while (at < all.size() && layoutBlank(all[at])) ++at;
        const bool last = rest && static_cast<int>(out.size()) == count - 1;
        std::size_t end = last ? std::string::npos : all.find(',', at);
        if (end == std::string::npos) {
            end = all.size();
            more = false;
        }
        const std::string value = all.substr(at, end - at);
        at = end + 1;
        if (skipEmpty && value.empty()) continue;
        out.emplace_back(value.c_str());
    }
    // Pads a short record with empty strings, so callers can index any field below count without
    // checking the size; a negative count gives an empty list.
    out.resize(static_cast<std::size_t>(std::max(count, 0)));
    return out;
}

// Numbers outside low .. high are dropped, while ranges are cut to fit. With limits 0 and 10,
// "3,8-20,12" gives 3, 8, 9, 10. Order and duplicates are kept, and a null text counts as empty.
std::vector<int> PelorinSelectViewProp::parseIntList(const char* text, int low, int high) {
    std::vector<int> out;
    const std::string all = text != nullptr ? text : "";
    std::size_t at = 0;
    while (at <= all.size()) {
        std::size_t end = all.find(',', at);
        if (end == std::string::npos) end = all.size();
        std::string item = all.substr(at, end - at);
        at = end + 1;
        std::size_t start = 0;
        while (start < item.size() && layoutBlank(item[start])) ++start;
        item.erase(0, start);
        if (item.empty()) continue;
        const std::size_t dash = item.find('-');
        if (dash == std::string::npos) {
            const int n = FCString(item.c_str()).toInt();
            if (n >= low && n <= high) out.push_back(n);
            continue;
        }
        // A range lists its numbers ascending (a reversed one none), cut to
        // low .. high first, so that it costs no more than what it keeps.
        const int a = std::max(FCString(item.substr(0, dash).c_str()).toInt(), low);
        const int b = std::min(FCString(item.substr(dash + 1).c_str()).toInt(), high);
        // The counter is wider than int because with b at the largest int an int counter would
        // overflow before the test could fail.
        for (long long n = a; n <= b; ++n) out.push_back(static_cast<int>(n));
    }
    return out;
}

// Appends to the list without clearing it. The result tells whether the key exists, not whether a
// number was kept: a key whose numbers are all out of range still gives true.
bool PelorinSelectViewProp::readIntList(std::vector<int>& out, const UxZpw& file, const char* key, int low,
                                        int high) {
    FCString value;
    if (!file.get(value, key)) return false;
    const std::vector<int> numbers = parseIntList(value.getText(), low, high);
    out.insert(out.end(), numbers.begin(), numbers.end());
    return true;
}

// Any run of commas, blanks and tabs is one separator, so "a,, b" gives two words. The old
// contents of out go even when the key is absent, and words after the n-th are ignored.
int PelorinSelectViewProp::readWords(std::vector<FCString>& out, int n, const UxZpw& file, const char* key) {
    out.clear();
    FCString value;
    if (!file.get(value, key)) return 0;
    const std::string all = value.getText();
    std::size_t at = 0;
    while (static_cast<int>(out.size()) < n) {
        at = all.find_first_not_of(", \t", at);
        if (at == std::string::npos) break;
        const std::size_t end = std::min(all.find_first_of(", \t", at), all.size());
        out.emplace_back(all.substr(at, end - at).c_str());
        at = end;
    }
    return static_cast<int>(out.size());
}

// Adds to the set and reports growth, so a key that names just words already present gives false,
// as an absent key does.
bool PelorinSelectViewProp::readWordSet(std::set<std::string>& out, const UxZpw& file, const char* key) {
    std::vector<FCString> words;
    const std::size_t before = out.size();
    readWords(words, 1 << 16, file, key);
    for (const FCString& w : words) out.insert(w.getText());
    return out.size() > before;
}

PelorinSelectViewProp::PelorinSelectViewProp() { clear(); }

PelorinSelectViewProp::~PelorinSelectViewProp() { clear(); }

// Also serves the constructor, so the values here are the defaults that hold when a file leaves a
// key out. Here -1 means unset, while pageCount and showValue start at 1.
void PelorinSelectViewProp::clear() {
    layers_.clear();
    pages_.clear();
    pageFirstItem.clear();
    pageItemCount.clear();
    thumbnails.clear();
    marks.clear();
    infoClips.clear();
    memoEdits.clear();
    blockAreas.clear();
    blockPoints.clear();
    backlog.clear();
    pageCount = 1;
    pageDir = 0;
    viewFlags = 0;
    blockLayer = -1;
    blockCount = 0;
    preset = kPresetNone;
    type = 0;
    flags = 0;
    timeout = -1;
    showTime = -1;
    showMode = -1;
    showValue = 1;
    timeColors.fill(-1);
    sectionTimes = {-1, 10, 30, 120, 960, 2880, 43200, -1};
    infoIdExtra.fill(0);
    infoMemoExtra.fill(0);
    infoDateExtra.fill(0);
}

// Old contents are cleared only if there are layers; otherwise the values set before stay as the
// starting point. The layers keep the order of the "layers" key, which findLayer relies on when
// two share a number.
void PelorinSelectViewProp::create(const UxZpw& file) {
    if (!layers_.empty()) clear();
    std::vector<int> numbers;
    readIntList(numbers, file, "layers", 0, kLayoutListLimit);
    for (int n : numbers) {
        auto layer = std::make_unique<PelorinLayerProp>();
        layer->create(n, file);
        layers_.push_back(std::move(layer));
    }
    // Seeded with all bits set so that, with no value read, the cast below yields -1, the same
    // unset mark clear uses.
    pf::DWORD timeoutValue = static_cast<pf::DWORD>(-1);
    file.getULong(timeoutValue, "system.timeout");
    timeout = static_cast<int>(timeoutValue);

    FCString show;
    if (file.get(show, "layers.show")) {
        // Empty fields are skipped and the name is the rest of the line, so it may contain commas.
        // A short record just leaves the tail at its defaults: "500,2" gives time 500, mode 2,
        // value 1 and no name.
        const std::vector<FCString> v = readRecord(show, 4, true, true);
        showTime = static_cast<int>(v[0].isEmpty() ? static_cast<pf::ULONG>(-1) : v[0].toULong());
        showMode = v[1].isEmpty() ? -1 : v[1].toInt();
        showValue = v[2].isEmpty() ? 1u : static_cast<std::uint32_t>(v[2].toULong());
        showName = std::strcmp(v[3].getText(), "NULL") == 0 ? "" : v[3].getText();
    } else {
        showTime = -1;
        showMode = -1;
        showValue = 1;
        showName = "";
    }
    readPages(file);
    int meswin = 0;
    file.getInt(meswin, "meswin.clear");
    // The bit is written both ways, since a definition read again without being cleared could
    // still carry it.
    if (meswin != 0)
        viewFlags |= kViewHidesMessage;
    else
        viewFlags &= ~kViewHidesMessage;
    readBlocks(file);
    for (int k = 0; k < kExparams; ++k) {
        exparamInt[k] = 0;
        exparamStr[k] = "";
        file.getInt(exparamInt[k], "exparamInt.", k);
        file.get(exparamStr[k], "exparamStr.", k);
    }
    FCString presetWord;
    if (file.get(presetWord, "preset")) {
        // The word must match exactly, case included; an unknown one leaves preset as it was. The
        // type is read in this branch too, before backlog.read needs it below.
        for (const LayoutPreset& p : kLayoutPresets)
            if (std::strcmp(presetWord.getText(), p.word) == 0) preset = p.preset;
        type = 0;
        file.getInt(type, "type");
    }
    if (preset == kPresetSave || preset == kPresetLoad) readSaveKeys(file);
    if (preset == kPresetBacklog) backlog.read(file, type);
}

void PelorinSelectViewProp::readPages(const UxZpw& file) {
    pages_.clear();
    pageCount = 1;
    file.getInt(pageCount, "pages");
    // A count below 1 leaves the page list empty, so getPage answers null for any index.
    if (pageCount < 1) return;
    // Capped before the resize, so a huge number in the file can't cause a huge allocation.
    pageCount = std::min(pageCount, kLayoutCountLimit);
    pageDir = 0;
    file.getInt(pageDir, "page.dir");
    pages_.resize(static_cast<std::size_t>(pageCount));
    for (int n = 0; n < pageCount; ++n) {
        SelectViewPage& page = pages_[static_cast<std::size_t>(n)];
        const std::string prefix = "page." + std::to_string(n) + ".";
        // A page without a layers key keeps its empty place, so that later pages still sit at the
        // index in their key. Its locate and inputLayers keys are not looked at.
        if (!readIntList(page.layers, file, (prefix + "layers").c_str(), 0, kLayoutListLimit)) continue;
        int locate = 0;
        file.getInt(locate, (prefix + "locate").c_str());
        if (locate != 0) page.pageFlags |= SelectViewPage::kLocate;
        FCString inputs;
        if (file.get(inputs, (prefix + "inputLayers").c_str())) {
            // Empty fields are kept here, unlike in "layers.show", because the position in the
            // list decides the slot: a gap between two commas leaves that slot unused instead of
            // moving the next range up.
            const std::vector<FCString> v = readRecord(inputs, SelectViewPage::kInputRanges, false, false);
            for (int k = 0; k < SelectViewPage::kInputRanges; ++k)
                page.inputRanges[static_cast<std::size_t>(k)] = layoutInputRange(v[static_cast<std::size_t>(k)].getText());
        }
    }
}

void PelorinSelectViewProp::readBlocks(const UxZpw& file) {
    // A definition without layers is read again without being cleared: its
    // old blocks go here.
    blockAreas.clear();
    blockPoints.clear();
    blockLayer = -1;
    blockCount = 0;
    file.getInt(blockCount, "block");
    if (blockCount < 1) return;
    blockCount = std::min(blockCount, kLayoutCountLimit);
    file.getInt(blockLayer, "block.layer");
    blockAreas.create(file);
    // Sized and zeroed before the loop, which hands out references into the vector; blockCount is
    // already capped, so both agree.
    blockPoints.assign(static_cast<std::size_t>(blockCount), pf::POINT{0, 0});
    for (int n = 0; n < blockCount; ++n) file.getPoint(blockPoints[static_cast<std::size_t>(n)], "block.", n);
}

bool PelorinSelectViewProp::load(const char* path, const FCString& macros) {
    return readLayoutFile(path, &macros);
}

bool PelorinSelectViewProp::load(const char* path) { return readLayoutFile(path, nullptr); }

// Clearing comes before the path test, so a failed load doesn't leave the layers of the previous
// layout behind. True means the file was found and passed to create, even if it defined no layers.
bool PelorinSelectViewProp::readLayoutFile(const char* path, const FCString* macros) {
    if (!layers_.empty()) clear();
    if (path == nullptr || !FCFileUty::isFile(path)) return false;
    UxZpw file;
    if (macros != nullptr)
        file.load(path, *macros);
    else
        file.load(path);
    file.flags &= ~UxZpw::kSaveFlag;
    create(file);
    return true;
}

// Both limits are needed: pageCount is 1 after clear while the page list is still empty, so
// testing pageCount alone would let index 0 through.
const SelectViewPage* PelorinSelectViewProp::getPage(int index) const {
    if (index < 0 || index >= static_cast<int>(pages_.size()) || index >= pageCount) return nullptr;
    return &pages_[static_cast<std::size_t>(index)];
}

// The first page in order wins when several list the same layer.
const SelectViewPage* PelorinSelectViewProp::findPageWithLayer(int lid) const {
    for (const SelectViewPage& page : pages_)
        if (std::find(page.layers.begin(), page.layers.end(), lid) != page.layers.end()) return &page;
    return nullptr;
}

PelorinLayerProp* PelorinSelectViewProp::findLayer(int lid) const {
    for (const auto& layer : layers_)
        if (layer->lid == lid) return layer.get();
    return nullptr;
}

// A page owns the items from its first up to, but not including, first plus count. With firsts 0,
// 10 and counts 10, 5, item 12 is on page 1 and item 15 on none, giving -1.
int PelorinSelectViewProp::findPageOfItem(int item) const {
    const std::size_t n = std::min(pageFirstItem.size(), pageItemCount.size());
    for (std::size_t p = 0; p < n; ++p)
        if (item >= pageFirstItem[p] && item < pageFirstItem[p] + pageItemCount[p]) return static_cast<int>(p);
    return -1;
}

// Wrapping goes to the opposite end and is not a modulo. With 4 pages, both 4 and 6 become 0 when
// wrapping and 3 when not; -1 becomes 3 or 0.
void PelorinSelectViewProp::normalizePage(int& index, bool wrap) const {
    if (index >= pageCount)
        index = wrap ? 0 : pageCount - 1;
    else if (index < 0)
        index = wrap ? pageCount - 1 : 0;
}

void PelorinSelectViewProp::getLayersShow(int& time, int& mode, std::uint32_t& value, FCString& name) const {
    time = showTime;
    mode = showMode;
    value = showValue;
    name = showName.getText();
}

const FCString& PelorinSelectViewProp::getInfoAreaName(bool forName) const {
    if (isBacklog()) return forName ? backlog.nameName : backlog.paName;
    return infoName;
}

int PelorinSelectViewProp::getPageFirstItem(int index) const {
    if (index < 0 || index >= pageCount || index >= static_cast<int>(pageFirstItem.size())) return -1;
    return pageFirstItem[static_cast<std::size_t>(index)];
}

// The count covers the slots in use, but the array returned is the full one and may have gaps. A
// caller must walk it whole and skip the unused pairs, as changePage does, not stop after count
// entries.
const std::array<std::pair<int, int>, SelectViewPage::kInputRanges>* PelorinSelectViewProp::getPageInputRanges(
    int index, int& count) const {
    count = 0;
    const SelectViewPage* page = getPage(index);
    if (page == nullptr) return nullptr;
    for (const auto& range : page->inputRanges)
        if (range.first != -1 || range.second != -1) ++count;
    return count > 0 ? &page->inputRanges : nullptr;
}

const FCRange<int>* PelorinSelectViewProp::saveRange(int kind) const {
    switch (kind) {
    case kSaveUser:
        return &usaveRange;
    case kSaveAuto:
        return &asaveRange;
    case kSaveQuick:
        return &qsaveRange;
    default:
        return nullptr;
    }
}

// The kinds are tried in ascending order, so the lowest wins if ranges overlap. The result of
// saveRange is used unchecked, so any value between kSaveUser and kSaveQuick needs a case there.
int PelorinSelectViewProp::saveKind(int number) const {
    for (int kind = kSaveUser; kind <= kSaveQuick; ++kind)
        if (saveRange(kind)->contains(number)) return kind;
    return -1;
}

// Maps a zero-based index within a kind to its number, with 0 for an unknown kind or an index
// outside the range. For a range 101 to 120, index 0 gives 101, 19 gives 120 and 20 gives 0.
int PelorinSelectViewProp::saveNumber(int kind, int index) const {
    const FCRange<int>* range = saveRange(kind);
    if (range == nullptr) return 0;
    // Added in a wider type so that a large index can't overflow before the range test.
    const long long number = static_cast<long long>(range->getMin()) + index;
    return number >= range->getMin() && number <= range->getMax() ? static_cast<int>(number) : 0;
}

// The name stays empty when there is no current system, so callers can take an empty result as no
// file.
void PelorinSelectViewProp::snapshotFileName(FCString& out, int kind, int number, bool withFolder) {
    out.clear();
    if (const UxAdvSystem* system = UxAdvSystem::current())
        system->createThumbnailFilename(out, kind, number, withFolder);
}

// Spans the item, page and memo layers. Both outputs are set even when the result is false, which
// happens as soon as one of the three is negative: 5, -1, 7 gives -1 and 7.
bool PelorinSelectViewProp::getItemLayerRange(int& low, int& high) const {
    low = std::min({lidItem, lidPage, lidMemo});
    high = std::max({lidItem, lidPage, lidMemo});
    return low >= 0 && high >= 0;
}
