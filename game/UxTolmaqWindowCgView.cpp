// UxTolmaqWindow: the engine's CG viewer request (UM_TOLMAQ 1792), which
// opens the one viewer, changes its picture and closes it.
#include "foundation/FCIdString.h"
#include "game/UxCgView.h"
#include "game/UxTolmaqWindow.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"

void UxTolmaqWindow::showCgView(const FCIdString* picture) {
    if (picture == nullptr) {
        closeCgView();
        return;
    }
    if (cgView_ == nullptr) {
        // Its own top-level window, without an owner.
        cgView_ = new UxCgView(nullptr);
        cgView_->setFlags(UxCgView::kFitToPicture | UxCgView::kKeepProportions);
        cgView_->create();
    }
    cgView_->show(picture->getText(), picture->getId());
}

void UxTolmaqWindow::closeCgView() {
    if (cgView_ == nullptr) return;
    if (cgView_->isLive()) pf::SendMessageA(cgView_->getHwnd(), pf::WM_CLOSE, 0, 0);
    delete cgView_;
    cgView_ = nullptr;
}
