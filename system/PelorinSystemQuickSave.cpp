// The quick saves and system register 5, the save the screens mark.
#include "adv/save/PelorinSaveDataControl.h"
#include "adv/sound/UxSystemSEGuard.h"
#include "system/PelorinSystem.h"

// Saves to and loads from the quick slots, and after each success calls setSaveItem, which keeps
// the last used save in one system register.
void PelorinSystem::quickSave(int slot) {
    if (isInvalidSave()) return;
    if (saveEngine(PelorinSaveDataControl::kQuick, slot, treg(kTregBlockTitle).getText()))
        setSaveItem(PelorinSaveDataControl::kQuick, slot);
}

// Gives 1 after a load, -1 for an unused slot, and 0 when loading is barred, declined or fails.
int PelorinSystem::quickLoad(int slot, bool ask) {
    if (isInvalidLoad()) return 0;
    if (ask && system_dialog(kDialogQuickLoad, pf::IDYES, pf::IDNO, pf::IDYES) != pf::IDYES) return 0;
    if (!saveDataControl().isUsed(PelorinSaveDataControl::kQuick, slot)) return -1;
    UxSystemSEGuard sound(*this, getSystemSE(kBeforeLoadSound), true);
    const bool loaded = loadEngine(PelorinSaveDataControl::kQuick, slot);
    sound.finish();
    if (!loaded) return 0;
    setSaveItem(PelorinSaveDataControl::kQuick, slot);
    return 1;
}

// Auto saves are stored offset by kLastSaveAutoBase; a quick save or load takes the default case
// and resets the mark to -1.
void PelorinSystem::setSaveItem(int kind, int index) {
    switch (kind) {
        case PelorinSaveDataControl::kUser:
            sreg(kSregLastSaveSlot, index);
            break;
        case PelorinSaveDataControl::kAuto:
            sreg(kSregLastSaveSlot, kLastSaveAutoBase + index);
            break;
        default:
            sreg(kSregLastSaveSlot, -1);
            break;
    }
}
