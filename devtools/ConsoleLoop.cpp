// The debug console's reading loop on the console thread: the channel (the
// game's terminal, else the console socket), the banner, then one command
// line after the other until the console is asked to end, its input ends
// or "exit" is typed.
#include <memory>
#include <string>

#include "foundation/FCString.h"
#include "foundation/UxConsole.h"
#include "platform/bridge/ConsoleChannel.h"
#include "platform/system/Debug.h"
#include "system/PelorinSystem.h"

namespace {

// The banner's rule: 71 dashes.
constexpr int kConsoleRuleWidth = 71;
constexpr char kConsoleSystemTitle[] = "Vantrel SYSTEM CONSOLE ver.2013.06.03";
constexpr char kConsoleUserTitle[] = "Vantrel USER CONSOLE ver.2013.08.06";
// "    help でコマンドの解説が表示されます。"
constexpr char kConsoleHelpHint[] = "    help \x82\xC5\x83R\x83}\x83\x93\x83h\x82\xCC\x89\xF0\x90\xE0\x82\xAA\x95\x5C\x8E\xA6\x82\xB3\x82\xEA\x82\xDC\x82\xB7\x81\x42";
// "    終了は、CTRL+C または exit を入力してください。"
constexpr char kConsoleExitHint[] = "    \x8FI\x97\xB9\x82\xCD\x81\x41\x43TRL+C \x82\xDC\x82\xBD\x82\xCD exit \x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";

bool consoleBlank(char c) { return c == ' ' || c == '\t'; }

// The line's command, first argument and the rest (blanks and tabs
// around each left out).
void consoleSplitWords(const std::string& line, FCString (&words)[3]) {
    std::size_t at = 0;
    for (int word = 0; word < 3; ++word) {
        while (at < line.size() && consoleBlank(line[at])) ++at;
        std::size_t end = at;
        if (word < 2) {
            while (end < line.size() && !consoleBlank(line[end])) ++end;
        } else {
            end = line.size();
            while (end > at && consoleBlank(line[end - 1])) --end;
        }
        words[word] = line.substr(at, end - at).c_str();
        at = end;
    }
}

}  // namespace

void PelorinSystem::consoleProc() {
    clearConsoleEvent();
    // A game started without a terminal of its own takes the one it was
    // started from; one without any reads the console socket.
    const UxConsole console;
    std::string why;
    std::unique_ptr<pf::ConsoleChannel> channel = pf::ConsoleChannel::open(why);
    if (channel == nullptr) {
        pf::OutputDebugStringA(("debug console: " + why + "\n").c_str());
        return;
    }
    if (!channel->socketPath().empty())
        pf::OutputDebugStringA(("debug console: connect to " + channel->socketPath() + "\n").c_str());
    if (!attachConsoleChannel(*channel)) return;

    const std::string rule(kConsoleRuleWidth, '-');
    FCString banner(rule.c_str());
    banner.append("\n");
    banner.append(isUserConsole() ? kConsoleUserTitle : kConsoleSystemTitle);
    banner.append("\n\n");
    if (!isUserConsole()) {
        banner.append(kConsoleHelpHint);
        banner.append("\n");
    }
    banner.append(kConsoleExitHint);
    banner.append("\n");
    banner.append(rule.c_str());
    banner.append("\n");
    consoleWrite(banner.getText());

    while (!isExitConsole()) {
        consoleWrite(">");
        std::string line;
        const pf::ConsoleChannel::Read read = channel->readLine(line);
        // The end of input is the console closed.
        if (read == pf::ConsoleChannel::Read::kEnd) ConsoleHandleProc(2);
        const pf::DWORD event = lastConsoleEvent();
        if (read == pf::ConsoleChannel::Read::kEnd || read == pf::ConsoleChannel::Read::kWoken || event <= 2) {
            setExitConsole(true);
            break;
        }
        // A line the channel refused is dropped; reading goes on.
        if (read == pf::ConsoleChannel::Read::kError) continue;
        FCString words[3];
        consoleSplitWords(line, words);
        if (execConsoleCommand(words)) setExitConsole(true);
    }
    detachConsoleChannel();
}
