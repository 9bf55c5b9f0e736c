// gyuconv: turns a PNG picture into a GYU picture as a game ships it: LZSS,
// the colour block scrambled with the given key, and the PNG's alpha (when
// it has one) as the alpha block of opacities 0..255. A palette PNG gives
// an 8-bit picture with its colour table (as characters are shipped: their
// layers are 8-bit), any other a 32-bit one. The same picture and key give
// the same file, so builds that make a game's pictures are repeatable.
//
//     gyuconv [--key N] INPUT.png OUTPUT.gyu
//
// The key only tells the picture's bytes apart from a plain picture's; the
// engine reads it from the file itself.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <type_traits>

#include "platform/files/PathMap.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"

namespace {

constexpr char kUsage[] = "usage: gyuconv [--key N] INPUT.png OUTPUT.gyu\n";
// The key a picture is scrambled with when none is given.
constexpr unsigned long kDefaultKey = 0x2A5D17C3;

// The engine's name of a host path (the file need not exist yet: its folder
// must).
bool engineName(const std::string& hostPath, std::string& out) {
    const std::string::size_type slash = hostPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : hostPath.substr(0, slash));
    const std::string name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    char full[PATH_MAX] = {};
    if (realpath(folder.c_str(), full) == nullptr) return false;
    std::string windowsFolder;
    if (!pf::windowsPathFromHost(full, windowsFolder)) return false;
    if (!windowsFolder.empty() && windowsFolder.back() != '\\') windowsFolder += '\\';
    out = windowsFolder + name;
    return true;
}

// Whether the PNG file's header names a palette picture (colour type 3).
bool isPalettePng(const char* hostPath) {
    constexpr std::streamoff kColourTypeAt = 25;
    constexpr int kPaletteType = 3;
    std::ifstream in(hostPath, std::ios::binary);
    char type = 0;
    return in.seekg(kColourTypeAt) && in.get(type) && type == kPaletteType;
}

// The picture at the engine's path saved at the other (false with the
// reason on stderr).
template <class Surface>
bool convert(Surface& picture, const std::string& input, const std::string& output, unsigned long key,
             const char* shownInput, const char* shownOutput) {
    try {
        picture.loadFile(input.c_str(), {}, 0);
    } catch (...) {
        std::fprintf(stderr, "gyuconv: cannot read %s\n", shownInput);
        return false;
    }
    if (!picture.hasBitmap()) {
        std::fprintf(stderr, "gyuconv: not a picture: %s\n", shownInput);
        return false;
    }
    const FCVSurface* alpha = picture.getAlphaSurface();
    const int options = alpha != nullptr ? UxGyuImage::kSaveAlphaValues : 0;
    bool saved = false;
    if constexpr (std::is_same_v<Surface, FCVSurface>) {
        saved = UxGyuImage::saveSurface8(&picture, alpha, output.c_str(), static_cast<pf::LONG>(key), options, nullptr);
    } else {
        saved = UxGyuImage::saveSurface(&picture, alpha, output.c_str(), static_cast<pf::LONG>(key), options, nullptr);
    }
    if (!saved) std::fprintf(stderr, "gyuconv: cannot write %s\n", shownOutput);
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long key = kDefaultKey;
    int first = 1;
    if (argc >= 2 && std::string(argv[1]) == "--key") {
        if (argc < 3) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        char* end = nullptr;
        key = std::strtoul(argv[2], &end, 0);
        if (end == argv[2] || *end != '\0' || key > 0xFFFFFFFFul) {
            std::fprintf(stderr, "gyuconv: not a key: %s\n", argv[2]);
            return 2;
        }
        first = 3;
    }
    if (argc - first != 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string input;
    std::string output;
    if (!engineName(argv[first], input) || !engineName(argv[first + 1], output)) {
        std::fprintf(stderr, "gyuconv: no such folder for %s or %s\n", argv[first], argv[first + 1]);
        return 1;
    }
    if (isPalettePng(argv[first])) {
        FCVSurface picture;
        return convert(picture, input, output, key, argv[first], argv[first + 1]) ? 0 : 1;
    }
    FCVSurface24 picture(false);
    return convert(picture, input, output, key, argv[first], argv[first + 1]) ? 0 : 1;
}
