// The console's command words: every family's first arguments against the
// sub-command ids, in either case, and the word test's order of names; the
// control events it keeps and the colours as ANSI sequences.
#include <gtest/gtest.h>

#include "system/PelorinSystem.h"

namespace {

// The third argument is the same in every row, so each id here depends on the family and the first
// word alone.
TEST(PelorinConsoleWords, SubCommandIdsOfEachFamily) {
    const struct {
        int family;
        const char* first;
        // An unmatched word gives -1 in most families, but 0x1000000 answers with its own id, so
        // "R1200-R1209" is not refused. "lists" also lands there, which shows that "list" must
        // match as a whole word and not as a prefix.
        int id;
    } cases[] = {
        {0x1000000, "", 0x1010000},        {0x1000000, "list", 0x1010000},   {0x1000000, "SND", 0x1020000},
        {0x1000000, "sound", 0x1020000},   {0x1000000, "Msg", 0x1030000},    {0x1000000, "message", 0x1030000},
        {0x1000000, "sys", 0x1040000},     {0x1000000, "SYSTEM", 0x1040000}, {0x1000000, "layer", 0x1070000},
        {0x1000000, "key", 0x1050000},     {0x1000000, "reg", 0x1060000},    {0x1000000, "func", 0x1080000},
        {0x1000000, "backlog", 0x1090000}, {0x1000000, "time", 0x1200000},   {0x1000000, "switch", 0x1210000},
        {0x1000000, "R1200-R1209", 0x1000000}, {0x1000000, "lists", 0x1000000},
        {0x2000000, "", 0x2000000},        {0x2000000, "anything", 0x2000000},
        {0x3000000, "x", 0x3000000},       {0x4000000, "", 0x4000000},
        {0x5000000, "", 0x5000000},        {0x5000000, "MSG", 0x5010000},    {0x5000000, "message", 0x5010000},
        {0x5000000, "sys", -1},
        {0x6000000, "", 0x6010000},        {0x6000000, "Get", 0x6010000},    {0x6000000, "set", 0x6020000},
        {0x6000000, "list", -1},
        {0x7000000, "REGOUT", 0x7010000},  {0x7000000, "", -1},              {0x7000000, "reg", -1},
        {0, "list", -1},                   {0x8000000, "", -1},              {-1, "set", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PelorinSystem::getConsoleCmdId(c.family, FCString(c.first), FCString("ignored")), c.id)
            << std::hex << c.family << " " << c.first;
}

// Names are tried in order up to the first null, so the "msg" after nullptr is never reached. A
// lower-case word does not match the name "MSG", and an empty word does not match a missing name.
TEST(PelorinConsoleWords, WordTestStopsAtTheFirstMissingName) {
    const FCString word("msg");
    EXPECT_TRUE(PelorinSystem::checkCmd(word, "message", "msg"));
    EXPECT_TRUE(PelorinSystem::checkCmd(word, "a", "b", "c", "msg"));
    EXPECT_FALSE(PelorinSystem::checkCmd(word, "message", nullptr, "msg"));
    EXPECT_FALSE(PelorinSystem::checkCmd(word, "MSG"));
    EXPECT_FALSE(PelorinSystem::checkCmd(FCString(""), nullptr));
}

TEST(PelorinConsoleWords, ControlEventsKeptAndHandled) {
    const struct {
        pf::DWORD event;
        pf::BOOL handled;
        // Being kept and being handled are separate: 5 and 6 are kept although the handler returns
        // 0. 0xFFFF is what reads back when no event was kept.
        pf::DWORD kept;
    } cases[] = {{0, 1, 0}, {1, 1, 1}, {2, 1, 2}, {3, 0, 0xFFFF}, {4, 0, 0xFFFF}, {5, 0, 5}, {6, 0, 6}, {7, 0, 0xFFFF}};
    for (const auto& c : cases) {
        // The kept event is static state. Without this reset, event 3 would read back the 2 of the
        // row before.
        PelorinSystem::clearConsoleEvent();
        EXPECT_EQ(PelorinSystem::ConsoleHandleProc(c.event), c.handled) << c.event;
        EXPECT_EQ(PelorinSystem::lastConsoleEvent(), c.kept) << c.event;
    }
    // Leaves no kept event behind for later tests in the same process.
    PelorinSystem::clearConsoleEvent();
}

TEST(PelorinConsoleWords, ColoursAsAnsiSequences) {
    const struct {
        // Only the lowest bit of each of the four low hex digits counts: 0x100 adds 1 to 30, 0x10
        // adds 2, 0x1 adds 4 and 0x1000 adds 60. So 0x1110 gives 30 + 1 + 2 + 60 = 93, while
        // 0xFFFF0EEE has all four bits clear and stays at 30.
        std::uint32_t color;
        const char* sequence;
    } cases[] = {
        {0x0, "\x1b[30m"},    {0x100, "\x1b[31m"},  {0x10, "\x1b[32m"},  {0x1, "\x1b[34m"},
        {0x111, "\x1b[37m"},  {0x1110, "\x1b[93m"}, {0x1000, "\x1b[90m"}, {0xFFFF0EEE, "\x1b[30m"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(PelorinSystem::consoleColorSequence(c.color).getText(), c.sequence) << std::hex << c.color;
}

}  // namespace
