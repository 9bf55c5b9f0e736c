#include "system/SystemServices.h"

#include <atomic>

namespace {

std::atomic<SystemServices::CommandRowsFiller> commandRowsFillerHook{nullptr};

}  // namespace

SystemServices::CommandRowsFiller SystemServices::installCommandRowsFiller(CommandRowsFiller filler) {
    return commandRowsFillerHook.exchange(filler);
}

void SystemServices::fillCommandRows(PelorinSystem& system) {
    const CommandRowsFiller filler = commandRowsFillerHook.load();
    if (filler != nullptr) filler(system);
}
