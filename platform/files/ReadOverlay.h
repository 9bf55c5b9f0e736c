// The read overlay: files of chosen folders below a base folder are looked
// for first in an overlay folder, for reads only. A game's downloaded
// patches lie in such a folder, and its resources open from there before
// the game's own copies.
//
// Only names that resolve below the base and begin with one of the listed
// subfolders take part, made full first (so ".." cannot climb out of the
// base); an overlay file must be a plain file that, links followed, still
// lies inside the overlay folder. Writes, creations and every other path
// never see the overlay.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/Types.h"

namespace platform {

// base and overlay are folder paths (made full now); subfolders are the
// first components (such as "res") under which the overlay applies.
// Replaces an earlier overlay. False, and no overlay, when a folder cannot
// be mapped or the list is empty.
bool setReadOverlay(const char* base, const char* overlay, const std::vector<std::string>& subfolders);
void clearReadOverlay();

}  // namespace platform
