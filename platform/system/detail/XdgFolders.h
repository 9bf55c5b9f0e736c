#pragma once

#include <string>

namespace platform {

// An XDG base folder (host path): the variable when it holds an absolute
// path, else homeDefault below the home folder ($HOME, else the user's
// entry in the password file); empty when there is no home folder.
std::string xdgBaseFolder(const char* variable, const char* homeDefault);

}  // namespace platform
