// PelorinSnapshotSettings: what the system object holds for the player's
// screenshots: where they go, how their files are named, their size and
// fill, which layers they take, the thumbnail flight of a new shot, the
// shutter sound and the result of the last write check of the folder.
// PelorinSystem's ss* members fill and read it.
#pragma once

#include <cstdint>

#include "foundation/FCString.h"

struct PelorinSnapshotSettings {
    // Flag bits.
    static constexpr std::uint32_t kKeepAspectRatio = 0x1;
    static constexpr std::uint32_t kReplaceTokens = 0x40000000;
    static constexpr std::uint32_t kPrepared = 0x80000000;

    // Folder kinds: the given folder as it is (0), the user's pictures (1),
    // the shared pictures (2), the game's user data folder (3), the given
    // folder with its backslash (4).
    static constexpr int kFolderAsGiven = 0;
    static constexpr int kFolderMyPictures = 1;
    static constexpr int kFolderCommonPictures = 2;
    static constexpr int kFolderUserData = 3;
    static constexpr int kFolderGiven = 4;

    // Format 1 is PNG, any other GYU.
    static constexpr int kFormatPng = 1;

    // Results of the write check.
    static constexpr int kWriteUnchecked = -1;
    static constexpr int kWriteOk = 0;
    static constexpr int kWriteNotPrepared = 1;
    static constexpr int kWriteFolderDenied = 2;
    static constexpr int kWriteLowSpace = 3;
    static constexpr int kWriteFileDenied = 4;
    static constexpr int kWriteFileFailed = 8;
    static constexpr int kWriteFolderFailed = 9;
    // Below this many free bytes (20 MiB) the drive is too full for shots.
    static constexpr std::uint64_t kMinFreeBytes = 0x1400000;

    int folderKind = 0;
    FCString subFolder;
    FCString folder;
    FCString pattern;
    int width = 0;
    int height = 0;
    std::uint32_t fillColor = 0;  // COLORREF
    int format = 0;
    int bound = 0;
    std::uint32_t flags = 0;
    int shutterSound = -1;
    int coverLayer = -1;
    int coverX = 0;
    int coverY = 0;
    int coverWidth = 0;
    int coverHeight = 0;
    int coverTime = 300;
    int writeCheck = kWriteUnchecked;
};
