// Inside the bridge: the user's own folder "vantrel" (0700) under
// $XDG_RUNTIME_DIR, where the bridge's sockets and locks live.
#pragma once

#include <string>

namespace platform::detail {

// Makes the folder when missing. Empty, with the reason in `why`, when
// there is no runtime folder or the folder is not a private folder of
// this user.
std::string runtimeFolder(std::string& why);

}  // namespace platform::detail
