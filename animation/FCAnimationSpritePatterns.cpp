// FCAnimationSprite: the process-wide table of pattern pictures, its lock
// and its user count.
#include <array>
#include <atomic>
#include <memory>
#include <new>

#include "animation/FCAnimationSprite.h"
#include "animation/FCAnimationSpritePatternSurface.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCCriticalSection.h"
#include "foundation/FCLock.h"

namespace {

// The table: its slots under patternLock(), and the number of sprites and
// sprite controls alive.
struct PatternTable {
    // A slot stays null until createSurface first fills its index, and becomes null again when the
    // last user leaves.
    std::array<std::unique_ptr<FCAnimationSpritePatternSurface>, FCAnimationSprite::kPatternCount> slots;
    std::atomic<int> users{0};
};

// The function-local static is built on the first call, so the table is ready whenever it is first
// needed.
PatternTable& patternTable() {
    static PatternTable table;
    return table;
}

bool isPatternIndex(int index) { return index >= 0 && index < FCAnimationSprite::kPatternCount; }

// The slot's surface, made on first use (the caller holds the lock).
FCAnimationSpritePatternSurface& makePatternSurface(int index) {
    auto& slot = patternTable().slots[static_cast<std::size_t>(index)];
    if (!slot) {
        // The nothrow form gives null instead of std::bad_alloc, so that the failure can be
        // reported as NotEnoughMemoryException.
        slot.reset(new (std::nothrow) FCAnimationSpritePatternSurface);
        if (!slot) throw NotEnoughMemoryException("FCAnimationSPrite - createSurface");
    }
    return *slot;
}

// The modes' frames once the picture is in place, then every frame's level.
template <class Source>
void fillPatternSurface(int index, const Source& source, int mode, int a, int b, int key, int level) {
    if (!isPatternIndex(index)) return;
    // Held through the whole load, so that another thread taking this lock cannot meet a new
    // picture with the old frames.
    FCLock hold(FCAnimationSprite::patternLock());
    FCAnimationSpritePatternSurface& pattern = makePatternSurface(index);
    if (mode == FCAnimationSprite::kGridMode) {
        pattern.loadGrid(source, a, b, key);
    } else if (mode == FCAnimationSprite::kListMode) {
        // List mode takes a as the frame count and ignores b; the frames stay empty until
        // setPatternRect gives them rectangles.
        pattern.loadList(source, a, key);
    } else {
        // The slot has been made by now, so an unknown mode still leaves a surface there, its
        // picture and frames untouched.
        return;
    }
    // Has to follow the load, which rebuilds the frames at kOpaque and would overwrite a level set
    // earlier.
    pattern.setLevelAll(level);
}

}  // namespace

FCCriticalSection& FCAnimationSprite::patternLock() {
    static FCCriticalSection lock;
    return lock;
}

void FCAnimationSprite::createSurface(int index, const char* fileName, int mode, int a, int b, int key, int level) {
    fillPatternSurface(index, fileName, mode, a, b, key, level);
}

void FCAnimationSprite::createSurface(int index, const FCVSurface& picture, int mode, int a, int b, int key,
                                      int level) {
    fillPatternSurface(index, picture, mode, a, b, key, level);
}

void FCAnimationSprite::setPatternRect(int index, int frame, int x, int y, int w, int h, int level) {
    // getPatternSurface takes the same lock again on this thread, so the lock must be re-entrant.
    // This outer hold has to last as long as the pointer is used, or releasePatterns could delete
    // the surface in between.
    FCLock hold(patternLock());
    if (FCAnimationSpritePatternSurface* pattern = getPatternSurface(index)) pattern->setInfo(frame, x, y, w, h, level);
}

void FCAnimationSprite::loadPatternAlpha(int index, const char* fileName, int x, int y, int fill) {
    FCLock hold(patternLock());
    if (FCAnimationSpritePatternSurface* pattern = getPatternSurface(index)) {
        pattern->getPicture().loadAlpha(fileName, x, y, fill);
    }
}

void FCAnimationSprite::createPatternAlpha(int index, int key) {
    FCLock hold(patternLock());
    if (FCAnimationSpritePatternSurface* pattern = getPatternSurface(index)) {
        pattern->getPicture().createAlpha(key, false, 0);
    }
}

void FCAnimationSprite::deletePatternAlpha(int index) {
    FCLock hold(patternLock());
    if (FCAnimationSpritePatternSurface* pattern = getPatternSurface(index)) pattern->getPicture().deleteAlpha();
}

// The lock covers only the lookup. A caller that goes on to use the surface must hold
// patternLock() itself for that time.
FCAnimationSpritePatternSurface* FCAnimationSprite::getPatternSurface(int index) {
    if (!isPatternIndex(index)) return nullptr;
    FCLock hold(patternLock());
    return patternTable().slots[static_cast<std::size_t>(index)].get();
}

void FCAnimationSprite::addPatternUser() { patternTable().users.fetch_add(1); }

void FCAnimationSprite::releasePatterns() {
    FCLock hold(patternLock());
    PatternTable& table = patternTable();
    // fetch_sub returns the count before the subtraction, so 1 means the last user has just left.
    // With 3 users it returns 3, the count becomes 2 and the pictures stay.
    if (table.users.fetch_sub(1) != 1) return;
    for (auto& slot : table.slots) slot.reset();
}

int FCAnimationSprite::getPatternUsers() { return patternTable().users.load(); }
