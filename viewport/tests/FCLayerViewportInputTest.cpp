// The mouse-input queue of the layer viewport: what each window handler
// queues, the queue at its limit, the popup drag, and the press timer.
#include <gtest/gtest.h>

#include <vector>

#include "platform/kernel/Clock.h"
#include "platform/windows/DragDrop.h"
#include "platform/windows/InputRouter.h"
#include "platform/kernel/Kernel.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/WindowMessages.h"
#include "platform/testing/TestWindow.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCWindow.h"

namespace {

using pf::testing::TestWindow;

struct InputFakeClock {
    explicit InputFakeClock(pf::DWORD start) { pf::installFakeClock(start); }
    ~InputFakeClock() { pf::removeFakeClock(); }
    void advance(pf::DWORD ms) { pf::advanceFakeClock(ms); }
};

constexpr pf::DWORD kInputPopup = pf::WS_POPUP | pf::WS_VISIBLE;

pf::LPARAM at(int x, int y) {
    return pf::MAKELPARAM(static_cast<pf::WORD>(static_cast<short>(x)), static_cast<pf::WORD>(static_cast<short>(y)));
}

struct Record {
    int x;
    int y;
    int kind;
    bool operator==(const Record& other) const { return x == other.x && y == other.y && kind == other.kind; }
};

std::ostream& operator<<(std::ostream& out, const Record& r) {
    return out << "{" << r.x << ", " << r.y << ", kind " << r.kind << "}";
}

// The top window at (100, 100) holds the viewport at (10, 20), 64 x 48.
class ViewportInput : public testing::Test {
protected:
    ViewportInput() {
        EXPECT_EQ(viewport_.createShown(pf::SW_SHOWNORMAL), 1);
        pf::testing::pumpMessages();
        viewport_.clearMouseInput();
        viewport_.getInputEvent().reset();
    }

    pf::LRESULT send(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
        return pf::SendMessageA(viewport_.getHwnd(), message, wParam, lParam);
    }

    // Every record, taken out one at a time through message 1226.
    std::vector<Record> takeAll() {
        std::vector<Record> out;
        for (;;) {
            FCLVMouseInput record;
            send(FCLayerViewport::kTakeMouseInput, 0, reinterpret_cast<pf::LPARAM>(&record));
            if (record.kind == FCLVMouseInput::kNone) return out;
            out.push_back({record.x, record.y, record.kind});
        }
    }

    TestWindow top_{kInputPopup, {100, 100, 400, 300}};
    FCLayerViewport viewport_{top_.handle(), FCString("view"), 10, 20, 64, 48};
};

TEST_F(ViewportInput, TakingFromAnEmptyQueueLeavesTheRecord) {
    FCLVMouseInput record(7, 8, 0);
    EXPECT_EQ(send(FCLayerViewport::kTakeMouseInput, 0, reinterpret_cast<pf::LPARAM>(&record)), 0);
    EXPECT_EQ(record.kind, 0);
    EXPECT_EQ(record.x, 7);
    EXPECT_EQ(record.y, 8);
    EXPECT_TRUE(viewport_.isMouseInputEmpty());
    EXPECT_EQ(send(FCLayerViewport::kTakeMouseInput, 0, 0), 0) << "a null record is ignored";
}

TEST_F(ViewportInput, EachHandlerQueuesItsKindWhileInputIsAccepted) {
    // Not accepted: only the notices.
    send(pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, at(1, 2));
    send(pf::WM_MOUSEMOVE, 0, at(3, 4));
    send(pf::WM_LBUTTONUP, 0, at(5, 6));
    send(pf::WM_RBUTTONDOWN, pf::MK_RBUTTON, at(7, 8));
    send(pf::WM_LBUTTONDOWN, FCLayerViewport::kSoundNoticeParam, 0x00090012);
    send(pf::WM_LBUTTONDOWN, FCLayerViewport::kCodeNoticeParam, 0x12345678);
    EXPECT_EQ(viewport_.getInputEvent().wait(0), pf::WAIT_OBJECT_0) << "each append sets the event";
    EXPECT_EQ(takeAll(), (std::vector<Record>{{0x12, 9, 4}, {0x12345678, 0, 5}}));

    viewport_.acceptingInput().store(true);
    send(pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, at(1, 2));
    // Under capture a pointer left of and above the window is negative.
    send(pf::WM_MOUSEMOVE, pf::MK_LBUTTON, at(-5, -1));
    send(pf::WM_LBUTTONUP, 0, at(70, 50));
    send(pf::WM_RBUTTONDOWN, pf::MK_RBUTTON, at(7, 8));
    EXPECT_EQ(takeAll(), (std::vector<Record>{{1, 2, 1}, {-5, -1, 2}, {70, 50, 3}, {7, 8, -1}}));

    // Message 1227 empties the queue.
    send(pf::WM_MOUSEMOVE, 0, at(3, 4));
    EXPECT_FALSE(viewport_.isMouseInputEmpty());
    send(FCLayerViewport::kClearMouseInput, 0, 0);
    EXPECT_TRUE(viewport_.isMouseInputEmpty());
}

TEST_F(ViewportInput, AFullQueueKeepsEveryNotice) {
    viewport_.acceptingInput().store(true);
    for (int i = 0; i < FCLayerViewport::kMouseInputQueueLimit; ++i) send(pf::WM_MOUSEMOVE, 0, at(i, 0));
    // A move after a move brings the last one up to date.
    send(pf::WM_MOUSEMOVE, 0, at(500, 1));
    // A notice pushes out the oldest pointer record.
    send(pf::WM_LBUTTONDOWN, FCLayerViewport::kSoundNoticeParam, 3);
    // So does a press, which cannot merge.
    send(pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, at(9, 9));
    std::vector<Record> queued = takeAll();
    ASSERT_EQ(queued.size(), 200u);
    EXPECT_EQ(queued.front(), (Record{2, 0, 2}));
    EXPECT_EQ(queued[196], (Record{198, 0, 2})) << "the move it replaced is gone";
    EXPECT_EQ(queued[197], (Record{500, 1, 2}));
    EXPECT_EQ(queued[198], (Record{3, 0, 4}));
    EXPECT_EQ(queued[199], (Record{9, 9, 1}));

    // Notices push out every pointer record before any notice goes.
    send(pf::WM_MOUSEMOVE, 0, at(1, 1));
    for (int i = 0; i < FCLayerViewport::kMouseInputQueueLimit; ++i)
        send(pf::WM_LBUTTONDOWN, FCLayerViewport::kCodeNoticeParam, i);
    queued = takeAll();
    ASSERT_EQ(queued.size(), 200u);
    EXPECT_EQ(queued.front(), (Record{0, 0, 5})) << "the move made room";
    EXPECT_EQ(queued.back(), (Record{199, 0, 5}));
}

TEST_F(ViewportInput, AQueueOfNoticesAloneStaysWithinItsLimit) {
    // Notices only, well past the limit: the queue holds the newest 200.
    viewport_.acceptingInput().store(true);
    const int limit = FCLayerViewport::kMouseInputQueueLimit;
    for (int i = 0; i < 3 * limit; ++i) {
        send(pf::WM_LBUTTONDOWN, FCLayerViewport::kSoundNoticeParam, i);
        ASSERT_LE(viewport_.input().getCount(), limit) << i;
    }
    std::vector<Record> queued = takeAll();
    ASSERT_EQ(queued.size(), 200u);
    for (int i = 0; i < limit; ++i) EXPECT_EQ(queued[static_cast<std::size_t>(i)], (Record{2 * limit + i, 0, 4}));

    // A press into a queue full of notices takes the oldest notice's room,
    // and is the first to go when the next notice comes.
    for (int i = 0; i < limit; ++i) send(pf::WM_LBUTTONDOWN, FCLayerViewport::kCodeNoticeParam, i);
    send(pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, at(9, 9));
    send(pf::WM_LBUTTONDOWN, FCLayerViewport::kSoundNoticeParam, 7);
    queued = takeAll();
    ASSERT_EQ(queued.size(), 200u);
    EXPECT_EQ(queued.front(), (Record{1, 0, 5}));
    EXPECT_EQ(queued[198], (Record{199, 0, 5}));
    EXPECT_EQ(queued[199], (Record{7, 0, 4})) << "the press made room for the notice";
}

TEST_F(ViewportInput, APopupDragEndsWithItsCodeAndTheRelease) {
    viewport_.acceptingInput().store(true);
    auto* popup = new FCWindow(nullptr, "popup");
    ASSERT_EQ(popup->create(), 1);
    viewport_.setDragPopup(popup);

    // While dragging: presses queue nothing, but the notices still do.
    send(pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, at(1, 1));
    EXPECT_TRUE(viewport_.isLeftHeld()) << "the press timer runs";
    send(pf::WM_RBUTTONDOWN, pf::MK_RBUTTON, at(1, 1));
    send(pf::WM_LBUTTONDOWN, FCLayerViewport::kSoundNoticeParam, 4);
    send(pf::WM_LBUTTONDOWN, FCLayerViewport::kCodeNoticeParam, 5);

    // A move carries the popup to the cursor and queues nothing.
    pf::SetCursorPos(250, 260);
    pf::testing::pumpMessages();
    send(pf::WM_MOUSEMOVE, pf::MK_LBUTTON, at(140, 140));
    FCRect placed;
    ASSERT_TRUE(popup->getWindowRect(placed));
    EXPECT_EQ(placed.getLeft(), 250);
    EXPECT_EQ(placed.getTop(), 260);

    send(pf::WM_LBUTTONUP, 0, at(140, -3));
    EXPECT_EQ(viewport_.getDragPopup(), nullptr);
    EXPECT_FALSE(viewport_.isLeftHeld());
    EXPECT_EQ(viewport_.getDropPoint().x, 250);
    EXPECT_EQ(viewport_.getDropPoint().y, 260);
    EXPECT_EQ(takeAll(), (std::vector<Record>{{4, 0, 4}, {5, 0, 5}, {1230, 0, 5}, {140, -3, 3}}));
}

TEST_F(ViewportInput, TheWindowUnderADraggedPopupIsAskedOnce) {
    std::vector<std::pair<pf::WPARAM, pf::LPARAM>> asked;
    TestWindow target(kInputPopup, {500, 500, 600, 600}, nullptr,
                      [&](pf::HWND, pf::UINT message, pf::WPARAM wParam,
                          pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                          if (message != 0x8021) return std::nullopt;
                          asked.emplace_back(wParam, lParam);
                          return 4097;
                      });
    auto* popup = new FCWindow(nullptr, "popup");
    ASSERT_EQ(popup->create(), 1);
    viewport_.setDragPopup(popup);
    pf::SetCursorPos(552, 552);
    pf::testing::pumpMessages();
    send(pf::WM_MOUSEMOVE, 0, 0);
    send(pf::WM_MOUSEMOVE, 0, 0);
    pf::testing::pumpMessages();
    EXPECT_EQ(viewport_.getDropTarget(), target.handle());
    ASSERT_EQ(asked.size(), 2u) << "the question, then the posted acceptance";
    EXPECT_EQ(asked[0].first, 4096u);
    EXPECT_EQ(asked[1].first, 4097u);
    EXPECT_EQ(asked[1].second, reinterpret_cast<pf::LPARAM>(top_.handle()));
    send(pf::WM_LBUTTONUP, 0, 0);
}

TEST_F(ViewportInput, DroppedFilesBecomeTheDroppedNames) {
    pf::DragAcceptFiles(viewport_.getHwnd(), pf::TRUE);
    viewport_.getDroppedNames().append(new FCString("old"), 1);
    pf::routeDrop({"/tmp/a.txt", "/tmp/b.png"}, {100 + 10 + 5, 100 + 20 + 6});
    pf::testing::pumpMessages();
    EXPECT_EQ(takeAll(), (std::vector<Record>{{5, 6, 6}}));
    std::vector<std::string> names;
    FCXListIterator<FCString> walk(&viewport_.getDroppedNames());
    while (FCString* name = walk.next()) names.emplace_back(name->getText());
    EXPECT_EQ(names, (std::vector<std::string>{"C:\\tmp\\a.txt", "C:\\tmp\\b.png"}));
}

TEST_F(ViewportInput, ThePressTimerMeasuresTheLongPress) {
    InputFakeClock clock(1000);
    viewport_.acceptingInput().store(true);
    send(pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, at(1, 1));
    EXPECT_TRUE(viewport_.isLeftHeld());
    EXPECT_EQ(viewport_.getPressStart(), 1000);
    clock.advance(999);
    send(pf::WM_LBUTTONUP, 0, at(1, 1));
    EXPECT_EQ(viewport_.getPressDuration(), 999);
    EXPECT_FALSE(viewport_.isLongPress());
    send(pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, at(1, 1));
    clock.advance(1000);
    viewport_.updatePressDuration();
    EXPECT_TRUE(viewport_.isLongPress()) << "a press still held counts once brought up to date";
    send(pf::WM_LBUTTONUP, 0, at(1, 1));
    EXPECT_EQ(viewport_.getPressDuration(), 1000);
    EXPECT_EQ(viewport_.getPressStart(), 0);
    // A release without a timed press keeps the last length.
    send(pf::WM_LBUTTONUP, 0, at(1, 1));
    EXPECT_EQ(viewport_.getPressDuration(), 1000);
}

// Past 2^31 ms the tick count reads negative as a signed number: a press
// held across that point lasts its real length, and the hover refresh
// keeps its slice there (the first look at once, then one slice apart).
TEST_F(ViewportInput, ThePressAndTheHoverTimersRunAcrossTheTickCountsSignBit) {
    InputFakeClock clock(0x7FFFFF00);
    viewport_.acceptingInput().store(true);
    viewport_.setWaitSlice(250);
    send(pf::WM_LBUTTONDOWN, pf::MK_LBUTTON, at(1, 1));
    clock.advance(0x200);
    send(pf::WM_LBUTTONUP, 0, at(1, 1));
    EXPECT_EQ(viewport_.getPressDuration(), 0x200);
    EXPECT_TRUE(viewport_.checkHoverRefresh(false));
    clock.advance(249);
    EXPECT_FALSE(viewport_.checkHoverRefresh(false));
    clock.advance(1);
    EXPECT_TRUE(viewport_.checkHoverRefresh(false));
}

}  // namespace
