// PelorinCryptKeys: the resource keys a game's scenario defines: a table
// of picture keys by picture id, a table of music keys by track and two
// words common to every music key. Each table exists once defined: made
// whole (every key 0) when a scenario first stores into it.
#pragma once

#include <cstdint>
#include <vector>

class PelorinCryptKeys {
public:
    // The picture ids that have keys, and the music tracks.
    static constexpr int kFirstPicture = 256;
    static constexpr int kLastPicture = 9999;
    static constexpr int kMusicTracks = 100;
    // The entries of the picture table (entry n for id n).
    static constexpr int kPictureEntries = kLastPicture + 1;

    static bool isPictureEntry(int index) { return index >= 0 && index < kPictureEntries; }
    static bool isMusicTrack(int track) { return track >= 0 && track < kMusicTracks; }

    // The table by id (entry n for id n).
    void setPictureKeys(std::vector<std::uint32_t> keys);
    void setMusicKeys(std::vector<std::uint32_t> keys, std::uint32_t common1, std::uint32_t common2);
    void clear();

    // Into the table, made first when there is none: the keys from entry 0
    // on (at most the table's entries), or one entry; an entry outside the
    // table stores nothing and makes no table.
    void storePictureKeys(const std::vector<std::uint32_t>& keys);
    void storePictureKey(int index, std::uint32_t key);
    void storeMusicKeys(const std::vector<std::uint32_t>& keys);
    void storeMusicKey(int track, std::uint32_t key);
    void setMusicCommon(std::uint32_t common1, std::uint32_t common2);

    // The key of a picture id 256 to 9999 that the table holds; 0
    // otherwise.
    std::uint32_t pictureKey(int id) const;
    // The common words and the track's key for a track 0 to 99 that the
    // table holds; false, all three 0, otherwise.
    bool musicKey(int track, std::uint32_t& common1, std::uint32_t& key, std::uint32_t& common2) const;

private:
    std::vector<std::uint32_t> pictureKeys_;
    std::vector<std::uint32_t> musicKeys_;
    std::uint32_t musicCommon_[2] = {};
};
