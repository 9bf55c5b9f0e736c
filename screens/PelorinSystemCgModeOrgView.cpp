// The paged gallery's request for a CG at actual size in a window of the
// game's own: the CG's file and key handed to the frame window.
#include "foundation/FCIdString.h"
#include "screens/CgModeInfo.h"
#include "screens/CgModeManager.h"
#include "system/PelorinSystem.h"

namespace {

constexpr int kOrgViewCgKind = 1;

}  // namespace

void PelorinSystem::openOrgView(CgModeManager& manager, const CgModeItem& item, const CgModeInfo& info) {
    if (info.kind != kOrgViewCgKind) return;
    // The plain id: the window shows the CG itself, not a variant.
    FCIdString picture;
    createCgResFilename(picture, item.id);
    picture.append(".gyu");
    picture.setId(static_cast<pf::LONG>(dk(item.id, 0)));
    manager.openOrgWindow(*this, picture);
}
