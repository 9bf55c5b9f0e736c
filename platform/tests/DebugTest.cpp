/*
 * Checks that a capture stores debug texts as UTF-8 and that an inner capture takes them from the
 * outer one until its scope ends.
 */
#include "platform/system/Debug.h"

#include <gtest/gtest.h>

#include "platform/testing/DebugCapture.h"

namespace {

TEST(Debug, CaptureTakesEachTextAsUtf8AndNestedCapturesRestore) {
    pf::testing::DebugCapture outer;
    pf::OutputDebugStringA("first\n");
    {
        pf::testing::DebugCapture inner;
        pf::OutputDebugStringA("\x93\xFA\x96\x7B");  // 日本 in code page 932
        // A null text adds no line.
        pf::OutputDebugStringA(nullptr);
        EXPECT_EQ(inner.lines(), (std::vector<std::string>{"\xE6\x97\xA5\xE6\x9C\xAC"}));
    }
    pf::OutputDebugStringA("last");
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"first\n", "last"}));
}

}  // namespace
