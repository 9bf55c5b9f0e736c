// The lite debug modes' commands: CMD_DEFDEBUG sets the debug-mode word (in
// its integer or its text form), makes the on-screen debug layer and fills
// the register watch list; CMD_DEBUGMESSAGE prints a text while either
// half is on. Action 239 drives the HTML debug report.
#include <iterator>

#include "foundation/FCLock.h"
#include "foundation/FCMessageTable.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "platform/system/Debug.h"
#include "surface/UxLayerSurface.h"
#include "system/CMD_DATA.h"
#include "system/CommandFields.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

// The forms of CMD_DEFDEBUG by the top four bits of the code word's variant
// or of a0: 0 the default traces, 1 the word in a0, 2 and above the text.
constexpr int kDefDebugFormShift = 28;
constexpr int kDefDebugWordForm = 1;
constexpr int kDefDebugTextForm = 2;
// The default traces: common and the command trace to the debugger.
constexpr std::uint32_t kDefDebugDefault = 0x3;
// The text form's items: the word, a layer id (read, not used), x, y,
// width, height, then the eight watch pairs.
constexpr int kDefDebugTextItems = 22;
constexpr int kDefDebugFirstPair = 6;

// The debug layer's palette: entry 0 the transparent key, then green,
// black, white and red; the print area's font and colour.
constexpr pf::COLORREF kDebugLayerPalette[] = {0xFF00FF, 0x00FF00, 0x000000, 0xFFFFFF, 0x0000FF};
constexpr int kDebugFontSize = 14;
constexpr int kDebugFontWeight = 700;
constexpr pf::COLORREF kDebugTextColour = 0x00FF00;
constexpr int kDebugLayerLevel = 16;

// The usage map's system registers: the system's own end before the
// characters' data.
constexpr int kSregSystemDefined = 43;
// "[システムレジスタ利用状況]"
constexpr char kSregUsageTitle[] =
    "[\x83V\x83X\x83\x65\x83\x80\x83\x8C\x83W\x83X\x83^\x97\x98\x97p\x8F\xF3\x8B\xB5]";
// "\n| システム定義"
constexpr char kSregUsageSystem[] = "\n| \x83V\x83X\x83\x65\x83\x80\x92\xE8\x8B`";
// "\n| キャラ関連データ"
constexpr char kSregUsageCharacters[] = "\n| \x83L\x83\x83\x83\x89\x8A\xD6\x98\x41\x83\x66\x81[\x83^";
// "\n| ローカルシステムレジスタ"
constexpr char kSregUsageLocal[] =
    "\n| \x83\x8D\x81[\x83J\x83\x8B\x83V\x83X\x83\x65\x83\x80\x83\x8C\x83W\x83X\x83^";
// "\n| リソースマネージャ"
constexpr char kSregUsageResources[] = "\n| \x83\x8A\x83\\\x81[\x83X\x83}\x83l\x81[\x83W\x83\x83";

// The action's operations.
constexpr int kReportCreate = 0;
constexpr int kReportScene = 1;
constexpr int kReportSceneEnd = 2;
constexpr int kReportPause = 3;
// Skip mode 2: skip everything (while a scene is reported in one go).
constexpr int kReportSkipMode = 2;

void sregUsageLine(FCString& text, const char* caption, int value) {
    text.append(caption);
    text.append("\n+---- ");
    text.appendLong(value);
}

}  // namespace

void PelorinSystem::cmdDefDebugMessage(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                                       SelectItemManager* const /*managers*/) {
    if (!isLiteDebugMode()) return;
    liteDebugMessageEx(record.strings[0].getText(), kDebugMessageDebugger);
}

void PelorinSystem::cmdDefDebug(CMD_DATA& record, LocalHolder& /*holder*/, LocalPosCorrector& /*corrector*/,
                                SelectItemManager* const /*managers*/) {
    if (getEditMode() > 0) {
        liteSetDebugMode(0);
        return;
    }
    const auto a0 = static_cast<std::uint32_t>(record.ints[0]);
    const int form = static_cast<int>(a0 >> kDefDebugFormShift);
    if (record.variant() >= kDefDebugTextForm || form >= kDefDebugTextForm) {
        const CommandFields items(record.strings[0], kDefDebugTextItems);
        liteSetDebugMode(items.toULong(0));
        if (isLDMLayer()) setupDebugLayer(items.toInt(2), items.toInt(3), items.toInt(4), items.toInt(5));
        for (int slot = 0; slot < kWatchEntries; ++slot)
            setWatchEntry(slot, items.toInt(kDefDebugFirstPair + 2 * slot), items.toInt(kDefDebugFirstPair + 2 * slot + 1));
    } else if (form == kDefDebugWordForm) {
        liteSetDebugMode(a0);
        if (isLDMLayer()) setupDebugLayer(record.ints[2], record.ints[3], record.ints[4], record.ints[5]);
    } else {
        liteSetDebugMode(kDefDebugDefault);
    }
    if (isLDMCommon()) outputSregUsage();
}

void PelorinSystem::setupDebugLayer(int x, int y, int width, int height) {
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr || width <= 0 || height <= 0) return;
    FCLock hold(viewport->getViewportLock());
    viewport->createLayer(kDebugLayer, width, height, 0, 0, width, height, x, y, width, height, 0, 0, 0,
                          kDebugLayerLevel, -1, 0);
    UxLayerSurface* surface = view()->getLayerSurface(kDebugLayer);
    if (surface == nullptr) return;
    for (int entry = 0; entry < static_cast<int>(std::size(kDebugLayerPalette)); ++entry)
        surface->setPaletteColor(entry, kDebugLayerPalette[entry]);
    scobjPrintArea handle(kDebugPrintArea, 1);
    if (FCPrintArea* area = handle.getArea()) {
        area->setArea(FCRect(0, 0, width, height));
        area->setPrintPos(0, 0);
        area->setLayoutFlags(FCPrintArea::kAutoHome);
        const FCString& face = getDefaultFontName();
        area->setFont(kDebugFontSize, kDebugFontWeight, 0, static_cast<int>(FCMessageTable::getNumber(1)),
                      static_cast<int>(FCMessageTable::getNumber(0)),
                      face.isEmpty() ? FCMessageTable::get(1, 0).getText() : face.getText());
        area->setTextColor(0, kDebugTextColour);
        handle.linkTo("hit");
        view()->attachPrintArea(kDebugLayer, &handle);
    }
    viewport->showLayer(kDebugLayer, FCLayerViewport::kNoTransition, kDebugLayerLevel);
}

void PelorinSystem::outputSregUsage() {
    FCString text(kSregUsageTitle);
    text.append("\n+---- 0");
    sregUsageLine(text, kSregUsageSystem, kSregSystemDefined);
    sregUsageLine(text, kSregUsageCharacters, sreg(kRegLocalBase));
    sregUsageLine(text, kSregUsageLocal, sreg(kRegReadMarkBase));
    sregUsageLine(text, kSregUsageResources, sreg(kRegReadMarkBase) + resourceManager().getSregNumber());
    text.append("\n");
    pf::OutputDebugStringA(text.getText());
}

int PelorinSystem::action239(ActionParams* params) {
    switch (params->p0) {
        case kReportCreate:
            rdhCreate(params->s0 != nullptr ? params->s0 : "", params->p1 != 0);
            break;
        case kReportScene:
            if (rdh() == nullptr) break;
            setRdhPause(params->p1 != 0);
            rdhSetScene(params->s0 != nullptr ? params->s0 : "");
            if (params->p2 != 0) {
                setDefaultSkipMode(kReportSkipMode);
                if (SystemServices::LocalCtrl* ctrl = localCtrl()) {
                    ctrl->cnSkip(1, true);
                    ctrl->cnAuto(0, true);
                }
            }
            break;
        case kReportSceneEnd:
            if (rdh() != nullptr) rdhExitScene(params->p1 != 0);
            break;
        case kReportPause:
            setRdhPause(params->p1 != 0);
            break;
        default:
            break;
    }
    return kActionNothing;
}
