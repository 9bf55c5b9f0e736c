// The scheduler's screen recorder: preparation, start and stop on the
// scenario thread, the capture in the tick.
#include <string>

#include "effects/EffectsServices.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCResource.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "platform/system/Debug.h"
#include "platform/system/ShellExecute.h"
#include "viewport/FCLayerViewport.h"

namespace {

// How long the end picture fades in and out, in ms.
constexpr pf::DWORD kRecEndPictureFade = 300;

// After the count of dropped captures: "個のドロップフレームが発生しました。\n
// ドロップしたフレームは直前の画像で充填されました。\n" (code page 932).
constexpr char kDroppedFramesReport[] =
    "\x8C\xC2\x82\xCC\x83h\x83\x8D\x83"
    "b\x83v\x83t\x83\x8C\x81[\x83\x80\x82\xAA\x94\xAD\x90\xB6\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B\x0A\x83h\x83\x8D\x83"
    "b\x83v\x82\xB5\x82\xBD\x83t\x83\x8C\x81[\x83\x80\x82\xCD\x92\xBC\x91O\x82\xCC\x89\xE6\x91\x9C\x82\xC5\x8F["
    "\x93U\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD\x81"
    "B\x0A";
// Its string in the language module.
constexpr pf::UINT kDroppedFramesReportId = 2344;

// The folder of a path, with its trailing backslash; empty without one.
std::string recordFolderOf(const char* path) {
    const std::string text(path);
    const auto slash = text.find_last_of('\\');
    return slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
}

}  // namespace

void UxAsyncSubsystem::recPrepare(int videoMode, int soundMode, pf::DWORD fps, pf::DWORD second, int bufferCount) {
    // Stopped first: the thread of a running recording must end before
    // its buffers go.
    recStop();
    FCLayerViewport* viewport = view_ != nullptr ? view_->getViewport() : nullptr;
    const int width = viewport != nullptr ? viewport->getClientWidth() : 0;
    const int height = viewport != nullptr ? viewport->getClientHeight() : 0;
    FCScenario* scenario = viewport != nullptr ? viewport->getScenario() : nullptr;
    recorder_.setOwnerWindow(viewport != nullptr ? viewport->getHwnd() : nullptr);
    recorder_.prepare(videoMode, soundMode, fps, second, bufferCount, width, height,
                      scenario != nullptr ? &scenario->getWaveDevice() : nullptr);
}

void UxAsyncSubsystem::recStart() {
    recorder_.start(lock_);
    wakeTicks();
}

void UxAsyncSubsystem::recStop() {
    if (!recorder_.halt(lock_)) return;
    const bool shown = FCFileUty::existsFile(kRecEndPicture) &&
                       EffectsServices::billboard(system_, kRecEndPictureLayer, kRecEndPicture, kRecEndPictureFade);
    recorder_.finish();
    const FCString& result = recorder_.getResultFile();
    if (recorder_.isOpenFolderAtEndOfRec() && !result.isEmpty() && FCFileUty::existsFile(result.getText())) {
        // Only an existing folder is handed to the shell.
        const std::string folder = recordFolderOf(result.getText());
        if (!folder.empty() && FCFileUty::isFolder(folder.c_str())) {
            FCLayerViewport* viewport = view_ != nullptr ? view_->getViewport() : nullptr;
            pf::SHELLEXECUTEINFOA info{};
            info.cbSize = sizeof info;
            info.hwnd = viewport != nullptr ? viewport->getHwnd() : nullptr;
            info.lpVerb = "open";
            info.lpFile = folder.c_str();
            info.nShow = pf::SW_SHOWNORMAL;
            pf::ShellExecuteExA(&info);
        }
    }
    if (shown) EffectsServices::removeBillboardEx(system_, kRecEndPictureLayer, kRecEndPictureFade);
    if (recorder_.getDropped() > 0) {
        const std::string report = std::to_string(recorder_.getDropped()) +
                                   FCResource::loadString(kDroppedFramesReportId, kDroppedFramesReport).getText();
        pf::OutputDebugStringA(report.c_str());
    }
}

void UxAsyncSubsystem::recDestroy() {
    recStop();
    recorder_.destroy();
}

void UxAsyncSubsystem::recExec(pf::DWORD now) {
    FCLayerViewport* viewport = view_ != nullptr ? view_->getViewport() : nullptr;
    if (viewport == nullptr) return;
    recorder_.capture(now, viewport->getSurface());
}

void UxAsyncSubsystem::getRecSeqFilename(FCString& out) const {
    out = AsyncRecorder::sequenceName(recorder_.getVideoFile(), recorder_.getWritten());
}
