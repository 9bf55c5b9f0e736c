/*
 * Prepares saving for the demo from the settings in its ini file: the save slots are made first,
 * then given their title procedure, and the protection is set last.
 */
#include "DemoSystem.h"

#include <cstdio>
#include <cstdlib>

#include "foundation/FCString.h"
#include "platform/files/PrivateProfile.h"
#include "system/PelorinSystem.h"

namespace {

constexpr char kDemoIni[] = ".\\Vantrel.ini";
constexpr char kDemoSection[] = "setting";

// A missing key yields the fallback; a value is cut at 255 characters by the buffer.
FCString demoSetting(const char* key, const char* fallback) {
    char text[256] = {};
    pf::GetPrivateProfileStringA(kDemoSection, key, fallback, text, sizeof text, kDemoIni);
    return FCString(text);
}

}  // namespace

void DemoSystem::prepareSaveData() {
    PelorinSaveDataControl& slots = saveDataControl();
    // Existing slots end the call here, so the protection is not set again either.
    if (slots.isCreated()) return;
    FCString folder;
    getFolder(kFolderUserData, folder, 0, 0);
    slots.create(folder.getText(), demoSetting("N_USAVE", "225").toInt(), demoSetting("N_ASAVE", "25").toInt(),
                 demoSetting("N_QSAVE", "3").toInt());
    slots.setTitleProc(&PelorinSystem::createSaveTitleCallback);
    // Base 0 accepts decimal, octal and hexadecimal: "16", "020" and "0x10" are all 16.
    const FCString protection = demoSetting("SVDATA", "0");
    setSaveDataProtect(static_cast<pf::DWORD>(std::strtoul(protection.getText(), nullptr, 0)),
                       demoSetting("GUID", ""));
}
