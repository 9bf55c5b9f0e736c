// FoundationServices: what the code of foundation/ needs from the folders
// above it. foundation/ includes nothing but platform/, so where it has to
// reach a higher class it declares here the small interface it calls, and
// the higher folder implements it. An interface is handed in by the caller
// that has the higher object; the dialogs that foundation/ opens by itself
// (the overwrite question of a copy, the progress of the archive builder)
// come through hooks that widgets/ installs (WidgetsStartup). Without them
// no dialog appears: the overwrite question is answered Cancel and the work
// runs without progress.
#pragma once

#include <memory>

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class FCContainerQueryCopy;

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

    // A progress dialog that foundation/ opens and closes by itself.
    class ProgressDialog : public ProgressSink {
    public:
        virtual ~ProgressDialog() = default;
    };

    // The progress parameter record: a template id above 0 asks for a
    // dialog; the message, range and position it starts with; flag bit 0.
    struct ProgressRecord {
        static constexpr pf::DWORD kFlagParam = 0x1;

        pf::LONG templateId = 0;
        FCString message;
        pf::LONG rangeStart = 0;
        pf::LONG position = 0;
        pf::LONG rangeEnd = 100;
        pf::DWORD flags = 0;

        // Stores bit 0 as the inverse of the flag.
        void set(pf::LONG start, pf::LONG pos, pf::LONG end, const char* text, bool flag);
    };

    // What a progress dialog is opened with: the owner's settings (a
    // template of 0 or less asks for none), its caption and message, the
    // number of steps its bar counts, and the creation flag.
    struct ProgressRequest {
        ProgressSettings settings;
        const char* caption = "";
        const char* message = "";
        int steps = 0;
        bool createFlag = false;
    };

    using ProgressFactory = std::unique_ptr<ProgressDialog> (*)(const ProgressRequest& request);
    // The overwrite question of FCFileUty::copy: shows the record, returns
    // the id of the button that closed the dialog.
    using OverwriteQuery = int (*)(FCContainerQueryCopy& record, pf::HWND parent);

    // Installing returns the hook that was there (null: none).
    static ProgressFactory installProgressFactory(ProgressFactory factory);
    static OverwriteQuery installOverwriteQuery(OverwriteQuery query);

    // The open dialog; null when no template is asked for or no factory is
    // installed.
    static std::unique_ptr<ProgressDialog> openProgress(const ProgressRequest& request);
    // IDCANCEL when no question is installed.
    static int queryOverwrite(FCContainerQueryCopy& record, pf::HWND parent);
};
