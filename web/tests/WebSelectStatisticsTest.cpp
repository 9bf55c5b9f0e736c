// Select statistics (action 358): one value picked and scaled, judged by
// python3's exact fractions, and the action over a local statistics server
// storing values into registers by mode and scale.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "system/tests/KbqTestSupport.h"
#include "web/WebSelectStatistics.h"
#include "web/WebStartup.h"
#include "web/tests/WebTestServer.h"

namespace {

using web::test::webCommandOutput;
using web::test::WebTestServer;

// python3's value of a counter of a total at a scale: the fraction plus a
// half, rounded down, with no limit on the size of the numbers.
std::string statisticsOracle(const std::string& triples) {
    return webCommandOutput(
        "python3 -c 'import sys\nfrom fractions import Fraction\nv = [int(x) for x in sys.argv[1:]]\n"
        "for c, t, l in zip(v[0::3], v[1::3], v[2::3]):\n"
        "    print(c if l == 0 else (0 if t == 0 else min(l, int(Fraction(c * l, t) + Fraction(1, 2)))))' " +
        triples);
}

TEST(WebSelectStatisticsValue, ScaledValuesMatchExactFractions) {
    struct Table {
        const char* what;
        std::vector<pf::ULONG> column0;
        std::vector<pf::ULONG> column1;
    };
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
                const int row = index == -1 ? 0 : index == -2 ? 1 : index + 2;
                for (const int scale : {0, 1, 2}) {
                    int value = -12345;
                    ASSERT_TRUE(WebSelectStatistics::action358_getValue(value, index, column, scale, counters, totals));
                    ours.push_back(value);
                    const std::uint64_t limit = scale == 1 ? 100 : scale == 2 ? 1000 : 0;
                    triples << counters[row][column] << ' ' << totals[column] << ' ' << limit << ' ';
                }
            }
        }
        std::istringstream expected(statisticsOracle(triples.str()));
        for (const int value : ours) {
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
    EXPECT_TRUE(WebSelectStatistics::action358_getValue(value, -1, 0, 1, counters, totals));
    EXPECT_EQ(75, value);
    EXPECT_TRUE(WebSelectStatistics::action358_getValue(value, -2, 0, 2, counters, totals));
    EXPECT_EQ(250, value);
    EXPECT_TRUE(WebSelectStatistics::action358_getValue(value, -1, 1, 1, counters, totals));
    EXPECT_EQ(0, value) << "a column whose total is 0";
    EXPECT_TRUE(WebSelectStatistics::action358_getValue(value, -1, 0, 7, counters, totals));
    EXPECT_EQ(30, value) << "another scale is the counter";
    for (const int index : {9, -3, 100, -100}) {
        value = 555;
        EXPECT_FALSE(WebSelectStatistics::action358_getValue(value, index, 0, 1, counters, totals)) << index;
        EXPECT_EQ(555, value) << index;
    }
}

class WebSelectStatisticsTest : public kbq_test::PelorinLoadFixture {
protected:
    static void SetUpTestSuite() { statisticsServer = std::make_unique<WebTestServer>(); }
    static void TearDownTestSuite() { statisticsServer.reset(); }

    void SetUp() override {
        ASSERT_TRUE(server_.started()) << server_.error();
        server_.forgetRequests();
        WebStartup::install();
        scenario_->init(kClassName, kRegisters, 256, 200, 0, "U:\\");
        makePelorin();
        onScenario([&] {
            UxAdvSystem::setCurrent(pelorin_.get());
            kbq_test::setRunParam(*pelorin_, kbq_test::kSmallRunParam);
            pelorin_->initScenario(0, 0, 0);
            pelorin_->asyncSubsystem().stop();
            pelorin_->setNetworkFeature(true);
            pelorin_->setServerAddress(UxAdvSystem::kStatisticsAddress, server_.url("/stats").c_str());
        });
        server_.setReply("key0=0\r\nkey1=30,10\r\nkey2=5,5,10\r\n");
    }
    void TearDown() override {
        onScenario([&] {
            UxAdvSystem::setCurrent(nullptr);
            pelorin_.reset();
        });
    }
    void statistics(int p1, const char* s0) {
        onScenario([&] {
            EXPECT_EQ(4096, pelorin_->action(WebSelectStatistics::kAction, 128, 12, p1, 0, 0, s0, nullptr, nullptr,
                                             nullptr));
        });
    }
    void presetRegisters() {
        onScenario([&] {
            for (int n = 10; n <= 19; ++n) pelorin_->reg(n, -7);
        });
    }
    int reg(int n) {
        int value = 0;
        onScenario([&] { value = pelorin_->reg(n); });
        return value;
    }

    static inline std::unique_ptr<WebTestServer> statisticsServer;
    WebTestServer& server_ = *statisticsServer;
};

TEST_F(WebSelectStatisticsTest, ModesStoreTheirColumnsScaled) {
    presetRegisters();
    statistics(0x0101, "-1,R10, -2,\tR11, 9,R12, -3,R13, 0");
    EXPECT_EQ(1, server_.requestCount());
    EXPECT_NE(std::string::npos, server_.requestBody(0).find("qid=12"));
    EXPECT_EQ(75, reg(10));
    EXPECT_EQ(25, reg(11));
    EXPECT_EQ(-7, reg(12)) << "row 9 has no value";
    EXPECT_EQ(-7, reg(13)) << "row -3 has no value";

    statistics(0x0202, "0,R14,-1,R15");
    EXPECT_EQ(500, reg(14));
    EXPECT_EQ(250, reg(15));

    statistics(0x0003, "-1,R16,R17,0,R18");
    EXPECT_EQ(30, reg(16));
    EXPECT_EQ(5, reg(17));
    EXPECT_EQ(-7, reg(18)) << "an incomplete triple";

    presetRegisters();
    for (const int p1 : {4, 0x0104, 0xFF}) statistics(p1, "-1,R10,R11");
    EXPECT_EQ(-7, reg(10));
    EXPECT_EQ(-7, reg(11));

    // A failed fetch does nothing.
    server_.setReply("nothing here");
    statistics(0x0001, "-1,R10");
    EXPECT_EQ(-7, reg(10));
}

}  // namespace
