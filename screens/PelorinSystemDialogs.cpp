// The system object's information and error dialogs: the don't-show-again
// dialogs over the user settings, and the dialog that shows a posting
// client's error.
#include "foundation/FCIdString.h"
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "platform/controls/Dialog.h"
#include "screens/PelorinInfoDialogState.h"
#include "system/PelorinSystem.h"
#include "system/SocialErrorItem.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/DialogItemText.h"
#include "widgets/FCDialog.h"

namespace {

// The user settings of the don't-show-again dialogs: the suppressed ids,
// and which of them were answered no.
constexpr char kDialogsSuppressedKey[] = "InfoDialogData";
// Stored apart from the suppressed ids, because "do not show again" alone does not tell which
// button was pressed.
constexpr char kDialogsAnswersKey[] = "InfoDialogAnswer";
constexpr char kDialogsDefaultTitle[] = "peolrin system manager";
// The yes/no template of the posting commands' information dialogs.
constexpr int kDialogsYesNoTemplate = 196;
// The item that ErrorDlgProc fills with the error text.
constexpr int kDialogsMessageItem = 1001;

// The messages of the posting client's error codes.
struct DialogsErrorText {
    // Has to be unique in the table: dlgErrorFromId walks through all entries, and a later
    // duplicate would replace the earlier text.
    int code;
    const char* text;
};
// The texts are Shift_JIS bytes. A literal is split after a hexadecimal escape when the next
// character is itself a hexadecimal digit, as in "\x81" "B"; joined, the escape would swallow the
// B. Codes missing here, such as 104, get the undefined-error text.
constexpr DialogsErrorText kDialogsErrorTexts[] = {
    // "エラーはありません。"
    {0, "\x83G\x83\x89\x81[\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B"},
    // "投稿したメッセージが140文字を超えています。"
    {1, "\x93\x8A\x8D" "e\x82\xB5\x82\xBD\x83\x81\x83" "b\x83Z\x81[\x83W\x82\xAA" "140\x95\xB6\x8E\x9A\x82\xF0\x92\xB4\x82\xA6\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81" "B"},
    // "実装されていない機能です。"
    {2, "\x8E\xC0\x91\x95\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xC8\x82\xA2\x8B@\x94\\\x82\xC5\x82\xB7\x81" "B"},
    // "無効なタイムライン指定が行われました。"
    {3, "\x96\xB3\x8C\xF8\x82\xC8\x83^\x83" "C\x83\x80\x83\x89\x83" "C\x83\x93\x8Ew\x92\xE8\x82\xAA\x8Ds\x82\xED\x82\xEA\x82\xDC\x82\xB5\x82\xBD\x81" "B"},
    // "サーバーへの接続に失敗しました。"
    {4, "\x83T\x81[\x83o\x81[\x82\xD6\x82\xCC\x90\xDA\x91\xB1\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B"},
    // "サーバーの認証に失敗しました。\nユーザー名やパスワードをご確認下さい。"
    {5, "\x83T\x81[\x83o\x81[\x82\xCC\x94" "F\x8F\xD8\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B\n\x83\x86\x81[\x83U\x81[\x96\xBC\x82\xE2\x83p\x83X\x83\x8F\x81[\x83h\x82\xF0\x82\xB2\x8Am\x94" "F\x89\xBA\x82\xB3\x82\xA2\x81" "B"},
    // "パスワードかユーザー名が違います。"
    {6, "\x83p\x83X\x83\x8F\x81[\x83h\x82\xA9\x83\x86\x81[\x83U\x81[\x96\xBC\x82\xAA\x88\xE1\x82\xA2\x82\xDC\x82\xB7\x81" "B"},
    // "JSON文字列が空です。"
    {100, "JSON\x95\xB6\x8E\x9A\x97\xF1\x82\xAA\x8B\xF3\x82\xC5\x82\xB7\x81" "B"},
    // "サーバーが応答を返しませんでした。\nサーバーがダウンしている可能性があります。"
    {101, "\x83T\x81[\x83o\x81[\x82\xAA\x89\x9E\x93\x9A\x82\xF0\x95\xD4\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B\n\x83T\x81[\x83o\x81[\x82\xAA\x83_\x83" "E\x83\x93\x82\xB5\x82\xC4\x82\xA2\x82\xE9\x89\xC2\x94\\\x90\xAB\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81" "B"},
    // "直前に同じメッセージが投稿されているため、投稿を中止します。"
    {102, "\x92\xBC\x91O\x82\xC9\x93\xAF\x82\xB6\x83\x81\x83" "b\x83Z\x81[\x83W\x82\xAA\x93\x8A\x8D" "e\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xE9\x82\xBD\x82\xDF\x81" "A\x93\x8A\x8D" "e\x82\xF0\x92\x86\x8E~\x82\xB5\x82\xDC\x82\xB7\x81" "B"},
    // "自分自身にreplyすることはできません。"
    {103, "\x8E\xA9\x95\xAA\x8E\xA9\x90g\x82\xC9reply\x82\xB7\x82\xE9\x82\xB1\x82\xC6\x82\xCD\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81" "B"},
    // "添付しようとしたファイルがありません。"
    {105, "\x93Y\x95t\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xBD\x83t\x83@\x83" "C\x83\x8B\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B"},
    // "添付しようとしたファイルは大きすぎます。"
    {106, "\x93Y\x95t\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xBD\x83t\x83@\x83" "C\x83\x8B\x82\xCD\x91\xE5\x82\xAB\x82\xB7\x82\xAC\x82\xDC\x82\xB7\x81" "B"},
};
// "未定義のエラーです。\nCODE:"
constexpr char kDialogsUndefinedError[] = "\x96\xA2\x92\xE8\x8B`\x82\xCC\x83G\x83\x89\x81[\x82\xC5\x82\xB7\x81" "B\nCODE:";

// The owner window for the dialogs below; null while there is no view or viewport, which leaves
// the dialog without an owner.
pf::HWND dialogsMainWindow(PelorinSystem& system) {
    FCLayerViewport* viewport = system.view() != nullptr ? system.view()->getViewport() : nullptr;
    return viewport != nullptr ? viewport->getDisplayHwnd() : nullptr;
}

// A stored array replaces the one in memory only when it is there.
void dialogsLoadArray(PelorinSystem& system, const char* key, UxInfoDialog& dialog, bool answers) {
    // An empty result counts as nothing stored, so the first run keeps the state that the dialog
    // object already holds.
    FCString text;
    system.loadUserSettings(text, key, "", true, 0);
    if (text.isEmpty()) return;
    if (answers)
        dialog.loadAnswers(text);
    else
        dialog.loadBits(text);
}

// Writes both arrays together, so that the suppressed ids and their answers in the settings belong
// to the same state.
void dialogsSaveArrays(PelorinSystem& system, const UxInfoDialog& dialog) {
    FCString text;
    dialog.saveBits(text);
    system.saveUserSettings(kDialogsSuppressedKey, text.getText(), 0);
    // The string is reused, and clearing it keeps the suppressed ids out of the answers.
    text.clear();
    dialog.saveAnswers(text);
    system.saveUserSettings(kDialogsAnswersKey, text.getText(), 0);
}

}  // namespace

// Returns the button the player pressed, or the remembered answer when show reports 0. The stored
// arrays are read before each call and written back after each answer, so the settings rather than
// the object in memory have the last word. Without a dialog object the result is -1.
int PelorinSystem::infoDialog(int templateId, int infoId, const char* message, const char* title, bool decorate) {
    UxInfoDialog* dialog = PelorinInfoDialogState::of(*this);
    if (dialog == nullptr) return -1;
    dialogsLoadArray(*this, kDialogsSuppressedKey, *dialog, false);
    dialogsLoadArray(*this, kDialogsAnswersKey, *dialog, true);
    const int code = dialog->show(dialogsMainWindow(*this), templateId, infoId, message,
                                  title != nullptr ? title : kDialogsDefaultTitle, decorate);
    // Any nonzero code may have changed the arrays, so they are saved before it is returned.
    if (code != 0) {
        dialogsSaveArrays(*this, *dialog);
        return code;
    }
    // From here on the answer comes from memory. A remembered no goes first; otherwise template
    // 196 gives IDYES and the other templates IDOK, so callers can test for the same codes as
    // after a real click.
    if (dialog->isAnsweredNo(infoId)) return pf::IDNO;
    return templateId == kDialogsYesNoTemplate ? pf::IDYES : pf::IDOK;
}

// The text is passed by pointer and read when the dialog starts, so it must stay alive until this
// returns. The result is the id of the button that closed the dialog.
int PelorinSystem::dlgError(int templateId, FCIdString* text, pf::HWND parent) {
    FCDialog dialog(templateId, 0);
    dialog.setup(parent != nullptr ? parent : dialogsMainWindow(*this), &ErrorDlgProc, text);
    return static_cast<int>(dialog.doModal());
}

// Code 5 shows its fixed text about the failed login. Code 104 has no entry, so it shows the
// undefined-error text ending in "CODE:104", followed by the details of the item if there is one.
int PelorinSystem::dlgErrorFromId(int templateId, int code, pf::HWND parent, SocialErrorItem* item) {
    FCIdString message;
    message.setId(code);
    const char* known = nullptr;
    for (const DialogsErrorText& entry : kDialogsErrorTexts) {
        if (entry.code == code) known = entry.text;
    }
    if (known != nullptr) {
        message = known;
    } else {
        message = kDialogsUndefinedError;
        message.appendLong(code);
        // The item is optional and used just for unknown codes, where the server's message and the
        // request are the only further hint. The two line breaks leave an empty line before
        // "ERR:".
        if (item != nullptr) {
            message.append("\n");
            message.append("\nERR: ");
            message.append(item->getMessage().getText());
            message.append("\nREQ: ");
            message.append(item->getRequest().getText());
        }
    }
    // The message is a local, which is enough because dlgError does not return before the dialog
    // is closed.
    return dlgError(templateId, &message, parent);
}

// The dialog's parameter is the text to show, handed over by dlgError.
pf::INT_PTR PelorinSystem::ErrorDlgProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        box->attach(dialog);
        const auto* text = static_cast<const FCIdString*>(box->getParam());
        // A null text shows as an empty message.
        setDialogItemText(dialog, kDialogsMessageItem, text != nullptr ? text->getText() : "", true);
        box->centerOnParent(-1, -1, true);
        return 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    const int id = pf::LOWORD(wParam);
    // One procedure serves templates with different buttons, so all four ids close the dialog.
    // IDCANCEL also arrives when Esc is pressed.
    if (id != pf::IDOK && id != pf::IDCANCEL && id != pf::IDYES && id != pf::IDNO) return 0;
    // The id becomes the result of doModal and so of dlgError.
    pf::EndDialog(dialog, id);
    return 1;
}
