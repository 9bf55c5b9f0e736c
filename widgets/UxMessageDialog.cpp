#include "widgets/UxMessageDialog.h"

#include <string>

#include "platform/controls/Dialog.h"
#include "platform/windows/WindowMessages.h"
#include "widgets/DialogItemText.h"
#include "widgets/FCDialog.h"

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

struct QueryState {
    FCDialog* dialog;
    const char* message;
    const char* caption;
    bool decorate;
    const char* texts[2];  // IDYES / IDOK, IDNO
    bool checkBox;
    int* checkResult;
};

QueryState* queryStateOf(pf::HWND dialog) {
    return reinterpret_cast<QueryState*>(pf::GetWindowLongPtrA(dialog, pf::DWLP_USER));
}

pf::INT_PTR queryProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        pf::SetWindowLongPtrA(dialog, pf::DWLP_USER, lParam);
        const QueryState& state = *reinterpret_cast<QueryState*>(lParam);
        if (state.caption != nullptr && state.caption[0] != '\0') pf::SetWindowTextA(dialog, state.caption);
        if (state.texts[0] != nullptr && state.texts[0][0] != '\0') {
            pf::SetDlgItemTextA(dialog, pf::IDYES, state.texts[0]);
            pf::SetDlgItemTextA(dialog, pf::IDOK, state.texts[0]);
        }
        if (state.texts[1] != nullptr && state.texts[1][0] != '\0') pf::SetDlgItemTextA(dialog, pf::IDNO, state.texts[1]);
        setDialogItemText(dialog, UxMessageDialog::kMessageItem, state.message, state.decorate);
        // Centred on its parent, with the keys on the buttons rather than
        // on the message.
        state.dialog->attach(dialog, lParam);
        state.dialog->centerOnParent(-1, -1, true);
        return state.dialog->focusDefaultButton() ? 0 : 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    const int id = pf::LOWORD(wParam);
    if (id != pf::IDOK && id != pf::IDCANCEL && id != pf::IDYES && id != pf::IDNO) return 0;
    QueryState* state = queryStateOf(dialog);
    if (state != nullptr && state->checkBox && id == pf::IDOK)
        *state->checkResult = pf::IsDlgButtonChecked(dialog, UxMessageDialog::kCheckItem) == 1 ? 1 : 0;
    pf::EndDialog(dialog, id);
    return 1;
}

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

pf::INT_PTR aboutProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        const AboutState& state = *reinterpret_cast<const AboutState*>(lParam);
        pf::SetWindowLongPtrA(dialog, pf::DWLP_USER, reinterpret_cast<pf::LONG_PTR>(state.record));
        UxMessageDialog::DIS_INFO_& record = *state.record;
        state.dialog->attach(dialog, lParam);
        state.dialog->centerOnParent(-1, -1, true);
        if (!record.caption.isEmpty()) pf::SetWindowTextA(dialog, record.caption.getText());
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
        return 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    const int id = pf::LOWORD(wParam);
    UxMessageDialog::DIS_INFO_* record = aboutOf(dialog);
    if (record != nullptr && id >= UxMessageDialog::kFirstPageButton &&
        id < UxMessageDialog::kFirstPageButton + UxMessageDialog::kCreditCount) {
        showPage(dialog, *record, id - UxMessageDialog::kFirstPageButton);
        return 1;
    }
    if (id == pf::IDOK || id == pf::IDCANCEL) {
        pf::EndDialog(dialog, id);
        return 1;
    }
    return 0;
}

}  // namespace

UxMessageDialog::DIS_INFO_::DIS_INFO_() = default;

UxMessageDialog::DIS_INFO_::~DIS_INFO_() = default;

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

int UxMessageDialog::queryBox(pf::HWND parent, int templateId, const char* message, const char* caption,
                              bool decorate, const char* yesText, const char* noText) {
    int unused = 0;
    FCDialog dialog(templateId, static_cast<int>(FCString::getCodePage()));
    QueryState state{&dialog, message, caption, decorate, {yesText, noText}, false, &unused};
    const pf::INT_PTR result = dialog.doModal(parent, &queryProc, &state);
    return result > 0 ? static_cast<int>(result) : pf::IDYES;
}

void UxMessageDialog::messageBoxEx(ExRecord& record) {
    int check = record.checkResult;
    FCDialog dialog(record.templateId, static_cast<int>(FCString::getCodePage()));
    QueryState state{&dialog, record.message.getText(), record.caption.getText(), (record.flags & kExDecorate) != 0,
                     {record.okText.getText(), nullptr}, (record.flags & kExCheckBox) != 0, &check};
    if (dialog.doModal(record.parent, &queryProc, &state) == pf::IDOK && state.checkBox) record.checkResult = check;
}

void UxMessageDialog::messageBox(pf::HWND parent, const char* message, const char* caption, bool decorate,
                                 const char* /*openBracket*/, const char* /*closeBracket*/, const char* okText) {
    ExRecord record;
    record.parent = parent;
    record.message = FCString(message != nullptr ? message : "");
    record.caption = FCString(caption != nullptr ? caption : "");
    record.okText = FCString(okText != nullptr ? okText : "");
    record.flags = decorate ? kExDecorate : 0;
    messageBoxEx(record);
}

void UxMessageDialog::infoBox(DIS_INFO_& record) {
    FCDialog dialog(kAboutTemplate, static_cast<int>(FCString::getCodePage()));
    AboutState state{&record, &dialog};
    dialog.doModal(record.parent, &aboutProc, &state);
}
