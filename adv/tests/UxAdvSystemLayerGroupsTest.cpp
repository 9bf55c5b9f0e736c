// The layer groups of the adventure screen with the system object's table:
// which layers each group code releases, destroyGroups and destroyAll over
// a view whose every layer is in use, and the settle record's group bits.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "adv/UxSettleEffectsFlag.h"
#include "adv/tests/AdvClipFixture.h"

namespace {

using adv::test::AdvClipFixture;

// Layers 0 to 223 are created and checked, so the table's highest value, 206, is inside the range
// and a wrongly released layer there would show up.
constexpr int kLayerGroupsLayers = 224;

class AdvSystemLayerGroups : public AdvClipFixture {
protected:
    // The values the system object gives the 24 fields.
    void fillLayerTable() {
        // Most groups are a first layer followed by a count: fields 2 and 3 hold 4 and 20, which
        // gives layers 4 to 23, and fields 11 and 12 hold 144 and 9, which gives 144 to 152.
        const int values[UxAdvSystem::LayerManager::kFields] = {1,  4,  20, 24, 68, 92, 12, 104, 20,  131, 144, 9,
                                                                 203, 36, 2,  50, 2,  64, 2,  78,  2,  204, 205, 206};
        // Field numbers start at 1, the array at 0.
        for (int n = 1; n <= UxAdvSystem::LayerManager::kFields; ++n) {
            system_->layerManager().setField(n, values[n - 1]);
        }
    }
    // Puts every layer back in use, so what releasedLayers() finds afterwards was released by the
    // call under test alone.
    void useEveryLayer() {
        for (int i = 0; i < kLayerGroupsLayers; ++i) {
            viewport().createLayer(i, 4, 4, 0, 0, 4, 4, 0, 0, 4, 4, 0, 0, -2, 16, -1, 0);
        }
    }
    std::set<int> releasedLayers() {
        std::set<int> out;
        for (int i = 0; i < kLayerGroupsLayers; ++i) {
            if (!viewport().isLayerInUse(i)) out.insert(i);
        }
        return out;
    }
    // Both ends of a span are included, so {36, 37} is two layers; an empty list gives the empty
    // set, meaning nothing released.
    static std::set<int> layerSpans(const std::vector<std::pair<int, int>>& spans) {
        std::set<int> out;
        for (const auto& [first, last] : spans) {
            for (int i = first; i <= last; ++i) out.insert(i);
        }
        return out;
    }
};

TEST_F(AdvSystemLayerGroups, EachCodeReleasesItsGroup) {
    struct Case {
        int code;
        std::vector<std::pair<int, int>> spans;
    };
    // Codes 330 and 400, 340 and 500, and 350 and 550 name the same layers; 999 and 0 name no
    // group and must release nothing.
    const Case cases[] = {
        {300, {{4, 23}}},   {330, {{36, 37}}}, {400, {{36, 37}}}, {340, {{50, 51}}},   {500, {{50, 51}}},
        {350, {{64, 65}}},  {550, {{64, 65}}}, {360, {{78, 79}}}, {600, {{92, 103}}},  {650, {{104, 123}}},
        {800, {{144, 152}}}, {999, {}},        {0, {}},
    };
    onScenario([&] {
        fillLayerTable();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.code);
            useEveryLayer();
            system_->layerManager().destroyGroup(&viewport(), c.code);
            EXPECT_EQ(releasedLayers(), layerSpans(c.spans));
        }
        // Without a viewport nothing happens.
        system_->layerManager().destroyAll(nullptr);
    });
}

TEST_F(AdvSystemLayerGroups, GroupsAndAll) {
    // The span 92 to 123 is groups 600 (92 to 103) and 650 (104 to 123), which lie side by side.
    const std::vector<std::pair<int, int>> groups = {{4, 23},  {36, 37},   {50, 51},  {64, 65},
                                                     {78, 79}, {92, 123}, {144, 152}};
    onScenario([&] {
        fillLayerTable();
        useEveryLayer();
        system_->layerManager().destroyGroups(&viewport());
        EXPECT_EQ(releasedLayers(), layerSpans(groups));
        // Layer 24 comes right after group 300's last layer, 23, so this catches a count taken one
        // too far; 131 is the mask layer, which only destroyAll releases.
        EXPECT_TRUE(viewport().isLayerInUse(24));
        EXPECT_TRUE(viewport().isLayerInUse(131));

        useEveryLayer();
        system_->layerManager().destroyAll(&viewport());
        std::vector<std::pair<int, int>> all = groups;
        // Besides the groups, destroyAll releases the single layers held in field 1 and the mask
        // layer field.
        all.emplace_back(1, 1);
        all.emplace_back(131, 131);
        EXPECT_EQ(releasedLayers(), layerSpans(all));

        // Single layers below 0 are left alone.
        system_->layerManager().setField(1, -1);
        system_->layerManager().setField(UxAdvSystem::LayerManager::kMaskLayerField, -1);
        useEveryLayer();
        system_->layerManager().destroyAll(&viewport());
        // With both single fields at -1, layers 1 and 131 stay in use and only the groups go.
        EXPECT_EQ(releasedLayers(), layerSpans(groups));
    });
}

TEST(UxSettleEffectsFlagGroups, CodesAndBits) {
    const std::pair<int, std::uint32_t> table[] = {
        {300, 0x100},  {330, 0x200},  {400, 0x200},  {360, 0x400},  {340, 0x800}, {500, 0x800},
        {350, 0x1000}, {550, 0x1000}, {600, 0x2000}, {650, 0x4000}, {800, 0x8000},
    };
    for (const auto& [code, bit] : table) {
        SCOPED_TRACE(code);
        // A fresh record for each code lets the equality below prove that exactly one bit was
        // added.
        UxSettleEffectsFlag settle;
        EXPECT_FALSE(settle.isLayerGroupSet(code));
        settle.addLayerGroup(code);
        EXPECT_EQ(settle.flags(), bit);
        EXPECT_EQ(settle.flags2(), 0U);
        EXPECT_TRUE(settle.isLayerGroupSet(code));
    }
    UxSettleEffectsFlag shared;
    shared.addLayerGroup(400);
    // 400 and 330 share bit 0x200, so adding one reports the other as set.
    EXPECT_TRUE(shared.isLayerGroupSet(330));
    UxSettleEffectsFlag none;
    none.addLayerGroup(999);
    EXPECT_EQ(none.flags(), 0U);
    // Even with every bit on, a code without a bit of its own reads as not set.
    none.flagsWord() = 0xFFFFFFFF;
    EXPECT_FALSE(none.isLayerGroupSet(999));
}

}  // namespace
