// PelorinClipboardCommand: a command line for the partner editor, put on
// the clipboard in the editor's private format "PELORIN_JMX". The format
// is registered by the first object made and kept for the rest of the run.
#pragma once

#include "foundation/FCString.h"
#include "platform/windows/Window.h"

class PelorinClipboardCommand {
public:
    static constexpr char kFormatName[] = "PELORIN_JMX";

    // owner: the window the clipboard is opened with (null: none).
    explicit PelorinClipboardCommand(pf::HWND owner);
    virtual ~PelorinClipboardCommand() = default;
    PelorinClipboardCommand(const PelorinClipboardCommand&) = delete;
    PelorinClipboardCommand& operator=(const PelorinClipboardCommand&) = delete;

    // Puts a copy of the text with its terminator on the clipboard in the
    // private format, emptying the clipboard first when asked. Nothing
    // happens when the memory cannot be had or the clipboard not opened.
    void setText(const char* text, bool emptyFirst);

    // The registered format (0 before the first object).
    static pf::UINT getFormat();
    const FCString& getText() const { return text_; }

private:
    pf::HWND owner_ = nullptr;
    FCString text_;
};
