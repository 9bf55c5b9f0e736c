// The user's own configuration that a game keeps outside its data: files
// below $XDG_CONFIG_HOME/vantrel (~/.config/vantrel when unset) that only
// the user may read, and environment variables.
#pragma once

#include <string>

namespace platform {

// The whole text of the file at relativePath below the configuration
// folder, read only when it is a regular file (not a link) that the user
// owns and that neither group nor others may read or write (0600, 0400).
// False, text emptied, otherwise; a path with ".." never reads.
bool readPrivateUserConfig(const std::string& relativePath, std::string& text);

// The value of an environment variable; false, value emptied, when unset.
bool getEnvironmentText(const char* name, std::string& value);

}  // namespace platform
