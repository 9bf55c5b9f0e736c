#include "widgets/UxProgressDialog.h"

#include <gtest/gtest.h>

namespace {

TEST(UxProgressCtrlTest, StepsUpToTheEnd) {
    UxProgressCtrl bar;
    bar.setRange(0, 25);
    const int expected[] = {10, 20, 25, 25};
    for (int position : expected) {
        bar.stepIt();
        EXPECT_EQ(bar.getPos(), position);
    }
    bar.setPos(-5);
    EXPECT_EQ(bar.getPos(), 0);  // kept inside the range
    bar.setStep(0x7FFFFFFF);
    bar.setPos(20);
    bar.stepIt();
    EXPECT_EQ(bar.getPos(), 25);
}

TEST(UxProgressDialogTest, CreatedFromItsParameters) {
    UxProgressDialog dialog(120);
    EXPECT_FALSE(dialog.hasWindow());
    dialog.setCaption("Packing");
    dialog.setMessage(1001, "starting");
    dialog.setRangeParams(nullptr, true, 5, 0, 30);
    dialog.showText("before");  // no window yet: nothing shown
    EXPECT_TRUE(dialog.getItemText(1001).isEmpty());

    ASSERT_TRUE(dialog.create(nullptr, true));
    EXPECT_FALSE(dialog.create(nullptr, true));
    EXPECT_EQ(dialog.getFlags(), UxProgressDialog::kFlagParam | UxProgressDialog::kFlagCreate);
    EXPECT_STREQ(dialog.getItemText(1001).getText(), "starting");
    EXPECT_EQ(dialog.progress().getPos(), 5);
    EXPECT_EQ(dialog.progress().getRangeEnd(), 30);
    dialog.showText("file 1");
    EXPECT_STREQ(dialog.getItemText(1001).getText(), "file 1");

    EXPECT_FALSE(dialog.step());  // 15
    EXPECT_FALSE(dialog.step());  // 25
    EXPECT_TRUE(dialog.step());   // 30, the end
}

TEST(UxProgressDialogTest, SetupFromARecord) {
    UxProgressDialog::Params params;
    params.templateId = 130;
    params.set(10, 12, 40, "working", false);
    EXPECT_EQ(params.flags, UxProgressDialog::kFlagParam);  // the inverse of the flag
    params.set(10, 12, 40, "working", true);
    EXPECT_EQ(params.flags, 0u);

    UxProgressDialog dialog(130);
    dialog.setMessage(1002, "");
    ASSERT_TRUE(dialog.setup(params));
    EXPECT_STREQ(dialog.getItemText(1002).getText(), "working");
    EXPECT_EQ(dialog.progress().getRangeStart(), 10);
    EXPECT_EQ(dialog.progress().getPos(), 12);
    EXPECT_EQ(dialog.getFlags(), 0u);
}

TEST(UxProgressDialogTest, NeverCancelsUntilCancelIsPressed) {
    UxProgressDialog dialog(120);
    ASSERT_TRUE(dialog.create(nullptr, false));
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(dialog.stepAndPump());
    dialog.postCommand(pf::IDOK);  // not the cancel button
    EXPECT_FALSE(dialog.stepAndPump());
    dialog.postCommand(pf::IDCANCEL);
    EXPECT_FALSE(dialog.isCancelled());  // not before the messages are pumped
    EXPECT_TRUE(dialog.stepAndPump());
    EXPECT_TRUE(dialog.isCancelled());
}

}  // namespace
