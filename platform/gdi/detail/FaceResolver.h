// Which font file draws a logical font: the alias table of Windows face
// names, fontconfig for other faces (with the process's private font files
// among its application fonts), and the fallback for faces not installed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/Font.h"

namespace platform::font {

// A resolved face: a font file and the face inside it, and what must be
// synthesised because the file has no such form.
struct FaceFile {
    std::string path;
    int index = 0;
    bool embolden = false;  // bold asked of a face that has none
    bool oblique = false;   // italic asked of a face that has none
    bool fixedPitch = false;
    bool operator==(const FaceFile&) const = default;
};

// The installed family that stands for a Windows face name (UTF-8), or
// null when the name is not in the alias table.
const char* aliasFamily(std::string_view face);

// The file for a logical font; empty path only when no font at all is
// installed.
FaceFile resolveFace(const LOGFONTA& font);

// Adds the fonts of a host file to fontconfig's application fonts; returns
// how many faces the file holds (0 when it holds none or was added before).
int addPrivateFontFile(const std::string& hostPath);
// Removes a file added before; false when it was not.
bool removePrivateFontFile(const std::string& hostPath);

// The families (UTF-8, each once, sorted) of the installed fonts that
// cover Japanese.
std::vector<std::string> japaneseFamilies();

// The number of faces in a font file, 0 when it is not one.
int faceCount(const std::string& hostPath);

}  // namespace platform::font
