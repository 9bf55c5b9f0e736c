// Sub-command 42's event-picture viewer in an editor mode, the player's
// input scripted through the hit-wait's reader: a 1600 x 1200 picture on
// the 800 x 600 view at full size (the arrows stopping at the edges, the
// scroll zones' steps, the wheel's zoom stopping at 400 x 300, Space
// fitting it, Escape ending the viewer), a picture no larger than the view
// ignoring the arrows and the wheel, a last group of three fields left out,
// and nothing at all outside an editor mode; the hint layer (4) faded in
// for a picture larger than the view, toggled by F1 and faded out at the
// end; the character viewer's
// enters and leaves over recording characters.
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "adv/AdvServices.h"
#include "commands/tests/CommandTestSupport.h"
#include "foundation/FCRect.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"

namespace {

constexpr int kViewerBig = 9400;    // 1600 x 1200
constexpr int kViewerSmall = 9401;  // 640 x 480
constexpr int kViewerKey = 0x20000;
constexpr int kViewerWheelIn = 0x80000;
constexpr int kViewerWheelOut = 0x80001;

struct ViewerWait {
    int timeout;
    FCRect part;
};

// One scripted input: the code the wait returns, and where the pointer
// stands (client coordinates; none: left where it is).
struct ViewerInput {
    int code;
    int x = -1;
    int y = -1;
};

class PreviewViewers : public command_test::HandlerFixture {
protected:
    PreviewViewers() {
        onScenario([&] { exec_->asyncSubsystem().start(20); });
        writeViewerPicture(kViewerBig, 1600, 1200);
        writeViewerPicture(kViewerSmall, 640, 480);
        exec_->onHitInput = [this](int timeout, int) {
            waits_.push_back({timeout, exec_->eventViewerPart()});
            if (inputs_.empty()) return -1;
            const ViewerInput input = inputs_.front();
            inputs_.pop_front();
            if (input.x >= 0) viewport().setCursorPos(FCPoint(input.x, input.y));
            return input.code;
        };
    }
    ~PreviewViewers() override { exec_->onHitInput = nullptr; }

    void writeViewerPicture(int id, int width, int height) {
        FCVSurface24 picture(width, height);
        char name[64];
        std::snprintf(name, sizeof name, "U:\\game\\res\\g\\ev\\%02d\\%04d.gyu", id / 100, id);
        drive_.writeFile("game/res/g/ev/" + std::to_string(id / 100) + "/.keep", "");
        ASSERT_TRUE(UxGyuImage::saveSurface(&picture, nullptr, name, 0, 0, nullptr));
    }
    void view(int kind, const std::string& list, int editorMode = 1) {
        manager_->getHostBlock().editorMode = editorMode;
        runScript("viewer", "Vantrel | \"42,0,2," + std::to_string(kind) + "," + list + "\"\n");
        manager_->getHostBlock().editorMode = 0;
    }
    static FCRect part(int x, int y, int w, int h) { return FCRect(x, y, x + w, y + h); }

    std::deque<ViewerInput> inputs_;
    std::vector<ViewerWait> waits_;
};

TEST_F(PreviewViewers, FullSizeArrowsScrollZonesZoomFitAndEscape) {
    inputs_ = {
        {kViewerKey | 0x25}, {kViewerKey | 0x26},  // left and up at the top-left edge: nothing
        {kViewerKey | 0x27}, {kViewerKey | 0x28},  // right and down: 8 pixels
        {-2, 10, 300},                             // near the left edge: 32 left (stops at 0)
        {-2, 700, 500},                            // far right and bottom zones: 16 each
        {-2, 790, 590},                            // near right and bottom: 32 each
        {-2, 100, 100},                            // far left and top: 16 each
        {-2, 400, 300},                            // the middle: nothing
    };
    for (int k = 0; k < 11; ++k) inputs_.push_back({kViewerWheelIn});
    inputs_.push_back({kViewerWheelOut});
    inputs_.push_back({kViewerKey | 32});  // Space: fitted
    inputs_.push_back({kViewerKey | 27});  // Escape: the end
    view(5, std::to_string(kViewerBig) + ".9.0.0.");

    ASSERT_EQ(waits_.size(), 23u);
    const std::vector<FCRect> moves = {part(0, 0, 800, 600),  part(0, 0, 800, 600),  part(0, 0, 800, 600),
                                       part(8, 0, 800, 600),  part(8, 8, 800, 600),  part(0, 8, 800, 600),
                                       part(16, 24, 800, 600), part(48, 56, 800, 600), part(32, 40, 800, 600),
                                       part(32, 40, 800, 600)};
    for (std::size_t k = 0; k < moves.size(); ++k) {
        EXPECT_EQ(waits_[k].part, moves[k]) << "wait " << k;
        EXPECT_EQ(waits_[k].timeout, 100) << "a picture larger than the view polls the zones";
    }
    // Each step in: 40 x 30 smaller about the centre (432, 340), down to
    // 400 x 300, where the eleventh step stops.
    for (int k = 1; k <= 10; ++k) {
        const FCRect& p = waits_[9 + k].part;
        EXPECT_EQ(p.getWidth(), 800 - 40 * k) << k;
        EXPECT_EQ(p.getHeight(), 600 - 30 * k) << k;
        EXPECT_EQ(p.getLeft() + p.getWidth() / 2, 432) << k;
        EXPECT_EQ(p.getTop() + p.getHeight() / 2, 340) << k;
    }
    EXPECT_EQ(waits_[20].part, waits_[19].part) << "no zoom below 400 x 300";
    EXPECT_EQ(waits_[21].part.getWidth(), 440) << "a step out";
    EXPECT_EQ(waits_[21].part.getHeight(), 330);
    EXPECT_EQ(waits_[22].timeout, -1) << "Space fitted the picture: the fitted view waits without a limit";
    EXPECT_TRUE(inputs_.empty());
}

TEST_F(PreviewViewers, AtFullSizeASmallPictureIgnoresArrowsAndWheel) {
    inputs_ = {{kViewerKey | 0x27}, {kViewerWheelIn}, {kViewerWheelOut}, {kViewerKey | 32}, {kViewerKey | 13}};
    view(5, std::to_string(kViewerSmall) + ".9.0.0.");
    ASSERT_EQ(waits_.size(), 5u);
    for (const ViewerWait& w : waits_) {
        EXPECT_EQ(w.part, part(0, 0, 640, 480));
        EXPECT_EQ(w.timeout, -1) << "no zones to poll";
    }
}

TEST_F(PreviewViewers, OnlyCompleteGroupsAndOnlyInAnEditorMode) {
    // Fitted: Return goes on to the next group; the three-field group is
    // not one.
    inputs_ = {{kViewerKey | 13}, {kViewerKey | 13}};
    view(1, std::to_string(kViewerSmall) + ".9.0.0." + std::to_string(kViewerBig) + ".9.0.");
    EXPECT_EQ(waits_.size(), 1u);
    EXPECT_EQ(inputs_.size(), 1u);

    waits_.clear();
    for (int kind : {0, 1, 3, 4, 5}) view(kind, std::to_string(kViewerSmall) + ".9.0.0.", 0);
    EXPECT_TRUE(waits_.empty()) << "outside an editor mode nothing is shown or waited for";
}

TEST_F(PreviewViewers, HintLayerForALargerPictureToggledByF1) {
    FCLayerViewport& v = viewport();
    {
        FCLock hold(v.getViewportLock());
        v.createLayer(4, 8, 8, 0, 0, 8, 8, 0, 0, 8, 8, 0, 0, -2, 0, -1, 0);
    }
    std::vector<int> levels;
    auto hintLevel = [&] {
        FCLock hold(v.getViewportLock());
        return v.getLayer(4)->getLevel();
    };
    exec_->onHitInput = [&](int, int) {
        levels.push_back(hintLevel());
        if (inputs_.empty()) return -1;
        const int code = inputs_.front().code;
        inputs_.pop_front();
        return code;
    };
    inputs_ = {{kViewerKey | 0x70}, {kViewerKey | 0x70}, {kViewerKey | 13},  // the big one: F1 twice, Return
               {kViewerKey | 0x70}, {kViewerKey | 13},                      // the small one: F1 does nothing
               {kViewerKey | 27}};
    view(1, std::to_string(kViewerBig) + ".9.0.0." + std::to_string(kViewerSmall) + ".9.0.0." +
                std::to_string(kViewerBig) + ".9.0.0.");
    EXPECT_EQ(levels, (std::vector<int>{12, 0, 12, 0, 0, 12}));
    EXPECT_EQ(hintLevel(), 0) << "faded out at the end";
}

// Characters 0 to 9 that write what is asked of them.
std::vector<std::string> viewerCharacterCalls;

class ViewerCharacter : public AdvServices::Character {
public:
    explicit ViewerCharacter(int id) : id_(id) {}
    void leave(int kind, int wait, int x, int y, int flags) override {
        note("leave", {kind, wait, x, y, flags});
    }
    void enter(int body, int face, int pos, int effect, int slot, int ignored, int colourMode, int colour,
               int correctX, int correctY, int time) override {
        note("enter", {body, face, pos, effect, slot, ignored, colourMode, colour, correctX, correctY, time});
    }

private:
    void note(const char* what, std::initializer_list<int> values) {
        std::string line = std::to_string(id_) + " " + what;
        for (int v : values) line += " " + std::to_string(v);
        viewerCharacterCalls.push_back(line);
    }
    int id_;
};

class ViewerCharacters : public AdvServices::CharacterManager {
public:
    ViewerCharacters() {
        for (int id = 0; id < 10; ++id) characters_.push_back(std::make_unique<ViewerCharacter>(id));
    }
    void exitEntry(int) override {}
    int getCharacterCount() const override { return 10; }
    AdvServices::Character* character(int id) override {
        return id >= 0 && id < 10 ? characters_[static_cast<std::size_t>(id)].get() : nullptr;
    }

private:
    std::vector<std::unique_ptr<ViewerCharacter>> characters_;
};

std::unique_ptr<AdvServices::CharacterManager> makeViewerCharacters(UxAdvSystem&) {
    return std::make_unique<ViewerCharacters>();
}

// Installed before the system object is made, taken away after.
struct ViewerCharactersInstalled {
    ViewerCharactersInstalled() : previous(AdvServices::installCharacterManagerMaker(&makeViewerCharacters)) {}
    ~ViewerCharactersInstalled() { AdvServices::installCharacterManagerMaker(previous); }
    AdvServices::CharacterManagerMaker previous;
};

class PreviewCharacters : private ViewerCharactersInstalled, public PreviewViewers {};

TEST_F(PreviewCharacters, EnterLeaveAndDecisions) {
    viewerCharacterCalls.clear();
    inputs_ = {
        {kViewerKey | 13},                                                 // group 1: Return
        {kViewerWheelIn}, {0x10005}, {kViewerKey | 'A'}, {kViewerKey | 32},  // group 2: wait again thrice, Space
        {kViewerKey | 13},                                                 // group 3 (no such slot): Return
        {kViewerKey | 27},                                                 // group 4: Escape
    };
    view(0, "3.5.7.-1.0.99.4;6;8;2.-1.42.1.1.-1.4.1.2.-1.5.5.5.-1.");
    const std::string notGiven = "-12345";
    EXPECT_EQ(viewerCharacterCalls,
              (std::vector<std::string>{"3 enter 5 7 " + notGiven + " 9 -1 8 -1 -12345 -12345 -12345 -1",
                                        "3 leave 9 0 -1 -1 0",
                                        "4 enter 6 8 2 9 -1 8 -1 -12345 -12345 -12345 -1",
                                        "4 leave 9 0 -1 -1 0",
                                        "4 enter 1 2 " + notGiven + " 9 -1 8 -1 -12345 -12345 -12345 -1",
                                        "4 leave 521 0 -1 -1 0"}));
    EXPECT_EQ(waits_.size(), 7u);
    EXPECT_TRUE(inputs_.empty()) << "Escape ended the viewer before the fifth group";
}

}  // namespace
