// UxDeltaDecoder: every frame of a file written as numbered pictures.
#include <string>

#include "animation/UxDeltaDecoder.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"

namespace {

// The pattern with its first "*" replaced by the number in digits places
// (leading zeros), followed by suffix.
std::string framePictureName(const char* pattern, int number, int digits, const char* suffix) {
    std::string text = pattern;
    std::string numeral = std::to_string(number);
    if (static_cast<int>(numeral.size()) < digits) numeral.insert(0, static_cast<std::size_t>(digits) - numeral.size(), '0');
    numeral += suffix;
    const std::size_t star = text.find('*');
    if (star != std::string::npos) text.replace(star, 1, numeral);
    return text;
}

}  // namespace

bool UxDeltaDecoder::exportFrames(const char* fileName, const char* basePicture, const char* pattern, int digits,
                                  int format) {
    if (pattern == nullptr || !load(fileName, 0, 0)) return false;
    setJumpFrame(-1);
    const int width = static_cast<int>(header_.width);
    const int height = static_cast<int>(header_.height);
    FCVSurface indexed{FCVSurface::NoBitmap{}};
    FCVSurface24 full{false};
    if (isIndexed()) {
        if (basePicture != nullptr) {
            indexed.loadFile(basePicture, nullptr, 0);
        } else {
            indexed.create(width, height, 0);
        }
        if (hasMask()) indexed.createAlpha(FCVSurface::kNoKey, hasMaskValues(), 0);
    } else {
        if (basePicture != nullptr) {
            full.loadFile(basePicture, 0, 0);
        } else {
            full.create(width, height);
        }
        if (hasMask()) full.createAlpha(0);
    }
    // Loop sections play a bounded number of times and looping ends the
    // export, so the frames are bounded; the limit only guards that.
    for (int frame = 0; frame < walkLimit(); ++frame) {
        const int result = isIndexed() ? decodePage(indexed) : decodePage(full);
        if (result != 1) return true;
        const std::string picture = framePictureName(pattern, frame, digits, "");
        const bool saved = isIndexed() ? indexed.saveImage(format, picture.c_str(), nullptr, 0)
                                       : full.saveAs(format, picture.c_str(), nullptr, 0, 0, nullptr);
        if (!saved) return false;
        FCVSurface* mask = isIndexed() ? indexed.getAlphaSurface() : full.getAlphaSurface();
        if (mask == nullptr) continue;
        const std::string maskPicture = framePictureName(pattern, frame, digits, "_");
        if (!mask->saveImage(format, maskPicture.c_str(), nullptr, 0)) return false;
    }
    return true;
}
