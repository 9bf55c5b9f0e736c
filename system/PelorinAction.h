// PelorinAction: the action an input binding, a control or a screen item
// runs: an action id (-1 none), four values and a text.
#pragma once

#include "foundation/FCString.h"

class PelorinAction {
public:
    static constexpr int kParams = 4;

    // Id -1, the values 0, no text.
    PelorinAction() = default;
    PelorinAction(int id, int p0, int p1, int p2, int p3, const char* text) { set(id, p0, p1, p2, p3, text); }

    // The values stored; a null text, "*" or "NULL" stores no text.
    void set(int id, int p0, int p1, int p2, int p3, const char* text);
    // The id with its parameters read from a text: up to five fields split
    // at the separator (blanks and TABs skipped before each, the fifth
    // taking the rest), p0..p3 the first four as numbers and the text the
    // fifth. A first field that is empty or "*" gives zero parameters and
    // no text, and so does a null text.
    void setFromString(int id, const char* text, const char* separator = ",");
    // Back to id -1, values 0, no text.
    void clear() { set(-1, 0, 0, 0, 0, nullptr); }

    int getId() const { return id_; }
    // Value 0 to 3; 0 for any other index.
    int getParam(int index) const { return index >= 0 && index < kParams ? params_[index] : 0; }
    const FCString& getText() const { return text_; }
    // The text, or null when there is none.
    const char* getStrParam() const { return text_.isEmpty() ? nullptr : text_.getText(); }

    // Same id, values and text.
    bool operator==(const PelorinAction& other) const;
    bool operator!=(const PelorinAction& other) const { return !(*this == other); }

private:
    int id_ = -1;
    int params_[kParams] = {};
    FCString text_;
};
