// The system sound-effect table: defining slots, the sound to play, the
// player's text form and the names the dialog shows.
#include "screens/UxSystemSE.h"

#include "screens/ScreensStartup.h"
#include "system/SystemServices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Returns a std::string, since the buffer behind getText belongs to the local FCString and ends
// with it.
std::string text(const UxSystemSE& table) {
    FCString out;
    table.toString(out);
    return out.getText();
}

TEST(UxSystemSE, SlotsAndTheSoundToPlay) {
    UxSystemSE table;
    // The list adds 121 and 122 to the slot's own 120, which gives three. The third field of
    // "122,Chime,extra" is not part of the name, and the second 120 neither counts nor renames the
    // first.
    table.setSlot(3, 120, false, "Bell", "121,Bell;;122,Chime,extra;120,Again");
    EXPECT_EQ(table.getAlternativeCount(3), 3) << "the slot's own sound first, a repeat left out";
    EXPECT_STREQ(table.getAlternativeName(3, 120), "\x95\x57\x8F\x80\x89\xB9") << "標準音 keeps its name";
    EXPECT_STREQ(table.getAlternativeName(3, 122), "Chime");
    EXPECT_EQ(table.getAlternativeName(3, 999), nullptr);
    EXPECT_EQ(table.getSlotSoundId(3), 120);
    table.setSlotMute(3, true);
    EXPECT_EQ(table.getSlotSoundId(3), -1) << "muted, alternatives or not";
    EXPECT_EQ(table.getSlotSoundId(4), -1) << "undefined";
    EXPECT_EQ(table.getSlotSoundId(100), -1);
    table.setSlot(5, 7, false, nullptr, nullptr);
    // The fields are slot, flags and sound id; flags 2 is the random bit, so slot 5 now picks at
    // random among its alternatives, of which there is one.
    table.fromString("5,2,7");
    // One call could hit the right sound by chance, so the random pick is repeated.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(table.getSlotSoundId(5), 7) << "random with one alternative";
}

TEST(UxSystemSE, TheTextFormKeepsFlagsAndSounds) {
    UxSystemSE table;
    EXPECT_EQ(text(table), "");
    table.setSlot(3, 12, false, nullptr, nullptr);
    table.setSlot(8, 20, true, nullptr, nullptr);
    // Entries come out in slot order, joined by semicolons, and undefined slots are left out. Flag
    // 1 in the second entry is the mute bit passed to setSlot.
    EXPECT_EQ(text(table), "3,0,12;8,1,20");
    UxSystemSE other;
    other.setSlot(2, 1, false, nullptr, nullptr);
    // Slot 2 starts with sound 1, unmuted, and ends as "2,1,7", so reading overwrites a defined
    // slot. Slot 0 is written first although its entry is read after slot 2, because the output
    // follows the slot numbers.
    other.fromString("100,0,5;2,1,7;;x");
    EXPECT_EQ(text(other), "0,0,0;2,1,7") << "slot 100 ignored; an unreadable entry reads as 0";
}

TEST(UxSystemSE, NamesOfSlotsWithoutDescription) {
    UxSystemSE table;
    // The expected bytes are code page 932. The space before the number also ends the last hex
    // escape, which would otherwise swallow the digits.
    EXPECT_STREQ(table.slotName(25).getText(), "\x83\x56\x83\x58\x83\x65\x83\x80\x92\xE8\x8B\x60 25");
    EXPECT_STREQ(table.slotName(40).getText(), "\x83\x86\x81\x5B\x83\x55\x81\x5B\x92\xE8\x8B\x60 40");
    table.setSlot(40, 1, false, "Door", nullptr);
    EXPECT_STREQ(table.slotName(40).getText(), "Door");
}

// reset directly and through the system object's hook.
TEST(UxSystemSE, ResetSlotsKeepTheirDescriptions) {
    // Both ways of clearing have to leave the same state, so the same checks run for each.
    for (const bool throughHook : {false, true}) {
        UxSystemSE table;
        // Slot 40 brings a mute flag, a description and an alternative, slot 9 the random flag;
        // together they cover what a reset clears and what it keeps.
        table.setSlot(40, 12, true, "Bell", "13,Chime");
        table.setSlot(9, 20, false, nullptr, nullptr);
        table.fromString("9,2,20");
        if (throughHook)
            static_cast<SystemServices::SystemSETable&>(table).clearSlots();
        else
            table.reset();
        // A sound id of -1 marks an undefined slot, which is why the text form below is empty even
        // though slot 40 still has its description.
        EXPECT_EQ(table.getSoundId(40), -1);
        EXPECT_EQ(table.getFlags(40), 0u);
        EXPECT_FALSE(table.isRandom(9));
        EXPECT_EQ(table.getAlternativeCount(40), 0);
        EXPECT_FALSE(table.isDefined(9));
        EXPECT_FALSE(table.isPlayable(9));
        EXPECT_STREQ(table.getDescription(40), "Bell");
        EXPECT_STREQ(table.slotName(40).getText(), "Bell");
        EXPECT_EQ(text(table), "");
    }
}

TEST(UxSystemSE, AlternativesFoundAndRemovedById) {
    UxSystemSE table;
    // The slot starts with three sounds: its own 50, then 51 and 52.
    table.setSlot(6, 50, false, nullptr, "51,Bell;52,Chime");
    EXPECT_TRUE(table.hasAlternative(6, 51));
    EXPECT_TRUE(table.hasChoice(6));
    table.removeAlternative(6, 51);
    table.removeAlternative(6, 99);  // not there: nothing happens
    EXPECT_FALSE(table.hasAlternative(6, 51));
    EXPECT_EQ(table.getAlternativeCount(6), 2);
    EXPECT_STREQ(table.getAlternativeName(6, 52), "Chime") << "the others keep their place and names";
    table.removeAlternative(6, 52);
    EXPECT_FALSE(table.hasChoice(6)) << "one sound left";
    // The random flag is set while a single sound is left, so each pick has to give 50.
    table.fromString("6,2,50");
    for (int i = 0; i < 20; ++i) EXPECT_EQ(table.getSlotSoundId(6), 50);
    table.addAlternative(6, 51, nullptr);
    EXPECT_TRUE(table.hasAlternative(6, 51));
    EXPECT_EQ(table.getAlternativeName(6, 51), nullptr) << "no name: empty text";
    // Both numbers lie just outside the table; the calls must do nothing and the queries answer
    // false.
    for (const int slot : {-1, 100}) {
        table.removeAlternative(slot, 50);
        EXPECT_FALSE(table.hasAlternative(slot, 50));
        EXPECT_FALSE(table.hasChoice(slot));
    }
}

TEST(UxSystemSE, PerSlotAccessors) {
    UxSystemSE table;
    EXPECT_FALSE(table.isDefined(12));
    EXPECT_FALSE(table.isPlayable(12));
    EXPECT_FALSE(table.hasDescription(12));
    // A valid slot without a description gives empty text, while a slot outside the table gives a
    // null pointer, as checked at the end of this test.
    EXPECT_STREQ(table.getDescription(12), "");
    table.setSlot(12, 0, false, nullptr, nullptr);
    EXPECT_TRUE(table.isDefined(12)) << "sound id 0 is a sound";
    EXPECT_TRUE(table.isPlayable(12));
    // Being defined depends on the sound id, being playable on the mute bit as well, so the two
    // answers part here.
    table.setFlags(12, UxSystemSESlot::kMuted | UxSystemSESlot::kRandom);
    EXPECT_TRUE(table.isMuted(12));
    EXPECT_TRUE(table.isRandom(12));
    EXPECT_FALSE(table.isPlayable(12)) << "muted";
    EXPECT_TRUE(table.isDefined(12));
    table.setSlotMute(12, false);
    EXPECT_EQ(table.getFlags(12), UxSystemSESlot::kRandom) << "unmuting leaves the random bit";
    table.setDescription(12, "Save");
    EXPECT_TRUE(table.hasDescription(12));
    EXPECT_STREQ(table.getDescription(12), "Save");
    table.setDescription(12, nullptr);
    EXPECT_FALSE(table.hasDescription(12));
    for (const int slot : {-1, 100}) {
        // The setters must ignore a slot outside the table; the getters then show their neutral
        // answers, not the values just passed.
        table.setFlags(slot, 1);
        table.setDescription(slot, "x");
        table.setSoundId(slot, 3);
        EXPECT_EQ(table.getFlags(slot), 0u);
        EXPECT_EQ(table.getDescription(slot), nullptr);
        EXPECT_FALSE(table.isDefined(slot));
        EXPECT_FALSE(table.isPlayable(slot));
        EXPECT_FALSE(table.isRandom(slot));
    }
}

// The system object's table comes from screens/: the maker that
// ScreensStartup installs makes a UxSystemSE.
TEST(UxSystemSE, ScreensStartupInstallsTheMaker) {
    // The maker is state shared by the whole program. Installing a new one returns the old one,
    // which is kept here and put back in the last line for the tests that follow.
    const SystemServices::SystemSEMaker previous = SystemServices::installSystemSEMaker(nullptr);
    EXPECT_EQ(SystemServices::makeSystemSE(), nullptr);
    ScreensStartup::install();
    const std::unique_ptr<SystemServices::SystemSETable> table = SystemServices::makeSystemSE();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->systemSE(), nullptr);
    // The slot is set through the interface and read back through systemSE(), which shows that
    // both reach the same table.
    table->setSlot(4, 30, false, nullptr, nullptr);
    EXPECT_EQ(table->systemSE()->getSoundId(4), 30);
    SystemServices::installSystemSEMaker(previous);
}

}  // namespace
