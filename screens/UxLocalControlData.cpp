// One control of the panel: its layer, its widget (a button, a toggle or a
// slider) with the popup billboard, and its effect, which it shows and
// hides as the widget tells it of its changes.
#include <utility>

#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "screens/PelorinSelectItemProp.h"
#include "screens/SelectItemContainer.h"
#include "screens/UxLayerObject.h"
#include "screens/UxLocalCtrl.h"
#include "system/PelorinSystem.h"
#include "viewport/Easing.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSIBillboard.h"
#include "widgets/FCLSIHSlider3.h"
#include "widgets/FCLSIPanel2.h"
#include "widgets/FCLSITogglePanel.h"

namespace {

// The base layer's load flags: always 0x100, 1 without a widget image,
// 0x80 for a full-colour layer.
constexpr int kLdBaseLoadFlags = 0x100;
constexpr int kLdBaseNoWidget = 0x1;
constexpr int kLdBaseFullColour = 0x80;
// The popup layer's level and load flags.
constexpr int kLdPopupLevel = 16;
constexpr int kLdPopupLoadFlags = 3;
// The no-transparent-colour key.
constexpr int kLdNoKey = -2;
// Slider definition bits: the scale in the high half of sliderValues[1],
// the invert mode in bits 14-15 of itemFlags, the flag word of bit 6, and
// bit 2, the control layer taking the image's colour table.
constexpr int kLdSliderInvertMode = 2;
constexpr std::uint32_t kLdSliderExtraFlag = 0x40;
constexpr std::uint32_t kLdSliderAddedFlags = 256;
constexpr std::uint32_t kLdSliderPalette = 0x4;
constexpr int kLdPaletteEntries = 256;

}  // namespace

UxLocalCtrl::UxLocalControlData::UxLocalControlData() = default;

UxLocalCtrl::UxLocalControlData::~UxLocalControlData() {
    // The effect goes first: deleteEffect takes this object off the widget as its listener while
    // the widget still exists.
    deleteEffect();
    deleteWidget();
}

void UxLocalCtrl::UxLocalControlData::reset() {
    deleteEffect();
    deleteWidget();
    slider.reset();
    id = -1;
    item = -1;
    layer = -1;
    // base is made an empty text at 0, 0 and then copied as the blank value for the widget image
    // and the two menu pictures.
    base = "";
    base.setX(0);
    base.setY(0);
    widgetImage = base;
    kind = -1;
    wavL = -1;
    wavR = -1;
    left.clear();
    right.clear();
    flags = 0;
    menuBackground = base;
    menuItems = base;
    menuLayer = -1;
    menuAnimation = "";
    key1 = -1;
    key2 = -1;
    for (UxMenuSIString& part : parts) {
        part = "";
        part.x = 0;
        part.y = 0;
        part.item = -1;
        part.action = -1;
        part.widgetType = -1;
        part.params = "";
        part.widgetIndex = -1;
    }
    // Layer 0 takes the branch of setPopup that empties the popup text and stores kNoPopup.
    setPopup(0, nullptr, 0, 0);
    triggers = 0;
}

// Goes from the widget to its layer surface and on to the viewport that owns it. A widget that
// sits on no layer has no lock, so the result is null then, and callers hand it to FCLockPtr as it
// is.
FCCriticalSection* UxLocalCtrl::UxLocalControlData::widgetLock() const {
    FCLayerSurface* on = widget != nullptr ? widget->getLayer() : nullptr;
    FCLayerViewport* owner = on != nullptr ? on->getOwner() : nullptr;
    return owner != nullptr ? &owner->getViewportLock() : nullptr;
}

int UxLocalCtrl::UxLocalControlData::widgetState() const {
    if (widget == nullptr) return 0;
    FCLockPtr hold(widgetLock());
    return widget->getState();
}

void UxLocalCtrl::UxLocalControlData::deleteWidget() {
    if (widget == nullptr) return;
    // Called before the lock is taken here, because unregisterEffect takes the same lock for
    // itself.
    unregisterEffect();
    // The lock belongs to the viewport and not to the widget, so it outlives the widget that is
    // freed under it.
    FCLockPtr hold(widgetLock());
    widget.reset();
}

// Loads the control's base picture at level 0, so it is not yet visible at full strength. Without
// a definition, a base picture or a view nothing is loaded and the result is false.
bool UxLocalCtrl::UxLocalControlData::buildLayer(scobjLayerViewport* view) {
    if (!isDefined() || base.isEmpty() || view == nullptr) return false;
    // The flags add up: a full-colour control without a widget image loads with 0x100 + 0x1 + 0x80
    // = 0x181.
    int loadFlags = kLdBaseLoadFlags;
    if (widgetImage.isEmpty()) loadFlags |= kLdBaseNoWidget;
    if ((flags & kFlagFullColourBase) != 0) loadFlags |= kLdBaseFullColour;
    return SelectItemContainer::loads([&] {
        view->loadLayer(layer, base.getText(), base.getX(), base.getY(), kLdNoKey, 0, -1, loadFlags, 0, 0);
        // Success is read from the viewport itself: the layer must exist and be in use after the
        // load.
        return view->getLayer(layer) != nullptr && view->getViewport()->isLayerInUse(layer);
    });
}

// Replaces the widget with a new one for the control's kind. The old widget is deleted before the
// new one is tried, so a failure leaves the control with none. The value matters for a slider
// only, as its start position. The widget is not on a layer yet; attachWidget does that.
bool UxLocalCtrl::UxLocalControlData::createWidget(PelorinSystem& system, int value) {
    if (!isDefined()) return false;
    deleteWidget();
    bool built = false;
    switch (kind) {
    case kButton:
        built = createButton();
        break;
    case kToggle:
        built = createToggle();
        break;
    case kSlider:
        built = createSlider(system, value);
        break;
    default:
        return false;
    }
    if (!built) {
        widget.reset();
        return false;
    }
    if (kind != kSlider && (flags & kFlagOwnAlpha) != 0)
        widget->setFlags(widget->getFlags() | FCLayerSelectItem::kOwnAlphaBlend);
    placePopup(system);
    // deleteWidget ended the old registration, so an effect that was already there has to be tied
    // to the new widget here. Sliders send no changes to the effect.
    if (kind != kSlider && effect != nullptr) registerEffect();
    return true;
}

bool UxLocalCtrl::UxLocalControlData::createButton() {
    if (widgetImage.isEmpty()) return false;
    auto panel = std::make_unique<FCLSIPanel2>();
    // The panel stays in a local pointer until its image has loaded, so a failed load frees it and
    // never reaches widget.
    if (!SelectItemContainer::loads([&] { return panel->loadImage(widgetImage.getText(), 0, kLdNoKey); }))
        return false;
    if ((flags & kFlagMaskFromImage) != 0) panel->setMaskFromImage(0, kLdNoKey);
    widget = std::move(panel);
    return true;
}

bool UxLocalCtrl::UxLocalControlData::createToggle() {
    if (widgetImage.isEmpty()) return false;
    auto toggle = std::make_unique<FCLSITogglePanel>();
    if (!SelectItemContainer::loads([&] { return toggle->loadImage(widgetImage.getText(), kLdNoKey); })) return false;
    if ((flags & kFlagMaskFromImage) != 0) toggle->setMaskFromImage(0, kLdNoKey);
    widget = std::move(toggle);
    return true;
}

// Makes the knob from the parsed record. Only a failure of create fails the slider; the digits and
// the move callback are extras it can do without.
bool UxLocalCtrl::UxLocalControlData::createSlider(PelorinSystem& system, int value) {
    if (slider == nullptr) return false;
    const PelorinSelectItemProp& d = *slider;
    // The cast to unsigned comes before the shift so that a set top bit is not carried down as a
    // sign. The value 0x00640005 gives scale 100 here, and its low half, 5, goes to create below.
    const int scale = static_cast<int>(static_cast<std::uint32_t>(d.sliderValues[1]) >> 16);
    int start = value;
    // Scale 0 means the value is used unscaled. The mode is inverted when bits 14-15 hold 2, as in
    // itemFlags 0x8000.
    if (scale != 0) start = calcPercent(value, scale, ((d.itemFlags >> 14) & 0x3) == kLdSliderInvertMode);
    auto knob = std::make_unique<FCLSIHSlider3>();
    const bool made = SelectItemContainer::loads([&] {
        return knob->create(d.sliderWidth, d.sliderHeight, start, d.minValue, d.maxValue, d.sliderParams[0],
                            d.sliderParams[1], d.sliderParams[2], d.sliderParams[3], d.sliderText.getText(),
                            d.sliderValues[0], d.sliderValues[1] & 0xFFFF, d.sliderValues[2]);
    });
    if (!made) return false;
    if ((d.itemFlags & kLdSliderExtraFlag) != 0) knob->addFlags(kLdSliderAddedFlags);
    if (d.billboardCount > 0) {
        // The billboard values are kept as e, a, b, c, d: a to d place the
        // digits, e is their colour key.
        SelectItemContainer::loads([&] {
            knob->FCLSINumber::set(d.billboardImage.getText(), d.billboardCount, 1, d.billboardParams[1],
                                   d.billboardParams[2], d.billboardParams[3], d.billboardParams[4],
                                   d.billboardParams[0]);
            return true;
        });
    }
    if (d.moveCallback != 0) {
        SystemServices::MoveCallbackParams params;
        // The callback is installed only when the system can supply parameters for its number and
        // text; otherwise the slider is kept without one.
        if (system.selectItemCallbackParams(d.moveCallback, d.moveCallbackText.getText(), params))
            SelectItemContainer::installMoveCallback(knob.get(), params);
    }
    widget = std::move(knob);
    return true;
}

// Loads the popup's layer if needed and tells the widget's billboard where to appear. It does
// nothing for a widget that is no FCLSIBillboard or a control without a popup layer.
void UxLocalCtrl::UxLocalControlData::placePopup(PelorinSystem& system) {
    scobjLayerViewport* view = system.view();
    auto* board = dynamic_cast<FCLSIBillboard*>(widget.get());
    if (popupLayer <= 0 || view == nullptr || view->getViewport() == nullptr || board == nullptr) return;
    FCLayerViewport& viewport = *view->getViewport();
    bool inUse = false;
    {
        // The lock is held just for the question and let go before the image files are loaded
        // below.
        FCLock hold(viewport.getViewportLock());
        inUse = viewport.isLayerInUse(popupLayer);
    }
    SelectItemContainer::loads([&] {
        // A layer that is already in use is kept as it is, so controls can share one popup layer.
        if (!inUse)
            view->loadLayer(popupLayer, popup.getText(), popup.getX(), popup.getY(), kLdNoKey, kLdPopupLevel, -1,
                            kLdPopupLoadFlags, 0, 0);
        board->setImage(0, popup.getText(), 0, 0, 1, nullptr, false);
        return true;
    });
    FCLock hold(viewport.getViewportLock());
    // Asked again, since the load may have failed and the lock was free in between. If the layer
    // is still not in use, the billboard gets a null target along with the layer number.
    UxLayerSurface* target = viewport.isLayerInUse(popupLayer) ? view->getLayerSurface(popupLayer) : nullptr;
    board->setPosition(0, target, 0, 0, popupLayer, popup.getX(), popup.getY(),
                       (flags & kFlagPopupRelative) != 0);
}

// Puts the widget into the control's layer and item. A button or toggle sits at the widget image's
// position, while a slider takes its place from its record.
void UxLocalCtrl::UxLocalControlData::attachWidget(scobjLayerViewport& view) {
    FCLayerViewport* viewport = view.getViewport();
    if (widget == nullptr || viewport == nullptr) return;
    if (kind != kSlider) {
        viewport->setSelectItem(layer, item, widget.get(), widgetImage.getX(), widgetImage.getY(), 0);
        return;
    }
    const PelorinSelectItemProp& d = *slider;
    // The colour table is taken from the image file before the slider is placed on the layer. If
    // that file cannot be loaded, the slider is attached all the same.
    if ((d.itemFlags & kLdSliderPalette) != 0)
        SelectItemContainer::loads([&] {
            view.setLayerPaletteFromFile(layer, d.image.getText(), 0, kLdPaletteEntries);
            return true;
        });
    viewport->setSelectItem(layer, item, widget.get(), d.x, d.y, 0);
    auto* knob = static_cast<FCLSIHSlider3*>(widget.get());
    // The knob is on the layer from here on, so its background and page step are changed under the
    // viewport's lock.
    FCLock hold(viewport->getViewportLock());
    SelectItemContainer::loads([&] {
        knob->background(d.image.getText(), d.imageParam);
        return true;
    });
    // A value of 0 or less leaves the slider's own page step alone.
    if (d.sliderExtraValue > 0) knob->setPageStep(d.sliderExtraValue);
}

// The viewport is passed in by the caller, and the cast lets this be called for a control whose
// widget has no billboard or was never made.
void UxLocalCtrl::UxLocalControlData::hidePopup(FCLayerViewport* viewport) {
    auto* board = dynamic_cast<FCLSIBillboard*>(widget.get());
    if (board == nullptr || popupLayer <= 0 || viewport == nullptr) return;
    FCLock hold(viewport->getViewportLock());
    board->hide(0, viewport);
}

void UxLocalCtrl::UxLocalControlData::registerEffect() {
    if (widget == nullptr || (kind != kButton && kind != kToggle)) return;
    FCLockPtr hold(widgetLock());
    // A listenerId of 0 or more marks an earlier registration, which is removed first so that
    // repeated calls leave one listener.
    if (listenerId >= 0) widget->clearNotify();
    listenerId = widget->setNotify(this);
}

void UxLocalCtrl::UxLocalControlData::unregisterEffect() {
    if (widget != nullptr && listenerId >= 0 && (kind == kButton || kind == kToggle)) {
        FCLockPtr hold(widgetLock());
        // Clears the widget's listener only if it is still this object, so that one set by
        // somebody else stays.
        if (widget->getNotify() == this) widget->clearNotify();
    }
    // Reset even without a widget, so that the next registerEffect starts from the unregistered
    // state.
    listenerId = -1;
}

// Notifications are stopped before the effect is freed, so notify cannot reach it afterwards. The
// triggers are lost too and must be set again with a new effect.
void UxLocalCtrl::UxLocalControlData::deleteEffect() {
    unregisterEffect();
    effect.reset();
    triggers = 0;
}

// Turns a change of the widget into showing or hiding the effect. The low four bits of triggers
// hold the condition for showing and bits 8-11 the one for hiding.
void UxLocalCtrl::UxLocalControlData::notify(FCLayerSelectItem* /*from*/, int code, int value) {
    if (effect == nullptr || item < 0) return;
    bool show = false;
    bool hide = false;
    switch (code) {
    case FCLSINotify::kEnabled:
        // Bit 0 picks the side: clear means show when the widget is enabled, set means show when
        // it is disabled. Bit 8 does the same for hiding.
        show = (triggers & kShowOnEnable) != 0 && (triggers & 0x1) == 0;
        hide = (triggers & kHideOnEnable) != 0 && (triggers & 0x100) == 0;
        break;
    case FCLSINotify::kDisabled:
        show = (triggers & kShowOnEnable) != 0 && (triggers & 0x1) != 0;
        hide = (triggers & kHideOnEnable) != 0 && (triggers & 0x100) != 0;
        break;
    case FCLSINotify::kStateSet:
        // With both state triggers on and 0x102 in the two fields, state 2 shows the effect and
        // state 1 hides it.
        show = (triggers & kShowOnState) != 0 && static_cast<int>(triggers & 0xF) == value;
        hide = (triggers & kHideOnState) != 0 && static_cast<int>((triggers >> 8) & 0xF) == value;
        break;
    default:
        return;
    }
    if (show) effect->show(0);
    // When both conditions hold, hide comes last and the effect ends up hidden.
    if (hide) effect->hide(0);
}
