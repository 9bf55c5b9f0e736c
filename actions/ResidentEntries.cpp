#include "actions/ResidentEntries.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <string>

#include "foundation/FCString.h"
#include "foundation/UxZpw.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "platform/files/PrivateProfile.h"
#include "system/PelorinSystem.h"

namespace {

constexpr char kResidentIni[] = ".\\Vantrel.ini";
constexpr char kResidentSection[] = "setting";
constexpr char kResidentOptionSection[] = "option";
// The [setting] keys of the game's size parameters.
constexpr const char* kResidentParamKeys[] = {"CHARACTERS", "N_USAVE", "N_ASAVE",  "N_QSAVE", "N_MESSAGE", "N_CG",
                                              "N_SCENE",    "N_SOUND", "N_LOCREG", "N_SYSREG", "HIT",      "HITPOS"};
// The system object's slot in the scenario.
constexpr int kResidentSystemSlot = 0;

int readCount(const char* key, int fallback, const char* iniPath) {
    char text[32] = {};
    char fallbackText[16] = {};
    std::snprintf(fallbackText, sizeof fallbackText, "%d", fallback);
    pf::GetPrivateProfileStringA(kResidentSection, key, fallbackText, text, sizeof text, iniPath);
    return std::atoi(text);
}

// A key's text, the fallback when the key is missing.
std::string readText(const char* section, const char* key, const char* fallback, const char* iniPath) {
    char text[512] = {};
    pf::GetPrivateProfileStringA(section, key, fallback, text, sizeof text, iniPath);
    return text;
}

// A number in C notation ("0x" hexadecimal); 0 for a text that is none.
unsigned long readNumber(const char* section, const char* key, const char* fallback, const char* iniPath) {
    return std::strtoul(readText(section, key, fallback, iniPath).c_str(), nullptr, 0);
}

// The two comma fields of a key, blanks and tabs skipped.
void readPair(const char* key, const char* fallback, const char* iniPath, std::string& first, std::string& second) {
    FCString fields[2];
    PelorinSystem::splitParam(FCString(readText(kResidentSection, key, fallback, iniPath).c_str()), fields, 2, ",",
                              true, " \t");
    first = fields[0].getText();
    second = fields[1].getText();
}

// The size parameters' keys that the game's settings hold, as a settings
// text the parameters are read from.
void readParamSettings(const char* iniPath, UxZpw& settings) {
    std::string text;
    for (const char* key : kResidentParamKeys) {
        const std::string value = readText(kResidentSection, key, "", iniPath);
        if (!value.empty()) text += std::string(key) + "=" + value + "\n";
    }
    settings.parse(FCString(text.c_str()), false);
}

// The system object of the run: made in the scenario's slot, current, its
// size parameters and the option flags read, started, its saves
// protected, and the frame window told its sub id.
void startSystem(FCScenario& scenario, FCUlvex* owner, const char* iniPath) {
    PelorinSystem::PelorinSystemCreateParmas params;
    params.index = kResidentSystemSlot;
    params.systemVersion = readNumber(kResidentSection, "SYSVER", "0", iniPath);
    params.width = owner != nullptr ? owner->getHostBlock().viewWidth : 0;
    params.height = owner != nullptr ? owner->getHostBlock().viewHeight : 0;
    const std::string eudc = readText(kResidentSection, "EUDC", "NULL", iniPath);
    const std::string eudcPath = "res\\" + eudc;
    params.eudcPath = eudc != "NULL" ? eudcPath.c_str() : nullptr;
    std::string backlogId;
    std::string backlogText;
    readPair("BACKLOG", "-1,0", iniPath, backlogId, backlogText);
    params.backlogId = std::atoi(backlogId.c_str());
    params.backlogText = backlogText.c_str();
    PelorinSystem::create(scenario, params);
    auto* system = dynamic_cast<PelorinSystem*>(scenario.getSystemObject(kResidentSystemSlot));
    if (system == nullptr) return;
    UxAdvSystem::setCurrent(system);
    UxZpw paramSettings;
    readParamSettings(iniPath, paramSettings);
    system->setPelorinParam(paramSettings);
    if (owner != nullptr)
        owner->getHostBlock().optionFlags = readNumber(kResidentOptionSection, "FLAGS", "0", iniPath);
    std::string voiceOn;
    std::string voiceBits;
    readPair("VOICE", "0,0", iniPath, voiceOn, voiceBits);
    std::string historyCount;
    std::string historyBuffer;
    readPair("N_HISTORY", "256,0", iniPath, historyCount, historyBuffer);
    const pf::ULONG voiceFlags = (std::strtoul(voiceBits.c_str(), nullptr, 0) & 0x1) != 0 ? 1 : 0;
    system->initScenario(voiceFlags, std::atoi(historyCount.c_str()), std::atoi(historyBuffer.c_str()));
    system->setSaveDataProtect(readNumber(kResidentSection, "SVDATA", "0", iniPath),
                               FCString(readText(kResidentSection, "GUID", "", iniPath).c_str()));
    system->sendSubId();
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
    startSystem(*scenario, owner, kResidentIni);
    return 0;
}

RESIDENT_ENTRY int EXCEPTION_ENTRY(FCScenario* scenario, std::intptr_t, int, int, int) {
    if (scenario == nullptr) return 0;
    if (auto* system = dynamic_cast<PelorinSystem*>(scenario->getSystemObject(kResidentSystemSlot)))
        system->exceptionEntry(0);
    return 0;
}

RESIDENT_ENTRY int EXIT_ENTRY(FCScenario* scenario, std::intptr_t, int, int, int) {
    if (scenario == nullptr) return 0;
    if (scenario->getSysReg().getCount() > 0) scenario->setSysreg(0, 0, true);
    PelorinSystem::destroy(*scenario);
    if (currentScenario == scenario) setCurrentScenario(nullptr);
    return 0;
}
