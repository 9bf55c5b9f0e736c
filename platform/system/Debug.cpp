/*
 * Sends debug text to the sink held in one shared slot or, without one, to stderr after conversion
 * to UTF-8.
 */
#include "platform/system/Debug.h"

#include <cstdio>

#include "platform/kernel/internal/CallbackSlot.h"
#include "platform/text/CodePage.h"

namespace platform {
namespace {

CallbackSlot<void(const std::string&)>& sinkSlot() {
    static CallbackSlot<void(const std::string&)> slot;
    return slot;
}

}  // namespace

DebugSink setDebugSink(DebugSink sink) { return sinkSlot().replace(std::move(sink)); }

void OutputDebugStringA(const char* text) {
    if (!text) return;
    std::string line(text);
    if (auto sink = sinkSlot().get()) {
        (*sink)(line);
        return;
    }
    // Text that cannot be converted is written with its original bytes instead of being lost.
    std::string shown = toUtf8(CP_ACP, line).value_or(line);
    std::fwrite(shown.data(), 1, shown.size(), stderr);
}

}  // namespace platform
