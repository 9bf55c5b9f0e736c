// FCAppWindow: the program's top-level window, which keeps what the
// program was started with: its instance, command line and show command.
#pragma once

#include "foundation/FCString.h"
#include "viewport/FCWindow.h"

class FCAppWindow : public FCWindow {
public:
    FCAppWindow(pf::HINSTANCE instance, const char* commandLine, int showCommand);

    int windowKind() override;        // 3
    const char* className() override; // "FCAppWindow"
    int showCommand() override;       // the show command given

    pf::HINSTANCE getInstance() const { return instance_; }
    const FCString& getCommandLine() const { return commandLine_; }
    int getShowCommand() const { return showCommand_; }

private:
    pf::HINSTANCE instance_;
    FCString commandLine_;
    int showCommand_;
};
