// The camera record: its shifts and their inverse against python3's
// arithmetic, the range list, the deep copy, one camera's text form both
// ways, and the developer description byte for byte against python3's
// code page 932 text.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "adv/stage/UxAdvSystemCamera.h"
#include "foundation/FCString.h"
#include "host/tests/ShellCommands.h"

namespace {

using Camera = UxAdvSystemCamera;

// The standard output of a python3 script, handed over on its input.
std::string cameraPython(const std::string& script) {
    return host::test::commandOutput("python3 - <<'CAMERA_PY'\n" + script + "\nCAMERA_PY\n");
}

// One range over each span, in this order: a half ratio over 0 to 9, a
// full one over 5 to 15 (5 to 9 stay with the first), the background at
// -1024 on x and 0 on y, and 30 to 40 at 300 and 1024.
Camera shiftCamera() {
    Camera c;
    c.setRange(512, 0, 9, 1024, -12345);
    c.setRange(1024, 5, 15, 512, 1024);
    c.setRange(-1024, -1, -1, 1024, 0);
    c.setRange(300, 30, 40, 700, 1024);
    return c;
}

// Per layer and camera (or shift) value: the layer shift and the inverse,
// x and y, each line "lid c dx dy | x y viewRatio found".
TEST(UxAdvSystemCameraShift, ShiftsAgainstPython) {
    const int lids[] = {-2, -1, 0, 3, 9, 10, 15, 16, 35};
    const int values[] = {3, -3, 0, 1, 1000, -777, 1025};
    const Camera c = shiftCamera();
    std::string got;
    for (const int lid : lids) {
        for (const int v : values) {
            int dx = 0, dy = 0, x = 0, y = 0, ratio = 0;
            const bool shift = c.getLayerShift(lid, v, v + 1, dx, dy);
            const bool inverse = c.getCameraShift(lid, v, v + 1, x, y, ratio);
            EXPECT_EQ(shift, inverse);
            char line[128];
            std::snprintf(line, sizeof line, "%d %d %d %d | %d %d %d %d\n", lid, v, dx, dy, x, y, ratio,
                          shift ? 1 : 0);
            got += line;
        }
    }
    const std::string want = cameraPython(R"(
ranges = [(0, 9, 512, 1024, 512), (5, 15, 1024, 512, 1024), (-1, -1, -1024, 1024, 0), (30, 40, 300, 700, 1024)]
def shift(c, r):
    if r == 1024: return -c
    if r == -1024: return c
    if r == 0: return 0
    return (-(c * r)) >> 10
def inverse(d, r):
    if r == 1024: return -d
    if r == -1024: return d
    if r == 0: return 0
    n = d * -1024
    q = abs(n) // abs(r)
    return q if (n >= 0) == (r > 0) else -q
for lid in [-2, -1, 0, 3, 9, 10, 15, 16, 35]:
    for v in [3, -3, 0, 1, 1000, -777, 1025]:
        hit = None if lid == -2 else next((g for g in ranges if g[0] <= lid <= g[1]), None)
        if hit is None:
            print(lid, v, 0, 0, '|', 0, 0, 1024, 0)
        else:
            _, _, rx, view, ry = hit
            print(lid, v, shift(v, rx), shift(v + 1, ry), '|', inverse(v, rx), inverse(v + 1, ry), view, 1)
)");
    EXPECT_EQ(got, want);
    // The cases that tell an arithmetic shift and a truncating division
    // apart.
    int dx = 0, dy = 0, x = 0, y = 0, ratio = 0;
    ASSERT_TRUE(c.getLayerShift(3, 3, 3, dx, dy));
    EXPECT_EQ(dx, -2) << "-(3 × 512) >> 10, not -1";
    ASSERT_TRUE(c.getCameraShift(3, 3, 0, x, y, ratio));
    EXPECT_EQ(x, -6);
    ASSERT_TRUE(c.getCameraShift(-1, 3, 3, x, y, ratio));
    EXPECT_EQ(y, 0) << "ratio 0";
}

// setRange replaces the values of exactly that span and appends others;
// removeRange takes only exactly that span; a copy owns its own ranges and
// drops the running state.
TEST(UxAdvSystemCameraShift, RangesAndCopies) {
    Camera c;
    c.setRange(512, 0, 9, 1024, -12345);
    c.setRange(256, 0, 9, 900, 128);
    c.setRange(1024, 0, 10, 1024, 1024);
    ASSERT_EQ(c.rangeCount(), 2);
    const Camera::RangeParam* r = c.findRange(4);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->ratio, 256);
    EXPECT_EQ(r->viewRatio, 900);
    EXPECT_EQ(r->ratioY, 128);
    c.removeRange(0, 8);
    EXPECT_EQ(c.rangeCount(), 2);
    c.removeRange(0, 9);
    ASSERT_EQ(c.rangeCount(), 1);
    EXPECT_EQ(c.findRange(4)->lidMax(), 10);

    c.cx = 7;
    c.time = 300;
    c.bound = 19;
    c.workX = 5;
    c.flags = Camera::kEntering | Camera::kRecoil;
    c.rx = 8;
    c.duration = 100;
    Camera copy;
    copy = c;
    c.setRange(1, 0, 10, 1, 1);
    EXPECT_EQ(copy.findRange(4)->ratio, 1024) << "a deep copy";
    EXPECT_EQ(copy.cx, 7);
    EXPECT_EQ(copy.time, 300U);
    EXPECT_EQ(copy.bound, 19);
    EXPECT_EQ(copy.workX, 5);
    EXPECT_EQ(copy.flags, 0U);
    EXPECT_EQ(copy.rx, 0);
    EXPECT_EQ(copy.duration, 0U);

    copy.setPos(10, 20, false);
    copy.rx = 3;
    copy.ry = -4;
    copy.setPos(10, 20, true);
    EXPECT_EQ(copy.cx, 13);
    EXPECT_EQ(copy.cy, 16);
    copy.setMessageLink(true);
    EXPECT_EQ(copy.flags, Camera::kMessageLink | Camera::kLinkViewClip);
    copy.setMessageLink(false);
    EXPECT_EQ(copy.flags, Camera::kMessageLink);
}

// The camera of the example writes its fifteen values and the range; the
// text reads back whole; 15 fields or no text leave the camera reset; the
// version-0 form has no ratioY.
TEST(UxAdvSystemCameraText, OneCameraBothWays) {
    Camera c;
    c.time = 300;
    c.bound = 19;
    c.setRange(1024, 10, 20, 1024, 1024);
    FCString text;
    c.save(text);
    EXPECT_STREQ(text.getText(), "1,0,0,0,300,0,0,0,0,0,0,19,0,0,1,1024.10.20.1024.1024.");

    Camera busy;
    busy.cx = -40;
    busy.cy = 12;
    busy.flags = Camera::kMessageLink;
    busy.time = 4000000000U;
    busy.setRecoil(8, 3, 500, 2);
    busy.workX = -44;
    busy.workY = 12;
    busy.rx = 4;
    busy.ry = -1;
    busy.setRange(512, 0, 9, 700, 256);
    busy.setRange(-1024, -1, -1, 1024, 1024);
    FCString busyText;
    busy.save(busyText);
    EXPECT_STREQ(busyText.getText(),
                 "1,-40,12,64,4000000000,500,3,8,2,-44,12,0,4,-1,2,512.0.9.700.256.-1024.-1.-1.1024.1024.");
    Camera back;
    back.setRange(1, 50, 60, 1, 1);
    back.load(busyText.getText());
    FCString again;
    back.save(again);
    EXPECT_EQ(std::string(again.getText()), busyText.getText());

    back.load("1,5,6,0,300,0,0,0,0,0,0,19,0,0,1");
    EXPECT_FALSE(back.hasRanges()) << "15 fields";
    EXPECT_EQ(back.cx, 0);
    back.load("");
    EXPECT_FALSE(back.hasRanges());
    back.load("0,5,6,0x40,300,0,0,0,0,0,0,19,0,0,1,300.1.2.900.");
    ASSERT_EQ(back.rangeCount(), 1);
    EXPECT_EQ(back.flags, 0x40U);
    EXPECT_EQ(back.findRange(1)->ratioY, 300) << "version 0: ratioY is the ratio";
    EXPECT_EQ(back.findRange(1)->viewRatio, 900);

    FCString none;
    Camera().save(none);
    EXPECT_TRUE(none.isEmpty());
}

// The description, byte for byte as python3 writes it in code page 932:
// every state line and the recoil block, then a camera at rest.
TEST(UxAdvSystemCameraText, DumpAgainstPython) {
    Camera c;
    c.cx = 12;
    c.cy = -3;
    c.rx = 4;
    c.setRange(1024, 10, 20, 1024, 1024);
    c.setRange(512, -1, -1, 768, 512);
    c.flags = 0xE7;
    c.time = 300;
    c.setRecoil(8, 5, 400, 2);
    c.workX = 8;
    c.workY = -3;
    c.bound = 19;
    c.startTime = 1234;
    c.duration = 300;
    c.kind = 2;
    Camera rest;
    rest.flags = 0x100;
    rest.bound = 7;
    FCString out;
    c.dump(out);
    rest.dump(out);
    const std::string want = cameraPython(R"(
import sys
def dump(cx, cy, rx, ry, ranges, flags, recoil, work, unsaved):
    s = '座標\n  cx,cy:%d,%d\n  rx,ry:%d,%d\n移動量\n' % (cx, cy, rx, ry)
    for lo, hi, ratio, view in ranges:
        s += '  lidMin:%d lidMax:%d ratio:%d viewRatio:%d\n' % (lo, hi, ratio, view)
    s += '状態 0x%08X\n' % flags
    if flags & 1: s += '  リコイル適用\n'
    if flags & 2: s += '  enterCamera work:flgLayer\n'
    if flags & 4: s += '  enterCamera work:flgBg\n'
    if flags & ~0x7F: s += '  enter中だ\n'
    if flags & 0x40: s += '  メッセージリンクが有効\n'
    if flags & 0x20: s += '  メッセージリンク中ビュークリップが有効\n'
    if flags & 1: s += 'リコイル\n  ' + ', '.join(map(str, recoil)) + '\n'
    s += 'ワーク\n  ' + ', '.join(map(str, work)) + '\n'
    s += '非セーブ情報\n  ' + ', '.join(map(str, unsaved)) + '\n'
    return s
out = dump(12, -3, 4, 0, [(10, 20, 1024, 1024), (-1, -1, 512, 768)], 0xE7,
           (300, 400, 5, 8, 2), (8, -3, 19), (1234, 300, 2))
out += dump(0, 0, 0, 0, [], 0x100, (), (0, 0, 7), (0, 0, 0))
sys.stdout.buffer.write(out.encode('cp932'))
)");
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(std::string(out.getText()), want);
}

}  // namespace
