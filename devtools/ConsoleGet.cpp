// The console's get command: an action id with its parameters, or a topic
// (settings reports, registers, layers, the jump history), and the
// register lines of "get reg" in a radix.
#include <algorithm>
#include <string>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "adv/state/PelorinResManager.h"
#include "devtools/ConsoleText.h"
#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "system/PelorinSystem.h"
#include "system/RegArea.h"

namespace {

// Answers the console's get command by appending text to the caller's out string. A nonzero number
// is run as an action; otherwise the topic word becomes a command id, whose case passes fixed
// report numbers to conCmdOutput or action ids to conCmdActOut. Register and function queries go
// to conCmdGetReg, which stops its walk at the size conCmdRegisterCount gives for the kind, and
// history queries go to conCmdGetBacklog. A topic or backlog word that matches nothing prints the
// matching option list instead.
constexpr const char* kGetOptions[] = {"  get option is ...", "  get sound", "  get message", "  get system",
                                       "  get layer",          "  get key",   "  get reg",     "  get func",
                                       "  get backlog",        "  get time",  "  get switch"};

constexpr const char* kGetBacklogOptions[] = {
    "  get backlog option is ...",
    "  get backlog output",
    //     履歴用確認データを出力する
    "    \x97\x9A\x97\xF0\x97p\x8Am\x94\x46\x83\x66\x81[\x83^\x82\xF0\x8Fo\x97\xCD\x82\xB7\x82\xE9",
    "  get backlog db[,start-end]",
    //     ログマップ情報を出力する
    "    \x83\x8D\x83O\x83}\x83\x62\x83v\x8F\xEE\x95\xF1\x82\xF0\x8Fo\x97\xCD\x82\xB7\x82\xE9",
    //     start,endはDB登録index
    "    start,end\x82\xCD\x44\x42\x93o\x98^index",
    "  get backlog data[,start-end]",
    //     履歴情報を出力する
    "    \x97\x9A\x97\xF0\x8F\xEE\x95\xF1\x82\xF0\x8Fo\x97\xCD\x82\xB7\x82\xE9",
    //     start,endは履歴index
    "    start,end\x82\xCD\x97\x9A\x97\xF0index",
    "  get backlog print[,number]",
    //     履歴情報を出力する
    "    \x97\x9A\x97\xF0\x8F\xEE\x95\xF1\x82\xF0\x8Fo\x97\xCD\x82\xB7\x82\xE9",
    //     numberは最新から表示する個数
    "    number\x82\xCD\x8D\xC5\x90V\x82\xA9\x82\xE7\x95\\\x8E\xA6\x82\xB7\x82\xE9\x8C\xC2\x90\x94",
};

// The reports of each topic.
constexpr int kSoundOutputs[] = {1, 2, 3, 4, 5, 13};
// Case numbers of conCmdOutput's switch, printed in this order. They have to follow that switch,
// because a number it does not know prints nothing.
constexpr int kMessageOutputs[] = {7, 8, 9, 10, 11};
// Action ids, not report numbers, and the array order is the print order: 219 comes first and 225
// last.
constexpr int kSystemActions[] = {219, 224, 222, 223, 225};
constexpr int kTimeActions[] = {200, 201, 202, 203, 204, 205, 206, 207};
constexpr int kOutputVoices = 6;
constexpr int kOutputSystem = 12;
constexpr int kOutputLineLoad = 14;
constexpr int kOutputLayers = 15;
constexpr int kOutputLayer = 16;
constexpr int kOutputHistorySummary = 17;
constexpr int kOutputHistoryDatabase = 18;
constexpr int kOutputHistoryEntries = 19;
constexpr int kOutputHistoryLatest = 20;
// A negative value makes conCmdOutputVoices list the characters; zero or more asks for that one
// character.
constexpr int kAllCharacters = -1;
// The summary's modes: the dump written, the database, the history.
constexpr int kSummaryDump = 0;
// conCmdOutputHistory compares these modes with the plain numbers 0, 1 and 2, so both places must
// change together.
constexpr int kSummaryDatabase = 1;
constexpr int kSummaryHistory = 2;

// The numbers that name something of each kind: the flags (local and
// configuration) 0 to 31 and the queries 0 to 29; every other number
// reads 0.
constexpr int kConsoleFlags = 32;
constexpr int kConsoleQueries = 30;

// "a" 0 (bases 2, 16 and 10 together), "b" 2, "h" 16, 2 to 16 that
// number, anything else 10.
int consoleRadix(const std::string& text) {
    const std::string word = ConsoleText::lower(text);
    if (word == "a") return 0;
    if (word == "b") return 2;
    if (word == "h") return 16;
    // At most two digits reach std::stoi, so it can neither throw nor overflow; the largest input
    // is 99.
    if (!word.empty() && word.size() <= 2 && word.find_first_not_of("0123456789") == std::string::npos) {
        const int radix = std::stoi(word);
        // A number outside the range falls through to 10: "8" gives 8, while "1" and "17" both
        // give 10.
        if (radix >= 2 && radix <= 16) return radix;
    }
    return 10;
}

}  // namespace

void PelorinSystem::conCmdGet(const FCString& first, const FCString& second, FCString& out) {
    // Zero stands for "not an action id", which sends words on to the topic lookup below.
    const int aid = first.toInt();
    if (aid != 0) {
        // On a user console an action id ends here without any output.
        if (!isUserConsole()) conCmdAction(aid, second, true, out);
        return;
    }
    // Text that starts with a digit but converts to zero, such as "0", stops here and is not
    // looked up as a topic.
    if (first.getText()[0] >= '0' && first.getText()[0] <= '9') return;
    switch (getConsoleCmdId(kConsoleGet, first, second)) {
        case 0x1010000:  // "" or "list"
        case 0x1050000:  // key
        case 0x1210000:  // switch
            return;
        case 0x1020000:  // sound
            for (int number : kSoundOutputs) conCmdOutput(number, 0, 0, nullptr, out);
            conCmdOutput(kOutputVoices, kAllCharacters, 0, nullptr, out);
            return;
        case 0x1030000:  // message
            for (int number : kMessageOutputs) conCmdOutput(number, 0, 0, nullptr, out);
            return;
        case 0x1040000:  // system
            conCmdOutput(kOutputSystem, 0, 0, nullptr, out);
            for (int id : kSystemActions) conCmdActOut(id, out);
            conCmdOutput(kOutputLineLoad, 0, 0, nullptr, out);
            return;
        case 0x1060000: {  // reg
            // The part before the dot holds the areas and the part after it the radix: "T1,T2.h"
            // gives the areas T1 and T2 and radix 16. Without a dot the radix is 10.
            const std::vector<std::string> parts = ConsoleText::split(second.getText(), '.', 2);
            const int radix = parts.size() > 1 ? consoleRadix(parts[1]) : 10;
            // The cast of -1 gives the largest size_t, so the number of areas is in effect not
            // limited.
            for (const std::string& area : ConsoleText::split(parts[0], ',', static_cast<std::size_t>(-1)))
                if (!area.empty()) conCmdGetReg(FCString(area.c_str()), radix, out);
            return;
        }
        case 0x1070000:  // layer
            // Blank text is tested before the conversion, because toInt would not tell a missing
            // id from layer 0.
            if (ConsoleText::trim(second.getText()).empty())
                conCmdOutput(kOutputLayers, 0, 0, nullptr, out);
            else
                conCmdOutput(kOutputLayer, second.toInt(), 0, nullptr, out);
            return;
        case 0x1080000:  // func
            // The text goes on whole, so commas and dots inside a call are not taken as
            // separators.
            conCmdGetReg(second, 10, out);
            return;
        case 0x1090000:  // backlog
            conCmdGetBacklog(second, out);
            return;
        case 0x1200000:  // time
            for (int id : kTimeActions) conCmdActOut(id, out);
            return;
        default:  // not recognised
            for (const char* line : kGetOptions) ConsoleText::line(out, line);
            return;
    }
}

void PelorinSystem::conCmdGetBacklog(const FCString& rest, FCString& out) {
    const std::vector<std::string> parts = ConsoleText::split(rest.getText(), ',', 2);
    const std::string word = ConsoleText::lower(parts[0]);
    // A trailing comma with nothing after it, as in "db,", counts as no range and gives the
    // summary.
    const bool ranged = parts.size() > 1 && !parts[1].empty();
    int start = 0;
    int end = 0;
    if (ranged) {
        const std::vector<std::string> ends = ConsoleText::split(parts[1], '-', 2);
        start = FCString(ends[0].c_str()).toInt();
        // A single number is a range of one: "db,5" shows entry 5 alone.
        end = ends.size() > 1 ? FCString(ends[1].c_str()).toInt() : start;
        // The reports count upwards from start, so a reversed range such as 9-5 would print
        // nothing without the swap.
        if (end < start) std::swap(start, end);
    }
    if (word == "output") {
        // This call has to come first, since the summary in dump mode just prints the line saying
        // that the file was written.
        testJumpHistory();
        conCmdOutput(kOutputHistorySummary, kSummaryDump, 0, nullptr, out);
    } else if (word == "db") {
        if (ranged)
            conCmdOutput(kOutputHistoryDatabase, start, end, nullptr, out);
        else
            conCmdOutput(kOutputHistorySummary, kSummaryDatabase, 0, nullptr, out);
    } else if (word == "data" || word == "print") {
        // Without a number, data and print give the same summary. With one, print takes start as
        // its count and ignores end.
        if (!ranged)
            conCmdOutput(kOutputHistorySummary, kSummaryHistory, 0, nullptr, out);
        else if (word == "data")
            conCmdOutput(kOutputHistoryEntries, start, end, nullptr, out);
        else
            conCmdOutput(kOutputHistoryLatest, start, 0, nullptr, out);
    } else {
        for (const char* line : kGetBacklogOptions) ConsoleText::line(out, line);
    }
}

int PelorinSystem::conCmdRegisterCount(int kind) {
    FCScenario& scenario = *scenarioPtr();
    const PelorinResManager& marks = resourceManager();
    switch (kind) {
        case RegArea::kRegister:
        case RegArea::kB:
            return scenario.getReg().getCount();
        case RegArea::kSystemRegister:
            return scenario.getSysReg().getCount();
        case RegArea::kTextRegister:
            return scenario.getStrReg().getCount();
        case RegArea::kLocalRegister:
            // Local registers are the tail of the system registers: with 300 of them and a base of
            // 100, 200 are local. A negative base means none, and a base past the end is held at
            // 0.
            return sreg(kRegLocalBase) < 0 ? 0 : std::max(0, scenario.getSysReg().getCount() - sreg(kRegLocalBase));
        case RegArea::kFlag:
        case RegArea::kC:
            return kConsoleFlags;
        case RegArea::kSoundCounter:
            return marks.soundSize();
        case RegArea::kSceneCounter:
            return marks.sceneSize();
        case RegArea::kCgCounter:
            return marks.cgSize();
        case RegArea::kMessageMark:
            return static_cast<int>(marks.messageCount());
        case RegArea::kQ:
            return kConsoleQueries;
        default:
            return 0;
    }
}

void PelorinSystem::conCmdGetReg(const FCString& area, int radix, FCString& out) {
    LocalHolder own(*this, false);
    // The console's own holder is preferred when there is one; the fresh local one is the
    // fallback.
    LocalHolder& holder = console_.holder != nullptr ? *console_.holder : own;
    const std::string text = ConsoleText::trim(area.getText());
    if (text.empty()) return;
    if (text[0] == '@') {
        // The call is evaluated from a copy, and the line printed below uses the untouched text.
        FCString call(text.c_str());
        const int value = calcFunction(call, holder);
        out.append("  * ");
        out.append(text.c_str());
        ConsoleText::line(out, (" = " + std::to_string(value)).c_str());
        return;
    }
    const RegArea range{FCString(text.c_str())};
    const bool textRegisters = text[0] == 'T' || text[0] == 't';
    // The letter T overrides the parsed kind, because text registers are read through treg and not
    // evaluated as numbers.
    const int kind = textRegisters ? RegArea::kTextRegister : range.getKind();
    // Only what exists is walked: a range past the kind's end stops there.
    const long long low = std::max(0, std::min(range.getFirst(), range.getLast()));
    // A kind with no registers gives an upper bound of -1, so the loop does not run. With 32
    // flags, a range of 30 to 99 ends at 31.
    const long long high =
        std::min<long long>(std::max(range.getFirst(), range.getLast()), conCmdRegisterCount(kind) - 1LL);
    const RegArea shown(kind, 0, 0);
    for (long long at = low; at <= high; ++at) {
        const int number = static_cast<int>(at);
        FCString name;
        shown.appendKindName(name);
        name.appendLong(number);
        out.append("  * ");
        out.append(name.getText());
        out.append(" = ");
        if (textRegisters) {
            ConsoleText::line(out, treg(number).getText());
        } else {
            // The generated name is evaluated like typed text, so one path reads each numeric
            // kind, and the radix matters just for the printed form.
            FCString value(name.getText());
            ConsoleText::line(out, ConsoleText::format(liteStr2Value(value, holder), radix).c_str());
        }
    }
}
