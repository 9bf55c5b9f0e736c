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

// The folder relativeFolder below the configuration folder, made when
// missing (its parents too) and left with the mode 0700, into path; false
// when it cannot be made, is not a folder of the user, or the name holds
// "..".
bool privateUserConfigFolder(const std::string& relativeFolder, std::string& path);

// The text written whole as the file at relativePath below the
// configuration folder (its folder made as privateUserConfigFolder makes
// it): a new file of mode 0600 beside it, renamed over it once written
// and flushed; false, the old file left as it was, on any failure.
bool writePrivateUserConfig(const std::string& relativePath, const std::string& text);
// The file at relativePath below the configuration folder removed; true
// when it is gone (or was never there).
bool removePrivateUserConfig(const std::string& relativePath);

// The value of an environment variable; false, value emptied, when unset.
bool getEnvironmentText(const char* name, std::string& value);

}  // namespace platform
