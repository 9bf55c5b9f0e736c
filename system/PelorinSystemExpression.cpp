// The system object's integer expressions: a value text, an @function call
// or the four basic operators with parentheses, converted to postfix by
// UxRpn and evaluated in 32-bit arithmetic that wraps instead of trapping.
#include <array>
#include <climits>
#include <cstdint>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "foundation/FCString.h"
#include "foundation/UxRpn.h"
#include "platform/system/Debug.h"
#include "system/PelorinSystem.h"

namespace {

// "０で割られました。式の計算を中止して０を返します。\n"
constexpr char kExpressionDivideByZero[] =
    "\x82O\x82\xC5\x8A\x84\x82\xE7\x82\xEA\x82\xDC\x82\xB5\x82\xBD\x81" "B\x8E\xAE\x82\xCC\x8Cv\x8E"
    "Z\x82\xF0\x92\x86\x8E~\x82\xB5\x82\xC4\x82O\x82\xF0\x95\xD4\x82\xB5\x82\xDC\x82\xB7\x81" "B\n";

// The items an expression's conversion is made room for at once: a
// register and a number with their operator, and a few more.
constexpr std::size_t kExpressionItems = 8;

bool expressionHasOperator(const char* p) {
    for (; *p != '\0'; ++p)
        if (*p == '*' || *p == '+' || *p == '-' || *p == '/') return true;
    return false;
}

// The four operators over two's complement, so that an overflow wraps
// and the smallest int divided by -1 stays itself.
int expressionApply(char op, int left, int right) {
    const auto l = static_cast<std::uint32_t>(left);
    const auto r = static_cast<std::uint32_t>(right);
    switch (op) {
    case '+':
        return static_cast<int>(l + r);
    case '-':
        return static_cast<int>(l - r);
    case '*':
        return static_cast<int>(l * r);
    default:
        if (left == INT_MIN && right == -1) return INT_MIN;
        return left / right;
    }
}

}  // namespace

int PelorinSystem::calcExpression(FCString& text, LocalHolder& holder) {
    if (text.currentChar() == '@') {
        const int result = calcFunction(text, holder);
        text.rewind();
        return result;
    }
    if (text.currentChar() == '-' || !expressionHasOperator(text.getCursor())) {
        text.rewind();
        return liteStr2Value(text, holder);
    }
    // The postfix items point into the text, which stays as it is while
    // they are evaluated.
    const char* expression = text.getCursor();
    std::vector<UxRpn::Item> items;
    items.reserve(kExpressionItems);
    const bool converted = UxRpn::convert(expression, items);
    text.rewind();
    if (!converted) return 0;
    // The operands of the evaluation. An operator short of operands reads 0
    // for each one missing.
    // The stack holds no more values than there are items: an expression of
    // few items keeps it here.
    std::array<int, kExpressionItems> fixed{};
    std::vector<int> spilled(items.size() > fixed.size() ? items.size() : 0);
    int* const stack = spilled.empty() ? fixed.data() : spilled.data();
    std::size_t depth = 0;
    const auto push = [&](int value) { stack[depth++] = value; };
    const auto pop = [&] { return depth == 0 ? 0 : stack[--depth]; };
    // One text for every operand in turn: its value is read from the
    // operand alone, as written.
    FCString operand;
    for (const UxRpn::Item& item : items) {
        if (item.op == '\0') {
            // An operand due but not written adds nothing.
            if (item.length == 0) continue;
            operand.clear();
            operand.append(item.operand, item.length);
            push(liteStr2Value(operand, holder));
            continue;
        }
        const int right = pop();
        const int left = pop();
        if (item.op == '/' && right == 0) {
            FCString line(kExpressionDivideByZero);
            line.append(text.getText());
            line.append("\n");
            line.append(UxRpn(expression).getRpn().getText());
            line.append("\n");
            pf::OutputDebugStringA(line.getText());
            return 0;
        }
        push(expressionApply(item.op, left, right));
    }
    return pop();
}
