// The extended interpreter's sub-commands over runs of ids and rows: read
// marks set or cleared over a list of ids and ranges, one value assigned
// over a run of targets, and the scenario change chosen by the first row
// of a string database whose condition holds. A run never walks past the
// table or register bank it writes, however far its numbers reach.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "adv/state/LocalHolder.h"
#include "adv/state/PelorinResManager.h"
#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "system/PelorinSystem.h"

namespace {

// The read-mark kinds of sub-command 39.
constexpr int kRunMarkCg = 0;
constexpr int kRunMarkSound = 1;
constexpr int kRunMarkScene = 2;

// Local system register numbers start here; local flags are bits of local
// system register 4.
constexpr long long kRunLocalBase = 1000000;
constexpr int kRunLocalFlagsRegister = 1000004;
constexpr int kRunFlagBits = 32;

// The time of the load replay that a scenario change abandons.
constexpr int kRunReplayAbortTime = 350;

// The number at p (blanks before it skipped); p moves past it. False when
// no digit stands there.
bool runReadNumber(const char*& p, long long& out) {
    while (*p == ' ' || *p == '\t') ++p;
    if (std::isdigit(static_cast<unsigned char>(*p)) == 0) return false;
    char* end = nullptr;
    out = std::strtoll(p, &end, 10);
    p = end;
    return true;
}

// One element of a "." list: a number, or "(" first "-" last ")" with
// blanks allowed around each part. False for anything else.
bool runReadElement(const std::string& element, long long& first, long long& last) {
    const char* p = element.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    if (*p != '(') {
        if (!runReadNumber(p, first)) return false;
        last = first;
        return true;
    }
    ++p;
    if (!runReadNumber(p, first)) return false;
    while (*p == ' ' || *p == '\t') ++p;
    if (*p++ != '-') return false;
    if (!runReadNumber(p, last)) return false;
    while (*p == ' ' || *p == '\t') ++p;
    return *p == ')';
}

// The text with blanks and tabs taken off both ends.
std::string runTrimmed(const char* text) {
    std::string out(text);
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!out.empty() && blank(out.back())) out.pop_back();
    std::size_t start = 0;
    while (start < out.size() && blank(out[start])) ++start;
    return out.substr(start);
}

}  // namespace

void PelorinSystem::vantrelReadMarks(const FCString* p) {
    const int kind = p[0].toInt();
    const bool on = p[1].toInt() != 0;
    PelorinResManager& marks = resourceManager();
    long long size = 0;
    if (kind == kRunMarkCg) size = marks.cgSize();
    if (kind == kRunMarkSound) size = marks.soundSize();
    if (kind == kRunMarkScene) size = marks.sceneSize();
    const std::string list(p[2].getText());
    std::size_t at = 0;
    while (size > 0 && at <= list.size()) {
        const std::size_t dot = std::min(list.find('.', at), list.size());
        long long first = 0;
        long long last = 0;
        if (runReadElement(list.substr(at, dot - at), first, last)) {
            // Only the ids that the table holds.
            for (long long id = std::max(first, 0LL); id <= std::min(last, size - 1); ++id) {
                const int n = static_cast<int>(id);
                if (kind == kRunMarkCg) on ? marks.experienceCg(n) : marks.clearCg(n);
                if (kind == kRunMarkSound) on ? marks.experienceSound(n) : marks.clearSound(n);
                if (kind == kRunMarkScene) on ? marks.experienceScene(n) : marks.clearScene(n);
            }
        }
        at = dot + 1;
    }
}

void PelorinSystem::vantrelRunAssign(const FCString* p, LocalHolder& holder) {
    // The target's letters, its first index and the last.
    const char* first = p[0].getText();
    const char* digits = first;
    while (*digits != '\0' && std::isdigit(static_cast<unsigned char>(*digits)) == 0) ++digits;
    const std::string prefix(first, digits);
    long long from = 0;
    long long to = 0;
    const char* lastText = p[1].getText();
    while (*lastText != '\0' && std::isdigit(static_cast<unsigned char>(*lastText)) == 0) ++lastText;
    if (prefix.empty() || !runReadNumber(digits, from) || !runReadNumber(lastText, to)) return;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(prefix[0])));
    const char mark = prefix.size() > 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(prefix[1]))) : '\0';

    // The indexes the target's table or bank holds: two runs for system
    // registers (the global ones and the local ones from 1,000,000).
    const long long registers = scenarioPtr()->getReg().getCount();
    const long long sregs = scenarioPtr()->getSysReg().getCount();
    const long long localBase = sreg(kRegLocalBase);
    const long long localCount = std::max(0LL, sregs - localBase);
    long long runs[2][2] = {{0, -1}, {0, -1}};
    const PelorinResManager& marks = resourceManager();
    switch (letter) {
    case 'F': runs[0][1] = kRunFlagBits - 1; break;
    case 'L': runs[0][1] = localCount - 1; break;
    case 'R': runs[0][1] = registers - 1; break;
    case 'S':
        runs[0][1] = std::min(sregs, kRunLocalBase) - 1;
        runs[1][0] = kRunLocalBase;
        runs[1][1] = kRunLocalBase + localCount - 1;
        break;
    case 'M':
        if (mark == 'G') runs[0][1] = marks.cgSize() - 1;
        if (mark == 'M') runs[0][1] = marks.soundSize() - 1;
        if (mark == 'S') runs[0][1] = marks.sceneSize() - 1;
        if (mark == 'V') runs[0][1] = static_cast<long long>(marks.messageCount()) - 1;
        break;
    default: return;
    }

    const bool test = std::strcmp(p[2].getText(), "true") != 0;
    FCString value(p[3]);
    for (const auto& run : runs) {
        for (long long index = std::max(from, run[0]); index <= std::min(to, run[1]); ++index) {
            const int n = static_cast<int>(index);
            if (test) {
                FCString name(prefix.c_str());
                name.appendFormat("%d", n);
                FCString condition(p[2]);
                condition.replace("*", name.getText());
                if (!liteCheckConditionEngine(condition, holder)) continue;
            }
            vantrelRunTarget(letter, mark, n, liteStr2Value(value, holder), holder);
        }
    }
}

void PelorinSystem::vantrelRunTarget(char letter, char mark, int index, int value, LocalHolder& holder) {
    switch (letter) {
    case 'F': {
        const int r = correctSregExpression(kRunLocalFlagsRegister);
        const int bit = 1 << (index % kRunFlagBits);
        if (r >= 0 && r < scenarioPtr()->getSysReg().getCount()) sreg(r, value != 0 ? sreg(r) | bit : sreg(r) & ~bit);
        return;
    }
    case 'L':
        sreg(correctSregExpression(static_cast<int>(index + kRunLocalBase)), value);
        return;
    case 'R':
        holder.setReg(index, value);
        return;
    case 'S':
        sreg(correctSregExpression(index), value);
        return;
    case 'M': {
        PelorinResManager& marks = resourceManager();
        const bool on = value != 0;
        if (mark == 'G') on ? marks.experienceCg(index) : marks.clearCg(index);
        if (mark == 'M') on ? marks.experienceSound(index) : marks.clearSound(index);
        if (mark == 'S') on ? marks.experienceScene(index) : marks.clearScene(index);
        if (mark == 'V') on ? marks.experienceMessage(index) : marks.clearMessage(index);
        return;
    }
    default:
        return;
    }
}

void PelorinSystem::vantrelScenarioChange(int db, LocalHolder& holder, PC_Vantrel& pc) {
    if (!isValidDbid(db)) return;
    // The first row, in the database's order, whose condition holds.
    FCString name;
    const bool chosen = anyStrRecord(db, [&](const FCString& record) {
        FCString text;
        dbRaw2String(record, 1, text);
        FCString fields[2];
        splitParam(text, fields, 2, ",", false);
        const FCString condition(runTrimmed(fields[0].getText()).c_str());
        if (!liteCheckCondition(condition, holder)) return false;
        name = runTrimmed(fields[1].getText()).c_str();
        return true;
    });
    if (!chosen) return;

    abortLoadMode(kRunReplayAbortTime);
    directCommandInfo(pc.index != nullptr ? *pc.index - 1 : 0, "CHANGE: ", name.getText());
    reg(kRegLoadSkipBan, 0);
    clearLoadIndex();
    blockEntry(holder, true);
    // Then as the scenario change itself: the new scenario from its start,
    // or the run's end without a name or when the file is not there.
    if (name.isEmpty()) {
        changeScenarioEnd(pc, 0);
    } else if (changeScenarioLoad(name)) {
        changeScenarioStart(holder, pc);
    } else {
        liteRuntimeError(kCmdChangeScenario, 0, 0, name.getText());
        changeScenarioEnd(pc, -1);
    }
}
