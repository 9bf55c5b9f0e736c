// The caret wrapper: its position without a caret, and the blink time it
// saves at create and puts back at destroy, a second create included.
#include "host/FCCaret.h"

#include <gtest/gtest.h>

#include "platform/testing/TestWindow.h"
#include "platform/windows/Window.h"

namespace {

using pf::testing::TestWindow;

constexpr pf::UINT kCaretDefaultBlink = 530;

class CaretTest : public ::testing::Test {
protected:
    void TearDown() override { pf::SetCaretBlinkTime(kCaretDefaultBlink); }

    TestWindow window_{pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, 200, 100}};
};

TEST_F(CaretTest, NoCaretNoPosition) {
    EXPECT_EQ(pf::GetCaretBlinkTime(), kCaretDefaultBlink) << "the process's value, not the desktop's";
    FCCaret caret;
    const FCPoint& none = caret.getPos();
    EXPECT_EQ(none.x, -1);
    EXPECT_EQ(none.y, -1);
    caret.setPos(5, 5);
    EXPECT_EQ(caret.getPos().x, -1);

    ASSERT_TRUE(caret.create(window_.handle(), 2, 16));
    EXPECT_EQ(caret.getWidth(), 2);
    EXPECT_EQ(caret.getHeight(), 16);
    caret.setPos(30, 4);
    EXPECT_EQ(caret.getPos().x, 30);
    EXPECT_EQ(caret.getPos().y, 4);
    EXPECT_EQ(caret.destroyCaret(), 0);
    EXPECT_FALSE(caret.exists());
    EXPECT_EQ(caret.getPos().x, -1);
}

TEST_F(CaretTest, BlinkTimeSavedAtCreateAndPutBackAtDestroy) {
    FCCaret caret;
    ASSERT_TRUE(caret.create(window_.handle(), 2, 16));
    EXPECT_EQ(caret.getSavedBlinkTime(), kCaretDefaultBlink);
    pf::SetCaretBlinkTime(800);

    // The second create destroys the first caret, which puts 530 back, and
    // saves that.
    ASSERT_TRUE(caret.create(window_.handle(), 3, 12));
    EXPECT_EQ(pf::GetCaretBlinkTime(), kCaretDefaultBlink);
    EXPECT_EQ(caret.getSavedBlinkTime(), kCaretDefaultBlink);
    pf::SetCaretBlinkTime(999);
    caret.destroyCaret();
    EXPECT_EQ(pf::GetCaretBlinkTime(), kCaretDefaultBlink);

    // A caret taken away behind the wrapper's back cannot be destroyed by
    // it: it still holds one, and makes no other.
    ASSERT_TRUE(caret.create(window_.handle(), 2, 16));
    ASSERT_TRUE(pf::DestroyCaret());
    EXPECT_FALSE(caret.create(window_.handle(), 2, 16));
    EXPECT_TRUE(caret.exists());
}

}  // namespace
