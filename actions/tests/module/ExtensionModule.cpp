// An extension module for the extension tests: its "entry" records every
// call in the test's record, and its unloading counts in the counter the
// last call named.
#include "actions/tests/module/ExtensionTestRecord.h"

namespace {

int* unloadCounter = nullptr;

__attribute__((destructor)) void countUnload() {
    if (unloadCounter != nullptr) ++*unloadCounter;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int entry(PelorinExtensionParam* param) {
    auto* record = static_cast<ExtensionTestRecord*>(param);
    if (record->calls != nullptr) ++*record->calls;
    unloadCounter = record->unloads;
    record->seenSystem = param->system;
    record->seenSlot = param->slot;
    record->seenKind = param->kind;
    record->seenValues[0] = param->value1;
    record->seenValues[1] = param->value2;
    return 77;
}
