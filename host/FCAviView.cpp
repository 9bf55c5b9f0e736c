/*
 * Runs a movie in an MCI window that is a child of the view. play and stop send messages to the
 * view, so the MCI commands run on the thread that owns the window. The end of a play comes back
 * as a notice, and onMciNotify then sets playDone_, on which play(true) blocks. The file and the
 * movie position are read when afterCreate opens the movie, so they have to be set before that.
 */
#include "host/FCAviView.h"

#include "foundation/FCPathName.h"
#include "foundation/FCResource.h"
#include "platform/windows/Keyboard.h"
#include "platform/kernel/Kernel.h"
#include "platform/movie/Mci.h"
#include "platform/movie/MciWindow.h"

static_assert(FCWindow::kMciNotify == pf::MM_MCINOTIFY);

FCAviView::FCAviView(pf::HWND parent, const FCString& name, const FCRect& rect)
    : FCChildWindow(parent, name, rect) {
    playDone_.create(true, true);
}

FCAviView::~FCAviView() {
    closeMovie();
    playDone_.close();
}

int FCAviView::windowKind() {
    return kAviView;
}

pf::HBRUSH FCAviView::classBackground() {
    return nullptr;
}

const char* FCAviView::className() {
    return "FCAviView";
}

const char* FCAviView::windowTitle() {
    return "FCAviView";
}

void FCAviView::setFile(const FCString& name) {
    file_ = FCPathName(name).getPath();
}

void FCAviView::setMoviePosition(int x, int y) {
    movieX_ = x;
    movieY_ = y;
}

void FCAviView::afterCreate() {
    openMovie();
}

pf::LRESULT FCAviView::onUserMessage(pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    switch (message) {
    case kPlay:
        playMovie();
        return 0;
    case kStop:
        stopMovie();
        return 0;
    default:
        return FCChildWindow::onUserMessage(message, wParam, lParam);
    }
}

// The notice code is not looked at, so an aborted play lets the waiter go as well.
pf::LRESULT FCAviView::onMciNotify(pf::WPARAM, pf::LPARAM) {
    const pf::HWND parent = pf::GetParent(hwnd_);
    if (isLive() && parent != nullptr && pf::IsWindow(parent))
        pf::PostMessageA(parent, pf::WM_KEYDOWN, pf::VK_SPACE, 0);
    playDone_.set();
    return 0;
}

void FCAviView::play(bool wait) {
    if (!isLive()) return;
    // Reset before the request, so that a movie that ends at once cannot
    // end unseen.
    if (wait) playDone_.reset();
    // This returns once the play has been started, not when the movie ends. With wait, the caller
    // must not be on the window's own thread, because that thread has to be free to receive the
    // notice.
    pf::SendMessageA(hwnd_, kPlay, 0, 0);
    if (wait) playDone_.wait(pf::INFINITE);
}

pf::LRESULT FCAviView::stop() {
    if (!isLive()) return 0;
    return pf::SendMessageA(hwnd_, kStop, 0, 0);
}

void FCAviView::openMovie() {
    closeMovie();
    movie_.parent = hwnd_;
    movie_.module = getProcessModule();
    movie_.window = pf::MCIWndCreateA(hwnd_, reinterpret_cast<pf::HINSTANCE>(movie_.module), kMovieStyle,
                                      file_.isEmpty() ? nullptr : file_.getText());
    if (movie_.window == nullptr) return;
    // Only the place is set; the movie window keeps its size.
    pf::SetWindowPos(movie_.window, nullptr, movieX_, movieY_, 0, 0, pf::SWP_NOSIZE | pf::SWP_NOZORDER);
}

void FCAviView::closeMovie() {
    if (movie_.window == nullptr) return;
    // Destroying the view's window also destroys its children, so the handle may already be dead
    // here.
    if (pf::IsWindow(movie_.window)) {
        stopMovie();
        pf::SendMessageA(movie_.window, pf::MCI_CLOSE, 0, 0);
        pf::DestroyWindow(movie_.window);
    }
    // Clearing the record makes a second close do nothing.
    movie_ = MovieWindow{};
}

pf::UINT FCAviView::deviceId() const {
    if (movie_.window == nullptr || !pf::IsWindow(movie_.window)) return 0;
    return static_cast<pf::UINT>(pf::SendMessageA(movie_.window, pf::MCIWNDM_GETDEVICEID, 0, 0));
}

void FCAviView::playMovie() {
    const pf::UINT device = deviceId();
    // hwnd_ receives the notice. The two zeros are the from and to positions, ignored because
    // their flags are not passed.
    pf::MCI_PLAY_PARMS request{reinterpret_cast<pf::DWORD_PTR>(hwnd_), 0, 0};
    // A play that cannot start sends no end notice: the waiting scenario
    // is let go at once.
    if (device == 0 ||
        pf::mciSendCommandA(device, pf::MCI_PLAY, pf::MCI_NOTIFY, reinterpret_cast<pf::DWORD_PTR>(&request)) != 0)
        playDone_.set();
}

void FCAviView::stopMovie() {
    const pf::UINT device = deviceId();
    if (device == 0) return;
    pf::MCI_GENERIC_PARMS request{reinterpret_cast<pf::DWORD_PTR>(hwnd_)};
    pf::mciSendCommandA(device, pf::MCI_STOP, pf::MCI_WAIT, reinterpret_cast<pf::DWORD_PTR>(&request));
}
