// The procedures of the developers' two dialogs about the game being
// played: the debug report (template 218: the report's screenshot, texts,
// check boxes and choices, the report folder) and the trial play of a
// posted scene (template 200: how the scene starts).
#include <string>

#include "foundation/FCPathName.h"
#include "foundation/FCString.h"
#include "foundation/UxTime.h"
#include "platform/controls/Dialog.h"
#include "platform/kernel/Types.h"
#include "platform/system/SpecialFolders.h"
#include "platform/text/CodePage.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "screens/DebugReportRecord.h"
#include "system/PelorinSystem.h"
#include "widgets/DialogItemText.h"
#include "widgets/FCDialog.h"
#include "widgets/FCPictureControl.h"

namespace {

// ---- The debug report ----

constexpr int kReportPicture = 1002;
// A COLORREF holds its bytes as 0x00BBGGRR, not in RGB order. Here red and blue are both 0x80, so
// the order does not show; it will with another colour.
constexpr pf::COLORREF kReportPictureGround = 0x80A080;
constexpr int kReportPath = 1155;
constexpr int kReportValues[2] = {1142, 1143};
constexpr int kReportNotes[2] = {1144, 1146};
constexpr int kReportComment = 1141;
constexpr int kReportTexts[3] = {1092, 1093, 1094};
constexpr int kReportFolder = 1091;
constexpr int kReportBrowse = 1103;
// The check boxes and the bit of the record's flags each stands for.
constexpr int kReportChecks[6] = {1113, 1114, 1115, 1116, 1117, 1119};
// Paired with kReportChecks by index, so both arrays must keep the same order and length. The last
// box breaks the run: item 1119 stands for bit 15, not bit 5.
constexpr unsigned kReportCheckBits[6] = {1u << 0, 1u << 1, 1u << 2, 1u << 3, 1u << 4, 1u << 15};
constexpr int kReportFirstChoice = 1021;
constexpr int kReportChoices = 4;
constexpr int kReportFirstKind = 1030;
constexpr int kReportKinds = 6;
// Case matters in these placeholders: %M in the date and %m in the time are two different fields.
constexpr char kReportTimeFormat[] = "%Y/%M/%D %h:%m:%s %n";
// The folder chooser starts at the drives.
constexpr pf::UINT kReportBrowseFlags = 0x51;
// The items that follow the dialog's edges as it is resized, with their
// anchor flags (FCDialogBase: 1 keep right, 2 stretch width, 4 keep
// bottom, 8 stretch height).
struct ReportAnchor {
    int item;
    int flags;
};
// The flags are sums: the picture's 10 is 2 + 8, the comment's 15 is all four, and the cancel
// button's 5 is 1 + 4. An item missing from this table gets no anchor from the report dialog.
constexpr ReportAnchor kReportAnchors[] = {
    {1002, 10}, {1154, 11}, {1155, 11}, {1120, 10}, {1142, 10}, {1138, 10}, {1143, 10}, {1139, 11}, {1144, 11},
    {1151, 11}, {1146, 11}, {1148, 9},  {1113, 9},  {1114, 9},  {1115, 9},  {1116, 9},  {1117, 9},  {1119, 9},
    {1149, 9},  {1021, 9},  {1022, 9},  {1023, 9},  {1024, 9},  {1150, 9},  {1030, 9},  {1031, 9},  {1032, 9},
    {1033, 9},  {1034, 9},  {1035, 9},  {1140, 11}, {1091, 11}, {1103, 9},  {1145, 9},  {1092, 9},  {1152, 9},
    {1093, 9},  {1153, 9},  {1094, 9},  {1147, 11}, {1141, 15}, {pf::IDOK, 6}, {pf::IDCANCEL, 5},
};

// A fixed text of these dialogs (UTF-8 here) in the active code page.
std::string reportText(const char* utf8) { return pf::fromUtf8(pf::CP_ACP, utf8).value_or(""); }

// While the modal report dialog is open: its picture.
FCPictureControl reportPicture;

// The cast checks nothing, so whoever opens the dialog must pass a DebugReportRecord as its
// parameter. A null parameter comes through as null, and DebugReportProc tests for it before each
// use.
DebugReportRecord* reportRecord(FCDialog& dialog) { return static_cast<DebugReportRecord*>(dialog.getParam()); }

// The screenshot fitted on the picture's ground; the picture keeps a copy
// of it while the dialog is open.
void reportShowScreenshot(FCVSurface24* screenshot) {
    if (screenshot == nullptr) return;
    FCPictureRequest request;
    request.surface = screenshot;
    request.background = kReportPictureGround;
    request.flags = FCPictureRequest::kSurface | FCPictureRequest::kKeepSource | FCPictureRequest::kRepaint;
    reportPicture.show(request);
}

// Sets all three texts on each call, so enabling one also switches off the others and no earlier
// state has to be undone.
void reportEnableTexts(FCDialog& dialog, bool first, bool second, bool third) {
    dialog.enable(kReportTexts[0], first);
    dialog.enable(kReportTexts[1], second);
    dialog.enable(kReportTexts[2], third);
}

void reportEnableChecks(FCDialog& dialog, bool on) {
    for (int item : kReportChecks) dialog.enable(item, on);
}

void reportEnableChoices(FCDialog& dialog, bool on) {
    for (int i = 0; i < kReportChoices; ++i) dialog.enable(kReportFirstChoice + i, on);
}

// The items a report of its kind may change, as the dialog opens.
void reportEnableByKind(FCDialog& dialog, const DebugReportRecord& record) {
    switch (record.data.category) {
    case 0:
        // A blank record returns here, before the shared tail that disables the choices, so they
        // stay as the template has them. A category 0 record that is not blank is treated like
        // category 1: second text on, choices off.
        if (record.isBlank()) {
            reportEnableTexts(dialog, true, false, false);
            return;
        }
        [[fallthrough]];
    case 1: reportEnableTexts(dialog, false, true, false); break;
    case 2:
    case 3: reportEnableTexts(dialog, false, false, true); break;
    case 4: reportEnableTexts(dialog, true, false, false); break;
    case 5:
        reportEnableTexts(dialog, false, false, false);
        reportEnableChecks(dialog, false);
        dialog.enable(kReportComment, false);
        break;
    // An unknown category returns before the tail as well and leaves every item as the template
    // set it.
    default: return;
    }
    reportEnableChoices(dialog, false);
}

// A kind chosen by the user.
void reportKindChosen(FCDialog& dialog, const DebugReportRecord& record, int item) {
    switch (item - kReportFirstKind) {
    case 0:
        // Acts when the button is really checked after the click; otherwise the enabled items stay
        // as they are.
        if (dialog.getCheck(item) == 0) return;
        reportEnableTexts(dialog, record.isBlank(), false, false);
        reportEnableChoices(dialog, record.isBlank());
        reportEnableChecks(dialog, true);
        dialog.enable(kReportComment, true);
        return;
    // The two kinds share everything but the text they open: item 1031 gives (false, true, false),
    // item 1033 gives (false, false, true).
    case 1:
    case 3:
        reportEnableTexts(dialog, false, item == kReportFirstKind + 1, item == kReportFirstKind + 3);
        reportEnableChecks(dialog, false);
        reportEnableChoices(dialog, false);
        dialog.enable(kReportComment, true);
        return;
    // Kinds 2, 4 and 5 end here with texts, checks, choices and comment all off. This differs from
    // the opening state, where reportEnableByKind leaves kinds 2 and 4 one text to edit.
    default:
        reportEnableTexts(dialog, false, false, false);
        reportEnableChecks(dialog, false);
        reportEnableChoices(dialog, false);
        dialog.enable(kReportComment, false);
        return;
    }
}

// "<file> - <number> (作成:<time> / 最終編集:<time>)".
std::string reportTitle(const DebugReportRecord& record) {
    auto when = [](const UxTimeCore& time) {
        UxTime fields;
        fields.assign(time);
        // The template text goes in first because format works on this same string, replacing the
        // placeholders in place.
        FCString text(kReportTimeFormat);
        fields.format(text, "%Y", "%M", "%D", "%h", "%m", "%s", "%n", 0);
        return std::string(text.getText());
    };
    const std::string path = record.data.scenarioFile.getText();
    // Either kind of slash ends the folder part: "data\scene.txt" at position 12 gives a title
    // starting "scene.txt - 12". A path with no slash is used whole.
    const std::size_t slash = path.find_last_of("\\/");
    return (slash == std::string::npos ? path : path.substr(slash + 1)) + " - " + std::to_string(record.data.scenarioPosition) +
           reportText(" (作成:") + when(record.data.created) + reportText(" / 最終編集:") + when(record.data.edited) + ")";
}

void reportFill(FCDialog& dialog, const DebugReportRecord& record) {
    const DebugReportData& data = record.data;
    dialog.setItemText(kReportPath, data.scenarioFile.getText());
    dialog.setItemText(kReportValues[0], std::to_string(data.voiceId).c_str());
    dialog.setItemText(kReportValues[1], std::to_string(data.characterId).c_str());
    dialog.setItemText(kReportNotes[0], data.speakerName.getText());
    dialog.setItemText(kReportNotes[1], data.messageText.getText());
    dialog.setItemText(kReportComment, data.comment.getText());
    for (int i = 0; i < DebugReportData::kTexts; ++i) dialog.setItemText(kReportTexts[i], data.texts[i].getText());
    for (int i = 0; i < 6; ++i) dialog.setCheck(kReportChecks[i], (data.options & kReportCheckBits[i]) != 0);
    // A choice outside 0 to 3 checks no button rather than addressing an item beyond the group;
    // the category below is guarded the same way for 0 to 5.
    if (data.choice >= 0 && data.choice < kReportChoices) dialog.setCheck(kReportFirstChoice + data.choice, true);
    if (data.category >= 0 && data.category < kReportKinds) dialog.setCheck(kReportFirstKind + data.category, true);
    if (record.owner != nullptr) dialog.setItemText(kReportFolder, record.owner->getDebugReportFolder().getText());
}

// What the user left in the dialog, back into the record; the folder kept
// by the system for the next report.
void reportRead(FCDialog& dialog, DebugReportRecord& record) {
    // Items are read whether enabled or not, so a text that was switched off still returns to the
    // record with whatever it shows.
    DebugReportData& data = record.data;
    for (int i = 0; i < DebugReportData::kTexts; ++i) data.texts[i] = dialog.getItemText(kReportTexts[i]);
    data.comment = dialog.getItemText(kReportComment);
    data.voiceId = dialog.getItemText(kReportValues[0]).toInt();
    data.characterId = dialog.getItemText(kReportValues[1]).toInt();
    data.speakerName = dialog.getItemText(kReportNotes[0]);
    data.messageText = dialog.getItemText(kReportNotes[1]);
    // The flags are rebuilt from zero, so a bit without a check box does not survive OK. With
    // items 1113 and 1119 checked the result is 0x8001.
    data.options = 0;
    for (int i = 0; i < 6; ++i)
        if (dialog.getCheck(kReportChecks[i]) != 0) data.options |= kReportCheckBits[i];
    // The index follows the order of the ids listed here, which must match the offsets reportFill
    // adds to the first id. With nothing checked the index is negative and the record keeps its
    // old value, as with the kind below.
    const int choice = dialog.getCheckedIndex(1021, 1022, 1023, 1024);
    if (choice >= 0) data.choice = choice;
    const int kind = dialog.getCheckedIndex(1030, 1031, 1032, 1033, 1034, 1035);
    if (kind >= 0) data.category = kind;
    if (record.owner != nullptr) record.owner->setDebugReportFolder(dialog.getItemText(kReportFolder).getText());
}

void reportBrowse(FCDialog& dialog) {
    // The folder now in the item is handed to the chooser as its current one. If the chooser
    // returns false the item keeps its text, and a new folder reaches the system through
    // reportRead, on OK.
    const FCString current = dialog.getItemText(kReportFolder);
    FCPathName folder;
    if (folder.browseFolder(dialog.getWindow(), pf::CSIDL_DRIVES, reportText("レポートフォルダの設定").c_str(),
                            kReportBrowseFlags, current.getText()))
        dialog.setItemText(kReportFolder, folder.getPath());
}

// ---- The trial play ----

constexpr int kTrialExplanation = 1001;
// These ids repeat numbers of the report dialog, such as 1113 and 1021. They belong to another
// template, so the two sets must not be mixed.
constexpr int kTrialAutosave = 1113;
constexpr int kTrialAtPost = 1021;
constexpr int kTrialFromStart = 1022;
constexpr int kTrialBefore = 1023;

}  // namespace

// WM_INITDIALOG carries the FCDialog in lParam, and attach ties it to the window so that later
// messages find it through FCDialog::of. Messages arriving before that find none and return 0,
// which leaves them to the default handling.
pf::INT_PTR PelorinSystem::DebugReportProc(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<FCDialog*>(lParam);
        dialog->attach(window);
        DebugReportRecord* record = reportRecord(*dialog);
        // Attached before the record is tested, so the detach on closing has its counterpart even
        // when there is no record. It must also come before the screenshot is shown.
        reportPicture.attach(window, kReportPicture, 0);
        if (record == nullptr) return 1;
        reportShowScreenshot(record->data.screen);
        reportFill(*dialog, *record);
        pf::SetWindowTextA(window, reportTitle(*record).c_str());
        reportEnableByKind(*dialog, *record);
        for (const ReportAnchor& anchor : kReportAnchors) dialog->addAnchor(anchor.item, anchor.flags);
        return 1;
    }
    FCDialog* dialog = FCDialog::of(window);
    if (dialog == nullptr) return 0;
    if (message == pf::WM_SIZE) {
        dialog->layoutAnchors();
        return 1;
    }
    if (message != pf::WM_COMMAND || pf::HIWORD(wParam) != pf::BN_CLICKED) return 0;
    DebugReportRecord* record = reportRecord(*dialog);
    const int id = pf::LOWORD(wParam);
    if (id >= kReportFirstKind && id < kReportFirstKind + kReportKinds) {
        if (record != nullptr) reportKindChosen(*dialog, *record, id);
        return 1;
    }
    switch (id) {
    case kReportBrowse: reportBrowse(*dialog); return 1;
    case pf::IDOK:
        // OK writes the items back while the window still exists, then shares the closing steps
        // with cancel. Cancel skips this, so the record and the kept folder stay untouched.
        if (record != nullptr) reportRead(*dialog, *record);
        [[fallthrough]];
    case pf::IDCANCEL:
        // The picture object outlives the dialog, so it has to let go of this window before the
        // next report attaches it again.
        reportPicture.detach();
        // The button's id becomes the dialog's result, which tells the opener whether the record
        // was updated.
        pf::EndDialog(window, id);
        return 1;
    default: return 0;
    }
}

pf::INT_PTR PelorinSystem::TestplayProc(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<FCDialog*>(lParam);
        dialog->attach(window);
        pf::SetWindowTextA(window, reportText("投稿されいてるシーンをプレイしてみる").c_str());
        setDialogItemText(
            window, kTrialExplanation,
            reportText("「実行」すると、投稿されているシーンを試しにプレイしてみることが出来ます。\n"
                       "「実行前にオートセーブを行う」をチェックしておくことで、いつでも現在のシーンにロードで戻れるよう"
                       "になります。\n\n---- ご注意 ----\n"
                       "【0xDD0000】本機能により開始したゲームの動作（主に物語の整合性）は保証されません【-1】。"
                       "あくまでもそのシーンを、ちょっと体験してみるためだけのものです。\n"
                       "特に、投稿から開始されたプレイをセーブする場合はご注意ください。")
                .c_str(),
            true);
        dialog->setCheck(kTrialAutosave, true);
        dialog->setCheck(kTrialAtPost, true);
        dialog->centerOnParent(-1, -1, true);
        return 1;
    }
    FCDialog* dialog = FCDialog::of(window);
    if (dialog == nullptr || message != pf::WM_COMMAND || pf::HIWORD(wParam) != pf::BN_CLICKED) return 0;
    const int id = pf::LOWORD(wParam);
    if (id == pf::IDCANCEL) {
        // Cancel ends with 0, while OK ends with the sum built below.
        pf::EndDialog(window, 0);
        return 1;
    }
    if (id != pf::IDOK) return 0;
    // The result is the autosave flag plus one start value, so the opener gets both answers in one
    // number. The start at the post is the fallback when neither other button is checked, so its
    // own button is not queried.
    int result = dialog->getCheck(kTrialAutosave) != 0 ? kTestplaySaveFirst : 0;
    if (dialog->getCheck(kTrialFromStart) != 0)
        result += kTestplayAtStart;
    else if (dialog->getCheck(kTrialBefore) != 0)
        result += kTestplayBefore;
    else
        result += kTestplayAtRecord;
    pf::EndDialog(window, result);
    return 1;
}
