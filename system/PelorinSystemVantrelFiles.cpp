// The extended interpreter's sub-commands that write or read files a script
// names: bitmaps of the screen, a layer or a proxy mask, a GYU picture of
// the game's layers, and MIDI music. What a script writes always lands in
// the user-data folder, created level by level below it and never through
// a link, and replaces an earlier file only once it is whole; what it reads
// lies in the game's or the user-data folder. An absolute name or a ".."
// part is neither written nor read.
#include <cstring>
#include <string>
#include <vector>

#include "foundation/FCFile.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "platform/files/ContainedFolder.h"
#include "platform/files/ReplacementFile.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuHeader.h"
#include "surface/UxGyuImage.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The prefix that names the user-data folder in a script's file name.
constexpr char kFilesUserPrefix[] = "%UserFolder%";

// Sub-command 61's sources: the screen or a layer, a proxy mask.
constexpr int kFilesScreenOrLayer = 0;
constexpr int kFilesProxy = 1;
constexpr int kFilesScreen = -1;
constexpr int kFilesProxySlots = 8;

// Sub-command 67's operations and the fade of its stop.
constexpr int kFilesMidiPlay = 0;
constexpr int kFilesMidiStop = 1;
constexpr int kFilesMidiFade = 2000;

bool filesSeparator(char c) { return c == '\\' || c == '/'; }

// The name after a leading "%UserFolder%" and its separators.
const char* filesUserRelative(const char* name) {
    const std::size_t prefix = std::strlen(kFilesUserPrefix);
    if (std::strncmp(name, kFilesUserPrefix, prefix) != 0) return name;
    name += prefix;
    while (filesSeparator(*name)) ++name;
    return name;
}

// The parts of a relative name between its separators.
std::vector<std::string> filesComponents(const char* name) {
    std::vector<std::string> parts(1);
    for (const char* p = name; *p != '\0'; ++p) {
        if (filesSeparator(*p))
            parts.emplace_back();
        else
            parts.back() += *p;
    }
    return parts;
}

// The name with its extension, if any, replaced by ".bmp".
FCString filesBmpName(const FCString& name) {
    std::string text(name.getText());
    const std::size_t dot = text.find_last_of('.');
    const std::size_t separator = text.find_last_of("\\/");
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator)) text.erase(dot);
    text += ".bmp";
    return FCString(text.c_str());
}

// The first buffer of the memory file the BMP writer writes into; it grows
// as the picture needs.
constexpr int kFilesMemoryStart = 4096;

// What a surface's BMP writer writes, as bytes.
template <typename Surface>
std::vector<pf::BYTE> filesBmpBytes(Surface& surface) {
    std::vector<pf::BYTE> bytes;
    FCFile file;
    if (file.openMemory(kFilesMemoryStart, nullptr) != 0) return bytes;
    surface.writeBmp(file);
    bytes.resize(file.getSize());
    file.seek(pf::FILE_BEGIN, 0);
    if (!bytes.empty() && file.read(bytes.data(), static_cast<pf::DWORD>(bytes.size())) != bytes.size()) bytes.clear();
    file.close();
    return bytes;
}

FCLayerViewport* filesViewport(PelorinSystem& system) {
    return system.view() != nullptr ? system.view()->getViewport() : nullptr;
}

}  // namespace

bool PelorinSystem::scriptReadFile(const char* name, FCString& out) {
    if (name == nullptr) return false;
    if (std::strncmp(name, kFilesUserPrefix, std::strlen(kFilesUserPrefix)) == 0) return userDataFile(name, out);
    if (!isRelativeScriptFile(name)) return false;
    out = name;
    return true;
}

bool PelorinSystem::writeUserDataBytes(const char* name, const std::vector<pf::BYTE>& bytes) {
    if (name == nullptr) return false;
    const char* relative = filesUserRelative(name);
    if (std::strstr(relative, kFilesUserPrefix) != nullptr || !isRelativeScriptFile(relative)) return false;
    const std::vector<std::string> components = filesComponents(relative);
    for (const std::string& part : components)
        if (!pf::ContainedFolder::isValidComponent(part)) return false;

    FCString root;
    getFolder(kFolderUserData, root, -1, -1);
    if (root.isEmpty()) root = ".";
    if (!FCFileUty::isFolder(root.getText()) && !FCFileUty::createFolder(root.getText(), true)) return false;
    pf::ContainedFolder folder;
    if (folder.open(root.getText()) != 0) return false;
    pf::ReplacementFile file;
    if (folder.beginFile(components, file) != 0) return false;
    if (!bytes.empty() && file.write(bytes.data(), static_cast<pf::DWORD>(bytes.size())) != 0) return false;
    return file.commit() == 0;
}

void PelorinSystem::vantrelSaveBitmap(int mode, int index, const FCString& name) {
    FCLayerViewport* viewport = filesViewport(*this);
    if (viewport == nullptr || name.isEmpty()) return;
    std::vector<pf::BYTE> bytes;
    if (mode == kFilesScreenOrLayer && index == kFilesScreen) {
        bytes = filesBmpBytes(viewport->getSurface());
    } else if (mode == kFilesScreenOrLayer) {
        if (index < 0 || !viewport->isLayerInUse(index)) return;
        UxLayerSurface& surface = viewport->getLayer(index)->getSurface();
        if (surface.getKind() == UxLayerSurface::kEmpty) return;
        bytes = filesBmpBytes(surface);
    } else if (mode == kFilesProxy) {
        FCVSurface* proxy = index >= 0 && index < kFilesProxySlots ? viewport->getProxySurface(index) : nullptr;
        if (proxy == nullptr || !proxy->hasBitmap()) return;
        bytes = filesBmpBytes(*proxy);
    }
    if (!bytes.empty()) writeUserDataBytes(filesBmpName(name).getText(), bytes);
}

void PelorinSystem::vantrelSaveLayerBitmap(int lid, const FCString& name) {
    FCLayerViewport* viewport = filesViewport(*this);
    const int slot = cmdLid2lid(lid);
    if (viewport == nullptr || name.isEmpty() || slot < 0 || !viewport->isLayerInUse(slot)) return;
    UxLayerSurface& surface = viewport->getLayer(slot)->getSurface();
    if (surface.getKind() == UxLayerSurface::kEmpty) return;
    const std::vector<pf::BYTE> bytes = filesBmpBytes(surface);
    if (!bytes.empty()) writeUserDataBytes(filesBmpName(name).getText(), bytes);
}

void PelorinSystem::vantrelSnapshotGyu(int lid, int flags, const FCString& name) {
    FCLayerViewport* viewport = filesViewport(*this);
    if (viewport == nullptr || name.isEmpty() || viewWidth() < 1 || viewHeight() < 1) return;
    FCVSurface24 screen(viewWidth(), viewHeight());
    viewport->snapshot(screen, cmdLid2lid(lid), flags);
    std::vector<pf::BYTE> packed;
    screen.getPackedDib(&packed);
    FCDib color;
    color.createFromPacked(packed.data(), packed.size());
    UxGyuImage image;
    if (!image.encode(color, 0, UxGyuHeader::kPayloadLzssAlt)) return;
    writeUserDataBytes(name.getText(), image.bytes());
}

void PelorinSystem::vantrelMidi(int op, const FCString& file) {
    if (op == kFilesMidiPlay) {
        FCString path;
        if (scriptReadFile(file.getText(), path)) scenarioPtr()->playMidi(path.getText(), true);
    } else if (op == kFilesMidiStop) {
        scenarioPtr()->stopPlayerFade(FCScenario::kPlayerMidi, kFilesMidiFade);
    }
}
