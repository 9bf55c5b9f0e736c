// UxRpn: an integer expression written with "+", "-", "*", "/" and
// parentheses, converted into reverse Polish notation for the expression
// evaluation of the system object. The converted text is a sequence of
// items, each followed by one space: operands are the runs of letters and
// digits as written, operators the single characters. "a+b*c" becomes
// "a b c * + ". Its users read it with FCString::token and the delimiter " ".
//
// The conversion does not judge the expression: a stray character ends it,
// and a missing ")" closes at the end of the text. An expression nested more
// deeply than kMaxDepth parentheses is refused: its converted text is empty.
#pragma once

#include <string>

#include "foundation/FCString.h"

class UxRpn {
public:
    // Levels of "(" the conversion follows.
    static constexpr int kMaxDepth = 256;

    UxRpn() = default;
    explicit UxRpn(const char* expression);
    virtual ~UxRpn();

    // Empties the converted text, stores the expression (null: empty) and
    // converts it.
    void set(const char* expression);

    const FCString& getExpression() const { return expression_; }
    const FCString& getRpn() const { return rpn_; }

private:
    // The recursive descent; false when the nesting bound is passed.
    bool expression(int depth);
    bool term(int depth);
    bool factor(int depth);
    void skipSpace();
    void emit(char op);

    FCString expression_;
    FCString rpn_;
    // Conversion state.
    const char* at_ = nullptr;
    std::string out_;
};
