// LayoutItemManager: the layouter's state while it runs (editor mode 2):
// the items by script layer id, their toolbar icons, the thumbnails, the
// saved layouts, the area databases, the undo buffer of layout texts and
// the small on-screen aids (thumbnail popup, icons and sliding, wheel zoom,
// tool menu). Everything it writes or deletes lies in the layouter folder
// (the save data folder's "layouter\"):
//   <name>.scn           a saved layout: its text, ",\n", then its memo;
//   tn\<name>.gyu        its 144 x 108 thumbnail;
//   area\<key>.adb       the area database of a rectangle size.
// A saved layout's name is a plain file name (no folder, drive or ".."); a
// new one is the local time in 16 digits. Only while the game runs as the
// layouter does it touch files or open its list dialogs.
//
// The layout text: the item count, then "," and each item's record in
// ascending script layer id order (LayoutItem).
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>

#include "devtools/LayoutItem.h"
#include "foundation/FCNUndoBuffer.h"
#include "foundation/FCString.h"
#include "platform/controls/Dialog.h"
#include "platform/files/FileTime.h"
#include "platform/kernel/Types.h"
#include "viewport/FCTickTimer.h"
#include "viewport/FCVSurfaceGroup.h"

class FCLSIConditionPanel;
class FCLayerViewport;
class FCLSIPanel2;
class FCVSurface24;
class PelorinSystem;
class UxListViewControl;
class UxZpw;

class LayoutItemManager {
public:
    // The undo buffer's depth.
    static constexpr std::size_t kUndoStates = 128;
    // No layer, no menu, no popup, no current item.
    static constexpr int kNone = -2;
    // The layouter's own layers: the toolbar with the item icons, the tool
    // menu, the thumbnail popup and the fade over a whole new layout.
    static constexpr int kToolbarLayer = 209;
    static constexpr int kToolMenuLayer = 210;
    static constexpr int kThumbnailLayer = 212;
    static constexpr int kFadeLayer = 222;
    // The toolbar's undo and redo buttons (select items of the toolbar).
    static constexpr int kUndoButton = 205;
    static constexpr int kRedoButton = 206;
    // The tool pictures' folder and the digit pictures, 12 cells in a row.
    static constexpr char kToolFolder[] = "tools\\layouter\\";
    static constexpr char kDigitsFile[] = "tools\\layouter\\num.gyu";
    static constexpr int kDigitColumns = 12;
    // Thumbnails, and the saved layouts' thumbnails.
    static constexpr int kThumbnailWidth = 200;
    static constexpr int kThumbnailHeight = 150;
    static constexpr pf::DWORD kThumbnailBackground = 0x4000;
    static constexpr int kSavedThumbnailWidth = 144;
    static constexpr int kSavedThumbnailHeight = 108;
    // The tool menu's buttons.
    static constexpr int kToolMenuButtons = 5;

    explicit LayoutItemManager(PelorinSystem& owner);
    ~LayoutItemManager();
    LayoutItemManager(const LayoutItemManager&) = delete;
    LayoutItemManager& operator=(const LayoutItemManager&) = delete;

    PelorinSystem& owner() { return owner_; }
    // The system's main view, or null.
    static FCLayerViewport* mainView(PelorinSystem& system);
    // The game runs as the layouter: files are read and written.
    bool isActive() const { return active_; }

    // ---- The items ----
    using ItemMap = std::map<int, std::unique_ptr<LayoutItem>>;
    const ItemMap& items() const { return items_; }
    LayoutItem* getItem(int vlid) const;
    // The first item (in vlid order) on that layer.
    LayoutItem* findItem(int lid) const;
    // getItem, else a new cleared item of that vlid.
    LayoutItem* addItem(int vlid);
    // The first item on that layer: its icon removed (the rest relaid on
    // iconLayer, < 0 the toolbar), its thumbnail dropped, its layer
    // released, the item deleted.
    void removeItem(int lid, int iconLayer);
    // Every icon and every item deleted.
    void clearItems();
    int currentLid() const { return currentLid_; }
    void setCurrentLid(int lid) { currentLid_ = lid; }

    // ---- The layout text and undo ----
    void serialize(FCString& text) const;
    // The whole layout replaced by a layout text: faded on fadeLayer (< 0:
    // the view's update locked instead), the icons on iconLayer (< 0: the
    // toolbar).
    void apply(const FCString& text, int fadeLayer, int iconLayer);
    // Every item off the screen and out of the manager, without fades.
    void clearLayout();
    // Before a change: the present layout kept as pending (forced, or when
    // nothing is pending).
    void rememberState(bool force);
    // After it: the pending layout pushed as an undo state and the buttons
    // on layer (>= 0) refreshed; false when nothing was pending.
    bool commitUndo(int layer, int undoId, int redoId);
    // The present layout pushed at once.
    void pushUndo(int layer, int undoId, int redoId);
    void discardPending() { pending_.clear(); }
    const FCString& pending() const { return pending_; }
    // The undo (redo) button enabled while the buffer's undo (redo) side
    // holds a state; a button is touched only when it must change.
    void updateUndoButtons(int layer, int undoId, int redoId);
    // One state back or forward, applied without a fade.
    void undo();
    void redo();
    const FCNUndoBuffer<FCString>& undoBuffer() const { return undo_; }

    // ---- Files ----
    const FCString& folder() const { return folder_; }
    // "tools\layouter\" + name.
    static FCString toolPath(const char* name);
    // A plain file name: not empty, no "\", "/" or ":", not "." or "..".
    static bool isSceneName(const char* name);
    // The ".scn" and thumbnail paths (each optional) of the name, or of a
    // new name when name is null or empty; the name used, empty (nothing
    // set) for a name that is not plain.
    FCString makeFileNames(const char* name, FCString* scn, FCString* thumbnail) const;
    FCString sceneFileNames(const char* name, FCString* scene, FCString* thumbnail) const {
        return makeFileNames(name, scene, thumbnail);
    }
    // YYYYMMDDhhmmsscc of the universal time in the local time zone.
    static FCString sceneNameAt(const pf::FILETIME& utc);
    static FCString newSceneName();

    // ---- Saved layouts (LayoutItemManagerLoad.cpp) ----
    // Name → the ".scn" file's text.
    const std::map<std::string, FCString>& savedLayouts() const { return savedLayouts_; }
    // Reloaded from the layouter folder's regular files (each read up to
    // kMostLayoutBytes).
    void scanFolder();
    // The list's columns and its rows (an empty cell, the name, the memo),
    // newest first, at most max (0: all), only memos holding the filter
    // when one is given; the number of rows.
    int fillLayoutList(UxListViewControl& list, int max, const char* filter) const;
    int fillLoadList(UxListViewControl& list, int count, const char* filter) const {
        return fillLayoutList(list, count, filter);
    }
    // The memo dialog (176), then the layout written as a new ".scn" file
    // and its thumbnail; false when cancelled or not written.
    bool saveLayout(pf::HWND parent);
    // The ".scn" file's memo replaced, its layout kept; false for a name
    // not in the map or a failed write.
    bool rewriteExplanation(const char* name, const FCString& explanation);
    // The layout out of the map, its ".scn" file and thumbnail deleted.
    bool deleteScene(const char* name);

    // ---- Area databases ----
    static int areaKey(int width, int height, bool scalable, bool layer);
    bool createAreaFolder() const;
    bool checkAreaFolder() const { return createAreaFolder(); }
    bool areaDatabasePath(int key, FCString& out) const;
    UxZpw* getAreaDatabase(int width, int height, bool scalable, bool layer);
    UxZpw* areaDatabase(int width, int height, bool scalable, bool layer) {
        return getAreaDatabase(width, height, scalable, layer);
    }
    // Every loaded database written back to its file; all dropped.
    void saveAreaDatabases();
    void clearAreaDatabases();

    // The percentage of a ratio in 1024ths, two decimals, truncated toward
    // zero: 512 "50.00%", -100 "-9.76%".
    static FCString percentText(int ratio);

    // ---- The preview layer of the dialogs ----
    int previewLayer() const { return previewLayer_; }
    void setPreviewLayer(int layer) { previewLayer_ = layer; }
    void clearPreview(pf::DWORD fadeTime = 0);

    // ---- Thumbnails (LayoutItemManagerAids.cpp) ----
    // The cached 200 x 150 thumbnail of a layer (-1 the whole base
    // picture), else a new one cached; for a lid without a picture the
    // manager's one empty thumbnail, not cached.
    FCVSurface24* getThumbnail(int lid);
    FCVSurface24* findThumbnail(int lid) const;
    void dropThumbnail(int lid);
    void clearThumbnails();
    // The popup ("tn.gyu" at (8, 36)) on layer with the item's thumbnail.
    void showThumbnail(int lid, int layer);
    // The popup faded out and released when the dragged layer covers it
    // and it has been up for ms.
    void hideThumbnailIfCovered(int draggedLid, pf::DWORD ms);
    void hideThumbnailAfter(pf::DWORD ms);
    // The popup faded out over ms (0: at once) and released.
    void hideThumbnail(pf::DWORD ms);
    int thumbnailLayer() const { return thumbnailLayer_; }

    // ---- Icons and sliding ----
    void setSlide(int code, LayoutItem& item, int iconLayer, bool relayout);
    FCLSIConditionPanel* findIcon(int lid) const;
    FCLSIConditionPanel* findIconOfItem(int vlid) const;
    void removeIcon(int lid, LayoutItem* item, int iconLayer, bool relayout);
    void layoutIcons(int layer);
    void slideOut(int lid, int layer, int barLid);
    void peekSlid(int lid, int layer);

    // ---- Wheel zoom and the scale test ----
    // The drag in progress: its lid (kNone: none), its size and the
    // rectangle it started with.
    struct Drag {
        int lid = kNone;
        int size = 0;
        FCRect start;
    };
    Drag& drag() { return drag_; }
    void zoomDragged(int lid, bool enlarge);
    // The wheel's step for a size.
    static int zoomStep(int size, bool shift);
    bool canResetScale();

    // ---- The tool menu ----
    void openToolMenu(int toolbarLayer, int menuLayer, int firstId);
    void closeToolMenu();
    bool isToolMenuOpen() const { return toolMenuLayer_ != kNone; }
    int toolMenuLayer() const { return toolMenuLayer_; }

    // ---- Dialogs ----
    // Dialog 173 over the item's follow ratios; true on OK.
    bool editItemProperties(pf::HWND parent, int& ratioX, int& ratioY);
    static pf::INT_PTR editRatio(pf::HWND parent, int& ratioX, int& ratioY);
    static pf::INT_PTR editName(pf::HWND parent, FCString& text);
    static pf::INT_PTR editExplanation(pf::HWND parent, FCString& text);
    // The load dialog (177): IDOK with the chosen name, IDCANCEL, or -1
    // outside the layouter.
    pf::INT_PTR runLoadDialog(pf::HWND parent, FCString& chosen);
    // The load dialog, then the chosen layout applied after an undo state;
    // false when nothing was loaded.
    bool openLayout(pf::HWND parent);
    bool loadArrangement(pf::HWND parent) { return openLayout(parent); }
    // The link dialog (171) for the item of that vlid.
    pf::INT_PTR runLinkDialog(pf::HWND parent, int editedVlid);
    static pf::INT_PTR LoadDlgProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    static pf::INT_PTR LinkDlgProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    static pf::INT_PTR RatioDlgProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);

    // The most bytes a saved layout file is read with.
    static constexpr int kMostLayoutBytes = 4 * 1024 * 1024;

private:
    void takeOffScreen();
    void zoomBackground(bool enlarge, bool shift);
    void zoomLayer(int lid, bool enlarge, bool shift);
    pf::DWORD popupAge() const;

    PelorinSystem& owner_;
    FCVSurfaceGroup digits_;
    ItemMap items_;
    std::map<int, std::unique_ptr<FCLSIConditionPanel>> icons_;
    std::map<std::string, FCString> savedLayouts_;
    int toolMenuLayer_ = kNone;
    std::array<std::unique_ptr<FCLSIPanel2>, kToolMenuButtons> toolMenuButtons_;
    int thumbnailLayer_ = kNone;
    std::map<int, std::unique_ptr<FCVSurface24>> thumbnails_;
    // Handed out for a layer without a picture, never cached.
    std::unique_ptr<FCVSurface24> emptyThumbnail_;
    FCTickTimer timer_;
    int currentLid_ = kNone;
    FCNUndoBuffer<FCString> undo_;
    FCString pending_;
    std::map<int, std::unique_ptr<UxZpw>> areaDatabases_;
    bool active_;
    FCString folder_;
    int previewLayer_ = kNone;
    Drag drag_;
};
