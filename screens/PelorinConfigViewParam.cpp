/*
 * Holds the layout of a settings screen as picture names, positions and number lists, and later
 * turns it into layers and widgets. The create and prepare methods that take file names only
 * record definitions, after configPicture() has turned unacceptable names into empty ones. The
 * layer methods then load the backgrounds at level 0, and the widget methods build buttons,
 * toggles, check boxes, panels and sliders from the same records. Layer ids must be set through
 * create() before the menu layers and buttons are made, and each widget needs its item defined
 * first. Finished widgets belong to the caller, while the viewport is handed a plain pointer.
 */
#include "screens/PelorinConfigViewParam.h"

#include <algorithm>

#include "foundation/FCFileUty.h"
#include "host/scobjLayerViewport.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/FCLSICheck.h"
#include "widgets/FCLSIHSlider3.h"
#include "widgets/FCLSIPanel2.h"
#include "widgets/FCLSITogglePanel.h"

namespace {

// Pictures of the screen carry no transparent colour.
constexpr int kConfigNoKey = -2;
constexpr int kConfigShown = 16;
// Menu and page pictures are loaded at this level, so loading them does not yet show them.
constexpr int kConfigHidden = 0;
// The slider's values in its list: size, track ends, knob, range, step.
enum ConfigSliderValue { kWidth, kHeight, kT1, kT2, kT3, kT4, kK1, kK2, kMin, kMax, kStep, kSliderValues };
// The two knob values of a slider definition are the knob's hot x and its
// colour key; its picture holds the enabled and the disabled frame.
constexpr int kConfigKnobFrames = 2;

// Only a picture below the game's folder: a name with a drive, a root or
// a ".." part is a picture that is not there.
const char* configPicture(const char* file) {
    // Null and refused names both become "", which the loading code below treats as no picture.
    return file != nullptr && PelorinSystem::isRelativeScriptFile(file) ? file : "";
}

void configLoad(scobjLayerViewport& view, int layer, const PelorinSIContainer& picture, int x, int y, int level) {
    // Without a picture the layer is left as it was; it is not cleared.
    if (picture.fname().isEmpty()) return;
    view.loadLayer(layer, picture.fname().getText(), x, y, kConfigNoKey, level, -1, FCLayerViewport::kLayerProbeDepth,
                   0, 0);
}

// The widget attached to the layer as the id at the item's place.
std::unique_ptr<FCLayerSelectItem> configAttach(FCLayerViewport& viewport, std::unique_ptr<FCLayerSelectItem> widget,
                                                int layer, int id, const PelorinSIContainer& item) {
    // Without a window nothing is attached, yet the caller still receives the widget. The viewport
    // gets only the raw pointer; ownership goes back through the return value.
    if (viewport.getHwnd() != nullptr) viewport.setSelectItem(layer, id, widget.get(), item.dx(), item.dy(), 0);
    return widget;
}

}  // namespace

std::unique_ptr<SystemServices::ConfigView> PelorinConfigViewParam::make() {
    return std::make_unique<PelorinConfigViewParam>();
}

bool PelorinConfigViewParam::isValidItem(int page, int index) const {
    // The page must be checked first, because it then indexes kItemCounts, which gives each page
    // its own number of items.
    return isValidPage(page) && index >= 0 && index < kItemCounts[page];
}

// Null for a page or index out of range; the prepare methods rely on this to ignore such
// definitions without touching the table.
PelorinSIContainer* PelorinConfigViewParam::itemAt(int page, int index) {
    return isValidItem(page, index) ? &items_[static_cast<std::size_t>(page)][static_cast<std::size_t>(index)]
                                    : nullptr;
}

const PelorinSIContainer* PelorinConfigViewParam::item(int page, int index) const {
    return isValidItem(page, index) ? &items_[static_cast<std::size_t>(page)][static_cast<std::size_t>(index)]
                                    : nullptr;
}

void PelorinConfigViewParam::create(int mainBg, int main, int menuBg, int menu) {
    lidMainBg_ = mainBg;
    lidMain_ = main;
    lidMenuBg_ = menuBg;
    lidMenu_ = menu;
    valid_ = true;
}

// Swaps the picture's extension for ".dlt", or adds it when there is none: "cfg/menu.png" gives
// "cfg/menu.dlt". An empty name gives just ".dlt", so findAnime() tests the picture's name as
// well.
FCString PelorinConfigViewParam::createAnimeName(const FCString& picture) {
    const char* text = picture.getText();
    const char* dot = nullptr;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '.') dot = p;
        // A dot in a folder's name is no extension: "v1.2/menu" must give "v1.2/menu.dlt", not
        // "v1.dlt".
        if (*p == '\\' || *p == '/') dot = nullptr;
    }
    FCString name;
    name.append(text, dot != nullptr ? static_cast<int>(dot - text) : picture.getLength());
    name.append(".dlt");
    return name;
}

void PelorinConfigViewParam::findAnime(const PelorinSIContainer& background, std::uint32_t flag, FCString& name) {
    // The name is stored even when no such file exists; the flag alone tells whether it counts,
    // and the name getters check it.
    name = createAnimeName(background.fname());
    if (!background.fname().isEmpty() && FCFileUty::exists(name.getText()))
        flags_ |= flag;
    else
        flags_ &= ~flag;
}

// The position mx, my is relative to the background, as createMenuLayers() adds the two. The count
// decides how many page buttons createMenuItems() makes.
void PelorinConfigViewParam::createMenu(int count, const char* bgFile, int x, int y, const char* menuFile, int mx,
                                        int my) {
    menuBg_.create(kPicture, configPicture(bgFile), x, y, -1);
    menu_.create(kPicture, configPicture(menuFile), mx, my, -1);
    pageCount_ = count;
    findAnime(menuBg_, kMenuAnime, menuAnime_);
}

// Part 0 is the picture shared by the page buttons, with the step from one button to the next;
// part 1 is the exit button, for which the step is ignored. Other numbers do nothing.
void PelorinConfigViewParam::prepareMenu(int which, const char* file, int x, int y, int ax, int ay) {
    if (which == 0) {
        strip_.create(kPanel, configPicture(file), x, y, -1);
        stepX_ = ax;
        stepY_ = ay;
    } else if (which == 1) {
        exit_.create(kPanel, configPicture(file), x, y, -1);
    }
}

void PelorinConfigViewParam::createSubMenu(const char* file, int x, int y) {
    subMenuBg_.create(kPicture, configPicture(file), x, y, -1);
    findAnime(subMenuBg_, kSubMenuAnime, subMenuAnime_);
}

void PelorinConfigViewParam::preparePage(int page, const char* file, int x, int y) {
    if (isValidPage(page)) pages_[static_cast<std::size_t>(page)].create(kPicture, configPicture(file), x, y, -1);
}

void PelorinConfigViewParam::prepareItem(int page, int index, int kind, const char* file, int x, int y, int action) {
    if (PelorinSIContainer* target = itemAt(page, index)) target->create(kind, configPicture(file), x, y, action);
}

// The item is first created with action 0; only page 1 then receives the action with its four
// parameters.
void PelorinConfigViewParam::prepareItem(int page, int index, int kind, const char* file, int x, int y, int action,
                                         int p1, int p2, int p3, int p4) {
    PelorinSIContainer* target = itemAt(page, index);
    if (target == nullptr) return;
    target->create(kind, configPicture(file), x, y, 0);
    if (page == 1) target->setAction(action, p1, p2, p3, p4);
}

// Adds the knob picture and the numbers to an item; the background picture and the position come
// from prepareItem().
void PelorinConfigViewParam::prepareSlider(int page, int index, int w, int h, const char* knobFile, int t1, int t2,
                                           int t3, int t4, int k1, int k2, int min, int max, int step) {
    PelorinSIContainer* target = itemAt(page, index);
    if (target == nullptr) return;
    target->setTrimName(configPicture(knobFile));
    target->createList();
    // The order must match ConfigSliderValue, because createSlider() reads the list by those
    // indices. A value added here needs its enumerator at the same place.
    for (int value : {w, h, t1, t2, t3, t4, k1, k2, min, max, step}) target->addList(value);
}

void PelorinConfigViewParam::appendList(int page, int index, int value) {
    if (PelorinSIContainer* target = itemAt(page, index)) target->addList(value);
}

// The pair lands in the list as two neighbouring entries, first before second.
void PelorinConfigViewParam::appendList(int page, int index, int first, int second) {
    appendList(page, index, first);
    appendList(page, index, second);
}

bool PelorinConfigViewParam::isDefinedItem(int page, int index) const {
    const PelorinSIContainer* target = item(page, index);
    return target != nullptr && target->isValid();
}

// An undefined item reads 0, as in getX() and getY(), so a caller that must tell it from a real 0
// has to ask isDefinedItem().
int PelorinConfigViewParam::getParam(int page, int index) const {
    return isDefinedItem(page, index) ? item(page, index)->action() : 0;
}

int PelorinConfigViewParam::getX(int page, int index) const {
    return isDefinedItem(page, index) ? item(page, index)->dx() : 0;
}

int PelorinConfigViewParam::getY(int page, int index) const {
    return isDefinedItem(page, index) ? item(page, index)->dy() : 0;
}

// Checks only the range, not whether the item is defined; null also stands for an index outside
// the page.
const std::vector<int>* PelorinConfigViewParam::getList(int page, int index) const {
    const PelorinSIContainer* target = item(page, index);
    return target != nullptr ? target->getList() : nullptr;
}

bool PelorinConfigViewParam::getRect(int page, int index, FCRect& out) const {
    const PelorinSIContainer* target = item(page, index);
    return target != nullptr && target->getRect(out);
}

const FCString& PelorinConfigViewParam::animeMenuName() const {
    // A static empty string, because the method returns a reference that must outlive the call.
    static const FCString none;
    return isMenuAnime() ? menuAnime_ : none;
}

const FCString& PelorinConfigViewParam::animeSubMenuName() const {
    static const FCString none;
    return isSubMenuAnime() ? subMenuAnime_ : none;
}

void PelorinConfigViewParam::createMenuLayers(scobjLayerViewport& view) {
    configLoad(view, lidMenuBg_, menuBg_, menuBg_.dx(), menuBg_.dy(), kConfigHidden);
    // The menu picture is placed from the background's corner: a background at 100, 50 and a menu
    // at 20, 10 load it at 120, 60.
    configLoad(view, lidMenu_, menu_, menuBg_.dx() + menu_.dx(), menuBg_.dy() + menu_.dy(), kConfigHidden);
}

void PelorinConfigViewParam::createSubMenuLayers(scobjLayerViewport& view, int page) {
    configLoad(view, lidMainBg_, subMenuBg_, subMenuBg_.dx(), subMenuBg_.dy(), kConfigHidden);
    // The shared background is loaded even for an invalid page; only the page's own picture is
    // left out.
    if (!isValidPage(page)) return;
    const PelorinSIContainer& picture = pages_[static_cast<std::size_t>(page)];
    configLoad(view, lidMain_, picture, subMenuBg_.dx() + picture.dx(), subMenuBg_.dy() + picture.dy(),
               kConfigHidden);
}

void PelorinConfigViewParam::createMenuItems(FCLayerViewport& viewport,
                                             std::vector<std::unique_ptr<FCLayerSelectItem>>& buttons,
                                             std::unique_ptr<FCLayerSelectItem>& exit, int firstId, int exitId) {
    // Destroys the widgets of an earlier call before new ones are made under the same ids.
    buttons.clear();
    for (int p = 0; p < pageCount_; ++p) {
        auto button = std::make_unique<FCLSIPanel2>();
        if (strip_.fname().isEmpty() || !button->loadImage(strip_.fname().getText(), 0, kConfigNoKey)) {
            // A null entry holds the place of a button that could not be loaded, so that
            // buttons[p] still belongs to page p. Callers must expect null here.
            buttons.push_back(nullptr);
            continue;
        }
        // With the strip at x 10 and a step of 100, button 2 sits at x 210 under the id firstId +
        // 2. The id follows the page even when an earlier button failed.
        if (viewport.getHwnd() != nullptr)
            viewport.setSelectItem(lidMenuBg_, firstId + p, button.get(), strip_.dx() + p * stepX_,
                                   strip_.dy() + p * stepY_, 0);
        buttons.push_back(std::move(button));
    }
    // Emptied before the attempt, so a missing or unreadable picture leaves null and not the
    // previous exit button.
    exit.reset();
    auto panel = std::make_unique<FCLSIPanel2>();
    if (exit_.fname().isEmpty() || !panel->loadImage(exit_.fname().getText(), 0, kConfigNoKey)) return;
    exit = configAttach(viewport, std::move(panel), lidMenuBg_, exitId, exit_);
}

std::unique_ptr<FCLayerSelectItem> PelorinConfigViewParam::createTogglePanel(FCLayerViewport& viewport, int page,
                                                                             int index, int layer, int id) {
    if (!isDefinedItem(page, index)) return nullptr;
    const PelorinSIContainer& definition = *item(page, index);
    auto toggle = std::make_unique<FCLSITogglePanel>();
    // A failed load returns before configAttach(), so the viewport never sees a half-made widget;
    // the other widget methods keep the same order.
    if (!toggle->loadImage(definition.fname().getText(), kConfigNoKey)) return nullptr;
    return configAttach(viewport, std::move(toggle), layer, id, definition);
}

std::unique_ptr<FCLayerSelectItem> PelorinConfigViewParam::createCheckBox(FCLayerViewport& viewport, int page,
                                                                          int index, int layer, int id,
                                                                          bool checked) {
    if (!isDefinedItem(page, index)) return nullptr;
    const PelorinSIContainer& definition = *item(page, index);
    auto check = std::make_unique<FCLSICheck>();
    if (!check->create(definition.fname().getText(), kConfigNoKey, checked ? 1 : 0)) return nullptr;
    return configAttach(viewport, std::move(check), layer, id, definition);
}

std::unique_ptr<FCLayerSelectItem> PelorinConfigViewParam::createPanel(FCLayerViewport& viewport, int page, int index,
                                                                       int layer, int id) {
    if (!isDefinedItem(page, index)) return nullptr;
    const PelorinSIContainer& definition = *item(page, index);
    // Unlike the toggle and the check box, a panel is looked up on disk before any widget is made.
    if (definition.fname().isEmpty() || !FCFileUty::exists(definition.fname().getText())) return nullptr;
    auto panel = std::make_unique<FCLSIPanel2>();
    if (!panel->loadImage(definition.fname().getText(), 0, kConfigNoKey)) return nullptr;
    return configAttach(viewport, std::move(panel), layer, id, definition);
}

std::unique_ptr<FCLayerSelectItem> PelorinConfigViewParam::createSlider(FCLayerViewport& viewport, int page, int index,
                                                                        int layer, int id, int value) {
    if (!isDefinedItem(page, index)) return nullptr;
    const PelorinSIContainer& definition = *item(page, index);
    const std::vector<int>* list = definition.getList();
    // A list shorter than the eleven slider values would be read past its end below. Longer lists
    // are accepted and the extra entries ignored.
    if (list == nullptr || list->size() < kSliderValues) return nullptr;
    const std::vector<int>& v = *list;
    // A definition may run downwards, with min above max, but std::clamp needs its bounds in
    // order. For min 100 and max 0 a value of 120 becomes 100, while the slider itself still gets
    // 100 and 0 as defined.
    const int low = std::min(v[kMin], v[kMax]);
    const int high = std::max(v[kMin], v[kMax]);
    auto slider = std::make_unique<FCLSIHSlider3>();
    if (!slider->create(v[kWidth], v[kHeight], std::clamp(value, low, high), v[kMin], v[kMax], v[kT1], v[kT2], v[kT3],
                        v[kT4], definition.trimName().getText(), kConfigKnobFrames, v[kK1], v[kK2]))
        return nullptr;
    slider->setPageStep(v[kStep]);
    std::unique_ptr<FCLayerSelectItem> attached = configAttach(viewport, std::move(slider), layer, id, definition);
    // The slider was moved into the attached pointer, so it is reached through that one; the cast
    // holds because the object was made as FCLSIHSlider3 above.
    static_cast<FCLSIHSlider3&>(*attached).background(definition.fname().getText(), kConfigNoKey);
    return attached;
}
