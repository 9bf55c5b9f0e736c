// A CG's picture by its id, as the gallery and the post thumbnails load it.
#include "foundation/FCFileUty.h"
#include "foundation/FCString.h"
#include "surface/FCVSurface24.h"
#include "system/PelorinSystem.h"

namespace {

// The ids below are no CG pictures.
constexpr int kCgImageFirstId = 256;

}  // namespace

bool PelorinSystem::createCgImage(FCVSurface24& surface, int id) {
    if (id < kCgImageFirstId) return false;
    FCString path;
    createCgFilename(path, id);
    if (!FCFileUty::isFile(path.getText())) return false;
    surface.load(path.getText(), 0, static_cast<pf::LONG>(dk(id, 0)));
    return true;
}
