// The plain viewport's text input with its caret, typed through the input
// router and seen in the window's frame, and its magnify containers judged
// against ImageMagick.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/FCViewport.h"
#include "host/tests/ShellCommands.h"
#include "platform/windows/InputRouter.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"
#include "platform/testing/WindowFrames.h"

namespace {

using host::test::commandOutput;

using pf::testing::pumpMessages;
using pf::testing::TestWindow;
using pf::testing::WindowFrame;

// A viewport that counts the focus losses it is told of.
struct CountingViewport : FCViewport {
    using FCViewport::FCViewport;
    // Counts before handing on to FCViewport, whose own handling still runs. The tests read the
    // count to see that ending an input gives one focus loss, and ending without an input none.
    pf::LRESULT onKillFocus(pf::WPARAM wParam, pf::LPARAM lParam) override {
        ++kills;
        return FCViewport::onKillFocus(wParam, lParam);
    }
    int kills = 0;
};

// "あ" in code page 932.
constexpr pf::UINT kHiraganaA = 0x82A0;

class TextInput : public testing::Test {
protected:
    static constexpr int kLeft = 10;
    static constexpr int kTop = 8;
    // The text position is in viewport coordinates, while frames are read in those of the
    // top-level window; pixel() adds kLeft and kTop. The caret's start at (4, 7) is therefore read
    // at (14, 15).
    static constexpr int kTextX = 4;
    static constexpr int kTextY = 6;

    // The picture is filled before the window is shown, and the focus is set and the queue pumped
    // before a test types. The check is an EXPECT because gtest's fatal assertions cannot be used
    // in a constructor.
    TextInput() {
        std::vector<pf::RGBQUAD> palette(256, pf::RGBQUAD{0, 0, 0, 0});
        palette[3] = pf::RGBQUAD{30, 20, 10, 0};  // blue, green, red
        view_.getPicture().setPalette(palette.data(), 0, 256);
        view_.getPicture().fill(3);
        EXPECT_EQ(view_.createShown(pf::SW_SHOWNORMAL), 1);
        pf::SetFocus(view_.getHwnd());
        pumpMessages();
    }

    // Just the maximum length differs between the tests; the rest of the input's set-up is the
    // same for each.
    void begin(int maxLength) {
        view_.beginTextInput(kTextX, kTextY, 0xFFFFFF, maxLength, 16, 400, -1, -1, 128, nullptr);
        pumpMessages();
    }
    // The pump follows the routing so that the character has been handled before the test looks at
    // text, caret or pixels.
    void typeChar(pf::UINT c) {
        pf::routeChar(c);
        pumpMessages();
    }
    // Takes both bytes of a double-byte character in one value, the lead byte high: 0x82A0 stands
    // for the bytes 82 A0.
    void typeIme(pf::UINT c) {
        pf::routeImeChar(c);
        pumpMessages();
    }
    // The frame's pixel at a point of the viewport.
    pf::DWORD pixel(int x, int y) {
        // Reads the window anew on each call, so that a pixel is not judged on a frame from before
        // the last keystroke.
        frame_.read();
        return frame_.at(kLeft + x, kTop + y);
    }

    // Red 10, green 20 and blue 30 become 0A, 14 and 1E. The caret inverts this, so the tests look
    // for 0xF5EBE1 where it stands.
    static constexpr pf::DWORD kBackground = 0x0A141E;  // index 3 as 0x00RRGGBB
    // The top-level window comes first because the viewport and the frame reader take its handle
    // while they are constructed; they are also destroyed before it.
    TestWindow top_{pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, 240, 80}};
    CountingViewport view_{top_.handle(), "text", kLeft, kTop, 200, 40};
    WindowFrame frame_{top_.handle()};
};

TEST_F(TextInput, EndingWithoutAnInputSendsNothing) {
    EXPECT_FALSE(view_.isTextInputActive());
    EXPECT_STREQ(view_.endTextInput().getText(), "");
    EXPECT_EQ(view_.kills, 0);
}

// The shown text grows by two for each single-byte character, so a maximum of 16 is used up by
// eight letters. getText holds just what was typed, getShownText the longer form.
TEST_F(TextInput, TypedCharactersAreKeptAndTwoBlanksEachCountAgainstTheMaximum) {
    begin(16);
    ASSERT_TRUE(view_.isTextInputActive());
    ASSERT_TRUE(view_.isCaretShown());
    EXPECT_EQ(view_.getCaretPoint().x, kTextX);
    EXPECT_EQ(pixel(kTextX, kTextY + 1), kBackground ^ 0xFFFFFF) << "the caret stands at the start";

    // The cast to BYTE keeps a negative char from being sign-extended on its way into a UINT.
    for (char c : std::string("abcdefgh")) typeChar(static_cast<pf::BYTE>(c));
    EXPECT_EQ(view_.getShownText().getLength(), 16);
    EXPECT_STREQ(view_.getText().getText(), "abcdefgh");
    // Kept as the caret's place with eight letters, against which the refused ninth letter, the
    // backspace and the end of the input are compared.
    const int full = view_.getCaretPoint().x;
    EXPECT_GT(full, kTextX);
    EXPECT_EQ(pixel(full, kTextY + 1), kBackground ^ 0xFFFFFF) << "the caret moved behind the text";
    EXPECT_EQ(pixel(kTextX, kTextY + 1), kBackground) << "and left its old place";

    typeChar('i');
    EXPECT_STREQ(view_.getText().getText(), "abcdefgh") << "a ninth character is refused";
    EXPECT_EQ(view_.getCaretPoint().x, full);

    // Character 8 is the backspace. It takes one letter and its share of the shown text, 16 down
    // to 14.
    typeChar(8);
    EXPECT_STREQ(view_.getText().getText(), "abcdefg");
    EXPECT_EQ(view_.getShownText().getLength(), 14);
    EXPECT_LT(view_.getCaretPoint().x, full);
    // Control characters and the return key are not typed.
    typeChar(13);
    typeChar(27);
    EXPECT_STREQ(view_.getText().getText(), "abcdefg");

    EXPECT_STREQ(view_.endTextInput().getText(), "abcdefg");
    EXPECT_EQ(view_.kills, 1);
    EXPECT_FALSE(view_.isTextInputActive());
    EXPECT_FALSE(view_.isCaretShown());
    EXPECT_EQ(pixel(kTextX, kTextY + 1), kBackground);
    EXPECT_EQ(pixel(full, kTextY + 1), kBackground) << "no caret is left behind";
}

// The letter uses 2 of the maximum. With 4 there are 2 left, enough for the pair, though the shown
// text then measures 5; with 3 there is 1 left and the pair is refused as a whole.
TEST_F(TextInput, ADoubleByteCharacterNeedsTwoBytesOfRoomAndGoesWhole) {
    struct Case {
        int maxLength;
        bool taken;
    };
    for (const Case& c : {Case{4, true}, Case{3, false}}) {
        begin(c.maxLength);
        typeChar('a');
        typeIme(kHiraganaA);
        EXPECT_EQ(view_.getShownText().getLength(), c.taken ? 5 : 2) << c.maxLength;
        EXPECT_STREQ(view_.getText().getText(), c.taken ? "a\x82\xA0" : "a") << c.maxLength;
        if (c.taken) {
            typeChar(8);
            EXPECT_STREQ(view_.getText().getText(), "a") << "backspace takes both bytes";
            EXPECT_EQ(view_.getShownText().getLength(), 2);
        }
        // Ends the input in both cases, so that the next begin starts from an empty text.
        view_.endTextInput();
    }

    // typeText posts each character as WM_IME_CHAR; single bytes are typed
    // as characters, a pair typed as two WM_CHAR stays one character.
    begin(16);
    // The hex escape \xA0 ends at the y because y is no hex digit; a letter from a to f in its
    // place would be read as part of the escape.
    view_.typeText("x\x82\xA0y");
    pumpMessages();
    // The lead byte has to come first: the two messages are joined into one character, which the
    // shown length below counts as 3, not as twice 2.
    typeChar(0x82);
    typeChar(0xA0);
    EXPECT_STREQ(view_.getText().getText(), "x\x82\xA0y\x82\xA0");
    EXPECT_EQ(view_.getShownText().getLength(), 2 + 3 + 2 + 3);
    EXPECT_STREQ(view_.endTextInput().getText(), "x\x82\xA0y\x82\xA0");
}

// ---- Magnify ----

class Magnify : public testing::Test {
protected:
    static constexpr int kWidth = 40;
    static constexpr int kHeight = 30;

    // The target gets no palette here; the first test checks that magnify hands it the source's.
    Magnify() {
        // A grey palette: ImageMagick's grey values are the indexes.
        std::vector<pf::RGBQUAD> grey(256);
        for (int i = 0; i < 256; ++i) {
            const auto v = static_cast<pf::BYTE>(i);
            grey[static_cast<std::size_t>(i)] = pf::RGBQUAD{v, v, v, 0};
        }
        source_.getPicture().setPalette(grey.data(), 0, 256);
        // Neighbours differ by 6 across and 3 down, so a shift by one column or one row shows up.
        // The cast wraps large sums: (39, 29) gives 321, stored as 65.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                *source_.getPicture().pixelAddress(x, y) = static_cast<pf::BYTE>(x * 6 + y * 3);
        target_.getPicture().fill(0);
        EXPECT_EQ(source_.createShown(pf::SW_SHOWNORMAL), 1);
        EXPECT_EQ(target_.createShown(pf::SW_SHOWNORMAL), 1);
    }

    TestWindow top_{pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, 200, 120}};
    FCViewport source_{top_.handle(), "source", 0, 0, kWidth, kHeight};
    // Starts at 50, clear of the source's 40 columns, and at 100 by 80 has room for the whole
    // source at twice its size.
    FCViewport target_{top_.handle(), "target", 50, 0, 100, 80};
};

TEST_F(Magnify, TwiceEqualsImageMagicksSampleOfTheSameArea) {
    // The drive maps M: to a host folder, so the file saved under its Windows path can be handed
    // to the convert command through hostPath.
    pf::testing::TempDrive drive('M');
    source_.getPicture().saveBmp("M:\\source.bmp");
    source_.magnify(&target_, 10, 5, 2, 2);
    EXPECT_EQ(source_.getMagnifyCount(), 1);
    EXPECT_EQ(target_.getPicture().getPaletteColor(200), source_.getPicture().getPaletteColor(200));

    const int w = kWidth - 10;
    const int h = kHeight - 5;
    // The area from (10, 5) to the source's far corner is 30 by 25 and becomes 60 by 50. The
    // -sample option repeats pixels without blending, which allows an exact comparison, and
    // +repage drops the offset the crop leaves behind.
    const std::string expected = commandOutput("convert '" + drive.hostPath("source.bmp") + "' -crop " + std::to_string(w) +
                                        "x" + std::to_string(h) + "+10+5 +repage -sample 200% -depth 8 gray:-");
    // Fatal, because the loops below index the output: a failed command would give fewer than the
    // 3000 bytes they read.
    ASSERT_EQ(expected.size(), static_cast<std::size_t>(w * 2 * h * 2));
    // Differences are counted, so that a wrong picture gives one failure and not one for each
    // pixel.
    int wrong = 0;
    for (int y = 0; y < h * 2; ++y)
        for (int x = 0; x < w * 2; ++x)
            if (target_.getPicture().getPixel(x, y) !=
                static_cast<pf::BYTE>(expected[static_cast<std::size_t>(y * w * 2 + x)]))
                ++wrong;
    EXPECT_EQ(wrong, 0);
}

TEST_F(Magnify, FactorsPositionsAndUpdates) {
    FCVSurface& from = source_.getPicture();
    FCVSurface& to = target_.getPicture();
    // −1, 0 and 1 mean 1 for a new container.
    for (int factor : {-1, 0, 1}) {
        // Each round needs a new container: with one left over from the round before, factor 0
        // would keep that one's factor.
        source_.clearMagnify();
        to.fill(0);
        source_.magnify(&target_, 0, 0, factor, factor);
        EXPECT_EQ(to.getPixel(1, 1), from.getPixel(1, 1)) << factor;
        EXPECT_EQ(to.getPixel(kWidth - 1, 0), from.getPixel(kWidth - 1, 0)) << factor;
        // At factor 1 the source's 40 columns fill target columns 0 to 39, so column 40 keeps the
        // 0 it was filled with.
        EXPECT_EQ(to.getPixel(kWidth, 0), 0) << factor;
    }
    // 0 keeps the factor of the container that exists; a point beyond the
    // client area takes (0, 0).
    source_.magnify(&target_, 0, 0, 2, 2);
    to.fill(0);
    // The x of 45 lies beyond the 40 columns, which drops the y of 3 as well.
    source_.magnify(&target_, kWidth + 5, 3, 0, 0);
    EXPECT_EQ(source_.getMagnifyCount(), 1);
    EXPECT_EQ(to.getPixel(1, 1), from.getPixel(0, 0));
    // At factor 2 target column 2 shows source column 1. The value is 6; had the y of 3 been kept,
    // it would be 15.
    EXPECT_EQ(to.getPixel(2, 0), from.getPixel(1, 0));

    // An update that misses the source area redraws nothing.
    source_.magnify(&target_, 30, 20, 1, 1);
    // Lets paints still waiting from the magnify calls finish, so that the update region checked
    // below can come from updateMagnify alone.
    pumpMessages();
    to.fill(0);
    *from.pixelAddress(35, 25) = 77;
    source_.updateMagnify(FCRect(0, 0, 5, 5));
    EXPECT_EQ(to.getPixel(5, 5), 0);
    EXPECT_FALSE(pf::GetUpdateRect(target_.getHwnd(), nullptr, pf::FALSE));
    // This rectangle holds the changed pixel (35, 25). With the area starting at (30, 20) and a
    // factor of 1, it lands on target (5, 5).
    source_.updateMagnify(FCRect(34, 24, 36, 26));
    EXPECT_EQ(to.getPixel(5, 5), 77);

    source_.removeMagnify(&source_);
    EXPECT_EQ(source_.getMagnifyCount(), 1) << "no container of that target";
    source_.removeMagnify(&target_);
    EXPECT_EQ(source_.getMagnifyCount(), 0);
    // A null target is accepted and adds no container.
    source_.magnify(nullptr, 0, 0, 2, 2);
    EXPECT_EQ(source_.getMagnifyCount(), 0);
}

}  // namespace
