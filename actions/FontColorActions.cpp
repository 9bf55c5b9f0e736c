/*
 * Recolours message text through two modal dialogs or, for 279, straight from the parameters. A
 * run function resolves the message area, fills a local record with the present colours and passes
 * its address to the dialog. The dialog procedure shows that record and, on OK, writes the edits
 * back into it before closing. The run function then stores the result and redraws, so a cancelled
 * dialog changes nothing. One unset value stands for no colour throughout, and in the dialogs the
 * enabled state of an edit decides whether its content counts.
 */
#include "actions/FontColorActions.h"

#include <cstdint>
#include <initializer_list>
#include <string>

#include "foundation/FCString.h"
#include "foundation/FontProperty.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinMessageParam.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"
#include "system/LocalFontParam.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCDialog.h"

namespace {

// Returned on every path, so the caller can't tell a cancelled or refused call from a completed
// one.
constexpr int kFontColorDone = PelorinSystem::kActionNothing;

// The context bit that keeps the message frame as it is.
constexpr int kFontColorNoRedraw = 0x8;
// The area ids: the current one, every one (279).
constexpr int kFontColorCurrentArea = -1;
constexpr int kFontColorEveryArea = -2;
// The colour sections 279 changes, and the one that holds the ruby's.
constexpr int kFontColorFirstSection = 1;
constexpr int kFontColorLastSection = 7;
// Also the last valid section, so the range check on p1 lets the ruby through.
constexpr int kFontColorRubySection = 7;
// The shadows' index of the message and of the name.
constexpr int kFontColorMessageShadow = 0;
constexpr int kFontColorNameShadow = 1;
// An empty edit, an unchecked edge or shadow and an absent name side are all expressed by this
// value, so it has to be tested before a colour is converted for display.
constexpr std::uint32_t kFontColorUnset = LocalFontParam::kUnset;

// Template 215: one side's controls.
struct FontSideItems {
    int colour, colourPick;
    int edgeCheck, edge, edgePick;
    int shadowCheck, shadow, shadowPick, shadowX, shadowY;
    const char* colourTitle;
    const char* edgeTitle;
    const char* shadowTitle;
};
constexpr int kFontOverrideTemplate = 215;
constexpr FontSideItems kFontNameSide = {1091, 1103, 1113, 1092, 1104, 1114, 1093, 1105, 1094, 1095,
                                         "\x96\xBC\x91\x4F\x95\x5C\x8E\xA6\x83\x74\x83\x48\x83\x93\x83\x67\x82\xCC\x90\x46\x90\xDD\x92\xE8", "\x96\xBC\x91\x4F\x95\x5C\x8E\xA6\x83\x74\x83\x48\x83\x93\x83\x67\x82\xCC\x89\x8F\x8E\xE6\x82\xE8\x90\x46\x90\xDD\x92\xE8",
                                         "\x96\xBC\x91\x4F\x95\x5C\x8E\xA6\x83\x74\x83\x48\x83\x93\x83\x67\x82\xCC\x89\x65\x90\x46\x90\xDD\x92\xE8"};
constexpr FontSideItems kFontMessageSide = {1096, 1106, 1115, 1097, 1107, 1116, 1098, 1108, 1099, 1101,
                                            "\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x95\x5C\x8E\xA6\x83\x74\x83\x48\x83\x93\x83\x67\x82\xCC\x90\x46\x90\xDD\x92\xE8",
                                            "\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x95\x5C\x8E\xA6\x83\x74\x83\x48\x83\x93\x83\x67\x82\xCC\x89\x8F\x8E\xE6\x82\xE8\x90\x46\x90\xDD\x92\xE8",
                                            "\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x95\x5C\x8E\xA6\x83\x74\x83\x48\x83\x93\x83\x67\x82\xCC\x89\x65\x90\x46\x90\xDD\x92\xE8"};

// Template 217.
constexpr int kSectionTemplate = 217;
// Some of these numbers also occur on the name side of template 215. Control ids need to be unique
// only within one dialog, and each template has its own procedure.
constexpr int kSectionColour = 1091;
constexpr int kSectionColourPick = 1103;
constexpr int kSectionEdgeCheck = 1113;
constexpr int kSectionEdge = 1092;
constexpr int kSectionEdgePick = 1104;
constexpr int kSectionNote = 1001;
constexpr char kSectionColourTitle[] = "\x83\x74\x83\x48\x83\x93\x83\x67\x82\xCC\x90\x46\x90\xDD\x92\xE8";
constexpr char kSectionEdgeTitle[] = "\x83\x74\x83\x48\x83\x93\x83\x67\x82\xCC\x89\x8F\x82\xCC\x90\x46\x90\xDD\x92\xE8";
constexpr char kSectionNoColour[] = "\x83\x74\x83\x48\x83\x93\x83\x67\x90\x46\x82\xF0\x90\xDD\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2";

// Reaches the dialog procedure as the parameter of FCDialog. Both pointers are borrowed: param
// points at a local of runAction272, which outlives the modal loop. It is input when the dialog
// opens and output on OK.
struct FontOverrideRecord {
    PelorinSystem* system = nullptr;
    LocalFontParam* param = nullptr;
};

// Holds the values themselves, unlike FontOverrideRecord; the area receives them only after
// runAction279 has seen OK.
struct SectionRecord {
    PelorinSystem* system = nullptr;
    pf::ULONG colour = 0;
    pf::ULONG edge = kFontColorUnset;
    FCString caption;
};

// The area id of p0: the current area's for -1 (and -2 with every).
int fontColorArea(PelorinSystem& s, int p0, bool every) {
    if (p0 == kFontColorCurrentArea || (every && p0 == kFontColorEveryArea)) return s.currentMessageAreaId();
    return p0;
}

// Called after the new colours are stored, so that the frame is set with them. Flags of 0x9, for
// example, contain bit 0x8 and skip the call.
void fontColorRedraw(PelorinSystem& s, const PelorinActionParams& p) {
    if ((p.flags & kFontColorNoRedraw) == 0) s.cmdSetMessageFrame2(-1, 0, -1, nullptr, true);
}

// Null when there is no view or no viewport; the dialog is then set up with a null owner.
pf::HWND fontColorOwner(PelorinSystem& s) {
    FCLayerViewport* viewport = s.view() != nullptr ? s.view()->getViewport() : nullptr;
    return viewport != nullptr ? viewport->getDisplayHwnd() : nullptr;
}

// A colour shown as RRGGBB; nothing for an unset one.
void showColour(pf::HWND dialog, int item, std::uint32_t colour) {
    // The edit is left untouched, not cleared, so this relies on nothing having been written to it
    // before.
    if (colour == kFontColorUnset) return;
    FCString text;
    PelorinSystem::colorref2rrggbb(colour, text);
    FCDialog::setItemText(dialog, item, text.getText(), 0);
}

// The colour of an RRGGBB edit; an empty edit is no colour.
std::uint32_t readColour(pf::HWND dialog, int item) {
    // Mirrors showColour: an unset colour writes nothing, and an edit that is still empty reads
    // back as unset.
    const FCString text = FCDialog::getItemText(dialog, item);
    if (text.isEmpty()) return kFontColorUnset;
    // Starts at 0 so that the result is defined even if the conversion leaves it alone.
    std::uint32_t colour = 0;
    PelorinSystem::rrggbb2colorref(text, colour);
    return colour;
}

// A disabled edit keeps its text, so unchecking and rechecking an edge or shadow brings the
// earlier colour back.
void enableItems(pf::HWND dialog, std::initializer_list<int> items, bool on) {
    for (int item : items) pf::EnableWindow(pf::GetDlgItem(dialog, item), on ? pf::TRUE : pf::FALSE);
}

// The read-back on OK relies on this and not on the check marks, so a row must be enabled or
// disabled whenever its check changes.
bool itemEnabled(pf::HWND dialog, int item) { return pf::IsWindowEnabled(pf::GetDlgItem(dialog, item)) != 0; }
bool itemChecked(pf::HWND dialog, int item) { return pf::IsDlgButtonChecked(dialog, item) == pf::BST_CHECKED; }

void enableEdgeRow(pf::HWND dialog, const FontSideItems& side, bool on) {
    enableItems(dialog, {side.edge, side.edgePick}, on);
}
void enableShadowRow(pf::HWND dialog, const FontSideItems& side, bool on) {
    enableItems(dialog, {side.shadow, side.shadowPick, side.shadowX, side.shadowY}, on);
}

void showSide(pf::HWND dialog, const FontSideItems& side, const LocalFontParam::ColorSet& set) {
    showColour(dialog, side.colour, set.text);
    // No separate flag is stored for the edge or the shadow. Each check is derived from whether
    // its colour is set, and its row is enabled to match because readSide looks at the rows later.
    const bool edge = set.edge != kFontColorUnset;
    const bool shadow = set.shadow != kFontColorUnset;
    pf::CheckDlgButton(dialog, side.edgeCheck, edge ? pf::BST_CHECKED : pf::BST_UNCHECKED);
    pf::CheckDlgButton(dialog, side.shadowCheck, shadow ? pf::BST_CHECKED : pf::BST_UNCHECKED);
    enableEdgeRow(dialog, side, edge);
    enableShadowRow(dialog, side, shadow);
    if (edge) showColour(dialog, side.edge, set.edge);
    // The offsets have no meaning without a shadow, so they are not shown either.
    if (!shadow) return;
    showColour(dialog, side.shadow, set.shadow);
    FCDialog::setItemText(dialog, side.shadowX, std::to_string(set.shadowX).c_str(), 0);
    FCDialog::setItemText(dialog, side.shadowY, std::to_string(set.shadowY).c_str(), 0);
}

// One side as the dialog holds it: unset as a whole while its colour edit
// is disabled; the edge and the shadow only while their edits are enabled.
void readSide(pf::HWND dialog, const FontSideItems& side, LocalFontParam& param, int which) {
    // The name side is disabled at opening when it has no text colour, and nothing enables it
    // again, so such a side comes back entirely unset.
    if (!itemEnabled(dialog, side.colour)) {
        param.setColors(which, kFontColorUnset, kFontColorUnset, kFontColorUnset, 0, 0);
        return;
    }
    const std::uint32_t colour = readColour(dialog, side.colour);
    const std::uint32_t edge = itemEnabled(dialog, side.edge) ? readColour(dialog, side.edge) : kFontColorUnset;
    // An unchecked shadow gives unset with offsets 0 and 0, whatever its disabled edits still
    // contain.
    std::uint32_t shadow = kFontColorUnset;
    int x = 0;
    int y = 0;
    if (itemEnabled(dialog, side.shadow)) {
        shadow = readColour(dialog, side.shadow);
        x = FCDialog::getItemText(dialog, side.shadowX).toInt();
        y = FCDialog::getItemText(dialog, side.shadowY).toInt();
    }
    param.setColors(which, colour, edge, shadow, x, y);
}

// A check or a chooser of one side; false when the command is not its.
bool sideCommand(pf::HWND dialog, PelorinSystem& s, const FontSideItems& side, int command) {
    if (command == side.edgeCheck) {
        enableEdgeRow(dialog, side, itemChecked(dialog, side.edgeCheck));
    } else if (command == side.shadowCheck) {
        enableShadowRow(dialog, side, itemChecked(dialog, side.shadowCheck));
    } else if (command == side.colourPick) {
        s.chooseColor(dialog, side.colour, side.colourTitle, PelorinSystem::kChooseColorBareHex);
    } else if (command == side.edgePick) {
        s.chooseColor(dialog, side.edge, side.edgeTitle, PelorinSystem::kChooseColorBareHex);
    } else if (command == side.shadowPick) {
        s.chooseColor(dialog, side.shadow, side.shadowTitle, PelorinSystem::kChooseColorBareHex);
    } else {
        return false;
    }
    return true;
}

// The area's own colours of one side: its font's text and edge colours
// and its shadow.
void areaSide(LocalFontParam& param, int which, const FontProperty& font, const PelorinMessageParam& area,
              int shadowIndex) {
    // The outline colour counts only together with the outline flag; without the flag, a colour
    // left in the font must not turn into an edge.
    const std::uint32_t edge = (font.flags & FontProperty::kOutlined) != 0 ? font.outlineColour : kFontColorUnset;
    pf::ULONG shadow = kFontColorUnset;
    pf::POINT offset{};
    if (!area.getShadowParam(shadowIndex, shadow, offset)) {
        // Both values are put back, so nothing that the failed call may have written reaches
        // setColors.
        shadow = kFontColorUnset;
        offset = pf::POINT{};
    }
    param.setColors(which, font.textColour, edge, static_cast<std::uint32_t>(shadow), offset.x, offset.y);
}

// Edits a local copy of the area's override. A stored override wins; only when there is none is
// the copy filled from the area's own fonts and shadows, so that the dialog opens with real
// colours. The parameters must not be null, since they are read without a test.
int runAction272(PelorinSystem& s, PelorinActionParams* p) {
    const int id = fontColorArea(s, p->p0, false);
    if (id < 0) return kFontColorDone;
    PelorinMessageParam* area = s.findMessageArea(id, false);
    if (area == nullptr) return kFontColorDone;
    LocalFontParam param;
    if (!s.findLfp(id, param)) {
        param.clear();
        param.id = id;
        // Without a name area the name side stays as clear() left it.
        if (area->isValidNameArea())
            areaSide(param, LocalFontParam::kName, area->nameFontProp(), *area, kFontColorNameShadow);
        areaSide(param, LocalFontParam::kMessage, area->fontProp(), *area, kFontColorMessageShadow);
    }
    FontOverrideRecord record{&s, &param};
    FCDialog dialog(kFontOverrideTemplate, 0);
    dialog.setup(fontColorOwner(s), &PelorinSystem::Action272_FontOverrideProc, &record);
    if (dialog.doModal() != pf::IDOK) return kFontColorDone;
    // The id ties the override to its area, so it is set on both routes, found or newly filled.
    param.id = id;
    s.insertLfp(param);
    fontColorRedraw(s, *p);
    return kFontColorDone;
}

// With p2 at -1 the colours come from the dialog and p3 is not read; otherwise p2 and p3 are
// RRGGBB numbers. Even when every area is meant, the current one must exist: it supplies the
// dialog's starting colours, and without it no area is changed.
int runAction279(PelorinSystem& s, PelorinActionParams* p) {
    if (p->p1 < kFontColorFirstSection || p->p1 > kFontColorLastSection) return kFontColorDone;
    PelorinMessageParam* area = s.findMessageArea(fontColorArea(s, p->p0, true), false);
    if (area == nullptr) return kFontColorDone;
    pf::ULONG colour = 0;
    pf::ULONG edge = 0;
    if (p->p2 == -1) {
        SectionRecord record;
        record.system = &s;
        // The ruby's colours have getters of their own, while the result is stored through the
        // same calls as for the other sections.
        if (p->p1 == kFontColorRubySection) {
            record.colour = area->rubiColor();
            record.edge = area->rubiEdgeColor();
        } else {
            area->getColorSection(p->p1, record.colour, record.edge);
        }
        record.caption = p->s0 != nullptr ? p->s0 : "";
        FCDialog dialog(kSectionTemplate, 0);
        dialog.setup(fontColorOwner(s), &PelorinSystem::Action279_SetProc, &record);
        if (dialog.doModal() != pf::IDOK) return kFontColorDone;
        colour = record.colour;
        edge = record.edge;
    } else {
        colour = PelorinSystem::rrggbb2colorref(static_cast<std::uint32_t>(p->p2));
        // -1 means no edge and has to be caught before the conversion. The text colour has no such
        // value, because -1 in p2 already asks for the dialog.
        edge = p->p3 == -1 ? kFontColorUnset : PelorinSystem::rrggbb2colorref(static_cast<std::uint32_t>(p->p3));
    }
    // Tests p0 itself and not the resolved id, since fontColorArea has already turned -2 into the
    // current area's id.
    if (p->p0 == kFontColorEveryArea)
        s.setColorSectionOfAll(p->p1, colour, edge);
    else
        area->setColorSection(p->p1, colour, edge);
    fontColorRedraw(s, *p);
    return kFontColorDone;
}

}  // namespace

pf::INT_PTR PelorinSystem::Action272_FontOverrideProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam,
                                                      pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        // Only WM_INITDIALOG carries the FCDialog in lParam. Attaching it here lets FCDialog::of
        // find it again for later commands.
        box->attach(dialog);
        const auto& record = *static_cast<FontOverrideRecord*>(box->getParam());
        const LocalFontParam& param = *record.param;
        showSide(dialog, kFontNameSide, param.name);
        if (param.name.text == kFontColorUnset) {
            const FontSideItems& n = kFontNameSide;
            // The checks are disabled along with the colour, so that they can't enable the edge or
            // shadow row of a side that will be read as unset.
            enableItems(dialog, {n.colour, n.colourPick, n.edgeCheck, n.shadowCheck}, false);
        }
        showSide(dialog, kFontMessageSide, param.message);
        box->centerOnParent(-1, -1, true);
        return 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    FCDialog* box = FCDialog::of(dialog);
    if (box == nullptr) return 0;
    const auto& record = *static_cast<FontOverrideRecord*>(box->getParam());
    const int command = pf::LOWORD(wParam);
    if (command == pf::IDOK) {
        // Both sides must be in param before the dialog ends, because runAction272 stores it as
        // soon as doModal returns with OK.
        readSide(dialog, kFontNameSide, *record.param, LocalFontParam::kName);
        readSide(dialog, kFontMessageSide, *record.param, LocalFontParam::kMessage);
        pf::EndDialog(dialog, pf::IDOK);
        return 1;
    }
    if (command == pf::IDCANCEL) {
        pf::EndDialog(dialog, pf::IDCANCEL);
        return 1;
    }
    // The message side is asked only when the id is not one of the name side's.
    return sideCommand(dialog, *record.system, kFontNameSide, command) ||
                   sideCommand(dialog, *record.system, kFontMessageSide, command)
               ? 1
               : 0;
}

pf::INT_PTR PelorinSystem::Action279_SetProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam,
                                             pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* box = reinterpret_cast<FCDialog*>(lParam);
        box->attach(dialog);
        const auto& record = *static_cast<SectionRecord*>(box->getParam());
        pf::SetWindowTextA(dialog, record.caption.getText());
        // The edge starts checked even when the section has none. Its edit is then not filled, and
        // an empty edit reads as unset, so OK without a change keeps the section free of an edge.
        pf::CheckDlgButton(dialog, kSectionEdgeCheck, pf::BST_CHECKED);
        enableItems(dialog, {kSectionEdge, kSectionEdgePick}, true);
        showColour(dialog, kSectionColour, record.colour);
        showColour(dialog, kSectionEdge, record.edge);
        box->centerOnParent(-1, -1, true);
        return 1;
    }
    if (message != pf::WM_COMMAND) return 0;
    FCDialog* box = FCDialog::of(dialog);
    if (box == nullptr) return 0;
    auto& record = *static_cast<SectionRecord*>(box->getParam());
    switch (pf::LOWORD(wParam)) {
    case kSectionEdgeCheck:
        enableItems(dialog, {kSectionEdge, kSectionEdgePick}, itemChecked(dialog, kSectionEdgeCheck));
        return 1;
    case kSectionColourPick:
        record.system->chooseColor(dialog, kSectionColour, kSectionColourTitle, kChooseColorBareHex);
        return 1;
    case kSectionEdgePick:
        record.system->chooseColor(dialog, kSectionEdge, kSectionEdgeTitle, kChooseColorBareHex);
        return 1;
    case pf::IDOK:
        if (!itemEnabled(dialog, kSectionColour)) {
            FCDialog::setItemText(dialog, kSectionNote, kSectionNoColour, 0);
            // Returning without EndDialog keeps the dialog open with the note in it.
            return 1;
        }
        record.colour = readColour(dialog, kSectionColour);
        // An empty text colour becomes 0, which is black; only the edge may remain unset.
        if (record.colour == kFontColorUnset) record.colour = 0;
        record.edge = itemEnabled(dialog, kSectionEdge) ? readColour(dialog, kSectionEdge) : kFontColorUnset;
        pf::EndDialog(dialog, pf::IDOK);
        return 1;
    case pf::IDCANCEL:
        pf::EndDialog(dialog, pf::IDCANCEL);
        return 1;
    default:
        return 0;
    }
}

// The result is a function pointer that the caller has to test for null before using it.
SystemServices::ActionRow FontColorActions::row(int id) {
    switch (id) {
    case 272:
        return &FontColorActions::action272;
    case 279:
        return &FontColorActions::action279;
    default:
        return nullptr;
    }
}

int FontColorActions::action272(PelorinSystem& system, PelorinActionParams* params) {
    return runAction272(system, params);
}

int FontColorActions::action279(PelorinSystem& system, PelorinActionParams* params) {
    return runAction279(system, params);
}
