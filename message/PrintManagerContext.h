// PrintManagerContext: what the parts of the print manager share. The
// manager makes it once and hands it to each part it owns; a part reaches
// the owner, the main view, the print areas and what another part owns
// through the manager's public members, since create() may bind another
// owner.
#pragma once

class PelorinPrintManager;

struct PrintManagerContext {
    PelorinPrintManager& manager;
};
