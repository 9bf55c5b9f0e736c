// The keys of a save or load layout: which saves each page shows, the
// ranges of save numbers and item ids, the marks, the screen's layers and
// how each slot's information is printed.
#include <array>
#include <string>

#include "foundation/UxZpw.h"
#include "screens/PelorinSelectViewProp.h"
#include "screens/PrintAreaProp.h"

namespace {

// The information's formats when their keys are missing.
constexpr const char* kSaveIdFormat = "%IDX%";
constexpr const char* kSaveMemoFormat = "%memo%";
constexpr const char* kSaveDateFormat = "%YY%/%MM%/%DD% %hh%:%mm%:%ss%";
constexpr const char* kSaveInfoName = "pa.info";
// The print area's keys start with this name.
constexpr const char* kSaveInfoKeys = "info";

// A record "min, max" into the range; untouched without the key.
void saveReadRange(FCRange<int>& range, const UxZpw& file, const char* key) {
    FCString text;
    if (!file.get(text, key)) return;
    const std::vector<FCString> v = PelorinSelectViewProp::readRecord(text, 2, false, false);
    range.set(v[0].toInt(), v[1].toInt());
}

// A record "x, y, w, h" as a normalised rectangle, the values after it into
// extras; false without the key.
template <std::size_t N>
bool saveReadClip(FCRect& out, const UxZpw& file, const std::string& key, std::array<int, N>& extras) {
    FCString text;
    if (!file.get(text, key.c_str())) return false;
    const std::vector<FCString> v = PelorinSelectViewProp::readRecord(text, static_cast<int>(4 + N), false, false);
    const int x = v[0].toInt();
    const int y = v[1].toInt();
    out = FCRect(x, y, x + v[2].toInt(), y + v[3].toInt());
    out.normalize();
    for (std::size_t k = 0; k < N; ++k) extras[k] = v[4 + k].toInt();
    return true;
}

}  // namespace

void PelorinSelectViewProp::readSaveKeys(const UxZpw& file) {
    pageFirstItem.assign(static_cast<std::size_t>(std::max(pageCount, 0)), 0);
    pageItemCount.assign(pageFirstItem.size(), 0);
    for (std::size_t n = 0; n < pageFirstItem.size(); ++n) {
        FCString text;
        if (!file.get(text, "page.", static_cast<int>(n))) continue;
        const std::vector<FCString> v = readRecord(text, 2, false, false);
        pageFirstItem[n] = v[0].toInt();
        pageItemCount[n] = v[1].toInt();
    }
    saveReadRange(usaveRange, file, "save.usave");
    saveReadRange(asaveRange, file, "save.asave");
    saveReadRange(qsaveRange, file, "save.qsave");
    saveReadRange(itemsRange, file, "save.items");
    saveReadRange(pageItemsRange, file, "save.pageItems");
    saveReadRange(memoItemsRange, file, "save.memoItems");
    int kind = 0;
    file.getInt(kind, "mark.flag.kind");
    flags = kind != 0 ? flags | kFlagMarkKind : flags & ~kFlagMarkKind;
    std::vector<int> targets;
    if (readIntList(targets, file, "mark.target", 0, kItemTable - 1)) {
        marks.assign(kItemTable, {0, 0});
        for (int n : targets) {
            FCString text;
            if (!file.get(text, "mark.", n)) continue;
            const std::vector<FCString> v = readRecord(text, 2, false, false);
            marks[static_cast<std::size_t>(n)] = {v[0].toInt(), v[1].toInt()};
        }
    }
    lidSelect = -2;
    file.getInt(lidSelect, "lid.select");
    lidItem = lidSelect;
    file.getInt(lidItem, "lid.item");
    lidPage = lidSelect;
    file.getInt(lidPage, "lid.page");
    for (auto [key, field] : {std::pair{"lid.info", &lidInfo}, {"lid.mark", &lidMark}, {"lid.memo", &lidMemo}}) {
        *field = -2;
        file.getInt(*field, key);
    }
    int type = 0;
    file.getInt(type, "info.type");
    flags = type == 1 ? flags | kFlagInfoSplit : flags & ~kFlagInfoSplit;
    int create = 0;
    if (!file.getInt(create, "info.create")) return;
    if ((flags & kFlagInfoSplit) != 0) {
        if (create != 0) flags |= kFlagInfoCreate;
        infoIdFormat = kSaveIdFormat;
        file.get(infoIdFormat, "info.format.id");
        infoMemoFormat = kSaveMemoFormat;
        file.get(infoMemoFormat, "info.format.memo");
        infoDateFormat = kSaveDateFormat;
        file.get(infoDateFormat, "info.format.date");
    } else if (file.get(infoFormat, "info.format") && create != 0) {
        flags |= kFlagInfoCreate;
    }
    FCString unused;
    if (file.get(unused, "info.unusedMemo")) {
        const std::vector<FCString> v = readRecord(unused, kEmptySlotTexts, false, false);
        for (std::size_t k = 0; k < emptySlotTexts.size(); ++k) emptySlotTexts[k] = v[k].getText();
    }
    infoName = kSaveInfoName;
    file.get(infoName, "info.name");
    std::array<int, 0> none{};
    saveReadClip(infoClip, file, "info.clip", none);
    targets.clear();
    if (readIntList(targets, file, "info.clip.target", 0, kItemTable - 1)) {
        infoClips.assign(kItemTable, FCRect());
        for (int n : targets) saveReadClip(infoClips[static_cast<std::size_t>(n)], file, "info.clip." + std::to_string(n), none);
    }
    if ((flags & kFlagInfoSplit) != 0) {
        saveReadClip(infoIdClip, file, "info.clip.id", infoIdExtra);
        saveReadClip(infoMemoClip, file, "info.clip.memo", infoMemoExtra);
        saveReadClip(infoDateClip, file, "info.clip.date", infoDateExtra);
    }
    // The font keys are those of a print area named "info".
    PrintAreaProp area;
    area.create(0, kSaveInfoKeys, file);
    infoFont = area.font;
    FCString colours;
    if (file.get(colours, "info.timeColor")) {
        const std::vector<FCString> v = readRecord(colours, kInfoColours - 1, false, false);
        timeColors[0] = static_cast<int>(infoFont.textColour);
        for (std::size_t k = 1; k < timeColors.size(); ++k) timeColors[k] = v[k - 1].isEmpty() ? -1 : v[k - 1].toInt();
    }
    FCString sections;
    if (file.get(sections, "info.sectionTime")) {
        const std::vector<FCString> v = readRecord(sections, kInfoColours - 2, false, false);
        sectionTimes[0] = 0;
        for (std::size_t k = 1; k + 1 < sectionTimes.size(); ++k) sectionTimes[k] = v[k - 1].toInt();
        sectionTimes[kInfoColours - 1] = -1;
    }
}

int PelorinSelectViewProp::getPageItemCount(int index) const {
    if (index < 0 || index >= pageCount || index >= static_cast<int>(pageItemCount.size())) return 0;
    return pageItemCount[static_cast<std::size_t>(index)];
}
