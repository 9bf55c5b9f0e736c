/*
 * Runs a modal screen on one layer where key bindings are shown and edited. runAction274 checks
 * the viewport and the layout file, then a ShortcutScreen reads the layout and runs until the
 * close button is clicked. The wait loop turns each input into a hover or a click, and both end in
 * redraw, which copies a piece of the right picture column onto the layer. The entries hold
 * pointers into the system's own binding maps, so a change of bindings has to be followed by
 * refresh or refreshAll. A guard in run takes the screen down on every way out, exceptions
 * included.
 */
#include "actions/ShortcutScreenAction.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/UxZpw.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinShortcutParam.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using ScreenEntry = PelorinSystem::DIS_RSP_;
using ScreenEntries = std::map<int, ScreenEntry>;
// Every way out of the action returns this value, so a caller can't tell a missing layout from a
// screen closed by the user.
constexpr int kShortcutScreenDone = PelorinSystem::kActionNothing;

// The files: the layout (s0 or this), the action list by code page, the
// initial bindings.
constexpr char kShortcutScreenLayoutFile[] = "res\\c\\shortcut.layout.zpw";
constexpr char kShortcutScreenActionFile[] = "res\\c\\shortcut.action.zpw";
constexpr char kShortcutScreenActionFileCns[] = "res\\c\\shortcut.action.cns.zpw";
constexpr pf::UINT kShortcutScreenCnsCodePage = 936;
constexpr char kShortcutScreenInitFile[] = "res\\c\\shortcut.init.zpw";
// The layout's keys.
constexpr char kShortcutScreenPictureKey[] = "SRC";
constexpr char kShortcutScreenMapKey[] = "MAP";
constexpr char kShortcutScreenKeyFormat[] = "KEYx%02X";
// An id comes out of the low byte of a wait result, so 0 to 255 is the whole range.
constexpr int kShortcutScreenIds = 256;
// The picture's columns: unbound, lit, bound, bound and lit.
constexpr int kShortcutScreenColumns = 4;
constexpr int kShortcutScreenBoundColumn = 2;
constexpr int kShortcutScreenLitColumn = 1;
// The screen ids that are no key, and the buttons.
constexpr int kShortcutScreenNoKey = 0;
constexpr int kShortcutScreenRButton = 2;
constexpr int kShortcutScreenReset = 156;
constexpr int kShortcutScreenImport = 157;
constexpr int kShortcutScreenExport = 158;
constexpr int kShortcutScreenClose = 159;
// The flicks' and long presses' ids and the key words they edit.
struct ScreenGesture {
    int id;
    int key;
};
// An id listed here is no key code itself; its key word selects a flick or a long press binding
// instead. Ids outside the table are used as key codes unchanged.
constexpr ScreenGesture kShortcutScreenGestures[] = {
    {136, 0x10000004}, {137, 0x10000008}, {138, 0x10000006}, {139, 0x10000002}, {140, 0x20000001}, {141, 0x20000002}};
// The binding editor's default mask.
constexpr std::uint32_t kShortcutScreenEditorMask = 1;
// The bindings' file action and its modes: reset from a file, load a
// chosen file, save into a chosen file.
constexpr int kShortcutScreenFileAction = 269;
constexpr int kShortcutScreenFileReset = 3;
constexpr int kShortcutScreenFileLoad = 2;
constexpr int kShortcutScreenFileSave = -2;
// The wait: no time-out, the queue kept, every move reported.
constexpr std::int32_t kShortcutScreenWaitFlags = FCLayerViewport::kWaitKeepQueue | FCLayerViewport::kWaitDrag;
// The new layer: no key, the full colour flag, its level when shown, the
// fade slot.
constexpr int kShortcutScreenNoColourKey = -2;
constexpr int kShortcutScreenFullColour = 0x80;
constexpr int kShortcutScreenShownLevel = 16;
constexpr int kShortcutScreenFadeSlot = 0;
constexpr int kShortcutScreenPaletteEntries = 256;

// Turns a screen id into the word the bindings are stored under: 136 gives 0x10000004, while 65 is
// not in the table and stays 65.
int screenKeyWord(int id) {
    for (const ScreenGesture& gesture : kShortcutScreenGestures)
        if (gesture.id == id) return gesture.key;
    return id;
}

// s0 names the layout unless it is empty, "*" or reads as -1.
const char* screenLayoutFile(const char* s0) {
    // The null test has to stand first, since the tests after it read the text.
    if (s0 == nullptr || s0[0] == '\0' || std::strcmp(s0, "*") == 0 || FCString(s0).toInt() == -1)
        return kShortcutScreenLayoutFile;
    return s0;
}

// "x,y,w,h" as a rectangle; empty when it does not lie inside the column.
FCRect screenRect(const FCString& value, int columnWidth, int columnHeight) {
    int v[4] = {};
    FCString text(value.getText());
    text.splitInts(v, 4, ",", " \t");
    // Right and bottom are sums: "10,20,30,40" gives left 10, top 20, right 40 and bottom 60.
    const FCRect rect(v[0], v[1], v[0] + v[2], v[1] + v[3]);
    // A rectangle reaching past the column would copy pixels of the next state's column. The empty
    // one returned instead is refused by action274_draw, so such an entry stays in the map but is
    // not drawn.
    if (v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0 || rect.getRight() > columnWidth ||
        rect.getBottom() > columnHeight)
        return FCRect();
    return rect;
}

// The screen of one run: its pictures, entries, layer and state.
class ShortcutScreen {
public:
    ShortcutScreen(PelorinSystem& system, PelorinActionParams& params) : s_(system), p_(params) {}
    // The layout read; false when it gives no entry.
    bool read(const char* layoutFile);
    // Shows the screen, runs it until it is closed and takes it down.
    void run();

private:
    // False means there is nothing to run; a layer already created by then is still released
    // through the guard in run.
    bool showLayer();
    void loop();
    void takeDown();
    // Draws the entry into the layer and marks its rectangle dirty.
    void redraw(ScreenEntry& entry, bool hovered);
    // Unlike redraw, looks the binding up again first, and draws the entry unlit.
    void refresh(ScreenEntry& entry);
    void refreshAll();
    void hover(int layer, int id);
    void click(int id);
    void fileAction(int mode, const char* file);
    FCLayerViewport& viewport() { return *s_.view()->getViewport(); }

    PelorinSystem& s_;
    PelorinActionParams& p_;
    // Holds the four state columns side by side; one column is the size of the whole screen.
    UxLayerSurface picture_;
    FCString mapFile_;
    // Points at one of the constant names above, or is null when that file does not exist.
    const char* actionFile_ = nullptr;
    // Keyed by screen id. The binding in an entry is borrowed from the system and null for an id
    // without one.
    ScreenEntries entries_;
    int layer_ = -1;
    // True just for a layer made by this run. A layer that was already in use is drawn on and left
    // in place at the end.
    bool created_ = false;
    bool inputLimited_ = false;
    // The id of the entry now drawn lit, -1 for none. It has to match what is on the layer, or
    // hover skips a redraw that is needed.
    int lit_ = -1;
};

// Loads the picture and checks it against the click map before any entry is made, because the
// column size found here is the limit for the rectangles.
bool ShortcutScreen::read(const char* layoutFile) {
    UxZpw layout;
    if (!layout.load(layoutFile)) return false;
    FCString source;
    layout.get(source, kShortcutScreenPictureKey);
    layout.get(mapFile_, kShortcutScreenMapKey);
    if (source.isEmpty() || mapFile_.isEmpty() || !FCFileUty::isFile(source.getText()) ||
        !FCFileUty::isFile(mapFile_.getText()))
        return false;
    if (!picture_.load(UxLayerSurface::kAutomatic, source.getText(), 0, -1, nullptr)) return false;
    // A picture 2560 wide has columns of 640; the click map must then be 640 wide too.
    const int columnWidth = picture_.width() / kShortcutScreenColumns;
    const int columnHeight = picture_.height();
    // The click map must be one column's size.
    UxLayerSurface map;
    if (!map.load(UxLayerSurface::kAutomatic, mapFile_.getText(), 0, -1, nullptr) || map.width() != columnWidth ||
        map.height() != columnHeight)
        return false;
    for (int id = 0; id < kShortcutScreenIds; ++id) {
        char key[16];
        std::snprintf(key, sizeof key, kShortcutScreenKeyFormat, id);
        FCString value;
        // Ids the layout does not list get no entry: they are neither lit nor redrawn, though a
        // click on one still reaches click.
        if (!layout.get(value, key)) continue;
        ScreenEntry entry;
        entry.id = id;
        entry.rect = screenRect(value, columnWidth, columnHeight);
        entry.binding = s_.action274_getRsp(id);
        entries_[id] = entry;
    }
    const pf::UINT codePage = FCString::getCodePage();
    actionFile_ = codePage == kShortcutScreenCnsCodePage ? kShortcutScreenActionFileCns : kShortcutScreenActionFile;
    // A missing action list does not stop the screen; the editor is then called with null.
    if (!FCFileUty::isFile(actionFile_)) actionFile_ = nullptr;
    return !entries_.empty();
}

// Finds or creates the layer and paints the first picture on it.
bool ShortcutScreen::showLayer() {
    scobjLayerViewport& view = *s_.view();
    layer_ = s_.cmdLid2lid(p_.p0);
    if (!scobjLayerViewport::isLayerIndex(layer_)) return false;
    const int width = picture_.width() / kShortcutScreenColumns;
    const int height = picture_.height();
    bool inUse = false;
    {
        // The lock is held for this question alone and is released before a layer is created.
        FCLock hold(viewport().getViewportLock());
        inUse = viewport().isLayerInUse(layer_);
    }
    // A 32-bit picture gets a full colour layer; for any other kind the layer takes over the
    // picture's palette below.
    const bool full = picture_.getKind() == UxLayerSurface::k32Bit;
    if (!inUse) {
        view.createLayer(layer_, width, height, 0, 0, width, height, p_.p1, p_.p2, width, height, 0, 0,
                         kShortcutScreenNoColourKey, 0, -1, full ? kShortcutScreenFullColour : 0);
        view.showLayer(layer_, FCLayerViewport::kNoTransition, 0);
        // Set at once after the creation, so that a failure further down still leads to the
        // layer's release.
        created_ = true;
    }
    FCLock hold(viewport().getViewportLock());
    UxLayerSurface* target = view.getLayerSurface(layer_);
    if (target == nullptr) return false;
    // Palette and alpha are set up on a new layer only; one already in use keeps its own.
    if (created_) {
        if (!full) target->setPaletteFromLayer(picture_, 0, kShortcutScreenPaletteEntries);
        if (picture_.hasActiveAlpha()) target->createAlpha(kShortcutScreenNoColourKey, picture_.alphaMode() == 2, 0);
    }
    // Column 0, everything unbound, covers the whole layer first and the bound entries go over it.
    // In the other order they would be painted out.
    s_.action274_draw(FCRect(0, 0, width, height), picture_, *target, 0);
    for (auto& [id, entry] : entries_)
        if (entry.isBound()) s_.action274_draw(&entry, picture_, *target, false);
    return true;
}

void ShortcutScreen::redraw(ScreenEntry& entry, bool hovered) {
    scobjLayerViewport& view = *s_.view();
    FCRect place;
    {
        FCLock hold(viewport().getViewportLock());
        UxLayerSurface* target = view.getLayerSurface(layer_);
        // An entry with an empty rectangle ends here, with nothing marked dirty.
        if (target == nullptr || !s_.action274_draw(&entry, picture_, *target, hovered)) return;
        FCRect layerRect;
        view.getLayerRect(layerRect, layer_);
        place = entry.rect;
        // The entry's rectangle counts from the layer's corner, the dirty one from the viewport's:
        // a key at 10,20 on a layer at 100,50 is marked at 110,70.
        place.offset(layerRect.getLeft(), layerRect.getTop());
    }
    view.invalidate(place, true);
}

void ShortcutScreen::refresh(ScreenEntry& entry) {
    // The edit or import before this call may have added or removed the binding, so the pointer
    // kept from earlier can't be relied on.
    entry.binding = s_.action274_getRsp(entry.id);
    redraw(entry, false);
}

void ShortcutScreen::refreshAll() {
    // All entries are about to be drawn unlit, so none may count as lit.
    lit_ = -1;
    for (auto& [id, entry] : entries_) refresh(entry);
}

void ShortcutScreen::hover(int layer, int id) {
    // The old entry is unlit before a new one is lit. Going from 65 to 66 redraws 65 plain, sets
    // lit_ to -1 and then lights 66; staying on 65 skips both steps and draws nothing.
    if (lit_ >= 0 && (layer != layer_ || id != lit_)) {
        const auto found = entries_.find(lit_);
        lit_ = -1;
        if (found != entries_.end()) redraw(found->second, false);
    }
    if (layer != layer_ || lit_ >= 0) return;
    const auto found = entries_.find(id);
    if (found == entries_.end()) return;
    lit_ = id;
    redraw(found->second, true);
}

void ShortcutScreen::fileAction(int mode, const char* file) {
    // Runs the file work as an action of its own, passing on the caller's flags, view and holder.
    s_.action(kShortcutScreenFileAction, static_cast<pf::ULONG>(p_.flags), mode, 0, 0, 0, file, nullptr, p_.view, p_.holder);
}

void ShortcutScreen::click(int id) {
    switch (id) {
    case kShortcutScreenReset:
        fileAction(kShortcutScreenFileReset, kShortcutScreenInitFile);
        refreshAll();
        return;
    case kShortcutScreenImport:
        fileAction(kShortcutScreenFileLoad, "");
        refreshAll();
        return;
    // Saving changes no binding, so no entry is redrawn.
    case kShortcutScreenExport:
        fileAction(kShortcutScreenFileSave, "");
        return;
    default: {
        // Called even for an id without an entry; the entry only decides whether something is
        // redrawn afterwards.
        s_.defineKeyAction(screenKeyWord(id), kShortcutScreenEditorMask, actionFile_);
        const auto found = entries_.find(id);
        if (found == entries_.end()) return;
        // refresh draws the entry unlit. With lit_ left at this id, the next move over the same
        // key would be taken for no change and the key would stay dark.
        if (lit_ == id) lit_ = -1;
        refresh(found->second);
    }
    }
}

void ShortcutScreen::loop() {
    FCLayerViewport::WaitParams wait{};
    wait.timeout = -1;
    wait.flags = kShortcutScreenWaitFlags;
    for (;;) {
        const int input = viewport().waitInputParams(wait);
        // A negative result carries no input, so the wait starts again.
        if (input < 0) continue;
        if (input >= FCLayerViewport::kResultHover) {
            if ((input & 0x7FFF0000) != FCLayerViewport::kResultHover) continue;
            // What remains holds the layer in the second byte and the id in the low one: 0x0541 is
            // layer 5, id 65. Clicks are packed the same way.
            const int at = input - FCLayerViewport::kResultHover;
            hover((at >> 8) & 0xFF, at & 0xFF);
            continue;
        }
        const int layer = (input >> 8) & 0xFF;
        const int id = input & 0xFF;
        // Id 0 is the part of the click map that belongs to no key.
        if (layer != layer_ || id == kShortcutScreenNoKey) continue;
        if (id == kShortcutScreenClose) return;
        click(id);
    }
}

void ShortcutScreen::takeDown() {
    FCLayerViewport& port = viewport();
    port.flushInput();
    // The limit on input is lifted even when the layer is not this run's own, since run sets it
    // for both.
    if (inputLimited_) port.enableInputExcept(layer_, false);
    inputLimited_ = false;
    if (!created_) return;
    // Fades from the shown level to 0 before the layer is released, so that it does not vanish at
    // once.
    s_.asyncSubsystem().tmFadeEngine(kShortcutScreenFadeSlot, static_cast<pf::DWORD>(p_.p3), layer_, 0, -1, 0, -1, 0, -1, 0);
    s_.view()->releaseLayer(layer_, true);
    // Cleared after the release, so the guard's handler can't release the layer a second time.
    created_ = false;
}

void ShortcutScreen::run() {
    // Built before showLayer, so a start that fails halfway is taken down as well. The destructor
    // catches everything because an exception leaving it would end the program.
    struct Guard {
        ShortcutScreen& screen;
        ~Guard() {
            try {
                screen.takeDown();
            } catch (...) {
                // Leaving by an exception: the layer goes as it stands.
                if (screen.created_) screen.s_.view()->releaseLayer(screen.layer_, true);
            }
        }
    } guard{*this};
    if (!showLayer()) return;
    viewport().loadHitMap(layer_, mapFile_.getText(), false);
    s_.asyncSubsystem().tmFadeEngine(kShortcutScreenFadeSlot, static_cast<pf::DWORD>(p_.p3), layer_, kShortcutScreenShownLevel, -1, 0,
                                     -1, 0, -1, 0);
    viewport().disableInputExcept(layer_);
    inputLimited_ = true;
    viewport().clearClick(true);
    loop();
}

int runAction274(PelorinSystem& s, PelorinActionParams* p) {
    // Has to come before anything else: viewport() in the screen dereferences both pointers
    // unchecked.
    if (s.view() == nullptr || s.view()->getViewport() == nullptr) return kShortcutScreenDone;
    const char* layoutFile = screenLayoutFile(p->s0);
    if (!FCFileUty::isFile(layoutFile)) return kShortcutScreenDone;
    auto screen = std::make_unique<ShortcutScreen>(s, *p);
    if (!screen->read(layoutFile)) return kShortcutScreenDone;
    screen->run();
    return kShortcutScreenDone;
}

}  // namespace

// The pointer returned belongs to the system's shortcut store. The lookup uses find, so asking
// about an unbound key does not create an entry for it.
PelorinShortcutParam* PelorinSystem::action274_getRsp(int id) {
    if (id == kShortcutScreenRButton) return &keys_.shortcuts.rButton;
    // The four buttons have no binding; without this test 156 would be looked up as a key code.
    if (id >= kShortcutScreenReset && id <= kShortcutScreenClose) return nullptr;
    const int key = screenKeyWord(id);
    ShortcutMap& store = PelorinShortcutParam::isGesture(key)    ? keys_.shortcuts.flicks
                         : PelorinShortcutParam::isLongPush(key) ? keys_.shortcuts.longPushes
                                                                 : keys_.shortcuts.keys;
    const auto found = store.find(key);
    return found != store.end() ? &found->second : nullptr;
}

bool PelorinSystem::action274_draw(FCRect rect, UxLayerSurface& picture, UxLayerSurface& layer, int column) {
    // The source lies whole columns to the right of the target: with a layer 640 wide, a key at x
    // 10 and column 2, it starts at 1290. This holds when the layer is as wide as one column, as a
    // layer made by showLayer is.
    const int sx = rect.getLeft() + column * layer.width();
    picture.blt(layer, rect.getLeft(), rect.getTop(), sx, rect.getTop(), rect.getWidth(), rect.getHeight(), FCVSurface::kNoKey);
    FCVSurface* to = layer.hasActiveAlpha() ? layer.alphaSurface() : nullptr;
    FCVSurface* from = picture.alphaSurface();
    // Alpha is copied only if both sides have it; otherwise the layer's own alpha stays as it was.
    if (to != nullptr && from != nullptr)
        from->bltOpaque(*to, rect.getLeft(), rect.getTop(), sx, rect.getTop(), rect.getWidth(), rect.getHeight());
    layer.invalidate(&rect);
    return true;
}

bool PelorinSystem::action274_draw(DIS_RSP_* entry, UxLayerSurface& picture, UxLayerSurface& layer, bool hovered) {
    if (entry == nullptr || entry->rect.getWidth() <= 0 || entry->rect.getHeight() <= 0) return false;
    // The two parts add up to the column: bound and hovered is 2 + 1 = 3, hovered alone is 1.
    const int column = (entry->isBound() ? kShortcutScreenBoundColumn : 0) + (hovered ? kShortcutScreenLitColumn : 0);
    return action274_draw(entry->rect, picture, layer, column);
}

SystemServices::ActionRow ShortcutScreenAction::row(int id) {
    return id == 274 ? &ShortcutScreenAction::action274 : nullptr;
}

int ShortcutScreenAction::action274(PelorinSystem& system, PelorinActionParams* params) {
    return runAction274(system, params);
}
