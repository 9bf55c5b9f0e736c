// PelorinPanelSet: the pages of picture panels that a game's settings file
// describes: the script layer the panels lie on, the set's mode and flags,
// the page shown (-1 none) and the panel entries by page, several to a
// page, in the file's order within a page.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "foundation/FCString.h"
#include "system/SystemServices.h"

class UxZpw;

class PelorinPanelSet {
public:
    struct Entry {
        int item = 0;
        int x = 0;
        int y = 0;
        FCString picture;
        // Up to four numbers, the missing ones 0.
        int numbers[4] = {};
        FCString text;
        FCString focusMessage;
    };
    using Entries = std::multimap<int, Entry>;

    // Mode 0, no layer, flags 0, no page shown, no entries, no panels.
    void reset();
    // Resets the set, then reads "LID" and the "NUM_INDEX" entries "tn0000"
    // and on (a missing one is skipped); with at least one entry counted
    // the mode and flags are kept.
    void load(const UxZpw& settings, int mode, int flags);

    int mode() const { return mode_; }
    int layerId() const { return layerId_; }
    int flags() const { return flags_; }
    int activePage() const { return activePage_; }
    void setActivePage(int page) { activePage_ = page; }
    const Entries& entries() const { return entries_; }
    // The panels of the page shown when no select-item group took them:
    // owned here until the page is taken down or the set reset (each
    // container deleted takes its widget off its layer).
    std::vector<std::unique_ptr<SystemServices::SelectItem>>& ownPanels() { return ownPanels_; }

private:
    void readEntry(const FCString& text);

    int mode_ = 0;
    int layerId_ = -1;
    int flags_ = 0;
    int activePage_ = -1;
    Entries entries_;
    std::vector<std::unique_ptr<SystemServices::SelectItem>> ownPanels_;
};
