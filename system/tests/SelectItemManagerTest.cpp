// The select-item manager: which containers removeItems takes, the state
// word, and finding a container by its select id.
#include "system/SelectItemManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/DebugCapture.h"
#include "system/PelorinSI.h"

namespace {

// A container that says which layer and id its widget has and notes its
// deletion.
class ManagerTestItem : public SystemServices::SelectItem {
public:
    // The list of deletions belongs to the test and is held by reference, so it has to outlive the
    // container.
    ManagerTestItem(int layer, int index, std::vector<std::string>& deleted)
        : layer_(layer), index_(index), deleted_(deleted) {}
    // Writes "layer:id", such as "3:5", so the list gives both which containers went and in what
    // order.
    ~ManagerTestItem() override { deleted_.push_back(std::to_string(layer_) + ":" + std::to_string(index_)); }
    int getKind() const override { return kPanel; }
    void setKind(int) override {}
    int getState() const override { return 0; }
    void setState(int) override {}
    // A negative id stands for a container without a widget, the null that the manager has to cope
    // with.
    FCLayerSelectItem* getItem() const override { return index_ >= 0 ? &item_ : nullptr; }
    void release() override {}
    int getLayer() const override { return layer_; }
    int getIndex() const override { return index_; }
    FCLayerSelectItem* createPanel(const char*, int) override { return nullptr; }
    FCLayerSelectItem* createToggle(const char*, int) override { return nullptr; }
    FCLayerSelectItem* createConditionPanel(const char*, int, int) override { return nullptr; }
    FCLayerSelectItem* createCheck(const char*, int, int) override { return nullptr; }
    FCLayerSelectItem* createLevelPanel(const char*, int, int, int, int) override { return nullptr; }
    void setMaskFromImage(int, int) override {}
    void setSound(int, int, const char*, FCScenario*) override {}
    void setMessage(FCPrintArea*, const char*) override {}
    int getClickMode() const override { return 0; }
    void setClickMode(int) override {}
    void setMoveCallback(const SystemServices::MoveCallbackParams&) override {}
    FCLayerSelectItem* createSlider(const SystemServices::SliderValues&) override { return nullptr; }
    void setSliderBackground(const char*, int) override {}
    void setParam(int) override {}

private:
    int layer_;
    int index_;
    std::vector<std::string>& deleted_;
    // Mutable because getItem is const but hands out a pointer through which the widget can be
    // changed.
    mutable FCLayerSelectItem item_;
};

// A manager of items 0, 5, 255 on layer 3, 5 on layer 4 and an empty
// container (layer and id -1).
struct ManagerTestSet {
    ManagerTestSet() {
        // The order of appending is the list order, on which the checks of the deletions and of
        // findContainer rest.
        for (auto [layer, index] : {std::pair{3, 0}, {3, 5}, {3, 255}, {4, 5}, {-1, -1}})
            manager.append(std::make_unique<ManagerTestItem>(layer, index, deleted));
    }
    std::string gone() const {
        std::string text;
        for (const std::string& d : deleted) text += d + " ";
        return text;
    }
    // Declared before the manager, so it is destroyed after it: the containers still write their
    // notes here while the manager goes.
    std::vector<std::string> deleted;
    SelectItemManager manager;
};

TEST(SelectItemManager, RemoveItemsTakesTheLayersItemsInTheRange) {
    // Both ends of the range are included, so 5 to 5 takes one item, and the item 5 on layer 4
    // stays. A range with no item in it removes nothing.
    const struct {
        int layer, from, to;
        const char* removed;
    } cases[] = {
        {3, -5, -1, "3:0 3:5 3:255 "},  // from below 0 is 0, to outside 0..255 is 255
        {3, 1, 300, "3:5 3:255 "},
        {3, 5, 5, "3:5 "},
        {4, 0, 255, "4:5 "},
        {-1, -5, -1, ""},  // layer -1 matches nothing, not even an empty container
        {3, 6, 200, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.layer) + " " + std::to_string(c.from) + " " + std::to_string(c.to));
        // A new set for each case, as a removal would otherwise carry over into the next one.
        ManagerTestSet set;
        set.manager.removeItems(c.layer, c.from, c.to);
        EXPECT_EQ(set.gone(), c.removed);
        // The set starts with five containers, so the count has to fall by exactly the number of
        // deletions noted.
        EXPECT_EQ(set.manager.getCount(), 5 - static_cast<int>(set.deleted.size()));
    }
}

TEST(SelectItemManager, ClearAndDestructionDeleteEveryContainer) {
    // Only the container appended after clear writes here. The set's own list is gone by the end
    // of the block, so that deletion needs a list outside it.
    std::vector<std::string> deleted;
    {
        ManagerTestSet set;
        EXPECT_EQ(set.manager.getState(), 0x87u);
        // 135 is 0x87, the starting state. The added bit makes the state differ, so that the check
        // after clear shows it was put back.
        set.manager.setState(135 | 0x100);
        // Both layer 3 and layer 4 have an item 5; the search goes by id alone and stops at the
        // one appended first.
        EXPECT_EQ(set.manager.findContainer(5)->getLayer(), 3) << "the first in list order";
        EXPECT_EQ(set.manager.findContainer(-1), nullptr) << "an empty container is passed over";
        set.manager.clear();
        EXPECT_EQ(set.gone(), "3:0 3:5 3:255 4:5 -1:-1 ");
        EXPECT_EQ(set.manager.getState(), 0x87u);
        // The manager can be filled again after clear, and what it then holds is deleted with it.
        set.manager.append(std::make_unique<ManagerTestItem>(9, 1, deleted));
    }
    EXPECT_EQ(deleted, std::vector<std::string>{"9:1"});
}

TEST(PelorinSI, StartsEmptyAndDeletesItsWidget) {
    PelorinSI set;
    EXPECT_EQ(set.kind, -1);
    EXPECT_EQ(set.value, -1);
    EXPECT_EQ(set.layer, -1);
    EXPECT_EQ(set.id, -1);
    EXPECT_EQ(set.widget, nullptr);
    EXPECT_EQ(set.members.getCount(), 0);
    // Left in place on purpose: the set owns its widget, so it is deleted when the set goes out of
    // scope.
    set.widget = std::make_unique<FCLayerSelectItem>(10, 10);
}

// A widget that notes its deletion.
class NotedWidget : public FCLayerSelectItem {
public:
    // The count is kept outside the widget, since it is read after the widget is gone. A value of
    // 1 also rules out a second deletion.
    explicit NotedWidget(int& deleted) : FCLayerSelectItem(10, 10), deleted_(deleted) {}
    ~NotedWidget() override { ++deleted_; }

private:
    int& deleted_;
};

// destroyItem deletes the widget whatever the kind; a kind outside 1 to 4
// is reported to the debugger as well. Either way the set is left without
// widget and with kind -1.
TEST(PelorinSI, DestroyItemDeletesWhateverTheKind) {
    const struct {
        int kind;
        bool reported;
    } cases[] = {{1, false}, {2, false}, {4, false}, {0, true}, {7, true}, {-1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        int deleted = 0;
        // The capture starts before the set is made, so it is already listening when destroyItem
        // reports.
        platform::testing::DebugCapture debug;
        PelorinSI set;
        set.kind = c.kind;
        set.widget = std::make_unique<NotedWidget>(deleted);
        set.destroyItem();
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(set.widget, nullptr);
        EXPECT_EQ(set.kind, -1);
        const std::vector<std::string> lines = debug.lines();
        if (c.reported) {
            // Stops the test when there is no line, as the next check reads the first one.
            ASSERT_EQ(lines.size(), 1u);
            // The report ends with the kind as it was before the call, so a kind of 7 gives "ID:7"
            // although the set's kind is -1 afterwards.
            EXPECT_EQ(lines[0], "ERR)\u672a\u77e5\u306e\u9078\u629e\u30a2\u30a4\u30c6\u30e0\u304c\u6307\u5b9a\u3055"
                                "\u308c\u3066\u3044\u307e\u3059\u3002ID:" + std::to_string(c.kind));
        } else {
            EXPECT_TRUE(lines.empty());
        }
    }
}

// The group's members (each id of 0 or more once), its action and its text.
TEST(PelorinSI, MembersActionAndText) {
    PelorinSI set;
    // Negative places are passed over and the second 120 is dropped, which leaves 120, 121 and
    // 122. The next call adds only 0, a valid id, since 121 is there already.
    set.addMembers(120, 121, -1, 120, 122, -5);
    set.addMembers(0, 121, -1, -1, -1, -1);
    std::vector<int> members;
    auto* node = set.members.getFirstNode();
    // The walk is bounded by the count and not by a null node. Members come out in the order in
    // which they were first added.
    for (int i = 0; i < set.members.getCount(); ++i, node = node->getNext()) members.push_back(node->value);
    EXPECT_EQ(members, (std::vector<int>{120, 121, 122, 0}));
    // The first number is the action and the other four fill params in order.
    set.setAction(305, 1, 0, 2, 300);
    EXPECT_EQ(set.action, 305);
    EXPECT_EQ(std::vector<int>(set.params, set.params + 4), (std::vector<int>{1, 0, 2, 300}));
    // The two numbers after the text go to textValues, and the last two set the layer and the id,
    // which were -1 until now.
    set.setText("voices", 3, 4, 187, 160);
    EXPECT_STREQ(set.text.getText(), "voices");
    EXPECT_EQ(set.textValues[0], 3);
    EXPECT_EQ(set.textValues[1], 4);
    EXPECT_EQ(set.layer, 187);
    EXPECT_EQ(set.id, 160);
}

}  // namespace
