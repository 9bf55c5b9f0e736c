#include "system/PelorinCryptKeys.h"

#include <utility>

void PelorinCryptKeys::setPictureKeys(std::vector<std::uint32_t> keys) { pictureKeys_ = std::move(keys); }

void PelorinCryptKeys::setMusicKeys(std::vector<std::uint32_t> keys, std::uint32_t common1, std::uint32_t common2) {
    musicKeys_ = std::move(keys);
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
    if (id < kFirstPicture || id > kLastPicture || static_cast<std::size_t>(id) >= pictureKeys_.size()) return 0;
    return pictureKeys_[static_cast<std::size_t>(id)];
}

bool PelorinCryptKeys::musicKey(int track, std::uint32_t& common1, std::uint32_t& key, std::uint32_t& common2) const {
    if (track < 0 || track >= kMusicTracks || static_cast<std::size_t>(track) >= musicKeys_.size()) {
        common1 = key = common2 = 0;
        return false;
    }
    common1 = musicCommon_[0];
    key = musicKeys_[static_cast<std::size_t>(track)];
    common2 = musicCommon_[1];
    return true;
}
