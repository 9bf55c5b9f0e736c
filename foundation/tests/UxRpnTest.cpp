/*
 * Checks the conversion of infix expressions to reverse Polish notation, both as text with a blank
 * after each item and as a list of items pointing into the source. Further tests cover reading the
 * text back, malformed input, the nesting limit and reuse of an object through set.
 */
#include "foundation/UxRpn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(UxRpnTest, ConvertsByPrecedenceAndOrder) {
    // Operators of equal rank group from the left, so a-b-c subtracts b before c. Each item is
    // followed by a blank, including the last, while an empty expression gives no text at all.
    const struct {
        const char* expression;
        const char* rpn;
    } cases[] = {
        {"a+b*c", "a b c * + "},
        {"(a+b)*c", "a b + c * "},
        {"a-b-c", "a b - c - "},
        {"a/b*c", "a b / c * "},
        {"r12 + 3", "r12 3 + "},
        {"  x\t*  ( y - 2 )  ", "x y 2 - * "},
        {"((a))", "a "},
        {"a*(b+c*(d-e))/f", "a b c d e - * + * f / "},
        {"7", "7 "},
        {"", ""},
    };
    for (const auto& c : cases) {
        UxRpn rpn(c.expression);
        EXPECT_STREQ(rpn.getRpn().getText(), c.rpn) << c.expression;
        EXPECT_STREQ(rpn.getExpression().getText(), c.expression);
    }
}

// The items without the text: operands as runs of the expression itself
// (empty where one was due and none is written), operators in their order.
TEST(UxRpnTest, ConvertGivesTheItemsInPlace) {
    // The leading "+" has no left operand, which yields an empty item, and the open "(" closes at
    // the end of the text.
    const char* expression = "+r12*(b- 3";
    std::vector<UxRpn::Item> items;
    ASSERT_TRUE(UxRpn::convert(expression, items));
    std::string joined;
    for (const UxRpn::Item& item : items) {
        if (item.op != '\0') {
            joined += item.op;
        } else {
            // Operands point into the expression, which is 10 characters long and must outlive the
            // items.
            EXPECT_TRUE(item.operand >= expression && item.operand + item.length <= expression + 10);
            joined += "[" + std::string(item.operand, static_cast<std::size_t>(item.length)) + "]";
        }
    }
    EXPECT_EQ(joined, "[][r12][b][3]-*+");
    EXPECT_STREQ(UxRpn(expression).getRpn().getText(), " r12 b 3 - * + ");
    EXPECT_FALSE(UxRpn::convert("", items));
    EXPECT_FALSE(UxRpn::convert(nullptr, items));
    // One level more than kMaxDepth is refused, just like empty and null input.
    EXPECT_FALSE(UxRpn::convert(std::string(UxRpn::kMaxDepth + 1, '(').c_str(), items));
}

TEST(UxRpnTest, ReadsItemsBackWithToken) {
    UxRpn rpn("(a+b)*c");
    // Reads from a copy of the result. The blank after the last item must not produce an extra
    // empty item.
    FCString text = rpn.getRpn();
    FCString item;
    std::string joined;
    while (text.token(item, " ") != FCString::kNoToken) joined += std::string(item.getText()) + "|";
    EXPECT_EQ(joined, "a|b|+|c|*|");
}

TEST(UxRpnTest, MalformedTextStopsWhereItsRulesEnd) {
    // A missing ")" closes at the end; nothing is read past the terminator.
    EXPECT_STREQ(UxRpn("(a+b").getRpn().getText(), "a b + ");
    EXPECT_STREQ(UxRpn("((a+b)*(c").getRpn().getText(), "a b + c * ");
    // The operand due after "(" is missing, so an empty one is written, followed by its blank.
    EXPECT_STREQ(UxRpn("(").getRpn().getText(), " ");
    // A stray character ends the expression.
    EXPECT_STREQ(UxRpn("a+b%c").getRpn().getText(), "a b + ");
}

TEST(UxRpnTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    // Far beyond the limit, the conversion must give up and leave an empty text, whether the
    // parentheses are closed or not.
    const std::string deep(10000, '(');
    UxRpn rpn(deep.c_str());
    EXPECT_STREQ(rpn.getRpn().getText(), "");

    std::string closed = std::string(10000, '(') + "a" + std::string(10000, ')');
    rpn.set(closed.c_str());
    EXPECT_STREQ(rpn.getRpn().getText(), "");

    // Up to the bound the nesting is followed.
    std::string allowed = std::string(UxRpn::kMaxDepth, '(') + "a+b" + std::string(UxRpn::kMaxDepth, ')');
    rpn.set(allowed.c_str());
    EXPECT_STREQ(rpn.getRpn().getText(), "a b + ");
    // One more pair around the accepted expression passes the limit, and the text of the previous
    // set must not remain.
    std::string past = "(" + allowed + ")";
    rpn.set(past.c_str());
    EXPECT_STREQ(rpn.getRpn().getText(), "");
}

TEST(UxRpnTest, SetReplacesTheConversion) {
    UxRpn rpn("a+b");
    // Null is treated as an empty expression and clears both texts.
    rpn.set(nullptr);
    EXPECT_STREQ(rpn.getExpression().getText(), "");
    EXPECT_STREQ(rpn.getRpn().getText(), "");
    rpn.set("x*y");
    EXPECT_STREQ(rpn.getRpn().getText(), "x y * ");
}

}  // namespace
