// The drawing job, the turns' sine table, and the scheduler's draws: the
// blocking forms, draw slot 0 and the animated mask's names.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <utility>

#include "effects/EffectsServices.h"
#include "effects/TmAsyncDraw.h"
#include "effects/TmAsyncDrawData.h"
#include "effects/UxAsyncSubsystem.h"
#include "effects/tests/DrawFixture.h"
#include "effects/tests/SchedulerFixture.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using Kind = UxAsyncSubsystem::TmKind;

// setSource replaces kDefaultParam as soon as it is called, so a job holds a usable number from
// then on: 16 for codes 9 and 520, 0 for the others tried here. A param given outright, such as 7,
// is stored as it is.
TEST(TmAsyncDrawData, TheDefaultParamIsOpaqueForTheCrossFadesAnd0ForOtherCodes) {
    TmAsyncDrawData job;
    EXPECT_EQ(job.code, 1);
    EXPECT_EQ(job.layer, -1);
    for (int code : {9, 520, 11, 518}) {
        job.setSource(code, TmAsyncDrawData::kDefaultParam, nullptr, 0, 0, 0);
        EXPECT_EQ(job.param, code == 9 || code == 520 ? 16u : 0u) << "code " << code;
    }
    job.setSource(9, 7, nullptr, 0, 0, 0x4);
    EXPECT_EQ(job.param, 7u);
    // This form takes no flags and sets them to 0, so the 0x4 from the call before is gone, while
    // param is left alone.
    job.setSourceFile(531, "a.dlt", nullptr, 2, 3);
    EXPECT_EQ(job.param, 7u) << "the file form keeps param";
    EXPECT_EQ(job.flags, 0u);
    EXPECT_EQ(std::string(job.fileName.getText()), "a.dlt");
}

// A job holds its picture in one of two pointers by depth, and setting one depth clears the other.
// Each negative size is replaced on its own: 5 and -1 on a 30 x 15 picture give 5 x 15. The
// position does not shorten the size, which stays 20 x 10 at (1, 2).
TEST(TmAsyncDrawData, NegativeSizesAreThePicturesAndTheHandleChoosesTheDepth) {
    FCVSurface eight(20, 10, 0);
    FCVSurface24 full(30, 15);
    TmAsyncDrawData job;
    job.setPicture(&eight, 1, 2, -1, -1);
    EXPECT_EQ(job.picture8, &eight);
    EXPECT_EQ(job.sourceWidth, 20);
    EXPECT_EQ(job.sourceHeight, 10);
    job.setPicture(&full, 0, 0, 5, -1);
    EXPECT_EQ(job.picture8, nullptr);
    EXPECT_EQ(job.picture24, &full);
    EXPECT_EQ(job.sourceWidth, 5);
    EXPECT_EQ(job.sourceHeight, 15);
    UxLayerSurface handle;
    handle.create(UxLayerSurface::k8Bit, 7, 6, nullptr);
    // The job refers to the surface inside the handle and not to the handle, and takes the size
    // from it as well.
    job.setPicture(&handle, 0, 0, -1, -1);
    EXPECT_EQ(job.picture8, handle.surface8());
    EXPECT_EQ(job.sourceWidth, 7);
    UxLayerSurface empty;
    job.setPicture(&empty, 0, 0, -1, -1);
    EXPECT_EQ(job.picture8, handle.surface8()) << "an empty handle changes nothing";
}

// The target starts with a kept copy of its own and ends with none, while the source still has its
// copy. Plain values such as code and flags carry over, but no two jobs hold the same kept copy
// after an assignment.
TEST(TmAsyncDrawData, AssignmentLeavesTheOwnedObjectsWithTheSource) {
    FCVSurface kept(4, 4, 1);
    TmAsyncDrawData source;
    source.setKeptCopy(&kept);
    source.setSource(60, 0x100, nullptr, 0, 0, 0x2);
    TmAsyncDrawData target;
    target.setKeptCopy(&kept);
    target = source;
    EXPECT_EQ(target.code, 60);
    EXPECT_EQ(target.flags, 0x2u);
    EXPECT_EQ(target.keptCopy, nullptr);
    ASSERT_NE(source.keptCopy, nullptr);
    EXPECT_EQ(source.keptCopy->width(), 4);
}

// Walks all numbers below 600, so codes between the ranges are checked to answer false as well.
// Code 20, the growing box, is one of these: it puts new pixels in place and needs nothing of the
// old picture. A code that starts to read the old picture has to be added to the list here too.
TEST(TmAsyncDrawData, TheCodesThatReadTheOldPictureTakeASnapshot) {
    TmAsyncDrawData job;
    for (int code = 0; code < 600; ++code) {
        job.code = code;
        const bool want = (code >= 9 && code <= 19) || (code >= 21 && code <= 23) || (code >= 26 && code <= 37) ||
                          (code >= 81 && code <= 88) || code == 520 || code == 531;
        EXPECT_EQ(job.needsSnapshot(), want) << "code " << code;
    }
}

// The picture's position is subtracted from the box's: the 40 x 30 picture lies at (2 - 10, 3 - 5)
// = (-8, -2) and reaches to (32, 28). Cut to the box that begins at (2, 3), this leaves the area
// below; the last two numbers of FCRect are edges, not sizes.
TEST(TmAsyncDrawData, TheAreaIsTheBoxCutToThePlacedPicture) {
    FCVSurface24 picture(40, 30);
    TmAsyncDrawData job;
    FCRect area;
    EXPECT_FALSE(job.clipRect(nullptr, &area)) << "no picture";
    job.setPicture(&picture, 10, 5, -1, -1);
    job.setDestination(nullptr, -1, 2, 3, 100, 100);
    ASSERT_TRUE(job.clipRect(nullptr, &area));
    EXPECT_EQ(area, FCRect(2, 3, 32, 28));
    job.setDestination(nullptr, -1, 2, 3, -5, 4);
    EXPECT_FALSE(job.clipRect(nullptr, &area)) << "a box left of the picture's place meets nothing of it";
}

// The entries are sines times 65536 with the fraction cut off: 46340.95 at 45 degrees becomes
// 46340. The halves are not mirror images, since 30 and 330 give 32768 and -32767 but 150 and 210
// give 32767 and -32768. Filling one half from the other by changing the sign would therefore
// break the table.
TEST(TmAsyncDraw, TheSineTableTruncatesButKeepsItsTwoOwnEntries) {
    const auto& table = TmAsyncDraw::g_sintable;
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[90], 65536);
    EXPECT_EQ(table[270], -65536);
    EXPECT_EQ(table[30], 32768);
    EXPECT_EQ(table[330], -32767);
    EXPECT_EQ(table[150], 32767);
    EXPECT_EQ(table[210], -32768);
    EXPECT_EQ(table[45], 46340);
}

// A turn over an 8-bit picture background, halfway through (60 degrees)
// and mirrored (240): the picture copied over the destination first (on
// 32 bits through its own colours; where a smaller one does not reach, the
// destination keeps its pixels), then the turned lines with index 0 let
// through; numpy draws the same frame.
TEST(TmAsyncDraw, ATurnOverAPictureBackgroundMatchesNumpy) {
    constexpr int kSourceWidth = 40;
    constexpr int kSourceHeight = 30;
    // The frame starts out in this value, so pixels that a smaller background does not reach can
    // be recognised in the result.
    constexpr int kFill = 99;
    platform::testing::TempDrive drive('Q');
    FCVSurface source(kSourceWidth, kSourceHeight, 0);
    pf::RGBQUAD sourceColours[256];
    pf::RGBQUAD backgroundColours[256];
    std::string sourcePalette;
    std::string backgroundPalette;
    for (int i = 0; i < 256; ++i) {
        // RGBQUAD lists blue, green, red, while the palette files get red, green, blue. The two
        // palettes differ, so on 32 bits a background copied through the source's colours would
        // show.
        sourceColours[i] = pf::RGBQUAD{static_cast<pf::BYTE>(i / 2), static_cast<pf::BYTE>(255 - i),
                                       static_cast<pf::BYTE>(i), 0};
        backgroundColours[i] = pf::RGBQUAD{static_cast<pf::BYTE>(i), static_cast<pf::BYTE>(i / 3),
                                           static_cast<pf::BYTE>(255 - i), 0};
        for (auto [colour, out] : {std::pair{sourceColours[i], &sourcePalette},
                                   std::pair{backgroundColours[i], &backgroundPalette}}) {
            *out += static_cast<char>(colour.rgbRed);
            *out += static_cast<char>(colour.rgbGreen);
            *out += static_cast<char>(colour.rgbBlue);
        }
    }
    source.setPalette(sourceColours, 0, 256);
    std::string sourceIndices;
    for (int y = 0; y < kSourceHeight; ++y) {
        for (int x = 0; x < kSourceWidth; ++x) {
            // Every seventh pixel index 0, which the turn lets through.
            const int index = (x + y) % 7 == 0 ? 0 : (x * 7 + y * 11) % 255 + 1;
            *source.pixelAddress(x, y) = static_cast<pf::BYTE>(index);
            sourceIndices += static_cast<char>(index);
        }
    }
    // The source stays the same for all cases and is written once; the background's pixels and
    // size are written again inside the loop.
    drive.writeFile("source.raw", sourceIndices);
    drive.writeFile("source.pal", sourcePalette);
    drive.writeFile("source.size", std::to_string(kSourceWidth) + " " + std::to_string(kSourceHeight));
    drive.writeFile("background.pal", backgroundPalette);

    struct Case {
        bool rows;
        int angle;
        int depth;
        int backgroundWidth;
        int backgroundHeight;
    };
    // The last two cases use a 25 x 18 background under a 40 x 30 frame, once for each depth, so
    // that part of the frame is left with its fill.
    const Case cases[] = {
        {true, 60, 8, 40, 30},  {false, 60, 8, 40, 30},  {true, 240, 8, 40, 30}, {false, 240, 32, 40, 30},
        {true, 60, 32, 40, 30}, {false, 60, 32, 40, 30}, {true, 60, 8, 25, 18},  {false, 240, 32, 25, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.rows ? "rows" : "columns") << " at " << c.angle << " on " << c.depth
                                        << " bits over " << c.backgroundWidth << " x " << c.backgroundHeight);
        FCVSurface background(c.backgroundWidth, c.backgroundHeight, 0);
        background.setPalette(backgroundColours, 0, 256);
        std::string backgroundIndices;
        for (int y = 0; y < c.backgroundHeight; ++y) {
            for (int x = 0; x < c.backgroundWidth; ++x) {
                const int index = (x * 3 + y * 5) % 256;
                *background.pixelAddress(x, y) = static_cast<pf::BYTE>(index);
                backgroundIndices += static_cast<char>(index);
            }
        }
        drive.writeFile("background.raw", backgroundIndices);
        drive.writeFile("background.size",
                        std::to_string(c.backgroundWidth) + " " + std::to_string(c.backgroundHeight));
        const TmAsyncDraw::TurnBackground over(background);
        std::string got;
        if (c.depth == 8) {
            // At depth 8 the frame is compared as indices, one byte per pixel, so the palettes
            // play no part in the result.
            FCVSurface frame(kSourceWidth, kSourceHeight, kFill);
            if (c.rows) {
                TmAsyncDraw::rotateHEngine(&frame, &source, c.angle, over, 0);
            } else {
                TmAsyncDraw::rotateVEngine(&frame, &source, c.angle, over, 0);
            }
            for (int y = 0; y < kSourceHeight; ++y) {
                for (int x = 0; x < kSourceWidth; ++x) got += static_cast<char>(frame.getPixel(x, y));
            }
        } else {
            // Depth 32 draws into an FCVSurface24, and the fill is the grey whose three channels
            // are all 99, matching the single number passed to the script.
            FCVSurface24 frame(kSourceWidth, kSourceHeight);
            frame.fill(pf::RGB(kFill, kFill, kFill));
            if (c.rows) {
                TmAsyncDraw::rotateHEngine(&frame, &source, c.angle, over, 0);
            } else {
                TmAsyncDraw::rotateVEngine(&frame, &source, c.angle, over, 0);
            }
            for (int y = 0; y < kSourceHeight; ++y) {
                for (int x = 0; x < kSourceWidth; ++x) {
                    const pf::COLORREF colour = frame.getPixel(x, y);
                    // A COLORREF holds red in its lowest byte, so the bytes go out as red, green,
                    // blue. The frame then takes 40 * 30 * 3 = 3600 bytes against 1200 at depth 8.
                    got += static_cast<char>(colour & 0xFF);
                    got += static_cast<char>((colour >> 8) & 0xFF);
                    got += static_cast<char>((colour >> 16) & 0xFF);
                }
            }
        }
        // The script finds the source and the background by their fixed names in the folder; only
        // the axis, the angle, the depth and the fill are passed as arguments.
        const std::string command = effects::test::drawPython() + " '" TEST_DATA_DIR
                                    "/turn_background_reference.py' '" + drive.host() + "' " +
                                    (c.rows ? "H " : "V ") + std::to_string(c.angle) + " " +
                                    std::to_string(c.depth) + " " + std::to_string(kFill);
        // Every case writes the same frame.raw. Stopping here keeps a failed run from being
        // compared with the frame of the case before.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const std::string want = drive.readFile("frame.raw");
        ASSERT_EQ(got.size(), want.size());
        EXPECT_TRUE(got == want) << "the frame differs from numpy's";
    }
}

// ---- The scheduler's draws ----

// The system link that names a CG picture's animated mask.
class MaskNames : public effects::test::TestSystemLink {
public:
    // The id is put straight after base, so a base ending in cg with id 1234 names cg1234.dlt.
    FCString createDltFilename(UxAdvSystem& /*system*/, int id) override {
        return FCString((base + std::to_string(id) + ".dlt").c_str());
    }
    FCString createCgResFilename(UxAdvSystem& /*system*/, int id) override {
        return FCString((base + std::to_string(id)).c_str());
    }
    // Read at each call, so a test can set it after the link has been installed.
    std::string base;
};

// Puts a link of its own in place for the length of one test, so that the scheduler asks it for
// the file names of animated masks. The tests then work through the scheduler instead of calling
// exec themselves: they start it, request a draw and stop it before they look at the pixels.
class SchedulerDraw : public effects::test::DrawFixture {
protected:
    // The body runs after names_ has been constructed, so the link is complete when it is
    // installed.
    SchedulerDraw() { EffectsServices::installSystemLink(&names_); }
    // The fixture's link goes back while names_ still exists; members are destroyed only after
    // this body, so the installed pointer does not outlive its object.
    ~SchedulerDraw() override { EffectsServices::installSystemLink(&link_); }
    static int drawSlot() { return UxAsyncSubsystem::tmSlotIndex(Kind::kDraw, 0); }

    MaskNames names_;
};

// The scheduler has to be running before the call, because draw waits until the effect has ended.
// The count of 0 straight after it shows that nothing is left to finish later.
TEST_F(SchedulerDraw, ABlockingDrawReturnsWithThePictureDrawn) {
    scheduler_->start(20);
    scheduler_->draw(newPicture_.get(), 9, 0, 200, 0, 0);
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
    scheduler_->stop();
    EXPECT_EQ(differingPixels("drawn", host("new.ppm")), 0);
}

// tmInitDraw only fills the slot, and tmExecDraw hands the effect to the scheduler. Both are tried
// with index 1 first, which must leave the slot empty and start nothing.
TEST_F(SchedulerDraw, DrawSlot0TakesOnlyIndex0AndTheCrossFadesParam0IsOpaque) {
    scheduler_->tmInitDraw(1, newPicture_.get(), 9, 0, 1000, 0, 0);
    EXPECT_EQ(scheduler_->tmSlot(drawSlot()), nullptr);
    scheduler_->tmInitDraw(0, newPicture_.get(), 9, 0, 1000, 0, 0);
    auto* effect = static_cast<TmAsyncDraw*>(scheduler_->tmSlot(drawSlot()));
    ASSERT_NE(effect, nullptr);
    // Param 0 was passed; the scheduler made it 16, since a cross-fade at level 0 would show none
    // of the new picture.
    EXPECT_EQ(effect->getJob().param, 16u);
    EXPECT_EQ(effect->getJob().duration, 1000u);
    EXPECT_EQ(effect->who(), 43);
    scheduler_->start(20);
    scheduler_->tmExecDraw(1, false);
    EXPECT_EQ(scheduler_->getEffectCount(), 0) << "another index does nothing";
    system_.skipping = true;  // the next draw's duration becomes 0
    // Takes the place of the cross-fade in the slot. The 100000 ms could not pass within the test,
    // so the draw finishes only because skipping turns them into 0.
    scheduler_->tmInitDraw(0, newPicture_.get(), 11, 0, 100000, 0, 0);
    scheduler_->tmExecDraw(0, false);
    // The slot is empty once its effect has been executed, so another draw needs a new tmInitDraw.
    EXPECT_EQ(scheduler_->tmSlot(drawSlot()), nullptr);
    EXPECT_EQ(scheduler_->getEffectCount(), 0);
    scheduler_->stop();
    EXPECT_EQ(differingPixels("slot", host("new.ppm")), 0);
}

// The name comes out as cg1234.dlt, which this test does not create. At 100000 ms per mask frame
// the blocking draw could hardly return; it does because a missing animation goes to its final
// mask at the first drawing tick.
TEST_F(SchedulerDraw, TheAnimatedMaskOfAPictureWithoutDltIsDrawnAtOnce) {
    names_.base = path("cg");
    scheduler_->start(20);
    scheduler_->draw(newPicture_.get(), 531, 1234, 100000, 0, 0);
    scheduler_->stop();
    EXPECT_EQ(differingPixels("nodlt", host("new.ppm")), 0);
}

// Whether a layer ever showed its left-half index to the right of its
// right-half one: the old picture turned past the edge.
std::atomic<bool> sawMirror{false};
// Looks at the top row of layer 6 as the scheduler runs. Unturned, the last 7 is at column 31 and
// the first 8 at 32; in a mirrored picture an 8 lies left of a 7. The flag is only ever set here,
// so one mirrored frame is enough, and it is atomic because the test reads it outside this
// callback.
void watchMirror(FCLayerViewport* viewport, pf::DWORD /*clock*/) {
    const FCVSurface* picture = viewport->getLayer(6)->getSurface().surface8();
    if (picture == nullptr) return;
    // The starting values stand for not found: with no 7 or no 8 in the row, as when the new
    // picture shows, the comparison below is false.
    int lastLeft = -1;
    int firstRight = picture->getWidth();
    for (int x = 0; x < picture->getWidth(); ++x) {
        const int index = picture->getPixel(x, 0);
        if (index == 7) lastLeft = x;
        if (index == 8 && x < firstRight) firstRight = x;
    }
    if (firstRight < lastLeft) sawMirror = true;
}

// In mode 1 the old picture is turned up to 270 degrees and so passes its edge and appears
// mirrored; in mode 0 it stops at 90 and would not. Seeing the mirror therefore shows that 0x0100
// arrived as param and 1000 as duration.
TEST_F(SchedulerDraw, DrawLayerTakesParamBeforeDurationAndTurnsInMode1) {
    viewport_->createLayer(6, 64, 48, 0, 0, 64, 48, 0, 0, 64, 48, 0, 0, -2, 16, -1, 0);
    FCVSurface* old = viewport_->getLayer(6)->getSurface().surface8();
    const FCRect left(0, 0, 32, 48);
    const FCRect right(32, 0, 64, 48);
    old->fill(7, &left);
    old->fill(8, &right);
    FCVSurface picture(64, 48, 9);
    // The flag is global and must be cleared before the callback can run.
    sawMirror = false;
    scheduler_->setExtensionEntry(0, watchMirror);
    scheduler_->start(20);
    scheduler_->drawLayer(6, &picture, 61, 0x0100, 1000, 0, 0);
    scheduler_->stop();
    // Taken out only after stop, so the callback watches the whole draw and is gone before the
    // test ends.
    scheduler_->clearExtensionEntry(0);
    EXPECT_TRUE(sawMirror.load()) << "the old picture turned three quarters";
    EXPECT_EQ(viewport_->getLayer(6)->getSurface().surface8()->getPixel(5, 5), 9);
}

}  // namespace
