#include "actions/ActionsStartup.h"

#include <atomic>

#include "actions/ActionForwards.h"
#include "actions/CgConversionActions.h"
#include "actions/DisplayActions.h"
#include "actions/ModeActions.h"
#include "actions/MovieShiftActions.h"
#include "actions/PelorinExtensions.h"
#include "actions/SaveActions.h"
#include "actions/ScreenActions.h"
#include "actions/ScriptFlowActions.h"
#include "actions/SettingActions.h"
#include "actions/SoundActions.h"
#include "actions/SoundSettingActions.h"
#include "actions/SelectGroupActions.h"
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

// The rows installed before actions/' (web/'s, when it started first), which
// answer every id that actions/ has no row for.
std::atomic<SystemServices::ActionRows> earlierActionRows{nullptr};

SystemServices::ActionRow actionsRow(int id) {
    for (const ActionsStartupRow& entry : kActionsStartupRows)
        if (entry.id == id) return entry.row;
    if (SystemServices::ActionRow row = SettingActions::row(id)) return row;
    if (SystemServices::ActionRow row = SoundActions::row(id)) return row;
    if (SystemServices::ActionRow row = DisplayActions::row(id)) return row;
    if (SystemServices::ActionRow row = MovieShiftActions::row(id)) return row;
    if (SystemServices::ActionRow row = ScreenActions::row(id)) return row;
    if (SystemServices::ActionRow row = SaveActions::row(id)) return row;
    if (SystemServices::ActionRow row = ModeActions::row(id)) return row;
    if (SystemServices::ActionRow row = ScriptFlowActions::row(id)) return row;
    if (SystemServices::ActionRow row = ActionForwards::row(id)) return row;
    if (SystemServices::ActionRow row = SoundSettingActions::row(id)) return row;
    if (SystemServices::ActionRow row = SelectGroupActions::row(id)) return row;
    if (SystemServices::ActionRow row = CgConversionActions::row(id)) return row;
    return SystemServices::earlierActionRow(earlierActionRows, id);
}

}  // namespace

void ActionsStartup::install() { SystemServices::chainActionRows(&actionsRow, earlierActionRows); }
