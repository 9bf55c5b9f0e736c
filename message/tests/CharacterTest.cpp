// The naming record: the forms of address with their initials, name
// keeping in string registers (through PelorinAdvCharacter, which holds the
// base), and a renamed character through the system's save and load.
#include <gtest/gtest.h>

#include <string>

#include "adv/tests/TestAdvSystem.h"
#include "foundation/FCFile.h"
#include "foundation/FCStrReg.h"
#include "message/Character.h"
#include "message/MessageStartup.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"

namespace {

std::string text(const FCString& s) { return s.getText(); }

// callyouLastName and callyouFirstName take the other's name and the first
// double-byte character of its reading, or no initial for a reading
// shorter than two bytes.
TEST(CharacterNames, CallyouTakesTheOthersNameAndInitial) {
    struct Case {
        const char* what;
        const char* reading;
        bool last;
        const char* initial;
    };
    const Case cases[] = {
        {"family name, empty reading", "", true, ""},
        {"family name, one-byte reading", "k", true, ""},
        {"family name, double-byte reading", "\x82\xa9\x82\xe8", true, "\x82\xa9"},
        {"given name, empty reading", "", false, ""},
        {"given name, one-byte reading", "k", false, ""},
        {"given name, double-byte reading", "\x82\xa0\x82\xa2", false, "\x82\xa0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Character other;
        other.name("Kiryu", "Aoi", c.last ? c.reading : "x", c.last ? "x" : c.reading);
        Character me;
        if (c.last) {
            me.callyouLastName(other, "-san");
        } else {
            me.callyouFirstName(other, "-san");
        }
        const std::string expected = c.last ? "Kiryu" : "Aoi";
        EXPECT_EQ(text(me.callyouName()), expected);
        EXPECT_EQ(text(me.callyouInitial()), c.initial);
        EXPECT_EQ(text(me.callyouSuffix()), "-san");
        EXPECT_EQ(text(me.callyou()), expected + "-san");
    }
}

TEST(CharacterNames, NullTextsAreEmptyAndCopiesKeepEveryField) {
    Character c;
    EXPECT_FALSE(c.isValid());
    c.id(4);
    c.name("Kiryu", nullptr, "kiryuu", nullptr);
    c.callme("Aoi", nullptr, "-chan");
    c.expression("smile");
    EXPECT_EQ(text(c.firstName()), "");
    EXPECT_EQ(text(c.name()), "");
    EXPECT_EQ(text(c.callme()), "Aoi-chan");
    const Character copy(c);
    EXPECT_EQ(copy.id(), 4);
    EXPECT_EQ(text(copy.lastName()), "Kiryu");
    EXPECT_EQ(text(copy.lastYomi()), "kiryuu");
    EXPECT_EQ(text(copy.callme()), "Aoi-chan");
    EXPECT_EQ(text(copy.expression()), "smile");
}

// Name keeping: registers base .. base + 9 hold the ten name fields in
// field order, base + 10 the label; the composed texts are rebuilt from
// the parts on load and never stored.
TEST(CharacterNames, NameKeepingInStringRegisters) {
    constexpr int kBase = 40;
    FCStrReg registers;
    registers.create(60);
    for (int i = 0; i < 60; ++i) registers.item(i) = "untouched";

    PelorinAdvCharacter kept;
    kept.setName("Kiryu", "Aoi", "kiryuu", "aoi", "Ao", "a", "-chan", "Kiryu", "k", "-san");
    kept.expression("Aoi");

    // Base -1 (the default): neither save nor load touches a register.
    kept.save(registers);
    PelorinAdvCharacter fresh;
    fresh.load(registers);
    for (int i = 0; i < 60; ++i) ASSERT_EQ(text(registers.item(i)), "untouched") << i;
    EXPECT_EQ(text(fresh.firstName()), "");

    kept.enableNameSave(kBase);
    kept.save(registers);
    const char* expected[] = {"Aoi", "Kiryu", "aoi", "kiryuu", "Ao", "-chan", "a", "Kiryu", "-san", "k", "Aoi"};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(text(registers.item(kBase + i)), expected[i]) << kBase + i;
    EXPECT_EQ(text(registers.item(kBase - 1)), "untouched");
    EXPECT_EQ(text(registers.item(kBase + 11)), "untouched");

    // Edited parts in the registers come back with the composed texts made
    // anew.
    registers.item(kBase + 4) = "Aotan";
    registers.item(kBase + 8) = "-kun";
    fresh.enableNameSave(kBase);
    fresh.load(registers);
    EXPECT_EQ(text(fresh.firstName()), "Aoi");
    EXPECT_EQ(text(fresh.lastYomi()), "kiryuu");
    EXPECT_EQ(text(fresh.callmeInitial()), "a");
    EXPECT_EQ(text(fresh.callyouInitial()), "k");
    EXPECT_EQ(text(fresh.expression()), "Aoi");
    EXPECT_EQ(text(fresh.callme()), "Aotan-chan");
    EXPECT_EQ(text(fresh.callyou()), "Kiryu-kun");
}

// A system object whose character manager is message/'s own, with the
// player (character 4) keeping its names from string register 12 on.
class CharacterNameSaving : public adv::test::AdvSystemFixture {
protected:
    static constexpr int kNameTexts = 32;
    static constexpr int kNameBase = 12;
    static constexpr int kPlayer = 4;

    CharacterNameSaving() {
        MessageStartup::install();
        scenario_->init(kClassName, kRegisters, kNameTexts, kSystemRegisters, 0, "U:\\");
        makeSystem(800, 600, false);
        manager_ = PelorinCharacterManager::of(system_.get());
        if (manager_ == nullptr) return;
        manager_->create(nullptr, nullptr, 6, 1, 0, 1, 0);
        manager_->chara(kPlayer)->enableNameSave(kNameBase);
    }

    PelorinCharacterManager* manager_ = nullptr;
};

// The name the player chose is in the save; a game that went on under
// another name, its string registers emptied, gets it back from the load.
TEST_F(CharacterNameSaving, RenamedCharacterSurvivesSaveAndLoad) {
    ASSERT_NE(manager_, nullptr);
    PelorinAdvCharacter* player = manager_->chara(kPlayer);
    onScenario([&] {
        player->setName("Kiryu", "Aoi", "kiryuu", "aoi", "Ao", "a", "-chan", "Kiryu", "k", "-san");
        FCFile file;
        ASSERT_EQ(file.openMemory(4096, nullptr), 0);
        ASSERT_TRUE(system_->saveEngine(file, false));

        player->setName("Hero", "Default", "", "", "", "", "", "", "", "");
        system_->initTreg();
        file.seek(pf::FILE_BEGIN, 0);
        ASSERT_TRUE(system_->loadEngine(file));
    });
    EXPECT_EQ(text(player->firstName()), "Aoi");
    EXPECT_EQ(text(player->lastName()), "Kiryu");
    EXPECT_EQ(text(player->lastYomi()), "kiryuu");
    EXPECT_EQ(text(player->callme()), "Ao-chan");
    EXPECT_EQ(text(player->callyou()), "Kiryu-san");
}

}  // namespace
