/*
 * Turns the open ini file into the state that start-up works from: values go into the one
 * LaunchSettings object, and several switches and small fields go into the LaunchFlags word. The
 * editor mode already in that word decides the class name and the title, so it has to be set
 * before read runs. The helpers above the class methods turn raw ini text into line breaks and
 * switch values.
 */
#include "game/LaunchSettings.h"

#include <string>

#include "foundation/FCIniFile.h"
#include "game/LaunchFlags.h"

namespace {

std::string lineBreaksOf(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        // p[1] can be read even at the last character, where it is the terminating zero; a lone
        // backslash there is kept as it stands.
        if (p[0] == '\\' && p[1] == 'n') {
            out += '\n';
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// An [option] switch: 0 off, 1 on, any other value the bit of FLAGS.
bool optionSwitch(FCIniFile& ini, const char* key, pf::ULONG flags, pf::ULONG flagsBit) {
    // -1 stands for a missing key, so a missing key and an odd value such as 5 both fall through
    // to the FLAGS bit.
    const int value = ini.readInt(key, -1, "option");
    if (value == 0) return false;
    if (value == 1) return true;
    return (flags & flagsBit) != 0;
}

}  // namespace

LaunchSettings& LaunchSettings::current() {
    static LaunchSettings settings;
    return settings;
}

FCString LaunchSettings::versionText(const char* version) {
    const std::string text = version != nullptr ? version : "";
    if (text.empty()) return FCString();
    std::string fields[3];
    std::size_t start = 0;
    for (int i = 0; i < 3 && start <= text.size(); ++i) {
        const std::size_t dot = text.find('.', start);
        const bool last = i == 2 || dot == std::string::npos;
        fields[i] = text.substr(start, last ? std::string::npos : dot - start);
        if (last) break;
        start = dot + 1;
    }
    FCString out("ver.");
    out.append(fields[0].c_str());
    out.append(".");
    const int minor = FCString(fields[1].c_str()).toInt();
    if (minor < 100)
        out.appendLong(minor, 10, 2, '0');
    else
        out.appendLong(minor);
    out.append(" rev.");
    out.append(fields[2].c_str());
    return out;
}

void LaunchSettings::read(FCIniFile& ini) {
    const bool editor = LaunchFlags::isEditorMode();
    className = ini.read("CLASS", "Vantrel", "setting").getText();
    // The suffix has to be on before the two names below are built: with the default class an
    // editor gets "VantrelEDIT.wndclass", and its lock name differs from the game's.
    if (editor) className.append("EDIT");
    windowClass = FCString(className, ".wndclass");
    systemDataFile = FCString(className, ".system.dat");
    LaunchFlags::setBits(LaunchFlags::kWindowConfigs, ini.readInt("WINCNF", 0, "setting") != 0);
    scenarioStackKilobytes = ini.readInt("SS_SCENARIO", 2048, "setting");
    title = ini.read("TITLE", "Vantrel", "setting").getText();
    if (editor) title = "LAYOUT EDITOR";
    aboutTitle = ini.read("TITLE", "", "copyright").getText();
    aboutUrl = ini.read("URL", "", "copyright").getText();
    aboutCopyright = lineBreaksOf(ini.read("COPYRIGHT", "", "copyright").getText()).c_str();
    version = versionText(ini.read("VERSION", "", "copyright").getText());
    snapDistance = ini.readInt("FIT", 0, "setting");
    viewWidth = ini.readInt("W_VIEW", 800, "setting");
    viewHeight = ini.readInt("H_VIEW", 600, "setting");
    userFolder = ini.read("USER_FOLDER", "userdata\\", "setting").getText();
    defaultScreenMode = ini.readInt("DPMODE", 0, "setting");
    const FCString key = ini.read("SETTINGS_KEY", "", "setting");
    // Without a text the default key stays; a written 0 is taken as a key.
    if (!key.isEmpty()) userSettingsKey = key.toULong();
    LaunchFlags::setBits(LaunchFlags::kQuiet, ini.readInt("QUIET", 0, "setting") == 1);
    debug = ini.readInt("debug", 0, "release") != 0;
    LaunchFlags::setImeControl(ini.readInt("IMECtrl", 2, "option"));
    // With FLAGS=18 (bits 1 and 4) both switches below are on, unless their own key says 0.
    const pf::ULONG flags = FCString(ini.read("FLAGS", "", "option").getText()).toULong();
    LaunchFlags::setBits(LaunchFlags::kRememberMaximised, optionSwitch(ini, "recmax", flags, 1u << 1));
    LaunchFlags::setBits(LaunchFlags::kNoAbortCheck, optionSwitch(ini, "NoAbortCheck", flags, 1u << 4));
    LaunchFlags::setBits(LaunchFlags::kFreeResize, ini.readInt("resize", 0, "option") != 0);
    const int resizeMode = ini.readInt("resizeMode", 0, "option");
    // The field takes the low 4 bits, so without this test -1 would be stored as mode 15.
    LaunchFlags::setResizeMode(resizeMode > 0 ? resizeMode : 0);
    extendedConfigDialog = ini.readInt("WinConfig", 0, "setting") >= 1;
}
