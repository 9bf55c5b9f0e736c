// A script dialog for tests: two buttons, values 11 and 12, on select
// layer 31 over background 30.
#pragma once

#include "system/PelorinDialogParam.h"

namespace dialog_test {

inline PelorinDialogParam twoButtons(int id) {
    PelorinDialogParam d;
    d.create(id, 2, 5, 6);
    d.setBg(30, 100, 50, "bg.png");
    d.setSelect(31, 120, 80, 200, 40);
    d.setSelectItem(0, 11, 0, 0, "yes.png");
    d.setSelectItem(1, 12, 100, 0, "no.png");
    return d;
}

}  // namespace dialog_test
