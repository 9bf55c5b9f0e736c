// The parts the select-item widgets are made of: the message text, the
// sounds' removal, the billboards (frames, the target layer's move and
// hide), the number display and the move callback.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "foundation/FCString.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSIBillboard.h"
#include "widgets/FCLSIMessage.h"
#include "widgets/FCLSIMoveCallback.h"
#include "widgets/FCLSINumber.h"
#include "widgets/FCLSISound.h"

namespace {

using platform::testing::TempDrive;

// ASSERT_EQ returns only from this helper, so a failed command is recorded as a fatal failure but
// the calling test runs on. The helper also lets a constructor use it, where ASSERT_EQ itself
// would not compile.
void partsShell(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

TEST(FCLSIParts, MessageTextsTurnBackslashNIntoLineFeeds) {
    FCLSIMessage message;
    // The literal holds a backslash and an n as two characters, and only that pair is turned. The
    // backslash before x and the lone one at the end stay as they are.
    message.setText("one\\ntwo\\x\\");
    EXPECT_STREQ(message.getMessageText().getText(), "one\ntwo\\x\\");
    message.setMessage(nullptr, nullptr);
    EXPECT_STREQ(message.getMessageText().getText(), "one\ntwo\\x\\") << "null keeps the text";
    // Unlike setMessage above, setText takes null as an empty text.
    message.setText(nullptr);
    EXPECT_TRUE(message.getMessageText().isEmpty());
    // Without a print area nothing is printed or cleared.
    message.setText("x");
    message.showMessage(true);
    message.clearMessage();
}

TEST(FCLSIParts, SoundsAreRemovedOneOrAll) {
    FCLSISound sounds;
    // The shift binds tighter than the or, so the id is channel 3 in the low 16 bits and volume
    // 200 in the high ones. No file is given, yet the event counts as having a sound.
    for (int event = 0; event < 8; ++event) sounds.setSoundById(event, nullptr, 3 | 200 << 16);
    sounds.setSound(8, 1, "x.wav", nullptr);
    EXPECT_FALSE(sounds.hasSound(8)) << "event 8 changes nothing";
    sounds.removeSound(7);
    EXPECT_FALSE(sounds.hasSound(7));
    EXPECT_TRUE(sounds.hasSound(6));
    // 8 is one past the last event and here removes all of them: events 0 to 6 still had their
    // sounds before this call.
    sounds.removeSound(8);
    for (int event = 0; event < 8; ++event) EXPECT_FALSE(sounds.hasSound(event)) << event;
}

// Adds up every argument, the kind and the text's length, so that one sum shows whether each of
// them arrived.
int partsCallback(int low, int range, int position, int previous, const FCLSIMoveCallbackParams& params) {
    return low + range + position + previous + params.kind() + params.text.getLength();
}

TEST(FCLSIParts, TheMoveCallbackGetsItsCopiedParameters) {
    FCLSIMoveCallback callback;
    EXPECT_EQ(callback.call(1, 2, 3, 4), -1) << "no callback";
    FCLSIMoveCallbackParams params;
    params.words[0] = 100;
    params.text = "abc";
    callback.set(partsCallback, params);
    // Changes the caller's copy after set. The callback still sees 100, giving 10 + 100 + 3 = 113;
    // had it kept a reference to params, the sum would be 13.
    params.words[0] = 0;
    EXPECT_EQ(callback.call(1, 2, 3, 4), 1 + 2 + 3 + 4 + 100 + 3);
}

// A 3-frame billboard picture (frames of 10 × 8 side by side, frame f all
// of grey 40 + 80 f) and a viewport with the 8-bit target layer 5 (40 × 30
// at (0, 0), hidden) and layer 6 holding the item's picture.
struct BillboardRig {
    BillboardRig() {
        // The three tiles are joined to one 30 × 8 picture. The palette format keeps it 8-bit, so
        // that the tests can compare colour indices rather than colours.
        partsShell("/usr/bin/convert -size 10x8 xc:'rgb(40,40,40)' xc:'rgb(120,120,120)' xc:'rgb(200,200,200)' "
                   "+append -define png:bit-depth=8 -define png:color-type=3 PNG8:'" + drive.hostPath("frames.png") + "'");
        // The layer has to exist before target() is called, which dereferences it. The fill with 0
        // gives a known background.
        viewport.createLayer(5, 40, 30, 0, 0, 40, 30, 0, 0, 40, 30, 0, 0, -2, 16, -1, 0);
        target().fill(0, nullptr, nullptr);
    }
    UxLayerSurface& target() { return viewport.getLayer(5)->getSurface(); }
    FCRect layerPlace() {
        FCRect screen;
        viewport.getLayer(5)->getRects(nullptr, &screen);
        return screen;
    }
    // Both members are built before the constructor's body runs, so the drive is there when the
    // picture is written and the viewport when the layer is created.
    TempDrive drive{'B'};
    FCLayerViewport viewport{nullptr, FCString("view"), 0, 0, 320, 200};
};

TEST(FCLSIParts, BillboardFramesAreClampedAndDrawnIntoTheTarget) {
    BillboardRig rig;
    FCLSIBillboard boards;
    // Pairs of x and y, one a frame: (0, 0), (10, 0) and (20, 0).
    const int frames[] = {0, 0, 10, 0, 20, 0};
    boards.setImage(1, "B:\\frames.png", 10, 8, 3, frames, false);
    // The target is given directly and the layer is -2, the value a cleared billboard holds too,
    // so show below can do without a viewport.
    boards.setPosition(1, &rig.target(), 4, 2, -2, FCLSIBillboard::kUnset, FCLSIBillboard::kUnset, false);
    // With 3 frames, 5 is clamped to the last, 2, and -1 to the first, 0, while 1 is used as it
    // is.
    const struct {
        int frame, drawn;
    } cases[] = {{5, 2}, {-1, 0}, {1, 1}};
    for (const auto& c : cases) {
        boards.show(1, nullptr, 0, 0, c.frame);
        // The target takes the frame's indices.
        EXPECT_EQ(rig.target().getPixel(4, 2), boards.getBillboard(1).picture->getPixel(10 * c.drawn + 3, 4))
            << "frame " << c.frame;
    }
    // A count of 0 is one frame at (0, 0) of the picture's size.
    boards.setImage(2, "B:\\frames.png", 0, 0, 0, nullptr, false);
    // The width of 30 is the whole picture's, not that of one 10-pixel tile.
    EXPECT_EQ(boards.getBillboard(2).frameCount, 1);
    EXPECT_EQ(boards.getBillboard(2).frameWidth, 30);
    // -1 is not the index of one billboard; billboard 1 loses its picture and its layer goes back
    // to -2.
    boards.clear(-1);
    EXPECT_EQ(boards.getBillboard(1).picture, nullptr);
    EXPECT_EQ(boards.getBillboard(1).layer, -2);
    EXPECT_EQ(boards.show(1, nullptr, 0, 0, 0), 0) << "a cleared billboard shows nothing";
}

TEST(FCLSIParts, BillboardsMoveShowAndHideTheirLayer) {
    BillboardRig rig;
    FCLSIBillboard boards;
    // Relative placing adds the layer offset to the position given to show: left is 70 + 10 = 80,
    // and top is 50 + 0 as the y is unset.
    boards.set(0, &rig.target(), 0, 0, true, "B:\\frames.png", 10, 8, 3, nullptr, false, 5, 10,
               FCLSIBillboard::kUnset);
    EXPECT_EQ(boards.getBillboard(0).layerY, 0) << "relative: an unset coordinate is 0";
    boards.show(0, &rig.viewport, 70, 50, 0);
    EXPECT_EQ(rig.layerPlace().getLeft(), 80);
    EXPECT_EQ(rig.layerPlace().getTop(), 50);
    EXPECT_TRUE(rig.viewport.getLayer(5)->isVisible());

    // Not relative: an unset coordinate keeps the layer's.
    boards.setPosition(0, &rig.target(), 0, 0, 5, 3, FCLSIBillboard::kUnset, false);
    boards.show(0, &rig.viewport, 70, 50, 0);
    EXPECT_EQ(rig.layerPlace().getLeft(), 3);
    EXPECT_EQ(rig.layerPlace().getTop(), 50);

    // Hiding hides a layer the billboard never showed.
    FCLSIBillboard other;
    // With both coordinates unset and not relative there is nothing to move, so kMoveLayer stays
    // off. The layer is visible only because boards showed it earlier, which the assertion below
    // makes sure of before hide is tried.
    other.set(0, &rig.target(), 4, 4, false, "B:\\frames.png", 10, 8, 3, nullptr, false, 5, FCLSIBillboard::kUnset,
              FCLSIBillboard::kUnset);
    EXPECT_EQ(other.getBillboard(0).flags & FCLSIBillboard::kMoveLayer, 0u);
    other.show(0, &rig.viewport, 0, 0, 2);
    ASSERT_TRUE(rig.viewport.getLayer(5)->isVisible());
    other.hide(0, &rig.viewport);
    EXPECT_FALSE(rig.viewport.getLayer(5)->isVisible());
    EXPECT_EQ(rig.target().getPixel(4, 4), 0u) << "the frame's rectangle is cleared";
}

TEST(FCLSIParts, NumbersPadToTheirDigitsAndTellTheirRectangle) {
    TempDrive drive('N');
    // Ten cells of 6 × 9 make a 60 × 9 strip in which digit d starts at x = 6 d and is all of grey
    // 10 d. The std::string in the middle is what lets + join the literals around it.
    partsShell("/usr/bin/convert -size 6x9 xc:black " +
               std::string("xc:'rgb(10,10,10)' xc:'rgb(20,20,20)' xc:'rgb(30,30,30)' xc:'rgb(40,40,40)' ") +
               "xc:'rgb(50,50,50)' xc:'rgb(60,60,60)' xc:'rgb(70,70,70)' xc:'rgb(80,80,80)' xc:'rgb(90,90,90)' "
               "+append -define png:bit-depth=8 -define png:color-type=3 PNG8:'" + drive.hostPath("digits.png") + "'");
    FCLSINumber number;
    FCRect rect;
    EXPECT_FALSE(number.getRect(rect)) << "no digits yet";
    number.set("N:\\digits.png", 10, 1, 2, 3, 4, 0, -2);
    ASSERT_TRUE(number.getRect(rect));
    // Four digits of 6 pixels from x = 2 end at 26, and the height of 9 from y = 3 ends at 12.
    EXPECT_EQ(rect, FCRect(2, 3, 2 + 4 * 6, 3 + 9));

    // Kind 1 stores colour indices and kind 2 stores colours, so the same number is checked
    // against the sheet's index in one and its colour table in the other.
    for (const int kind : {1, 2}) {
        UxLayerSurface target;
        target.create(kind, 40, 20, nullptr);
        number.draw(57, target);
        // 0057: cells 0, 0, 5, 7 one cell width apart.
        const FCVSurface& sheet = *number.getDigits().getSheet();
        const int cells[] = {0, 0, 5, 7};
        for (int i = 0; i < 4; ++i) {
            // One pixel inside each cell, in the target and in the sheet. For the last digit, 7,
            // that is x = 2 + 18 + 1 = 21 in the target and x = 42 + 1 = 43 in the sheet.
            const pf::DWORD pixel = target.getPixel(2 + 6 * i + 1, 4);
            const pf::BYTE index = sheet.getPixel(6 * cells[i] + 1, 1);
            if (kind == 1) {
                EXPECT_EQ(pixel, index) << "digit " << i;
            } else {
                // The digits are grey, so the low byte, which holds red, is enough to tell them
                // apart.
                EXPECT_EQ(int(pixel & 0xFF), sheet.getColorTable()[index].rgbRed) << "digit " << i;
            }
        }
    }
    // This surface was never created. Nothing is checked afterwards: the draw only has to return
    // without touching pixels that do not exist.
    UxLayerSurface empty;
    number.draw(1, empty);
}

}  // namespace
