/*
 * Checks that FCResource reports the program's module until setModule names another, and again
 * after setModule(nullptr), which also resets this class-wide setting when the test ends.
 */
#include "foundation/FCResource.h"

#include <gtest/gtest.h>

#include "foundation/FCDll.h"

namespace {

TEST(FCResource, TheProgramModuleServesUntilAModuleIsSet) {
    EXPECT_EQ(FCResource::getModule(), pf::programModule());
    EXPECT_EQ(getProcessModule(), pf::programModule());
    FCDll language;
    ASSERT_TRUE(language.loadData("fcdll_test_module.dll"));
    FCResource::setModule(language.getModule());
    EXPECT_EQ(FCResource::getModule(), language.getModule());
    FCResource::setModule(nullptr);
    EXPECT_EQ(FCResource::getModule(), pf::programModule());
}

}  // namespace
