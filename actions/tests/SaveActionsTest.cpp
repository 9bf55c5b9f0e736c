// The save, load, title and quit actions on a started system object with
// its save folder, script dialogs answered from a table and the notices of
// the on-screen controls: which quick slot is written, what a refused or
// missing question does, the resume save, the backlog registers and the
// slot copies, moves and deletions with their thumbnails.
#include "actions/SaveActions.h"

#include <gtest/gtest.h>

#include <string>

#include "actions/tests/SystemActionsFixture.h"
#include "adv/save/PelorinSaveDataControl.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCRect.h"
#include "platform/files/FileHandle.h"
#include "platform/kernel/Kernel.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"

namespace {

using actions_test::dialogAnswers;
using actions_test::dialogsAsked;
using actions_test::kDialogFirst;
using actions_test::kDialogSecond;
using actions_test::SystemActionsTest;
using Slots = PelorinSaveDataControl;

// A quick save keeps this register's value. Each test saves it with a number of its own and
// changes it afterwards, so the number found after a load tells which save was read.
constexpr int kMarkRegister = 31;
// The layer the tests look at to learn whether a notice is on the screen.
constexpr int kNoticeLayer = 202;

// Adds to the started system a picture for notice 3 and helpers that look at a slot from two
// sides: used() asks the save control and exists() asks the disk. Most helpers go through on(),
// where the system object may be touched, and hand back plain copies.
class SaveActionsTest : public SystemActionsTest {
protected:
    SaveActionsTest() {
        // The picture is made by ImageMagick's convert and has to be on the drive before defParts
        // names it.
        runInDrive("convert -size 24x16 xc:red PNG24:game/note.png");
        on([&](PelorinSystem&) { panel().defParts(3, 3, "note.png", nullptr, 10, 20, 0); });
    }
    bool used(int kind, int slot) {
        bool value = false;
        on([&](PelorinSystem& s) { value = s.saveDataControl().isUsed(kind, slot); });
        return value;
    }
    std::string fileOf(int kind, int slot) {
        FCString name;
        on([&](PelorinSystem& s) { s.saveDataControl().createSaveFilename(name, kind, slot); });
        return name.getText();
    }
    std::string thumbnailOf(int kind, int slot) {
        FCString name;
        on([&](PelorinSystem& s) { s.createThumbnailFilename(name, kind, slot, true); });
        return name.getText();
    }
    bool exists(const std::string& path) {
        bool value = false;
        on([&](PelorinSystem&) { value = FCFileUty::isFile(path.c_str()); });
        return value;
    }
    // The mark is set and saved in one step, so nothing can change the register in between.
    void quickSave(int slot, int mark) {
        on([&](PelorinSystem& s) {
            s.reg(kMarkRegister, mark);
            s.quickSave(slot);
        });
    }
    int mark() {
        int value = 0;
        on([&](PelorinSystem& s) { value = s.reg(kMarkRegister); });
        return value;
    }
    // Thumbnails in "U:\game\tn\" named after the slot.
    void useThumbnails() {
        // tn.create asks for pictures of 16 by 12, and %id% in the file name stands for the slot,
        // so each slot gets a file of its own.
        drive_.writeFile("game/res/c/tn.zpw", "tn.create=1,16,12\ntn.folder=U:\\game\\tn\\\ntn.file=t%id%.png\n");
        // Writing a file is what brings the folder into being.
        drive_.writeFile("game/tn/.keep", "");
        on([](PelorinSystem& s) { s.setThumbnailWork("res\\c\\tn.zpw"); });
    }
    // A path of the test drive as the host's shell names it.
    static std::string onDrive(const std::string& path) {
        // Drops the three characters of "U:\" and turns the slashes: "U:\game\tn\a.png" becomes
        // "game/tn/a.png". The path must therefore begin with a drive.
        std::string name = path.substr(3);
        for (char& c : name)
            if (c == '\\') c = '/';
        return name;
    }
    // The text is no real picture. The tests using it only ask whether the file is there, so any
    // content will do.
    void writeThumbnail(int kind, int slot, const std::string& text) {
        drive_.writeFile(onDrive(thumbnailOf(kind, slot)), text);
    }
};

TEST_F(SaveActionsTest, AQuickSaveTakesTheFirstFreeSlotThenTheOldest) {
    int quicks = 0;
    on([&](PelorinSystem& s) { quicks = s.saveDataControl().numberOfQsave(); });
    // Slots 0 and 1 are filled first, and there must be a third for the action to find free.
    ASSERT_GE(quicks, 3);
    quickSave(0, 1);
    quickSave(1, 1);
    // With p0 -1 the action picks the slot itself: 0 and 1 are taken, so it must be 2, and 3 must
    // stay free.
    EXPECT_EQ(run(111, -1, -1), PelorinSystem::kActionNothing);
    EXPECT_TRUE(used(Slots::kQuick, 2));
    EXPECT_FALSE(used(Slots::kQuick, 3));

    // Fills the remaining slots, so the next save finds none free and has to overwrite one.
    for (int slot = 3; slot < quicks; ++slot) quickSave(slot, 1);
    // Slot 1's file made the oldest.
    runInDrive("touch -d '2001-01-01' '" + onDrive(fileOf(Slots::kQuick, 1)) + "'");
    // The block title becomes the memo of the next save, which tells the slot that save went into.
    on([](PelorinSystem& s) { s.treg(PelorinSystem::kTregBlockTitle, "newest"); });
    run(111, -1, -1);
    on([](PelorinSystem& s) {
        EXPECT_STREQ(s.saveDataControl().memo(Slots::kQuick, 1).getText(), "newest");
        EXPECT_STRNE(s.saveDataControl().memo(Slots::kQuick, 0).getText(), "newest");
    });
}

TEST_F(SaveActionsTest, AForbiddenQuickSaveWritesNothingAndShowsNoNotice) {
    on([](PelorinSystem& s) { s.setInvalidSave(true); });
    // The result is the same for a save that is forbidden and one that is made, so only the slot
    // and the notice layer can tell them apart.
    EXPECT_EQ(run(111, 0, 3), PelorinSystem::kActionNothing);
    EXPECT_FALSE(used(Slots::kQuick, 0));
    EXPECT_FALSE(inUse(kNoticeLayer));
    on([](PelorinSystem& s) { s.setInvalidSave(false); });
    // The same call works once the flag is off, which shows that the flag alone had stopped it.
    run(111, 0, 3);
    EXPECT_TRUE(used(Slots::kQuick, 0));
    EXPECT_TRUE(inUse(kNoticeLayer)) << "entry 3's notice";
}

// With p2 1 the quick slot's thumbnail is written at the save layout's
// thumbnail size, through a view that does not outlive the action; the
// slot's own notice shows at its default place.
TEST_F(SaveActionsTest, AQuickSaveWithItsSnapshotWritesTheThumbnail) {
    // The thumbnails get the prefix "q" and the type .gyu here, apart from those of
    // useThumbnails(), so the name check below proves that this layout was the one used.
    drive_.writeFile("game/res/c/save.layout.zpw",
                     "preset=save\ntn.create=1,16,12\ntn.folder=U:\\game\\tn\\\ntn.file=q%id%.gyu\n");
    drive_.writeFile("game/tn/.keep", "");
    drive_.writeFile("game/res/g/sy/01/.keep", "");
    // The test makes the slot's own notice picture itself and stores it as 01_201.gyu in the
    // folder created just before.
    FCVSurface notice(8, 8, 0);
    notice.setPaletteEntry(0, 200, 10, 10);
    ASSERT_TRUE(UxGyuImage::saveSurface8(&notice, nullptr, "U:\\game\\res\\g\\sy\\01\\01_201.gyu", 0, 0, nullptr));
    on([](PelorinSystem& s) { s.setThumbnailWork("res\\c\\save.layout.zpw"); });

    EXPECT_EQ(run(111, -1, 0, 1), PelorinSystem::kActionNothing);
    EXPECT_TRUE(used(Slots::kQuick, 0));
    EXPECT_TRUE(exists(fileOf(Slots::kQuick, 0)));
    const std::string thumbnail = thumbnailOf(Slots::kQuick, 0);
    EXPECT_NE(thumbnail.find("\\game\\tn\\q"), std::string::npos) << thumbnail;
    ASSERT_TRUE(exists(thumbnail)) << thumbnail;
    // The file is loaded again as a picture, since its mere existence would not show that the 16
    // by 12 of tn.create was followed.
    on([&](PelorinSystem&) {
        FCVSurface24 picture(false);
        picture.load(thumbnail.c_str(), 0, 0);
        ASSERT_TRUE(picture.hasBitmap());
        EXPECT_EQ(picture.getWidth(), 16);
        EXPECT_EQ(picture.getHeight(), 12);
    });
    // The view made for the snapshot must be gone again once the action has returned.
    on([](PelorinSystem& s) { EXPECT_EQ(s.getSelectViewPtr(100), nullptr); });
    ASSERT_TRUE(inUse(kNoticeLayer));
    on([](PelorinSystem& s) {
        FCLayerViewport& viewport = *s.view()->getViewport();
        // The viewport's lock is held for as long as the layer is read.
        FCLock hold(viewport.getViewportLock());
        FCRect place;
        viewport.getLayer(kNoticeLayer)->getRects(nullptr, &place);
        EXPECT_EQ(place.getLeft(), 506);
        EXPECT_EQ(place.getTop(), 424);
    });

    // Without p2 1 no thumbnail is written.
    EXPECT_EQ(run(111, 1, -1, 0), PelorinSystem::kActionNothing);
    EXPECT_TRUE(used(Slots::kQuick, 1));
    EXPECT_FALSE(exists(thumbnailOf(Slots::kQuick, 1)));
}

TEST_F(SaveActionsTest, QuickLoadByQuestionSlotAndNotice) {
    // With nothing to load, the action still shows the notice named by p2, and its result stays
    // "nothing".
    EXPECT_EQ(run(112, -1, 0, 3), PelorinSystem::kActionNothing);
    EXPECT_TRUE(inUse(kNoticeLayer)) << "no quick save: notice 3";
    // Slot 2 holds 5 while the register is set to 9, so reading 5 again means the load took place.
    quickSave(2, 5);
    on([](PelorinSystem& s) { s.reg(kMarkRegister, 9); });
    // Dialog 2 is not defined: loaded without a question.
    EXPECT_EQ(run(112, -1, 0, 0), PelorinSystem::kActionLoaded);
    EXPECT_EQ(mark(), 5);

    // A user dialog first: no is no load and no notice.
    defineDialog(4);
    on([](PelorinSystem& s) { s.reg(kMarkRegister, 9); });
    // The second button means no: the register keeps its 9.
    dialogAnswers()[4] = kDialogSecond;
    EXPECT_EQ(run(112, 2, 4, 3), PelorinSystem::kActionNothing);
    EXPECT_EQ(mark(), 9);
    dialogAnswers()[4] = kDialogFirst;
    EXPECT_EQ(run(112, 2, 4, 3), PelorinSystem::kActionLoaded);
    EXPECT_EQ(mark(), 5);
    // Dialog 4 was asked once for the refusal and once for the consent; the load without a defined
    // dialog left no trace here.
    EXPECT_EQ(dialogsAsked(), (std::vector<int>{4, 4}));

    // The slot is filled and no question is asked, so only the flag can be what stops this load.
    on([](PelorinSystem& s) { s.setInvalidLoad(true); });
    EXPECT_EQ(run(112, 2, -1), PelorinSystem::kActionNothing);
}

TEST_F(SaveActionsTest, TitleAndQuitNeedTheirQuestionsFirstButton) {
    // A missing dialog counts as a refusal here, the opposite of the quick load, which goes on
    // without its question.
    EXPECT_EQ(run(120), PelorinSystem::kActionNothing) << "dialog 1 undefined";
    EXPECT_EQ(run(121), PelorinSystem::kActionNothing) << "dialog 0 undefined";
    EXPECT_TRUE(dialogsAsked().empty());
    defineDialog(0);
    defineDialog(1);
    // The second button must not lead to the title; only the first one does.
    dialogAnswers()[1] = kDialogSecond;
    EXPECT_EQ(run(120), PelorinSystem::kActionNothing);
    dialogAnswers()[1] = kDialogFirst;
    EXPECT_EQ(run(120), PelorinSystem::kActionTitle);

    // Quit writes the resume save, which 114 loads; bit 3 removes it.
    EXPECT_EQ(run(114, 0, -1), PelorinSystem::kActionNothing) << "no resume save yet";
    // The resume save takes the 6 along. The register is set to 1 after quitting, so that the 6
    // read later must come from the file.
    on([](PelorinSystem& s) { s.reg(kMarkRegister, 6); });
    dialogAnswers()[0] = kDialogFirst;
    EXPECT_EQ(runWith(0, 121), PelorinSystem::kActionQuit);
    const std::string resume = fileOf(Slots::kSystem, 0);
    ASSERT_TRUE(exists(resume));
    on([](PelorinSystem& s) { s.reg(kMarkRegister, 1); });
    EXPECT_EQ(run(114, 0, -1), PelorinSystem::kActionLoaded);
    EXPECT_EQ(mark(), 6);
    // With flag 0x8 the quit itself goes through in the same way, but the resume file that the
    // earlier quit left is gone afterwards.
    EXPECT_EQ(runWith(0x8, 121), PelorinSystem::kActionQuit);
    EXPECT_FALSE(exists(resume));
}

TEST_F(SaveActionsTest, BacklogRegistersAnyExistingSaveAndTheDefaultMemo) {
    // The fields are cut at commas and trimmed. The second, 0x10, goes to register 2 as 16, the
    // third, 0b11, to register 5 as 3, and the fourth becomes the scenario name with ".kbq" added.
    EXPECT_EQ(run(115, 0, 0, 0, 0, " 9 , 0x10, 0b11 ,scene01, 5,rest"), PelorinSystem::kActionLogLoaded);
    on([](PelorinSystem& s) {
        EXPECT_STREQ(s.treg(2).getText(), "scene01.kbq");
        EXPECT_EQ(s.reg(2), 16);
        EXPECT_EQ(s.reg(5), 3);
    });
    // With p0 1 the text is only the scenario name, and the two numbers come from p1 and p2.
    run(115, 1, 7, 8, 0, "other");
    on([](PelorinSystem& s) {
        EXPECT_STREQ(s.treg(2).getText(), "other.kbq");
        EXPECT_EQ(s.reg(2), 7);
        EXPECT_EQ(s.reg(5), 8);
    });

    // The answer comes through the caller's out: 0 while no save exists, 1 after the first one.
    run(225);
    EXPECT_EQ(out_, 0);
    quickSave(0, 1);
    run(225);
    EXPECT_EQ(out_, 1);

    // p0 0 stores the text as the default memo, and p0 1 empties it.
    run(262, 0, 0, 0, 0, "memo");
    on([](PelorinSystem& s) { EXPECT_STREQ(s.treg(PelorinSystem::kTregDefaultMemo).getText(), "memo"); });
    run(262, 1);
    on([](PelorinSystem& s) { EXPECT_STREQ(s.treg(PelorinSystem::kTregDefaultMemo).getText(), ""); });
}

TEST_F(SaveActionsTest, SlotCodes) {
    // Bits 12 to 15 of a code are the kind and the low 12 bits the slot, so 0x2005 is kind 2, slot
    // 5. Higher bits are ignored: 0x12FFF is kind 2, slot 0xFFF. The kinds 3 and 15 are not valid
    // and come back as -1.
    const struct {
        int code, kind, slot;
        bool valid;
    } cases[] = {{0x2005, 2, 5, true}, {0x3005, -1, 5, false}, {0x1003, 1, 3, true},
                 {0x0000, 0, 0, true}, {0xF001, -1, 1, false}, {0x12FFF, 2, 0xFFF, true}};
    for (const auto& c : cases) {
        // Both start at 9, which no case expects, so an output left unwritten would fail. The slot
        // is compared for valid codes only.
        int kind = 9;
        int slot = 9;
        EXPECT_EQ(SaveActions::action285_getMode(c.code, kind, slot), c.valid) << c.code;
        EXPECT_EQ(kind, c.kind) << c.code;
        if (c.valid) {
            EXPECT_EQ(slot, c.slot) << c.code;
        }
    }
}

TEST_F(SaveActionsTest, CopiesMovesAndDeletionsOfSlots) {
    useThumbnails();
    // The two saves carry different marks, so after a move the mark tells whose contents the slot
    // holds.
    quickSave(0, 10);
    quickSave(1, 11);
    const std::string q0 = fileOf(Slots::kQuick, 0);
    const std::string q1 = fileOf(Slots::kQuick, 1);
    const std::string q2 = fileOf(Slots::kQuick, 2);
    // Only slot 1 gets a thumbnail; slot 0 stays without one, as the copies below need.
    writeThumbnail(Slots::kQuick, 1, "q1 picture");

    // Deleting needs dialog 7's first button.
    EXPECT_EQ(run(285, 0, 0, 0x2000), PelorinSystem::kActionNothing);
    EXPECT_TRUE(exists(q0)) << "dialog 7 undefined";

    // A copy from a source without thumbnail takes the destination's away.
    EXPECT_EQ(run(285, 1, 0, 0x2000, 0x2002), PelorinSystem::kActionNothing);
    // Slot 2 was free, so the copy needs no consent and goes through although dialog 8 is not
    // defined yet.
    EXPECT_TRUE(exists(q2));
    EXPECT_TRUE(used(Slots::kQuick, 2));
    writeThumbnail(Slots::kQuick, 2, "stale");
    // Slot 2 is in use now, and overwriting it asks dialog 8.
    defineDialog(8);
    dialogAnswers()[8] = kDialogFirst;
    run(285, 1, 0, 0x2000, 0x2002);
    EXPECT_FALSE(exists(thumbnailOf(Slots::kQuick, 2))) << "no other save's picture";

    // A move onto an existing slot refused: nothing copied, the source stays.
    dialogAnswers()[8] = kDialogSecond;
    run(285, 2, 0, 0x2001, 0x2000);
    EXPECT_TRUE(exists(q1));
    EXPECT_FALSE(exists(thumbnailOf(Slots::kQuick, 0)));
    // Accepted: the slot and its thumbnail move.
    dialogAnswers()[8] = kDialogFirst;
    run(285, 2, 0, 0x2001, 0x2000);
    EXPECT_FALSE(exists(q1));
    EXPECT_FALSE(exists(thumbnailOf(Slots::kQuick, 1)));
    EXPECT_FALSE(used(Slots::kQuick, 1));
    EXPECT_TRUE(exists(thumbnailOf(Slots::kQuick, 0)));
    // Loading slot 0 brings back 11, the mark saved in slot 1, so the contents were moved and not
    // just the file names.
    on([](PelorinSystem& s) { EXPECT_EQ(s.loadSlot(Slots::kQuick, 0), true); });
    EXPECT_EQ(mark(), 11);

    // A failed copy (a destination held open without delete sharing)
    // keeps the source of a move.
    const pf::HANDLE held = pf::CreateFileA(q2.c_str(), pf::GENERIC_READ, pf::FILE_SHARE_READ | pf::FILE_SHARE_WRITE,
                                           pf::OPEN_EXISTING, pf::FILE_ATTRIBUTE_NORMAL);
    ASSERT_NE(held, pf::INVALID_HANDLE_VALUE);
    // Dialog 8 still answers yes, so the open handle alone makes this move fail. It allows others
    // to read and write the file, but not to delete it.
    run(285, 2, 0, 0x2000, 0x2002);
    pf::CloseHandle(held);
    EXPECT_TRUE(exists(q0));
    EXPECT_TRUE(used(Slots::kQuick, 0));

    // A slot the game does not have, an invalid kind: nothing.
    run(285, 1, 0, 0x2000, 0x2000 + 999);
    // Slot 1 has been free since the move, so a file there would betray a copy made in spite of
    // the invalid kind 3. The call before names slot 999, which still fits in the 12 bits of a
    // slot.
    run(285, 1, 0, 0x3000, 0x2001);
    EXPECT_FALSE(exists(q1));

    defineDialog(7);
    dialogAnswers()[7] = kDialogFirst;
    run(285, 0, 0, 0x2000);
    EXPECT_FALSE(exists(q0));
    EXPECT_FALSE(exists(thumbnailOf(Slots::kQuick, 0)));
    EXPECT_FALSE(used(Slots::kQuick, 0));
}

}  // namespace

namespace {

// A memo table file, scrambled with the key when it is not 0.
void writeMemoFile(platform::testing::TempDrive& drive, const std::string& path, const std::string& text, int key) {
    // The length is passed on when the bytes are written, so a zero byte among scrambled ones
    // would not cut the file short.
    FCString bytes(text.c_str());
    if (key != 0) bytes.scramble(key);
    drive.writeFile(path, std::string(bytes.getText(), static_cast<std::size_t>(bytes.getLength())));
}

class MemoTableTest : public SystemActionsTest {
protected:
    // setBlockMessage changes the text in place. An empty text or "*" asks for the scenario's
    // memo; any other text is kept and has its $ marks filled in.
    std::string memo(const char* text, int block) {
        FCString filled(text);
        on([&](PelorinSystem& s) { s.setBlockMessage(filled, block); });
        return filled.getText();
    }
};

TEST_F(MemoTableTest, TheTableGivesTheScenariosMemoByItsLowerCaseName) {
    // The literals are split because "e" is a hexadecimal digit: written in one piece, "\x83e"
    // would be read as a single escape.
    const std::string memoText = "\x83" "e\x83X\x83g $b!";  // テスト
    writeMemoFile(drive_,
                  "game/memo.txt",
                  "  SCENE01\t" + memoText + "\r\nscene01\tsecond\r\n\r\nother \t one\\ntwo\t3 \nlast",
                  77);
    // The lookup drops the folder and the extension and ignores case: "kbq\Scene01.kbq" finds the
    // line that begins with "SCENE01".
    on([](PelorinSystem& s) { s.treg(PelorinSystem::kTregScenarioPath, "kbq\\Scene01.kbq"); });
    EXPECT_EQ(run(248, 0, 77, 1, 0, "memo.txt"), PelorinSystem::kActionNothing);
    EXPECT_EQ(memo("", 12), "\x83" "e\x83X\x83g 12!") << "the first line of a key wins";
    // $s gives the name as it is written in the path, capital included, although the lookup goes
    // by lower case.
    EXPECT_EQ(memo("given $s", 3), "given Scene01");
    on([](PelorinSystem& s) { s.treg(PelorinSystem::kTregScenarioPath, "other"); });
    // The key ends at the first tab, and later tabs belong to the memo. Blanks around key and memo
    // are dropped, and p2 1 turns the written \n into a line break.
    EXPECT_EQ(memo("*", 0), "one\ntwo\t3");

    // Without the option the sequence stays; a missing file or a refused
    // name keeps the table.
    run(248, 0, 77, 0, 0, "memo.txt");
    EXPECT_EQ(memo("", 0), "one\\ntwo\t3");
    for (const char* name : {"missing.txt", "U:\\game\\memo.txt", "..\\game\\memo.txt", ""}) {
        run(248, 0, 77, 0, 0, name);
        EXPECT_EQ(memo("", 0), "one\\ntwo\t3") << name;
    }
    // A second file replaces the whole table.
    writeMemoFile(drive_, "game/memo2.txt", "third\tthree\n", 0);
    run(248, 0, 0, 0, 0, "memo2.txt");
    // The current scenario is still "other", which only the first file listed, so an empty memo
    // shows that nothing of the old table is left.
    EXPECT_EQ(memo("", 0), "");
    on([](PelorinSystem& s) { s.treg(PelorinSystem::kTregScenarioPath, "kbq\\third"); });
    EXPECT_EQ(memo("", 0), "three");
    run(248, 1);
    EXPECT_EQ(memo("", 0), "") << "emptied";
    // With the table emptied the default memo takes over, and its $b is filled with the block
    // number in the same way.
    on([](PelorinSystem& s) { s.treg(PelorinSystem::kTregDefaultMemo, "default $b"); });
    EXPECT_EQ(memo("", 5), "default 5");
}

TEST_F(MemoTableTest, AnEmptyMemoStaysEmptyWithoutTableOrDefault) {
    on([](PelorinSystem& s) { s.treg(PelorinSystem::kTregDefaultMemo, ""); });
    EXPECT_EQ(memo("", 12), "");
    EXPECT_EQ(memo("*", 12), "");
    // A mark is the dollar and one letter, so the "c" right after $b stays as text.
    EXPECT_EQ(memo("a$bc", 12), "a12c");
    // A double-byte name whose second byte is a backslash (表), and one
    // whose second byte is a capital (ア), stay whole.
    writeMemoFile(drive_, "game/memo.txt", "\x95\\\x83" "A\tdouble\n", 0);
    run(248, 0, 0, 0, 0, "memo.txt");
    // The second byte of the first character equals a backslash. Cutting the path there would lose
    // that character and leave a name the table does not have.
    on([](PelorinSystem& s) { s.treg(PelorinSystem::kTregScenarioPath, "kbq\\\x95\\\x83" "A.kbq"); });
    EXPECT_EQ(memo("", 1), "double");
    EXPECT_EQ(memo("$s", 1), "\x95\\\x83" "A");
    // Here the last byte is 0x61 instead of 0x41, which makes it another character. Lowering the
    // case byte by byte would make the two names equal and wrongly find the memo.
    on([](PelorinSystem& s) { s.treg(PelorinSystem::kTregScenarioPath, "kbq\\\x95\\\x83" "a.kbq"); });
    EXPECT_EQ(memo("", 1), "") << "not the same name";
}

}  // namespace
