// RegArea: a run of registers of one kind in the text form of the script
// commands and the debug console: a kind prefix, the first number and,
// after "-", the last one ("R10-R20", "S5", "mg3-MG7"). The range keeps
// the order written; users put it in order themselves.
#pragma once

#include "foundation/FCRange.h"

class FCString;

class RegArea {
public:
    // The kinds, by prefix (either case): R and anything not listed 0, S 1,
    // L 3, F 4, MM 5, MS 6, MG 7, MV 8, "@" 9, C 10, Q 11, B 12. Kind 2
    // (string registers, written "T") is never read from a prefix: T reads
    // as kind 0.
    static constexpr int kRegister = 0;
    static constexpr int kSystemRegister = 1;
    static constexpr int kTextRegister = 2;
    static constexpr int kLocalRegister = 3;
    static constexpr int kFlag = 4;
    static constexpr int kSoundCounter = 5;
    static constexpr int kSceneCounter = 6;
    static constexpr int kCgCounter = 7;
    static constexpr int kMessageMark = 8;
    // Kinds that the readers know by name only.
    static constexpr int kAt = 9;
    static constexpr int kC = 10;
    static constexpr int kQ = 11;
    static constexpr int kB = 12;
    static constexpr int kKinds = 13;

    // Kind 0, the range 0 to 0.
    RegArea() = default;
    RegArea(int kind, int first, int last) : kind_(kind), range_(first, last) {}
    // The range read by parse.
    explicit RegArea(const FCString& text);

    // Reads the range from the start of the text, blanks and tabs in front
    // skipped: with a "-", the part before it gives the kind (its letters
    // before the first digit) and the first number, the part after it
    // (blanks, tabs and further "-" skipped) the last number, its own
    // letters ignored; without one, the kind and a number that is both
    // first and last. Numbers are read as FCString::toInt reads them
    // ("0x", "0b"); a part without a digit gives 0.
    void parse(const FCString& text);
    // The kind of the prefix at the text's cursor: the first character
    // decides, except that M takes the next one too (G, M, S or V; any
    // other gives 0).
    static int kindOf(const FCString& text);
    // Appends the kind's name ("R", "S", "T", "L", "F", "MM", "MS", "MG",
    // "MV", "@", "C", "Q", "BR"); false, nothing appended, for a kind
    // outside 0 to 12.
    bool appendKindName(FCString& text) const;

    int getKind() const { return kind_; }
    const FCRange<int>& getRange() const { return range_; }
    int getFirst() const { return range_.getMin(); }
    int getLast() const { return range_.getMax(); }

    // Kind and range.
    bool operator==(const RegArea& other) const {
        return kind_ == other.kind_ && range_.getMin() == other.range_.getMin() &&
               range_.getMax() == other.range_.getMax();
    }

private:
    static int kindAt(const char* prefix);

    int kind_ = 0;
    FCRange<int> range_;
};
