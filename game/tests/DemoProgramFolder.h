// The demo's program folder on a test drive, as the build makes it: the
// demo's files under prog/demo, the language bundle beside the program, the
// engine and the demo module linked in, the program's path and the user's
// runtime and data folders pointing into the drive while it lives.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/testing/ScopedEnvironment.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/TempDrive.h"

namespace game::test {

class DemoProgramFolder {
public:
    explicit DemoProgramFolder(platform::testing::TempDrive& drive)
        : program_(drive.host() + "/prog/game"),
          runtime_("XDG_RUNTIME_DIR", drive.host().c_str()),
          data_("XDG_DATA_HOME", (drive.host() + "/data").c_str()) {
        const std::string built = GAME_DIR;
        for (const char* file : {"Vantrel.ini", "background.png", "figure.png", "chime.wav"})
            drive.writeFile(std::string("prog/demo/") + file, read(built + "/demo/" + file));
        for (const char* file : {"lang_jp.json", "Vantrel.JP"})
            drive.writeFile(std::string("prog/") + file, read(built + "/" + file));
        std::filesystem::create_symlink(RESIDENT_LIBRARY, drive.host() + "/prog/resident.so");
        std::filesystem::create_symlink(DEMO_MODULE, drive.host() + "/prog/demo.so");
    }

    // A file's whole content.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    platform::testing::ScopedProgramPath program_;
    platform::testing::ScopedEnvironment runtime_;
    platform::testing::ScopedEnvironment data_;
};

}  // namespace game::test
