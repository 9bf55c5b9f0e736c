// A post's links opened from the social posting screen.
#include "web/PostLinks.h"

#include <string>

#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "platform/controls/Dialog.h"
#include "platform/text/CodePage.h"
#include "platform/windows/Window.h"
#include "viewport/FCLayerViewport.h"
#include "web/PostBlockItem.h"
#include "widgets/DialogItemText.h"
#include "widgets/FCDialog.h"

namespace {

using Item = PelorinSystem::PostBlockItem;

constexpr int kPostLinkText = 1001;
// The radios have consecutive ids, so link n belongs to 1021 + n, up to 1024 for four links.
constexpr int kPostLinkFirstRadio = 1021;

// The dialog's record: the post in, the chosen link out.
struct PostLinkRecord {
    // Borrowed from the caller of openPostUrl; it must stay alive while the dialog is open.
    const Item* item = nullptr;
    int choice = -1;
};

// The literals are UTF-8 and the dialog takes the system's ANSI code page. A text that cannot be
// converted becomes empty.
std::string postLinkText(const char* utf8) { return pf::fromUtf8(pf::CP_ACP, utf8).value_or(""); }

// The explanation and the post's text in grey with its link marks in red.
void postLinkDecorated(const Item& item, FCString& out) {
    out = postLinkText("この投稿には複数のURLが含まれています。\nジャンプしたいURLを選択して「実行」することで、"
                       "そのURLをブラウザで開きます。")
              .c_str();
    out.append(postLinkText("【0xAAAAAA】\n").c_str());
    // Works on a copy, so the item's own text keeps its plain marks.
    FCString text(item.text.getText());
    for (int n = 0; n < Item::kLinks; ++n) {
        const std::string mark = "[L" + std::to_string(n) + "]";
        // Each mark closes the grey run, opens a red one and returns to grey, so the text after it
        // keeps its colour.
        const std::string red = postLinkText("【-1】 【0xDD0000】") + mark + postLinkText("【-1】 【0xAAAAAA】");
        text.replace(mark.c_str(), red.c_str());
    }
    out.append(text.getText());
    out.append(postLinkText(" 【-1】").c_str());
}

void postLinkOpen(pf::HWND dialog, const Item& item) {
    FCString decorated;
    postLinkDecorated(item, decorated);
    setDialogItemText(dialog, kPostLinkText, decorated.getText(), true);
    for (int n = 0; n < Item::kLinks; ++n) {
        const int radio = kPostLinkFirstRadio + n;
        const FCString& link = item.links[n];
        const std::string label = "[L" + std::to_string(n) + "]:" + link.getText();
        pf::SetDlgItemTextA(dialog, radio, label.c_str());
        // Unused slots are shown but cannot be chosen. The first is left enabled because links
        // fill the slots from 0 and the dialog opens only for two or more.
        if (n > 0 && link.isEmpty()) pf::EnableWindow(pf::GetDlgItem(dialog, radio), 0);
    }
    pf::CheckDlgButton(dialog, kPostLinkFirstRadio, 1);
}

int postLinkChecked(pf::HWND dialog) {
    for (int n = 0; n < Item::kLinks; ++n) {
        if (pf::IsDlgButtonChecked(dialog, kPostLinkFirstRadio + n) != 0) return n;
    }
    return -1;
}

}  // namespace

void PostLinks::openPostUrl(PelorinSystem& system, const PelorinSystem::PostBlockItem* item) {
    if (item == nullptr) return;
    int links = 0;
    for (const FCString& link : item->links) {
        if (!link.isEmpty()) ++links;
    }
    if (links == 0) return;
    // With a single link this is already right, since the first link found goes into slot 0.
    int chosen = 0;
    if (links > 1) {
        PostLinkRecord record{item, -1};
        FCLayerViewport* viewport = system.view() != nullptr ? system.view()->getViewport() : nullptr;
        FCDialog dialog(kLinkTemplate, getMessageDialogCodePage());
        dialog.setup(viewport != nullptr ? viewport->getDisplayHwnd() : nullptr, &PostLinkProc, &record);
        // Leaves before the choice is looked at, so Cancel opens nothing.
        if (dialog.doModal() != pf::IDOK) return;
        // OK with no radio checked gives -1, which falls back to the first link and keeps the
        // index inside the array.
        chosen = record.choice >= 0 && record.choice < Item::kLinks ? record.choice : 0;
    }
    // Another player's link: openURL takes web addresses only, after its
    // question.
    const FCString& link = item->links[chosen];
    if (!link.isEmpty()) system.openURL(link.getText());
}

pf::INT_PTR PostLinks::PostLinkProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        // Must come before any command is handled, as FCDialog::of finds the record through this
        // tie.
        box->attach(dialog);
        const auto* record = static_cast<PostLinkRecord*>(box->getParam());
        postLinkOpen(dialog, *record->item);
        box->centerOnParent(-1, -1, true);
        return 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    FCDialog* box = FCDialog::of(dialog);
    auto* record = box != nullptr ? static_cast<PostLinkRecord*>(box->getParam()) : nullptr;
    const int id = pf::LOWORD(wParam);
    // Clicks on the radios also arrive as commands but need no work here; the checked one is read
    // when the dialog ends.
    if (record == nullptr || (id != pf::IDOK && id != pf::IDCANCEL)) return 0;
    // Stored before the dialog ends, because openPostUrl reads the choice as soon as doModal
    // returns.
    record->choice = id == pf::IDOK ? postLinkChecked(dialog) : -1;
    pf::EndDialog(dialog, id);
    return 1;
}
