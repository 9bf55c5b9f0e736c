// The system object's integer expressions: a value text, an @function call
// or the four basic operators with parentheses, converted to postfix by
// UxRpn and evaluated in 32-bit arithmetic that wraps instead of trapping.
#include <climits>
#include <cstdint>
#include <string>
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
    const UxRpn rpn(text.getCursor());
    text.rewind();
    // The operands of the evaluation. An operator short of operands reads 0
    // for each one missing.
    std::vector<int> stack;
    const auto pop = [&stack] {
        if (stack.empty()) return 0;
        const int value = stack.back();
        stack.pop_back();
        return value;
    };
    const char* p = rpn.getRpn().getText();
    std::string token;
    while (*p != '\0') {
        while (*p == ' ') ++p;
        token.clear();
        while (*p != '\0' && *p != ' ') token += *p++;
        if (token.empty()) break;
        const char op = token.size() == 1 ? token[0] : '\0';
        if (op != '+' && op != '-' && op != '*' && op != '/') {
            FCString operand(token.c_str());
            stack.push_back(liteStr2Value(operand, holder));
            continue;
        }
        const int right = pop();
        const int left = pop();
        if (op == '/' && right == 0) {
            FCString line(kExpressionDivideByZero);
            line.append(text.getText());
            line.append("\n");
            line.append(rpn.getRpn().getText());
            line.append("\n");
            pf::OutputDebugStringA(line.getText());
            return 0;
        }
        stack.push_back(expressionApply(op, left, right));
    }
    return pop();
}
