// The system object's conditions: ";" alternatives of "&" clauses, each a
// comparison of two expressions or of a text register with a text, an
// @function call or one of the words "true" and "false", with the
// full-width operators under code page 932 and the ASCII ones otherwise;
// and the five register clauses of a record.
#include <cstring>
#include <iterator>

#include "adv/state/LocalHolder.h"
#include "foundation/FCString.h"
#include "platform/text/CodePage.h"
#include "system/PelorinSystem.h"

namespace {

constexpr pf::UINT kConditionFullWidthCodePage = 932;
// The record form: five clauses of three int slots from slot 1.
constexpr int kConditionRecordClauses = 5;

enum class ConditionOp { kNone, kEqual, kNotEqual, kLess, kGreater, kLessEqual, kGreaterEqual };

// A clause cut into its operands and operator.
struct ConditionParts {
    FCString left;
    FCString right;
    ConditionOp op = ConditionOp::kNone;
};

// The full-width operator at p (Shift-JIS 8181 to 8186): ＝ ≠ ＜ ＞ ≦ ≧.
ConditionOp conditionFullWidthOp(const char* p) {
    if (static_cast<unsigned char>(p[0]) != 0x81) return ConditionOp::kNone;
    const auto trail = static_cast<unsigned char>(p[1]);
    if (trail < 0x81 || trail > 0x86) return ConditionOp::kNone;
    static constexpr ConditionOp kOps[] = {ConditionOp::kEqual,   ConditionOp::kNotEqual,  ConditionOp::kLess,
                                           ConditionOp::kGreater, ConditionOp::kLessEqual, ConditionOp::kGreaterEqual};
    return kOps[trail - 0x81];
}

const char* conditionNext932(const char* p) { return pf::CharNextExA(kConditionFullWidthCodePage, p); }

void conditionCut(FCString& out, const char* from, const char* to) {
    out.clear();
    out.append(from, static_cast<int>(to - from));
}

// Code page 932: the left operand up to the first operator character
// (those at the very start stepped over), the operator, every further
// operator and space stepped over, and the right operand up to the next
// operator character.
void conditionSplit932(const char* p, ConditionParts& parts) {
    while (*p != '\0' && conditionFullWidthOp(p) != ConditionOp::kNone) p += 2;
    const char* left = p;
    while (*p != '\0' && conditionFullWidthOp(p) == ConditionOp::kNone) p = conditionNext932(p);
    conditionCut(parts.left, left, p);
    if (*p == '\0') return;
    parts.op = conditionFullWidthOp(p);
    p += 2;
    while (*p == ' ' || conditionFullWidthOp(p) != ConditionOp::kNone) p += *p == ' ' ? 1 : 2;
    const char* right = p;
    while (*p != '\0' && conditionFullWidthOp(p) == ConditionOp::kNone) p = conditionNext932(p);
    conditionCut(parts.right, right, p);
}

bool conditionIsAsciiOp(char c) { return c == '=' || c == '<' || c == '>' || c == '!'; }

// Other code pages: the left operand up to the first of "=", "<", ">",
// "!"; the operator with a following "="; a single "=" or "!" is none.
void conditionSplitAscii(const char* p, ConditionParts& parts) {
    while (*p == ' ' || *p == '\t') ++p;
    while (conditionIsAsciiOp(*p)) ++p;
    const char* left = p;
    while (*p != '\0' && !conditionIsAsciiOp(*p)) ++p;
    conditionCut(parts.left, left, p);
    if (*p == '\0') return;
    const char first = *p++;
    const bool withEqual = *p == '=';
    if (withEqual) ++p;
    switch (first) {
    case '=':
        parts.op = withEqual ? ConditionOp::kEqual : ConditionOp::kNone;
        break;
    case '!':
        parts.op = withEqual ? ConditionOp::kNotEqual : ConditionOp::kNone;
        break;
    case '<':
        parts.op = withEqual ? ConditionOp::kLessEqual : ConditionOp::kLess;
        break;
    default:
        parts.op = withEqual ? ConditionOp::kGreaterEqual : ConditionOp::kGreater;
        break;
    }
    while (conditionIsAsciiOp(*p) || *p == ' ' || *p == '\t') ++p;
    parts.right = p;
}

// The comparison of an ordering (negative, zero, positive) by the operator.
bool conditionHolds(ConditionOp op, int order) {
    switch (op) {
    case ConditionOp::kEqual:
        return order == 0;
    case ConditionOp::kNotEqual:
        return order != 0;
    case ConditionOp::kLess:
        return order < 0;
    case ConditionOp::kGreater:
        return order > 0;
    case ConditionOp::kLessEqual:
        return order <= 0;
    case ConditionOp::kGreaterEqual:
        return order >= 0;
    default:
        return true;
    }
}

int conditionOrder(int left, int right) { return left < right ? -1 : (left > right ? 1 : 0); }

// The number after the first letter of the text.
int conditionNumberAfterLetter(FCString& text) {
    text.setPosition(text.getText() + 1);
    const int n = text.toInt(true);
    text.rewind();
    return n;
}

// The record form's operators, register on the left: 0 "==", 1 "!=", 2
// ">", 3 ">=", 4 "<=", 5 "<"; any other passes.
ConditionOp conditionRecordOp(int op) {
    static constexpr ConditionOp kOps[] = {ConditionOp::kEqual,        ConditionOp::kNotEqual,
                                           ConditionOp::kGreater,      ConditionOp::kGreaterEqual,
                                           ConditionOp::kLessEqual,    ConditionOp::kLess};
    return op >= 0 && op < static_cast<int>(std::size(kOps)) ? kOps[op] : ConditionOp::kNone;
}

}  // namespace

bool PelorinSystem::liteCheckCondition(const FCString& condition, LocalHolder& holder) {
    if (condition.isEmpty() || condition == "*") return true;
    return liteCheckConditionEngine(condition.getText(), holder);
}

bool PelorinSystem::liteCheckConditionEngine(const char* condition, LocalHolder& holder) {
    FCString alternatives[kConditionAlternatives];
    const int count =
        splitParam(FCString(condition != nullptr ? condition : ""), alternatives, kConditionAlternatives, ";", false);
    for (int i = 0; i < count; ++i)
        if (liteCheckConditionSub(alternatives[i], holder)) return true;
    return false;
}

bool PelorinSystem::liteCheckConditionSub(const FCString& alternative, LocalHolder& holder) {
    const pf::UINT codePage = FCString::getCodePage();
    const char* p = alternative.getText();
    while (*p != '\0') {
        while (*p == '&') ++p;
        if (*p == '\0') break;
        const char* start = p;
        while (*p != '\0' && *p != '&') p = pf::CharNextExA(codePage, p);
        FCString clause;
        conditionCut(clause, start, p);
        if (!liteCheckClause(clause, holder)) return false;
    }
    return true;
}

bool PelorinSystem::liteCheckClause(FCString& clause, LocalHolder& holder) {
    const char* p = clause.getText();
    while (*p == ' ') ++p;
    if (*p == '@') {
        FCString call(p);
        return calcFunction(call, holder) != 0;
    }
    if (clause == "true") return true;
    if (clause == "false") return false;
    ConditionParts parts;
    if (FCString::getCodePage() == kConditionFullWidthCodePage)
        conditionSplit932(p, parts);
    else
        conditionSplitAscii(p, parts);
    if (parts.op == ConditionOp::kNone) return true;
    if (parts.left.getText()[0] == 'T') {
        const FCString left(treg(conditionNumberAfterLetter(parts.left)).getText());
        FCString right;
        const char first = parts.right.getText()[0];
        if (first == '"') {
            const char* from = parts.right.getText() + 1;
            const char* to = std::strchr(from, '"');
            conditionCut(right, from, to != nullptr ? to : from + std::strlen(from));
        } else if (first == 'T') {
            right = treg(conditionNumberAfterLetter(parts.right)).getText();
        } else {
            right.appendLong(liteStr2Value(parts.right, holder));
        }
        const int order = pf::lstrcmpA(left.getText(), right.getText());
        if (parts.op == ConditionOp::kEqual) return left.getLength() == right.getLength() && order == 0;
        if (parts.op == ConditionOp::kNotEqual) return !(left.getLength() == right.getLength() && order == 0);
        return conditionHolds(parts.op, order);
    }
    const int left = calcExpression(parts.left, holder);
    const int right = calcExpression(parts.right, holder);
    return conditionHolds(parts.op, conditionOrder(left, right));
}

bool PelorinSystem::liteCheckCondition(const CMD_DATA& record, LocalHolder& holder) {
    for (int k = 0; k < kConditionRecordClauses; ++k) {
        const int kind = record.ints[1 + 3 * k];
        const int number = record.ints[2 + 3 * k];
        const ConditionOp op = conditionRecordOp(record.ints[3 + 3 * k]);
        FCString value(record.strings[k].getText());
        bool holds = true;
        switch (kind) {
        case 0:
            holds = conditionHolds(op, conditionOrder(holder.getReg(number), liteStr2Value(value, holder)));
            break;
        case 1:
            holds = conditionHolds(op, conditionOrder(sreg(correctSregExpression(number)), liteStr2Value(value, holder)));
            break;
        case 2:
            // Text registers are only equal or not.
            if (op == ConditionOp::kEqual)
                holds = treg(number) == value;
            else if (op == ConditionOp::kNotEqual)
                holds = treg(number) != value;
            break;
        default:
            // A negative kind is no clause; kinds above 2 test nothing.
            break;
        }
        if (!holds) return false;
    }
    return true;
}
