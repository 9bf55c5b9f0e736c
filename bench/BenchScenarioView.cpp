/*
 * Builds the shared bench view and makes its scenario current for as long as a scope lasts. The
 * first scope triggers the construction: host window, manager, scenario, then the view, made on a
 * second thread while the first dispatches messages. Later scopes reuse that object and only
 * switch the current scenario.
 */
#include "BenchScenarioView.h"

#include <atomic>
#include <exception>
#include <thread>

#include "foundation/Diagnostic.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "host/scobjLayerViewport.h"
#include "platform/files/PathMap.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "viewport/FCLayerViewport.h"

namespace bench {

namespace {

// Drains the queue without waiting and returns once it is empty, so the caller can poll its flag
// in between.
void serveMessages() {
    pf::MSG message;
    while (pf::PeekMessageA(&message, nullptr, 0, 0, pf::PM_REMOVE)) pf::DispatchMessageA(&message);
}

}  // namespace

// The UI thread builds the view's window while this thread serves its
// messages.
BenchScenarioView::BenchScenarioView() {
    pf::WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &pf::DefWindowProcA;
    windowClass.lpszClassName = "VantrelBenchHost";
    pf::RegisterClassA(&windowClass);
    host = pf::CreateWindowExA(0, "VantrelBenchHost", "bench", pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, 0, 0, kWidth,
                               kHeight, nullptr, nullptr, nullptr, nullptr);
    manager = std::make_unique<FCUlvex>(host);
    scenario = std::make_unique<FCScenario>(manager.get());
    setCurrentScenario(scenario.get());
    std::atomic<bool> made{false};
    std::thread maker([&] {
        scobjLayerViewport create("view.main", 0, 0, kWidth, kHeight, 0, nullptr);
        made = true;
    });
    // Joining comes only after the flag is set; until then this thread must go on dispatching.
    while (!made.load()) {
        serveMessages();
        std::this_thread::yield();
    }
    maker.join();
    // The maker's handle ended with its thread, so the view is opened again by name.
    view = std::make_unique<scobjLayerViewport>("view.main");
    viewport = view->getViewport();
    if (viewport == nullptr) return;
    makeTiles(0, kLayerCount);
    viewport->createLayerBase(kWidth, kHeight);
}

void BenchScenarioView::makeTiles(int first, int count) {
    if (viewport == nullptr) return;
    // Layer 17 falls in column 1, row 1, at (80, 51). Numbers from 224 up are ignored.
    for (int n = first; n < first + count && n < kLayerCount; ++n) {
        viewport->createLayer(n, kTileWidth, kTileHeight, 0, 0, kTileWidth, kTileHeight, tileX(n), tileY(n),
                              kTileWidth, kTileHeight, 0, 0, -2, 0, -1, 0x80);
        viewport->showLayer(n, 255, -1);
    }
}

BenchScenarioView::~BenchScenarioView() = default;

BenchScenarioView& benchScenarioView() {
    // Held by a pointer that is not deleted, so no window is torn down during static destruction.
    static BenchScenarioView* made = new BenchScenarioView();
    return *made;
}

ScenarioScope::ScenarioScope() : view(benchScenarioView()), previous_(currentScenario) {
    setCurrentScenario(view.scenario.get());
}

ScenarioScope::~ScenarioScope() { setCurrentScenario(previous_); }

bool tryStart(const std::function<bool()>& start) {
    try {
        return start();
    } catch (const Diagnostic&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

void enterFolder(const std::string& hostFolder) { pf::SetCurrentDirectoryA(("C:" + hostFolder).c_str()); }

}  // namespace bench
