// The system object's side of the select views.
#include "system/PelorinSystem.h"

void PelorinSystem::initSaveSelectItems(SystemServices::SelectView& /*view*/, int /*saveMode*/) {}
