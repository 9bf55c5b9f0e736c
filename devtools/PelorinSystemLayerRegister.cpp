// The register dialog (template 167): on the background or on a layer, with
// the layer id (or the layer chooser), the level, full colour and
// transformability; the rules it rejects shown in its message control.
#include <string>

#include "devtools/LayerRegisterRecord.h"
#include "foundation/FCPathName.h"
#include "host/scobjLayerViewport.h"
#include "platform/controls/MessageBox.h"
#include "platform/windows/Window.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCDialog.h"

namespace {

constexpr int kRegisterMessage = 1001;
// The two radio ids have to stay next to each other, since checkRadio is given them as the first
// and last of a range.
constexpr int kRegisterBackground = 1021;
constexpr int kRegisterLayer = 1022;
constexpr int kRegisterPath = 1091;
constexpr int kRegisterInfo = 1092;
constexpr int kRegisterVlid = 1093;
constexpr int kRegisterLevel = 1094;
constexpr int kRegisterChoose = 1103;
constexpr int kRegisterFullColour = 1113;
constexpr int kRegisterTransformable = 1114;
// The level written when a layer is picked and the level field is still empty, and the level
// stored for the background.
constexpr int kRegisterOpaque = 16;
// Script layer ids from here on are characters, never full colour.
constexpr int kRegisterFirstCharacter = 1000;
constexpr char kRegisterWarningCaption[] = "warning";
// マスク付き画像をイベント画面に登録すると、マスク部分以外は書き換えできなくなります。特殊な意図がない限り設定しないで下さい。
constexpr char kRegisterMaskWarning[] = "\x83}\x83X\x83N\x95t\x82\xAB\x89\xE6\x91\x9C\x82\xF0\x83" "C\x83x\x83\x93\x83g\x89\xE6\x96\xCA\x82\xC9\x93o\x98^\x82\xB7\x82\xE9\x82\xC6\x81" "A\x83}\x83X\x83N\x95\x94\x95\xAA\x88\xC8\x8AO\x82\xCD\x8F\x91\x82\xAB\x8A\xB7\x82\xA6\x82\xC5\x82\xAB\x82\xC8\x82\xAD\x82\xC8\x82\xE8\x82\xDC\x82\xB7\x81" "B\x93\xC1\x8E\xEA\x82\xC8\x88\xD3\x90}\x82\xAA\x82\xC8\x82\xA2\x8C\xC0\x82\xE8\x90\xDD\x92\xE8\x82\xB5\x82\xC8\x82\xA2\x82\xC5\x89\xBA\x82\xB3\x82\xA2\x81" "B";
// 指定されたレイヤーID:
constexpr char kRegisterInUseBefore[] = "\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83\x8C\x83" "C\x83\x84\x81[ID:";
// は、すでに使用されています。レイヤーを破棄して作成し直しても構いませんか？
constexpr char kRegisterInUseAfter[] = "\x82\xCD\x81" "A\x82\xB7\x82\xC5\x82\xC9\x8Eg\x97p\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81" "B\x83\x8C\x83" "C\x83\x84\x81[\x82\xF0\x94j\x8A\xFC\x82\xB5\x82\xC4\x8D\xEC\x90\xAC\x82\xB5\x92\xBC\x82\xB5\x82\xC4\x82\xE0\x8D\x5C\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x82\xA9\x81H";
// 変形を許可するためにはフルカラーレイヤーでなければなりません。
constexpr char kRegisterNeedsFullColour[] = "\x95\xCF\x8C`\x82\xF0\x8B\x96\x89\xC2\x82\xB7\x82\xE9\x82\xBD\x82\xDF\x82\xC9\x82\xCD\x83t\x83\x8B\x83J\x83\x89\x81[\x83\x8C\x83" "C\x83\x84\x81[\x82\xC5\x82\xC8\x82\xAF\x82\xEA\x82\xCE\x82\xC8\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B";
// 現在キャラクターレイヤーをフルカラー指定することはできません。
constexpr char kRegisterNoFullColourCharacter[] = "\x8C\xBB\x8D\xDD\x83L\x83\x83\x83\x89\x83N\x83^\x81[\x83\x8C\x83" "C\x83\x84\x81[\x82\xF0\x83t\x83\x8B\x83J\x83\x89\x81[\x8Ew\x92\xE8\x82\xB7\x82\xE9\x82\xB1\x82\xC6\x82\xCD\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81" "B";

LayerRegisterRecord* registerRecordOf(pf::HWND dialog) {
    FCDialog* box = FCDialog::of(dialog);
    return box != nullptr ? static_cast<LayerRegisterRecord*>(box->getParam()) : nullptr;
}

// "C24 " or "C8 ", the size, and the alpha kind.
FCString registerInfo(const LayerRegisterRecord& record, bool fullColour) {
    FCString info(fullColour ? "C24 " : "C8 ");
    info.appendFormat("%dx%d", record.width, record.height);
    if (record.alphaKind == 1) info.append(" \x83\xBF" "17");
    if (record.alphaKind == 2) info.append(" \x83\xBF" "256");
    return info;
}

// These five controls make sense for a layer alone, so they are switched together whenever the
// place changes.
void registerEnableLayerItems(FCDialog& box, bool on) {
    for (int id : {kRegisterVlid, kRegisterChoose, kRegisterLevel, kRegisterFullColour, kRegisterTransformable})
        box.enable(id, on);
}

// Fills the controls from the record. A negative vlid means the background, 0 a layer whose id is
// still to be entered, and a positive value a layer with that id.
void registerOpen(FCDialog& box, LayerRegisterRecord& record) {
    box.setItemText(kRegisterPath, record.path.getText());
    // For the background the colour flag isn't consulted: the info line then says C24.
    bool fullColour = true;
    if (record.vlid < 0) {
        box.checkRadio(kRegisterBackground, kRegisterBackground, kRegisterLayer);
        // The level field isn't filled in this branch; registerPlaceChanged supplies 16 when the
        // user changes over to a layer.
        registerEnableLayerItems(box, false);
    } else {
        box.checkRadio(kRegisterLayer, kRegisterBackground, kRegisterLayer);
        registerEnableLayerItems(box, true);
        if (record.vlid > 0) box.setInt(kRegisterVlid, record.vlid, true);
        box.setInt(kRegisterLevel, record.level, true);
        fullColour = (record.flags & LayerRegisterRecord::kFullColour) != 0;
        box.setCheck(kRegisterFullColour, fullColour);
        box.setCheck(kRegisterTransformable, (record.flags & LayerRegisterRecord::kTransformable) != 0);
    }
    box.setItemText(kRegisterInfo, registerInfo(record, fullColour).getText());
    box.centerOnParent(-1, -1, true);
}

// Reads the place back from the radio buttons, so these must be set before the call.
void registerPlaceChanged(FCDialog& box, const LayerRegisterRecord& record) {
    const bool onLayer = box.getCheck(kRegisterLayer) != 0;
    registerEnableLayerItems(box, onLayer);
    // The mask warning is advice: it is shown in the message control and doesn't keep OK from
    // being accepted.
    if (!onLayer && record.alphaKind != 0) box.setItemText(kRegisterMessage, kRegisterMaskWarning);
    // A level already entered survives switching back and forth between background and layer; just
    // an empty field gets the default.
    if (onLayer && !box.hasText(kRegisterLevel)) box.setInt(kRegisterLevel, kRegisterOpaque, true);
}

// Compares the part after the last dot without regard to ASCII case: "a.DLT" is a delta,
// "a.dlt.png" is not, and neither is a path without a dot.
bool registerIsDelta(const FCString& path) {
    const std::string text = path.getText();
    const std::size_t dot = text.rfind('.');
    if (dot == std::string::npos) return false;
    std::string extension = text.substr(dot + 1);
    for (char& ch : extension) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
    return extension == "dlt";
}

// OK: the record filled, or false (the dialog stays) for a rule rejected.
bool registerAccept(pf::HWND dialog, FCDialog& box, LayerRegisterRecord& record) {
    // These three flags are worked out afresh from the controls and the path. The record's other
    // flags pass through unchanged.
    unsigned flags = record.flags & ~(LayerRegisterRecord::kFullColour | LayerRegisterRecord::kTransformable |
                                      LayerRegisterRecord::kDeltaAnimation);
    // The values for the background, kept when the layer button isn't checked: id -1, which
    // registerOpen reads as the background again, and level 16.
    int vlid = -1;
    int level = kRegisterOpaque;
    if (box.getCheck(kRegisterLayer) != 0) {
        vlid = box.textInt(kRegisterVlid);
        level = box.textInt(kRegisterLevel);
        if (box.getCheck(kRegisterFullColour) != 0) flags |= LayerRegisterRecord::kFullColour;
        if (box.getCheck(kRegisterTransformable) != 0) flags |= LayerRegisterRecord::kTransformable;
        // The viewport counts layers by the engine's number, while the question below shows the
        // script id the user typed.
        const int lid = record.system->cmdLid2lid(vlid);
        scobjLayerViewport* view = record.system->view();
        FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
        // The number is checked as a layer index before it is used to ask whether the layer is in
        // use.
        if (viewport != nullptr && scobjLayerViewport::isLayerIndex(lid) && viewport->isLayerInUse(lid)) {
            FCString question(kRegisterInUseBefore);
            question.appendLong(vlid);
            question.append(kRegisterInUseAfter);
            // Any answer but Yes keeps the dialog open. Yes merely lets the checks go on; the
            // layer itself isn't touched here.
            if (pf::MessageBoxA(dialog, question.getText(), kRegisterWarningCaption, pf::MB_YESNO | pf::MB_ICONWARNING) !=
                pf::IDYES)
                return false;
        }
        // Together with the next rule this bars transformable layers from 1000 up: id 1000 with
        // transformable alone fails here, and with full colour added it fails at the next check.
        if ((flags & LayerRegisterRecord::kTransformable) != 0 && (flags & LayerRegisterRecord::kFullColour) == 0) {
            box.setItemText(kRegisterMessage, kRegisterNeedsFullColour);
            return false;
        }
        if (vlid >= kRegisterFirstCharacter && (flags & LayerRegisterRecord::kFullColour) != 0) {
            box.setItemText(kRegisterMessage, kRegisterNoFullColourCharacter);
            return false;
        }
    }
    // Stands outside the layer branch, so a delta file is marked on the background as well.
    if (registerIsDelta(record.path)) flags |= LayerRegisterRecord::kDeltaAnimation;
    record.vlid = vlid;
    record.level = level;
    record.flags = flags;
    return true;
}

}  // namespace

// Opens the dialog on the record passed as the box's parameter and then answers commands. The
// caller's record is changed by an accepted OK and by nothing else here.
pf::INT_PTR PelorinSystem::RegisterLayerProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        box->attach(dialog);
        // The attach above has to come first, since registerOpen works on the controls through the
        // box.
        registerOpen(*box, *static_cast<LayerRegisterRecord*>(box->getParam()));
        return 1;
    }
    FCDialog* box = FCDialog::of(dialog);
    LayerRegisterRecord* record = registerRecordOf(dialog);
    if (box == nullptr || record == nullptr || message != pf::WM_COMMAND) return 0;
    switch (pf::LOWORD(wParam)) {
    case kRegisterBackground:
    case kRegisterLayer:
        // The buttons are set first because registerPlaceChanged asks them which place is chosen.
        box->checkRadio(pf::LOWORD(wParam), kRegisterBackground, kRegisterLayer);
        registerPlaceChanged(*box, *record);
        return 1;
    case kRegisterChoose: {
        // The chooser opens over this dialog with the id now in the field as its current layer.
        const int chosen = record->system->chooseLayer(dialog, box->textInt(kRegisterVlid));
        // A cancelled chooser returns -1, and the id in the field then stays as it is.
        if (chosen >= 0) box->setInt(kRegisterVlid, chosen, true);
        return 1;
    }
    case pf::IDOK:
        // The dialog ends with IDOK just when the record has been filled; otherwise it stays open
        // with the reason in its message control or after the declined question.
        if (registerAccept(dialog, *box, *record)) pf::EndDialog(dialog, pf::IDOK);
        return 1;
    case pf::IDCANCEL:
        pf::EndDialog(dialog, pf::IDCANCEL);
        return 1;
    default:
        return 0;
    }
}
