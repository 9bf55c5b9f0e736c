// The batch conversion of pictures into GYU files: every picture matching a
// path pattern (BMP or anything FCDib reads) becomes a GYU file, with an
// alpha block from the picture's own alpha channel or from a companion mask
// file, and progress reported on standard output.
#pragma once

#include <optional>

#include "foundation/FCRandom.h"
#include "foundation/FCString.h"
#include "platform/kernel/Types.h"
#include "surface/UxGyuImage.h"

class GyuConvertOptions {
public:
    // Flag bits.
    static constexpr pf::DWORD kReport = 0x2;            // progress on standard output
    static constexpr pf::DWORD kDetailed = 0x4;          // with kReport: detailed reports
    static constexpr pf::DWORD kLzss2 = 0x70;            // any: LZSS2, none: LZSS
    static constexpr pf::DWORD kSecondKeyForm = 0x100;   // LZSS, second key form; first-form GYUs skipped
    static constexpr pf::DWORD kClearColors = 0x200;     // colour table entries set to 0
    static constexpr pf::DWORD kFullRangeAlpha = 0x1000;
    static constexpr pf::DWORD kDropOpaqueAlpha = 0x2000;  // own alpha of only 0xFF bytes is dropped
    static constexpr pf::DWORD kSubFolders = 0x8000;
    static constexpr pf::DWORD kMinimumSize = 0x10000;   // skip pictures under minimumPixels
    static constexpr pf::DWORD kSkipAlpha = 0x20000;     // skip pictures with an alpha channel
    static constexpr pf::DWORD kCopySkipped = 0x400000;  // skipped pictures are copied unchanged
    static constexpr pf::DWORD kProbedKey = 0x800000;    // each picture's probed key in place of key

    // A folder and a file pattern ("T:\pictures\*.bmp").
    FCString source;
    // The output folder, or a path whose file part is appended to every
    // output name; empty: next to the sources.
    FCString target;
    // When set: a picture's mask is its output name with ".gyu" replaced by
    // this text.
    FCString maskSuffix;
    std::optional<GyuTextDescriptor> textDescriptor;
    pf::LONG key = 0;
    pf::DWORD flags = 0;
    // Advances each picture's key generator; none: the shared one, reseeded.
    FCRandom* random = nullptr;
    int minimumPixels = 0;

    // 3 sets bits 4 and 5, anything else clears bits 4-6.
    void setCompression(int compression);
    // 0 none, 1 kReport, 2 kReport and kDetailed.
    void setVerbosity(int level);
    // A positive number sets kMinimumSize and the limit, else clears both.
    void setMinimumPixels(int pixels);
};

// Converts; true when the last picture handled was written.
bool convertToGyu(const GyuConvertOptions& options);
bool convertToGyu(const char* source, const char* target, pf::LONG key, const char* maskSuffix, pf::DWORD flags,
                  const GyuTextDescriptor* textDescriptor);
// Flags kReport when report is set, else 0; no text descriptor.
bool convertToGyu(const char* source, const char* target, pf::LONG key, const char* maskSuffix, bool report);
