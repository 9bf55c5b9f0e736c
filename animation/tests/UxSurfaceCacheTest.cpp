// The surface cache with every kind of picture it holds, the animation
// images of this folder among them.
#include "surface/UxSurfaceCache.h"

#include <gtest/gtest.h>

#include "animation/AnimationStartup.h"
#include "animation/UxAnimationSurface.h"
#include "platform/controls/MessageBox.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxLayerSurface.h"

namespace {

using platform::testing::messageBoxScript;
using platform::testing::TempDrive;

constexpr int kSurface8 = UxSurfaceCacheEntry::kSurface8;
constexpr int kSurface24 = UxSurfaceCacheEntry::kSurface24;
constexpr int kLayer = UxSurfaceCacheEntry::kLayer;
constexpr int kAnimation = UxSurfaceCacheEntry::kAnimation;
constexpr const char* kCellsFile = "T:\\cells.bmp";      // 8 × 2, 8 bits
constexpr const char* kDeep = "T:\\deep.bmp";        // 4 × 3, 24 bits
// SetUp writes no such file, so loading it fails and raises a message box.
constexpr const char* kMissing = "T:\\missing.bmp";

// Gives each test an empty cache and two freshly written pictures on a temporary T: drive.
class UxSurfaceCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnimationStartup::install();
        // The third argument is the value of each pixel; EachKindLoadsItsPicture reads a 3 back.
        FCVSurface(8, 2, 3).saveBmp(kCellsFile);
        FCVSurface24(4, 3).saveBmp(kDeep);
    }

    // An absent entry answers -100, so it can't pass for a real count such as the 0 of a resting
    // object or the -1 that removes one.
    int references(int id) const {
        const UxSurfaceCacheEntry* entry = cache_.entry(id);
        return entry ? entry->getReferences() : -100;
    }

    // Declared before the cache, so the drive is constructed first and outlives the pictures
    // loaded from it.
    TempDrive drive_{'T'};
    UxSurfaceCache cache_;
};

// Follows one id through its whole life: each get adds a reference to the same object, and the
// entry goes only when the count drops below 0, not when it reaches 0.
TEST_F(UxSurfaceCacheTest, OnePictureSharedAndCountedPerId) {
    auto* first = static_cast<UxAnimationSurface*>(cache_.get(kAnimation, 7, kCellsFile, 4, 0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(references(7), 1);
    EXPECT_EQ(cache_.get(kAnimation, 7, kCellsFile, 4, 0), first);
    EXPECT_EQ(references(7), 2);

    // The picture was loaded and cut into four cells of its full height.
    EXPECT_EQ(first->getSurface().width(), 8);
    // The argument 4 is a cell count: 8 pixels over 4 cells gives cells 2 wide, so cell 1 spans 2
    // to 4. The bottom of 2 is the picture's height.
    ASSERT_EQ(first->getCellCount(), 4);
    EXPECT_EQ(first->getCell(1).getLeft(), 2);
    EXPECT_EQ(first->getCell(1).getRight(), 4);
    EXPECT_EQ(first->getCell(3).getBottom(), 2);

    // Two releases leave the object loaded and resting at 0; a third frees
    // it and removes the entry.
    cache_.release(7);
    cache_.release(7);
    ASSERT_NE(cache_.entry(7), nullptr);
    EXPECT_TRUE(cache_.entry(7)->isLoaded());
    EXPECT_EQ(references(7), 0);
    // A successful find takes a reference as get does, lifting the count from 0 to 1. That is why
    // two more releases follow: 1 to 0, then 0 to -1, which removes the entry.
    EXPECT_EQ(cache_.find(7, UxSurfaceCache::kAnyType), first) << "ready for its id again";
    cache_.release(7);
    cache_.release(7);
    EXPECT_EQ(cache_.entry(7), nullptr);
    EXPECT_EQ(cache_.size(), 0u);
    cache_.release(7);  // an id without an entry: nothing
}

// The first get fixes the kind of an id. Later requests for another kind fail without touching the
// object, its type or its count.
TEST_F(UxSurfaceCacheTest, AnIdStaysBoundToItsKind) {
    ASSERT_NE(cache_.get(kAnimation, 7, kCellsFile, 4, 0), nullptr);
    // Another kind for the id: null, nothing loaded (a missing file would
    // have raised a box).
    EXPECT_EQ(cache_.get(kSurface8, 7, kMissing, 0, 0), nullptr);
    EXPECT_EQ(cache_.find(7, kSurface8), nullptr);
    EXPECT_EQ(references(7), 1);
    EXPECT_EQ(cache_.entry(7)->getType(), kAnimation);

    EXPECT_NE(cache_.find(7, UxSurfaceCache::kAnyType), nullptr);
    EXPECT_NE(cache_.find(7, kAnimation), nullptr);
    // Only the two finds that matched were counted, 1 + 2 = 3; the failed get and the failed find
    // added nothing.
    EXPECT_EQ(references(7), 3);
    EXPECT_EQ(cache_.find(8, UxSurfaceCache::kAnyType), nullptr);
    EXPECT_EQ(cache_.entry(8), nullptr) << "find makes no entry";
}

// Loads each kind through its typed getter, which returns success and hands the object back
// through the reference argument.
TEST_F(UxSurfaceCacheTest, EachKindLoadsItsPicture) {
    FCVSurface* surface8 = nullptr;
    ASSERT_TRUE(cache_.getSurface8(surface8, 1, kCellsFile, 0));
    EXPECT_EQ(surface8->getWidth(), 8);
    EXPECT_EQ(surface8->getPixel(5, 1), 3);

    FCVSurface24* surface24 = nullptr;
    ASSERT_TRUE(cache_.getSurface24(surface24, 2, kDeep, 0));
    EXPECT_EQ(surface24->getHeight(), 3);

    // A layer surface handle takes its depth from the picture.
    UxLayerSurface* layer = nullptr;
    ASSERT_TRUE(cache_.getLayerSurface(layer, 3, kDeep, 0));
    EXPECT_EQ(layer->getKind(), UxLayerSurface::k32Bit);
    ASSERT_TRUE(cache_.getLayerSurface(layer, 4, kCellsFile, 0));
    EXPECT_EQ(layer->getKind(), UxLayerSurface::k8Bit);

    UxAnimationSurface* cells = nullptr;
    ASSERT_TRUE(cache_.getAnimationSurface(cells, 5, kCellsFile, 2, 0));
    // Two cells over 8 pixels are 4 wide each, so the second one starts at 4.
    EXPECT_EQ(cells->getCell(1).getLeft(), 4);

    // The wrong kind: false and null.
    EXPECT_FALSE(cache_.getSurface24(surface24, 1, kCellsFile, 0));
    EXPECT_EQ(surface24, nullptr);
    // Ids 1 to 5 have one entry each; the refused request added none.
    EXPECT_EQ(cache_.size(), 5u);
}

// A picture that can't be read still yields an object, which is cached and counted like a loaded
// one. Callers therefore can't take a non-null result as proof of a bitmap.
TEST_F(UxSurfaceCacheTest, UnreadablePictureIsCachedEmpty) {
    // The Cancel answer has to be scripted before the load, because the box comes up inside get.
    messageBoxScript().expect(pf::IDCANCEL, "FCFile - open");
    auto* empty = static_cast<UxAnimationSurface*>(cache_.get(kAnimation, 9, kMissing, 4, 0));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getSurface().bits(), nullptr);
    // The second request answers from the cache: no file, no box.
    EXPECT_EQ(cache_.get(kAnimation, 9, kMissing, 4, 0), empty);
    EXPECT_EQ(references(9), 2);

    // Id 10 has no entry yet, so the file is tried again and a second box needs its own answer.
    messageBoxScript().expect(pf::IDCANCEL, "FCFile - open");
    FCVSurface* surface = nullptr;
    ASSERT_TRUE(cache_.getSurface8(surface, 10, kMissing, 0));
    EXPECT_FALSE(surface->hasBitmap());
}

// For kind 5 the cache makes no object, yet get records an entry with that type. Both get and find
// then answer null, even when find accepts any type.
TEST_F(UxSurfaceCacheTest, KindWithoutObjectKeepsItsEntryUntilReleased) {
    EXPECT_EQ(cache_.get(5, 11, kCellsFile, 0, 0), nullptr);
    ASSERT_NE(cache_.entry(11), nullptr);
    EXPECT_FALSE(cache_.entry(11)->isLoaded());
    EXPECT_EQ(cache_.entry(11)->getType(), 5);
    EXPECT_EQ(cache_.get(5, 11, kCellsFile, 0, 0), nullptr);
    EXPECT_EQ(cache_.find(11, UxSurfaceCache::kAnyType), nullptr);
    // One release is enough after two gets, since a get that returns no object leaves no reference
    // to give back.
    cache_.release(11);
    EXPECT_EQ(cache_.entry(11), nullptr);
}

// Id 1 holds two references and the others one each, so none is at rest when clearAll runs.
TEST_F(UxSurfaceCacheTest, ClearAllDeletesWhateverTheReferences) {
    ASSERT_NE(cache_.get(kAnimation, 1, kCellsFile, 4, 0), nullptr);
    ASSERT_NE(cache_.get(kAnimation, 1, kCellsFile, 4, 0), nullptr);
    ASSERT_NE(cache_.get(kSurface24, 2, kDeep, 0, 0), nullptr);
    ASSERT_NE(cache_.get(kLayer, 3, kCellsFile, 0, 0), nullptr);
    cache_.clearAll();  // the leak checker sees every object go
    EXPECT_EQ(cache_.size(), 0u);
    EXPECT_EQ(cache_.find(1, UxSurfaceCache::kAnyType), nullptr);

    // A cache destroyed with pictures in it frees them too.
    UxSurfaceCache other;
    ASSERT_NE(other.get(kSurface8, 1, kCellsFile, 0, 0), nullptr);
}

// Works on an entry without a cache around it. A load fills the entry with a count of 0, acquire
// adds a reference, and unref below 0 empties it.
TEST_F(UxSurfaceCacheTest, EntryReloadsOnlyWhenUnreferenced) {
    UxSurfaceCacheEntry entry;
    EXPECT_EQ(entry.getId(), -1);
    EXPECT_EQ(entry.acquire(), nullptr);
    entry.unref();
    EXPECT_EQ(entry.getReferences(), 0) << "no object, nothing counted";

    ASSERT_TRUE(entry.load(kSurface8, 4, kCellsFile, 0, 0));
    void* first = entry.acquire();
    // The result is true although the request was ignored, so a true from load doesn't mean that
    // the entry now holds the kind or id asked for.
    EXPECT_TRUE(entry.load(kSurface24, 5, kDeep, 0, 0));
    EXPECT_EQ(entry.getObject(), first) << "referenced: nothing changes";
    EXPECT_EQ(entry.getType(), kSurface8);

    // The count falls from 1 to 0. The object stays, but the next load may now replace it.
    entry.unref();
    ASSERT_TRUE(entry.load(kSurface24, 5, kDeep, 0, 0));
    EXPECT_EQ(entry.getType(), kSurface24);
    EXPECT_EQ(entry.getId(), 5);
    EXPECT_EQ(static_cast<FCVSurface24*>(entry.getObject())->getWidth(), 4);

    // The second load left the count at 0, so this single unref takes it to -1 and resets the id
    // and type as well.
    entry.unref();
    EXPECT_FALSE(entry.isLoaded()) << "below 0: cleared";
    EXPECT_EQ(entry.getId(), -1);
    EXPECT_EQ(entry.getType(), UxSurfaceCacheEntry::kNone);
}

}  // namespace
