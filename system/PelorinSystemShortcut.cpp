// The system object's input bindings: the four stores (keys, the right
// button, long pushes, flicks) with their defaults, storing and removing
// one binding, and the shortcut file.
//
// The shortcut file is a settings file of "keyNNN" entries, one a binding
// ("0x<key word>,0x<mask>,<action id>,<p0>,<p1>,<p2>,<p3>,<text or NULL>",
// then two TABs and a comment with the key's name), an optional "keys"
// count and an optional "flags" word.
#include <cstdio>
#include <iterator>

#include "foundation/Diagnostic.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCMessageTable.h"
#include "foundation/FileReplacement.h"
#include "foundation/UxZpw.h"
#include "host/scobjLayerViewport.h"
#include "platform/files/FileOps.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The defaults' actions: the save and load screens, the backlog, the
// message window hidden; all in the message wait only.
constexpr int kShortcutSaveScreen = 102;
constexpr int kShortcutLoadScreen = 103;
constexpr int kShortcutBacklog = 105;
constexpr int kShortcutHideMessage = 162;
constexpr std::uint32_t kShortcutDefaultMask = PelorinShortcutParam::kMaskHitwait;
// The fields of one entry.
constexpr int kShortcutFields = 8;
// The entries are numbered in three digits, so no file holds more than
// this many; a larger "keys" count reads no further.
constexpr int kShortcutMostEntries = 1000;

// The switches of long pushes and flicks (system flags).
constexpr int kShortcutLongPushFlag = 7;
constexpr int kShortcutFlickFlag = 6;

// The script's key ids 0 to 16 as key codes: Escape, F1 to F9, Backspace,
// Page Up, Page Down, the right button, F10 to F12. Ids 17 to 31 name no
// key; 32 to 255 are key codes themselves.
constexpr int kShortcutKeyIds[] = {27, 112, 113, 114, 115, 116, 117, 118, 119, 120, 8, 33, 34, 2, 121, 122, 123};
constexpr int kShortcutFirstCodeId = 32;
constexpr int kShortcutLastCodeId = 255;

// The names of inputs as the player sees them, in the game's code page:
// the keys by the low 8 bits of their code, the flicks by the low 4 (the
// arrows are those of code page 932), the long pushes by the low 2 from the
// message table (message 15 + the push's number).
struct ShortcutKeyName {
    int code;
    const char* name;
};
constexpr ShortcutKeyName kShortcutKeyNames[] = {
    {1, "L-CLICK"}, {2, "R-CLICK"}, {4, "M-CLICK"}, {8, "BS"},         {9, "TAB"},        {13, "ENTER"},
    {27, "ESC"},    {32, "SP"},     {33, "P-UP"},   {34, "P-DN"},      {37, "\x81\xA9"}, {38, "\x81\xAA"},
    {39, "\x81\xA8"}, {40, "\x81\xAB"}, {45, "INS"}, {46, "DEL"}};
constexpr int kShortcutFirstDigit = 48;
constexpr int kShortcutLastDigit = 57;
constexpr int kShortcutFirstLetter = 65;
constexpr int kShortcutLastLetter = 90;
constexpr int kShortcutFirstFunction = 112;
constexpr int kShortcutLastFunction = 135;
constexpr ShortcutKeyName kShortcutFlickNames[] = {
    {2, "FLICK \x81\xAB"}, {4, "FLICK \x81\xA9"}, {6, "FLICK \x81\xA8"}, {8, "FLICK \x81\xAA"}};
constexpr int kShortcutLongPushMessage = 15;

// Null means that the code has no name in the table; the callers then add no text.
const char* shortcutNameIn(const ShortcutKeyName* names, std::size_t count, int code) {
    for (std::size_t k = 0; k < count; ++k)
        if (names[k].code == code) return names[k].name;
    return nullptr;
}

// A key's name by the low 8 bits of its code; false for a key without one.
bool shortcutKeyName(FCString& text, int code) {
    // The longest name built here is "F24", which fits with its terminator.
    char name[8];
    if (code >= kShortcutFirstDigit && code <= kShortcutLastDigit) {
        std::snprintf(name, sizeof name, "%c", '0' + (code - kShortcutFirstDigit));
    } else if (code >= kShortcutFirstLetter && code <= kShortcutLastLetter) {
        // Code 67 gives 'A' + 2, that is "C"; in the same way 123 gives "F12" in the next range.
        std::snprintf(name, sizeof name, "%c", 'A' + (code - kShortcutFirstLetter));
    } else if (code >= kShortcutFirstFunction && code <= kShortcutLastFunction) {
        std::snprintf(name, sizeof name, "F%d", code - kShortcutFirstFunction + 1);
    } else {
        const char* fixed = shortcutNameIn(kShortcutKeyNames, std::size(kShortcutKeyNames), code);
        if (fixed == nullptr) return false;
        text.append(fixed);
        return true;
    }
    text.append(name);
    return true;
}

// A folder of that name does not count as a file.
bool shortcutFileExists(const FCString& path) {
    const pf::DWORD attributes = pf::GetFileAttributesA(path.getText());
    return attributes != pf::INVALID_FILE_ATTRIBUTES && (attributes & pf::FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Pads to three digits, so 7 gives "key007". Writer and reader both build their names here and so
// agree on the form.
void shortcutEntryKey(char (&key)[16], int index) { std::snprintf(key, sizeof key, "key%03d", index); }

// An action of -1 is the sign to remove the binding; any other action replaces what the key had.
// Removing a key that is not there does nothing.
void shortcutStoreIn(PelorinSystem::ShortcutMap& map, const PelorinShortcutParam& param) {
    if (param.getAction() == -1)
        map.erase(param.key());
    else
        map[param.key()] = param;
}

// One binding's value, up to its comment.
void shortcutAppendEntry(FCString& out, const PelorinShortcutParam& param) {
    // The order is the one readShortcutFile splits back into eight fields: key, mask, action, four
    // parameters, text. Key and mask are written in hex, the others in decimal. A change here has
    // to be made there too.
    out.append("0x");
    out.appendULong(static_cast<pf::ULONG>(param.key()), 16);
    out.append(",0x");
    out.appendULong(param.getMask(), 16);
    out.append(",");
    out.appendLong(param.getAction());
    for (int i = 0; i < PelorinAction::kParams; ++i) {
        out.append(",");
        out.appendLong(param.getParam(i));
    }
    out.append(",");
    out.append(param.getStrParam() != nullptr ? param.getStrParam() : "NULL");
    out.append("\t\t; ");
    PelorinSystem::addKeyLabel(out, param.key());
}

}  // namespace

// Sets the four directions and leaves any other flick binding in the store alone, as it does not
// clear first.
void PelorinSystem::initFlick() {
    keys_.flickLength = kDefaultFlickLength;
    keys_.flickSound = -1;
    setFlickAction(kFlickUp, kShortcutDefaultMask, PelorinAction(kShortcutBacklog, 0, 0, 0, 0, nullptr));
    setFlickAction(kFlickDown, kShortcutDefaultMask, PelorinAction(kShortcutHideMessage, 0, 0, 0, 0, nullptr));
    setFlickAction(kFlickLeft, kShortcutDefaultMask, PelorinAction(kShortcutLoadScreen, 0, 0, 0, 0, nullptr));
    setFlickAction(kFlickRight, kShortcutDefaultMask, PelorinAction(kShortcutSaveScreen, 0, 0, 0, 0, nullptr));
}

void PelorinSystem::initLongPush() {
    setLongPushAction(kLongPushLeft, kShortcutDefaultMask, PelorinAction(kShortcutSaveScreen, 0, 0, 0, 0, nullptr));
    setLongPushAction(kLongPushRight, kShortcutDefaultMask, PelorinAction(kShortcutLoadScreen, 0, 0, 0, 0, nullptr));
}

// The push's kind is part of the key, and the same word is given to the binding itself. Lookups,
// the file writer and storeShortcut rely on the two being equal.
void PelorinSystem::setLongPushAction(int button, std::uint32_t mask, const PelorinAction& action) {
    const int key = button | PelorinShortcutParam::kLongPush;
    keys_.shortcuts.longPushes[key].create(key, mask, action);
}

void PelorinSystem::setFlickAction(int direction, std::uint32_t mask, const PelorinAction& action) {
    const int key = direction | PelorinShortcutParam::kGesture;
    keys_.shortcuts.flicks[key].create(key, mask, action);
}

// -1 removes the bindings of all directions.
void PelorinSystem::clearFlickAction(int direction) {
    if (direction == -1)
        keys_.shortcuts.flicks.clear();
    else
        keys_.shortcuts.flicks.erase(direction | PelorinShortcutParam::kGesture);
}

// Empties the four stores only; the flags word, the flick length and the skip keys keep their
// values.
void PelorinSystem::clearShortcut() {
    keys_.shortcuts.flicks.clear();
    keys_.shortcuts.longPushes.clear();
    keys_.shortcuts.keys.clear();
    keys_.shortcuts.rButton.destroy();
}

// Narrower than clearShortcut: only the key store is emptied, with the skip keys set to none. The
// right button, long pushes and flicks stay.
void PelorinSystem::initShortcut() {
    keys_.shortcuts.keys.clear();
    keys_.skipKeys.fill(-1);
}

// The pointer leads into the store. It goes stale when the entry is removed or loadShortcut
// replaces the bindings, so it should not be kept across an action.
const PelorinShortcutParam* PelorinSystem::getLongPushAction(int button) const {
    const auto found = keys_.shortcuts.longPushes.find(button | PelorinShortcutParam::kLongPush);
    return found != keys_.shortcuts.longPushes.end() ? &found->second : nullptr;
}

const PelorinShortcutParam* PelorinSystem::getFlickAction(int direction) const {
    const auto found = keys_.shortcuts.flicks.find(direction | PelorinShortcutParam::kGesture);
    return found != keys_.shortcuts.flicks.end() ? &found->second : nullptr;
}

// Returns -1 when nothing was run: the switch is off, the button has no binding, or the binding
// does not apply in this context. Otherwise the result is that of the action.
int PelorinSystem::longPushAction(int button, int context, int& /*result*/, LocalHolder* holder) {
    if (!checkSystemFlag(kShortcutLongPushFlag)) return -1;
    const PelorinShortcutParam* binding = getLongPushAction(button);
    if (binding == nullptr || !binding->checkValidSituation(context)) return -1;
    // A copy: the action may replace the bindings.
    const PelorinAction run = binding->action();
    return action(run, context, nullptr, nullptr, holder);
}

// Follows longPushAction with its own switch, system flag 6. The action is copied here for the
// same reason.
int PelorinSystem::flickAction(int direction, int context, int& /*result*/, LocalHolder* holder) {
    if (!checkSystemFlag(kShortcutFlickFlag)) return -1;
    const PelorinShortcutParam* binding = getFlickAction(direction);
    if (binding == nullptr || !binding->checkValidSituation(context)) return -1;
    const PelorinAction run = binding->action();
    return action(run, context, nullptr, nullptr, holder);
}

// The longer axis alone decides, and a tie goes to the vertical one. The length must be exceeded,
// not just reached. With a length of 50, (60, -40) is a flick right, (60, -60) a flick up and (50,
// 0) gives 0, no flick. The time taken plays no part.
int PelorinSystem::getFlickActionDir(int dx, int dy, unsigned long /*elapsed*/) const {
    // A length of 0 or less counts as not set and falls back to the default.
    const int t = keys_.flickLength > 0 ? keys_.flickLength : kDefaultFlickLength;
    // Widened before the sign is changed, since the smallest int has no positive counterpart in an
    // int.
    const long long ax = dx < 0 ? -static_cast<long long>(dx) : dx;
    const long long ay = dy < 0 ? -static_cast<long long>(dy) : dy;
    if (ax > ay) return dx > t ? kFlickRight : dx < -t ? kFlickLeft : 0;
    return dy > t ? kFlickDown : dy < -t ? kFlickUp : 0;
}

// Finds the store by the kind of the key and copies the binding. out is written only when the
// result is true.
bool PelorinSystem::getDefineKeyAction(PelorinShortcutParam& out, int key) const {
    if (!PelorinShortcutParam::isValidKey(key)) return false;
    const ShortcutMap* map = &keys_.shortcuts.keys;
    if (PelorinShortcutParam::isLongPush(key)) {
        map = &keys_.shortcuts.longPushes;
    } else if (PelorinShortcutParam::isGesture(key)) {
        map = &keys_.shortcuts.flicks;
    } else if (!PelorinShortcutParam::isKey(key)) {
        return false;
    } else if (PelorinShortcutParam::keycode(key) == kRButtonKey) {
        // The right button is a single binding and not a map entry, so isValid takes the place of
        // the lookup.
        if (!keys_.shortcuts.rButton.isValid()) return false;
        out = keys_.shortcuts.rButton;
        return true;
    }
    // Looks up the whole key word, modifiers included, so a key alone and the same key with Shift
    // are separate bindings.
    const auto found = map->find(key);
    if (found == map->end()) return false;
    out = found->second;
    return true;
}

// Puts a binding into the store its key's kind calls for, or removes it when its action is -1. It
// changes only the set it is given and tells the viewport nothing, so the file reader can fill a
// separate set with it. Invalid keys are ignored.
void PelorinSystem::storeShortcut(ShortcutSet& set, const PelorinShortcutParam& param) {
    const int key = param.key();
    if (!PelorinShortcutParam::isValidKey(key)) return;
    if ((key & PelorinShortcutParam::kGesture) != 0) {
        shortcutStoreIn(set.flicks, param);
    } else if ((key & PelorinShortcutParam::kLongPush) != 0) {
        shortcutStoreIn(set.longPushes, param);
    } else if ((key & PelorinShortcutParam::kKindMask) != 0) {
        // No store holds another kind.
    } else if (PelorinShortcutParam::keycode(key) == kRButtonKey) {
        // With no map to erase from, removing means destroying the one binding in place.
        if (param.getAction() == -1)
            set.rButton.destroy();
        else
            set.rButton = param;
    } else {
        shortcutStoreIn(set.keys, param);
    }
}

// Does nothing while there is no view or no viewport, so bindings can be set before either exists.
void PelorinSystem::defineViewportKey(int key, bool on) {
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport != nullptr) viewport->setDefinedKey(PelorinShortcutParam::keycode(key), on);
}

// Changes the live bindings and then tells the viewport whether the key is defined. Right button,
// long pushes and flicks are stored only, without a word to the viewport.
void PelorinSystem::setDefineKeyAction(const PelorinShortcutParam& param) {
    const int key = param.key();
    if (!PelorinShortcutParam::isValidKey(key)) return;
    storeShortcut(keys_.shortcuts, param);
    if (PelorinShortcutParam::isKey(key) && PelorinShortcutParam::keycode(key) != kRButtonKey)
        defineViewportKey(key, param.getAction() != -1);
}

// Ids below 17 go through the table: id 13 gives code 2, the right button, and id 14 gives 121,
// F10. Id 65 is its own code. Ids 17 to 31, negative ones and those above 255 give -1.
int PelorinSystem::keyId2keyCode(int id) {
    if (id >= 0 && id < static_cast<int>(std::size(kShortcutKeyIds))) return kShortcutKeyIds[id];
    return id >= kShortcutFirstCodeId && id <= kShortcutLastCodeId ? id : -1;
}

// The masked kind selects the source of the name, and only the low bits of the word are looked up
// in it. An input without a name adds nothing, so the text can come back unchanged.
void PelorinSystem::addKeyName(FCString& text, int key) {
    const int kind = key & PelorinShortcutParam::kKindMask;
    if (kind == PelorinShortcutParam::kGesture) {
        if (const char* name = shortcutNameIn(kShortcutFlickNames, std::size(kShortcutFlickNames), key & 0xF))
            text.append(name);
    } else if (kind == PelorinShortcutParam::kLongPush) {
        const int button = key & 0x3;
        if (button == kLongPushLeft || button == kLongPushRight)
            text.append(FCMessageTable::get(kShortcutLongPushMessage + button, 0).getText());
    } else {
        shortcutKeyName(text, key & 0xFF);
    }
}

// Both modifiers come out in a fixed order, as in "SHIFT+CTRL+A". They are added before the name
// is known, so a key without one leaves just the prefix.
void PelorinSystem::addKeyLabel(FCString& text, int key) {
    if ((key & PelorinShortcutParam::kShift) != 0) text.append("SHIFT+");
    if ((key & PelorinShortcutParam::kCtrl) != 0) text.append("CTRL+");
    addKeyName(text, key);
}

void PelorinSystem::writeShortcutText(FCString& out) const {
    // One running number across the four stores, so the entries have no gap: two keys, the right
    // button and four flicks become key000 to key006. This matters because no "keys" count is
    // written, and the reader then stops at the first missing number.
    int index = 0;
    const auto entry = [&out, &index](const PelorinShortcutParam& param) {
        char key[16];
        shortcutEntryKey(key, index++);
        out.append(key);
        out.append("=");
        shortcutAppendEntry(out, param);
        out.append("\n");
    };
    for (const auto& [key, param] : keys_.shortcuts.keys) entry(param);
    if (keys_.shortcuts.rButton.isValid()) entry(keys_.shortcuts.rButton);
    for (const auto& [key, param] : keys_.shortcuts.flicks) entry(param);
    for (const auto& [key, param] : keys_.shortcuts.longPushes) entry(param);
}

// Writes the bindings under the user's data and turns every failure, exceptions included, into
// false.
bool PelorinSystem::saveShortcut(const char* path) {
    try {
        FCString full;
        if (!userDataFile(path, full)) return false;
        FCString text;
        writeShortcutText(text);
        FileReplacement file(full.getText());
        const auto length = static_cast<pf::DWORD>(text.getLength());
        // A short write returns before the commit. With no bindings nothing is written, but the
        // commit still follows; the reader takes an empty file as a valid set without bindings.
        if (length != 0 && file.file().write(text.getText(), length) != length) return false;
        file.commit();
    } catch (...) {
        return false;
    }
    return true;
}

// Fills only the set it is given and leaves the live bindings alone, so the caller can drop a bad
// result. True means that the file held a known entry or was empty.
bool PelorinSystem::readShortcutFile(const char* fullPath, ShortcutSet& set) const {
    UxZpw file;
    file.flags = 0;
    const bool parsed = file.load(fullPath);
    file.flags = 0;
    // An empty file holds no binding (the game writes one so when it has
    // none); a file with bytes but nothing parsed is not a shortcut file.
    if (!parsed) return FCFileUty::measure(fullPath) == 0;
    bool found = false;
    pf::DWORD flags = 0;
    // Without a "flags" entry the set keeps the word the caller put there.
    if (file.getULong(flags, "flags")) {
        set.flags = flags;
        found = true;
    }
    // -1 stands for no count: the reading then goes on until the first missing entry.
    int count = -1;
    if (file.getInt(count, "keys")) found = true;
    if (count > kShortcutMostEntries) count = kShortcutMostEntries;
    for (int i = 0; i < kShortcutMostEntries; ++i) {
        if (count >= 0 && i >= count) break;
        char key[16];
        shortcutEntryKey(key, i);
        FCString value;
        if (!file.get(value, key)) {
            // With "keys" at 5 and key002 missing, entries 0, 1, 3 and 4 are read; without a count
            // the reading ends at key002.
            if (count < 0) break;
            continue;
        }
        // Set before the entry's key is judged, so an entry that storeShortcut later ignores still
        // marks the file as a shortcut file.
        found = true;
        FCString fields[kShortcutFields];
        splitParam(value, fields, kShortcutFields, ",", true, " \t");
        PelorinShortcutParam param;
        // Key and mask are read as unsigned numbers, which takes their "0x" form; the action and
        // its four parameters are read as plain integers.
        param.create(static_cast<int>(fields[0].toULong()), static_cast<std::uint32_t>(fields[1].toULong()),
                     PelorinAction(fields[2].toInt(), fields[3].toInt(), fields[4].toInt(), fields[5].toInt(),
                                   fields[6].toInt(), fields[7].getText()));
        const int word = param.key();
        // Flicks, long pushes and the plain right button are stored as read, an action of -1
        // included. Only the remaining words go through storeShortcut, which checks the key and
        // treats -1 as a removal.
        if ((word & PelorinShortcutParam::kGesture) != 0) {
            set.flicks[word] = param;
        } else if ((word & PelorinShortcutParam::kLongPush) != 0) {
            set.longPushes[word] = param;
        } else if (word == kRButtonKey) {
            set.rButton = param;
        } else {
            storeShortcut(set, param);
        }
    }
    return found;
}

// A trial reading into a set that is then dropped. It looks only under the user's data, while
// loadShortcut also tries the game's folder.
bool PelorinSystem::isReadableShortcutFile(const char* path) {
    try {
        FCString full;
        if (!userDataFile(path, full) || !shortcutFileExists(full)) return false;
        ShortcutSet set;
        return readShortcutFile(full.getText(), set);
    } catch (...) {
        return false;
    }
}

// Replaces all bindings with those of a file, or leaves them untouched and returns false. The file
// under the user's data comes first, the one in the game's folder only when that is missing; a
// user's file that exists but cannot be read does not lead to the second.
bool PelorinSystem::loadShortcut(const char* path) {
    try {
        FCString full;
        if (!userDataFile(path, full)) return false;
        if (!shortcutFileExists(full)) {
            full = getGameFolder().getText();
            full.append(path);
            full.replace("/", "\\");
            if (!shortcutFileExists(full)) return false;
        }
        ShortcutSet set;
        // Starts from the present flags, because a file without a "flags" entry, such as one
        // saveShortcut writes, should not reset them.
        set.flags = keys_.shortcuts.flags;
        if (!readShortcutFile(full.getText(), set)) return false;
        // Read whole: it takes the place of the bindings (nothing below
        // allocates).
        for (const auto& [key, param] : keys_.shortcuts.keys) {
            // Has to run before the swap, while the live store still holds the old keys: those the
            // new set lacks are no longer defined in the viewport.
            if (set.keys.find(key) == set.keys.end()) defineViewportKey(key, false);
        }
        // The old bindings move into the local set and are freed with it, so pointers from
        // getFlickAction and getLongPushAction do not outlive this.
        keys_.shortcuts.keys.swap(set.keys);
        keys_.shortcuts.longPushes.swap(set.longPushes);
        keys_.shortcuts.flicks.swap(set.flicks);
        keys_.shortcuts.rButton = set.rButton;
        keys_.shortcuts.flags = set.flags;
    } catch (...) {
        return false;
    }
    // Goes through the new keys once they are in place, those that were bound before included.
    for (const auto& [key, param] : keys_.shortcuts.keys) defineViewportKey(key, true);
    return true;
}
