// Character: the naming record of one cast member: its id, its given and
// family names with their readings, the two forms of address (callme and
// callyou: a name, the initial of its reading and a suffix, and the text
// they compose) and a label text. PelorinAdvCharacter derives from it.
//
// Every text is kept with the string block size 256; a null text stores an
// empty one. The composed texts are derived: they are rebuilt whenever
// their parts are set or read back from string registers, and never
// stored.
#pragma once

#include "foundation/FCString.h"

class FCStrReg;

class Character {
public:
    // The block size of every text of the record.
    static constexpr int kTextBlock = 256;
    // Name keeping spans this many string registers from its base.
    static constexpr int kNameRegisters = 11;

    Character();
    Character(const Character& other);
    Character& operator=(const Character& other);
    virtual ~Character();

    int id() const { return id_; }
    void id(int id) { id_ = id; }
    bool isValid() const { return id_ >= 0; }

    // The family name comes first.
    void name(const char* last, const char* first, const char* lastYomi, const char* firstYomi);
    const FCString& name() const { return firstName_; }
    const FCString& firstName() const { return firstName_; }
    const FCString& lastName() const { return lastName_; }
    const FCString& firstYomi() const { return firstYomi_; }
    const FCString& lastYomi() const { return lastYomi_; }

    void callme(const char* name, const char* initial, const char* suffix);
    void callyou(const char* name, const char* initial, const char* suffix);
    // The composed texts: name followed by suffix.
    const FCString& callme() const { return callmeText_; }
    const FCString& callyou() const { return callyouText_; }
    const FCString& callmeName() const { return callmeName_; }
    const FCString& callmeInitial() const { return callmeInitial_; }
    const FCString& callmeSuffix() const { return callmeSuffix_; }
    const FCString& callyouName() const { return callyouName_; }
    const FCString& callyouInitial() const { return callyouInitial_; }
    const FCString& callyouSuffix() const { return callyouSuffix_; }
    // callyou with the other's family (given) name; the initial is the
    // first two bytes of its reading (one double-byte character) when the
    // reading has at least two, else empty.
    void callyouLastName(const Character& other, const char* suffix);
    void callyouFirstName(const Character& other, const char* suffix);

    void expression(const char* text);
    const FCString& expression() const { return expression_; }

protected:
    // The ten name fields in field order into string registers base + 0 to
    // base + 9 and the label into base + 10; nothing for a negative base.
    void saveNames(FCStrReg& registers, int base) const;
    // The same eleven fields read back, then the composed texts rebuilt.
    void loadNames(FCStrReg& registers, int base);

private:
    static void assign(FCString& field, const char* text) { field.create(kTextBlock, text); }
    void composeTexts();
    // The ten name fields in field order, then the label.
    const FCString& nameField(int i) const;
    FCString& nameField(int i) { return const_cast<FCString&>(static_cast<const Character&>(*this).nameField(i)); }

    int id_ = -1;
    FCString firstName_{kTextBlock};
    FCString lastName_{kTextBlock};
    FCString firstYomi_{kTextBlock};
    FCString lastYomi_{kTextBlock};
    FCString callmeName_{kTextBlock};
    FCString callmeSuffix_{kTextBlock};
    FCString callmeInitial_{kTextBlock};
    FCString callyouName_{kTextBlock};
    FCString callyouSuffix_{kTextBlock};
    FCString callyouInitial_{kTextBlock};
    FCString expression_{kTextBlock};
    FCString callyouText_{kTextBlock};
    FCString callmeText_{kTextBlock};
};
