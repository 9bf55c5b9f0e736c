// The key-definition dialog: the player picks the action of one key, long
// push or flick from the action tree; OK stores the binding.
#include <cstring>
#include <map>

#include "foundation/FCMessageTable.h"
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "platform/controls/Dialog.h"
#include "platform/controls/TreeView.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/Gdi.h"
#include "platform/windows/WindowMessages.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCDialog.h"
#include "widgets/FCTreeViewControl.h"

namespace {

constexpr int kDefineKeyTree = 1101;
constexpr int kDefineKeyDescription = 1001;
// The key display and its note.
constexpr int kDefineKeyLabel = 1137;
constexpr int kDefineKeyNote = 1140;
constexpr int kDefineKeyFlickOffMessage = 18;
constexpr int kDefineKeyLongPushOffMessage = 19;
// The anchors: the buttons keep to the bottom-right corner, the other
// items stretch with the dialog.
constexpr int kDefineKeyButtonAnchor = 5;
// Both anchor values are handed to FCDialog::addAnchor when the dialog starts, and WM_SIZE then
// has layoutAnchors move and stretch the items.
constexpr int kDefineKeyItemAnchor = 9;
constexpr int kDefineKeyStretched[] = {1120, 1137, 1138, 1001, 1139, 1140};
// The ids an item text may start with.
constexpr int kDefineKeyActionSlots = 400;
// The longest item text read.
constexpr int kDefineKeyItemText = 512;
// The fields of an entry's parameter text: p0 to p3 and the text.
constexpr int kDefineKeyParamFields = 5;

// The actions whose values the dialog fills in when the tree brings none.
constexpr int kDefineKeyQuickSave = 111;
constexpr int kDefineKeyQuickLoad = 112;
constexpr int kDefineKeySettings = 123;
constexpr int kDefineKeyFontChange = 252;
constexpr int kDefineKeyShortcuts = 274;
// The settings screen's page, the message that names the font change's
// face, and the shortcut screen's values.
constexpr int kDefineKeySettingsPage = 128;
constexpr int kDefineKeyFontMessage = 5;
constexpr int kDefineKeyShortcutValues[] = {4060, 100, 100, 200};

// The font of the tree for the languages whose text the template's font
// does not show: the code page, its character set and face.
struct DefineKeyFont {
    // Compared with FCString::getCodePage(), so an entry applies when the program's text code page
    // matches it exactly.
    pf::UINT codePage;
    pf::BYTE charset;
    const char* face;
};
// A code page without an entry gives no font, and the tree then keeps the one from the template. A
// further language needs just another entry here.
constexpr DefineKeyFont kDefineKeyFonts[] = {{936, 134, "SimHei"}};
constexpr int kDefineKeyFontHeight = 14;

// What the dialog procedure works on. It lives on the stack of PelorinSystem::defineKeyAction,
// which is sound because doModal returns only after the dialog has ended. The binding goes both
// ways: it comes in with the stored or fresh values and goes out with the chosen action. The tree
// text is borrowed from the caller, and the font is released by the caller's guard, not by this
// struct.
struct DefineKeyContext {
    PelorinSystem* system = nullptr;
    int key = -1;
    PelorinShortcutParam binding;
    const char* treeText = nullptr;
    pf::HFONT font = nullptr;
    std::map<int, FCString> extraParams;
    FCTreeViewControl tree;
};
// The tree's flags: the category of the item that runs nothing.
constexpr unsigned long kDefineKeyTreeFlags = 1;

// The caller owns the returned handle and has to delete it. Code page 936 gives a 14 high SimHei
// with character set 134; code page 949, for example, matches no entry and gives null.
pf::HFONT defineKeyFont() {
    const pf::UINT codePage = FCString::getCodePage();
    for (const DefineKeyFont& entry : kDefineKeyFonts) {
        if (entry.codePage != codePage) continue;
        return pf::CreateFontA(kDefineKeyFontHeight, 0, 0, 0, pf::FW_NORMAL, 0, 0, 0, entry.charset, 0, 0, 0, 0,
                               entry.face);
    }
    return nullptr;
}

// The selected item's text and key; false without a selection.
bool defineKeySelected(pf::HWND dialog, FCString& text, pf::LPARAM& key) {
    // Both outputs are written only on success, so a caller's starting values survive a false
    // return.
    const pf::HWND tree = pf::GetDlgItem(dialog, kDefineKeyTree);
    const auto item = reinterpret_cast<pf::HTREEITEM>(
        pf::SendMessageA(tree, pf::TVM_GETNEXTITEM, pf::TVGN_CARET, 0));
    if (item == nullptr) return false;
    // The tree view copies the text into this buffer, so an item text is cut at 511 characters
    // plus the terminating zero.
    char buffer[kDefineKeyItemText] = {};
    pf::TVITEMA query{};
    query.mask = pf::TVIF_TEXT | pf::TVIF_PARAM | pf::TVIF_HANDLE;
    query.hItem = item;
    query.pszText = buffer;
    query.cchTextMax = static_cast<int>(sizeof buffer);
    if (pf::SendMessageA(tree, pf::TVM_GETITEMA, 0, reinterpret_cast<pf::LPARAM>(&query)) == 0) return false;
    text = buffer;
    // The item's own value, which defineKeyAction uses as the index into the extra parameters.
    key = query.lParam;
    return true;
}

// The number an item text starts with; -1 for an empty text.
int defineKeyActionId(const FCString& text) { return text.isEmpty() ? -1 : text.toInt(); }

// Turns the picked item into an action. Once the tree has brought any parameters, they are the
// single source: an item without an entry gets zeros, and the built-in values below are not
// consulted, not even for quick save. Only with an empty map does the switch fill in the values.
PelorinAction defineKeyAction(const DefineKeyContext& context, int id, pf::LPARAM key) {
    if (!context.extraParams.empty()) {
        const auto found = context.extraParams.find(static_cast<int>(key));
        if (found == context.extraParams.end()) return PelorinAction(id, 0, 0, 0, 0, nullptr);
        FCString fields[kDefineKeyParamFields];
        // The context is const, so the split works on a string of its own. An entry "1,2,3,4,abc"
        // gives the values 1, 2, 3 and 4 and the text "abc"; an empty fifth field becomes null,
        // not an empty text.
        FCString source(found->second.getText());
        source.split(fields, kDefineKeyParamFields, ",", true, false, " \t");
        return PelorinAction(id, fields[0].toInt(), fields[1].toInt(), fields[2].toInt(), fields[3].toInt(),
                             fields[4].isEmpty() ? nullptr : fields[4].getText());
    }
    switch (id) {
    // The third value carries over the thumbnail setting of the binding being edited, so picking
    // quick save again keeps it.
    case kDefineKeyQuickSave:
        return PelorinAction(id, -1, 1, context.binding.isValidSaveThumbnail() ? 1 : 0, 0, nullptr);
    case kDefineKeyQuickLoad:
        return PelorinAction(id, -1, 0, 0, 0, nullptr);
    case kDefineKeySettings:
        return PelorinAction(id, kDefineKeySettingsPage, 0, 0, 0, nullptr);
    case kDefineKeyFontChange: {
        // An empty message is passed on as null, the same form that actions without a text use.
        const FCString face = FCMessageTable::get(kDefineKeyFontMessage, 0);
        return PelorinAction(id, 0, 0, 0, 0, face.isEmpty() ? nullptr : face.getText());
    }
    case kDefineKeyShortcuts:
        return PelorinAction(id, kDefineKeyShortcutValues[0], kDefineKeyShortcutValues[1],
                             kDefineKeyShortcutValues[2], kDefineKeyShortcutValues[3], nullptr);
    // Also takes id -1, which stands for no selection or an item without text.
    default:
        return PelorinAction(id, 0, 0, 0, 0, nullptr);
    }
}

// The modal dialog's procedure. Set-up happens in WM_INITDIALOG, a selection change updates the
// description, and OK writes the choice into the context's binding; storing it is left to
// PelorinSystem::defineKeyAction.
pf::INT_PTR defineKeyProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        // Attach comes first, because the later messages find the dialog again through
        // FCDialog::of and the steps below work on its items.
        box->attach(dialog);
        auto* context = static_cast<DefineKeyContext*>(box->getParam());
        box->addAnchor(pf::IDOK, kDefineKeyButtonAnchor);
        box->addAnchor(pf::IDCANCEL, kDefineKeyButtonAnchor);
        for (int item : kDefineKeyStretched) box->addAnchor(item, kDefineKeyItemAnchor);
        // The control uses the font without owning it, so the handle has to stay valid until the
        // dialog is gone.
        if (context->font != nullptr)
            pf::SendDlgItemMessageA(dialog, kDefineKeyTree, pf::WM_SETFONT,
                                    reinterpret_cast<pf::WPARAM>(context->font), 1);
        context->system->dkaSetPicture(context->key, box);
        // The tree wrapper must be bound to its control before fillActionTree adds the items
        // through it. That call also receives the extra parameters, which defineKeyAction reads
        // later.
        context->tree.attach(dialog, kDefineKeyTree);
        SystemServices::fillActionTree(*context->system, context->tree, context->binding, kDefineKeyTreeFlags,
                                       context->treeText, context->extraParams);
        box->centerOnParent(-1, -1, true);
        return 1;
    }
    FCDialog* box = FCDialog::of(dialog);
    // Windows sends a dialog some messages, such as WM_SETFONT, before WM_INITDIALOG, when nothing
    // has been attached yet.
    if (box == nullptr) return 0;
    auto* context = static_cast<DefineKeyContext*>(box->getParam());
    if (message == pf::WM_SIZE) {
        box->layoutAnchors();
        return 0;
    }
    if (message == pf::WM_NOTIFY) {
        const auto* header = reinterpret_cast<const pf::NMHDR*>(lParam);
        // Selection changes of the tree are handled here; other notifications go back to the
        // default handling.
        if (header == nullptr || header->idFrom != kDefineKeyTree || header->code != pf::TVN_SELCHANGEDA) return 0;
        FCString text;
        pf::LPARAM key = 0;
        if (!defineKeySelected(dialog, text, key)) return 0;
        const int id = defineKeyActionId(text);
        // Just texts whose leading number lies in 0 to 399 are shown. An item starting with 111
        // replaces the description, while 400 or an empty text (-1) leaves the previous
        // description standing.
        if (id >= 0 && id < kDefineKeyActionSlots) FCDialog::setItemText(dialog, kDefineKeyDescription, text.getText(), 0);
        return 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    const int command = pf::LOWORD(wParam);
    if (command == pf::IDOK) {
        FCString text;
        pf::LPARAM key = 0;
        // Without a selection the id is -1 and the key stays 0, and the binding is still built
        // from them.
        const int id = defineKeySelected(dialog, text, key) ? defineKeyActionId(text) : -1;
        const PelorinAction action = defineKeyAction(*context, id, key);
        // The key and the mask are kept and the action alone changes; getMask is evaluated before
        // create rewrites the binding.
        context->binding.create(context->key, context->binding.getMask(), action);
        pf::EndDialog(dialog, pf::IDOK);
        return 1;
    }
    // The binding is left as it was, and the result tells the caller not to store it.
    if (command == pf::IDCANCEL) {
        pf::EndDialog(dialog, pf::IDCANCEL);
        return 1;
    }
    return 0;
}

}  // namespace

// Edits the binding of one key and returns after the dialog is closed. An invalid key returns at
// once without a dialog.
void PelorinSystem::defineKeyAction(int key, std::uint32_t mask, const char* treeText) {
    if (!PelorinShortcutParam::isValidKey(key)) return;
    DefineKeyContext context;
    context.system = this;
    context.key = key;
    context.treeText = treeText;
    // The mask argument counts only when getDefineKeyAction reports no binding for the key; an
    // existing binding keeps its own mask.
    if (!getDefineKeyAction(context.binding, key)) context.binding.addMask(mask);
    const pf::UINT codePage = FCString::getCodePage();
    // Code pages 932 (Japanese) and 1252 (Western), as well as an unset one, stay with the
    // template's font.
    if (codePage != 0 && codePage != 932 && codePage != 1252) context.font = defineKeyFont();
    // Declared before the dialog, so it is destroyed after it and the font outlives the tree
    // control that uses it. It also covers every way out of the function from here on.
    struct FontRelease {
        pf::HFONT font;
        ~FontRelease() {
            if (font != nullptr) pf::DeleteObject(font);
        }
    } release{context.font};
    // Without a view or viewport the dialog opens with no owner window.
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    FCDialog dialog(kDefineKeyTemplate, 0);
    dialog.setup(viewport != nullptr ? viewport->getDisplayHwnd() : nullptr, &defineKeyProc, &context);
    // Only OK reaches the store; any other result drops the edited copy together with the context.
    if (dialog.doModal() == pf::IDOK) setDefineKeyAction(context.binding);
}

// Called from the dialog's WM_INITDIALOG to show which key is being defined and whether its kind
// of input is switched off at present.
void PelorinSystem::dkaSetPicture(int key, FCDialog* dialog) {
    if (dialog == nullptr) return;
    FCString label;
    addKeyLabel(label, key);
    dialog->setItemText(kDefineKeyLabel, label.getText());
    // Stays empty unless the key is a gesture with flicks off or a long push with long pushes off.
    // The gesture test comes first and wins if both apply.
    FCString note;
    if (PelorinShortcutParam::isGesture(key) && !isFlick())
        note = FCMessageTable::get(kDefineKeyFlickOffMessage, 0);
    else if (PelorinShortcutParam::isLongPush(key) && !isLongPush())
        note = FCMessageTable::get(kDefineKeyLongPushOffMessage, 0);
    // Set even when empty, so a text from the template does not remain in the note.
    dialog->setItemText(kDefineKeyNote, note.getText());
}
