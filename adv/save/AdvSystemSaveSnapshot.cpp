// AdvSystemSave: the system's snapshots: the main view rendered into a picture of the
// output size (the screen resampled into its target rectangle over the fill
// colour), decorated (mosaic, stamp cell, replacing or overlaid picture) and
// written as GYU, PNG or JPEG. Every writer makes its file under a temporary
// name and renames it over the path.
//
// The file lies in the user-data folder: a relative folder is taken below
// it (unless it already names a place inside it), an absolute one must lie
// inside it unless the player chose it for their snapshots, and a ".."
// part or a file name with a separator writes nothing.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "adv/save/SnapShotParams.h"
#include "adv/UxAdvSystem.h"
#include "adv/save/AdvSystemSave.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCPathName.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "surface/UxJpeg.h"
#include "surface/UxPNG.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCVSurfaceGroup.h"

namespace {

// The longest side a snapshot is made at; a derived or given side beyond it
// (or below 1) writes nothing.
constexpr std::int64_t kSnapshotMaxSide = 16384;
constexpr int kSnapshotMosaicBlock = 6;
constexpr int kSnapshotJpegQuality = 80;

struct SnapshotGeometry {
    int width = 0;
    int height = 0;
    FCRect target;  // where the screen goes inside the output
};

// The output size and the target rectangle for a view of viewW × viewH;
// false for a side out of range.
bool snapshotGeometry(int viewW, int viewH, int width, int height, bool keepAspect, SnapshotGeometry& out) {
    std::int64_t w = width;
    std::int64_t h = height;
    if (width <= 0 && height <= 0) {
        w = viewW;
        h = viewH;
    } else if (width <= 0) {
        w = h * viewW / viewH;
    } else if (height <= 0) {
        h = w * viewH / viewW;
    }
    if (w < 1 || h < 1 || w > kSnapshotMaxSide || h > kSnapshotMaxSide) return false;
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    out.target.set(0, 0, out.width, out.height);
    if (width > 0 && height > 0 && keepAspect) {
        out.target.set(0, 0, viewW, viewH);
        out.target.fitInto(out.width, out.height);
        // A rectangle a pixel short of a side takes the whole side.
        if (out.width - out.target.getWidth() <= 1)
            out.target.set(0, out.target.getTop(), out.width, out.target.getBottom());
        if (out.height - out.target.getHeight() <= 1)
            out.target.set(out.target.getLeft(), 0, out.target.getRight(), out.height);
    }
    return true;
}

bool hasParentPart(const char* path) {
    const std::string text(path);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\\/", start);
        if (end == std::string::npos) end = text.size();
        if (text.compare(start, end - start, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

bool isPlainFileName(const char* name) {
    return name[0] != '\0' && std::strpbrk(name, "\\/:") == nullptr && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

// The folder's full path begins with the other (both full, with their
// backslash); letters compared without case, as the disk matches them.
bool isInsideFolder(const std::string& folder, const std::string& base) {
    if (folder.size() < base.size()) return false;
    for (std::size_t i = 0; i < base.size(); ++i) {
        const auto a = static_cast<unsigned char>(folder[i]);
        const auto b = static_cast<unsigned char>(base[i]);
        if (a != b && (a >= 0x80 || b >= 0x80 || std::tolower(a) != std::tolower(b))) return false;
    }
    return true;
}

std::string fullFolder(const char* path) {
    FCPathName name(path);
    name.addBackslash();
    return name.getPath();
}

// The snapshot's file: the folder placed in the user-data folder, then the
// file name; false when either is refused.
bool snapshotPath(const FCString& userFolder, const SnapShotParams& p, std::string& folder, std::string& path) {
    if (!isPlainFileName(p.file.getText()) || hasParentPart(p.folder.getText())) return false;
    const std::string base = fullFolder(userFolder.getText());
    folder = fullFolder(p.folder.getText());
    if (p.folderAsChosen && FCPathName::isAbsolutePath(p.folder)) {
        path = folder + p.file.getText();
        return true;
    }
    if (!isInsideFolder(folder, base)) {
        if (FCPathName::isAbsolutePath(p.folder)) return false;
        folder = fullFolder((std::string(base) + p.folder.getText()).c_str());
    }
    path = folder + p.file.getText();
    return true;
}

// The screen resampled into the target of an output of the geometry's size,
// over the fill colour where it leaves room.
void fitSnapshot(FCVSurface24& screen, const SnapshotGeometry& g, pf::COLORREF fill, FCVSurface24& out) {
    out.create(g.width, g.height);
    if (g.target.getWidth() < g.width || g.target.getHeight() < g.height) out.fill(fill);
    const FCRect whole(0, 0, screen.getWidth(), screen.getHeight());
    screen.resample(out, g.target, whole);
}

// The picture file drawn over the result through its alpha plane, or the
// result made a copy of it; nothing for a missing file.
void applySnapshotPicture(FCVSurface24& result, const SnapShotParams& p) {
    if (p.picture.isEmpty() || !FCFileUty::isFile(p.picture.getText())) return;
    FCVSurface24 picture(false);
    picture.load(p.picture.getText(), 0, 0);
    if (!picture.hasBitmap()) return;
    if ((p.flags & SnapShotParams::kOverlay) != 0) {
        picture.blt(result, 0, 0, 0, 0, picture.getWidth(), picture.getHeight());
    } else {
        result.copyFrom(picture);
    }
}

bool writeSnapshot(FCVSurface24& result, const SnapShotParams& p, const char* path) {
    const std::uint32_t format = p.flags & SnapShotParams::kFormatBits;
    if (format == SnapShotParams::kJpeg) return jpegWriteSurface(path, result, kSnapshotJpegQuality) == 0;
    if (format == SnapShotParams::kPng) return UxPNG::saveSurface(path, result, true) == UxPNG::kWritten;
    const FCVSurface* alpha = result.isAlphaEnabled() ? result.getAlphaSurface() : nullptr;
    const int options = alpha != nullptr ? UxGyuImage::kSaveAlphaValues : 0;
    const int textLength = p.text.isEmpty() ? 0 : static_cast<int>(std::strlen(p.text.getText())) + 1;
    return UxGyuImage::saveSurfaceWithText(&result, alpha, path, 0, options, p.text.getText(), textLength);
}

}  // namespace

bool AdvSystemSave::snapshot(const SnapShotParams& p) {
    FCLayerViewport* viewport = context_.system.mainViewport();
    SnapshotGeometry geometry;
    if (viewport == nullptr || !snapshotGeometry(context_.system.viewWidth(), context_.system.viewHeight(), p.width,
                                                 p.height, (p.flags & SnapShotParams::kKeepAspect) != 0, geometry))
        return false;
    FCString userFolder;
    context_.system.getFolder(UxAdvSystem::kFolderUserData, userFolder, 0, 0);
    std::string folder;
    std::string path;
    if (!snapshotPath(userFolder, p, folder, path)) return false;
    if (!FCFileUty::isFolder(folder.c_str()) &&
        ((p.flags & SnapShotParams::kCreateFolder) == 0 || !FCFileUty::createFolder(folder.c_str(), true)))
        return false;

    FCVSurface24 screen(context_.system.viewWidth(), context_.system.viewHeight());
    viewport->snapshot(screen, p.layer, static_cast<int>(p.flags & ~SnapShotParams::kNotForViewport));
    FCVSurface24 output(false);
    FCVSurface24* result = &screen;
    if (geometry.width != context_.system.viewWidth() || geometry.height != context_.system.viewHeight()) {
        fitSnapshot(screen, geometry, p.fillColour, output);
        result = &output;
    }
    if ((p.flags & SnapShotParams::kMosaic) != 0) result->mosaic(*result, kSnapshotMosaicBlock, kSnapshotMosaicBlock);
    if (p.extension != nullptr && p.extension->sheet != nullptr)
        p.extension->sheet->blitCell24(p.extension->cell, *result, p.extension->x, p.extension->y, -2);
    applySnapshotPicture(*result, p);
    return writeSnapshot(*result, p, path.c_str());
}

bool AdvSystemSave::snapshot(const char* folder, const char* name, int layer, unsigned long flags, int width,
                           int height, unsigned long fillColour, const char* text, SnapExtend* extension) {
    SnapShotParams p;
    p.folder = folder != nullptr ? folder : "";
    p.file = name != nullptr ? name : "";
    p.text = text != nullptr ? text : "";
    p.layer = layer;
    p.width = width;
    p.height = height;
    p.fillColour = static_cast<std::uint32_t>(fillColour);
    p.extension = extension;
    p.flags = static_cast<std::uint32_t>(flags);
    return snapshot(p);
}
