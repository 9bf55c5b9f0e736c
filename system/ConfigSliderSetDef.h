// The records the configuration screen's script definition is read into,
// a run of its comma-separated fields each: ConfigPictureDef (a picture
// item: file, place and an extra value), ConfigSliderDef (a slider: two
// values, its bar picture and place, its knob picture and nine values)
// and ConfigSliderSetDef (a slider with a decrease and an increase button
// and, optionally, a list button with its entries). Each record turns
// itself into items of the built-in configuration layout
// (SystemServices::ConfigView).
#pragma once

#include "foundation/FCString.h"
#include "system/SystemServices.h"

class ConfigPictureDef {
public:
    // The optional form (the list button): nothing read when f[k] is
    // empty or "-1"; else file, x, y and, with withExtra, the extra value
    // from f[k + 3] (else 0).
    void readOptional(const FCString* f, int k, bool withExtra);
    // The plain form (the two buttons): file f[k]; a file field that reads
    // -1 leaves the item empty (file, place and extra cleared).
    void readPlain(const FCString* f, int k, bool withExtra);
    bool exists() const { return !file.isEmpty(); }
    // Item (page, index) of the kind with file, place and extra value;
    // nothing when the item does not exist.
    void addTo(SystemServices::ConfigView& view, int page, int index, int kind) const;

    FCString file;
    int x = 0;
    int y = 0;
    int extra = 0;
};

class ConfigSliderDef {
public:
    static constexpr int kValues = 9;
    // 15 fields: a, b, bar picture, x, y, knob picture, the nine values.
    static constexpr int kFields = 15;

    void read(const FCString* f, int k);
    bool exists() const { return !bar.isEmpty(); }
    // A slider item (kind 4) with the bar picture at (x, y), its slider
    // prepared with a, b, the knob and the nine values; nothing when the
    // slider does not exist.
    void addTo(SystemServices::ConfigView& view, int page, int index) const;

    int a = 0;
    int b = 0;
    FCString bar;
    int x = 0;
    int y = 0;
    FCString knob;
    int values[kValues] = {0, 0, 0, 0, 0, -1, 0, 0, 1};
};

class ConfigSliderSetDef {
public:
    // The fields of one set: k to k + 28.
    static constexpr int kFields = 29;
    // The separator of the list entries text.
    static constexpr char kListSeparator = '.';

    // A first field of -1 leaves the set not valid and reads nothing more.
    void read(const FCString* f, int k);
    bool isValid() const { return valid; }
    bool hasList() const { return listExtra >= 0; }
    // The slider at index, the decrease button at index + 1, the increase
    // button at index + 2 and, with a list, the list on index + 2, the
    // list button at index + 3 and its entries on it; nothing for a set
    // that is not valid.
    void addTo(SystemServices::ConfigView& view, int page, int index) const;

    ConfigPictureDef listButton;
    ConfigPictureDef decrease;
    ConfigPictureDef increase;
    ConfigSliderDef slider;
    int listValues[2] = {0, 0};
    int buttonsExtra = 0;
    int listExtra = 0;
    FCString listText;
    bool valid = false;
};
