// DEFSELECT: the question style by variant: the frame and its position,
// the panel pictures, the answer rectangle, the text offsets, the further
// values and the font, whose colours the answers print in.
#include <gtest/gtest.h>

#include <string>

#include "adv/state/LocalHolder.h"
#include "commands/tests/CommandsTestSupport.h"
#include "system/SystemServices.h"

namespace {

// A question object that only keeps its style.
class DefSelectQuestion : public SystemServices::Question {
public:
    // The answer and caption methods do nothing: no answer is stored and lookups report -1 or
    // false, so a test sees just what the handler writes through style().
    void init(const char*, const char*) override {}
    const FCString& caption() const override { return caption_; }
    int addAnswer(int, const char*) override { return 0; }
    int count() const override { return 0; }
    int getAnswerIdAt(int) const override { return -1; }
    int findAnswer(int) const override { return -1; }
    bool getAnswerAt(int, FCString*) const override { return false; }
    void initPrintArea(const char*) override {}
    void printAnswers(FCLayerSurface&, int, int, int) override {}
    SystemServices::QuestionStyle& style() override { return style_; }

private:
    FCString caption_;
    SystemServices::QuestionStyle style_;
};

// Installed before the fixture makes its system object, which makes its
// question object then.
struct DefSelectQuestionMaker {
    // The install call returns the maker it replaces, which is kept so that the destructor can put
    // it back for later tests.
    DefSelectQuestionMaker()
        : previous(SystemServices::installQuestionMaker(
              []() -> std::unique_ptr<SystemServices::Question> { return std::make_unique<DefSelectQuestion>(); })) {}
    ~DefSelectQuestionMaker() { SystemServices::installQuestionMaker(previous); }
    SystemServices::QuestionMaker previous;
};

// The order of the bases matters: the maker is constructed before the fixture and destroyed after
// it, so the replacement stays installed for the fixture's whole life.
class DefSelect : private DefSelectQuestionMaker, public commands_test::CommandsFixture {
protected:
    // Calls the handler straight from the method table, with the variant in the record's code and
    // the comma-separated fields in string 0.
    SystemServices::QuestionStyle& run(int variant, const std::string& text) {
        CMD_DATA record;
        record.code = CMD_DATA::makeCode(46, 0, 1, variant);
        record.strings[0] = text.c_str();
        onScenario([&] {
            LocalHolder holder(*exec_, false);
            LocalPosCorrector corrector;
            SelectItemManager managers[SelectItemManager::kRunManagers];
            (exec_.get()->*exec_->methodTable(46))(record, holder, corrector, managers);
        });
        // This refers to the question's own style, not a copy, so a later run can change what an
        // earlier reference shows.
        return exec_->question()->style();
    }
    // Lists the edges as left, top, right, bottom, whereas the command text gives position and
    // size.
    static std::string rect(const SystemServices::QuestionStyle& s) {
        const FCRect& r = s.rect;
        return std::to_string(r.getLeft()) + " " + std::to_string(r.getTop()) + " " + std::to_string(r.getRight()) +
               " " + std::to_string(r.getBottom());
    }
};

TEST_F(DefSelect, VariantZeroReadsTheRectangleFromF4AndTheFontFromF10) {
    ASSERT_NE(exec_->question(), nullptr);
    // Counting from f0, the rectangle is f4 to f7: 10 + 300 gives right 310, and 20 - 15 gives 5,
    // which becomes the top while 20 becomes the bottom. In the font group at f10, the weight is
    // f12, the line height f13, the size f14 and the two colours f17 and f18.
    const SystemServices::QuestionStyle& s =
        run(0, "frame.png,100,200,panel.png,10,20,300,-15,8,6,Gothic,0,700,24,20,128,2,0xFF0000,0x0000FF");
    EXPECT_STREQ(s.frame.getText(), "frame.png");
    EXPECT_EQ(s.x, 100);
    EXPECT_EQ(s.y, 200);
    EXPECT_STREQ(s.panels[0].getText(), "panel.png");
    EXPECT_EQ(rect(s), "10 5 310 20") << "a negative height normalised";
    EXPECT_EQ(s.textX, 8);
    EXPECT_EQ(s.textY, 6);
    EXPECT_STREQ(s.font.face.getText(), "Gothic");
    EXPECT_EQ(s.font.size, 20);
    EXPECT_EQ(s.font.weight, 700);
    EXPECT_EQ(s.colours[0], 0xFF0000u) << "the font's text colour, as 0xRRGGBB";
    EXPECT_EQ(s.colours[1], 0x0000FFu);
    EXPECT_EQ(s.flags & SystemServices::QuestionStyle::kPanelPerAnswer, 0u);
    EXPECT_EQ(s.lineStep, 24) << "the answers stand one font line apart";
}

TEST_F(DefSelect, AFontWithoutLineHeightKeepsTheLineStep) {
    // The line height f13 is 0 here, and the text ends at the size, without colours.
    const SystemServices::QuestionStyle& s = run(0, "frame.png,0,0,panel.png,0,0,300,100,0,0,Gothic,0,400,0,20");
    EXPECT_EQ(s.lineStep, 20) << "the default step";
}

TEST_F(DefSelect, LaterVariantsAddPanelsAndFurtherValues) {
    // Nine panel fields, f3 to f11, move the rectangle to f12 and the font to f18.
    const SystemServices::QuestionStyle& one =
        run(1, "f.png,1,2,p0.png,p1.png,-1,p3.png,-1,-1,-1,-1,p8.png,4,5,40,50,6,7,Mincho,0,400,20,16");
    EXPECT_STREQ(one.panels[1].getText(), "p1.png");
    // A skipped field still uses up its index, so p8.png lands in panel 8.
    EXPECT_TRUE(one.panels[2].isEmpty()) << "-1 skipped";
    EXPECT_STREQ(one.panels[8].getText(), "p8.png");
    EXPECT_NE(one.flags & SystemServices::QuestionStyle::kPanelPerAnswer, 0u);
    EXPECT_EQ(rect(one), "4 5 44 55");
    EXPECT_EQ(one.textY, 7);
    EXPECT_STREQ(one.font.face.getText(), "Mincho");

    // Three further values at f18 to f20 push the font on to f21.
    const SystemServices::QuestionStyle& two = run(
        2, "f.png,1,2,p0.png,-1,-1,-1,-1,-1,-1,-1,-1,4,5,40,50,6,7,0xFFFFFFFF,9,-3,Serif,0,400,20,22,128,2,0,0");
    EXPECT_EQ(two.extra[0], 0xFFFFFFFFu);
    EXPECT_EQ(two.extra[1], 9u);
    // The values are held unsigned, so the cast brings back the sign.
    EXPECT_EQ(static_cast<int>(two.extra[2]), -3);
    EXPECT_STREQ(two.font.face.getText(), "Serif") << "v2's font is f21";
    EXPECT_EQ(two.font.size, 22);
}

}  // namespace
