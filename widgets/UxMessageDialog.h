// UxMessageDialog: the engine's own message boxes, dialogs of the language
// resource module whose message item (1001) may carry the tags of
// DialogItemText.h: the message box (template 211), the yes/no box (208), a
// query box on any template, a message box with a check box whose state
// comes back, and the about box (template 188) with its pages of credits.
// Links in a decorated message open through openLinkChecked.
#pragma once

#include <array>

#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/UxPairString.h"
#include "platform/controls/Dialog.h"
#include "platform/kernel/Types.h"

class UxMessageDialog {
public:
    static constexpr int kMessageItem = 1001;
    static constexpr int kCheckItem = 1113;
    static constexpr int kAboutTemplate = 188;
    static constexpr int kVersionItem = 1002;
    static constexpr int kFirstPageButton = 1021;
    static constexpr int kLinkButton = 1124;
    static constexpr int kCreditCount = 8;

    static constexpr int kMessageTemplate = 211;
    static constexpr int kYesNoTemplate = 208;

    // DIS_INFO_ flags: the message is decorated (tags, links); the
    // template's check box 1113 is read when the box ends; set once the
    // message's selection was collapsed.
    static constexpr pf::DWORD kDecorated = 0x1;
    static constexpr pf::DWORD kHasCheckBox = 0x8000;
    static constexpr pf::DWORD kSelectionCollapsed = 0x1000000;
    static constexpr int kButtonTextCount = 5;  // IDOK, IDCANCEL, IDYES, IDNO, one not read

    // The record one box (or the about box) is shown from.
    struct DIS_INFO_ {
        DIS_INFO_();
        virtual ~DIS_INFO_();

        // Copies the caption and the message when given; a null parent
        // stands for the desktop. Presets the result to 1, the button codes
        // to 2, 6 and 7 and the check box id to 1113.
        void setTexts(pf::HWND owner, const char* text, const char* title);
        // A given bracket is copied, a null one is the default of the
        // message-dialog code page.
        void setBrackets(const char* open, const char* close);

        // Fills credit entry `index` (0-7): the label `name` and the page
        // text; a null text takes the built-in notice of the library of
        // that name ("zlib", "libpng", "libjpeg", "ogg", "openssl",
        // "picojson", compared in lower case), or a sentence that its
        // licence is unknown. A null name or another index does nothing.
        void setLibraryCredit(int index, const char* name, const char* text);

        pf::HWND parent = nullptr;
        FCString text;
        FCString caption;
        FCString message;
        FCString linkText;
        FCString linkAddress;
        FCString furtherText;
        int value1 = 0;
        FCRect area;
        int value2 = 0;
        int result = 1;
        int presets[3] = {2, 6, 7};
        int checkId = kCheckItem;
        pf::DWORD flags = 0;  // kDecorated, kHasCheckBox, kSelectionCollapsed
        int mode = 0;         // 1: the about box
        std::array<UxPairString, kCreditCount> credits;  // the page text; its second: the label
        FCString openBracket;
        FCString closeBracket;
        FCString item1002Line;
        FCString productName;
        FCString versionLine;
        FCString versionFile;
        std::array<FCString, kButtonTextCount> buttonTexts;
        int checkResult = 0;  // 1 checked, 0 not, when the box ended with kHasCheckBox
    };

    // What messageBoxEx shows.
    struct ExRecord {
        int templateId = kMessageTemplate;
        pf::HWND parent = nullptr;
        FCString message;
        FCString caption;
        FCString openBracket;  // empty: the default
        FCString closeBracket;
        FCString okText;
        pf::DWORD flags = 0;  // kExDecorate, kExCheckBox
        int checkResult = 0;  // 0 or 1 after IDOK with kExCheckBox
    };
    static constexpr pf::DWORD kExDecorate = 1;
    static constexpr pf::DWORD kExCheckBox = 2;

    UxMessageDialog() = delete;

    // Shows the template and returns the button that ended it (1, 2, 6 or
    // 7); -1 when it cannot be shown (a missing template), which no caller
    // takes for yes. Null brackets are the defaults; null or empty button
    // texts keep the template's.
    static int queryBox(pf::HWND parent, int templateId, const char* message, const char* caption, bool decorate,
                        const char* openBracket, const char* closeBracket, const char* yesText, const char* noText);
    static int queryBox(pf::HWND parent, int templateId, const char* message, const char* caption, bool decorate,
                        const char* yesText, const char* noText) {
        return queryBox(parent, templateId, message, caption, decorate, nullptr, nullptr, yesText, noText);
    }
    // The yes/no box (template 208): 6 yes, 7 no, 2 closed by Escape or its
    // close box, -1 when it cannot be shown.
    static int yesNoBox(pf::HWND parent, const char* message, const char* caption, bool decorate,
                        const char* openBracket = nullptr, const char* closeBracket = nullptr,
                        const char* yesText = nullptr, const char* noText = nullptr);
    // Shows the record's template; after IDOK with kExCheckBox the check
    // box's state goes into the record, otherwise the record is left as it
    // was.
    static void messageBoxEx(ExRecord& record);
    // The plain message box (template 211) with the message and caption;
    // returns when it is closed. Null brackets are the defaults; a null OK
    // text keeps the template's.
    static void messageBox(pf::HWND parent, const char* message, const char* caption, bool decorate,
                           const char* openBracket = nullptr, const char* closeBracket = nullptr,
                           const char* okText = nullptr);
    // The about box (template 188) of the record.
    static void infoBox(DIS_INFO_& record);

    // The procedure of the message boxes: the record (DIS_INFO_) is the
    // FCDialog's parameter.
    static pf::INT_PTR messageBoxProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);

private:
    // Runs the record on its template; what the dialog returned.
    static pf::INT_PTR show(int templateId, DIS_INFO_& record);
};
