// LayoutItem: one picture the layouter places, and the links that make
// other layers follow it. The least record the layouter's dialogs, its
// undo and its text form need; the layouter's editing fills it.
#pragma once

#include <map>

// How far a linked layer moves when the item's layer moves, in 1024ths
// (1024 = the same distance, negative the other way).
struct LayoutLink {
    int layer = -1;  // the linked layer's slot in the main view
    int px = 0;
    int py = 0;
};

struct LayoutItem {
    int lid = -1;     // the script layer id
    int layer = -1;   // the slot in the main view; -1 drawn without a layer of its own
    int x = 0;
    int y = 0;
    int width = 0;    // of the layer surface (0: the game's screen)
    int height = 0;
    int depth = 24;   // 24 or 8 bits
    int alpha = 0;    // 256 or 17 levels, 0 none
    int ratioX = 0;   // the item's own follow ratios (the ratio dialog)
    int ratioY = 0;
    // By the linked item's script layer id.
    std::map<int, LayoutLink> links;

    // The link of that linked layer (its slot in the main view), or null.
    LayoutLink* findLink(int layer);
    // The record written over the link of its layer, or added as the link
    // of the item of script layer id lid.
    void setLink(int lid, const LayoutLink& record);
    // The link of that linked layer removed, when there is one.
    void removeLink(int layer);
};
