// The keys of a save or load layout: which saves each page shows, the
// ranges of save numbers and item ids, the marks, the screen's layers and
// how each slot's information is printed.
#include <string>

#include "foundation/UxZpw.h"
#include "screens/PelorinSelectViewProp.h"

namespace {

// The information's formats when their keys are missing.
constexpr const char* kSaveIdFormat = "%IDX%";
constexpr const char* kSaveMemoFormat = "%memo%";
constexpr const char* kSaveDateFormat = "%YY%/%MM%/%DD% %hh%:%mm%:%ss%";
constexpr const char* kSaveInfoName = "pa.info";
// The print area's keys start with this name.
constexpr const char* kSaveInfoKeys = "info";

// A record "min, max" into the range; untouched without the key.
void saveReadRange(PelorinSelectViewProp::SaveRange& range, const UxZpw& file, const char* key) {
    FCString text;
    if (!file.get(text, key)) return;
    const std::vector<FCString> v = PelorinSelectViewProp::readRecord(text, 2, false, false);
    range.min = v[0].toInt();
    range.max = v[1].toInt();
}

// A record "x, y, w, h" as a normalised rectangle; false without the key.
bool saveReadClip(FCRect& out, const UxZpw& file, const std::string& key, std::vector<FCString>* rest) {
    FCString text;
    if (!file.get(text, key.c_str())) return false;
    const std::vector<FCString> v = PelorinSelectViewProp::readRecord(text, 7, false, false);
    const int x = v[0].toInt();
    const int y = v[1].toInt();
    out = FCRect(x, y, x + v[2].toInt(), y + v[3].toInt());
    out.normalize();
    if (rest != nullptr) rest->assign(v.begin() + 4, v.end());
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
    flags = kind != 0 ? flags | kMarkKind : flags & ~kMarkKind;
    std::vector<int> targets;
    marks.clear();
    if (readIntList(targets, file, "mark.target")) {
        for (int n : targets) {
            FCString text;
            if (n < 0 || n >= kSaveTableSize || !file.get(text, "mark.", n)) continue;
            const std::vector<FCString> v = readRecord(text, 2, false, false);
            marks[n] = FCPoint(v[0].toInt(), v[1].toInt());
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
    flags = type == 1 ? flags | kInfoColumns : flags & ~kInfoColumns;
    int create = 0;
    if (!file.getInt(create, "info.create")) return;
    if ((flags & kInfoColumns) != 0) {
        if (create != 0) flags |= kInfoCreate;
        const char* defaults[] = {kSaveIdFormat, kSaveMemoFormat, kSaveDateFormat};
        const char* keys[] = {"info.format.id", "info.format.memo", "info.format.date"};
        for (int c = 0; c < 3; ++c) {
            infoColumns[c].format = defaults[c];
            file.get(infoColumns[c].format, keys[c]);
        }
    } else if (file.get(infoFormat, "info.format") && create != 0) {
        flags |= kInfoCreate;
    }
    FCString unused;
    if (file.get(unused, "info.unusedMemo")) {
        const std::vector<FCString> v = readRecord(unused, 3, false, false);
        for (int k = 0; k < 3; ++k) emptySlotTexts[k] = v[static_cast<std::size_t>(k)].getText();
    }
    infoName = kSaveInfoName;
    file.get(infoName, "info.name");
    infoArea.create(0, kSaveInfoKeys, file);
    infoArea.name = infoName.getText();
    FCString colours;
    if (file.get(colours, "info.timeColor")) {
        const std::vector<FCString> v = readRecord(colours, kTimeColors - 1, false, false);
        timeColors[0] = static_cast<int>(infoArea.font.textColour);
        for (int k = 1; k < kTimeColors; ++k)
            timeColors[k] = v[static_cast<std::size_t>(k - 1)].isEmpty() ? -1 : v[static_cast<std::size_t>(k - 1)].toInt();
    }
    FCString sections;
    if (file.get(sections, "info.sectionTime")) {
        const std::vector<FCString> v = readRecord(sections, kTimeColors - 2, false, false);
        sectionTimes[0] = 0;
        for (int k = 1; k < kTimeColors - 1; ++k) sectionTimes[k] = v[static_cast<std::size_t>(k - 1)].toInt();
        sectionTimes[kTimeColors - 1] = -1;
    }
    infoClips.clear();
    targets.clear();
    if (readIntList(targets, file, "info.clip.target")) {
        for (int n : targets) {
            FCRect clip;
            if (n >= 0 && n < kSaveTableSize && saveReadClip(clip, file, "info.clip." + std::to_string(n), nullptr))
                infoClips[n] = clip;
        }
    }
    if ((flags & kInfoColumns) == 0) return;
    const char* clipKeys[] = {"info.clip.id", "info.clip.memo", "info.clip.date"};
    for (int c = 0; c < 3; ++c) {
        std::vector<FCString> rest;
        InfoColumn& column = infoColumns[c];
        if (!saveReadClip(column.clip, file, clipKeys[c], &rest)) continue;
        column.size = rest[0].toInt();
        column.weight = rest[1].toInt();
        column.colour = rest[2].isEmpty() ? -1 : rest[2].toInt();
    }
}

int PelorinSelectViewProp::saveKind(int number) const {
    if (usaveRange.holds(number)) return 0;
    if (asaveRange.holds(number)) return 1;
    if (qsaveRange.holds(number)) return 2;
    return -1;
}

int PelorinSelectViewProp::saveNumber(int kind, int index) const {
    const SaveRange* ranges[] = {&usaveRange, &asaveRange, &qsaveRange};
    if (kind < 0 || kind > 2) return 0;
    const int number = ranges[kind]->min + index;
    return ranges[kind]->holds(number) ? number : 0;
}

int PelorinSelectViewProp::getPageFirstItem(int page) const {
    return page >= 0 && page < static_cast<int>(pageFirstItem.size()) ? pageFirstItem[static_cast<std::size_t>(page)]
                                                                      : -1;
}

int PelorinSelectViewProp::getPageItemCount(int page) const {
    return page >= 0 && page < static_cast<int>(pageItemCount.size()) ? pageItemCount[static_cast<std::size_t>(page)]
                                                                      : 0;
}
