/*
 * Turns the text records of one select item into fields. create looks up the keys, hands the
 * create and action records to parse, then adds popups, related pictures and sounds. parse resets
 * the object, picks the field layout from the record's first number and derives the returned role
 * from the action. The order matters: parse's reset empties relations and sounds, so the readers
 * that fill them run after it. Values are mostly taken by fixed position, which relies on
 * readRecord returning as many values as it was asked for.
 */
#include "screens/PelorinSelectItemProp.h"

#include <algorithm>
#include <set>
#include <string>

#include "foundation/UxZpw.h"
#include "screens/PelorinSelectViewProp.h"

namespace {

// The create forms.
constexpr int kItemFormPanel = 0;
constexpr int kItemFormCheck = 1;
constexpr int kItemFormSlider = 2;
constexpr int kItemFormLevel = 3;
constexpr int kItemFormSliderParts = 7;
// The slider's optional parts (form 7 names them in its second value).
constexpr unsigned kItemPartBillboard = 0x1;
constexpr unsigned kItemPartExtra = 0x2;
constexpr unsigned kItemPartMove = 0x4;
// A slider record's most values.
constexpr int kItemSliderValues = 40;
// Item flags: a slider of the flagged kind.
constexpr std::uint32_t kItemSliderFlag = 0x80;
// The value sources that keep a text.
constexpr int kItemSourceExpression = 4;
// Form 1 keeps its value as a text for flags in this range.
constexpr std::uint32_t kItemCheckTextLow = 0x40000000;
constexpr std::uint32_t kItemCheckTextHigh = 0x4FFFFFFF;
// Role results of the actions that switch the screen mode.
constexpr int kItemActionFullScreenCheck = 67;
constexpr int kItemActionScreenSettings = 123;
constexpr int kItemActionScreenGroup = 57;
constexpr int kItemActionScreenToggle = 142;
// Bits 0 and 17; parse wants both set before it gives the group action a role.
constexpr int kItemScreenBits = 0x20001;
// A relation of kind 2 carries 1 to 11 pairs.
constexpr int kItemMostPairs = 11;

// itemKey(2, 5, "create") gives "layer.2.item.5.create".
std::string itemKey(int n, int m, const char* rest) {
    return "layer." + std::to_string(n) + ".item." + std::to_string(m) + "." + rest;
}

// The event of a sound word, by its first letter.
int itemSoundEvent(char c) {
    switch (c) {
    case 'D':
    case 'd':
        return 7;
    case 'E':
    case 'e':
        return 1;
    case 'H':
    case 'h':
        return 6;
    case 'I':
    case 'i':
        return 4;
    case 'L':
    case 'l':
        return 2;
    case 'S':
    case 's':
        return 5;
    case 'V':
    case 'v':
        return 3;
    default:
        return 0;
    }
}

// Tabs, blanks and full-width blanks trimmed at both ends.
std::string itemTrim(const std::string& line) {
    static const std::string kFullWidth = "\x81\x40";
    std::size_t a = 0;
    std::size_t b = line.size();
    // Both kinds of blank may alternate, so each pass strips one and looks again. The full-width
    // blank is matched as a pair of bytes, so a lone '@' (0x40) stays. A line of blanks ends with
    // a equal to b and gives an empty string.
    for (;;) {
        if (a < b && (line[a] == ' ' || line[a] == '\t'))
            ++a;
        else if (b - a >= 2 && line.compare(a, 2, kFullWidth) == 0)
            a += 2;
        else
            break;
    }
    for (;;) {
        if (b > a && (line[b - 1] == ' ' || line[b - 1] == '\t'))
            --b;
        else if (b - a >= 2 && line.compare(b - 2, 2, kFullWidth) == 0)
            b -= 2;
        else
            break;
    }
    return line.substr(a, b - a);
}

}  // namespace

// Null texts are stored as empty. The object is cleared before the arguments are read, so file,
// from and cond must not point into this same object.
void PelorinSelectItemProp::RelateParam::set(int k, int lid, int px, int py, std::uint32_t f, const char* file,
                                             int v1, int v2, int n, const std::pair<int, int>* from, int pop1,
                                             int pop2, const char* cond) {
    *this = RelateParam();
    if (k == -2) return;
    kind = k;
    targetLid = lid;
    x = px;
    y = py;
    flags = f;
    imageFile = file != nullptr ? file : "";
    value1 = v1;
    value2 = v2;
    count = n;
    // count is stored even when no pairs are given: popups pass 1 with a null pointer and end with
    // an empty vector. Size loops over pairs by the vector, not by count.
    if (from != nullptr && n > 0) pairs.assign(from, from + n);
    popX = pop1;
    popY = pop2;
    condition = cond != nullptr ? cond : "";
}

// These values repeat the initialisers in the class, so an item parsed again starts like a new
// one. A field added there needs its line here too.
void PelorinSelectItemProp::reset() {
    kindCode = kNone;
    layer = -2;
    id = -1;
    x = y = 0;
    sliderWidth = sliderHeight = 0;
    showCondition = "";
    disableCondition = "";
    image = "";
    imageParam = -2;
    stateCount = 0;
    initialValue = 0;
    valueExpression = "";
    valueRegister = -1;
    maxValue = value = minValue = 0;
    for (int& p : sliderParams) p = 0;
    sliderText = "";
    sliderValues[0] = 0;
    sliderValues[1] = 0;
    sliderValues[2] = -2;
    sliderExtraValue = 0;
    focusSound = -1;
    messageLid = -2;
    messageText = "";
    itemFlags = 0;
    billboardImage = "";
    billboardCount = 0;
    const int cleared[5] = {-2, 0, 0, -1, 0};
    for (int k = 0; k < 5; ++k) billboardParams[k] = cleared[k];
    extraText1 = "";
    extraText2 = "";
    extraValue = -1;
    action.clear();
    moveCallback = 0;
    moveCallbackText = "";
    sounds.clear();
    relations.clear();
}

// Kind 0 comes from the "popup" key as well as from kind 0 lines of "relate"; either counts.
bool PelorinSelectItemProp::hasPopup() const {
    for (const auto& r : relations)
        if (r->kind == 0) return true;
    return false;
}

// The first nine values have the same places in all three button forms; from v[9] on the form
// decides. v must hold 14 values for the panel and check forms, 17 for the level form.
void PelorinSelectItemProp::parseButton(int form, const std::vector<FCString>& v) {
    showCondition = v[1].getText();
    disableCondition = v[2].getText();
    id = v[3].toInt();
    x = v[4].toInt();
    y = v[5].toInt();
    image = v[6].getText();
    imageParam = v[7].toInt();
    itemFlags = static_cast<std::uint32_t>(v[8].toULong());
    if (form == kItemFormPanel) {
        stateCount = v[9].toInt();
        // bindingKind reads itemFlags, so the flags have to be stored before this. The source
        // decides which field takes v[10]: a number for source 0, a text for 4, a register number
        // for the others. Flags 0x40000000 give 4, an expression.
        const int source = bindingKind();
        if (source == 0)
            initialValue = v[10].toInt();
        else if (source == kItemSourceExpression)
            valueExpression = v[10].getText();
        else
            valueRegister = v[10].toInt();
        focusSound = v[11].toInt();
        messageLid = v[12].toInt();
        messageText = v[13].getText();
        // A panel with fewer than two states is a plain one: a count of 1 gives kPanel, 3 gives
        // kConditionPanel.
        kindCode = stateCount < 2 ? kPanel : kConditionPanel;
    } else if (form == kItemFormCheck) {
        // The range is the same test as bindingKind() == 4, since both ends shifted right by 28
        // bits give 4. Unlike the panel form, the register has a place of its own in v[10] and is
        // read for every source.
        if (itemFlags >= kItemCheckTextLow && itemFlags <= kItemCheckTextHigh)
            valueExpression = v[9].getText();
        else
            initialValue = v[9].toInt();
        valueRegister = v[10].toInt();
        focusSound = v[11].toInt();
        messageLid = v[12].toInt();
        messageText = v[13].getText();
        kindCode = kCheck;
    } else {
        stateCount = v[9].toInt();
        minValue = v[10].toInt();
        maxValue = v[11].toInt();
        value = v[12].toInt();
        valueRegister = v[13].toInt();
        focusSound = v[14].toInt();
        messageLid = v[15].toInt();
        messageText = v[16].getText();
        kindCode = kLevelPanel;
    }
}

// Walks the record with a running position, because the optional parts shift whatever follows
// them. Form 7 starts at index 2, after its part bits, the other forms at 1.
std::size_t PelorinSelectItemProp::parseSlider(int form, const std::vector<FCString>& v) {
    unsigned parts = 0;
    std::size_t at = 1;
    if (form == kItemFormSliderParts) {
        parts = static_cast<unsigned>(v[1].toULong());
        at = 2;
    } else if (form >= 4 && form <= 6) {
        // Forms 4 to 6 are fixed choices of parts: 4 gives 0x1, 5 gives 0x3, 6 gives 0x5. Form 2
        // has none.
        parts = kItemPartBillboard | (form == 5 ? kItemPartExtra : 0) | (form == 6 ? kItemPartMove : 0);
    }
    // Reading past the end repeats the last value instead of leaving the vector, which must not be
    // empty: size() - 1 would wrap around.
    const auto next = [&]() -> const FCString& { return v[std::min(at++, v.size() - 1)]; };
    showCondition = next().getText();
    disableCondition = next().getText();
    id = next().toInt();
    x = next().toInt();
    y = next().toInt();
    sliderWidth = next().toInt();
    sliderHeight = next().toInt();
    minValue = next().toInt();
    maxValue = next().toInt();
    value = next().toInt();
    valueRegister = next().toInt();
    for (int& p : sliderParams) p = next().toInt();
    sliderText = next().getText();
    for (int& s : sliderValues) s = next().toInt();
    image = next().getText();
    imageParam = next().toInt();
    sliderExtraValue = next().toInt();
    itemFlags = static_cast<std::uint32_t>(next().toULong());
    focusSound = next().toInt();
    kindCode = (itemFlags & kItemSliderFlag) != 0 ? kSliderFlagged : kSlider;
    const int cleared[5] = {-2, 0, 0, -1, 0};
    billboardImage = "";
    billboardCount = 0;
    for (int k = 0; k < 5; ++k) billboardParams[k] = cleared[k];
    // All seven values are consumed even when the billboard is then cleared; skipping them would
    // make the later parts read from the wrong places. Values 1 2 3 4 5 are stored as 5 1 2 3 4.
    if ((parts & kItemPartBillboard) != 0) {
        const FCString& file = next();
        const int count = next().toInt();
        int values[5];
        for (int& value5 : values) value5 = next().toInt();
        // An image that reads as the number -1 clears the billboard.
        if (file.toInt() != -1) {
            billboardImage = file.getText();
            billboardCount = count;
            // Stored as e, a, b, c, d.
            billboardParams[0] = values[4];
            for (int k = 0; k < 4; ++k) billboardParams[k + 1] = values[k];
        }
    }
    if ((parts & kItemPartExtra) != 0) {
        extraText1 = next().getText();
        extraValue = next().toInt();
        extraText2 = next().getText();
    }
    if ((parts & kItemPartMove) != 0) {
        moveCallback = next().toInt();
        moveCallbackText = next().getText();
        // The text has been read by now, so the position is right; without a callback number it is
        // dropped.
        if (moveCallback == 0) moveCallbackText = "";
    }
    // The position now stands just after this value, on the message text. Form 2 ends at 1 + 24 +
    // 1 = 26; form 7 with all three parts at 2 + 24 + 7 + 3 + 2 + 1 = 39, the last index of a
    // 40-value record.
    messageLid = next().toInt();
    return at;
}

int PelorinSelectItemProp::parse(int layerNumber, const FCString& createText, const FCString& actionText) {
    reset();
    if (createText.isEmpty()) return 0;
    // One value is enough to learn the form, which decides how many values the full read asks for.
    const int form = PelorinSelectViewProp::readRecord(createText, 1, false, false)[0].toInt();
    if (form < 0 || form > kItemFormSliderParts) return 0;
    layer = layerNumber;
    if (form == kItemFormPanel || form == kItemFormCheck || form == kItemFormLevel) {
        const int count = form == kItemFormLevel ? 17 : 14;
        parseButton(form, PelorinSelectViewProp::readRecord(createText, count, true, false));
    } else {
        // The message text is the rest after the parts the form chose: the
        // record is read without a rest value, then the text re-read from
        // the message's position.
        const std::vector<FCString> plain = PelorinSelectViewProp::readRecord(createText, kItemSliderValues, false, false);
        // For form 2 this gives 26, so the second read asks for 27 values and the text is the last
        // of them.
        const std::size_t at = parseSlider(form, plain);
        const std::vector<FCString> withRest =
            PelorinSelectViewProp::readRecord(createText, static_cast<int>(at) + 1, true, false);
        messageText = withRest[at].getText();
    }
    // Without an action text the item keeps its widget fields, a cleared action and role 0.
    if (actionText.isEmpty() || kindCode == kNone) return 0;
    const std::vector<FCString> a = PelorinSelectViewProp::readRecord(actionText, 6, true, false);
    action.set(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt(), a[4].toInt(), a[5].getText());
    switch (action.getId()) {
    case kItemActionFullScreenCheck:
        return 1;
    case kItemActionScreenSettings:
        return 2;
    case kItemActionScreenGroup:
        // Both bits are needed: a first parameter of 0x20000 alone gives role 0. With both, a
        // second parameter of 0 gives role 3, 1 gives role 2, and other values give 0.
        if ((action.getParam(1) & kItemScreenBits) == kItemScreenBits) {
            if (action.getParam(2) == 0) return 3;
            if (action.getParam(2) == 1) return 2;
        }
        return 0;
    case kItemActionScreenToggle:
        // The toggle action carries its role itself; the value is passed on without a range check.
        return action.getParam(3);
    default:
        return 0;
    }
}

void PelorinSelectItemProp::readPopup(int n, int m, const UxZpw& file) {
    FCString value;
    if (!file.get(value, itemKey(n, m, "popup").c_str())) return;
    const std::vector<FCString> v = PelorinSelectViewProp::readRecord(value, 7, true, true);
    // The popup key numbers its flags differently from RelateParam, so they are translated bit by
    // bit and the other bits dropped: 0xC1 becomes 0x80 + 0x40 + 0x02 = 0xC2.
    const auto from = static_cast<std::uint32_t>(v[1].toULong());
    std::uint32_t flags = 0;
    if ((from & 0x01) != 0) flags |= RelateParam::kUsePop;
    if ((from & 0x02) != 0) flags |= 0x04;
    if ((from & 0x40) != 0) flags |= RelateParam::kUseLayer;
    if ((from & 0x80) != 0) flags |= RelateParam::kVariant;
    auto r = std::make_unique<RelateParam>();
    r->set(0, v[0].toInt(), v[2].toInt(), v[3].toInt(), flags, v[4].getText(), 0, 0, 1, nullptr, v[5].toInt(),
           v[6].toInt(), nullptr);
    relations.push_back(std::move(r));
}

// One relation per line, in file order after the entry of the popup key. Blank lines, lines
// starting with ';' and kinds outside -1 to 2 are skipped. Flags here are already in RelateParam's
// own bits and are stored untranslated.
void PelorinSelectItemProp::readRelations(int n, int m, const UxZpw& file) {
    FCString value;
    if (!file.get(value, itemKey(n, m, "relate").c_str())) return;
    const std::string all = value.getText();
    std::size_t start = 0;
    // Each CR or LF ends a line, so CR LF yields an extra empty line, which is skipped. On the
    // last line end becomes size(), start becomes size() + 1 and the loop stops.
    while (start <= all.size()) {
        std::size_t end = all.find_first_of("\r\n", start);
        if (end == std::string::npos) end = all.size();
        const std::string line = itemTrim(all.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == ';') continue;
        const FCString text(line.c_str());
        const int kind = text.toInt();
        auto r = std::make_unique<RelateParam>();
        if (kind == -1) {
            const std::vector<FCString> v = PelorinSelectViewProp::readRecord(text, 11, true, true);
            const std::pair<int, int> pair{v[6].toInt(), v[7].toInt()};
            r->set(-1, v[1].toInt(), v[3].toInt(), v[4].toInt(), static_cast<std::uint32_t>(v[2].toULong()),
                   v[5].getText(), v[8].toInt(), v[9].toInt(), 1, &pair, 0, 0, v[10].getText());
        } else if (kind == 0) {
            const std::vector<FCString> v = PelorinSelectViewProp::readRecord(text, 8, true, true);
            r->set(0, v[1].toInt(), v[3].toInt(), v[4].toInt(), static_cast<std::uint32_t>(v[2].toULong()),
                   v[5].getText(), 0, 0, 1, nullptr, v[6].toInt(), v[7].toInt(), nullptr);
        } else if (kind == 1) {
            const std::vector<FCString> v = PelorinSelectViewProp::readRecord(text, 12, true, true);
            const std::pair<int, int> pairs[2] = {{v[8].toInt(), v[9].toInt()}, {v[10].toInt(), v[11].toInt()}};
            r->set(1, v[1].toInt(), v[3].toInt(), v[4].toInt(), static_cast<std::uint32_t>(v[2].toULong()),
                   v[5].getText(), v[6].toInt(), v[7].toInt(), 2, pairs, 0, 0, nullptr);
        } else if (kind == 2) {
            const std::vector<FCString> v = PelorinSelectViewProp::readRecord(text, 10, true, true);
            const int count = v[8].toInt();
            // Checked before the count sizes the next read; a line with a count out of range is
            // dropped whole.
            if (count < 1 || count > kItemMostPairs) continue;
            // The tenth value holds the remaining numbers as one text, split here: 3 pairs need 6
            // numbers, and pair k takes numbers 2k and 2k + 1.
            const std::vector<FCString> numbers = PelorinSelectViewProp::readRecord(v[9], 2 * count, false, false);
            std::vector<std::pair<int, int>> pairs;
            for (int k = 0; k < count; ++k)
                pairs.emplace_back(numbers[static_cast<std::size_t>(2 * k)].toInt(),
                                   numbers[static_cast<std::size_t>(2 * k + 1)].toInt());
            r->set(2, v[1].toInt(), v[3].toInt(), v[4].toInt(), static_cast<std::uint32_t>(v[2].toULong()),
                   v[5].getText(), v[6].toInt(), v[7].toInt(), count, pairs.data(), 0, 0, nullptr);
        } else {
            continue;
        }
        relations.push_back(std::move(r));
    }
}

// The "sound" key lists words, and each word has its own record under "sound.<word>"; a word
// without a record is passed over.
void PelorinSelectItemProp::readSounds(int n, int m, const UxZpw& file) {
    std::set<std::string> words;
    PelorinSelectViewProp::readWordSet(words, file, itemKey(n, m, "sound").c_str());
    for (const std::string& w : words) {
        FCString value;
        if (!file.get(value, itemKey(n, m, ("sound." + w).c_str()).c_str())) continue;
        const std::vector<FCString> v = PelorinSelectViewProp::readRecord(value, 3, true, true);
        int channel = v[0].toInt();
        if (channel < 0 || channel > 255) channel = 2;
        int volume = v[1].toInt();
        if (volume < 0 || volume > 256) volume = 256;
        EventSound sound;
        // With both defaults, channel 2 and volume 256, the word is 2 + 256 * 65536 = 16777218, or
        // 0x01000002.
        sound.word = channel + volume * 65536;
        // A file value that reads as -1 names no file.
        if (v[2].toInt() != -1) sound.file = v[2].getText();
        // emplace keeps an entry that is already there, so of several words for one event the
        // first in the set's order wins.
        sounds.emplace(itemSoundEvent(w[0]), sound);
    }
}

int PelorinSelectItemProp::create(int n, int m, const UxZpw& file) {
    sounds.clear();
    FCString createText;
    FCString actionText;
    // Either key missing empties the whole item, so nothing from an earlier create stays behind.
    if (!file.get(createText, itemKey(n, m, "create").c_str()) || !file.get(actionText, itemKey(n, m, "action").c_str())) {
        reset();
        return 0;
    }
    const int role = parse(n, createText, actionText);
    readPopup(n, m, file);
    readRelations(n, m, file);
    readSounds(n, m, file);
    // The record's focus sound is the fallback for event 1, the event of words starting with E:
    // emplace leaves a sound already read from the "sound" keys alone. The number is taken as a
    // whole sound word. focusSound is then cleared, since the table now holds the sound.
    if (focusSound >= 0) {
        EventSound sound;
        sound.word = focusSound;
        sounds.emplace(1, sound);
        focusSound = -1;
    }
    return role;
}
