// The layer chooser (template 168): every script layer id of the engine as
// a tree grouped by purpose, one tree for the layouter and one for the
// other modes; and the group flags of a layer id.
#include <iterator>

#include "foundation/FCString.h"
#include "platform/controls/Controls.h"
#include "platform/windows/Window.h"
#include "system/PelorinSystem.h"
#include "widgets/FCDialog.h"
#include "widgets/FCTreeViewControl.h"

namespace {

constexpr int kChooserTemplate = 168;
constexpr int kChooserTree = 1101;
constexpr int kChooserAll = 1022;
// OK and Cancel keep to the right and the bottom.
constexpr int kChooserAnchorButtons = FCDialog::kKeepRight | FCDialog::kStretchHeight;

// One line of a tree: a group opens (its text) and ends; an item is a
// root node, one a child, a range one child per id (id, the text, " " and
// the index from 0).
struct LayerNode {
    // fillLayerTree reads the fields by kind: kGroup uses the text alone, kEnd uses neither number
    // nor text, kItem and kOne use first, and kRange uses both ends inclusively.
    enum Kind { kGroup, kEnd, kItem, kOne, kRange };
    Kind kind;
    int first;
    int last;
    // For nodes with an id the text starts with a space, since it is appended straight after the
    // number: 138 and its text must stay readable as 138 when the id is parsed back out of the
    // row.
    const char* text;
};

// Texts in code page 932.
constexpr LayerNode kLayouterTree[] = {
    {LayerNode::kGroup, 0, 0, "\x83L\x83\x83\x83\x89\x82\xCC\x9A\xFA"},  // キャラの奧
    {LayerNode::kRange, 300, 319, " BACK"},  // BACK
    {LayerNode::kEnd, 0, 0, ""},
    {LayerNode::kGroup, 0, 0, "\x97\xA7\x82\xBF\x83L\x83\x83\x83\x89"},  // 立ちキャラ
    {LayerNode::kRange, 600, 611, " \x83L\x83\x83\x83\x89"},  // キャラ
    {LayerNode::kEnd, 0, 0, ""},
    {LayerNode::kGroup, 0, 0, "\x83L\x83\x83\x83\x89\x82\xCC\x8E\xE8\x91O"},  // キャラの手前
    {LayerNode::kRange, 650, 669, " FRONT"},  // FRONT
    {LayerNode::kEnd, 0, 0, ""},
    {LayerNode::kItem, 700, 700, " \x83t\x83\x8C\x81[\x83\x80\x82\xF0\x89" "B\x82\xB3\x82\xC8\x82\xA2\x83}\x83X\x83N"},  // フレームを隠さないマスク
    {LayerNode::kGroup, 0, 0, "\x83\x81\x83" "b\x83Z\x81[\x83W\x83t\x83\x8C\x81[\x83\x80\x8A\xD6\x98" "A"},  // メッセージフレーム関連
    {LayerNode::kOne, 138, 138, " \x83\x81\x83" "b\x83Z\x81[\x83W\x83" "E\x83" "B\x83\x93\x83h\x83" "E"},  // メッセージウィンドウ
    {LayerNode::kOne, 139, 139, " \x83\x81\x83" "b\x83Z\x81[\x83W\x95\xB6\x8E\x9A"},  // メッセージ文字
    {LayerNode::kOne, 140, 140, " \x96\xBC\x91O\x95\x5C\x8E\xA6\x83" "E\x83" "B\x83\x93\x83h\x83" "E"},  // 名前表示ウィンドウ
    {LayerNode::kOne, 141, 141, " \x96\xBC\x91O\x95\xB6\x8E\x9A"},  // 名前文字
    {LayerNode::kRange, 800, 803, " \x83\x81\x83" "b\x83Z\x81[\x83W\x83t\x83\x8C\x81[\x83\x80\x82\xCC\x91\x95\x8F\xFC"},  // メッセージフレームの装飾
    {LayerNode::kOne, 143, 143, " \x93\xFC\x97\xCD\x91\xD2\x82\xBF\x83}\x81[\x83N"},  // 入力待ちマーク
    {LayerNode::kEnd, 0, 0, ""},
    {LayerNode::kGroup, 0, 0, "\x83V\x83X\x83" "e\x83\x80\x8A\xD6\x98" "A"},  // システム関連
    {LayerNode::kRange, 810, 814, " \x91I\x91\xF0\x8E\x88"},  // 選択肢
    {LayerNode::kRange, 820, 831, " \x83R\x83\x93\x83g\x83\x8D\x81[\x83\x8B"},  // コントロール
    {LayerNode::kRange, 840, 842, " \x83R\x83\x93\x83g\x83\x8D\x81[\x83\x8B\x83\x81\x83j\x83\x85\x81["},  // コントロールメニュー
    {LayerNode::kRange, 850, 855, " \x83Z\x81[\x83u\x83\x8D\x81[\x83h\x91\xBC\x83V\x83X\x83" "e\x83\x80\x97p"},  // セーブロード他システム用
    {LayerNode::kRange, 860, 861, " \x83\x81\x83" "b\x83Z\x81[\x83W\x97\x9A\x97\xF0"},  // メッセージ履歴
    {LayerNode::kRange, 870, 871, " \x83_\x83" "C\x83" "A\x83\x8D\x83O"},  // ダイアログ
    {LayerNode::kOne, 890, 890, " \x92\xCA\x92m\x97p"},  // 通知用
    {LayerNode::kEnd, 0, 0, ""},
    {LayerNode::kItem, 900, 900, " \x82\xB7\x82\xD7\x82\xC4\x82\xF0\x95\xA2\x82\xA4\x83}\x83X\x83N"},  // すべてを覆うマスク
};

// Rows appear in table order, not in id order: 294 and 293 stand before 400, and 292 comes after
// 311. An id may occur just once in a table, because getLayerList stops at the first row that
// matches.
constexpr LayerNode kEditorTree[] = {
    {LayerNode::kGroup, 0, 0, "\x94" "C\x88\xD3 LID_BACK"},  // 任意 LID_BACK
    {LayerNode::kRange, 300, 311, " LID_BACK"},  // LID_BACK
    {LayerNode::kOne, 292, 292, " LID_BACK\x82\xCC\x8FI\x92["},  // LID_BACKの終端
    {LayerNode::kEnd, 0, 0, ""},
    {LayerNode::kGroup, 0, 0, "\x83L\x83\x83\x83\x89\x83N\x83^\x81[\x8A\xD6\x98" "A"},  // キャラクター関連
    {LayerNode::kOne, 294, 294, " \x83L\x83\x83\x83\x89\x81i\x9A\xFA\x81j\x8En\x93_"},  // キャラ（奧）始点
    {LayerNode::kOne, 293, 293, " \x83L\x83\x83\x83\x89\x81i\x9A\xFA\x81j\x8FI\x92["},  // キャラ（奧）終端
    {LayerNode::kRange, 400, 401, " \x94" "C\x88\xD3 LID_BGM"},  // 任意 LID_BGM
    {LayerNode::kOne, 296, 296, " \x83L\x83\x83\x83\x89\x81i\x92\x86\x81j\x8En\x93_"},  // キャラ（中）始点
    {LayerNode::kOne, 295, 295, " \x83L\x83\x83\x83\x89\x81i\x92\x86\x81j\x8FI\x92["},  // キャラ（中）終端
    {LayerNode::kRange, 500, 501, " \x94" "C\x88\xD3 LID_BGF"},  // 任意 LID_BGF
    {LayerNode::kOne, 298, 298, " \x83L\x83\x83\x83\x89\x81i\x8E\xE8\x91O\x81j\x8En\x93_"},  // キャラ（手前）始点
    {LayerNode::kOne, 297, 297, " \x83L\x83\x83\x83\x89\x81i\x8E\xE8\x91O\x81j\x8FI\x92["},  // キャラ（手前）終端
    {LayerNode::kRange, 550, 551, " \x94" "C\x88\xD3 LID_BGU"},  // 任意 LID_BGU
    {LayerNode::kOne, 290, 290, " \x83L\x83\x83\x83\x89\x81i\x83" "A\x83" "b\x83v\x81j\x8En\x93_"},  // キャラ（アップ）始点
    {LayerNode::kOne, 289, 289, " \x83L\x83\x83\x83\x89\x81i\x83" "A\x83" "b\x83v\x81j\x8FI\x92["},  // キャラ（アップ）終端
    {LayerNode::kEnd, 0, 0, ""},
    {LayerNode::kGroup, 0, 0, "\x94" "C\x88\xD3 LID_EFFECT"},  // 任意 LID_EFFECT
    {LayerNode::kRange, 600, 611, " LID_EFFECT"},  // LID_EFFECT
    {LayerNode::kOne, 299, 299, " LID_EFFECT\x82\xCC\x8FI\x92["},  // LID_EFFECTの終端
    {LayerNode::kEnd, 0, 0, ""},
    {LayerNode::kGroup, 0, 0, "\x94" "C\x88\xD3 LID_SYSEFFECT"},  // 任意 LID_SYSEFFECT
    {LayerNode::kRange, 650, 669, " LID_SYSEFFECT"},  // LID_SYSEFFECT
    {LayerNode::kOne, 291, 291, " LID_SYSEFFECT\x82\xCC\x8FI\x92["},  // LID_SYSEFFECTの終端
    {LayerNode::kEnd, 0, 0, ""},
    {LayerNode::kItem, 700, 700, " \x83t\x83\x8C\x81[\x83\x80\x82\xF0\x89" "B\x82\xB3\x82\xC8\x82\xA2\x83}\x83X\x83N"},  // フレームを隠さないマスク
    {LayerNode::kGroup, 0, 0, "\x83\x81\x83" "b\x83Z\x81[\x83W\x83t\x83\x8C\x81[\x83\x80\x8A\xD6\x98" "A"},  // メッセージフレーム関連
    {LayerNode::kRange, 750, 753, " \x90\x81\x8Fo\x8Ex\x89\x87\x97p"},  // 吹出支援用
    {LayerNode::kOne, 138, 138, " \x83\x81\x83" "b\x83Z\x81[\x83W\x83" "E\x83" "B\x83\x93\x83h\x83" "E"},  // メッセージウィンドウ
    {LayerNode::kOne, 139, 139, " \x83\x81\x83" "b\x83Z\x81[\x83W\x95\xB6\x8E\x9A"},  // メッセージ文字
    {LayerNode::kOne, 140, 140, " \x96\xBC\x91O\x95\x5C\x8E\xA6\x83" "E\x83" "B\x83\x93\x83h\x83" "E"},  // 名前表示ウィンドウ
    {LayerNode::kOne, 141, 141, " \x96\xBC\x91O\x95\xB6\x8E\x9A"},  // 名前文字
    {LayerNode::kRange, 800, 803, " \x83\x81\x83" "b\x83Z\x81[\x83W\x83t\x83\x8C\x81[\x83\x80\x82\xCC\x91\x95\x8F\xFC"},  // メッセージフレームの装飾
    {LayerNode::kOne, 143, 143, " \x93\xFC\x97\xCD\x91\xD2\x82\xBF\x83}\x81[\x83N"},  // 入力待ちマーク
    {LayerNode::kEnd, 0, 0, ""},
    {LayerNode::kGroup, 0, 0, "\x83V\x83X\x83" "e\x83\x80\x8A\xD6\x98" "A"},  // システム関連
    {LayerNode::kRange, 810, 814, " \x91I\x91\xF0\x8E\x88"},  // 選択肢
    {LayerNode::kRange, 820, 831, " \x83R\x83\x93\x83g\x83\x8D\x81[\x83\x8B"},  // コントロール
    {LayerNode::kRange, 840, 842, " \x83R\x83\x93\x83g\x83\x8D\x81[\x83\x8B\x83\x81\x83j\x83\x85\x81["},  // コントロールメニュー
    {LayerNode::kRange, 850, 855, " \x83Z\x81[\x83u\x83\x8D\x81[\x83h\x91\xBC\x83V\x83X\x83" "e\x83\x80\x97p"},  // セーブロード他システム用
    {LayerNode::kRange, 860, 861, " \x83\x81\x83" "b\x83Z\x81[\x83W\x97\x9A\x97\xF0"},  // メッセージ履歴
    {LayerNode::kRange, 870, 871, " \x83_\x83" "C\x83" "A\x83\x8D\x83O"},  // ダイアログ
    {LayerNode::kOne, 890, 890, " \x92\xCA\x92m\x97p"},  // 通知用
    {LayerNode::kEnd, 0, 0, ""},
    {LayerNode::kItem, 900, 900, " \x82\xB7\x82\xD7\x82\xC4\x82\xF0\x95\xA2\x82\xA4\x83}\x83X\x83N"},  // すべてを覆うマスク
    {LayerNode::kGroup, 0, 0, "\x83V\x83X\x83" "e\x83\x80\x8A\xD6\x98" "A\x8D\xC5\x8F\xE3\x88\xCA"},  // システム関連最上位
    {LayerNode::kOne, 204, 204, " \x8A" "e\x8E\xED\x83V\x83X\x83" "e\x83\x80\x92\xCA\x92m\x97p"},  // 各種システム通知用
    {LayerNode::kOne, 205, 205, " Pelorin\x83\x8D\x83S\x95\x5C\x8E\xA6\x97p"},  // Pelorinロゴ表示用
    {LayerNode::kEnd, 0, 0, ""},
};

// Walks the table once with a single piece of state, the open group's handle. Taking the array by
// reference lets N follow the table, so adding a row needs no count to be changed. The id is
// written into the row's text and is stored nowhere else, so that text is what the search and the
// final choice depend on.
template <std::size_t N>
void fillLayerTree(FCTreeViewControl& tree, const LayerNode (&nodes)[N]) {
    // Null means that no group is open. Groups don't nest: a second kGroup would simply replace
    // the handle.
    pf::HTREEITEM group = nullptr;
    for (const LayerNode& node : nodes) {
        FCString text;
        switch (node.kind) {
        case LayerNode::kGroup:
            group = tree.insertRootItem(node.text, true);
            break;
        case LayerNode::kEnd:
            group = nullptr;
            break;
        case LayerNode::kItem:
        case LayerNode::kOne:
            text.appendLong(node.first);
            text.append(node.text);
            // A kOne outside a group falls back to a root row. kRange has no such fallback, so a
            // range in a table has to stand between a kGroup and its kEnd.
            if (node.kind == LayerNode::kItem || group == nullptr) {
                tree.insertRootItem(text.getText(), false);
            } else {
                tree.insertItem(text.getText(), group, pf::TVI_LAST, false);
            }
            break;
        case LayerNode::kRange:
            // The index restarts at 0 for the range while the id runs on: 300 to 319 with " BACK"
            // gives "300 BACK 0", "301 BACK 1" and so on up to "319 BACK 19".
            for (int id = node.first; id <= node.last; ++id) {
                // The same string is reused for the whole range, so it has to be emptied first or
                // the previous row's text would stay in front.
                text.clear();
                text.appendLong(id);
                text.append(node.text);
                text.append(" ");
                text.appendLong(id - node.first);
                tree.insertItem(text.getText(), group, pf::TVI_LAST, false);
            }
            break;
        }
    }
}

// The chooser's record while it is open.
struct ChooserRecord {
    // The record is a local of chooseLayer and reaches the dialog procedure as the box's
    // parameter. It stays valid because doModal doesn't return before the dialog has ended.
    PelorinSystem* system = nullptr;
    int current = -1;
    // Starts at -1, the same value chooseLayer returns for a cancel, and is replaced just before
    // the dialog closes with IDOK.
    int result = -1;
    FCDialog* dialog = nullptr;
    FCTreeViewControl tree;
};

// Gives null when no box belongs to the window, as for messages that Windows sends before
// WM_INITDIALOG has attached it; the procedure then leaves the message to the default handling.
ChooserRecord* chooserOf(pf::HWND dialog) {
    FCDialog* box = FCDialog::of(dialog);
    return box != nullptr ? static_cast<ChooserRecord*>(box->getParam()) : nullptr;
}

// Both ways out, a choice and a cancel, pass through here. The tree is emptied first, while its
// control still exists; EndDialog comes last and its code becomes the result of doModal.
void chooserEnd(pf::HWND dialog, ChooserRecord& record, int code) {
    record.tree.deleteAll();
    pf::EndDialog(dialog, code);
}

// The selected node's number (0 for a group) as the result; nothing
// without a selection.
void chooserChoose(pf::HWND dialog, ChooserRecord& record) {
    // With nothing selected the dialog stays open, so OK on an untouched tree has no effect.
    const pf::HTREEITEM selected = record.tree.getSelection();
    if (selected == nullptr) return;
    const char* text = record.tree.getItemText(selected);
    // The id is parsed from the front of the row's text, so "605 LID_EFFECT 5" gives 605. This has
    // to happen before chooserEnd, which deletes the rows and their texts with them.
    record.result = FCString(text != nullptr ? text : "").toInt();
    chooserEnd(dialog, record, pf::IDOK);
}

}  // namespace

// Maps an id to its group by testing lower bounds from the highest down, so the order of the tests
// matters: 815 stops at 810 and gives 0x80000040, while 760 falls through to 750 and gives
// 0x80000020. Moving a lower bound up would swallow the ids above it.
unsigned long PelorinSystem::getLayerListGroupFlag(int id) {
    if (id >= 1000) return 0x80000180;
    if (id >= 900) return 0x80000001;
    if (id >= 810) return 0x80000040;
    if (id >= 750) return 0x80000020;
    // The same flag as for 900 to 999: 700 and 900 are the two masks that stand at the root of
    // both trees.
    if (id >= 700) return 0x80000001;
    if (id >= 600) return 0x80000008;
    if (id >= 400) return 0x80000004;
    if (id >= 300) return 0x80000002;
    // Below 300 the ids no longer form one band, so they are picked out singly. 293 to 298 are the
    // start and end marks of the back, middle and front characters.
    if (id >= 293 && id <= 298) return 0x80000010;
    // 299 and 292 are end marks and take the flag of the band they close: 299 that of 600 and up,
    // 292 that of 300 to 399.
    if (id == 299) return 0x80000008;
    if (id == 292) return 0x80000002;
    // What remains, such as 138, 204, 290 or the -1 of no current layer, gets the bits of the 300
    // band and the 600 band together (0x2 and 0x8).
    return 0x8000000A;
}

// Rebuilds the tree from the table of the current mode, then tries to select the row of the
// current id. It can be called again on a filled tree, because the old rows are deleted first.
void PelorinSystem::getLayerList(FCTreeViewControl& tree, unsigned long groups, int current) {
    static_cast<void>(groups);  // every group is listed
    tree.deleteAll();
    if (isLayouterMode()) {
        fillLayerTree(tree, kLayouterTree);
    } else {
        fillLayerTree(tree, kEditorTree);
    }
    // Ids start at 1, so 0 and -1 mean that there is no current layer and the tree opens without a
    // selection.
    if (current < 1) return;
    // Two nested loops are enough because fillLayerTree builds two levels at most: roots, and the
    // children of a group.
    for (pf::HTREEITEM group = tree.getRoot(); group != nullptr; group = tree.getNextSibling(group)) {
        for (pf::HTREEITEM child = tree.getChild(group); child != nullptr; child = tree.getNextSibling(child)) {
            const char* text = tree.getItemText(child);
            // The row is recognised by the number at the front of its text, the same reading
            // chooserChoose uses.
            if (text != nullptr && FCString(text).toInt() == current) {
                tree.selectItem(child);
                // The match may lie in a long list or a folded group, so it is brought into sight
                // as well as selected.
                tree.ensureVisible(child);
                return;
            }
        }
    }
}

// Runs the chooser modally and returns the chosen script layer id, or -1 when it ends any other
// way than with IDOK. RegisterLayerProc calls this while its own dialog is open and passes that
// dialog as the parent.
int PelorinSystem::chooseLayer(pf::HWND parent, int current) {
    ChooserRecord record;
    record.system = this;
    record.current = current;
    FCDialog dialog(kChooserTemplate, 0);
    record.dialog = &dialog;
    // The record's address goes in here and comes back through getParam, so the setup has to
    // precede doModal.
    dialog.setup(parent, &ChooseLayerProc, &record);
    return dialog.doModal() == pf::IDOK ? record.result : -1;
}

// A static procedure without an object of its own: it reaches the engine and the tree through the
// record. A return of 1 means the message was handled, 0 leaves it to the dialog manager.
pf::INT_PTR PelorinSystem::ChooseLayerProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        // The attach comes first, because chooserOf finds the record of later messages through the
        // box tied to this window.
        box->attach(dialog);
        auto& record = *static_cast<ChooserRecord*>(box->getParam());
        record.result = -1;
        // The tree wrapper must be bound to its control before getLayerList fills it.
        record.tree.attach(dialog, kChooserTree);
        record.tree.deleteAll();
        const unsigned long groups = getLayerListGroupFlag(record.current);
        box->checkItem(kChooserAll, true);
        record.system->getLayerList(record.tree, groups, record.current);
        box->addAnchor(pf::IDOK, kChooserAnchorButtons);
        box->addAnchor(pf::IDCANCEL, kChooserAnchorButtons);
        // Returning 1 from WM_INITDIALOG lets Windows set the initial keyboard focus.
        return 1;
    }
    ChooserRecord* record = chooserOf(dialog);
    if (record == nullptr) return 0;
    if (message == pf::WM_SIZE) {
        // The tree grows with the window's right and bottom edges, and the two anchored buttons
        // then move to their new places.
        record->tree.layout(UxViewControl::kFollowRightBottom);
        record->dialog->layoutAnchors();
        return 0;
    }
    if (message == pf::WM_NOTIFY) {
        const auto& header = *reinterpret_cast<const pf::NMHDR*>(lParam);
        // A double click in the tree counts as OK. The control id is checked too, since other
        // controls may send the same notification code.
        if (header.idFrom == kChooserTree && header.code == pf::NM_DBLCLK) {
            chooserChoose(dialog, *record);
            return 1;
        }
        return 0;
    }
    if (message != pf::WM_COMMAND) return 0;
    switch (pf::LOWORD(wParam)) {
    case pf::IDOK:
        chooserChoose(dialog, *record);
        return 1;
    case pf::IDCANCEL:
        // Cancel also goes through chooserEnd, so the tree is emptied here as well; the result
        // keeps its -1.
        chooserEnd(dialog, *record, pf::IDCANCEL);
        return 1;
    default:
        return 0;
    }
}
