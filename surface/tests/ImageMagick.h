// ImageMagick as the outside maker and judge of picture files in the
// surface tests. The real program is /usr/bin/convert.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/Types.h"

namespace surface::test {

// Whether /usr/bin/convert is there.
bool haveConvert();
// Runs convert with the arguments (the caller quotes paths); true when it
// exits with 0.
bool runConvert(const std::string& arguments);
// Writes pixels 0xAARRGGBB (top row first) as a binary PPM, or with alpha
// as a PAM with an alpha channel.
void writeNetpbm(const std::string& hostPath, int width, int height, const std::vector<pf::DWORD>& pixels,
                 bool alpha);

}  // namespace surface::test
