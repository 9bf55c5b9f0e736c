// The read marks a script sets or clears (SETDONEFLAG) and its local flags
// (cmdSetLocalFlag, called by scenario modules).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "adv/state/LocalHolder.h"
#include "adv/state/PelorinResManager.h"
#include "foundation/FCString.h"
#include "system/PelorinSystem.h"

namespace {

// SETDONEFLAG's fields: kind, switch, list; the kinds.
constexpr int kReadMarkFields = 3;
constexpr int kReadMarkCg = 0;
constexpr int kReadMarkSound = 1;
constexpr int kReadMarkScene = 2;
constexpr int kReadMarkMessage = 3;

// The ids a kind has marks for: 0 to the size less one.
std::int64_t readMarkSize(const PelorinResManager& marks, int kind) {
    switch (kind) {
    case kReadMarkCg:
        return marks.cgSize();
    case kReadMarkSound:
        return marks.soundSize();
    case kReadMarkScene:
        return marks.sceneSize();
    case kReadMarkMessage:
        return static_cast<std::int64_t>(marks.messageCount());
    default:
        return 0;
    }
}

void readMarkSet(PelorinResManager& marks, int kind, int id, bool on) {
    switch (kind) {
    case kReadMarkCg:
        on ? marks.experienceCg(id) : marks.clearCg(id);
        return;
    case kReadMarkSound:
        on ? marks.experienceSound(id) : marks.clearSound(id);
        return;
    case kReadMarkScene:
        on ? marks.experienceScene(id) : marks.clearScene(id);
        return;
    case kReadMarkMessage:
        on ? marks.experienceMessage(id) : marks.clearMessage(id);
        return;
    default:
        return;
    }
}

const char* readMarkSkipBlanks(const char* p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

// "(first-last)" with blanks anywhere between; false for any other form.
bool readMarkRange(const std::string& element, std::int64_t& first, std::int64_t& last) {
    const char* p = readMarkSkipBlanks(element.c_str());
    if (*p != '(') return false;
    char* end = nullptr;
    first = std::strtoll(p + 1, &end, 10);
    if (end == p + 1) return false;
    p = readMarkSkipBlanks(end);
    if (*p != '-') return false;
    last = std::strtoll(p + 1, &end, 10);
    if (end == p + 1) return false;
    p = readMarkSkipBlanks(end);
    return *p == ')';
}

}  // namespace

void PelorinSystem::cmdSetDoneFlag(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                                   SelectItemManager* const /*managers*/) {
    FCString fields[kReadMarkFields];
    splitParam(record.strings[0], fields, kReadMarkFields, ",", true);
    const int kind = fields[0].toInt();
    if (kind < kReadMarkCg || kind > kReadMarkMessage) return;
    const bool on = fields[1].toInt() != 0;
    PelorinResManager& marks = resourceManager();
    const std::int64_t size = readMarkSize(marks, kind);
    const std::string list = fields[2].getText();
    for (std::size_t from = 0; from <= list.size();) {
        std::size_t to = list.find('.', from);
        if (to == std::string::npos) to = list.size();
        const std::string element = list.substr(from, to - from);
        from = to + 1;
        std::int64_t first = 0;
        std::int64_t last = 0;
        if (element.find('(') != std::string::npos) {
            if (!readMarkRange(element, first, last)) continue;
            // Only the ids the kind has marks for: a range of any width
            // ends at once.
            first = std::max<std::int64_t>(first, 0);
            last = std::min<std::int64_t>(last, size - 1);
            for (std::int64_t id = first; id <= last; ++id) readMarkSet(marks, kind, static_cast<int>(id), on);
            continue;
        }
        if (*readMarkSkipBlanks(element.c_str()) == '\0') continue;
        const std::int64_t id = FCString(element.c_str()).toInt64();
        if (id >= 0 && id < size) readMarkSet(marks, kind, static_cast<int>(id), on);
        // A scene's single id marks its message too.
        if (kind == kReadMarkScene && id >= 0 && id < readMarkSize(marks, kReadMarkMessage))
            readMarkSet(marks, kReadMarkMessage, static_cast<int>(id), on);
    }
}

void PelorinSystem::cmdSetLocalFlag(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                                    SelectItemManager* const /*managers*/) {
    setLocalFlag(record.ints[0], record.ints[1] != 0, true);
}
