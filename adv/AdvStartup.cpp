#include "adv/AdvStartup.h"

#include "adv/AdvSystemLink.h"
#include "effects/EffectsServices.h"

namespace {

// Installs the hooks when the engine is loaded (`resident` takes every
// object in whole, this one with them).
struct AdvRegistrar {
    AdvRegistrar() { AdvStartup::install(); }
} advRegistrar;

}  // namespace

void AdvStartup::install() { EffectsServices::installSystemLink(&AdvSystemLink::instance()); }
