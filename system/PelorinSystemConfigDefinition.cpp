// The built-in configuration screen's layout: its defaults and the
// script's definition (DEFCONFIG), whose five ";" sections (the menu, then
// pages 0 to 3) hold comma-separated records of toggles, sliders, panels
// and voice groups.
#include <algorithm>
#include <string>
#include <vector>

#include "system/ConfigSliderSetDef.h"
#include "system/PelorinSystem.h"

namespace {

using View = SystemServices::ConfigView;

// ---- The defaults ----
constexpr int kDefaultMainBg = 186;
constexpr int kDefaultMain = 187;
constexpr int kDefaultMenuBg = 188;
constexpr int kDefaultMenu = 189;
constexpr int kDefaultPages = 3;
constexpr const char* kDefaultMenuBgFile = "res\\g\\sy\\04\\04_001.gyu";
constexpr const char* kDefaultMenuFile = "res\\g\\sy\\04\\04_020.gyu";
constexpr const char* kDefaultStripFile = "res\\g\\sy\\04\\04_002.gyu";
constexpr const char* kDefaultSubMenuFile = "res\\g\\sy\\04\\04_003.gyu";
// One file for each of the kDefaultPages pages. defConfig indexes this array up to that count, so
// the two must grow together.
constexpr const char* kDefaultPageFiles[] = {"res\\g\\sy\\04\\04_021.gyu", "res\\g\\sy\\04\\04_024.gyu",
                                             "res\\g\\sy\\04\\04_025.gyu"};
constexpr const char* kDefaultGroupToggle = "res\\g\\sy\\04\\04_004.gyu";
constexpr const char* kDefaultFlagToggle = "res\\g\\sy\\04\\04_008.gyu";
constexpr const char* kDefaultPage1Toggle = "res\\g\\sy\\04\\04_007.gyu";
constexpr const char* kDefaultTestCheck = "res\\g\\sy\\04\\04_006.gyu";
constexpr const char* kDefaultSwitchCheck = "res\\g\\sy\\04\\04_005.gyu";
constexpr const char* kDefaultSliderFile = "res\\g\\sy\\04\\04_023.gyu";
constexpr const char* kDefaultKnobFile = "res\\g\\sy\\04\\04_022.gyu";
// Every default slider: its size, track ends and knob values.
constexpr int kDefaultSliderWidth = 200;
constexpr int kDefaultSliderHeight = 12;
constexpr int kDefaultTrack[4] = {0, 0, 200, 0};
constexpr int kDefaultKnob[2] = {4, -1};

// Prepares the item first and then its slider data under the same page and index. Only the place,
// the range and the step differ between default sliders.
void defaultSlider(View& view, int page, int index, int x, int y, int min, int max, int step) {
    view.prepareItem(page, index, View::kSlider, kDefaultSliderFile, x, y, 0);
    view.prepareSlider(page, index, kDefaultSliderWidth, kDefaultSliderHeight, kDefaultKnobFile, kDefaultTrack[0],
                       kDefaultTrack[1], kDefaultTrack[2], kDefaultTrack[3], kDefaultKnob[0], kDefaultKnob[1], min,
                       max, step);
}

// ---- The script's definition ----
constexpr int kSections = 5;
// These counts size the field vectors, so each must cover the highest index that defConfig reads;
// the menu's last is 21.
constexpr int kMenuFields = 22;
// 3 picture fields, 9 toggles of 3, 6 toggles of 4 and 6 sliders of 15: 3 + 27 + 24 + 90 = 144.
// The full-screen form adds one more toggle of 3.
constexpr int kPage0Fields = 144;
constexpr int kPage0FullScreenFields = 147;
// 3 picture fields, 3 toggles of 3 and 2 sliders of 15 make 42. The panel form adds the count and
// the record text.
constexpr int kPage1Fields = 42;
constexpr int kPage1PanelFields = 44;
// 3 picture fields leave 435 for the 15 voice groups, 29 each.
constexpr int kPage2Fields = 438;
// 3 picture fields, one toggle of 3 and 2 sliders of 15.
constexpr int kPage3Fields = 36;
constexpr int kPictureFields = 3;
constexpr int kVoiceGroups = 15;
// A page-1 panel record: "#"-separated, records "$"-separated.
constexpr int kPanelFields = 11;
// Items 0 to 4 of page 1 are taken by its two sliders and three toggles.
constexpr int kPage1FirstPanel = 5;

// A section's fields (missing ones empty).
std::vector<FCString> defFields(const FCString& section, int count) {
    // Sized before the split, so a short section still leaves every index below count valid to
    // read.
    std::vector<FCString> fields(static_cast<std::size_t>(count));
    PelorinSystem::splitParam(section, fields.data(), count, ",", false);
    return fields;
}

// The page's picture from fields 0 to 2.
void defPage(View& view, int page, const std::vector<FCString>& f) {
    view.preparePage(page, f[0].getText(), f[1].toInt(), f[2].toInt());
}

// A toggle record (3 fields, 4 with the action) as a kind-2 item.
void defToggle(View& view, int page, int index, const std::vector<FCString>& f, int k, bool withAction) {
    // k is the record's first field. Callers step it by 3 without the action and by 4 with it, so
    // the flag and the stride must change together.
    ConfigPictureDef toggle;
    toggle.readOptional(f.data(), k, withAction);
    toggle.addTo(view, page, index, View::kToggle);
}

// A slider record (15 fields).
void defSlider(View& view, int page, int index, const std::vector<FCString>& f, int k) {
    ConfigSliderDef slider;
    slider.read(f.data(), k);
    slider.addTo(view, page, index);
}

// The "$"-separated records in the text: none in an empty text.
int defRecordsPresent(const FCString& records) {
    if (records.isEmpty()) return 0;
    // One more record than there are separators: "a$b" counts 2. A trailing "$" counts an empty
    // record, which defPanels then skips.
    int count = 1;
    for (const char* p = records.getText(); *p != '\0'; ++p)
        if (*p == '$') ++count;
    return count;
}

// Page 1's extra panels from item 5 on: the count and its records. Only
// the records present are read, whatever count the field names.
void defPanels(View& view, const FCString& countField, const FCString& records) {
    // A count of 8 with two records gives 2. A negative count passes through min, so the vector
    // size is held at 0 and the loop does not run.
    const int count = std::min(countField.toInt(), defRecordsPresent(records));
    std::vector<FCString> panels(static_cast<std::size_t>(count > 0 ? count : 0));
    if (count > 0) PelorinSystem::splitParam(records, panels.data(), count, "$", false);
    for (int n = 0; n < count; ++n) {
        FCString f[kPanelFields];
        PelorinSystem::splitParam(panels[static_cast<std::size_t>(n)], f, kPanelFields, "#", false);
        // A skipped record still uses up its number, so later panels keep their items: the third
        // record is item 7 even when the second is blank.
        if (f[1].isEmpty() || f[1] == "-1") continue;
        // Fields 9 and 10 (a count and a value list) are read and not used.
        view.prepareItem(1, kPage1FirstPanel + n, View::kPanel, f[1].getText(), f[2].toInt(), f[3].toInt(),
                         f[4].toInt(), f[5].toInt(), f[6].toInt(), f[7].toInt(), f[8].toInt());
    }
}

}  // namespace

SystemServices::ConfigView* PelorinSystem::configView() {
    // Made on first use and owned by screens_; callers get a bare pointer, which a later defConfig
    // with a text makes stale. They also test it for null.
    if (screens_.configView == nullptr) screens_.configView = SystemServices::makeConfigView();
    return screens_.configView.get();
}

// Fills the view at hand, or a new one if there is none, and leaves the stored definition text and
// variant untouched.
void PelorinSystem::defConfig() {
    View* view = configView();
    if (view == nullptr) return;
    view->create(kDefaultMainBg, kDefaultMain, kDefaultMenuBg, kDefaultMenu);
    view->createMenu(kDefaultPages, kDefaultMenuBgFile, 661, 6, kDefaultMenuFile, 6, 58);
    view->prepareMenu(0, kDefaultStripFile, 6, 56, 0, 20);
    view->prepareMenu(1, kDefaultStripFile, 6, 536, 0, 0);
    view->createSubMenu(kDefaultSubMenuFile, 0, 5);
    for (int page = 0; page < kDefaultPages; ++page) view->preparePage(page, kDefaultPageFiles[page], 29, 45);
    for (int k = 0; k < 3; ++k) {
        // Three groups of three toggles fill items 0 to 8. For k = 1, j = 2 that is item 5 at y =
        // 94 + 100 + 40 = 234.
        for (int j = 0; j < 3; ++j)
            view->prepareItem(0, 3 * k + j, View::kToggle, kDefaultGroupToggle, 38, 94 + 100 * k + 20 * j, -1);
        // Two sliders for each group, items 17 to 22. For k = 2 they are items 21 and 22 at y =
        // 224 and 244.
        defaultSlider(*view, 0, 17 + 2 * k, 402, 64 + 80 * k, 0, 400, 50);
        defaultSlider(*view, 0, 18 + 2 * k, 402, 84 + 80 * k, 0, 400, 50);
    }
    view->prepareItem(0, 9, View::kToggle, kDefaultFlagToggle, 38, 394, 0);
    view->prepareItem(0, 10, View::kToggle, kDefaultFlagToggle, 38, 414, 2);
    defaultSlider(*view, 1, 0, 187, 44, 500, 2900, 100);
    defaultSlider(*view, 1, 1, 187, 64, 0, 60, 10);
    for (int j = 0; j < 3; ++j) view->prepareItem(1, 2 + j, View::kToggle, kDefaultPage1Toggle, 38, 215 + 20 * j, -1);
    constexpr int kTestActions[3] = {1, 3, 21};
    // Each group takes a stride of four items, of which three are set here: a slider and two
    // checks. Group 2 has items 8, 9 and 10. The scripted page 2 uses the same stride.
    for (int g = 0; g < 3; ++g) {
        defaultSlider(*view, 2, 4 * g, 112, 55 + 30 * g, 0, 256, 16);
        view->prepareItem(2, 4 * g + 1, View::kCheck, kDefaultTestCheck, 18, 53 + 30 * g, kTestActions[g]);
        view->prepareItem(2, 4 * g + 2, View::kCheck, kDefaultSwitchCheck, 121, 100 + 30 * g, -1);
    }
}

void PelorinSystem::defConfig(const char* text, int variant) {
    // The text is kept with its variant, and the split below reads this stored copy. A null text
    // counts as empty and still replaces the former layout, with every field read as empty.
    screens_.configDefinition.text = text != nullptr ? text : "";
    screens_.configDefinition.variant = variant;
    // A definition replaces the former one whole: an item it leaves out
    // is not defined, whatever the defaults or an earlier text held.
    screens_.configView = SystemServices::makeConfigView();
    View* view = configView();
    if (view == nullptr) return;
    FCString sections[kSections];
    splitParam(screens_.configDefinition.text, sections, kSections, ";", false);

    const std::vector<FCString> menu = defFields(sections[0], kMenuFields);
    // The four ids go through cmdLid2lid here, whereas the default layout hands its own ids over
    // directly.
    view->create(cmdLid2lid(menu[0].toInt()), cmdLid2lid(menu[1].toInt()), cmdLid2lid(menu[2].toInt()),
                 cmdLid2lid(menu[3].toInt()));
    view->createMenu(menu[4].toInt(), menu[5].getText(), menu[6].toInt(), menu[7].toInt(), menu[8].getText(),
                     menu[9].toInt(), menu[10].toInt());
    view->prepareMenu(0, menu[11].getText(), menu[12].toInt(), menu[13].toInt(), menu[14].toInt(), menu[15].toInt());
    // The second strip has only three fields in the text, so its last two arguments are fixed at 0
    // and field 19 already belongs to the submenu.
    view->prepareMenu(1, menu[16].getText(), menu[17].toInt(), menu[18].toInt(), 0, 0);
    view->createSubMenu(menu[19].getText(), menu[20].toInt(), menu[21].toInt());

    // Variants build on each other: 1 adds the full-screen toggle, and 2 and above add the panels
    // of page 1 as well.
    const bool fullScreen = variant >= 1;
    const std::vector<FCString> page0 = defFields(sections[1], fullScreen ? kPage0FullScreenFields : kPage0Fields);
    defPage(*view, 0, page0);
    // Items 0 to 8 read fields 3 to 29; the next loop goes on at 30.
    for (int i = 0; i < 9; ++i) defToggle(*view, 0, i, page0, kPictureFields + 3 * i, false);
    // Items 9 to 14, four fields each, end at field 53.
    for (int i = 0; i < 6; ++i) defToggle(*view, 0, 9 + i, page0, 30 + 4 * i, true);
    // Items 17 to 22, as in the default layout. The last slider starts at 54 + 75 = 129 and ends
    // at 143, just before the full-screen toggle's fields.
    for (int i = 0; i < 6; ++i) defSlider(*view, 0, 17 + i, page0, 54 + ConfigSliderDef::kFields * i);
    if (fullScreen) defToggle(*view, 0, 23, page0, kPage0Fields, false);

    const bool panels = variant >= 2;
    const std::vector<FCString> page1 = defFields(sections[2], panels ? kPage1PanelFields : kPage1Fields);
    defPage(*view, 1, page1);
    // The toggles come first in the text, in fields 3 to 11, but take items 2 to 4. The sliders
    // follow from field 12 and take items 0 and 1.
    for (int i = 0; i < 3; ++i) defToggle(*view, 1, 2 + i, page1, kPictureFields + 3 * i, false);
    for (int i = 0; i < 2; ++i) defSlider(*view, 1, i, page1, 12 + ConfigSliderDef::kFields * i);
    // The panel records sit in a single comma field, which is why they use "#" and "$" inside: a
    // comma there would end the field early.
    if (panels) defPanels(*view, page1[kPage1Fields], page1[kPage1Fields + 1]);

    const std::vector<FCString> page2 = defFields(sections[3], kPage2Fields);
    defPage(*view, 2, page2);
    // Group g starts at field 3 + 29 * g and item 4 * g, so the last one begins at field 409 and
    // item 56.
    for (int g = 0; g < kVoiceGroups; ++g) {
        ConfigSliderSetDef group;
        group.read(page2.data(), kPictureFields + ConfigSliderSetDef::kFields * g);
        group.addTo(*view, 2, 4 * g);
    }

    const std::vector<FCString> page3 = defFields(sections[4], kPage3Fields);
    defPage(*view, 3, page3);
    defToggle(*view, 3, 0, page3, kPictureFields, false);
    // Items 1 and 2 follow the toggle at item 0 and read fields 6 to 20 and 21 to 35.
    for (int i = 0; i < 2; ++i) defSlider(*view, 3, 1 + i, page3, 6 + ConfigSliderDef::kFields * i);

    // Called once all pages and items are prepared. It is reached only for a scripted definition,
    // not for the defaults.
    view->enableBeforeCb();
}
