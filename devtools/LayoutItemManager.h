// LayoutItemManager: the layouter's arrangement of pictures on the main
// view (editor mode 2), its undo and redo, its files and the area
// databases. Everything it writes or deletes lies in the layouter folder
// (the save data folder's "layouter\"):
//   <scene>.scn          a saved arrangement: the first line its text, the
//                        rest its explanation;
//   tn\<scene>.gyu       its thumbnail;
//   area\<key>.adb       the area database of a rectangle size.
// A scene name is a plain file name (no folder, drive or ".."); a new one
// is the local time in 16 digits. Only while the game runs as the layouter
// (editor mode 2) does it touch files or open its list dialogs.
#pragma once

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

class FCVSurface24;
class PelorinSystem;
class UxListViewControl;
class UxZpw;

class LayoutItemManager {
public:
    // The undo buffer's depth.
    static constexpr std::size_t kUndoStates = 128;
    // No selected item, preview layer or edited item.
    static constexpr int kNone = -2;
    // The digit pictures: "tools\layouter\num.gyu", 12 cells in a row.
    static constexpr char kDigitsFile[] = "tools\\layouter\\num.gyu";
    static constexpr int kDigitColumns = 12;

    explicit LayoutItemManager(PelorinSystem& owner);
    ~LayoutItemManager();
    LayoutItemManager(const LayoutItemManager&) = delete;
    LayoutItemManager& operator=(const LayoutItemManager&) = delete;

    PelorinSystem& owner() { return owner_; }
    // The game runs as the layouter: files are read and written.
    bool isActive() const { return active_; }

    // ---- The arrangement ----
    std::map<int, LayoutItem>& items() { return items_; }
    const std::map<int, LayoutItem>& items() const { return items_; }
    // The arrangement as one line of text, and back (the previous items
    // replaced; the layer ids are the selected and the edited item after).
    void serialize(FCString& out) const;
    void apply(const FCString& text, int selected, int edited);
    // The arrangement now as the newest undo state.
    void pushUndo(int selected, int edited);
    // One state back or forward; nothing at the oldest or newest state.
    void undo();
    void redo();
    bool canUndo() const { return undo_.canUndo() || (undo_.isOutside() && !undo_.empty()); }
    bool canRedo() const { return undo_.canRedo(); }

    // ---- Files ----
    // The layouter folder, with its backslash.
    const FCString& folder() const { return folder_; }
    // A plain file name: not empty, no "\", "/" or ":", not "." or "..".
    static bool isSceneName(const char* name);
    // The scene file and thumbnail paths (each optional) of the name, or of
    // a new scene name when name is null or empty; the name used, empty
    // (nothing set) for a name that is not plain.
    FCString sceneFileNames(const char* name, FCString* scene, FCString* thumbnail) const;
    // YYYYMMDDhhmmsscc of the universal time in the local time zone.
    static FCString sceneNameAt(const pf::FILETIME& utc);
    static FCString newSceneName();

    // ---- Saved arrangements (LayoutItemManagerLoad.cpp) ----
    // Scene name → the scene file's text.
    const std::map<std::string, FCString>& savedLayouts() const { return savedLayouts_; }
    // The map rebuilt from the folder's ".scn" files.
    void scanFolder();
    // The load dialog's rows (check box, scene name, explanation), newest
    // first, at most count (0: all), only explanations holding the filter
    // when one is given; the number of rows.
    int fillLoadList(UxListViewControl& list, int count, const char* filter) const;
    // The scene file's explanation replaced, its first line kept; false for
    // a name not in the map or a failed write.
    bool rewriteExplanation(const char* name, const FCString& explanation);
    // The arrangement out of the map, its scene file and thumbnail deleted.
    bool deleteScene(const char* name);

    // ---- Area databases ----
    // -1 for a side not in 1 to 32000; else (w << 16) | h, bit 31 for the
    // second flag and bit 15 for the first.
    static int areaKey(int width, int height, bool first, bool second);
    // Makes the "area\" folder when it is missing; false when it cannot.
    bool checkAreaFolder() const;
    // "area\" + the key in 8 lower-case hexadecimal digits + ".adb"; false
    // for -1.
    bool areaDatabasePath(int key, FCString& out) const;
    // The database of the size, kept (and written back when the manager
    // goes); null for a size without a key.
    UxZpw* areaDatabase(int width, int height, bool first, bool second);

    // The percentage of a ratio in 1024ths, two decimals, truncated toward
    // zero: 512 "50.00%", -100 "-9.76%".
    static FCString percentText(int ratio);

    // ---- Preview, thumbnails, items ----
    int previewLayer() const { return previewLayer_; }
    void setPreviewLayer(int layer) { previewLayer_ = layer; }
    // The preview layer faded out over the time (0: at once) and released.
    void clearPreview(pf::DWORD fadeTime = 0);
    void clearThumbnails();
    void clearItems();

    // ---- Dialogs ----
    // The follow-ratio dialog (173) over the ratios in 1024ths; IDOK or
    // IDCANCEL (the ratios left).
    static pf::INT_PTR editRatio(pf::HWND parent, int& ratioX, int& ratioY);
    // The name (176, "配置のセーブ") and explanation (176, "解説の編集")
    // dialogs; IDOK copies the edit into the text.
    static pf::INT_PTR editName(pf::HWND parent, FCString& text);
    static pf::INT_PTR editExplanation(pf::HWND parent, FCString& text);
    // The load dialog (177) over the folder's arrangements: IDOK with the
    // chosen name, IDCANCEL, or -1 outside the layouter.
    pf::INT_PTR runLoadDialog(pf::HWND parent, FCString& chosen);
    // The load dialog, then the chosen arrangement shown after an undo
    // state; false when nothing was loaded.
    bool loadArrangement(pf::HWND parent);
    // The link dialog (171) for the item of that script layer id: which
    // items follow it and how far; IDOK, IDCANCEL, or -1 without the item
    // or outside the layouter.
    pf::INT_PTR runLinkDialog(pf::HWND parent, int editedLid);
    static pf::INT_PTR LoadDlgProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    static pf::INT_PTR LinkDlgProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);
    static pf::INT_PTR RatioDlgProc(pf::HWND dialog, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam);

private:
    FCVSurfaceGroup digits_;
    std::map<int, LayoutItem> items_;            // by script layer id
    std::map<int, int> layerItems_;              // main view slot → script layer id
    std::map<std::string, std::unique_ptr<FCVSurface24>> thumbnails_;
    std::map<std::string, FCString> savedLayouts_;  // scene name → the scene file's text
    FCTickTimer savedTimer_;
    FCNUndoBuffer<FCString> undo_;
    FCString text_;
    std::map<int, std::unique_ptr<UxZpw>> areaDatabases_;
    PelorinSystem& owner_;
    bool active_;
    FCString folder_;
    int rectX_ = 0;
    int rectY_ = 0;
    int rectWidth_ = 0;
    int rectHeight_ = 0;
    int selected_ = kNone;
    int previewLayer_ = kNone;
    int edited_ = kNone;
};
