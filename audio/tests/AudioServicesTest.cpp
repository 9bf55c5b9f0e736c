// The hooks through which audio/ reaches the folders above it: absent, each
// is quiet; installing one hands back the one it replaced.
#include "audio/AudioServices.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/testing/InstalledHook.h"

namespace {

using platform::testing::expectInstallHandsBackTheReplacedHook;

// The two choosers differ only in the result they write, 0 or 1, so a test can tell which of them
// ran.
std::intptr_t chooseFirst(int, AudioServices::DeviceChoice& choice) {
    choice.result = 0;
    return pf::IDOK;
}
std::intptr_t chooseSecond(int, AudioServices::DeviceChoice& choice) {
    choice.result = 1;
    return pf::IDOK;
}
// Two distinct non-null values that are only compared, so no real event has to exist behind them.
pf::HANDLE firstQuit() { return reinterpret_cast<pf::HANDLE>(std::intptr_t{0x11}); }
pf::HANDLE secondQuit() { return reinterpret_cast<pf::HANDLE>(std::intptr_t{0x22}); }

// Hooks outlast a single test, so this one passes only while the others put back what they
// replaced. The -12345 is what a fresh choice is expected to hold when no chooser writes to it.
TEST(AudioServices, WithoutHooksNoDeviceIsChosenAndThereIsNoQuitEvent) {
    AudioServices::DeviceChoice choice;
    EXPECT_EQ(AudioServices::chooseDevice(910, choice), pf::IDCANCEL);
    EXPECT_EQ(choice.result, -12345);
    EXPECT_EQ(AudioServices::quitEvent(), nullptr);
}

TEST(AudioServices, InstallingHandsBackTheReplacedHook) {
    expectInstallHandsBackTheReplacedHook<AudioServices::DeviceChooser>(&AudioServices::installDeviceChooser,
                                                                        chooseFirst, chooseSecond);
    expectInstallHandsBackTheReplacedHook<AudioServices::QuitEvent>(&AudioServices::installQuitEvent, firstQuit,
                                                                    secondQuit);
}

TEST(AudioServices, TheInstalledHooksAreCalled) {
    const AudioServices::DeviceChooser chooser = AudioServices::installDeviceChooser(chooseSecond);
    const AudioServices::QuitEvent quit = AudioServices::installQuitEvent(secondQuit);
    AudioServices::DeviceChoice choice;
    EXPECT_EQ(AudioServices::chooseDevice(910, choice), pf::IDOK);
    EXPECT_EQ(choice.result, 1);
    EXPECT_EQ(AudioServices::quitEvent(), secondQuit());
    // Puts the earlier hooks back. The checks above are EXPECT rather than ASSERT, so a failed one
    // still reaches these two lines.
    AudioServices::installDeviceChooser(chooser);
    AudioServices::installQuitEvent(quit);
}

}  // namespace
