// PelorinDialogParam: a dialog the scenario defines (DEFDIALOG) and then
// shows by its id: a background picture on one layer, up to three buttons
// (image strips of three looks) on a select layer, which may be the
// background's own or an empty layer of a given size or a picture of its
// own, and the sounds played as it opens and closes. A button's value is
// both what the dialog answers when it is pressed and the button's select
// id on the select layer. Copyable; two records are equal when their ids
// are.
#pragma once

#include "foundation/FCString.h"

class PelorinDialogParam {
public:
    // The buttons a dialog can have.
    static constexpr int kButtons = 3;

    // Empty strings, then create (-1, 0, -1, -1): not valid.
    PelorinDialogParam();

    // The id, the button count and the sounds (-1: none); the layers and
    // the auto-select button none, every position, size and button value
    // 0. The file names stay.
    void create(int id, int count, int openSound, int closeSound);
    void setBg(int layer, int x, int y, const char* file);
    // An empty select layer of width x height (the select image cleared).
    void setSelect(int layer, int x, int y, int width, int height);
    // A select layer from the file (width and height 0).
    void setSelect(int layer, int x, int y, const char* file);
    // The file form when file is not null, else the size form.
    void setSelect(int layer, int x, int y, int width, int height, const char* file);
    // Button i (0 to 2; others are ignored): its value, place on the select
    // layer and image strip.
    void setSelectItem(int i, int value, int x, int y, const char* file);
    // The button the pointer moves to: i for 0 to 2, else none (-1).
    void setAutoSelectItem(int i);

    bool operator==(const PelorinDialogParam& other) const { return id_ == other.id_; }

    int dialogId() const { return id_; }
    bool isValid() const { return id_ >= 0; }
    int count() const { return count_; }
    // The buttons that are built: the count, at most three.
    int buttons() const;
    int openSound() const { return openSound_; }
    int closeSound() const { return closeSound_; }
    int bgLayer() const { return bgLayer_; }
    int bgX() const { return bgX_; }
    int bgY() const { return bgY_; }
    int selLayer() const { return selLayer_; }
    int selX() const { return selX_; }
    int selY() const { return selY_; }
    int selWidth() const { return selWidth_; }
    int selHeight() const { return selHeight_; }
    // The value of button 0.
    int yesValue() const { return values_[0]; }
    // Button i's value; -1 unless i is below the count and at most 2.
    int getValue(int i) const;
    // Button i's place on the select layer (0 outside 0 to 2).
    int siX(int i) const { return isValidIndex(i) ? x_[i] : 0; }
    int siY(int i) const { return isValidIndex(i) ? y_[i] : 0; }
    // The auto-select button (-1: none).
    int autoValue() const { return autoSelect_; }
    // The file names; null when empty (a button also above 2).
    const char* bgName() const;
    const char* selName() const;
    const char* siName(int i) const;

private:
    static bool isValidIndex(int i) { return i >= 0 && i < kButtons; }

    int id_ = -1;
    int openSound_ = -1;
    int closeSound_ = -1;
    int bgLayer_ = -1;
    int bgX_ = 0;
    int bgY_ = 0;
    FCString bgFile_;
    int selLayer_ = -1;
    int selX_ = 0;
    int selY_ = 0;
    FCString selFile_;
    int selWidth_ = 0;
    int selHeight_ = 0;
    int count_ = 0;
    int autoSelect_ = -1;
    FCString files_[kButtons];
    int values_[kButtons] = {};
    int x_[kButtons] = {};
    int y_[kButtons] = {};
};
