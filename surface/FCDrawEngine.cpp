// The transitions of draw, by type:
//
//   2, 3, 4    translucent build-up in 5, 5 and 8 steps of 50 ms
//   5          patterned build-up, 16 steps of 50 ms (8-bit only)
//   9          palette fade, key + 2 steps of 40 ms (8-bit only)
//   10 .. 23   wipes: drawn at once, repainted in growing regions, 16 × 10 ms
//   26, 27     split open from the centre, 7 × 20 ms (8-bit only)
//   28, 29     split close into the centre, 7 × 20 ms (8-bit only)
//   30 .. 37   slides in from eight directions, 16 × 10 ms
//   38, 39     random blocks in four stages (39 after a comb)
//   40 .. 47   random blocks of 32, 16, 8, 4 pixels (44 .. 47 after a comb)
//   48, 49     random rows, random columns
//   50, 51, 52 interlaced rows, columns, both
//   60 .. 63   rotations (8-bit only)
//   65 .. 80   curtain, then cover (8-bit only)
//   others     plain draw
//
// On a 24-bit target types 5, 9 and 60 .. 63 show a notice and draw plainly;
// the splits and the curtains draw plainly.
#include "surface/FCDrawEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "foundation/FCLock.h"
#include "foundation/FCResource.h"
#include "platform/controls/MessageBox.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"

namespace {

// "24bit surface に対する " name " の実行は、現在未実装です。\n単純に表示して処理を継続します。"
constexpr char kNoticeHead[] = "24bit surface \x82\xC9\x91\xCE\x82\xB7\x82\xE9 ";
constexpr char kNoticeTail[] =
    " \x82\xCC\x8E\xC0\x8Ds\x82\xCD\x81"
    "A\x8C\xBB\x8D\xDD\x96\xA2\x8E\xC0\x91\x95\x82\xC5\x82\xB7\x81"
    "B\n\x92P\x8F\x83\x82\xC9\x95\\\x8E\xA6\x82\xB5\x82\xC4\x8F\x88\x97\x9D\x82\xF0\x8Cp\x91\xB1\x82\xB5\x82\xDC\x82"
    "\xB7\x81"
    "B";
constexpr char kNoticeCaption[] = "FCString class";
// Their strings in the language module.
constexpr pf::UINT kNoticeHeadId = 2317;
constexpr pf::UINT kNoticeTailId = 2318;

// One row each for types 2, 3 and 4. The five-entry rows are filled up with zeros, and
// kBuildUpSteps keeps buildUp from passing those zeros to blend.
constexpr int kBuildUp8[3][8] = {{11, 7, 3, 2, 1}, {16, 8, 4, 2, 1}, {19, 17, 13, 11, 7, 5, 3, 1}};
constexpr int kBuildUp24[3][8] = {{1, 3, 8, 12, 16}, {1, 3, 8, 12, 16}, {1, 2, 4, 6, 8, 10, 13, 16}};
constexpr int kBuildUpSteps[3] = {5, 5, 8};

// The region of step i of a wipe (the bands of types 21 .. 23 as up to four
// rectangles), each cut to the rectangle.
int wipeRegions(int type, const FCRect& r, int i, FCRect out[4]) {
    const int l = r.getLeft(), t = r.getTop(), rr = r.getRight(), b = r.getBottom();
    const int w = r.getWidth(), h = r.getHeight();
    // The unit is a sixteenth of the extent, at least one pixel: for w = 100 it is 6, so step 5
    // gives 30 and step 15 gives 90. For w = 10 the unit is 1 and step 15 gives 15, more than the
    // rectangle holds, which is why the results are intersected below.
    const int wi = std::max(w / 16, 1) * i;
    const int hi = std::max(h / 16, 1) * i;
    int n = 0;
    const auto add = [&](int left, int top, int right, int bottom) { out[n++] = FCRect(left, top, right, bottom); };
    switch (type) {
    case 10: add(l, t, l + wi, t + hi); break;
    case 11: add(l, t, l + wi, b); break;
    case 12: add(l, b - hi, l + wi, b); break;
    case 13: add(l, b - hi, rr, b); break;
    case 14: add(rr - wi, b - hi, rr, b); break;
    case 15: add(rr - wi, t, rr, b); break;
    case 16: add(rr - wi, t, rr, t + hi); break;
    case 17: add(l, t, rr, t + hi); break;
    case 18: add(l, t + (h - hi) / 2, rr, t + (h - hi) / 2 + hi); break;
    case 19: add(l + (w - wi) / 2, t, l + (w - wi) / 2 + wi, b); break;
    case 20: add(l + (w - wi) / 2, t + (h - hi) / 2, l + (w - wi) / 2 + wi, t + (h - hi) / 2 + hi); break;
    // Bands from opposite edges take half the extent each: at step 15 with h = 160 they are 75
    // deep, and 10 rows stay for wipe's last step.
    case 21:
        add(l, t, rr, t + hi / 2);
        add(l, b - hi / 2, rr, b);
        break;
    case 22:
        add(l, t, l + wi / 2, b);
        add(rr - wi / 2, t, rr, b);
        break;
    default:
        add(l, t, rr, t + hi / 2);
        add(l, b - hi / 2, rr, b);
        add(l, t, l + wi / 2, b);
        add(rr - wi / 2, t, rr, b);
        break;
    }
    for (int k = 0; k < n; ++k) out[k].intersect(r);
    return n;
}


}  // namespace

FCDrawEngine::FCDrawEngine() = default;

FCDrawEngine::~FCDrawEngine() = default;

// setup starts with this, so it also forgets the third picture: setThirdPicture has to come after
// setup. It leaves window_ null, which pictureLock and repaint dereference, so nothing may be
// drawn until isValid holds.
void FCDrawEngine::clear() {
    window_ = nullptr;
    target8_ = nullptr;
    target24_ = nullptr;
    picture_ = nullptr;
    second_ = nullptr;
    third_ = nullptr;
    rect_.setEmpty();
    sourceX_ = 0;
    sourceY_ = 0;
}

void FCDrawEngine::setup(ViewWindow* window, FCVSurface* picture, FCVSurface* second, int dx, int dy, int sx,
                         int sy, int w, int h) {
    clear();
    if (window != nullptr && window->windowKind() == ViewWindow::kPopupViewport) window = window->innerWindow();
    if (window == nullptr || picture == nullptr || !picture->hasBitmap()) return;
    int targetWidth = 0;
    int targetHeight = 0;
    switch (window->windowKind()) {
    case ViewWindow::kViewport:
        target8_ = window->pictureSurface();
        if (target8_ != nullptr) {
            targetWidth = target8_->getWidth();
            targetHeight = target8_->getHeight();
        }
        break;
    case ViewWindow::kViewport24:
        target24_ = window->pictureSurface24();
        if (target24_ != nullptr) {
            targetWidth = target24_->getWidth();
            targetHeight = std::abs(target24_->getHeight());
        }
        break;
    default:
        break;
    }
    if (target8_ == nullptr && target24_ == nullptr) {
        clear();
        return;
    }
    const int pictureWidth = picture->getWidth() - sx;
    const int pictureHeight = picture->getHeight() - sy;
    // With a target 640 wide, dx = 100 and w = 0, w becomes 540; a picture 400 wide read from sx =
    // 50 then cuts it to 350. A size the caller gives is cut to the picture alone.
    if (w == 0) w = targetWidth - dx;
    if (h == 0) h = targetHeight - dy;
    w = std::min(w, pictureWidth);
    h = std::min(h, pictureHeight);
    if (w <= 0 || h <= 0) {
        clear();
        return;
    }
    window_ = window;
    picture_ = picture;
    second_ = second;
    rect_.set(dx, dy, dx + w, dy + h);
    sourceX_ = sx;
    sourceY_ = sy;
}

bool FCDrawEngine::isValid() const {
    return window_ != nullptr && picture_ != nullptr && (target8_ != nullptr || target24_ != nullptr) &&
           rect_.getWidth() != 0 && rect_.getHeight() != 0;
}

int FCDrawEngine::sineOf(int degrees) {
    static const auto table = [] {
        struct Table {
            int values[360];
        } made{};
        for (int k = 0; k < 360; ++k)
            made.values[k] = static_cast<int>(std::sin(k * 3.14159265358979323846 / 180.0) * 65536.0);
        // The exact products here are 32768 and −32768, right where truncation jumps, so a
        // last-bit rounding error in sin would decide the entry; fixed values take that chance
        // out.
        made.values[30] = 32768;
        made.values[330] = -32767;
        return made;
    }();
    // Adding 360 after the first remainder brings negative angles into range: −90 becomes 270,
    // while 450 becomes 90.
    const int k = ((degrees % 360) + 360) % 360;
    return table.values[k];
}

// Some callers, such as slide and splitClose, already hold the picture lock, so the lock has to
// let its own thread in again.
void FCDrawEngine::fullDraw(int key) {
    FCLock hold(pictureLock());
    if (target24_ != nullptr)
        picture_->blt(*target24_, rect_.getLeft(), rect_.getTop(), sourceX_, sourceY_, rect_.getWidth(),
                      rect_.getHeight(), key);
    else
        picture_->blt(*target8_, rect_.getLeft(), rect_.getTop(), sourceX_, sourceY_, rect_.getWidth(),
                      rect_.getHeight(), key);
}

void FCDrawEngine::repaint(const FCRect* rect) {
    // Empty regions occur in normal runs, for instance at splitOpen's first step, and are dropped
    // here. A null rectangle is passed on to the window.
    if (rect != nullptr && (rect->getWidth() <= 0 || rect->getHeight() <= 0)) return;
    window_->redraw(rect, false);
}

void FCDrawEngine::plainDraw(int key) {
    fullDraw(key);
    repaintAll();
}

void FCDrawEngine::notice(const char* name) {
    const std::string text = std::string(FCResource::loadString(kNoticeHeadId, kNoticeHead).getText()) + name +
                             FCResource::loadString(kNoticeTailId, kNoticeTail).getText();
    pf::MessageBoxA(nullptr, text.c_str(), kNoticeCaption, pf::MB_OK | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);
    // The drawing starts after the box has returned and does not use the caller's key: the picture
    // goes in with kNoKey.
    plainDraw(FCVSurface::kNoKey);
}

void FCDrawEngine::draw(int type, int key, int step, int count) {
    if (!isValid()) return;
    // These types go without the palette copy below: the fade moves to the picture's palette step
    // by step, and the curtain shows the old content first and copies the palette at its cover.
    // For the others it is copied only without a key, so a keyed picture leaves the target's
    // palette alone here.
    const bool keepsPalette = type == 9 || (type >= 60 && type <= 63) || (type >= 65 && type <= 80);
    if (target8_ != nullptr && key == FCVSurface::kNoKey && !keepsPalette) {
        FCLock hold(pictureLock());
        target8_->copyPalette(*picture_);
    }
    Pacer pacer;
    const bool wide = target24_ != nullptr;
    if (type >= 2 && type <= 4) {
        buildUp(type, key, pacer);
    } else if (type == 5) {
        wide ? notice("blendPattern") : blendPattern(key, pacer);
    } else if (type == 9) {
        wide ? notice("DRAW_FADE") : paletteFade(key, pacer);
    } else if (type >= 10 && type <= 23) {
        wipe(type, key, pacer);
    } else if (type >= 26 && type <= 27) {
        wide ? plainDraw(key) : splitOpen(type, key, pacer);
    } else if (type >= 28 && type <= 29) {
        wide ? plainDraw(key) : splitClose(type, key, pacer);
    } else if (type >= 30 && type <= 37) {
        slide(type, key, pacer);
    } else if (type >= 38 && type <= 49) {
        dissolve(type, key, pacer);
    } else if (type >= 50 && type <= 52) {
        interlace(type, key, pacer);
    } else if (type >= 60 && type <= 63) {
        wide ? notice("rotate") : rotate(type, key, step, count);
    } else if (type >= 65 && type <= 80) {
        // The curtain takes step as its number of steps and count as its pause in milliseconds. It
        // divides the extent by the steps, hence the lower bound of 1.
        wide ? plainDraw(key) : curtain(type, key, std::max(step, 1), count, pacer);
    } else {
        plainDraw(key);
    }
}

void FCDrawEngine::buildUp(int type, int key, Pacer& pacer) {
    const int index = type - 2;
    // The target is not put back between steps, so each blend works on the outcome of the one
    // before.
    for (int s = 0; s < kBuildUpSteps[index]; ++s) {
        pacer.mark();
        {
            FCLock hold(pictureLock());
            if (target24_ != nullptr)
                picture_->blend(*target24_, rect_.getLeft(), rect_.getTop(), sourceX_, sourceY_, rect_.getWidth(),
                                rect_.getHeight(), kBuildUp24[index][s], key);
            else
                picture_->blend(*target8_, rect_.getLeft(), rect_.getTop(), sourceX_, sourceY_, rect_.getWidth(),
                                rect_.getHeight(), kBuildUp8[index][s], key);
        }
        // Waiting before the repaint shows the step when its 50 ms are up, so the time blend takes
        // is part of the interval.
        pacer.wait(50);
        repaintAll();
    }
}

void FCDrawEngine::blendPattern(int key, Pacer& pacer) {
    // Levels from −15 up to 0 go to the same blend that buildUp calls with positive ones. target8_
    // is used unchecked, since draw sends 24-bit targets to notice.
    for (int level = -15; level <= 0; ++level) {
        pacer.mark();
        {
            FCLock hold(pictureLock());
            picture_->blend(*target8_, rect_.getLeft(), rect_.getTop(), sourceX_, sourceY_, rect_.getWidth(),
                            rect_.getHeight(), level, key);
        }
        pacer.wait(50);
        repaintAll();
    }
}

void FCDrawEngine::paletteFade(int count, Pacer& pacer) {
    int sx = sourceX_;
    int sy = sourceY_;
    // setup has refused offsets at or past the right and bottom edges, but a negative one can get
    // here; the fade then starts from the picture's corner.
    if (sx < 0 || sy < 0 || sx >= picture_->getWidth() || sy >= picture_->getHeight()) sx = sy = 0;
    {
        FCLock hold(pictureLock());
        // The pixels are written once, at the target's corner and not at rect_; after that only
        // the palette changes, so each step repaints without a rectangle.
        picture_->blt(*target8_, 0, 0, sx, sy, picture_->getWidth() - sx, picture_->getHeight() - sy);
    }
    // With a key of 8, i runs from 0 to 9: ten steps, about 400 ms.
    for (int i = 0; i <= count + 1; ++i) {
        pacer.mark();
        {
            FCLock hold(pictureLock());
            target8_->applyPalette(picture_->getColorTable(), i, count, false);
        }
        repaint(nullptr);
        pacer.wait(40);
    }
}

void FCDrawEngine::wipe(int type, int key, Pacer& pacer) {
    // The whole picture is in the target before the first step; the wipe only chooses which part
    // of the window is refreshed, so no old content needs saving.
    fullDraw(key);
    for (int i = 1; i <= 16; ++i) {
        pacer.mark();
        // Sixteenths are rounded down, so 16 units of a width of 100 reach only 96; the last step
        // takes the whole rectangle instead.
        if (i == 16) {
            repaintAll();
        } else {
            FCRect regions[4];
            const int n = wipeRegions(type, rect_, i, regions);
            for (int k = 0; k < n; ++k) repaint(&regions[k]);
        }
        pacer.wait(10);
    }
}
