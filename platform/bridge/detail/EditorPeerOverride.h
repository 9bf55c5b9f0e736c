// For tests: the user whom the editor bridge takes a client of, in place of
// this process's own, so that a test's own connection counts as another
// user's.
#pragma once

namespace platform::detail {

// -1 puts this process's user back.
void setEditorBridgePeerUid(long uid);

}  // namespace platform::detail
