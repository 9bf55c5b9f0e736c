// The common dialogs' extended errors as the debug output shows them, under
// each of the engine's code pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/DebugCapture.h"
#include "platform/text/CodePage.h"
#include "system/PelorinSystem.h"

namespace {

using platform::testing::DebugCapture;

// The debug output of one report under the code page.
std::vector<std::string> commonDialogReport(pf::UINT codePage, pf::DWORD code) {
    // The active code page outlives this call, so it is saved here and put back before returning;
    // otherwise one case's page would carry over into the next.
    const pf::UINT previous = pf::GetACP();
    EXPECT_TRUE(pf::setActiveCodePage(codePage));
    DebugCapture capture;
    PelorinSystem::checkCommonDialogError(code);
    // Copied out while the capture still exists, as it ends with this function.
    std::vector<std::string> lines = capture.lines();
    pf::setActiveCodePage(previous);
    return lines;
}

TEST(PelorinSystemCommonDialogError, OnlyTheJapaneseCodePageGetsTheDescription) {
    struct Case {
        pf::UINT codePage;
        pf::DWORD code;
        const char* report;
    };
    // The number is printed as unsigned decimal, so 0x3002 gives 12290 and 0xFFFFFFFF gives
    // 4294967295, not -1. Codes without a description still end in the newline, even under 932.
    const Case cases[] = {
        {932, 0x3002, "error code:12290\nファイル名が無効です。"},
        {932, 0x1008, "error code:4104\n「通常使うプリンタ」が存在しません。"},
        {932, 0xFFFF, "error code:65535\nダイアログボックスの作成に失敗しました。"},
        {1252, 0x3002, "error code:12290\n"},
        {936, 0x3002, "error code:12290\n"},
        {932, 0, "error code:0\n"},
        {932, 0x000D, "error code:13\n"},
        {932, 0x2003, "error code:8195\n"},
        {1252, 0x2003, "error code:8195\n"},
        {932, 0xFFFFFFFF, "error code:4294967295\n"},
    };
    for (const Case& c : cases) {
        // The expected vector has one element, so the number and description must arrive as a
        // single output string, with the newline inside it.
        EXPECT_EQ(commonDialogReport(c.codePage, c.code), std::vector<std::string>{c.report})
            << c.codePage << " " << c.code;
    }
}

}  // namespace
