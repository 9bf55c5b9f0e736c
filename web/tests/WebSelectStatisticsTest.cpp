// Select statistics (action 358): one value picked and scaled, judged by
// python3's exact fractions, and the action over a local statistics server
// storing values into registers by mode and scale.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "web/WebSelectStatistics.h"
#include "web/WebStartup.h"
#include "web/tests/WebSystemFixture.h"
#include "web/tests/WebTestServer.h"

namespace {

using web::test::webCommandOutput;
using web::test::WebTestServer;

// numpy and PIL are the system's python3's.
std::string statisticsPython() {
    // The fixed path comes first so that a python3 found earlier on the PATH, which may lack the
    // two modules, is not picked.
    return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

// The digit picture set: 11 cells of 6 × 5 in one row of an 8-bit BMP,
// pixel (x, y) of cell n holding 10 n + x + 1 (written by PIL); then the
// judge of a drawing: the layer's pixels before and after as raw bytes,
// and each drawing as "x:y:cell.cell...".
constexpr char kStatisticsDigits[] = R"PY(import sys, numpy
from PIL import Image
if sys.argv[1] == 'make':
    sheet = numpy.zeros((5, 66), numpy.uint8)
    for n in range(11):
        for x in range(6):
            sheet[:, n * 6 + x] = 10 * n + x + 1
    image = Image.fromarray(sheet, 'P')
    image.putpalette([v for i in range(256) for v in (i, i, i)])
    image.save(sys.argv[2])
else:
    sheet = numpy.array(Image.open(sys.argv[2]))
    w, h = int(sys.argv[5]), int(sys.argv[6])
    before = numpy.fromfile(sys.argv[3], numpy.uint8).reshape(h, w)
    after = numpy.fromfile(sys.argv[4], numpy.uint8).reshape(h, w)
    expected = before.copy()
    for drawing in sys.argv[7:]:
        x, y, cells = drawing.split(':')
        x, y = int(x), int(y)
        for i, cell in enumerate(int(c) for c in cells.split('.')):
            expected[y:y + 5, x + 6 * i:x + 6 * i + 6] = sheet[:, cell * 6:cell * 6 + 6]
    print('same' if numpy.array_equal(expected, after) else 'differs\n%s\n%s' % (expected, after))
)PY";

// python3's value of a counter of a total at a scale: the fraction plus a
// half, rounded down, with no limit on the size of the numbers.
std::string statisticsOracle(const std::string& triples) {
    // The arguments are triples of counter, total and limit, and the answers come back one per
    // line in the same order. A limit of 0 stands for the raw counter. For 1 of 3 at limit 1000
    // the sum is 333.33 + 0.5, cut to 333. The python text must hold no single quote, because the
    // shell gets it inside single quotes.
    return webCommandOutput(
        "python3 -c 'import sys\nfrom fractions import Fraction\nv = [int(x) for x in sys.argv[1:]]\n"
        "for c, t, l in zip(v[0::3], v[1::3], v[2::3]):\n"
        "    print(c if l == 0 else (0 if t == 0 else min(l, int(Fraction(c * l, t) + Fraction(1, 2)))))' " +
        triples);
}

// Each table fills the two counter columns, takes their totals and asks for every valid index at
// the three scales. The answers and the triples for python are collected in the same order, so
// they are paired by position only.
TEST(WebSelectStatisticsValue, ScaledValuesMatchExactFractions) {
    struct Table {
        const char* what;
        std::vector<pf::ULONG> column0;
        std::vector<pf::ULONG> column1;
    };
    // Rows not listed stay 0. The table near 2^32 needs totals wider than 32 bits: its second
    // column adds up to 2^32 + 7, which would wrap to 7. That column also fills row 10, the last
    // one an index can reach.
    const Table tables[] = {
        {"30 and 10", {30, 10}, {0, 0, 0, 5}},
        {"empty", {}, {}},
        {"near 2^32", {0xFFFFFFFFu, 0xFFFFFFFFu, 1, 0x80000000u}, {0xFFFFFFF0u, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 7}},
        {"one in three", {1, 1, 1}, {2, 1}},
    };
    for (const Table& table : tables) {
        WebSelectStatistics::Counters counters = {};
        for (std::size_t i = 0; i < table.column0.size(); ++i) counters[i][0] = table.column0[i];
        for (std::size_t i = 0; i < table.column1.size(); ++i) counters[i][1] = table.column1[i];
        WebSelectStatistics::Totals totals = {};
        WebSelectStatistics::columnTotals(counters, totals);
        std::ostringstream triples;
        std::vector<int> ours;
        for (int column = 0; column < 2; ++column) {
            for (int index = -2; index <= 8; ++index) {
                // Index -1 is row 0, index -2 is row 1, and an index from 0 up is the row two
                // further on. So 0 is row 2 and 8 is row 10, and the loop from -2 to 8 visits the
                // 11 rows once each.
                const int row = index == -1 ? 0 : index == -2 ? 1 : index + 2;
                for (const int scale : {0, 1, 2}) {
                    // A start value that no table yields shows up a call that returns true without
                    // storing anything.
                    int value = -12345;
                    ASSERT_TRUE(WebSelectStatistics::action358_getValue(value, index, column, scale, counters, totals));
                    ours.push_back(value);
                    // Scale 1 gives parts of 100 and scale 2 parts of 1000. Limit 0 tells python
                    // to print the counter unchanged.
                    const std::uint64_t limit = scale == 1 ? 100 : scale == 2 ? 1000 : 0;
                    triples << counters[row][column] << ' ' << totals[column] << ' ' << limit << ' ';
                }
            }
        }
        std::istringstream expected(statisticsOracle(triples.str()));
        for (const int value : ours) {
            // 64 bits are needed here because python prints a raw counter of 0xFFFFFFFF as
            // 4294967295, which the cast below turns into -1. The ASSERT ends the test when python
            // printed too few lines.
            std::int64_t want = -1;
            ASSERT_TRUE(expected >> want) << table.what;
            // A raw counter beyond the int range keeps its 32 bits.
            EXPECT_EQ(static_cast<int>(static_cast<std::uint32_t>(want)), value) << table.what;
        }
    }
    // The named cases.
    WebSelectStatistics::Counters counters = {};
    counters[0][0] = 30;
    counters[1][0] = 10;
    WebSelectStatistics::Totals totals = {};
    WebSelectStatistics::columnTotals(counters, totals);
    int value = 0;
    // The column's total is 30 + 10 = 40, so row 0 is 30 * 100 / 40 = 75, and row 1 at scale 2 is
    // 10 * 1000 / 40 = 250.
    EXPECT_TRUE(WebSelectStatistics::action358_getValue(value, -1, 0, 1, counters, totals));
    EXPECT_EQ(75, value);
    EXPECT_TRUE(WebSelectStatistics::action358_getValue(value, -2, 0, 2, counters, totals));
    EXPECT_EQ(250, value);
    EXPECT_TRUE(WebSelectStatistics::action358_getValue(value, -1, 1, 1, counters, totals));
    EXPECT_EQ(0, value) << "a column whose total is 0";
    EXPECT_TRUE(WebSelectStatistics::action358_getValue(value, -1, 0, 7, counters, totals));
    EXPECT_EQ(30, value) << "another scale is the counter";
    // 9 and -3 lie just outside the valid range of -2 to 8. A refused index must leave the
    // caller's value as it was, which the 555 shows.
    for (const int index : {9, -3, 100, -100}) {
        value = 555;
        EXPECT_FALSE(WebSelectStatistics::action358_getValue(value, index, 0, 1, counters, totals)) << index;
        EXPECT_EQ(555, value) << index;
    }
}

class WebSelectStatisticsTest : public web::test::WebSystemFixture {
protected:
    void SetUp() override {
        WebSystemFixture::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function only, so without this
        // check the set-up would go on with a server that did not start.
        if (HasFatalFailure()) return;
        onScenario([&] {
            pelorin_->setNetworkFeature(true);
            pelorin_->setServerAddress(UxAdvSystem::kStatisticsAddress, server_.url("/stats").c_str());
        });
        // key1 fills column 0 from row 0 on and key2 fills column 1. The totals are therefore 40
        // and 20, and the values expected in the tests follow from them.
        server_.setReply("key0=0\r\nkey1=30,10\r\nkey2=5,5,10\r\n");
    }
    // The low byte of p1 is the mode and the next byte the scale. The action returns 4096 even for
    // an unknown mode or a failed fetch, so the outcome has to be read from the registers or the
    // layer.
    void statistics(int p1, const char* s0) {
        onScenario([&] {
            EXPECT_EQ(4096, pelorin_->action(WebSelectStatistics::kAction, 128, 12, p1, 0, 0, s0, nullptr, nullptr,
                                             nullptr));
        });
    }
    // -7 cannot be mistaken for a stored statistic, not even for a 0, so a register still holding
    // it was not written.
    void presetRegisters() {
        onScenario([&] {
            for (int n = 10; n <= 19; ++n) pelorin_->reg(n, -7);
        });
    }
    // The layer's 8-bit pixels, row after row, into the drive's file.
    void dumpLayer(int slot, const std::string& relative) {
        std::string bytes;
        onScenario([&] {
            FCLock hold(pelorin_->view()->getViewport()->getViewportLock());
            UxLayerSurface* surface = pelorin_->view()->getLayerSurface(slot);
            // A failing ASSERT leaves only the lambda. The file is then written without any bytes,
            // and the judge cannot shape it to 16 rows of 64.
            ASSERT_NE(nullptr, surface);
            ASSERT_NE(nullptr, surface->surface8());
            for (int y = 0; y < kDrawHeight; ++y)
                for (int x = 0; x < kDrawWidth; ++x) bytes += static_cast<char>(surface->surface8()->getPixel(x, y));
        });
        drive_.writeFile(relative, bytes);
    }
    int reg(int n) {
        int value = 0;
        onScenario([&] { value = pelorin_->reg(n); });
        return value;
    }

    // The judge's command line repeats this size as "64 16", so both must change together. The
    // cells drawn in the test stay inside it: the last one covers x 40 to 45 and y 9 to 13.
    static constexpr int kDrawWidth = 64;
    static constexpr int kDrawHeight = 16;
};

TEST_F(WebSelectStatisticsTest, ModesStoreTheirColumnsScaled) {
    presetRegisters();
    // Mode 1 reads pairs of an index and a register and takes column 0. Spaces and tabs around the
    // parts are skipped, and the 0 at the end has no register, so it stores nothing.
    statistics(0x0101, "-1,R10, -2,\tR11, 9,R12, -3,R13, 0");
    EXPECT_EQ(1, server_.requestCount());
    EXPECT_NE(std::string::npos, server_.requestBody(0).find("qid=12"));
    EXPECT_EQ(75, reg(10));
    EXPECT_EQ(25, reg(11));
    EXPECT_EQ(-7, reg(12)) << "row 9 has no value";
    EXPECT_EQ(-7, reg(13)) << "row -3 has no value";

    // Mode 2 takes column 1: index 0 is row 2, 10 of 20, which is 500 at scale 2, and row 0 is 5
    // of 20.
    statistics(0x0202, "0,R14,-1,R15");
    EXPECT_EQ(500, reg(14));
    EXPECT_EQ(250, reg(15));

    // Mode 3 reads triples: an index, the register for column 0 and the register for column 1.
    // Scale 0 stores the counters themselves.
    statistics(0x0003, "-1,R16,R17,0,R18");
    EXPECT_EQ(30, reg(16));
    EXPECT_EQ(5, reg(17));
    EXPECT_EQ(-7, reg(18)) << "an incomplete triple";

    // R10 and R11 still hold 75 and 25 from the first call, so they are set back before the
    // unknown modes are tried.
    presetRegisters();
    for (const int p1 : {4, 0x0104, 0xFF}) statistics(p1, "-1,R10,R11");
    EXPECT_EQ(-7, reg(10));
    EXPECT_EQ(-7, reg(11));

    // A failed fetch does nothing.
    server_.setReply("nothing here");
    statistics(0x0001, "-1,R10");
    EXPECT_EQ(-7, reg(10));
}

// Mode 0: 7 with at least 3 digits and the fill cell 0 is drawn as the
// cells 0, 0, 7 from (2, 3); a row without a value and a layer without a
// picture draw nothing.
TEST_F(WebSelectStatisticsTest, ValuesAreDrawnWithTheDigitCells) {
    drive_.writeFile("digits.py", kStatisticsDigits);
    const std::string python = statisticsPython() + " '" + drive_.hostPath("digits.py") + "' ";
    ASSERT_EQ(0, std::system((python + "make '" + drive_.hostPath("digits.bmp") + "'").c_str()));
    server_.setReply("key0=0\r\nkey1=7,12\r\nkey2=0,0,4\r\n");
    constexpr int kLayerId = 40;
    constexpr int kEmptyLayerId = 41;
    int slot = -1;
    onScenario([&] {
        slot = pelorin_->cmdLid2lid(kLayerId);
        pelorin_->view()->createLayer(slot, kDrawWidth, kDrawHeight, 0, 0, kDrawWidth, kDrawHeight, 0, 0, kDrawWidth,
                                      kDrawHeight, 0, 0, -2, 16, -1, 0);
    });
    ASSERT_GE(slot, 0);
    dumpLayer(slot, "before.raw");
    const std::string lid = std::to_string(kLayerId);
    const std::string empty = std::to_string(kEmptyLayerId);
    // A group is a column and a picture, then sixes of index, layer id, x, y, least number of
    // digits and fill cell; a semicolon starts the next group. Index 9 has no row, layer 41 has no
    // picture, and the closing "-2" with its layer id is an incomplete six, so none of these
    // draws.
    const std::string text = "0, U:\\digits.bmp, -1," + lid + ",2,3,3,0, 9," + lid + ",30,0,1,0, -1," + empty +
                             ",0,0,1,0; 1,U:\\digits.bmp,0," + lid + ",40,9,1,0,-2," + lid;
    statistics(0x0000, text.c_str());
    dumpLayer(slot, "after.raw");
    // Column 1's 4 of index 0 at (40, 9) as one cell; nothing else.
    EXPECT_EQ("same\n", webCommandOutput(python + "judge '" + drive_.hostPath("digits.bmp") + "' '" +
                                         drive_.hostPath("before.raw") + "' '" + drive_.hostPath("after.raw") +
                                         "' 64 16 2:3:0.0.7 40:9:4"));
}

}  // namespace
