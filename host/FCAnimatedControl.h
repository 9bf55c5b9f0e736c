// FCAnimatedControl: the common animation control ("SysAnimate32") as a
// window of the engine. It starts hidden and shows itself on its first play.
#pragma once

#include "viewport/FCWindow.h"

class FCAnimatedControl : public FCWindow {
public:
    FCAnimatedControl(pf::HWND parent, int x, int y, int width, int height);
    FCAnimatedControl(pf::HWND parent, const FCString& name, const FCRect& rect);

    int windowKind() override;              // 7
    pf::HBRUSH classBackground() override;  // none
    const char* windowTitle() override;     // "FCAnimatedControl"
    pf::DWORD style() override;             // the style member
    int windowX() override;
    int windowY() override;
    int windowWidth() override;
    int windowHeight() override;
    int showCommand() override;             // SW_HIDE: the first play shows it

    // Appended: ORs the bits into the style and makes the window of the
    // control's class.
    virtual int createShown(int extraStyle);

    // Closes an open clip, then opens the source (a resource id or a file
    // name, as the control takes it); whether it opened.
    int open(const char* source);
    // Plays frames from .. to, repeat times (-1: for ever), showing the
    // window on the first play. 0 when nothing is open.
    pf::LRESULT play(int from, int to, int repeat);
    // Closes an open clip.
    void close();

    bool isOpened() const { return opened_ != 0; }

private:
    FCRect placement_;
    pf::DWORD style_ = pf::WS_CHILD;
    int opened_ = 0;
    int firstShow_ = 1;
};
