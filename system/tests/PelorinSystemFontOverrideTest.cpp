// The player's font overrides and message colours: the message file written
// as python3 writes it (byte for byte, other keys kept), read back, its
// damaged forms read safely; the colour sections read into the message
// areas; the override map edited one entry and a list at a time, with the
// font chooser answered by the test and the sample print area.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/FCSCObjects.h"
#include "host/tests/ShellCommands.h"
#include "message/PelorinMessageParam.h"
#include "platform/controls/Choosers.h"
#include "platform/files/FileOps.h"
#include "platform/testing/DialogScript.h"
#include "system/tests/KbqTestSupport.h"
#include "viewport/FCPrintArea.h"

namespace {

// Chooses the face (true) or cancels (null) for the object's life.
class FontOverrideChooser {
public:
    // The lambda captures the pointer, not the text, so the face must outlive the object; the
    // literals in the tables do. The handler in force before is kept for the destructor.
    explicit FontOverrideChooser(const char* face)
        : previous_(pf::setFontChooserHandler([face](pf::CHOOSEFONTA& request) {
              // False is the chooser's cancel, and the face name in the request is then left as it
              // came.
              if (face == nullptr) return false;
              std::strcpy(request.lpLogFont->lfFaceName, face);
              return true;
          })) {}
    ~FontOverrideChooser() { pf::setFontChooserHandler(previous_); }
    // A copy would hold the same previous handler and put it back a second time when it dies,
    // possibly over a handler installed since.
    FontOverrideChooser(const FontOverrideChooser&) = delete;
    FontOverrideChooser& operator=(const FontOverrideChooser&) = delete;

private:
    pf::FontChooserHandler previous_;
};

// Every test starts with a fresh system and drive, and reads the system's maps as text, so that
// one comparison covers entries, values and order together.
class PelorinFontOverride : public kbq_test::PelorinLoadFixture {
protected:
    PelorinFontOverride() {
        makePelorin();
        FCString folder;
        onScenario([&] { pelorin_->getFolder(UxAdvSystem::kFolderUserData, folder, -1, -1); });
        EXPECT_STREQ(folder.getText(), "U:\\") << "the files below are the drive's";
    }

    // Gives each entry as "from>to " in the map's own order, so two entries read "A>B C>IPAMincho
    // " with a blank at the end; an empty map gives an empty string.
    std::string mapText() {
        std::string text;
        onScenario([&] {
            for (const auto& [from, to] : pelorin_->fontOverrideMap())
                text += std::string(from.getText()) + ">" + to.getText() + " ";
        });
        return text;
    }
    // The local font parameters as "id:flags:11 fields" lines.
    std::string lfpText() {
        std::string text;
        onScenario([&] {
            for (const auto& [id, p] : pelorin_->localFontParams()) {
                // The key and the record's own id are both printed, so a record filed under a
                // wrong key shows up as a difference.
                text += std::to_string(id) + ":" + std::to_string(p.flags) + ":" + std::to_string(p.id);
                // Message colours come first, then the name's, five numbers each, which with the
                // id makes the 11 fields. An unset colour prints as 4294967295 because the colours
                // are unsigned, while the shadow offsets keep their sign.
                for (const auto* set : {&p.message, &p.name})
                    text += "," + std::to_string(set->text) + "," + std::to_string(set->edge) + "," +
                            std::to_string(set->shadow) + "," + std::to_string(set->shadowX) + "," +
                            std::to_string(set->shadowY);
                text += "\n";
            }
        });
        return text;
    }
    // Replaces the whole file, then loads with a null path, which stands for message.user.zpw in
    // the user folder. The answer is the load's own, so a caller can tell a damaged file from a
    // missing one.
    bool loadMessageFile(const std::string& text) {
        drive_.writeFile("message.user.zpw", text);
        bool loaded = false;
        onScenario([&] { loaded = pelorin_->loadLfp(nullptr); });
        return loaded;
    }
};

TEST_F(PelorinFontOverride, TheMessageFileIsWrittenAsPythonWritesItAndReadsBack) {
    // The old record of id 9 must vanish, as MESOVER is rewritten from the map, while the two
    // foreign keys must survive. Their order in the file is not the sorted one, so the save has to
    // sort: Another, the CS_ keys, MESOVER, zOther.
    drive_.writeFile("message.user.zpw", "MESOVER=1;9,1,2,3,4,5,6,7,8,9,10\nzOther=kept\nAnother=also\n");
    onScenario([&] {
        pelorin_->prepareMessageArea(3)->setColorSection(1, 0x00ff0000, 0);
        pelorin_->prepareMessageArea(3)->setColorSection(7, 0x12345678, 0xfedcba98);
        // Area 1 gets no colours, yet all seven of its sections are expected in the file as
        // 0x00000000,0x00000000. It is prepared after area 3 but its lines come first.
        pelorin_->prepareMessageArea(1);
        LocalFontParam a;
        a.id = 5;
        // The name half of this record is never set: it must come out as three times 4294967295
        // with offsets 0,0.
        a.setColors(LocalFontParam::kMessage, 255, LocalFontParam::kUnset, LocalFontParam::kUnset, 0, 0);
        LocalFontParam b;
        b.id = 2;
        b.setColors(LocalFontParam::kMessage, 0x112233, 0x445566, 0x778899, -3, 4);
        b.setColors(LocalFontParam::kName, 0, LocalFontParam::kUnset, 7, 2, -1);
        // Id 5 goes in before id 2; both the file and the map's text list 2 first, so the order is
        // by id and not by insertion.
        pelorin_->setLocalFontParam(a);
        pelorin_->setLocalFontParam(b);
        EXPECT_TRUE(pelorin_->saveLfp(nullptr));
    });
    // Python builds the expected file from the same values, independently of the C++ writer.
    // Fields 0, 1, 2, 5, 6 and 7 are colours and are masked to 32 bits, so -1 becomes 4294967295;
    // the offsets stay signed, so -3 stays -3. The raw string hands \n to python unchanged, and
    // the script must contain no single quote because the shell quotes it with them.
    const std::string expected = host::test::commandOutput(R"(python3 -c '
recs = {5: (255, -1, -1, 0, 0, -1, -1, -1, 0, 0), 2: (0x112233, 0x445566, 0x778899, -3, 4, 0, -1, 7, 2, -1)}
def field(i, v):
    return str(v & 0xffffffff) if i in (0, 1, 2, 5, 6, 7) else str(v)
mes = str(len(recs)) + "".join(";" + str(k) + "," + ",".join(field(i, v) for i, v in enumerate(r)) for k, r in sorted(recs.items()))
cs = {(3, 1): (0x00ff0000, 0), (3, 7): (0x12345678, 0xfedcba98)}
keys = {"MESOVER": mes, "zOther": "kept", "Another": "also"}
for area in (3, 1):
    for i in range(1, 8):
        c, e = cs.get((area, i), (0, 0))
        keys["CS_%d_%d" % (area, i)] = "0x%08x,0x%08x" % (c, e)
print("".join(k + "=" + keys[k] + "\n" for k in sorted(keys, key=lambda k: k.encode())), end="")
')");
    // These two checks stop the test if python3 could not run or printed something else, before an
    // empty or wrong expectation is compared with the file.
    ASSERT_NE(expected.find("CS_3_1=0x00ff0000,0x00000000\n"), std::string::npos) << expected;
    ASSERT_NE(expected.find("4294967295"), std::string::npos) << expected;
    EXPECT_EQ(drive_.readFile("message.user.zpw"), expected);

    // Taken before the reload, so the comparison after it shows that writing and reading lose
    // nothing, the flags included.
    const std::string saved = lfpText();
    onScenario([&] { EXPECT_TRUE(pelorin_->loadLfp(nullptr)); });
    EXPECT_EQ(lfpText(), saved);
    // The literal guards against both texts being wrong in the same way. 0x112233 is 1122867 in
    // decimal; the flags 515 are 0x203, three bits set, while id 5 with nothing but a text colour
    // has 0.
    EXPECT_EQ(saved, "2:515:2,1122867,4478310,7833753,-3,4,0,4294967295,7,2,-1\n"
                     "5:0:5,255,4294967295,4294967295,0,0,4294967295,4294967295,4294967295,0,0\n");

    // An empty map is written as "0".
    onScenario([&] {
        // Loading a file that does not exist is used here to empty the map; its false answer is
        // expected and not checked.
        pelorin_->loadLfp("U:\\none.zpw");
        EXPECT_TRUE(pelorin_->saveLfp("U:\\empty.zpw"));
    });
    // Only the MESOVER line is looked for, so the check does not depend on which other keys the
    // save writes.
    EXPECT_NE(drive_.readFile("empty.zpw").find("MESOVER=0\n"), std::string::npos);
}

TEST_F(PelorinFontOverride, DamagedOrHugeCountsReadOnlyTheRecordsPresent) {
    const std::string area5 = "5:0:5,255,4294967295,4294967295,0,0,4294967295,4294967295,4294967295,0,0\n";
    // A record needs all 11 fields: "7,1,2" and the one with ten are dropped. Blanks and empty
    // pieces are passed over, so "5, 255,  -1,,-1" reads as 5, 255, -1, -1. A negative count reads
    // no record at all, even with a good one behind it.
    const struct {
        const char* text;
        std::string loaded;
    } cases[] = {
        {"MESOVER=0\n", ""},
        {"OTHER=1\n", ""},
        {"MESOVER=1;5,255,-1,-1,0,0,4294967295,4294967295,4294967295,0,0\n", area5},
        {"MESOVER=1;;;5, 255,  -1,,-1,0,0,-1,-1,-1,0,0;\n", area5},
        // The first record of an id stays.
        {"MESOVER=2;5,255,-1,-1,0,0,-1,-1,-1,0,0;5,1,1,1,1,1,1,1,1,1,1\n", area5},
        // A count far beyond the records, and short records skipped.
        {"MESOVER=1000000000;7,1,2;5,255,-1,-1,0,0,-1,-1,-1,0,0;x\n", area5},
        {"MESOVER=-4;5,255,-1,-1,0,0,-1,-1,-1,0,0\n", ""},
        {"MESOVER=1;5,255,-1,-1,0,0,-1,-1,-1,0\n", ""},
    };
    // The cases run on one system, so an empty result after a filled one, as for the count -4,
    // also shows that a load replaces the map instead of adding to it. Damage never makes the load
    // fail: each case answers true.
    for (const auto& c : cases) {
        EXPECT_TRUE(loadMessageFile(c.text)) << c.text;
        EXPECT_EQ(lfpText(), c.loaded) << c.text;
    }
    pf::DeleteFileA("U:\\message.user.zpw");
    onScenario([&] { EXPECT_FALSE(pelorin_->loadLfp(nullptr)); });
    EXPECT_EQ(lfpText(), "") << "a missing file leaves the map empty";
}

TEST_F(PelorinFontOverride, ColourSectionsOfTheDefinedAreas) {
    // Section 2 has a blank after its comma, and section 7 mixes decimal 16 with hex 0x10, which
    // are the same number. Section 8 lies beyond the seven that are saved, and area 4 is never
    // prepared; neither keeps the load from succeeding.
    drive_.writeFile("message.user.zpw",
                     "CS_3_2=0x00112233, 0x00445566\nCS_3_8=0x1,0x2\nCS_4_1=0x7,0x8\nCS_3_7=16,0x10\n");
    onScenario([&] {
        EXPECT_FALSE(pelorin_->loadColorSection(nullptr)) << "no area defined";
        PelorinMessageParam* area = pelorin_->prepareMessageArea(3);
        // Section 1 is not in the file, so these colours must still be there after the load.
        area->setColorSection(1, 0xAA, 0xBB);
        EXPECT_TRUE(pelorin_->loadColorSection(nullptr));
        const struct {
            int section;
            pf::ULONG color;
            pf::ULONG edge;
        } sections[] = {{1, 0xAA, 0xBB}, {2, 0x112233, 0x445566}, {7, 16, 16}};
        for (const auto& s : sections) {
            // Reset for each section, so a value left from the one before cannot pass for an
            // answer.
            pf::ULONG color = 0;
            pf::ULONG edge = 0;
            area->getColorSection(s.section, color, edge);
            EXPECT_EQ(color, s.color) << s.section;
            EXPECT_EQ(edge, s.edge) << s.section;
        }
        // An area is defined by now, so this false can only come from the missing file.
        EXPECT_FALSE(pelorin_->loadColorSection("U:\\missing.zpw"));
    });
}

TEST_F(PelorinFontOverride, OneEntryAndListEdits) {
    // The word "default" in the lists below stands for this name, which is why one of them yields
    // "MS Gothic>T".
    onScenario([&] { pelorin_->setDefaultFontName(0, 0, "MS Gothic"); });
    // The rows share one map and depend on their order. Type 0 sets and answers 0, or removes and
    // answers 1 when the new name is empty; type 1 removes and answers 1. A source of "*" or
    // nothing changes nothing and answers -1. Types 2 and 7 empty the map and answer their own
    // number.
    const struct {
        int type;
        const char* from;
        const char* to;
        const char* chosen;  // the chooser's answer, null: cancelled
        int result;
        const char* out;
        const char* map;
    } cases[] = {
        {0, "A", "B", nullptr, 0, "B", "A>B "},
        {0, "*", "B", nullptr, -1, "", "A>B "},
        {0, "", "B", nullptr, -1, "", "A>B "},
        {0, "C", "*", "IPAMincho", 0, "IPAMincho", "A>B C>IPAMincho "},
        {0, "D", "*", nullptr, -1, "", "A>B C>IPAMincho "},
        {0, "C", "", nullptr, 1, "", "A>B "},
        {1, "*", "", nullptr, -1, "", "A>B "},
        {1, "A", "x", nullptr, 1, "", ""},
        {0, "A", "B", nullptr, 0, "B", "A>B "},
        {2, "", "", nullptr, 2, "", ""},
        {7, "A", "B", nullptr, 7, "", ""},
    };
    for (const auto& c : cases) {
        // Lives for one row only. It matters where the new name is "*": the chosen face takes its
        // place, and a cancel gives -1 and leaves the map alone.
        FontOverrideChooser chooser(c.chosen);
        int result = 0;
        // Starts with a text that no row expects, so an output left untouched differs from one
        // that was emptied.
        FCString out("before");
        onScenario([&] { result = pelorin_->setOverrideFontName(c.type, c.from, c.to, out); });
        EXPECT_EQ(result, c.result) << c.from << " " << c.to;
        EXPECT_STREQ(out.getText(), c.out) << c.from << " " << c.to;
        EXPECT_EQ(mapText(), c.map) << c.from << " " << c.to;
    }

    // These rows go on from the map the last single edit emptied. A leading number says how many
    // sources precede the new name: "2,A,B,C;" maps A and B to C. Without a number there is one
    // source. A leading blank is dropped but a trailing one belongs to the name, hence "D ". In
    // "3,*,,default,T" only the default name counts, and a number beyond the names given changes
    // nothing.
    const struct {
        int type;
        const char* spec;
        const char* chosen;
        const char* map;
    } lists[] = {
        {0, "2,A,B,C;", nullptr, "A>C B>C "},
        {0, " D ,E", nullptr, "A>C B>C D >E "},
        {1, "2,A,D ;", nullptr, "B>C "},
        {0, "3,*,,default,T", nullptr, "B>C MS Gothic>T "},
        {0, "1,F,*", "IPAGothic", "B>C F>IPAGothic MS Gothic>T "},
        {0, "1,G,*", nullptr, "B>C F>IPAGothic MS Gothic>T "},
        {0, "1,B,", nullptr, "F>IPAGothic MS Gothic>T "},
        {0, "1000000000,H,I", nullptr, "F>IPAGothic MS Gothic>T "},
        {2, "1,x,y", nullptr, ""},
    };
    for (const auto& c : lists) {
        FontOverrideChooser chooser(c.chosen);
        // This form hands back no result, so the map alone is checked.
        onScenario([&] { pelorin_->setOverrideFontName(c.type, c.spec); });
        EXPECT_EQ(mapText(), c.map) << c.spec;
    }
}

TEST_F(PelorinFontOverride, TheSamplePrintAreaShowsTheFace) {
    FCPrintArea* area = nullptr;
    onScenario([&] {
        // A failed ASSERT leaves only this lambda, not the test; the checks after the block would
        // still run.
        ASSERT_NE(scenario_->create("pa", FCSCType::kPrintArea, 0, 0, 0, 0, 0, 0, 0), nullptr);
        area = scenario_->getPrintArea("pa");
        area->setFont(-1, -1, -1, -1, -1, "Old");
        pelorin_->setOverrideFontName(1, "1,A;pa");
        EXPECT_STREQ(area->getFont().getFaceName(), "Old") << "a removal only clears it";
        // The part after the semicolon names the print area for the sample. Two sources are given,
        // but the default name is not set in this test, so A alone gets a replacement.
        pelorin_->setOverrideFontName(0, "2,A,default,T;pa");
        EXPECT_STREQ(area->getFont().getFaceName(), "T");
        // No print area has this name, yet the override itself is made: the final map holds A>U
        // while "pa" still shows T.
        pelorin_->setOverrideFontName(0, "1,A,U;nothing");
        pelorin_->setOverrideFontName(0, "*,U;pa");
        EXPECT_STREQ(area->getFont().getFaceName(), "T") << "nothing was set";
    });
    EXPECT_EQ(mapText(), "A>U ") << "the default name is empty here: it maps nothing";
}

TEST_F(PelorinFontOverride, TheDefaultFontSampleKeepsTheOtherFontSettings) {
    onScenario([&] {
        ASSERT_NE(scenario_->create("pa", FCSCType::kPrintArea, 0, 0, 0, 0, 0, 0, 0), nullptr);
        FCPrintArea* area = scenario_->getPrintArea("pa");
        area->setFont(20, 700, 4, -1, -1, "Old");
        // Read back from the font instead of using the 20 passed above, so the check holds however
        // the area stores a height.
        const int height = area->getFont().getHeight();
        // Only the face may change when the sample is shown; height, weight and italic are
        // compared with what they were before.
        pelorin_->setDefaultFontName(0, 0, "Dflt");
        pelorin_->printDefaultFontName(*area);
        EXPECT_STREQ(area->getFont().getFaceName(), "Dflt");
        EXPECT_EQ(area->getFont().getHeight(), height);
        EXPECT_EQ(area->getFont().getWeight(), 700);
        EXPECT_TRUE(area->getFont().getItalic());
    });
}

}  // namespace

namespace {

// The replacement of the first face when no face is named; the chooser's
// hook: the template's button 1118 empties the face table and cancels the
// chooser, and the hook asked by getFont is this one with its system.
TEST_F(PelorinFontOverride, TheFirstFacesReplacementAndTheChoosersClearButton) {
    FCString out;
    onScenario([&] {
        EXPECT_FALSE(pelorin_->getOverrideFontName(out, nullptr)) << "an empty table";
        // B is entered before A, so the answer "A new" cannot come from the order of entry.
        pelorin_->setOverrideFontName(PelorinSystem::kFontOverrideSet, "B face", "B new", out);
        pelorin_->setOverrideFontName(PelorinSystem::kFontOverrideSet, "A face", "A new", out);
        // The edits above leave their replacement in this string, the last one being the very text
        // expected; without the reset the check would pass even if nothing were written.
        out = "";
        EXPECT_TRUE(pelorin_->getOverrideFontName(out, nullptr));
    });
    EXPECT_STREQ(out.getText(), "A new") << "the first face in the table's order";

    pf::CHOOSEFONTA asked;
    // Keeps a copy of the request and cancels. Only the hook, its data and the flags are looked at
    // afterwards, since what the copy's pointers refer to may be gone once getFont has returned.
    const pf::FontChooserHandler previous = pf::setFontChooserHandler([&](pf::CHOOSEFONTA& request) {
        asked = request;
        return false;
    });
    onScenario([&] { EXPECT_FALSE(pelorin_->getFont(out)); });
    pf::setFontChooserHandler(previous);
    EXPECT_EQ(asked.lpfnHook, &PelorinSystem::ChooseFontProc);
    // The hook is a static function, so this value is its way to the system whose table it has to
    // empty.
    EXPECT_EQ(asked.lCustData, reinterpret_cast<pf::LPARAM>(pelorin_.get()));
    EXPECT_NE(asked.Flags & pf::CF_ENABLEHOOK, 0u);
    EXPECT_NE(asked.Flags & pf::CF_ENABLETEMPLATE, 0u);

    // The chooser itself with the hook: 1118 posts the cancel.
    pf::LOGFONTA font{};
    pf::CHOOSEFONTA request;
    request.lpLogFont = &font;
    request.Flags = pf::CF_ENABLEHOOK;
    request.lpfnHook = &PelorinSystem::ChooseFontProc;
    request.lCustData = reinterpret_cast<pf::LPARAM>(pelorin_.get());
    // The press must be queued before the dialog opens, because chooseFontDialog comes back only
    // when the dialog has closed.
    platform::testing::dialogScript().expect("FontChooser").press(1118);
    // Starts true, so the false below has to come from the cancelled chooser.
    bool chosen = true;
    onScenario([&] { chosen = pf::chooseFontDialog(request); });
    EXPECT_FALSE(chosen);
    EXPECT_EQ(mapText(), "") << "the face table emptied";
}

}  // namespace
