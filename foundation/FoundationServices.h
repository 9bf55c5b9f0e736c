// FoundationServices: what the code of foundation/ needs from the folders
// above it. foundation/ includes nothing but platform/, so where it has to
// reach a higher class it declares here the small interface it calls, and
// the higher folder implements it. Nothing here has to be installed: each
// interface is handed in by the caller that has the higher object.
#pragma once

#include "platform/Types.h"

class FoundationServices {
public:
    // What the owner of a long work asks of its progress dialog
    // (UxArchiveIdFile::setProgress): the parent window, the dialog
    // template (0 or less: no dialog wanted), the dialog item that shows
    // the message, and an owner value of the owner's own.
    struct ProgressSettings {
        pf::HWND parent = nullptr;
        int templateId = 0;
        int messageItem = 0;
        pf::DWORD owner = 0;
    };

    // Where a long file walk shows how far it has come and learns that the
    // user wants it to stop (widgets/UxProgressDialog). A walk given none
    // shows nothing and runs to its end.
    class ProgressSink {
    public:
        // Shows the text (the item about to be handled) and lets the input
        // that is waiting through, so that a stop request can arrive.
        virtual void showStep(const char* text) = 0;
        // True once the user asked to stop.
        virtual bool isCancelled() const = 0;
        // Before a counted work starts: the owner's settings and the number
        // of steps to come. The default takes neither.
        virtual void begin(const ProgressSettings& settings, int steps) {
            (void)settings;
            (void)steps;
        }
        // One step of a counted work is done: moves the bar and lets the
        // waiting input through; true once the user asked to stop. The
        // default only asks.
        virtual bool stepAndPump() { return isCancelled(); }

    protected:
        ~ProgressSink() = default;
    };
};
