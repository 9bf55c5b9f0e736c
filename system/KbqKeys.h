// KbqKeys: the keys of the KBQ body cipher and how they are made. The body
// of a file of version 3 (everything after its 16 fixed bytes) is
// scrambled with UxMemoryCrypto; "$" files and loads that ask for it use
// the engine's key, every other file the game's scenario key: the gathered
// bits of the key picture (the program's bitmap 152) exclusive-or the
// checksum of the game's "Vantrel.ini". The keys only tell one game's files
// from another's; they protect nothing.
#pragma once

#include <cstdint>

#include "platform/kernel/Types.h"

class FCVSurface24;

class KbqKeys {
public:
    // The engine's key, shared with the scenario writer for "$" files.
    static constexpr std::uint32_t kEngineScenarioKey = 0x2F6B1C93;
    // The program's bitmap that carries the game's bits.
    static constexpr unsigned kKeyPictureId = 152;
    // The picture's columns of the scenario key and the sub id.
    static constexpr int kScenarioKeyColumn = 31;
    static constexpr int kSubIdColumn = 0;
    // The bits lie in the picture's bottom rows, one a row.
    static constexpr int kKeyRows = 32;
    // Versions above this one have their body scrambled.
    static constexpr int kLastPlainVersion = 2;
    // Load flag: use the engine's key.
    static constexpr pf::DWORD kUseEngineKey = 0x1;

    // The checksum of the settings file at the path: the [setting] texts
    // CLASS, TITLE (only for system version 0), W_VIEW, H_VIEW, N_REG,
    // N_STRREG, N_SYSREG, N_LOCREG, N_USAVE, N_ASAVE, N_QSAVE, N_CG,
    // N_MESSAGE, N_SCENE, N_SOUND and, when FLAGS has bit 2, FLAGS, GUID and
    // SVDATA, one after another, summed bytewise into four 8-bit lanes by
    // position modulo 4 (lane 0 the lowest byte).
    static std::uint32_t calcIniValue(const char* iniPath, pf::DWORD systemVersion);
    // 32 bits from the picture's column: the lowest bit of the first byte
    // of the pixels in rows H-32 to H-1 (y from the top), the first row the
    // most significant. 0 when the picture is smaller than that.
    static std::uint32_t gatherBits(const FCVSurface24& picture, int column);
    // The scenario key of gathered bits: 0 stays 0, else bits ^ ini value.
    static std::uint32_t scenarioKey(std::uint32_t gathered, std::uint32_t iniValue) {
        return gathered != 0 ? gathered ^ iniValue : 0;
    }
    // The key a file is read with: the engine's for a file name beginning
    // with "$" or with kUseEngineKey in the flags, else the scenario key.
    static std::uint32_t keyFor(const char* fileName, pf::DWORD flags, std::uint32_t scenarioKey,
                                std::uint32_t engineKey);
    // Deciphers (or enciphers) in place the body of a file of the version
    // (nothing for versions 0 to 2 and for files of 16 bytes or fewer).
    static void applyBodyCipher(pf::BYTE* data, pf::DWORD size, int version, std::uint32_t key);
};
