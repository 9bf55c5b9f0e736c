#include "widgets/UxMessageDialog.h"

#include <iterator>
#include <string>

#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/RichEdit.h"
#include "platform/windows/WindowMessages.h"
#include "widgets/DialogItemText.h"
#include "widgets/FCDialog.h"
#include "widgets/VersionInfo.h"

namespace {

// The notices the libraries' licences ask to be shown.
struct Credit {
    const char* name;
    const char* text;
};
constexpr Credit kCredits[] = {
    {"zlib",
     "\nzlib: Copyright (C) 1995-2017 Jean-loup Gailly and Mark Adler\n"
     "This software is provided 'as-is', without any express or implied warranty. In no event will the "
     "authors be held liable for any damages arising from the use of this software.\n"
     "Permission is granted to anyone to use this software for any purpose, including commercial "
     "applications, and to alter it and redistribute it freely, subject to the following restrictions: "
     "1. The origin of this software must not be misrepresented; you must not claim that you wrote the "
     "original software. If you use this software in a product, an acknowledgment in the product "
     "documentation would be appreciated but is not required. 2. Altered source versions must be plainly "
     "marked as such, and must not be misrepresented as being the original software. 3. This notice may not "
     "be removed or altered from any source distribution."},
    {"libpng",
     "\nlibpng: Copyright (c) 1995-2019 The PNG Reference Library Authors; Copyright (c) 2018-2019 Cosmin "
     "Truta; Copyright (c) 2000-2002, 2004, 2006-2018 Glenn Randers-Pehrson; Copyright (c) 1996-1997 Andreas "
     "Dilger; Copyright (c) 1995-1996 Guy Eric Schalnat, Group 42, Inc. Used under the PNG Reference Library "
     "License version 2."},
    {"libjpeg",
     "\nThis software is based in part on the work of the Independent JPEG Group."},
    {"ogg",
     "\nOgg Vorbis decoding: libogg and libvorbis, Copyright (c) 2002-2020 Xiph.org Foundation. Thanks to "
     "the Xiph.org Foundation for Ogg Vorbis."},
    {"openssl",
     "\nThis product includes cryptographic software from the OpenSSL Project (https://www.openssl.org/)."},
    {"picojson",
     "\npicojson: Copyright 2009-2010 Cybozu Labs, Inc.; Copyright 2011-2014 Kazuho Oku. All rights reserved. "
     "Redistribution and use in source and binary forms, with or without modification, are permitted "
     "provided that the copyright notice, this list of conditions and the disclaimer are retained."},
};

// What the about box's procedure gets with WM_INITDIALOG.
struct AboutState {
    UxMessageDialog::DIS_INFO_* record;
    FCDialog* dialog;
};

UxMessageDialog::DIS_INFO_* aboutOf(pf::HWND dialog) {
    return reinterpret_cast<UxMessageDialog::DIS_INFO_*>(pf::GetWindowLongPtrA(dialog, pf::DWLP_USER));
}

void showPage(pf::HWND dialog, const UxMessageDialog::DIS_INFO_& record, int page) {
    setDialogItemText(dialog, UxMessageDialog::kMessageItem, "", false);
    setDialogItemText(dialog, UxMessageDialog::kMessageItem, record.credits[static_cast<std::size_t>(page)].getText(),
                      (record.flags & 1) != 0);
}

// The about box's caption without one of its own: the record's
// InternalName followed by "について".
constexpr char kAboutCaptionSuffix[] = "\x82\xC9\x82\xC2\x82\xA2\x82\xC4";

// What the record's version file says: the version line " ver. a.b.c  rev.
// d" into the record, and the placeholders of the description page filled.
void readAboutVersion(pf::HWND dialog, UxMessageDialog::DIS_INFO_& record) {
    int numbers[4] = {};
    FCString company, internalName, copyright;
    readVersionInfo(record.versionFile.getText(), numbers, company, internalName, copyright);
    if (record.caption.isEmpty()) record.caption = FCString(internalName, kAboutCaptionSuffix);
    pf::SetWindowTextA(dialog, record.caption.getText());
    FCString line(" ver. ");
    line.appendLong(numbers[0]);
    line.appendChar('.');
    line.appendLong(numbers[1]);
    line.appendChar('.');
    line.appendLong(numbers[2]);
    line.append("  rev. ");
    line.appendLong(numbers[3]);
    record.versionLine = line;
    FCString description(record.credits[0].getText());
    description.replace("%v%", line.getText());
    description.replace("%c%", copyright.getText());
    record.credits[0] = description.getText();
}

pf::INT_PTR aboutProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        const AboutState& state = *reinterpret_cast<const AboutState*>(lParam);
        pf::SetWindowLongPtrA(dialog, pf::DWLP_USER, reinterpret_cast<pf::LONG_PTR>(state.record));
        UxMessageDialog::DIS_INFO_& record = *state.record;
        state.dialog->attach(dialog, lParam);
        enableDialogItemLinks(dialog, UxMessageDialog::kMessageItem, true);
        readAboutVersion(dialog, record);
        FCString line(record.item1002Line);
        if (line.isEmpty()) line = FCString(record.productName, record.versionLine);
        pf::SetDlgItemTextA(dialog, UxMessageDialog::kVersionItem, line.getText());
        pf::EnableWindow(pf::GetDlgItem(dialog, UxMessageDialog::kLinkButton), !record.linkAddress.isEmpty());
        for (int page = 1; page < UxMessageDialog::kCreditCount; ++page) {
            const FCString& label = record.credits[static_cast<std::size_t>(page)].getSecond();
            if (label.isEmpty()) continue;
            pf::HWND button = pf::GetDlgItem(dialog, UxMessageDialog::kFirstPageButton + page);
            pf::SetWindowTextA(button, label.getText());
            pf::ShowWindow(button, pf::SW_SHOWNA);
        }
        pf::SetDlgItemTextA(dialog, UxMessageDialog::kFirstPageButton, record.credits[0].getSecond().getText());
        pf::CheckDlgButton(dialog, UxMessageDialog::kFirstPageButton, 1);
        showPage(dialog, record, 0);
        state.dialog->centerOnParent(-1, -1, true);
        return 1;
    }
    UxMessageDialog::DIS_INFO_* record = aboutOf(dialog);
    if (record == nullptr) return 0;
    if (message == pf::WM_NOTIFY) {
        const auto* header = reinterpret_cast<const pf::NMHDR*>(lParam);
        if (header != nullptr) openRichEditLinkOf(dialog, UxMessageDialog::kMessageItem, static_cast<int>(header->idFrom), header);
        return 0;
    }
    if (message != pf::WM_COMMAND) return 0;
    const int id = pf::LOWORD(wParam);
    if (id >= UxMessageDialog::kFirstPageButton &&
        id < UxMessageDialog::kFirstPageButton + UxMessageDialog::kCreditCount) {
        showPage(dialog, *record, id - UxMessageDialog::kFirstPageButton);
        return 1;
    }
    if (id == UxMessageDialog::kLinkButton) {
        // Only a web address opens, as the message boxes' links do.
        openLinkChecked(record->linkAddress.getText());
        return 1;
    }
    if (id == pf::IDOK || id == pf::IDCANCEL) {
        pf::EndDialog(dialog, id);
        return 1;
    }
    return 0;
}

}  // namespace

UxMessageDialog::DIS_INFO_::DIS_INFO_() { setBrackets(nullptr, nullptr); }

UxMessageDialog::DIS_INFO_::~DIS_INFO_() = default;

void UxMessageDialog::DIS_INFO_::setTexts(pf::HWND owner, const char* text, const char* title) {
    if (title != nullptr) caption = title;
    if (text != nullptr) message = text;
    parent = owner;
    result = 1;
    presets[0] = pf::IDCANCEL;
    presets[1] = pf::IDYES;
    presets[2] = pf::IDNO;
    checkId = kCheckItem;
}

void UxMessageDialog::DIS_INFO_::setBrackets(const char* open, const char* close) {
    if (open != nullptr) openBracket = open;
    else defaultBracket(0, openBracket);
    if (close != nullptr) closeBracket = close;
    else defaultBracket(1, closeBracket);
}

void UxMessageDialog::DIS_INFO_::setLibraryCredit(int index, const char* name, const char* text) {
    if (name == nullptr || index < 0 || index >= kCreditCount) return;
    UxPairString& entry = credits[static_cast<std::size_t>(index)];
    entry.getSecond() = name;
    if (text != nullptr) {
        entry = text;
        return;
    }
    FCString lowered(name);
    lowered.toLower();
    for (const Credit& credit : kCredits) {
        if (lowered == credit.name) {
            entry = credit.text;
            return;
        }
    }
    entry = FCString(name, "'s license is unknown. Please check and describe license.").getText();
}

pf::INT_PTR UxMessageDialog::messageBoxProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        box->attach(dialog);
        DIS_INFO_& record = *static_cast<DIS_INFO_*>(box->getParam());
        const bool decorated = (record.flags & kDecorated) != 0;
        if (decorated) enableDialogItemLinks(dialog, kMessageItem, true);
        if (!record.caption.isEmpty()) pf::SetWindowTextA(dialog, record.caption.getText());
        constexpr int kButtons[] = {pf::IDOK, pf::IDCANCEL, pf::IDYES, pf::IDNO};
        for (std::size_t i = 0; i < std::size(kButtons); ++i) {
            if (!record.buttonTexts[i].isEmpty()) pf::SetDlgItemTextA(dialog, kButtons[i], record.buttonTexts[i].getText());
        }
        setDialogItemText(dialog, kMessageItem, record.message.getText(), decorated, record.openBracket.getText(),
                          record.closeBracket.getText());
        box->centerOnParent(-1, -1, true);
        // The keys start on the default button, so that Return answers as
        // it says; without one the message takes the focus, its selection
        // collapsed on the first EN_SETFOCUS.
        return box->focusDefaultButton() ? 0 : 1;
    }
    FCDialog* box = FCDialog::of(dialog);
    if (box == nullptr || box->getParam() == nullptr) return 0;
    DIS_INFO_& record = *static_cast<DIS_INFO_*>(box->getParam());
    if (message == pf::WM_NOTIFY) {
        const auto* header = reinterpret_cast<const pf::NMHDR*>(lParam);
        if (header == nullptr || static_cast<int>(header->idFrom) != kMessageItem || header->code != pf::EN_LINK) return 0;
        const auto* link = reinterpret_cast<const pf::ENLINK*>(lParam);
        if (link->msg != pf::WM_LBUTTONDOWN) return 0;
        openRichEditLink(dialog, kMessageItem, link);
        return 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    const int id = pf::LOWORD(wParam);
    const int code = pf::HIWORD(wParam);
    if ((id == kMessageItem || id == kCheckItem) && code == pf::EN_SETFOCUS) {
        if ((record.flags & kSelectionCollapsed) == 0) {
            pf::SendDlgItemMessageA(dialog, kMessageItem, pf::EM_SETSEL, static_cast<pf::WPARAM>(-1), -1);
            record.flags |= kSelectionCollapsed;
        }
        return 0;
    }
    if (id != pf::IDOK && id != pf::IDCANCEL && id != pf::IDYES && id != pf::IDNO) return 0;
    if ((record.flags & kHasCheckBox) != 0)
        record.checkResult = pf::IsDlgButtonChecked(dialog, kCheckItem) == pf::BST_CHECKED ? 1 : 0;
    pf::EndDialog(dialog, id);
    return 1;
}

pf::INT_PTR UxMessageDialog::show(int templateId, DIS_INFO_& record) {
    FCDialog dialog(templateId, getMessageDialogCodePage());
    dialog.setup(record.parent, &messageBoxProc, &record);
    return dialog.doModal();
}

int UxMessageDialog::queryBox(pf::HWND parent, int templateId, const char* message, const char* caption,
                              bool decorate, const char* openBracket, const char* closeBracket, const char* yesText,
                              const char* noText) {
    DIS_INFO_ record;
    record.setTexts(parent, message, caption);
    record.setBrackets(openBracket, closeBracket);
    record.presets[0] = pf::IDNO;
    record.flags = decorate ? kDecorated : 0;
    // Any box may end it with its OK button: it takes the yes text too.
    if (yesText != nullptr) record.buttonTexts[0] = record.buttonTexts[2] = yesText;
    if (noText != nullptr) record.buttonTexts[3] = noText;
    // A box that cannot be shown must never read as yes: its result is -1
    // (the preset 6 is kept only for a code above 0).
    record.result = -1;
    const pf::INT_PTR shown = show(templateId, record);
    if (shown > 0) record.result = static_cast<int>(shown);
    return record.result;
}

int UxMessageDialog::yesNoBox(pf::HWND parent, const char* message, const char* caption, bool decorate,
                              const char* openBracket, const char* closeBracket, const char* yesText,
                              const char* noText) {
    return queryBox(parent, kYesNoTemplate, message, caption, decorate, openBracket, closeBracket, yesText, noText);
}

void UxMessageDialog::messageBoxEx(ExRecord& record) {
    DIS_INFO_ box;
    box.setTexts(record.parent, record.message.getText(), record.caption.getText());
    box.setBrackets(record.openBracket.isEmpty() ? nullptr : record.openBracket.getText(),
                    record.closeBracket.isEmpty() ? nullptr : record.closeBracket.getText());
    box.buttonTexts[0] = record.okText;
    box.flags = ((record.flags & kExDecorate) != 0 ? kDecorated : 0) |
                ((record.flags & kExCheckBox) != 0 ? kHasCheckBox : 0);
    if (show(record.templateId, box) == pf::IDOK && (record.flags & kExCheckBox) != 0)
        record.checkResult = box.checkResult;
}

void UxMessageDialog::messageBox(pf::HWND parent, const char* message, const char* caption, bool decorate,
                                 const char* openBracket, const char* closeBracket, const char* okText) {
    DIS_INFO_ box;
    box.setTexts(parent, message != nullptr ? message : "", caption != nullptr ? caption : "");
    box.setBrackets(openBracket, closeBracket);
    if (okText != nullptr) box.buttonTexts[0] = okText;
    box.flags = decorate ? kDecorated : 0;
    show(kMessageTemplate, box);
}

void UxMessageDialog::infoBox(DIS_INFO_& record) {
    FCDialog dialog(kAboutTemplate, static_cast<int>(FCString::getCodePage()));
    AboutState state{&record, &dialog};
    dialog.doModal(record.parent, &aboutProc, &state);
}
