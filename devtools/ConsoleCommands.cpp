// The debug console's least command handlers: help, the register part of
// get, set (which only shows what it was given) and cmd regout, the switch
// of the block-register output. They run on the scenario thread and
// append their answer.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "system/PelorinSystem.h"
#include "system/RegArea.h"

namespace {

// The most registers one area of "get reg" lists.
constexpr int kConsoleMostRegisters = 4096;

constexpr char kHelpSystemTitle[] = "  ---- Vantrel CONSOLE HELP";
constexpr char kHelpUserTitle[] = "  ---- Vantrel USER CONSOLE HELP";
// "  action actionを実行します"
constexpr char kHelpAction[] = "  action action\x82\xF0\x8E\xC0\x8Ds\x82\xB5\x82\xDC\x82\xB7";
// "  get    値を取得します"
constexpr char kHelpGet[] = "  get    \x92l\x82\xF0\x8E\xE6\x93\xBE\x82\xB5\x82\xDC\x82\xB7";
// "  set    値を設定します"
constexpr char kHelpSet[] = "  set    \x92l\x82\xF0\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB7";
// "  help   ヘルプ"
constexpr char kHelpHelp[] = "  help   \x83w\x83\x8B\x83v";
// "  exit   コンソールを終了します"
constexpr char kHelpExit[] = "  exit   \x83R\x83\x93\x83\x5C\x81[\x83\x8B\x82\xF0\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB7";
// "! 指定されたフォルダがありません"
constexpr char kRegoutNoFolder[] = "! \x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83t\x83H\x83\x8B\x83_\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// "  存在しているフォルダを指定して下さい"
constexpr char kRegoutExisting[] = "  \x91\xB6\x8D\xDD\x82\xB5\x82\xC4\x82\xA2\x82\xE9\x83t\x83H\x83\x8B\x83_\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2";
// "! レンジと出力先フォルダの指定が必要です"
constexpr char kRegoutNeeds[] = "! \x83\x8C\x83\x93\x83W\x82\xC6\x8Fo\x97\xCD\x90\xE6\x83t\x83H\x83\x8B\x83_\x82\xCC\x8Ew\x92\xE8\x82\xAA\x95K\x97v\x82\xC5\x82\xB7";
// "  最初は、cmd regout on,1000-1999,r:\folder\ の形式で実行して下さい。"
constexpr char kRegoutFirst[] = "  \x8D\xC5\x8F\x89\x82\xCD\x81\x41\x63md regout on,1000-1999,r:\x5C\x66older\x5C \x82\xCC\x8C`\x8E\xAE\x82\xC5\x8E\xC0\x8Ds\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81\x42";
// "  以降は、cmd regout on だけで構いません。"
constexpr char kRegoutLater[] = "  \x88\xC8\x8D~\x82\xCD\x81\x41\x63md regout on \x82\xBE\x82\xAF\x82\xC5\x8D\x5C\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81\x42";
// " は、サポートされていないコマンドです。"
constexpr char kCommandUnsupported[] = " \x82\xCD\x81\x41\x83T\x83|\x81[\x83g\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xC8\x82\xA2\x83R\x83}\x83\x93\x83h\x82\xC5\x82\xB7\x81\x42";

constexpr const char* kGetOptions[] = {"  get option is ...", "  get sound", "  get message", "  get system",
                                       "  get layer",          "  get key",   "  get reg",     "  get func",
                                       "  get backlog",        "  get time",  "  get switch"};

void consoleLine(FCString& out, const char* text) {
    out.append(text);
    out.append("\n");
}

bool consoleIsBlank(char c) { return c == ' ' || c == '\t'; }

// The text without blanks and tabs at either end.
std::string consoleTrim(const std::string& text) {
    std::size_t start = 0;
    std::size_t end = text.size();
    while (start < end && consoleIsBlank(text[start])) ++start;
    while (end > start && consoleIsBlank(text[end - 1])) --end;
    return text.substr(start, end - start);
}

// The text cut at the separator into at most `most` parts, each trimmed;
// the last takes the rest.
std::vector<std::string> consoleSplit(const std::string& text, char separator, std::size_t most) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (parts.size() + 1 < most) {
        const std::size_t cut = text.find(separator, at);
        if (cut == std::string::npos) break;
        parts.push_back(consoleTrim(text.substr(at, cut - at)));
        at = cut + 1;
    }
    parts.push_back(consoleTrim(text.substr(at)));
    return parts;
}

std::string consoleLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// "a" 0 (bases 2, 16 and 10 together), "b" 2, "h" 16, 2 to 16 that
// number, anything else 10.
int consoleRadix(const std::string& text) {
    const std::string word = consoleLower(text);
    if (word == "a") return 0;
    if (word == "b") return 2;
    if (word == "h") return 16;
    if (!word.empty() && word.find_first_not_of("0123456789") == std::string::npos && word.size() <= 2) {
        const int radix = std::stoi(word);
        if (radix >= 2 && radix <= 16) return radix;
    }
    return 10;
}

// The four bytes of the value from the most significant, 8 binary digits
// each, joined by "_".
std::string consoleBinary(std::uint32_t value) {
    std::string text;
    for (int bit = 31; bit >= 0; --bit) {
        text.push_back(((value >> bit) & 1u) != 0 ? '1' : '0');
        if (bit % 8 == 0 && bit != 0) text.push_back('_');
    }
    return text;
}

std::string consoleFormat(int value, int radix) {
    const auto bits = static_cast<std::uint32_t>(value);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", bits);
    switch (radix) {
        case 0:
            return consoleBinary(bits) + "  " + hex + "  " + std::to_string(value);
        case 2:
            return consoleBinary(bits);
        case 16:
            return hex;
        case 10:
            return std::to_string(value);
        default: {
            std::string digits;
            std::uint32_t rest = bits;
            do {
                digits.insert(digits.begin(), "0123456789ABCDEF"[rest % static_cast<std::uint32_t>(radix)]);
                rest /= static_cast<std::uint32_t>(radix);
            } while (rest != 0);
            return digits + " (base " + std::to_string(radix) + ")";
        }
    }
}

}  // namespace

void PelorinSystem::conCmdHelp(const FCString& /*first*/, const FCString& /*second*/, FCString& out) {
    consoleLine(out, isUserConsole() ? kHelpUserTitle : kHelpSystemTitle);
    if (!isUserConsole()) {
        consoleLine(out, kHelpAction);
        consoleLine(out, "  ----");
    }
    consoleLine(out, kHelpGet);
    for (const char* topic : {"sound", "message", "system", "layer", "backlog", "key", "reg", "time", "switch"}) {
        out.append("    ");
        consoleLine(out, topic);
    }
    consoleLine(out, "  ----");
    consoleLine(out, kHelpSet);
    consoleLine(out, "  ----");
    consoleLine(out, kHelpHelp);
    consoleLine(out, "  ----");
    consoleLine(out, kHelpExit);
    consoleLine(out, "");
}

void PelorinSystem::conCmdGet(const FCString& first, const FCString& second, FCString& out) {
    switch (getConsoleCmdId(kConsoleGet, first, second)) {
        case 0x1010000:  // "" or "list"
        case 0x1050000:  // key
        case 0x1210000:  // switch
            return;
        case 0x1060000: {  // reg
            const std::vector<std::string> parts = consoleSplit(second.getText(), '.', 2);
            const int radix = parts.size() > 1 ? consoleRadix(parts[1]) : 10;
            for (const std::string& area : consoleSplit(parts[0], ',', static_cast<std::size_t>(-1)))
                if (!area.empty()) conCmdGetReg(FCString(area.c_str()), radix, out);
            return;
        }
        case kConsoleGet:  // not recognised
            for (const char* line : kGetOptions) consoleLine(out, line);
            return;
        default:
            // The settings reports come with the full console.
            consoleLine(out, "  * unknown command.");
            return;
    }
}

void PelorinSystem::conCmdGetReg(const FCString& area, int radix, FCString& out) {
    LocalHolder own(*this, false);
    LocalHolder& holder = consoleHolder_ != nullptr ? *consoleHolder_ : own;
    const std::string text = consoleTrim(area.getText());
    if (text.empty()) return;
    if (text[0] == '@') {
        FCString call(text.c_str());
        const int value = calcFunction(call, holder);
        out.append("  * ");
        out.append(text.c_str());
        consoleLine(out, (" = " + std::to_string(value)).c_str());
        return;
    }
    const RegArea range{FCString(text.c_str())};
    const int low = std::min(range.getFirst(), range.getLast());
    const int high = std::max(range.getFirst(), range.getLast());
    if (static_cast<long long>(high) - low >= kConsoleMostRegisters) {
        out.append("! ");
        out.append(text.c_str());
        consoleLine(out, (" : at most " + std::to_string(kConsoleMostRegisters) + " registers").c_str());
        return;
    }
    const bool textRegisters = text[0] == 'T' || text[0] == 't';
    // Registers and text registers outside their files are refused here,
    // before a read of one would stop the game with its box.
    if (textRegisters || range.getKind() == RegArea::kRegister) {
        const int count = textRegisters ? scenarioPtr()->getStrReg().getCount() : scenarioPtr()->getReg().getCount();
        if (low < 0 || high >= count) {
            out.append("! ");
            out.append(text.c_str());
            consoleLine(out, (" : registers 0 to " + std::to_string(count - 1)).c_str());
            return;
        }
    }
    for (long long at = low; at <= high; ++at) {
        const int number = static_cast<int>(at);
        FCString name;
        if (textRegisters) {
            name.append("T");
        } else {
            range.appendKindName(name);
        }
        name.appendLong(number);
        out.append("  * ");
        out.append(name.getText());
        out.append(" = ");
        if (textRegisters) {
            consoleLine(out, treg(number).getText());
        } else {
            FCString value(name.getText());
            consoleLine(out, consoleFormat(liteStr2Value(value, holder), radix).c_str());
        }
    }
}

void PelorinSystem::conCmdSet(const FCString& first, const FCString& second, FCString& out) {
    // Nothing is set yet: the command shows what it was given.
    out.append("  * ");
    consoleLine(out, first.getText());
    out.append("  * ");
    consoleLine(out, second.getText());
}

void PelorinSystem::conCmdCommand(const FCString& first, const FCString& second, FCString& out) {
    if (getConsoleCmdId(kConsoleCommand, first, second) != 0x7010000) {
        if (!first.isEmpty()) {
            out.append("! ");
            out.append(first.getText());
            consoleLine(out, kCommandUnsupported);
        }
        consoleLine(out, "  cmd regout on,checkRange(1000-1999),outputFolder\\");
        consoleLine(out, "  cmd regout off");
        return;
    }
    const std::vector<std::string> parts = consoleSplit(second.getText(), ',', 3);
    const std::string toggle = consoleLower(parts[0]);
    if (toggle == "on" && parts.size() == 3 && !parts[1].empty() && !parts[2].empty()) {
        std::string folder = parts[2];
        if (folder.back() != '\\' && folder.back() != '/') folder.push_back('\\');
        const std::vector<std::string> range = consoleSplit(parts[1], '-', 2);
        const int firstReg = FCString(range[0].c_str()).toInt();
        const int lastReg = range.size() > 1 ? FCString(range[1].c_str()).toInt() : firstReg;
        // The folder lies below the user-data folder: a drive, a root or a
        // ".." is refused as a missing one.
        FCString path;
        getFolder(kFolderUserData, path, 0, 0);
        path.append(folder.c_str());
        if (FCFileUty::isFolder(path.getText()) &&
            setCheckBlockRegOutput(std::min(firstReg, lastReg), std::max(firstReg, lastReg), folder.c_str())) {
            setCheckBlockReg(true);
        } else {
            consoleLine(out, kRegoutNoFolder);
            out.append("  ");
            consoleLine(out, folder.c_str());
            consoleLine(out, kRegoutExisting);
            setCheckBlockReg(false);
        }
    } else if (toggle == "on") {
        if (isValidCheckBlockReg()) {
            setCheckBlockReg(true);
        } else {
            consoleLine(out, kRegoutNeeds);
            consoleLine(out, kRegoutFirst);
            consoleLine(out, kRegoutLater);
            setCheckBlockReg(false);
        }
    } else if (toggle == "off") {
        setCheckBlockReg(false);
    }
    if (isCheckBlockReg()) {
        out.append("  * regout on (");
        out.appendLong(getCheckBlockRegFirst());
        out.append(" - ");
        out.appendLong(getCheckBlockRegLast());
        consoleLine(out, ")");
        out.append("    folder: ");
        consoleLine(out, getCheckBlockRegFolder().getText());
    } else {
        consoleLine(out, "  * regout off");
    }
}
