// The script values: value texts over registers, flags, register bits,
// seen marks, queries and literals; the number references of the older int
// slots; the parameter splitter, also over double-byte characters; and the
// system queries (the Windows version, the screen's shape, the user
// setting, the date-of-birth file and the clock).
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "adv/state/PelorinResManager.h"
#include "foundation/FCString.h"
#include "foundation/UxTime.h"
#include "platform/files/PathMap.h"
#include "platform/system/SystemInfo.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/text/CodePage.h"
#include "system/tests/PelorinExecTestSupport.h"

using platform::testing::ScopedTimeZone;

namespace {

// A system object whose query clock reads a fixed universal moment, made
// local by the zone in force, once a test has set one.
class ValueTestPelorin : public PelorinSystem {
public:
    using PelorinSystem::PelorinSystem;

    // Empty leaves the base class's clock in use. Otherwise it is a date and time down to the
    // millisecond, in universal time: under JST-9, 20:05 on the 16th reads as 05:05 on the 17th.
    std::string universalNow;

protected:
    // The choice is made at each reading, not when the object is made, so a test can set the
    // moment on an object that already exists and see it at the next query 10.
    void readQueryClock(UxTime& clock) override {
        if (universalNow.empty())
            PelorinSystem::readQueryClock(clock);
        else
            clock.parseLocal(universalNow.c_str());
    }
};

// A test calls makeValues before value or query, as both go through value_, which is null until
// then.
class PelorinValues : public exec_test::ExecFixture {
protected:
    // Local register n is system register 150 + n once makeValues has stored this base, so L2 and
    // S1000002 both read system register 152.
    static constexpr int kLocalBase = 150;

    // The holder was made over the system object, so it goes first. Both go here, inside the
    // scenario, before the base fixture is torn down.
    ~PelorinValues() override {
        onScenario([&] {
            holder_.reset();
            value_.reset();
        });
    }

    // The system object of that view size, made in the game folder, with
    // a holder of its own and the local registers from kLocalBase on.
    void makeValues(int width = 800, int height = 600) {
        // The folder is set before the object is made, because the object goes on reading the
        // folder that was current then. QueryDobReadsTheGameFolder relies on this.
        pf::SetCurrentDirectoryA(kGameFolder);
        onScenario([&] {
            // On a second call the next line deletes the former system object, so the holder that
            // refers to it has to be gone by then.
            holder_.reset();
            value_ = std::make_unique<ValueTestPelorin>(*scenario_, width, height);
            holder_ = std::make_unique<LocalHolder>(*value_, false);
            value_->sreg(UxAdvSystem::kRegLocalBase, kLocalBase);
        });
    }
    // Each call reads a fresh string, so the cursor starts at its beginning. The registers come
    // through the holder, which may differ from the register file.
    int value(const std::string& text) {
        int result = 0;
        onScenario([&] {
            FCString t(text.c_str());
            result = value_->liteStr2Value(t, *holder_);
        });
        return result;
    }
    // Asks by number and passes by the text reader; value("Q10") reaches the same queries through
    // a text.
    int query(int n) {
        int result = 0;
        onScenario([&] { result = value_->liteQuery(n); });
        return result;
    }

    std::unique_ptr<ValueTestPelorin> value_;
    std::unique_ptr<LocalHolder> holder_;
};

struct ValueCase {
    const char* text;
    int expected;
};

TEST_F(PelorinValues, ValueTexts) {
    makeValues();
    // The values are chosen so that a wrong source shows: register 12 holds 120 in the file and
    // 121 in the holder, and R12 must give 121.
    onScenario([&] {
        value_->reg(0, 9);
        value_->reg(3, 0x1);
        value_->reg(5, 4);
        // Bits 31 and 1 are set, so BR7.31 and BR7.1 read 1 while BR7.0 reads 0. Bit 32 must read
        // 0 and not wrap round to bit 0 or fail.
        value_->reg(7, static_cast<int>(0x80000002u));
        value_->reg(12, 120);
        // Register 12 as the pass sees it: the holder's copy, not the file's.
        holder_->setReg(12, 121);
        value_->sreg(3, 4);
        value_->sreg(20, 2020);
        value_->sreg(kLocalBase + 2, 77);
        // Bit 5 of the local flag word. F37 reads it too, since 37 & 31 is 5; F6 reads the clear
        // bit beside it.
        value_->sreg(kLocalBase + UxAdvSystem::kLocalFlags, 1 << 5);
        // Bit 2 of the system flag word, read by C2 and by c34, since 34 & 31 is 2.
        value_->sreg(UxAdvSystem::kRegSystemFlags, 1 << 2);
        PelorinResManager& marks = value_->resourceManager();
        marks.create(20, 10, 10, 10);
        marks.experienceCg(4);
        marks.experienceSound(6);
        marks.experienceScene(7);
        marks.experienceMessage(12);
    });
    // MGS3 takes its number from system register 3, which is 4, and CG 4 is marked, so it reads 1.
    // MGR5 gets 4 from register 5 in the same way, while MGR3 gets 1 and CG 1 is not marked. A
    // bare R reads register 0, here 9. BR3 names no bit and reads bit 0. BR7..31 reads like
    // BR7.31, and a negative bit or mark number gives 0.
    const ValueCase cases[] = {
        // Registers, system registers (1,000,000 on local), local ones.
        {"R12", 121}, {"r12", 121}, {"R", 9}, {"R0x3", 1},
        {"S20", 2020}, {"s1000002", 77}, {"L2", 77}, {"l2", 77},
        // Flags by their low five bits.
        {"F5", 1}, {"F37", 1}, {"F6", 0}, {"C2", 1}, {"c34", 1}, {"C3", 0},
        // Register bits.
        {"BR7.31", 1}, {"BR7.32", 0}, {"BR7.1", 1}, {"br7.0", 0}, {"BR7..31", 1}, {"BR7.-1", 0},
        {"BR3", 1}, {"BX7.1", 0}, {"B", 0},
        // Seen marks: a number, else a value text of its own.
        {"MG4", 1}, {"MG3", 0}, {"mm6", 1}, {"MS7", 1}, {"MV12", 1}, {"MV11", 0},
        {"MGS3", 1}, {"MGR5", 1}, {"MGR3", 0}, {"MG-1", 0}, {"MX4", 0}, {"M", 0},
        // Queries outside the table and those that read 0.
        {"Q25", 0}, {"Q30", 0}, {"Q-1", 0}, {"Q9", 0}, {"Q19", 0}, {"Q2", 0},
        // Literals.
        {"-5", -5}, {"0x1F", 31}, {"0b101", 5}, {"0x", 0}, {"abc", 0}, {"", 0}, {"42abc", 42},
        {"\x83\x5C", 0},
    };
    for (const ValueCase& c : cases) EXPECT_EQ(value(c.text), c.expected) << c.text;
}

// A chain of mark tests reads each level's number from the rest of the
// text: the fuzzer's 400 KB chain is read in one pass over the text (a copy
// of the rest at each level cost 313 s and 18 GB).
TEST_F(PelorinValues, AChainOfMarksIsReadInOnePass) {
    makeValues();
    onScenario([&] {
        PelorinResManager& marks = value_->resourceManager();
        marks.create(20, 10, 10, 10);
        // CG 1 has to be marked for the chain to hold: the innermost level reads CG 4 as 1, and
        // each level further out then asks for CG 1. Without it the second level would read 0, and
        // so would those outside it.
        marks.experienceCg(1);
        marks.experienceCg(4);
        marks.experienceScene(1);
    });
    std::string chain;
    // Two characters a level make 400,000 in all. The case alternates because both spellings are
    // prefixes.
    for (int level = 0; level < 200000; ++level) chain += level % 2 == 0 ? "MG" : "mg";
    EXPECT_EQ(value(chain + "4"), 1);
    // An unknown mark inside reads 0 at its level: CG 0 is not marked.
    EXPECT_EQ(value(chain + "MX4"), 0);
    // The inner result is the outer number. MSMG4 reads CG 4 as 1, then scene 1, which is marked.
    // MVMG4 asks for message 1, which is not. In MGMS7 scene 7 is unmarked, so the outer test asks
    // for CG 0 and reads 0.
    const ValueCase cases[] = {
        {"MGMG4", 1}, {"MSMG4", 1}, {"MVMG4", 0}, {"MGMS7", 0}, {"MGMX", 0}, {"MGM", 0}, {"MG", 0}, {"MGMGR5", 1},
    };
    // Needed by the last case, MGMGR5: register 5 gives 4, CG 4 gives 1 and CG 1 gives 1. Only the
    // holder has the value, so it must reach the innermost level.
    onScenario([&] { holder_->setReg(5, 4); });
    for (const ValueCase& c : cases) EXPECT_EQ(value(c.text), c.expected) << c.text;
}

TEST_F(PelorinValues, ReadsAtTheCursorAndPutsItBack) {
    makeValues();
    onScenario([&] {
        value_->reg(4, 44);
        value_->reg(6, 3);
        value_->resourceManager().create(8, 8, 8, 8);
        // For MGR6: register 6 holds 3, and CG 3 is marked.
        value_->resourceManager().experienceCg(3);
        struct Case {
            const char* text;
            int at;
            int expected;
        };
        // The second member is the offset at which reading starts, so 3 skips "R1,". Register 4
        // holds 44, binary 101100, so BR4.2 reads 1. In "9,R4" offset 4 is the end of the text,
        // which reads 0 like an empty one.
        const Case cases[] = {{"R1,R4", 3, 44}, {"R1,-5", 3, -5}, {"R1,MGR6", 3, 1}, {"R1,BR4.2", 3, 1}, {"9,R4", 4, 0}};
        for (const Case& c : cases) {
            FCString text(c.text);
            // The position is a pointer into the string's own buffer, so it is worked out from
            // getText and not from the case's literal.
            text.setPosition(text.getText() + c.at);
            EXPECT_EQ(value_->liteStr2Value(text, *holder_), c.expected) << c.text;
            EXPECT_EQ(text.getCursor(), text.getText() + c.at) << c.text;
        }
    });
}

TEST_F(PelorinValues, NumberReferences) {
    makeValues();
    onScenario([&] {
        value_->reg(5, 55);
        // Register 6 is set in the holder alone, which is why the same reference gives 66 with the
        // holder and 0 without it.
        holder_->setReg(6, 66);
        value_->sreg(20, 2020);
        value_->sreg(kLocalBase + 2, 77);
        // The registers behind references 300000000 to 300000004, in that order. They are not
        // consecutive: 34 is left out, so the fourth reference reads 35.
        const int volumes[] = {31, 32, 33, 35, 36};
        // The upper half differs for each register and the lower half is filler that must not
        // show. The first word is 0x80011234 and must read 0x8001: the half comes down without its
        // sign, so the result is positive although the top bit is set.
        for (int i = 0; i < 5; ++i) value_->sreg(volumes[i], static_cast<int>(0x80000000u | (i + 1) << 16 | 0x1234));
        struct Case {
            int reference;
            bool withHolder;
            int expected;
        };
        // Up to 99999999 a number stands for itself, negative ones included. Then 100000000 + n is
        // register n and 200000000 + n system register n, so 201000002 is system register 1000002,
        // which is local register 2. Past the five references at 300000000 a number is itself
        // again.
        const Case cases[] = {
            {-7, true, -7},
            {INT_MIN, true, INT_MIN},
            {99999999, true, 99999999},
            {100000005, true, 55},
            {100000006, true, 66},
            {100000006, false, 0},  // the register file, without the pass's copy
            {200000020, true, 2020},
            {201000002, true, 77},
            {300000000, true, 0x8001},
            {300000001, true, 0x8002},
            {300000002, true, 0x8003},
            {300000003, true, 0x8004},
            {300000004, true, 0x8005},
            {300000005, true, 300000005},
            {INT_MAX, true, INT_MAX},
        };
        for (const Case& c : cases)
            EXPECT_EQ(value_->cmdValue2Value(c.reference, c.withHolder ? holder_.get() : nullptr), c.expected)
                << c.reference;
    });
}

// The fields a split gave, with those after them as they were left.
std::vector<std::string> splitFields(const char* text, int count, const char* separators, bool restInLast,
                                     const char* skip, int& filled) {
    // Starting from "old" tells a field that the split never wrote from one that it set to an
    // empty text.
    std::vector<FCString> fields(count, FCString("old"));
    const FCString source(text);
    filled = PelorinSystem::splitParam(source, fields.data(), count, separators, restInLast, skip);
    std::vector<std::string> out;
    for (const FCString& f : fields) out.emplace_back(f.getText());
    return out;
}

TEST(PelorinSplitParam, FieldsSeparatorsAndRest) {
    struct Case {
        const char* text;
        int count;
        const char* separators;
        bool restInLast;
        const char* skip;
        int filled;
        std::vector<std::string> fields;
    };
    // With the rest wanted, the last field takes what remains, separators included: "1,2,3" into
    // two gives "1" and "2,3", while without it the 3 is dropped. An empty text fills nothing,
    // unless its only field is the one for the rest. The skip characters are passed over before a
    // field and kept inside it, as in "c d". In "a, " nothing is left after skipping, so no second
    // field is counted, whereas "a," without skipping gives an empty one.
    const Case cases[] = {
        {"", 3, ",", false, nullptr, 0, {"old", "old", "old"}},
        {"", 1, ",", true, nullptr, 1, {""}},
        {",", 3, ",", false, nullptr, 2, {"", "", "old"}},
        {"a,", 2, ",", false, nullptr, 2, {"a", ""}},
        {"a,", 3, ",", true, nullptr, 2, {"a", "", "old"}},
        {"a,,b", 3, ",", false, nullptr, 3, {"a", "", "b"}},
        {"1,2,3", 2, ",", false, nullptr, 2, {"1", "2"}},
        {"1,2,3", 2, ",", true, nullptr, 2, {"1", "2,3"}},
        {"1,2", 3, ",", true, nullptr, 3, {"1", "2", ""}},
        {"1", 3, ",", true, nullptr, 1, {"1", "old", "old"}},
        {"a;b,c", 4, ";,", false, nullptr, 3, {"a", "b", "c", "old"}},
        {" a,\t b, c d", 3, ",", false, " \t", 3, {"a", "b", "c d"}},
        {"1. x.y", 2, ".", true, " ", 2, {"1", "x.y"}},
        {"a, ", 3, ",", false, " ", 1, {"a", "old", "old"}},
    };
    for (const Case& c : cases) {
        int filled = -1;
        // This call also sets filled, so the count is checked after it.
        EXPECT_EQ(splitFields(c.text, c.count, c.separators, c.restInLast, c.skip, filled), c.fields) << c.text;
        EXPECT_EQ(filled, c.filled) << c.text;
    }
}

TEST(PelorinSplitParam, LeavesTheTextAndItsCursor) {
    FCString text("a,b,c");
    // The cursor stands at the b, yet the first field must be "a": the split starts from the
    // beginning of the text whatever the cursor says.
    text.setPosition(text.getText() + 2);
    FCString fields[3];
    EXPECT_EQ(PelorinSystem::splitParam(text, fields, 3, ",", false), 3);
    EXPECT_STREQ(fields[0].getText(), "a");
    EXPECT_STREQ(text.getText(), "a,b,c");
    EXPECT_EQ(text.getCursor(), text.getText() + 2);
}

// The literal is cut after \x5C and \x7C because the a and c that follow would otherwise be taken
// as further hex digits of the escape.
TEST(PelorinSplitParam, DoubleByteCharactersAreNeverSplit) {
    // ソ is 83 5C and － 81 7C: their trail bytes are "\" and "|".
    const char* text = "\x83\x5C" "a\\b|\x81\x7C" "c";
    int filled = 0;
    pf::setActiveCodePage(932);
    // Only the separators that stand alone cut the text, so three of the four fields are filled
    // and the last keeps "old".
    EXPECT_EQ(splitFields(text, 4, "\\|", false, nullptr, filled),
              (std::vector<std::string>{"\x83\x5C" "a", "b", "\x81\x7C" "c", "old"}));
    EXPECT_EQ(filled, 3);
    // In a single-byte code page the same bytes are separators.
    pf::setActiveCodePage(1252);
    // Now 5C after 83 and 7C after 81 cut as well, which leaves each lead byte as a field of its
    // own and makes five fields.
    EXPECT_EQ(splitFields(text, 6, "\\|", false, nullptr, filled),
              (std::vector<std::string>{"\x83", "a", "b", "\x81", "c", "old"}));
    EXPECT_EQ(filled, 5);
    // The code page is not tied to this test's scope, so it is put back to 932 for whatever runs
    // next.
    pf::setActiveCodePage(932);
}

TEST(PelorinQueries, WindowsVersionCodes) {
    struct Case {
        pf::DWORD platformId;
        pf::DWORD major;
        pf::DWORD minor;
        int code;
    };
    // A version outside the table gets the catch-all of its platform, 99 for platform 1 and 199
    // for platform 2. The minor number has to match exactly: 4.1 is not taken for 4.10. Any other
    // platform gives -1, as 3 with 6.1 shows.
    const Case cases[] = {
        {1, 4, 0, 1},   {1, 4, 10, 2},  {1, 4, 90, 3},  {1, 5, 0, 99},  {1, 4, 1, 99},  {2, 4, 0, 100},
        {2, 5, 0, 101}, {2, 5, 1, 102}, {2, 5, 2, 103}, {2, 6, 0, 104}, {2, 6, 1, 105}, {2, 6, 2, 106},
        {2, 6, 3, 107}, {2, 10, 0, 199}, {2, 4, 10, 199}, {0, 4, 0, -1}, {3, 6, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PelorinSystem::getOsVersionCode(c.platformId, c.major, c.minor), c.code)
            << c.platformId << " " << c.major << "." << c.minor;
}

TEST_F(PelorinValues, QueryOsVersionAsReported) {
    makeValues();
    const pf::OSVERSIONINFOEXA& reported = pf::hostSystemFacts().version;
    // The 199 below holds only for a host that reports NT with major version 10, so the test stops
    // here on another one.
    ASSERT_EQ(reported.dwPlatformId, pf::VER_PLATFORM_WIN32_NT);
    ASSERT_EQ(reported.dwMajorVersion, 10u);
    EXPECT_EQ(value("Q3"), 199);
    // A copy of the host's facts with only the version changed, so that the other facts stay as
    // they were.
    pf::SystemFacts facts = pf::hostSystemFacts();
    facts.version.dwPlatformId = pf::VER_PLATFORM_WIN32_WINDOWS;
    facts.version.dwMajorVersion = 4;
    facts.version.dwMinorVersion = 90;
    pf::installFakeSystem(facts);
    EXPECT_EQ(value("Q3"), 3);
    // The fake holds until it is removed. The check before it is an EXPECT, which does not end the
    // test, so this line is reached even when the check fails.
    pf::removeFakeSystem();
}

TEST_F(PelorinValues, QueryScreenShape) {
    // A valid rectangle of exactly the view's size gives 0 wherever it stands, so the view is 1600
    // by 900 here and the cases of that size read 0.
    makeValues(1600, 900);
    struct Case {
        int x, y, width, height;
        int code;
    };
    // The code follows the ratio of width to height: 800 by 600 is 4 to 3 and gives 43, 1280 by
    // 1024 is 5 to 4 and gives 54. The ratio need not be exact: 700 by 600, about 1.17, still
    // gives 11, and 1600 by 899 gives 1609. An empty rectangle gives 0.
    const Case cases[] = {
        {0, 0, 1600, 900, 0},   {100, 50, 1600, 900, 0}, {0, 0, 0, 0, 0},       {0, 0, 800, 600, 43},
        {0, 0, 1280, 720, 1609}, {0, 0, 1024, 768, 43},  {0, 0, 600, 600, 11},  {0, 0, 1280, 1024, 54},
        {0, 0, 1280, 800, 1610}, {0, 0, 500, 600, 1},    {0, 0, 700, 600, 11},  {0, 0, 800, 599, 43},
        {0, 0, 1000, 600, 1609}, {0, 0, 1200, 600, 1616}, {0, 0, 1600, 899, 1609},
    };
    for (const Case& c : cases) {
        onScenario([&] { value_->setValidRect(c.x, c.y, c.width, c.height); });
        EXPECT_EQ(query(4), c.code) << c.width << "x" << c.height;
    }
}

// The steps build on one another: each query is read before and after the one change that should
// turn it.
TEST_F(PelorinValues, QuerySettingsMuteAndSaveLock) {
    makeValues();
    EXPECT_EQ(query(5), 0) << "no macro name character";
    onScenario([&] { value_->setMacroNCid(3); });
    EXPECT_EQ(query(5), 0) << "no setting";
    // Query 5 looks for a setting whose name ends in the macro name character's number, so
    // character 3 needs "expression3".
    onScenario([&] { value_->saveUserSettings("expression3", "smile", 0); });
    EXPECT_EQ(query(5), 1);
    onScenario([&] { value_->saveUserSettings("expression3", "", 0); });
    EXPECT_EQ(query(5), 0) << "an empty setting";
    EXPECT_EQ(query(6), 0);
    // Query 6 depends on bit 16 of the sound mode register.
    onScenario([&] { value_->sreg(UxAdvSystem::kRegSoundMode, 1 << 16); });
    EXPECT_EQ(query(6), 1);
    EXPECT_EQ(query(7), 0);
    onScenario([&] { value_->setInvalidSave(true); });
    EXPECT_EQ(query(7), 1);
}

TEST_F(PelorinValues, QueryDobReadsTheGameFolder) {
    // A file in the wrong folder, with other bytes. If the query followed the current folder, it
    // would read 0x09090909 and not 0.
    drive_.writeFile("decoy/res/dob", std::string("\x09\x09\x09\x09", 4));
    makeValues();
    pf::SetCurrentDirectoryA("U:\\decoy");
    EXPECT_EQ(query(8), 0) << "absent from the game folder";
    // The first four bytes are read with the lowest first, so 01 02 03 84 becomes 0x84030201, a
    // negative int. The fifth byte must not count.
    drive_.writeFile("game/res/dob", std::string("\x01\x02\x03\x84\xFF", 5));
    EXPECT_EQ(query(8), static_cast<int>(0x84030201u));
    // Rewriting the file between queries also shows that it is read anew each time and no earlier
    // value is kept.
    drive_.writeFile("game/res/dob", std::string("\x01\x02", 2));
    EXPECT_EQ(query(8), 0) << "too short";
}

TEST_F(PelorinValues, QueryClockFields) {
    ScopedTimeZone zone("JST-9");
    // The clock as the object was made: its year before any query 10.
    UxTime before;
    makeValues();
    UxTime after;
    const int year = value("Q11");
    // The object's clock was read between the two readings, so if the year turns in between either
    // one may be right.
    EXPECT_TRUE(year == before.getFields().wYear || year == after.getFields().wYear) << year;

    // From here on the moment is fixed, but the object keeps its former fields until query 10 is
    // asked.
    value_->universalNow = "2026/12/16 20:05:07:089";
    EXPECT_EQ(value("Q11"), year) << "only query 10 reads the clock";
    // 20:05 plus nine hours is 05:05 on the next day, given as hour times 100 plus minute.
    EXPECT_EQ(value("Q10"), 505);
    // Thursday 17 December in Japan.
    const int expected[] = {2026, 12, 4, 17, 5, 5, 7, 89};
    // The order is year, month, weekday, day, hour, minute, second and millisecond. The weekday
    // counts from Sunday as 0, so Thursday is 4.
    for (int n = 11; n <= 18; ++n) EXPECT_EQ(query(n), expected[n - 11]) << "Q" << n;

    // Changing the zone alone must not move the fields: the day stays 17 until query 10 reads the
    // same moment again as 20:05 on Wednesday the 16th.
    ScopedTimeZone utc("UTC0");
    EXPECT_EQ(query(14), 17) << "the last reading stays";
    EXPECT_EQ(query(10), 2005);
    EXPECT_EQ(query(13), 3);
    EXPECT_EQ(query(14), 16);
}

}  // namespace
