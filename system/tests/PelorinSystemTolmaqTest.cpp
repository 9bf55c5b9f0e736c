// The system object's requests to the frame window, which lives on another
// thread: a call waits for the answer, a post does not, and without a
// frame window nothing is sent; and the texts it leaves on the clipboard
// for the partner editor, byte for byte.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/FCUlvex.h"
#include "host/HostRequests.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/testing/TestWindow.h"
#include "platform/windows/Clipboard.h"
#include "platform/windows/WindowMessages.h"
#include "system/PelorinClipboardCommand.h"
#include "system/tests/KbqTestSupport.h"

namespace {

// The bytes of a clipboard format up to its first zero ("<none>" when the
// format is not there).
std::string tolmaqClipboard(pf::UINT format) {
    std::string text = "<none>";
    if (pf::OpenClipboard(nullptr) == 0) return "<closed>";
    if (const pf::HGLOBAL block = pf::GetClipboardData(format)) {
        const auto* bytes = static_cast<const char*>(pf::GlobalLock(block));
        text.assign(bytes, pf::GlobalSize(block));
        text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
        pf::GlobalUnlock(block);
    }
    pf::CloseClipboard();
    return text;
}

struct TolmaqRequest {
    pf::UINT message;
    pf::WPARAM wParam;
    pf::LPARAM lParam;
};

class PelorinSystemTolmaq : public kbq_test::PelorinLoadFixture {
protected:
    PelorinSystemTolmaq() { makePelorin(); }
    ~PelorinSystemTolmaq() override { manager_->getHostBlock().frameWindow = nullptr; }

    // A frame window on this thread that notes every application message
    // and answers the font override requests as the game's frame does,
    // keeping the pairs in savedFonts_.
    void makeFrame() {
        frame_.emplace(pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 100, 100}, nullptr,
                       [this](pf::HWND, pf::UINT message, pf::WPARAM wParam,
                              pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                           if (message < 0x8000) return std::nullopt;
                           requests_.push_back({message, wParam, lParam});
                           auto* map = reinterpret_cast<FontOverrideMap*>(lParam);
                           if (wParam == 768 && map != nullptr) savedFonts_ = *map;
                           if (wParam == 769 && map != nullptr) *map = savedFonts_;
                           if (wParam == 768 || wParam == 769) return map != nullptr ? 1 : 0;
                           return 77;
                       });
        manager_->getHostBlock().frameWindow = frame_->handle();
    }

    std::optional<platform::testing::TestWindow> frame_;
    std::vector<TolmaqRequest> requests_;
    FontOverrideMap savedFonts_;
};

TEST_F(PelorinSystemTolmaq, ACallWaitsForTheAnswerAndAPostDoesNot) {
    makeFrame();
    pf::LRESULT answer = 0;
    onScenario([&] { answer = pelorin_->callTolmaq(515, 0x1234); });
    EXPECT_EQ(answer, 77);
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0].message, PelorinSystem::kTolmaqMessage);
    EXPECT_EQ(requests_[0].wParam, 515u);
    EXPECT_EQ(requests_[0].lParam, 0x1234);

    // Nobody serves this thread while the post is made: it returns at once
    // and the frame hears of it only when this thread takes its messages.
    int posted = 0;
    std::thread poster([&] { posted = pelorin_->postTolmaq(0x8010, 5, 6); });
    poster.join();
    EXPECT_NE(posted, 0);
    EXPECT_EQ(requests_.size(), 1u);
    platform::testing::pumpMessages();
    ASSERT_EQ(requests_.size(), 2u);
    EXPECT_EQ(requests_[1].message, 0x8010u);
    EXPECT_EQ(requests_[1].wParam, 5u);
    EXPECT_EQ(requests_[1].lParam, 6);

    onScenario([&] { pelorin_->sendSubId(); });
    ASSERT_EQ(requests_.size(), 3u);
    EXPECT_EQ(requests_[2].wParam, 515u);
    EXPECT_EQ(static_cast<std::uint32_t>(requests_[2].lParam), pelorin_->getSubId());
}

TEST_F(PelorinSystemTolmaq, FontOverridesGoToTheFrameAndComeBack) {
    makeFrame();
    FontOverrideMap fonts{{FCString("MS Gothic"), FCString("Noto Sans")}, {FCString("MS Mincho"), FCString("Serif")}};
    FontOverrideMap back;
    pf::LRESULT saved = 0;
    pf::LRESULT loaded = 0;
    onScenario([&] {
        saved = pelorin_->callTolmaq(768, reinterpret_cast<pf::LPARAM>(&fonts));
        loaded = pelorin_->callTolmaq(769, reinterpret_cast<pf::LPARAM>(&back));
    });
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(back, fonts);
}

TEST_F(PelorinSystemTolmaq, TheSystemsOverridesAndMessageFileTravelTogether) {
    bool saved = true;
    onScenario([&] {
        FCString out;
        pelorin_->setOverrideFontName(0, "A", "B", out);
        saved = pelorin_->saveFontOverride();
    });
    EXPECT_FALSE(saved) << "no frame window";
    EXPECT_EQ(drive_.readFile("message.user.zpw"), "MESOVER=0\n") << "the message file is still written";
    makeFrame();
    bool loaded = false;
    onScenario([&] {
        saved = pelorin_->saveFontOverride();
        FCString out;
        pelorin_->setOverrideFontName(2, "", "", out);
        loaded = pelorin_->loadFontOverride();
    });
    EXPECT_TRUE(saved);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(savedFonts_, (FontOverrideMap{{FCString("A"), FCString("B")}}));
    onScenario([&] { EXPECT_EQ(pelorin_->fontOverrideMap(), savedFonts_); });
}

TEST_F(PelorinSystemTolmaq, WithoutAFrameWindowNothingIsSent) {
    pf::LRESULT called = -1;
    pf::LRESULT sent = -1;
    int posted = -1;
    onScenario([&] {
        called = pelorin_->callTolmaq(515, 1);
        sent = pelorin_->sendTolmaq(0x8005, 515, 1, false);
        posted = pelorin_->postTolmaq(0x8005, 515, 1);
    });
    EXPECT_EQ(called, 0);
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(posted, 0);
}

TEST_F(PelorinSystemTolmaq, ThePositionIsPlainTextInPlaceOfWhatWasThere) {
    PelorinClipboardCommand earlier(nullptr);
    earlier.setText("old", true);
    pelorin_->setCbPosition(-5, 12);
    EXPECT_EQ(tolmaqClipboard(pf::CF_TEXT), "@POS:2:-5,12");
    EXPECT_EQ(tolmaqClipboard(PelorinClipboardCommand::getFormat()), "<none>");
}

TEST_F(PelorinSystemTolmaq, TheCameraCommandLineIsTheEditorsCp932Text) {
    pelorin_->setCbPosition(1, 2);
    // Any other command leaves the clipboard as it is.
    pelorin_->setCbCommand(180, 7, 8);
    EXPECT_EQ(tolmaqClipboard(PelorinClipboardCommand::getFormat()), "<none>");

    pelorin_->setCbCommand(181, -3, 40);
    drive_.writeFile("expected.txt",
                     "CMD_ENTERCAMERA`0`-1`0,2,-1,0`0`0,-3,40,300,0`[同期] 視点(-3,40,) 300ms 加速：なし");
    runInDrive("python3 -c \"import sys; t = open('expected.txt', encoding='utf-8').read(); "
               "open('expected.cp932', 'wb').write(t.encode('cp932'))\"");
    const std::string expected = drive_.readFile("expected.cp932");
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(tolmaqClipboard(PelorinClipboardCommand::getFormat()), expected);
    // Put beside the text, which stays.
    EXPECT_EQ(tolmaqClipboard(pf::CF_TEXT), "@POS:2:1,2");
}

TEST(PelorinClipboardCommandFormat, RegisteredOnceForTheRun) {
    const PelorinClipboardCommand first(nullptr);
    const pf::UINT format = PelorinClipboardCommand::getFormat();
    EXPECT_NE(format, 0u);
    const PelorinClipboardCommand second(nullptr);
    EXPECT_EQ(PelorinClipboardCommand::getFormat(), format);
    EXPECT_EQ(pf::RegisterClipboardFormatA("pelorin_jmx"), format);
}

}  // namespace
