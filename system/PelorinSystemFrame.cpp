// What every command handler shares: the variant test, the special
// parameter values, the instant rule and the trace lines of a command.
//
// The effect commands need nothing more of the frame: the scheduler's
// exits do not wait while the instant rule holds (it asks the same three
// conditions through its system link) and jump an effect whose wait was
// cut short to its final state; a handler hands it its times through
// effectTime and its wait flag as the script gave it.
#include <cstdio>
#include <cstring>

#include "foundation/FCString.h"
#include "platform/system/Debug.h"
#include "system/PelorinSystem.h"

namespace {

// What a script writes in place of the user-data folder.
constexpr char kUserFolderToken[] = "%UserFolder%";

bool userDataSeparator(char c) { return c == '\\' || c == '/'; }

// The code word of the first record of a layout variant.
constexpr std::uint32_t kFrameVariantStep = 0x10000000;

// "[nnnn] " + text + tail + "\n" to the debugger output.
void frameTraceLine(int index, const char* text, const char* tail) {
    char head[24];
    std::snprintf(head, sizeof head, "[%04d] ", index);
    FCString line(head);
    line.append(text != nullptr ? text : "");
    line.append(tail != nullptr ? tail : "");
    line.append("\n");
    pf::OutputDebugStringA(line.getText());
}

}  // namespace

bool PelorinSystem::isVariantFrom(const CMD_DATA& record, int variant) {
    if (variant <= 0) return true;
    if (variant > 15) return false;
    return record.code >= static_cast<std::uint32_t>(variant) * kFrameVariantStep;
}

bool PelorinSystem::isNullName(const FCString& text) { return std::strcmp(text.getText(), kParamNullName) == 0; }

pf::DWORD PelorinSystem::givenTime(pf::DWORD time) { return (time & kTimeNotGiven) != 0 ? 0 : time; }

bool PelorinSystem::isInstant() const { return isValidLoadIndex() || isAllSkip() || isBlockSkip(); }

int PelorinSystem::correctSkipInt(int a, int b) const { return isInstant() ? b : a; }

pf::ULONG PelorinSystem::correctSkipDword(pf::ULONG a, pf::ULONG b) const { return isInstant() ? b : a; }

pf::DWORD PelorinSystem::effectTime(pf::DWORD time) const { return correctSkipDword(givenTime(time), 0); }

void PelorinSystem::directCommandInfo(int index, const char* text, const char* detail) const {
    if (!isLiteDebugMode()) return;
    frameTraceLine(index, text, detail);
}

void PelorinSystem::directCommandInfoN(int index, const char* text, int number) const {
    if (!isLiteDebugMode()) return;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number);
    frameTraceLine(index, text, digits);
}

void PelorinSystem::liteDebugMessage(const char* text, bool toDebugger, bool toScreen) {
    liteDebugMessageEx(text, (toDebugger ? 0 : kDebugMessageNoDebugger) | (toScreen ? 0 : kDebugMessageNoScreen));
}

bool PelorinSystem::isRelativeScriptFile(const char* name) {
    const auto separator = [](char c) { return c == '\\' || c == '/'; };
    if (name == nullptr || name[0] == '\0') return false;
    if (separator(name[0]) || std::strchr(name, ':') != nullptr) return false;
    // Every part between separators: ".." refused.
    const char* part = name;
    for (const char* p = name;; ++p) {
        if (*p == '\0' || separator(*p)) {
            if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
            if (*p == '\0') return true;
            part = p + 1;
        }
    }
}

bool PelorinSystem::userDataFile(const char* name, FCString& out) {
    if (name == nullptr) return false;
    const char* rest = name;
    const std::size_t prefix = std::strlen(kUserFolderToken);
    if (std::strncmp(rest, kUserFolderToken, prefix) == 0) {
        rest += prefix;
        while (userDataSeparator(*rest)) ++rest;
    }
    if (std::strstr(rest, kUserFolderToken) != nullptr || !isRelativeScriptFile(rest)) return false;
    out = "";
    getFolder(kFolderUserData, out, -1, -1);
    if (!out.isEmpty() && !userDataSeparator(out.getText()[out.getLength() - 1])) out.append("\\");
    out.append(rest);
    out.replace("/", "\\");
    return true;
}
