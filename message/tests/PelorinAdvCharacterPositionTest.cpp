// Character position codes: the conversion into a layer's place against
// python3's evaluation of the formulas (data/position_reference.py), the
// predicates, and the points of an entered character's layer.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "message/tests/CharacterFixture.h"
#include "viewport/FCLayerViewport.h"

namespace {

using Chara = PelorinAdvCharacter;
using message::test::PlacedCharacter;

// Both outputs start from this value, so a conversion that does not write them shows up as 7777
// and not as the previous code's result.
constexpr int kPosKeep = 7777;
// The number lies inside the layers 20 to 39 that the camera test gives to its camera; that test
// uses layer 40 as the one outside.
constexpr int kPosLayer = 30;

// Builds an extended code: the fields go into the upper 16 bits, the signed offset into the lower
// 16. Fields 0x0005 with offset -130 give 0x0005FF7E. The mask is needed because a negative offset
// would otherwise set all the upper bits and overwrite the fields.
int extended(unsigned v, int o) { return static_cast<int>((v << 16) | (static_cast<unsigned>(o) & 0xFFFF)); }

class CharacterPositions : public adv::test::AdvSystemFixture {
protected:
    // A character of one body with corrections (10, 20), body 0 in use
    // when asked.
    void define(PlacedCharacter& c, bool withBody) {
        c.create(4, 1, system_.get());
        c.setBody(0, 1, 0, 0, nullptr, 1, 0, 0, 2, -1);
        c.setBodyCorrectPos(0, 10, 20, Chara::kNoValue, Chara::kNoValue);
        // Without a body in use the corrections are still stored, but the reference lines for that
        // case carry 0 0: corrections count only through the body in use.
        c.place(withBody ? 0 : -1, withBody ? 0 : -1, Chara::kNoValue);
    }
    // python3's places for the input lines, written into the drive's file.
    std::vector<std::pair<int, int>> reference(const std::string& file, const std::string& input) {
        drive_.writeFile(file, input);
        std::istringstream out(host::test::commandOutput("python3 " TEST_DATA_DIR "/position_reference.py < '" +
                                                         drive_.hostPath(file) + "'"));
        // Reading stops at the first pair that does not parse, so a script that fails gives a
        // short or empty list. Callers have to compare the length too.
        std::vector<std::pair<int, int>> places;
        int x = 0;
        int y = 0;
        while (out >> x >> y) places.emplace_back(x, y);
        return places;
    }
};

// Each conversion is done at once and its reference line is collected beside it; python3 then runs
// a single time over all lines. The 39 codes in two forms, with and without a body, for two
// bottoms and two view sizes make 624 lines. Results, labels and input must therefore be appended
// in the same order.
TEST_F(CharacterPositions, ConversionAgainstTheFormulas) {
    std::vector<int> codes = {-1, -2, 0, 19, 20, 25, 39, 40, -3, 0xFFFF,
                              extended(0x0014, 0), extended(0x0101, 0), extended(0x0108, -50),
                              extended(0x0104, -50), extended(0x0009, 30), extended(0x0005, -130),
                              extended(0x0003, -1), extended(0x0003, -2), extended(0x0003, 5),
                              extended(0x0023, -2), extended(0x0001, 12), extended(0x0021, 12),
                              extended(0x0041, 12), extended(0x0061, 12), extended(0x0F6D, -7)};
    for (unsigned index : {0U, 1U, 2U, 3U, 4U, 7U, 0xFU}) {
        // Bits 8 to 11 of the fields hold the index that divIndex reads. Each index is tried with
        // an offset of either sign.
        codes.push_back(extended(0x000D | (index << 8), 3));
        codes.push_back(extended(0x000D | (index << 8), -5));
    }
    const FCRect rect(0, 0, 200, 400);
    std::string input;
    std::vector<std::string> labels;
    std::vector<std::pair<int, int>> ours;
    for (const auto& [w, h] : {std::pair{800, 600}, std::pair{1280, 720}}) {
        makeSystem(w, h, false);
        // The second bottom is 40 above the view's lower edge, so a conversion that took the view
        // height where the valid rectangle counts, or the reverse, would differ from the
        // reference.
        for (const int bottom : {h, h - 40}) {
            system_->setValidRect(FCRect(0, 0, w, bottom));
            for (const bool withBody : {false, true}) {
                PlacedCharacter c;
                define(c, withBody);
                for (const int pos : codes) {
                    for (const bool draw : {false, true}) {
                        int x = kPosKeep;
                        int y = kPosKeep;
                        if (draw) {
                            // The draw form is told which body to use, while getRealPos takes the
                            // one in use. Passing -1 where no body is placed keeps the two
                            // comparable.
                            c.getRealPosForDraw(withBody ? 0 : -1, pos, x, y, rect, -1, true);
                        } else {
                            c.getRealPos(pos, x, y, rect, -1);
                        }
                        ours.emplace_back(x, y);
                        std::ostringstream line;
                        // The fields of a line are the form, view width and height, valid bottom,
                        // layer size, body corrections, camera shift and code. The shift is 0 0
                        // here because no camera is set.
                        line << (draw ? "draw" : "real") << ' ' << w << ' ' << h << ' ' << bottom << " 200 400 "
                             << (withBody ? "10 20" : "0 0") << " 0 0 " << pos;
                        labels.push_back(line.str());
                        input += line.str() + "\n";
                    }
                }
            }
        }
    }
    const auto want = reference("positions.txt", input);
    // The loop below indexes both lists by the same number, so a short reference has to stop the
    // test here.
    ASSERT_EQ(want.size(), ours.size()) << "python3's lines";
    for (std::size_t i = 0; i < ours.size(); ++i) EXPECT_EQ(ours[i], want[i]) << labels[i];

    // Two of the cases spelled out: classic 25 puts the centre at 500 with
    // the top at H and no vertical correction; 0x0014:0 is the right edge.
    makeSystem(800, 600, false);
    PlacedCharacter c;
    define(c, true);
    int x = 0;
    int y = 0;
    c.getRealPos(25, x, y, rect, -1);
    // x is the layer's left edge. Adding half of the width 200 and taking off the correction 10
    // gives the centre, so x itself is 410.
    EXPECT_EQ(x + 100 - 10, 500);
    EXPECT_EQ(y, 600);
    c.getRealPos(extended(0x0014, 0), x, y, rect, -1);
    // The layer's centre sits on the right edge of the view, moved by the correction: 800 - 100 +
    // 10 = 710. Vertically its bottom meets the lower edge: 600 - 400 + 20 = 220.
    EXPECT_EQ(x, 800 - 100 + 10);
    EXPECT_EQ(y, 600 - 400 + 20);
}

// The current camera at (100, -20) shifts a code by the range over its
// layer (ratio 512 on x, 1024 on y: (-50, 20)), as python3's formulas do
// with that shift; a layer outside the ranges, a draw without the camera
// and no current camera shift nothing.
TEST_F(CharacterPositions, CameraShiftOfTheLayer) {
    makeSystem(800, 600, false);
    PlacedCharacter c;
    define(c, true);
    UxAdvSystem::Camera& camera = *system_->getCamera(1);
    // The ratios count in 1024ths and the shift runs against the camera: 100 * 512 / 1024 gives
    // -50 on x, and -20 at the full ratio gives 20 on y.
    camera.setRange(512, 20, 39, 1024, 1024);
    camera.setPos(100, -20, false);
    system_->setCamera(1, 0, 0, 0, -1, Chara::kNoValue, Chara::kNoValue);
    const FCRect rect(0, 0, 200, 400);
    const int codes[] = {5, 25, -1, extended(0x0101, 0), extended(0x0005, -130), extended(0x020D, 3)};
    std::string input;
    std::vector<std::pair<int, int>> ours;
    for (const int pos : codes) {
        for (const int lid : {kPosLayer, 40}) {
            int x = kPosKeep;
            int y = kPosKeep;
            c.getRealPos(pos, x, y, rect, lid);
            ours.emplace_back(x, y);
            input += "real 800 600 600 200 400 10 20 " + std::string(lid == kPosLayer ? "-50 20 " : "0 0 ") +
                     std::to_string(pos) + "\n";
            // The last argument turns the camera off, so the reference line has a shift of 0 0
            // even for the layer within the range.
            c.getRealPosForDraw(0, pos, x, y, rect, lid, false);
            ours.emplace_back(x, y);
            input += "draw 800 600 600 200 400 10 20 0 0 " + std::to_string(pos) + "\n";
        }
    }
    // Comparing the whole lists also catches a reference with too few lines.
    EXPECT_EQ(reference("camera_positions.txt", input), ours);
    int withCamera = 0;
    int y = 0;
    c.getRealPos(5, withCamera, y, rect, kPosLayer);
    system_->setCamera(-1, 0, 0, 0, -1, Chara::kNoValue, Chara::kNoValue);
    int without = 0;
    c.getRealPos(5, without, y, rect, kPosLayer);
    // The code, the layer and the body are the same in both calls, so the difference is the
    // camera's share alone.
    EXPECT_EQ(withCamera - without, -50);
}

TEST_F(CharacterPositions, PredicatesAndZOrder) {
    struct Case {
        int pos;
        bool visible;
    };
    // Classic codes are visible from 0 to 19 only. Among the extended ones, 0x0020 or 0x0040 alone
    // hides the character, but both together (0x0061) do not; 0x0003 with offset -1 is hidden too,
    // while a negative offset by itself (0x000D with -3) hides nothing.
    const Case cases[] = {
        {-1, false}, {-2, false}, {0, true}, {19, true}, {20, false}, {39, false},
        {extended(0x0101, 0), true}, {extended(0x0003, -1), false}, {extended(0x0021, 0), false},
        {extended(0x0041, 0), false}, {extended(0x0061, 0), true}, {extended(0x000D, -3), true},
    };
    for (const Case& c : cases) EXPECT_EQ(Chara::isVisiblePosition(c.pos), c.visible) << c.pos;
    EXPECT_FALSE(Chara::isOldVerPos(extended(0x0014, 0)));
    // A negative number has its upper bits set just as an extended code does, yet it must count as
    // a classic one. Testing the upper bits alone would not be enough.
    EXPECT_TRUE(Chara::isOldVerPos(-12345));
    EXPECT_TRUE(Chara::isRightBase(0x0014) && Chara::isBottomBase(0x0014));
    EXPECT_TRUE(Chara::isCenterRatio(0x0F0D) && !Chara::isDivStyle(0x0F0D) && Chara::divIndex(0x0F0D) == 0xF);
    EXPECT_EQ(Chara::posFields(Chara::kDefaultPosition), 0x0101U);

    PlacedCharacter c;
    c.create(4, 5, nullptr);
    EXPECT_EQ(c.checkZOrder(13, 21), 2);
    // With -1 as the second argument the answer depends on the character's own placement: -100
    // before there is any, -1 after it has been placed at 0.
    EXPECT_EQ(c.checkZOrder(13, -1), -100);
    c.place(4, 0, 0);
    EXPECT_EQ(c.checkZOrder(13, -1), -1);
}

// A layer of 200 × 400 at (150, 120) on the 800 × 600 view, body
// corrections (10, 20).
TEST_F(CharacterPositions, PointsOfTheEnteredLayer) {
    makeSystem(800, 600, true);
    onScenario([&] {
        system_->view()->createLayer(kPosLayer, 200, 400, 0, 0, 200, 400, 150, 120, 200, 400, 0, 0, -2, 16, -1, 0);
    });
    FCRect placed;
    ASSERT_TRUE(system_->view()->getLayerRect(placed, kPosLayer));
    ASSERT_EQ(placed, FCRect(150, 120, 350, 520));
    PlacedCharacter c;
    define(c, true);
    int x = 1;
    int y = 1;
    // Without a layer the call fails and must leave x and y alone; the 1 set above shows that.
    EXPECT_FALSE(c.getPos(x, y, 0));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(c.x(), Chara::kNoValue);
    EXPECT_EQ(c.nowPosition(), Chara::kNoValue);
    EXPECT_FALSE(c.getCameraPos(x, y, 1));

    c.place(0, 0, 7, kPosLayer);
    EXPECT_EQ(c.x(), 150);
    EXPECT_EQ(c.y(), 120);
    EXPECT_EQ(c.nowPosition(), 7);
    struct PointCase {
        pf::ULONG flags;
        int x;
        int y;
    };
    // The lowest digit picks x and the third digit y: 0 is the centre, 1 the left or top, 2 the
    // right or bottom, and 3 leaves the output unwritten. The 0x0010 and 0x1000 bits take off the
    // body's corrections, so 0x1010 turns the centre (250, 320) into (240, 300).
    const PointCase points[] = {
        {0x0000, 250, 320}, {0x2110, 240, 120}, {0x1010, 240, 300}, {0x0201, 150, 520},
        {0x0102, 350, 120}, {0x0303, -9, -9},
    };
    for (const PointCase& p : points) {
        x = -9;
        y = -9;
        ASSERT_TRUE(c.getPos(x, y, p.flags));
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(p.x, p.y)) << std::hex << p.flags;
    }
    ASSERT_TRUE(c.getCenterPos(x, y, true));
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(240, 300));

    // The clamps into the window, a negative width clamping into width .. 0.
    struct ClampCase {
        int value;
        int bound;
        int expected;
    };
    const ClampCase clamps[] = {{5, 100, 5}, {-5, 100, 0}, {150, 100, 100}, {-5, -100, -5},
                                {5, -100, 0}, {-150, -100, -100}, {3, 0, 0}};
    for (const ClampCase& k : clamps) EXPECT_EQ(Chara::clampToWindow(k.value, k.bound), k.expected) << k.value;
    onScenario([&] { system_->view()->moveLayer(kPosLayer, 900, -50, nullptr); });
    // The layer now has its centre at 900 + 100 = 1000 and its top at -50. The flags ask for both
    // to be clamped, which gives the view's width, 800, and 0.
    ASSERT_TRUE(c.getPos(x, y, 0x2120));
    EXPECT_EQ(x, system_->view()->getViewport()->getWidth());
    EXPECT_EQ(y, 0);
    // The camera cases below are worked out for a layer at (150, 120), so it has to go back first.
    onScenario([&] { system_->view()->moveLayer(kPosLayer, 150, 120, nullptr); });

    // The attention point of a body with one face: derived, the body's,
    // overridden per character; relative to the view's attention point (the
    // screen centre), on the screen, in the layer.
    struct CameraCase {
        const char* what;
        int bodyX, bodyY, overrideX, overrideY;
        int mode;
        int x, y;
    };
    constexpr int kN = Chara::kNoValue;
    // The derived point in the layer is (90, 100), its x being half the width less the correction
    // 10. Mode 2 returns it as it is, mode 1 adds the layer's place for (240, 220), and mode 0
    // subtracts both from the screen centre (400, 300) for (160, 80). An override replaces one
    // coordinate independently of the other, and an unknown mode still returns true.
    const CameraCase cameras[] = {
        {"derived, mode 0", kN, kN, kN, kN, 0, 400 - 150 - 90, 300 - 120 - 100},
        {"derived, mode 1", kN, kN, kN, kN, 1, 150 + 90, 120 + 100},
        {"derived, mode 2", kN, kN, kN, kN, 2, 90, 100},
        {"another mode leaves the outputs", kN, kN, kN, kN, 3, -9, -9},
        {"the body's point", 33, 44, kN, kN, 2, 33, 44},
        {"an override of x", 33, 44, 7, kN, 2, 7, 44},
        {"overrides of both", kN, kN, 7, 8, 1, 157, 128},
    };
    for (const CameraCase& k : cameras) {
        c.setBodyCorrectPos(0, 10, 20, k.bodyX, k.bodyY);
        c.enterAttentionCorrect(k.overrideX, k.overrideY);
        x = -9;
        y = -9;
        EXPECT_TRUE(c.getCameraPos(x, y, k.mode));
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(k.x, k.y)) << k.what;
    }
}

}  // namespace
