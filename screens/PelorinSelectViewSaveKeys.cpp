// The keys of a save or load layout: which saves each page shows, the
// ranges of save numbers and item ids, the marks, the screen's layers, how
// each slot's information is printed, the memo edits and the thumbnails.
#include <array>
#include <string>

#include "foundation/FCMessageTable.h"
#include "foundation/UxZpw.h"
#include "screens/PelorinSelectViewProp.h"

namespace {

// The information's formats when their keys are missing.
constexpr const char* kSaveIdFormat = "%IDX%";
constexpr const char* kSaveMemoFormat = "%memo%";
constexpr const char* kSaveDateFormat = "%YY%/%MM%/%DD% %hh%:%mm%:%ss%";
constexpr const char* kSaveInfoName = "pa.info";
// The information font's keys start with this.
constexpr const char* kSaveInfoFontKeys = "info.";
// The system's default face: this text of the message table, the face the
// built-in save lists take too.
constexpr int kSaveInfoFaceText = 1;
// "tn.extension": six words; the third is the text, the others these
// numbers in this order.
constexpr int kTnExtensionWords = 6;
constexpr int kTnExtensionText = 2;
// Layout words 3, 4, 5, 0, 1 fill entries 0 to 4: "7, 8, abc, 1, 2, 3" gives the numbers {1, 2, 3,
// 7, 8} and the text "abc".
constexpr int kTnExtensionOrder[PelorinSelectViewProp::kTnExtensions] = {3, 4, 5, 0, 1};
// A thumbnail's overlay on the thumbnail layer.
constexpr int kTnOverlayLast = 255;

// A record "min, max" into the range; untouched without the key.
void saveReadRange(FCRange<int>& range, const UxZpw& file, const char* key) {
    FCString text;
    if (!file.get(text, key)) return;
    // readRecord pads missing values with empty ones, so both entries exist even when the layout
    // gives a single number.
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
    // The layout gives a size but the rectangle takes edges: "10, 20, 100, 30" becomes 10, 20 to
    // 110, 50.
    out = FCRect(x, y, x + v[2].toInt(), y + v[3].toInt());
    out.normalize();
    for (std::size_t k = 0; k < N; ++k) extras[k] = v[4 + k].toInt();
    return true;
}

}  // namespace

void PelorinSelectViewProp::readSaveKeys(const UxZpw& file) {
    // pageCount has to be known by now, as it sizes both tables. A negative count is cut to 0
    // before the cast, which would otherwise turn it into a huge size. A page without its "page.N"
    // key keeps 0 items.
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
    // The bounds 0 to 255 keep each n inside the table assigned below. Items not listed, or listed
    // without a "mark.N" record, stay at (0, 0).
    if (readIntList(targets, file, "mark.target", 0, kItemTable - 1)) {
        marks.assign(kItemTable, {0, 0});
        for (int n : targets) {
            FCString text;
            if (!file.get(text, "mark.", n)) continue;
            const std::vector<FCString> v = readRecord(text, 2, false, false);
            marks[static_cast<std::size_t>(n)] = {v[0].toInt(), v[1].toInt()};
        }
    }
    // "lid.select" is read first because the item and page layers start from it: a layout giving
    // only "lid.select" as 5 puts items and page tabs on layer 5 too. The info, mark and memo
    // layers have no such fallback and stay at -2.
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
    // The split flag has to be settled before readSaveInfo, which chooses its formats and column
    // clips by it. This local is not the view's own field of the same name.
    int type = 0;
    file.getInt(type, "info.type");
    flags = type == 1 ? flags | kFlagInfoSplit : flags & ~kFlagInfoSplit;
    readSaveInfo(file);
    readThumbnails(file);
}

void PelorinSelectViewProp::readSaveInfo(const UxZpw& file) {
    int create = 0;
    // Without "info.create" the rest is skipped, memo edits and font included. With a value of 0
    // the keys are still read, but kFlagInfoCreate is not set here.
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
        // A single format has no default, unlike the split ones, so the flag needs both the
        // "info.format" key and a nonzero "info.create".
        flags |= kFlagInfoCreate;
    }
    FCString unused;
    if (file.get(unused, "info.unusedMemo")) {
        // Empty values are kept so each text stays at its kind's index, the one getUnusedText
        // looks up.
        const std::vector<FCString> v = readRecord(unused, kEmptySlotTexts, false, false);
        for (std::size_t k = 0; k < emptySlotTexts.size(); ++k) emptySlotTexts[k] = v[k].getText();
    }
    infoName = kSaveInfoName;
    file.get(infoName, "info.name");
    std::array<int, 0> none{};
    saveReadClip(infoClip, file, "info.clip", none);
    std::vector<int> targets;
    if (readIntList(targets, file, "info.clip.target", 0, kItemTable - 1)) {
        infoClips.assign(kItemTable, FCRect());
        for (int n : targets) saveReadClip(infoClips[static_cast<std::size_t>(n)], file, "info.clip." + std::to_string(n), none);
    }
    // The column clips are relative to the slot's own clip: with a slot at 100, 200, an
    // "info.clip.id" of "5, 4, 40, 16" ends up at 105, 204 to 145, 220.
    if ((flags & kFlagInfoSplit) != 0) {
        saveReadClip(infoIdClip, file, "info.clip.id", infoIdExtra);
        saveReadClip(infoMemoClip, file, "info.clip.memo", infoMemoExtra);
        saveReadClip(infoDateClip, file, "info.clip.date", infoDateExtra);
    }
    readMemoEdits(file);
    // The font comes before the colours by age, since entry 0 of those is taken from its text
    // colour.
    readFontKeys(file, infoFont, kSaveInfoFontKeys, FCMessageTable::get(kSaveInfoFaceText, 0).getText(), false);
    FCString colours;
    if (file.get(colours, "info.timeColor")) {
        const std::vector<FCString> v = readRecord(colours, kInfoColours - 1, false, false);
        // As the layout writes colours, 0xRRGGBB.
        timeColors[0] = static_cast<int>(toBgr(infoFont.textColour));
        // A blank value keeps its place and becomes -1, for which ageColor falls back to entry 0.
        for (std::size_t k = 1; k < timeColors.size(); ++k) timeColors[k] = v[k - 1].isEmpty() ? -1 : v[k - 1].toInt();
    }
    FCString sections;
    if (file.get(sections, "info.sectionTime")) {
        const std::vector<FCString> v = readRecord(sections, kInfoColours - 2, false, false);
        sectionTimes[0] = 0;
        // ageColor takes the first limit a save is younger than, so the limits should ascend: with
        // "10, 60, 1440" a save 30 minutes old gets section 2. One older than all six gets section
        // 7. The two end entries are not compared.
        for (std::size_t k = 1; k + 1 < sectionTimes.size(); ++k) sectionTimes[k] = v[k - 1].toInt();
        sectionTimes[kInfoColours - 1] = -1;
    }
}

void PelorinSelectViewProp::readMemoEdits(const UxZpw& file) {
    std::vector<int> targets;
    if (!readIntList(targets, file, "memo.edit.target", 0, kItemTable - 1)) return;
    // Items not listed keep the default limit of 25 characters, which getMemoEditLimit returns as
    // 50 bytes.
    memoEdits.assign(kItemTable, MemoEditSlot());
    for (int n : targets) {
        FCString text;
        if (!file.get(text, "memo.edit.", n)) continue;
        const std::vector<FCString> v = readRecord(text, 5, false, false);
        memoEdits[static_cast<std::size_t>(n)] = {v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt(), v[4].toInt()};
    }
}

void PelorinSelectViewProp::readThumbnails(const UxZpw& file) {
    FCString text;
    if (!file.get(text, "tn.create")) return;
    std::vector<FCString> v = readRecord(text, 3, false, false);
    // The key's presence alone sets this flag; the first value only decides kFlagTnOn, so "0, 80,
    // 60" creates without switching on.
    flags |= kFlagTnCreate;
    if (v[0].toInt() != 0) flags |= kFlagTnOn;
    tnWidth = v[1].toInt();
    tnHeight = v[2].toInt();
    file.getInt(tnLayer, "tn.layer");
    std::vector<FCString> words;
    if (readWords(words, kTnExtensionWords, file, "tn.extension") > 0) {
        // Fewer than six words are padded with empty ones, because the order table reaches up to
        // index 5.
        words.resize(kTnExtensionWords);
        for (int k = 0; k < kTnExtensions; ++k)
            tnExtension[static_cast<std::size_t>(k)] = words[static_cast<std::size_t>(kTnExtensionOrder[k])].toInt();
        tnExtensionName = words[kTnExtensionText].getText();
        flags |= kFlagTnExtension;
    } else {
        tnExtension.fill(0);
        flags &= ~kFlagTnExtension;
    }
    std::vector<int> targets;
    if (!readIntList(targets, file, "tn.target", 0, kItemTable - 1)) return;
    thumbnails.assign(kItemTable, ThumbnailSlot());
    for (int n : targets) {
        if (!file.get(text, ("tn." + std::to_string(n) + ".settings").c_str())) continue;
        v = readRecord(text, 5, false, false);
        ThumbnailSlot& slot = thumbnails[static_cast<std::size_t>(n)];
        const int overlay = v[0].toInt();
        // An overlay outside 0 to 255 drops the whole record, leaving the item at overlay -1,
        // which means none.
        if (overlay < 0 || overlay > kTnOverlayLast) {
            slot = ThumbnailSlot();
            continue;
        }
        const int width = v[3].toInt();
        const int height = v[4].toInt();
        // With "tn.create" as "1, 80, 60", a record "3, 10, 20, 0, 0" gives overlay 3 at 10, 20
        // sized 80 by 60.
        slot = {overlay, v[1].toInt(), v[2].toInt(), width > 0 ? width : tnWidth, height > 0 ? height : tnHeight};
    }
}

int PelorinSelectViewProp::getPageItemCount(int index) const {
    // The table is checked as well as pageCount, since it stays empty until readSaveKeys fills it
    // while pageCount starts at 1.
    if (index < 0 || index >= pageCount || index >= static_cast<int>(pageItemCount.size())) return 0;
    return pageItemCount[static_cast<std::size_t>(index)];
}
