/*
 * Derives 32-bit values from a game's settings text and from a picture's pixel bits, chooses the
 * key for a file and runs the body cipher with it. The functions keep no state and do not call one
 * another. A caller joins the first two results through scenarioKey, lets keyFor choose between
 * that and the engine's key, and hands the choice to applyBodyCipher.
 */
#include "system/KbqKeys.h"

#include <string>

#include "foundation/FCIniFile.h"
#include "foundation/UxMemoryCrypto.h"
#include "surface/FCVSurface24.h"
#include "system/KbqHeader.h"

namespace {

constexpr char kKbqKeysSection[] = "setting";
// The settings the checksum sums, in order, before the optional ones.
constexpr const char* kKbqKeysViewSettings[] = {"W_VIEW",  "H_VIEW",  "N_REG",     "N_STRREG", "N_SYSREG",
                                                "N_LOCREG", "N_USAVE", "N_ASAVE",   "N_QSAVE",  "N_CG",
                                                "N_MESSAGE", "N_SCENE", "N_SOUND"};
constexpr const char* kKbqKeysFlagSettings[] = {"FLAGS", "GUID", "SVDATA"};
// FLAGS bit 2: the flags, the id and the save-data name take part.
constexpr int kKbqKeysWithIds = 0x4;

}  // namespace

std::uint32_t KbqKeys::calcIniValue(const char* iniPath, pf::DWORD systemVersion) {
    FCIniFile ini;
    ini.open(iniPath, false);
    const int flags = ini.readInt("FLAGS", 0, kKbqKeysSection);
    std::string text = ini.read("CLASS", "", kKbqKeysSection).getText();
    if (systemVersion == 0) text += ini.read("TITLE", "", kKbqKeysSection).getText();
    for (const char* key : kKbqKeysViewSettings) text += ini.read(key, "", kKbqKeysSection).getText();
    if ((flags & kKbqKeysWithIds) != 0)
        for (const char* key : kKbqKeysFlagSettings) text += ini.read(key, "", kKbqKeysSection).getText();
    // The texts were joined without separators, so a longer early value moves all later bytes to
    // other lanes. "ABCDE" gives lane 0 0x41 + 0x45 = 0x86 and the result 0x44434286; each lane
    // wraps at 256 with no carry into the next.
    std::uint8_t lanes[4] = {};
    for (std::size_t i = 0; i < text.size(); ++i)
        lanes[i % 4] = static_cast<std::uint8_t>(lanes[i % 4] + static_cast<unsigned char>(text[i]));
    return std::uint32_t{lanes[0]} | std::uint32_t{lanes[1]} << 8 | std::uint32_t{lanes[2]} << 16 |
           std::uint32_t{lanes[3]} << 24;
}

std::uint32_t KbqKeys::gatherBits(const FCVSurface24& picture, int column) {
    const int height = picture.getHeight();
    // The height test also keeps the first row, height - 32, from going negative.
    if (column < 0 || column >= picture.getWidth() || height < kKeyRows) return 0;
    std::uint32_t bits = 0;
    for (int row = height - kKeyRows; row < height; ++row) bits = bits << 1 | (*picture.pixelAddress(column, row) & 1u);
    return bits;
}

std::uint32_t KbqKeys::keyFor(const char* fileName, pf::DWORD flags, std::uint32_t scenarioKey,
                              std::uint32_t engineKey) {
    const bool engine = (fileName != nullptr && fileName[0] == '$') || (flags & kUseEngineKey) != 0;
    return engine ? engineKey : scenarioKey;
}

void KbqKeys::applyBodyCipher(pf::BYTE* data, pf::DWORD size, int version, std::uint32_t key) {
    // The size test must come before the subtraction below, which is unsigned and would wrap for a
    // shorter file.
    if (version <= kLastPlainVersion || data == nullptr || size <= KbqHeader::kFixedSize) return;
    UxMemoryCrypto crypto(static_cast<int>(key));
    crypto.apply(0, data + KbqHeader::kFixedSize, size - KbqHeader::kFixedSize, static_cast<int>(key));
}
