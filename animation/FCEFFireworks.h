// FCEFFireworks: one burst of fireworks in a layer. The burst is a set of
// sparks (FCEFFireChip) that fly out from a burst point on ballistic paths,
// optionally turned by the burst's rotation, and leave fading trails. Chip
// groups describe it: each gives a range of the chips their trail length,
// start offset, speed, direction, colour band, shape and fade style, and
// life. A burst can be recorded, so that once all its chips have died it
// fires again at another point (repeat, repeatAt); a new burst can be held
// pending while the current one still burns, and fires once the layer is
// free (launchPending). The generator keeps eight shape sequences for the
// chips of the pattern shape kind, and a built-in palette of 16 colour
// bands for 8-bit layers.
//
// A burst counts as alive only the chips its groups have set up: chips
// outside every group never light and never hold the burst open.
//
// Threads: none of its own; the fireworks effect guards each generator
// with its lock between the scenario thread and the render thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/FCRandom.h"
#include "foundation/FCRect.h"
#include "platform/gdi/Gdi.h"
#include "surface/FCEFFireChip.h"

class FCVSurface;
class UxLayerSurface;

// One chip group: fourteen 32-bit fields in this order.
struct FIREWORKS_DATA {
    std::int32_t first = 0;       // the group's first chip
    std::int32_t count = 0;       // its number of chips
    std::int32_t colour = 0;      // colour band (the low byte of the chip flags)
    std::int32_t life = 0;        // life in steps
    std::int32_t lifeRandom = 0;  // random extra life 0..this (none when 0 or less)
    std::int32_t points = 0;      // trail length
    std::int32_t x0 = 0;          // start offset from the burst point
    std::int32_t y0 = 0;
    float speed = 0.0f;        // start speed
    float speedRandom = 0.0f;  // random extra speed 0..its integer part
    float angle = 0.0f;        // direction in half turns
    float spread = 0.0f;       // random extra direction: spread × r / 4096 half turns
    std::uint32_t flags = 0;   // chip flags; the low byte is replaced by colour
    std::int32_t sequence = 0; // shape sequence 0..7; others none
};

class FCEFFireworks {
public:
    using DP_PREPARE_CHIPS = FIREWORKS_DATA;

    static constexpr int kSequenceCount = 8;
    static constexpr int kSequenceLength = 32;
    // The sound index of a generator that has been given none.
    static constexpr int kNoSound = -2;
    // Both rotation values of a burst that is not turned.
    static constexpr float kNoRotation = 1024.0f;
    // The burst's clock step per animation step.
    static constexpr float kTimeStep = 0.1f;
    // Pi as the bursts turn and aim with it.
    static constexpr double kPi = 3.14159;
    static constexpr int kSpreadSteps = 4096;
    // States.
    static constexpr int kIdle = 0;
    static constexpr int kBurning = 1;
    static constexpr int kBurningLast = 2;

    // No chips, nothing alive, time 0, no groups, no pending burst, sound
    // kNoSound, empty sequences.
    FCEFFireworks();
    virtual ~FCEFFireworks();
    FCEFFireworks(const FCEFFireworks&) = delete;
    FCEFFireworks& operator=(const FCEFFireworks&) = delete;

    // A new burst of chipCount chips (none for 0 or less) at (x, y), turned
    // by angle degrees (0: not turned): the chips made anew when their
    // number changes (NotEnoughMemoryException "FCEFFireworks - create"
    // when they cannot be had), time 0, nothing pending, the recorded
    // groups cleared. The chips stay dark until a group sets them up.
    virtual void create(int chipCount, int x, int y, int angle);
    // Entries 0..255 of the surface's colour table: the built-in palette.
    virtual void setPalette(FCVSurface* surface);
    // setPalette on the 8-bit picture of an 8-bit layer; others left alone.
    virtual void preparePalette(UxLayerSurface* surface);

    // The group's chips set up when first >= 0, count >= 0 and
    // first + count <= the chip count; with record a copy kept for repeats,
    // also when it did not fit.
    void addGroup(const FIREWORKS_DATA& group, bool record);
    // kIdle without live chips, kBurning while chips live, kBurningLast
    // while they live and the generator is retired.
    int state() const;

    // A pending burst being described: kept, its groups emptied.
    void setPending(int count, int x, int y, int angle, int sound);
    void addPendingGroup(const FIREWORKS_DATA& group);
    // The description is complete: the pending burst may fire.
    void endPreparing() { preparing_ = false; }
    // The pending burst fired (create, its sound, its groups recorded) when
    // it is complete and has chips; always false.
    bool launchPending();
    // With recorded groups and nothing alive: a retired generator releases
    // its chips and groups (false); otherwise the groups are set up again
    // from time 0 (true). False, and nothing changed, in every other case.
    bool repeat();
    // repeat from (x, y); the old point kept when nothing fired.
    bool repeatAt(int x, int y);
    // One animation step into the layer's picture: every chip moved to the
    // burst's time, the live ones drawn (the drawn area in getDirty, layer
    // coordinates), those that went dark counted off; time + 0.1.
    void step(UxLayerSurface* surface);

    // Sequence index (0..7, others ignored) from the text's pieces between
    // separators, each read as a number (decimal, 0x hexadecimal, 0b
    // binary), at most 32; no text empties it.
    void setSequence(int index, const char* text, const char* separator);
    void copySequences(const FCEFFireworks& from);

    // The random source of every generator's groups.
    static FCRandom& random();
    // The built-in palette.
    static const pf::RGBQUAD* builtInPalette();

    void setRemove(bool remove) { remove_ = remove; }
    bool isRemove() const { return remove_; }
    int getSound() const { return sound_; }
    void setSound(int sound) { sound_ = sound; }
    float getTime() const { return time_; }
    const FCRect& getDirty() const { return dirty_; }
    bool isPreparing() const { return preparing_; }
    int getPendingCount() const { return pendingCount_; }
    int getChipCount() const { return chipCount_; }
    int getAlive() const { return alive_; }
    int getX() const { return x_; }
    int getY() const { return y_; }
    float getSin() const { return sin_; }
    float getCos() const { return cos_; }
    int getGroupCount() const { return static_cast<int>(groups_.size()); }
    const FCEFFireChip& getChip(int index) const { return chips_[index]; }
    int getSequenceLength(int index) const { return sequenceLength_[index]; }
    const std::uint16_t* getSequence(int index) const { return sequence_[index]; }

private:
    void setupGroup(const FIREWORKS_DATA& group);
    void countAlive();
    void releaseChips();

    int x_ = 0;
    int y_ = 0;
    std::unique_ptr<FCEFFireChip[]> chips_;
    int chipCount_ = 0;
    int alive_ = 0;
    float time_ = 0.0f;
    float sin_ = kNoRotation;
    float cos_ = kNoRotation;
    FCRect dirty_;
    bool remove_ = false;
    std::vector<FIREWORKS_DATA> groups_;
    int sound_ = kNoSound;
    bool preparing_ = false;
    int pendingCount_ = -1;
    int pendingX_ = 0;
    int pendingY_ = 0;
    int pendingAngle_ = 0;
    int pendingSound_ = 0;
    std::vector<FIREWORKS_DATA> pending_;
    int sequenceLength_[kSequenceCount] = {};
    // 16-bit entries as the chips read them (a set bit 15 marks a mask).
    std::uint16_t sequence_[kSequenceCount][kSequenceLength] = {};
};
