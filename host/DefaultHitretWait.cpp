#include "host/DefaultHitretWait.h"

#include <cstdint>

#include "foundation/FCResource.h"
#include "host/FCAnimatedControl.h"
#include "host/FCUlvex.h"
#include "host/FCWinCreateRequest.h"
#include "platform/controls/Animate.h"
#include "platform/controls/MessageBox.h"
#include "platform/system/Resources.h"
#include "viewport/FCHitret.h"

namespace {

constexpr const char* kControlName = "_def_hitret_anime";
constexpr int kClipId = 925;
constexpr int kCornerSize = 24;
// Japanese texts are written as code page 932 bytes, with the text itself
// in the comment above.
// "ヒットレット待ち"
constexpr char kNoWindowText[] = "\x83q\x83" "b\x83g\x83\x8C\x83" "b\x83g\x91\xD2\x82\xBF";
// Its string in the language module.
constexpr pf::UINT kNoWindowTextId = 2345;

// Stops and closes the clip and has the control destroyed.
void removeControl(FCUlvex& manager, FCAnimatedControl* control) {
    if (control != nullptr && control->isLive()) {
        pf::SendMessageA(control->getHwnd(), pf::ACM_STOP, 0, 0);
        control->close();
    }
    manager.requestDestroyWindow(FCString(kControlName));
}

}  // namespace

int defaultHitretWait(FCHitretDataContainer& data) {
    FCVWin* window = data.getWindow();
    FCUlvex* manager = data.getManager() != nullptr ? data.getManager() : FCUlvex::instance();
    if (window == nullptr || !window->isLive() || manager == nullptr) {
        pf::MessageBoxA(nullptr, FCResource::loadString(kNoWindowTextId, kNoWindowText).getText(), "FCHitret - default",
                        pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);
        return 0;
    }
    const FCRect& hit = data.getRect();
    FCRect corner;
    corner.set(hit.getRight() - kCornerSize, hit.getBottom() - kCornerSize, hit.getRight(), hit.getBottom());
    corner.normalize();

    FCAnimatedControl* control = nullptr;
    {
        FCWinCreateRequest request(manager);
        control = dynamic_cast<FCAnimatedControl*>(request.send(kControlName, FCVWin::kAnimatedControl,
                                                                window->getName().getText(), 1, corner,
                                                                nullptr, 0, 0));
    }
    if (control != nullptr && control->open(pf::MAKEINTRESOURCEA(kClipId)) != 0) control->play(0xFFFF, 0xFFFF, -1);
    // A quit raises ExitScenarioException past the clean-up: the manager
    // destroys every window when it ends.
    const int result = manager->wait(data.getWaitTime(), FCUlvex::kModeDecideCancel, false);
    removeControl(*manager, control);
    return result;
}
