// The system object's title procedure of the save slots, through the
// slots' title line as a save screen asks it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "adv/save/PelorinSaveDataControl.h"
#include "foundation/FCString.h"
#include "foundation/UxTime.h"
#include "platform/testing/TempDrive.h"
#include "system/PelorinSystem.h"

namespace {

TEST(PelorinSystemSaveTitles, UsedEmptyAndRefusedSlots) {
    platform::testing::TempDrive drive('U');
    std::filesystem::create_directories(drive.hostPath("save"));
    PelorinSaveDataControl slots;
    slots.create("U:\\save", 10, 2, 2);
    slots.setTitleProc(&PelorinSystem::createSaveTitleCallback);
    UxTimeCore time;
    time.set(2012, 3, 4, 5, 6, 8, 0);
    slots.saveNotify(0, 7, time.getFileTime(), "memo");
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

}  // namespace
