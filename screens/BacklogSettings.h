// BacklogSettings: what a backlog layout (preset "backlog") gives its
// screen: the layers and buttons, the message and name text areas with
// their fonts and section colours, the sections of the characters, the
// scroll bar, the voice buttons (BacklogSelectEntry), the blocks of a page
// (message/'s BacklogBlock) and the data entries (BacklogDataEntry), with
// the pictures and points of a screen of data entries: all read from the
// layout's "backlog." keys.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/FontProperty.h"
#include "message/BacklogBlockDraw.h"

// One voice button: its id, position and picture.
struct BacklogSelectEntry {
    int id = 0;
    int x = 0;
    int y = 0;
    FCString imageFile;
};

// One data entry: three rectangles (written x, y, w, h) and two values.
struct BacklogDataEntry {
    std::array<FCRect, 3> rects;
    std::array<int, 2> values{};
};

class UxZpw;

class BacklogSettings {
public:
    static constexpr int kSections = 8;
    static constexpr int kSliderExtras = 6;
    // The layer of the background, and the default of the other layers.
    static constexpr int kDefaultLayer = 850;
    // An id or layer that no key gave.
    static constexpr int kUnset = -2;
    // The first voice button's id until the screen attaches its buttons.
    static constexpr int kFirstVoiceId = 10;
    // The most voice buttons, blocks or data entries a layout makes: each
    // is one select item of a layer, and a layer holds 255.
    static constexpr int kMostEntries = 255;
    // The kinds of backlog screen ("type"): voice buttons, blocks, data
    // entries.
    static constexpr int kTypeSelect = 0;
    static constexpr int kTypeBlocks = 1;
    static constexpr int kTypeData = 2;

    BacklogSettings();
    BacklogSettings(const BacklogSettings&) = delete;
    BacklogSettings& operator=(const BacklogSettings&) = delete;
    ~BacklogSettings();

    // The fonts and the arrays freed, the numbers back to their first
    // values; the layers, the load button, the texts, the clips, the
    // scroll bar's values other than its extras and the data entries'
    // pictures and points stay as they are.
    void clear();
    // The "backlog." keys of a layout of that type; every key left out
    // takes its default.
    void read(const UxZpw& file, int type);

    int layerBg = kDefaultLayer;
    int layerSelect = kDefaultLayer;
    int layerLoad = kDefaultLayer;
    int layerVoiceMark = kDefaultLayer;
    int idLoad = kUnset;
    int idClose = kUnset;
    int idLineUp = kUnset;
    int idLineDown = kUnset;
    int idPageUp = kUnset;
    int idPageDown = kUnset;
    // 6 before a layout is read; kUnset when its key is absent.
    int pageBreakCount = 6;
    int paLid = kUnset;
    FCString paName{"pa.backlog"};
    FCRect paClip{0, 0, 200, 64};
    int paRightIndent = 0;
    std::array<int, kSections> paSectionPalette;
    // Made on the first read of its keys.
    std::unique_ptr<FontProperty> paFont;
    FCString paKinsoku;
    int nameLid = kUnset;
    FCString nameName{"pa.backlog.name"};
    FCRect nameClip{0, 0, 200, 64};
    std::array<int, kSections> nameSectionPalette;
    std::unique_ptr<FontProperty> nameFont;
    FCString nameKinsoku;
    // Character number to section 0 .. 7.
    std::map<int, int> sectionOfCharacter;
    int sliderLayer = kUnset;
    int sliderId = kUnset;
    FCRect sliderRect;
    FCPoint sliderPoint1;
    FCPoint sliderPoint2;
    FCString sliderImage1;
    std::array<int, 3> sliderValues1{};
    FCString sliderImage2;
    int sliderValue2 = 0;
    std::array<int, kSliderExtras> sliderExtra;
    int selectCount = 0;
    int selectLayer = kUnset;
    int selectFirstId = kFirstVoiceId;
    std::vector<BacklogSelectEntry> selectEntries;
    std::vector<BacklogBlock> blocks;
    std::vector<BacklogDataEntry> dataEntries;
    // A screen of data entries: the voice pictures off, on and of the mark,
    // and where the background, the select items, the messages and the
    // load button go.
    FCString fnameOff;
    FCString fnameOn;
    FCString fnameVoiceMark;
    FCPoint pointBg;
    FCPoint pointSelect;
    FCPoint pointMessage;
    FCPoint pointLoad;

private:
    // One text area: its layer, name, clip, section colours, font (made
    // when there is none) and line-break characters, under the prefix.
    struct AreaKeys {
        int* lid;
        FCString* name;
        FCRect* clip;
        std::array<int, kSections>* palette;
        std::unique_ptr<FontProperty>* font;
        FCString* kinsoku;
    };
    static void readArea(const UxZpw& file, const char* prefix, const char* defaultName, const AreaKeys& area);
    void readIds(const UxZpw& file);
    void readSections(const UxZpw& file);
    void readSlider(const UxZpw& file);
    void readSelectEntries(const UxZpw& file);
    void readBlocks(const UxZpw& file);
    void readDataEntries(const UxZpw& file);
};
