// The system sound-effect table: defining slots, the sound to play, the
// player's text form and the names the dialog shows.
#include "screens/UxSystemSE.h"

#include "screens/ScreensStartup.h"
#include "system/SystemServices.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string text(const UxSystemSE& table) {
    FCString out;
    table.toString(out);
    return out.getText();
}

TEST(UxSystemSE, SlotsAndTheSoundToPlay) {
    UxSystemSE table;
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
    table.fromString("5,2,7");
    for (int i = 0; i < 20; ++i) EXPECT_EQ(table.getSlotSoundId(5), 7) << "random with one alternative";
}

TEST(UxSystemSE, TheTextFormKeepsFlagsAndSounds) {
    UxSystemSE table;
    EXPECT_EQ(text(table), "");
    table.setSlot(3, 12, false, nullptr, nullptr);
    table.setSlot(8, 20, true, nullptr, nullptr);
    EXPECT_EQ(text(table), "3,0,12;8,1,20");
    UxSystemSE other;
    other.setSlot(2, 1, false, nullptr, nullptr);
    other.fromString("100,0,5;2,1,7;;x");
    EXPECT_EQ(text(other), "0,0,0;2,1,7") << "slot 100 ignored; an unreadable entry reads as 0";
}

TEST(UxSystemSE, NamesOfSlotsWithoutDescription) {
    UxSystemSE table;
    EXPECT_STREQ(table.slotName(25).getText(), "\x83\x56\x83\x58\x83\x65\x83\x80\x92\xE8\x8B\x60 25");
    EXPECT_STREQ(table.slotName(40).getText(), "\x83\x86\x81\x5B\x83\x55\x81\x5B\x92\xE8\x8B\x60 40");
    table.setSlot(40, 1, false, "Door", nullptr);
    EXPECT_STREQ(table.slotName(40).getText(), "Door");
}

TEST(UxSystemSE, ClearedSlotsKeepTheirDescriptions) {
    UxSystemSE table;
    table.setSlot(40, 12, true, "Bell", "13,Chime");
    table.setSlot(9, 20, false, nullptr, nullptr);
    table.clearSlots();
    EXPECT_EQ(table.getSoundId(40), -1);
    EXPECT_EQ(table.getFlags(40), 0u);
    EXPECT_EQ(table.getAlternativeCount(40), 0);
    EXPECT_EQ(table.getSlotSoundId(9), -1);
    EXPECT_STREQ(table.slotName(40).getText(), "Bell");
    EXPECT_EQ(text(table), "");
}

// The system object's table comes from screens/: the maker that
// ScreensStartup installs makes a UxSystemSE.
TEST(UxSystemSE, ScreensStartupInstallsTheMaker) {
    const SystemServices::SystemSEMaker previous = SystemServices::installSystemSEMaker(nullptr);
    EXPECT_EQ(SystemServices::makeSystemSE(), nullptr);
    ScreensStartup::install();
    const std::unique_ptr<SystemServices::SystemSETable> table = SystemServices::makeSystemSE();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->systemSE(), nullptr);
    table->setSlot(4, 30, false, nullptr, nullptr);
    EXPECT_EQ(table->systemSE()->getSoundId(4), 30);
    SystemServices::installSystemSEMaker(previous);
}

}  // namespace
