// FCLSIMessage: the message text of a select item, printed into a print
// area while the item has the focus. A widget inherits it beside
// FCLayerSelectItem; the print area is not owned, and the widgets drop it
// when they are detached.
#pragma once

#include "foundation/FCString.h"

class FCPrintArea;
class scobjPrintArea;

class FCLSIMessage {
public:
    FCLSIMessage() = default;
    virtual ~FCLSIMessage();
    FCLSIMessage(const FCLSIMessage&) = delete;
    FCLSIMessage& operator=(const FCLSIMessage&) = delete;

    // Binds the area's print area (null: none); a text given is stored as
    // setText stores it, null keeps the text.
    void setMessage(scobjPrintArea* area, const char* text);
    // The text with each backslash followed by the letter n turned into a
    // line feed; null empties it.
    void setText(const char* text);
    // Prints the text into the bound print area, when there is one and the
    // text is not empty (print flags 3 with more, else 2).
    void showMessage(bool more);
    // Clears the bound print area.
    void clearMessage();
    void unbindMessage() { printArea_ = nullptr; }

    const FCString& getMessageText() const { return text_; }
    FCPrintArea* getMessageArea() const { return printArea_; }
    void setMessageArea(FCPrintArea* area) { printArea_ = area; }

private:
    FCString text_;
    FCPrintArea* printArea_ = nullptr;
};
