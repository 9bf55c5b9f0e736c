// The system object's file choosers for the developer and settings
// dialogs, the main viewport's mouse cursor and the still of a movie.
#include <optional>
#include <string>
#include <vector>

#include "animation/UxRenderMovie.h"
#include "foundation/FCPathName.h"
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "platform/controls/Choosers.h"
#include "platform/controls/Dialog.h"
#include "surface/FCDeviceContext.h"
#include "surface/FCVSurface24.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The open-file chooser starting in the folder of the path (the current
// folder when the path has none), with the filters and the title, the first
// filter selected; the chosen path, or none.
std::optional<std::string> chooserOpen(pf::HWND owner, const char* path, const char* filter, const char* title) {
    pf::FileChooserRequest request;
    request.owner = owner;
    request.title = title != nullptr ? title : "";
    // The chooser's filter text separates its parts by zero bytes.
    request.filter = filter != nullptr ? filter : "";
    for (char& c : request.filter)
        if (c == '|' || c == ',') c = '\0';
    request.filterIndex = 1;
    FCString folder;
    if (path != nullptr && FCPathName(path).getFolder(folder, true)) request.initialFolder = folder.getText();
    std::optional<std::string> chosen = pf::chooseFile(request);
    if (!chosen || chosen->empty()) return std::nullopt;
    return chosen;
}

}  // namespace

bool PelorinSystem::chooseFile(pf::HWND dialog, int item, const char* path, const char* filter, const char* title) {
    std::vector<char> text;
    if (path == nullptr) {
        text.assign(kChooserItemText, '\0');
        pf::GetDlgItemTextA(dialog, item, text.data(), kChooserItemText);
        path = text.data();
    }
    const std::optional<std::string> chosen = chooserOpen(dialog, path, filter, title);
    if (!chosen) return false;
    pf::SetDlgItemTextA(dialog, item, chosen->c_str());
    return true;
}

bool PelorinSystem::chooseFile(FCString& out, pf::HWND owner, const char* path, const char* filter,
                               const char* title) {
    FCString program;
    if (path == nullptr) {
        getPath(program, 0);
        path = program.getText();
    }
    const std::optional<std::string> chosen = chooserOpen(owner, path, filter, title);
    if (!chosen) return false;
    out = chosen->c_str();
    return true;
}

void PelorinSystem::setMouseCursor(const char* name) {
    if (view() == nullptr || view()->getViewport() == nullptr) return;
    view()->getViewport()->setMouseCursor(name);
}

bool PelorinSystem::movie2surface(FCVSurface24& surface, const char* file) {
    UxRenderMovie movie;
    if (file == nullptr || movie.openGraph(file) != 0) return false;
    const int width = movie.getFrameWidth();
    const int height = movie.getFrameHeight();
    if (width < 1 || height < 1) return false;
    surface.create(width, height);
    FCDeviceContext& context = surface.getDC();
    movie.grabFrame(context.getDC(), kMovieStillTime);
    surface.releaseDC();
    return true;
}
