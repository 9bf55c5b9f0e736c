// A select view's layout of 200 items (ten layers of twenty buttons, each
// with its create, action, popup and sound keys) read into its definition
// from the opened settings table, paired in the same run with the settings
// reader parsing the same text: the ratio is what the definition's reading
// costs over the reading of the file itself.
#include <benchmark/benchmark.h>

#include <string>

#include "PairedRatios.h"
#include "foundation/FCString.h"
#include "foundation/UxZpw.h"
#include "screens/PelorinSelectViewProp.h"

namespace {

constexpr int kLayoutBenchLayers = 10;
constexpr int kLayoutBenchItemsPerLayer = 20;

std::string layoutBenchText() {
    std::string text = "layers=1-" + std::to_string(kLayoutBenchLayers) + "\npages=1\npage.0.layers=1-10\n";
    for (int n = 1; n <= kLayoutBenchLayers; ++n) {
        const std::string layer = "layer." + std::to_string(n) + ".";
        text += layer + "create=0,0,0," + std::to_string(100 + n) + ",16,-2,0,0,0,0,0\n";
        text += layer + "items=1-" + std::to_string(kLayoutBenchItemsPerLayer) + "\n";
        text += layer + "items.matrix=0x0405 10 20 100 50\n";
        for (int m = 1; m <= kLayoutBenchItemsPerLayer; ++m) {
            const std::string item = layer + "item." + std::to_string(m) + ".";
            text += item + "create=0,*,R1=1," + std::to_string(10 + m) + ",-12345,-12345,res\\g\\b" +
                    std::to_string(m) + ".png,-2,0,3,0,-1,-2,the item's text\n";
            text += item + "action=57,0,0x20001,1,0,NULL\n";
            text += item + "popup=1,0x41,10,20,res\\g\\p.png,30,40\n";
            text += item + "sound=decide, enter\n";
            text += item + "sound.decide=1,128,res\\s\\decide.wav\n";
            text += item + "sound.enter=1,200,res\\s\\enter.wav\n";
        }
    }
    return text;
}

void BM_SelectViewPropCreate(benchmark::State& state) {
    const FCString text(layoutBenchText().c_str());
    UxZpw file;
    file.parse(text, false);
    PelorinSelectViewProp prop;
    for (auto _ : state) {
        prop.create(file);
        benchmark::DoNotOptimize(prop.getCount());
    }
}
BENCHMARK(BM_SelectViewPropCreate);

void BM_SelectViewLayoutParse(benchmark::State& state) {
    const FCString text(layoutBenchText().c_str());
    UxZpw file;
    for (auto _ : state) {
        file.parse(text, false);
        benchmark::DoNotOptimize(file.getCount());
    }
}
BENCHMARK(BM_SelectViewLayoutParse);

BENCH_RATIO("select view layout of 200 items against parsing its text", BM_SelectViewPropCreate,
            BM_SelectViewLayoutParse);

}  // namespace
