// PelorinLayerState: the layers the system object keeps aside: the pushed
// layers with their places and levels, the layer that follows the cursor
// and the drag states of the script layers 51 to 54 (layer keeping,
// PelorinSystemLayerKeeping.cpp), the layers queued for removal at a
// scene's end (PelorinSystemRemovalQueue.cpp) and the view clip's flags
// (commands/ClipCommands.cpp).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

class PelorinLayerState {
public:
    // One kept layer: viewport layer, screen position, level.
    struct KeptLayer {
        int layer = -1;
        int x = 0;
        int y = 0;
        int level = 0;
    };

    // The pushed layers by viewport layer.
    std::map<int, KeptLayer> pushed;
    // The layer that follows the cursor; -1 none.
    int movingLayer = -1;
    // Per script layer 51 to 54: its drag permission withdrawn.
    bool dragWithdrawn[4] = {};
    std::vector<int> removalQueue;
    std::uint32_t viewClipFlags = 0;
};
