/*
 * Turns a settings file's numbered panel lines into entries filed by page, load resetting the set
 * and passing each line found to readEntry.
 */
#include "system/PelorinPanelSet.h"

#include <cstdio>

#include "foundation/UxZpw.h"

void PelorinPanelSet::reset() {
    mode_ = 0;
    layerId_ = -1;
    flags_ = 0;
    activePage_ = -1;
    entries_.clear();
    ownPanels_.clear();
}

void PelorinPanelSet::load(const UxZpw& settings, int mode, int flags) {
    reset();
    int count = 0;
    settings.getInt(count, "NUM_INDEX");
    settings.getInt(layerId_, "LID");
    // The layer id is already read here, so a set without entries can have a layer while its mode
    // and flags stay 0.
    if (count <= 0) return;
    mode_ = mode;
    flags_ = flags;
    for (int i = 0; i < count; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "tn%04d", i);
        FCString text;
        if (settings.get(text, key)) readEntry(text);
    }
}

// The text "2,5,10,20,a,1.7" goes under page 2 as item 5 at (10, 20) with picture "a" and numbers
// 1, 7, 0, 0.
void PelorinPanelSet::readEntry(const FCString& text) {
    FCString fields[8];
    FCString source(text.getText());
    source.split(fields, 8, ",", true, true, " \t");
    Entry entry;
    entry.item = fields[1].toInt();
    entry.x = fields[2].toInt();
    entry.y = fields[3].toInt();
    entry.picture = fields[4];
    FCString numbers[4];
    fields[5].split(numbers, 4, ".", false, true, " \t");
    for (int n = 0; n < 4; ++n) entry.numbers[n] = numbers[n].toInt();
    entry.text = fields[6];
    entry.focusMessage = fields[7];
    entries_.emplace(fields[0].toInt(), entry);
}
