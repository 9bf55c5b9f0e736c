#include "widgets/FCFileDialog.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/controls/Choosers.h"

namespace {

class FCFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override { previous_ = pf::setFileChooserHandler({}); }
    void TearDown() override { pf::setFileChooserHandler(previous_); }

    pf::FileChooserHandler previous_;
};

TEST_F(FCFileDialogTest, CancelledUnlessAnswered) {
    FCFileDialog open(1);
    EXPECT_FALSE(open.isSave());
    EXPECT_FALSE(open.choose());
    EXPECT_TRUE(open.getPath().isEmpty());

    bool askedToSave = false;
    pf::setFileChooserHandler([&askedToSave](const pf::FileChooserRequest& request) {
        askedToSave = request.save;
        return std::optional<std::string>("C:\\game\\save\\01.dat");
    });
    FCFileDialog save(FCFileDialog::kSave);
    ASSERT_TRUE(save.choose());
    EXPECT_TRUE(askedToSave);
    EXPECT_STREQ(save.getPath().getText(), "C:\\game\\save\\01.dat");
}

}  // namespace
