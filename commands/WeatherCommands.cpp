// The weather commands: the adventure system's two weather slots, each a
// set of endlessly scrolling layers, and the speed of their scroll.
#include <cstdint>

#include "commands/CommandBounds.h"
#include "effects/UxAsyncSubsystem.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"

namespace {

// The picture codes a layer source may name instead of a file.
constexpr int kWeatherFirstSourceCode = -3;

}  // namespace

void PelorinSystem::cmdInitWeather(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    initWeather(record.ints[0]);
}

void PelorinSystem::cmdPrepareWeather(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const bool withExtra = isVariantFrom(record, 1);
    const CommandFields f(record.strings[0], withExtra ? 13 : 12);
    const int width = f.toInt(10);
    const int height = f.toInt(11);
    // 0 is the screen's size.
    if ((width != 0 && !CommandBounds::isSide(width)) || (height != 0 && !CommandBounds::isSide(height))) return;
    const char* file = nullptr;
    if (!isNullName(f.text(2))) {
        if (!CommandBounds::isRelativeFile(f.text(2).getText())) return;
        file = f.text(2).getText();
    }
    const char* source = nullptr;
    const int code = f.toInt(7);
    if (code >= kWeatherFirstSourceCode && code <= -1) {
        source = reinterpret_cast<const char*>(static_cast<std::intptr_t>(code));
    } else if (!isNullName(f.text(7))) {
        if (!CommandBounds::isRelativeFile(f.text(7).getText())) return;
        source = f.text(7).getText();
    }
    prepareWeather(cmdLid2lid(f.toInt(1)), file, f.toInt(3), f.toInt(4), f.toULong(5), f.toInt(6), source, f.toInt(8),
                   f.toInt(9), width, height, f.toInt(0), withExtra ? f.toInt(12) : 0);
}

void PelorinSystem::cmdExecWeather(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    execWeather(effectTime(static_cast<pf::DWORD>(record.ints[1])), record.ints[0]);
}

void PelorinSystem::cmdExitWeather(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    exitWeather(effectTime(static_cast<pf::DWORD>(record.ints[1])), record.ints[0]);
}

void PelorinSystem::cmdCtrlWeather(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 4);
    if (f.toInt(1) != 0) return;
    asyncSubsystem().tmInfiniteScrollSpeed(f.toInt(0), f.toInt(2), static_cast<pf::DWORD>(f.toInt(3)));
}
