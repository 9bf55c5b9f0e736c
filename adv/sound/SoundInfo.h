// SoundInfo: the record of what the adventure system plays (music, the loop
// effect, the environment sound, the four environment voices and a looping
// system effect), kept so that the sound comes back after a movie, the
// system screens or a load. The scene store carries it in a text register
// as "9;entry;...;entry".
//
// A suspension count above 0 makes every record operation do nothing: a
// play operation raises it around its own nested calls, and restart_sound
// raises it while it replays a saved state, so that only the request
// itself is recorded. SoundInfoLock raises it for a scope.
//
// The live record belongs to UxAdvSystem, whose sound lock guards it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "foundation/FCString.h"

class SoundEntry {
public:
    // Flags: bit 0 loops; bits 6 and 7 the file kind of loop effects and
    // environment voices; bits 8 to 10 the kind code.
    static constexpr std::uint32_t kLoop = 0x1;
    static constexpr int kFileKindShift = 6;
    static constexpr std::uint32_t kFileKindMask = 0xC0;
    static constexpr int kExtraCount = 4;

    // Nothing recorded at all: id -1, volumes 214/214.
    SoundEntry() = default;

    // id, volumes and flags; the keys from the text ("." separated numbers,
    // ended by -1 or the text's end; null: none); the extra values cleared.
    void record(int id, int left, int right, std::uint32_t flags, const char* keyText);
    // {-1, 0, 0, 0}, no keys, no extra values.
    void clear();
    // A negative right takes the left.
    void setVolume(int left, int right);
    int fileKind() const { return static_cast<int>((flags & kFileKindMask) >> kFileKindShift); }
    // The keys joined by "." and ended by ".-1"; empty without keys.
    void keyText(FCString& out) const;

    // "1,id,2.left.right,flags,n.key...,4.e0.e1.e2.e3" appended to out.
    void appendText(FCString& out) const;
    // Reads what of the six fields is there; counts that claim more values
    // than the text holds read only those present.
    void readText(const char* text);

    bool operator==(const SoundEntry& other) const = default;

    std::int32_t id = -1;
    std::int32_t left = 214;
    std::int32_t right = 214;
    std::uint32_t flags = 0;
    std::vector<std::int32_t> keys;
    std::array<std::int32_t, kExtraCount> extra{};
};

class SoundInfo {
public:
    static constexpr int kEntries = 9;
    static constexpr int kMusic = 0;
    static constexpr int kLoopEffect = 1;
    static constexpr int kEnv = 2;
    static constexpr int kSystemEffect = 6;
    static constexpr int kEnvVoices = 4;
    // The entries of environment voices 0 to 3.
    static constexpr std::array<int, kEnvVoices> kEnvVoiceEntries{3, 5, 7, 8};
    // Flags recorded per kind (the kind code in bits 8 to 10).
    static constexpr std::uint32_t kMusicFlags = 0x40;
    static constexpr std::uint32_t kMusicParamFlags = 0xB;
    static constexpr std::uint32_t kLoopEffectFlags = 0x101;
    static constexpr std::uint32_t kEnvFlags = 0x200;
    static constexpr std::uint32_t kEnvVoiceFlags = 0x301;
    static constexpr std::uint32_t kSystemEffectFlags = 0x401;
    static constexpr int kFullVolume = 256;

    // The entry index of environment voice n; -1 for n outside 0 to 3.
    static int envVoiceEntry(int n);

    void raise();
    void lower();
    bool isSuspended() const { return suspension_ > 0; }
    int suspension() const { return suspension_; }

    // The entries and effect volumes of other; the suspension count stays.
    void takeRecord(const SoundInfo& other);
    // Every entry cleared, the environment sound's volumes -1 (its type's
    // default).
    void clear();

    // The record operations; nothing while suspended.
    void recordMusic(int id, int left, int right, std::uint32_t paramFlags, int startOffset, int position1,
                     int position2);
    void recordLoopEffect(int id, int left, int right, int kind);
    void recordEnv(int type, int left, int right);
    // id -1 clears the entry; otherwise only a looping effect is recorded.
    void recordSystemEffect(int id, int left, int right, bool loop);
    void recordEnvVoice(int n, int id, int left, int right, int kind, const char* keyText);
    // The entry cleared ({-1, 0, 0, 0}): nothing of that kind plays.
    void recordNone(int entry);
    // The volumes of one entry (a negative right takes the left).
    void recordVolume(int entry, int left, int right);

    // "9" and ";entry" for each entry; out is replaced.
    void toText(FCString& out) const;
    // The entries the text holds, at most nine; others stay as they are.
    void fromText(const char* text);

    SoundEntry& entry(int i) { return entries_.at(static_cast<std::size_t>(i)); }
    const SoundEntry& entry(int i) const { return entries_.at(static_cast<std::size_t>(i)); }

    // The volumes of the last direct effect on effect channels 0 and 1.
    struct Volume {
        std::int32_t left = kFullVolume;
        std::int32_t right = kFullVolume;
        bool operator==(const Volume& other) const = default;
    };
    std::array<Volume, 2> effectVolumes;

    bool operator==(const SoundInfo& other) const = default;

private:
    int suspension_ = 0;
    std::array<SoundEntry, kEntries> entries_;
};

// Raises a record's suspension count for its scope.
class SoundInfoLock {
public:
    explicit SoundInfoLock(SoundInfo& info) : info_(info) { info_.raise(); }
    ~SoundInfoLock() { info_.lower(); }
    SoundInfoLock(const SoundInfoLock&) = delete;
    SoundInfoLock& operator=(const SoundInfoLock&) = delete;

private:
    SoundInfo& info_;
};
