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
#include <memory>

#include "adv/UxAdvSystem.h"
#include "screens/PelorinSelectItemProp.h"
#include "screens/PelorinSelectViewProp.h"
#include "system/SelectItemManager.h"
#include "system/SystemServices.h"
#include "viewport/FCVSurfaceGroup.h"

class FCLSISound;
class LocalHolder;
class UxZpw;
class PelorinSystem;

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
    // The mode stored (the save and load modes resolve the save screens'
    // layers once the definitions have them).
    void setMode(int mode) override { mode_ = mode; }
    int getMode() const override { return mode_; }
    void setResultRegisters(int code, int item, int page, int x, int y) override;
    int getResultRegister(int n) const { return n >= 0 && n < kResultRegisters ? results_[n] : -1; }
    // PelorinSystem::initSaveSelectItems with this view and its save mode.
    void initSaveSelectItems() override;
    SelectItemManager& getManager() override { return *manager_; }

    bool loadLayout(int id, const char* file) override;
    void createFromText(int id, const FCString& text) override;
    void setOption(std::uint32_t option) override { option_ = option; }
    std::uint32_t getOption() const { return option_; }
    void getLayersShow(int& time, int& mode) const override {
        time = definition_->showTime;
        mode = definition_->showMode;
    }
    bool hasLayers() const override { return (state_ & kStateLayers) != 0; }
    void createLayers(LocalHolder& holder, bool viewFades, int dx, int dy) override;
    void destroyLayers() override;
    int show(int fadeTime, int fadeSlot, int page) override;
    int hide(int fadeTime, int fadeSlot) override;
    int exec(LocalHolder* holder, unsigned long timeout, unsigned long runFlags, const char* startAction) override;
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
    std::uint32_t getState() const { return state_; }
    int getSaveMode() const { return saveMode_; }
    void setSaveMode(int mode) { saveMode_ = mode; }
    int getSaveLayer(int n) const { return n >= 0 && n < kSaveLayers ? saveLayers_[n] : -1; }
    UxAdvSystem::SoundInfo& getSoundInfo() override { return *soundInfo_; }
    void getLayersShow(int& time, int& mode, std::uint32_t& value, FCString& name) const override {
        definition_->getLayersShow(time, mode, value, name);
    }
    FCVSurfaceGroup& getPictures() { return *pictures_; }

    // State bits: the layers exist; select input limited to one page.
    static constexpr std::uint32_t kStateLayers = 0x1;
    static constexpr std::uint32_t kStatePageInput = 0x2;
    static constexpr std::uint32_t kStateHidMessage = 0x4;

private:
    // An item sound word with its channel kind replaced by the system's
    // effect channel of that kind.
    int itemSoundWord(std::int32_t word) const;
    // The definition read with the id, the state word cleared, the result
    // registers none.
    void define(int id, const UxZpw& file);
    // createLayers' steps: a layer's picture, its print area; an item's
    // start value, widget and related pictures; a layer's items placed and
    // attached (the matrix register counted when asked).
    void createLayerPicture(const PelorinLayerProp& def, int layer, bool viewFades, int dx, int dy,
                            LocalHolder& holder);
    void createLayerText(const PelorinLayerProp& def, int layer);
    // The background overlay (overlay flags bit 0): the layers below
    // snapshotted into overlay 1, blurred (bit 1), washed with the colour
    // at the opacity of bits 8-15, and shown.
    void createLayerOverlay(const PelorinLayerProp& def, int layer);
    int itemStartValue(const PelorinSelectItemProp& item, LocalHolder& holder);
    std::unique_ptr<SystemServices::SelectItem> makeItem(const PelorinSelectItemProp& item, LocalHolder& holder);
    void drawRelations(const PelorinSelectItemProp& item, LocalHolder& holder);
    // The picture file from (sx, sy) into the layer at (x, y), opaque: w
    // and h 0 the picture's size, negative (or, counting columns or rows,
    // positive) a part of it.
    void drawPicture(int layer, const char* file, int x, int y, int sx, int sy, int w, int h, bool columns,
                     bool rows);
    void placeItems(const PelorinLayerProp& def, int layer, int dx, int dy, LocalHolder& holder,
                    SelectItemManager& into, bool count);
    // Every layer faded in to its level or out to 0 over the time in the
    // slot, waited for; a time of 0 shows (hides) them at once. True when
    // a fade ran.
    bool fadeLayers(int fadeTime, int fadeSlot, bool in);
    // The loop's report into the code, layer and value registers and, with
    // a pointer place, the x and y registers (none for a register number
    // outside the bank).
    void report(LocalHolder* holder, int code, int layer, int value, const FCPoint* pointer = nullptr);
    // The definition of item of the viewport slot layer; null when none.
    const PelorinSelectItemProp* findItemAt(int layer, int item) const;

    PelorinSystem& owner_;
    int id_ = -1;
    std::unique_ptr<PelorinSelectViewProp> definition_ = std::make_unique<PelorinSelectViewProp>();
    std::uint32_t state_ = 0;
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
};
