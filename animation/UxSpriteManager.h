// UxSpriteManager: the one global sprite manager, which hands out the
// comic-symbol sprites (UxSprite) that layers play and takes them back.
//
// It keeps the pool of sprite ids (smallest free id first) and the cache of
// frame surfaces by surface id, so that the symbols of one picture share
// one surface; the last sprite that gives a surface back frees it.
#pragma once

#include <mutex>
#include <set>

#include "platform/kernel/Types.h"
#include "surface/UxSurfaceCache.h"
#include "viewport/LayerAnimationSources.h"

class UxAnimationSurface;
class UxSprite;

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

    // A new sprite with the smallest free id; null when no id is free or
    // the sprite cannot be had.
    UxSprite* newSprite();

    // The cached frame surface of the surface id, made from the file with
    // the cell count and key on first use; one use more, null when it
    // cannot be had. made tells whether this call made it.
    UxAnimationSurface* loadSurface(int surfaceId, const char* fileName, int cells, pf::LONG key,
                                    bool* made = nullptr);
    // Whether the cache holds a frame surface for the id.
    bool isSurfaceLoaded(int surfaceId);
    // Gives one use of the id's frame surface back; the last use frees it.
    void releaseSurface(int surfaceId);
    // The uses of the id's frame surface; -1 without an entry.
    int getSurfaceUses(int surfaceId);

    // newSprite.
    LayerSprite* acquire() override;
    // Deletes the sprite, which gives its id and surface back.
    void release(LayerSprite* sprite) override;
    // The empty name.
    const char* defaultName() const override;

private:
    // Sprites are made and deleted from several threads: mutex_ guards
    // cache_, poolSize_ and freeIds_. It is never held while a sprite is
    // made or deleted.
    mutable std::mutex mutex_;
    UxSurfaceCache cache_;
    int poolSize_ = 0;
    std::set<int> freeIds_;
};
