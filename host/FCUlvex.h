// FCUlvex: the engine manager, one per run. Here so far: its UI thread, the
// thread that owns every window of the scenario and to which windows post
// their requests as thread messages.
#pragma once

#include "foundation/FCThread.h"

class FCUlvex {
public:
    // UI-thread message: post WM_ACTIVATEAPP (wParam: the activation flag,
    // lParam: the other thread's id) to the top-level window.
    static constexpr pf::UINT kActivateTopWindow = 1129;

    FCUlvex() = default;
    virtual ~FCUlvex() = default;
    FCUlvex(const FCUlvex&) = delete;
    FCUlvex& operator=(const FCUlvex&) = delete;

    FCThread& getUiThread() { return uiThread_; }

private:
    FCThread uiThread_;
};
