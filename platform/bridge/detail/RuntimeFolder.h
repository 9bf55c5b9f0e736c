// Inside the bridge: the user's own folder "vantrel" (0700) under
// $XDG_RUNTIME_DIR, where the bridge's sockets and locks live.
#pragma once

#include <string>

namespace platform::detail {

// Makes the folder when missing. Empty, with the reason in `why`, when
// there is no runtime folder or the folder is not a private folder of
// this user.
std::string runtimeFolder(std::string& why);

// A socket listening at path (inside the runtime folder): a stale socket
// there removed first, the new one non-blocking, closed on exec, 0600, one
// waiting peer; its descriptor goes to listenFd as soon as there is one.
// False with the reason in `why`; `made` tells whether the path then names
// a socket that the caller must remove.
bool listenAtPrivatePath(const std::string& path, int& listenFd, bool& made, std::string& why);

}  // namespace platform::detail
