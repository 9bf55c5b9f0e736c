// The select-item commands over a stand-in container (the widgets are
// screens/' and widgets/', above this folder): what PREPARESELECTITEM
// makes of its fields, EXITSELECTITEM and CTRLSELECTITEM on the main view's
// widgets, and EXECSELECTITEM's decisions on scripted input, its result
// registers, its situation code and its abnormal ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "commands/tests/CommandsTestSupport.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCLock.h"
#include "surface/FCVSurface.h"
#include "system/SelectItemManager.h"
#include "system/tests/PelorinScriptTestSupport.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerSurface.h"

namespace {

// A widget of 20 x 10 whose value is given and whose state is noted.
class SelectTestWidget : public FCLayerSelectItem {
public:
    // The given number is the only thing getValue reports. make passes the transparent colour as
    // this number, so a picture prepared with colour 77 later answers 77 as its value.
    explicit SelectTestWidget(int value) : FCLayerSelectItem(20, 10), value_(value) {}
    int getValue() override { return value_; }
    bool setState(int state, bool redraw) override {
        state_ = state;
        redrawn_ = redraw;
        return true;
    }
    int getState() override { return state_; }

private:
    int value_;
    // Starts at -1 so that a state read back as 3 can only have come through setState.
    int state_ = -1;
    bool redrawn_ = false;
};

// What the commands asked of the containers.
struct SelectTestLog {
    // One "what file" entry per widget that was really made, in order. A failed load adds nothing,
    // so tests take an empty list to mean that no widget exists.
    std::vector<std::string> made;
    // Per container: event -> "word file".
    std::map<int, std::string> sounds;
    std::string message;
    // -1 stands for "setClickMode was not called", because 0 is a result that one of the cases
    // expects.
    int clickMode = -1;
    // -1 is a real mask key in these tests, so the mark for "no mask was set" has to be another
    // number, here -100.
    int maskKey = -100;
    std::string callback;
    std::string background;
    int param = 0;
    // "layer x y file" of the focus billboard.
    std::string billboard;
    std::uint32_t sliderFlags = 0;
};
// The maker handed to the system is a plain function without arguments, so containers can reach
// the current fixture's log only through a global. It points at a log while a fixture lives and is
// null otherwise; the methods that write to it don't check for null.
SelectTestLog* selectTestLog = nullptr;

// The stand-in container: a picture named "missing" does not load; the
// widget's value is the transparent colour given.
class SelectTestItem : public SystemServices::SelectItem {
public:
    int getKind() const override { return kind_; }
    void setKind(int kind) override { kind_ = kind; }
    int getState() const override { return 0; }
    void setState(int) override {}
    FCLayerSelectItem* getItem() const override { return item_.get(); }
    // Destroys the owned widget and puts the kind back to 0. Pointers handed out earlier by
    // getItem or make dangle after this.
    void release() override {
        item_.reset();
        kind_ = 0;
    }
    // Gives -1 both for a container without a widget and for a widget not yet placed on a layer.
    // setSliderBackground relies on the second case to tell whether the slider was attached first.
    int getLayer() const override {
        return item_ != nullptr && item_->getLayer() != nullptr ? item_->getLayer()->getIndex() : -1;
    }
    int getIndex() const override { return item_ != nullptr ? item_->getIndex() : -1; }
    FCLayerSelectItem* createPanel(const char* file, int transparent) override {
        return make("panel", file, transparent, kPanel);
    }
    FCLayerSelectItem* createToggle(const char* file, int transparent) override {
        return make("toggle", file, transparent, kToggle);
    }
    FCLayerSelectItem* createConditionPanel(const char* file, int transparent, int states) override {
        return make("condition" + std::to_string(states), file, transparent, kConditionPanel);
    }
    FCLayerSelectItem* createCheck(const char* file, int transparent, int checked) override {
        return make("check" + std::to_string(checked), file, transparent, kCheck);
    }
    FCLayerSelectItem* createLevelPanel(const char* file, int levels, int, int, int) override {
        return make("level" + std::to_string(levels), file, 0, kLevelPanel);
    }
    // All numbers are logged in one fixed order with the knob's file last, so a single string
    // comparison catches swapped fields: "slider 120 16 40 0 100 8 2 108 2 2 5 -1 knob" has width
    // 120, height 16, value 40, range 0 to 100 and then the positions, frame count, hot spot and
    // key.
    FCLayerSelectItem* createSlider(const SystemServices::SliderValues& v) override {
        const std::string values = std::to_string(v.width) + " " + std::to_string(v.height) + " " +
                                   std::to_string(v.value) + " " + std::to_string(v.min) + " " +
                                   std::to_string(v.max) + " " + std::to_string(v.minX) + " " +
                                   std::to_string(v.minY) + " " + std::to_string(v.maxX) + " " +
                                   std::to_string(v.maxY) + " " + std::to_string(v.frameCount) + " " +
                                   std::to_string(v.hotX) + " " + std::to_string(v.knobKey);
        return make("slider " + values, v.knobFile.getText(), 0, kSlider);
    }
    void setSliderBackground(const char* file, int key) override {
        // Only an attached slider takes its track.
        selectTestLog->background = std::string(file) + " " + std::to_string(key) + (getLayer() >= 0 ? " attached" : "");
    }
    void setParam(int param) override { selectTestLog->param = param; }
    // Every widget's picture has colour 7 = (1, 2, 3).
    const FCVSurface* getPicture() const override { return item_ != nullptr ? &picture() : nullptr; }
    void setFocusBillboard(FCLayerSurface& target, int x, int y, const char* file) override {
        selectTestLog->billboard = std::to_string(target.getIndex()) + " " + std::to_string(x) + " " +
                                   std::to_string(y) + " " + file;
    }
    // Flags are gathered with OR, so several calls add up and the log has to be reset before a
    // case that expects 0.
    void addSliderFlags(std::uint32_t flags) override { selectTestLog->sliderFlags |= flags; }
    void setMaskFromImage(int, int key) override { selectTestLog->maskKey = key; }
    // A null file is written as "-", which lets a test tell a default sound, given by its channel
    // word alone, from one with a file of its own.
    void setSound(int event, int word, const char* file, FCScenario*) override {
        selectTestLog->sounds[event] = std::to_string(word) + " " + (file != nullptr ? file : "-");
    }
    void setMessage(FCPrintArea*, const char* text) override { selectTestLog->message = text; }
    // A fixed previous mode with only bit 4 set. Asking for mode 1 or 2 then shows as 0x11 or
    // 0x12, and keeping the mode with the owner bit cleared shows as 0.
    int getClickMode() const override { return 0x10; }
    void setClickMode(int mode) override { selectTestLog->clickMode = mode; }
    // The text comes last after a space, so a callback without text leaves a trailing blank, as in
    // "3 100 2 7 0 ". Expected strings must keep that blank.
    void setMoveCallback(const SystemServices::MoveCallbackParams& params) override {
        selectTestLog->callback = std::to_string(params.words[0]) + " " + std::to_string(params.words[1]) + " " +
                                  std::to_string(params.words[2]) + " " + std::to_string(params.words[3]) + " " +
                                  std::to_string(params.words[4]) + " " + params.text.getText();
    }

    static std::unique_ptr<SystemServices::SelectItem> makeTestItem() { return std::make_unique<SelectTestItem>(); }
    static constexpr int kPictureColour = 7;

private:
    // One 4 x 4 surface is built on first use and shared by every container. Only entry 7 of its
    // palette is set here, so tests should compare that entry alone.
    static const FCVSurface& picture() {
        static const std::unique_ptr<FCVSurface> made = [] {
            auto surface = std::make_unique<FCVSurface>(4, 4, 0);
            surface->setPaletteEntry(kPictureColour, 1, 2, 3);
            return surface;
        }();
        return *made;
    }
    // The old widget goes first, so a container holds at most one, and after a failed load it is
    // empty with kind 0. The log entry and the kind are written only once the load has succeeded.
    // The container keeps ownership; the caller gets a plain pointer.
    FCLayerSelectItem* make(const std::string& what, const char* file, int value, int kind) {
        release();
        if (std::string(file) == "missing") return nullptr;
        selectTestLog->made.push_back(what + " " + file);
        item_ = std::make_unique<SelectTestWidget>(value);
        kind_ = kind;
        return item_.get();
    }
    std::unique_ptr<FCLayerSelectItem> item_;
    int kind_ = 0;
};

// Builds a record with one string and as many integers as are given; the code carries both counts
// along with the id and variant. The list must fit into record.ints, since the copy loop does not
// check its length. Ids used here are 90 CTRLSELECTITEM, 91 PREPARESELECTITEM, 92 EXECSELECTITEM
// and 93 EXITSELECTITEM.
CMD_DATA selectRecord(int id, int variant, const std::string& s0, std::vector<int> ints = {}) {
    CMD_DATA record;
    record.code = CMD_DATA::makeCode(id, static_cast<int>(ints.size()), 1, variant);
    for (std::size_t k = 0; k < ints.size(); ++k) record.ints[k] = ints[k];
    record.strings[0] = s0.c_str();
    return record;
}

// Replaces the system's container maker for the life of one test, so commands that create
// containers get SelectTestItem and leave their traces in log_. Commands run directly through the
// executor's method table, without a script.
class SelectItemCommands : public commands_test::CommandsFixture {
protected:
    // The widgets' layers: slots 100 and 101 of the main view (script
    // layer ids 87 to 288 name their slots).
    static constexpr int kLayer = 100;
    static constexpr int kOtherLayer = 101;

    // The maker is exchanged before any command can run, and the former one is kept for the
    // destructor to put back.
    SelectItemCommands() : previousMaker_(SystemServices::installSelectItemMaker(&SelectTestItem::makeTestItem)) {
        selectTestLog = &log_;
        onScenario([&] {
            for (int layer : {kLayer, kOtherLayer})
                exec_->view()->createLayer(layer, 200, 100, 0, 0, 200, 100, 0, 0, 200, 100, 0, 0, -2, 16, -1, 0);
        });
    }
    ~SelectItemCommands() override {
        // The managers are emptied here, while the layers and the log still exist, rather than
        // when the members are destroyed. Clearing also takes the widgets off their layers, which
        // belong to the base fixture's view.
        onScenario([&] {
            for (SelectItemManager& m : managers_) m.clear();
        });
        SystemServices::installSelectItemMaker(previousMaker_);
        selectTestLog = nullptr;
    }

    // The record run by its handler with the fixture's managers; false
    // when it raised TitleException or ExitException.
    bool command(CMD_DATA record) {
        bool ended = true;
        onScenario([&] {
            // The holder, the corrector and the handler's lookup are made anew for each command,
            // so nothing local is carried from one record to the next.
            LocalHolder holder(*exec_, false);
            LocalPosCorrector corrector;
            const PelorinSystem::CommandHandler handler = exec_->methodTable(record.commandId());
            try {
                (exec_.get()->*handler)(record, holder, corrector, managers_);
                // Reached only when the handler returns normally. After an exception it is
                // skipped, and the cases with an abnormal end expect the result registers to keep
                // their old values.
                holder.flushReg();
            } catch (const TitleException&) {
                ended = false;
            } catch (const ExitException&) {
                ended = false;
            }
        });
        return ended;
    }
    // PREPARESELECTITEM of variant 0 into manager m: kind, layer slot,
    // item, x, y, then the kind's fields.
    bool prepare(int m, int kind, int layer, int item, const std::string& rest, int variant = 1) {
        // For example prepare(2, 1, 100, 5, "pic,-1,0,0") gives "2,1,100,5,10,20,pic,-1,0,0". The
        // position is always 10, 20, and rest begins at field 6; records with a condition and a
        // sound list must be written out in full instead.
        const std::string text = std::to_string(m) + "," + std::to_string(kind) + "," + std::to_string(layer) + "," +
                                 std::to_string(item) + ",10,20," + rest;
        return command(selectRecord(91, variant, text));
    }
    FCLayerSelectItem* widget(int layer, int item) {
        // The lock covers only the lookup. The returned pointer stays good until the owning
        // manager is cleared or the container makes another widget.
        FCLock hold(viewport().getViewportLock());
        FCLayerSurface* surface = viewport().getLayer(layer);
        return surface != nullptr ? surface->getSelectItem(item) : nullptr;
    }
    int reg(int n) {
        int value = 0;
        onScenario([&] { value = exec_->reg(n); });
        return value;
    }
    void setReg(int n, int value) {
        onScenario([&] { exec_->reg(n, value); });
    }
    SelectTestLog log_;
    SelectItemManager managers_[SelectItemManager::kRunManagers];

private:
    SystemServices::SelectItemMaker previousMaker_;
};

TEST_F(SelectItemCommands, PrepareMakesEachKindIntoItsManager) {
    // In the check box rows the third field holds the flags: 64 is bit 6 alone and ticks the box,
    // while 192 is bits 6 and 7 together and the box comes out unticked. In the condition and
    // level rows the 4 and the 5 are the counts that show up in the logged names.
    const struct {
        const char* what;
        int m, kind, item;
        const char* rest;
        const char* made;  // "" nothing
        int count;         // containers in manager m afterwards
    } cases[] = {
        {"panel", 2, 1, 5, "pic,-1,0,1,-1,-1,", "panel pic", 1},
        {"toggle", 2, 0xC002, 6, "pic,-2,0,0,-1,-1,", "toggle pic", 1},
        {"condition panel", 2, 0xC003, 7, "pic,-2,4,0,-1,-1,", "condition4 pic", 1},
        {"check box ticked by bit 6", 2, 0xC008, 8, "box,-2,64,0,-1,-1", "check1 box", 1},
        {"check box from its value", 2, 0xC008, 8, "box,-2,192,0,-1,-1", "check0 box", 1},
        {"level panel", 2, 0xC010, 9, "bar,0,5,3,-1,-1,", "level5 bar", 1},
        {"kind 4 keeps an empty container", 3, 4, 5, "", "", 1},
        {"kind 99 makes nothing", 3, 99, 5, "pic,-1,0,0", "", 0},
        {"manager 8 does nothing", 8, 1, 5, "pic,-1,0,0", "", 0},
        {"item 300 makes nothing", 2, 1, 300, "pic,-1,0,0", "", 0},
        {"a picture that does not load", 2, 1, 5, "missing,-1,0,0", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log_ = {};
        prepare(c.m, c.kind, kLayer, c.item, c.rest);
        EXPECT_EQ(log_.made.empty() ? std::string() : log_.made.front(), c.made);
        // The row with manager 8 has no entry in managers_, so indexing must be skipped for it;
        // the empty log is its whole check.
        if (c.m < SelectItemManager::kRunManagers) {
            EXPECT_EQ(managers_[c.m].getCount(), c.count);
            if (c.count > 0) {
                int kind = 0;
                // forEach leaves the last container's kind in the variable, which is enough
                // because these rows expect exactly one container.
                managers_[c.m].forEach([&](SystemServices::SelectItem& container) { kind = container.getKind(); });
                EXPECT_EQ(kind, c.kind);
            }
        }
        // A kind 4 container has no widget, so there is nothing to find on the layer although the
        // manager counts it.
        if (c.count > 0 && c.kind != 4) {
            FCLayerSelectItem* placed = widget(kLayer, c.item);
            ASSERT_NE(placed, nullptr);
            EXPECT_EQ(placed->getRect().getLeft(), 10);
            EXPECT_EQ(placed->getRect().getTop(), 20);
        }
        // Every row counts from an empty manager; without this, the rows that share manager 2
        // would add up and item 5 would still be on its layer.
        onScenario([&] {
            for (SelectItemManager& m : managers_) m.clear();
        });
    }
}

TEST_F(SelectItemCommands, PanelFlagsGiveTheMaskTheClickModeAndTheMessage) {
    onScenario([&] { exec_->treg(5, "from register"); });
    // The second field is the transparent colour: -1 leads to a mask with key -1, -2 to none. The
    // fourth holds the flags: 1 gives mode 1, 256 is bit 8, so bits 8 and 9 read 1, and 1536 is
    // 512 + 1024, so they read 2 with bit 10 set.
    const struct {
        const char* what;
        const char* rest;
        int maskKey, clickMode;
        const char* message;
    } cases[] = {
        {"mask from the picture, mode 1", "pic,-1,2,1,-1,-1,Hello", -1, 0x11, ""},
        {"bits 8 and 9 = 1: previous", "pic,-2,2,256,-1,-1,Hello", -100, 0x12, ""},
        {"bits 8 and 9 = 2 and bit 10: keep, owner bit cleared", "pic,-2,2,1536,-1,-1,Hello", -100, 0x0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log_ = {};
        prepare(0, 0xC003, kLayer, 1, c.rest);
        EXPECT_EQ(log_.maskKey, c.maskKey);
        EXPECT_EQ(log_.clickMode, c.clickMode);
        onScenario([&] { managers_[0].clear(); });
    }
}

TEST_F(SelectItemCommands, ASoundListGivesOnlyItsEvents) {
    // The two channels come from different indexes, 2 for sounds from a list and 1 for the kind's
    // own effect field, so a mix-up of the two sources would show in the logged word.
    int channel = 0;
    int effect = 0;
    onScenario([&] {
        channel = exec_->getRawEffectChannel(2);
        effect = exec_->getRawEffectChannel(1);
    });
    // Variant 5: condition f6, sound list f7, the kind's fields from f8.
    command(selectRecord(91, 5, "0,1,100,4,10,20,*,0;-1;12;-1;-1;-1;-1;20,pic,-1,0,0,1,-1,"));
    // The logged word has the channel in its low half and 256 in its high half: 256 * 65536 +
    // channel.
    const std::string word = std::to_string(channel + 256 * 65536);
    // An entry's place in the list is its event: 12 stands at place 2 and 20 at place 7, and the
    // number becomes a three-digit file name. The -1 entries and the 0 at place 0 give no sound.
    EXPECT_EQ(log_.sounds, (std::map<int, std::string>{{2, word + " res\\s\\e\\012.wav"},
                                                        {7, word + " res\\s\\e\\020.wav"}}));
    // Without a list, the effect channel index gives the default sounds.
    log_ = {};
    prepare(1, 1, kLayer, 6, "pic,-1,0,0,1,-1,");
    const std::string defaults = std::to_string(effect + 256 * 65536) + " -";
    EXPECT_EQ(log_.sounds, (std::map<int, std::string>{{1, defaults}, {2, defaults}, {7, defaults}}));
    // A false condition (variant 3 on) makes nothing.
    const script_test::ScopedCodePage ascii(1252);
    log_ = {};
    // Item 5 would otherwise be made like the others, so the empty log shows that the condition
    // was tested before any creation.
    command(selectRecord(91, 5, "0,1,100,5,10,20,R3==12345,0;5,pic,-1,0,0,1,-1,"));
    EXPECT_TRUE(log_.made.empty());
}

TEST_F(SelectItemCommands, ExitClearsEveryManager) {
    // Three managers are filled, among them number 7 and one whose container has no widget, so a
    // clear that stopped early or skipped empty containers would be noticed.
    prepare(0, 1, kLayer, 1, "pic,-1,0,0");
    prepare(7, 1, kOtherLayer, 2, "pic,-1,0,0");
    prepare(4, 4, kLayer, 3, "");
    // Makes sure the widget was there, since the null checks after the command would otherwise
    // pass without proving anything.
    ASSERT_NE(widget(kOtherLayer, 2), nullptr);
    command(selectRecord(93, 0, ""));
    for (const SelectItemManager& m : managers_) EXPECT_EQ(m.getCount(), 0);
    EXPECT_EQ(widget(kLayer, 1), nullptr) << "the widgets left their layers";
    EXPECT_EQ(widget(kOtherLayer, 2), nullptr);
}

TEST_F(SelectItemCommands, CtrlReachesItsTargets) {
    for (int item : {1, 2}) prepare(0, 1, kLayer, item, "pic,-1,0,0");
    prepare(0, 1, kOtherLayer, 3, "pic,-1,0,0");
    // Gives "show/enable" as counts, not as switches: a fresh widget reads 0/0, and each hide or
    // disable takes one off. The pointer is used only while the lock is held.
    auto shownAndEnabled = [&](int layer, int item) {
        FCLock hold(viewport().getViewportLock());
        FCLayerSelectItem* w = viewport().getLayer(layer)->getSelectItem(item);
        return std::to_string(w->getShowCount()) + "/" + std::to_string(w->getEnableCount());
    };
    // Hide and disable all, then flags 0x10005 enable and show the layer's.
    command(selectRecord(90, 0, "0,100,0x1000A,*"));
    command(selectRecord(90, 0, "0,101,0x1000A,*"));
    EXPECT_EQ(shownAndEnabled(kLayer, 1), "-1/-1");
    EXPECT_EQ(shownAndEnabled(kOtherLayer, 3), "-1/-1");
    // Item 0 together with bit 16 addresses the whole named layer. Layer 101 climbs from -1/-1 to
    // 0/0, while layer 100 must stay where it was.
    command(selectRecord(90, 0, "0," + std::to_string(kOtherLayer) + ",0x10005,*"));
    EXPECT_EQ(shownAndEnabled(kOtherLayer, 3), "0/0");
    EXPECT_EQ(shownAndEnabled(kLayer, 2), "-1/-1");
    // 0x40000: every widget above layer 100.
    command(selectRecord(90, 0, "0,100,0x40008,*"));
    // 0x40008 has the hide bit 3 but not the disable bit 1, so only the first count drops. Layer
    // 101 is reached although the record names 100.
    EXPECT_EQ(shownAndEnabled(kOtherLayer, 3), "-1/0");
    // A false condition does nothing; flags 0x30 set item 2's state to 3.
    const script_test::ScopedCodePage ascii(1252);
    command(selectRecord(90, 0, "2,100,0x10005,R3==12345"));
    EXPECT_EQ(shownAndEnabled(kLayer, 2), "-1/-1");
    // Bits 4 and 5 carry the state: 0x30 >> 4 is 3. The empty condition field lets the command
    // run, unlike the false one before.
    command(selectRecord(90, 0, "2,100,0x30,"));
    EXPECT_EQ(widget(kLayer, 2)->getState(), 3);
}

TEST_F(SelectItemCommands, TheCallbackTakesItsTypesValues) {
    // Type 3 reads numbers past blanks and an empty part, so "100 . 2..7" yields 100, 2, 7. Type
    // 10 takes four numbers and drops the fifth. Type 8 takes three and keeps the rest as text,
    // its dots included. Types 0, 9 and 11 are refused and must leave the log untouched.
    const struct {
        int type;
        const char* text;
        bool installed;
        const char* params;  // type, four words, text
    } cases[] = {
        {3, "100 . 2..7", true, "3 100 2 7 0 "},
        {10, "1.2.3.4.5", true, "10 1 2 3 4 "},
        {8, "5.1.2.hello.world", true, "8 5 1 2 0 hello.world"},
        {0, "1.2.3", false, ""},
        {9, "1.2.3", false, ""},
        {11, "1.2.3", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        log_ = {};
        SelectTestItem target;
        bool installed = false;
        onScenario([&] { installed = exec_->setSelectItemCallback(target, c.type, c.text); });
        EXPECT_EQ(installed, c.installed);
        EXPECT_EQ(log_.callback, c.params);
    }
}

TEST_F(SelectItemCommands, ASliderTakesItsThirteenValuesTrackAndCallback) {
    // The slider's value field is 100000007, which names register 7, so the created slider must
    // show 40 and not the field's own number.
    onScenario([&] { exec_->reg(7, 40); });
    // Variant 5 (the only one whose list reaches the callback's fields):
    // condition, sound list, then the slider's fields from f8; the value a
    // register reference (R7), flags 0x1000 install the callback.
    const std::string fields = "0,0xC00C,100,3,10,20,*,,"
                               "120,16,100000007,0,100,8,2,108,2,knob,2,5,-1,track,-1,42,0x1000,-1,-1,1,0.2.7";
    command(selectRecord(91, 5, fields));
    ASSERT_EQ(log_.made.size(), 1u);
    EXPECT_EQ(log_.made.front(), "slider 120 16 40 0 100 8 2 108 2 2 5 -1 knob");
    // "attached" appears only if the slider was already on its layer when the track was set, so
    // this also checks the order of the two steps.
    EXPECT_EQ(log_.background, "track -1 attached");
    EXPECT_EQ(log_.param, 42);
    // Type 1 with "0.2.7" fills three words; the fourth stays 0 and the text is empty.
    EXPECT_EQ(log_.callback, "1 0 2 7 0 ");
    EXPECT_NE(widget(kLayer, 3), nullptr);
    EXPECT_EQ(managers_[0].getCount(), 1);
    // Without flag bit 12 no callback.
    log_ = {};
    command(selectRecord(91, 5, "0,0xC00C,100,4,10,20,*,,120,16,0,0,100,8,2,108,2,knob,2,5,-1,NULL,-1,0,0,-1,-1,1,0.2.7"));
    EXPECT_EQ(log_.callback, "");
    EXPECT_EQ(log_.background, "") << "NULL: no track";
}

// Flag bit 2 gives the widget's layer the colours of the widget's picture;
// a panel's flag bits 12 to 15 (variant 1 on) give it a focus billboard on
// the layer F+7 names at (F+8, F+9); a slider's flag bit 8 gives it the
// style flag 256.
TEST_F(SelectItemCommands, PictureColoursFocusBillboardAndSliderStyle) {
    // Reads entry 7 of the layer's own palette under the viewport lock. 0xFFFFFFFF means the layer
    // has no 8-bit surface.
    const auto colour = [&] {
        FCLock hold(viewport().getViewportLock());
        const FCVSurface* picture = viewport().getLayer(kLayer)->getSurface().surface8();
        return picture != nullptr ? picture->getPaletteColor(SelectTestItem::kPictureColour) : 0xFFFFFFFFu;
    };
    const pf::COLORREF before = colour();
    ASSERT_NE(before, 0xFFFFFFFFu) << "an 8-bit layer";
    // The layer must not have the picture's colour beforehand, or the check after flag bit 2 would
    // pass without any copying.
    ASSERT_NE(before, pf::RGB(1, 2, 3));
    prepare(0, 0xC008, kLayer, 1, "box,-2,0,0,-1,-1");
    EXPECT_EQ(colour(), before);
    prepare(0, 0xC008, kLayer, 2, "box,-2,4,0,-1,-1");
    EXPECT_EQ(colour(), pf::RGB(1, 2, 3));

    // Counted from the picture's name as F, the message is F+6, the layer F+7, the position F+8
    // and F+9, and the file F+10. 0x800 is bit 11, just below the range that asks for a billboard,
    // and layer 102 was never created by the fixture.
    const struct {
        const char* what;
        int variant;
        const char* rest;
        const char* billboard;
    } cases[] = {
        {"bit 13", 1, "pic,-1,0,0x2000,-1,-1,msg,101,30,40,hover", "101 30 40 hover"},
        {"bit 12 on a toggle", 1, "pic,-1,0,0x1000,-1,-1,msg,101,5,6,hover", "101 5 6 hover"},
        {"none of bits 12 to 15", 1, "pic,-1,0,0x800,-1,-1,msg,101,30,40,hover", ""},
        {"variant 0 reads no billboard", 0, "pic,-1,0,0x2000,-1,-1,msg,101,30,40,hover", ""},
        {"a billboard layer not in use", 1, "pic,-1,0,0x2000,-1,-1,msg,102,30,40,hover", ""},
    };
    // Manager 1 is not cleared between the rows, so each takes a new item number, 11 to 15.
    int item = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log_ = {};
        // The kind is picked by the word "toggle" in the row's description, so rewording that text
        // changes what is tested.
        prepare(1, std::string(c.what).find("toggle") != std::string::npos ? 0xC002 : 1, kLayer, ++item, c.rest,
                c.variant);
        // The widget is expected in every row, also where the billboard is refused: the billboard
        // alone is left out.
        ASSERT_EQ(log_.made.size(), 1u);
        EXPECT_EQ(log_.billboard, c.billboard);
    }

    log_ = {};
    command(selectRecord(91, 5, "0,0xC00C,100,30,10,20,*,,120,16,0,0,100,8,2,108,2,knob,2,5,-1,NULL,-1,0,0x100,-1,-1,1,0.2.7"));
    EXPECT_EQ(log_.sliderFlags, 256u);
    log_ = {};
    command(selectRecord(91, 5, "0,0xC00C,100,31,10,20,*,,120,16,0,0,100,8,2,108,2,knob,2,5,-1,NULL,-1,0,0,-1,-1,1,0.2.7"));
    EXPECT_EQ(log_.sliderFlags, 0u);
}

// Runs EXECSELECTITEM against a prepared list of inputs. The hook answers each wait with the next
// input and notes the options and situation code seen at that moment, which can't be read
// afterwards because the code is put back when the command ends.
class ExecSelectItem : public SelectItemCommands {
protected:
    ExecSelectItem() {
        prepare(1, 1, kLayer, 4, "pic,77,0,0");
        exec_->onHitInput = [this](int, int options) {
            options_ = options;
            situation_ = exec_->getSituation();
            // A list that runs out answers with a break, so a wait that nothing decides ends as a
            // quit instead of hanging the test.
            if (inputs_.empty()) return FCLayerViewport::kResultBreak;
            const int input = inputs_.front();
            inputs_.erase(inputs_.begin());
            return input;
        };
        // 555 is none of the expected results, so a register still holding it was not written.
        for (int r = 10; r <= 14; ++r) setReg(r, 555);
    }
    // EXECSELECTITEM on manager 1, results into registers 10 to 14, with
    // the flags (variant 2) or none (variant 0), layers 100 to 101 faded
    // on an abnormal end.
    bool exec(std::vector<int> inputs, int flags) {
        inputs_ = inputs;
        // Negative flags select variant 0, which takes its default of 7; the -1 still in the
        // integer list must have no effect there.
        const int variant = flags < 0 ? 0 : 2;
        return command(selectRecord(92, variant, "", {1, -1, 10, 11, 12, 13, 14, kLayer, kOtherLayer, flags}));
    }
    std::string registers() {
        std::string text;
        for (int r = 10; r <= 14; ++r) text += std::to_string(reg(r)) + " ";
        return text;
    }

    std::vector<int> inputs_;
    int options_ = 0;
    int situation_ = 0;
};

TEST_F(ExecSelectItem, DecisionsByInputFlags) {
    // Layer and item share one number, the layer above the low eight bits: 100 * 256 + 4 = 25604.
    const int click = (kLayer << 8) | 4;
    const int key = FCLayerViewport::kResultKey | 'A';
    const struct {
        const char* what;
        int flags;
        std::vector<int> inputs;
        const char* registers;  // result, layer, detail (x, y not checked)
    } cases[] = {
        {"flags 7 by default: a click gives the item, layer and value", -1, {click}, "4 100 77 "},
        {"flags 7: a time-out does not decide, a right click does", -1,
         {FCLayerViewport::kResultTimeout, FCLayerViewport::kResultRightClick}, "-1 -1 -1 "},
        {"flags 7: a key no action takes", -1, {key}, "1000 -1 65 "},
        {"0x101: the click goes to the default handling first and decides", 0x101, {click}, "4 100 77 "},
        {"0x100 alone: nothing decides", 0x100, {click, key}, "555 555 555 "},
        {"bit 7: a time-out", 0x80, {key, FCLayerViewport::kResultTimeout}, "-2 -1 -1 "},
        {"bit 4: the wheel", 0x10, {FCLayerViewport::kResultWheelAway}, "1002 -1 -1 "},
        {"bit 3: a move onto an item", 0x8, {FCLayerViewport::kResultHover | click}, "1001 100 4 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int r = 10; r <= 14; ++r) setReg(r, 555);
        const bool ended = exec(c.inputs, c.flags);
        std::string got = registers();
        // Cuts the text after its third blank, so "4 100 77 12 8 " becomes "4 100 77 " and the
        // mouse position in the last two registers is left out.
        got = got.substr(0, got.find(' ', got.find(' ', got.find(' ') + 1) + 1) + 1);
        EXPECT_EQ(got, c.registers);
        EXPECT_EQ(ended, std::string(c.registers) != "555 555 555 ") << "an unanswered wait ends by the quit";
        EXPECT_EQ(situation_, PelorinSystem::kSituationSelectItem);
        EXPECT_EQ(exec_->getSituation(), 0) << "the situation code back";
        if (ended) {
            EXPECT_EQ(managers_[1].getState(), static_cast<std::uint32_t>(c.flags < 0 ? 7 : c.flags));
        } else {
            EXPECT_EQ(managers_[1].getCount(), 0) << "cleared by the quit";
            // The quit has emptied manager 1, so the widget is made again for the rows that
            // follow.
            prepare(1, 1, kLayer, 4, "pic,77,0,0");
        }
    }
}

TEST_F(ExecSelectItem, TheOptionsFollowBitsSixAndThirteen) {
    exec({FCLayerViewport::kResultRightClick}, 0x2);
    EXPECT_EQ(options_, 0x87);
    // The system flag stays set for both later calls. 0x42 holds bit 6 and yields 0x9E, whereas
    // 0x2002 holds bit 13 and yields 0x87 again, the same as before the flag was set.
    onScenario([&] { exec_->setSystemFlag(6, true); });
    exec({FCLayerViewport::kResultRightClick}, 0x42);
    EXPECT_EQ(options_, 0x86 + 0x18);
    exec({FCLayerViewport::kResultRightClick}, 0x2002);
    EXPECT_EQ(options_, 0x87);
}

TEST_F(ExecSelectItem, AQuitFadesTheLayersAndEmptiesTheManager) {
    // Both layers are shown first, so finding them invisible at the end proves that the quit hid
    // them.
    onScenario([&] {
        exec_->view()->showLayer(kLayer, 255, -1);
        exec_->view()->showLayer(kOtherLayer, 255, -1);
    });
    ASSERT_NE(widget(kLayer, 4), nullptr);
    EXPECT_FALSE(exec({FCLayerViewport::kResultBreak}, 0x7));
    EXPECT_EQ(managers_[1].getCount(), 0);
    EXPECT_EQ(widget(kLayer, 4), nullptr);
    EXPECT_FALSE(viewport().getLayer(kLayer)->isVisible());
    EXPECT_FALSE(viewport().getLayer(kOtherLayer)->isVisible());
    EXPECT_EQ(exec_->getSituation(), 0);
}

}  // namespace
