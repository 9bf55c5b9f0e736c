/*
 * Routes each request for a folder, file or font to an installed handler, or to the built-in
 * dialog when no handler is installed and a display is up; with neither, the answer is a
 * cancellation. The three handlers start empty and share one mutex, held only while a handler is
 * copied or swapped. A replacement therefore affects later requests, while a call already running
 * goes on with its own copy.
 */
#include "platform/controls/Choosers.h"

#include <mutex>
#include <utility>

#include "platform/controls/Dialog.h"

namespace platform {

namespace {

std::mutex gLock;
FolderChooserHandler gFolderHandler;
FileChooserHandler gFileHandler;
FontChooserHandler gFontHandler;

// Calls the handler outside the lock, so that it may itself show choosers.
template <typename Handler, typename Request, typename Dialog>
std::optional<std::string> ask(const Handler& installed, const Request& request, Dialog dialog) {
    Handler handler;
    {
        std::lock_guard<std::mutex> hold(gLock);
        handler = installed;
    }
    if (handler) return handler(request);
    return interactiveDisplay() ? dialog(request) : std::nullopt;
}

template <typename Handler>
Handler exchange(Handler& installed, Handler handler) {
    std::lock_guard<std::mutex> hold(gLock);
    return std::exchange(installed, std::move(handler));
}

}  // namespace

std::optional<std::string> SHBrowseForFolderA(const FolderChooserRequest& request) {
    return ask(gFolderHandler, request, browseForFolderDialog);
}

std::optional<std::string> chooseFile(const FileChooserRequest& request) {
    return ask(gFileHandler, request, chooseFileDialog);
}

BOOL ChooseFontA(CHOOSEFONTA* request) {
    // Without a LOGFONTA the choice has nowhere to go, so the request is refused before a handler
    // or dialog sees it.
    if (request == nullptr || request->lpLogFont == nullptr) return FALSE;
    // The same steps as ask, written out because the answer is a bool and the request is filled in
    // place.
    FontChooserHandler handler;
    {
        std::lock_guard<std::mutex> hold(gLock);
        handler = gFontHandler;
    }
    if (handler) return handler(*request) ? TRUE : FALSE;
    return interactiveDisplay() && chooseFontDialog(*request) ? TRUE : FALSE;
}

FontChooserHandler setFontChooserHandler(FontChooserHandler handler) {
    return exchange(gFontHandler, std::move(handler));
}

FolderChooserHandler setFolderChooserHandler(FolderChooserHandler handler) {
    return exchange(gFolderHandler, std::move(handler));
}

FileChooserHandler setFileChooserHandler(FileChooserHandler handler) {
    return exchange(gFileHandler, std::move(handler));
}

}  // namespace platform
