// CgModeManager: the CG gallery of one of the system object's two
// managers. Besides the definition tables of its base it keeps the
// gallery's look: the layout type (0 ring, 1 paged), the layers it uses,
// twenty picture slots for its buttons and icons, the digit sheet and the
// places of its counters, the help picture and the input options. They
// come from the built-in layout (setDefaults), a gallery layout file
// (loadLayout) and the CG-mode command's setters. It also keeps the page of
// thumbnails shown and the navigation inside an opened entry, and runs the
// gallery loop of its layout type.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/FCIdString.h"
#include "foundation/FCPosString.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "screens/CgModeManagerBase.h"
#include "system/SystemServices.h"
#include "viewport/FCVSurfaceGroup.h"

class CgModeInfo;
class UxZpw;

class CgModeManager : public CgModeManagerBase, public SystemServices::CgMode {
public:
    // The picture slots, the ring's parts among them, and the layout types.
    static constexpr int kPictureSlots = 20;
    static constexpr int kRingParts = 9;
    static constexpr int kTypeRing = 0;
    static constexpr int kTypePaged = 1;
    // The flag word: the layout type (bits 0-3), the right click (bits
    // 8-9) and Space (bits 10-11) of the paged gallery, page turning by
    // gesture (bit 16).
    static constexpr std::uint32_t kFlagsType = 0xF;
    static constexpr std::uint32_t kFlagsPaged = 0x1;
    static constexpr int kRightClickShift = 8;
    static constexpr int kSpaceShift = 10;
    static constexpr std::uint32_t kTwoBits = 0x3;
    static constexpr std::uint32_t kFlagsGesture = 0x10000;
    // The four ring counters: top, right, bottom, left.
    static constexpr int kNumberPositions = 4;

    // No definitions, no page shown, the built-in layout.
    CgModeManager();
    ~CgModeManager() override;
    CgModeManager(const CgModeManager&) = delete;
    CgModeManager& operator=(const CgModeManager&) = delete;

    // The maker ScreensStartup installs.
    static std::unique_ptr<SystemServices::CgMode> make();

    // The built-in layout: the ring's pictures and places, the first layer
    // 600 and the cover and info layers 1 and 2, the thumbnails in
    // "res\g\sy\tn\", the effect time 300, the right click 0, Space 1 and
    // no page turning by gesture; the layout type is kept.
    void setDefaults();
    // The layout file: a null name, a missing or unreadable file the
    // built-in layout; otherwise its keys, a missing key taking its
    // default. The common keys always; "type" 0 the ring's keys, 1 the
    // paged layout's; any other type leaves the slots as they were.
    // Picture names and the thumbnail folder that do not lie below the
    // game's folder keep their defaults.
    void loadLayout(const char* file) override;

    bool isDefined() const override { return isComplete(); }
    void parseDefinition(int part, const FCString& text) override { CgModeManagerBase::parseDefinition(part, text); }
    void setOwner(PelorinSystem& system) override { owner_ = &system; }
    PelorinSystem* getOwner() const { return owner_; }
    int getEntryCount() const override { return entryCount(); }
    bool isItemOpen(PelorinSystem& system, int entry) const override;
    void describeItem(FCString& text, PelorinSystem& system, int from, int to) const override;
    // Page -1 takes the thumbnails the page shown attached out of the
    // manager slot that holds them. A page of the table with a slot 0 to 7
    // first removes the page shown, makes the hidden layers transparent,
    // then gives each entry of the page a thumbnail (thumbnail folder,
    // the entry number in four digits, ".gyu") at its place, the page's
    // picture copied once into the first entry's layer; locked entries'
    // thumbnails are disabled. The slot's manager owns the thumbnails.
    void showPage(int page, PelorinSystem& system, int slot, SelectItemManager* managers) override;
    int run(PelorinSystem& system, const StartRecord& start) override;
    // The two gallery loops over the entry whose thumbnail has the start
    // value as its select id on the shown page: the ring of buttons over
    // the pictures (layout type 0) and the fixed icons around them (type
    // 1). Each returns kRunAnswer when the player leaves.
    int runRing(PelorinSystem& system, const StartRecord& start);
    int runPaged(PelorinSystem& system, const StartRecord& start);
    // What both loops do first: the position loaded, the entry of the
    // start value and its first list started and given back; false when
    // there is nothing to show (no entry, view, list or items).
    bool startRun(PelorinSystem& system, const StartRecord& start, const CgModeEntry*& entry,
                  const std::vector<CgModeItem>*& list);

    // ---- The parts of the gallery loops (CgModeManagerRing.cpp,
    //      CgModeManagerPaged.cpp) ----

    static constexpr int kRunAnswer = 4096;
    // The levels the hiding of the controls remembers: the ring's four
    // counters, the paged gallery's ten layers.
    static constexpr int kSavedLevels = 10;
    // The counters redrawn from the navigation state with their buttons
    // enabled or disabled, by the layout type: the ring's four counters
    // around the ring; the paged gallery's list and item counters, the
    // states of its fit and actual-size buttons (from info, null: not
    // viewable) and its navigator. first is the gallery's first viewport
    // layer.
    void showCounters(PelorinSystem& system, int first, const CgModeInfo* info);
    // The ring and its counters moved to the top-left point (x, y), which
    // becomes the position; false, nothing moved, when it is there already.
    bool moveRing(PelorinSystem& system, int x, int y);
    // The ring faded out, the levels of its counters remembered, and back
    // in to them; the time is corrected before use.
    void hideUi(PelorinSystem& system, pf::DWORD time);
    void showUi(PelorinSystem& system, pf::DWORD time);
    // One step of a drag over a CG shown at actual size: the part source
    // of info's picture copied into the base picture at the target
    // rectangle, the screen updated there, and source made the part shown.
    // False, nothing done, when source is shown already, or without a
    // picture or a view.
    static bool scrollCg(PelorinSystem& system, CgModeInfo& info, const FCRect& source);
    // The paged gallery's navigator in the layer (224 or more: nothing): a
    // small black picture with a white frame where the shown part of a CG
    // larger than the screen lies; taken away for a CG shown whole.
    void showNavigator(PelorinSystem& system, int layer, const CgModeInfo* info);
    // The navigator's size for the picture (its longer side 128 pixels)
    // and the frame of the part shown in it (each side at least 4 pixels,
    // inside the navigator); false, nothing set, without a picture.
    static bool navigatorRects(const CgModeInfo& info, FCSize& size, FCRect& frame);
    // The paged gallery's controls: mode 0 hides them, waits for the
    // player and shows them again, 1 only hides, -1 only shows.
    void toggleUi(int mode, PelorinSystem& system, pf::DWORD time);
    // The frame window's CG window opened on the picture (text: the file,
    // id: its key) or closed.
    void openOrgWindow(PelorinSystem& system, const FCIdString& picture);
    void closeOrgWindow(PelorinSystem& system);
    const FCRect& getNavigatorFrame() const { return navigatorFrame_; }
    // The digit sheet of the running gallery.
    const FCVSurfaceGroup& getNumberCells() const { return numberCells_; }
    void setEffectTime(pf::DWORD time) { effectTime_ = time; }

    void setHelpPositions(int x, int y, int ringX, int ringY) override;
    void setStartLayer(int lid) override { lidStart_ = lid; }
    void setRingPart(int part, const FCString& text) override;
    void setHelp(const FCString& text) override;
    void setNumber(const FCString& text) override;
    void setNumberedText(const FCString& text) override;
    void setLayerSlots(const std::vector<int>& slots) override { hiddenLayers_ = slots; }

    // ---- Inside an opened entry ----

    // The first entry the page places with the select id (entry numbers
    // outside the table passed over); null for a page outside the table or
    // when none has it.
    const CgModeEntry* findEntry(int page, int itemId) const;
    // The entry's lists counted, the first list and item current.
    void startEntry(const CgModeEntry& entry);
    // The list's items counted, its first item current.
    void startList(const std::vector<CgModeItem>& list);
    // The current list's next (previous) item, the first after the last
    // (the last before the first); null for an empty list.
    const CgModeItem* nextItem(const std::vector<CgModeItem>& list);
    const CgModeItem* previousItem(const std::vector<CgModeItem>& list);
    // The entry's next (previous) list, wrapping round the same way, its
    // items counted and its first item current; null for an entry without
    // lists.
    const std::vector<CgModeItem>* nextList(const CgModeEntry& entry);
    const std::vector<CgModeItem>* previousList(const CgModeEntry& entry);
    // The display switched to item (code 9 plainly, 31, 33, 35, 37 with
    // the old picture sliding out left, down, right or up), the item's
    // voice played; shown (kind -1: nothing yet) then becomes a copy of
    // it. False, nothing done, for a null item or one equal to shown.
    bool viewItem(PelorinSystem& system, int code, const CgModeItem* item, CgModeItem& shown, CgModeInfo* info,
                  int flags);
    int getListsInEntry() const { return listsInEntry_; }
    int getItemsInList() const { return itemsInList_; }
    int getListPos() const { return listPos_; }
    int getItemPos() const { return itemPos_; }

    // The gallery position (the ring's top-left point, the paged base
    // position) in system register 8: x its low 16 bits, y its high 16
    // bits, both signed; flush writes the system data.
    void loadPosition(PelorinSystem& system);
    void savePosition(PelorinSystem& system, bool flush);
    const FCPoint& getPosition() const { return position_; }
    void setPosition(int x, int y) { position_ = FCPoint(x, y); }

    // What the layout holds.
    int getLayoutType() const { return layoutType_; }
    std::uint32_t getFlags() const { return flags_; }
    const FCString& getThumbnailFolder() const { return thumbnailFolder_; }
    int getStartLayer() const { return lidStart_; }
    int getCoverLayer() const { return lidCover_; }
    int getInfoLayer() const { return lidInfo_; }
    int getGestureAccel() const { return gestureAccel_; }
    pf::DWORD getGestureTime() const { return gestureTime_; }
    pf::DWORD getEffectTime() const { return effectTime_; }
    // Null outside the slots.
    const FCPosString* getPicture(int slot) const;
    const FCPoint& getRingPoint() const { return ringPoint_; }
    const FCPoint& getBasePosition() const { return basePosition_; }
    const FCString& getNumberFile() const { return numberFile_; }
    const FCSize& getNumberArea() const { return numberArea_; }
    const FCPoint& getNumberPosition(int n) const { return numberPos_[static_cast<std::size_t>(n & 3)]; }
    int getNumberPatterns() const { return numberPatterns_; }
    const FCPoint& getNumberTbPosition() const { return numberTbPosition_; }
    const FCPoint& getNumberLrPosition() const { return numberLrPosition_; }
    int getNumberTbFigure() const { return numberTbFigure_; }
    int getNumberLrFigure() const { return numberLrFigure_; }
    const FCString& getHelpFile() const { return helpFile_; }
    const FCPoint& getHelpPosition() const { return helpPos_; }
    const FCPoint& getHelpRingPosition() const { return helpRingPos_; }
    const std::map<int, FCString>& getPagePictures() const { return pagePictures_; }
    const std::vector<int>& getHiddenLayers() const { return hiddenLayers_; }
    int getShownPage() const { return shownPage_; }
    int getShownSlot() const { return shownSlot_; }

private:
    // The layout file's parts.
    void loadCommonKeys(UxZpw& file);
    void loadRingKeys(UxZpw& file);
    void loadPagedKeys(UxZpw& file);
    // The slot from the key's "x,y,file" (its default when missing).
    void loadPicture(UxZpw& file, int slot, const char* key, int x, int y, const char* picture);
    // The thumbnails the page shown attached taken out of their manager.
    void removePage(SelectItemManager* managers);
    // The alpha of the layers to hide made 0.
    void clearHiddenLayers(PelorinSystem& system);
    // The page's picture (and alpha) copied once into the layer's top-left
    // corner.
    void drawPagePicture(PelorinSystem& system, int page, int layer);

    FCVSurfaceGroup numberCells_;
    // The navigation inside an opened entry: its lists, the current list's
    // items, the positions of the list and the item.
    int listsInEntry_ = 0;
    int itemsInList_ = 0;
    int listPos_ = 0;
    int itemPos_ = 0;
    // The select-item manager slot and the page of the thumbnails shown.
    int shownSlot_ = -1;
    int shownPage_ = -1;
    // The layer and select id of each thumbnail the page shown attached.
    std::vector<std::pair<int, int>> shownItems_;
    FCPoint position_;
    std::array<FCPosString, kPictureSlots> pictures_;
    FCString numberFile_;
    FCString helpFile_;
    FCString thumbnailFolder_;
    // The picture drawn with a page, by page number.
    std::map<int, FCString> pagePictures_;
    // The viewport layers made transparent before a page is shown.
    std::vector<int> hiddenLayers_;
    FCRect navigatorFrame_;
    std::uint32_t flags_ = 0;
    int gestureAccel_ = 0;
    pf::DWORD gestureTime_ = 250;
    pf::DWORD effectTime_ = 300;
    int layoutType_ = kTypeRing;
    int lidStart_ = 0;
    int lidCover_ = 0;
    int lidInfo_ = 0;
    FCPoint ringPoint_;
    FCPoint basePosition_;
    FCSize numberArea_;
    std::array<FCPoint, kNumberPositions> numberPos_;
    int numberPatterns_ = 0;
    FCPoint numberTbPosition_;
    FCPoint numberLrPosition_;
    int numberTbFigure_ = 2;
    int numberLrFigure_ = 2;
    FCPoint helpPos_;
    FCPoint helpRingPos_;
    PelorinSystem* owner_ = nullptr;
    // The two forms of showCounters.
    void showRingCounters(PelorinSystem& system, int first);
    void showPagedCounters(PelorinSystem& system, int first, const CgModeInfo* info);
    // The running gallery's first viewport layer (-1 between runs) and the
    // levels its hidden controls go back to.
    int lidFirst_ = -1;
    std::array<int, kSavedLevels> savedLevels_{};
};
