// PelorinSelectView: a screen built from a select-view definition, with
// its own select-item manager; the system screens and the script views are
// such views. So far it holds its state (id, mode, result registers, save
// mode and layers, a sound record and a picture group), gives a widget the
// event sounds of its item definition and forwards its save items to the
// system object. It is built from a layout file or a definition text
// (loadLayout, createFromText), makes its layers, pictures and items
// (createLayers, PelorinSelectViewLayers.cpp), shows and hides them and
// runs its input loop (show, hide, exec: PelorinSelectViewLoop.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "screens/PelorinSelectItemProp.h"
#include "screens/PelorinSelectViewProp.h"
#include "system/SelectItemManager.h"
#include "surface/UxSurfaceCache.h"
#include "system/SystemServices.h"
#include "viewport/FCVSurfaceGroup.h"

class FCLayerSelectItem;
class FCLayerViewport;
class FCLSIConditionPanel;
class FCLSIVScrollBar;
class FCPrintArea;
class FCRect;
class FCLSISound;
class LocalHolder;
class UxZpw;
class PelorinSystem;
class scobjPrintArea;

class PelorinSelectView : public SystemServices::SelectView {
public:
    // The result registers and the save screens' layer numbers a view
    // keeps.
    static constexpr int kResultRegisters = 5;
    static constexpr int kSaveLayers = 7;

    explicit PelorinSelectView(PelorinSystem& owner);
    // clear, then the picture group, the sound record, the manager and
    // the definition.
    ~PelorinSelectView() override;

    // The maker ScreensStartup installs.
    static std::unique_ptr<SystemServices::SelectView> make(PelorinSystem& owner);

    int getId() const override { return id_; }
    void clear() override;
    // The mode stored; the save and load modes first resolve the save
    // screens' layers ("lid.*") to the viewport's.
    void setMode(int mode) override;
    int getMode() const override { return mode_; }
    void setResultRegisters(int code, int item, int page, int x, int y) override;
    int getResultRegister(int n) const { return n >= 0 && n < kResultRegisters ? results_[n] : -1; }
    // PelorinSystem::initSaveSelectItems with this view and its save mode.
    void initSaveSelectItems() override;
    SelectItemManager& getManager() override { return *manager_; }

    bool loadLayout(int id, const char* file) override;
    // The view (re)built from an opened layout: the id set, the state
    // flags and the last selection's result cleared, the definition read,
    // the result registers none.
    void create(int id, const UxZpw& layout);
    void createFromText(int id, const FCString& text) override;
    void setOption(std::uint32_t option) override { option_ = option; }
    std::uint32_t getOption() const { return option_; }
    void getLayersShow(int& time, int& mode) const override {
        time = definition_->showTime;
        mode = definition_->showMode;
    }
    bool hasLayers() const override { return (state_ & kStateLayers) != 0; }
    void createLayers(LocalHolder& holder, bool viewFades, int dx, int dy) override;
    int destroyLayers() override;
    int show(int fadeTime, int fadeSlot, int page) override;
    int hide(int fadeTime, int fadeSlot) override;
    int exec(LocalHolder* holder, unsigned long timeout, unsigned long runFlags, const char* startAction) override;
    // With the definition's flag bit 3 and the window shown: the message
    // window hidden (state bit 2). restoreMessageWindow shows it again
    // when this view hid it; 0.
    void hideMessageWindow();
    int restoreMessageWindow();
    const PelorinAction* getItemAction(int layer, int item) const override;
    int* getOutValue() override { return &outValue_; }
    PelorinSelectView* asPelorinView() override { return this; }
    void prepareItems(LocalHolder& holder, SelectItemManager& manager) override;
    PelorinSelectViewProp& getDefinition() { return *definition_; }
    const PelorinSelectViewProp& getDefinition() const { return *definition_; }

    // The item definition's event sounds given to the widget: each sound
    // word's channel kind (0 to 2, any other 0) becomes the system's
    // effect channel of that kind, and the event gets the word, the file
    // (none when empty) and the scenario as its player.
    void setItemSounds(const PelorinSelectItemProp& item, FCLSISound& target);
    // The same for the widget of a select-item container.
    void setItemSounds(const PelorinSelectItemProp& item, SystemServices::SelectItem& target);

    PelorinSystem& getOwner() const { return owner_; }

    // The system's sound state (its playing channels and volumes) copied
    // into the view, and handed back to the system when the view closes,
    // so that sounds changed while it was open are set up again.
    void saveSound();
    void restoreSound();
    // The select id lies in the backlog's voice buttons: from the
    // definition's first voice id up to, not including, that id plus the
    // smaller of its select count and count (the screen's rows).
    bool isInBacklogWindow(int id, int count) const;
    // A moved item reported: its line to the debugger output, then action
    // 285 with the flags, the mode, 1 and both places packed (packPlace),
    // with the view's result and the view; the action's answer.
    int reportMove(LocalHolder* holder, int flags, int mode, int sourceKind, int sourceIndex, int destKind,
                   int destIndex);
    // A place as action 285 takes it: kind × 4096 + (index mod 4096), kept
    // to 16 bits.
    static int packPlace(int kind, int index);
    static constexpr int kMoveAction = 285;
    std::uint32_t getState() const { return state_; }
    int getSaveMode() const { return saveMode_; }
    void setSaveMode(int mode) { saveMode_ = mode; }
    int getSaveLayer(int n) const { return n >= 0 && n < kSaveLayers ? saveLayers_[n] : -1; }
    UxAdvSystem::SoundInfo& getSoundInfo() override { return *soundInfo_; }
    void getLayersShow(int& time, int& mode, std::uint32_t& value, FCString& name) const override {
        definition_->getLayersShow(time, mode, value, name);
    }
    FCVSurfaceGroup& getPictures() { return *pictures_; }

    // ---- The save and load screens (PelorinSelectViewSave.cpp) ----
    // The save layers setMode resolves: information, select, slot items,
    // page tabs, target mark, memo buttons, thumbnails.
    enum SaveLayer { kInfoLayer, kSelectLayer, kItemLayer, kPageLayer, kMarkLayer, kMemoLayer, kThumbLayer };
    int startSlot(int lastSlot) override;
    void selectPageTab(int page) override;
    int findPageOfItem(int item) const override { return definition_->findPageOfItem(item); }
    void printSaveList() override;
    // The thumbnails of the page drawn (drawThumbnails).
    void drawMarks() override;
    void refreshPageItems() override;
    int getTargetIndex() const override { return targetIndex_; }
    void setTargetIndex(int index) override { targetIndex_ = index; }
    void updateTargetMark() override;
    void lockSaveInput() override;
    void unlockSaveInput() override;
    void releaseInfoArea() override;
    int getCurrentPage() const { return currentPage_; }
    // The page made current, its tab items left as they are.
    void setCurrentPage(int page) { currentPage_ = page; }
    // The page's first save item and item count; 0 outside the table.
    int getPageFirstItem(int page) const;
    int getPageItemCount(int page) const;
    // The page's first save number in its kind's range (the kind stored
    // when asked: 0 user, 1 auto, 2 quick, -1 none); 0 in none.
    int getPageSaveBase(int page, int* kind) const;
    // The item id of save index (which 0 the slot, 1 its memo button) on
    // a page of items first .. first + count - 1 (-1: the current page's);
    // -1 off the page.
    int saveToItem(int index, int first, int count, int which) const;
    // Where the mark of the target save stands: false when the target is
    // not on the current page; (0, 0) without mark positions.
    bool targetMarkPlace(int& x, int& y) const;
    int itemToSlot(int id, int which) const;
    int slotToItem(int slot, int which) const;
    // The slot's information rectangle; false without one or a format.
    bool getSlotRect(int slot, FCRect& out) const;
    // True when the information is anti-aliased and colour slot 0 to 7 is
    // defined.
    bool hasTimeColor(int slot) const;
    // The colour slot of a save by its age: the first section j (1 to 6)
    // whose end (the save's time, a DOS key, plus its minutes) now has not
    // reached, else 7; 0 when that slot is not defined.
    int ageColor(pf::DWORD saveKey, const pf::FILETIME& now) const;
    // The empty slot's text of the kind (1 auto, 2 quick, else user).
    const FCString& getUnusedText(int kind) const;
    // The information area while the list is shown; null before.
    FCPrintArea* getInfoArea() const;

    // ---- Pages, print areas and thumbnails (PelorinSelectViewPages.cpp,
    // PelorinSelectViewThumbnails.cpp) ----
    // The information area prepared (a backlog's message area, or its name
    // area with nameArea, through prepareBacklogArea): the info clip, the
    // information font and colours, linked with the object named link and
    // attached to the info layer when asked; the local flag 1 blends
    // anti-aliased text with the colours by age. False, nothing done,
    // without a list format or an info layer in use.
    bool prepareInfoArea(scobjPrintArea& area, const char* link, int local, bool nameArea, bool attach);
    // The backlog's message area (or its name area with nameArea) prepared
    // from the definition's backlog keys whatever its preset: a view of
    // another preset that has read those keys itself prints with their
    // fonts (the local flag is the blend switch). False, nothing done,
    // without the area's layer in use or its font.
    bool prepareBacklogInfoArea(scobjPrintArea& area, const char* link, int local, bool nameArea, bool attach);
    // A text area of the view over the clip of the layer (a script id;
    // nothing for -2 or without a font): flags, line height, background
    // index, font and colours; linked and attached as asked; with blend the
    // layer in 17-level blend mode and the section colours (-1 none) in
    // the area's colour slots.
    bool prepareBacklogArea(scobjPrintArea& area, const char* link, int lid, const FCRect& clip,
                            const std::array<int, PelorinSelectViewProp::kInfoColours>& sections,
                            const FontProperty* font, bool attach, bool blend);
    // Input handed from the old page's layers (enabled again outside its
    // ranges) to the new page's (disabled outside its ranges; with
    // enableInside enabled, with reset, inside them). The new page when
    // negative, 0 when it has no ranges.
    int changePage(int page, int oldPage, bool enableInside);
    // The input of the page (-1: the current one) handed back.
    void changePage(int oldPage) override;
    PelorinLayerProp* findLayerProp(int lid) const { return definition_->findLayer(lid); }
    // The action of item of the viewport layer copied out; false without
    // the layer's definition or the item.
    bool getItemAction(int layer, int item, int& id, int& p0, int& p1, int& p2, int& p3, FCString& text) const;
    // The page's looping prints (print slot 1) ended (-1: the current
    // page); changePageLoopPrints ends the old page's and starts the new
    // page's, each at the current value of its item's action.
    void exitPageLoopPrints(int page);
    void changePageLoopPrints(int page, int oldPage) override;
    int lidToLayer(int lid) const;
    // PelorinSystem::createSaveList for the current page (null: the
    // slot-used flags only).
    void createSaveList(FCPrintArea* area);
    int saveToMemoItem(int index, int first, int count) const { return saveToItem(index, first, count, 1); }
    // A column's rectangle moved by the slot's; false without a slot
    // rectangle.
    bool getIdRect(int slot, FCRect& out) const;
    bool getMemoRect(int slot, FCRect& out) const;
    bool getDateRect(int slot, FCRect& out) const;
    // The memo edit place of the item id (normalised) and its limit in
    // bytes; ids of 256 or more, and items without a place, have none (the
    // limit kMemoEditDefaultLimit).
    bool getMemoEditRect(int id, FCRect& out) const;
    int getMemoEditLimit(int id) const;
    static constexpr int kMemoEditDefaultLimit = 50;
    // The view shows a slot's thumbnail while the pointer rests on it:
    // thumbnails made ("tn.create"), not all of them shown at once.
    bool thumbnailsOnHover() const;
    // Every thumbnail of the current page drawn again (targets 1 to 254).
    void drawThumbnails();
    // The thumbnail of entry n (1 to 255) on the thumbnail layer; true when
    // drawn.
    bool drawThumbnail(int n);
    // n -1: every overlay of the thumbnail layer removed; 1 to 255: entry
    // n's overlay. True when something was removed.
    bool drawMark(int n);
    // The thumbnail of a new save (kind, number) of an item below 256
    // written at "tn.create"'s size, with the extension picture's cell of
    // the register "tn.extension" names when it holds more than 0.
    bool saveSnapshot(int kind, int number, int item, int layer, unsigned long flags, unsigned long colour,
                      LocalHolder& holder);

    // ---- The backlog screen's parts (PelorinSelectViewBacklog.cpp) ----
    // The rows of a backlog page: the blocks ("type" 1); the text layer's
    // height over the message font's line height ("type" 0; 20 without a
    // font, 0 when that height is not positive); 0 for other types.
    int backlogPageSize() const;
    // The scroll bar set up from "backlog.slider" (its knob pieces when
    // the head height is positive), made for the values 0 to value (0 when
    // negative), at position (-12345: value), attached to the slider layer
    // with its background. False when its knob gives no picture.
    bool attachBacklogSlider(FCLSIVScrollBar& bar, int value, int position);
    // The viewport layer and item are the scroll bar's.
    bool isBacklogSlider(int layer, int item) const;
    // The voice buttons of the first min(count, "backlog.select" count)
    // lines, one panel each, with the lines' characters and voices as the
    // first print left them; attached to the select layer.
    void attachBacklogVoiceButtons(int count, std::vector<std::unique_ptr<FCLSIConditionPanel>>& panels,
                                   const int* characters, const int* voices);
    // The line of a voice button's item; -1 for any other item.
    int backlogVoiceButtonIndex(int layer, int item, int rows) const;
    // The voice buttons after a redraw: each one's state and whether it
    // can be clicked follow its line.
    void updateBacklogVoiceButtons(int count, std::vector<std::unique_ptr<FCLSIConditionPanel>>& panels,
                                   const int* characters, const int* voices);
    // Input of every layer outside the backlog's (from the slider's layer
    // to the select layer) disabled; unlock enables it again once.
    void lockBacklogInput();
    void unlockBacklogInput();

    // State bits: the layers exist; select input limited to one page.
    static constexpr std::uint32_t kStateLayers = 0x1;
    static constexpr std::uint32_t kStatePageInput = 0x2;
    static constexpr std::uint32_t kStateHidMessage = 0x4;

private:
    // The main view's layer viewport; null without one.
    FCLayerViewport* mainViewport() const;
    // An item sound word with its channel kind replaced by the system's
    // effect channel of that kind.
    int itemSoundWord(std::int32_t word) const;
    // createLayers' steps: a layer's picture, its print area; an item's
    // start value, widget and related pictures; a layer's items placed and
    // attached. The view's own items (`own`, not those prepared for
    // another manager) count the matrix register and, when the view shows
    // thumbnails on hover, their panels report every focus change, so that
    // the view's loop hears the pointer move onto a slot.
    void createLayerPicture(const PelorinLayerProp& def, int layer, bool viewFades, int dx, int dy,
                            LocalHolder& holder);
    void createLayerText(const PelorinLayerProp& def, int layer);
    // The background overlay (overlay flags bit 0): the layers below
    // snapshotted into overlay 1, blurred (bit 1), washed with the colour
    // at the opacity of bits 8-15, and shown.
    void createLayerOverlay(const PelorinLayerProp& def, int layer);
    // The thumbnail extension's picture ("tn.extension": file, columns,
    // rows) loaded into the view's surface group; false, the group left
    // empty, without an extension or when its picture does not load.
    bool loadPictures();
    int itemStartValue(const PelorinSelectItemProp& item, LocalHolder& holder);
    // The strips of the buttons placed in one go, each picture file
    // decoded once however many buttons show it: the pictures by id, and
    // the id of each file.
    struct ItemStrips {
        UxSurfaceCache pictures;
        std::map<std::string, int> ids;

        int idOf(const char* file);
    };
    std::unique_ptr<SystemServices::SelectItem> makeItem(const PelorinSelectItemProp& item, LocalHolder& holder,
                                                         ItemStrips& strips);
    // The item's related pictures: kind -1 drawn now while its condition
    // holds, kinds 0 to 2 bound to the widget's billboard of that index
    // (focus, enabled look, state).
    void drawRelations(const PelorinSelectItemProp& item, FCLayerSelectItem* widget, LocalHolder& holder);
    void bindRelation(const PelorinSelectItemProp::RelateParam& relation, int layer, FCLayerSelectItem* widget);
    // How a picture goes into a layer when both have alpha: copied with
    // it, or blended (onto a full-colour layer); without alpha on both
    // sides it is blitted opaque.
    enum PictureMode { kPictureOpaque, kPictureAlpha, kPictureBlend };
    // The picture file from (sx, sy) into the layer at (x, y): w and h 0
    // the picture's size, negative (or, counting columns or rows,
    // positive) a part of it.
    void drawPicture(int layer, const char* file, int x, int y, int sx, int sy, int w, int h, bool columns, bool rows,
                     PictureMode mode);
    void placeItems(const PelorinLayerProp& def, int layer, int dx, int dy, LocalHolder& holder,
                    SelectItemManager& into, bool own, ItemStrips& strips);
    // While on, every panel on the view's layers, and every one placed
    // meanwhile, ends the input wait when the pointer moves onto it (a run
    // that reports hovering); off, only the view's own panels of a view
    // with thumbnails on hover do. Answers whether it was on before.
    bool reportHover(bool on);
    // Every layer (but `except`, -1 none) faded in to its level or out to
    // 0 over the time in the slot, waited for; a time of 0 shows (hides)
    // them at once. True when a fade ran.
    bool fadeLayers(int fadeTime, int fadeSlot, bool in, int except = -1);
    // While a load is pending or skipping is in effect, show and hide
    // change the layers at once.
    bool instantLayers() const;
    // The layers faded out (slot 7, 400 ms) and released, the items with
    // them, and the message window shown again when this view hid it: the
    // way a loop left by an exception, the title or quit leaves.
    void leaveLayers();
    // The loop's report into the code, layer and value registers and, with
    // a pointer place, the x and y registers (none for a register number
    // outside the bank, nor for a value of INT_MIN).
    void report(LocalHolder* holder, int code, int layer, int value, const FCPoint* pointer = nullptr);
    // The definition of item of the viewport slot layer; null when none.
    const PelorinSelectItemProp* findItemAt(int layer, int item) const;
    // The items of the screen-mode roles in step with the screen mode:
    // role 0 enabled only in window mode, role 1 only in full screen, role
    // 2 checked in full screen, role 4 in window mode (each changed only
    // when it differs).
    void refreshScreenModeItems();
    // One run of the input loop (PelorinSelectViewLoop.cpp).
    friend class PelorinSelectViewLoop;

    PelorinSystem& owner_;
    int id_ = -1;
    std::unique_ptr<PelorinSelectViewProp> definition_ = std::make_unique<PelorinSelectViewProp>();
    std::uint32_t state_ = 0;
    // The panels report the pointer moving onto them (reportHover).
    bool hoverReports_ = false;
    std::unique_ptr<SelectItemManager> manager_ = std::make_unique<SelectItemManager>();
    std::uint32_t afterManager_ = 0;
    std::array<int, kResultRegisters> results_{-1, -1, -1, -1, -1};
    int mode_ = 0;
    // The option word; bits 8 to 11 set by the system screens.
    std::uint32_t option_ = 0;
    int saveMode_ = 0;
    std::array<int, kSaveLayers> saveLayers_{-1, -1, -1, -2, -1, -1, -1};
    std::unique_ptr<UxAdvSystem::SoundInfo> soundInfo_ = std::make_unique<UxAdvSystem::SoundInfo>();
    std::unique_ptr<FCVSurfaceGroup> pictures_ = std::make_unique<FCVSurfaceGroup>();
    int currentPage_ = -1;
    // The save the target mark shows (the view's numbering); -1 none.
    int targetIndex_ = -1;
    std::unique_ptr<scobjPrintArea> infoArea_;
    bool saveInputLocked_ = false;
    // The page whose looping prints run; -1 none.
    int loopPrintsPage_ = -1;
    // The out value of every action the loop runs.
    int outValue_ = 0;
    // The first voice button's id once attached, and the backlog's input
    // lock (the range it disabled; from < 0 none).
    int backlogFirstVoiceId_ = BacklogSettings::kFirstVoiceId;
    int backlogLockFrom_ = -1;
    int backlogLockTo_ = -1;
};
