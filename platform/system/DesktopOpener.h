// The desktop's opener: an address (a web address or a host file) handed to
// the program the desktop chooses for it, through xdg-open started directly
// with the address as its one word, never through a shell or a command
// line. Every request is recorded (openedAddresses); xdg-open is started
// only when a user can see the desktop (platform/controls/Dialog.h:
// interactiveDisplay) and the opener is not recording only, which the
// tests' main asks for, so that no test ever starts a program.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Records the address and, unless recording only or headless, starts the
// desktop's opener with it. False when the opener could not be started
// (the request is still recorded).
bool openOnDesktop(const std::string& address);

// Only records from now on (true), or starts the opener again; returns the
// setting it replaced.
bool setDesktopOpenerRecordOnly(bool recordOnly);

// The addresses handed to the opener, oldest first; and the record emptied.
std::vector<std::string> openedAddresses();
void clearOpenedAddresses();

}  // namespace platform
