#include "message/MessageStartup.h"

#include <memory>

#include "adv/AdvServices.h"
#include "message/PelorinPrintManager.h"

namespace {

// Installs the makers when the engine is loaded (`resident` takes every
// object in whole, this one with them).
struct MessageRegistrar {
    MessageRegistrar() { MessageStartup::install(); }
} messageRegistrar;

// Every adventure system owns a print manager, made empty; the system
// object creates it once the system has started.
std::unique_ptr<AdvServices::PrintManager> makePrintManager(UxAdvSystem& /*system*/) {
    return std::make_unique<PelorinPrintManager>();
}

}  // namespace

// The managers install their makers here as they come.
void MessageStartup::install() { AdvServices::installPrintManagerMaker(&makePrintManager); }
