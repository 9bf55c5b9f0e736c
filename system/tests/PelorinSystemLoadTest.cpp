// The system object's scenario loader: the golden files that
// kbq_golden.py writes from the format's layout, includes from the game's
// folder, scenarios loaded in turn, the load errors in their boxes, and
// short, damaged and memory-starved loads, which load nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/Diagnostic.h"
#include "foundation/FCResource.h"
#include "foundation/UxMemoryReader.h"
#include "host/HostRequests.h"
#include "platform/controls/MessageBox.h"
#include "platform/system/Resources.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ScopedAllocationFailure.h"
#include "system/KbqKeys.h"
#include "system/tests/KbqTestSupport.h"

using namespace kbq_test;
using platform::testing::messageBoxScript;

namespace {

// "ファイルの種類が違います" and the other box texts, in UTF-8.
constexpr char kLoadNotKbqText[] = "ファイルの種類が違います";
// Handed to the box script with each expected box, so a box under another caption does not match.
constexpr char kLoadCaption[] = "Vantrel - ERROR";

// Binary mode keeps the line ends as written, for an exact comparison. A file that cannot be
// opened reads as an empty text, which then fails against any scenario that has lines.
std::string loadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PelorinSystemLoad : public PelorinLoadFixture {
protected:
    // kbq_golden.py's game and scenario files in the game folder.
    void writeGoldenGame() {
        // The script writes straight into the host folder behind the game drive. The paths are in
        // single quotes for the shell, and the engine key is passed as a decimal number.
        const std::string command = "python3 '" SYSTEM_TESTS_DIR "/kbq_golden.py' files '" + drive_.hostPath("game") +
                                    "' " + std::to_string(KbqKeys::kEngineScenarioKey);
        // An assertion in this helper ends only the helper; the calling test is marked as failed
        // but runs on.
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string bmp = drive_.readFile("game/key152.bmp");
        // The next step skips 14 bytes, which would run past the end of a shorter file.
        ASSERT_GT(bmp.size(), 14u);
        // A bitmap resource holds no file header, so the 14 bytes of BITMAPFILEHEADER are dropped
        // and the resource starts at the info header.
        pf::addResource(getProcessModule(), pf::RT_BITMAP, KbqKeys::kKeyPictureId,
                        std::vector<pf::BYTE>(bmp.begin() + 14, bmp.end()));
    }
    // The resources belong to the module, not to the fixture, and would otherwise still be there
    // for the next test.
    ~PelorinSystemLoad() override { pf::removeResources(getProcessModule()); }

    std::string expected(const std::string& name) { return loadFileText(drive_.hostPath("game/kbq/" + name)); }

    // Checks the count and the pointer, so that a failed load leaves neither old records nor an
    // array behind a count of 0.
    void expectNothingLoaded() {
        EXPECT_EQ(pelorin_->getRecordCount(), 0);
        EXPECT_EQ(pelorin_->getRecords(), nullptr);
    }
};

TEST_F(PelorinSystemLoad, GoldenFilesLoadAsWritten) {
    writeGoldenGame();
    makePelorin();
    ASSERT_NE(pelorin_->getScenarioKey(), 0u);
    for (const char* name : {"v0", "v1", "v2", "big", "odd", "$sys"}) {
        const std::string path = std::string("kbq\\") + name + ".kbq";
        ASSERT_TRUE(load(path)) << name;
        EXPECT_EQ(loadedLines(*pelorin_), expected(std::string(name) + ".expect")) << name;
        EXPECT_EQ(pelorin_->getKbqVersion(), 3) << name;
        EXPECT_STREQ(pelorin_->getCurrentScenarioName().getText(), (std::string(name) + ".kbq").c_str());
        onScenario([&] { EXPECT_STREQ(pelorin_->treg(PelorinSystem::kTregScenarioPath).getText(), path.c_str()); });
        // A record's index is its place in the whole array; asserted, so that one wrong record
        // does not give a failure for each one after it.
        for (int i = 0; i < pelorin_->getRecordCount(); ++i) ASSERT_EQ(pelorin_->getRecords()[i].index, i);
    }
    // The file by its name alone, deciphered: the body of odd.kbq reads
    // again, up to its last three bytes, which stay plain.
    KbqBuffer odd = pelorin_->loadKbqName("odd", 0);
    // 291 is 72 words of four bytes and three bytes over, which matches the plain tail mentioned
    // above.
    ASSERT_EQ(odd.size(), 291u);
    UxMemoryReader cursor(odd.data(), odd.size());
    KbqHeader header;
    ASSERT_TRUE(header.parse(cursor));
    pf::DWORD code = 0;
    CMD_DATA record;
    // The command word comes first and is handed to read(), which takes the rest of the record
    // from the same cursor; the && keeps read() from running on a missing word.
    ASSERT_TRUE(cursor.readWords(&code, 1) && record.read(0, code, cursor));
    EXPECT_EQ(record.commandId(), 74);
    EXPECT_STREQ(record.strings[0].getText(), "ab");
    // A name without a file gives an empty buffer.
    EXPECT_FALSE(pelorin_->loadKbqName("none", 0));
    // Flag bit 0 reads a file of the game's key with the engine's: its body
    // is then no scenario of this game.
    messageBoxScript().expect(pf::IDOK, kLoadCaption, kLoadNotKbqText);
    EXPECT_FALSE(load("kbq\\odd.kbq", KbqKeys::kUseEngineKey));
    // The last golden file was still loaded before this attempt, so the check also shows that a
    // failed load drops the earlier scenario.
    expectNothingLoaded();
}

// Scenarios loaded one after another into one system object, larger and
// smaller in turn: each reads as written, and every slot past a record's
// counts is empty, whatever the scenario before held there.
TEST_F(PelorinSystemLoad, ScenariosLoadedInTurnReadAsWritten) {
    writeGoldenGame();
    makePelorin();
    // The order puts smaller scenarios after larger ones, where leftovers would show, and ends
    // with the same file twice in a row.
    for (const char* name : {"$sys", "odd", "big", "v1", "odd", "big", "big"}) {
        ASSERT_TRUE(load(std::string("kbq\\") + name + ".kbq")) << name;
        EXPECT_EQ(loadedLines(*pelorin_), expected(std::string(name) + ".expect")) << name;
        for (int i = 0; i < pelorin_->getRecordCount(); ++i) {
            const CMD_DATA& record = pelorin_->getRecords()[i];
            ASSERT_EQ(record.index, i) << name;
            // The previous round set the positions to other values, so a 0 here means that the
            // load reset them.
            EXPECT_EQ(record.position, 0) << name << " record " << i;
            // Slots past the counts would not show in loadedLines if it prints only the counted
            // ones, so they are looked at directly.
            for (int k = record.intCount(); k < CMD_DATA::kIntSlots; ++k)
                EXPECT_EQ(record.ints[k], 0) << name << " record " << i << " int " << k;
            for (int k = record.stringCount(); k < CMD_DATA::kStringSlots; ++k)
                EXPECT_TRUE(record.strings[k].isEmpty()) << name << " record " << i << " text " << k;
        }
        // The executor marks the records it runs.
        for (int i = 0; i < pelorin_->getRecordCount(); ++i) pelorin_->getRecords()[i].position = i;
    }
}

TEST_F(PelorinSystemLoad, IncludesComeFromTheGameFolder) {
    writeGoldenGame();
    // A decoy in the folder current at load time.
    drive_.writeFile("decoy/kbq/inca.kbq", asText(kbqFile(1, {{6, 0, {-1}, {"decoy"}}})));
    makePelorin();
    // Changed only after makePelorin, so the game folder is already settled. An include looked up
    // from the current folder would now find the decoy and load its "decoy" record.
    pf::SetCurrentDirectoryA("U:\\decoy");
    ASSERT_TRUE(load("kbq\\main.kbq"));
    EXPECT_EQ(loadedLines(*pelorin_), expected("main.all.expect"));
    // A list of 300 bytes is read to its 254th: the last name is cut
    // there (the cut name's file loads), the empty ones add nothing.
    ASSERT_TRUE(load("kbq\\longlist.kbq"));
    EXPECT_EQ(loadedLines(*pelorin_), expected("longlist.all.expect"));
    // The load must leave the game folder alone, although the current folder is another one.
    EXPECT_STREQ(pelorin_->getGameFolder().getText(), "U:\\game\\");
}

TEST_F(PelorinSystemLoad, LoadErrorsShowTheirBoxAndLoadNothing) {
    makePelorin();
    const std::vector<RecordSpec> one = {{5, 0, {1}, {}}};
    writeGameFile("kbq/good.kbq", kbqFile(1, one));
    std::vector<unsigned char> wrong = kbqFile(1, one);
    // One byte changed near the start is enough for the file to be refused as no KBQ.
    wrong[3] = 'X';
    writeGameFile("kbq/wrong.kbq", wrong);
    // Version 4 is refused with a box of its own, which asks for a newer program instead of
    // calling the file damaged.
    writeGameFile("kbq/new.kbq", kbqFile(4, one));
    writeGameFile("kbq/inc.kbq", kbqFile(1, one));
    // The first include exists and the second does not, so the load fails after part of the list
    // could be found, and must still leave nothing.
    writeGameFile("kbq/lacking.kbq", kbqFile(1, one, "inc,nowhere"));
    struct Case {
        const char* path;
        const char* text;
    };
    const Case cases[] = {
        {"kbq\\none.kbq", "ファイルが存在しません\nkbq\\none.kbq"},
        // A missing include fails the load, naming the include.
        {"kbq\\lacking.kbq", "ファイルが存在しません\nkbq\\nowhere.kbq"},
        {"kbq\\wrong.kbq", "ファイルの種類が違います\nkbq\\wrong.kbqは、KBQではありません。"},
        {"kbq\\new.kbq", "最新のVantrelをご利用ください\nシナリオ(KBQ)を認識できない可能性があるためロードを中止します。"},
    };
    for (const Case& c : cases) {
        // Loads a good scenario first, so that the failing load has a record to throw away; with
        // nothing loaded the check below would prove little.
        ASSERT_TRUE(load("kbq\\good.kbq"));
        ASSERT_EQ(pelorin_->getRecordCount(), 1);
        // Only the caption is given here, as the full text is compared below against the box that
        // was shown.
        messageBoxScript().expect(pf::IDOK, kLoadCaption);
        EXPECT_FALSE(load(c.path)) << c.path;
        expectNothingLoaded();
        const auto shown = messageBoxScript().shown();
        ASSERT_EQ(shown.size(), 1u) << c.path;
        EXPECT_EQ(shown[0].textUtf8, std::string(c.text)) << c.path;
        EXPECT_EQ(shown[0].style, pf::MB_SETFOREGROUND | pf::MB_TASKMODAL);
        // Starts the script's list afresh, so that the next case again counts exactly one box.
        messageBoxScript().beginTest();
    }
}

TEST_F(PelorinSystemLoad, ShortFilesAreNotLoaded) {
    makePelorin();
    const std::vector<unsigned char> two = kbqFile(1, {{28, 0, {1, 2}, {"one"}}, {6, 2, {3}, {"two", "end"}}});
    struct Named {
        std::string what;
        std::vector<unsigned char> bytes;
    };
    std::vector<Named> cases;
    // Takes every proper prefix, from the empty file to the one that lacks only its last byte.
    // Each must be refused, wherever the cut falls: in the header, a number or a string.
    for (std::size_t cut = 0; cut < two.size(); ++cut)
        cases.push_back({"cut at " + std::to_string(cut), std::vector<unsigned char>(two.begin(), two.begin() + static_cast<long>(cut))});
    // The header promises 5 records and the body has 3, so the reader runs out of bytes at the
    // fourth.
    cases.push_back({"count 5 for 3 records", kbqFile(0, {{2, 0, {}, {}}, {2, 0, {}, {}}, {2, 0, {1}, {}}}, "", 5)});
    std::vector<unsigned char> open = kbqFile(0, {{28, 0, {}, {"unterminated"}}});
    // Removes the last byte, the one that ends the string, so the string runs up to the end of the
    // file.
    open.pop_back();
    cases.push_back({"unterminated last string", open});
    std::vector<unsigned char> tiny = kbqFile(3, {});
    tiny.resize(10);
    cases.push_back({"10-byte version 3 file", tiny});
    for (const Named& c : cases) {
        writeGameFile("kbq/short.kbq", c.bytes);
        // The box must be announced before the load, because it is answered while load() is still
        // running.
        messageBoxScript().expect(pf::IDOK, kLoadCaption, kLoadNotKbqText);
        EXPECT_FALSE(load("kbq\\short.kbq")) << c.what;
        expectNothingLoaded();
        const auto shown = messageBoxScript().shown();
        ASSERT_EQ(shown.size(), 1u) << c.what;
        EXPECT_NE(shown[0].textUtf8.find("\nkbq\\short.kbq"), std::string::npos) << c.what;
        messageBoxScript().beginTest();
    }
    // The same bytes uncut do load, so it was the cuts that made the files above fail, not the
    // records themselves.
    writeGameFile("kbq/short.kbq", two);
    EXPECT_TRUE(load("kbq\\short.kbq"));
    EXPECT_EQ(pelorin_->getRecordCount(), 2);
}

TEST_F(PelorinSystemLoad, AnyFailedAllocationShowsOneBoxAtMost) {
    makePelorin();
    writeGameFile("kbq/good.kbq", kbqFile(1, {{28, 0, {1}, {"text"}}}));
    std::vector<std::string> boxes;
    // Replaces the box script for this test, since it cannot be known beforehand which allocation
    // leads to a box. The boxes are collected and answered with cancel.
    const pf::MessageBoxHandler previous = pf::setMessageBoxHandler([&](const pf::MessageBoxRecord& box) {
        boxes.push_back(box.text);
        return pf::IDCANCEL;
    });
    bool sawNoMemory = false;
    bool loaded = false;
    // Fails the first allocation, then the second and so on, until a load gets through because it
    // needs fewer than n. The limit of 200 ends the loop if that never happens.
    for (pf::DWORD n = 1; n < 200 && !loaded; ++n) {
        boxes.clear();
        onScenario([&] {
            // Lives only inside the lambda, so the checks after it allocate normally again.
            platform::testing::ScopedAllocationFailure failure(n);
            try {
                loaded = pelorin_->liteLoad("kbq\\good.kbq", 0);
            } catch (const Diagnostic&) {
            }
        });
        EXPECT_LE(boxes.size(), 1u) << n;
        // A box that names loadKbq comes from the loader itself, and in that case no record may be
        // left.
        if (boxes.size() == 1 && boxes[0].find("loadKbq") != std::string::npos) {
            sawNoMemory = true;
            EXPECT_EQ(pelorin_->getRecordCount(), 0);
        }
    }
    pf::setMessageBoxHandler(previous);
    // Without this the test could pass although no failure had ever reached the loader.
    EXPECT_TRUE(sawNoMemory);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(pelorin_->getRecordCount(), 1);
}

TEST_F(PelorinSystemLoad, DamagedFilesLoadWholeOrNotAtAll) {
    makePelorin();
    // One seed without includes and one with, in versions 0 and 2, so that damage can also hit the
    // include list.
    const std::vector<std::vector<unsigned char>> seeds = {
        kbqFile(0, {{5, 0, {1, 2}, {"a"}}, {2, 0, {}, {}}}),
        kbqFile(2, {{28, 3, {7}, {"\x82\xA0", "", "x"}}, {6, 0, {1, 2, 3}, {}}}, "inc"),
    };
    // The include itself stays whole; only the file that names it is damaged.
    writeGameFile("kbq/inc.kbq", kbqFile(1, {{2, 0, {9}, {}}}));
    const pf::MessageBoxHandler previous =
        pf::setMessageBoxHandler([](const pf::MessageBoxRecord&) { return pf::IDOK; });
    // The fixed seed gives the same 150 files on each run, so a failure can be repeated.
    std::mt19937 gen(1213);
    for (int i = 0; i < 150; ++i) {
        std::vector<unsigned char> bytes = seeds[gen() % seeds.size()];
        // One to three damages for each file.
        for (int d = 1 + static_cast<int>(gen() % 3); d > 0; --d) {
            // One time in three the file is cut to a length from 0 to its present size, so it
            // never grows; otherwise one byte is overwritten. A file already cut to nothing is
            // passed over, as the modulo would divide by zero.
            if (gen() % 3 == 0) bytes.resize(gen() % (bytes.size() + 1));
            else if (!bytes.empty()) bytes[gen() % bytes.size()] = static_cast<unsigned char>(gen());
        }
        writeGameFile("kbq/damaged.kbq", bytes);
        // Both outcomes are allowed, since a changed byte may still give a readable scenario. What
        // is not allowed is a failed load with records or a loaded one with wrong indexes.
        if (!load("kbq\\damaged.kbq")) {
            EXPECT_EQ(pelorin_->getRecordCount(), 0);
            continue;
        }
        for (int r = 0; r < pelorin_->getRecordCount(); ++r) ASSERT_EQ(pelorin_->getRecords()[r].index, r);
    }
    pf::setMessageBoxHandler(previous);
}

TEST_F(PelorinSystemLoad, TraceBitsTellTheHostWindow) {
    makePelorin();
    writeGameFile("kbq/good.kbq", kbqFile(1, {{2, 0, {}, {}}}));
    // The mask 0x10001 takes bits 0 and 16. Modes 0x1 and 0x10000 each bring one request, while
    // 0x2 has neither bit and brings none.
    for (std::uint32_t mode : {0x0u, 0x1u, 0x10000u, 0x2u}) {
        // The requests seen in the earlier rounds would otherwise be added to this count.
        host_.clearSeen();
        pelorin_->setLiteDebugMode(mode);
        ASSERT_TRUE(load("kbq\\good.kbq"));
        EXPECT_EQ(host_.count(HostRequests::kHostRequest), (mode & 0x10001u) != 0 ? 1 : 0) << mode;
    }
}

TEST_F(PelorinSystemLoad, TitleEntryByNameWithoutExtension) {
    makePelorin();
    struct Case {
        const char* path;
        bool title;
    };
    // The name is compared without regard to case, after the folder and the last extension are
    // taken off: title.x.kbq leaves title.x and does not match, and a folder called title does not
    // count.
    const Case cases[] = {{"kbq\\title.kbq", true},   {"kbq\\TITLE.KBQ", true}, {"title", true},
                          {"kbq\\titles.kbq", false}, {"title\\exit.kbq", false}, {"kbq\\title.x.kbq", false}};
    for (const Case& c : cases) EXPECT_EQ(pelorin_->isTitleEntry(c.path), c.title) << c.path;
    // Loading the title entry's file brings the cameras of the save.
    writeGameFile("kbq/title.kbq", kbqFile(1, {{2, 0, {}, {}}}));
    EXPECT_TRUE(load("kbq\\title.kbq"));
}

}  // namespace
