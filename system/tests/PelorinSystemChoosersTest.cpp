// The system object's file choosers (what the chooser is asked, where the
// answer goes) and the movie still, with ffmpeg's decoding as the oracle.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "animation/tests/MovieClipTools.h"
#include "foundation/FCString.h"
#include "platform/controls/Choosers.h"
#include "platform/controls/Dialog.h"
#include "platform/testing/TestWindow.h"
#include "platform/windows/Window.h"
#include "surface/FCVSurface24.h"
#include "system/tests/KbqTestSupport.h"

namespace {

// No real dialog opens in these tests: the installed handler records each request and returns the
// answer the test has prepared.
class PelorinSystemChoosers : public kbq_test::PelorinLoadFixture {
protected:
    PelorinSystemChoosers() {
        makePelorin();
        // The handler refers to this fixture and reads answer_ at the time of the call, so a test
        // can change the answer between two choosers. An empty answer stands for a cancelled
        // dialog.
        saved_ = pf::setFileChooserHandler([this](const pf::FileChooserRequest& request) {
            requests_.push_back(request);
            return answer_;
        });
    }
    // The earlier handler has to come back before the members go, because the installed one still
    // points at them.
    ~PelorinSystemChoosers() override { pf::setFileChooserHandler(saved_); }

    pf::FileChooserHandler saved_;
    std::vector<pf::FileChooserRequest> requests_;
    std::optional<std::string> answer_;
};

TEST_F(PelorinSystemChoosers, TheChooserStartsInThePathsFolderWithItsFilters) {
    // The length is given because the text holds null characters, and a plain C string would end
    // after "Pictures". It is 8 + 1 + 5 + 1 + 3 + 1 + 3 = 22, without a closing null.
    const std::string filters("Pictures\0*.gyu\0All\0*.*", 22);
    FCString program;
    // This is the folder expected when no path is given.
    PelorinSystem::getPath(program, 0);
    struct Case {
        const char* path;
        std::optional<std::string> answer;
        std::string folder;
        const char* out;
    };
    // The first row checks that only the folder part of the path is used, the second the default
    // folder, and the third that a cancelled chooser leaves the output text alone.
    const Case cases[] = {
        {"U:\\game\\res\\a.gyu", "U:\\game\\res\\b.gyu", "U:\\game\\res\\", "U:\\game\\res\\b.gyu"},
        {nullptr, "U:\\x.gyu", program.getText(), "U:\\x.gyu"},
        {"U:\\game\\a.gyu", std::nullopt, "U:\\game\\", "kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path != nullptr ? c.path : "no path");
        answer_ = c.answer;
        requests_.clear();
        FCString out("kept");
        EXPECT_EQ(pelorin_->chooseFile(out, nullptr, c.path, "Pictures|*.gyu,All|*.*", "Pick"), c.answer.has_value());
        EXPECT_STREQ(out.getText(), c.out);
        ASSERT_EQ(requests_.size(), 1u);
        EXPECT_FALSE(requests_[0].save);
        EXPECT_EQ(requests_[0].initialFolder, c.folder);
        EXPECT_EQ(requests_[0].filter, filters);
        EXPECT_EQ(requests_[0].filterIndex, 1u);
        EXPECT_EQ(requests_[0].title, "Pick");
    }
}

TEST_F(PelorinSystemChoosers, TheDialogItemGivesTheStartAndTakesTheChoice) {
    constexpr int kItem = 77;
    platform::testing::TestWindow dialog(pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 200, 100});
    // For a child window the menu argument carries the control id, which is how the dialog finds
    // the edit field as item 77.
    const pf::HWND edit = pf::CreateWindowExA(0, "EDIT", "U:\\game\\kbq\\start.kbq", pf::WS_CHILD, 0, 0, 100, 20,
                                              dialog.handle(), reinterpret_cast<pf::HMENU>(kItem), nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    const auto itemText = [&] {
        char text[256] = {};
        pf::GetDlgItemTextA(dialog.handle(), kItem, text, sizeof text);
        return std::string(text);
    };

    // Cancelled: the item keeps its text.
    answer_.reset();
    EXPECT_FALSE(pelorin_->chooseFile(dialog.handle(), kItem, nullptr, "Scenarios|*.kbq", "Open"));
    EXPECT_EQ(itemText(), "U:\\game\\kbq\\start.kbq");
    answer_ = "U:\\game\\kbq\\other.kbq";
    EXPECT_TRUE(pelorin_->chooseFile(dialog.handle(), kItem, nullptr, "Scenarios|*.kbq", "Open"));
    EXPECT_EQ(itemText(), "U:\\game\\kbq\\other.kbq");
    // A given path is where the chooser starts, not the item's text.
    EXPECT_TRUE(pelorin_->chooseFile(dialog.handle(), kItem, "U:\\game\\res\\c\\x.zpw", "Layouts|*.zpw", "Open"));
    ASSERT_EQ(requests_.size(), 3u);
    // The first request had no path, so its folder came from the item's text; the third used the
    // folder of the path it was given.
    EXPECT_EQ(requests_[0].initialFolder, "U:\\game\\kbq\\");
    EXPECT_EQ(requests_[0].owner, dialog.handle());
    EXPECT_EQ(requests_[2].initialFolder, "U:\\game\\res\\c\\");
    pf::DestroyWindow(edit);
}

TEST_F(PelorinSystemChoosers, TheMovieStillIsTheFrameAtTwoSeconds) {
    const std::string host = drive_.hostPath("game/clip.avi");
    ASSERT_TRUE(movieclips::makeClip(host, "25", "-c:v mpeg4 -q:v 3 -an"));
    const std::vector<double> times = movieclips::frameTimes(host);
    // Finds the first frame at or after two seconds; the small margin keeps a time that rounds
    // just below 2.0 from being passed over. If the clip were too short, n would be the number of
    // frames, one past the last.
    const int n = static_cast<int>(std::find_if(times.begin(), times.end(), [](double t) { return t >= 2.0 - 1e-9; }) -
                                   times.begin());
    const std::vector<unsigned char> expected = movieclips::frameBgr(host, n);
    ASSERT_EQ(expected.size(), 320u * 240 * 3);

    // The 8 by 8 start makes both outcomes visible: a missing file must leave that size, and a
    // movie must replace it with its own 320 by 240.
    FCVSurface24 surface;
    surface.create(8, 8);
    EXPECT_FALSE(pelorin_->movie2surface(surface, "U:\\game\\missing.avi"));
    EXPECT_EQ(surface.getWidth(), 8) << "left as it was";
    ASSERT_TRUE(pelorin_->movie2surface(surface, "U:\\game\\clip.avi"));
    ASSERT_EQ(surface.getWidth(), 320);
    ASSERT_EQ(surface.getHeight(), 240);
    std::vector<unsigned char> drawn;
    for (int y = 0; y < 240; ++y) {
        // The surface keeps its bottom row first, so picture row 0 is read from stored row 239.
        // Each pixel takes four bytes, and only the first three are copied, to match the three
        // bytes per pixel of the expected frame.
        const unsigned char* row = surface.getBits() + static_cast<std::size_t>(239 - y) * 320 * 4;
        for (int x = 0; x < 320; ++x) drawn.insert(drawn.end(), row + 4 * x, row + 4 * x + 3);
    }
    // The two decodings need not match exactly; a difference of up to 6 is accepted.
    EXPECT_LE(movieclips::largestDifference(drawn, expected), 6);
}

}  // namespace
