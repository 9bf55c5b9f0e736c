// UxSurfaceCache: pictures loaded once and shared by a caller-chosen id.
// Each id is bound to one kind of object: an 8-bit surface, a 32-bit
// surface, a layer surface handle or a cell animation image. The first
// request of an id loads its picture; later requests of the same kind
// return the same object and count a reference.
//
// References: a loaded object starts at 0; every get or find that returns
// it adds 1 and every release takes 1 away. The object is deleted, and its
// entry removed, when a release takes the count below 0, so an object
// requested once and released once stays loaded, ready for its id again.
//
// The cache has no lock: its owner calls it from one thread at a time.
#pragma once

#include <map>
#include <memory>

#include "platform/kernel/Types.h"

class FCVSurface;
class FCVSurface24;
class UxAnimationSurface;
class UxLayerSurface;

// One cached object and its reference count.
class UxSurfaceCacheEntry {
public:
    // Kinds of object.
    static constexpr int kNone = 0;
    static constexpr int kSurface8 = 1;   // FCVSurface
    static constexpr int kSurface24 = 2;  // FCVSurface24
    static constexpr int kLayer = 3;      // UxLayerSurface
    static constexpr int kAnimation = 4;  // UxAnimationSurface

    // Empty: id −1, no references, kind kNone, no object.
    UxSurfaceCacheEntry();
    // clear.
    virtual ~UxSurfaceCacheEntry();

    UxSurfaceCacheEntry(const UxSurfaceCacheEntry&) = delete;
    UxSurfaceCacheEntry& operator=(const UxSurfaceCacheEntry&) = delete;

    // Deletes the object; back to empty.
    void clear();
    bool isLoaded() const { return object_ != nullptr; }
    // With an object: one reference more, and the object; else null.
    void* acquire();
    // With an object: one reference less; below 0 the entry is cleared.
    void unref();
    // Only while nothing refers to the entry (otherwise nothing changes):
    // clear, make the object of the kind and load the picture into it, then
    // keep the id and kind whether or not an object was made. The object is
    // missing only when memory for it cannot be had, the kind is not 1 to 4,
    // or the kind is 4 and no animation image factory is installed
    // (SurfaceServices); a file that cannot be read still gives an object,
    // without a picture, once FCFile's box has been answered. True when an
    // object is held.
    bool load(int type, int id, const char* path, int cells, pf::LONG key);

    int getId() const { return id_; }
    int getReferences() const { return references_; }
    int getType() const { return type_; }
    void* getObject() const { return object_; }

private:
    int id_ = -1;
    int references_ = 0;
    int type_ = kNone;
    void* object_ = nullptr;
    // How an animation image is freed: it is made in animation/.
    void (*freeAnimation_)(UxAnimationSurface*) = nullptr;
};

class UxSurfaceCache {
public:
    // The kind that find accepts for any entry.
    static constexpr int kAnyType = -1;

    UxSurfaceCache();
    // clearAll.
    ~UxSurfaceCache();

    UxSurfaceCache(const UxSurfaceCache&) = delete;
    UxSurfaceCache& operator=(const UxSurfaceCache&) = delete;

    // The object of the id when its kind is the type (or the type is
    // kAnyType), with one reference more; null otherwise.
    void* find(int id, int type);
    // The object of the id: an entry that exists answers as find with the
    // type, loading nothing; a new id gets an entry loaded with the
    // arguments, and its object with one reference. Null when the kind
    // differs or no object could be made.
    void* get(int type, int id, const char* path, int cells, pf::LONG key);
    // get with kinds 1 to 3 and no cells, or kind 4: the object in out; true
    // when there is one.
    bool getSurface8(FCVSurface*& out, int id, const char* path, pf::LONG key);
    bool getSurface24(FCVSurface24*& out, int id, const char* path, pf::LONG key);
    bool getLayerSurface(UxLayerSurface*& out, int id, const char* path, pf::LONG key);
    bool getAnimationSurface(UxAnimationSurface*& out, int id, const char* path, int cells, pf::LONG key);
    // One reference less for the id's entry; an entry left without an
    // object is removed. Nothing for an id without an entry.
    void release(int id);
    // Deletes every object, whatever its references; the cache is empty.
    void clearAll();

    // The entry of the id, or null.
    const UxSurfaceCacheEntry* entry(int id) const;
    std::size_t size() const { return entries_.size(); }

private:
    std::map<pf::LONG, std::unique_ptr<UxSurfaceCacheEntry>> entries_;
};
