// The commands that define the user interface from the scenario: the
// control panels and their parts, the notify messages, the key bindings,
// the built-in screens' definitions and the script dialogs. They pass the
// script's values on to the objects that own them.
#include <cstring>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "system/PelorinSystem.h"

namespace {

// DEFCTRL's modes and field counts.
constexpr int kCtrlModeType = 0;
constexpr int kCtrlModeSounds = 2;
constexpr int kCtrlModeNotify = 3;
// The mode and one value for each of the eight slots: 1 + 8.
constexpr int kCtrlSoundFields = 9;
// The mode and three fields for each of the eight messages: 1 + 3 * 8.
constexpr int kCtrlNotifyFields = 25;
// The mode, the type, thirteen fields for the panel's pictures and positions, then three for each
// of seven buttons: 15 + 21. Variant 0 has six buttons, so 15 + 18 = 33.
constexpr int kCtrlTypeFields = 36;
constexpr int kCtrlTypeFieldsV0 = 33;
// The parts' types, and the slots or messages one DEFCTRL sets.
constexpr int kCtrlPartSound = 2;
constexpr int kCtrlPartNotify = 3;
constexpr int kCtrlEntries = 8;
// The panels and their buttons.
constexpr int kCtrlPanels = 16;
// The number of rows in the tables below; a type must be checked against it before it is used as
// an index.
constexpr int kCtrlTypes = 8;
constexpr int kCtrlTypeButtons = 7;
// A panel has nine button slots. The fixed types fill seven of them, DEFCTRL2 handles all nine.
constexpr int kCtrlButtons = 9;
// A panel's default layers and its menu layer.
constexpr int kCtrlItemBase = 210;
// Added to the panel's number, so panel 3 gets item 213 and layer 163 by default.
constexpr int kCtrlLayerBase = 160;
constexpr int kCtrlMenuLayer = 182;
constexpr int kCtrlPopupLayer = 185;
// A button's first select item, and the F1 key a type's first key counts
// from.
constexpr int kCtrlButtonItem = 100;
constexpr int kCtrlTypeKeyBase = 112;
// The fixed panel types: the left and right action, the second key, and
// each button's action id and value.
constexpr int kCtrlTypeActionA[kCtrlTypes] = {31, 1, 3, 7, 12, 14, 15, 13};
constexpr int kCtrlTypeActionB[kCtrlTypes] = {-1, 0, 0, 0, 0, 0, 0, 0};
constexpr int kCtrlTypeKey[kCtrlTypes] = {-1, 27, 83, 76, 67, -1, -1, -1};
// One row a type, one column a button, read side by side with kCtrlTypeButtonValues. The -1
// entries pad the rows of types with fewer buttons. Type 5's rows are not read, as defCtrlType
// builds its buttons from the constants below.
constexpr int kCtrlTypeButtonIds[kCtrlTypes][kCtrlTypeButtons] = {
    {-1, -1, -1, -1, -1, -1, -1}, {1, 2, 99, -1, -1, -1, -1}, {3, 4, 5, 6, 99, -1, -1}, {7, 8, 9, 10, 11, 99, -1},
    {12, 16, 17, 99, -1, -1, -1}, {-1, -1, -1, -1, -1, -1, -1}, {23, 24, 25, 21, 22, 99, 20},
    {32, 26, 27, 99, -1, -1, -1},
};
constexpr int kCtrlTypeButtonValues[kCtrlTypes][kCtrlTypeButtons] = {
    {-1, -1, -1, -1, -1, -1, -1}, {0, 0, 0, -1, -1, -1, -1}, {0, 0, 0, 0, 0, -1, -1}, {0, 0, 0, 0, 0, 0, -1},
    {0, 1, 1, 0, -1, -1, -1},     {-1, -1, -1, -1, -1, -1, -1}, {1, 1, 1, 1, 1, 0, 1}, {0, 1, 1, 0, -1, -1, -1},
};
// Type 5's two buttons: their action, value and parameter text.
constexpr int kCtrlType5 = 5;
constexpr int kCtrlType5Action[2] = {18, 19};
constexpr int kCtrlType5Value = 2;
constexpr const char* kCtrlType5Params[2] = {"res\\g\\sy\\01\\01_034.gyu,2,4,-2,500,2900,-12345,100",
                                             "res\\g\\sy\\01\\01_034.gyu,2,4,-2,0,60,-12345,10"};
// DEFCTRL2's field count by variant (6 and later: the last), its panel
// action whose second value names the panel, and the flag that builds the
// panel's widget at once.
constexpr int kCtrl2Fields[] = {73, 74, 82, 86, 87, 91, 105};
constexpr int kCtrl2PanelAction = 254;
constexpr std::uint32_t kCtrl2Instantiate = 0x8;
constexpr int kCtrl2ButtonFields = 7;
// Holds for variants 0 to 5; from 6 on a record carries kCtrlButtons buttons.
constexpr int kCtrl2Variant0Buttons = 7;
// USERDIALOG's end of a load replay.
constexpr int kUserDialogReplayEnd = 350;
// DEFDIALOG's fields: id, count word, sounds, background (layer, x, y,
// picture), select layer (layer, x, y, width, height, picture), then four
// fields a button (value, x, y, picture). The count word holds the button
// count in bits 0 to 7 and the auto-select button plus 1 in bits 16 to 23.
constexpr int kDefDialogFields = 26;
// The same 8-bit mask serves the count and, after the shift, the auto-select part.
constexpr int kDefDialogCountMask = 0xFF;
constexpr int kDefDialogAutoShift = 16;
// DEFKEY's triples, DEFKEY1's fields by variant and its reset bit.
constexpr int kDefKeyTriples = 16;
// Variant 0 has key, action and flags; variant 1 adds four action values and variant 2 a text.
constexpr int kDefKey1Fields[] = {3, 7, 8};
constexpr std::uint32_t kDefKey1Reset = 0x80;
// DESTROYCTRL's and DEFNOTIFY's fields.
constexpr int kDestroyCtrlFields = 3;
constexpr int kDefNotifyFields = 4;

// A picture field: "-1" is none.
const char* ctrlPicture(const FCString& field) { return field == "-1" ? nullptr : field.getText(); }
// A text field: empty or "*" is none.
const char* ctrlText(const FCString& field) { return field.isEmpty() || field == "*" ? nullptr : field.getText(); }
// Panel numbers run from 0 to 15.
bool ctrlIsPanel(int panel) { return panel >= 0 && panel < kCtrlPanels; }

// The fields of a comma list, read in order.
class CtrlFieldReader {
public:
    // The vector gets its full size before the split, since splitParam writes the fields straight
    // into its storage.
    CtrlFieldReader(const FCString& text, int count) : fields_(static_cast<std::size_t>(count)) {
        PelorinSystem::splitParam(text, fields_.data(), count, ",", false);
    }
    // Reading past the last field throws std::out_of_range instead of running off the array. The
    // reference points into the reader's vector, which does not change size, so it stays good
    // through later reads while the reader lives.
    FCString& next() { return fields_.at(next_++); }
    int nextInt() { return next().toInt(); }
    std::size_t position() const { return next_; }
    void seek(std::size_t at) { next_ = at; }

private:
    std::vector<FCString> fields_;
    std::size_t next_ = 0;
};

}  // namespace

// A null text is stored as an empty one.
void PelorinSystem::defHelp(const char* text, int variant) {
    screens_.helpDefinition.text = text != nullptr ? text : "";
    screens_.helpDefinition.variant = variant;
}

// A sound part goes to the system sound table, where value1 fills the slot and text and value2 are
// not used; without a table it is dropped. Other types go on to defCtrl.
void PelorinSystem::defCtrlParts(int type, int index, const char* text, int value1, int value2) {
    if (type == kCtrlPartSound) {
        if (systemSETable() != nullptr) systemSETable()->setSlot(index, value1, false, nullptr, nullptr);
        return;
    }
    defCtrl(type, index, text, nullptr, value1, value2, 0);
}

// The text goes on unsplit with the record's variant beside it. The save, load, log and help
// commands below work the same way.
void PelorinSystem::cmdDefConfig(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                                 SelectItemManager* const /*managers*/) {
    defConfig(record.strings[0].getText(), record.variant());
}

void PelorinSystem::cmdDefSave(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                               SelectItemManager* const /*managers*/) {
    defSave(record.strings[0].getText(), record.variant());
}

void PelorinSystem::cmdDefLoad(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                               SelectItemManager* const /*managers*/) {
    defLoad(record.strings[0].getText(), record.variant());
}

void PelorinSystem::cmdDefLog(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                              SelectItemManager* const /*managers*/) {
    defLog(record.strings[0].getText(), record.variant());
}

void PelorinSystem::cmdDefHelp(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                               SelectItemManager* const /*managers*/) {
    defHelp(record.strings[0].getText(), record.variant());
}

// Builds one of the fixed panels from the fields and the tables. The caller must have checked that
// t is 0 to 7 and that the control object exists, and f must hold 36 fields; cmdDefCtrl sees to
// each of these. The picture fields of f are changed on the way.
void PelorinSystem::defCtrlType(int t, FCString* f) {
    SystemServices::LocalCtrl* ctrl = localCtrlObject();
    // Turning "-1" into an empty text lets the lambda below give null for both ways of naming no
    // picture.
    for (int picture : {2, 5, 8, 11, 12}) {
        if (f[picture] == "-1") f[picture] = "";
    }
    const auto picture = [f](int i) { return f[i].isEmpty() ? nullptr : f[i].getText(); };
    // Types 1 to 4 get flag 1, the same default cmdDefCtrl2 uses for its variant 0.
    ctrl->createControl_0(t, kCtrlItemBase + t, kCtrlLayerBase + t, t >= 1 && t <= 4 ? 1 : 0);
    ctrl->createControl_1(t, picture(2), f[3].toInt(), f[4].toInt(), picture(5), f[6].toInt(), f[7].toInt(),
                          t >= 5 ? 1 : 0, -1, -1, PelorinAction(kCtrlTypeActionA[t], 0, 0, 0, 0, nullptr),
                          PelorinAction(kCtrlTypeActionB[t], 0, 0, 0, 0, nullptr));
    // Field 12 with its position comes before field 11 here: the call wants the picture without a
    // position last. The first key counts up from F1 with the type, so type 2 gets 114.
    ctrl->createControl_2(t, kCtrlMenuLayer, picture(8), f[9].toInt(), f[10].toInt(), picture(12), f[13].toInt(),
                          f[14].toInt(), picture(11), kCtrlTypeKeyBase + t, kCtrlTypeKey[t]);
    // Button k has its picture, x and y at fields 15 + 3k to 17 + 3k, so button 6 uses 33 to 35,
    // the last ones. Slots without a button are passed on as well, with a null picture and -1
    // values.
    for (int k = 0; k < kCtrlTypeButtons; ++k) {
        const FCString& file = f[15 + 3 * k];
        const int a = f[16 + 3 * k].toInt();
        const int b = f[17 + 3 * k].toInt();
        // For this type just two slots hold a button. Their fields are the places of buttons 1 and
        // 3 in the usual layout, and action, value and parameter text come from the constants.
        if (t == kCtrlType5) {
            if (k < 2) {
                // Type 5's buttons stand at fields 18 and 24.
                const int at = 18 + 6 * k;
                ctrl->createControl_3(t, k, f[at].getText(), f[at + 1].toInt(), f[at + 2].toInt(),
                                      kCtrlButtonItem + k, kCtrlType5Action[k], kCtrlType5Value,
                                      kCtrlType5Params[k]);
            } else {
                ctrl->createControl_3(t, k, nullptr, 0, 0, -1, -1, -1, nullptr);
            }
            continue;
        }
        // A picture field that reads as -1 leaves the slot empty. Otherwise button k gets select
        // item 100 + k and its action from the two tables.
        if (file.toInt() == -1) {
            ctrl->createControl_3(t, k, nullptr, 0, 0, -1, -1, -1, nullptr);
        } else {
            ctrl->createControl_3(t, k, file.getText(), a, b, kCtrlButtonItem + k, kCtrlTypeButtonIds[t][k],
                                  kCtrlTypeButtonValues[t][k], nullptr);
        }
    }
}

// Splits off the first field to learn the mode, then splits the whole text again with the field
// count of that mode. A mode without a case does nothing.
void PelorinSystem::cmdDefCtrl(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                               SelectItemManager* const /*managers*/) {
    FCString mode[1];
    splitParam(record.strings[0], mode, 1, ",", false);
    switch (mode[0].toInt()) {
    case kCtrlModeSounds: {
        FCString f[kCtrlSoundFields];
        splitParam(record.strings[0], f, kCtrlSoundFields, ",", false);
        for (int i = 0; i < kCtrlEntries; ++i) {
            const int value = f[i + 1].toInt();
            // A negative value skips the slot, so a script can set some sounds and leave the
            // others as they are.
            if (value >= 0) defCtrlParts(kCtrlPartSound, i, nullptr, value, 0);
        }
        break;
    }
    case kCtrlModeNotify: {
        FCString f[kCtrlNotifyFields];
        splitParam(record.strings[0], f, kCtrlNotifyFields, ",", false);
        for (int i = 0; i < kCtrlEntries; ++i) {
            // Message i has its text and two values at fields 3i + 1 to 3i + 3; message 7 ends at
            // field 24. A text of -1 skips the message.
            const FCString& text = f[3 * i + 1];
            if (text.toInt() != -1)
                defCtrlParts(kCtrlPartNotify, i, text.getText(), f[3 * i + 2].toInt(), f[3 * i + 3].toInt());
        }
        break;
    }
    case kCtrlModeType: {
        FCString f[kCtrlTypeFields];
        const bool v0 = record.variant() == 0;
        if (v0) {
            // Variant 0 has no seventh button, and the split below is asked for 33 fields only.
            // These values make defCtrlType treat button 6 as an empty slot.
            f[33] = "-1";
            f[34] = "0";
            f[35] = "0";
        }
        splitParam(record.strings[0], f, v0 ? kCtrlTypeFieldsV0 : kCtrlTypeFields, ",", false);
        // The check that follows must stay ahead of defCtrlType, which indexes the tables with the
        // type and uses the control object untested.
        const int type = f[1].toInt();
        // A type without a row in the tables builds nothing.
        if (type < 0 || type >= kCtrlTypes || localCtrlObject() == nullptr) return;
        defCtrlType(type, f);
        break;
    }
    default:
        break;
    }
}

// Reads the panel's fields first and builds the panel afterwards. The reader goes strictly
// forward, so each read depends on those before it: a field added, dropped or moved for one
// variant shifts what follows and must be matched in kCtrl2Fields.
void PelorinSystem::cmdDefCtrl2(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                                SelectItemManager* const /*managers*/) {
    const int v = record.variant();
    const int count = kCtrl2Fields[v < 6 ? v : 6];
    CtrlFieldReader r(record.strings[0], count);
    const int p = r.nextInt();
    // Leaves before anything is destroyed, so a bad panel number does not cost an existing panel.
    if (!ctrlIsPanel(p) || localCtrlObject() == nullptr) return;
    int item = r.nextInt();
    if (item == -1) item = kCtrlItemBase + p;
    const int secondId = r.nextInt();
    // The -1 is tested before the id is mapped. The popup layer further down is mapped first and
    // tested afterwards.
    const int layer = secondId == -1 ? kCtrlLayerBase + p : cmdLid2lid(secondId);
    const FCString picture1 = r.next();
    const int x1 = r.nextInt();
    const int y1 = r.nextInt();
    const FCString picture2 = r.next();
    const int x2 = r.nextInt();
    const int y2 = r.nextInt();
    const int kind = r.nextInt();
    const int wavL = r.nextInt();
    const int wavR = r.nextInt();
    int values[2][4] = {};
    FCString texts[2];
    int actions[2] = {};
    for (int a = 0; a < 2; ++a) {
        actions[a] = r.nextInt();
        // From variant 2 on each action has four values, from 5 on also a text; older records
        // leave the values 0 and the texts empty.
        if (v >= 2) {
            for (int& value : values[a]) value = r.nextInt();
        }
        if (v >= 5) {
            const FCString& text = r.next();
            if (ctrlText(text) != nullptr) {
                texts[a] = text;
                // A comma would end the field, so the script writes ";" inside the text: "a;b"
                // becomes "a,b".
                texts[a].replace(";", ",");
            }
            // This field is not used but must be read, or the next action would start one field
            // early.
            r.next();
        }
        // With this action and a first value of 1, a second value of -1 means the panel being
        // defined: in panel 4 it becomes 4.
        if (actions[a] == kCtrl2PanelAction && values[a][0] == 1 && values[a][1] == -1) values[a][1] = p;
    }
    bool panelData = false;
    int dataLayer = 0;
    int dataX = 0;
    int dataY = 0;
    FCString dataText;
    if (v >= 3) {
        panelData = true;
        dataLayer = cmdLid2lid(r.nextInt());
        if (dataLayer == -1) dataLayer = kCtrlPopupLayer;
        dataX = r.nextInt();
        dataY = r.nextInt();
        dataText = r.next();
    }
    const int instantiation = v >= 4 ? r.nextInt() : 0;
    int frame = r.nextInt();
    if (frame == -1) frame = kCtrlMenuLayer;
    const FCString pictureA = r.next();
    const int ax = r.nextInt();
    const int ay = r.nextInt();
    const FCString pictureB = r.next();
    const int bx = r.nextInt();
    const int by = r.nextInt();
    const FCString pictureC = r.next();
    const int key1 = keyId2keyCode(r.nextInt());
    const int key2 = keyId2keyCode(r.nextInt());
    // Variant 0 has no flags field and gets 1 for panels 1 to 4, else 0. Neither holds the
    // instantiate bit, so such a record does not build the widget here.
    const std::uint32_t flags =
        v >= 1 ? static_cast<std::uint32_t>(r.next().toULong()) : (p >= 1 && p <= 4 ? 1u : 0u);

    SystemServices::LocalCtrl* ctrl = localCtrlObject();
    // A panel of the same number is removed first, so the new definition replaces it instead of
    // adding to it.
    ctrl->destroyControl(p, 0);
    ctrl->createControl_0(p, item, layer, flags);
    ctrl->createControl_1(p, ctrlPicture(picture1), x1, y1, ctrlPicture(picture2), x2, y2, kind, wavL, wavR,
                          PelorinAction(actions[0], values[0][0], values[0][1], values[0][2], values[0][3],
                                        ctrlText(texts[0])),
                          PelorinAction(actions[1], values[1][0], values[1][1], values[1][2], values[1][3],
                                        ctrlText(texts[1])));
    if (panelData) ctrl->setPopup(p, dataLayer, dataText.getText(), dataX, dataY);
    ctrl->createControl_2(p, frame, ctrlPicture(pictureA), ax, ay, ctrlPicture(pictureB), bx, by,
                          ctrlPicture(pictureC), key1, key2);
    const int buttons = v >= 6 ? kCtrlButtons : kCtrl2Variant0Buttons;
    for (int k = 0; k < kCtrlButtons; ++k) {
        // Before variant 6 the record has no fields for slots 7 and 8; they are set empty without
        // a read.
        if (k >= buttons) {
            ctrl->createControl_3(p, k, nullptr, 0, 0, -1, -1, -1, nullptr);
            continue;
        }
        // All seven fields are read even when the slot turns out empty, so that the next button
        // starts at its own first field.
        const FCString& idField = r.next();
        const FCString file = r.next();
        const int a = r.nextInt();
        const int b = r.nextInt();
        const int actionId = r.nextInt();
        const int actionValue = r.nextInt();
        const FCString& text = r.next();
        // An empty or negative item id marks a slot without a button.
        if (idField.isEmpty() || idField.toInt() < 0) {
            ctrl->createControl_3(p, k, nullptr, 0, 0, -1, -1, -1, nullptr);
        } else {
            ctrl->createControl_3(p, k, file.getText(), a, b, idField.toInt(), actionId, actionValue,
                                  text == "*" || text.isEmpty() ? nullptr : text.getText());
        }
    }
    // Comes last, when the panel, its popup and its buttons have been handed over.
    if ((flags & kCtrl2Instantiate) != 0) ctrl->instantiateControl(p, instantiation);
}

void PelorinSystem::cmdUserDialog(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& /*corrector*/,
                                  SelectItemManager* const /*managers*/) {
    // Ends a load replay before the dialog is looked up and shown.
    abortLoadMode(kUserDialogReplayEnd);
    PelorinDialogParam* dialog = findDialog(record.ints[0]);
    // An unknown dialog id gives the result 0. A negative register number in ints[1] drops the
    // result.
    const int result = dialog != nullptr ? userDialog(*dialog, record.ints[2], record.ints[3], record.ints[4],
                                                      record.ints[5], record.ints[6])
                                         : 0;
    if (record.ints[1] >= 0) holder.setReg(record.ints[1], result);
}

void PelorinSystem::cmdDefDialog(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                                 SelectItemManager* const /*managers*/) {
    CtrlFieldReader r(record.strings[0], kDefDialogFields);
    PelorinDialogParam dialog;
    const int id = r.nextInt();
    const int word = r.nextInt();
    const int openSound = r.nextInt();
    const int closeSound = r.nextInt();
    dialog.create(id, word & kDefDialogCountMask, openSound, closeSound);
    // The stored number is one higher than the button, which leaves 0 for none: the word
    // 0x00020003 means three buttons with button 1 selected, and 0x00000003 gives -1.
    dialog.setAutoSelectItem(((word >> kDefDialogAutoShift) & kDefDialogCountMask) - 1);
    const int bgLayer = cmdLid2lid(r.nextInt());
    // The numbers are read into locals first because C++ does not fix the order in which a call's
    // arguments are evaluated. With two or more reads inside one call the fields could change
    // places.
    const int bgX = r.nextInt();
    const int bgY = r.nextInt();
    dialog.setBg(bgLayer, bgX, bgY, r.next().getText());
    const int selLayer = cmdLid2lid(r.nextInt());
    const int selX = r.nextInt();
    const int selY = r.nextInt();
    const int selW = r.nextInt();
    const int selH = r.nextInt();
    const FCString& selFile = r.next();
    // "-1", an empty field and "*" each mean no select picture, while the background's text above
    // goes on as it stands.
    dialog.setSelect(selLayer, selX, selY, selW, selH, selFile == "-1" ? nullptr : ctrlText(selFile));
    // The loop follows the count the dialog itself reports. Each button takes four fields from the
    // reader, in the order value, x, y, picture.
    for (int i = 0; i < dialog.buttons(); ++i) {
        const int value = r.nextInt();
        const int x = r.nextInt();
        const int y = r.nextInt();
        dialog.setSelectItem(i, value, x, y, r.next().getText());
    }
    addDialog(dialog);
}

// Sets the key bindings anew: initShortcut comes first, then up to sixteen triples of key, action
// id and flags are added.
void PelorinSystem::cmdDefKey(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                              SelectItemManager* const /*managers*/) {
    initShortcut();
    CtrlFieldReader r(record.strings[0], 3 * kDefKeyTriples);
    for (int i = 0; i < kDefKeyTriples; ++i) {
        const int code = keyId2keyCode(r.nextInt());
        const int id = r.nextInt();
        const auto mask = static_cast<std::uint32_t>(r.next().toULong());
        // Tested after the whole triple is read, so skipping a key without a code keeps the
        // following triples aligned.
        if (code < 0) continue;
        PelorinShortcutParam binding;
        binding.create(code, id, mask);
        setDefineKeyAction(binding);
    }
}

void PelorinSystem::cmdDefKey1(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                               SelectItemManager* const /*managers*/) {
    const int v = record.variant();
    const int count = kDefKey1Fields[v < 2 ? v : 2];
    // The array has the longest variant's eight fields whatever the variant, because fields 3 to 7
    // are read below even when the record does not supply them.
    std::vector<FCString> f(static_cast<std::size_t>(kDefKey1Fields[2]));
    splitParam(record.strings[0], f.data(), count, ",", true);
    const int code = keyId2keyCode(f[0].toInt());
    auto mask = static_cast<std::uint32_t>(f[2].toULong());
    // The reset bit is an order to this command and is taken out before the binding is made: flags
    // 0x81 reset the shortcuts and bind with 1. It is obeyed before the key is checked, so a
    // record whose key has no code can still clear the bindings.
    if ((mask & kDefKey1Reset) != 0) {
        initShortcut();
        mask &= ~kDefKey1Reset;
    }
    if (code < 0) return;
    // As in cmdDefCtrl2, ";" stands for a comma inside the text. Variants below 2 have no text and
    // pass null.
    FCString text = f[7];
    text.replace(";", ",");
    PelorinShortcutParam binding;
    binding.create(code, mask,
                   PelorinAction(f[1].toInt(), f[3].toInt(), f[4].toInt(), f[5].toInt(), f[6].toInt(),
                                 v >= 2 ? text.getText() : nullptr));
    setDefineKeyAction(binding);
}

void PelorinSystem::cmdDestroyCtrl(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                                   SelectItemManager* const /*managers*/) {
    FCString f[kDestroyCtrlFields];
    splitParam(record.strings[0], f, kDestroyCtrlFields, ",", false);
    // Field 0 is the panel and field 2 goes through correctSkipInt with 0; field 1 is not read.
    // Without a control object nothing happens.
    if (localCtrlObject() != nullptr) localCtrlObject()->destroyControl(f[0].toInt(), correctSkipInt(f[2].toInt(), 0));
}

void PelorinSystem::cmdDefNotify(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                                 SelectItemManager* const /*managers*/) {
    FCString f[kDefNotifyFields];
    splitParam(record.strings[0], f, kDefNotifyFields, ",", true);
    // Here the text is the last field, while DEFCTRL's notify fields put it before the two values.
    // Both end in the same defCtrlParts call.
    defCtrlParts(kCtrlPartNotify, f[0].toInt(), f[3].getText(), f[1].toInt(), f[2].toInt());
}
