// The overwrite question of a file copy (FCFileUty::copy): dialog template
// 901 shows the destination (item 1002) and the source (item 1007) and
// offers always replace (1004), replace older (1005) and never replace
// (1006), with the check box 1003 "do not ask again". OK writes the choice
// back into the record's flags; OK, Cancel and the button 1008 close the
// dialog with their ids. WidgetsStartup installs it for foundation/.
#pragma once

#include "foundation/FCContainerQueryCopy.h"
#include "platform/kernel/Types.h"

class OverwriteQuery {
public:
    static constexpr int kTemplate = 901;
    static constexpr int kDestinationItem = 1002;
    static constexpr int kDoNotAskItem = 1003;
    static constexpr int kAlwaysItem = 1004;
    static constexpr int kOlderItem = 1005;
    static constexpr int kNeverItem = 1006;
    static constexpr int kSourceItem = 1007;
    static constexpr int kOtherButton = 1008;

    // Shows the dialog for the record; the id of the button that closed it.
    static int ask(FCContainerQueryCopy& record, pf::HWND parent);
};
