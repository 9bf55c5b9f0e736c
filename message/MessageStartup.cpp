#include "message/MessageStartup.h"

#include <memory>

#include "adv/AdvServices.h"
#include "message/PelorinCharacterManager.h"
#include "message/PelorinPrintManager.h"

namespace {

// Installs the makers when the engine is loaded (`resident` takes every
// object in whole, this one with them).
struct MessageRegistrar {
    MessageRegistrar() { MessageStartup::install(); }
} messageRegistrar;

// The system object lays the manager out (create) once its scheduler runs.
std::unique_ptr<AdvServices::CharacterManager> makeCharacterManager(UxAdvSystem& system) {
    return std::make_unique<PelorinCharacterManager>(system);
}

// Every adventure system owns a print manager, made empty; the system
// object creates it once the system has started.
std::unique_ptr<AdvServices::PrintManager> makePrintManager(UxAdvSystem& /*system*/) {
    return std::make_unique<PelorinPrintManager>();
}

}  // namespace

void MessageStartup::install() {
    AdvServices::installCharacterManagerMaker(makeCharacterManager);
    AdvServices::installPrintManagerMaker(&makePrintManager);
}
