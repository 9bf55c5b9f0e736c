/*
 * Checks that a resource is found only by module, type and number together, that adding the same
 * key again replaces it, and that removal clears one module alone.
 */
#include "platform/system/Resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>


namespace {

TEST(Resources, FoundByModuleTypeAndNumber) {
    const pf::HMODULE program = pf::programModule();
    // A made-up address, so a handle can serve as a key here but must not be read through.
    auto* other = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x1000});
    pf::addResource(program, pf::RT_BITMAP, 5, {1, 2, 3});
    pf::addResource(program, "HXV", 5, {4});
    pf::addResource(other, pf::RT_BITMAP, 5, {9});

    // The old 7 shows that a find replaces the vector's content instead of appending to it.
    std::vector<pf::BYTE> data{7};
    EXPECT_TRUE(pf::findResource(program, pf::RT_BITMAP, 5, data));
    EXPECT_EQ(data, (std::vector<pf::BYTE>{1, 2, 3}));
    EXPECT_TRUE(pf::findResource(program, "HXV", 5, data));
    EXPECT_EQ(data, std::vector<pf::BYTE>{4});
    EXPECT_TRUE(pf::findResource(other, pf::RT_BITMAP, 5, data));
    EXPECT_EQ(data, std::vector<pf::BYTE>{9});

    data = {7};
    EXPECT_FALSE(pf::findResource(program, pf::RT_BITMAP, 6, data));
    EXPECT_FALSE(pf::findResource(program, nullptr, 5, data));
    EXPECT_EQ(data, std::vector<pf::BYTE>{7}) << "untouched when missing";

    pf::addResource(program, pf::RT_BITMAP, 5, {8});
    EXPECT_TRUE(pf::findResource(program, pf::RT_BITMAP, 5, data));
    EXPECT_EQ(data, std::vector<pf::BYTE>{8}) << "replaced";

    pf::removeResources(program);
    EXPECT_FALSE(pf::findResource(program, pf::RT_BITMAP, 5, data));
    EXPECT_TRUE(pf::findResource(other, pf::RT_BITMAP, 5, data)) << "other modules keep theirs";
    // The table outlives the test, so both modules are emptied.
    pf::removeResources(other);
}

}  // namespace
