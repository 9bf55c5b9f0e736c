// The actions on characters and the message history: the talker filter
// under its condition, the talk mark and the added talkers, the player's
// expression through a test frame window answering request 1025 and the
// user settings it keeps, and history entries of the script's own.
#include "actions/ScriptFlowActions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "actions/tests/SystemActionsFixture.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLock.h"
#include "host/FCUlvex.h"
#include "message/MCRingBuffer.h"
#include "message/MessageContainer.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "message/PelorinPrintManager.h"
#include "platform/testing/TestWindow.h"
#include "platform/windows/WindowMessages.h"

namespace {

// A layer number as scripts write it. It has to pass through cmdLid2lid before it can be compared
// with the viewport's layer index.
constexpr int kTalkMarkScriptLayer = 30;
// The layer on which the expression action shows its notice; tests look at whether it is in use to
// learn if a notice appeared.
constexpr int kExpressionNoticeLayer = 202;
// The settings key "expression1", written out in stored() and in the tests, belongs to this
// character number, so the two have to be changed together.
constexpr int kExpressionCharacter = 1;
// "R10＝1" in code page 932: register 10 is 1.
constexpr char kRegisterTenIsOne[] = "R10\x81\x81" "1";

class ScriptFlowCharacterTest : public actions_test::SystemActionsTest {
protected:
    // frame_ is destroyed only after this body has run, so the handle is taken out of the host
    // block while the window still exists. This also covers a test that an ASSERT ended early.
    ~ScriptFlowCharacterTest() override { manager_->getHostBlock().frameWindow = nullptr; }

    template <class F>
    void onCharacters(F f) {
        on([&](PelorinSystem& s) { f(*PelorinCharacterManager::of(&s)); });
    }
    // A frame window that answers request 1025 with the answer, having
    // put the text into the expression.
    void answerExpression(int answer, std::string text) {
        // The count restarts with each new window. emplace destroys the previous window, so the
        // new handle has to be put into the host block again below.
        asked_ = 0;
        frame_.emplace(pf::WS_OVERLAPPEDWINDOW, pf::RECT{0, 0, 100, 100}, nullptr,
                       [this, answer, text](pf::HWND, pf::UINT message, pf::WPARAM wParam,
                                            pf::LPARAM lParam) -> std::optional<pf::LRESULT> {
                           // Other messages get no answer from this handler, so they are neither
                           // counted nor have their lParam read as a string.
                           if (message != PelorinSystem::kTolmaqMessage ||
                               wParam != ScriptFlowActions::kTolmaqExpression)
                               return std::nullopt;
                           ++asked_;
                           // lParam points to the caller's string, which serves both ways: it
                           // arrives with the current expression and leaves with the edited one.
                           // The incoming text must therefore be copied to shown_ before it is
                           // overwritten.
                           auto* edited = reinterpret_cast<FCString*>(lParam);
                           shown_ = edited->getText();
                           *edited = text.c_str();
                           // The text has been replaced whatever the answer is, so an answer of 0
                           // checks that the action ignores an edited string.
                           return answer;
                       });
        manager_->getHostBlock().frameWindow = frame_->handle();
    }
    std::string expression() {
        std::string text;
        onCharacters([&](PelorinCharacterManager& c) { text = c.chara(kExpressionCharacter)->expression().getText(); });
        return text;
    }
    // The stored choice ("<none>" when the key is missing).
    std::string stored() {
        FCString value;
        bool there = false;
        // The return value, not the text, tells whether the key exists; this keeps a missing key
        // apart from a stored empty text.
        on([&](PelorinSystem& s) { there = s.loadUserSettings(value, "expression1", "", false, 0); });
        return there ? value.getText() : "<none>";
    }
    // The settings file as written last.
    std::string settingsFile() {
        std::string text;
        on([&](PelorinSystem& s) {
            FCString path;
            s.getFolder(UxAdvSystem::kFolderUserData, path, -1, -1);
            path.append(UxAdvSystem::kUserSettingsFile);
            // Cuts the three characters of a drive root, so that "C:\a\b" becomes "a\b", and the
            // loop below turns it into "a/b", the form given to drive_.readFile. A path shorter
            // than three characters would make substr throw.
            text = std::string(path.getText()).substr(3);
        });
        for (char& c : text)
            if (c == '\\') c = '/';
        return drive_.readFile(text);
    }
    // Frees the notice layer between steps, so that a layer found in use later comes from the
    // latest run and not from an earlier notice.
    void clearNotice() {
        on([](PelorinSystem& s) {
            if (s.view()->getViewport()->isLayerInUse(kExpressionNoticeLayer))
                s.view()->releaseLayer(kExpressionNoticeLayer, true);
        });
    }

    std::optional<platform::testing::TestWindow> frame_;
    int asked_ = 0;
    std::string shown_;
};

// For action 228, p0 0 sets the filter and p0 1 removes it. The same condition text is used twice:
// it fails while register 10 is 0 and holds once the register is 1.
TEST_F(ScriptFlowCharacterTest, TheTalkerFilterFollowsItsCondition) {
    run(228, 0, 40, 0x123456, 0, kRegisterTenIsOne);
    onCharacters([](PelorinCharacterManager& c) { EXPECT_FALSE(c.isValidTalkColorFilter()) << "R10 is 0"; });
    on([](PelorinSystem& s) { s.reg(10, 1); });
    run(228, 0, 40, 0x123456, 1, kRegisterTenIsOne);
    onCharacters([](PelorinCharacterManager& c) {
        EXPECT_EQ(c.talkFilterColor(), 0x123456u) << "p2 the first value";
        EXPECT_EQ(c.talkFilterColorPercent(), 40) << "p1 the second";
    });
    run(228, 1, 0, 0, 1, "NULL");
    onCharacters([](PelorinCharacterManager& c) { EXPECT_FALSE(c.isValidTalkColorFilter()); });
}

TEST_F(ScriptFlowCharacterTest, OneTalkMarkAtATimeAndTheAddedTalkers) {
    runInDrive("convert -size 12x8 xc:red PNG24:game/mark.png && convert -size 4x4 xc:blue PNG24:game/other.png");
    // The lambda is called on the spot so that layer can be const although its value is fetched
    // inside an on call.
    const int layer = [&] {
        int index = -1;
        on([&](PelorinSystem& s) { index = s.cmdLid2lid(kTalkMarkScriptLayer); });
        return index;
    }();
    run(228, 2, kTalkMarkScriptLayer, 0, 0, "*, 5, 6, 7, 8, 12, mark.png");
    onCharacters([&](PelorinCharacterManager& c) {
        EXPECT_TRUE(c.isValidTalkMark());
        EXPECT_EQ(c.getLidTalk(), layer);
    });
    ASSERT_TRUE(inUse(layer));
    on([&](PelorinSystem& s) {
        FCRect area;
        s.view()->getLayerRect(area, layer);
        // The 12 by 8 mark starts at y 6, the field at index 2 when "*" is index 0, and so ends at
        // 14. Its left edge is 800 and its right edge 812, not the 5 of field 1.
        EXPECT_EQ(area, FCRect(800, 6, 812, 14)) << "off to the right at field 2's height";
    });
    run(228, 2, kTalkMarkScriptLayer + 1, 0, 0, "*,1,1,0,0,16,other.png");
    onCharacters([&](PelorinCharacterManager& c) { EXPECT_EQ(c.getLidTalk(), layer) << "a second mark is ignored"; });
    // Takes script layer 31 to lie one index above layer 30; the ignored mark must not have
    // claimed it.
    EXPECT_FALSE(inUse(layer + 1));

    run(228, 3, 0, 0, 0, kRegisterTenIsOne);
    EXPECT_TRUE(inUse(layer)) << "a false condition keeps the mark";
    run(228, 3, 0, 0, 0, "");
    EXPECT_FALSE(inUse(layer));
    onCharacters([](PelorinCharacterManager& c) { EXPECT_FALSE(c.isValidTalkMark()); });

    // Talker 9 is added first so that p1 0 has something to empty. The list then goes from 3, 4 to
    // 3, 4, 5, 6 with p1 1, stays as it is with p1 5, and is emptied by p1 9.
    run(228, 10, 1, 0, 0, "9");
    run(228, 10, 0, 0, 0, "3, 4");
    onCharacters([](PelorinCharacterManager& c) {
        EXPECT_TRUE(c.isExceptionTalker(3, 0));
        EXPECT_TRUE(c.isExceptionTalker(4, 0));
        EXPECT_FALSE(c.isExceptionTalker(9, 0)) << "p1 0 empties first";
    });
    run(228, 10, 1, 0, 0, "\t5,6");
    run(228, 10, 5, 0, 0, "7");
    onCharacters([](PelorinCharacterManager& c) {
        EXPECT_TRUE(c.isExceptionTalker(3, 0) && c.isExceptionTalker(5, 0) && c.isExceptionTalker(6, 0));
        EXPECT_FALSE(c.isExceptionTalker(7, 0)) << "p1 5 does nothing";
    });
    run(228, 10, 9);
    onCharacters([](PelorinCharacterManager& c) { EXPECT_FALSE(c.isExceptionTalker(3, 0)); });
}

// The player edits the expression in the frame window: a changed text is
// taken, stored and written; the default, or a text equal to it, removes
// the stored choice.
TEST_F(ScriptFlowCharacterTest, TheExpressionThePlayerChoseIsKeptInTheUserSettings) {
    runInDrive("convert -size 24x16 xc:red PNG24:game/note.png");
    on([&](PelorinSystem& s) {
        // Entry 4 is the one the runs below name in p3 for the notice. The character's expression
        // starts equal to the default text "smile".
        panel().defParts(3, 4, "note.png", nullptr, 10, 20, 0);
        PelorinCharacterManager::of(&s)->chara(kExpressionCharacter)->expression("smile");
    });
    answerExpression(ScriptFlowActions::kExpressionTake, "grin");
    // Each of the two refused runs breaks one condition only: here p2 is 0 with a valid character,
    // next p2 is 1 with a character that does not exist. The window must not even be asked.
    run(260, 0, kExpressionCharacter, 0, 4, "smile");
    EXPECT_EQ(asked_, 0) << "p2 bit 0 is needed";
    run(260, 0, 7, 1, 4, "smile");
    EXPECT_EQ(asked_, 0) << "no character 7";

    run(260, 0, kExpressionCharacter, 1, 4, "smile");
    EXPECT_EQ(shown_, "smile");
    EXPECT_EQ(expression(), "grin");
    EXPECT_EQ(stored(), "grin");
    EXPECT_NE(settingsFile().find("grin"), std::string::npos) << "written";
    EXPECT_TRUE(inUse(kExpressionNoticeLayer));
    clearNotice();

    // The window answers "grin" again, which is now the current expression. The action takes no
    // change from it, so no new notice appears.
    run(260, 0, kExpressionCharacter, 1, 4, "smile");
    EXPECT_FALSE(inUse(kExpressionNoticeLayer)) << "the same text again changes nothing";

    answerExpression(ScriptFlowActions::kExpressionTake, "smile");
    run(260, 0, kExpressionCharacter, 1, 4, "smile");
    EXPECT_EQ(expression(), "smile");
    EXPECT_EQ(stored(), "<none>") << "a text equal to the default removes the key";
    EXPECT_EQ(settingsFile().find("grin"), std::string::npos);
    EXPECT_TRUE(inUse(kExpressionNoticeLayer));
    clearNotice();

    // The window still writes "cancelled" into the string, but its answer 0 means the text is not
    // taken.
    answerExpression(0, "cancelled");
    run(260, 0, kExpressionCharacter, 1, 4, "smile");
    EXPECT_EQ(expression(), "smile");
    EXPECT_FALSE(inUse(kExpressionNoticeLayer));
}

// With p0 1 the stored text is applied and stays stored; with p0 2 the default returns and the key
// is removed. No window is set up, as neither needs the player.
TEST_F(ScriptFlowCharacterTest, TheStoredExpressionIsAppliedResetOrDropped) {
    on([](PelorinSystem& s) { s.saveUserSettings("expression1", "wink", 0); });
    run(260, 1, kExpressionCharacter, 1, -1, "smile");
    EXPECT_EQ(expression(), "wink");
    EXPECT_EQ(stored(), "wink");
    run(260, 2, kExpressionCharacter, 1, -1, "smile");
    EXPECT_EQ(expression(), "smile");
    EXPECT_EQ(stored(), "<none>");

    // A stored text equal to the default carries no choice of its own, so applying it removes the
    // key, just as the editing action does.
    on([](PelorinSystem& s) { s.saveUserSettings("expression1", "smile", 0); });
    run(260, 1, kExpressionCharacter, 1, -1, "smile");
    EXPECT_EQ(stored(), "<none>") << "a stored value equal to the default is removed";

    run(260, 3, 2, 1);
    on([](PelorinSystem& s) { EXPECT_EQ(s.getMacroNCid(), 2); });
}

TEST_F(ScriptFlowCharacterTest, HistoryEntriesOfTheScriptAndTheSwitches) {
    // The newest entry is at the highest index. The history must not be empty here, since a count
    // of 0 would ask for index -1.
    auto newest = [&](PelorinSystem& s) {
        MCRingBuffer& ring = PelorinPrintManager::of(s)->historyData();
        return ring.getAt(ring.count() - 1);
    };
    int count = 0;
    // The text between the first pair of tabs becomes the name and that between the second pair
    // the message; the dot between them goes into neither. p0 is the entry's cid and p1 its vid.
    run(296, 2, 17, 1, 0, "\tName\t.\tSome text.\t");
    on([&](PelorinSystem& s) {
        const MessageContainer* entry = newest(s);
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->name().getText(), "Name");
        EXPECT_STREQ(entry->message().getText(), "Some text.");
        EXPECT_EQ(entry->cid(), 2);
        EXPECT_EQ(entry->vid(), 17);
        EXPECT_TRUE(entry->isDisableSave()) << "p2 bit 0";
        EXPECT_TRUE(s.resourceManager().isExperienceMessage(17));
        count = PelorinPrintManager::of(s)->historyData().count();
    });
    // With -1 for both p0 and p1 no entry is made: the newest entry's message gets a line end and
    // the given text is not used.
    run(296, -1, -1, 0, 0, "ignored.text");
    on([&](PelorinSystem& s) {
        EXPECT_EQ(PelorinPrintManager::of(s)->historyData().count(), count) << "no entry added";
        EXPECT_STREQ(newest(s)->message().getText(), "Some text.\n");
    });

    run(297, 1);
    on([](PelorinSystem& s) { EXPECT_EQ(s.sreg(42) & 0x80, 0x80); });
    run(297, 0);
    on([](PelorinSystem& s) { EXPECT_EQ(s.sreg(42) & 0x80, 0); });
    // p0 2 empties the history, but not while the jump history is on. The same call is therefore
    // made twice, with the switch on and then off.
    on([](PelorinSystem& s) { s.setJumpHistory(true); });
    run(297, 2);
    on([&](PelorinSystem& s) {
        EXPECT_EQ(PelorinPrintManager::of(s)->historyData().count(), count) << "the jump history keeps it";
        s.setJumpHistory(false);
    });
    run(297, 2);
    on([&](PelorinSystem& s) { EXPECT_EQ(PelorinPrintManager::of(s)->historyData().count(), 0); });
}

}  // namespace
