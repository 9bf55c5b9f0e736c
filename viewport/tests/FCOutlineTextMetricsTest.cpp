// The outline text metrics of a print area's font: the widest character
// against FreeType, and failures reported in a box until the player
// ignores them, or as a debug line where a box would stall the game.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/FCString.h"
#include "platform/testing/DebugCapture.h"
#include "platform/testing/FreeTypeReference.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ScopedAllocationFailure.h"
#include "platform/kernel/Clock.h"
#include "surface/FCVSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCOutlineTextMetrics.h"
#include "viewport/FCPrintArea.h"

namespace {

// A print area over an 8-bit picture, with the metrics of its font.
struct OutlineMetricsArea {
    // Declared before the area, which is given its address: members are destroyed in reverse
    // order, so the surface outlives the area that draws on it.
    FCVSurface target{64, 48, 0};
    FCPrintArea area;
    FCOutlineTextMetrics metrics;

    // The device context comes from an open DrawScope, so the metrics are fetched inside it. The
    // tests read them after the scope has closed.
    OutlineMetricsArea() {
        area.setSurface(&target);
        area.setArea(FCRect(0, 0, 64, 48));
        FCPrintArea::DrawScope scope(area);
        metrics.get(scope.dc());
    }
};

TEST(FCOutlineTextMetrics, WidestCharacterPlusExtra) {
    struct Case {
        int width, extra;
        bool round;
        int expected;
    };
    // Rounding goes up to a multiple of four: 13 + 6 = 19 becomes 20, 14 + 6 = 20 stays, and 16 +
    // 6 = 22 becomes 24. Without rounding the plain sum 19 comes back.
    const Case cases[] = {{13, 6, true, 20}, {13, 6, false, 19}, {14, 6, true, 20}, {16, 6, true, 24}};
    for (const Case& c : cases) {
        EXPECT_EQ(FCOutlineTextMetrics::widthPlus(c.width, c.extra, c.round), c.expected)
            << c.width << " + " << c.extra << (c.round ? " rounded" : "");
    }

    // The Japanese face at 16 pixels, whose widest advance FreeType gives.
    const std::string face = pf::testing::fontFileOf("IPAGothic");
    ASSERT_FALSE(face.empty());
    const int widest = pf::testing::maxAdvanceWithFreeType(face, 16);
    ASSERT_GT(widest, 0);
    OutlineMetricsArea f;
    ASSERT_EQ(f.metrics.getState(), FCOutlineTextMetrics::kOk);
    EXPECT_EQ(f.metrics.maxCharWidth(), widest);
    // The expected value passes FreeType's width through the static function checked above, so
    // this line tests only that the object supplies its own widest character.
    EXPECT_EQ(f.metrics.widestCharPlus(6, true), FCOutlineTextMetrics::widthPlus(widest, 6, true));
    EXPECT_EQ(f.metrics.widestCharPlus(6, false), widest + 6);
    EXPECT_GT(f.metrics.height(), 16);
    EXPECT_GT(f.metrics.ascent(), 10);
    // The first release has a block to give up and returns non-zero; repeating it is allowed and
    // returns 0.
    EXPECT_NE(f.metrics.release(), 0);
    EXPECT_EQ(f.metrics.release(), 0) << "no block left";
}

TEST(FCOutlineTextMetrics, StateTexts) {
    // States outside 0 to 4, here 5 and -1, fall back to index 1, so the returned index can differ
    // from the state passed in.
    const struct {
        int state, index;
        const char* text;
    } cases[] = {
        {0, 0, "success."},
        {1, 1, "unknown error."},
        {2, 2, "GetOutLineTextMetrics(hDC, 0, NULL) returned 0."},
        {3, 3, "can't malloc OUTLINETEXTMETRIC."},
        {4, 4, "GetOutLineTextMetrics returned 0."},
        {5, 1, "unknown error."},
        {-1, 1, "unknown error."},
    };
    for (const auto& c : cases) {
        // The leading ">" must survive, which shows that the text is appended to the string and
        // does not replace it.
        FCString out(">");
        EXPECT_EQ(FCOutlineTextMetrics::stateText(c.state, &out), c.index) << c.state;
        EXPECT_EQ(std::string(out.getText()), std::string(">") + c.text) << c.state;
        // The output string is optional: with null, only the index is returned.
        EXPECT_EQ(FCOutlineTextMetrics::stateText(c.state, nullptr), c.index);
    }
}

TEST(FCOutlineTextMetrics, FailuresAreAskedAboutUntilIgnored) {
    // The ignore answer is shared by all objects of the class, so it is cleared here and again at
    // the end to keep the tests independent of their order.
    FCOutlineTextMetrics::resetIgnored();
    FCOutlineTextMetrics bad;
    // A null device context fails at the size query, before there is a block, so the getters give
    // null or 0 and release finds nothing to free.
    EXPECT_FALSE(bad.get(nullptr));
    EXPECT_EQ(bad.getState(), FCOutlineTextMetrics::kSizeFailed);
    EXPECT_EQ(bad.metrics(), nullptr);
    EXPECT_EQ(bad.height(), 0);
    EXPECT_EQ(bad.release(), 0);
    auto& script = pf::testing::MessageBoxScript::instance();
    EXPECT_TRUE(bad.reportError(0, nullptr)) << "no box without flag bit 0";
    EXPECT_TRUE(script.shown().empty());

    // The error code is read from the object, so the test does not depend on its value.
    const std::string expected = "GetOutLineTextMetrics(hDC, 0, NULL) returned 0.\nerror code: " +
                                 std::to_string(bad.getErrorCode()) + " / 2\n";
    // Answering no leaves the question open, so the second call asks again; answering yes silences
    // the third. Three calls therefore give two boxes, and each call returns true.
    script.expect(pf::IDNO, "GetOutlineTextMetrics API");
    EXPECT_TRUE(bad.reportError(1, nullptr));
    script.expect(pf::IDYES, "GetOutlineTextMetrics API");
    EXPECT_TRUE(bad.reportError(1, nullptr));
    EXPECT_TRUE(bad.reportError(1, nullptr)) << "ignored from now on: no box";
    const auto shown = script.shown();
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& box : shown) {
        // Only the start of the text is compared, leaving the wording of the question free to
        // change.
        EXPECT_EQ(box.text.substr(0, expected.size()), expected);
        EXPECT_GT(box.text.size(), expected.size()) << "the question follows";
        EXPECT_EQ(box.style, pf::MB_YESNO | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);
    }
    FCOutlineTextMetrics::resetIgnored();
}

// Slot 0 of the render thread: draws text through the print area once,
// its metrics block refused, and ends the thread.
struct OutlineRenderPrint {
    OutlineMetricsArea* target = nullptr;
    // The callback is static, so the object travels through the integer argument and is cast back
    // here.
    static std::uint32_t tick(FCLayerViewport* viewport, std::uintptr_t argument) {
        auto* self = reinterpret_cast<OutlineRenderPrint*>(argument);
        {
            // The inner braces end the refusal right after the draw, before the loop is asked to
            // stop.
            pf::testing::ScopedAllocationFailure refused(1);
            self->target->area.drawGlyphText(0, 0, "A", 1);
        }
        viewport->renderLoop().requestStop();
        return 0;
    }
};

TEST(FCOutlineTextMetrics, AFailureWhilePrintingOnTheRenderThreadIsOneDebugLine) {
    FCOutlineTextMetrics::resetIgnored();
    pf::installFakeClock(1000);
    // Built before the refusal begins, so its own metrics load normally and only the later draw
    // meets the failure.
    OutlineMetricsArea f;
    FCLayerViewport viewport(nullptr, FCString("view"), 0, 0, 32, 32);
    OutlineRenderPrint print;
    print.target = &f;
    std::vector<std::string> lines;
    {
        pf::testing::DebugCapture capture;
        viewport.setExtensionProc(0, OutlineRenderPrint::tick, reinterpret_cast<std::uintptr_t>(&print));
        viewport.start(100);
        // Waiting for the end before reading the capture means the callback has finished; the
        // lines are then copied out because the capture dies with this block.
        viewport.renderLoop().waitForEnd();
        lines = capture.lines();
    }
    pf::removeFakeClock();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("GetOutlineTextMetrics API: can't malloc OUTLINETEXTMETRIC. error code: ", 0), 0u)
        << lines[0];
    // The first line break found must be the last character, so the message has none inside,
    // unlike the box text, which breaks before the error code.
    EXPECT_EQ(lines[0].find('\n'), lines[0].size() - 1) << "one line";
    // No box was shown (an unexpected box fails the test), and the answer
    // is still open: the next failure on a thread that may block asks.
    EXPECT_TRUE(pf::testing::MessageBoxScript::instance().shown().empty());
    FCOutlineTextMetrics bad;
    bad.get(nullptr);
    // Had the render thread's failure been stored as ignored, this box would not appear. Answering
    // no also leaves nothing ignored for later tests.
    pf::testing::MessageBoxScript::instance().expect(pf::IDNO, "GetOutlineTextMetrics API");
    EXPECT_TRUE(bad.reportError(1, nullptr));
    EXPECT_EQ(pf::testing::MessageBoxScript::instance().shown().size(), 1u);
}

}  // namespace
