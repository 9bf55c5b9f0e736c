#include "message/MessageStartup.h"

#include "adv/AdvServices.h"

namespace {

// Installs the makers when the engine is loaded (`resident` takes every
// object in whole, this one with them).
struct MessageRegistrar {
    MessageRegistrar() { MessageStartup::install(); }
} messageRegistrar;

}  // namespace

// The managers install their makers here as they come.
void MessageStartup::install() {}
