// The save and load screens: the gates, the frame around a screen (the
// scenario's sound-file cache, the effect times while skipping, the
// screen's sound, the wait notice) and the built-in screen over the
// script's layout: slot buttons that save or load, memo buttons that edit
// a used slot's memo through the host window's text input, page tabs and
// the exit button.
#include <memory>
#include <vector>

#include "adv/save/PelorinSaveDataControl.h"
#include "adv/sound/UxSystemSEGuard.h"
#include "effects/TmAsyncDelta.h"
#include "effects/UxIgnoreDoSkip.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/FCString.h"
#include "host/FCScenario.h"
#include "host/FCUlvex.h"
#include "host/HostRequests.h"
#include "host/scobjLayerViewport.h"
#include "platform/system/Debug.h"
#include "platform/windows/Window.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

// The layouts of the data-driven screens.
constexpr char kSaveLayoutFile[] = "res\\c\\save.layout.zpw";
constexpr char kLoadLayoutFile[] = "res\\c\\load.layout.zpw";
// The select ids of the buttons.
constexpr int kSaveScreenItemBase = 10;
// Must equal kSaveListPageBase in PelorinSystemSaveList.cpp, through which setSavePage switches
// the tabs that saveScreenStep recognises by this base.
constexpr int kSaveScreenPageBase = 40;
constexpr int kSaveScreenMemoBase = 70;
constexpr int kSaveScreenExit = 99;
// The input wait: no time-out, navigation, the queue kept, no key release.
constexpr int kSaveScreenWaitOptions = 7;
constexpr int kSaveScreenEscape = 27;
// The list's colour slot, its own drawing mode under this font flag, and
// the surface value an 8-bit list layer then takes.
constexpr int kSaveScreenTextSlot = 0;
constexpr pf::DWORD kSaveScreenOwnMode = 0x8000;
// Levels, the closing fade's slot, the background's delta slot.
constexpr int kSaveScreenShown = 16;
constexpr int kSaveScreenFadeSlot = 1;
constexpr int kSaveScreenDeltaSlot = 2;
// The background's entrances (local system register 1).
constexpr int kSaveScreenAtOnce = 0;
constexpr int kSaveScreenFade = 1;
constexpr int kSaveScreenDelta = 2;
// The text input's defaults for the memo.
constexpr int kSaveScreenMemoFontHeight = 14;
constexpr int kSaveScreenMemoConfirmed = 1;

// The scenario's record of the sound files in its channels emptied when a
// screen opens and again when it closes, whichever way.
class SaveScreenSoundFiles {
public:
    explicit SaveScreenSoundFiles(FCScenario& scenario) : scenario_(scenario) { scenario_.clearSoundFileCache(); }
    ~SaveScreenSoundFiles() { scenario_.clearSoundFileCache(); }
    SaveScreenSoundFiles(const SaveScreenSoundFiles&) = delete;
    SaveScreenSoundFiles& operator=(const SaveScreenSoundFiles&) = delete;

private:
    FCScenario& scenario_;
};

// The panels' strips carry no transparent colour of their own.
constexpr int kSaveScreenNoKey = -2;

// The main view's layer viewport; null without one.
FCLayerViewport* saveScreenViewport(const PelorinSystem& system) {
    return system.view() != nullptr ? system.view()->getViewport() : nullptr;
}

}  // namespace

// What one built-in screen made and the state of its loop; at its end, or
// when an exception leaves the screen, everything is taken down (the fade
// waited for only at the normal end).
struct PelorinSystem::SaveScreenParts {
    SaveScreenParts(PelorinSystem& owner, SystemServices::SaveDataView& view, bool loading)
        : system(owner), layout(view), load(loading) {}
    // After a normal finish(true) this does nothing, because done is set. Otherwise it takes the
    // screen down without the closing fade; an exception thrown from a destructor during unwinding
    // would end the program, so it is held here.
    ~SaveScreenParts() {
        try {
            finish(false);
        } catch (...) {
            // The exception on its way out is the one to pass on.
        }
    }
    SaveScreenParts(const SaveScreenParts&) = delete;
    SaveScreenParts& operator=(const SaveScreenParts&) = delete;

    // A three-state panel of the strip; null when the strip does not load.
    std::unique_ptr<SystemServices::SelectItem> panel(const FCString& strip) {
        if (strip.isEmpty()) return nullptr;
        std::unique_ptr<SystemServices::SelectItem> made = SystemServices::makeSelectItem();
        if (made == nullptr || made->createPanel(strip.getText(), kSaveScreenNoKey) == nullptr) return nullptr;
        return made;
    }
    // A missing panel keeps its place as null, so position i stays button i. The pointers are
    // borrowed and last as long as the panels in this struct.
    static std::vector<FCLayerSelectItem*> widgets(const std::vector<std::unique_ptr<SystemServices::SelectItem>>& from) {
        std::vector<FCLayerSelectItem*> out;
        for (const auto& p : from) out.push_back(p != nullptr ? p->getItem() : nullptr);
        return out;
    }
    std::vector<SystemServices::SelectItem*> memoPanels() const {
        std::vector<SystemServices::SelectItem*> out;
        for (const auto& p : memos) out.push_back(p.get());
        return out;
    }
    // The list printed for the shown page.
    void printList() {
        if (load)
            system.createLoadList(page, layout.lidStr(), area);
        else
            system.createSaveList(page, layout.lidStr(), area);
    }
    // The layers faded out (and waited for at the normal end), the input
    // outside the screen enabled again, the print area released, the
    // layers destroyed and the panels freed; once.
    void finish(bool wait) {
        if (done) return;
        // Set before the work starts, so that an exception in the middle of finish does not make
        // the destructor run the same steps again.
        done = true;
        scobjLayerViewport* v = system.view();
        FCLayerViewport* viewport = v != nullptr ? v->getViewport() : nullptr;
        if (viewport != nullptr) viewport->flushInput();
        // The next screen reads this register to choose the page it opens on and where the mark
        // stands.
        system.sreg(kSregLastSaveSlot, lastSlot);
        if (layersMade && v != nullptr) {
            UxAsyncSubsystem& scheduler = system.asyncSubsystem();
            if (wait) {
                const auto time =
                    static_cast<pf::DWORD>(system.correctSkipInt(system.sreg(kSregWindowHideTime), 0));
                // The first layer sets up the fade slot and the other four are added to it, so
                // that one tmExecFade takes the five layers to level 0 together.
                bool first = true;
                for (int layer : {layout.lidMark(), layout.lidBg(), layout.lidMemo(), layout.lidStr(),
                                  layout.lidPage()}) {
                    if (first)
                        scheduler.tmInitFade(kSaveScreenFadeSlot, time, layer, 0, 0);
                    else
                        scheduler.tmPrepareFade(kSaveScreenFadeSlot, time, layer, 0, 0);
                    first = false;
                }
                scheduler.tmExecFade(kSaveScreenFadeSlot, false);
            } else {
                // The flag is true just while tmExecDelta runs, so this branch serves a background
                // animation that an exception cut short.
                if (delta) scheduler.tmExitDelta(kSaveScreenDeltaSlot, false);
                scheduler.tmExitFade(kSaveScreenFadeSlot, false, false);
            }
        }
        // Undone for the same pair of layers as in showSaveScreen, and skipped when the screen
        // failed before the limit was set.
        if (inputLimited && viewport != nullptr) viewport->enableInputOutside(layout.lidBg(), layout.lidMemo(), false);
        // The area is bound to the list layer, and the panels are attached to the screen's layers;
        // both are let go before destroyLayers removes the layers beneath them.
        area.unbind();
        items.clear();
        memos.clear();
        pages.clear();
        exit.reset();
        if (layersMade && v != nullptr) layout.destroyLayers(*v);
    }

    PelorinSystem& system;
    SystemServices::SaveDataView& layout;
    const bool load;
    int x = 0;
    int y = 0;
    // The rows that have buttons, at most kSaveSlotsPerPage. Slot numbers are still worked out
    // from the layout's own numberOfItem.
    int count = 0;
    int page = 0;
    // The marked position as page * rows + row, or -1 for none. For an automatic save it is this
    // position on the last page, not the slot number.
    int lastSlot = -1;
    FCPrintArea area;
    std::vector<std::unique_ptr<SystemServices::SelectItem>> items;
    std::vector<std::unique_ptr<SystemServices::SelectItem>> memos;
    std::vector<std::unique_ptr<SystemServices::SelectItem>> pages;
    std::unique_ptr<SystemServices::SelectItem> exit;
    bool layersMade = false;
    bool inputLimited = false;
    bool delta = false;
    bool loaded = false;
    bool done = false;
};

int PelorinSystem::save(int x, int y, int option) {
    if (isInvalidSave()) return kActionNothing;
    return runSaveScreen(false, x, y, option);
}

int PelorinSystem::load(int x, int y, int option) {
    if (isInvalidLoad()) return kActionNothing;
    return runSaveScreen(true, x, y, option);
}

// An existing layout file selects the data-driven screen. Without one the built-in layout has to
// be valid, or the result is -1 before any guard is set up; so the layout is non-null wherever it
// is dereferenced below.
int PelorinSystem::runSaveScreen(bool load, int x, int y, int option) {
    const char* layoutFile = load ? kLoadLayoutFile : kSaveLayoutFile;
    const bool dataDriven = FCFileUty::isFile(layoutFile);
    SystemServices::SaveDataView* layout = saveDataView(load);
    if (!dataDriven && (layout == nullptr || !layout->isValid())) return -1;
    SaveScreenSoundFiles soundFiles(*scenarioPtr());
    UxIgnoreDoSkip ignoreSkip(&asyncSubsystem());
    UxSystemSEGuard sound(*this, getSystemSE(load ? kLoadScreenSound : kSaveScreenSound), true);
    const int result =
        dataDriven ? dataDrivenSaveScreen(load, layoutFile, option) : builtInSaveScreen(load, x, y, *layout);
    // Ended here on the normal path, while the skip guard and the sound-file guard are still in
    // force; those two are undone at the return.
    sound.finish();
    return result;
}

void PelorinSystem::playSaveScreenSound(int slot) {
    const int id = getSystemSE(slot);
    // A negative id means that no sound is assigned to this slot.
    if (id < 0) return;
    playSystemEffect(SoundChannels::kSystemEffectChannel, id, true, kEffectExtension, kMaxVolume, kMaxVolume, false);
}

// Builds layers, panels and list into one SaveScreenParts, shows them, and then feeds input to
// saveScreenStep until that returns true. The result is kActionLoaded after a successful load and
// kActionNothing otherwise, also after saves.
int PelorinSystem::builtInSaveScreen(bool load, int x, int y, SystemServices::SaveDataView& layout) {
    scobjLayerViewport* v = view();
    FCLayerViewport* viewport = v != nullptr ? v->getViewport() : nullptr;
    if (viewport == nullptr) return kActionNothing;
    SaveScreenParts parts(*this, layout, load);
    parts.x = x;
    parts.y = y;
    parts.count = std::min(layout.numberOfItem(), kSaveSlotsPerPage);
    parts.lastSlot = sreg(kSregLastSaveSlot);
    parts.page = layout.getPage(parts.lastSlot);
    {
        // The wait notice covers the building, also when it fails.
        struct NoticeGuard {
            PelorinSystem& system;
            ~NoticeGuard() { system.leaveDelayNotify(false); }
        } notice{*this};
        enterDelayNotify(kLayerDelayNotify, kSaveScreenNoticeDelay);
        layout.createLayers(*v, x, y);
        // From here on finish has layers to fade and destroy; before this point it leaves them
        // alone.
        parts.layersMade = true;
        // Both vectors get an entry per row even when a strip is missing, so their length is the
        // count that setSaveMemoButton is given.
        for (int i = 0; i < parts.count; ++i) {
            parts.items.push_back(parts.panel(layout.siItemName()));
            parts.memos.push_back(parts.panel(layout.siMemoName()));
        }
        for (int p = 0; p < layout.numberOfPage(); ++p) parts.pages.push_back(parts.panel(layout.siPageName()));
        parts.exit = parts.panel(layout.siExitName());
        const std::vector<FCLayerSelectItem*> items = SaveScreenParts::widgets(parts.items);
        const std::vector<FCLayerSelectItem*> memos = SaveScreenParts::widgets(parts.memos);
        const std::vector<FCLayerSelectItem*> pages = SaveScreenParts::widgets(parts.pages);
        layout.attachSelectItems(*viewport, items.data(), memos.data(), pages.data(),
                                 parts.exit != nullptr ? parts.exit->getItem() : nullptr);
        {
            // The lock covers both the lookup of the list layer and the binding of the print area
            // to its surface.
            FCLock hold(viewport->getViewportLock());
            if (viewport->isLayerInUse(layout.lidStr())) {
                FCLayerSurface* list = viewport->getLayer(layout.lidStr());
                const FontProperty& font = layout.font();
                parts.area.setLayer(list, false);
                // The area starts at the layer's top, so the text of row i begins at the same line
                // as the band that createSlotList clears for it.
                parts.area.setArea(FCRect(0, 0, list->getSurface().width(), list->getSurface().height()));
                parts.area.setLayoutFlags(font.flags);
                // A pitch of 0 or less in the layout leaves the area's own line pitch in force.
                if (font.linePitch > 0) parts.area.setLinePitch(font.linePitch);
                parts.area.setFont(font.size, font.weight, -1, font.pitchAndFamily, font.charset, font.face.getText());
                parts.area.setTextColor(kSaveScreenTextSlot, font.textColour);
                parts.area.setOutlineColor(kSaveScreenTextSlot, font.outlineColour);
                parts.area.setColorIndex(kSaveScreenTextSlot);
                UxLayerSurface& surface = list->getSurface();
                if ((font.flags & kSaveScreenOwnMode) != 0 && surface.surface8() != nullptr)
                    surface.setNibbleTranslucency();
            }
        }
        // Has to come before the memo buttons are set: printing fills the used flags that
        // setSaveMemoButton reads.
        parts.printList();
        const std::vector<SystemServices::SelectItem*> memoPanels = parts.memoPanels();
        setSaveMemoButton(layout.lidMemo(), memoPanels.data(), parts.count, kSaveScreenMemoBase);
    }
    showSaveScreen(parts);
    for (;;) {
        if (saveScreenStep(parts, hitwaitInput(-1, kSaveScreenWaitOptions))) break;
    }
    parts.finish(true);
    return parts.loaded ? kActionLoaded : kActionNothing;
}

// Brings in the background first, by the entrance that windowEffectMode names, and then puts the
// other layers, the mark and the page tab in place. Input is limited to the screen as the last
// step.
void PelorinSystem::showSaveScreen(SaveScreenParts& parts) {
    SystemServices::SaveDataView& layout = parts.layout;
    scobjLayerViewport& v = *view();
    int mode = windowEffectMode();
    // The animated entrance needs a layout with an animation; without one the plain fade takes its
    // place.
    if (mode == kSaveScreenDelta && !layout.isAnime()) mode = kSaveScreenFade;
    if (mode == kSaveScreenFade) {
        // Shown at level 0 so that the fade can raise it to 16 without a first flash at full
        // level.
        v.showLayer(layout.lidBg(), FCLayerViewport::kNoTransition, 0);
        const auto time = static_cast<pf::DWORD>(correctSkipInt(sreg(kSregWindowShowTime), 0));
        asyncSubsystem().tmInitFade(kSaveScreenFadeSlot, time, layout.lidBg(), kSaveScreenShown, 0);
        asyncSubsystem().tmExecFade(kSaveScreenFadeSlot, false);
    } else if (mode == kSaveScreenDelta) {
        FCLayerViewport* viewport = v.getViewport();
        {
            FCLock hold(viewport->getViewportLock());
            // The background is emptied before it is shown at full level, so its picture is not
            // seen ahead of the animation.
            if (viewport->isLayerInUse(layout.lidBg())) viewport->getLayer(layout.lidBg())->fill(0, nullptr, nullptr);
        }
        v.showLayer(layout.lidBg(), FCLayerViewport::kNoTransition, kSaveScreenShown);
        asyncSubsystem().tmInitDelta(kSaveScreenDeltaSlot, layout.lidBg(), layout.bgAnimeName().getText(), 0,
                                     TmAsyncDelta::kFileWait, 0, 0, 0, layout.bgName().getText(), 0);
        // Raised around the call that runs the animation: if that call throws, finish sees the
        // flag and ends the slot.
        parts.delta = true;
        asyncSubsystem().tmExecDelta(kSaveScreenDeltaSlot, false, -1);
        parts.delta = false;
    } else if (mode == kSaveScreenAtOnce) {
        v.showLayer(layout.lidBg(), FCLayerViewport::kNoTransition, kSaveScreenShown);
    }
    for (int layer : {layout.lidMemo(), layout.lidPage(), layout.lidStr()})
        v.showLayer(layer, FCLayerViewport::kNoTransition, kSaveScreenShown);
    updateSaveTargetMark(layout.lidMark(), parts.lastSlot, parts.page, parts.load);
    // No tab has been disabled yet, so -1 stands for the old page.
    setSavePage(parts.page, -1, layout.lidBg());
    v.getViewport()->disableInputOutside(layout.lidBg(), layout.lidMemo());
    parts.inputLimited = true;
}

// Returns true when the screen is to close: on a break, an extra event, Escape, the exit button or
// a successful load. A save, a page change or a memo edit keeps it open.
bool PelorinSystem::saveScreenStep(SaveScreenParts& parts, int input) {
    if (input == FCLayerViewport::kResultBreak) return true;
    if (input >= FCLayerViewport::kResultHover) {
        // For these codes the upper bits carry the kind of event and the low 16 bits its detail,
        // such as the key.
        const int kind = input & 0x7FFF0000;
        if (kind == FCLayerViewport::kResultExtraEvent) return true;
        return kind == FCLayerViewport::kResultKey && (input & 0xFFFF) == kSaveScreenEscape;
    }
    // Has to be settled before the split below, which would make a layer and an item out of a
    // negative value.
    if (input < 0) return false;
    // The layer stands above the low eight bits and the select id in them: 1292 is 5 * 256 + 12,
    // so layer 5 and id 12, which on the background is the button of row 2.
    const int layer = input >> 8;
    const int item = input & 0xFF;
    const SystemServices::SaveDataView& layout = parts.layout;
    if (layer == layout.lidBg()) {
        if (item == kSaveScreenExit) return true;
        if (item >= kSaveScreenItemBase && item < kSaveScreenItemBase + parts.count) {
            saveScreenSlot(parts, item - kSaveScreenItemBase);
            return parts.loaded;
        }
        // Id 42 is the tab of page 2; ids past the layout's last page are ignored.
        if (item >= kSaveScreenPageBase && item < kSaveScreenPageBase + layout.numberOfPage())
            saveScreenPage(parts, item - kSaveScreenPageBase);
        return false;
    }
    if (layer == layout.lidMemo() && item >= kSaveScreenMemoBase && item < kSaveScreenMemoBase + parts.count)
        saveScreenMemo(parts, item - kSaveScreenMemoBase);
    return false;
}

// On the save screen it asks before overwriting, saves and redraws. On the load screen it loads
// and sets parts.loaded, which ends the loop; an unused slot or a failed load leaves the screen
// open as it was.
void PelorinSystem::saveScreenSlot(SaveScreenParts& parts, int item) {
    const int n = parts.layout.numberOfItem();
    if (!parts.load) {
        // Must follow the same count as createSaveList: with 10 rows, row 3 of page 2 is user slot
        // 23.
        const int slot = parts.page * n + item;
        if (saveDataControl().isUsed(PelorinSaveDataControl::kUser, slot)) {
            playSaveScreenSound(kOverwriteSound);
            // An answer other than yes leaves the slot, the mark and the list unchanged.
            if (system_dialog(kDialogOverwrite, pf::IDYES, pf::IDNO, pf::IDNO) != pf::IDYES) return;
        }
        playSaveScreenSound(kBeforeSaveSound);
        // The mark moves to the slot just when the save succeeded, while the list is redrawn in
        // both cases.
        if (saveEngine(PelorinSaveDataControl::kUser, slot, treg(kTregBlockTitle).getText())) parts.lastSlot = slot;
        refreshSaveScreen(parts);
        return;
    }
    // The load screen's last page holds the automatic saves.
    const bool automatic = parts.page == parts.layout.numberOfPage() - 1;
    const int kind = automatic ? PelorinSaveDataControl::kAuto : PelorinSaveDataControl::kUser;
    // Automatic slots are numbered from 0 by row, whatever the page number.
    const int slot = automatic ? item : parts.page * n + item;
    if (!saveDataControl().isUsed(kind, slot)) {
        pf::OutputDebugStringA("no save.\n");
        return;
    }
    playSaveScreenSound(kBeforeLoadSound);
    if (!loadEngine(kind, slot)) {
        pf::OutputDebugStringA("invalid save data.\n");
        return;
    }
    // Kept as a position on the page, so that the mark finds it again: with 10 pages of 10 rows,
    // automatic slot 3 is stored as 93, which lies on page 9.
    parts.lastSlot = parts.page * n + item;
    parts.loaded = true;
}

void PelorinSystem::saveScreenMemo(SaveScreenParts& parts, int item) {
    // The flags describe the page printed last, which is the shown one, so a row without a save
    // has no memo to edit.
    if (!isSaveSlotUsed(item)) return;
    const int n = parts.layout.numberOfItem();
    // The save screen's tabs stop at the numbered pages, which hold user slots there; so the last
    // page counts as automatic on the load screen alone.
    const bool automatic = parts.load && parts.page == parts.layout.numberOfPage() - 1;
    const int kind = automatic ? PelorinSaveDataControl::kAuto : PelorinSaveDataControl::kUser;
    const int slot = automatic ? item : parts.page * n + item;
    TextInputRecord record;
    record.viewport = saveScreenViewport(*this);
    if (record.viewport != nullptr) parts.layout.getMemoArea(record.area, *record.viewport, item);
    record.text = saveDataControl().memo(kind, slot).getText();
    record.limit = parts.layout.memoLength();
    record.fontHeight = kSaveScreenMemoFontHeight;
    // Another result, including the 0 returned without a host window, drops the edit and leaves
    // the stored memo alone.
    if (saveMemoInput(record) != kSaveScreenMemoConfirmed) return;
    saveDataControl().memo(kind, slot, record.text.getText());
    refreshSaveScreen(parts);
}

void PelorinSystem::saveScreenPage(SaveScreenParts& parts, int page) {
    // Called before parts.page is overwritten, since the old page's tab has to be enabled again.
    setSavePage(page, parts.page, parts.layout.lidBg());
    parts.page = page;
    refreshSaveScreen(parts);
}

// Run after each save, memo edit or page change. The list comes first because it renews the used
// flags for the memo buttons; the mark follows because the page or the last slot may have changed.
void PelorinSystem::refreshSaveScreen(SaveScreenParts& parts) {
    parts.printList();
    const std::vector<SystemServices::SelectItem*> memoPanels = parts.memoPanels();
    setSaveMemoButton(parts.layout.lidMemo(), memoPanels.data(), parts.count, kSaveScreenMemoBase);
    updateSaveTargetMark(parts.layout.lidMark(), parts.lastSlot, parts.page, parts.load);
}

// SendMessageA returns after the window has handled the message, so the caller's record may live
// on its stack while its address travels in the WPARAM. The caller then reads the text from that
// same record.
int PelorinSystem::saveMemoInput(TextInputRecord& record) {
    const FCUlvex* owner = scenarioPtr()->getOwner();
    const pf::HWND host = owner != nullptr ? owner->getHost().getHwnd() : nullptr;
    if (host == nullptr) return 0;
    return static_cast<int>(
        pf::SendMessageA(host, HostRequests::kTextInput, reinterpret_cast<pf::WPARAM>(&record), 0));
}
