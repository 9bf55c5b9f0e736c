// Group windows on an 800 × 600 main view, the scheduler's render thread
// ticking every 20 ms on the fake clock: the free list, the copy that the
// window leaves behind (its pixels against ImageMagick's composite of the
// base, message and name pictures), the copies' ageing and expiry by
// socket, stayIfVisible, clearShadow, a window without base layer, the
// single window's slide (traced tick by tick) and the printing clears that
// fade and release the copies.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinMessageParam.h"
#include "message/tests/CharacterFixture.h"
#include "message/tests/PrintManagerFixture.h"
#include "platform/kernel/Clock.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using message::test::PrintManagerFixture;
using message::test::drivePath;

constexpr int kGroupsBase = 138;
constexpr int kGroupsMessage = 139;
constexpr int kGroupsName = 141;
// The window: the base picture, the message and name pictures at their
// offsets inside it.
constexpr int kGroupsBaseW = 200;
constexpr int kGroupsBaseH = 80;
constexpr int kGroupsMessageDx = 20;
constexpr int kGroupsMessageDy = 20;
constexpr int kGroupsNameDx = 130;
constexpr int kGroupsNameDy = 4;
constexpr int kGroupsBaseX = 100;
constexpr int kGroupsBaseY = 300;
constexpr int kGroupsBaseLevel = 12;
// An effect's time counts from the scheduler's last tick, which may lie
// this much before the call that starts it.
constexpr pf::DWORD kGroupsTickSlack = 40;
// The extension slot of the slide's trace (the scheduler has its own).
constexpr int kGroupsTraceSlot = 1;

// The message layer's left at every tick of the render thread.
struct GroupsSlideTrace {
    std::vector<std::pair<pf::DWORD, int>> lefts;
    static std::uint32_t record(FCLayerViewport* viewport, std::uintptr_t argument) {
        if (!viewport->isLayerInUse(kGroupsMessage)) return 0;
        FCRect place;
        viewport->getLayer(kGroupsMessage)->getRects(nullptr, &place);
        reinterpret_cast<GroupsSlideTrace*>(argument)->lefts.push_back({pf::timeGetTime(), place.getLeft()});
        return 0;
    }
};

class PrintManagerGroups : public PrintManagerFixture {
protected:
    PrintManagerGroups() {
        pf::installFakeClock(1000);
        runInDrive("convert -size 200x80 -seed 3 plasma: -alpha off PNG24:base.png");
        runInDrive("convert -size 120x40 xc:'#00FFFF' +antialias -fill '#C02020' -draw 'rectangle 4,4 50,30' "
                   "-fill '#2040D0' -draw 'circle 85,20 100,20' -alpha off PNG24:message.png");
        runInDrive("convert -size 60x16 xc:'#00FFFF' +antialias -fill '#F0E010' -draw 'rectangle 2,2 40,12' "
                   "-alpha off PNG24:name.png");
        for (const char* part : {"message", "name"})
            runInDrive(std::string("convert ") + part + ".png -transparent '#00FFFF' " + part + "T.png");
        onScenario([&] {
            system_->asyncSubsystem().start(20);
            manager_->createName(FontProperty());
        });
    }
    ~PrintManagerGroups() override {
        onScenario([&] { system_->asyncSubsystem().stop(); });
    }

    scobjLayerViewport& view() { return *system_->view(); }
    // The window of the base picture at (x, y) on the base layer (level
    // kGroupsBaseLevel), the message and name pictures on 8-bit layers of
    // transparent index 0 bound to the manager's areas.
    void makeWindow(int base, int x, int y) {
        view().createLayer(base, kGroupsBaseW, kGroupsBaseH, 0, 0, kGroupsBaseW, kGroupsBaseH, x, y, kGroupsBaseW,
                           kGroupsBaseH, 0, 0, -2, kGroupsBaseLevel, -1, FCLayerViewport::kLayerFullColour);
        view().getLayerSurface(base)->setSurface24(FCVSurface24(drivePath("base.png").c_str()));
        view().showLayer(base, FCLayerViewport::kNoTransition, -1);
        makeTextLayer(kGroupsMessage, "message.png", x + kGroupsMessageDx, y + kGroupsMessageDy);
        manager_->layer(kGroupsMessage, 0, 0, 0, 0, 120, 40);
        fillFromPicture(kGroupsMessage, "message.png");
        makeTextLayer(kGroupsName, "name.png", x + kGroupsNameDx, y + kGroupsNameDy);
        manager_->validName();
        manager_->layerName(kGroupsName, 0, 0, 60, 16);
        fillFromPicture(kGroupsName, "name.png");
    }
    void makeTextLayer(int layer, const std::string& png, int x, int y) {
        const FCVSurface24 picture(drivePath(png).c_str());
        const int w = picture.getWidth();
        const int h = picture.getHeight();
        view().createLayer(layer, w, h, 0, 0, w, h, x, y, w, h, 0, 0, 0, 16, -1, 0);
        view().showLayer(layer, FCLayerViewport::kNoTransition, -1);
    }
    // The picture's colours as indices from 200 on, its key colour as 0.
    void fillFromPicture(int layer, const std::string& png) {
        const FCVSurface24 picture(drivePath(png).c_str());
        FCVSurface& target = *view().getLayerSurface(layer)->surface8();
        std::map<pf::DWORD, int> indices{{0x00FFFF, 0}};
        for (int y = 0; y < picture.getHeight(); ++y) {
            for (int x = 0; x < picture.getWidth(); ++x) {
                const pf::DWORD colour = *picture.pixelAddress(x, y) & 0xFFFFFF;
                auto [it, added] = indices.try_emplace(colour, 200 + static_cast<int>(indices.size()) - 1);
                if (added) {
                    target.setPaletteEntry(it->second, static_cast<int>(colour >> 16),
                                           static_cast<int>((colour >> 8) & 0xFF), static_cast<int>(colour & 0xFF));
                }
                *target.pixelAddress(x, y) = static_cast<pf::BYTE>(it->second);
            }
        }
    }
    // Pixels of the 32-bit layer that differ from the PNG (every pixel
    // when the sizes differ).
    long differingFrom(int layer, const std::string& png) {
        FCLock hold(view().getViewport()->getViewportLock());
        const FCVSurface24 want(drivePath(png).c_str());
        UxLayerSurface* surface = view().getLayerSurface(layer);
        if (surface == nullptr || surface->surface24() == nullptr) return -1;
        const FCVSurface24& got = *surface->surface24();
        if (got.getWidth() != want.getWidth() || got.getHeight() != want.getHeight())
            return static_cast<long>(want.getWidth()) * want.getHeight();
        long count = 0;
        for (int y = 0; y < want.getHeight(); ++y) {
            for (int x = 0; x < want.getWidth(); ++x)
                count += (*got.pixelAddress(x, y) & 0xFFFFFF) != (*want.pixelAddress(x, y) & 0xFFFFFF);
        }
        return count;
    }
    std::pair<int, int> placeOf(int layer) {
        FCRect r;
        view().getLayerRect(r, layer);
        return {r.getLeft(), r.getTop()};
    }
    int priorityOf(int layer) { return view().getViewport()->getLayerPriority(layer); }
    static std::vector<int> listOf(const FCNQue<int>& list) {
        std::vector<int> out;
        FCNListConstIterator<int> it(&list);
        for (const int* v = it.next(); v != nullptr; v = it.next()) out.push_back(*v);
        return out;
    }
    std::vector<int> inUseList() { return listOf(manager_->getViewGroupLayers()); }
    std::vector<int> freeList() { return listOf(manager_->getUnusedGroupLayers()); }
    // Every message's placement in turn, the window alternating between
    // two places so that no copy stands where the next window goes.
    void printAt(int turn, PelorinMessageParam* param) {
        manager_->prePrint(turn % 2 == 0 ? 400 : 300, turn % 2 == 0 ? 100 : 50, false, param);
    }
    std::string composite(bool withName) {
        const std::string out = withName ? "want_name.png" : "want.png";
        runInDrive("convert base.png messageT.png -geometry +" + std::to_string(kGroupsMessageDx) + "+" +
                   std::to_string(kGroupsMessageDy) + " -composite" +
                   (withName ? " nameT.png -geometry +" + std::to_string(kGroupsNameDx) + "+" +
                                   std::to_string(kGroupsNameDy) + " -composite"
                             : std::string()) +
                   " -alpha off PNG24:" + out);
        return out;
    }
};

TEST_F(PrintManagerGroups, EnablingFillsTheFreeListWithRealLayersOnly) {
    onScenario([&] {
        struct Case {
            int count;
            int first;
            std::vector<int> free;
        };
        const Case cases[] = {
            {3, 200, {202, 201, 200}},
            // Only layers 0 to 223 become free.
            {4, 222, {223, 222}},
            {3, -1, {1, 0}},
            {1 << 30, 220, {223, 222, 221, 220}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.first);
            manager_->enableGroupLayer(c.count, c.first, 199);
            EXPECT_TRUE(manager_->isGroup());
            EXPECT_TRUE(manager_->isUseBgBase());
            EXPECT_EQ(freeList(), c.free);
        }
        manager_->enableGroupLayer(0, 200, 199);
        EXPECT_FALSE(manager_->isGroup());
        EXPECT_FALSE(manager_->isUseBgBase());
        EXPECT_TRUE(freeList().empty());
        manager_->enableGroupLayer(2, 10, PelorinPrintManager::kNoBaseLayer);
        EXPECT_TRUE(manager_->isGroup());
        EXPECT_FALSE(manager_->isUseBgBase());
    });
}

TEST_F(PrintManagerGroups, TheCopyIsTheCompositeOfTheWindowAndTheWindowMoves) {
    struct Case {
        bool nameArea;
        int socket;
        bool nameInCopy;
    };
    const Case cases[] = {{true, 0, true}, {false, 0, false}, {true, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.nameArea) + " " + std::to_string(c.socket));
        const std::string want = composite(c.nameInCopy);
        onScenario([&] {
            makeWindow(199, kGroupsBaseX, kGroupsBaseY);
            system_->setPrintSocket(c.socket);
            manager_->enableGroupLayer(3, 200, 199);
            PelorinMessageParam param(0);
            if (c.nameArea) param.useNameArea();
            param.setNewSocketId(c.socket);
            manager_->prePrint(400, 100, false, &param);
            // The first free layer taken from the end: 200, at the base's
            // former place and level, in front of the older copies.
            EXPECT_EQ(inUseList(), std::vector<int>{(c.socket << 16) | 200});
            EXPECT_EQ(freeList(), (std::vector<int>{202, 201}));
            EXPECT_EQ(placeOf(200), std::make_pair(kGroupsBaseX, kGroupsBaseY));
            EXPECT_TRUE(visible(200));
            EXPECT_EQ(level(200), kGroupsBaseLevel);
            EXPECT_EQ(priorityOf(200), 202);
            // The window at (400, 100) with its offsets, at its levels.
            EXPECT_EQ(placeOf(199), std::make_pair(400, 100));
            EXPECT_EQ(placeOf(kGroupsMessage), std::make_pair(400 + kGroupsMessageDx, 100 + kGroupsMessageDy));
            EXPECT_EQ(placeOf(kGroupsName), std::make_pair(400 + kGroupsNameDx, 100 + kGroupsNameDy));
            EXPECT_EQ(level(199), kGroupsBaseLevel);
            EXPECT_EQ(level(kGroupsMessage), 16);
            EXPECT_EQ(level(kGroupsName), 16);
            EXPECT_EQ(differingFrom(200, want), 0);
            // The window's text is gone.
            const FCVSurface& message = *view().getLayerSurface(kGroupsMessage)->surface8();
            EXPECT_EQ(message.getPixel(10, 10), 0);
            manager_->disableGroupLayer();
            EXPECT_FALSE(inUse(200));
        });
    }
}

TEST_F(PrintManagerGroups, CopiesFallBehindAndGoAfterTheSecondFollowingMessage) {
    onScenario([&] {
        makeWindow(kGroupsBase, kGroupsBaseX, kGroupsBaseY);
        manager_->enableGroupLayer(3, 200, kGroupsBase);
        printAt(0, nullptr);
        EXPECT_EQ(inUseList(), std::vector<int>{200});
        printAt(1, nullptr);
        EXPECT_EQ(inUseList(), (std::vector<int>{200, 201}));
        EXPECT_EQ(priorityOf(200), 201);
        EXPECT_EQ(priorityOf(201), 202);
        // The third message's placement removes the first copy; its layer
        // is free again and, last on the free list, takes the new copy.
        printAt(2, nullptr);
        EXPECT_EQ(inUseList(), (std::vector<int>{201, 200}));
        EXPECT_EQ(priorityOf(201), 201);
        EXPECT_EQ(priorityOf(200), 202);
        EXPECT_EQ(placeOf(200), std::make_pair(300, 50));
        EXPECT_EQ(freeList(), std::vector<int>{202});
        // (layer, level) of the copies in use.
        FCNList<UxPairInt> pairs;
        manager_->setGroupLayers(pairs);
        ASSERT_EQ(pairs.getCount(), 2);
        UxPairInt first;
        pairs.getFirst(first);
        EXPECT_EQ(first.getFirst(), 201);
        EXPECT_EQ(first.getSecond(), kGroupsBaseLevel);
    });
}

TEST_F(PrintManagerGroups, CopiesOfTheSameSocketExpire) {
    struct Case {
        const char* what;
        int copySocket;
        int nextSocket;
        int nextX;
        bool expires;
    };
    // The copy stands at (400, 100).
    const Case cases[] = {
        {"socket 0 anywhere", 0, 0, 300, true},
        {"the same socket at the copy's place", 2, 2, 400, true},
        {"the same socket elsewhere", 2, 2, 300, false},
        {"another socket at the copy's place", 2, 3, 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        onScenario([&] {
            makeWindow(kGroupsBase, 400, 100);
            manager_->enableGroupLayer(5, 200, kGroupsBase);
            system_->setPrintSocket(c.copySocket);
            PelorinMessageParam param(0);
            param.setNewSocketId(c.copySocket);
            manager_->prePrint(500, 200, false, &param);
            ASSERT_EQ(inUseList(), std::vector<int>{(c.copySocket << 16) | 200});
            // The owner is already on the next socket: no rebuild.
            system_->setPrintSocket(c.nextSocket);
            param.setNewSocketId(c.nextSocket);
            manager_->prePrint(c.nextX, 100, false, &param);
            // An expired copy's layer takes the new copy at (500, 200).
            EXPECT_EQ(inUseList().size(), c.expires ? 1u : 2u);
            EXPECT_EQ(placeOf(200), c.expires ? std::make_pair(500, 200) : std::make_pair(400, 100));
            manager_->disableGroupLayer();
        });
    }
}

TEST_F(PrintManagerGroups, StayIfVisibleHoldsAWindowOnTheScreenWithCopies) {
    struct Case {
        const char* what;
        int windowX;
        bool withCopy;
        bool moves;
    };
    const Case cases[] = {
        {"on the screen with a copy", 100, true, false},
        {"on the screen without copies", 100, false, false},
        {"parked off the screen with a copy", 800, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        onScenario([&] {
            makeWindow(kGroupsBase, 0, 300);
            manager_->enableGroupLayer(4, 200, kGroupsBase);
            if (c.withCopy) manager_->prePrint(c.windowX, 300, false, nullptr);
            view().moveLayer(kGroupsBase, c.windowX, 300, nullptr);
            view().moveLayer(kGroupsMessage, c.windowX + kGroupsMessageDx, 300 + kGroupsMessageDy, nullptr);
            const std::vector<int> before = inUseList();
            const int priority = c.withCopy ? priorityOf(200) : -1;
            manager_->prePrint(300, 50, true, nullptr);
            EXPECT_EQ(placeOf(kGroupsBase) == std::make_pair(300, 50), c.moves);
            EXPECT_EQ(inUseList().size(), before.size() + (c.moves ? 1 : 0));
            if (c.withCopy && !c.moves) {
                EXPECT_EQ(priorityOf(200), priority);
            }
            manager_->disableGroupLayer();
        });
    }
}

TEST_F(PrintManagerGroups, WithoutAFreeLayerTheWindowStays) {
    onScenario([&] {
        makeWindow(kGroupsBase, kGroupsBaseX, kGroupsBaseY);
        // Three layers from 223: only 223 is a layer.
        manager_->enableGroupLayer(3, 223, kGroupsBase);
        manager_->prePrint(400, 100, false, nullptr);
        EXPECT_EQ(inUseList(), std::vector<int>{223});
        manager_->prePrint(300, 50, false, nullptr);
        EXPECT_EQ(inUseList(), std::vector<int>{223});
        EXPECT_EQ(placeOf(kGroupsBase), std::make_pair(400, 100));
        // The copy expires at the next message and its layer is reused.
        manager_->prePrint(300, 50, false, nullptr);
        EXPECT_EQ(inUseList(), std::vector<int>{223});
        EXPECT_EQ(placeOf(223), std::make_pair(400, 100));
        EXPECT_EQ(placeOf(kGroupsBase), std::make_pair(300, 50));
    });
}

TEST_F(PrintManagerGroups, ClearShadowFadesOneCopyOrReleasesAll) {
    onScenario([&] {
        makeWindow(kGroupsBase, kGroupsBaseX, kGroupsBaseY);
        manager_->enableGroupLayer(4, 200, kGroupsBase);
        for (int turn = 0; turn < 3; ++turn) printAt(turn, nullptr);
        ASSERT_EQ(inUseList(), (std::vector<int>{200, 201, 202}));
        manager_->clearShadow(4, 300);
        EXPECT_EQ(inUseList(), (std::vector<int>{200, 201, 202}));
        const pf::DWORD start = pf::timeGetTime();
        manager_->clearShadow(2, 300);
        EXPECT_GE(pf::timeGetTime() - start, 300 - kGroupsTickSlack);
        // The second oldest faded and released, the oldest put at the end.
        EXPECT_EQ(inUseList(), (std::vector<int>{202, 200}));
        EXPECT_FALSE(inUse(201));
        EXPECT_EQ(freeList(), (std::vector<int>{203, 201}));
        EXPECT_EQ(level(200), kGroupsBaseLevel);
        manager_->clearShadow();
        EXPECT_TRUE(inUseList().empty());
        EXPECT_FALSE(inUse(200));
        EXPECT_FALSE(inUse(202));
        EXPECT_EQ(freeList(), (std::vector<int>{203, 201, 202, 200}));
        // disableGroupLayer releases the copies as well.
        printAt(3, nullptr);
        ASSERT_TRUE(inUse(200));
        manager_->disableGroupLayer();
        EXPECT_FALSE(inUse(200));
        EXPECT_FALSE(manager_->isGroup());
        EXPECT_TRUE(freeList().empty());
    });
}

TEST_F(PrintManagerGroups, WithoutBaseLayerTheWindowOnlyMoves) {
    onScenario([&] {
        makeWindow(kGroupsBase, kGroupsBaseX, kGroupsBaseY);
        manager_->enableGroupLayer(3, 200, PelorinPrintManager::kNoBaseLayer);
        manager_->prePrint(400, 100, false, nullptr);
        EXPECT_EQ(placeOf(kGroupsMessage), std::make_pair(400, 100));
        EXPECT_EQ(placeOf(kGroupsName), std::make_pair(400 + kGroupsNameDx - kGroupsMessageDx,
                                                       100 + kGroupsNameDy - kGroupsMessageDy));
        EXPECT_EQ(placeOf(kGroupsBase), std::make_pair(kGroupsBaseX, kGroupsBaseY));
        EXPECT_TRUE(inUseList().empty());
        EXPECT_EQ(freeList(), (std::vector<int>{202, 201, 200}));
        for (const int layer : {200, 201, 202}) EXPECT_FALSE(inUse(layer));
        EXPECT_EQ(level(kGroupsMessage), 16);
    });
}

TEST_F(PrintManagerGroups, OneGroupLayerSlidesTheWindowWithoutACopy) {
    struct Case {
        int startX;
        bool slides;
    };
    // A window parked at left 20001 is placed at once.
    const Case cases[] = {{kGroupsBaseX, true}, {20001, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startX);
        GroupsSlideTrace trace;
        pf::DWORD elapsed = 0;
        onScenario([&] {
            makeWindow(kGroupsBase, c.startX, kGroupsBaseY);
            manager_->enableGroupLayer(1, 200, kGroupsBase);
            view().getViewport()->setExtensionProc(kGroupsTraceSlot, GroupsSlideTrace::record,
                                                   reinterpret_cast<std::uintptr_t>(&trace));
            const pf::DWORD start = pf::timeGetTime();
            manager_->prePrint(400, 100, false, nullptr);
            elapsed = pf::timeGetTime() - start;
            view().getViewport()->clearExtensionProc(kGroupsTraceSlot);
            EXPECT_TRUE(inUseList().empty());
            EXPECT_FALSE(inUse(200));
            EXPECT_EQ(placeOf(kGroupsBase), std::make_pair(400, 100));
            EXPECT_EQ(placeOf(kGroupsMessage), std::make_pair(400 + kGroupsMessageDx, 100 + kGroupsMessageDy));
            EXPECT_EQ(placeOf(kGroupsName), std::make_pair(400 + kGroupsNameDx, 100 + kGroupsNameDy));
            manager_->disableGroupLayer();
        });
        // The message layer's lefts between its start and its end.
        const int from = c.startX + kGroupsMessageDx;
        const int to = 400 + kGroupsMessageDx;
        int between = 0;
        for (const auto& sample : trace.lefts) between += sample.second != from && sample.second != to;
        if (c.slides) {
            EXPECT_GE(elapsed, 250 - kGroupsTickSlack);
            // Other threads' sleeps move the fake clock on too, so a loaded
            // machine sees few ticks of the slide; one is enough to tell a
            // slide from a jump.
            EXPECT_GE(between, 1);
        } else {
            EXPECT_EQ(between, 0);
        }
    }
}

TEST_F(PrintManagerGroups, ANewSocketRebuildsTheWindow) {
    runInDrive("convert -size 150x60 xc:'#308030' PNG8:socket.png");
    struct Case {
        int count;
        std::vector<int> copies;
        int baseLevel;
    };
    // With one group layer the window is rebuilt where it stands and then
    // slides; with more it is rebuilt at its new place and comes back at
    // its former level.
    const Case cases[] = {{3, {200}, kGroupsBaseLevel}, {1, {}, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        onScenario([&] {
            makeWindow(kGroupsBase, kGroupsBaseX, kGroupsBaseY);
            system_->setPrintSocket(0);
            manager_->enableGroupLayer(c.count, 200, kGroupsBase);
            PelorinMessageParam param(0);
            param.setFrame(0x000000, 16, kGroupsBaseX, kGroupsBaseY, kGroupsBaseW, kGroupsBaseH, kGroupsMessageDx,
                           kGroupsMessageDy, 120, 40, 0, 0, 0, 0);
            param.createSocket(2, drivePath("socket.png").c_str());
            param.setNewSocketWork(2, kGroupsBase, kGroupsMessage, kGroupsName);
            manager_->prePrint(400, 100, false, &param);
            EXPECT_EQ(system_->getPrintSocket(), 2);
            // The copy shows the window of socket 0.
            EXPECT_EQ(inUseList(), c.copies);
            const UxLayerSurface* window = view().getLayerSurface(kGroupsBase);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->width(), 150);
            EXPECT_EQ(placeOf(kGroupsBase), std::make_pair(400, 100));
            EXPECT_EQ(placeOf(kGroupsMessage), std::make_pair(400 + kGroupsMessageDx, 100 + kGroupsMessageDy));
            EXPECT_TRUE(visible(kGroupsBase));
            EXPECT_EQ(level(kGroupsBase), c.baseLevel);
            EXPECT_EQ(level(kGroupsMessage), 16);
            // The same socket again keeps the window's picture.
            ASSERT_NE(window->surface8(), nullptr);
            *window->surface8()->pixelAddress(0, 0) = 7;
            manager_->prePrint(300, 50, false, &param);
            ASSERT_NE(view().getLayerSurface(kGroupsBase), nullptr);
            EXPECT_EQ(view().getLayerSurface(kGroupsBase)->surface8()->getPixel(0, 0), 7);
            manager_->disableGroupLayer();
        });
    }
}

TEST_F(PrintManagerGroups, PrintingClearsFadeAndReleaseTheCopies) {
    onScenario([&] {
        makeWindow(kGroupsBase, kGroupsBaseX, kGroupsBaseY);
        manager_->enableGroupLayer(4, 200, kGroupsBase);
        printAt(0, nullptr);
        printAt(1, nullptr);
        ASSERT_EQ(inUseList(), (std::vector<int>{200, 201}));
        // The show-hide batch hides and shows them.
        UxAsyncSubsystem& scheduler = system_->asyncSubsystem();
        scheduler.initShowHide();
        manager_->setShowHideGroupLayers(false);
        scheduler.execShowHide();
        EXPECT_FALSE(visible(200));
        EXPECT_FALSE(visible(201));
        scheduler.initShowHide();
        manager_->setShowHideGroupLayers(true);
        scheduler.execShowHide();
        EXPECT_TRUE(visible(200));
        EXPECT_TRUE(visible(201));
        // The clear's fade takes the copies to 0 with the window.
        manager_->enterClear(100, false, 5, true);
        scheduler.tmExitFade(5, true, true);
        EXPECT_EQ(level(200), 0);
        EXPECT_EQ(level(201), 0);
        EXPECT_EQ(level(kGroupsMessage), 0);
        manager_->leaveClear(5, true);
        EXPECT_TRUE(inUseList().empty());
        EXPECT_FALSE(inUse(200));
        EXPECT_FALSE(inUse(201));
        EXPECT_EQ(freeList(), (std::vector<int>{203, 202, 200, 201}));
        // The window parked right of the screen, the base at its level.
        EXPECT_EQ(placeOf(kGroupsBase), std::make_pair(800, 0));
        EXPECT_EQ(placeOf(kGroupsMessage), std::make_pair(800 + kGroupsMessageDx, kGroupsMessageDy));
        EXPECT_EQ(level(kGroupsBase), kGroupsBaseLevel);
        // clear2 with the group flag and a time does the same.
        printAt(2, nullptr);
        printAt(3, nullptr);
        ASSERT_EQ(inUseList().size(), 2u);
        manager_->clear2(0x2, 100);
        EXPECT_TRUE(inUseList().empty());
        EXPECT_EQ(freeList().size(), 4u);
    });
}

}  // namespace
