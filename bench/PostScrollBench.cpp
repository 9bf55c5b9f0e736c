// The social posting screen's blocks scrolled by one post at a time through
// 2,048 posts: four blocks of 170 pixels down a full-colour layer of the
// 1280 x 720 view (screen name, text, time, client, link and hashtags
// printed in IPA Gothic, the reply and voice buttons, the thumbnail's frame
// and mark from the screen's settings file), the posts plain text with a
// link and two hashtags, a third of them from the game's own client and
// every fifth with replies. The walk goes down to the last page and back up.
// Paired in the same run with the same walk rebuilding all four items at
// each step.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "BenchScreenGame.h"
#include "PairedRatios.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCCodePageGuard.h"
#include "foundation/FCLock.h"
#include "foundation/UxZpw.h"
#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "screens/BlockAreaTable.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"
#include "web/PelorinSocialState.h"

namespace {

constexpr int kPostBenchPosts = 2048;
constexpr int kPostBenchBlocks = 4;
constexpr int kPostBenchBlockHeight = 170;
constexpr int kPostBenchThumb = 64;
// The blocks' layer (its script id names its own slot), also the layer the
// texts are printed on.
constexpr int kPostBenchLid = 170;
constexpr int kPostBenchReplyId = 10;
constexpr int kPostBenchVoiceId = 20;
constexpr int kPostBenchSystemRegisters = 300;
constexpr int kPostBenchRegisters = 40;
constexpr int kPostBenchTextRegisters = 256;
constexpr char kPostBenchSettings[] = "res\\c\\posts.zpw";
constexpr char kPostBenchFrame[] = "res\\p\\frame.gyu";
constexpr char kPostBenchMark[] = "res\\p\\mark.gyu";

std::string postBenchSettings() {
    return std::string("TITLEID=vt\nCLIENT=Vantrel\nFILE_TN=") + kPostBenchFrame + "\nFILE_MARK=" + kPostBenchMark +
           "\n";
}

// The game's folder: the frame's four cells and the mark's six, and the
// screen's settings file.
bench::ScreenGameFolder& postBenchFolder() {
    static bench::ScreenGameFolder folder(
        "postscroll-bench",
        {{kPostBenchFrame, PelorinSocialState::kFrameCells * kPostBenchThumb, kPostBenchThumb, 5, 3},
         {kPostBenchMark, PelorinSocialState::kMarkCells * 16, 16, 9, 3}},
        kPostBenchSettings, postBenchSettings());
    bench::enterFolder(folder.folder);
    return folder;
}

// The settings read into the social state, the 2,048 posts made its view
// and the effect scheduler made on the view (not started: its updates run
// on the calling thread).
bool preparePostBench(bench::ScreenSystem& made) {
    PelorinSystem& system = *made.system;
    system.asyncSubsystem().create("view.main", &system);
    PelorinSocialState* state = PelorinSocialState::of(system);
    UxZpw settings;
    if (state == nullptr || !system.socialReadSettings(settings, kPostBenchSettings, 0)) return false;
    for (int n = 1; n <= kPostBenchPosts; ++n) {
        UxSocialClient::PostItem post;
        post.id = 100000 + n;
        const std::string text = "Post " + std::to_string(n) +
                                 ": the station at dusk again, and the train that never comes. "
                                 "http://example.com/s/" +
                                 std::to_string(n) + " #vantrel #scene" + std::to_string(n % 7);
        post.text = text.c_str();
        post.screenName = ("player" + std::to_string(n % 37)).c_str();
        post.source = n % 3 == 0 ? "<a href=\"http://vantrel.example/\">Vantrel</a>"
                                 : "<a href=\"http://other.example/\">Other</a>";
        if (n % 5 == 0) post.replies.insert(post.id + 1);
        auto [at, added] = state->searchPosts.emplace(post.id, post);
        state->viewPosts.emplace(at->first, &at->second);
    }
    return static_cast<int>(state->viewPosts.size()) == kPostBenchPosts && state->frameImage != nullptr;
}

// The social state's maker installed while the system object starts.
struct PostBenchStateMaker {
    PostBenchStateMaker() : previous(SystemServices::installSocialStateMaker(&PelorinSocialState::make)) {}
    ~PostBenchStateMaker() { SystemServices::installSocialStateMaker(previous); }
    SystemServices::SocialStateMaker previous;
};

// The blocks' layer, buttons, areas and print areas as the screen sets them
// up, the first page printed; taken down again at the end.
struct PostBenchBlocks {
    explicit PostBenchBlocks(PelorinSystem& owner) : system(owner) {
        slot = system.cmdLid2lid(kPostBenchLid);
        const int w = bench::BenchScenarioView::kWidth;
        const int h = bench::BenchScenarioView::kHeight;
        system.view()->createLayer(slot, w, h, 0, 0, w, h, 0, 0, w, h, 0, 0, -2, 16, -1, 0x80);
        areas.areas.resize(10);
        const int widths[] = {300, 900, 200, 200, 600, 600};
        const int tops[] = {4, 30, 4, 120, 140, 120};
        const int lefts[] = {80, 80, 400, 620, 80, 840};
        for (int n = 0; n <= 5; ++n)
            areas.areas[static_cast<std::size_t>(n)].setRect(kPostBenchLid, lefts[n], tops[n], widths[n], 24, 0);
        areas.areas[1].setRect(kPostBenchLid, 80, 30, 900, 84, 0);
        areas.areas[9].setRect(kPostBenchLid, 8, 8, kPostBenchThumb, kPostBenchThumb, 0);
        areas.specialItems[BlockAreaTable::kReply] = kPostBenchReplyId;
        areas.specialItems[BlockAreaTable::kVoice] = kPostBenchVoiceId;
        FCLayerViewport& viewport = *system.view()->getViewport();
        for (int n = 0; n < kPostBenchBlocks; ++n) {
            const int y = n * kPostBenchBlockHeight;
            viewport.setSelectItem(slot, kPostBenchReplyId + n, &buttons[n], 1100, y + 8, 0);
            viewport.setSelectItem(slot, kPostBenchVoiceId + n, &buttons[kPostBenchBlocks + n], 1160, y + 8, 0);
        }
        system.createPrintPost(kPostBenchBlocks);
        for (int n = 0; n < kPostBenchBlocks; ++n) {
            PelorinSystem::PostBlock& block = *system.getPrintPost(n);
            block.index = n;
            block.y = n * kPostBenchBlockHeight;
            block.layer = slot;
            block.areas = &areas;
        }
        for (scobjPrintArea* area : {&first, &second}) {
            FCPrintArea* print = area->getArea();
            if (print == nullptr) continue;
            print->setFont(area == &first ? 18 : 14, 400, -1, 0, 128, "IPAGothic");
            print->setTextColor(0, 0xFFFFFF);
            print->setColorIndex(0);
        }
        state().topIndex = 0;
        system.preparePrintPost(0, kPostBenchBlocks, 0, true);
        system.printPost(first, second, 0, -1);
    }
    ~PostBenchBlocks() {
        system.destroyPrintPost();
        FCLayerViewport& viewport = *system.view()->getViewport();
        for (int n = 0; n < kPostBenchBlocks; ++n) {
            viewport.removeSelectItem(slot, kPostBenchReplyId + n);
            viewport.removeSelectItem(slot, kPostBenchVoiceId + n);
        }
        first.release();
        second.release();
    }
    PostBenchBlocks(const PostBenchBlocks&) = delete;
    PostBenchBlocks& operator=(const PostBenchBlocks&) = delete;

    PelorinSocialState& state() const { return *PelorinSocialState::of(system); }
    // The next top of the walk down to the last page and back up.
    int nextTop() {
        const int last = kPostBenchPosts - kPostBenchBlocks;
        if (state().topIndex >= last) down = false;
        if (state().topIndex <= 0) down = true;
        return state().topIndex + (down ? 1 : -1);
    }
    // The four items built again for the top post, printed on the cleared
    // layer and the layer updated.
    void rebuild(int top) {
        for (int n = 0; n < kPostBenchBlocks; ++n) system.getPrintPost(n)->releaseItem();
        system.preparePrintPost(0, kPostBenchBlocks, top, true);
        state().topIndex = top;
        system.view()->getViewport()->clearLayer(slot, 0, nullptr, false);
        system.printPost(first, second, 0, -1);
        system.asyncSubsystem().update(slot);
    }

    PelorinSystem& system;
    int slot = -1;
    bool down = true;
    BlockAreaTable areas;
    std::array<FCLayerSelectItem, 2 * kPostBenchBlocks> buttons{
        {{4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}}};
    scobjPrintArea first{"pa.post.text", 1};
    scobjPrintArea second{"pa.post.info", 1};
};

bool postBenchReady(benchmark::State& state, std::optional<bench::ScreenSystem>& made) {
    const bench::ScreenSystemSpec spec{kPostBenchSystemRegisters,
                                       kPostBenchRegisters,
                                       kPostBenchTextRegisters,
                                       kPostBenchLid,
                                       1,
                                       nullptr,
                                       preparePostBench};
    PostBenchStateMaker maker;
    return bench::screenBenchReady(state, postBenchFolder(), made, spec,
                                   "the social state, its settings or its posts were not made");
}

void BM_PostBlocksScrollByOne(benchmark::State& state) {
    FCCodePageGuard codePage;
    codePage.set(932);
    std::optional<bench::ScreenSystem> made;
    if (!postBenchReady(state, made)) return;
    PostBenchBlocks blocks(*made->system);
    int moved = 0;
    for (auto _ : state) {
        const int from = blocks.state().topIndex;
        const int to = blocks.nextTop();
        made->system->scrollPost(to - from, blocks.first, blocks.second, kPostBenchLid);
        moved += blocks.state().topIndex == to ? 1 : 0;
    }
    if (moved != static_cast<int>(state.iterations())) state.SkipWithError("a scroll did not move by one post");
}
BENCHMARK(BM_PostBlocksScrollByOne)->Unit(benchmark::kMicrosecond);

void BM_PostBlocksRebuiltAtEachStep(benchmark::State& state) {
    FCCodePageGuard codePage;
    codePage.set(932);
    std::optional<bench::ScreenSystem> made;
    if (!postBenchReady(state, made)) return;
    PostBenchBlocks blocks(*made->system);
    for (auto _ : state) blocks.rebuild(blocks.nextTop());
}
BENCHMARK(BM_PostBlocksRebuiltAtEachStep)->Unit(benchmark::kMicrosecond);

BENCH_RATIO("post blocks scrolled by one through 2048 posts vs all four items rebuilt at each step",
            BM_PostBlocksScrollByOne, BM_PostBlocksRebuiltAtEachStep);

}  // namespace
