// DigitActions: numbers drawn from a picture of digit cells into a layer
// or the view's background (343): the cells of the entries, of an
// expression's digits or of the game's version, in one of three orders.
#pragma once

#include <vector>

#include "foundation/FCString.h"
#include "system/SystemServices.h"

class LocalHolder;

class DigitActions {
public:
    // The row of one of these ids; null for any other id.
    static SystemServices::ActionRow row(int id);

    // The entries of a list: tokens cut at "." and blanks; "$v" (either
    // case) the digits of "APP" of the game folder's "version" (100
    // without it), "$" and an expression the digits of its value, any
    // other token an expression's value.
    static std::vector<int> entries(PelorinSystem& system, const std::string& list, LocalHolder& holder);

    static int action343(PelorinSystem& system, PelorinActionParams* params);
};
