// Movement sequences against a python3 model of their playback (the
// easing curves in double precision): segments, speeds, repeats, labels,
// cues, relative segments, displacements, revert, and lists that cycle
// without spending time; then copies, which never share items.
#include "effects/AsyncSeq.h"

#include <gtest/gtest.h>

#include "effects/tests/SeqModel.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using effects::test::modelOf;

// A case: the caller's start, the building ops and the times asked (see
// data/async_seq_model.py for the notation).
const char* const kCases[] = {
    // One segment: the base fixed at 5000, then halfway, the end still
    // running, then finished and the end item reached.
    "0 0 | seg 1000 0 0 100 0 0; close | 5000; 5500; 6000; 6001",
    // Asked late: finished and ended in one call.
    "0 0 | seg 1000 0 0 100 0 0; close | 5000; 7000",
    // 50 pixels at 10 pixels per 100 ms: 500 ms.
    "0 0 | v 10 0 0 30 40 0; close | 0; 250; 500; 501",
    "0 0 | v 0 0 0 30 40 0; v -3 0 0 30 40 0; close | 0; 10",
    "5 5 | whv 10 5 5 30 40 0; wh 200 35 45 -35 -45 1; close | 0; 250; 501; 600; 701",
    // Repeats: twice more, then on; for ever.
    "0 0 | seg 100 0 0 10 0 0; cmd 2 2 0 0 0 0; seg 100 10 0 10 10 0; close | 0; 50; 150; 250; 299; 301; 350; "
    "401; 1000",
    "0 0 | seg 100 0 0 10 0 0; cmd 2 -1 0 0 0 0; close | 0; 50; 150; 1050; 100000",
    // A repeat to the label, once more; without a label, from the start.
    "0 0 | seg 100 0 0 10 0 0; cmd 3 0 0 0 0 0; seg 100 10 0 10 10 0; cmd 4 1 0 0 0 0; close | 0; 150; 250; 320; "
    "400",
    "0 0 | seg 100 0 0 10 0 0; cmd 4 1 0 0 0 0; close | 0; 150; 250",
    // Sound cues: 3; 3 and 4 in one call; 255.
    "0 0 | seg 100 0 0 10 0 0; cmd 5 3 0 0 0 0; seg 100 10 0 20 0 0; close | 0; 150; 160; 300",
    "0 0 | seg 100 0 0 10 0 0; cmd 5 3 0 0 0 0; cmd 5 4 0 0 0 0; seg 100 10 0 20 0 0; close | 0; 150",
    "0 0 | cmd 5 255 0 0 0 0; cmd 5 258 0 0 0 0; close | 0",
    // Empty.
    "7 9 | | 0; 100",
    // A relative segment from (40, 40); again after a repeat, from where
    // the caller stands then.
    "40 40 | add 100 10 0 0; cmd 2 1 0 0 0 0; close | 0; 50; 100; 101; 150; 201",
    // The cursor: set, taken from the caller, moved by relative segments.
    "0 0 | cmd 6 10 20 0 0 0; rel 100 30 0 0; rel 100 0 -20 2; close | 0; 150; 250",
    "8 9 | init; add 100 1 1 0; cmd 6 0 0 0 0 0; close | 0; 200",
    // A segment to a point from the top-left (no layer).
    "3 3 | abs 100 50 60 3; close | 0; 40; 200",
    // revert after the end: a fresh time base from the first item.
    "0 0 | seg 100 0 0 10 0 0; close | 1000; 1200; revert; 5000; 5050; 5101",
    // Displacements added to a position that moves by itself.
    "0 0 | addabs 100 20 10 0; addabs 100 -40 0 4; close | 0@0,0; 50@100,100; 100@200,200; 101@300,300; "
    "151@0,0; 260@0,0",
    // Lists that cycle without spending time end within one call.
    "0 0 | cmd 2 -1 0 0 0 0 | 0; 10",
    "0 0 | cmd 3 0 0 0 0 0; cmd 4 -1 0 0 0 0 | 0",
    "0 0 | seg 0 0 0 5 5 0; cmd 4 -1 0 0 0 0 | 0; 10",
    "0 0 | cmd 5 7 0 0 0 0; cmd 2 -1 0 0 0 0 | 0",
    "0 0 | seg 100 0 0 10 0 0 | 0; 50; 150; 100000",
    // The curves.
    "0 0 | seg 1000 0 0 997 -613 0; close | 0; 1; 137; 333; 499; 500; 501; 666; 667; 900; 999; 1000; 1001",
    "0 0 | seg 1000 0 0 997 -613 1; close | 0; 1; 137; 333; 499; 500; 501; 666; 667; 900; 999; 1000; 1001",
    "0 0 | seg 1000 0 0 997 -613 2; close | 0; 1; 137; 333; 499; 500; 501; 666; 667; 900; 999; 1000; 1001",
    "0 0 | seg 1000 0 0 997 -613 3; close | 0; 1; 137; 333; 499; 500; 501; 666; 667; 900; 999; 1000; 1001",
    "0 0 | seg 1000 0 0 997 -613 4; close | 0; 1; 137; 333; 499; 500; 501; 666; 667; 900; 999; 1000; 1001",
    "0 0 | seg 777 -50 20 640 -480 5; close | 0; 1; 137; 333; 499; 517; 518; 519; 600; 776; 777; 778",
};

std::vector<std::string> split(const std::string& text, char at) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, at)) {
        const auto first = part.find_first_not_of(' ');
        if (first == std::string::npos) continue;
        parts.push_back(part.substr(first, part.find_last_not_of(' ') - first + 1));
    }
    return parts;
}

void build(AsyncSeq& seq, const std::string& op) {
    std::stringstream in(op);
    std::string name;
    in >> name;
    std::vector<long long> a;
    for (long long v; in >> v;) a.push_back(v);
    const auto at = [&](std::size_t i) { return static_cast<int>(a.at(i)); };
    const auto duration = [&](std::size_t i) { return static_cast<pf::DWORD>(a.at(i)); };
    if (name == "seg") seq.append(duration(0), at(1), at(2), at(3), at(4), at(5), nullptr, -1);
    else if (name == "wh") seq.append_wh(duration(0), at(1), at(2), at(3), at(4), at(5));
    else if (name == "v") seq.append_v(at(0), at(1), at(2), at(3), at(4), at(5));
    else if (name == "whv") seq.append_whv(at(0), at(1), at(2), at(3), at(4), at(5));
    else if (name == "rel") seq.append_relative(duration(0), at(1), at(2), at(3), nullptr, -1);
    else if (name == "add") seq.append_addPos(duration(0), at(1), at(2), at(3));
    else if (name == "abs") seq.append_absPos(duration(0), at(1), at(2), at(3), nullptr, -1);
    else if (name == "init") seq.append_initPos(nullptr, -1);
    else if (name == "addabs") seq.append_addabs(duration(0), at(1), at(2), at(3));
    else if (name == "cmd") seq.append_cmd(at(0), at(1), at(2), at(3), at(4), duration(5), nullptr, -1);
    else if (name == "close") seq.closeSequence();
    else ADD_FAILURE() << "unknown op " << name;
}

// Plays one case: "status x y" for every time asked.
std::vector<std::string> play(const std::string& line) {
    std::vector<std::string> out;
    std::vector<std::string> parts;
    std::stringstream in(line);
    for (std::string part; std::getline(in, part, '|');) parts.push_back(part);
    std::stringstream start(parts.at(0));
    int x = 0;
    int y = 0;
    start >> x >> y;
    AsyncSeq seq;
    for (const std::string& op : split(parts.at(1), ';')) build(seq, op);
    for (std::string time : split(parts.at(2), ';')) {
        if (time == "revert") {
            seq.revert();
            continue;
        }
        const auto atSign = time.find('@');
        if (atSign != std::string::npos) {
            std::sscanf(time.c_str() + atSign + 1, "%d,%d", &x, &y);
            time.resize(atSign);
        }
        const pf::DWORD status = seq.get(static_cast<pf::DWORD>(std::stoul(time)), x, y);
        out.push_back(std::to_string(status) + " " + std::to_string(x) + " " + std::to_string(y));
    }
    out.push_back("--");
    return out;
}

TEST(AsyncSeq, PlaysEveryCaseAsThePythonModelDoes) {
    std::vector<std::string> cases(std::begin(kCases), std::end(kCases));
    const std::vector<std::string> model = modelOf(cases);
    std::size_t at = 0;
    for (const std::string& c : cases) {
        for (const std::string& line : play(c)) {
            ASSERT_LT(at, model.size()) << "the model gave fewer lines; case " << c;
            EXPECT_EQ(line, model[at]) << "case " << c << ", answer " << at;
            ++at;
        }
    }
    EXPECT_EQ(at, model.size());
}

TEST(AsyncSeq, TheEdgeCasesGiveTheirKnownAnswers) {
    // Checked here by value too, so that the model and the sequence cannot
    // agree on a wrong answer.
    const struct {
        const char* line;
        std::vector<std::string> answers;
    } cases[] = {
        {kCases[0], {"0 0 0", "0 50 0", "0 100 0", "49152 100 0", "--"}},
        {kCases[1], {"0 0 0", "49152 100 0", "--"}},
        {kCases[2], {"0 0 0", "0 15 20", "0 30 40", "49152 30 40", "--"}},
        {kCases[9], {"0 0 0", "8195 15 0", "0 16 0", "49152 20 0", "--"}},
        {kCases[10], {"0 0 0", "8199 15 0", "--"}},
        {kCases[12], {"0 7 9", "0 7 9", "--"}},
        {kCases[13], {"0 40 40", "0 45 40", "0 50 40", "0 50 40", "0 55 40", "49152 60 40", "--"}},
        {kCases[17], {"0 0 0", "49152 10 0", "0 0 0", "0 5 0", "49152 10 0", "--"}},
        {kCases[19], {"0 0 0", "0 0 0", "--"}},
        {kCases[20], {"0 0 0", "--"}},
    };
    for (const auto& c : cases) EXPECT_EQ(play(c.line), c.answers) << c.line;
}

TEST(AsyncSeq, ACopyIsRewoundAndSharesNoItem) {
    AsyncSeq original;
    original.append_addPos(100, 10, 0, 0);
    original.closeSequence();
    int x = 40;
    int y = 40;
    EXPECT_TRUE(original.isFirst());
    original.get(0, x, y);
    original.get(50, x, y);
    EXPECT_FALSE(original.isFirst());
    EXPECT_EQ(x, 45);

    // The copy starts afresh, with the item's counter as it stood.
    AsyncSeq copy(original);
    EXPECT_TRUE(copy.isFirst());
    EXPECT_EQ(copy.getItemCount(), 2);
    int cx = 0;
    int cy = 0;
    copy.get(1000, cx, cy);
    copy.get(1050, cx, cy);
    EXPECT_EQ(cx, 45) << "the copied item keeps the start it had";
    // Playing the copy left the original's item alone.
    EXPECT_EQ(original.get(100, x, y), 0u);
    EXPECT_EQ(x, 50);

    AsyncSeq assigned;
    assigned.append(10, 0, 0, 1, 1, 0, nullptr, -1);
    assigned = original;
    EXPECT_EQ(assigned.getItemCount(), 2);
    assigned = assigned;
    EXPECT_EQ(assigned.getItemCount(), 2);
    assigned.create();
    EXPECT_EQ(assigned.getItemCount(), 0);
    EXPECT_EQ(original.getItemCount(), 2);
}

}  // namespace
