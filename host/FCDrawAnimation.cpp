/*
 * Shows a numbered series of picture files in a viewport window, as a running play or one frame at
 * a time. setFile must come first: it fixes the name pattern, loads frame 0 for size and palette
 * and counts the files. Each frame shown is then read from disk by showFrame, which both
 * playingProcedure and drawFrameNow go through.
 */
#include "host/FCDrawAnimation.h"

#include <cstdlib>

#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "platform/kernel/Kernel.h"

FCDrawAnimation::FCDrawAnimation(const char* path) { setFile(path, ".bmp"); }

FCDrawAnimation::~FCDrawAnimation() {
    stop();
    // playingProcedure works on this object through a raw pointer, so the members must outlive the
    // thread.
    thread_.wait(pf::INFINITE);
}

// Longer numbers are not cut: with base "walk" and extension ".bmp", 7 gives walk0007.bmp and
// 12345 gives walk12345.bmp.
FCString FCDrawAnimation::frameName(int i) const {
    FCString name(base_.getPath());
    name.appendFormat("%04d", i);
    name.append(extension_.getText());
    return name;
}

void FCDrawAnimation::setFile(const char* path, const char* extension) {
    if (extension != nullptr) extension_ = extension;
    base_ = FCPathName(path != nullptr ? path : "");
    if (path == nullptr) return;
    const FCString first = frameName(0);
    if (!FCFileUty::checkReadable(FCPathName(first))) return;
    frameSurface_.load(first.getText(), nullptr, nullptr, 0);
    // Counting ends at the first gap: files 0000, 0001 and 0003 give a count of 2.
    int count = 1;
    while (FCFileUty::exists(frameName(count).getText())) ++count;
    frameCount_ = count;
}

int FCDrawAnimation::width() const { return frameSurface_.getWidth(); }

int FCDrawAnimation::height() const { return std::abs(frameSurface_.getHeight()); }

int FCDrawAnimation::frameCount() const { return frameCount_; }

void FCDrawAnimation::setCurrentFrame(int n) { currentFrame_ = n; }

int FCDrawAnimation::currentFrame() const { return currentFrame_; }

void FCDrawAnimation::setCallback(Callback callback) { callback_ = callback; }

pf::DWORD FCDrawAnimation::start(ViewWindow* viewport, int userValue, bool wait) {
    if (thread_.isRunning()) return 1;
    // A stop asked for while the last play was already ending must not end
    // this one.
    stopFlag_ = 0;
    // Both fields are set before the thread starts, because playingProcedure reads them there.
    userValue_ = userValue;
    target_ = viewport;
    const pf::HANDLE started = thread_.start(&FCDrawAnimation::playingProcedure, this);
    if (wait) return thread_.wait(pf::INFINITE);
    return started != nullptr ? 1 : 0;
}

bool FCDrawAnimation::stop() {
    if (!thread_.isRunning()) return false;
    stopFlag_ = 1;
    return true;
}

void FCDrawAnimation::drawFrameNow(ViewWindow* viewport, int userValue) {
    if (thread_.isRunning() || viewport == nullptr) return;
    FCVSurface scratch;
    showFrame(*viewport, scratch, currentFrame_);
    if (callback_ != nullptr) callback_(this, userValue);
}

void FCDrawAnimation::showFrame(ViewWindow& viewport, FCVSurface& scratch, int n) {
    FCVSurface* picture = viewport.pictureSurface();
    if (picture == nullptr) return;
    // The file is read before the lock is taken, so the lock covers only the copy.
    scratch.load(frameName(n).getText(), nullptr, nullptr, 0);
    {
        FCLock hold(viewport.pictureLock());
        scratch.blt(*picture, 0, 0, 0, 0, scratch.getWidth(), scratch.getHeight());
    }
    const FCRect rect(0, 0, width(), height());
    viewport.invalidate(&rect, false);
    viewport.update();
    viewport.updateMagnify(rect);
}

pf::DWORD FCDrawAnimation::playingProcedure(void* self) {
    auto& animation = *static_cast<FCDrawAnimation*>(self);
    FCVSurface scratch;
    ViewWindow* viewport = animation.target_;
    if (viewport != nullptr && viewport->pictureSurface() != nullptr) {
        // The palette is set once, from frame 0, before the first frame is drawn.
        FCLock hold(viewport->pictureLock());
        viewport->pictureSurface()->copyPalette(animation.frameSurface_);
    }
    for (animation.currentFrame_ = 0; viewport != nullptr && animation.currentFrame_ < animation.frameCount_;) {
        animation.showFrame(*viewport, scratch, animation.currentFrame_);
        if (animation.callback_ != nullptr) animation.callback_(&animation, animation.userValue_);
        // Tested after the callback, so a stop called from it ends the play with currentFrame_
        // still on the frame just shown; a full run of 3 frames leaves it at 3.
        if (animation.stopFlag_ != 0) break;
        ++animation.currentFrame_;
    }
    animation.stopFlag_ = 0;
    return 1;
}
