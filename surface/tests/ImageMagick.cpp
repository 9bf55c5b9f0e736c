/*
 * Hands test pictures to an outside program through files and the shell: one function writes raw
 * pixels in a Netpbm form, another runs the program on a command line, and a third lets tests find
 * out first whether it can be opened.
 */
#include "surface/tests/ImageMagick.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace surface::test {

namespace {

constexpr const char* kConvert = "/usr/bin/convert";

}  // namespace

bool haveConvert() {
    std::FILE* probe = std::fopen(kConvert, "rb");
    if (probe == nullptr) return false;
    std::fclose(probe);
    return true;
}

bool runConvert(const std::string& arguments) {
    const std::string command = std::string(kConvert) + " " + arguments;
    // Zero means that the shell ran and the program exited with 0; a failed start, a signal or
    // another exit code all give false.
    return std::system(command.c_str()) == 0;
}

void writeNetpbm(const std::string& hostPath, int width, int height, const std::vector<pf::DWORD>& pixels,
                 bool alpha) {
    std::ofstream out(hostPath, std::ios::binary);
    if (alpha) {
        out << "P7\nWIDTH " << width << "\nHEIGHT " << height
            << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    } else {
        out << "P6\n" << width << " " << height << "\n255\n";
    }
    for (pf::DWORD p : pixels) {
        // The cast keeps the low 8 bits, so 0x80112233 goes out as 11 22 33, then 80 with alpha.
        out.put(static_cast<char>(p >> 16));
        out.put(static_cast<char>(p >> 8));
        out.put(static_cast<char>(p));
        if (alpha) out.put(static_cast<char>(p >> 24));
    }
}

}  // namespace surface::test
