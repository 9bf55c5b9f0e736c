// The character definition commands run by the executor: CREATECHARACTER's
// names, bodies, voice and register block; DEFCHARACTER's two layouts from
// records that python3 writes (each int field holding 1000 + its index, so
// a value read shows where it was read); CORRECTCHARACTER on the corrector
// and on the character on stage; CTRLCHARAANIME's backup choice; and an
// index outside the characters doing nothing in each.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/tests/CommandsTestSupport.h"
#include "host/tests/ShellCommands.h"
#include "message/PelorinAdvCharacter.h"
#include "surface/FCVSurface.h"
#include "surface/UxGyuImage.h"

using exec_test::ExecTestPelorin;

namespace {

using DefChara = PelorinAdvCharacter;
// Valid ids run from 0 to 11, so the tests use 12 and -1 as the nearest ids outside on either
// side. Raising this count would turn the 12 written into their scripts into a valid id.
constexpr int kDefCharaCount = 12;
// The attention getters and fields hold this value when no attention point is set; in the
// corrector's text the same state shows as -12345.
constexpr int kDefCharaUnset = DefChara::kNoValue;

class CharacterDefinition : public commands_test::CommandsFixture {
protected:
    // Twelve characters of two bodies each.
    CharacterDefinition() {
        // EXPECT with an early return is used because gtest's ASSERT macros return from the
        // function and do not compile in a constructor. A failure here is recorded, but the test
        // body still runs.
        PelorinCharacterManager* m = characters();
        EXPECT_NE(m, nullptr);
        if (m == nullptr) return;
        onScenario([&] {
            m->create(exec_->view(), &exec_->asyncSubsystem(), kDefCharaCount, 6, 24, 5, 2);
            m->setBlockIdMode(1);
            m->prepareBlockId(5);
            for (int id = 0; id < kDefCharaCount; ++id) {
                m->chara(id)->create(id, 2, exec_.get());
                m->chara(id)->setDataFolder("U:\\res\\g\\ch\\");
            }
        });
    }
    // There is no range check, so pass only 0 to kDefCharaCount - 1. Ids outside that range are
    // meant to reach the commands through scripts alone.
    DefChara& chara(int id) { return *characters()->chara(id); }
    // Character id on stage with body 0, its picture a 40 x 80 block.
    void stage(int id) {
        // Both paths must name the same place, one as the host sees it and one as the program
        // does. Id 4 gives res/g/ch/00040000/ and U:\res\g\ch\00040000\00040000P000.gyu, which
        // lies under the data folder set in the constructor.
        char folder[32];
        char file[64];
        std::snprintf(folder, sizeof folder, "res/g/ch/%04d0000/", id);
        std::snprintf(file, sizeof file, "U:\\res\\g\\ch\\%04d0000\\%04d0000P000.gyu", id, id);
        std::filesystem::create_directories(drive_.hostPath(folder));
        FCVSurface picture(40, 80, 0);
        picture.fill(1, nullptr);
        ASSERT_TRUE(UxGyuImage::saveSurface8(&picture, nullptr, file, 0, 0, nullptr));
        // The picture file is written before this step so that it is there when the body enters.
        // The ASSERT inside the lambda leaves only the lambda, so a character that failed to enter
        // does not stop the calling test.
        onScenario([&] {
            chara(id).setBody(0, 1, 0, 0, nullptr, 1, 0, 0, 2, -1);
            chara(id).enterB(0, 0, 5, DefChara::kEffectImmediate);
            ASSERT_TRUE(chara(id).isEnter());
        });
    }
    // The corrector's text at each COMMENT.
    std::vector<std::string> correctorTexts;
    // Installs the trace hook, so call it before running a block whose COMMENT should be recorded.
    // Texts pile up in correctorTexts over all the runs; a test that wants those of one block
    // clears the list first.
    void noteCorrector() {
        exec_->onTrace = [this](ExecTestPelorin& system, const CMD_DATA&) {
            FCString text;
            system.localPosCorrector().toString(text);
            correctorTexts.push_back(text.getText());
        };
    }
};

// A DEFCHARACTER record for character 3, body 1, as python3 writes it:
// int fields 1000 + index, text fields "s" + index, the face count given,
// and the listed fields 0 or "NULL".
std::string defCharaRecord(int variant, int faces, const std::vector<int>& zeros, const std::vector<int>& nulls) {
    // Writes a Python list literal: {11, 34, 38} becomes [11,34,38,], whose trailing comma Python
    // accepts, and an empty vector becomes [].
    auto list = [](const std::vector<int>& v) {
        std::string s = "[";
        for (int n : v) s += std::to_string(n) + ",";
        return s + "]";
    };
    // Here n is the field count and b the first field of the body's parts. The parts' texts are at
    // b + 3, b + 7 and b + 11, the face count at b + 12, and faces follow from b + 15, eight
    // fields each. The order of the tests matters: the ids and the face count win over both lists,
    // and nulls comes before texts so that a text field can become NULL.
    const std::string script = "python3 - <<'DEFCHARA_PY'\n"
                               "variant, faces = " + std::to_string(variant) + ", " + std::to_string(faces) + "\n"
                               "zeros, nulls = " + list(zeros) + ", " + list(nulls) + "\n"
                               "n, b = (357, 6) if variant == 0 else (431, 8)\n"
                               "texts = {b + 3, b + 7, b + 11}\n"
                               "for k in range((n - b - 15) // 8):\n"
                               "    texts |= {b + 15 + 8 * k + 3, b + 15 + 8 * k + 7}\n"
                               "fields = []\n"
                               "for i in range(n):\n"
                               "    if i == 0: v = '3'\n"
                               "    elif i == 1: v = '1'\n"
                               "    elif i == b + 12: v = str(faces)\n"
                               "    elif i in zeros: v = '0'\n"
                               "    elif i in nulls: v = 'NULL'\n"
                               "    elif i in texts: v = 's%d' % i\n"
                               "    else: v = str(1000 + i)\n"
                               "    fields.append(v)\n"
                               "print('DEFCHARACTER/%d | \"%s\"' % (variant, ','.join(fields)))\n"
                               "DEFCHARA_PY\n";
    // The output keeps the newline of Python's print, so a record is a whole script line and
    // others can be appended to it directly.
    return host::test::commandOutput(script);
}

// A plain copy of a part that gtest can compare and print in one go. It leaves out the part's
// flags, which a test has to check by themselves.
struct DefCharaPart {
    int count, x, y;
    std::string sequence;
};

DefCharaPart defCharaPartOf(const DefChara::Parts& p) { return {p.count, p.x, p.y, p.sequence.getText()}; }

bool operator==(const DefCharaPart& a, const DefCharaPart& b) {
    return a.count == b.count && a.x == b.x && a.y == b.y && a.sequence == b.sequence;
}

// gtest finds this operator by argument lookup and uses it in failure messages; without it a
// mismatch would be shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const DefCharaPart& p) {
    return out << p.count << "," << p.x << "," << p.y << ",\"" << p.sequence << "\"";
}

// Since every number read is 1000 plus its field index, an expected 1006 means field 6. A layout
// shifted by one field fails with a value that tells which field was read instead.
TEST_F(CharacterDefinition, DefCharacterVariant0ReadsFromField6AndFacesFrom21) {
    // 60 faces asked; 42 fit in the record.
    runScript("def0", defCharaRecord(0, 60, {}, {}));
    onScenario([&] {
        const DefChara::Body* b = chara(3).body(1);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(defCharaPartOf(b->parts[DefChara::Body::kPicture]), (DefCharaPart{1006, 1007, 1008, "s9"}));
        EXPECT_EQ(defCharaPartOf(b->parts[DefChara::Body::kHair]), (DefCharaPart{1010, 1011, 1012, "s13"}));
        EXPECT_EQ(defCharaPartOf(b->parts[DefChara::Body::kAnother]), (DefCharaPart{1014, 1015, 1016, "s17"}));
        EXPECT_EQ(b->blockId, 1002);
        EXPECT_EQ(b->groupId, 1003);
        EXPECT_EQ(b->correctX, 1004);
        EXPECT_EQ(b->correctY, 1005);
        // This layout has no attention fields: 4 and 5 are the correction and the picture starts
        // at 6, so both must stay unset.
        EXPECT_EQ(b->attentionX, kDefCharaUnset);
        EXPECT_EQ(b->attentionY, kDefCharaUnset);
        EXPECT_EQ(b->faceX, 1019);
        EXPECT_EQ(b->faceY, 1020);
        // Faces start at field 21 of 357, and (357 - 21) / 8 = 42, so the 60 asked for are cut to
        // that. It is an ASSERT because faces[41] is read below.
        ASSERT_EQ(b->faceCount, 42);
        EXPECT_EQ(defCharaPartOf(b->faces[0].eyes), (DefCharaPart{1021, 1022, 1023, "s24"}));
        EXPECT_EQ(defCharaPartOf(b->faces[0].mouth), (DefCharaPart{1025, 1026, 1027, "s28"}));
        // The last face the record holds: fields 349 to 356.
        EXPECT_EQ(defCharaPartOf(b->faces[41].eyes), (DefCharaPart{1349, 1350, 1351, "s352"}));
        EXPECT_EQ(defCharaPartOf(b->faces[41].mouth), (DefCharaPart{1353, 1354, 1355, "s356"}));
        EXPECT_FALSE(chara(3).body(0)->isDefined()) << "only body 1";
    });
}

// Two attention fields, 6 and 7, come before the parts here, so everything after them sits two
// fields later than in variant 0.
TEST_F(CharacterDefinition, DefCharacterVariant1ReadsFromField8AndFacesFrom23) {
    // Gives the hair known values before the command, so that the test can tell hair left alone
    // from hair reset to defaults.
    onScenario([&] { chara(3).setHair(1, 5, 6, 7, "h"); });
    // The hair count (f12) 0 leaves the hair alone; "NULL" texts are none:
    // the body's sequence (f11) and face 1's two (f34, f38).
    runScript("def1", defCharaRecord(1, 3, {12}, {11, 34, 38}));
    // Face 1 starts at 23 + 8 = 31, which puts its eyes' text at 31 + 3 = 34 and its mouth's at 31
    // + 7 = 38.
    onScenario([&] {
        const DefChara::Body* b = chara(3).body(1);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(defCharaPartOf(b->parts[DefChara::Body::kPicture]), (DefCharaPart{1008, 1009, 1010, ""}));
        // A missing picture text leaves the sequence empty and sets this flag, unlike the faces,
        // whose missing texts are filled in at once.
        EXPECT_EQ(b->parts[DefChara::Body::kPicture].flags, DefChara::Parts::kAutoSequence);
        EXPECT_EQ(defCharaPartOf(b->parts[DefChara::Body::kHair]), (DefCharaPart{5, 6, 7, "h"}));
        EXPECT_EQ(defCharaPartOf(b->parts[DefChara::Body::kAnother]), (DefCharaPart{1016, 1017, 1018, "s19"}));
        EXPECT_EQ(b->blockId, 1002);
        EXPECT_EQ(b->groupId, 1003);
        EXPECT_EQ((std::vector<int>{b->correctX, b->correctY, b->attentionX, b->attentionY}),
                  (std::vector<int>{1004, 1005, 1006, 1007}));
        EXPECT_EQ(b->faceX, 1021);
        EXPECT_EQ(b->faceY, 1022);
        ASSERT_EQ(b->faceCount, 3);
        EXPECT_EQ(defCharaPartOf(b->faces[0].eyes), (DefCharaPart{1023, 1024, 1025, "s26"}));
        EXPECT_EQ(defCharaPartOf(b->faces[0].mouth), (DefCharaPart{1027, 1028, 1029, "s30"}));
        // Face 1's texts were none: the model's defaults.
        EXPECT_EQ(b->faces[1].eyes.count, 1031);
        EXPECT_FALSE(b->faces[1].eyes.sequence.isEmpty());
        EXPECT_EQ(std::string(b->faces[1].mouth.sequence.getText()), DefChara::m_seqM[0]);
        EXPECT_EQ(defCharaPartOf(b->faces[2].mouth), (DefCharaPart{1043, 1044, 1045, "s46"}));
    });
}

TEST_F(CharacterDefinition, CreateCharacterNamesVoiceAndRegisterBlock) {
    // Marks body 1 with a sequence of its own, so that the checks below can see whether
    // CREATECHARACTER replaced the bodies.
    onScenario([&] { chara(3).setBody(1, 1, 2, 3, "kept", 1, 0, 0, 2, -1); });
    runScript("create", "CREATECHARACTER | \"3,0,1,smile,Last,First,LY,FY,Me,M,san,You,Y,kun,more\"\n");
    onScenario([&] {
        DefChara& c = chara(3);
        EXPECT_EQ(c.id(), 3);
        EXPECT_EQ(c.bodyCount(), 2) << "a count of 0 keeps the bodies";
        EXPECT_EQ(std::string(c.body(1)->parts[DefChara::Body::kPicture].sequence.getText()), "kept");
        EXPECT_TRUE(c.isValidVoice());
        EXPECT_EQ(std::string(c.expression().getText()), "smile");
        EXPECT_EQ(std::string(c.lastName().getText()), "Last");
        EXPECT_EQ(std::string(c.firstName().getText()), "First");
        EXPECT_EQ(std::string(c.lastYomi().getText()), "LY");
        EXPECT_EQ(std::string(c.firstYomi().getText()), "FY");
        // The name and its suffix are separate fields that get joined: Me and san, with the
        // initial M between them, give Mesan.
        EXPECT_EQ(std::string(c.callme().getText()), "Mesan");
        EXPECT_EQ(std::string(c.callmeInitial().getText()), "M");
        // The last field takes the rest of the text.
        EXPECT_EQ(std::string(c.callyou().getText()), "Youkun,more");
        // Registers 212 to 215.
        for (int i = 0; i < 5; ++i) c.setParam(i, 70 + i);
        // Five params are written but only four have a register: params 0 to 3 show as 70 to 73 in
        // 212 to 215. Registers 211 and 216 must still be 0, which shows that param 4 did not
        // spill into the next register.
        for (int r = 211; r <= 216; ++r) EXPECT_EQ(exec_->reg(r), r >= 212 && r <= 215 ? 70 + r - 212 : 0) << r;
    });
    // The blocks run in order and build on each other: the same count, a new count, a huge count,
    // then the two ids outside. The first also turns character 3's voice off, which the final
    // check over all the characters relies on.
    assembleBlocks("bodies", {"CREATECHARACTER | \"3,2,0,,,,,,,,,,,\"\n", "CREATECHARACTER | \"3,5,0\"\n",
                              "CREATECHARACTER | \"3,2000000000,0\"\n", "CREATECHARACTER | \"12,2,1\"\n",
                              "CREATECHARACTER | \"-1,2,1\"\n"});
    runBlock("bodies", 0);
    onScenario([&] {
        EXPECT_EQ(chara(3).bodyCount(), 2);
        EXPECT_TRUE(chara(3).body(1)->isDefined()) << "the same count keeps the bodies";
        EXPECT_FALSE(chara(3).isValidVoice());
    });
    runBlock("bodies", 1);
    onScenario([&] {
        EXPECT_EQ(chara(3).bodyCount(), 5);
        EXPECT_FALSE(chara(3).body(1)->isDefined()) << "another count: new bodies";
    });
    runBlock("bodies", 2);
    onScenario([&] { EXPECT_EQ(chara(3).bodyCount(), 5) << "a count past any game's is no count"; });
    runBlock("bodies", 3);
    runBlock("bodies", 4);
    // Both outside commands ask for voice 1, so an id that was clamped or wrapped onto a real
    // character would show up here.
    onScenario([&] {
        for (int id = 0; id < kDefCharaCount; ++id) EXPECT_FALSE(chara(id).isValidVoice()) << id;
    });
}

TEST_F(CharacterDefinition, DefinitionsOutsideTheCharactersDoNothing) {
    const std::string record = defCharaRecord(1, 2, {}, {});
    std::string outside = record;
    // The search includes the opening quote, so it matches the id field and not a 3 further on in
    // the record.
    outside.replace(outside.find("\"3,"), 3, "\"12,");
    std::string negative = record;
    negative.replace(negative.find("\"3,"), 3, "\"-1,");
    runScript("outside", outside + negative + "CTRLCHARAANIME/1 | \"12,2,0x3000,a,b\"\n");
    onScenario([&] {
        // The record defines body 1, so that is the body to look at on each character.
        for (int id = 0; id < kDefCharaCount; ++id) EXPECT_FALSE(chara(id).body(1)->isDefined()) << id;
    });
}

TEST_F(CharacterDefinition, CorrectCharacterOnTheCorrector) {
    constexpr unsigned kPos = 1u << 0, kAtt = 1u << 1, kZero = 1u << 8, kNoAtt = 1u << 9, kSet = 1u << 16,
                       kRemove = 1u << 17, kClear = 1u << 18, kCorrector = 1u << 22;
    // Character, body, flags, then x, y, attention x and y.
    auto withIds = [](int cid, int bid, unsigned flags, const std::string& rest) {
        // The flags are printed as a signed decimal; the highest bit used is 22, so the number
        // stays positive.
        return "CORRECTCHARACTER " + std::to_string(cid) + " " + std::to_string(bid) + " " +
               std::to_string(static_cast<int>(flags)) + " " + rest + "\n";
    };
    struct Case {
        std::string script;
        const char* text;
    };
    // The text starts with the number of entries and ends its first group with the offset for all
    // characters. Each entry is flags, character, body, x, y and attention x and y, so
    // 3,3,-12345,10,-4,20,30 has both position and attention set for any body of character 3. The
    // sixth case shows that kCorrector and kSet are both needed to add an entry; the last, that
    // kClear drops everything and ignores the set bits beside it.
    const Case cases[] = {
        {withIds(-12345, 0, kPos | kSet | kCorrector, "0 8 0 0"), "0,0,0,8"},
        {withIds(3, -12345, kPos | kAtt | kSet | kCorrector, "10 -4 20 30"), "1,0,0,0;3,3,-12345,10,-4,20,30"},
        {withIds(3, 1, kPos | kAtt | kZero | kNoAtt | kSet | kCorrector, "10 -4 20 30"),
         "1,0,0,0;3,3,1,0,0,-12345,-12345"},
        {withIds(3, 1, kAtt | kSet | kCorrector, "10 -4 20 30"), "1,0,0,0;2,3,1,0,0,20,30"},
        {withIds(3, 1, kPos | kSet | kCorrector, "1 1 0 0") + withIds(3, 2, kPos | kSet | kCorrector, "2 2 0 0") +
             withIds(3, 1, kRemove | kCorrector, "0 0 0 0"),
         "1,0,0,0;1,3,2,2,2,-12345,-12345"},
        {withIds(3, 1, kPos | kSet | kCorrector, "1 1 0 0") + withIds(3, 1, kRemove, "0 0 0 0") +
             withIds(4, 1, kPos | kSet, "1 1 0 0") + withIds(4, 1, kPos | kCorrector, "1 1 0 0"),
         "1,0,0,0;1,3,1,1,1,-12345,-12345"},
        {withIds(-12345, 0, kPos | kSet | kCorrector, "5 5 0 0") + withIds(3, 1, kPos | kSet | kCorrector, "1 1 0 0") +
             withIds(3, 1, kClear | kPos | kSet | kCorrector, "9 9 0 0"),
         "0,0,0,0"},
    };
    noteCorrector();
    std::vector<std::string> scripts;
    for (const Case& c : cases) scripts.push_back(c.script + "COMMENT\n");
    assembleBlocks("correct", scripts);
    // Each expected text holds only what its own block sets: the first case leaves y at 8, yet the
    // second expects 0. The cases therefore count on the corrector being empty when a block
    // starts.
    for (std::size_t k = 0; k < scripts.size(); ++k) {
        correctorTexts.clear();
        runBlock("correct", static_cast<int>(k));
        ASSERT_EQ(correctorTexts.size(), 1u);
        EXPECT_EQ(correctorTexts[0], cases[k].text) << cases[k].script;
    }
}

TEST_F(CharacterDefinition, CorrectCharacterOnTheCharacterOnStage) {
    constexpr int kPos = 1 << 0, kAtt = 1 << 1, kZero = 1 << 8, kSet = 1 << 16, kRemove = 1 << 17,
                  kCorrector = 1 << 22, kOnStage = 1 << 23;
    // The character must be on stage before the blocks run, as the kOnStage side of the command
    // acts only on one that has entered.
    stage(4);
    auto state = [&](int id) {
        std::vector<int> s;
        onScenario([&] {
            const DefChara& c = chara(id);
            s = {c.getCorrectPosX(), c.getCorrectPosY(), c.getAttentionX(), c.getAttentionY()};
        });
        return s;
    };
    auto line = [](int cid, int flags, const char* rest) {
        return "CORRECTCHARACTER " + std::to_string(cid) + " 0 " + std::to_string(flags) + " " + rest + "\n";
    };
    noteCorrector();
    assembleBlocks("onstage", {
                                  line(4, kPos | kAtt | kSet | kOnStage, "5 -12345 11 12"),
                                  line(4, kPos | kSet | kOnStage, "-12345 7 0 0"),
                                  line(4, kAtt | kZero | kSet | kOnStage, "1 1 1 1"),
                                  line(4, kRemove | kOnStage, "0 0 0 0"),
                                  // Character 6 is not on stage; the corrector side still acts.
                                  line(6, kPos | kSet | kOnStage | kCorrector, "3 3 0 0") + "COMMENT\n",
                              });
    runBlock("onstage", 0);
    EXPECT_EQ(state(4), (std::vector<int>{5, 0, 11, 12})) << "-12345 keeps the offset";
    // Without kAtt the attention stays at 11, 12, and -12345 now keeps x at 5 while y becomes 7.
    runBlock("onstage", 1);
    EXPECT_EQ(state(4), (std::vector<int>{5, 7, 11, 12}));
    runBlock("onstage", 2);
    EXPECT_EQ(state(4), (std::vector<int>{5, 7, kDefCharaUnset, kDefCharaUnset})) << "bit 8 unsets the attention";
    // Block 0 runs again to bring the attention back to 11, 12; otherwise it would already be
    // unset and the removal would prove nothing about it.
    runBlock("onstage", 0);
    runBlock("onstage", 3);
    EXPECT_EQ(state(4), (std::vector<int>{0, 0, kDefCharaUnset, kDefCharaUnset}));
    runBlock("onstage", 4);
    EXPECT_EQ(state(6), (std::vector<int>{0, 0, kDefCharaUnset, kDefCharaUnset}));
    // Only the last block holds a COMMENT, so one text is expected although five blocks have run.
    ASSERT_EQ(correctorTexts.size(), 1u);
    EXPECT_EQ(correctorTexts[0], "1,0,0,0;1,6,0,3,3,-12345,-12345");
}

// The backup reads as character, number of parts, then part, flags in decimal and sequence, one
// line per part. Choice 3 keeps the first text, while 1 and 2 keep the second, which takes the
// rest of the line, commas included: 0x2001 gives 8193 and x,y. Variant 0 has no second text to
// keep. Choices 0, 5 and 15 drop the earlier backup, and another part is added beside it.
TEST_F(CharacterDefinition, CtrlCharaAnimeChoosesTheBackupByBits12To15) {
    struct Case {
        const char* record;
        const char* backup;  // part 2's, after the record
    };
    // Each starts from the backup "pre" that a selection of 3 kept.
    const Case cases[] = {
        {"CTRLCHARAANIME/1 | \"3,2,0x3100,seqA,seqB\"", "3;1;2,12544,seqA"},
        {"CTRLCHARAANIME/1 | \"3,2,0x1000,seqA,seqB\"", "3;1;2,4096,seqB"},
        {"CTRLCHARAANIME/1 | \"3,2,0x2001,seqA,x,y\"", "3;1;2,8193,x,y"},
        {"CTRLCHARAANIME | \"3,2,0x2000,seqA,seqB\"", "3;1;2,8192,"},
        {"CTRLCHARAANIME/1 | \"3,2,0,seqA,seqB\"", ""},
        {"CTRLCHARAANIME/1 | \"3,2,0x5000,seqA,seqB\"", ""},
        {"CTRLCHARAANIME/1 | \"3,2,0xF000,seqA,seqB\"", ""},
        {"CTRLCHARAANIME/1 | \"12,2,0x1000,seqA,seqB\"", "3;1;2,12288,pre"},
        {"CTRLCHARAANIME/1 | \"3,4,0x1000,seqA,seqB\"", "3;2;2,12288,pre\n4,4096,seqB"},
    };
    std::vector<std::string> scripts;
    for (const Case& c : cases)
        scripts.push_back("CTRLCHARAANIME/1 | \"3,2,0x3000,pre,\"\n" + std::string(c.record) + "\n");
    assembleBlocks("anime", scripts);
    for (std::size_t k = 0; k < scripts.size(); ++k) {
        // Clears what the previous case kept, so that each result comes from its own two commands.
        onScenario([&] { chara(3).clearBodySeqBackup(-1); });
        runBlock("anime", static_cast<int>(k));
        std::string backup;
        onScenario([&] {
            FCString text;
            chara(3).getBodySeqBackup(text, false);
            backup = text.getText();
        });
        EXPECT_EQ(backup, cases[k].backup) << cases[k].record;
    }
}

}  // namespace
