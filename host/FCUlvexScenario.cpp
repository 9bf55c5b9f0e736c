// The scenario thread: the engine module's entries around the chain of
// scene functions, and the scenario module that holds them.
#include <cstdint>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "foundation/Diagnostic.h"
#include "foundation/FCResource.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "platform/controls/MessageBox.h"
#include "platform/kernel/MessageQueue.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"

// Japanese texts are code page 932 bytes, with the text in the comment above.
namespace {

// "がロードできません"
constexpr char kCannotLoadTail[] = "\x82\xAA\x83\x8D\x81\x5B\x83\x68\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";
// Its string in the language module (the same text as the diagnostic's).
constexpr pf::UINT kCannotLoadTailId = 2042;
constexpr char kLoadBoxCaption[] = "FCString class";
constexpr char kDefaultEngineModule[] = "resident.dll";
constexpr char kInitEntry[] = "INIT_ENTRY";
constexpr char kExceptionEntry[] = "EXCEPTION_ENTRY";
constexpr char kExitEntry[] = "EXIT_ENTRY";
// The caption of the box of an exception that is no Diagnostic.
constexpr char kForeignExceptionCaption[] = "FCUlvex - scenarioThreadProc";
constexpr char kUnknownException[] = "unknown exception";

using DllFunction = int (*)(int);

}  // namespace

void FCUlvex::load(const char* moduleName) {
    if (scenarioModule_.load(moduleName, 0)) return;
    cannotLoad(moduleName);
}

// Refuses an empty name, one that starts with a separator, one that holds a colon, and one with a
// part that is exactly "..". So "scenes\..\a.dll" is refused at its second part, while "a..b.dll"
// passes. cannotLoad throws, so a refused name does not reach load.
void FCUlvex::loadInProgramFolder(const char* moduleName) {
    const std::string name = moduleName != nullptr ? moduleName : "";
    bool leaves = name.empty() || name[0] == '\\' || name[0] == '/' || name.find(':') != std::string::npos;
    std::size_t start = 0;
    while (!leaves && start <= name.size()) {
        const std::size_t end = name.find_first_of("\\/", start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        leaves = part == "..";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (leaves) cannotLoad(moduleName);
    load(moduleName);
}

// Never returns: once the box is closed it throws. A null name counts as an empty one.
void FCUlvex::cannotLoad(const char* moduleName) {
    const FCString text(FCString(moduleName != nullptr ? moduleName : ""),
                        FCResource::loadString(kCannotLoadTailId, kCannotLoadTail));
    pf::MessageBoxA(nullptr, text.getText(), kLoadBoxCaption, pf::MB_OK | pf::MB_TASKMODAL | pf::MB_SETFOREGROUND);
    throw CannotLoadException(moduleName != nullptr ? moduleName : "");
}

// A null moduleName means the module already loaded. A different name is loaded first, which may
// throw.
FCUlvex::SceneFunction FCUlvex::getSceneFunction(const char* name, const char* moduleName) {
    if (name == nullptr) return nullptr;
    if (moduleName != nullptr && !(scenarioModule_.getName() == moduleName)) load(moduleName);
    return reinterpret_cast<SceneFunction>(scenarioModule_.getProcAddress(name));
}

// Does nothing while a scenario runs. The entry name and stack size are set before the start,
// because the new thread reads the name and the size counts only at creation.
void FCUlvex::startScenario(const char* entryName) {
    if (scenarioThread_.isRunning()) return;
    entryName_ = FCString(entryName != nullptr ? entryName : "");
    scenarioThread_.setStackSize(static_cast<pf::DWORD>(scenarioStackSize_));
    scenarioThread_.start(&FCUlvex::scenarioThreadProc, this, 0);
}

int FCUlvex::callDllFunction(const FCDll& dll, const char* name, int argument) {
    if (dll.getModule() == nullptr || name == nullptr) return 0;
    auto function = reinterpret_cast<DllFunction>(dll.getProcAddress(name));
    return function != nullptr ? function(argument) : 0;
}

void FCUlvex::notifyMonitor() {
    const pf::HWND monitor = monitorWindow_.load();
    if (monitor != nullptr && monitoredScenario_.load() != nullptr) pf::SendMessageA(monitor, kMonitorNotify, 0, 0);
}

// The handle is read before it is forgotten, so the monitor still hears of the end; forgetting
// also drops its queued requests.
void FCUlvex::sendMonitorDetach(bool forget) {
    const pf::HWND monitor = monitorWindow_.load();
    if (monitor != nullptr) pf::SendMessageA(monitor, kMonitorDetach, 0, 0);
    if (forget) {
        monitorWindow_.store(nullptr);
        monitorRequests_.clear();
    }
}

pf::DWORD FCUlvex::scenarioThreadProc(void* argument) {
    return static_cast<pf::DWORD>(static_cast<FCUlvex*>(argument)->runScenario());
}

// Sets up the engine module, runs scenes until no next one is named, then cleans up. A normal run
// returns 0; a failure caught while making the scenario or running its scenes returns 256. A
// failure in a clean-up entry is shown but leaves the code as it was.
int FCUlvex::runScenario() {
    const pf::HWND owner = host_.getHwnd();
    auto endThread = [&](int exitCode) {
        if (host_.isLive()) pf::PostMessageA(owner, kHostScenarioEnded, 0, 0);
        return exitCode;
    };
    // Whatever escaped: the box (an ExitScenarioException shows none).
    auto report = [&](const std::exception_ptr& escaped) {
        try {
            std::rethrow_exception(escaped);
        } catch (Diagnostic& failure) {
            failure.show(owner);
        } catch (const std::exception& failure) {
            Diagnostic(kForeignExceptionCaption, failure.what()).show(owner);
        } catch (...) {
            Diagnostic(kForeignExceptionCaption, kUnknownException).show(owner);
        }
    };
    // Calls an entry of the clean-up; what escapes it is shown.
    auto cleanUpEntry = [&](FCScenario& scenario, const char* name) {
        // Each entry is guarded by itself, so a failure in the exception entry still lets the exit
        // entry and the rest of the clean-up run.
        try {
            scenario.callEntry(name, 0, 0, 0, 0);
        } catch (...) {
            report(std::current_exception());
        }
    };

    // Declared before the scenario, which is given a plain pointer to it, so that on unwinding the
    // scenario is destroyed first.
    auto engine = std::make_unique<FCDll>();
    std::unique_ptr<FCScenario> scenario;
    try {
        scenario = std::make_unique<FCScenario>(this);
    } catch (...) {
        report(std::current_exception());
        return endThread(256);
    }
    scenario->setEngineModule(engine.get());
    scenario->loadEngineModule(engineModuleName_.isEmpty() ? kDefaultEngineModule : engineModuleName_.getText());

    int exitCode = 0;
    try {
        const char* argument = initArgument_.isEmpty() ? nullptr : initArgument_.getText();
        scenario->callEntry(kInitEntry, reinterpret_cast<std::intptr_t>(argument), 0, 0, 0);
        scenario->currentModule() = FCString(scenarioModule_.getName().getText());
        scenario->nextScene() = FCString(entryName_.getText());
        SceneFunction scene = getSceneFunction(entryName_.getText(), nullptr);
        // Each scene returns here before the next starts, so the call depth does not grow; the
        // name left in nextScene picks the successor, and an empty name ends the run.
        while (scene != nullptr) {
            scene(scenario.get());
            scene = nullptr;
            // Served before the next scene is looked up, so string registers written by the
            // monitor are in place when it starts.
            serveMonitorRequests();
            if (!scenario->nextScene().isEmpty()) {
                if (!(scenario->currentModule() == scenarioModule_.getName())) scenario->detachStrings();
                scene = getSceneFunction(scenario->nextScene().getText(), scenario->currentModule().getText());
            }
            pf::MSG message{};
            // Takes at most one message per scene; the thread message kEndUiThread drops the scene
            // just looked up, so the normal clean-up follows.
            if (pf::PeekMessageA(&message, nullptr, 0, 0, pf::PM_REMOVE) && message.hwnd == nullptr &&
                message.message == kEndUiThread)
                scene = nullptr;
        }
        // Cleared before the clean-up, so that monitor messages arriving from now on find no
        // scenario and leave its registers alone.
        monitoredScenario_ = nullptr;
        setEnding(true);
    } catch (...) {
        monitoredScenario_ = nullptr;
        setEnding(true);
        report(std::current_exception());
        exitCode = 256;
        cleanUpEntry(*scenario, kExceptionEntry);
    }
    cleanUpEntry(*scenario, kExitEntry);
    // Must be read before the scenario is reset below.
    startScriptFailure_ = scenario->getStartScriptFailure();
    setEnding(false);
    sendMonitorDetach(true);
    scenario.reset();
    engine.reset();
    return endThread(exitCode);
}
