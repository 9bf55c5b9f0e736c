// The system object's ban on load skipping and the load index at which a
// load replay ends; the load-mask table itself is the part
// PelorinLoadMasks.
#include "system/PelorinSystem.h"

void PelorinSystem::setTempDisableLoadSkip(bool on) { reg(kRegLoadSkipBan, on ? 1 : 0); }

void PelorinSystem::clearTempDisableLoadSkip() { reg(kRegLoadSkipBan, 0); }

void PelorinSystem::setLoadIndex(int index) { exec_.loadIndex = index; }

void PelorinSystem::clearLoadIndex() { exec_.loadIndex = -1; }
