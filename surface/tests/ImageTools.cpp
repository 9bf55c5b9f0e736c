/*
 * Wraps command-line programs and whole-file reads and writes for picture tests. The decoder has
 * the converter write raw samples beside the picture, reads them back through the byte reader,
 * deletes that file and packs the samples into words.
 */
#include "surface/tests/ImageTools.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

#include "surface/tests/ImageMagick.h"

namespace surface::test {

int runCommand(const std::string& command, std::string* output) {
    // The redirection belongs to the shell, so for a compound command it covers the last part
    // only.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return -1;
    std::string text;
    char buffer[4096];
    // Reading to the end before pclose keeps the child from blocking on a full pipe or dying while
    // it still writes.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    const int status = ::pclose(pipe);
    if (output != nullptr) *output = text;
    // A child ended by a signal has no exit code and counts as -1, like a failed popen.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool pngcheckAccepts(const std::string& hostPath, std::string* output) {
    return runCommand("pngcheck -v '" + hostPath + "'", output) == 0;
}

std::vector<pf::DWORD> decodeWithImageMagick(const std::string& hostPath) {
    const std::string raw = hostPath + ".rgba";
    std::vector<pf::DWORD> pixels;
    if (!runConvert("'" + hostPath + "' -depth 8 'rgba:" + raw + "'")) return pixels;
    const std::vector<pf::BYTE> bytes = fileBytes(raw);
    std::remove(raw.c_str());
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        // The file holds R, G, B, A, so bytes 11 22 33 80 become 0x80112233.
        pixels.push_back(pf::DWORD{bytes[i + 3]} << 24 | pf::DWORD{bytes[i]} << 16 | pf::DWORD{bytes[i + 1]} << 8 |
                         bytes[i + 2]);
    }
    return pixels;
}

std::vector<pf::BYTE> fileBytes(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    return std::vector<pf::BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& hostPath, const std::vector<pf::BYTE>& bytes) {
    std::ofstream out(hostPath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace surface::test
