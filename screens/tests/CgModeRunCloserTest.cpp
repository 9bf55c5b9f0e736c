// The gallery loops' guard over a run that notes its closes: the run's own
// end and the other ways out, with the fades running or cut by the end of
// the game. Whatever happens the run ends up released, and the exception
// that cut it travels on.
#include "screens/CgModeRunCloser.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

struct CutFade : std::runtime_error {
    CutFade() : std::runtime_error("the fade was cut") {}
};
struct LoopEnded : std::runtime_error {
    LoopEnded() : std::runtime_error("the loop ended") {}
};

// A run whose close with fades throws when asked to; it counts as released
// once a close got past its fades.
class NotedRun {
public:
    explicit NotedRun(bool fadesThrow) : fadesThrow_(fadesThrow) {}
    void close(bool fade) {
        closes.push_back(fade);
        if (fade && fadesThrow_) throw CutFade();
        released = true;
    }
    std::vector<bool> closes;
    bool released = false;

private:
    bool fadesThrow_;
};

TEST(CgModeRunCloser, EveryWayOutReleasesTheRunOnce) {
    struct Case {
        const char* what;
        bool ownEnd;       // the run ends by itself (close()) or an exception leaves the loop
        bool fadesThrow;   // the end of the game comes during the fades
        std::vector<bool> closes;
        bool cutFadeTravels;
    };
    const Case cases[] = {
        {"the run's own end", true, false, {true}, false},
        {"the run's own end, its fades cut", true, true, {true, false}, true},
        {"an exception out of the loop", false, false, {true}, false},
        {"an exception out of the loop, the fades cut too", false, true, {true, false}, false},
    };
    for (const Case& c : cases) {
        NotedRun run(c.fadesThrow);
        bool cutFade = false;
        bool loopEnded = false;
        try {
            CgModeRunCloser<NotedRun> closer(run);
            if (c.ownEnd)
                closer.close();
            else
                throw LoopEnded();
        } catch (const CutFade&) {
            cutFade = true;
        } catch (const LoopEnded&) {
            loopEnded = true;
        }
        EXPECT_EQ(run.closes, c.closes) << c.what;
        EXPECT_TRUE(run.released) << c.what;
        EXPECT_EQ(cutFade, c.cutFadeTravels) << c.what;
        EXPECT_EQ(loopEnded, !c.ownEnd) << c.what << ": the loop's own exception travels on";
    }
}

}  // namespace
