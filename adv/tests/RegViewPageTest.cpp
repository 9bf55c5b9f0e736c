// The register view's page: its steps, and its lines as python3 prints them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "adv/host/RegViewPage.h"
#include "foundation/FCString.h"

namespace {

// What the command prints; false when it fails.
bool regViewPython(const char* command, std::string& out) {
    FILE* pipe = popen(command, "r");
    if (pipe == nullptr) return false;
    char block[256];
    for (std::size_t n; (n = fread(block, 1, sizeof block, pipe)) > 0;) out.append(block, n);
    // popen succeeds even when the shell cannot find the program, so the exit status collected
    // here is what tells a failed command.
    return pclose(pipe) == 0;
}

TEST(RegViewPage, Steps) {
    struct Case {
        int start;
        int item;
        int after;
    };
    constexpr int kRegisters = 2048;
    // A page step moves by 1000 and a line step by 100. With 2048 registers the last start reached
    // is 2000, so 1900 + 1000 stops there; going back stops at 0. A start of 2048 is not pulled
    // back, and an unknown item changes nothing.
    const Case cases[] = {
        {1900, RegViewPage::kItemNextPage, 2000},  {2000, RegViewPage::kItemNextLines, 2000},
        {1900, RegViewPage::kItemNextLines, 2000}, {1000, RegViewPage::kItemNextPage, 2000},
        {2048, RegViewPage::kItemNextLines, 2048}, {500, RegViewPage::kItemBackPage, 0},
        {0, RegViewPage::kItemBackLines, 0},       {1950, RegViewPage::kItemBackLines, 1850},
        {300, 7, 300},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RegViewPage::step(c.start, c.item, kRegisters), c.after) << c.start << " item " << c.item;
    }
}

TEST(RegViewPage, LinesAsPythonPrintsThem) {
    std::string expected;
    ASSERT_TRUE(regViewPython(
        "python3 -c 'for n, v in ((0, 0), (7, -1), (12345, 305419896), (99999, -2147483648)): "
        "print(\"%5d:0x%08x %d\" % (n, v & 0xffffffff, v))'",
        expected));
    std::string ours;
    // The literal 2147483648 does not fit in an int, so the lowest value is written as a
    // subtraction that stays an int.
    for (const auto& [n, v] : {std::pair{0, 0}, {7, -1}, {12345, 305419896}, {99999, -2147483647 - 1}}) {
        FCString line;
        RegViewPage::line(line, n, v);
        ours += std::string(line.getText()) + "\n";
    }
    EXPECT_EQ(ours, expected);
}

TEST(RegViewPage, Places) {
    EXPECT_EQ(RegViewPage::lineX(0), 4);
    EXPECT_EQ(RegViewPage::lineY(0), 4);
    EXPECT_EQ(RegViewPage::lineY(9), 4 + 9 * 14);
    EXPECT_EQ(RegViewPage::lineY(10), 4 + 10 * 14 + 7);
    EXPECT_EQ(RegViewPage::lineY(39), 4 + 39 * 14 + 3 * 7);
    EXPECT_EQ(RegViewPage::lineX(40), 204);
    EXPECT_EQ(RegViewPage::lineY(40), 4);
    EXPECT_EQ(RegViewPage::lineX(99), 404);
}

}  // namespace
