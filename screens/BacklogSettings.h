// BacklogSettings: what a backlog layout (preset "backlog") gives its
// screen: the layers and buttons, the message and name text areas with
// their fonts and section colours, the sections of the characters, the
// scroll bar, the voice buttons (BacklogSelectEntry), the blocks of a page
// (message/'s BacklogBlock) and the data entries (BacklogDataEntry).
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

    BacklogSettings();
    BacklogSettings(const BacklogSettings&) = delete;
    BacklogSettings& operator=(const BacklogSettings&) = delete;
    ~BacklogSettings();

    // The fonts and the arrays freed, the numbers back to their first
    // values; the layers, the load button, the texts, the clips and the
    // scroll bar's values other than its extras stay as they are.
    void clear();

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
};
