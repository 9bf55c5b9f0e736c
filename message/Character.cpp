/*
 * Keeps the texts of one cast member in step: setting a form of address or reading registers back
 * replaces the parts, then rebuilds both composed texts. Copying and the register transfer share
 * one field table, so its order also fixes the register layout.
 */
#include "message/Character.h"

#include "foundation/FCStrReg.h"

Character::Character() = default;

Character::Character(const Character& other) { *this = other; }

Character& Character::operator=(const Character& other) {
    // Without this return each field would be re-created from its own text.
    if (this == &other) return *this;
    id_ = other.id_;
    for (int i = 0; i < kNameRegisters; ++i) assign(nameField(i), other.nameField(i).getText());
    assign(callyouText_, other.callyouText_.getText());
    assign(callmeText_, other.callmeText_.getText());
    return *this;
}

Character::~Character() = default;

void Character::name(const char* last, const char* first, const char* lastYomi, const char* firstYomi) {
    assign(lastName_, last);
    assign(firstName_, first);
    assign(lastYomi_, lastYomi);
    assign(firstYomi_, firstYomi);
}

void Character::callme(const char* name, const char* initial, const char* suffix) {
    assign(callmeName_, name);
    assign(callmeInitial_, initial);
    assign(callmeSuffix_, suffix);
    composeTexts();
}

void Character::callyou(const char* name, const char* initial, const char* suffix) {
    assign(callyouName_, name);
    assign(callyouInitial_, initial);
    assign(callyouSuffix_, suffix);
    composeTexts();
}

namespace {

// The first double-byte character of a reading, or empty when it is
// shorter than two bytes.
FCString readingInitial(const FCString& reading) {
    FCString initial(Character::kTextBlock);
    // A six-byte reading yields its first two bytes; a one-byte reading leaves the initial empty.
    if (reading.getLength() >= 2) initial.append(reading.getText(), 2);
    return initial;
}

}  // namespace

void Character::callyouLastName(const Character& other, const char* suffix) {
    // The temporary initial lives until the whole call ends, so its text pointer stays valid
    // inside callyou.
    callyou(other.lastName_.getText(), readingInitial(other.lastYomi_).getText(), suffix);
}

void Character::callyouFirstName(const Character& other, const char* suffix) {
    callyou(other.firstName_.getText(), readingInitial(other.firstYomi_).getText(), suffix);
}

void Character::expression(const char* text) { assign(expression_, text); }

// Each assign replaces the old text before the suffix is appended, so repeated calls do not pile
// up suffixes.
void Character::composeTexts() {
    assign(callyouText_, callyouName_.getText());
    callyouText_.append(callyouSuffix_.getText());
    assign(callmeText_, callmeName_.getText());
    callmeText_.append(callmeSuffix_.getText());
}

const FCString& Character::nameField(int i) const {
    // Reordering these entries would make registers saved earlier load into other fields. The
    // index is not checked: callers keep it in 0 to kNameRegisters - 1.
    const FCString* const fields[kNameRegisters] = {&firstName_,    &lastName_,    &firstYomi_,   &lastYomi_,
                                              &callmeName_,   &callmeSuffix_, &callmeInitial_, &callyouName_,
                                              &callyouSuffix_, &callyouInitial_, &expression_};
    return *fields[i];
}

void Character::saveNames(FCStrReg& registers, int base) const {
    if (base < 0) return;
    // With base 100, firstName_ goes to register 100, lastName_ to 101 and expression_ to 110.
    for (int i = 0; i < kNameRegisters; ++i) registers.item(base + i).create(kTextBlock, nameField(i).getText());
}

void Character::loadNames(FCStrReg& registers, int base) {
    if (base < 0) return;
    for (int i = 0; i < kNameRegisters; ++i) assign(nameField(i), registers.item(base + i).getText());
    composeTexts();
}
