// The adventure character's definition: parts and their sequences, the
// default eye and mouth sequences, body ranges, the picture file names,
// the sequence backup's text, the next body of a block and the change
// kinds of entering.
#include <gtest/gtest.h>

#include <string>

#include "message/PelorinAdvCharacter.h"
#include "message/tests/CharacterFixture.h"
#include "platform/testing/TempDrive.h"

namespace {

using Chara = PelorinAdvCharacter;

// Copying into std::string makes the comparisons go by content and lets a failed check print both
// texts.
std::string defText(const FCString& s) { return s.getText(); }

using message::test::PlacedCharacter;

// Two characters take turns because the counter behind the default eye sequences is static:
// whichever face is defined next, on either character, gets the next entry. The mouth has no such
// rotation and gets entry 0 every time.
TEST(CharacterDefinition, DefaultEyeSequencesRotateAcrossCharacters) {
    // Tests in one process share the counter, so it is set to a known start; otherwise the
    // expected entries would depend on what ran before.
    Chara::m_nextESeq = 0;
    Chara a;
    Chara b;
    a.create(4, 1, nullptr);
    b.create(5, 1, nullptr);
    a.setBody(0, 1, 0, 0, nullptr, 3, 0, 0, 2, -1);
    b.setBody(0, 1, 0, 0, nullptr, 3, 0, 0, 2, -1);
    struct Case {
        Chara* who;
        int face;
        int eyeCount;
        const char* expected;
    };
    // The order of the rows matters. The faces with three eye patterns take entries 0, 1, 2 and
    // then 0 again, while the two faces with two patterns get entry 3 and do not move the counter.
    const Case cases[] = {
        {&a, 0, 3, Chara::m_seqE[0]}, {&b, 0, 3, Chara::m_seqE[1]}, {&a, 1, 2, Chara::m_seqE[3]},
        {&a, 2, 3, Chara::m_seqE[2]}, {&b, 1, 3, Chara::m_seqE[0]}, {&b, 2, 2, Chara::m_seqE[3]},
    };
    for (const Case& c : cases) {
        c.who->setFace(0, c.face, c.eyeCount, 1, 2, nullptr, 3, 4, 5, nullptr);
        const Chara::Face& f = c.who->body(0)->faces[c.face];
        EXPECT_EQ(defText(f.eyes.sequence), c.expected) << c.who->id() << "/" << c.face;
        EXPECT_EQ(f.eyes.flags, Chara::Parts::kExplicitSequence);
        EXPECT_EQ(defText(f.mouth.sequence), Chara::m_seqM[0]);
    }
    // A choice outside 0 .. 2 becomes 0; other counts give 0.
    EXPECT_EQ(Chara::nextESeq(3, 7), 0);
    // Four three-pattern faces moved the counter 0, 1, 2, 0 and left it at 1. The direct calls
    // with an explicit choice or another count must not advance it.
    EXPECT_EQ(Chara::m_nextESeq, 1);
    EXPECT_EQ(Chara::nextESeq(4, -1), 0);
    EXPECT_EQ(Chara::m_nextESeq, 1);
}

// Each row defines a body and checks three things that hang together: the stored sequence text,
// the flag telling where it came from, and the extension of the picture file. Afterwards one
// character is used for the range checks and for what a repeated create keeps.
TEST(CharacterDefinition, BodyPartsSequencesAndRanges) {
    // A group mark stands before every 26 letters, as the letters restart at A. Thirty patterns
    // are therefore a full group 0 and A to D in group 1.
    std::string thirty = "<0>";
    for (char c = 'A'; c <= 'Z'; ++c) thirty += std::string(1, c) + "..";
    thirty += "<1>A..B..C..D..";
    std::string longest;
    // 4096 patterns are 157 full groups of 26 (4082) and 14 more, so the expected text ends with
    // group 157 holding A to N.
    for (int j = 0; j < 4096; ++j) {
        if (j % 26 == 0) longest += "<" + std::to_string(j / 26) + ">";
        longest += std::string(1, static_cast<char>('A' + j % 26)) + "..";
    }
    struct Case {
        const char* what;
        int count;
        const char* sequence;
        const char* file;
        std::string expectedSequence;
        pf::ULONG flags;
    };
    // A null sequence and an empty one are different requests. With four patterns, null leaves the
    // text empty, sets kAutoSequence and selects the .dlt file; the empty text is replaced by a
    // generated sequence and keeps .gyu. With a single pattern, null sets no flag at all.
    const Case cases[] = {
        {"one pattern, no sequence", 1, nullptr, "P000.gyu", "", 0},
        {"four patterns, no sequence: a delta animation", 4, nullptr, "P000.dlt", "", Chara::Parts::kAutoSequence},
        {"four patterns, empty text: generated", 4, "", "P000.gyu", "<0>A..B..C..D..",
         Chara::Parts::kExplicitSequence},
        {"thirty patterns: a second group", 30, "", "P000.gyu", thirty, Chara::Parts::kExplicitSequence},
        {"an explicit sequence", 3, "A.B.", "P000.gyu", "A.B.", Chara::Parts::kExplicitSequence},
        // A script's huge count generates the longest sequence only: 4096
        // patterns of three characters and a mark before every 26.
        {"a huge count, empty text", 2000000000, "", "P000.gyu", longest, Chara::Parts::kExplicitSequence},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chara chara;
        chara.create(1, 2, nullptr);
        chara.setBody(1, c.count, 7, 8, c.sequence, 1, 0, 0, 3, 4);
        const Chara::Parts& part = chara.body(1)->parts[Chara::Body::kPicture];
        EXPECT_EQ(defText(part.sequence), c.expectedSequence);
        EXPECT_EQ(part.flags, c.flags);
        Chara::FileNames names;
        chara.buildFileNames(1, 0, names);
        // No data folder was set, so the default res\g\ch applies. Character 1 gives the folder
        // 00010000 and body 1 the prefix 00010001, followed by P000 and the extension from the
        // table.
        EXPECT_EQ(defText(names.body), std::string("res\\g\\ch\\00010000\\00010001") + c.file);
    }

    Chara chara;
    chara.create(1, 3, nullptr);
    chara.setBody(1, 1, 0, 0, nullptr, 2, 5, 6, 1, 9);
    chara.setBodyCorrectPos(1, 10, 20, 30, 40);
    // Out of range: nothing changes.
    chara.setBody(-1, 1, 0, 0, nullptr, 2, 0, 0, 0, 0);
    // With three bodies the valid ids are 0 to 2, so -1 and 3 test both edges.
    chara.setBody(3, 1, 0, 0, nullptr, 2, 0, 0, 0, 0);
    EXPECT_EQ(chara.body(3), nullptr);
    EXPECT_FALSE(chara.body(0)->isDefined());
    // An id without a body still gets an answer: block 2 and group -1. The form without an
    // argument asks about the body in use, and here none has been entered.
    EXPECT_EQ(chara.getBlockId(7), 2);
    EXPECT_EQ(chara.getGroupId(7), -1);
    EXPECT_EQ(chara.getBlockId(), -1);
    int x = 0;
    int y = 0;
    EXPECT_FALSE(chara.getBodyCorrectPos(3, x, y));
    // The same count keeps the definitions; another count makes fresh ones.
    chara.create(1, 3, nullptr);
    ASSERT_TRUE(chara.getBodyCorrectPos(1, x, y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(chara.body(1)->faceCount, 2);
    EXPECT_EQ(chara.getGroupId(1), 9);
    // Growing from three to four bodies discards the old definitions, so body 1 has to be set
    // again after such a call.
    chara.create(1, 4, nullptr);
    EXPECT_FALSE(chara.body(1)->isDefined());
    // A face-less body counts as defined.
    chara.setBody(2, 1, 0, 0, nullptr, 0, 0, 0, 2, -1);
    EXPECT_TRUE(chara.body(2)->isDefined());
    EXPECT_FALSE(chara.isValidFaceId(2, 0));
}

// Character 12, body 3, face 5: folder 0012 0000, prefix 0012 0003; the
// companions are named only when their files exist.
TEST(CharacterDefinition, PictureFileNames) {
    platform::testing::TempDrive drive('W');
    const std::string folder = "W:\\ch\\00120000\\00120003";
    // Only this companion file is created. The hair companion must therefore stay empty, while the
    // ordinary picture names are built although none of their files exist.
    drive.writeFile("ch/00120000/00120003P002c.gyu", "x");
    Chara chara;
    chara.create(12, 4, nullptr);
    chara.setDataFolder("W:\\ch\\");
    // Six faces make the body use a face strip, the F file; the body with one face further down
    // gets none.
    chara.setBody(3, 1, 0, 0, nullptr, 6, 0, 0, 2, -1);
    chara.setHair(3, 1, 0, 0, nullptr);
    chara.setAnother(3, 1, 0, 0, nullptr);
    // Face 5 has two eye patterns and face 4 has none, which decides whether buildFileNames fills
    // in the E file. Both have a mouth.
    chara.setFace(3, 5, 2, 0, 0, nullptr, 3, 0, 0, nullptr);
    chara.setFace(3, 4, 0, 0, 0, nullptr, 3, 0, 0, nullptr);
    Chara::FileNames names;
    chara.buildFileNames(3, 5, names);
    EXPECT_EQ(defText(names.body), folder + "P000.gyu");
    EXPECT_EQ(defText(names.faceStrip), folder + "F.gyu");
    EXPECT_EQ(defText(names.hair), folder + "P001.gyu");
    EXPECT_EQ(defText(names.hairCompanion), "");
    EXPECT_EQ(defText(names.another), folder + "P002.gyu");
    EXPECT_EQ(defText(names.anotherCompanion), folder + "P002c.gyu");
    EXPECT_EQ(defText(names.eyes), folder + "E005.gyu");
    EXPECT_EQ(defText(names.mouth), folder + "M005.gyu");
    // A face without eyes, a body with one face and no parts.
    chara.buildFileNames(3, 4, names);
    // The same FileNames object is used for every call, so an empty text here also proves that a
    // name left from the previous call was cleared.
    EXPECT_EQ(defText(names.eyes), "");
    EXPECT_EQ(defText(names.mouth), folder + "M004.gyu");
    chara.setBody(2, 1, 0, 0, nullptr, 1, 0, 0, 2, -1);
    chara.buildFileNames(2, 0, names);
    EXPECT_EQ(defText(names.body), "W:\\ch\\00120000\\00120002P000.gyu");
    EXPECT_EQ(defText(names.faceStrip), "");
    EXPECT_EQ(defText(names.hair), "");
    EXPECT_EQ(defText(names.eyes), "");
    // Body 9 is outside the four created. The call must empty the names instead of leaving those
    // of body 2.
    chara.buildFileNames(9, 0, names);
    EXPECT_EQ(defText(names.body), "");
}

// The backup text starts with the character id and the number of entries, then has one line per
// body with the body, a number and the sequence. The test covers the empty backup, replacing,
// ignoring a negative body, and clearing one entry or all.
TEST(CharacterDefinition, SequenceBackupText) {
    Chara chara;
    chara.create(7, 1, nullptr);
    FCString out("kept");
    // With nothing stored, true leaves the caller's text as it is and false empties it.
    chara.getBodySeqBackup(out, true);
    EXPECT_EQ(defText(out), "kept");
    chara.getBodySeqBackup(out, false);
    EXPECT_EQ(defText(out), "");
    EXPECT_FALSE(chara.isValidBodySeqBackup());

    // The character has one body, yet an entry for body 5 is accepted: the backup is not limited
    // by the created count.
    chara.setBodySeqBackup(5, "A..B..", 1);
    chara.setBodySeqBackup(0, "old", 1);
    chara.setBodySeqBackup(0, "C.", 0);
    chara.setBodySeqBackup(-1, "ignored", 0);
    chara.getBodySeqBackup(out, false);
    // Body 0 was stored twice and body 5 first. The count is 2 because the second store replaced
    // "old", and the entries come out in body order, not in the order they were stored.
    EXPECT_EQ(defText(out), "7;2;0,0,C.\n5,1,A..B..");
    chara.clearBodySeqBackup(0);
    chara.getBodySeqBackup(out, false);
    EXPECT_EQ(defText(out), "7;1;5,1,A..B..");
    // Here -1 clears every entry, whereas setBodySeqBackup ignores the same value.
    chara.clearBodySeqBackup(-1);
    EXPECT_FALSE(chara.isValidBodySeqBackup());
}

// Bodies 0, 1 and 5 in block 2, bodies 2 and 4 in block 3, body 3 not
// defined (block 3 as it stays), body 6 in block 4.
TEST(CharacterDefinition, NextBodyOfABlock) {
    Chara chara;
    chara.create(1, 7, nullptr);
    const int blocks[] = {2, 2, 3, -1, 3, 2, 4};
    for (int b = 0; b < 7; ++b) {
        if (blocks[b] >= 0) chara.setBody(b, 1, 0, 0, nullptr, 1, 0, 0, blocks[b], -1);
    }
    struct Case {
        int body;
        int step;
        int expected;
    };
    // A body maps to the body of the same rank in the target block, counting defined bodies only.
    // Body 1 is second in block 2, and block 3 holds 2 and 4, so it goes to 4; the undefined body
    // 3 is passed over. Body 5 is third in its block and block 3 has no third, hence -1. A missing
    // block, an undefined body and an id out of range give -1 as well.
    const Case cases[] = {
        {0, 1, 2}, {1, 1, 4}, {5, 1, -1}, {2, -1, 0}, {4, -1, 1}, {6, -1, 2},
        {6, 1, -1}, {0, -3, -1}, {0, 0, 0}, {3, 1, -1}, {9, 1, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(chara.getNextBlockBody(c.body, c.step), c.expected) << c.body << " " << c.step;
}

// Body 0 and 1 in group 7, block 2; body 2 in group 7, block 3; body 3 in
// no group.
TEST(CharacterDefinition, ChangeKindsOfEntering) {
    PlacedCharacter chara;
    chara.create(4, 4, nullptr);
    chara.setBody(0, 1, 0, 0, nullptr, 2, 0, 0, 2, 7);
    chara.setBody(1, 1, 0, 0, nullptr, 2, 0, 0, 2, 7);
    chara.setBody(2, 1, 0, 0, nullptr, 2, 0, 0, 3, 7);
    chara.setBody(3, 1, 0, 0, nullptr, 2, 0, 0, 2, -1);
    constexpr int kNone = Chara::kNoValue;
    struct Case {
        const char* what;
        int bid, fid, position;
        int body, face, pos;
        int expected;
    };
    // The expected values combine 0x001 for the body, 0x002 for the face, 0x004 for the position,
    // 0x100 for the same group and 0x200 for the block. Going from body 0 to body 2 changes body,
    // face and block within group 7, so 0x303. kNone as the new position means no move, and an
    // invalid face or body adds no bits, though a position change beside it still counts.
    const Case cases[] = {
        {"first entry", -1, -1, kNone, 0, 0, kNone, 0x203},
        {"first entry at a place", -1, -1, kNone, 0, 0, 5, 0x207},
        {"another face", 0, 0, 5, 0, 1, kNone, 0x002},
        {"an invalid face", 0, 0, 5, 0, 2, kNone, 0},
        {"the same", 0, 0, 5, 0, 0, 5, 0},
        {"another place", 0, 0, 5, 0, 0, 6, 0x004},
        {"same group and block", 0, 0, 5, 1, 0, kNone, 0x103},
        {"same group, other block", 0, 0, 5, 2, 1, kNone, 0x303},
        {"no group", 0, 0, 5, 3, 0, kNone, 0x003},
        {"a body out of range", 0, 0, 5, 4, 0, 6, 0x004},
    };
    for (const Case& c : cases) {
        // The starting state is set anew for each row, so no row depends on the one before.
        chara.place(c.bid, c.fid, c.position);
        const int flags = chara.checkUpdate(c.body, c.face, c.pos);
        EXPECT_EQ(flags, c.expected) << c.what;
    }
    EXPECT_TRUE(Chara::isChangeBody(0x203) && Chara::isChangeFace(0x203) && Chara::isChangeBlock(0x203));
    EXPECT_TRUE(Chara::isSameGroup(0x103) && !Chara::isChangePos(0x103));
}

}  // namespace
