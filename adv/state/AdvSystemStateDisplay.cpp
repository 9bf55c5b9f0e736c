// AdvSystemState: the system's display settings kept in system registers: the message
// window's fade, the ruby line's fade and the saved message style.
#include "adv/UxAdvSystem.h"

namespace {

// Register 4: the fade in the low 8 bits, valid once bit 0x8000 is set.
constexpr std::int32_t kWinFadeSet = 0x8000;
constexpr std::int32_t kWinFadeMask = 0xFF;
constexpr int kWinFadeDefault = 255;
// Register 42: the ruby line's fade in the low 4 bits, valid once bit 0x10
// is set.
constexpr std::int32_t kRubiLineFadeSet = 0x10;
constexpr std::int32_t kRubiLineFadeMask = 0xF;
constexpr int kRubiLineFadeDefault = 12;
// Register 14: the saved message style in bits 16 to 23.
constexpr int kStyleBackupShift = 16;
constexpr std::int32_t kStyleBackupMask = 0xFF;

}  // namespace

int AdvSystemState::getWinFade() const {
    const std::int32_t word = sreg(UxAdvSystem::kRegWinFade);
    return (word & kWinFadeSet) != 0 ? word & kWinFadeMask : kWinFadeDefault;
}

void AdvSystemState::setWinFade(int v) {
    const std::int32_t word = sreg(UxAdvSystem::kRegWinFade) & ~kWinFadeMask;
    sreg(UxAdvSystem::kRegWinFade, word | (v & kWinFadeMask) | kWinFadeSet);
}

int AdvSystemState::getRubiLineFade() const {
    const std::int32_t word = sreg(UxAdvSystem::kRegDisplay);
    return (word & kRubiLineFadeSet) != 0 ? word & kRubiLineFadeMask : kRubiLineFadeDefault;
}

void AdvSystemState::setRubiLineFade(unsigned char v) {
    const std::int32_t word = sreg(UxAdvSystem::kRegDisplay) & ~kRubiLineFadeMask;
    sreg(UxAdvSystem::kRegDisplay, word | (v & kRubiLineFadeMask) | kRubiLineFadeSet);
}

int AdvSystemState::getMessageStyleBackup() const {
    return (sreg(UxAdvSystem::kRegMessageStyle) >> kStyleBackupShift) & kStyleBackupMask;
}

void AdvSystemState::setMessageStyleBackup(int v) {
    const std::int32_t word = sreg(UxAdvSystem::kRegMessageStyle) & ~(kStyleBackupMask << kStyleBackupShift);
    sreg(UxAdvSystem::kRegMessageStyle, word | ((v & kStyleBackupMask) << kStyleBackupShift));
}
