// LOCALPOSCORRECT run by the executor: its operations read back from the
// corrector's text, and operation 3 moving exactly the characters on stage
// whose entry matches (any body or their own), by the entry's position
// plus the global offset, or by the offset alone for an entry without a
// position.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "commands/tests/CommandsTestSupport.h"
#include "message/PelorinAdvCharacter.h"
#include "surface/FCVSurface.h"
#include "surface/UxGyuImage.h"

using exec_test::ExecTestPelorin;

namespace {

using LocalPosChara = PelorinAdvCharacter;
constexpr int kLocalPosAny = LocalPosCorrector::kNoValue;

class LocalPosCorrectCommand : public commands_test::CommandsFixture {
protected:
    LocalPosCorrectCommand() {
        PelorinCharacterManager* m = characters();
        EXPECT_NE(m, nullptr);
        if (m == nullptr) return;
        onScenario([&] {
            m->create(exec_->view(), &exec_->asyncSubsystem(), 12, 6, 24, 5, 2);
            m->setBlockIdMode(1);
            m->prepareBlockId(5);
            for (int id = 0; id < 12; ++id) {
                m->chara(id)->create(id, 2, exec_.get());
                m->chara(id)->setDataFolder("U:\\res\\g\\ch\\");
            }
        });
    }

    // Character id on stage with the body at the position code, its
    // picture a 40 x 80 block.
    void stage(int id, int body, int pos) {
        char folder[32];
        char file[64];
        std::snprintf(folder, sizeof folder, "res/g/ch/%04d0000/", id);
        std::snprintf(file, sizeof file, "U:\\res\\g\\ch\\%04d0000\\%04d%04dP000.gyu", id, id, body);
        std::filesystem::create_directories(drive_.hostPath(folder));
        FCVSurface picture(40, 80, 0);
        picture.setPaletteEntry(1, 0x40, 0x80, 0xC0);
        picture.fill(1, nullptr);
        ASSERT_TRUE(UxGyuImage::saveSurface8(&picture, nullptr, file, 0, 0, nullptr));
        onScenario([&] {
            LocalPosChara* c = characters()->chara(id);
            c->setBody(body, 1, 0, 0, nullptr, 1, 0, 0, 2, -1);
            c->enterB(body, 0, pos, LocalPosChara::kEffectImmediate);
            ASSERT_TRUE(c->isEnter()) << id;
        });
    }
    std::pair<int, int> placeOf(int id) {
        std::pair<int, int> at;
        onScenario([&] { at = {characters()->chara(id)->x(), characters()->chara(id)->y()}; });
        return at;
    }
    // How far each staged character moved while the script ran.
    std::map<int, std::pair<int, int>> movesOf(const std::string& script, std::initializer_list<int> ids) {
        std::map<int, std::pair<int, int>> before;
        for (int id : ids) before[id] = placeOf(id);
        runScript("localpos", script);
        std::map<int, std::pair<int, int>> moved;
        for (int id : ids) moved[id] = {placeOf(id).first - before[id].first, placeOf(id).second - before[id].second};
        return moved;
    }
    // The corrector's text as the last COMMENT saw it.
    std::string seenText;
    void noteCorrectorAtComment() {
        exec_->onTrace = [this](ExecTestPelorin& system, const CMD_DATA&) {
            FCString text;
            system.localPosCorrector().toString(text);
            seenText = text.getText();
        };
    }
};

TEST_F(LocalPosCorrectCommand, ApplyMovesOnlyTheCharactersWhoseEntryMatches) {
    stage(4, 0, 3);
    stage(5, 1, 7);
    stage(6, 0, 11);
    stage(7, 0, 15);
    stage(8, 0, 17);
    // Character 7's entry carries only an attention point.
    exec_->onTrace = [](ExecTestPelorin& system, const CMD_DATA&) {
        system.localPosCorrector().setAttention(7, kLocalPosAny, 1, 1);
    };
    const auto moved = movesOf("LOCALPOSCORRECT 1 -12345 0 7 9\n"     // the global offset
                               "LOCALPOSCORRECT 1 4 -12345 10 -4\n"   // any body of 4
                               "LOCALPOSCORRECT 1 5 1 3 3\n"          // 5's own body
                               "LOCALPOSCORRECT 1 6 1 50 50\n"        // a body 6 does not wear
                               "COMMENT\n"
                               "LOCALPOSCORRECT 3\n",
                               {4, 5, 6, 7, 8});
    EXPECT_EQ(moved.at(4), std::make_pair(17, 5));
    EXPECT_EQ(moved.at(5), std::make_pair(10, 12));
    EXPECT_EQ(moved.at(6), std::make_pair(0, 0)) << "no entry of its body: not even the offset";
    EXPECT_EQ(moved.at(7), std::make_pair(7, 9)) << "an attention entry: the offset alone";
    EXPECT_EQ(moved.at(8), std::make_pair(0, 0)) << "no entry";
}

TEST_F(LocalPosCorrectCommand, OperationsReadBackFromTheText) {
    noteCorrectorAtComment();
    const std::pair<const char*, const char*> cases[] = {
        {"LOCALPOSCORRECT 1 -12345 3 5 6\n", "0,0,5,6"},
        {"LOCALPOSCORRECT 1 4 0 1 1\nLOCALPOSCORRECT 1 4 2 2 2\nLOCALPOSCORRECT 1 4 0 3 3\n",
         "2,0,0,0;1,4,0,3,3,-12345,-12345;1,4,2,2,2,-12345,-12345"},
        {"LOCALPOSCORRECT 1 4 -12345 1 1\nLOCALPOSCORRECT 1 4 2 2 2\nLOCALPOSCORRECT 2 4 2\n"
         "LOCALPOSCORRECT 2 4 0\n",
         "1,0,0,0;1,4,-12345,1,1,-12345,-12345"},
        {"LOCALPOSCORRECT 1 -12345 0 4 4\nLOCALPOSCORRECT 1 4 2 2 2\nLOCALPOSCORRECT 0\n", "0,0,0,0"},
        {"LOCALPOSCORRECT 1 4 2 2 2\nLOCALPOSCORRECT 4 4 2\nLOCALPOSCORRECT -1 4 2\n",
         "1,0,0,0;1,4,2,2,2,-12345,-12345"},
    };
    std::vector<std::string> scripts;
    for (const auto& c : cases) scripts.push_back(std::string(c.first) + "COMMENT\n");
    assembleBlocks("localpos", scripts);
    for (std::size_t k = 0; k < scripts.size(); ++k) {
        seenText.clear();
        runBlock("localpos", static_cast<int>(k));
        EXPECT_EQ(seenText, cases[k].second) << cases[k].first;
    }
}

TEST_F(LocalPosCorrectCommand, ApplyWithOnlyTheOffsetMovesNobody) {
    stage(4, 0, 3);
    const auto moved = movesOf("LOCALPOSCORRECT 1 -12345 0 7 9\nLOCALPOSCORRECT 3\n", {4});
    EXPECT_EQ(moved.at(4), std::make_pair(0, 0));
}

}  // namespace
