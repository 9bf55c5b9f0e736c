// DEFSAVE's and DEFLOAD's text as the system object reads it into the
// built-in screens' layouts: the counts, the layers through the script's
// layer ids, the button strips and steps, the memo limit and the font,
// given or the default one.
#include <gtest/gtest.h>

#include <string>

#include "screens/PelorinSaveDataViewParam.h"
#include "system/tests/KbqTestSupport.h"

namespace {

// A definition of 2 pages x 3 slots whose fields are distinct numbers.
std::string saveDefinitionText(const std::string& font) {
    std::string text = "2,3,170,171,172,173,174,bg.png,1,2,page.png,3,4,memo.png,5,6,mark.png,7,8,"
                       "10,11,120,90,12,13,14,15,16,17,18,item.png,20,40,0,40,pageb.png,21,22,30,0,"
                       "memob.png,23,24,0,41,exit.png,25,26";
    return font.empty() ? text : text + "," + font;
}

class PelorinSaveDefinition : public kbq_test::PelorinLoadFixture {
protected:
    PelorinSaveDefinition() : previous_(SystemServices::installSaveDataViewMaker(&PelorinSaveDataViewParam::make)) {
        makePelorin();
    }
    ~PelorinSaveDefinition() override { SystemServices::installSaveDataViewMaker(previous_); }

    const PelorinSaveDataViewParam& layout(bool load) {
        return dynamic_cast<const PelorinSaveDataViewParam&>(*pelorin_->saveDataView(load));
    }

    SystemServices::SaveDataViewMaker previous_;
};

TEST_F(PelorinSaveDefinition, EveryFieldReachesItsPartOfTheLayout) {
    onScenario([&] { pelorin_->defSave(saveDefinitionText("").c_str(), 0); });
    const PelorinSaveDataViewParam& save = layout(false);
    EXPECT_EQ(save.numberOfPage(), 2);
    EXPECT_EQ(save.numberOfItem(), 3);
    int lids[5] = {};
    onScenario([&] {
        for (int i = 0; i < 5; ++i) lids[i] = pelorin_->cmdLid2lid(170 + i);
    });
    EXPECT_EQ(save.lidBg(), lids[0]);
    EXPECT_EQ(save.lidMemo(), lids[1]);
    EXPECT_EQ(save.lidStr(), lids[2]);
    EXPECT_EQ(save.lidPage(), lids[3]);
    EXPECT_EQ(save.lidMark(), lids[4]);
    EXPECT_EQ(save.memoLength(), 24) << "a limit of 12 characters";
    EXPECT_STREQ(save.siItemName().getText(), "item.png");
    EXPECT_STREQ(save.siPageName().getText(), "pageb.png");
    EXPECT_STREQ(save.siMemoName().getText(), "memob.png");
    EXPECT_STREQ(save.siExitName().getText(), "exit.png");
    EXPECT_EQ(save.itemAy(), 40);
    EXPECT_EQ(save.getPage(4), 1) << "slot 4 stands on the second page";
    EXPECT_EQ(save.font().size, 16) << "the default font";
    EXPECT_EQ(save.font().linePitch, 20);
    EXPECT_EQ(save.font().weight, 400);
    EXPECT_EQ(save.font().flags, 0x100u);
    EXPECT_EQ(save.font().textColour, 0xFFFFFFu);
    EXPECT_EQ(layout(true).numberOfPage(), 0) << "the load screen is another layout";
}

TEST_F(PelorinSaveDefinition, TheFontFieldTakesTheRestOfTheText) {
    onScenario([&] { pelorin_->defLoad(saveDefinitionText("Face,0x400,700,26,22,128,2,0xff00,0x10").c_str(), 1); });
    const PelorinSaveDataViewParam& load = layout(true);
    EXPECT_STREQ(load.font().face.getText(), "Face");
    EXPECT_EQ(load.font().flags, 0x400u);
    EXPECT_EQ(load.font().weight, 700);
    EXPECT_EQ(load.font().size, 22);
    EXPECT_EQ(load.font().outlineColour, 0x10u);
    EXPECT_EQ(layout(false).numberOfPage(), 0);

    onScenario([&] { pelorin_->defLoad("", 0); });
    EXPECT_EQ(layout(true).numberOfPage(), 0) << "an empty text leaves the screen undefined";
}

// 47 fields leave the last one (the exit's y) 0; a 49th field without the
// font variant is not read, with it it is the font; 31 slots per page
// define a screen that cannot be shown.
TEST_F(PelorinSaveDefinition, FieldCountsAndTheSlotLimit) {
    const std::string full = saveDefinitionText("");
    const std::string short47 = full.substr(0, full.rfind(','));
    const auto dump = [&](bool load) {
        FCString text;
        layout(load).probe(text);
        return std::string(text.getText());
    };
    onScenario([&] {
        pelorin_->defSave(short47.c_str(), 0);
        pelorin_->defLoad((full + ",Face,0,700,26,22,128,2,0xff00,0").c_str(), 0);
    });
    EXPECT_NE(dump(false).find(",m_siExitName:exit.png,m_siExitDx,y:(25,0),"), std::string::npos) << dump(false);
    EXPECT_NE(dump(true).find(",m_siExitDx,y:(25,26),"), std::string::npos) << dump(true);
    EXPECT_EQ(layout(true).font().size, 16) << "the default font";
    EXPECT_TRUE(layout(true).isValid());
    onScenario([&] {
        pelorin_->defLoad((full + ",Face,0,700,26,22,128,2,0xff00,0").c_str(), 1);
        pelorin_->defSave(("2,31" + full.substr(3)).c_str(), 0);
    });
    EXPECT_EQ(layout(true).font().size, 22);
    EXPECT_EQ(layout(false).numberOfItem(), 31);
    EXPECT_FALSE(layout(false).isValid());
}

// Vantrel's page override places one page button of the load screen; a
// page outside its pages changes nothing.
TEST_F(PelorinSaveDefinition, ThePageOverrideMovesOneLoadPageButton) {
    const auto dump = [&] {
        FCString text;
        layout(true).probe(text);
        return std::string(text.getText());
    };
    onScenario([&] { pelorin_->defLoad(saveDefinitionText("").c_str(), 0); });
    EXPECT_NE(dump().find(",m_ptPageItem:21,22,"), std::string::npos) << dump();
    const std::string before = dump();
    onScenario([&] { pelorin_->defLoadPageOverride("2,5,6"); });
    EXPECT_EQ(dump(), before);
    onScenario([&] { pelorin_->defLoadPageOverride("0,31,41"); });
    EXPECT_NE(dump().find(",m_ptPageItem:31,41,"), std::string::npos) << dump();
}

}  // namespace
