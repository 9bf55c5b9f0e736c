// FCDrawEngine: puts an 8-bit picture into a viewport window with a
// transition: translucent build-ups, a palette fade, wipes and slides in
// eight directions, split openings and closings, random dissolves,
// interlaced reveals, rotations about an axis and curtains. It draws into
// the picture surface the window keeps (8-bit for kind 5, 24-bit for kind
// 13) and shows every step at once through the window's redraw. The whole
// transition runs on the calling thread; steps that take time are paced by
// a frame timer (SurfaceServices::makeFrameTimer). Every step draws under
// the window's picture lock and lets it go before it repaints or waits; a
// caller holds no picture lock while it draws.
//
// A caller makes an engine on the stack, sets it up, optionally gives it a
// third picture, and draws once. The engine owns nothing.
#pragma once

#include <memory>

#include "foundation/FCRect.h"
#include "platform/kernel/Types.h"
#include "surface/SurfaceServices.h"

class FCVSurface;
class FCVSurface24;

class FCDrawEngine {
public:
    using ViewWindow = SurfaceServices::ViewWindow;

    // Every field cleared, the rectangle empty.
    FCDrawEngine();
    virtual ~FCDrawEngine();
    FCDrawEngine(const FCDrawEngine&) = delete;
    FCDrawEngine& operator=(const FCDrawEngine&) = delete;

    // Sets up for the window (a popup viewport's inner window in its place):
    // its picture surface is the target; the picture's block at (sx, sy)
    // goes to (dx, dy). A width or height of 0 reaches to the target's edge;
    // both are cut to the picture. A window without a picture surface, or an
    // empty block, leaves the engine cleared.
    void setup(ViewWindow* window, FCVSurface* picture, FCVSurface* second, int dx, int dy, int sx, int sy,
               int w, int h);
    // The same without a second picture.
    void setup(ViewWindow* window, FCVSurface* picture, int dx, int dy, int sx, int sy, int w, int h) {
        setup(window, picture, nullptr, dx, dy, sx, sy, w, h);
    }
    // The cover of the curtains, the backdrop of the rotations.
    void setThirdPicture(FCVSurface* third) { third_ = third; }
    void setThirdSource(FCVSurface* third) { setThirdPicture(third); }
    // Runs the transition of the type (see the table in the source). step
    // and count matter to the rotations and the curtains only; type 9 takes
    // its step count from the key.
    void draw(int type, int key, int step, int count);
    void run(int type, int key, int step, int count) { draw(type, key, step, count); }

    // Window and picture set and the rectangle not empty.
    bool isValid() const;
    const FCRect& getRect() const { return rect_; }
    int getSourceX() const { return sourceX_; }
    int getSourceY() const { return sourceY_; }
    FCVSurface* getTarget() const { return target8_; }
    FCVSurface24* getTarget24() const { return target24_; }

    // sin(k°) × 65536 truncated towards zero for k = 0..359, except S[30] =
    // 32768 and S[330] = −32767.
    static int sineOf(int degrees);

private:
    // The frame timer of one transition: mark at the start of a step, wait
    // for the rest of its time at its end. Without a timer nothing waits.
    class Pacer {
    public:
        Pacer() : timer_(SurfaceServices::makeFrameTimer()) {}
        void mark() {
            if (timer_) timer_->setMarks();
        }
        void wait(pf::DWORD ms) {
            if (timer_) timer_->waitFrame(ms);
        }

    private:
        std::unique_ptr<SurfaceServices::FrameTimer> timer_;
    };

    void clear();
    // The window's picture lock, held around every drawing into the target.
    FCCriticalSection& pictureLock() const { return window_->pictureLock(); }
    // The picture's block to the rectangle with the key, into either target.
    void fullDraw(int key);
    void repaint(const FCRect* rect);
    void repaintAll() { repaint(&rect_); }
    void plainDraw(int key);
    // The message box for a transition that a 24-bit target lacks, then
    // the plain draw.
    void notice(const char* name);

    // The picture's block (sx, sy, w, h) to (dx, dy) of the target with the
    // key.
    void drawBlock(int dx, int dy, int sx, int sy, int w, int h, int key);
    // The target's content of the rectangle, kept to be put back.
    class SavedArea;

    void buildUp(int type, int key, Pacer& pacer);
    void blendPattern(int key, Pacer& pacer);
    void paletteFade(int count, Pacer& pacer);
    void wipe(int type, int key, Pacer& pacer);
    void splitOpen(int type, int key, Pacer& pacer);
    void splitClose(int type, int key, Pacer& pacer);
    void slide(int type, int key, Pacer& pacer);
    void dissolve(int type, int key, Pacer& pacer);
    // One stage of random blocks; true when it was cut short or had no
    // limit. cut says whether the right button cut it.
    bool blockStage(int bw, int bh, int limit, bool& cut);
    void comb(Pacer& pacer);
    void randomLines(bool rows);
    void interlace(int type, int key, Pacer& pacer);
    void rotate(int type, int key, int step, int count);
    // The picture turning from angle a towards b (b excluded) by step
    // degrees over the backdrop, each angle shown in the rectangle, whose
    // corner shows the picture's (ox, oy).
    void turn(const FCVSurface& picture, int ox, int oy, int a, int b, int step, int key, bool rows,
              const FCVSurface* backdrop, bool backdropIsThird);
    // The backdrop into a picture of the turning picture's size, lined up
    // with the rectangle at (ox, oy).
    void putBackdrop(FCVSurface& into, int ox, int oy, const FCVSurface* backdrop, bool backdropIsThird) const;
    void curtain(int type, int key, int steps, int wait, Pacer& pacer);
    // A sheet of the rectangle's size that has come p pixels in from the
    // side (0 left, 1 right, 2 top, 3 bottom), drawn with the key where it
    // lies inside the rectangle; beyond p = the rectangle's extent it moves
    // on, and with a fill index the band it left behind is filled.
    void drawSheet(const FCVSurface& sheet, int side, int p, int key, int fill);
    void cover(int side, int key, int steps, pf::DWORD wait, const FCVSurface& covering, int fill,
               FCVSurface& old, Pacer& pacer);

    ViewWindow* window_ = nullptr;
    FCVSurface* target8_ = nullptr;
    FCVSurface24* target24_ = nullptr;
    FCVSurface* picture_ = nullptr;
    FCVSurface* second_ = nullptr;
    FCVSurface* third_ = nullptr;
    FCRect rect_;
    int sourceX_ = 0;
    int sourceY_ = 0;
};
