// The sprite manager's id pool: smallest free id first, a full pool gives
// none, released ids come back, and ids taken from several threads at once
// are never handed out twice; its sprites share frame surfaces by id, and
// the last use of a surface frees it.
#include "animation/UxSpriteManager.h"

#include <gtest/gtest.h>

#include "animation/AnimationStartup.h"
#include "animation/UxAnimationSurface.h"
#include "animation/UxSprite.h"
#include "surface/SurfaceServices.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"

#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(UxSpriteManager, PoolHandsOutSmallestFreeIdFirst) {
    UxSpriteManager manager;
    EXPECT_EQ(manager.getPoolSize(), UxSpriteManager::kDefaultPoolSize);
    for (int id = 0; id < 512; ++id) {
        ASSERT_EQ(manager.allocId(), id);
    }
    EXPECT_EQ(manager.allocId(), -1) << "the 513th id";

    manager.releaseId(300);
    manager.releaseId(7);
    manager.releaseId(7);       // an id already free stays once
    manager.releaseId(512);     // outside the pool
    manager.releaseId(-1);
    EXPECT_EQ(manager.allocId(), 7);
    EXPECT_EQ(manager.allocId(), 300);
    EXPECT_EQ(manager.allocId(), -1);

    // setup acts only while every id is free.
    manager.setup(4);
    EXPECT_EQ(manager.getPoolSize(), 512);
    manager.clearIds();
    EXPECT_EQ(manager.getPoolSize(), 0);
    EXPECT_EQ(manager.allocId(), -1);
    manager.setup(4);
    EXPECT_EQ(manager.getPoolSize(), 4);
    EXPECT_EQ(manager.allocId(), 0);
}

TEST(UxSpriteManager, ThreadsNeverShareAnId) {
    UxSpriteManager manager;
    constexpr int kThreads = 4;
    std::vector<std::vector<int>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&manager, &taken, t] {
            for (int round = 0; round < 200; ++round) {
                const int id = manager.allocId();
                if (round % 2 == 0) {
                    manager.releaseId(id);
                } else if (id >= 0) {
                    taken[t].push_back(id);
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::set<int> all;
    size_t count = 0;
    for (const auto& ids : taken) {
        all.insert(ids.begin(), ids.end());
        count += ids.size();
    }
    EXPECT_EQ(all.size(), count) << "an id was handed out twice";
    EXPECT_EQ(count, 400u);
}

TEST(UxSpriteManager, SymbolsOfOneSurfaceIdShareOneCacheEntry) {
    AnimationStartup::install();
    platform::testing::TempDrive drive{'T'};
    FCVSurface(8, 2, 3).saveBmp("T:\\symbol.bmp");
    UxSpriteManager manager;

    EXPECT_FALSE(manager.isSurfaceLoaded(5));
    UxAnimationSurface* first = manager.loadSurface(5, "T:\\symbol.bmp", 4, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(manager.isSurfaceLoaded(5));
    EXPECT_EQ(manager.loadSurface(5, "T:\\other.bmp", 2, 0), first) << "the id, not the file, is the key";
    EXPECT_EQ(first->getCellCount(), 4);
    EXPECT_EQ(manager.getSurfaceUses(5), 2);

    manager.releaseSurface(5);
    EXPECT_EQ(manager.getSurfaceUses(5), 1);
    manager.releaseSurface(5);
    EXPECT_FALSE(manager.isSurfaceLoaded(5)) << "the last use frees the surface";
    EXPECT_EQ(manager.getSurfaceUses(5), -1);
    manager.releaseSurface(5);  // nothing left to give back

    // An id whose surface cannot be made is not kept.
    AnimationStartup::install();
    SurfaceServices::AnimationSurfaceFactory factory = SurfaceServices::installAnimationSurfaceFactory(nullptr);
    EXPECT_EQ(manager.loadSurface(6, "T:\\symbol.bmp", 4, 0), nullptr);
    EXPECT_EQ(manager.getSurfaceUses(6), -1);
    SurfaceServices::installAnimationSurfaceFactory(factory);
    EXPECT_NE(manager.loadSurface(6, "T:\\symbol.bmp", 4, 0), nullptr);
    manager.releaseSurface(6);
}

TEST(UxSpriteManager, SpritesTakeIdsAndShareSurfaces) {
    AnimationStartup::install();
    platform::testing::TempDrive drive{'T'};
    FCVSurface(8, 2, 3).saveBmp("T:\\symbol.bmp");
    UxSpriteManager manager;
    std::vector<std::unique_ptr<UxSprite>> sprites;
    for (int id = 0; id < UxSpriteManager::kDefaultPoolSize; ++id) {
        sprites.emplace_back(manager.newSprite());
        ASSERT_NE(sprites.back(), nullptr);
        ASSERT_EQ(sprites.back()->getId(), id);
    }
    EXPECT_EQ(manager.acquire(), nullptr) << "the 513th sprite";
    sprites[7].reset();
    sprites[300].reset();
    sprites[7].reset(manager.newSprite());
    EXPECT_EQ(sprites[7]->getId(), 7) << "a released id first";

    // Two symbols of one surface id share one cache entry; the last
    // sprite that goes frees it.
    ASSERT_EQ(sprites[0]->load(5, "T:\\symbol.bmp", 4, 0), 0);
    ASSERT_EQ(sprites[1]->load(5, "T:\\other.bmp", 2, 0), 0);
    EXPECT_EQ(sprites[0]->getFrameSurface(), sprites[1]->getFrameSurface());
    EXPECT_EQ(manager.getSurfaceUses(5), 2);
    sprites[0].reset();
    EXPECT_TRUE(manager.isSurfaceLoaded(5));
    manager.release(sprites[1].release());
    EXPECT_FALSE(manager.isSurfaceLoaded(5));
    EXPECT_EQ(manager.getSurfaceUses(5), -1);
    sprites.clear();
    EXPECT_EQ(manager.allocId(), 0);
}

} // namespace
