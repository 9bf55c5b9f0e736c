/*
 * Holds one dialog's definition, filled in steps and read back through getters. create resets the
 * numbers, so it has to come before the setters, whose layers and places it would wipe. The button
 * count is kept as given and limited only where it is read.
 */
#include "system/PelorinDialogParam.h"

#include <algorithm>

namespace {

const char* dialogFileName(const FCString& name) { return name.isEmpty() ? nullptr : name.getText(); }

}  // namespace

PelorinDialogParam::PelorinDialogParam() { create(-1, 0, -1, -1); }

void PelorinDialogParam::create(int id, int count, int openSound, int closeSound) {
    id_ = id;
    count_ = count;
    openSound_ = openSound;
    closeSound_ = closeSound;
    bgLayer_ = -1;
    selLayer_ = -1;
    autoSelect_ = -1;
    bgX_ = bgY_ = selX_ = selY_ = selWidth_ = selHeight_ = 0;
    for (int i = 0; i < kButtons; ++i) values_[i] = x_[i] = y_[i] = 0;
}

void PelorinDialogParam::setBg(int layer, int x, int y, const char* file) {
    bgLayer_ = layer;
    bgX_ = x;
    bgY_ = y;
    bgFile_ = file != nullptr ? file : "";
}

// Clearing the file makes selName() null, which tells this form from the file form.
void PelorinDialogParam::setSelect(int layer, int x, int y, int width, int height) {
    selLayer_ = layer;
    selX_ = x;
    selY_ = y;
    selWidth_ = width;
    selHeight_ = height;
    selFile_ = "";
}

void PelorinDialogParam::setSelect(int layer, int x, int y, const char* file) {
    selLayer_ = layer;
    selX_ = x;
    selY_ = y;
    selWidth_ = selHeight_ = 0;
    selFile_ = file != nullptr ? file : "";
}

// Only null picks the size form; an empty name still takes the file form and sets width and height
// to 0.
void PelorinDialogParam::setSelect(int layer, int x, int y, int width, int height, const char* file) {
    if (file != nullptr)
        setSelect(layer, x, y, file);
    else
        setSelect(layer, x, y, width, height);
}

// The index is checked against the three slots, not the count, so buttons may be set beyond it.
void PelorinDialogParam::setSelectItem(int i, int value, int x, int y, const char* file) {
    if (!isValidIndex(i)) return;
    values_[i] = value;
    x_[i] = x;
    y_[i] = y;
    files_[i] = file != nullptr ? file : "";
}

void PelorinDialogParam::setAutoSelectItem(int i) { autoSelect_ = isValidIndex(i) ? i : -1; }

// A count of 5 gives 3, and -1 gives 0.
int PelorinDialogParam::buttons() const { return std::clamp(count_, 0, kButtons); }

// With a count of 2, button 2 answers -1 even when its slot holds a value.
int PelorinDialogParam::getValue(int i) const { return i >= 0 && i < buttons() ? values_[i] : -1; }

const char* PelorinDialogParam::bgName() const { return dialogFileName(bgFile_); }

const char* PelorinDialogParam::selName() const { return dialogFileName(selFile_); }

const char* PelorinDialogParam::siName(int i) const { return isValidIndex(i) ? dialogFileName(files_[i]) : nullptr; }
