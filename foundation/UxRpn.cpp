/*
 * Turns an infix expression into postfix items by recursive descent, then joins the items into
 * text. expression handles sums, term products and factor operands or parentheses, each calling
 * the next, which gives the operators their precedence.
 */
#include "foundation/UxRpn.h"

#include <string>

namespace {

bool isOperandChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isRpnSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

}  // namespace

class UxRpn::Conversion {
public:
    Conversion(const char* at, std::vector<Item>& items) : at_(at), items_(items) {}

    // The operator is emitted after its right operand and before the next is read, so equal
    // operators group to the left: "a-b-c" gives "a b - c -". Reading stops at the first character
    // that does not fit, still with true: "a b" yields just a.
    bool expression(int depth) {
        if (!term(depth)) return false;
        while (*at_ == '+' || *at_ == '-') {
            const char op = *at_++;
            if (!term(depth)) return false;
            emit(op);
        }
        return true;
    }

private:
    bool term(int depth) {
        if (!factor(depth)) return false;
        while (*at_ == '*' || *at_ == '/') {
            const char op = *at_++;
            if (!factor(depth)) return false;
            emit(op);
        }
        return true;
    }

    bool factor(int depth) {
        skipSpace();
        if (*at_ == '(') {
            // Bounds the recursion, and so the stack used, for deeply nested text: the 257th open
            // level is refused.
            if (depth >= kMaxDepth) return false;
            ++at_;
            if (!expression(depth + 1)) return false;
            // The closing parenthesis is stepped over untested; a text that
            // ends first is closed there.
            if (*at_ != '\0') ++at_;
        } else {
            Item operand;
            operand.operand = at_;
            while (isOperandChar(*at_)) ++at_;
            // The length may be 0: "-a" becomes an empty operand, a and then the minus.
            operand.length = static_cast<int>(at_ - operand.operand);
            items_.push_back(operand);
        }
        skipSpace();
        return true;
    }

    void skipSpace() {
        while (isRpnSpace(*at_)) ++at_;
    }

    void emit(char op) {
        Item item;
        item.op = op;
        items_.push_back(item);
    }

    const char* at_;
    std::vector<Item>& items_;
};

UxRpn::UxRpn(const char* expression) { set(expression); }

UxRpn::~UxRpn() = default;

bool UxRpn::convert(const char* expression, std::vector<Item>& items) {
    items.clear();
    if (expression == nullptr || *expression == '\0') return false;
    return Conversion(expression, items).expression(0);
}

void UxRpn::set(const char* expression) {
    rpn_.clear();
    expression_ = expression ? expression : "";
    std::vector<Item> items;
    // The items point into the text of expression_, so it must not change until the loop below has
    // copied them.
    if (!convert(expression_.getText(), items)) return;
    std::string out;
    for (const Item& item : items) {
        if (item.op != '\0')
            out += item.op;
        else
            out.append(item.operand, static_cast<std::size_t>(item.length));
        out += ' ';
    }
    rpn_ = out.c_str();
}
