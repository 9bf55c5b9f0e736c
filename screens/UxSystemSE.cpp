/*
 * Keeps a table of system sound slots, each with a sound id, flags, a description and a list of
 * alternative sounds, and decides which sound a slot plays. A negative sound id marks a slot as
 * undefined, and the accessors check the slot number and answer a neutral value when it is out of
 * range. Playing goes through getSlotSoundId, which applies muting first, then the random choice,
 * then the plain id. toString and fromString carry slot number, flags and sound id as text, while
 * descriptions and alternatives come from setSlot. The two list methods show the table and one
 * slot's alternatives in a list view.
 */
#include "screens/UxSystemSE.h"

#include <string>

#include "foundation/FCRandom.h"
#include "platform/controls/ListView.h"
#include "widgets/UxListViewControl.h"

namespace {

// The names of the slots with a fixed meaning.
constexpr const char* kFixedNames[] = {
    // "システム通知", "プロパティを開く", "クイックセーブ通知", "セーブ画面を開く", "ロード画面を開く"
    "\x83\x56\x83\x58\x83\x65\x83\x80\x92\xCA\x92\x6D", "\x83\x76\x83\x8D\x83\x70\x83\x65\x83\x42\x82\xF0\x8A\x4A\x82\xAD", "\x83\x4E\x83\x43\x83\x62\x83\x4E\x83\x5A\x81\x5B\x83\x75\x92\xCA\x92\x6D", "\x83\x5A\x81\x5B\x83\x75\x89\xE6\x96\xCA\x82\xF0\x8A\x4A\x82\xAD", "\x83\x8D\x81\x5B\x83\x68\x89\xE6\x96\xCA\x82\xF0\x8A\x4A\x82\xAD",
    // "コンフィグ画面を開く", "一覧履歴表表示を開く", "ヘルプ画面を開く", "タイトルに戻る：確認時"
    "\x83\x52\x83\x93\x83\x74\x83\x42\x83\x4F\x89\xE6\x96\xCA\x82\xF0\x8A\x4A\x82\xAD", "\x88\xEA\x97\x97\x97\x9A\x97\xF0\x95\x5C\x95\x5C\x8E\xA6\x82\xF0\x8A\x4A\x82\xAD", "\x83\x77\x83\x8B\x83\x76\x89\xE6\x96\xCA\x82\xF0\x8A\x4A\x82\xAD", "\x83\x5E\x83\x43\x83\x67\x83\x8B\x82\xC9\x96\xDF\x82\xE9\x81\x46\x8A\x6D\x94\x46\x8E\x9E",
    // "ゲーム終了：確認時", "セーブの上書き確認時", "実際にセーブされる直前", "実際にロードされる直前"
    "\x83\x51\x81\x5B\x83\x80\x8F\x49\x97\xB9\x81\x46\x8A\x6D\x94\x46\x8E\x9E", "\x83\x5A\x81\x5B\x83\x75\x82\xCC\x8F\xE3\x8F\x91\x82\xAB\x8A\x6D\x94\x46\x8E\x9E", "\x8E\xC0\x8D\xDB\x82\xC9\x83\x5A\x81\x5B\x83\x75\x82\xB3\x82\xEA\x82\xE9\x92\xBC\x91\x4F", "\x8E\xC0\x8D\xDB\x82\xC9\x83\x8D\x81\x5B\x83\x68\x82\xB3\x82\xEA\x82\xE9\x92\xBC\x91\x4F",
    // "タイトルに戻る：確定時", "ゲーム終了：確定時", "スキップ：開始", "スキップ：停止", "オート：開始"
    "\x83\x5E\x83\x43\x83\x67\x83\x8B\x82\xC9\x96\xDF\x82\xE9\x81\x46\x8A\x6D\x92\xE8\x8E\x9E", "\x83\x51\x81\x5B\x83\x80\x8F\x49\x97\xB9\x81\x46\x8A\x6D\x92\xE8\x8E\x9E", "\x83\x58\x83\x4C\x83\x62\x83\x76\x81\x46\x8A\x4A\x8E\x6E", "\x83\x58\x83\x4C\x83\x62\x83\x76\x81\x46\x92\xE2\x8E\x7E", "\x83\x49\x81\x5B\x83\x67\x81\x46\x8A\x4A\x8E\x6E",
    // "オート：停止"
    "\x83\x49\x81\x5B\x83\x67\x81\x46\x92\xE2\x8E\x7E"};
// Must equal the number of strings in kFixedNames, because slotName uses it as the bound when
// indexing that array.
constexpr int kFixedCount = 19;
// Affects only the fallback name: an undescribed slot from 19 to 29 is called system-defined, one
// from 30 on user-defined.
constexpr int kFirstGameSlot = 30;
// The hidden column that holds a row's slot number.
constexpr int kSlotNumberColumn = 1;
// The background of the rows that offer a choice, and of the current choice.
constexpr pf::LONG kChoiceRowColour = 0x80F0F0;
constexpr pf::LONG kCurrentChoiceColour = 0x80C0F0;

// The generator of the random slots, seeded when the module starts.
FCRandom& slotRandom() {
    // A function static is built once, on the first call. The one generator is shared by the slots
    // of every UxSystemSE object.
    static FCRandom random = [] {
        FCRandom seeded;
        seeded.randomize();
        return seeded;
    }();
    return random;
}

const FCIdString* findAlternative(const FCNList<FCIdString>& list, int id) {
    // Ids are unique within a list, as addAlternative refuses repeats, so the first match is the
    // entry.
    FCNListConstIterator<FCIdString> it(&list);
    for (const FCIdString* entry = it.next(); entry != nullptr; entry = it.next())
        if (entry->getId() == id) return entry;
    return nullptr;
}

std::string decimal(long value) {
    return std::to_string(value);
}

}  // namespace

void UxSystemSE::setSlot(int slot, int soundId, bool muted, const char* description, const char* alternatives) {
    if (!valid(slot)) return;
    // Muting is set or cleared as asked, but the other flags stay, so a slot that was random keeps
    // that flag through a new setSlot.
    UxSystemSESlot& s = slots_[static_cast<std::size_t>(slot)];
    s.soundId = soundId;
    s.flags = muted ? (s.flags | UxSystemSESlot::kMuted) : (s.flags & ~UxSystemSESlot::kMuted);
    s.alternatives.removeAll();
    // "標準音"
    addAlternative(slot, soundId, "\x95\x57\x8F\x80\x89\xB9");
    // The text holds entries "id,name" separated by ";", and anything after a second comma is cut
    // off. "31,*;32,*" adds the ids 31 and 32, both named "*", behind the standard sound that is
    // already first in the list. Empty entries are skipped, and an entry without a comma gets an
    // empty name.
    const std::string text = alternatives != nullptr ? alternatives : "";
    std::size_t start = 0;
    while (start <= text.size()) {
        // When no ";" is left, find gives npos and min turns it into the text's length. start then
        // becomes length + 1, which ends the loop.
        const std::size_t end = std::min(text.find(';', start), text.size());
        const std::string entry = text.substr(start, end - start);
        if (!entry.empty()) {
            const std::size_t comma = entry.find(',');
            const std::string name = comma == std::string::npos ? std::string() : entry.substr(comma + 1);
            addAlternative(slot, FCString(entry.substr(0, comma).c_str()).toInt(),
                           name.substr(0, name.find(',')).c_str());
        }
        start = end + 1;
    }
    s.description = description != nullptr ? description : "";
}

void UxSystemSE::reset() {
    // Descriptions are left standing; flags, sound ids and alternatives go.
    for (UxSystemSESlot& s : slots_) {
        s.flags = 0;
        s.soundId = -1;
        s.alternatives.removeAll();
    }
}

void UxSystemSE::addAlternative(int slot, int id, const char* name) {
    if (!valid(slot)) return;
    FCNList<FCIdString>& list = slots_[static_cast<std::size_t>(slot)].alternatives;
    // The first entry of an id wins. In setSlot the standard sound is added first, so an
    // alternative repeating that id is dropped together with its name.
    if (findAlternative(list, id) != nullptr) return;
    FCIdString entry;
    entry = name != nullptr ? name : "";
    entry.setId(id);
    list.append(entry);
}

bool UxSystemSE::hasAlternative(int slot, int id) const {
    return valid(slot) && findAlternative(slots_[static_cast<std::size_t>(slot)].alternatives, id) != nullptr;
}

void UxSystemSE::removeAlternative(int slot, int id) {
    // Removing the entry of the current sound leaves the slot's sound id as it is;
    // getCurrentAlternativeName then answers null.
    if (!hasAlternative(slot, id)) return;
    FCIdString key;
    key.setId(id);  // entries compare by id
    slots_[static_cast<std::size_t>(slot)].alternatives.remove(key);
}

const char* UxSystemSE::getAlternativeName(int slot, int id) const {
    if (!valid(slot)) return nullptr;
    const FCIdString* entry = findAlternative(slots_[static_cast<std::size_t>(slot)].alternatives, id);
    // Null stands both for an id that is not in the list and for an entry with an empty name;
    // hasAlternative tells them apart.
    return entry != nullptr && !entry->isEmpty() ? entry->getText() : nullptr;
}

const char* UxSystemSE::getCurrentAlternativeName(int slot) const {
    return valid(slot) ? getAlternativeName(slot, slots_[static_cast<std::size_t>(slot)].soundId) : nullptr;
}

int UxSystemSE::getAlternativeCount(int slot) const {
    return valid(slot) ? slots_[static_cast<std::size_t>(slot)].alternatives.getCount() : 0;
}

int UxSystemSE::getSlotSoundId(int slot) const {
    if (!valid(slot)) return -1;
    const UxSystemSESlot& s = slots_[static_cast<std::size_t>(slot)];
    // Muting is tested before the random choice, so a muted slot does not use up a random number.
    if ((s.flags & UxSystemSESlot::kMuted) != 0) return -1;
    const int count = s.alternatives.getCount();
    // A single entry is no choice, and such a slot falls through to its own sound id even when
    // flagged random.
    if ((s.flags & UxSystemSESlot::kRandom) != 0 && count > 1) {
        // The list cannot be indexed here, so n is counted down while walking it: with three
        // entries and n = 1, the second entry's id is returned. If the walk ends without a hit,
        // the slot's own id is used.
        int n = static_cast<int>(slotRandom().getRandom(static_cast<std::uint32_t>(count - 1)));
        FCNListConstIterator<FCIdString> it(&s.alternatives);
        for (const FCIdString* entry = it.next(); entry != nullptr; entry = it.next())
            if (n-- == 0) return entry->getId();
    }
    return s.soundId;
}

bool UxSystemSE::isPlayable(int slot) const {
    // For a random slot this makes a draw of its own, so the sound tested here need not be the one
    // a later getSlotSoundId returns.
    return valid(slot) && getSlotSoundId(slot) >= 0;
}

int UxSystemSE::getSoundId(int slot) const {
    // The stored id, regardless of muting and random choice; use getSlotSoundId for what should
    // sound.
    return valid(slot) ? slots_[static_cast<std::size_t>(slot)].soundId : -1;
}

void UxSystemSE::setSoundId(int slot, int soundId) {
    // Only the current id changes. It is not added to the alternatives, so an id missing there has
    // no name in the lists.
    if (valid(slot)) slots_[static_cast<std::size_t>(slot)].soundId = soundId;
}

pf::DWORD UxSystemSE::getFlags(int slot) const {
    return valid(slot) ? slots_[static_cast<std::size_t>(slot)].flags : 0;
}

void UxSystemSE::setFlags(int slot, pf::DWORD flags) {
    // Replaces the whole flag word. To change one flag, combine it with getFlags first.
    if (valid(slot)) slots_[static_cast<std::size_t>(slot)].flags = flags;
}

bool UxSystemSE::isMuted(int slot) const {
    return (getFlags(slot) & UxSystemSESlot::kMuted) != 0;
}

bool UxSystemSE::isRandom(int slot) const {
    return (getFlags(slot) & UxSystemSESlot::kRandom) != 0;
}

bool UxSystemSE::isDefined(int slot) const {
    // A muted slot still counts as defined, though it is not playable.
    return getSoundId(slot) >= 0;
}

bool UxSystemSE::hasDescription(int slot) const {
    return valid(slot) && !slots_[static_cast<std::size_t>(slot)].description.isEmpty();
}

const char* UxSystemSE::getDescription(int slot) const {
    // The pointer leads into the slot's own string, so it should not be kept across a change of
    // the description.
    return valid(slot) ? slots_[static_cast<std::size_t>(slot)].description.getText() : nullptr;
}

void UxSystemSE::setDescription(int slot, const char* description) {
    if (valid(slot)) slots_[static_cast<std::size_t>(slot)].description = description != nullptr ? description : "";
}

bool UxSystemSE::hasChoice(int slot) const {
    // setSlot puts the standard sound into the list itself, so a real choice starts at two
    // entries.
    return getAlternativeCount(slot) > 1;
}

void UxSystemSE::setSlotMute(int slot, bool muted) {
    if (!valid(slot)) return;
    pf::DWORD& flags = slots_[static_cast<std::size_t>(slot)].flags;
    flags = muted ? (flags | UxSystemSESlot::kMuted) : (flags & ~UxSystemSESlot::kMuted);
}

void UxSystemSE::setAllMute(bool muted) {
    for (int slot = 0; slot < kSlotCount; ++slot) setSlotMute(slot, muted);
}

void UxSystemSE::toString(FCString& out) const {
    bool first = true;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const UxSystemSESlot& s = slots_[static_cast<std::size_t>(slot)];
        // Undefined slots are left out. Slot 3 with sound 12 and slot 30 with sound 45, both
        // without flags, give "3,0,12;30,0,45". The text is appended to what out already holds.
        if (s.soundId < 0) continue;
        if (!first) out.append(";");
        first = false;
        out.append((decimal(slot) + "," + std::to_string(s.flags) + "," + decimal(s.soundId)).c_str());
    }
}

void UxSystemSE::fromString(const char* text) {
    const std::string all = text != nullptr ? text : "";
    std::size_t start = 0;
    // Slots the text does not name keep their values, so call reset first when the text should be
    // the whole state. For a named slot the complete flag word is replaced, muting and random
    // included.
    while (start <= all.size()) {
        const std::size_t end = std::min(all.find(';', start), all.size());
        const std::string entry = all.substr(start, end - start);
        // Advanced before the checks below, because their continue would otherwise read the same
        // entry forever.
        start = end + 1;
        if (entry.empty()) continue;
        const std::size_t first = entry.find(',');
        const std::size_t second = first == std::string::npos ? std::string::npos : entry.find(',', first + 1);
        const int slot = FCString(entry.substr(0, first).c_str()).toInt();
        if (!valid(slot)) continue;
        // With one comma only, second is npos and the length becomes a huge number, which substr
        // cuts at the end of the entry: "3,0" still gives the flags "0".
        const std::string flags = first == std::string::npos ? "" : entry.substr(first + 1, second - first - 1);
        const std::string sound = second == std::string::npos ? "" : entry.substr(second + 1);
        slots_[static_cast<std::size_t>(slot)].flags = FCString(flags.c_str()).toULong();
        slots_[static_cast<std::size_t>(slot)].soundId = FCString(sound.c_str()).toInt();
    }
}

FCString UxSystemSE::slotName(int slot) const {
    // Fixed names go before a description, so describing one of the first 19 slots does not change
    // the name shown.
    if (slot >= 0 && slot < kFixedCount) return FCString(kFixedNames[slot]);
    if (hasDescription(slot)) return slots_[static_cast<std::size_t>(slot)].description;
    // "システム定義 ", "ユーザー定義 "
    return FCString((std::string(slot < kFirstGameSlot ? "\x83\x56\x83\x58\x83\x65\x83\x80\x92\xE8\x8B\x60 " : "\x83\x86\x81\x5B\x83\x55\x81\x5B\x92\xE8\x8B\x60 ") + decimal(slot)).c_str());
}

void UxSystemSE::listSlots(UxListViewControl& list, UxLVColumn* columns) const {
    list.suspendRedraw();
    list.reset();
    list.enableGridLines();
    list.enableCheckBoxes();
    // "ID 説明", "SE 解説"
    columns[0].set("", 32);
    columns[1].set("", 0);  // the slot number, hidden
    columns[2].set("ID", 32);
    columns[3].set("SE", 32);
    columns[4].set("ID \x90\xE0\x96\xBE", 176);
    columns[5].set("SE \x89\xF0\x90\xE0", 200);
    columns[6].clear();
    list.insertColumns(columns);
    int row = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const UxSystemSESlot& s = slots_[static_cast<std::size_t>(slot)];
        if (s.soundId < 0) continue;
        const pf::LONG back = s.alternatives.getCount() >= 2 ? kChoiceRowColour : -1;
        const char* current = getCurrentAlternativeName(slot);
        // The row is taken from the result, and a negative one means it could not be made. The
        // break still reaches resumeRedraw, so the list does not stay frozen.
        row = list.setCellText(row, 0, "");
        if (row < 0) break;
        // Undefined slots are skipped, so a row's position says nothing about its slot; this
        // hidden cell keeps the number.
        list.setCellInt(row, kSlotNumberColumn, slot);
        list.setCellInt(row, 2, slot, -1, back);
        list.setCellInt(row, 3, s.soundId, -1, back);
        list.setCellText(row, 4, slotName(slot).getText(), -1, back);
        list.setCellText(row, 5, current != nullptr ? current : "", -1, back);
        // A ticked box means the slot is audible, the reverse of the muted flag.
        list.setChecked(row, (s.flags & UxSystemSESlot::kMuted) == 0);
        ++row;
    }
    // Column 1 is left out on purpose: sizing it to its content would make the hidden slot numbers
    // visible.
    for (int column : {0, 2, 3, 4, 5}) list.setColumnWidth(column, pf::LVSCW_AUTOSIZE);
    list.resumeRedraw();
}

void UxSystemSE::listAlternatives(int slot, UxListViewControl& list, UxLVColumn* columns) const {
    list.suspendRedraw();
    list.reset();
    list.enableGridLines();
    // "SE 説明"
    columns[0].set("SE", 32);
    columns[1].set("SE \x90\xE0\x96\xBE", 200);
    columns[2].clear();
    list.insertColumns(columns);
    if (valid(slot)) {
        const UxSystemSESlot& s = slots_[static_cast<std::size_t>(slot)];
        int row = 0;
        FCNListConstIterator<FCIdString> it(&s.alternatives);
        for (const FCIdString* entry = it.next(); entry != nullptr; entry = it.next(), ++row) {
            // Compared with the stored sound id, not with a random draw, so the marked row stays
            // the same for a random slot.
            const pf::LONG back = entry->getId() == s.soundId ? kCurrentChoiceColour : -1;
            row = list.setCellInt(row, 0, entry->getId(), -1, back);
            if (row < 0) break;
            list.setCellText(row, 1, entry->getText(), -1, back);
        }
    }
    for (int column : {0, 1}) list.setColumnWidth(column, pf::LVSCW_AUTOSIZE);
    list.resumeRedraw();
}
