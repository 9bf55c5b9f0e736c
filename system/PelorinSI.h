// PelorinSI: one set of select items of a built-in configuration page: the
// widget kind (1 to 4), the value and layer it stands for, the widget it
// owns, its select id, the action and its four parameters, the ids of the
// group's members and a text with two values of its own.
#pragma once

#include <memory>

#include "foundation/FCNList.h"
#include "foundation/FCString.h"
#include "viewport/FCLayerSelectItem.h"

class FCLayerViewport;

class PelorinSI {
public:
    PelorinSI() = default;
    // The widget goes first (it leaves its layer), then the text and the
    // member list.
    ~PelorinSI();
    PelorinSI(const PelorinSI&) = delete;
    PelorinSI& operator=(const PelorinSI&) = delete;

    // Lists find a set by its identity.
    bool operator==(const PelorinSI& other) const { return this == &other; }

    // Each id of 0 or more that is not yet a member becomes one.
    void addMembers(int a, int b, int c, int d, int e, int f);
    void setAction(int id, int p1, int p2, int p3, int p4);
    // The group's text and its two values, its layer and its select id.
    void setText(const char* text, int first, int second, int layer, int id);
    // The owned widget deleted (it leaves its layer), whatever the kind;
    // a kind other than 1 to 4 is also reported to the debugger. The set
    // is left without widget and with kind -1.
    void destroyItem();
    // The kinds updateGroup shows: select items, a toggle panel.
    static constexpr int kKindItems = 1;
    static constexpr int kKindToggle = 2;
    // The group's choice shown: select items (kind 1) on its layer, the
    // member equal to the value disabled (chosen), the others enabled; a
    // toggle panel (kind 2) on for the value, off otherwise. Other kinds
    // show nothing.
    void updateGroup(FCLayerViewport& viewport) const;

    int kind = -1;
    int value = -1;
    int layer = -1;
    std::unique_ptr<FCLayerSelectItem> widget;
    int id = -1;
    int action = 0;
    int params[4] = {};
    FCNList<int> members;
    FCString text;
    int textValues[2] = {};
};
