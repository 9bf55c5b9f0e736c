// The MIDI player as the scenario object holds it: never available, it
// keeps and carries the three items a save stores of it.
#include "audio/FCMidi.h"

#include <gtest/gtest.h>

#include <vector>

#include "foundation/FCFile.h"
#include "platform/Kernel.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes contentOf(FCFile& file) {
    Bytes bytes(file.getSize());
    file.seek(pf::FILE_BEGIN, 0);
    file.read(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
    return bytes;
}

TEST(FCMidi, UnavailablePlayerIgnoresCommands) {
    FCMidi midi;
    EXPECT_FALSE(midi.isAvailable());
    midi.play("bgm.mid", 4, 2000, true);
    midi.stop(5, 1000);
    EXPECT_FALSE(midi.isPlaying());
    EXPECT_TRUE(midi.getFileName().isEmpty());
    EXPECT_EQ(midi.waitEnd(nullptr), pf::WAIT_TIMEOUT);
}

TEST(FCMidi, SaveStateIsPlayingLoopAndName) {
    const Bytes stored{1, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 8, 0, 0, 0,
                       'a', '.', 'm', 'i', 'd', '?', '!', 0};
    FCFile in;
    ASSERT_EQ(in.openMemory(64, nullptr), 0);
    in.write(stored.data(), static_cast<pf::DWORD>(stored.size()));
    in.seek(pf::FILE_BEGIN, 0);
    FCMidi midi;
    midi.read(in, true);
    EXPECT_EQ(in.getPosition(), stored.size());
    EXPECT_STREQ(midi.getFileName().getText(), "a.mid?!");
    EXPECT_TRUE(midi.isLooping());
    EXPECT_FALSE(midi.isPlaying()) << "nothing plays without a device";

    FCFile out;
    ASSERT_EQ(out.openMemory(64, nullptr), 0);
    midi.write(out);
    Bytes expected = stored;
    expected[0] = 0;
    EXPECT_EQ(contentOf(out), expected);

    // A stream cut inside the name leaves the player and the position.
    FCFile cut;
    ASSERT_EQ(cut.openMemory(64, nullptr), 0);
    cut.write("..", 2);
    cut.write(stored.data(), 18);
    cut.seek(pf::FILE_BEGIN, 2);
    FCMidi other;
    other.read(cut, false);
    EXPECT_EQ(cut.getPosition(), 2u);
    EXPECT_TRUE(other.getFileName().isEmpty());
    EXPECT_FALSE(other.isLooping());
}

}  // namespace
