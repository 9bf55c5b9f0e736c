// The layer composer: the runs it finds in an alpha row, and random stacks
// of layers composed by runs and by plain draws, byte for byte the same,
// also after the pictures, levels, places and priorities change.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/LayerComposer.h"

namespace {

using AlphaRun = LayerComposer::Run;
using Kind = LayerComposer::RunKind;

std::string describe(const std::vector<AlphaRun>& runs) {
    std::string out;
    for (const AlphaRun& r : runs) {
        out += std::to_string(r.x0) + "-" + std::to_string(r.x1) + ":" +
               (r.kind == Kind::CopyColour ? "o" : r.kind == Kind::Alpha ? "m" : "?") + " ";
    }
    return out;
}

TEST(LayerComposer, AlphaRowsBecomeRunsOfEightPixelGroups) {
    struct Case {
        const char* what;
        std::vector<pf::BYTE> alpha;
        bool opaque;
        std::string runs;
    };
    auto row = [](std::initializer_list<std::pair<int, pf::BYTE>> parts) {
        std::vector<pf::BYTE> bytes;
        for (auto [count, value] : parts) bytes.insert(bytes.end(), count, value);
        return bytes;
    };
    const std::vector<Case> cases{
        {"all clear", row({{40, 0}}), true, ""},
        {"all opaque", row({{40, 255}}), true, "100-140:o "},
        {"opaque not allowed", row({{40, 255}}), false, "100-140:m "},
        {"clear, opaque, clear", row({{16, 0}, {16, 255}, {8, 0}}), true, "116-132:o "},
        // A group that mixes clear and opaque bytes is blended whole.
        {"edge inside a group", row({{12, 0}, {20, 255}}), true, "108-116:m 116-132:o "},
        {"one mixed byte", row({{8, 0}, {3, 0}, {1, 7}, {4, 0}, {8, 255}}), true, "108-116:m 116-124:o "},
        {"tail of opaque joins", row({{8, 255}, {5, 255}}), true, "100-113:o "},
        {"tail of clear", row({{8, 255}, {5, 0}}), true, "100-108:o "},
        {"tail mixed", row({{8, 0}, {4, 255}, {1, 0}}), true, "108-113:m "},
        {"short row", row({{3, 9}}), true, "100-103:m "},
        {"mixed runs join", row({{8, 1}, {8, 254}, {8, 128}}), true, "100-124:m "},
    };
    for (const Case& c : cases) {
        std::vector<AlphaRun> runs;
        // A run of another row ending where this row's runs begin stays
        // apart.
        runs.push_back({90, 100, Kind::CopyColour});
        runs.push_back({92, 100, Kind::Alpha});
        LayerComposer::alphaRuns(c.alpha.data(), 100, static_cast<int>(c.alpha.size()), c.opaque, runs);
        EXPECT_EQ(describe(runs), "90-100:o 92-100:m " + c.runs) << c.what;
    }
}

constexpr int kComposerWidth = 77;
constexpr int kComposerHeight = 53;

// A stack of layers made from a seed, the same on every viewport; every
// draw of the generator happens in the same order for each.
class RandomStack {
public:
    RandomStack(FCLayerViewport& viewport, unsigned seed) : viewport_(viewport), random_(seed) {}

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int percent) { return pick(0, 99) < percent; }

    void build() {
        const int bw = pick(50, 90);
        const int bh = pick(30, 60);
        viewport_.createLayerBase(bw, bh, pick(-10, 10), pick(-10, 10), -1, -1);
        fillRandom(*viewport_.getBasePicture());
        if (chance(15)) viewport_.setBaseShown(false);
        count_ = pick(1, 12);
        for (int n = 0; n < count_; ++n) addLayer(n);
        if (chance(20)) {
            // One opaque layer over the whole view: the covering layer.
            const int n = count_++;
            viewport_.createLayer(n, kComposerWidth, kComposerHeight, 0, 0, kComposerWidth, kComposerHeight, 0, 0, kComposerWidth, kComposerHeight, 0, 0, -2, 16,
                                  pick(0, 4), 0x80);
            fillRandom(*viewport_.getLayer(n)->getSurface().surface24());
            viewport_.getLayer(n)->setVisible(true);
        }
        if (chance(20)) viewport_.setViewClip(pick(0, 20), pick(0, 15), pick(20, 50), pick(15, 30), 0);
        if (chance(20)) viewport_.setClipLayerLimit(pick(0, count_));
    }

    // One random change of a layer or of the base between frames, told to
    // nobody but the dirty rectangles.
    void change() {
        const int n = pick(0, count_ - 1);
        FCLayerSurface& layer = *viewport_.getLayer(n);
        switch (pick(0, 6)) {
        case 0:
            layer.setAlpha(chance(50) ? 16 : pick(0, 15));
            break;
        case 1:
            viewport_.setLayerPosition(n, pick(-30, 60), pick(-20, 40), 0, 0, pick(0, 10), pick(0, 10));
            break;
        case 2:
            viewport_.setLayerPriority(n, pick(0, 5));
            break;
        case 3:
            layer.setVisible(!layer.isVisible());
            break;
        case 4:
            if (FCVSurface24* picture = layer.getSurface().surface24()) {
                if (FCVSurface* alpha = picture->getAlphaSurface()) paintAlpha(*alpha);
            }
            break;
        case 5:
            if (FCVSurface24* picture = layer.getSurface().surface24()) fillRandom(*picture);
            if (FCVSurface* picture = layer.getSurface().surface8()) fillIndexes(*picture);
            break;
        default:
            fillRandom(*viewport_.getBasePicture());
            break;
        }
    }

    // One to three rectangles marked dirty, some reaching past the view.
    void invalidateSome() {
        for (int n = pick(1, 3); n > 0; --n) {
            const int x = pick(-10, kComposerWidth);
            const int y = pick(-10, kComposerHeight);
            viewport_.invalidateRect(FCRect(x, y, x + pick(1, 60), y + pick(1, 40)));
        }
    }

private:
    void addLayer(int n) {
        const bool full = chance(75);
        const int viewW = pick(10, 100);
        const int viewH = pick(10, 70);
        const int pictureW = pick(5, viewW);
        const int pictureH = pick(5, viewH);
        const int key = full ? -2 : (chance(50) ? 3 : -2);
        const int level = chance(60) ? 16 : pick(1, 15);
        viewport_.createLayer(n, viewW, viewH, pick(0, viewW - pictureW), pick(0, viewH - pictureH), pictureW,
                              pictureH, pick(-30, 60), pick(-20, 40), pick(5, viewW), pick(5, viewH),
                              pick(0, 10), pick(0, 10), key, level, pick(0, 5), full ? 0x80 : 0);
        FCLayerSurface& layer = *viewport_.getLayer(n);
        UxLayerSurface& picture = layer.getSurface();
        if (full) {
            fillRandom(*picture.surface24());
            if (chance(65)) {
                picture.surface24()->createAlpha(0);
                paintAlpha(*picture.surface24()->getAlphaSurface());
                if (chance(15)) picture.setAlphaOff();
            }
        } else {
            fillIndexes(*picture.surface8());
            if (chance(40)) layer.setBrightness(pick(0, 200), false);
            if (chance(30)) layer.tint(pick(0, 255), pick(0, 255), pick(0, 255), 0, 256);
        }
        if (chance(20)) layer.flip(pick(1, 3));
        if (chance(8)) layer.setBlur(FCLayerSurface::kBlurRun, 1);
        if (chance(8)) layer.createMask();
        layer.setVisible(chance(90));
    }

    void fillRandom(FCVSurface24& picture) {
        for (int y = 0; y < picture.getHeight(); ++y) {
            pf::DWORD* row = picture.pixelAddress(0, y);
            for (int x = 0; x < picture.getWidth(); ++x) row[x] = static_cast<pf::DWORD>(random_());
        }
    }

    void fillIndexes(FCVSurface& picture) {
        for (int y = 0; y < picture.getHeight(); ++y) {
            pf::BYTE* row = picture.pixelAddress(0, y);
            for (int x = 0; x < picture.getWidth(); ++x) row[x] = static_cast<pf::BYTE>(pick(0, 15));
        }
    }

    // Blocks of clear, opaque and mixed alpha, some of them noise.
    void paintAlpha(FCVSurface& alpha) {
        const int w = alpha.getWidth();
        const int h = alpha.getHeight();
        for (int block = pick(1, 6); block > 0; --block) {
            const int x0 = pick(0, w - 1);
            const int y0 = pick(0, h - 1);
            const int x1 = std::min(w, x0 + pick(1, 40));
            const int y1 = std::min(h, y0 + pick(1, 30));
            const int mode = pick(0, 3);
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    pf::BYTE& a = *alpha.pixelAddress(x, y);
                    a = mode == 0 ? 0 : mode == 1 ? 255 : mode == 2 ? static_cast<pf::BYTE>(pick(0, 255))
                                                                     : static_cast<pf::BYTE>(chance(50) ? 0 : 255);
                }
            }
        }
    }

    FCLayerViewport& viewport_;
    std::mt19937 random_;
    int count_ = 0;
};

bool sameSurface(FCVSurface24& a, FCVSurface24& b) {
    const std::size_t bytes = static_cast<std::size_t>(a.getStride()) * a.getHeight();
    return std::memcmp(a.getBits(), b.getBits(), bytes) == 0;
}

TEST(LayerComposer, RandomStacksComposeAsThePlainDrawsDo) {
    constexpr int kStacks = 150;
    constexpr int kFrames = 6;
    int differing = 0;
    for (unsigned seed = 1; seed <= kStacks; ++seed) {
        FCLayerViewport runs(nullptr, FCString("runs"), 0, 0, kComposerWidth, kComposerHeight);
        FCLayerViewport plain(nullptr, FCString("plain"), 0, 0, kComposerWidth, kComposerHeight);
        plain.setPlainComposition(true);
        RandomStack a(runs, seed);
        RandomStack b(plain, seed);
        a.build();
        b.build();
        for (int frame = 0; frame < kFrames; ++frame) {
            if (frame == 0) {
                runs.invalidateRect(FCRect(0, 0, kComposerWidth, kComposerHeight));
                plain.invalidateRect(FCRect(0, 0, kComposerWidth, kComposerHeight));
            } else {
                a.change();
                b.change();
                a.invalidateSome();
                b.invalidateSome();
            }
            runs.compose(false);
            plain.compose(false);
            if (!sameSurface(runs.getSurface(), plain.getSurface())) {
                ++differing;
                ADD_FAILURE() << "stack " << seed << " frame " << frame;
                break;
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST(LayerComposer, OneLayerAloneOverTheBaseComposesAsThePlainDrawDoes) {
    // One layer of each kind the composer draws itself (an alpha plane at
    // full and at reduced level, opaque, at a level) over the base: the
    // whole view, then a square dirtied.
    struct Kind {
        const char* what;
        bool alpha;
        int level;
    };
    const Kind kinds[] = {{"alpha", true, 16}, {"alpha at level 9", true, 9}, {"opaque", false, 16},
                          {"level 5", false, 5}};
    for (const Kind& kind : kinds) {
        FCLayerViewport runs(nullptr, FCString("runs"), 0, 0, kComposerWidth, kComposerHeight);
        FCLayerViewport plain(nullptr, FCString("plain"), 0, 0, kComposerWidth, kComposerHeight);
        plain.setPlainComposition(true);
        for (FCLayerViewport* viewport : {&runs, &plain}) {
            std::mt19937 random(11);
            viewport->createLayerBase(kComposerWidth, kComposerHeight, 0, 0, -1, -1);
            FCVSurface24& base = *viewport->getBasePicture();
            for (int y = 0; y < kComposerHeight; ++y)
                for (int x = 0; x < kComposerWidth; ++x) *base.pixelAddress(x, y) = static_cast<pf::DWORD>(random());
            // A layer smaller than the view and placed inside it, so that
            // the base shows around it.
            viewport->createLayer(0, 61, 41, 0, 0, 61, 41, 7, 5, 61, 41, 0, 0, -2, kind.level, 0, 0x80);
            FCVSurface24& picture = *viewport->getLayer(0)->getSurface().surface24();
            for (int y = 0; y < 41; ++y)
                for (int x = 0; x < 61; ++x) *picture.pixelAddress(x, y) = static_cast<pf::DWORD>(random());
            if (kind.alpha) {
                picture.createAlpha(0);
                FCVSurface& plane = *picture.getAlphaSurface();
                // Clear, opaque and mixed groups, and a row tail of each.
                for (int y = 0; y < 41; ++y) {
                    for (int x = 0; x < 61; ++x) {
                        const int part = (x / 8 + y / 5) % 3;
                        *plane.pixelAddress(x, y) =
                            part == 0 ? 0 : part == 1 ? 255 : static_cast<pf::BYTE>(random());
                    }
                }
            }
            viewport->getLayer(0)->setVisible(true);
        }
        for (const FCRect& dirty : {FCRect(0, 0, kComposerWidth, kComposerHeight), FCRect(3, 9, 40, 30)}) {
            runs.invalidateRect(dirty);
            plain.invalidateRect(dirty);
            runs.compose(false);
            plain.compose(false);
            EXPECT_TRUE(sameSurface(runs.getSurface(), plain.getSurface())) << kind.what;
        }
    }
}

// A layer of a stack built by buildStack: its picture's size and place,
// level, flags and alpha plane (all values in a pattern, blocks of clear,
// opaque and mixed, or none).
struct StackLayer {
    int width, height, x, y, level, flags;
    enum { AllValues, Blocks, None } alpha;
};

// The base of random pixels over the whole view and the layers in order,
// the same on every viewport.
void buildStack(FCLayerViewport& viewport, int width, int height, const std::vector<StackLayer>& layers) {
    std::mt19937 random(5);
    viewport.createLayerBase(width, height, 0, 0, -1, -1);
    FCVSurface24& base = *viewport.getBasePicture();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) *base.pixelAddress(x, y) = static_cast<pf::DWORD>(random());
    for (int n = 0; n < static_cast<int>(layers.size()); ++n) {
        const StackLayer& l = layers[n];
        viewport.createLayer(n, l.width, l.height, 0, 0, l.width, l.height, l.x, l.y, l.width, l.height, 0, 0, -2,
                             l.level, -1, l.flags);
        UxLayerSurface& surface = viewport.getLayer(n)->getSurface();
        if (FCVSurface* indexes = surface.surface8()) {
            for (int y = 0; y < l.height; ++y)
                for (int x = 0; x < l.width; ++x) *indexes->pixelAddress(x, y) = static_cast<pf::BYTE>(x % 16);
        } else {
            FCVSurface24& picture = *surface.surface24();
            for (int y = 0; y < l.height; ++y)
                for (int x = 0; x < l.width; ++x) *picture.pixelAddress(x, y) = static_cast<pf::DWORD>(random());
            if (l.alpha != StackLayer::None) {
                picture.createAlpha(0);
                FCVSurface& plane = *picture.getAlphaSurface();
                for (int y = 0; y < l.height; ++y) {
                    for (int x = 0; x < l.width; ++x) {
                        const int part = (x / 24 + y / 7) % 3;
                        const int blocks = part == 0 ? 0 : part == 1 ? 255 : static_cast<int>(random() & 0xFF);
                        *plane.pixelAddress(x, y) = static_cast<pf::BYTE>(
                            l.alpha == StackLayer::AllValues ? x * 7 + y + n : blocks);
                    }
                }
            }
        }
        viewport.getLayer(n)->setVisible(true);
    }
}

// The stack composed by runs and by the plain draws over each dirty
// rectangle in turn, byte for byte the same.
void expectComposedAsPlainDraws(int width, int height, const std::vector<StackLayer>& layers,
                                const std::vector<FCRect>& dirties) {
    FCLayerViewport runs(nullptr, FCString("runs"), 0, 0, width, height);
    FCLayerViewport plain(nullptr, FCString("plain"), 0, 0, width, height);
    plain.setPlainComposition(true);
    buildStack(runs, width, height, layers);
    buildStack(plain, width, height, layers);
    for (const FCRect& dirty : dirties) {
        runs.invalidateRect(dirty);
        plain.invalidateRect(dirty);
        runs.compose(false);
        plain.compose(false);
        EXPECT_TRUE(sameSurface(runs.getSurface(), plain.getSurface()))
            << dirty.getLeft() << "," << dirty.getTop() << " " << dirty.getWidth() << "x" << dirty.getHeight();
    }
}

TEST(LayerComposer, AWideViewComposedInSeveralBandsComposesAsThePlainDrawsDo) {
    // A view wide enough that a dirty rectangle across it is composed in
    // several bands of rows: layers of all alpha values (their rows
    // blended whole after a look), one at a reduced level, one of clear,
    // opaque and mixed blocks placed off the corner, an opaque picture
    // without alpha over part of them and an 8-bit layer between them
    // that draws itself.
    constexpr int kWide = 1024;
    constexpr int kTall = 96;
    expectComposedAsPlainDraws(kWide, kTall,
                               {{kWide, kTall, 0, 0, 16, 0x80, StackLayer::AllValues},
                                {kWide, kTall, 0, 0, 9, 0x80, StackLayer::AllValues},
                                {700, 70, 150, 17, 16, 0x80, StackLayer::Blocks},
                                {300, 40, 380, 30, 16, 0, StackLayer::None},
                                {260, 50, 350, 25, 16, 0x80, StackLayer::None},
                                {kWide, kTall, 0, 0, 16, 0x80, StackLayer::AllValues}},
                               {FCRect(0, 0, kWide, kTall), FCRect(10, 5, 1000, 90), FCRect(400, 20, 600, 80),
                                FCRect(0, 31, kWide, 65)});
}

TEST(LayerComposer, LayersOverSpansSharingOneEdgeComposeAsThePlainDrawsDo) {
    // Layers of all alpha values, each row of each one mixed run: the
    // first two start at one column and end at different ones, the third
    // and fourth end at one column and start at different ones, and the
    // fourth to sixth lie over one span, one of them at a reduced level.
    constexpr int kWide = 150;
    constexpr int kTall = 40;
    expectComposedAsPlainDraws(kWide, kTall,
                               {{150, 40, 0, 0, 16, 0x80, StackLayer::AllValues},
                                {101, 33, 0, 3, 16, 0x80, StackLayer::AllValues},
                                {83, 40, 67, 0, 16, 0x80, StackLayer::AllValues},
                                {130, 40, 20, 0, 16, 0x80, StackLayer::AllValues},
                                {130, 40, 20, 0, 9, 0x80, StackLayer::AllValues},
                                {130, 40, 20, 0, 16, 0x80, StackLayer::AllValues}},
                               {FCRect(0, 0, kWide, kTall), FCRect(5, 2, 141, 37)});
}

TEST(LayerComposer, MoreLayersOverOneSpanThanOnePassBlendsComposeAsThePlainDrawsDo) {
    // Eleven layers of all alpha values over one span, more than the
    // composer blends in one pass, two of them at reduced levels, over a
    // wider layer and under one that ends a few columns early.
    constexpr int kWide = 120;
    constexpr int kTall = 24;
    std::vector<StackLayer> layers{{kWide, kTall, 0, 0, 16, 0x80, StackLayer::AllValues}};
    for (int n = 0; n < 11; ++n) {
        const int level = n == 4 ? 11 : n == 9 ? 13 : 16;
        layers.push_back({100, 20, 10, 2, level, 0x80, StackLayer::AllValues});
    }
    layers.push_back({93, 20, 10, 2, 16, 0x80, StackLayer::AllValues});
    expectComposedAsPlainDraws(kWide, kTall, layers, {FCRect(0, 0, kWide, kTall), FCRect(15, 4, 101, 21)});
}

}  // namespace
