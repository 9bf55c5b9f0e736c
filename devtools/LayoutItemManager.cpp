// The layouter's state: its life, the items, the layout text, applying a
// layout, undo and redo, the names of its files, the area databases and
// the dialogs' preview layer.
#include "devtools/LayoutItemManager.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "adv/UxAdvSystem.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCFileUty.h"
#include "foundation/UxZpw.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/SystemTime.h"
#include "platform/kernel/TimeZone.h"
#include "surface/FCVSurface24.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSIConditionPanel.h"
#include "widgets/FCLSIPanel2.h"

namespace {

// The fade slot of the preview's fade-out.
constexpr int kLayoutPreviewFadeSlot = 3;
// The sides an area database covers.
constexpr int kLayoutAreaMostSide = 32000;
// A whole new layout fades over the screen in this time, to black.
constexpr pf::ULONG kLayoutFadeTime = 400;
constexpr pf::ULONG kLayoutFadeColour = 0;
constexpr int kLayoutFadeLevel = 16;
// Releasing a layer when the manager takes it off the screen: mode 1 for
// one item, 255 for the whole layout.
constexpr bool kLayoutReleaseOne = true;
constexpr bool kLayoutReleaseAll = false;
// The base picture cleared when the background leaves the screen.
constexpr int kLayoutClearBackground = static_cast<int>(UxAdvSystem::kColourPicture);
constexpr int kLayoutCut = 1;
// The view's update unlocked without an effect.
constexpr int kLayoutUnlockPlain = 1;

// Lets callers pass -1 for the toolbar layer.
int layoutIconLayer(int iconLayer) { return iconLayer < 0 ? LayoutItemManager::kToolbarLayer : iconLayer; }

}  // namespace

// The folder is known in any mode, but outside layouter mode the constructor stops before it
// touches the disk. createAreaFolder relies on active_ and folder_ being set and makes its folder
// inside the one created just before it.
LayoutItemManager::LayoutItemManager(PelorinSystem& owner)
    : owner_(owner), undo_(kUndoStates), active_(owner.isLayouterMode()) {
    owner_.getLayouterSaveFolder(folder_);
    timer_.reset();
    if (!active_) return;
    if (FCFileUty::exists(kDigitsFile)) digits_.load(kDigitsFile, kDigitColumns, 1, 0);
    FCFileUty::createFolder(folder_.getText());
    createAreaFolder();
}

// The owner must still be alive here: the preview is released through its view, and clearItems
// detaches icons from layers that must still exist.
LayoutItemManager::~LayoutItemManager() {
    closeToolMenu();
    clearPreview(0);
    clearThumbnails();
    // The area databases write themselves back as they go.
    clearAreaDatabases();
    clearItems();
}

// Null while the system has no view, so callers have to test the result.
FCLayerViewport* LayoutItemManager::mainView(PelorinSystem& system) {
    return system.view() != nullptr ? system.view()->getViewport() : nullptr;
}

// ---- The items ----

LayoutItem* LayoutItemManager::getItem(int vlid) const {
    auto found = items_.find(vlid);
    return found != items_.end() ? found->second.get() : nullptr;
}

// items_ is keyed by vlid, so a search by slot walks through all items and returns the first
// match; use getItem when the vlid is known.
LayoutItem* LayoutItemManager::findItem(int lid) const {
    for (const auto& [vlid, item] : items_)
        if (item->lid == lid) return item.get();
    return nullptr;
}

// An existing item is returned as it is, never reset. A new one has only its two numbers set and
// is otherwise blank. The pointer holds until the item is removed or the items are cleared.
LayoutItem* LayoutItemManager::addItem(int vlid) {
    if (LayoutItem* item = getItem(vlid)) return item;
    auto item = std::make_unique<LayoutItem>();
    item->vlid = vlid;
    item->lid = owner_.cmdLid2lid(vlid);
    LayoutItem* kept = item.get();
    items_[vlid] = std::move(item);
    return kept;
}

// The background (-1) is accepted too, but no layer is released for it.
void LayoutItemManager::removeItem(int lid, int iconLayer) {
    if (!scobjLayerViewport::isLayerIndex(lid) && lid != -1) return;
    LayoutItem* item = findItem(lid);
    if (item == nullptr) return;
    removeIcon(lid, item, iconLayer, true);
    dropThumbnail(lid);
    if (scobjLayerViewport* view = owner_.view(); view != nullptr && lid >= 0) view->releaseLayer(lid, kLayoutReleaseOne);
    // The erase destroys the item, so it comes last: removing the icon still needs the pointer.
    items_.erase(item->vlid);
}

void LayoutItemManager::clearItems() {
    // An icon leaves whatever layer it is attached to before it goes.
    for (const auto& [lid, icon] : icons_)
        if (FCLayerSurface* bar = icon->getLayer()) bar->removeSelectItem(icon->getIndex());
    icons_.clear();
    // Only the manager's own records go here; the pictures stay on the screen unless takeOffScreen
    // has released them first.
    items_.clear();
}

// ---- The layout text ----

void LayoutItemManager::serialize(FCString& text) const {
    // The count comes first and each record brings its own leading comma. A layout without items
    // gives "0", so the text is never empty; rememberState and commitUndo rely on this when they
    // take an empty pending_ for nothing remembered.
    text.appendLong(static_cast<pf::LONG>(items_.size()));
    for (const auto& [vlid, item] : items_) item->write(owner_, *this, text);
}

// The screen is cleared before the items are, because the loop needs their numbers to know which
// layers to release.
void LayoutItemManager::takeOffScreen() {
    scobjLayerViewport* view = owner_.view();
    for (const auto& [vlid, item] : items_) {
        if (item->vlid == -1) {
            owner_.draw(kLayoutClearBackground, kLayoutCut, 0, 0, 0, 0, 0, nullptr, -1, -1, 0, 0, 0);
        } else if (view != nullptr && scobjLayerViewport::isLayerIndex(item->lid)) {
            view->releaseLayer(item->lid, kLayoutReleaseAll);
        }
    }
    clearItems();
}

void LayoutItemManager::apply(const FCString& text, int fadeLayer, int iconLayer) {
    scobjLayerViewport* view = owner_.view();
    if (fadeLayer < 0) {
        // A negative fadeLayer changes the layout under a locked view instead of a fade. The lock
        // is undone at the end under the same condition, so a return added in between would leave
        // the view locked.
        if (view != nullptr) view->lockUpdate();
    } else {
        owner_.fadeOut(kLayoutFadeTime, kLayoutFadeColour, fadeLayer, kLayoutFadeLevel);
    }
    // Must come before the new items are shown: showIfUnused skips a slot that is still in use, so
    // an old picture would stay in place of the new one.
    takeOffScreen();
    // Reading moves a cursor, so it works on a copy that is set to the start; the caller's text
    // stays as it was.
    FCString reader = text;
    reader.rewind();
    FCString field;
    int count = 0;
    if (reader.token(field, ",", true) != FCString::kNoToken) count = field.toInt();
    // No more items than the text holds records for, and at most one empty
    // one beyond them.
    for (int n = 0; n < count; ++n) {
        // Taken before parse moves the cursor. With a count of 5 but only two records, the third
        // pass finds the text used up, adds one blank item with vlid -2 and ends the loop.
        const bool exhausted = reader.getCursor() == nullptr || *reader.getCursor() == '\0';
        auto item = std::make_unique<LayoutItem>();
        item->parse(owner_, reader);
        const int vlid = item->vlid;
        // Of several records with the same vlid the first wins; the later ones are read, so that
        // the cursor moves on, and then discarded.
        if (items_.count(vlid) == 0) items_[vlid] = std::move(item);
        if (exhausted) break;
    }
    const int icons = layoutIconLayer(iconLayer);
    bool slid = false;
    for (const auto& [vlid, item] : items_) item->showIfUnused(owner_);
    for (const auto& [vlid, item] : items_) {
        const int code = item->slideCode();
        // The three slide bits can hold 5 to 7, which are no slide codes and are skipped, as are
        // items without a slot. Code 0 does go through setSlide.
        if (item->lid < 0 || code > LayoutItem::kSlidLeft) continue;
        setSlide(code, *item, icons, false);
        slid = true;
    }
    // The icons are arranged once, after every slide is set, not once per item.
    if (slid) layoutIcons(icons);
    if (fadeLayer < 0) {
        if (view != nullptr) view->unlockUpdate(kLayoutUnlockPlain);
    } else {
        owner_.fadeIn(kLayoutFadeTime, fadeLayer);
    }
}

// Undo states and a remembered pending_ text survive this.
void LayoutItemManager::clearLayout() {
    takeOffScreen();
    clearThumbnails();
}

// ---- Undo ----

void LayoutItemManager::rememberState(bool force) {
    // Without force the first remembered text stays until it is committed, so a run of small
    // changes can be undone in one step, back to the state before the first of them.
    if (!force && !pending_.isEmpty()) return;
    pending_.clear();
    serialize(pending_);
}

// Pushes the text that rememberState took, not the present layout; false means that nothing was
// remembered and the history is unchanged.
bool LayoutItemManager::commitUndo(int layer, int undoId, int redoId) {
    if (pending_.isEmpty()) return false;
    undo_.push(pending_);
    pending_.clear();
    if (layer >= 0) updateUndoButtons(layer, undoId, redoId);
    return true;
}

// Takes the layout as it stands at the call, so call it before the change that is to be undone;
// pending_ is not touched.
void LayoutItemManager::pushUndo(int layer, int undoId, int redoId) {
    FCString text;
    serialize(text);
    undo_.push(text);
    if (layer >= 0) updateUndoButtons(layer, undoId, redoId);
}

void LayoutItemManager::updateUndoButtons(int layer, int undoId, int redoId) {
    FCLayerViewport* viewport = LayoutItemManager::mainView(owner_);
    if (viewport == nullptr || !scobjLayerViewport::isLayerIndex(layer) || !viewport->isLayerInUse(layer)) return;
    FCLayerSurface* bar = viewport->getLayer(layer);
    const auto set = [bar](int id, bool on) {
        // A bar without this button is left alone, and a button already in the wanted state is not
        // set again.
        if (bar->getSelectItem(id) == nullptr || bar->isSelectItemEnabled(id) == on) return;
        on ? bar->enableSelectItem(id) : bar->disableSelectItem(id);
    };
    set(undoId, undo_.getUndoCount() > 0);
    set(redoId, undo_.getRedoCount() > 0);
}

void LayoutItemManager::undo() {
    // The present layout is handed over as a redo state before going back; otherwise redo would
    // have nothing to return to.
    if (!undo_.hasCurrent()) {
        FCString now;
        serialize(now);
        undo_.pushRedo(now);
    }
    if (const FCString* state = undo_.undo()) {
        // Copied, so that apply does not depend on the history keeping its text unchanged
        // meanwhile.
        const FCString text = *state;
        apply(text, -1, -1);
    }
}

void LayoutItemManager::redo() {
    // Null means that there is nothing to redo, and the layout stays as it is.
    if (const FCString* state = undo_.redo()) {
        const FCString text = *state;
        apply(text, -1, -1);
    }
}

// ---- Files ----

FCString LayoutItemManager::toolPath(const char* name) {
    FCString path(kToolFolder);
    path.append(name != nullptr ? name : "");
    return path;
}

// The name is put straight behind a folder path, so anything that could lead out of that folder is
// refused: separators, a drive colon, "." and "..". A name that merely begins with dots, such as
// "..x", passes.
bool LayoutItemManager::isSceneName(const char* name) {
    if (name == nullptr || *name == '\0') return false;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    return std::strpbrk(name, "\\/:") == nullptr;
}

// Returns the name used, or an empty string when it is refused; scn and thumbnail are then left
// untouched. A null or empty name is replaced by one made from the clock.
FCString LayoutItemManager::makeFileNames(const char* name, FCString* scn, FCString* thumbnail) const {
    FCString used = name != nullptr && *name != '\0' ? FCString(name) : newSceneName();
    if (!isSceneName(used.getText())) return FCString();
    if (scn != nullptr) {
        *scn = folder_;
        scn->append(used.getText());
        scn->append(".scn");
    }
    if (thumbnail != nullptr) {
        *thumbnail = folder_;
        thumbnail->append("tn\\");
        thumbnail->append(used.getText());
        thumbnail->append(".gyu");
    }
    return used;
}

// Sixteen digits of local time, from the year down to hundredths of a second: 258 ms ends in "25".
// Two calls within the same hundredth give the same name, and a failed conversion gives an empty
// one.
FCString LayoutItemManager::sceneNameAt(const pf::FILETIME& utc) {
    pf::FILETIME local{};
    pf::SYSTEMTIME t{};
    if (!pf::FileTimeToLocalFileTime(&utc, &local) || !pf::FileTimeToSystemTime(&local, &t)) return FCString();
    FCString name;
    name.appendFormat("%04u%02u%02u%02u%02u%02u%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond,
                      t.wMilliseconds / 10u);
    return name;
}

FCString LayoutItemManager::newSceneName() {
    pf::FILETIME now{};
    pf::GetSystemTimeAsFileTime(&now);
    return sceneNameAt(now);
}

// ---- Area databases ----

int LayoutItemManager::areaKey(int width, int height, bool scalable, bool layer) {
    // Sides up to 32000 need only 15 bits each, which leaves bits 31 and 15 free for the two
    // switches. 800 x 600 gives 0x03200258, and 0x83208258 with both set. No valid key can equal
    // -1, so that value is free to mean refused.
    if (width <= 0 || height <= 0 || width > kLayoutAreaMostSide || height > kLayoutAreaMostSide) return -1;
    std::uint32_t key = (static_cast<std::uint32_t>(width) << 16) | static_cast<std::uint32_t>(height);
    key &= ~0x80008000u;
    if (layer) key |= 0x80000000u;
    if (scalable) key |= 0x8000u;
    return static_cast<int>(key);
}

bool LayoutItemManager::createAreaFolder() const {
    if (!active_) return false;
    FCString area = folder_;
    area.append("area\\");
    return FCFileUty::createFolder(area.getText());
}

// The key becomes eight hex digits, padded with zeros: 64 x 48 without switches gives
// 00400030.adb.
bool LayoutItemManager::areaDatabasePath(int key, FCString& out) const {
    if (key == -1) return false;
    createAreaFolder();
    out = folder_;
    out.appendFormat("area\\%08x.adb", static_cast<unsigned>(key));
    return true;
}

// Each key is opened once and then served from the map. The manager owns the database; the pointer
// ends with clearAreaDatabases. Null comes back for refused sides or outside layouter mode.
UxZpw* LayoutItemManager::getAreaDatabase(int width, int height, bool scalable, bool layer) {
    const int key = areaKey(width, height, scalable, layer);
    if (key == -1 || !active_) return nullptr;
    if (auto found = areaDatabases_.find(key); found != areaDatabases_.end()) return found->second.get();
    FCString path;
    areaDatabasePath(key, path);
    auto database = std::make_unique<UxZpw>();
    if (FCFileUty::exists(path.getText())) {
        database->load(path.getText());
    } else {
        database->setFileName(path.getText(), false);
    }
    database->enableSave();
    UxZpw* kept = database.get();
    areaDatabases_[key] = std::move(database);
    return kept;
}

void LayoutItemManager::saveAreaDatabases() {
    for (const auto& [key, database] : areaDatabases_) database->save(nullptr, false);
}

void LayoutItemManager::clearAreaDatabases() { areaDatabases_.clear(); }

FCString LayoutItemManager::percentText(int ratio) {
    // In 64 bits: the products leave 32 bits from a ratio of 214749 on.
    const std::int64_t v = ratio;
    const std::int64_t whole = v * 10000 / 102400;
    const std::int64_t hundredths = v * 10000 / 1024 - whole * 100;
    // The sign once, in front: a ratio between -1023/1024 % and 0 would
    // otherwise read as positive and its hundredths as "-9".
    FCString text;
    text.appendFormat("%s%lld.%02lld%%", v < 0 ? "-" : "", static_cast<long long>(std::llabs(whole)),
                      static_cast<long long>(std::llabs(hundredths)));
    return text;
}

// ---- The dialogs' preview layer ----

void LayoutItemManager::clearPreview(pf::DWORD fadeTime) {
    // A negative number means that no preview is shown, so calling this twice does no harm.
    if (previewLayer_ < 0) return;
    if (fadeTime > 0) {
        // The fade is started while the preview layer still exists; the release comes after it.
        owner_.asyncSubsystem().tmFadeEngine(kLayoutPreviewFadeSlot, fadeTime, previewLayer_, 0, -1, 0, -1, 0, -1, 0);
    }
    if (scobjLayerViewport* view = owner_.view()) view->releaseLayer(previewLayer_, true);
    previewLayer_ = kNone;
}
