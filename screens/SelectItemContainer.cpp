/*
 * Holds at most one select item and gives the system object a single interface to its different
 * kinds. A create method drops the old item, loads the new one and passes it to hold(), which
 * keeps it only if loading succeeded. The setters and getters then find out with dynamic_cast what
 * the held item can do, so a call that does not suit it, or one on an empty container, does
 * nothing or gives a neutral value. Slider moves travel back to the system object through a
 * callback that converts between two parameter structures.
 */
#include "screens/SelectItemContainer.h"

#include "foundation/Diagnostic.h"
#include "surface/UxSurfaceCache.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "widgets/FCLSICheck.h"
#include "widgets/FCLSIConditionPanel.h"
#include "widgets/FCLSIHSlider3.h"
#include "widgets/FCLSILevelPanel.h"
#include "widgets/FCLSIMoveCallback.h"
#include "widgets/FCLSIPanel2.h"
#include "widgets/FCLSIParam.h"
#include "widgets/FCLSISound.h"
#include "widgets/FCLSITogglePanel.h"

namespace {

// A slider's move handed to the system object's callback.
int containerMoveCallback(int low, int range, int position, int previous, const FCLSIMoveCallbackParams& params) {
    // Undoes the conversion made in installMoveCallback. The cast of owner holds because that
    // method puts the system object's pointer there; another owner type would break it.
    SystemServices::MoveCallbackParams system;
    system.system = static_cast<PelorinSystem*>(params.owner);
    // The bound comes from one structure while both word arrays are indexed, so the two kWords
    // constants must stay equal.
    for (int k = 0; k < SystemServices::MoveCallbackParams::kWords; ++k) system.words[k] = params.words[k];
    system.text = params.text;
    return PelorinSystem::SiMoveCallback(low, range, position, previous, system);
}

}  // namespace

// The qualified name states that this class's own release() runs, as a virtual call in a
// destructor would not reach a derived class anyway.
SelectItemContainer::~SelectItemContainer() { SelectItemContainer::release(); }

std::unique_ptr<SystemServices::SelectItem> SelectItemContainer::make() {
    return std::make_unique<SelectItemContainer>();
}

// Destroys the item, so pointers returned earlier by the create methods are dead after this.
void SelectItemContainer::release() {
    item_.reset();
    state_ = 0;
    kind_ = 0;
}

// -1 stands both for an empty container and for an item that is not on a layer yet.
int SelectItemContainer::getLayer() const {
    if (item_ == nullptr || item_->getLayer() == nullptr) return -1;
    return item_->getLayer()->getIndex();
}

int SelectItemContainer::getIndex() const { return item_ != nullptr ? item_->getIndex() : -1; }

// Takes ownership of a loaded item and returns a borrowed pointer to it. When made is false the
// item is destroyed with the parameter, and the container stays as empty as release() left it.
FCLayerSelectItem* SelectItemContainer::hold(std::unique_ptr<FCLayerSelectItem> item, bool made, int kind) {
    if (!made) return nullptr;
    item_ = std::move(item);
    kind_ = kind;
    return item_.get();
}

FCLayerSelectItem* SelectItemContainer::createPanel(const char* file, int transparent) {
    release();
    auto panel = std::make_unique<FCLSIPanel2>();
    // Loading is finished in its own statement before the pointer is moved. Inside the call to
    // hold() the order of the arguments is not fixed, and the panel could be gone before it was
    // loaded.
    const bool made = loads([&] { return panel->loadImage(file, 0, transparent); });
    return hold(std::move(panel), made, kPanel);
}

FCLayerSelectItem* SelectItemContainer::createPanelFrom(UxSurfaceCache& strips, int stripId, const char* file,
                                                        int transparent) {
    release();
    auto panel = std::make_unique<FCLSIPanel2>();
    const bool made = loads([&] {
        UxLayerSurface* strip = nullptr;
        // The order of the tests matters: a null file does not reach the cache, and strip is
        // dereferenced only after the cache has reported success.
        return file != nullptr && strips.getLayerSurface(strip, stripId, file, 0) &&
               panel->setStrip(*strip, transparent);
    });
    return hold(std::move(panel), made, kPanel);
}

// A toggle is a condition panel with a fixed number of states, so the click mode and mask methods
// work on it as well; only the stored kind tells the two apart.
FCLayerSelectItem* SelectItemContainer::createToggle(const char* file, int transparent) {
    release();
    auto panel = std::make_unique<FCLSIConditionPanel>();
    const bool made = loads([&] { return panel->loadImage(file, FCLSITogglePanel::kStates, transparent); });
    return hold(std::move(panel), made, kToggle);
}

FCLayerSelectItem* SelectItemContainer::createConditionPanel(const char* file, int transparent, int states) {
    release();
    auto panel = std::make_unique<FCLSIConditionPanel>();
    const bool made = loads([&] { return panel->loadImage(file, states, transparent); });
    return hold(std::move(panel), made, kConditionPanel);
}

FCLayerSelectItem* SelectItemContainer::createCheck(const char* file, int transparent, int checked) {
    release();
    auto check = std::make_unique<FCLSICheck>();
    const bool made = loads([&] { return check->create(file, transparent, checked); });
    return hold(std::move(check), made, kCheck);
}

FCLayerSelectItem* SelectItemContainer::createLevelPanel(const char* file, int levels, int first, int low, int high) {
    release();
    auto panel = std::make_unique<FCLSILevelPanel>();
    const bool made = loads([&] { return panel->create(file, levels, first, low, high); });
    return hold(std::move(panel), made, kLevelPanel);
}

// Slider values arrive in one structure and are spread over the arguments here, so their order
// must follow FCLSIHSlider3::create; many are plain numbers, and a swap could go unnoticed by the
// compiler.
FCLayerSelectItem* SelectItemContainer::createSlider(const SystemServices::SliderValues& v) {
    release();
    auto slider = std::make_unique<FCLSIHSlider3>();
    const bool made = loads([&] {
        return slider->create(v.width, v.height, v.value, v.min, v.max, v.minX, v.minY, v.maxX, v.maxY,
                              v.knobFile.getText(), v.frameCount, v.hotX, v.knobKey);
    });
    return hold(std::move(slider), made, kSlider);
}

void SelectItemContainer::setMaskFromImage(int column, int key) {
    // The two panel classes are tried one after the other, and casting a null item gives null, so
    // an empty container is simply skipped.
    if (auto* panel = dynamic_cast<FCLSIPanel2*>(item_.get())) panel->setMaskFromImage(column, key);
    if (auto* panel = dynamic_cast<FCLSIConditionPanel*>(item_.get())) panel->setMaskFromImage(column, key);
}

void SelectItemContainer::setSound(int event, int word, const char* file, FCScenario* player) {
    if (auto* sounds = dynamic_cast<FCLSISound*>(item_.get())) sounds->setSound(event, word, file, player);
}

void SelectItemContainer::setMessage(FCPrintArea* area, const char* text) {
    if (auto* message = dynamic_cast<FCLSIMessage*>(item_.get())) {
        message->setMessageArea(area);
        message->setText(text);
    }
}

// 0 is also the answer for an item without click modes, so it does not prove that a condition
// panel is held.
int SelectItemContainer::getClickMode() const {
    const auto* panel = dynamic_cast<const FCLSIConditionPanel*>(item_.get());
    return panel != nullptr ? panel->getClickMode() : 0;
}

void SelectItemContainer::setClickMode(int mode) {
    if (auto* panel = dynamic_cast<FCLSIConditionPanel*>(item_.get())) panel->setClickMode(mode);
}

void SelectItemContainer::setMoveCallback(const SystemServices::MoveCallbackParams& params) {
    installMoveCallback(item_.get(), params);
}

// Works on the item it is given rather than the held one, so it also serves items outside a
// container. An item without move callbacks, or a null one, is left as it is.
void SelectItemContainer::installMoveCallback(FCLayerSelectItem* item,
                                              const SystemServices::MoveCallbackParams& params) {
    auto* slider = dynamic_cast<FCLSIMoveCallback*>(item);
    if (slider == nullptr) return;
    FCLSIMoveCallbackParams own;
    // The system object's pointer is handed on as it is, so the system must outlive the slider's
    // use of the callback.
    own.owner = params.system;
    for (int k = 0; k < FCLSIMoveCallbackParams::kWords; ++k) own.words[k] = params.words[k];
    own.text = params.text;
    slider->set(&containerMoveCallback, own);
}

void SelectItemContainer::setSliderBackground(const char* file, int key) {
    auto* slider = dynamic_cast<FCLSIHSlider*>(item_.get());
    // The lambda returns true because loads() is given a yes or no result elsewhere too; here
    // nothing is done with it.
    if (slider != nullptr) loads([&] {
        slider->background(file, key);
        return true;
    });
}

// Returns a borrowed picture that must not be used after the item is released. Panels give their
// 8-bit surface, which may be null, while checks and level panels give the address of their own
// image. A slider gives its background's 8-bit surface, or null without a background.
const FCVSurface* SelectItemContainer::getPicture() const {
    FCLayerSelectItem* item = item_.get();
    if (auto* panel = dynamic_cast<FCLSIPanel2*>(item)) return panel->getImage().surface8();
    if (auto* states = dynamic_cast<FCLSIConditionPanel*>(item)) return states->getImage().surface8();
    if (auto* check = dynamic_cast<FCLSICheck*>(item)) return &check->getImage();
    if (auto* levels = dynamic_cast<FCLSILevelPanel*>(item)) return &levels->getImage();
    if (auto* slider = dynamic_cast<FCLSIHSlider*>(item))
        return slider->getBackground() != nullptr ? slider->getBackground()->surface8() : nullptr;
    return nullptr;
}

void SelectItemContainer::setFocusBillboard(FCLayerSurface& target, int x, int y, const char* file) {
    auto* billboard = dynamic_cast<FCLSIBillboard*>(item_.get());
    // Any other kind of item leaves the target layer untouched.
    if (billboard == nullptr) return;
    // The layer is not moved nor shown with the billboard: its picture
    // takes the drawing.
    loads([&] {
        billboard->set(0, &target.getSurface(), x, y, false, file, 0, 0, 1, nullptr, false, -2,
                       FCLSIBillboard::kUnset, FCLSIBillboard::kUnset);
        return true;
    });
}

void SelectItemContainer::addSliderFlags(std::uint32_t flags) {
    if (auto* slider = dynamic_cast<FCLSIHSlider*>(item_.get())) slider->addFlags(flags);
}

// Reaches the item through its FCLSIParam side, so whether the value is taken depends on the
// item's class and not on kind_.
void SelectItemContainer::setParam(int param) {
    if (auto* part = dynamic_cast<FCLSIParam*>(item_.get())) part->setParam(param);
}
