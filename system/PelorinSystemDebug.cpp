// The debug reports of the interpreter: the command trace of a record, the
// memory, resource, effects and register reports that the debug mode
// switches on, the register watch list, and the block-register output that
// keeps the registers of a block as a small script.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "adv/state/LocalHolder.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCString.h"
#include "foundation/FileReplacement.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "system/CommandNames.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// "Memory(現在/最大/仮想): " in the game's code page.
constexpr char kDebugMemoryHead[] = "Memory(\x8C\xBB\x8D\xDD/\x8D\xC5\x91\xE5/\x89\xBC\x91z): ";
constexpr char kDebugUnknownCommand[] = "UNKNOWN COMMAND :  ";

// The format must hold exactly one conversion for a long long, such as %lld, and its text must fit
// in 31 characters; anything longer is cut by snprintf.
void debugAppendInt(FCString& out, const char* format, long long value) {
    char digits[32];
    std::snprintf(digits, sizeof digits, format, value);
    out.append(digits);
}

// The file name without its folders and its extension.
std::string debugScenarioStem(const char* name) {
    // A null name counts as empty. The folders go first, so that a dot in a folder's name is not
    // taken for the extension: "data.v1\start" gives "start", and "scn\ep01.v2.ros" gives
    // "ep01.v2".
    std::string stem(name != nullptr ? name : "");
    const std::size_t slash = stem.find_last_of("\\/");
    if (slash != std::string::npos) stem.erase(0, slash + 1);
    const std::size_t dot = stem.rfind('.');
    if (dot != std::string::npos) stem.erase(dot);
    return stem;
}

}  // namespace

// Appends only the parts that flags asks for, in a fixed order: index, name, arguments, line end.
// Index 7 is written as "0007:", and the integers 3 and 4 with the string abc as "3, 4; abc".
void PelorinSystem::liteCommandInfo(FCString& out, const CMD_DATA& record, int index, std::uint32_t flags) {
    if ((flags & kInfoIndex) != 0) {
        debugAppendInt(out, "%04lld", index);
        out.append(":");
    }
    if ((flags & kInfoName) != 0) {
        const int id = record.commandId();
        out.append(id < CommandNames::kCount ? CommandNames::traceText(id).c_str() : kDebugUnknownCommand);
    }
    if ((flags & kInfoArguments) != 0) {
        // The record's own count is held to the size of the array, as the count of strings is
        // below; a larger count would read past the slots.
        const int ints = std::min(record.intCount(), CMD_DATA::kIntSlots);
        for (int i = 0; i < ints; ++i) {
            debugAppendInt(out, "%lld", record.ints[i]);
            out.append(i + 1 < ints ? ", " : "; ");
        }
        const int strings = std::min(record.stringCount(), CMD_DATA::kStringSlots);
        for (int i = 0; i < strings; ++i) {
            if (i > 0) out.append(", ");
            out.append(record.strings[i].getText());
        }
    }
    if ((flags & kInfoNewline) != 0) out.append("\n");
}

bool PelorinSystem::liteJmxInfo(FCString& out, bool newline) {
    if (!isDebugReport(kDebugJmx)) return false;
    out.append(treg(kTregScenarioPath).getText());
    if (newline) out.append("\n");
    return true;
}

// Writes the three figures twice, first in KB and then in bytes. The division drops the remainder
// and the KB figures are padded to six places, so 5242880 bytes appear as "  5120KB".
void PelorinSystem::memoryInfoLine(FCString& out, const pf::PROCESS_MEMORY_COUNTERS& counters) {
    const pf::DWORD bytes[] = {counters.WorkingSetSize, counters.PeakWorkingSetSize, counters.PagefileUsage};
    out.append(kDebugMemoryHead);
    for (int i = 0; i < 3; ++i) {
        debugAppendInt(out, "%6lld", bytes[i] / 1024);
        out.append(i < 2 ? "KB / " : "KB : ");
    }
    for (int i = 0; i < 3; ++i) {
        debugAppendInt(out, "%lld", bytes[i]);
        if (i < 2) out.append(" / ");
    }
}

FCLayerViewport* PelorinSystem::debugViewport() const { return debug_.context.mainViewport(); }

bool PelorinSystem::liteMemoryInfo(FCString& out, bool newline) {
    if (debug_.processMemoryQuery == nullptr || !isDebugReport(kDebugMemory)) return false;
    // The figures are the game's own process: the one of the main
    // viewport's window, when there is one.
    const FCLayerViewport* viewport = debugViewport();
    // True here says that the report is switched on, not that text was added; a failed query below
    // answers the same way.
    if (viewport == nullptr || viewport->getHwnd() == nullptr) return true;
    pf::PROCESS_MEMORY_COUNTERS counters;
    // The query expects the structure's size in cb, so it must be set before the call.
    counters.cb = sizeof counters;
    if (debug_.processMemoryQuery(&counters, sizeof counters) == pf::FALSE) return true;
    memoryInfoLine(out, counters);
    if (newline) out.append("\n");
    return true;
}

bool PelorinSystem::liteResourceInfo(FCString& /*out*/, bool /*newline*/) const {
    return isDebugReport(kDebugResources);
}

bool PelorinSystem::liteAsyncInfo(FCString& out, bool newline) {
    if (!isDebugReport(kDebugEffects)) return false;
    // With no objects listed the answer is false and no line end is added, even though the report
    // is switched on.
    if (asyncSubsystem().getAsyncObjectList(out) <= 0) return false;
    if (newline) out.append("\n");
    return true;
}

// A slot outside the list is ignored; kind and number are stored unchecked, because isWatchable
// tests them each time a report is made.
void PelorinSystem::setWatchEntry(int slot, int kind, int number) {
    if (slot < 0 || slot >= kWatchEntries) return;
    debug_.watchList[slot] = WatchEntry{kind, number};
}

PelorinSystem::WatchEntry PelorinSystem::getWatchEntry(int slot) const {
    return slot >= 0 && slot < kWatchEntries ? debug_.watchList[slot] : WatchEntry{};
}

// Accepts kinds 0 to 2 only, each with a number inside its own register file. The reports rely on
// this when they index by kind and read the register. The scenario must exist, as its pointer is
// not tested.
bool PelorinSystem::isWatchable(const WatchEntry& entry) {
    // A number past its register file would only bring the file's box up.
    FCScenario& scenario = *scenarioPtr();
    switch (entry.kind) {
        case 0: return entry.number >= 0 && entry.number < scenario.getReg().getCount();
        case 1: return entry.number >= 0 && entry.number < scenario.getSysReg().getCount();
        case 2: return entry.number >= 0 && entry.number < scenario.getStrReg().getCount();
        default: return false;
    }
}

bool PelorinSystem::liteRegInfo(FCString& out, int form, LocalHolder& holder, bool newline) {
    constexpr int kFormLines = 0;
    constexpr int kFormLine = 1;
    // Each form has its own bit in liteDebugMode, and a form other than these two is refused.
    if (form == kFormLine ? (debug_.liteDebugMode & (1u << kDebugRegLine)) == 0
                          : form != kFormLines || (debug_.liteDebugMode & (1u << kDebugRegLines)) == 0)
        return false;
    bool any = false;
    for (const WatchEntry& entry : debug_.watchList) {
        if (!isWatchable(entry)) continue;
        const char letter = "RST"[entry.kind];
        if (entry.kind == 2) {
            // Strings are appended directly instead of going through the fixed line buffer below,
            // which would cut a long one.
            const char* text = treg(entry.number).getText();
            out.append(std::string(1, letter).c_str());
            if (form == kFormLine) {
                debugAppendInt(out, "%lld=", entry.number);
                out.append(text);
                out.append(" ");
            } else {
                debugAppendInt(out, "(%lld)==", entry.number);
                out.append(text);
                out.append("\n");
            }
        } else {
            // Ordinary registers are read through the holder given by the caller, system registers
            // from the interpreter. With R5 at 255 the one-line form gives "R5=255 " and the other
            // "R(5)==255 / 0x000000FF".
            const int value = entry.kind == 0 ? holder.getReg(entry.number) : sreg(entry.number);
            char line[80];
            if (form == kFormLine)
                std::snprintf(line, sizeof line, "%c%d=%d ", letter, entry.number, value);
            else
                std::snprintf(line, sizeof line, "%c(%d)==%d / 0x%08X\n", letter, entry.number, value,
                              static_cast<unsigned>(value));
            out.append(line);
        }
        any = true;
    }
    if (any && newline) out.append("\n");
    return any;
}

// Puts all watched registers on one line, parted by commas, whatever the debug mode says.
// Unwatchable entries leave no gap, since the comma is written only once something precedes it.
bool PelorinSystem::liteRegInfo(FCString& out, LocalHolder& holder) {
    // From this value on a register reads better in hexadecimal.
    constexpr int kRegViewHexFrom = 100000;
    bool any = false;
    for (const WatchEntry& entry : debug_.watchList) {
        if (!isWatchable(entry)) continue;
        if (any) out.append(", ");
        char line[64];
        if (entry.kind == 0) {
            const int value = holder.getReg(entry.number);
            // Signed comparison, so negative values stay decimal: 99999 is written as it is,
            // 100000 as 0x000186A0. Only the R registers change form.
            if (value >= kRegViewHexFrom)
                std::snprintf(line, sizeof line, "R%d=0x%08X", entry.number, static_cast<unsigned>(value));
            else
                std::snprintf(line, sizeof line, "R%d=%d", entry.number, value);
            out.append(line);
        } else if (entry.kind == 1) {
            std::snprintf(line, sizeof line, "S%d=%d", entry.number, sreg(entry.number));
            out.append(line);
        } else {
            std::snprintf(line, sizeof line, "T%d=", entry.number);
            out.append(line);
            out.append(treg(entry.number).getText());
        }
        any = true;
    }
    if (any) out.append("\n");
    return any;
}

bool PelorinSystem::setCheckBlockRegOutput(int first, int last, const char* folder) {
    const std::string path(folder != nullptr ? folder : "");
    // Tested before anything is stored, so a refused folder leaves the earlier range and folder in
    // force. An empty folder skips the test.
    if (!path.empty() && !isRelativeScriptFile(path.c_str())) return false;
    debug_.checkBlockRegFirst = first;
    debug_.checkBlockRegLast = last;
    debug_.checkBlockRegFolder = path.c_str();
    return true;
}

// Turns register values into script lines: one .setreg for each value other than 0 and 1, then a
// single .action with all registers that are 1, then the memo if there is one. Registers 3, 4, 5
// and 9 at 1, 12 at 7 and 13 at 0 give ".setreg 12,7,1" and ".action 300,-1,1,0,0,3-5.9"; the zero
// is left out.
FCString PelorinSystem::checkBlockRegScript(const std::map<int, int>& values, const FCString& memo) {
    FCString text;
    std::set<int> ones;
    for (const auto& [number, value] : values) {
        if (value == 0) continue;
        if (value == 1) {
            ones.insert(number);
            continue;
        }
        char line[64];
        std::snprintf(line, sizeof line, ".setreg %d,%d,1\n", number, value);
        text.append(line);
    }
    if (!ones.empty()) {
        text.append(".action 300,-1,1,0,0,");
        bool firstRange = true;
        for (auto at = ones.begin(); at != ones.end();) {
            const int start = *at;
            int end = start;
            // The set is sorted, so a run of neighbouring numbers lies together. The loop leaves
            // at on the first number after the run, which is why the outer loop has no step of its
            // own.
            for (++at; at != ones.end() && *at == end + 1; ++at) end = *at;
            if (!firstRange) text.append(".");
            firstRange = false;
            debugAppendInt(text, "%lld", start);
            if (end != start) debugAppendInt(text, "-%lld", end);
        }
        text.append("\n");
    }
    if (!memo.isEmpty()) {
        text.append(".action 262,0,0,0,0,");
        text.append(memo.getText());
        text.append("\n");
    }
    return text;
}

bool PelorinSystem::outputCheckBlockReg(int block) {
    if (!isCheckBlockReg() || !isValidCheckBlockReg()) return false;
    std::map<int, int> values;
    // The requested range is cut to the register file at both ends, so reg is not asked for a
    // number outside it.
    const int last = std::min(debug_.checkBlockRegLast, scenarioPtr()->getReg().getCount() - 1);
    for (int n = std::max(debug_.checkBlockRegFirst, 0); n <= last; ++n) {
        const int value = reg(n);
        if (value != 0) values[n] = value;
    }
    const FCString text = checkBlockRegScript(values, treg(kTregDefaultMemo));
    FCString path;
    getFolder(kFolderUserData, path, 0, 0);
    path.append(debug_.checkBlockRegFolder.getText());
    // Needs a folder name of at least one character, since it reads the last one to see whether a
    // separator must be added.
    const char tail = debug_.checkBlockRegFolder.getText()[debug_.checkBlockRegFolder.getLength() - 1];
    if (tail != '\\' && tail != '/') path.append("\\");
    path.append(debugScenarioStem(getCurrentScenarioName().getText()).c_str());
    // The block number goes between the scenario's stem and the extension: stem ep01 and block 12
    // give "ep01.12.ros".
    debugAppendInt(path, ".%lld.ros", block);
    try {
        FileReplacement file(path.getText());
        const auto length = static_cast<pf::DWORD>(text.getLength());
        // A short write returns before commit, so only a complete script is committed. An empty
        // script skips the write but is still committed.
        if (length != 0 && file.file().write(text.getText(), length) != length) return false;
        file.commit();
    } catch (const CannotWriteException&) {
        return false;
    }
    return true;
}
