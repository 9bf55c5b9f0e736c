// printEx of a 400-byte page with 20 ruby blocks (《漢字:かんじ》 after five
// letters, twenty times), wait 0, IPA Gothic at 24 pixels with a ruby of
// 12, into an 8-bit 800 x 200 layer of "view.main" with the effect
// scheduler running: parsing, the ruby's measures and prints, the page
// shown at once in the call. Paired in the same run with the same page
// without markup (its bases only), with memcpy of the layer's picture and
// with one tick of the view's render loop (wall time). Last, the idle cost:
// the CPU time of the whole process while the scenario waits for a click
// on the printed page with nothing moving (the demo's wait: the scheduler
// ticking every 50 ms), against one busy core; and the same of the demo
// game's own process over 10 s of its wait, against the wall time.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "BenchAdvSystem.h"
#include "BenchScenarioView.h"
#include "PairedRatios.h"
#include "adv/UxAdvSystem.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCCodePageGuard.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinPrintManager.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

constexpr int kMessageBenchLayer = 200;
constexpr int kMessageBenchWidth = 800;
constexpr int kMessageBenchHeight = 200;
constexpr int kMessageBenchSystemRegisters = 100;
constexpr int kMessageBenchBlocks = 20;
// 《漢字:かんじ》 and its base.
constexpr char kMessageBenchRuby[] = "\x81\x73\x8a\xbf\x8e\x9a:\x82\xa9\x82\xf1\x82\xb6\x81\x74";
constexpr char kMessageBenchBase[] = "\x8a\xbf\x8e\x9a";

std::string messageBenchPage(bool markup) {
    std::string page;
    for (int i = 0; i < kMessageBenchBlocks; ++i) page += std::string("abcde") + (markup ? kMessageBenchRuby : kMessageBenchBase);
    return page;
}

// The scheduler's ticks, counted by an extension entry on the render thread.
std::atomic<int> messageBenchTicks{0};
constexpr int kMessageBenchTickEntry = 0;
void messageBenchCountTick(FCLayerViewport*, pf::DWORD) { messageBenchTicks.fetch_add(1); }

// The scheduler's frame interval of the demo's scene.
constexpr int kMessageBenchDemoInterval = 50;
constexpr int kMessageBenchIdleSeconds = 10;

// The system, its print manager on an 8-bit layer of the bench view, timed
// printing and markup on, and the scheduler started at the interval with
// its ticks counted.
struct MessageBenchStage {
    explicit MessageBenchStage(int interval) : view(scope.view) {
        codePage.set(932);
        if (view.scenario->getSysReg().getCount() < kMessageBenchSystemRegisters)
            view.scenario->getSysReg().create(kMessageBenchSystemRegisters);
        system = std::make_unique<bench::BenchAdvSystem>(*view.scenario);
        system->asyncSubsystem().create("view.main", system.get());
        system->asyncSubsystem().start(interval);
        system->asyncSubsystem().setExtensionEntry(kMessageBenchTickEntry, &messageBenchCountTick);
        view.view->createLayer(kMessageBenchLayer, kMessageBenchWidth, kMessageBenchHeight, 0, 0, kMessageBenchWidth,
                               kMessageBenchHeight, 0, 500, kMessageBenchWidth, kMessageBenchHeight, 0, 0, 0, 16, -1,
                               0);
        FontProperty font;
        font.face = "IPAGothic";
        font.size = 24;
        font.linePitch = 30;
        manager = std::make_unique<PelorinPrintManager>();
        manager->setRubi(12, 2, 0xFFFFFFFF, 0xFFFFFFFF);
        PelorinPrintManager::RPM_CREATE_ params;
        params.owner = system.get();
        params.historyCount = 16;
        params.messageFont = &font;
        manager->create(params);
        area().setLayer(view.viewport->getLayer(kMessageBenchLayer), false);
        manager->getRubiAreaPtr()->setLayer(view.viewport->getLayer(kMessageBenchLayer), false);
        const FCRect rect(10, 20, kMessageBenchWidth - 10, kMessageBenchHeight - 10);
        area().setArea(rect);
        manager->getRubiAreaPtr()->setArea(rect);
        manager->setDir(true, 1, 1);
        manager->setExpandPrint(true);
        manager->setInitRubiSpace(14, true);
    }
    ~MessageBenchStage() {
        manager.reset();
        system->asyncSubsystem().clearExtensionEntry(kMessageBenchTickEntry);
        system->asyncSubsystem().stop();
        view.view->releaseLayer(kMessageBenchLayer, false);
        system.reset();
    }
    MessageBenchStage(const MessageBenchStage&) = delete;
    MessageBenchStage& operator=(const MessageBenchStage&) = delete;

    FCPrintArea& area() { return *manager->getPrintAreaPtr(); }
    // The page on the cleared area, shown at once (wait 0).
    void print(const std::string& page) {
        area().clear(0);
        manager->printEx(-1, 4, nullptr, page.c_str(), 0, 0, nullptr);
    }
    // Returns at the next work tick of the render loop.
    static void nextTick() {
        const int from = messageBenchTicks.load();
        while (messageBenchTicks.load() == from) std::this_thread::sleep_for(std::chrono::microseconds(100));
    }

    FCCodePageGuard codePage;
    bench::ScenarioScope scope;
    bench::BenchScenarioView& view;
    std::unique_ptr<bench::BenchAdvSystem> system;
    std::unique_ptr<PelorinPrintManager> manager;
};

// The page printed once per iteration.
void runMessagePrint(benchmark::State& state, bool markup) {
    MessageBenchStage stage(1);
    const std::string page = messageBenchPage(markup);
    for (auto _ : state) stage.print(page);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}

void BM_MessagePrintRubyPage(benchmark::State& state) { runMessagePrint(state, true); }
BENCHMARK(BM_MessagePrintRubyPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MessagePrintPlainPage(benchmark::State& state) { runMessagePrint(state, false); }
BENCHMARK(BM_MessagePrintPlainPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MessageLayerMemcpy(benchmark::State& state) {
    std::vector<unsigned char> from(static_cast<std::size_t>(kMessageBenchWidth) * kMessageBenchHeight, 7);
    std::vector<unsigned char> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(from.size()));
}
BENCHMARK(BM_MessageLayerMemcpy)->UseRealTime();

// From one work tick of the render loop to the next.
void BM_MessageRenderTick(benchmark::State& state) {
    MessageBenchStage stage(1);
    for (auto _ : state) {
        MessageBenchStage::nextTick();
        const auto start = std::chrono::steady_clock::now();
        MessageBenchStage::nextTick();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_MessageRenderTick)->Unit(benchmark::kMillisecond)->UseManualTime();

// A second of the wait for a click on the printed page: the CPU time of
// every thread of the process.
void BM_MessageWaitIdle(benchmark::State& state) {
    MessageBenchStage stage(kMessageBenchDemoInterval);
    stage.print(messageBenchPage(true));
    // The page composed and presented before the wait.
    for (int i = 0; i < 4; ++i) MessageBenchStage::nextTick();
    for (auto _ : state) std::this_thread::sleep_for(std::chrono::seconds(1));
}
BENCHMARK(BM_MessageWaitIdle)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMessageBenchIdleSeconds)
    ->Repetitions(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// A second of CPU time of this thread, spent spinning.
void BM_MessageBusyCore(benchmark::State& state) {
    const auto threadSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    };
    for (auto _ : state) {
        const double start = threadSeconds();
        while (threadSeconds() - start < 1.0) benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MessageBusyCore)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1);

// The demo game itself, as a player starts it: the program in an empty
// folder (so it runs the demo beside it) without a display or a sound card
// (SDL's dummy drivers), given time to print its line and play its chime;
// then the CPU time of all its threads over 10 s of its wait for a click,
// read from /proc. The reference is the wall time of the same 10 s.
constexpr int kDemoIdleStartSeconds = 8;
double demoIdleWallSeconds = 0;

double demoIdleCpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name, which ends with the last ')'.
    const std::size_t end = text.rfind(')');
    if (end == std::string::npos) return -1;
    std::istringstream fields(text.substr(end + 2));
    std::string field;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void BM_DemoWaitIdle(benchmark::State& state) {
    char work[] = "/tmp/vantrel-demo-idle-XXXXXX";
    if (mkdtemp(work) == nullptr) return state.SkipWithError("no temporary folder");
    const std::string root = work;
    for (const char* sub : {"/empty", "/runtime", "/data"}) mkdir((root + sub).c_str(), 0700);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir((root + "/empty").c_str()) != 0) _exit(127);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("XDG_RUNTIME_DIR", (root + "/runtime").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
        execl(DEMO_GAME_PROGRAM, DEMO_GAME_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
    }
    if (child < 0) return state.SkipWithError("no child process");
    std::this_thread::sleep_for(std::chrono::seconds(kDemoIdleStartSeconds));
    for (auto _ : state) {
        const double cpu = demoIdleCpuSeconds(child);
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(kMessageBenchIdleSeconds));
        demoIdleWallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double used = demoIdleCpuSeconds(child) - cpu;
        if (cpu < 0 || used < 0) {
            state.SkipWithError("the demo game ended early");
            break;
        }
        state.SetIterationTime(used);
    }
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_DemoWaitIdle)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1)->UseManualTime();

// The wall time of the demo's measured wait.
void BM_DemoWaitWall(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(demoIdleWallSeconds);
}
BENCHMARK(BM_DemoWaitWall)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(1)->UseManualTime();

BENCH_WALL_RATIO("printEx of a 400-byte page with 20 ruby blocks vs the page without markup",
                 BM_MessagePrintRubyPage, BM_MessagePrintPlainPage);
BENCH_WALL_RATIO("printEx of a 400-byte page with 20 ruby blocks vs memcpy of the 800x200 layer",
                 BM_MessagePrintRubyPage, BM_MessageLayerMemcpy);
BENCH_WALL_RATIO("printEx of a 400-byte page with 20 ruby blocks at once vs one tick of the render loop",
                 BM_MessagePrintRubyPage, BM_MessageRenderTick);
BENCH_RATIO("10 s of the bench view's wait for a click on a printed page, CPU time of the process vs one busy core",
            BM_MessageWaitIdle, BM_MessageBusyCore);
BENCH_WALL_RATIO("10 s of the demo game's wait for a click, CPU time of its process vs the wall time",
                 BM_DemoWaitIdle, BM_DemoWaitWall);

}  // namespace

