// UxSpriteManager: the one global sprite manager, which hands out the
// sprites that layers play and takes them back.
//
// It keeps the pool of sprite ids (smallest free id first). There is no kind
// of sprite to hand out yet: acquire gives null, and a layer adds no sprite
// animation.
#pragma once

#include <mutex>
#include <set>

#include "platform/kernel/Types.h"
#include "surface/UxSurfaceCache.h"
#include "viewport/LayerAnimationSources.h"

class UxAnimationSurface;

class UxSpriteManager : public LayerSpriteManager {
public:
    // The pool size that setup(0) chooses.
    static constexpr int kDefaultPoolSize = 512;

    UxSpriteManager();
    ~UxSpriteManager() override;

    UxSpriteManager(const UxSpriteManager&) = delete;
    UxSpriteManager& operator=(const UxSpriteManager&) = delete;

    // The global instance.
    static UxSpriteManager& instance();

    // Fills the pool with ids 0..count-1 (kDefaultPoolSize when count is 0);
    // acts only while every id of the current pool is free.
    void setup(int count);
    // Empties the pool and sets its size to 0.
    void clearIds();
    // Removes and returns the smallest free id; -1 when none is free.
    int allocId();
    // Gives an id back; ids outside the pool are ignored.
    void releaseId(int id);
    int getPoolSize() const;

    // The cached frame surface of the surface id, made from the file with
    // the cell count and key on first use; one use more, null when it
    // cannot be had.
    UxAnimationSurface* loadSurface(int surfaceId, const char* fileName, int cells, pf::LONG key);
    // Whether the cache holds a frame surface for the id.
    bool isSurfaceLoaded(int surfaceId);
    // Gives one use of the id's frame surface back.
    void releaseSurface(int surfaceId);
    // The uses of the id's frame surface; -1 without an entry.
    int getSurfaceUses(int surfaceId);

    LayerSprite* acquire() override;
    // Deletes the sprite.
    void release(LayerSprite* sprite) override;
    // The empty name.
    const char* defaultName() const override;

private:
    // Sprites are made and deleted from several threads: mutex_ guards
    // cache_, poolSize_ and freeIds_.
    mutable std::mutex mutex_;
    UxSurfaceCache cache_;
    int poolSize_ = 0;
    std::set<int> freeIds_;
};
