// The built-in save and load screens' layouts as the script defines them.
#include "foundation/FCMessageTable.h"
#include "system/PelorinSystem.h"

namespace {

// Turns the script's comma-separated text into the definition of the save or load screen and hands
// it to that screen's view. The fields carry no names, so the order of the reads in defSaveView is
// the format itself, and moving one read shifts all those after it. The 48 fields are 2 counts, 5
// layers, 4 pictures of 3, 11 numbers, 3 button sets of 5 and the exit picture's 3.
constexpr int kSaveDefinitionFields = 48;
// The load screen's page override: page, x, y.
constexpr int kPageOverrideFields = 3;
// Counted from 0, so this is the 49th field, which exists only when variant is above 0.
constexpr int kSaveDefinitionFontField = 48;
// The list's font without a font field: the message table's face, its
// character set and pitch, and these.
constexpr int kSaveDefinitionFaceText = 1;
constexpr int kSaveDefinitionCharsetNumber = 0;
constexpr int kSaveDefinitionPitchNumber = 1;
constexpr int kSaveDefinitionWeight = 400;
constexpr int kSaveDefinitionSize = 16;
constexpr int kSaveDefinitionLinePitch = 20;
constexpr pf::DWORD kSaveDefinitionNoWrap = 0x100;
constexpr pf::DWORD kSaveDefinitionTextColour = 0xFFFFFF;

// The fields from the cursor on, read in order.
class SaveDefinitionFields {
public:
    explicit SaveDefinitionFields(FCString* fields) : fields_(fields) {}
    // Each call moves the cursor on and checks no bound, so the reads must not outnumber the
    // array's fields.
    const FCString& text() { return fields_[next_++]; }
    int number() { return text().toInt(); }
    void picture(SystemServices::SaveDataPicture& out) {
        // Separate statements keep the reads in text order; as arguments of one call their order
        // would not be fixed.
        out.name = text();
        out.x = number();
        out.y = number();
    }
    void buttons(SystemServices::SaveDataButtons& out) {
        out.name = text();
        out.dx = number();
        out.dy = number();
        out.ax = number();
        out.ay = number();
    }

private:
    FCString* fields_;
    int next_ = 0;
};

}  // namespace

void PelorinSystem::defSave(const char* text, int variant) { defSaveView(false, text, variant); }

void PelorinSystem::defLoad(const char* text, int variant) { defSaveView(true, text, variant); }

void PelorinSystem::defSaveView(bool load, const char* text, int variant) {
    SystemServices::SaveDataView* view = saveDataView(load);
    if (view == nullptr) return;
    FCString fields[kSaveDefinitionFields + 1];
    const bool withFont = variant > 0;
    splitParam(FCString(text != nullptr ? text : ""), fields, withFont ? kSaveDefinitionFields + 1 : kSaveDefinitionFields,
               ",", withFont);
    SaveDefinitionFields f(fields);
    SystemServices::SaveDataDefinition d;
    d.pages = f.number();
    d.items = f.number();
    // The script's layer numbers are translated by cmdLid2lid, as an answer's layer is in
    // execSIQuestion.
    for (int* lid : {&d.lidBg, &d.lidMemo, &d.lidStr, &d.lidPage, &d.lidMark}) *lid = cmdLid2lid(f.number());
    f.picture(d.bg);
    f.picture(d.page);
    f.picture(d.memo);
    f.picture(d.mark);
    for (int* value : {&d.itemX, &d.itemY, &d.itemWidth, &d.itemHeight, &d.memoLimit, &d.memoX, &d.memoY,
                       &d.memoWidth, &d.memoHeight, &d.memoAx, &d.memoAy})
        *value = f.number();
    f.buttons(d.itemButtons);
    f.buttons(d.pageButtons);
    f.buttons(d.memoButtons);
    f.picture(d.exit);
    // The font is read by its fixed index and not through the cursor, which has passed all 48
    // fields by now.
    if (withFont) {
        d.font.parse(fields[kSaveDefinitionFontField].getText());
    } else {
        const FCString face = FCMessageTable::get(kSaveDefinitionFaceText, 0);
        d.font.init(face.getText(), kSaveDefinitionWeight, kSaveDefinitionSize, kSaveDefinitionLinePitch,
                    FCMessageTable::getNumber(kSaveDefinitionPitchNumber),
                    FCMessageTable::getNumber(kSaveDefinitionCharsetNumber), kSaveDefinitionNoWrap,
                    kSaveDefinitionTextColour, 0);
    }
    view->define(d);
}

// Applies to the load view alone and does nothing without one; a null text is split as an empty
// one.
void PelorinSystem::defLoadPageOverride(const char* text) {
    SystemServices::SaveDataView* view = saveDataView(true);
    if (view == nullptr) return;
    FCString fields[kPageOverrideFields];
    splitParam(FCString(text != nullptr ? text : ""), fields, kPageOverrideFields, ",", false);
    view->setSIPagePos(fields[0].toInt(), fields[1].toInt(), fields[2].toInt());
}
