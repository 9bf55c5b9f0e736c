/*
 * Turns a click on an item of a select view into changes of settings, flags, registers and the
 * other items of its group. An action first resolves p0 through clickedItem and does nothing
 * without a container that has a widget; after that the widget's state or value usually decides
 * what is stored. Action 057 goes further: it parses s0 into a GroupDefinition, updates the listed
 * items, writes the register, and only then runs the follow-ups that its flag word selects from
 * the rest of the text. The actions keep no state of their own, and row() hands out their
 * functions by id.
 */
#include "actions/SelectGroupActions.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "screens/PelorinSelectView.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"
#include "system/SelectItemManager.h"
#include "viewport/Easing.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using GroupItem = SystemServices::SelectItem;
// The answer of the actions here, except where 057 ends the view with kGroupSelected or passes on
// the answer of the page action.
constexpr int kGroupDone = PelorinSystem::kActionNothing;
// The view ends as a selection with the clicked item.
constexpr int kGroupSelected = 4103;
// 057's flag word, in the order the action reads it.
constexpr int kGroupSelect = 0x1;
constexpr int kGroupEnable = 0x2;
constexpr int kGroupStates = 0x10;
// Leaves the clicked item alone, both state and enabling, when its state already equals the one
// meant for the others.
constexpr int kGroupKeepEqual = 0x20;
constexpr int kGroupImage = 0x40;
// Read only together with kGroupCtrlSound: it adds "/" as a second separator for the sounds.
constexpr int kGroupSoundSubSeparator = 0x80;
// Independent of the bits from 0x10000 up: this action runs in addition to whichever of those was
// chosen.
constexpr int kGroupRun305 = 0x100;
// From here to kGroupActionText the bits are alternatives. runAfterGroup tests them in this order
// and acts on the first one set, so 0x10000 together with 0x20000 sets the sounds and leaves the
// screen mode alone.
constexpr int kGroupCtrlSound = 0x10000;
constexpr int kGroupScreenMode = 0x20000;
constexpr int kGroupSkipMode = 0x40000;
constexpr int kGroupVoiceTest = 0x80000;
constexpr int kGroupPage = 0x100000;
constexpr int kGroupEnd = 0x200000;
constexpr int kGroupActionText = 0x800000;
// Read only by the voice test: the number in the text is then the index of a string register that
// holds the character.
constexpr int kGroupCharacterInRegister = 0x1000000;
// The definition form that lists its items.
constexpr int kGroupListForm = -2;
// Run by the flag word: the page turn and the action of bit 0x100.
constexpr int kGroupPageAction = 99;
constexpr int kGroupRunAction = 305;
// The notice of a voice test for a muted character.
constexpr int kGroupMutedDialog = 6;
constexpr int kGroupMutedYes = 6;
constexpr int kGroupMutedNo = 7;
// Every voice channel.
constexpr int kGroupAllVoices = -3;
// 058's target kinds.
constexpr int kToggleLocalFlag = 0;
constexpr int kToggleSystemFlag = 1;
constexpr int kToggleRegister = 2;
constexpr int kToggleLocalRegister = 3;
constexpr int kToggleSkipMode = 15;
// The object type of a scenario's print areas; the message wait's
// register lies this far past the one that system register 15 names.
constexpr int kPrintAreaType = 105;
constexpr int kMessageWaitOffset = 5;

std::string groupTrim(const std::string& field) {
    const std::size_t first = field.find_first_not_of(" \t");
    // A field of blanks only becomes empty; without this return substr would be given npos as its
    // start and throw.
    if (first == std::string::npos) return std::string();
    return field.substr(first, field.find_last_not_of(" \t") - first + 1);
}

// The text split at the separator into at most `count` fields, blanks
// trimmed, empty fields kept; the last field takes the rest.
std::vector<std::string> groupFields(const std::string& text, char separator, std::size_t count) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    // One place stays reserved for the rest. With ',' and a count of 2, "5, 1 2,reg" splits once,
    // into "5" and "1 2,reg".
    while (fields.size() + 1 < count) {
        const std::size_t to = text.find(separator, from);
        if (to == std::string::npos) break;
        fields.push_back(groupTrim(text.substr(from, to - from)));
        from = to + 1;
    }
    // After a trailing separator `from` equals the text's length, which substr accepts, so the
    // last field is then empty. The result therefore has at least one field.
    fields.push_back(groupTrim(text.substr(from)));
    return fields;
}

// A field the text does not have reads as empty, so callers can ask for optional trailing fields
// without checking the size.
std::string groupField(const std::vector<std::string>& fields, std::size_t n) {
    return n < fields.size() ? fields[n] : std::string();
}

int groupInt(const std::string& text) { return FCString(text.c_str()).toInt(); }

FCLayerViewport* groupViewport(PelorinSystem& s) {
    scobjLayerViewport* view = s.view();
    return view != nullptr ? view->getViewport() : nullptr;
}

// 1 when the layer's item is enabled, 0 when disabled, -1 without it.
int groupItemEnabled(FCLayerViewport& viewport, int layer, int id) {
    // The lock covers the layer test, the lookup and the read of the item, since the item pointer
    // belongs to the layer. It is released on return, before groupEnable asks the viewport for a
    // change.
    FCLock hold(viewport.getViewportLock());
    if (!viewport.isLayerInUse(layer)) return -1;
    const FCLayerSelectItem* item = viewport.getLayer(layer)->getSelectItem(id);
    return item == nullptr ? -1 : item->isEnabled() ? 1 : 0;
}

void groupEnable(FCLayerViewport& viewport, int layer, int id, bool enable) {
    const int enabled = groupItemEnabled(viewport, layer, id);
    // A missing layer or item (-1) is passed over, and so is an item that is already in the wanted
    // condition, so the viewport is called only for a real change.
    if (enabled < 0 || (enabled == 1) == enable) return;
    if (enable)
        viewport.enableSelectItem(layer, id);
    else
        viewport.disableSelectItem(layer, id);
}

// The view's item p0 with its widget, or null.
GroupItem* clickedItem(PelorinActionParams* p) {
    // The checks for params and view come first, so a caller may use `params` freely once this has
    // returned an item.
    if (p == nullptr || p->view == nullptr) return nullptr;
    GroupItem* item = p->view->getManager().findContainer(p->p0);
    return item != nullptr && item->getItem() != nullptr ? item : nullptr;
}

// Default skip mode 2 when `two`, else 1, only when it differs.
void chooseSkipMode(PelorinSystem& s, bool two) {
    const int mode = two ? 2 : 1;
    if (s.defaultSkipMode() != mode) s.setDefaultSkipMode(mode);
}

void chooseScreenMode(PelorinSystem& s, bool full) {
    const bool isFull = s.isFullScreen();
    // The request is made only when the present mode differs, so choosing the current mode again
    // does nothing.
    if (full && !isFull) s.fullScreenViewRequest();
    if (!full && isFull) s.windowViewRequest();
}

// A slider's value: unchanged, or a percent (1) or inverted percent (2)
// of the full scale.
int groupSliderValue(FCLayerSelectItem& widget, int conversion, int full) {
    const int v = widget.getValue();
    // Conversion 0 ignores `full`. Any other value than 2 counts as the plain percent.
    return conversion != 0 ? applyPercent(v, full, conversion == 2) : v;
}

// The running sample print of the named print area takes the wait.
void sampleCharWait(PelorinSystem& s, const PelorinActionParams& p, int wait) {
    // An absent or empty name, "NULL" and "*" all mean that there is no sample to update.
    if (p.s0 == nullptr || p.s0[0] == '\0' || std::strcmp(p.s0, "NULL") == 0 || std::strcmp(p.s0, "*") == 0) return;
    // p3 identifies the running print and must be above 0, and the scenario must have a print area
    // of that name; otherwise the setting is stored by the caller without touching a sample.
    if (p.p3 <= 0 || s.scenarioPtr() == nullptr || s.scenarioPtr()->getObjectBody(p.s0, kPrintAreaType) == nullptr)
        return;
    s.asyncSubsystem().tmSetCharWait(p.p3, static_cast<pf::DWORD>(wait));
}

// 057's definition: the layer (a viewport slot), its items, the register
// name and the rest.
struct GroupDefinition {
    // The defaults describe an empty definition; readDefinition replaces the layer in both of its
    // forms.
    int layer = -1;
    // A set, so an id listed twice is handled once, and 057 goes through the ids in ascending
    // order.
    std::set<int> items;
    // Empty when no register is to be written.
    std::string reg;
    // Kept whole, commas included, because its meaning depends on the flag word: sounds, an
    // action's text, a character, a range or an image.
    std::string rest;
};

GroupDefinition readDefinition(PelorinSystem& s, const char* text) {
    GroupDefinition d;
    const std::string source = text != nullptr ? text : "";
    const std::vector<std::string> head = groupFields(source, ',', 2);
    // The first field decides the form. "-2,3,1;2;5-7,name,rest" gives layer 3 and items 1, 2, 5,
    // 6 and 7; "3,1 2 5-7,name,rest" gives the same. Only the list form accepts ';' between items,
    // the other splits them at blanks.
    if (groupInt(groupField(head, 0)) == kGroupListForm) {
        const std::vector<std::string> f = groupFields(source, ',', 5);
        d.layer = groupInt(groupField(f, 1));
        d.items = SelectGroupActions::itemList(groupField(f, 2).c_str(), ";");
        d.reg = groupField(f, 3);
        d.rest = groupField(f, 4);
    } else {
        const std::vector<std::string> f = groupFields(source, ',', 4);
        d.layer = groupInt(groupField(f, 0));
        d.items = SelectGroupActions::itemList(groupField(f, 1).c_str(), "");
        d.reg = groupField(f, 2);
        d.rest = groupField(f, 3);
    }
    // Both forms hold the layer as a command's number, while the viewport calls of 057 need its
    // slot, so the conversion is done once here.
    d.layer = s.cmdLid2lid(d.layer);
    return d;
}

void setItemState(GroupItem& item, int state) {
    if (item.getItem()->getState() != state) item.setState(state);
}

void voiceTest(PelorinSystem& s, PelorinActionParams& p, GroupItem* clicked, const std::string& rest) {
    if (clicked == nullptr) return;
    // The character is the part of the rest before the first ';'.
    int character = groupInt(groupField(groupFields(rest, ';', 2), 0));
    if ((p.p1 & kGroupCharacterInRegister) != 0) {
        // The number is an index into the string registers here, so one outside their range ends
        // the test before anything is read or played.
        if (character < 0 || character >= s.scenarioPtr()->getStrReg().getCount()) return;
        character = s.treg(character).toInt();
    }
    FCLayerSelectItem& widget = *clicked->getItem();
    const int others = (p.p3 >> 16) & 0xFFFF;
    // A muted character plays nothing: the notice is shown and the item goes back to state 0, as
    // it may have been set to another state just before.
    if (s.isMuteVoice(character)) {
        s.system_dialog(kGroupMutedDialog, kGroupMutedYes, kGroupMutedNo, kGroupMutedNo);
        if (widget.getState() != 0) clicked->setState(0);
    } else if (widget.getState() == others) {
        s.stopVoice(kGroupAllVoices);
        widget.setState(0, false);
    } else {
        if (p.p3 > 0) s.volumeCharacterVoice(character, p.p3, p.p3, 0, false);
        s.testVoice(p.p2, character);
    }
}

int runAfterGroup(PelorinSystem& s, PelorinActionParams& p, GroupItem* clicked, const std::string& rest) {
    const int flags = p.p1;
    if ((flags & kGroupCtrlSound) != 0) {
        // The sounds are the panel's data: defined before it is made too.
        if (SystemServices::LocalCtrl* ctrl = s.localCtrlObject())
            ctrl->setCtrlSound(0, rest.c_str(), ".", (flags & kGroupSoundSubSeparator) != 0 ? "/" : nullptr);
    } else if ((flags & kGroupScreenMode) != 0) {
        chooseScreenMode(s, p.p2 != 0);
    } else if ((flags & kGroupSkipMode) != 0) {
        chooseSkipMode(s, p.p2 != 0);
    } else if ((flags & kGroupVoiceTest) != 0) {
        voiceTest(s, p, clicked, rest);
    } else if ((flags & kGroupPage) != 0) {
        // The answer of the page action is passed on, so it decides what happens to the view. The
        // action text further down is run for its effect only and its answer is dropped.
        return s.action(kGroupPageAction, p.flags, p.p2, 1, 0, 0, "", p.out, p.view, p.holder);
    } else if ((flags & kGroupEnd) != 0) {
        return kGroupSelected;
    } else if ((flags & kGroupActionText) != 0) {
        FCString text(rest.c_str());
        s.action(text, p.flags, p.out, p.view, p.holder);
    }
    return kGroupDone;
}

}  // namespace

// Characters are gathered into `field` until a separator or the end of the text flushes it into
// the set. With ".", the text "1.3-5.4" gives 1, 3, 4 and 5.
std::set<int> SelectGroupActions::itemList(const char* text, const char* separators) {
    std::set<int> items;
    if (text == nullptr) return items;
    std::string field;
    auto flush = [&] {
        if (field.empty()) return;
        // The search starts at the second character so that a leading minus stays a sign: "-2" is
        // the single id -2, and "-2-1" runs from -2 to 1.
        const std::size_t dash = field.find('-', 1);
        if (dash == std::string::npos) {
            items.insert(groupInt(field));
        } else {
            const int first = groupInt(field.substr(0, dash));
            const int last = groupInt(field.substr(dash + 1));
            // A range whose end lies below its start, such as "5-3", adds nothing.
            for (int id = first; id <= last; ++id) items.insert(id);
        }
        field.clear();
    };
    for (const char* c = text; *c != '\0'; ++c) {
        // With empty separators strchr finds nothing, because the loop ends before the terminator,
        // and only blanks split. A blank also ends a range, so a-b must be written without blanks
        // inside.
        if (*c == ' ' || *c == '\t' || std::strchr(separators, *c) != nullptr)
            flush();
        else
            field.push_back(*c);
    }
    // The last field has no separator after it, so it is still waiting here.
    flush();
    return items;
}

// The layer is used as it is, so callers pass a viewport slot and not a command's layer number.
// The chosen item is disabled even when the set does not contain it.
void SelectGroupActions::action_ctrlSiidGroup(PelorinSystem& s, int mode, int layer, int item,
                                              const std::set<int>& items) {
    FCLayerViewport* viewport = groupViewport(s);
    if (mode != 1 || viewport == nullptr) return;
    groupEnable(*viewport, layer, item, false);
    for (int id : items)
        if (id != item) groupEnable(*viewport, layer, id, true);
}

void SelectGroupActions::action_ctrlSiidGroup(PelorinSystem& s, int mode, int layer, int item, const FCString& list) {
    const std::set<int> items = itemList(list.getText(), ".");
    // The empty list is caught here because the other overload would still disable the item.
    if (!items.empty()) action_ctrlSiidGroup(s, mode, layer, item, items);
}

int SelectGroupActions::action057(PelorinSystem& s, PelorinActionParams* params) {
    GroupItem* clicked = clickedItem(params);
    if (clicked == nullptr) return kGroupDone;
    PelorinActionParams& p = *params;
    const int flags = p.p1;
    // p3 carries two states: 0x00020001 gives the clicked item 1 and the others 2. They are
    // applied only with bit 0x10.
    const int mine = p.p3 & 0xFFFF;
    const int others = (p.p3 >> 16) & 0xFFFF;
    GroupDefinition d = readDefinition(s, p.s0);
    // Read before the loop, which may change the clicked item's state.
    const bool keepClicked = (flags & kGroupKeepEqual) != 0 && clicked->getItem()->getState() == others;
    std::vector<std::string> image;
    if ((flags & kGroupImage) != 0) {
        // With the image bit the rest begins with four image fields. "pic;3;10;20;tail" draws
        // "pic" on layer 3 with 10 and 20 as the last arguments, and leaves "tail" as the rest for
        // the follow-ups.
        image = groupFields(d.rest, ';', 5);
        d.rest = groupField(image, 4);
    }
    FCLayerViewport* viewport = groupViewport(s);
    for (int id : d.items) {
        GroupItem* item = p.view->getManager().findContainer(id);
        // Ids of the definition that the view does not have are skipped, and the remaining ones
        // are still handled.
        if (item == nullptr || item->getItem() == nullptr) continue;
        const bool isClicked = id == p.p0;
        if (isClicked && keepClicked) continue;
        if ((flags & kGroupStates) != 0) setItemState(*item, isClicked ? mine : others);
        // States need only the view's containers and are set even without a viewport; enabling
        // needs the viewport.
        if (viewport == nullptr) continue;
        // Bit 0x1 disables the clicked item and enables the others, like a pressed radio button.
        // Bit 0x2 does the reverse, and counts only when 0x1 is clear.
        if ((flags & kGroupSelect) != 0)
            groupEnable(*viewport, d.layer, id, !isClicked);
        else if ((flags & kGroupEnable) != 0)
            groupEnable(*viewport, d.layer, id, isClicked);
    }
    // Written before the follow-ups, so an action run below finds the new value in place. The
    // value is p2, not the item's state.
    if (!d.reg.empty()) {
        FCString name(d.reg.c_str());
        s.letRegByString(name, p.p2, p.holder);
    }
    // The answer is held back until the remaining steps are done, so bit 0x100 and the image also
    // take effect when the view is about to end.
    const int result = runAfterGroup(s, p, clicked, d.rest);
    if ((flags & kGroupRun305) != 0) {
        // The rest "10-20;3" calls the action with 3, 10 and 20: the number after ';' comes first,
        // then the two ends of the range.
        const std::vector<std::string> run = groupFields(d.rest, ';', 2);
        const std::vector<std::string> range = groupFields(groupField(run, 0), '-', 2);
        s.action(kGroupRunAction, p.flags, groupInt(groupField(run, 1)), groupInt(groupField(range, 0)),
                 groupInt(groupField(range, 1)), 0, "", p.out, p.view, p.holder);
    }
    // An empty name means no image, even with the bit set.
    if ((flags & kGroupImage) != 0 && !groupField(image, 0).empty())
        s.asyncSubsystem().drawLayer(s.cmdLid2lid(groupInt(groupField(image, 1))), groupField(image, 0).c_str(), 0, 0,
                                     0, groupInt(groupField(image, 2)), groupInt(groupField(image, 3)));
    return result;
}

int SelectGroupActions::action058(PelorinSystem& s, PelorinActionParams* params) {
    GroupItem* item = clickedItem(params);
    if (item == nullptr) return kGroupDone;
    const PelorinActionParams& p = *params;
    const int c = item->getItem()->getState();
    // Bit 0 of p2 inverts the flag. With p2 0x101, bits 8 to 11 choose the system flag, and a
    // widget in state 0 sets it while any other state clears it.
    const bool f = (c != 0) != ((p.p2 & 0x1) != 0);
    switch ((p.p2 >> 8) & 0xF) {
    case kToggleLocalFlag: s.setLocalFlag(p.p1, f, true); break;
    case kToggleSystemFlag: s.setSystemFlag(p.p1, f); break;
    // The register kinds store the state itself; the inversion of bit 0 does not apply to them.
    case kToggleRegister: s.setRegEx(p.p1, c, p.holder); break;
    case kToggleLocalRegister:
        s.loc_sreg(p.p1, c);
        // Local register 0 takes the skip mode along. The register gets the raw state, the mode
        // follows the possibly inverted flag.
        if (p.p1 == 0) chooseSkipMode(s, f);
        break;
    case kToggleSkipMode:
        if (p.p1 == 0) chooseSkipMode(s, f);
        break;
    default: break;
    }
    return kGroupDone;
}

int SelectGroupActions::action059(PelorinSystem& s, PelorinActionParams* params) {
    GroupItem* item = clickedItem(params);
    if (item == nullptr || params->s0 == nullptr) return kGroupDone;
    FCString name(params->s0);
    // The widget's value is stored here, where 058 stores its state.
    s.letRegByString(name, item->getItem()->getValue(), params->holder);
    return kGroupDone;
}

int SelectGroupActions::action060(PelorinSystem& s, PelorinActionParams* params) {
    GroupItem* item = clickedItem(params);
    if (item == nullptr) return kGroupDone;
    // 060 fills the first wait and passes -1 for the second; 061 does the opposite, so each slider
    // gives only its own value.
    s.setAutoMessageWait(groupSliderValue(*item->getItem(), params->p1, params->p2), -1, false);
    return kGroupDone;
}

int SelectGroupActions::action061(PelorinSystem& s, PelorinActionParams* params) {
    GroupItem* item = clickedItem(params);
    if (item == nullptr) return kGroupDone;
    const int v = groupSliderValue(*item->getItem(), params->p1, params->p2);
    s.setAutoMessageWait(-1, v, false);
    // The sample gets the same converted value as the setting, so the preview matches what was
    // stored.
    sampleCharWait(s, *params, v);
    return kGroupDone;
}

int SelectGroupActions::action070(PelorinSystem& s, PelorinActionParams* params) {
    GroupItem* item = clickedItem(params);
    if (item == nullptr) return kGroupDone;
    const int v = groupSliderValue(*item->getItem(), params->p1, params->p2);
    // The target register is found through the local base on each call: with a base of 40 the wait
    // goes to system register 45.
    s.sreg(s.sreg(UxAdvSystem::kRegLocalBase) + kMessageWaitOffset, v);
    sampleCharWait(s, *params, v);
    return kGroupDone;
}

int SelectGroupActions::action066(PelorinSystem& s, PelorinActionParams* params) {
    GroupItem* item = clickedItem(params);
    // A value of 0 chooses mode 1, any other value mode 2.
    if (item != nullptr) chooseSkipMode(s, item->getItem()->getValue() != 0);
    return kGroupDone;
}

int SelectGroupActions::action067(PelorinSystem& s, PelorinActionParams* params) {
    GroupItem* item = clickedItem(params);
    if (item != nullptr) chooseScreenMode(s, item->getItem()->getValue() != 0);
    return kGroupDone;
}

namespace {

struct SelectGroupRow {
    int id;
    SystemServices::ActionRow row;
};

// An action must have an entry here to be reachable: row() answers null for an id that the table
// lacks.
constexpr SelectGroupRow kSelectGroupRows[] = {
    {57, &SelectGroupActions::action057}, {58, &SelectGroupActions::action058}, {59, &SelectGroupActions::action059},
    {60, &SelectGroupActions::action060}, {61, &SelectGroupActions::action061}, {66, &SelectGroupActions::action066},
    {67, &SelectGroupActions::action067}, {70, &SelectGroupActions::action070},
};

}  // namespace

SystemServices::ActionRow SelectGroupActions::row(int id) {
    for (const SelectGroupRow& entry : kSelectGroupRows)
        if (entry.id == id) return entry.row;
    return nullptr;
}
