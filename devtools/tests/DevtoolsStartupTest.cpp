// What devtools/ puts in place below it at start-up.
#include <gtest/gtest.h>

#include "devtools/DevtoolsStartup.h"
#include "system/SystemServices.h"

namespace {

TEST(DevtoolsStartup, InstallsTheConsoleLoop) {
    const SystemServices::ConsoleLoop before = SystemServices::installConsoleLoop(nullptr);
    DevtoolsStartup::install();
    const SystemServices::ConsoleLoop installed = SystemServices::installConsoleLoop(before);
    EXPECT_NE(installed, nullptr);
}

}  // namespace
