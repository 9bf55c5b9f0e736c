// LaunchSettings: the process-wide values that start-up takes from
// "Vantrel.ini" (and the command line) before the manager window is made,
// and the values it hands that window. Written on the main thread during
// start-up only; read by everyone afterwards.
#pragma once

#include "adv/AdvServices.h"
#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class FCIniFile;

class LaunchSettings {
public:
    // The one set of the process.
    static LaunchSettings& current();

    // Reads the start-up keys of the open file into the settings and the
    // launch flags (the editor mode must be set before).
    void read(FCIniFile& ini);

    // "ver." a "." b (two digits below 100) " rev." c from a.b.c; empty
    // for an empty text.
    static FCString versionText(const char* version);

    // ---- Launch settings ----
    FCString title;           // the manager window's caption
    FCString className;       // names the single-instance lock
    FCString windowClass;     // class name + ".wndclass"
    FCString systemDataFile;  // class name + ".system.dat"
    int viewWidth = 800;
    int viewHeight = 600;
    int scenarioStackKilobytes = 2048;
    FCString aboutTitle;
    FCString aboutUrl;
    FCString aboutCopyright;  // backslash-n turned into line breaks
    FCString version;         // the version text
    // [setting] SETTINGS_KEY: the key of the scrambled user settings
    // ("0x" hexadecimal or decimal); the engine's default when absent.
    pf::ULONG userSettingsKey = AdvServices::kDefaultUserSettingsKey;

    // ---- Handed to the manager window ----
    FCString userFolder;  // [setting] USER_FOLDER, "userdata\" by default
    int defaultScreenMode = 0;
    bool debug = false;
    int snapDistance = 0;
    bool extendedConfigDialog = false;
};
