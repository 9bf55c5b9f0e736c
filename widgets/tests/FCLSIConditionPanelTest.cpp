// The condition panel: its size and kind from an 8-bit picture, the low
// state-flag bits cleared, the two states it takes, and the backlog's maker
// that WidgetsStartup installs for message/.
#include <gtest/gtest.h>

#include "message/MessageServices.h"
#include "surface/FCVSurface.h"
#include "widgets/FCLSIConditionPanel.h"
#include "widgets/WidgetsStartup.h"

namespace {

TEST(FCLSIConditionPanel, SizeKindAndStates) {
    const FCVSurface picture(24, 10, 3);
    FCLSIConditionPanel panel(picture);
    EXPECT_EQ(panel.getKind(), 2);
    EXPECT_EQ(panel.getRect().getWidth(), 24);
    EXPECT_EQ(panel.getRect().getHeight(), 10);
    EXPECT_EQ(panel.getFlags() & 0xF, 0u);
    EXPECT_EQ(panel.picture().getWidth(), 24);
    EXPECT_EQ(panel.getState(), 0);
    EXPECT_TRUE(panel.setState(1, false));
    EXPECT_EQ(panel.getState(), 1);
    EXPECT_FALSE(panel.setState(2, true));
    EXPECT_FALSE(panel.setState(-1, true));
    EXPECT_EQ(panel.getState(), 1);
}

TEST(FCLSIConditionPanel, MadeForTheBacklogThroughTheHook) {
    WidgetsStartup::install();
    const FCVSurface picture(8, 6, 0);
    std::unique_ptr<FCLayerSelectItem> item = MessageServices::makeConditionPanel(picture);
    ASSERT_NE(dynamic_cast<FCLSIConditionPanel*>(item.get()), nullptr);
    EXPECT_EQ(item->getKind(), 2);
    EXPECT_EQ(item->getRect().getWidth(), 8);
}

}  // namespace
