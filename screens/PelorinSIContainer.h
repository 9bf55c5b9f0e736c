// PelorinSIContainer: one item definition of the built-in configuration
// screen's layout: its kind (-1 undefined, 0 a plain picture, 1 panel,
// 2 toggle panel, 3 check box, 4 slider), its picture and place, a
// slider's knob picture (the trim name), the action or value it stands
// for with four parameters, and a list of further values (a slider's
// eleven construction values, or an item's extra values) made on first
// use. A copy copies all of it.
#pragma once

#include <optional>
#include <vector>

#include "foundation/FCRect.h"
#include "foundation/FCString.h"

class PelorinSIContainer {
public:
    static constexpr int kUndefined = -1;
    static constexpr int kParams = 4;

    // Kind, picture, place and action; the trim name emptied.
    void create(int kind, const char* file, int dx, int dy, int action);
    void setAction(int action, int p1, int p2, int p3, int p4);
    void setTrimName(const char* name) { trimName_ = name != nullptr ? name : ""; }
    const FCString& trimName() const { return trimName_; }
    const FCString& fname() const { return file_; }
    int kind() const { return kind_; }
    int dx() const { return dx_; }
    int dy() const { return dy_; }
    int action() const { return action_; }
    int param(int n) const { return n >= 0 && n < kParams ? params_[n] : 0; }
    bool isValid() const { return kind_ != kUndefined; }
    // Valid, with a picture file that exists.
    bool isValidFile() const;
    // (dx, dy) and the size of one look of the picture: a third of its
    // width for a panel, a sixth for a toggle, a quarter for a check box,
    // a quarter of its height for a slider; false when undefined, without
    // a picture file or when it does not load.
    bool getRect(FCRect& out) const;
    // The list made, or emptied when it exists.
    void createList() { list_.emplace(); }
    // Appended; the list made when needed.
    void addList(int value);
    // Null while there is none.
    const std::vector<int>* getList() const { return list_ ? &*list_ : nullptr; }

private:
    int kind_ = kUndefined;
    FCString file_;
    int dx_ = 0;
    int dy_ = 0;
    FCString trimName_;
    int action_ = -1;
    std::optional<std::vector<int>> list_;
    int params_[kParams] = {};
};
