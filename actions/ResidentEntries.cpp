#include "actions/ResidentEntries.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "platform/files/PrivateProfile.h"

namespace {

constexpr char kResidentIni[] = ".\\Vantrel.ini";
constexpr char kResidentSection[] = "setting";

int readCount(const char* key, int fallback, const char* iniPath) {
    char text[32] = {};
    char fallbackText[16] = {};
    std::snprintf(fallbackText, sizeof fallbackText, "%d", fallback);
    pf::GetPrivateProfileStringA(kResidentSection, key, fallbackText, text, sizeof text, iniPath);
    return std::atoi(text);
}

}  // namespace

ResidentSettings ResidentSettings::read(const char* iniPath, int editorMode) {
    ResidentSettings settings;
    pf::GetPrivateProfileStringA(kResidentSection, "CLASS", "", settings.className, sizeof settings.className - 4,
                                 iniPath);
    if (editorMode != 0) std::strcat(settings.className, "EDIT");
    settings.registers = readCount("N_REG", kDefaultRegisters, iniPath);
    settings.stringRegisters = readCount("N_STRREG", kDefaultStringRegisters, iniPath);
    settings.systemRegisters = readCount("N_SYSREG", kDefaultSystemRegisters, iniPath);
    char eudc[16] = {};
    pf::GetPrivateProfileStringA(kResidentSection, "EUDC", "", eudc, sizeof eudc, iniPath);
    settings.eudc = std::strcmp(eudc, "NULL") != 0 ? 1 : 0;
    return settings;
}

RESIDENT_ENTRY int INIT_ENTRY(FCScenario* scenario, std::intptr_t, int, int, int) {
    if (scenario == nullptr) return 0;
    setCurrentScenario(scenario);
    FCUlvex* owner = scenario->getOwner();
    const int editorMode = owner != nullptr ? owner->getHostBlock().editorMode : 0;
    const ResidentSettings settings = ResidentSettings::read(kResidentIni, editorMode);
    const char* userFolder = owner != nullptr ? owner->getUserFolder().getText() : "";
    scenario->attach(owner, settings.className, settings.registers, settings.stringRegisters,
                     settings.systemRegisters, settings.eudc, userFolder);
    return 0;
}

RESIDENT_ENTRY int EXCEPTION_ENTRY(FCScenario*, std::intptr_t, int, int, int) {
    // Nothing records or holds anything yet that an escaped exception
    // would have to end.
    return 0;
}

RESIDENT_ENTRY int EXIT_ENTRY(FCScenario* scenario, std::intptr_t, int, int, int) {
    if (scenario == nullptr) return 0;
    if (scenario->getSysReg().getCount() > 0) scenario->setSysreg(0, 0, true);
    if (currentScenario == scenario) setCurrentScenario(nullptr);
    return 0;
}
