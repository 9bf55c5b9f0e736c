// SaveViewActions: the actions of a data-driven save or load view's items:
// saving into the clicked slot after the overwrite question (052), editing
// a slot's memo through the host window's text input (053), showing a page
// of slots (054) and sliding from one page of the view to another (099).
// Without a view, or when the slot item p0 is not one of the view's, they
// do nothing and answer 4096. Loading the clicked slot's save (055) keeps
// the view open (4102) unless the load is prepared (4098).
#pragma once

#include "system/SystemServices.h"

class PelorinSelectView;

class SaveViewActions {
public:
    // The row of one of these ids; null for any other id.
    static SystemServices::ActionRow row(int id);

    static int action052(PelorinSystem& system, PelorinActionParams* params);
    static int action053(PelorinSystem& system, PelorinActionParams* params);
    static int action054(PelorinSystem& system, PelorinActionParams* params);
    static int action055(PelorinSystem& system, PelorinActionParams* params);
    static int action099(PelorinSystem& system, PelorinActionParams* params);

    // A move of every layer of the page that the view defines, in the
    // effect slot over the time with the mode, to its place plus (dx, dy);
    // true when at least one was prepared (false for a page that does not
    // exist).
    static bool action099_prepareMove(PelorinSystem& system, PelorinSelectView& view, int page, int dx, int dy,
                                      int slot, int time, int mode);
    // The same layers put at their places plus (dx, dy) at once.
    static bool action099_preparePosition(PelorinSystem& system, PelorinSelectView& view, int page, int dx, int dy);

    // The text cut after `limit` characters, a double-byte character
    // counting once and never split; a limit of 0 or less keeps it whole.
    static FCString cutChars(const char* text, int limit);
};
