/*
 * Turns the pictures that match a source pattern into GYU files, or skips them as the option flags
 * ask. convertToGyu splits the source into folder and pattern, works out the output folder and
 * suffix, and hands them to one Conversion, which walks the folders and takes the files one at a
 * time. A file is probed, given a key and perhaps a mask, then loaded, encoded and written. The
 * options, the random generator and lastWritten are shared by the whole run, so the result tells
 * about the last file only.
 */
#include "surface/GyuConvertOptions.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/FCFileEnumeration.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCPathName.h"
#include "platform/files/FileOps.h"
#include "platform/files/FindFile.h"
#include "platform/files/PathMap.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"
#include "surface/UxImageInfo.h"
#include "surface/UxLayerSurface.h"

namespace {

constexpr char kGyuExtension[] = ".gyu";
constexpr char kMaskName[] = "%unique%.bmp";
// Mask bytes above this are alpha values rather than levels.
constexpr int kHighestLevel = 16;

void say(const std::string& text) { std::fputs(text.c_str(), stdout); }

// The shared generator, reseeded for each conversion that uses it.
FCRandom& sharedRandom() {
    static FCRandom random;
    return random;
}

// A mask written for one picture, deleted on every way out.
class TemporaryMask {
public:
    TemporaryMask() = default;
    ~TemporaryMask() {
        if (!path_.empty()) pf::DeleteFileA(path_.c_str());
    }
    // A copy would hold the same path, and the first of the two to go would delete the file under
    // the other.
    TemporaryMask(const TemporaryMask&) = delete;
    TemporaryMask& operator=(const TemporaryMask&) = delete;

    // Reserves a unique name in the temporary folder and writes the alpha
    // plane there as a BMP; the path, or empty.
    std::string write(FCVSurface& alpha) {
        char folder[pf::MAX_PATH] = {};
        const pf::DWORD length = pf::GetTempPathA(sizeof folder, folder);
        // GetTempPathA gives 0 on failure and the size it needs when the buffer is too small, so a
        // length that reaches the buffer size means folder holds no usable path.
        if (length == 0 || length >= sizeof folder) return std::string();
        FCString name((std::string(folder) + kMaskName).c_str());
        if (!FCFileUty::makeUniqueName(name, true)) return std::string();
        // Stored before the write, so the destructor removes the file even when saveBmp raises.
        path_ = name.getText();
        alpha.saveBmp(path_.c_str());
        return path_;
    }

private:
    std::string path_;
};

// A plane without bits gives false, so it never counts as opaque. Only the visible width of a row
// is compared, not the padding up to the stride.
bool everyByteIs(const FCVSurface& plane, pf::BYTE value) {
    const pf::BYTE* bits = plane.getBits();
    if (bits == nullptr) return false;
    for (int y = 0; y < plane.getHeight(); ++y) {
        const pf::BYTE* row = bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(plane.getStride());
        for (int x = 0; x < plane.getWidth(); ++x) {
            if (row[x] != value) return false;
        }
    }
    return true;
}

// With the limit 16, a single byte of 17 gives true, while a mask holding just 0 to 16 gives
// false. A DIB that is empty or not 8 bits deep also gives false.
bool anyByteAbove(const FCDib& dib, int limit) {
    if (dib.getBits() == nullptr || dib.bitDepth() != 8) return false;
    for (int y = 0; y < dib.getHeight(); ++y) {
        const pf::BYTE* row = dib.pixelAddress(0, y);
        for (int x = 0; x < dib.getWidth(); ++x) {
            if (row[x] > limit) return true;
        }
    }
    return false;
}

// The mask as an 8-bit DIB: read directly at 8 bits, else through an
// 8-bit surface.
void loadMask(const std::string& path, FCDib& mask) {
    UxImageInfo info;
    info.probe(path.c_str(), 0);
    if (info.getDepth() == 8) {
        mask.loadFile(FCString(path.c_str()), 0);
        return;
    }
    FCVSurface surface;
    surface.loadFile(path.c_str(), nullptr, 0);
    // The first call, without a buffer, asks for the size; the second fills the buffer, and 0 from
    // it is taken as success. On either failure the mask is left as the caller passed it.
    const pf::DWORD size = surface.copyPackedDib(nullptr);
    if (size == 0) return;
    std::string packed(size, '\0');
    auto* bytes = reinterpret_cast<pf::BYTE*>(packed.data());
    if (surface.copyPackedDib(&bytes) == 0) mask.createFromPacked(packed.data(), packed.size());
}

class Conversion {
public:
    explicit Conversion(const GyuConvertOptions& options) : options_(options) {
        random_ = options.random;
        // Only the shared generator is reseeded; a caller's own keeps its state, so its sequence
        // stays under the caller's control.
        if (random_ == nullptr) {
            random_ = &sharedRandom();
            random_->randomize();
        }
        // Bit 8 keeps the first LZSS form; bits 4-6 ask for LZSS2.
        mode_ = (options.flags & GyuConvertOptions::kSecondKeyForm) ? UxGyuHeader::kPayloadLzssAlt
                : (options.flags & GyuConvertOptions::kLzss2)        ? UxGyuHeader::kPayloadLzss2
                                                                       : UxGyuHeader::kPayloadLzssAlt;
    }

    // Converts the files of the pattern in the folder (with its backslash)
    // into the output folder; outputs get the suffix.
    void folder(const std::string& sourceFolder, const std::string& pattern, const std::string& outputFolder,
                const std::string& suffix, bool besideSources) {
        // Subfolders come before the folder's own files, so lastWritten ends with a file of the
        // outermost folder whenever one matches there.
        if (options_.flags & GyuConvertOptions::kSubFolders) {
            FCFileEnumeration entries;
            // Folders are listed with "*", since the file pattern, such as *.bmp, would hide most
            // of them.
            entries.setPath((sourceFolder + "*").c_str());
            while (entries.findNextFolder()) {
                // A linked folder is not entered.
                if (entries.getFindData().dwFileAttributes & pf::FILE_ATTRIBUTE_REPARSE_POINT) continue;
                const std::string name = entries.getFindData().cFileName;
                folder(sourceFolder + name, pattern, besideSources ? sourceFolder + name : outputFolder + name, suffix,
                       besideSources);
            }
        }
        FCFileEnumeration files;
        files.setPath((sourceFolder + pattern).c_str());
        while (files.findNext()) {
            if (files.isFolder()) continue;
            file(sourceFolder + files.getFindData().cFileName, outputFolder, suffix);
        }
    }

    // Overwritten by each file handled: a skipped one sets it to false, even when it is copied,
    // and it stays false when nothing matches.
    bool lastWritten = false;

private:
    bool reporting() const { return (options_.flags & GyuConvertOptions::kReport) != 0; }
    // Both bits are needed: kDetailed alone (0x4) reports nothing, 0x6 gives the long texts.
    bool detailed() const {
        return (options_.flags & (GyuConvertOptions::kReport | GyuConvertOptions::kDetailed)) ==
               (GyuConvertOptions::kReport | GyuConvertOptions::kDetailed);
    }

    // The reason to skip the probed file, reported; false to convert it.
    bool skipped(const UxImageInfo& info) {
        // The tests run in order and the first that applies supplies the reason.
        const pf::DWORD flags = options_.flags;
        std::string reason;
        if ((flags & GyuConvertOptions::kSecondKeyForm) && info.kind() == UxImageInfo::kGyu &&
            (static_cast<pf::DWORD>(info.getKey()) & UxGyuImage::kKeyTag)) {
            reason = detailed() ? "SKIP STND: " : "SKIP: ";
        } else if ((flags & GyuConvertOptions::kSkipAlpha) && info.alphaKind() != UxImageInfo::kAlphaNone) {
            reason = detailed() ? "SKIP MASK: " : "SKIP: ";
        } else if ((flags & GyuConvertOptions::kMinimumSize) &&
                   static_cast<long long>(info.getWidth()) * info.getHeight() < options_.minimumPixels) {
            // The product is taken in 64 bits because two int sizes can overflow an int. A picture
            // exactly at the limit is converted: 100x50 passes a minimum of 5000.
            reason = detailed() ? "SKIP (" + std::to_string(info.getWidth()) + "x" +
                                      std::to_string(info.getHeight()) + ") : "
                                : "SKIP: ";
        } else {
            return false;
        }
        // Printed without a line end; file() finishes the line with the copy message or the path.
        if (reporting()) say(reason);
        return true;
    }

    void file(const std::string& path, const std::string& outputFolder, const std::string& suffix) {
        FCPathName output(path.c_str());
        output.setExtension(kGyuExtension);
        // The suffix follows the extension: a.bmp with the suffix _v becomes a.gyu_v.
        const std::string outputName = std::string(output.getFileName()) + suffix;
        const std::string destination = outputFolder + outputName;

        UxImageInfo info;
        info.probe(path.c_str(), options_.key);
        if (skipped(info)) {
            lastWritten = false;
            if (options_.flags & GyuConvertOptions::kCopySkipped) {
                if (reporting()) say("COPY: " + path + "->" + destination + " ...\n");
                FCFileUty::createFolder(outputFolder.c_str());
                // The bytes are copied as they are, although the name now carries the GYU
                // extension; the last argument 0 lets an existing file be replaced.
                pf::CopyFileA(path.c_str(), destination.c_str(), 0);
            } else if (reporting()) {
                say(path + "\n");
            }
            return;
        }

        const pf::LONG key = (options_.flags & GyuConvertOptions::kProbedKey) ? info.getKey() : options_.key;
        UxGyuImage picture;
        picture.setSecondKeyForm((options_.flags & GyuConvertOptions::kSecondKeyForm) != 0);
        // A draw of 200 gives 101 steps. Skipped files return before this point, so they use up
        // nothing from the generator.
        const std::uint32_t steps = random_ ? random_->getRandom(256) / 2 + 1 : 7;
        for (std::uint32_t i = 0; i < steps; ++i) picture.getRandom().next();
        if (reporting()) say(path);

        // The mask: the companion file, or the picture's own alpha channel
        // written aside for the time of the conversion.
        TemporaryMask temporary;
        std::string mask;
        if (!options_.maskSuffix.isEmpty()) {
            // output still has the source's folder, so the companion is sought beside the source:
            // T:\pictures\a.bmp with the mask suffix _m.bmp looks for T:\pictures\a_m.bmp.
            std::string companion = output.getPath();
            companion.replace(companion.size() - std::strlen(kGyuExtension), std::strlen(kGyuExtension),
                              options_.maskSuffix.getText());
            // Without a companion file the mask stays empty, and the picture's own alpha is not
            // used in its place.
            if (FCFileUty::isFile(companion.c_str())) mask = companion;
        } else if (info.alphaKind() != UxImageInfo::kAlphaNone) {
            UxLayerSurface layer;
            layer.load(0, path.c_str(), 0, key, nullptr);
            FCVSurface* alpha = layer.hasActiveAlpha() ? layer.alphaSurface() : nullptr;
            if (alpha != nullptr &&
                (!(options_.flags & GyuConvertOptions::kDropOpaqueAlpha) || !everyByteIs(*alpha, 0xFF))) {
                // Written while layer, which supplied the plane, still exists. An empty path from
                // write leads to encoding without alpha.
                mask = temporary.write(*alpha);
            }
        }

        FCDib dib;
        dib.loadFile(FCString(path.c_str()), key);
        // Cleared before encoding, so the GYU gets the zeroed entries; the pixel indices are not
        // touched.
        if ((options_.flags & GyuConvertOptions::kClearColors) && dib.colorTable() != nullptr) {
            std::memset(dib.colorTable(), 0, static_cast<std::size_t>(dib.colorCount()) * sizeof(pf::RGBQUAD));
        }
        if (!mask.empty()) {
            FCDib maskDib;
            loadMask(mask, maskDib);
            const bool fullRange =
                (options_.flags & GyuConvertOptions::kFullRangeAlpha) || anyByteAbove(maskDib, kHighestLevel);
            picture.encodeWithAlpha(dib, maskDib, key, mode_, fullRange);
        } else {
            picture.encode(dib, key, mode_);
        }
        // The text is set on the encoded picture and must be there before writeFile.
        if (options_.textDescriptor) picture.setTextFrom(*options_.textDescriptor);

        FCFileUty::createFolder(outputFolder.c_str());
        if (reporting()) say("->" + destination + " ...");
        picture.writeFile(destination.c_str());
        if (reporting()) say("completed.\n");
        lastWritten = true;
    }

    // Held by reference, so the options must outlive the conversion.
    const GyuConvertOptions& options_;
    FCRandom* random_ = nullptr;
    pf::DWORD mode_ = 0;
};

}  // namespace

void GyuConvertOptions::setCompression(int compression) {
    // The old bits go first: flags of 0x42 with compression 3 become 0x32. Conversion takes any of
    // the three bits as LZSS2.
    flags &= ~kLzss2;
    if (compression == 3) flags |= 0x30;
}

void GyuConvertOptions::setVerbosity(int level) {
    // Clearing both bits first lets a lower level take effect: 0x6 at level 1 becomes 0x2.
    flags &= ~(kReport | kDetailed);
    if (level >= 1) flags |= kReport;
    if (level >= 2) flags |= kDetailed;
}

void GyuConvertOptions::setMinimumPixels(int pixels) {
    if (pixels > 0) {
        flags |= kMinimumSize;
        minimumPixels = pixels;
    } else {
        flags &= ~kMinimumSize;
        minimumPixels = 0;
    }
}

bool convertToGyu(const GyuConvertOptions& options) {
    if (options.source.isEmpty()) return false;
    const FCPathName source(options.source.getText());
    FCString sourceFolder;
    if (!source.getFolder(sourceFolder, true)) return false;
    const std::string pattern = source.getFileName();

    std::string outputFolder = sourceFolder.getText();
    std::string suffix;
    const bool besideSources = options.target.isEmpty();
    if (!besideSources) {
        const FCPathName target(options.target.getText());
        if (target.isFolder() || FCFileUty::isFolder(target.getPath())) {
            outputFolder = target.getPath();
            // File names are simply appended to the folder, so an existing folder given as T:\out
            // needs its backslash.
            if (target.isFile()) outputFolder += "\\";
        } else {
            FCString folder;
            if (!target.getFolder(folder, true)) return false;
            outputFolder = folder.getText();
            suffix = target.getFileName();
        }
    }
    Conversion conversion(options);
    conversion.folder(sourceFolder.getText(), pattern, outputFolder, suffix, besideSources);
    return conversion.lastWritten;
}

bool convertToGyu(const char* source, const char* target, pf::LONG key, const char* maskSuffix, pf::DWORD flags,
                  const GyuTextDescriptor* textDescriptor) {
    // Null texts become empty ones, random stays null and selects the shared generator, and
    // minimumPixels stays 0.
    GyuConvertOptions options;
    options.source = source ? source : "";
    options.target = target ? target : "";
    options.maskSuffix = maskSuffix ? maskSuffix : "";
    options.key = key;
    options.flags = flags;
    if (textDescriptor) options.textDescriptor = *textDescriptor;
    return convertToGyu(options);
}

bool convertToGyu(const char* source, const char* target, pf::LONG key, const char* maskSuffix, bool report) {
    return convertToGyu(source, target, key, maskSuffix, report ? GyuConvertOptions::kReport : 0, nullptr);
}
