/*
 * Loads pictures on first request, keeps them in a map by id and counts their use. The typed
 * getters call get, which either finds the id's entry or makes one, and the entry's load runs
 * createObject or, for animations, the installed factory. Entries hold their object as an untyped
 * pointer, so the kind stored beside it decides both how the object may be cast and how it is
 * deleted. A release lowers the entry's count, and the map drops the entry once it holds no
 * object.
 */
#include "surface/UxSurfaceCache.h"

#include <new>

#include "foundation/Diagnostic.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/SurfaceServices.h"
#include "surface/UxLayerSurface.h"

namespace {

// Makes an empty object and loads it. A file the user gave up on leaves the
// object without a picture; memory for the object itself that cannot be
// had gives null.
template <class T, class Make, class Load>
T* makeLoaded(Make make, Load load) {
    // Owned here until the last line, so an exception other than the two caught below frees the
    // object on its way out to the caller.
    std::unique_ptr<T> object;
    try {
        object = make();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    try {
        load(*object);
    } catch (const CannotOpenException&) {
        // This is the picture object's own release, called through the arrow; the object itself
        // survives and is still returned. The dot call at the end gives up ownership instead.
        object->release();
    } catch (const CannotReadException&) {
        object->release();
    }
    return object.release();
}

void* createObject(int type, const char* path, pf::LONG key) {
    switch (type) {
    case UxSurfaceCacheEntry::kSurface8:
        return makeLoaded<FCVSurface>([] { return std::make_unique<FCVSurface>(FCVSurface::NoBitmap{}); },
                                      [&](FCVSurface& s) { s.load(path, nullptr, nullptr, key); });
    case UxSurfaceCacheEntry::kSurface24:
        return makeLoaded<FCVSurface24>([] { return std::make_unique<FCVSurface24>(false); },
                                        [&](FCVSurface24& s) { s.load(path, 0, key); });
    case UxSurfaceCacheEntry::kLayer:
        return makeLoaded<UxLayerSurface>([] { return std::make_unique<UxLayerSurface>(); },
                                          [&](UxLayerSurface& s) {
                                              s.load(UxLayerSurface::kAutomatic, path, 0, key, nullptr);
                                          });
    default:
        return nullptr;
    }
}

}  // namespace

// ---- UxSurfaceCacheEntry ----

UxSurfaceCacheEntry::UxSurfaceCacheEntry() = default;

UxSurfaceCacheEntry::~UxSurfaceCacheEntry() { clear(); }

void UxSurfaceCacheEntry::clear() {
    // Deleting through a void pointer would run no destructor, so each kind is cast back to the
    // type it was created as.
    switch (type_) {
    case kSurface8:
        delete static_cast<FCVSurface*>(object_);
        break;
    case kSurface24:
        delete static_cast<FCVSurface24*>(object_);
        break;
    case kLayer:
        delete static_cast<UxLayerSurface*>(object_);
        break;
    case kAnimation:
        if (object_ != nullptr) freeAnimation_(static_cast<UxAnimationSurface*>(object_));
        break;
    default:
        break;
    }
    object_ = nullptr;
    freeAnimation_ = nullptr;
    id_ = -1;
    references_ = 0;
    // With the kind back at kNone a second clear deletes nothing, which the destructor relies on
    // after clearAll.
    type_ = kNone;
}

void* UxSurfaceCacheEntry::acquire() {
    if (object_ == nullptr) return nullptr;
    ++references_;
    return object_;
}

void UxSurfaceCacheEntry::unref() {
    if (object_ == nullptr) return;
    // The test comes after the decrement: two acquires give 2, three unrefs give 1, 0 and -1, and
    // the third deletes the object.
    if (--references_ < 0) clear();
}

bool UxSurfaceCacheEntry::load(int type, int id, const char* path, int cells, pf::LONG key) {
    // Replacing the object now would leave callers with a dangling pointer. At count 0 an object
    // already held is deleted and loaded anew.
    if (references_ != 0) return isLoaded();
    clear();
    if (type == kAnimation) {
        // The animation images come from the factory of animation/; with
        // none installed there is no object.
        SurfaceServices::AnimationSurfacePtr made = SurfaceServices::makeAnimationSurface(path, cells, key);
        // The deleter is kept because the next line takes the object from its smart pointer; clear
        // calls it later.
        freeAnimation_ = made.get_deleter();
        object_ = made.release();
    } else {
        object_ = createObject(type, path, key);
    }
    // The kind is kept with the object, so that clear deletes it as what it is.
    type_ = type;
    id_ = id;
    return isLoaded();
}

// ---- UxSurfaceCache ----

UxSurfaceCache::UxSurfaceCache() = default;

UxSurfaceCache::~UxSurfaceCache() { clearAll(); }

void* UxSurfaceCache::find(int id, int type) {
    const auto it = entries_.find(id);
    if (it == entries_.end()) return nullptr;
    if (type != kAnyType && type != it->second->getType()) return nullptr;
    return it->second->acquire();
}

void* UxSurfaceCache::get(int type, int id, const char* path, int cells, pf::LONG key) {
    const auto it = entries_.find(id);
    // A kind mismatch counts no reference. An entry whose load made no object also answers null,
    // without another try, until release removes it.
    if (it != entries_.end()) return it->second->getType() == type ? it->second->acquire() : nullptr;
    std::unique_ptr<UxSurfaceCacheEntry> entry(new (std::nothrow) UxSurfaceCacheEntry);
    if (!entry) return nullptr;
    // The entry joins the map only after loading, so an exception leaving load destroys it and the
    // id stays unbound.
    entry->load(type, id, path, cells, key);
    // Taken before the move empties the pointer; the entry itself stays at the same address once
    // the map owns it.
    UxSurfaceCacheEntry& held = *entry;
    entries_.emplace(id, std::move(entry));
    return held.acquire();
}

bool UxSurfaceCache::getSurface8(FCVSurface*& out, int id, const char* path, pf::LONG key) {
    // The cast is sound because get returns an object only when the entry's kind equals the one
    // passed.
    out = static_cast<FCVSurface*>(get(UxSurfaceCacheEntry::kSurface8, id, path, 0, key));
    return out != nullptr;
}

bool UxSurfaceCache::getSurface24(FCVSurface24*& out, int id, const char* path, pf::LONG key) {
    out = static_cast<FCVSurface24*>(get(UxSurfaceCacheEntry::kSurface24, id, path, 0, key));
    return out != nullptr;
}

bool UxSurfaceCache::getLayerSurface(UxLayerSurface*& out, int id, const char* path, pf::LONG key) {
    out = static_cast<UxLayerSurface*>(get(UxSurfaceCacheEntry::kLayer, id, path, 0, key));
    return out != nullptr;
}

bool UxSurfaceCache::getAnimationSurface(UxAnimationSurface*& out, int id, const char* path, int cells,
                                         pf::LONG key) {
    out = static_cast<UxAnimationSurface*>(get(UxSurfaceCacheEntry::kAnimation, id, path, cells, key));
    return out != nullptr;
}

void UxSurfaceCache::release(int id) {
    const auto it = entries_.find(id);
    if (it == entries_.end()) return;
    it->second->unref();
    // True after the unref that cleared the entry, and also for an entry that never got an object.
    if (!it->second->isLoaded()) entries_.erase(it);
}

void UxSurfaceCache::clearAll() {
    for (auto& item : entries_) item.second->clear();
    entries_.clear();
}

const UxSurfaceCacheEntry* UxSurfaceCache::entry(int id) const {
    const auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : it->second.get();
}
