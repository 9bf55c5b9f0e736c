// PrintBlock: one piece of a message after its markup is read. The markup
// is a key and a value between "《" and "》" (code page 932 0x8173 and
// 0x8174), the two separated by ":"; text between brackets is plain text.
//
// Kinds and keys (case-sensitive): 0 text (also "V", a register's value
// as text), 1 ruby (any other key: the key is the base, the value the
// reading), 2 "C" colour slot, 3 "P" colour definition (slot, text and
// outline colour, 0x00RRGGBB), 4 "L" link (text, "type;id", target), 5
// "U" underline, 6 "I" italic, 8 "W" weight, 9 "S" size, 10 "E" line
// decoration, 11 "T" character wait, 12 "POS" position, 13 "MOV" move,
// 14 "CH" a character's entry. Untimed printing knows only C, P, L, U, I,
// S and W; its other keys are ruby bases.
#pragma once

#include <string>

#include "foundation/FCString.h"
#include "foundation/FCXList.h"

class UxAdvSystem;

class PrintBlock {
public:
    static constexpr int kNone = -1;
    static constexpr int kText = 0;
    static constexpr int kRubi = 1;
    static constexpr int kColorSlot = 2;
    static constexpr int kColorDefinition = 3;
    static constexpr int kLink = 4;
    static constexpr int kUnderline = 5;
    static constexpr int kItalic = 6;
    static constexpr int kWeight = 8;
    static constexpr int kSize = 9;
    static constexpr int kLineDecoration = 10;
    static constexpr int kCharWait = 11;
    static constexpr int kPosition = 12;
    static constexpr int kMove = 13;
    static constexpr int kCharacter = 14;
    // A coordinate that keeps the current one.
    static constexpr int kKeep = -12345;

    PrintBlock() = default;
    virtual ~PrintBlock() = default;
    PrintBlock(const PrintBlock&) = delete;
    PrintBlock& operator=(const PrintBlock&) = delete;
    // Blocks are told apart by identity.
    bool operator==(const PrintBlock& other) const { return this == &other; }

    // The kind; a block that has one is reset first (values -1, texts
    // empty).
    void setType(int kind);

    // Reads the text into blocks (appended to blocks, which owns them).
    // False when the only "《" is the text's last character: the text is
    // then printed as it stands. The system turns "V" references into text
    // (none without a system).
    static bool parse(const char* text, bool timed, UxAdvSystem* system, FCXList<PrintBlock>& blocks);
    // The text without the blanks and tabs around it.
    static std::string trimBlanks(const std::string& text);
    // The text as a reader sees it without the markup's effects: each
    // bracket becomes its first field when that is a ruby base or another
    // single character, the link's text for "L", and nothing for the keys
    // C, E, I, P, S, T, U, V, W, CH, POS and MOV; a longer first field is
    // kept. An unclosed bracket drops the rest of the text.
    static FCString plainText(const char* text);

    int type = kNone;
    int value1 = -1;
    int value2 = -1;
    int value3 = -1;
    FCString text;
    FCString text2;
};
