// UxMessageDialog: the engine's own message boxes, dialogs of the language
// resource module whose message item (1001) may carry colour tags: a query
// box on any template, a message box with a check box whose state comes
// back, and the about box (template 188) with its pages of credits.
#pragma once

#include <array>

#include "foundation/FCString.h"
#include "foundation/UxPairString.h"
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

    // The record one box (or the about box) is shown from.
    struct DIS_INFO_ {
        DIS_INFO_();
        virtual ~DIS_INFO_();

        // Fills credit entry `index` (0-7): the label `name` and the page
        // text; a null text takes the built-in notice of the library of
        // that name ("zlib", "libpng", "libjpeg", "ogg", "openssl",
        // "picojson", compared in lower case), or a sentence that its
        // licence is unknown. A null name or another index does nothing.
        void setLibraryCredit(int index, const char* name, const char* text);

        pf::HWND parent = nullptr;
        FCString caption;
        FCString message;
        FCString linkAddress;
        int result = 1;
        pf::DWORD flags = 0;  // bit 0: decorated texts
        int mode = 0;         // 1: the about box
        std::array<UxPairString, kCreditCount> credits;  // the page text; its second: the label
        FCString item1002Line;
        FCString productName;
        FCString versionLine;
        FCString versionFile;
    };

    // What messageBoxEx shows.
    struct ExRecord {
        int templateId = 211;
        pf::HWND parent = nullptr;
        FCString message;
        FCString caption;
        FCString okText;
        pf::DWORD flags = 0;  // kExDecorate, kExCheckBox
        int checkResult = 0;  // 0 or 1 after IDOK with kExCheckBox
    };
    static constexpr pf::DWORD kExDecorate = 1;
    static constexpr pf::DWORD kExCheckBox = 2;

    UxMessageDialog() = delete;

    // Shows the template and returns the button that ended it (1, 2, 6 or
    // 7); 6 when it cannot be shown. Empty texts keep the template's.
    static int queryBox(pf::HWND parent, int templateId, const char* message, const char* caption, bool decorate,
                        const char* yesText, const char* noText);
    // Shows the record's template; after IDOK with kExCheckBox the check
    // box's state goes into the record.
    static void messageBoxEx(ExRecord& record);
    // The plain message box (template 211) with the message and caption;
    // returns when it is closed. Null brackets keep the decoration's own
    // and are not used otherwise; a null OK text keeps the template's.
    static void messageBox(pf::HWND parent, const char* message, const char* caption, bool decorate,
                           const char* openBracket = nullptr, const char* closeBracket = nullptr,
                           const char* okText = nullptr);
    // The about box (template 188) of the record.
    static void infoBox(DIS_INFO_& record);
};
