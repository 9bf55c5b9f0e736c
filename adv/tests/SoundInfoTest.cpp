// The sound record and its text form, and the channel table: what each
// kind records, the suspension, the literal texts, reading texts that were
// written elsewhere or lie about their counts, and the slots' toggling.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "adv/sound/SoundChannels.h"
#include "adv/sound/SoundInfo.h"

namespace {

std::string soundInfoText(const SoundInfo& info) {
    FCString text;
    info.toText(text);
    return text.getText();
}

// The text of one entry, for the literal cases.
std::string soundEntryText(const SoundEntry& entry) {
    FCString text;
    entry.appendText(text);
    return text.getText();
}

// The fields are the version, the id, the volumes, the flags, the keys and the extra values; the
// last two and the volumes start with their own count. A new entry has id -1 and volume 214,
// unlike a cleared one, whose volumes are 0 or -1.
constexpr char kUnsetSoundEntry[] = "1,-1,2.214.214,0,0,4.0.0.0.0";

TEST(SoundInfoRecord, EachKindWritesItsEntryAndText) {
    struct Case {
        const char* what;
        std::function<void(SoundInfo&)> record;
        int entry;
        const char* text;
    };
    // Flags are written as one decimal number. Music given 0xFF keeps bits 0, 1 and 3, which is
    // 11, and adds 64 to make 75. The key list ends at -1, so "3.7.-1.9" is stored as two keys and
    // the 9 is dropped.
    const Case cases[] = {
        {"music keeps the parameter flags 0, 1 and 3 and the positions",
         [](SoundInfo& s) { s.recordMusic(12, 200, 180, 0xFF, 500, 7, 9); }, SoundInfo::kMusic,
         "1,12,2.200.180,75,0,4.500.7.9.0"},
        {"loop effect with the .ogg kind", [](SoundInfo& s) { s.recordLoopEffect(3000, 256, 256, 1); },
         SoundInfo::kLoopEffect, "1,3000,2.256.256,321,0,4.0.0.0.0"},
        {"environment sound", [](SoundInfo& s) { s.recordEnv(1001, -1, 300); }, SoundInfo::kEnv,
         "1,1001,2.-1.300,512,0,4.0.0.0.0"},
        {"looping system effect", [](SoundInfo& s) { s.recordSystemEffect(5, 100, 90, true); },
         SoundInfo::kSystemEffect, "1,5,2.100.90,1025,0,4.0.0.0.0"},
        {"a system effect that does not loop is not recorded",
         [](SoundInfo& s) { s.recordSystemEffect(5, 100, 90, false); }, SoundInfo::kSystemEffect, kUnsetSoundEntry},
        {"system effect -1 clears", [](SoundInfo& s) { s.recordSystemEffect(5, 1, 1, true); s.recordSystemEffect(-1, 1, 1, true); },
         SoundInfo::kSystemEffect, "1,-1,2.0.0,0,0,4.0.0.0.0"},
        {"environment voice 2 with keys up to -1",
         [](SoundInfo& s) { s.recordEnvVoice(2, 77, 128, 128, 2, "3.7.-1.9"); }, 7,
         "1,77,2.128.128,897,2.3.7,4.0.0.0.0"},
        {"environment voice 3 without keys", [](SoundInfo& s) { s.recordEnvVoice(3, 78, 64, 64, 0, nullptr); }, 8,
         "1,78,2.64.64,769,0,4.0.0.0.0"},
        {"environment voice 4 does not exist", [](SoundInfo& s) { s.recordEnvVoice(4, 78, 64, 64, 0, nullptr); }, 8,
         kUnsetSoundEntry},
        {"a volume with a negative right takes the left",
         [](SoundInfo& s) { s.recordMusic(1, 10, 10, 0, 0, 0, 0); s.recordVolume(SoundInfo::kMusic, 50, -1); },
         SoundInfo::kMusic, "1,1,2.50.50,64,0,4.0.0.0.0"},
        {"suspended: nothing recorded", [](SoundInfo& s) { SoundInfoLock hold(s); s.recordEnv(1001, 1, 1); },
         SoundInfo::kEnv, kUnsetSoundEntry},
    };
    for (const Case& c : cases) {
        // A fresh record per case, so an entry that was not recorded still shows its initial text.
        SoundInfo info;
        c.record(info);
        EXPECT_EQ(soundEntryText(info.entry(c.entry)), c.text) << c.what;
    }
}

TEST(SoundInfoRecord, SuspensionNestsAndNeverGoesBelowZero) {
    SoundInfo info;
    // If this went to -1, the two locks below would bring the count to 1 instead of 2 and
    // recording would resume while a lock was still held.
    info.lower();
    EXPECT_EQ(info.suspension(), 0);
    {
        SoundInfoLock outer(info);
        SoundInfoLock inner(info);
        EXPECT_EQ(info.suspension(), 2);
    }
    EXPECT_FALSE(info.isSuspended());
    info.recordEnv(4, 1, 1);
    EXPECT_EQ(info.entry(SoundInfo::kEnv).id, 4);
}

TEST(SoundInfoRecord, ClearLeavesTheEnvironmentAtItsDefaultVolume) {
    SoundInfo info;
    info.recordMusic(1, 2, 3, 0, 4, 5, 6);
    info.recordEnvVoice(0, 9, 1, 1, 0, "4.-1");
    info.clear();
    const std::string cleared = "1,-1,2.0.0,0,0,4.0.0.0.0";
    const std::string env = "1,-1,2.-1.-1,0,0,4.0.0.0.0";
    std::string expected = "9";
    // The text is the entry count followed by the entries, separated by semicolons. The leading 9
    // is written out above, so it must change along with kEntries.
    for (int i = 0; i < SoundInfo::kEntries; ++i) expected += ";" + (i == SoundInfo::kEnv ? env : cleared);
    EXPECT_EQ(soundInfoText(info), expected);
}

TEST(SoundInfoText, RoundTripKeepsEveryEntry) {
    SoundInfo info;
    info.recordMusic(12, 200, 180, 0x9, 500, 7, 9);
    info.recordLoopEffect(3000, 256, 100, 1);
    info.recordEnv(1001, -1, -1);
    info.recordEnvVoice(1, 77, 128, 100, 2, "3.7.-1");
    info.recordSystemEffect(5, 10, 20, true);
    SoundInfo back;
    back.fromText(soundInfoText(info).c_str());
    EXPECT_EQ(back, info);
    EXPECT_EQ(back.entry(5).keys, (std::vector<std::int32_t>{3, 7}));
}

TEST(SoundInfoText, ReadsTheFormsOtherWritersUse) {
    struct Case {
        const char* what;
        const char* text;
        const char* expected;  // the entry written back
    };
    // Numbers may be decimal, 0x or 0b, so 0b11.0x20 reads as volumes 3 and 32. A claimed count is
    // bounded by the values present: 2000000000.5 gives left 5, and the missing right becomes 256.
    // Fields absent from the text keep what the entry had, and flags are written unsigned, so
    // 4294967295 does not turn into -1.
    const Case cases[] = {
        {"hex and binary numbers, blanks and tabs", " 1 ,\t0x10 , 2.0b11.0x20 , 0x301 , 1.0x5 , 4.1.2.3.4 ",
         "1,16,2.3.32,769,1.5,4.1.2.3.4"},
        {"a volume count of 0 gives full volume", "1,4,0,0,0,4.0.0.0.0", "1,4,2.256.256,0,0,4.0.0.0.0"},
        {"version 0 leaves the extra values", "0,4,2.5.6,64,0,4.9.9.9.9", "1,4,2.5.6,64,0,4.1.2.3.4"},
        {"three extra values clear the fourth", "1,4,2.5.6,64,0,3.9.8.7.6", "1,4,2.5.6,64,0,4.9.8.7.0"},
        {"flags above 2^31", "1,4,2.5.6,4294967295,0,4.0.0.0.0", "1,4,2.5.6,4294967295,0,4.0.0.0.0"},
        {"counts that claim more than the text holds", "1,4,2000000000.5,64,2000000000.3.4,2000000000.1",
         "1,4,2.5.256,64,2.3.4,4.1.2.3.4"},
        {"a short entry changes only its fields", "1,4", "1,4,2.5.6,64,0,4.1.2.3.4"},
    };
    for (const Case& c : cases) {
        SoundEntry entry;
        // Seeds the entry with distinct values, so a field that the text leaves alone can be told
        // from one that was reset.
        entry.record(-1, 5, 6, 64, nullptr);
        entry.extra = {1, 2, 3, 4};
        entry.readText(c.text);
        EXPECT_EQ(soundEntryText(entry), c.expected) << c.what;
    }
}

TEST(SoundInfoText, ReadsAtMostNineEntriesAndNoMoreThanItHolds) {
    SoundInfo info;
    // The count claims two billion entries but the text has two, so reading must end with the text
    // and leave entry 2 unset.
    info.fromText("2000000000;1,5;1,6");
    EXPECT_EQ(info.entry(0).id, 5);
    EXPECT_EQ(info.entry(1).id, 6);
    EXPECT_EQ(info.entry(2).id, -1);

    std::string eleven = "11";
    // Ids 100 to 108 fill entries 0 to 8; the last two texts have no place and are dropped.
    for (int i = 0; i < 11; ++i) eleven += ";1," + std::to_string(100 + i);
    SoundInfo many;
    many.fromText(eleven.c_str());
    EXPECT_EQ(many.entry(8).id, 108);
    EXPECT_EQ(many.entry(8).keys.size(), 0U);

    SoundInfo none;
    // A negative count reads nothing, even though an entry follows it.
    none.fromText("-3;1,5");
    EXPECT_EQ(none, SoundInfo());
}

TEST(SoundChannelTable, QueriesFollowTheCurrentSlot) {
    SoundChannels table;
    table.useStandard();
    EXPECT_EQ(table.musicChannel(), -1);
    EXPECT_EQ(table.envChannel(0), -1);
    EXPECT_EQ(table.loopChannel(), -1);
    EXPECT_EQ(table.voiceChannel(), -1);
    EXPECT_EQ(table.envVoiceChannel(3), -1);

    // -1 goes to slot 0, then 1, then back to 0.
    EXPECT_EQ(table.toggleMusic(), 0);
    EXPECT_EQ(table.toggleMusic(), 1);
    EXPECT_EQ(table.musicChannel(), 1);
    EXPECT_EQ(table.toggleMusic(), 0);
    EXPECT_EQ(table.toggleEnv(), 4);
    EXPECT_EQ(table.toggleEnv(), 8);
    // The environment slot now starts at channel 8, so index 3 gives 8 + 3 = 11. Indexes outside 0
    // to 3 give -1 instead of running into another sound's channels.
    EXPECT_EQ(table.envChannel(3), 11);
    EXPECT_EQ(table.envChannel(4), -1);
    EXPECT_EQ(table.envChannel(-1), -1);
    EXPECT_EQ(table.toggleLoop(), 12);
    EXPECT_EQ(table.toggleVoice(), 2);
    EXPECT_EQ(table.toggleVoice(), 2);
    EXPECT_EQ(table.toggleEnvVoice(3), 20);
    EXPECT_EQ(table.toggleEnvVoice(3), 21);
    EXPECT_EQ(table.toggleEnvVoice(4), -1);
    // Toggling environment voice 3 must not move voice 0, which still has no current slot.
    EXPECT_EQ(table.envVoiceChannel(0), -1);

    struct EffectCase {
        int n;
        int channel;
    };
    // Effect numbers outside the table fall back to the first effect channel, 22, where the other
    // queries answer -1.
    for (const EffectCase& c : {EffectCase{0, 22}, EffectCase{2, 24}, EffectCase{3, 22}, EffectCase{-1, 22}})
        EXPECT_EQ(table.effectChannel(c.n), c.channel) << c.n;
    EXPECT_EQ(table.secondSystemEffectChannel(), 25);

    table.resetIndexes();
    EXPECT_EQ(table.musicChannel(), -1);
    EXPECT_EQ(table.envVoiceChannel(3), -1);
    // The loop starts again at its first channel, 12, because the reset put its index back to -1.
    EXPECT_EQ(table.toggleLoop(), 12);
}

// Without useStandard the table has no slots to move to, so toggling must answer -1 and leave the
// music without a channel.
TEST(SoundChannelTable, AnUnfilledTableHasNoChannel) {
    SoundChannels table;
    EXPECT_EQ(table.toggleMusic(), -1);
    EXPECT_EQ(table.musicChannel(), -1);
    EXPECT_EQ(table.effectChannel(1), -1);
}

}  // namespace
