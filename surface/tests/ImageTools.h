// Outside programs that make and judge the picture files of the PNG, JPEG
// and output tests: pngcheck, cjpeg and djpeg (libjpeg-turbo-progs) and
// ImageMagick's decoder (surface/tests/ImageMagick.h runs its convert).
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/Types.h"

namespace surface::test {

// Runs the command line through the shell; its exit code, and its
// standard output and error when asked.
int runCommand(const std::string& command, std::string* output = nullptr);
// pngcheck -v on the file: true when it reports no error; its report in
// output when asked.
bool pngcheckAccepts(const std::string& hostPath, std::string* output = nullptr);
// The pixels of any picture ImageMagick reads, as 0xAARRGGBB, top row
// first (its own decoder, 8 bits per sample); empty when it cannot.
std::vector<pf::DWORD> decodeWithImageMagick(const std::string& hostPath);
// The bytes of a host file; empty when it is missing.
std::vector<pf::BYTE> fileBytes(const std::string& hostPath);
void writeBytes(const std::string& hostPath, const std::vector<pf::BYTE>& bytes);

}  // namespace surface::test
