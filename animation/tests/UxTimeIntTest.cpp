// An integer moving linearly to a target: its steps, and long moves against
// python3's arbitrary-precision arithmetic.
#include "animation/UxTimeInt.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(UxTimeInt, MovesOnTheLineAndStopsAtTheTarget) {
    UxTimeInt speed;
    EXPECT_EQ(speed.getValue(), 0);
    speed.set(100);
    speed.moveTo(50, 1000);
    EXPECT_EQ(speed.getValue(), 100) << "nothing moves before an update";
    speed.update(0);
    EXPECT_EQ(speed.getValue(), 100) << "the first update starts the move";
    speed.update(500);
    EXPECT_EQ(speed.getValue(), 75);
    speed.update(1200);
    EXPECT_EQ(speed.getValue(), 50) << "passed: the target";
    speed.update(1300);
    speed.update(5000);
    EXPECT_EQ(speed.getValue(), 50);
    EXPECT_FALSE(speed.isMoving());

    // Rising, across the clock's wrap, and a move begun mid-way starts from
    // where the value stands.
    speed.moveTo(60, 100);
    speed.update(0xFFFFFFF0u);
    speed.update(0x00000014u);  // 36 ms later
    EXPECT_EQ(speed.getValue(), 53);
    speed.moveTo(0, 10);
    speed.update(0x20);
    speed.update(0x25);
    EXPECT_EQ(speed.getValue(), 26);
    speed.update(0x30);
    EXPECT_EQ(speed.getValue(), 0);

    // No duration (or a negative one) sets the target at once.
    speed.moveTo(-7, 0);
    EXPECT_EQ(speed.getValue(), -7);
    speed.moveTo(9, -5);
    EXPECT_EQ(speed.getValue(), 9);
}

struct Move {
    int from, to, duration;
};

// python3 computes ((d - e) * from + to * e) / d for each move and elapsed
// time, truncated toward zero as C++ divides, without any limit on the
// size of the numbers; one answer a line, move after move.
std::vector<long long> pythonLines(const std::vector<Move>& moves, const std::vector<long long>& at) {
    std::ostringstream script;
    script << "for f, t, d in [";
    for (const Move& move : moves) script << "(" << move.from << "," << move.to << "," << move.duration << "),";
    script << "]:\n    for e in [";
    for (long long e : at) script << e << ",";
    script << "]:\n        n = (d - e) * f + t * e\n        q = abs(n) // d\n        print(q if n >= 0 else -q)\n";
    const std::string command = "python3 -c '" + script.str() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    std::vector<long long> values;
    if (pipe == nullptr) return values;
    long long value;
    while (std::fscanf(pipe, "%lld", &value) == 1) values.push_back(value);
    pclose(pipe);
    return values;
}

TEST(UxTimeInt, LongMovesDoNotOverflow) {
    const std::vector<long long> at = {1, 1000, 65536, 1000000, 123456789, 1999999999, 2147483000};
    const std::vector<Move> moves = {Move{2000000000, -2000000000, 2147483647}, Move{-5, 2147483647, 2147483646},
                                     Move{100000, 0, 2000000000}};
    const std::vector<long long> expected = pythonLines(moves, at);
    ASSERT_EQ(expected.size(), moves.size() * at.size()) << "python3 gave no answer";
    for (std::size_t m = 0; m < moves.size(); ++m) {
        const Move& move = moves[m];
        SCOPED_TRACE(std::to_string(move.from) + " to " + std::to_string(move.to));
        for (std::size_t i = 0; i < at.size(); ++i) {
            if (at[i] >= move.duration) continue;
            UxTimeInt value;
            value.set(move.from);
            value.moveTo(move.to, move.duration);
            value.update(1000);
            value.update(static_cast<pf::DWORD>(1000 + at[i]));
            EXPECT_EQ(value.getValue(), expected[m * at.size() + i]) << "after " << at[i] << " ms";
        }
    }
}

}  // namespace
