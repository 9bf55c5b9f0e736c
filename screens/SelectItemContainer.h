// SelectItemContainer: the holder of one created select item with its
// state and kind code, as the select-item managers of the script commands
// and of the select views own it. The kinds: 1 button panel (FCLSIPanel2),
// 0xC002 toggle (a two-state FCLSIConditionPanel, so that its click mode
// can keep, step or flip), 0xC003 condition panel, 0xC008 check box
// (FCLSICheck), 0xC00C horizontal slider (FCLSIHSlider3), 0xC010 level
// panel (FCLSILevelPanel).
#pragma once

#include <memory>

#include "foundation/Diagnostic.h"
#include "system/SystemServices.h"
#include "viewport/FCLayerSelectItem.h"

class SelectItemContainer : public SystemServices::SelectItem {
public:
    SelectItemContainer() = default;
    // release.
    ~SelectItemContainer() override;

    // The maker ScreensStartup installs.
    static std::unique_ptr<SystemServices::SelectItem> make();

    int getKind() const override { return kind_; }
    void setKind(int kind) override { kind_ = kind; }
    int getState() const override { return state_; }
    void setState(int state) override { state_ = state; }
    FCLayerSelectItem* getItem() const override { return item_.get(); }
    void release() override;
    int getLayer() const override;
    int getIndex() const override;

    FCLayerSelectItem* createPanel(const char* file, int transparent) override;
    FCLayerSelectItem* createPanelFrom(UxSurfaceCache& strips, int stripId, const char* file,
                                       int transparent) override;
    FCLayerSelectItem* createToggle(const char* file, int transparent) override;
    FCLayerSelectItem* createConditionPanel(const char* file, int transparent, int states) override;
    FCLayerSelectItem* createCheck(const char* file, int transparent, int checked) override;
    FCLayerSelectItem* createLevelPanel(const char* file, int levels, int first, int low, int high) override;
    FCLayerSelectItem* createSlider(const SystemServices::SliderValues& values) override;

    void setMaskFromImage(int column, int key) override;
    void setSound(int event, int word, const char* file, FCScenario* player) override;
    void setMessage(FCPrintArea* area, const char* text) override;
    int getClickMode() const override;
    void setClickMode(int mode) override;
    void setMoveCallback(const SystemServices::MoveCallbackParams& params) override;
    // The widget's load, false when its file cannot be opened, read or
    // decoded (after the file's own box).
    template <class Load>
    static bool loads(Load load) {
        try {
            return load();
        } catch (const CannotOpenException&) {
        } catch (const CannotReadException&) {
        } catch (const CannotLoadException&) {
        }
        return false;
    }
    // The system's move callback with the parameters installed on a
    // slider held anywhere; nothing for another widget.
    static void installMoveCallback(FCLayerSelectItem* item, const SystemServices::MoveCallbackParams& params);
    void setSliderBackground(const char* file, int key) override;
    void setParam(int param) override;
    const FCVSurface* getPicture() const override;
    void setFocusBillboard(FCLayerSurface& target, int x, int y, const char* file) override;
    void addSliderFlags(std::uint32_t flags) override;

private:
    // The new widget held with its kind; null (the container empty) when
    // it was not made.
    FCLayerSelectItem* hold(std::unique_ptr<FCLayerSelectItem> item, bool made, int kind);

    std::unique_ptr<FCLayerSelectItem> item_;
    int state_ = 0;
    int kind_ = 0;
};
