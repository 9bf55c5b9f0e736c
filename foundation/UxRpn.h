// UxRpn: an integer expression written with "+", "-", "*", "/" and
// parentheses, converted into reverse Polish notation for the expression
// evaluation of the system object. The converted text is a sequence of
// items, each followed by one space: operands are the runs of letters and
// digits as written, operators the single characters. "a+b*c" becomes
// "a b c * + ". Its users read it with FCString::token and the delimiter " ".
// The same items can be had without the text (convert), pointing into the
// expression, for an evaluation that builds no strings.
//
// The conversion does not judge the expression: a stray character ends it,
// and a missing ")" closes at the end of the text. An expression nested more
// deeply than kMaxDepth parentheses is refused: its converted text is empty.
#pragma once

#include <vector>

#include "foundation/FCString.h"

class UxRpn {
public:
    // Levels of "(" the conversion follows.
    static constexpr int kMaxDepth = 256;

    // One item of the conversion: an operator (op one of "+-*/"), or else
    // an operand, the run of length bytes at operand in the expression (an
    // empty run where an operand was due and none is written: the text
    // holds only its space).
    struct Item {
        char op = '\0';
        const char* operand = nullptr;
        int length = 0;
    };

    UxRpn() = default;
    explicit UxRpn(const char* expression);
    virtual ~UxRpn();

    // Empties the converted text, stores the expression (null: empty) and
    // converts it.
    void set(const char* expression);
    // The items of the expression's conversion in their order, in place of
    // the items there; false (the items to be ignored) where the converted
    // text is empty.
    static bool convert(const char* expression, std::vector<Item>& items);

    const FCString& getExpression() const { return expression_; }
    const FCString& getRpn() const { return rpn_; }

private:
    // The recursive descent over at_ into items_; false when the nesting
    // bound is passed.
    class Conversion;

    FCString expression_;
    FCString rpn_;
};
