// The screen-mode record: its renderer modes, presets, display fitting, text
// form and the help text in both languages.
#include "host/UxScreenMode.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/CodePage.h"

namespace {

// Copies the text into a std::string before the local FCString is destroyed, so EXPECT_EQ compares
// contents and not pointers.
std::string written(const UxScreenMode& mode) {
    FCString text;
    mode.write(text);
    return text.getText();
}

TEST(UxScreenMode, RendererModesAndScalingCodes) {
    struct Case {
        // Bits 0x1000000 and 0x2000000 turn scaling on for the window and for fullscreen. With
        // only the first set, as in the first row, rendererMode(true) is 0.
        pf::DWORD flags;
        pf::DWORD scaler;
        // Expected rendererMode(false), rendererMode(true) and scalingCode(). With 0x80000 set,
        // scaler 0x300 is shader 3 and gives 0x40 + 3 = 0x43, while a low value of 2 gives 0x22.
        // The scaling code needs only one of the two sides on: the third row is fullscreen only
        // and still gives 4097.
        int window, fullscreen, code;
    };
    const Case cases[] = {
        {0x1080000, 0x300, 0x43, 0, 4099},  // shader 3 applies in a window only
        {0x3080000, 0x002, 0x22, 0x22, 4096},  // linear-family filter 2
        {0x2080000, 0x100, 0, 0x41, 4097},
        {0x3080000, 0x400, 0x44, 0x44, 4098},
        {0x3080000, 0x700, 0x47, 0x47, 0},  // no code above shader 6
        {0x3010000, 0, 18, 18, 4},
        {0x3020000, 0, 17, 17, 2},
        {0x3040000, 0, 16, 16, 1},
        {0x3000000, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        UxScreenMode mode;
        mode.flags = c.flags;
        mode.scaler = c.scaler;
        EXPECT_EQ(mode.rendererMode(false), c.window) << std::hex << c.flags << " " << c.scaler;
        EXPECT_EQ(mode.rendererMode(true), c.fullscreen) << std::hex << c.flags << " " << c.scaler;
        EXPECT_EQ(mode.scalingCode(), c.code) << std::hex << c.flags << " " << c.scaler;
    }
}

TEST(UxScreenMode, PresetsResolutionsAndTextForm) {
    struct Case {
        int code;
        const char* text;
    };
    // The items are version, flags, monitor, width, height, scaler, two more and extra, all in
    // decimal. The default preset -1 gives 131456 = 0x20180: balanced scaling 0x20000, resolution
    // kind 1 (0x100) and bit 0x80.
    const Case cases[] = {
        {-1, "1,131456,0,0,0,0,0,0,0"},
        {1, "1,132227,0,0,0,0,0,0,0"},            // 0x20483: window-based, kind 0, balanced
        {2, "1,131714,0,0,0,0,0,0,0"},            // 0x20282: kind 2, balanced
        {3, "1,525443,0,0,0,0,0,0,0"},            // 0x80483: GPU, scaler 0
        {7, "1,0,0,0,0,0,0,0,0"},                 // unknown: cleared
        {0x8000 | 0x4000 | 0x100 | 0x200 | 1, "1,525451,0,0,0,768,0,0,0"},  // 0x8048B, shader 3
        {0x8000 | 0x2000 | 2, "1,66689,0,0,0,0,0,0,0"},  // 0x10481, quality
        {0x8000 | 0x6000, "1,128,0,0,0,0,0,0,0"},
        {0x8000 | 0x100, "1,131458,0,0,0,0,0,0,0"},  // default mode beside the aspect bit
    };
    for (const Case& c : cases) {
        UxScreenMode mode;
        mode.applyPreset(c.code);
        EXPECT_EQ(written(mode), c.text) << std::hex << c.code;
        // Reading the text back and writing it again must give the same string. The tag isn't part
        // of the text: it comes from the second argument of read.
        UxScreenMode back;
        back.read(c.text, 5);
        EXPECT_EQ(written(back), c.text);
        EXPECT_EQ(back.tag, 5);
    }

    UxScreenMode mode;
    mode.setMonitor(1);
    // 0x180 is bit 0x80 plus 0x100 for kind 1. The setScaling call below adds 0x20000, which makes
    // the 131456 in the text.
    EXPECT_EQ(mode.setResolution(1, 800, 600), 0x180u);
    mode.setScaling(1, 0);
    EXPECT_EQ(written(mode), "1,131456,1,800,600,0,0,0,0");
    struct Kind {
        int kind;
        pf::DWORD bit;
        int readBack;
    };
    // The mode is reused on purpose: each call must replace the previous kind bit, so exactly one
    // bit of 0xF00 is left. An unknown kind such as 9 is stored as kind 0.
    for (const Kind k : {Kind{1, 0x100, 1}, Kind{2, 0x200, 2}, Kind{3, 0x800, 3}, Kind{0, 0x400, 0}, Kind{9, 0x400, 0}}) {
        mode.setResolution(k.kind, 640, 480);
        EXPECT_EQ(mode.flags & 0xF00, k.bit);
        EXPECT_EQ(mode.resolutionKind(), k.readBack);
    }
    // With no kind bit at all the mode reads as kind 1, not as kind 0, which has its own bit
    // 0x400.
    mode.flags &= ~0xF00u;
    EXPECT_EQ(mode.resolutionKind(), 1);

    // extra is read only from a version above 0, and missing items are 0.
    UxScreenMode old;
    old.read("0,128,2,1024,768,0,0,0,77", 0);
    EXPECT_EQ(old.extra, 0u);
    EXPECT_EQ(old.width, 1024);
    // Reading a short text over a filled record must not keep old values: the width was 1024 from
    // the read before and becomes 0.
    old.read("1,128,2", 0);
    EXPECT_EQ(old.width, 0);
    old.read("1,128,2,1024,768,0,0,0,77", 0);
    EXPECT_EQ(old.extra, 77u);
    // clear resets the flags but leaves extra as it was.
    old.clear();
    EXPECT_EQ(old.extra, 77u);
    EXPECT_EQ(old.flags, 0u);
}

TEST(UxScreenMode, FitDisplayAndModeChange) {
    UxScreenMode mode;
    mode.setResolution(1, 1280, 1024);
    mode.setValid(true);
    mode.setKeepAspect(true);
    // On a 16:9 monitor a 1280x1024 mode is stretched sideways, so the width shrinks to make up
    // for it: 1280 * (1280/1024) / (1920/1080) = 900, with the height kept at 1024. Only the
    // fullscreen scaling bit 0x2000000 is then needed.
    mode.fitDisplay(1920, 1080, 1280, 1024);
    EXPECT_EQ(mode.displayWidth, 900);
    EXPECT_EQ(mode.displayHeight, 1024);
    EXPECT_EQ(mode.flags & 0x3000000, 0x2000000u);

    // Fitting again must also undo the earlier result: the display size returns to 0 and both
    // scaling bits are cleared.
    mode.fitDisplay(1280, 1024, 1280, 1024);  // same aspect
    EXPECT_EQ(mode.displayWidth, 0);
    EXPECT_EQ(mode.flags & 0x3000000, 0u);
    mode.fitDisplay(0, 0, 0, 0);  // no size: nothing
    EXPECT_EQ(mode.displayWidth, 0);
    EXPECT_EQ(mode.flags & 0x3000000, 0u);
    // Window-based adds the window bit 0x1000000 to the fullscreen bit that the aspect fit sets,
    // hence 0x3000000.
    mode.setWindowBased(true);
    mode.fitDisplay(1920, 1080, 1280, 1024);
    EXPECT_EQ(mode.flags & 0x3000000, 0x3000000u);

    EXPECT_FALSE(mode.needsModeChange(1920, 1080));  // window-based
    mode.setWindowBased(false);
    EXPECT_TRUE(mode.needsModeChange(1920, 1080));
    EXPECT_FALSE(mode.needsModeChange(1280, 1024));
    // Kind 0 never asks for a mode change, even though 1280x1024 differs from the monitor's
    // 1920x1080.
    mode.setResolution(0, 1280, 1024);
    EXPECT_FALSE(mode.needsModeChange(1920, 1080));
}

// describe writes code page 932 bytes, while the literals here are UTF-8, so expected text with
// Japanese in it is converted before the comparison.
std::string cp932(const char* utf8) { return pf::fromUtf8(932, utf8).value(); }

// The heading is Japanese in the English text too, so this note also has to go through cp932.
const char* const kEnglishNote =
    "\n\n\xE2\x97\x8F\xE3\x81\x94\xE6\xB3\xA8\xE6\x84\x8F"  // "●ご注意"
    "\nwhen fullscreen on primary monitor...\n1.if there is window in primary monitor.\n ->fullscreen uses the "
    "whole screen.\n2.if there is window in other monitor...\n ->fullscreen uses the whole screen, excluding "
    "taskbar and something like that.\n";
const char* const kJapaneseNote =
    "\n\n●ご注意\nプライマリモニタでフルスクリーンを行う場合\n1.ウィンドウをプライマリモニタ上に配置する\n"
    "　→通常通りフルスクリーン化される\n2.ウィンドウを他のモニタ上に配置する\n"
    "　→タスクバー等を除いた領域で最大化される\n";

TEST(UxScreenMode, DescribesItselfInBothLanguages) {
    UxScreenMode keepAspect;
    keepAspect.applyPreset(-1);
    keepAspect.setKeepAspect(true);
    keepAspect.setResolution(1, 1280, 1024);
    // Must come after the aspect and resolution calls, since the fit depends on them. It yields
    // the 900x1024 that both languages' expected texts show.
    keepAspect.fitDisplay(1920, 1080, 1280, 1024);

    UxScreenMode gpuWindow;
    gpuWindow.applyPreset(0x8000 | 0x4000 | 0x100 | 1);

    UxScreenMode sameSize;
    sameSize.applyPreset(2);
    // The same size as the monitor passed to describe below, so the text reports no resolution
    // change and a centred picture in its original size.
    sameSize.setResolution(2, 1920, 1080);

    UxScreenMode stretched;
    stretched.applyPreset(-1);
    // 800x600 is 4:3 on a 16:9 monitor and keep-aspect is off, so the text warns of the different
    // aspect and gives no display size.
    stretched.setResolution(1, 800, 600);

    UxScreenMode filtered;
    filtered.applyPreset(3);
    // Replaces the preset's scaler 0 with filter 1, which the text names as Bilinear. The 800x600
    // set next doesn't appear in the text because kind 0 leaves the monitor resolution alone.
    filtered.scaler = 1;
    filtered.setResolution(0, 800, 600);

    struct Case {
        const UxScreenMode* mode;
        pf::DWORD options;
        std::string expected;
    };
    const Case cases[] = {
        {&keepAspect, 0,
         std::string("on window mode\ncannot change the window size. (default)\n+this is the fastest.\n"
                     "\non fullscreen mode\nmonitor resolution: 1280x1024\nIt is different from aspect ratio of "
                     "monitor!\n adjust WIDTH and keep aspect ratio.\n display size: 900x1024\n+deformation method: "
                     "balance(CPU)") +
             cp932(kEnglishNote)},
        {&gpuWindow, 1,
         std::string("on window mode\nyou can change the window size\n(reduced deformation has been banned by "
                     "maker.)\n+keep aspect ratio: enabled\n+deformation method: GPU (PS3.0 bi-cubic)\n"
                     "\non fullscreen mode\nno change monitor resolution.\nwindows size is changed by "
                     "maximization.\n+keep aspect ratio: enabled\n+deformation method: GPU (PS3.0 bi-cubic)") +
             cp932(kEnglishNote)},
        {&filtered, 0,
         std::string("on window mode\nyou can change the window size\n+keep aspect ratio: enabled\n+deformation "
                     "method: GPU (Bilinear)\n\non fullscreen mode\nno change monitor resolution.\nwindows size is "
                     "changed by maximization.\n+keep aspect ratio: enabled\n+deformation method: "
                     "GPU (Bilinear)") +
             cp932(kEnglishNote)},
        {&sameSize, UxScreenMode::kDescribeJapanese,
         cp932("●ウィンドウ時\nウィンドウのサイズの変更はできません（標準）\n＋最も高速に実行できます\n"
               "\n●フルスクリーン時\n画面解像度の変更は行いません\n原寸をセンタリングします") +
             cp932(kJapaneseNote)},
        {&stretched, UxScreenMode::kDescribeJapanese,
         cp932("●ウィンドウ時\nウィンドウのサイズの変更はできません（標準）\n＋最も高速に実行できます\n"
               "\n●フルスクリーン時\n変更後の画面解像度：800x600\n！モニタのアスペクト比と異なる解像度！"
               "\n　違うアスペクト比で表示されます\n　原寸をセンタリングします") +
             cp932(kJapaneseNote)},
        {&keepAspect, UxScreenMode::kDescribeJapanese,
         cp932("●ウィンドウ時\nウィンドウのサイズの変更はできません（標準）\n＋最も高速に実行できます\n"
               "\n●フルスクリーン時\n変更後の画面解像度：1280x1024\n！モニタのアスペクト比と異なる解像度！"
               "\n　横を調整してアスペクト比を維持する\n　表示サイズ：900x1024\n＋変形方法：ソフトウェア（バランス）") +
             cp932(kJapaneseNote)},
    };
    int i = 0;
    for (const Case& c : cases) {
        FCString text;
        // 1920x1080 is the monitor size that each mode's resolution is judged against, the same
        // one keepAspect was fitted to.
        c.mode->describe(text, 800, 1920, 1080, c.options);
        EXPECT_EQ(std::string(text.getText()), c.expected) << "case " << i;
        ++i;
    }
}

}  // namespace
