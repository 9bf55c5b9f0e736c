/*
 * Installs a function that reads the user-settings key from the current launch settings whenever
 * it is called.
 */
#include "game/GameStartup.h"

#include "adv/AdvServices.h"
#include "game/LaunchSettings.h"

namespace {

pf::ULONG launchUserSettingsKey() { return LaunchSettings::current().userSettingsKey; }

}  // namespace

void GameStartup::install() { AdvServices::installUserSettingsKeyReader(&launchUserSettingsKey); }
