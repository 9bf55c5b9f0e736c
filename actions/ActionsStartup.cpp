#include "actions/ActionsStartup.h"

#include "actions/ActionForwards.h"
#include "actions/PelorinExtensions.h"
#include "actions/SettingActions.h"
#include "actions/SoundActions.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"

namespace {

// Installs the rows when the engine is loaded (`resident` takes every
// object in whole, this one with them).
struct ActionsRegistrar {
    ActionsRegistrar() { ActionsStartup::install(); }
} actionsRegistrar;

// The actions' rows, one id each.
struct ActionsStartupRow {
    int id;
    SystemServices::ActionRow row;
};
constexpr ActionsStartupRow kActionsStartupRows[] = {
    {PelorinSystem::kActionExtension, &PelorinExtensions::action350},
};

SystemServices::ActionRow actionsRow(int id) {
    for (const ActionsStartupRow& entry : kActionsStartupRows)
        if (entry.id == id) return entry.row;
    if (SystemServices::ActionRow row = SettingActions::row(id)) return row;
    if (SystemServices::ActionRow row = SoundActions::row(id)) return row;
    return ActionForwards::row(id);
}

}  // namespace

void ActionsStartup::install() { SystemServices::installActionRows(&actionsRow); }
