// A select view's control for the action tests: a widget whose value and
// state the test sets, in a holder of the view's item list.
#pragma once

#include "system/SystemServices.h"
#include "viewport/FCLayerSelectItem.h"

namespace actions_test {

// A control's widget: a value and a state the test sets.
class ControlWidget : public FCLayerSelectItem {
public:
    ControlWidget() : FCLayerSelectItem(10, 10) {}
    int getValue() override { return value; }
    int addValue(int delta, bool /*redraw*/) override {
        value += delta;
        return value;
    }
    int getState() override { return state; }
    bool setState(int next, bool /*redraw*/) override {
        state = next;
        return true;
    }
    int value = 0;
    int state = 0;
};

// The view's holder of one control.
class ControlContainer : public SystemServices::SelectItem {
public:
    explicit ControlContainer(int id) : id_(id) {}
    int getKind() const override { return kToggle; }
    void setKind(int) override {}
    int getState() const override { return widget.state; }
    void setState(int state) override { widget.setState(state, true); }
    FCLayerSelectItem* getItem() const override { return &widget; }
    void release() override {}
    int getLayer() const override { return 6; }
    int getIndex() const override { return id_; }
    FCLayerSelectItem* createPanel(const char*, int) override { return nullptr; }
    FCLayerSelectItem* createToggle(const char*, int) override { return nullptr; }
    FCLayerSelectItem* createConditionPanel(const char*, int, int) override { return nullptr; }
    FCLayerSelectItem* createCheck(const char*, int, int) override { return nullptr; }
    FCLayerSelectItem* createLevelPanel(const char*, int, int, int, int) override { return nullptr; }
    void setMaskFromImage(int, int) override {}
    void setSound(int, int, const char*, FCScenario*) override {}
    void setMessage(FCPrintArea*, const char*) override {}
    int getClickMode() const override { return 0; }
    void setClickMode(int) override {}
    void setMoveCallback(const SystemServices::MoveCallbackParams&) override {}
    FCLayerSelectItem* createSlider(const SystemServices::SliderValues&) override { return nullptr; }
    void setSliderBackground(const char*, int) override {}
    void setParam(int) override {}

    mutable ControlWidget widget;

private:
    int id_;
};

}  // namespace actions_test
