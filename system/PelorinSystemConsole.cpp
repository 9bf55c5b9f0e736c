// The debug console: its life cycle on the system object, the control
// events, the dispatch of a command line to its handler on the scenario
// thread, the colour; the command words' sub-command ids that the
// handlers look their first argument up in, and the word test they share.
#include <cstring>

#include "foundation/FCString.h"
#include "platform/bridge/ConsoleChannel.h"
#include "platform/kernel/Kernel.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"

namespace {

// A first argument and the sub-command id it names in a family.
struct ConsoleWordId {
    const char* a;
    const char* b;
    int id;
};

// The get family's words; any other is a register list (the family).
constexpr ConsoleWordId kConsoleGetWords[] = {
    {"list", nullptr, 0x1010000},  {"sound", "snd", 0x1020000}, {"message", "msg", 0x1030000},
    {"system", "sys", 0x1040000},  {"layer", nullptr, 0x1070000}, {"key", nullptr, 0x1050000},
    {"reg", nullptr, 0x1060000},   {"func", nullptr, 0x1080000}, {"backlog", nullptr, 0x1090000},
    {"time", nullptr, 0x1200000},  {"switch", nullptr, 0x1210000},
};

// The last console control event of the process; 0xFFFF: none.
constexpr pf::DWORD kConsoleNoEvent = 0xFFFF;
std::atomic<pf::DWORD> consoleControlEvent{kConsoleNoEvent};

// The messages the dispatch writes itself.
constexpr char kConsoleUnknown[] = "  * unknown command.";
constexpr char kConsoleInvalidUser[] = "  * invalid user command.";

}  // namespace

void PelorinSystem::initConsole() {
    console_.thread.reset();
    console_.kind = kConsoleSystemKind;
    console_.state.store(0);
}

void PelorinSystem::exitConsole() {
    closeConsole();
    initConsole();
}

void PelorinSystem::openConsole(int kind) {
    if (kind != kConsoleSystemKind && kind != kConsoleUserKind) return;
    // Either kind opens only with the switch on: the console reaches into
    // the running game.
    if (!isEnableConsole()) return;
    if (console_.thread != nullptr) {
        // A loop that ended by itself ("exit", the end of input) has set
        // its exit flag before it closed its channel, while its thread may
        // still be running down: that one is not open any more.
        if (console_.thread->isRunning() && kind == console_.kind && !isExitConsole()) return;
        // The other kind, or a loop that ended by itself: its thread is
        // joined before the new one starts.
        closeConsole();
    }
    console_.kind = kind;
    // Cleared here, before the thread starts, so that a close that comes
    // at once is not lost.
    console_.state.store(0);
    console_.queue.reopen();
    console_.thread = std::make_unique<FCThread>();
    if (console_.thread->start(&PelorinSystem::ConsoleProc, this) == nullptr) {
        console_.thread.reset();
        console_.kind = kConsoleSystemKind;
    }
}

void PelorinSystem::closeConsole() {
    if (console_.thread == nullptr) return;
    console_.state.fetch_or(kConsoleExit);
    {
        std::lock_guard<std::mutex> hold(console_.channelLock);
        if (console_.channel != nullptr) console_.channel->wake();
    }
    console_.queue.stop();
    console_.thread->wait(pf::INFINITE);
    console_.thread.reset();
    console_.kind = kConsoleSystemKind;
}

void PelorinSystem::setExitConsole(bool on) {
    if (on)
        console_.state.fetch_or(kConsoleExit);
    else
        console_.state.fetch_and(~kConsoleExit);
}

pf::DWORD PelorinSystem::ConsoleProc(void* system) {
    SystemServices::runConsoleLoop(*static_cast<PelorinSystem*>(system));
    return 0;
}

pf::BOOL PelorinSystem::ConsoleHandleProc(pf::DWORD event) {
    switch (event) {
        case 0:
        case 1:
        case 2:
            consoleControlEvent.store(event);
            return pf::TRUE;
        case 5:
        case 6:
            consoleControlEvent.store(event);
            return pf::FALSE;
        default:
            return pf::FALSE;
    }
}

pf::DWORD PelorinSystem::lastConsoleEvent() { return consoleControlEvent.load(); }

void PelorinSystem::clearConsoleEvent() { consoleControlEvent.store(kConsoleNoEvent); }

bool PelorinSystem::attachConsoleChannel(pf::ConsoleChannel& channel) {
    std::lock_guard<std::mutex> hold(console_.channelLock);
    if (isExitConsole()) return false;
    console_.channel = &channel;
    return true;
}

void PelorinSystem::detachConsoleChannel() {
    std::lock_guard<std::mutex> hold(console_.channelLock);
    console_.channel = nullptr;
}

bool PelorinSystem::consoleWrite(const char* text) {
    // Only the console thread attaches, detaches and writes: its channel
    // stays while it writes.
    pf::ConsoleChannel* channel = console_.channel;
    if (channel == nullptr) return false;
    const std::uint32_t color = console_.color.exchange(kConsoleColorNone);
    if (color != kConsoleColorNone && !channel->write(consoleColorSequence(color).getText())) return false;
    return channel->write(text);
}

FCString PelorinSystem::consoleColorSequence(std::uint32_t color) {
    int ansi = 0;
    if ((color & 0x100) != 0) ansi |= 1;
    if ((color & 0x10) != 0) ansi |= 2;
    if ((color & 0x1) != 0) ansi |= 4;
    FCString sequence("\x1b[");
    sequence.appendLong(((color & 0x1000) != 0 ? 90 : 30) + ansi);
    sequence.append("m");
    return sequence;
}

void PelorinSystem::setConsoleColor(std::uint32_t color) { console_.color.store(color); }

bool PelorinSystem::execConsoleCommand(FCString (&words)[3]) {
    FCString command(words[0].getText());
    command.toLower();
    if (command.isEmpty()) command = "help";
    const char* word = command.getText();
    int family = 0;
    const char* message = nullptr;
    switch (word[0]) {
        case 'a':
            if (isUserConsole())
                message = kConsoleInvalidUser;
            else
                family = kConsoleAction;
            break;
        case 'c':
            family = std::strcmp(word, "cmd") == 0 ? kConsoleCommand : kConsoleCgMode;
            break;
        case 'e':
            if (std::strcmp(word, "exit") == 0) return true;
            message = kConsoleUnknown;
            break;
        case 'g':
            family = kConsoleGet;
            break;
        case 'h':
            family = kConsoleHelp;
            break;
        case 'r':
            family = kConsoleReport;
            break;
        case 's':
            family = std::strcmp(word, "system") == 0 ? kConsoleSystem : kConsoleSet;
            break;
        default:
            message = kConsoleUnknown;
            break;
    }
    if (message != nullptr) {
        FCString line(message);
        line.append("\n\n");
        consoleWrite(line.getText());
        return false;
    }
    // The handler reads and changes the game: it runs on the scenario
    // thread, and only its answer is written here.
    const FCString first(words[1].getText());
    const FCString second(words[2].getText());
    FCString answer;
    const bool answered = console_.queue.call(
        [this, family, first, second](FCString& out) {
            SystemServices::runConsoleCommand(*this, family, first, second, out);
        },
        answer);
    if (answered && !answer.isEmpty()) consoleWrite(answer.getText());
    return false;
}

void PelorinSystem::runConsoleQueue(LocalHolder* holder) {
    if (!console_.queue.isWaiting()) return;
    LocalHolder* const previous = console_.holder;
    console_.holder = holder;
    try {
        console_.queue.run();
    } catch (...) {
        console_.holder = previous;
        throw;
    }
    console_.holder = previous;
}

bool PelorinSystem::checkCmd(const FCString& word, const char* a, const char* b, const char* c, const char* d) {
    for (const char* name : {a, b, c, d}) {
        if (name == nullptr) return false;
        if (std::strcmp(word.getText(), name) == 0) return true;
    }
    return false;
}

int PelorinSystem::getConsoleCmdId(int family, const FCString& first, const FCString& /*second*/) {
    FCString word(first.getText());
    word.toLower();
    const bool empty = word.isEmpty();
    switch (family) {
        case kConsoleGet:
            if (empty) return 0x1010000;
            for (const ConsoleWordId& entry : kConsoleGetWords)
                if (checkCmd(word, entry.a, entry.b)) return entry.id;
            return kConsoleGet;
        case kConsoleSet:
        case kConsoleAction:
        case kConsoleReport:
            return family;
        case kConsoleSystem:
            if (empty) return kConsoleSystem;
            return checkCmd(word, "message", "msg") ? 0x5010000 : -1;
        case kConsoleCgMode:
            if (empty || checkCmd(word, "get")) return 0x6010000;
            return checkCmd(word, "set") ? 0x6020000 : -1;
        case kConsoleCommand:
            return checkCmd(word, "regout") ? 0x7010000 : -1;
        default:
            return -1;
    }
}
