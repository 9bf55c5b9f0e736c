/*
 * Holds the picture keys and the music keys in two tables, with two common music values beside
 * them. The set functions for keys replace a whole table with a list of whatever length, while the
 * store functions first bring it to full size and then overwrite entries, keeping the others. A
 * table may therefore be empty or short, and the lookups test its real size as well as the index
 * range.
 */
#include "system/PelorinCryptKeys.h"

#include <algorithm>
#include <utility>

void PelorinCryptKeys::setPictureKeys(std::vector<std::uint32_t> keys) { pictureKeys_ = std::move(keys); }

void PelorinCryptKeys::setMusicKeys(std::vector<std::uint32_t> keys, std::uint32_t common1, std::uint32_t common2) {
    musicKeys_ = std::move(keys);
    musicCommon_[0] = common1;
    musicCommon_[1] = common2;
}

namespace {

// The table made whole (every key 0) when it is smaller, then the keys
// from entry 0 on, as many as it holds.
void cryptKeysStore(std::vector<std::uint32_t>& table, std::size_t entries, const std::vector<std::uint32_t>& keys) {
    if (table.size() < entries) table.resize(entries, 0);
    // Surplus keys are dropped and entries past the given keys stay: {7, 8} stored over {1, 2, 3}
    // leaves {7, 8, 3}.
    std::copy_n(keys.begin(), std::min(keys.size(), entries), table.begin());
}

}  // namespace

void PelorinCryptKeys::storePictureKeys(const std::vector<std::uint32_t>& keys) {
    cryptKeysStore(pictureKeys_, kPictureEntries, keys);
}

void PelorinCryptKeys::storePictureKey(int index, std::uint32_t key) {
    if (!isPictureEntry(index)) return;
    // The empty list copies nothing; the call only makes sure the entry exists before it is
    // written.
    cryptKeysStore(pictureKeys_, kPictureEntries, {});
    pictureKeys_[static_cast<std::size_t>(index)] = key;
}

void PelorinCryptKeys::storeMusicKeys(const std::vector<std::uint32_t>& keys) {
    cryptKeysStore(musicKeys_, kMusicTracks, keys);
}

void PelorinCryptKeys::storeMusicKey(int track, std::uint32_t key) {
    if (!isMusicTrack(track)) return;
    cryptKeysStore(musicKeys_, kMusicTracks, {});
    musicKeys_[static_cast<std::size_t>(track)] = key;
}

void PelorinCryptKeys::setMusicCommon(std::uint32_t common1, std::uint32_t common2) {
    musicCommon_[0] = common1;
    musicCommon_[1] = common2;
}

void PelorinCryptKeys::clear() {
    pictureKeys_.clear();
    musicKeys_.clear();
    musicCommon_[0] = 0;
    musicCommon_[1] = 0;
}

std::uint32_t PelorinCryptKeys::pictureKey(int id) const {
    // A result of 0 can mean no entry or a stored key of 0; the caller cannot tell them apart.
    if (id < kFirstPicture || id > kLastPicture || static_cast<std::size_t>(id) >= pictureKeys_.size()) return 0;
    return pictureKeys_[static_cast<std::size_t>(id)];
}

bool PelorinCryptKeys::musicKey(int track, std::uint32_t& common1, std::uint32_t& key, std::uint32_t& common2) const {
    if (track < 0 || track >= kMusicTracks || static_cast<std::size_t>(track) >= musicKeys_.size()) {
        // Without an entry the common values are withheld too. A stored key of 0 still returns
        // true, so the result, not the key, tells whether there is an entry.
        common1 = key = common2 = 0;
        return false;
    }
    common1 = musicCommon_[0];
    key = musicKeys_[static_cast<std::size_t>(track)];
    common2 = musicCommon_[1];
    return true;
}
