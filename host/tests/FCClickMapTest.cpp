// Click maps on a plain viewport: regions reported through the viewport's
// mouse messages (injected through the input router), waits, the value
// queue, pasting, BMP maps made by ImageMagick and the click-map file read
// back by python3.
#include "host/FCClickMap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "host/FCViewport.h"
#include "host/tests/ShellCommands.h"
#include "platform/windows/InputRouter.h"
#include "platform/kernel/Kernel.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/TempDrive.h"
#include "platform/testing/TestWindow.h"

namespace {

using host::test::commandOutput;

using pf::testing::messageBoxScript;
using pf::testing::pumpMessages;
using pf::testing::TestWindow;
using namespace std::chrono_literals;

// A point and a map position at opposite ends of the int range lie apart
// by more than an int holds: such points are outside, and the map's own
// pixels answer wherever it lies.
TEST(ClickMapPoints, FarPointsAndPositions) {
    constexpr int kLow = std::numeric_limits<int>::min();
    constexpr int kHigh = std::numeric_limits<int>::max();
    // Subtracting the position from the point can overflow: from kLow to kHigh is 2^32 - 1, which
    // wraps to -1 in 32 bits. The rows with value 7 are hits: a map at kHigh - 19 has its last
    // column, 19, exactly at kHigh, and for a map at (-5, -5) the point (0, 0) is pixel (5, 5).
    const struct {
        int mapX, mapY, x, y, value;
    } cases[] = {
        {0, 0, kLow, kLow, -1},          {0, 0, kHigh, kHigh, -1},
        {kLow, 0, kHigh, 5, -1},         {kHigh, kHigh, kLow, kLow, -1},
        {kLow, kLow, kHigh, kHigh, -1},  {-5, -5, 0, 0, 7},
        {kHigh - 19, 0, kHigh, 3, 7},    {kLow, kLow, kLow + 19, kLow, 7},
    };
    FCClickMap map;
    // Every pixel holds 7, so the answer is 7 anywhere inside the map and -1 outside it.
    map.create(20, 20, 7, 0, nullptr);
    for (const auto& c : cases) {
        map.setPosition(c.mapX, c.mapY);
        EXPECT_EQ(map.valueAt(c.x, c.y), c.value) << "map at " << c.mapX << "," << c.mapY << ", point " << c.x << ","
                                                  << c.y;
    }
}

// Map A (30 x 20 at the viewport's (0, 0)): region 3 left of x 10, region 5
// up to x 20, region 0 beyond. Map B (20 x 20 at (40, 0)): region 7.
class ClickMaps : public testing::Test {
protected:
    ClickMaps() {
        EXPECT_EQ(view_.createShown(pf::SW_SHOWNORMAL), 1);
        // The map starts out filled with region 0, and the two fills, given as position and size,
        // cover columns 0 to 9 and 10 to 19. Columns 20 to 29 keep the 0 that the ignore-zero case
        // needs.
        a_.create(30, 20, 0, 0, nullptr);
        a_.fillRect(0, 0, 10, 20, 3);
        a_.fillRect(10, 0, 10, 20, 5);
        b_.create(20, 20, 7, 0, nullptr);
        view_.addClickMap(&a_, 0, 0, false);
        // Adding a map also gives it its position, so map B answers for viewport columns 40 to 59
        // and the gap from 30 to 39 belongs to neither map.
        view_.addClickMap(&b_, 40, 0, false);
    }

    // The map's wait on a thread of its own; the input goes in once the
    // wait has begun, while this thread serves the windows.
    int waitWith(FCClickMap& map, int time, const std::function<void()>& inject) {
        // Written by the waiting thread and polled here, hence atomic. The plain result needs no
        // such care, as it is read only after the join.
        std::atomic<bool> done{false};
        int result = 0;
        std::thread waiter([&] {
            result = map.wait(time, false);
            done = true;
        });
        const auto limit = std::chrono::steady_clock::now() + 5s;
        // The map's event is set while nobody waits and is cleared when a wait begins, so this
        // loop holds the input back until the map is listening. A wait that finds a queued value
        // may be over before the event is ever seen cleared; the done flag covers that.
        while (!done && map.getEvent().wait(0) == pf::WAIT_OBJECT_0 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(1ms);
        // Runs on this thread, which owns the windows. Cases without input pass an empty function,
        // and calling that would throw.
        if (inject) inject();
        while (!done && std::chrono::steady_clock::now() < limit) {
            pumpMessages();
            std::this_thread::sleep_for(1ms);
        }
        // Nothing here releases a waiter that got no value, so a case must have a finite time or a
        // value already posted; the one case with time -1 posts 42 first.
        waiter.join();
        return result;
    }
    // The point is given in the viewport's coordinates, while the router takes screen coordinates:
    // with the viewport at (10, 10) of a popup at the origin, (2, 2) becomes (12, 12). The
    // coordinates are captured by value because the function runs long after this call has
    // returned.
    std::function<void()> mouse(pf::UINT message, int x, int y) {
        return [this, message, x, y] {
            pf::POINT at{x, y};
            pf::ClientToScreen(view_.getHwnd(), &at);
            pf::routeMouse(message, at);
            pumpMessages();
        };
    }

    // The order matters. The viewport needs the top window's handle, and destruction runs
    // backwards, so both maps leave the viewport while it still exists and the top window goes
    // last.
    TestWindow top_{pf::WS_POPUP | pf::WS_VISIBLE, {0, 0, 200, 120}};
    FCViewport view_{top_.handle(), "maps", 10, 10, 120, 80};
    FCClickMap a_;
    FCClickMap b_;
};

TEST_F(ClickMaps, RegionsPressesHoverAndWaits) {
    struct Case {
        const char* what;
        std::function<void()> before;
        FCClickMap* map;
        int time;
        std::function<void()> inject;
        int expected;
    };
    // The cases run in order and build on each other: hover stays on until the right-press case
    // turns it off, and the hover to region 5 counts as a change only because the mouse was last
    // in region 3. A hover is reported as 4096 plus the region, a right press as -1 and a timeout
    // as -2. Cases that must report nothing get a short time because they use all of it.
    const Case cases[] = {
        {"left press on region 3", {}, &a_, 2000, mouse(pf::WM_LBUTTONDOWN, 2, 2), 3},
        {"a second press on it", {}, &a_, 2000, mouse(pf::WM_LBUTTONDOWN, 3, 3), 3},
        {"hover within region 3 reports nothing", [this] { a_.setHover(true); }, &a_, 100,
         mouse(pf::WM_MOUSEMOVE, 4, 4), -2},
        {"hover to region 5", {}, &a_, 2000, mouse(pf::WM_MOUSEMOVE, 12, 4), 4096 + 5},
        {"right press", [this] { a_.setHover(false); }, &a_, 2000, mouse(pf::WM_RBUTTONDOWN, 12, 4), -1},
        {"a press beside map A goes to map B", {}, &b_, 2000, mouse(pf::WM_LBUTTONDOWN, 45, 5), 7},
        {"region 0 is reported", {}, &a_, 2000, mouse(pf::WM_LBUTTONDOWN, 25, 5), 0},
        {"but not with ignore-zero", [this] { a_.setIgnoreZero(); }, &a_, 100, mouse(pf::WM_LBUTTONDOWN, 25, 5), -2},
        {"a posted value returns at once", [this] { a_.post(42); }, &a_, -1, {}, 42},
        {"nothing: timeout", {}, &a_, 30, {}, -2},
    };
    for (const Case& c : cases) {
        if (c.before) c.before();
        EXPECT_EQ(waitWith(*c.map, c.time, c.inject), c.expected) << c.what;
    }
    EXPECT_EQ(a_.mouseX(), 25);
    EXPECT_EQ(b_.lastValue(), 7);
    EXPECT_EQ(b_.lastMessage(), FCClickMap::kLeftPress);

    // The queue is first in, first out.
    a_.post(1);
    a_.post(2);
    // A wait with no time limit returns here on this same thread because the queue already holds a
    // value. It takes only that one, leaving the 2 for takeQueued.
    EXPECT_EQ(a_.wait(-1, false), 1);
    EXPECT_EQ(a_.takeQueued(), 2);
    EXPECT_FALSE(a_.hasQueued());

    // A linked map reports through the other.
    a_.clearIgnoreZero();
    // The press at (12, 4) lies in region 5 of map A, yet the wait on map B is the one that
    // receives it.
    a_.link(&b_);
    EXPECT_EQ(waitWith(b_, 2000, mouse(pf::WM_LBUTTONDOWN, 12, 4)), 5);
    a_.unlink();
}

TEST_F(ClickMaps, CodesAndAttachment) {
    // Input codes are 2048 plus a value up to 255, so 2304 = 2048 + 256 is the first one past
    // them. Hover codes start at 4096, and 4351 = 4096 + 255 is still one. The plain value drops
    // the base, 4101 - 4096 = 5, and leaves results such as -2 alone.
    EXPECT_TRUE(FCClickMap::isInputCode(2048 + 'K'));
    EXPECT_FALSE(FCClickMap::isInputCode(2304));
    EXPECT_TRUE(FCClickMap::isHoverCode(4351));
    EXPECT_EQ(FCClickMap::plainValue(4101), 5);
    EXPECT_EQ(FCClickMap::plainValue(2048 + 13), 13);
    EXPECT_EQ(FCClickMap::plainValue(-2), -2);
    EXPECT_EQ(a_.valueAt(-1, 0), -1);
    EXPECT_EQ(b_.valueAt(40, 0), 7);
    // Column 39 is just left of map B, where valueAt would answer -1; this variant turns outside
    // into 0.
    EXPECT_EQ(b_.valueAtOrZero(39, 0), 0);
    a_.post(9);
    EXPECT_EQ(a_.waitTenths(0, false), 9);

    // Attaching twice adds nothing; saving keeps what the map covers and
    // gives it back on detach.
    view_.addClickMap(&a_, 5, 5, true);
    EXPECT_EQ(view_.getClickMapCount(), 2);
    // The picture holds 4 when map C is added with saving and 9 when it is removed. C covers
    // columns 20 to 25 and rows 30 to 33, so the corners (20, 30) and (25, 33) get their 4 back
    // while (26, 33), one column further, keeps the 9.
    view_.getPicture().fill(4);
    FCClickMap c;
    c.create(6, 4, 1, 0, nullptr);
    view_.addClickMap(&c, 20, 30, true);
    EXPECT_EQ(c.getWindow(), &view_);
    EXPECT_EQ(c.getX(), 20);
    view_.getPicture().fill(9);
    view_.removeClickMap(&c);
    EXPECT_FALSE(c.isAttached());
    EXPECT_EQ(view_.getPicture().getPixel(20, 30), 4);
    EXPECT_EQ(view_.getPicture().getPixel(25, 33), 4);
    EXPECT_EQ(view_.getPicture().getPixel(26, 33), 9);
    // A post after the detach still finds the map's event.
    c.post(5);
    EXPECT_EQ(c.getEvent().wait(0), pf::WAIT_OBJECT_0);

    {
        // The inner block ends this map's life while it is still attached, without a call to
        // removeClickMap.
        FCClickMap gone;
        gone.create(2, 2, 0, 0, nullptr);
        view_.addClickMap(&gone, 0, 0, false);
        EXPECT_EQ(view_.getClickMapCount(), 3);
    }
    EXPECT_EQ(view_.getClickMapCount(), 2) << "a map leaves its viewport when it ends";
}

TEST(ClickMapPaste, SavesWhatItCoversAndMissesBeyondTheEdge) {
    FCClickMap d;
    d.create(100, 100, 1, 0, nullptr);
    FCClickMap s;
    s.create(10, 10, 9, 0, nullptr);
    // Of the 10 x 10 source only the lower right 5 x 5 lands on the target, at (0, 0) to (4, 4).
    // The saved copy keeps the source's full size, so what lay at target (0, 0) is found at 0 -
    // (-5) = 5 in both directions.
    d.paste(s, -5, -5, FCVSurface::kNoKey, true);
    EXPECT_EQ(d.getPixel(0, 0), 9);
    EXPECT_EQ(d.getPixel(4, 4), 9);
    EXPECT_EQ(d.getPixel(5, 5), 1);
    EXPECT_EQ(s.getPastePosition().x, -5);
    EXPECT_EQ(s.getPasteSave().getWidth(), 10);
    EXPECT_EQ(s.getPasteSave().getPixel(5, 5), 1) << "what (0, 0) held";
    d.unpaste(s);
    EXPECT_EQ(d.getPixel(0, 0), 1);
    EXPECT_EQ(d.getPixel(4, 4), 1);

    // The target's columns run from 0 to 99, so a source at 100 misses it by one. The saved
    // position must stay that of the earlier paste.
    d.paste(s, 100, 0, FCVSurface::kNoKey, true);
    EXPECT_EQ(d.getPixel(99, 0), 1);
    EXPECT_EQ(s.getPastePosition().x, -5) << "a paste that misses saves nothing";

    // Key -1 leaves the source's top-left index out.
    s.fillRect(2, 2, 3, 3, 6);
    // The source's top-left pixel is 9, so its 9s are skipped and (50, 50) keeps the target's 1.
    // The block of 6s covers source pixels 2 to 4, and target (53, 53) is source (3, 3).
    d.paste(s, 50, 50, -1, false);
    EXPECT_EQ(d.getPixel(50, 50), 1);
    EXPECT_EQ(d.getPixel(53, 53), 6);
}

TEST(ClickMapFiles, BmpMapsFromImageMagick) {
    pf::testing::TempDrive drive('K');
    const std::string bmp = drive.hostPath("map.bmp");
    // The gradient supplies many greys, and the three coloured points sit at different places in
    // different rows, so a picture read upside down or with its colours swapped cannot match
    // below.
    ASSERT_EQ(std::system(("convert -size 5x20 gradient:black-white -fill red -draw 'point 1,0' -fill blue -draw 'point 4,2' "
                           "-fill lime -draw 'point 2,1' -type palette BMP3:'" + bmp + "'")
                              .c_str()),
              0);
    // More than 16 colours make ImageMagick write 8 bits per pixel.
    ASSERT_EQ(commandOutput("od -An -tu2 -j28 -N2 '" + bmp + "'"), "     8\n");
    FCFile file;
    ASSERT_EQ(file.openRead("K:\\map.bmp"), 0u);
    // The same open file goes on to loadFromFile, so this check must not spoil the load that
    // follows.
    EXPECT_FALSE(FCClickMap::isClickMapStream(file));
    FCClickMap map;
    map.loadFromFile(file, 1, nullptr);
    ASSERT_EQ(map.getWidth(), 5);
    ASSERT_EQ(map.getHeight(), 20);
    EXPECT_TRUE(map.isHover());
    // ImageMagick's own reading of each pixel against the map's palette
    // entry of its index.
    std::istringstream pixels(commandOutput("convert '" + bmp + "' -depth 8 rgb:- | od -An -v -tu1"));
    std::vector<int> rgb;
    for (int v = 0; pixels >> v;) rgb.push_back(v);
    // 5 x 20 pixels with three bytes each; a short list would make the indexing below run past its
    // end.
    ASSERT_EQ(rgb.size(), 300u);
    std::vector<int> indexes;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 5; ++x) {
            const int index = map.valueAt(x, y);
            indexes.push_back(index);
            const pf::COLORREF colour = map.getPaletteColor(index);
            // The bytes run row by row from the top, three to a pixel: (4, 2) is pixel 2 * 5 + 4 =
            // 14 and starts at byte 42. A COLORREF has red in its lowest byte, which matches the
            // order red, green, blue of the converted output.
            const std::size_t at = static_cast<std::size_t>((y * 5 + x) * 3);
            EXPECT_EQ(static_cast<int>(colour & 0xFF), rgb[at]) << x << "," << y;
            EXPECT_EQ(static_cast<int>((colour >> 8) & 0xFF), rgb[at + 1]) << x << "," << y;
            EXPECT_EQ(static_cast<int>((colour >> 16) & 0xFF), rgb[at + 2]) << x << "," << y;
        }
    // Positions 1, 7 and 14 are the red, lime and blue points at (1, 0), (2, 1) and (4, 2); 95 is
    // (0, 19), at the far end of the gradient. They must have indexes of their own.
    EXPECT_NE(indexes[1], indexes[0]);
    EXPECT_NE(indexes[7], indexes[1]);
    EXPECT_NE(indexes[14], indexes[7]);
    EXPECT_NE(indexes[95], indexes[0]);
}

TEST(ClickMapFiles, TheFileIsWhatPythonReadsAndLoadsBackWithItsPosition) {
    pf::testing::TempDrive drive('K');
    FCClickMap map;
    map.create(5, 3, 0, 0, nullptr);
    // Each pixel gets a value that tells its place, such as 24 for (4, 2), so swapped rows or
    // columns show up in the output.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) *map.pixelAddress(x, y) = static_cast<pf::BYTE>(10 * y + x);
    // Only entry 7 is set. The COLORREF has blue 0x33 in its third byte, while a bitmap palette
    // stores blue first, so the file holds 33 22 11 00.
    map.fillPalette(0x00332211, 7, 1);
    map.setPosition(7, -3);
    map.save("K:\\map.dat");

    // The script reads a record of three integers and a name, the position, a second such record,
    // then a 40-byte bitmap header and 256 palette entries of four bytes, together 1064. Rows are
    // padded to four bytes: width 5 takes 8, so three rows leave 24 bytes. A positive height means
    // the bottom row comes first, so the rows are reversed before printing.
    const std::string script =
        "import struct,sys\n"
        "d=open(sys.argv[1],'rb').read()\n"
        "def rec(o):\n"
        "  m,e,n=struct.unpack_from('<iii',d,o); return m,e,d[o+12:o+12+n],o+12+n\n"
        "m1,e1,s1,o=rec(0)\n"
        "x,y=struct.unpack_from('<ii',d,o); o+=8\n"
        "m2,e2,s2,o=rec(o)\n"
        "size,w,h,planes,bits=struct.unpack_from('<iiihh',d,o)\n"
        "pal=d[o+40+7*4:o+40+8*4]\n"
        "o+=1064\n"
        "stride=(w+3)&~3\n"
        "rows=[list(d[o+r*stride:o+r*stride+w]) for r in range(abs(h))]\n"
        "pad=[d[o+r*stride+w:o+(r+1)*stride] for r in range(abs(h))]\n"
        "print(hex(m1),e1,s1,x,y,hex(m2),s2,size,w,h,bits,pal.hex(),len(d)-o,all(p==bytes(len(p)) for p in pad))\n"
        "top=rows[::-1] if h>0 else rows\n"
        "print(top)\n";
    const std::string scriptPath = drive.hostPath("read.py");
    FILE* out = std::fopen(scriptPath.c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fputs(script.c_str(), out);
    // Closing writes out what is still buffered, so python3 finds the whole script.
    std::fclose(out);
    EXPECT_EQ(commandOutput("python3 '" + scriptPath + "' '" + drive.hostPath("map.dat") + "'"),
              "0x7fffffff 0 b'FCClickMap\\x00' 7 -3 0x7fffffff b'FCVSurface\\x00' 40 5 3 8 33221100 24 True\n"
              "[[0, 1, 2, 3, 4], [10, 11, 12, 13, 14], [20, 21, 22, 23, 24]]\n");

    FCClickMap back;
    EXPECT_TRUE(FCClickMap::isClickMapFile("K:\\map.dat"));
    back.load("K:\\map.dat");
    EXPECT_EQ(back.getPosition().x, 7);
    EXPECT_EQ(back.getPosition().y, -3);
    ASSERT_EQ(back.getWidth(), 5);
    EXPECT_EQ(back.getPixel(4, 2), 24);
    EXPECT_EQ(back.getPaletteColor(7), 0x00332211u);

    // The file also serves loadFromFile, which keeps the hover flag.
    FCFile file;
    ASSERT_EQ(file.openRead("K:\\map.dat"), 0u);
    FCClickMap streamed;
    streamed.setHover(true);
    streamed.loadFromFile(file, 0, nullptr);
    EXPECT_EQ(streamed.getX(), 7);
    EXPECT_TRUE(streamed.isHover());
}

TEST(ClickMapFiles, OverwritingAsksAndBadRecordsChangeNothing) {
    pf::testing::TempDrive drive('K');
    FCClickMap map;
    map.create(4, 2, 1, 0, nullptr);
    map.save("K:\\map.dat");
    // The map in memory now differs from the file, so the value loaded back tells whether a save
    // went through: 1 is the old file, 2 the new one.
    map.fill(2);
    messageBoxScript().expect(pf::IDNO, "FCClickMap - save", "すでに存在しています");
    map.save("K:\\map.dat");
    FCClickMap back;
    back.load("K:\\map.dat");
    EXPECT_EQ(back.getPixel(0, 0), 1) << "No keeps the old file";
    messageBoxScript().expect(pf::IDYES, "FCClickMap - save", "map.dat");
    map.save("K:\\map.dat");
    back.load("K:\\map.dat");
    EXPECT_EQ(back.getPixel(0, 0), 2);

    // Another record, and one cut short after the position, leave the map
    // and the file position as they were.
    const std::string cut = drive.hostPath("cut.dat");
    // The first record takes 12 bytes of integers and 11 of name with its closing zero, 23 in all.
    // Keeping 27 bytes therefore leaves the x of the position and cuts off its y.
    ASSERT_EQ(std::system(("head -c 27 '" + drive.hostPath("map.dat") + "' > '" + cut + "'").c_str()), 0);
    FCFile file;
    ASSERT_EQ(file.openRead("K:\\cut.dat"), 0u);
    EXPECT_THROW(back.read(file), CannotReadException);
    // The failed read has already gone past the record's name, so it has to put the position back
    // to where it began, which lets the caller try the file as something else.
    EXPECT_EQ(file.getPosition(), 0u);
    EXPECT_EQ(back.getPixel(0, 0), 2);
}

}  // namespace
