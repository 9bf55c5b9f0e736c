#include "widgets/FCLSIConditionPanel.h"

#include <cstdint>

namespace {

// The state flags a new panel gives up.
constexpr std::uint32_t kPanelLowStateFlags = 0xF;

}  // namespace

FCLSIConditionPanel::FCLSIConditionPanel(const FCVSurface& picture)
    : FCLayerSelectItem(picture.getWidth(), picture.getHeight()), picture_(picture) {
    setFlags(getFlags() & ~kPanelLowStateFlags);
}

bool FCLSIConditionPanel::setState(int state, bool) {
    if (state != 0 && state != 1) return false;
    state_ = state;
    return true;
}
