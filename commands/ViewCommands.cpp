// The select-view commands (PREPAREVIEW, SHOWVIEW, SELECTVIEW,
// DESTROYVIEW, REMOVEVIEW) over the system object's registry of script
// views, and CGMODE over its two CG gallery managers.
#include <algorithm>
#include <string>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "adv/state/LocalHolder.h"
#include "system/CMD_DATA.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// PREPAREVIEW variant 1: i1 bit 0, the slot holds a definition text.
constexpr int kViewFromText = 0x1;
// SHOWVIEW's flags: bit 0 starts with the focus on item 0.
constexpr pf::ULONG kViewFocusFirst = 0x1;
constexpr int kViewFocusItem = 0;
constexpr int kViewNoFocus = -1;
// SELECTVIEW: id, options, time-out, five result registers.
constexpr int kSelectViewFields = 8;

// CGMODE's operations and its start record's transition.
constexpr int kCgModeFields = 4;
constexpr int kCgModeDefine = 0;
constexpr int kCgModeShowPage = 1;
constexpr int kCgModeRun = 2;
constexpr int kCgModeRemovePage = 3;
constexpr int kCgModeCount = 4;
constexpr int kCgModeConfigure = 5;
constexpr int kCgModeDissolveKind = 9;
// Configure's sub-operations.
constexpr int kCgConfigLayout = -1;
constexpr int kCgConfigHelpPlaces = 0;
constexpr int kCgConfigStartLayer = 1;
constexpr int kCgConfigFirstRingPart = 2;
constexpr int kCgConfigLastRingPart = 10;
constexpr int kCgConfigHelp = 11;
constexpr int kCgConfigNumber = 12;
constexpr int kCgConfigPagePicture = 13;
constexpr int kCgConfigLayerSlots = 20;
// A definition's line breaks as the script writes them.
constexpr const char* kCgDefinitionBreak = "@";
constexpr const char* kCgDefinitionLine = "\n";

// Whether the slot is one of the main viewport's.
bool cgModeSlot(int slot) {
    return slot >= 0 && slot < FCLayerViewport::kLayerCount;
}

}  // namespace

void PelorinSystem::cmdPrepareView(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& /*corrector*/,
                                   SelectItemManager* const /*managers*/) {
    if (record.variant() == 0) {
        const CommandFields f(record.strings[0], 2, ",", true);
        rsv_create(f.toInt(0), f.text(1).getText());
        return;
    }
    if ((record.ints[1] & kViewFromText) != 0)
        rsv_createDirect(record.ints[0], record.strings[0].getText(), holder);
    else
        rsv_create(record.ints[0], record.strings[0].getText());
}

void PelorinSystem::cmdShowView(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& /*corrector*/,
                                SelectItemManager* const /*managers*/) {
    const CommandFields f(record.strings[0], 3);
    const int focus = (f.toULong(2) & kViewFocusFirst) != 0 ? kViewFocusItem : kViewNoFocus;
    rsv_show(f.toInt(0), f.toULong(1), holder, focus, 0, 0);
}

void PelorinSystem::cmdSelectView(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& /*corrector*/,
                                  SelectItemManager* const /*managers*/) {
    const CommandFields f(record.strings[0], kSelectViewFields);
    rsv_select(f.toInt(0), f.toULong(1), f.toULong(2), holder, f.toInt(3), f.toInt(4), f.toInt(5), f.toInt(6),
               f.toInt(7));
}

void PelorinSystem::cmdDestroyView(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                                   SelectItemManager* const /*managers*/) {
    const CommandFields f(record.strings[0], 2);
    rsv_hide(f.toInt(0), f.toULong(1));
}

void PelorinSystem::cmdRemoveView(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                                  SelectItemManager* const /*managers*/) {
    rsv_destroy(record.ints[0]);
}

void PelorinSystem::cmdCgMode(CMD_DATA& record, LocalHolder& holder, LocalPosCorrector& /*corrector*/,
                              SelectItemManager* const managers) {
    int number = 0;
    FCString text(record.strings[0].getText());
    if (record.variant() >= 1) {
        const CommandFields head(record.strings[0], 2, ",", true);
        number = head.toInt(0);
        text = head.text(1).getText();
    }
    SystemServices::CgMode* manager = cgModeManager(number);
    if (manager == nullptr) return;
    const CommandFields f(text, kCgModeFields);
    switch (f.toInt(0)) {
    case kCgModeDefine:
        // A complete definition stays as it is.
        if (manager->isDefined()) return;
        for (int part = 0; part < 3; ++part) {
            FCString lines(f.text(1 + part).getText());
            lines.replace(kCgDefinitionBreak, kCgDefinitionLine);
            manager->parseDefinition(part, lines);
        }
        manager->setOwner(*this);
        return;
    case kCgModeShowPage: {
        FCString page(f.text(2).getText());
        manager->showPage(calcExpression(page, holder), *this, f.toInt(1), managers);
        return;
    }
    case kCgModeRun: {
        SystemServices::CgMode::StartRecord start;
        FCString value(f.text(1).getText());
        start.start = calcExpression(value, holder);
        if (const pf::ULONG time = f.toULong(2); time != 0) {
            start.time = static_cast<int>(time);
            start.layer = cmdLid2lid(f.toInt(3));
            start.kind = kCgModeDissolveKind;
        }
        manager->run(*this, start);
        return;
    }
    case kCgModeRemovePage:
        stopVoice(kAllVoices);
        manager->showPage(-1, *this, -1, managers);
        return;
    case kCgModeCount: {
        int open = 0;
        for (int entry = 0; entry < manager->getEntryCount(); ++entry)
            if (manager->isItemOpen(*this, entry)) ++open;
        if (f.toInt(1) > 0) holder.setReg(f.toInt(1), open);
        if (f.toInt(2) > 0) holder.setReg(f.toInt(2), manager->getEntryCount());
        return;
    }
    case kCgModeConfigure:
        cgModeConfigure(*manager, f.toInt(1), f.text(2));
        return;
    default:
        return;
    }
}

void PelorinSystem::cgModeConfigure(SystemServices::CgMode& manager, int operation, const FCString& value) {
    if (operation >= kCgConfigFirstRingPart && operation <= kCgConfigLastRingPart) {
        manager.setRingPart(operation - kCgConfigFirstRingPart, value);
        return;
    }
    switch (operation) {
    case kCgConfigLayout:
        manager.loadLayout(value.getText());
        return;
    case kCgConfigHelpPlaces: {
        FCString p[4];
        splitParam(value, p, 4, ";", false, " \t;");
        manager.setHelpPositions(p[0].toInt(), p[1].toInt(), p[2].toInt(), p[3].toInt());
        return;
    }
    case kCgConfigStartLayer:
        manager.setStartLayer(value.toInt());
        return;
    case kCgConfigHelp:
        manager.setHelp(value);
        return;
    case kCgConfigNumber:
        manager.setNumber(value);
        return;
    case kCgConfigPagePicture:
        manager.setNumberedText(value);
        return;
    case kCgConfigLayerSlots:
        manager.setLayerSlots(cgModeLayerSlots(value));
        return;
    default:
        return;
    }
}

std::vector<int> PelorinSystem::cgModeLayerSlots(const FCString& text) {
    std::vector<int> slots;
    const std::string all = text.getText();
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find('.', start);
        if (end == std::string::npos) end = all.size();
        const std::string piece = all.substr(start, end - start);
        start = end + 1;
        if (piece.find_first_not_of(" \t") == std::string::npos) continue;
        const std::size_t dash = piece.find('-');
        if (dash == std::string::npos) {
            const int slot = cmdLid2lid(FCString(piece.c_str()).toInt());
            if (cgModeSlot(slot)) slots.push_back(slot);
            continue;
        }
        const int a = cmdLid2lid(FCString(piece.substr(0, dash).c_str()).toInt());
        const int b = cmdLid2lid(FCString(piece.substr(dash + 1).c_str()).toInt());
        // A range is walked between its two slots, and only between two
        // slots of the viewport.
        if (!cgModeSlot(a) || !cgModeSlot(b)) continue;
        for (int slot = std::min(a, b); slot <= std::max(a, b); ++slot) slots.push_back(slot);
    }
    return slots;
}
