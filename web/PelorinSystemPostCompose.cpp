// Composing a post: the compose dialog (template 198) offers the current
// message, the game's hashtags and a scene tag, shows the screen or the
// current CG, counts the characters left and, on OK, makes the pending
// text, the temporary thumbnail and the screenshot file that sendPost
// posts. The dialog that edits the pending text again (template 199).
#include <cstdint>
#include <string>

#include "adv/UxAdvSystem.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCIdString.h"
#include "foundation/FCLock.h"
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "message/MessageContainer.h"
#include "message/PelorinPrintManager.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "surface/FCVSurface24.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "web/PelorinSocialState.h"
#include "web/PostBlockItem.h"
#include "web/PostLists.h"
#include "web/UxSocialClient.h"
#include "widgets/FCDialog.h"
#include "widgets/FCPictureControl.h"
#include "widgets/UxMessageDialog.h"

namespace {

using Item = PelorinSystem::PostBlockItem;

// The compose dialog's items.
constexpr int kComposeEdit = 1091;
constexpr int kComposeLeft = 1131;
constexpr int kComposeHashtags = 1113;
constexpr int kComposeTag = 1114;
constexpr int kComposeScreenshot = 1115;
// The three numbers must stay consecutive and in this order. PostProc takes the kind as the
// distance from the first (0 scene, 1 CG, 2 music), and CheckRadioButton is given them as a range.
constexpr int kComposeScene = 1021;
constexpr int kComposeCg = 1022;
constexpr int kComposeMusic = 1023;
constexpr int kComposeQuote = 1118;
constexpr int kComposePreview = 1002;
// The content flag checks with their tag flag bits.
constexpr int kComposeContent[][2] = {{1116, 0x100}, {1117, 0x200}, {1119, 0x400},
                                      {1130, 0x800}, {1120, 0x1000}, {1121, 0x2000}};
// The screen is taken up to this script layer, itself included, with the
// layers below and the base picture.
constexpr int kComposeTopScriptLayer = 842;
constexpr int kComposeSnapshotFlags =
    FCLayerViewport::kSnapshotBelow | FCLayerViewport::kSnapshotInclusive | FCLayerViewport::kSnapshotBase;
// Below this number the CG choice is disabled. The post blocks apply the same limit when they
// offer a CG.
constexpr int kComposeFirstCg = 256;
// The kinds of a scene tag; -1 takes the radios'.
constexpr int kComposeKindFromRadios = -1;

// "内容が入力されていないため、投稿できません。"
constexpr char kComposeEmpty[] =
    "\x93\xE0\x97" "e\x82\xAA\x93\xFC\x97\xCD\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xC8\x82\xA2\x82\xBD\x82\xDF\x81"
    "A\x93\x8A\x8D" "e\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81" "B";
constexpr char kComposeWarning[] = "warning";
// "投稿引用", "台詞引用"
constexpr char kComposeQuotePost[] = "\x93\x8A\x8D" "e\x88\xF8\x97p";
constexpr char kComposeQuoteLine[] = "\x91\xE4\x8E\x8C\x88\xF8\x97p";
// " に返信中", "投稿!"
constexpr char kComposeReplying[] = " \x82\xC9\x95\xD4\x90M\x92\x86";
constexpr char kComposeTitle[] = "\x93\x8A\x8D" "e!";
// "HashTag", "HashTagが指定されていません。"
constexpr char kComposeHashtagLabel[] = "HashTag";
constexpr char kComposeNoHashtag[] =
    "HashTag\x82\xAA\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81" "B";
// "シーン情報"
constexpr char kComposeSceneLabel[] = "\x83V\x81[\x83\x93\x8F\xEE\x95\xF1";
// The opening brackets that a message may begin with (「, 『, ｢), and the
// pair that encloses one that does not.
constexpr char kComposeOpenCorner[] = "\x81u";
constexpr char kComposeOpenWhite[] = "\x81w";
constexpr char kComposeOpenHalf[] = "\xA2";
constexpr char kComposeCloseWhite[] = "\x81x";
// "「中止」することで、投稿を新規作成できます。"
constexpr char kBackupLabel[] =
    "\x81u\x92\x86\x8E~\x81v\x82\xB7\x82\xE9\x82\xB1\x82\xC6\x82\xC5\x81" "A\x93\x8A\x8D" "e\x82\xF0\x90V\x8BK\x8D"
    "\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB7\x81" "B";
// Some of these numbers repeat the compose dialog's, but they belong to the other template, so a
// change to one set must not be carried over to the other.
constexpr int kBackupEdit = 1091;
constexpr int kBackupLeft = 1131;
constexpr int kBackupLabelItem = 1001;

// What the compose dialog works on while it is open.
struct ComposeRecord {
    PelorinSystem* system = nullptr;
    // Filled when a screenshot is to be attached.
    FCString screenshotPath;
    // Taken once when the dialog opens, then used for the preview, the thumbnail and the
    // screenshot file, so all of them show the same picture.
    FCVSurface24 shot{false};
    // Filled only when the current CG could be made into a picture. Otherwise the CG radio is
    // disabled and this one is not drawn.
    FCVSurface24 cg{false};
    FCPictureControl preview;
    // Counted texts: the hashtags, the speaker, the message, the scene tag,
    // the answer's prefix, the scenario.
    FCIdString hashtags, name, message, tag, prefix, scenario;
    // Stays -1 when there is no print manager to ask for the shown message.
    int messageId = -1;
    // The id of the post being answered, or -1 for a new post. It goes with the thumbnail when the
    // dialog is accepted.
    pf::INT64 quotedId = -1;
};

// Stores a text's character count as its id. PostProcSubCalcChar adds up these ids and does not
// count the texts again, so this must be called after each change to a text. A prefix left at 0
// would also be missing from the post, because composeAccept tests its id.
void composeCount(FCIdString& text) { text.setId(text.getCharCount()); }

// Searching backwards from position 0 allows a match only at the very start, so the rest of the
// text is not scanned.
bool composeStartsWith(const FCString& text, const char* prefix) {
    return std::string(text.getText()).rfind(prefix, 0) == 0;
}

bool composeChecked(pf::HWND dialog, int item) { return pf::IsDlgButtonChecked(dialog, item) != 0; }

void composeEnable(pf::HWND dialog, int item, bool on) { pf::EnableWindow(pf::GetDlgItem(dialog, item), on ? 1 : 0); }

// The message shown, enclosed in 『』 unless it opens with a bracket.
void composeMessage(PelorinSystem& system, ComposeRecord& record) {
    PelorinPrintManager* printer = PelorinPrintManager::of(system);
    const MessageContainer* shown = printer != nullptr ? &printer->getNowMessage() : nullptr;
    // Without a print manager the number is -1 and both texts are empty, and the dialog still
    // opens.
    record.messageId = shown != nullptr ? shown->vid() : -1;
    record.name = shown != nullptr ? shown->name().getText() : "";
    record.message = shown != nullptr ? shown->message().getText() : "";
    if (!record.message.isEmpty() && !composeStartsWith(record.message, kComposeOpenCorner) &&
        !composeStartsWith(record.message, kComposeOpenWhite) &&
        !composeStartsWith(record.message, kComposeOpenHalf)) {
        FCString enclosed(kComposeOpenWhite);
        enclosed.append(record.message.getText());
        enclosed.append(kComposeCloseWhite);
        record.message = enclosed.getText();
    }
    // Counted only after the enclosing, so the added brackets are included.
    composeCount(record.name);
    composeCount(record.message);
}

// The screen up to the top script layer, at the game screen's size.
void composeSnapshot(PelorinSystem& system, FCVSurface24& shot) {
    // The surface gets its size before the viewport is looked for, so it has the screen's
    // dimensions even when no snapshot can be taken.
    shot.create(system.viewWidth(), system.viewHeight());
    FCLayerViewport* viewport = system.view() != nullptr ? system.view()->getViewport() : nullptr;
    if (viewport == nullptr) return;
    // The asynchronous effects' lock is held until the function returns, so the layers are read
    // under it.
    FCLockPtr hold(system.asyncSubsystem().lockPtr());
    viewport->snapshot(shot, system.cmdLid2lid(kComposeTopScriptLayer), kComposeSnapshotFlags);
}

void composeRecount(pf::HWND dialog, const ComposeRecord& record) {
    PelorinSystem::PostProcSubCalcChar(dialog, record.hashtags, record.tag, record.prefix);
}

// Makes the scene tag again and then recounts, because a new tag can have another length. Handlers
// that change the kind or the content flags come through here.
void composeRebuildTag(pf::HWND dialog, ComposeRecord& record, int kind) {
    PelorinSystem::PostProcSubGetScene(record.tag, dialog, *record.system, kind, record.messageId, record.scenario);
    composeRecount(dialog, record);
}

// Fills the record and the dialog's items. The order matters: the tag is made from the radios, the
// scenario, the message and the content checks, so these must be set before it.
void composeOpen(pf::HWND dialog, ComposeRecord& record) {
    PelorinSystem& system = *record.system;
    const PelorinSocialState* state = PelorinSocialState::of(system);
    const Item* answered = state != nullptr ? state->answered : nullptr;
    record.hashtags = "";
    if (state != nullptr && !state->hashtag.isEmpty()) {
        // The texts are joined without separators when the dialog is accepted, so the hashtags
        // carry their own leading space.
        record.hashtags = " ";
        record.hashtags.append(state->hashtag.getText());
    }
    composeCount(record.hashtags);
    composeMessage(system, record);

    if (!record.hashtags.isEmpty()) {
        FCString label(kComposeHashtagLabel);
        label.append(record.hashtags.getText());
        pf::SetDlgItemTextA(dialog, kComposeHashtags, label.getText());
        pf::CheckDlgButton(dialog, kComposeHashtags, 1);
    } else {
        pf::SetDlgItemTextA(dialog, kComposeHashtags, kComposeNoHashtag);
        // With no hashtags the box is also left unchecked, so they take part neither in the count
        // nor in the post.
        composeEnable(dialog, kComposeHashtags, false);
    }

    // A radio must be checked before the tag is made from the radios. With none checked
    // PostProcSubGetScene returns without making one.
    pf::CheckRadioButton(dialog, kComposeScene, kComposeMusic, kComposeScene);
    PostLists::currentScenario(system, record.scenario);
    composeCount(record.scenario);
    PelorinSystem::PostProcSubGetScene(record.tag, dialog, system, kComposeKindFromRadios, record.messageId,
                                       record.scenario);
    pf::CheckDlgButton(dialog, kComposeTag, 1);

    composeSnapshot(system, record.shot);
    record.preview.attach(dialog, kComposePreview, 0);
    record.preview.drawSurface(&record.shot, true, 0, FCPictureControl::kBackground);

    // Restores the choice that composeAccept stored at the last OK.
    pf::CheckDlgButton(dialog, kComposeScreenshot, system.isCheckAddSS() ? 1 : 0);
    const int cg = system.getNowCg();
    // The picture is made here, in the test itself. A CG number under 256 skips the making, and a
    // failure to make it also disables the radio.
    if (cg < kComposeFirstCg || !system.createCgImage(record.cg, cg)) composeEnable(dialog, kComposeCg, false);
    if (system.playingMusic() < 0) composeEnable(dialog, kComposeMusic, false);

    // An answer starts with the other user's name and refers to that post. What its tag says comes
    // from that post, so the choices about it are disabled.
    if (answered != nullptr) {
        record.prefix = "@";
        record.prefix.append(answered->screenName.getText());
        record.prefix.append(" ");
        record.quotedId = answered->id;
        pf::SetDlgItemTextA(dialog, kComposeQuote, kComposeQuotePost);
        FCString title(record.prefix.getText());
        title.append(kComposeReplying);
        pf::SetWindowTextA(dialog, title.getText());
        // Disabling does not uncheck. The tag box and the scene radio stay checked, so an answer
        // still carries its tag and still gets a thumbnail.
        for (int item : {kComposeTag, kComposeScene, kComposeCg, kComposeMusic}) composeEnable(dialog, item, false);
        for (const auto& content : kComposeContent) {
            // The checks repeat the answered post's content flags. PostProcSubGetFlags reads them
            // back from the dialog, which is how they get into the answer's tag.
            pf::CheckDlgButton(dialog, content[0], (answered->flags & static_cast<std::uint32_t>(content[1])) != 0);
            composeEnable(dialog, content[0], false);
        }
    } else {
        record.prefix = "";
        record.quotedId = -1;
        pf::SetDlgItemTextA(dialog, kComposeQuote, kComposeQuoteLine);
        pf::SetWindowTextA(dialog, kComposeTitle);
    }
    composeCount(record.prefix);
    // The tag is made a second time because the content checks may have changed since the first.
    // This also brings the count up to date with the prefix.
    composeRebuildTag(dialog, record, kComposeKindFromRadios);
}

// The record lives as long as the compose; the preview gives the item
// back before the dialog ends with the button.
void composeEnd(pf::HWND dialog, ComposeRecord& record, int button) {
    record.preview.detach();
    pf::EndDialog(dialog, button);
}

// OK: false, the dialog kept open, for an empty text.
bool composeAccept(pf::HWND dialog, ComposeRecord& record) {
    const FCString text = FCDialog::getItemText(dialog, kComposeEdit);
    // Only the typed text is tested. Hashtags, a tag or an answer's prefix alone do not make a
    // post, while a text of spaces passes.
    if (text.isEmpty()) {
        UxMessageDialog::messageBox(dialog, kComposeEmpty, kComposeWarning, false);
        return false;
    }
    PelorinSystem& system = *record.system;
    // The parts are joined in a fixed order: prefix, typed text, hashtags, scene tag. An answer to
    // abc with the text hi starts with "@abc hi", and the last two follow only when their boxes
    // are checked.
    FCString pending;
    if (record.prefix.getId() > 0) pending.append(record.prefix.getText());
    pending.append(text.getText());
    if (composeChecked(dialog, kComposeHashtags)) pending.append(record.hashtags.getText());
    if (composeChecked(dialog, kComposeTag)) pending.append(record.tag.getText());
    if (PelorinSocialState* state = PelorinSocialState::of(system)) state->pendingText = pending;
    // The thumbnail goes with the scene kind only; a CG or music post gets none here. For an
    // answer the id of the quoted post is passed along.
    if (composeChecked(dialog, kComposeScene)) system.createTmpPostThumbnail(record.shot, record.quotedId);
    const bool screenshot = composeChecked(dialog, kComposeScreenshot);
    // Fills the path that post hands to sendPost. Unchecked, the path stays empty.
    if (screenshot) system.createPostSS(record.screenshotPath, record.shot);
    // The choice is remembered only on OK, so a cancelled dialog leaves the earlier one in force.
    system.setCheckAddSS(screenshot);
    return true;
}

void composeShowKind(pf::HWND dialog, ComposeRecord& record, int kind) {
    composeRebuildTag(dialog, record, kind);
    if (kind == 0) {
        record.preview.drawSurface(&record.shot, true, 0, FCPictureControl::kBackground);
    } else if (kind == 1) {
        record.preview.drawSurface(&record.cg, true, 0, FCPictureControl::kBackground);
    } else {
        // Music has no picture, so the preview is emptied.
        record.preview.clear(true);
    }
}

// Adds the quotation behind what has been typed, after a space, so nothing is lost. An answer
// quotes the other post's text; a new post quotes the speaker's name and the message.
void composeQuote(pf::HWND dialog, ComposeRecord& record) {
    FCString text = FCDialog::getItemText(dialog, kComposeEdit);
    text.append(" ");
    const PelorinSocialState* state = PelorinSocialState::of(*record.system);
    if (state != nullptr && state->answered != nullptr) {
        text.append(state->answered->text.getText());
    } else {
        text.append(record.name.getText());
        text.append(record.message.getText());
    }
    pf::SetDlgItemTextA(dialog, kComposeEdit, text.getText());
    // Recounts directly, without depending on the edit field to report a change that the program
    // made itself.
    composeRecount(dialog, record);
}

bool composeIsContent(int id) {
    for (const auto& content : kComposeContent)
        if (content[0] == id) return true;
    return false;
}

// The characters left of a text against the most of a post.
void backupCount(pf::HWND dialog) {
    // The pending text already contains the prefix, the hashtags and the tag, so the edit field is
    // counted as a whole with nothing added.
    const FCString text = FCDialog::getItemText(dialog, kBackupEdit);
    const int left = PelorinSystem::kPostMaxChars - text.getCharCount();
    // The last argument makes the number signed: a text that is 3 characters too long shows -3.
    pf::SetDlgItemInt(dialog, kBackupLeft, static_cast<pf::UINT>(left), 1);
    composeEnable(dialog, pf::IDOK, left >= 0);
}

pf::HWND composeOwner(PelorinSystem& system) {
    FCLayerViewport* viewport = system.view() != nullptr ? system.view()->getViewport() : nullptr;
    return viewport != nullptr ? viewport->getDisplayHwnd() : nullptr;
}

}  // namespace

// Runs the compose dialog and sends what it made. The result is 0 without the social state or when
// the dialog is not accepted, else whatever sendPost gives.
int PelorinSystem::post(PostBlockItem* answered) {
    PelorinSocialState* state = PelorinSocialState::of(*this);
    if (state == nullptr) return 0;
    // Cleared before the dialog opens, so that a cancelled compose leaves no earlier text pending.
    state->pendingText.clear();
    state->answered = answered;
    // Takes the answered post out of the state on each way out of the function. Because it is
    // destroyed last, the pointer still holds during the dialog and during sendPost.
    struct AnsweredGuard {
        PelorinSocialState& state;
        ~AnsweredGuard() { state.answered = nullptr; }
    } clearAnswered{*state};
    ComposeRecord record;
    // Must be set before doModal, because composeOpen uses the system while the dialog is being
    // set up.
    record.system = this;
    FCDialog dialog(kPostComposeTemplate, 0);
    dialog.setup(composeOwner(*this), &PostProc, &record);
    // Any result other than OK ends here, and the temporary thumbnail is deleted so that none is
    // left for a post that is not sent.
    if (dialog.doModal() != pf::IDOK) {
        deleteTmpPostThumbnail();
        return 0;
    }
    return sendPost(answered, record.screenshotPath);
}

pf::INT_PTR PelorinSystem::PostProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        // Only the opening message carries the dialog object in lParam. Later messages find it
        // through the window, so it is attached before anything else.
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        box->attach(dialog);
        composeOpen(dialog, *static_cast<ComposeRecord*>(box->getParam()));
        box->centerOnParent(-1, -1, true);
        return 1;
    }
    FCDialog* box = FCDialog::of(dialog);
    // Messages can arrive before the dialog object is attached. The record is then null and the
    // message is left to the default handling.
    auto* record = box != nullptr ? static_cast<ComposeRecord*>(box->getParam()) : nullptr;
    if (record == nullptr || message != pf::WM_COMMAND) return 0;
    const int id = pf::LOWORD(wParam);
    const int code = pf::HIWORD(wParam);
    if (id == pf::IDOK) {
        // The dialog closes only when the text was accepted. After the warning for an empty text
        // it stays open with its contents.
        if (composeAccept(dialog, *record)) composeEnd(dialog, *record, pf::IDOK);
        return 1;
    }
    if (id == pf::IDCANCEL) {
        composeEnd(dialog, *record, pf::IDCANCEL);
        return 1;
    }
    if (id == kComposeScene || id == kComposeCg || id == kComposeMusic) {
        // The item number minus that of the scene radio gives the kind: 1021 is 0, 1022 is 1 and
        // 1023 is 2.
        composeShowKind(dialog, *record, id - kComposeScene);
        return 1;
    }
    // The notification code is tested for the edit field alone, as it also reports events that
    // leave the text unchanged.
    if ((id == kComposeEdit && code == pf::EN_CHANGE) || id == kComposeHashtags || id == kComposeTag ||
        id == kComposeScreenshot) {
        composeRecount(dialog, *record);
        return 1;
    }
    // A content check changes the flag field of the tag, so the tag is made again and not just
    // recounted. The kind stays that of the radios.
    if (composeIsContent(id)) {
        composeRebuildTag(dialog, *record, kComposeKindFromRadios);
        return 1;
    }
    if (id == kComposeQuote) {
        composeQuote(dialog, *record);
        return 1;
    }
    return 0;
}

int PelorinSystem::PostProcSubMaxChar(pf::HWND dialog) {
    int most = kPostMaxChars;
    // An attached screenshot takes up part of the post's length, so checking its box lowers the
    // limit at once.
    if (composeChecked(dialog, kComposeScreenshot)) most -= UxSocialClient::charactersReservedPerMedia;
    return most;
}

// Takes the parts that composeAccept will join off the limit, shows what is left and allows OK
// only while that is not negative. Both functions must test the same boxes, or the number shown
// would not match the post.
void PelorinSystem::PostProcSubCalcChar(pf::HWND dialog, const FCIdString& hashtags, const FCIdString& tag,
                                        const FCIdString& prefix) {
    // Typed text is counted afresh, while the other parts bring their stored counts. A text of 20
    // with hashtags of 8, a tag of 30 and a prefix of 5 uses 63.
    int used = FCDialog::getItemText(dialog, kComposeEdit).getCharCount();
    if (composeChecked(dialog, kComposeHashtags)) used += static_cast<int>(hashtags.getId());
    if (composeChecked(dialog, kComposeTag)) used += static_cast<int>(tag.getId());
    if (prefix.getId() > 0) used += static_cast<int>(prefix.getId());
    const int left = PostProcSubMaxChar(dialog) - used;
    pf::SetDlgItemInt(dialog, kComposeLeft, static_cast<pf::UINT>(left), 1);
    // Exactly 0 left is still allowed, so a post may fill the limit completely.
    composeEnable(dialog, pf::IDOK, left >= 0);
}

// Joins the bits of the checked content boxes: items 1116 and 1119 together give 0x100 | 0x400 =
// 0x500. The low bits stay free for the kind.
std::uint32_t PelorinSystem::PostProcSubGetFlags(pf::HWND dialog) {
    std::uint32_t flags = 0;
    for (const auto& content : kComposeContent)
        if (composeChecked(dialog, content[0])) flags |= static_cast<std::uint32_t>(content[1]);
    return flags;
}

// Builds the scene tag, stores its count and shows it on the tag's box. The kind comes from the
// caller or from the radios; with no radio checked the tag and its label stay as they were.
void PelorinSystem::PostProcSubGetScene(FCIdString& tag, pf::HWND dialog, PelorinSystem& system, int kind,
                                        int messageId, const FCString& scenarioName) {
    if (kind == kComposeKindFromRadios) {
        if (composeChecked(dialog, kComposeScene)) {
            kind = 0;
        } else if (composeChecked(dialog, kComposeCg)) {
            kind = 1;
        } else if (composeChecked(dialog, kComposeMusic)) {
            kind = 2;
        } else {
            return;
        }
    }
    const PelorinSocialState* state = PelorinSocialState::of(system);
    const std::uint32_t flags = PostProcSubGetFlags(dialog);
    // The tag starts with a space, because it is appended directly to the text before it. Six
    // fields follow, separated by commas, and the first is the title.
    FCString text(" $");
    if (state != nullptr) text.append(state->titleId.getText());
    text.append(",");
    const Item* answered = state != nullptr ? state->answered : nullptr;
    if (answered != nullptr) {
        const std::uint32_t answeredKind = static_cast<std::uint32_t>(answered->getKind());
        // The kind is the answered post's own, not that of the radios, and the reference flag
        // marks the tag as pointing to another post.
        text.appendULong(flags | answeredKind | Item::kFlagReference, 16);
        text.append(",");
        text.append(answered->scenarioName.getText());
        text.append(",");
        text.appendLong(answered->position);
        text.append(",");
        // The last two fields differ by case. A reference has the content number and then the
        // post's id in hexadecimal, where a new post's tag has the message number and then the
        // content number.
        text.appendLong(answered->contentId);
        text.append(",");
        text.appendInt64(answered->id, 16);
    } else {
        // The kind and the content flags share one hexadecimal field: a CG (1) with the flag 0x100
        // is written as 101.
        text.appendULong(flags | static_cast<std::uint32_t>(kind), 16);
        text.append(",");
        text.append(scenarioName.getText());
        text.append(",");
        text.appendLong(system.reg(5));
        text.append(",");
        text.appendLong(messageId);
        text.append(",");
        // The content number is the current CG for kind 1, the playing music for kind 2 and 0 for
        // a scene.
        text.appendLong(kind == 1 ? system.getNowCg() : kind == 2 ? system.playingMusic() : 0);
    }
    tag = text.getText();
    // Counted at once, because composeRecount reads the stored count and would otherwise use that
    // of the earlier tag.
    composeCount(tag);
    FCString label(kComposeSceneLabel);
    label.append(tag.getText());
    pf::SetDlgItemTextA(dialog, kComposeTag, label.getText());
}

// Gives back the button that ended the dialog. The text itself passes through the state's
// pendingText, both in and out.
int PelorinSystem::editPendingPost() {
    FCDialog dialog(kPostBackupTemplate, 0);
    dialog.setup(composeOwner(*this), &BackupPostProc, this);
    return static_cast<int>(dialog.doModal());
}

pf::INT_PTR PelorinSystem::BackupPostProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        box->attach(dialog);
        auto* system = static_cast<PelorinSystem*>(box->getParam());
        const PelorinSocialState* state = PelorinSocialState::of(*system);
        // Without the social state the dialog opens with an empty text.
        const FCString pending(state != nullptr ? state->pendingText.getText() : "");
        pf::SetDlgItemTextA(dialog, kBackupLabelItem, kBackupLabel);
        pf::SetDlgItemTextA(dialog, kBackupEdit, pending.getText());
        // Run once at the start, so that the number and the OK button fit the loaded text before
        // anything is typed.
        backupCount(dialog);
        box->centerOnParent(-1, -1, true);
        return 1;
    }
    FCDialog* box = FCDialog::of(dialog);
    auto* system = box != nullptr ? static_cast<PelorinSystem*>(box->getParam()) : nullptr;
    if (system == nullptr || message != pf::WM_COMMAND) return 0;
    const int id = pf::LOWORD(wParam);
    if (id == kBackupEdit && pf::HIWORD(wParam) == pf::EN_CHANGE) {
        backupCount(dialog);
        return 1;
    }
    if (id == pf::IDOK) {
        if (PelorinSocialState* state = PelorinSocialState::of(*system)) {
            // Only OK replaces the pending text; after a cancel it is still the one that the
            // dialog opened with.
            state->pendingText = FCDialog::getItemText(dialog, kBackupEdit);
        }
        pf::EndDialog(dialog, pf::IDOK);
        return 1;
    }
    if (id == pf::IDCANCEL) {
        pf::EndDialog(dialog, pf::IDCANCEL);
        return 1;
    }
    return 0;
}
