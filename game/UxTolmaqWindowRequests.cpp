// UxTolmaqWindow: the start-up checks, the placement and the engine's
// requests, in the forms the program has of them so far.
#include "foundation/FCFileUty.h"
#include "game/LaunchSettings.h"
#include "game/UxTolmaqWindow.h"

bool UxTolmaqWindow::checkUserFolder(pf::DWORD /*waitMs*/, const char* /*systemDataFile*/, const char* /*title*/) {
    if (userFolder_.isEmpty() || FCFileUty::isFolder(userFolder_.getText())) return true;
    return FCFileUty::createFolder(userFolder_.getText());
}

int UxTolmaqWindow::prepareEnvironment(const char* /*title*/) {
    return 0;
}

void UxTolmaqWindow::restoreEnvironment() {}

void UxTolmaqWindow::setViewSize(int width, int height) {
    viewWidth_ = width;
    viewHeight_ = height;
    contentRect_ = FCRect();
    LaunchSettings::current().viewWidth = width;
    LaunchSettings::current().viewHeight = height;
}

pf::LRESULT UxTolmaqWindow::onAppMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    return forward(message, wParam, lParam);
}
