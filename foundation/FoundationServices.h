// FoundationServices: what the code of foundation/ needs from the folders
// above it. foundation/ includes nothing but platform/, so where it has to
// reach a higher class it declares here the small interface it calls, and
// the higher folder implements it. Nothing here has to be installed: each
// interface is handed in by the caller that has the higher object.
#pragma once

class FoundationServices {
public:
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

    protected:
        ~ProgressSink() = default;
    };
};
