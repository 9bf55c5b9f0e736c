/*
 * Wraps the common animation control as an engine window. The overrides hand out the placement and
 * style held here, and createShown makes the window hidden. After that, opened_ steers the clip:
 * open sets it, play needs it, and close drops it.
 */
#include "host/FCAnimatedControl.h"

#include "platform/controls/Animate.h"

FCAnimatedControl::FCAnimatedControl(pf::HWND parent, int x, int y, int width, int height) : FCWindow(parent) {
    placement_.setXYWH(x, y, width, height);
}

FCAnimatedControl::FCAnimatedControl(pf::HWND parent, const FCString& name, const FCRect& rect)
    : FCWindow(parent, name), placement_(rect) {}

int FCAnimatedControl::windowKind() {
    return kAnimatedControl;
}

pf::HBRUSH FCAnimatedControl::classBackground() {
    return nullptr;
}

const char* FCAnimatedControl::windowTitle() {
    return "FCAnimatedControl";
}

pf::DWORD FCAnimatedControl::style() {
    return style_;
}

int FCAnimatedControl::windowX() {
    return placement_.getLeft();
}

int FCAnimatedControl::windowY() {
    return placement_.getTop();
}

// Sizes come from the edges, so a left of 10 and a right of 34 give 24.
int FCAnimatedControl::windowWidth() {
    return placement_.getRight() - placement_.getLeft();
}

int FCAnimatedControl::windowHeight() {
    return placement_.getBottom() - placement_.getTop();
}

int FCAnimatedControl::showCommand() {
    return pf::SW_HIDE;
}

int FCAnimatedControl::createShown(int extraStyle) {
    // The bits stay in style_, so a second call adds to those of the first.
    style_ |= static_cast<pf::DWORD>(extraStyle);
    return createOfClass(pf::ANIMATE_CLASSA);
}

int FCAnimatedControl::open(const char* source) {
    // Closing first leaves opened_ at 0 even when the window is gone.
    close();
    if (!isLive()) return 0;
    opened_ = static_cast<int>(pf::SendMessageA(hwnd_, pf::ACM_OPENA, 0, reinterpret_cast<pf::LPARAM>(source)));
    return opened_;
}

pf::LRESULT FCAnimatedControl::play(int from, int to, int repeat) {
    if (opened_ == 0 || !isLive()) return 0;
    if (firstShow_ != 0) {
        pf::ShowWindow(hwnd_, pf::SW_SHOWNORMAL);
        firstShow_ = 0;
    }
    // The repeat count travels in wParam, the first frame in the low word and the last in the high
    // word; -1 becomes 0xFFFF there.
    return pf::SendMessageA(hwnd_, pf::ACM_PLAY, static_cast<pf::WPARAM>(repeat),
                            pf::MAKELPARAM(static_cast<pf::WORD>(from), static_cast<pf::WORD>(to)));
}

void FCAnimatedControl::close() {
    if (opened_ == 0) return;
    // Opening a null source is how the control drops its clip.
    if (isLive()) pf::SendMessageA(hwnd_, pf::ACM_OPENA, 0, 0);
    opened_ = 0;
}
