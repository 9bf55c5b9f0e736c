/*
 * Hands out sprites with ids from a limited pool, and frame surfaces from a cache in which sprites
 * with the same surface id share one picture. A sprite takes its id when it is made and returns
 * it, with its surface, when it is deleted. One mutex guards both the pool and the cache;
 * newSprite holds no lock itself, because the id methods it calls take it.
 */
#include "animation/UxSpriteManager.h"

#include <new>

#include "animation/UxSprite.h"

UxSpriteManager::UxSpriteManager() { setup(0); }

UxSpriteManager::~UxSpriteManager() { clearIds(); }

UxSpriteManager& UxSpriteManager::instance() {
    static UxSpriteManager manager;
    return manager;
}

void UxSpriteManager::setup(int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Some ids are still out, so the pool stays as it is; renumbering now could hand out an id
    // that a live sprite holds.
    if (static_cast<int>(freeIds_.size()) != poolSize_) {
        return;
    }
    freeIds_.clear();
    poolSize_ = count > 0 ? count : kDefaultPoolSize;
    for (int id = 0; id < poolSize_; ++id) {
        freeIds_.insert(freeIds_.end(), id);
    }
}

void UxSpriteManager::clearIds() {
    std::lock_guard<std::mutex> lock(mutex_);
    freeIds_.clear();
    // With the size at 0, releaseId ignores ids that come back later.
    poolSize_ = 0;
}

int UxSpriteManager::allocId() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (freeIds_.empty()) {
        return -1;
    }
    const int id = *freeIds_.begin();
    freeIds_.erase(freeIds_.begin());
    return id;
}

void UxSpriteManager::releaseId(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Also drops the -1 of a failed allocId.
    if (id >= 0 && id < poolSize_) {
        freeIds_.insert(id);
    }
}

int UxSpriteManager::getPoolSize() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return poolSize_;
}

UxSprite* UxSpriteManager::newSprite() {
    const int id = allocId();
    if (id < 0) return nullptr;
    // A failed allocation gives null instead of throwing, so the id can be put back.
    UxSprite* sprite = new (std::nothrow) UxSprite(*this, id);
    if (sprite == nullptr) releaseId(id);
    return sprite;
}

UxAnimationSurface* UxSpriteManager::loadSurface(int surfaceId, const char* fileName, int cells, pf::LONG key,
                                                 bool* made) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Asked before the load, which may create the entry.
    if (made != nullptr) *made = cache_.entry(surfaceId) == nullptr;
    UxAnimationSurface* surface = nullptr;
    if (cache_.getAnimationSurface(surface, surfaceId, fileName, cells, key)) return surface;
    // An entry that could not be made is not kept, so that the id can be
    // tried again.
    const UxSurfaceCacheEntry* entry = cache_.entry(surfaceId);
    if (entry != nullptr && !entry->isLoaded()) cache_.release(surfaceId);
    return nullptr;
}

bool UxSpriteManager::isSurfaceLoaded(int surfaceId) {
    std::lock_guard<std::mutex> lock(mutex_);
    const UxSurfaceCacheEntry* entry = cache_.entry(surfaceId);
    return entry != nullptr && entry->isLoaded() && entry->getType() == UxSurfaceCacheEntry::kAnimation;
}

void UxSpriteManager::releaseSurface(int surfaceId) {
    std::lock_guard<std::mutex> lock(mutex_);
    cache_.release(surfaceId);
    // The cache keeps an entry whose uses fell to 0 until one release
    // more; no sprite uses it any longer, so it goes now.
    const UxSurfaceCacheEntry* entry = cache_.entry(surfaceId);
    // Looked up anew, as the first release may have removed the entry.
    if (entry != nullptr && entry->getReferences() == 0) cache_.release(surfaceId);
}

int UxSpriteManager::getSurfaceUses(int surfaceId) {
    std::lock_guard<std::mutex> lock(mutex_);
    const UxSurfaceCacheEntry* entry = cache_.entry(surfaceId);
    // -1 means no entry, as distinct from an entry with 0 uses.
    return entry != nullptr ? entry->getReferences() : -1;
}

LayerSprite* UxSpriteManager::acquire() { return newSprite(); }

void UxSpriteManager::release(LayerSprite* sprite) { delete sprite; }

const char* UxSpriteManager::defaultName() const { return ""; }
