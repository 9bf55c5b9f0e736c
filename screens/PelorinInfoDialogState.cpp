/*
 * Creates the dialog state with its fixed item numbers and finds it again from a system object.
 */
#include "screens/PelorinInfoDialogState.h"

#include "system/PelorinSystem.h"

PelorinInfoDialogState::PelorinInfoDialogState() { dialog_.create(kIds, kMessageItem, kCheckItem); }

std::unique_ptr<SystemServices::InfoDialogState> PelorinInfoDialogState::make() {
    return std::make_unique<PelorinInfoDialogState>();
}

UxInfoDialog* PelorinInfoDialogState::of(const PelorinSystem& system) {
    // No state and a state of another class both give null.
    auto* state = dynamic_cast<PelorinInfoDialogState*>(system.infoDialogState());
    return state != nullptr ? &state->dialog() : nullptr;
}
