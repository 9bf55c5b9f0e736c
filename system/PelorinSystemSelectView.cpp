// The system object's side of the select views.
#include "system/PelorinSystem.h"

void PelorinSystem::initSaveSelectItems(SystemServices::SelectView& /*view*/, int /*saveMode*/) {}

bool PelorinSystem::rsv_create(int /*id*/, const char* /*layoutFile*/) { return false; }

bool PelorinSystem::rsv_createDirect(int /*id*/, const char* /*text*/, LocalHolder& /*holder*/) { return false; }

void PelorinSystem::rsv_prepareSelectItem(int /*id*/, LocalHolder& /*holder*/, SelectItemManager& /*manager*/) {}

void PelorinSystem::rsv_destroy(int /*id*/) {}
