// PelorinResManager: what the player has seen on this installation: a read
// mark per message and how often each picture, scene and sound was shown.
// The marks live in a block of system registers (from the register that
// system register 16 names), so they travel with the system data:
//
//   +0 picture count size, +1 scene count size, +2 sound count size,
//   +3 message words (the marks' byte size / 4),
//   then the picture, scene and sound counts,
//   then the marks as 32-bit words, each the next four bytes of the bit
//   buffer in little-endian order.
//
// A count of 0x7FFFFF00 or more is fixed: never raised nor cleared.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/FCBit.h"

class FCString;
class UxAdvSystem;

class PelorinResManager {
public:
    // The first fixed count.
    static constexpr std::int32_t kFixedCount = 0x7FFFFF00;
    // The largest size of one count array or of the message words that a
    // stored block header may give; a header above it is damaged.
    static constexpr std::int32_t kMaxStoredSize = 0x100000;

    // One message mark, no count arrays.
    PelorinResManager();
    ~PelorinResManager();

    PelorinResManager(const PelorinResManager&) = delete;
    PelorinResManager& operator=(const PelorinResManager&) = delete;

    // Every mark cleared for that many messages (below 1 counts as 1); the
    // count arrays of a number above 0 all zero, the others none.
    void create(int messages, int pictures, int scenes, int sounds);
    // Frees the count arrays; the marks stay.
    void destroy();

    void experienceMessage(int n);
    void clearMessage(int n);
    bool isExperienceMessage(int n) const;
    pf::DWORD messageCount() const { return marks_.getCount(); }
    const FCBit& messageMarks() const { return marks_; }

    void experienceCg(int n) { raise(cg_, n); }
    void experienceScene(int n) { raise(scene_, n); }
    void experienceSound(int n) { raise(sound_, n); }
    void clearCg(int n) { reset(cg_, n); }
    void clearScene(int n) { reset(scene_, n); }
    void clearSound(int n) { reset(sound_, n); }
    bool isExperienceCg(int n) const { return getCountCg(n) > 0; }
    bool isExperienceScene(int n) const { return getCountScene(n) > 0; }
    bool isExperienceSound(int n) const { return getCountSound(n) > 0; }
    int getCountCg(int n) const { return countOf(cg_, n); }
    int getCountScene(int n) const { return countOf(scene_, n); }
    int getCountSound(int n) const { return countOf(sound_, n); }
    int cgSize() const { return cg_.size; }
    int sceneSize() const { return scene_.size; }
    int soundSize() const { return sound_.size; }

    // The length of the register block.
    int getSregNumber() const;
    // Writes the block from system register index on; index ends one past
    // it. flush then writes the system data.
    void save(UxAdvSystem& system, int& index, bool flush) const;
    // Reads the block from system register index on; index ends one past
    // it. A header that cannot be right (a negative or oversized size, a
    // block that leaves the system registers) reads nothing, leaves the
    // manager and index unchanged and gives false. So does a block that
    // holds nothing (no counts and at most one word of marks, none set):
    // the registers a start left that ended before the marks were made,
    // which must not shrink the manager the start created.
    bool load(UxAdvSystem& system, int& index);
    // The sizes as text lines; out emptied first unless append.
    void information(FCString& out, bool append) const;

private:
    struct Counts {
        std::unique_ptr<std::int32_t[]> values;
        std::int32_t size = 0;
    };

    static bool isValid(const Counts& counts, int n) { return n >= 0 && n < counts.size; }
    static void raise(Counts& counts, int n);
    static void reset(Counts& counts, int n);
    static int countOf(const Counts& counts, int n) { return isValid(counts, n) ? counts.values[n] : 0; }
    // Frees the array unless it already has that size; allocates it (all
    // zero) for a size above 0.
    static void resize(Counts& counts, int size);
    int messageWords() const { return static_cast<int>(marks_.getLength() / 4); }
    void loadMarks(const UxAdvSystem& system, int from, int words);
    // The stored block from index, whose header is given, has no counts
    // and no mark set in at most one word.
    static bool holdsNothing(const UxAdvSystem& system, int index, const std::int32_t* header);

    FCBit marks_;
    Counts cg_;
    Counts scene_;
    Counts sound_;
};
