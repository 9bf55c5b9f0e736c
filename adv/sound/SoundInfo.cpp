/*
 * Keeps nine entries describing the sounds to bring back, and converts them to and from text. The
 * record operations first test the suspension count, then overwrite, clear or adjust one entry;
 * SoundEntry::record is the common path that resets keys and extra values. The text nests three
 * delimiters: semicolons part the entries, commas the fields of an entry, and dots the values of a
 * counted list. Reading is tolerant, so fields or entries that are not there leave the old
 * contents in place.
 */
#include "adv/sound/SoundInfo.h"

#include <climits>
#include <string>
#include <string_view>

namespace {

// The text form: the entries' version, the number of volume values written.
constexpr int kSoundTextVersion = 1;
constexpr int kSoundTextVolumes = 2;
constexpr int kSoundEntryFields = 6;
constexpr std::string_view kSoundBlanks = " \t";
// Newly constructed volumes; cleared volumes.
constexpr std::int32_t kSoundClearedVolume = 0;

// The result is a view into the same characters, so the source text must outlive it and every
// piece split from it.
std::string_view trimSoundField(std::string_view field) {
    const auto first = field.find_first_not_of(kSoundBlanks);
    if (first == std::string_view::npos) return {};
    const auto last = field.find_last_not_of(kSoundBlanks);
    return field.substr(first, last - first + 1);
}

// The text split at the delimiter, each piece trimmed; at most max pieces,
// the last taking the rest.
std::vector<std::string_view> splitSoundText(std::string_view text, char delimiter, std::size_t max) {
    // At least one piece is always returned, even for empty text, which is why callers may read
    // element 0 without a check.
    std::vector<std::string_view> pieces;
    while (pieces.size() + 1 < max) {
        const auto at = text.find(delimiter);
        if (at == std::string_view::npos) break;
        pieces.push_back(trimSoundField(text.substr(0, at)));
        text.remove_prefix(at + 1);
    }
    pieces.push_back(trimSoundField(text));
    return pieces;
}

// Numbers in the strings' forms (decimal, "0x", "0b").
int soundTextInt(std::string_view piece) { return FCString(std::string(piece).c_str()).toInt(); }

std::uint32_t soundTextUnsigned(std::string_view piece) {
    return static_cast<std::uint32_t>(FCString(std::string(piece).c_str()).toULong());
}

// A counted list "n.v1.v2...": the values present, never more than n.
std::vector<std::int32_t> countedSoundValues(std::string_view field, int& count) {
    // The count is handed back as claimed, apart from the values found: "5.7" gives count 5 and
    // the one value 7, and "1.7.9" gives count 1 and drops the 9. A count of 0 or less gives no
    // values.
    const auto pieces = splitSoundText(field, '.', SIZE_MAX);
    count = soundTextInt(pieces[0]);
    std::vector<std::int32_t> values;
    for (std::size_t i = 1; i < pieces.size() && static_cast<int>(i) <= count; ++i)
        values.push_back(soundTextInt(pieces[i]));
    return values;
}

}  // namespace

// ---- SoundEntry ----

void SoundEntry::record(int newId, int newLeft, int newRight, std::uint32_t newFlags, const char* keyText) {
    id = newId;
    left = newLeft;
    right = newRight;
    flags = newFlags;
    // Old keys go even when no key text is given. With "12.7.-1" the keys become 12 and 7; an
    // empty piece ends the list just as -1 does.
    keys.clear();
    if (keyText) {
        for (std::string_view piece : splitSoundText(keyText, '.', SIZE_MAX)) {
            if (piece.empty()) break;
            const int key = soundTextInt(piece);
            if (key == -1) break;
            keys.push_back(key);
        }
    }
    extra.fill(0);
}

void SoundEntry::clear() {
    record(-1, kSoundClearedVolume, kSoundClearedVolume, 0, nullptr);
}

void SoundEntry::setVolume(int newLeft, int newRight) {
    left = newLeft;
    right = newRight < 0 ? newLeft : newRight;
}

void SoundEntry::keyText(FCString& out) const {
    out.clear();
    // Without this return an empty list would come out as a lone "-1". Keys 12 and 7 give
    // "12.7.-1", the form that record parses.
    if (keys.empty()) return;
    for (std::int32_t key : keys) {
        out += static_cast<int>(key);
        out += ".";
    }
    out += "-1";
}

void SoundEntry::appendText(FCString& out) const {
    out += kSoundTextVersion;
    out += ",";
    out += static_cast<int>(id);
    out += ",";
    out += kSoundTextVolumes;
    out += ".";
    out += static_cast<int>(left);
    out += ".";
    out += static_cast<int>(right);
    out += ",";
    out += static_cast<pf::ULONG>(flags);
    out += ",";
    // Here the keys are counted instead of ended by -1: 12 and 7 are written as "2.12.7", and no
    // keys as "0".
    out += static_cast<int>(keys.size());
    for (std::int32_t key : keys) {
        out += ".";
        out += static_cast<int>(key);
    }
    out += ",";
    out += kExtraCount;
    for (std::int32_t value : extra) {
        out += ".";
        out += static_cast<int>(value);
    }
}

void SoundEntry::readText(const char* text) {
    if (!text) return;
    // With the limit of six, further commas stay inside the last field.
    const auto fields = splitSoundText(text, ',', kSoundEntryFields);
    const int version = soundTextInt(fields[0]);
    if (fields.size() > 1) id = soundTextInt(fields[1]);
    if (fields.size() > 2) {
        int count = 0;
        const auto volumes = countedSoundValues(fields[2], count);
        // Full volume stands in for values the field lacks: "1.200" sets left to 200 and right to
        // 256. If the whole field is missing, both volumes stay as they were.
        left = right = SoundInfo::kFullVolume;
        if (!volumes.empty()) left = volumes[0];
        if (volumes.size() > 1) right = volumes[1];
    }
    if (fields.size() > 3) flags = soundTextUnsigned(fields[3]);
    if (fields.size() > 4) {
        int count = 0;
        keys = countedSoundValues(fields[4], count);
    }
    // Entries of version 0 leave the extra values untouched, even if a sixth field is there.
    if (version > 0 && fields.size() > 5) {
        int count = 0;
        const auto values = countedSoundValues(fields[5], count);
        // A short list zeroes the rest, so "2.5.6" gives 5, 6, 0, 0 whatever was stored before.
        if (count < kExtraCount) extra.fill(0);
        for (std::size_t i = 0; i < values.size() && i < extra.size(); ++i) extra[i] = values[i];
    }
}

// ---- SoundInfo ----

int SoundInfo::envVoiceEntry(int n) {
    if (n < 0 || n >= kEnvVoices) return -1;
    return kEnvVoiceEntries[static_cast<std::size_t>(n)];
}

void SoundInfo::raise() {
    if (suspension_ < INT_MAX) ++suspension_;
}

void SoundInfo::lower() {
    // Stopping at 0 keeps a surplus call from making the count negative, which would swallow a
    // later raise.
    if (suspension_ > 0) --suspension_;
}

void SoundInfo::takeRecord(const SoundInfo& other) {
    // The suspension count is left out so that raises already made on this record still pair with
    // their own lower calls.
    entries_ = other.entries_;
    effectVolumes = other.effectVolumes;
}

void SoundInfo::clear() {
    for (SoundEntry& e : entries_) e.clear();
    // Must follow the loop, which sets these volumes to 0.
    entries_[kEnv].left = -1;
    entries_[kEnv].right = -1;
}

void SoundInfo::recordMusic(int id, int left, int right, std::uint32_t paramFlags, int startOffset, int position1,
                            int position2) {
    if (isSuspended()) return;
    SoundEntry& e = entries_[kMusic];
    // Only the parameter bits in 0xB are kept, so the force bit 0x10 is not recorded: 0x11 is
    // stored as 0x40 | 0x1 = 0x41.
    e.record(id, left, right, kMusicFlags | (paramFlags & kMusicParamFlags), nullptr);
    // Set after record, which zeroes the extra values.
    e.extra = {startOffset, position1, position2, 0};
}

void SoundInfo::recordLoopEffect(int id, int left, int right, int kind) {
    if (isSuspended()) return;
    // The mask confines the kind to bits 6 and 7, protecting the kind code above them: kind 2
    // gives 0x80, and the stored flags are 0x181.
    const auto kindBits = (static_cast<std::uint32_t>(kind) << SoundEntry::kFileKindShift) & SoundEntry::kFileKindMask;
    entries_[kLoopEffect].record(id, left, right, kLoopEffectFlags | kindBits, nullptr);
}

void SoundInfo::recordEnv(int type, int left, int right) {
    if (isSuspended()) return;
    entries_[kEnv].record(type, left, right, kEnvFlags, nullptr);
}

void SoundInfo::recordSystemEffect(int id, int left, int right, bool loop) {
    if (isSuspended()) return;
    // An effect that does not loop falls through both branches, so a looping one recorded earlier
    // stays in the entry.
    if (id == -1) {
        entries_[kSystemEffect].clear();
    } else if (loop) {
        entries_[kSystemEffect].record(id, left, right, kSystemEffectFlags, nullptr);
    }
}

void SoundInfo::recordEnvVoice(int n, int id, int left, int right, int kind, const char* keyText) {
    const int index = envVoiceEntry(n);
    // The voice number is translated first because the voices' entries are not adjacent: voice 1
    // is entry 5, not 4.
    if (isSuspended() || index < 0) return;
    const auto kindBits = (static_cast<std::uint32_t>(kind) << SoundEntry::kFileKindShift) & SoundEntry::kFileKindMask;
    entry(index).record(id, left, right, kEnvVoiceFlags | kindBits, keyText);
}

void SoundInfo::recordNone(int index) {
    if (isSuspended() || index < 0 || index >= kEntries) return;
    entry(index).clear();
}

void SoundInfo::recordVolume(int index, int left, int right) {
    if (isSuspended() || index < 0 || index >= kEntries) return;
    entry(index).setVolume(left, right);
}

void SoundInfo::toText(FCString& out) const {
    out.clear();
    out += kEntries;
    for (const SoundEntry& e : entries_) {
        out += ";";
        e.appendText(out);
    }
}

void SoundInfo::fromText(const char* text) {
    if (!text) return;
    const auto pieces = splitSoundText(text, ';', SIZE_MAX);
    const int count = soundTextInt(pieces[0]);
    // Piece 0 is the count, so entry i comes from piece i + 1. The loop ends at the claimed count,
    // the nine entries or the last piece, whichever comes first; "3;a;b" reads two entries. Each
    // piece is copied to a string because a view has no terminating null.
    for (int i = 0; i < count && i < kEntries && static_cast<std::size_t>(i) + 1 < pieces.size(); ++i)
        entry(i).readText(std::string(pieces[static_cast<std::size_t>(i) + 1]).c_str());
}
