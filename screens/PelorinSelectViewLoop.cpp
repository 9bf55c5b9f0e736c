// A select view shown and hidden, and its input loop.
#include "screens/PelorinSelectView.h"

#include "system/PelorinSystem.h"

int PelorinSelectView::show(int /*fadeTime*/, int /*fadeSlot*/, int page) { return hasLayers() ? page : 0; }

int PelorinSelectView::hide(int /*fadeTime*/, int /*fadeSlot*/) { return 0; }

int PelorinSelectView::exec(LocalHolder* /*holder*/, unsigned long /*timeout*/, unsigned long /*runFlags*/,
                            const char* /*startAction*/) {
    return -1;
}
