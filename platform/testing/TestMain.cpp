// Entry point of every test program: runs the platform layer headless.
// Each test starts with empty message box and dialog scripts and ends with
// the global test state put back: unused box answers and dialogs fail the
// test, and the heap and file failure hooks, the fake clock, the keyboard's
// and the pointer's state and the active code page are reset.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/kernel/Clock.h"
#include "platform/text/CodePage.h"
#include "platform/files/detail/FileFaults.h"
#include "platform/kernel/Heap.h"
#include "platform/sound/SoundBackend.h"
#include "platform/testing/DialogScript.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/kernel/detail/AllocationFaults.h"
#include "platform/system/DesktopOpener.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/internal/WindowOps.h"

namespace {

class PlatformStateReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        platform::testing::messageBoxScript().beginTest();
        platform::testing::dialogScript().beginTest();
    }

    // Listeners see the end of a test before the result printer does, so a
    // failure added here is reported with the test.
    void OnTestEnd(const ::testing::TestInfo&) override {
        platform::testing::messageBoxScript().endTest();
        platform::testing::dialogScript().endTest();
        platform::clearAllocationFailure();
        platform::clearFileFailures();
        platform::stopCountingFileOpens();
        platform::clearOpenedAddresses();
        platform::removeFakeClock();
        // A press that no query took (a routed right click, say) would else
        // end the next test's first wait for the button.
        platform::clearKeyStates();
        // Nor may the pointer rest where the test left it: the next test's
        // move onto an item there would be a move within the item, which a
        // wait that reports moves takes in place of the press behind it.
        platform::detail::resetPointer();
        platform::setActiveCodePage(platform::CP_JAPANESE);
        resetSound();
    }

public:
    // Tests play into the null output unless they choose another.
    static void resetSound() {
        platform::resetSoundSettings();
        platform::setSoundBackend(platform::SoundBackend::Null);
    }
};

// Points the per-user configuration (registry store, settings) at a
// temporary folder so that no test touches the real one.
class UserConfigFolder {
public:
    UserConfigFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-config-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
            setenv("XDG_CONFIG_HOME", path_.c_str(), 1);
        }
    }
    ~UserConfigFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }

private:
    std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    UserConfigFolder configFolder;
    // Links and documents are recorded, never handed to the desktop.
    platform::setDesktopOpenerRecordOnly(true);
    platform::testing::messageBoxScript().install();
    platform::testing::dialogScript().install();
    PlatformStateReset::resetSound();
    ::testing::UnitTest::GetInstance()->listeners().Append(new PlatformStateReset);
    int result = RUN_ALL_TESTS();
    return result;
}
