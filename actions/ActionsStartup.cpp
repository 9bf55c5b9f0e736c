#include "actions/ActionsStartup.h"

#include "actions/PelorinExtensions.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"

namespace {

// Installs the rows when the engine is loaded (`resident` takes every
// object in whole, this one with them).
struct ActionsRegistrar {
    ActionsRegistrar() { ActionsStartup::install(); }
} actionsRegistrar;

SystemServices::ActionRow actionsRow(int id) {
    switch (id) {
    case PelorinSystem::kActionExtension:
        return &PelorinExtensions::action350;
    default:
        return nullptr;
    }
}

}  // namespace

void ActionsStartup::install() { SystemServices::installActionRows(&actionsRow); }
