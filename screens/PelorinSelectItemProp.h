// PelorinSelectItemProp: the definition of one select item of a select
// view, read from the layout keys "layer.N.item.M.*": the create record
// (its form gives the widget kind), the action record, the pictures and
// popups tied to the item (RelateParam) and its event sounds.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/FCString.h"
#include "system/PelorinAction.h"

class UxZpw;

class PelorinSelectItemProp {
public:
    // The widget kinds of the create forms.
    static constexpr int kNone = 0;
    static constexpr int kPanel = 1;
    static constexpr int kConditionPanel = 0xC003;
    static constexpr int kCheck = 0xC008;
    static constexpr int kSlider = 0xC00C;
    static constexpr int kSliderFlagged = 0xC00F;
    static constexpr int kLevelPanel = 0xC010;
    // Item flags: bits 28-31 the value source (the binding kind), bits 16-17
    // the reference kind of the value index.
    static constexpr int kBindingShift = 28;
    static constexpr int kReferenceShift = 16;

    // One picture or popup tied to the item: kind -1 a picture drawn while
    // its condition holds, 0 a popup, 1 a two-part picture, 2 a picture of
    // several parts; -2 empty.
    class RelateParam {
    public:
        // Flags: the drawing variant, the target layer used, the second
        // position used.
        static constexpr std::uint32_t kVariant = 0x02;
        static constexpr std::uint32_t kUseLayer = 0x40;
        static constexpr std::uint32_t kUsePop = 0x80;

        // Cleared, then (unless kind is -2) the values stored; count pairs
        // copied when pairs is given.
        void set(int kind, int targetLid, int x, int y, std::uint32_t flags, const char* imageFile, int value1,
                 int value2, int count, const std::pair<int, int>* pairs, int popX, int popY, const char* condition);

        int kind = -2;
        int targetLid = 0;
        int x = 0;
        int y = 0;
        FCString imageFile;
        int value1 = 0;
        int value2 = 0;
        int count = 0;
        std::vector<std::pair<int, int>> pairs;
        int popX = 0;
        int popY = 0;
        std::uint32_t flags = 0;
        FCString condition;
    };

    // An event's sound: the word (channel in the low 16 bits, volume in the
    // high 16) and the file (empty: the channel's loaded sound).
    struct EventSound {
        std::int32_t word = 0;
        FCString file;
    };

    PelorinSelectItemProp() = default;
    PelorinSelectItemProp(const PelorinSelectItemProp&) = delete;
    PelorinSelectItemProp& operator=(const PelorinSelectItemProp&) = delete;

    // Every field back to its initial value, the action included.
    void reset();
    // The item's keys of layer N, item M: the create and action records
    // (both needed, else the item stays empty), the popup, the related
    // pictures, the sounds. Returns the role result (0 to 4).
    int create(int layer, int item, const UxZpw& file);
    // Reset, then the two texts parsed; returns the role result.
    int parse(int layer, const FCString& createText, const FCString& actionText);
    bool hasPopup() const;
    // The value source (bits 28-31 of the item flags) and the reference
    // kind of the value index (bits 16-17).
    int bindingKind() const { return static_cast<int>(itemFlags >> kBindingShift); }
    int referenceKind() const { return static_cast<int>((itemFlags >> kReferenceShift) & 0x3); }

    int kindCode = kNone;
    int layer = -2;
    int id = -1;
    int x = 0;
    int y = 0;
    int sliderWidth = 0;
    int sliderHeight = 0;
    FCString showCondition;
    FCString disableCondition;
    FCString image;
    int imageParam = -2;
    int stateCount = 0;
    int initialValue = 0;
    FCString valueExpression;
    int valueRegister = -1;
    int maxValue = 0;
    int value = 0;
    int minValue = 0;
    int sliderParams[4] = {};
    FCString sliderText;
    int sliderValues[3] = {0, 0, -2};
    int sliderExtraValue = 0;
    int focusSound = -1;
    int messageLid = -2;
    FCString messageText;
    std::uint32_t itemFlags = 0;
    FCString billboardImage;
    int billboardCount = 0;
    int billboardParams[5] = {-2, 0, 0, -1, 0};
    FCString extraText1;
    FCString extraText2;
    int extraValue = -1;
    PelorinAction action;
    int moveCallback = 0;
    FCString moveCallbackText;
    // The event-sound table, in ascending event order.
    std::map<int, EventSound> sounds;
    std::vector<std::unique_ptr<RelateParam>> relations;

private:
    void parseButton(int form, const std::vector<FCString>& v);
    // The slider's values; answers the position of its message text.
    std::size_t parseSlider(int form, const std::vector<FCString>& v);
    void readPopup(int layerNumber, int item, const UxZpw& file);
    void readRelations(int layerNumber, int item, const UxZpw& file);
    void readSounds(int layerNumber, int item, const UxZpw& file);
};
