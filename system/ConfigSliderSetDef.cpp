/*
 * Reads runs of script fields into picture, slider and slider-set records, then replays them as
 * prepareItem, prepareSlider and appendList calls on the layout view. The set passes each part its
 * own offset from k, and no length is checked, so the caller must supply the whole run. A part
 * without a picture file adds no item, which lets a set be drawn with pieces left out.
 */
#include "system/ConfigSliderSetDef.h"

#include <string>

namespace {

// A field whose number is -1 stands for "none".
constexpr int kConfigNone = -1;

int configInt(const FCString* f, int k) { return f[k].toInt(); }

}  // namespace

void ConfigPictureDef::readOptional(const FCString* f, int k, bool withExtra) {
    // Returning here leaves the members as they were, whereas readPlain clears them.
    if (f[k].isEmpty() || f[k] == "-1") return;
    file = f[k];
    x = configInt(f, k + 1);
    y = configInt(f, k + 2);
    extra = withExtra ? configInt(f, k + 3) : 0;
}

void ConfigPictureDef::readPlain(const FCString* f, int k, bool withExtra) {
    file = f[k];
    // The test is on the field's number, and the text is already stored by then, so file has to be
    // emptied again for exists() to be false.
    if (configInt(f, k) == kConfigNone) {
        file = "";
        x = 0;
        y = 0;
        extra = 0;
        return;
    }
    x = configInt(f, k + 1);
    y = configInt(f, k + 2);
    extra = withExtra ? configInt(f, k + 3) : 0;
}

void ConfigPictureDef::addTo(SystemServices::ConfigView& view, int page, int index, int kind) const {
    if (!exists()) return;
    view.prepareItem(page, index, kind, file.getText(), x, y, extra);
}

void ConfigSliderDef::read(const FCString* f, int k) {
    a = configInt(f, k);
    b = configInt(f, k + 1);
    bar = f[k + 2];
    x = configInt(f, k + 3);
    y = configInt(f, k + 4);
    knob = f[k + 5];
    for (int i = 0; i < kValues; ++i) values[i] = configInt(f, k + 6 + i);
}

void ConfigSliderDef::addTo(SystemServices::ConfigView& view, int page, int index) const {
    if (!exists()) return;
    view.prepareItem(page, index, SystemServices::ConfigView::kSlider, bar.getText(), x, y, 0);
    view.prepareSlider(page, index, a, b, knob.getText(), values[0], values[1], values[2], values[3], values[4],
                       values[5], values[6], values[7], values[8]);
}

void ConfigSliderSetDef::read(const FCString* f, int k) {
    if (configInt(f, k) == kConfigNone) {
        valid = false;
        return;
    }
    // The parts lie end to end: decrease at k to k + 2, increase at k + 3 to k + 5, the slider's
    // 15 fields at k + 6 to k + 20, and the list button from k + 21.
    decrease.readPlain(f, k, false);
    increase.readPlain(f, k + 3, false);
    slider.read(f, k + 6);
    listButton.readOptional(f, k + 21, false);
    buttonsExtra = configInt(f, k + 24);
    listExtra = configInt(f, k + 25);
    // A negative extra means no list: hasList() turns false and the last three fields are not
    // read.
    if (listExtra >= 0) {
        listValues[0] = configInt(f, k + 26);
        listValues[1] = configInt(f, k + 27);
        listText = configInt(f, k + 28) == kConfigNone ? FCString() : f[k + 28];
    } else {
        listValues[0] = 0;
        listValues[1] = 0;
        listText = "";
    }
    valid = true;
}

void ConfigSliderSetDef::addTo(SystemServices::ConfigView& view, int page, int index) const {
    if (!valid) return;
    using View = SystemServices::ConfigView;
    slider.addTo(view, page, index);
    // The extra value is set on a copy because addTo is const and must leave the record as read.
    ConfigPictureDef button = decrease;
    button.extra = buttonsExtra;
    button.addTo(view, page, index + 1, View::kCheck);
    increase.addTo(view, page, index + 2, View::kCheck);
    if (!hasList()) return;
    view.appendList(page, index + 2, listValues[0]);
    view.appendList(page, index + 2, listValues[1]);
    button = listButton;
    button.extra = listExtra;
    button.addTo(view, page, index + 3, View::kPanel);
    const std::string text = listText.getText();
    std::size_t from = 0;
    // Empty pieces are skipped: "10..20" appends 10 and 20. After the last piece, from is one past
    // the size, which ends the loop.
    while (from < text.size()) {
        std::size_t to = text.find(kListSeparator, from);
        if (to == std::string::npos) to = text.size();
        if (to > from) view.appendList(page, index + 3, FCString(text.substr(from, to - from).c_str()).toInt());
        from = to + 1;
    }
}
