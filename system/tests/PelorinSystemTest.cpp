// The system object's title procedure of the save slots, through the
// slots' title line as a save screen asks it; the save time is the DOS
// date and time the slot stores, packed by python3.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "adv/save/PelorinSaveDataControl.h"
#include "foundation/FCString.h"
#include "foundation/UxTime.h"
#include "host/tests/ShellCommands.h"
#include "platform/testing/TempDrive.h"
#include "system/PelorinSystem.h"

namespace {

// Ten user slots with the system's titles; user slot 7 saved at the time
// with the memo.
class PelorinSystemSaveTitles : public ::testing::Test {
protected:
    PelorinSystemSaveTitles() {
        std::filesystem::create_directories(drive_.hostPath("save"));
        slots_.create("U:\\save", 10, 2, 2);
        slots_.setTitleProc(&PelorinSystem::createSaveTitleCallback);
    }
    void saveSeven(int year, int month, int day, int hour, int minute, int second, const char* memo) {
        UxTimeCore time;
        time.set(year, month, day, hour, minute, second, 0);
        slots_.saveNotify(0, 7, time.getFileTime(), memo);
    }

    platform::testing::TempDrive drive_{'U'};
    PelorinSaveDataControl slots_;
};

TEST_F(PelorinSystemSaveTitles, UsedEmptyAndRefusedSlots) {
    PelorinSaveDataControl& slots = slots_;
    saveSeven(2012, 3, 4, 5, 6, 8, "memo");
    struct Case {
        int kind;
        int slot;
        int result;
        const char* out;
    };
    const Case cases[] = {{0, 7, 1, ">007 12/03/04 05:06:08       memo"},
                          {0, 6, 0, ">006 --/--/-- --:--:--"},
                          {0, 10, -1, ">"},
                          {3, 1234, 0, ">234 --/--/-- --:--:--"}};
    for (const Case& c : cases) {
        FCString out(">");
        EXPECT_EQ(slots.title(out, c.kind, c.slot, false, nullptr), c.result) << c.slot;
        EXPECT_STREQ(out.getText(), c.out) << c.slot;
    }
}

TEST_F(PelorinSystemSaveTitles, TheTimeIsTheSlotsDosDateAndTime) {
    PelorinSaveDataControl& slots = slots_;
    saveSeven(2024, 3, 5, 9, 4, 30, "abc");
    const std::string key = host::test::commandOutput(
        "python3 -c 'import sys; sys.stdout.write(str((2024 - 1980) << 25 | 3 << 21 | 5 << 16 | 9 << 11 | 4 << 5 "
        "| 30 // 2))'");
    EXPECT_EQ(std::to_string(slots.getItem(0, 7).key), key);
    FCString out;
    EXPECT_EQ(slots.title(out, 0, 7, false, nullptr), 1);
    EXPECT_STREQ(out.getText(), "007 24/03/05 09:04:30       abc");
}

}  // namespace
