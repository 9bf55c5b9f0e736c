// The position editor's operations on a running system object (800 x 600
// main view, its render thread running): the position text written as
// python3's model writes it from the same state, and "-1" without a
// picture; position texts applied (a "-1" picture with characters, counts
// cut to 6 characters and 8 drawn ones, the zoom snap values, the update
// lock released, flags 130 shown in one paint of the window); undo and
// redo over picture moves and their buttons; the clip moved and resized
// against the picture's edges; characters stopped at the screen's edge;
// the information panel's size line; the attention frame's pixels read by
// python3; the panel showing the texts it should, read back from its
// pixels against the same area printing them; and damaged texts applied
// under ASan.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "adv/stage/DrawCharacterParams.h"
#include "devtools/DevtoolsStartup.h"
#include "devtools/EdHistory.h"
#include "devtools/EdInfoText.h"
#include "devtools/EdTarget.h"
#include "devtools/EdUndoHistory.h"
#include "devtools/PinPoint.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "host/HostServices.h"
#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "host/tests/ShellCommands.h"
#include "message/MessageStartup.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "screens/EdPosRecord.h"
#include "surface/FCVSurface.h"
#include "surface/FCVSurface24.h"
#include "surface/UxGyuImage.h"
#include "system/tests/KbqTestSupport.h"
#include "system/tests/WindowProcHook.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"
#include "widgets/FCLSIPanel2.h"

namespace {

constexpr int kWide = 300;    // 1024 x 768
constexpr int kSquare = 301;  // 600 x 600
constexpr int kCharaWidth = 120;
constexpr int kCharaHeight = 200;
// Characters 1 to 8 are defined.
constexpr int kFirstChara = 1;
constexpr int kLastChara = 8;
// Layers of draw-character slot i: 144 + 2i and the next.
constexpr int kDrawLayer = 144;

class EdPositionEditor : public kbq_test::PelorinLoadFixture {
protected:
    EdPositionEditor() {
        DevtoolsStartup::install();
        MessageStartup::install();
        scenario_->init(kClassName, 400, 256, 200, 0, "U:\\");
        writePicture(kWide, 1024, 768);
        writePicture(kSquare, 600, 600);
        for (int id = kFirstChara; id <= kLastChara; ++id) writeCharacterPicture(id);
        makePelorin();
        onScenario([&] {
            UxAdvSystem::setCurrent(pelorin_.get());
            kbq_test::setRunParam(*pelorin_, std::string(kbq_test::kSmallRunParam) + "CHARACTERS=10\n");
            pelorin_->initScenario(0, 0, 0);
            PelorinCharacterManager* m = characters();
            ASSERT_NE(m, nullptr);
            for (int id = kFirstChara; id <= kLastChara; ++id) {
                m->chara(id)->create(id, 8, pelorin_.get());
                m->chara(id)->setDataFolder("U:\\res\\g\\ch\\");
                m->chara(id)->setBody(0, 1, 0, 0, nullptr, 1, 0, 0, 2, -1);
            }
            for (int slot = 0; slot < UxAdvSystem::kDrawCharacterSlots; ++slot)
                pelorin_->getDrawCharacterParams(slot)->init(kDrawLayer + 2 * slot, kDrawLayer + 2 * slot + 1);
        });
    }
    ~EdPositionEditor() override {
        onScenario([&] { pelorin_.reset(); });
        UxAdvSystem::setCurrent(nullptr);
    }

    void writePicture(int id, int width, int height) {
        FCVSurface24 picture(width, height);
        picture.fill(0x336699);
        char folder[64];
        std::snprintf(folder, sizeof folder, "game/res/g/ev/%02d", id / 100);
        std::filesystem::create_directories(drive_.hostPath(folder));
        char name[64];
        std::snprintf(name, sizeof name, "U:\\game\\res\\g\\ev\\%02d\\%04d.gyu", id / 100, id);
        ASSERT_TRUE(UxGyuImage::saveSurface(&picture, nullptr, name, 0, 0, nullptr));
    }
    void writeCharacterPicture(int id) {
        char folder[64];
        std::snprintf(folder, sizeof folder, "res/g/ch/%04d0000", id);
        std::filesystem::create_directories(drive_.hostPath(folder));
        FCVSurface picture(kCharaWidth, kCharaHeight, 0);
        picture.setPaletteEntry(1, 200, 40 + id * 10, 90);
        picture.fill(1, nullptr);
        char file[96];
        std::snprintf(file, sizeof file, "U:\\res\\g\\ch\\%04d0000\\%04d0000P000.gyu", id, id);
        ASSERT_TRUE(UxGyuImage::saveSurface8(&picture, nullptr, file, 0, 0, nullptr));
    }

    PelorinCharacterManager* characters() { return PelorinCharacterManager::of(pelorin_.get()); }
    FCLayerViewport& viewport() { return *pelorin_->view()->getViewport(); }
    EdUndoHistory& history() { return *static_cast<EdUndoHistory*>(pelorin_->edHistoryStore()); }

    template <typename F>
    auto run(F f) {
        decltype(f()) result{};
        onScenario([&] { result = f(); });
        return result;
    }
    std::string edPos(int pictureId) {
        FCString text;
        onScenario([&] { pelorin_->getEdPos(text, pictureId); });
        return text.getText();
    }
    FCRect clip() {
        FCRect rect;
        onScenario([&] { rect = pelorin_->getClipRect(); });
        return rect;
    }
    int enterCg(int id, int x, int y, int w, int h) {
        return run([&] { return pelorin_->action352_enterCg(target_, id, x, y, w, h); });
    }
    int enterChara(int id, int position) {
        return run([&] { return pelorin_->action352_enterChara(target_, id, 0, 0, position, 0, -1); });
    }
    int setEdPos(unsigned long flags, const std::string& text, int pictureId) {
        return run([&] { return pelorin_->setEdPos(flags, text.c_str(), pictureId); });
    }
    bool entered(int id) {
        return run([&] { return characters()->isEnter(id); });
    }
    int positionOf(int id) {
        return run([&] { return characters()->chara(id)->nowPosition(); });
    }
    // Buttons 26 and 27 on the tool panel's layer.
    void makeUndoButtons() {
        FCLock hold(viewport().getViewportLock());
        viewport().createLayer(PelorinSystem::kEdPanelLayer, 132, 600, 0, 0, 132, 600, 660, 0, 132, 600, 0, 0, -2,
                               16, -1, 0);
        for (int i = 0; i < 2; ++i) {
            buttons_[i].createImage(20, 20);
            viewport().setSelectItem(PelorinSystem::kEdPanelLayer, PelorinSystem::kEdUndoButton + i, &buttons_[i],
                                     1 + 66 * i, 223, 0);
        }
    }
    bool buttonEnabled(int item) {
        FCLock hold(viewport().getViewportLock());
        return viewport().getLayer(PelorinSystem::kEdPanelLayer)->isSelectItemEnabled(item);
    }

    EdTarget target_;
    FCLSIPanel2 buttons_[2];
};

// The form-4 text python3 writes from the same state.
std::string pythonEdPos(const std::string& state) {
    return host::test::commandOutput(R"(python3 -c '
import sys
s = eval(sys.argv[1])
out = "4,0;"
out += "-1" if s["cg"] is None else ",".join(str(v) for v in s["cg"])
out += ";%d" % len(s["charas"])
for c in s["charas"]: out += "".join("," + str(v) for v in c)
out += ";%d" % len(s["draws"])
for d in s["draws"]: out += "".join("," + str(v) for v in d)
out += ";0;"
z = s["zoom"]
out += "0" if z is None else "255,6," + ",".join(str(v) for v in z)
print(out, end="")
' ')" + state + "'");
}

}  // namespace

TEST_F(EdPositionEditor, PositionTextAsPythonWritesIt) {
    EXPECT_EQ(edPos(kWide), "4,0;-1;0;0;0;0") << "no picture shown";

    ASSERT_EQ(enterCg(kWide, 100, 50, 400, 300), kWide);
    ASSERT_EQ(enterChara(2, 0x40D0010), 1);
    ASSERT_EQ(enterChara(3, 0x40DFFF0), 1);
    UxEdPosChara drawn;
    drawn.init(-1, 4, 0, 0, EdTarget::kNoPosition);
    drawn.x1 = 320;
    drawn.y1 = 210;
    drawn.values[1] = 5;
    ASSERT_EQ(run([&] { return pelorin_->action352_enterDrawChara(target_, drawn, 0); }), 1);
    onScenario([&] {
        pelorin_->setEdZoomSnap(true);
        pelorin_->edZoomSnap().crossX = 401;
    });

    // The state read back through the engine's own accessors.
    std::ostringstream state;
    FCRect c = clip();
    state << "{\"cg\": [" << kWide << ',' << c.getLeft() << ',' << c.getTop() << ',' << c.getWidth() << ','
          << c.getHeight() << "], \"charas\": [";
    onScenario([&] {
        int i = 0;
        for (PelorinAdvCharacter* ch = characters()->initEnterIte(i); ch != nullptr; ch = characters()->nextEnterIte(i)) {
            FCRect r;
            pelorin_->view()->getLayerRect(r, ch->layer());
            state << '[' << ch->id() << ",0,0," << ch->nowPosition() << ',' << ch->getCorrectPosX() << ','
                  << ch->getCorrectPosY() << ',' << r.getLeft() << ',' << r.getTop() << "],";
        }
        const DrawCharacterParams* slot = pelorin_->getDrawCharacterParams(5);
        FCRect r;
        pelorin_->view()->getLayerRect(r, slot->getCurrentLid());
        state << "], \"draws\": [[5,4,0,0," << slot->pos << ',' << slot->x << ',' << slot->y << ',' << r.getLeft()
              << ',' << r.getTop() << "]], \"zoom\": [401,0,24,0,24,1]}";
    });
    EXPECT_EQ(c, FCRect(100, 50, 500, 350));
    const std::string text = edPos(kWide);
    EXPECT_EQ(text, pythonEdPos(state.str()));
    EXPECT_NE(text.find(";2,2,0,0,67960848,"), std::string::npos) << text;
    EXPECT_NE(text.find(";1,5,4,0,0,16842752,320,210,"), std::string::npos) << text;
}

TEST_F(EdPositionEditor, ApplyingTexts) {
    ASSERT_EQ(enterCg(kWide, 0, 0, 800, 600), kWide);
    const FCRect before = clip();
    // A "-1" picture with two characters: the picture stays, -1 results.
    EXPECT_EQ(setEdPos(0x80, "4,0;-1;2,2,0,0,67960832,-12345,-12345,0,0,3,0,0,67960848,-12345,-12345,0,0;0;0;0",
                       kWide),
              -1);
    EXPECT_EQ(clip(), before);
    EXPECT_TRUE(entered(2));
    EXPECT_TRUE(entered(3));
    EXPECT_EQ(positionOf(3), 67960848);

    // Seven characters, clearing the old ones first: the first six enter.
    std::string seven = "4,0;301,0,0,600,450;7";
    for (int id = 2; id <= 8; ++id) seven += "," + std::to_string(id) + ",0,0,67960832,-12345,-12345,0,0";
    EXPECT_EQ(setEdPos(130, seven + ";0;0;0", kWide), kSquare);
    for (int id = 2; id <= 7; ++id) EXPECT_TRUE(entered(id)) << id;
    EXPECT_FALSE(entered(8));
    EXPECT_EQ(clip(), FCRect(0, 0, 600, 450));
    EXPECT_FALSE(run([&] { return viewport().isUpdateLocked(); })) << "the one update lock is released";

    // Nine drawn characters: the first eight fill slots 0 to 7, the ninth
    // (slot 0 again, character 8) is not read.
    std::string nine = "4,0;-1;0;9";
    for (int i = 0; i < 9; ++i)
        nine += "," + std::to_string(i % 8) + "," + std::to_string(i < 8 ? 1 + i % 7 : 8) + ",0,0,-12345," +
                std::to_string(10 * i) + ",20,0,0";
    setEdPos(0x80, nine + ";0;0", kWide);
    onScenario([&] {
        for (int slot = 0; slot < 8; ++slot) {
            const DrawCharacterParams* p = pelorin_->getDrawCharacterParams(slot);
            EXPECT_EQ(p->character, 1 + slot % 7) << slot;
            EXPECT_EQ(p->x, 10 * slot) << slot;
        }
    });

    // Clearing the characters clears the drawn ones too, their layers kept.
    setEdPos(130, "4,0;-1;0;0;0;0", kWide);
    onScenario([&] {
        for (int slot = 0; slot < 8; ++slot) {
            const DrawCharacterParams* p = pelorin_->getDrawCharacterParams(slot);
            EXPECT_EQ(p->character, -1) << slot;
            EXPECT_EQ(p->lid0, kDrawLayer + 2 * slot) << slot;
        }
    });
    EXPECT_FALSE(entered(2));

    // The zoom snap values: filled, the view left off.
    setEdPos(0x80, "4,0;-1;0;0;0;255,6,400,300,30,2,12,0", kWide);
    onScenario([&] {
        const PelorinSystem::EdZoomSnap& z = pelorin_->edZoomSnap();
        EXPECT_EQ(z.crossX, 400);
        EXPECT_EQ(z.crossY, 300);
        EXPECT_EQ(z.zoom, 30);
        EXPECT_EQ(z.base, 2);
        EXPECT_EQ(z.steps, 12);
        EXPECT_EQ(z.mode, 0);
        EXPECT_FALSE(pelorin_->isEdZoomSnap());
    });
    // A null text changes nothing.
    onScenario([&] { EXPECT_EQ(pelorin_->setEdPos(0x80, nullptr, 77), 77); });
}

TEST_F(EdPositionEditor, UndoAndRedoOfPictureMoves) {
    makeUndoButtons();
    ASSERT_EQ(enterCg(kWide, 0, 0, 400, 300), kWide);
    int picture = kWide;
    onScenario([&] { pelorin_->action352_ctrlUndo(); });
    EXPECT_FALSE(buttonEnabled(PelorinSystem::kEdUndoButton));
    EXPECT_FALSE(buttonEnabled(PelorinSystem::kEdRedoButton));

    // Four moves of the picture: one entry, the first place.
    for (int i = 0; i < 4; ++i) {
        onScenario([&] {
            pelorin_->action352_prepareUndo(target_, picture, 1);
            EXPECT_EQ(pelorin_->action352_moveCg(target_, 10, 5, 0), 1);
        });
    }
    EXPECT_EQ(clip(), FCRect(40, 20, 440, 320));
    EXPECT_EQ(history().undoCount(), 1);
    EXPECT_EQ(run([&] { return pelorin_->lastUndoKind(); }), 1);
    EXPECT_TRUE(buttonEnabled(PelorinSystem::kEdUndoButton));
    EXPECT_FALSE(buttonEnabled(PelorinSystem::kEdRedoButton));

    picture = run([&] { return pelorin_->action352_undoEdPos(target_, picture); });
    EXPECT_EQ(picture, kWide);
    EXPECT_EQ(clip(), FCRect(0, 0, 400, 300));
    EXPECT_EQ(target_.cgId, kWide);
    EXPECT_EQ(run([&] { return pelorin_->lastUndoKind(); }), 0);
    EXPECT_FALSE(buttonEnabled(PelorinSystem::kEdUndoButton));
    EXPECT_TRUE(buttonEnabled(PelorinSystem::kEdRedoButton));

    // Redo puts the moves back, and can itself be undone.
    picture = run([&] { return pelorin_->action352_redoEdPos(target_, picture); });
    EXPECT_EQ(clip(), FCRect(40, 20, 440, 320));
    EXPECT_TRUE(buttonEnabled(PelorinSystem::kEdUndoButton));
    EXPECT_FALSE(buttonEnabled(PelorinSystem::kEdRedoButton));
    picture = run([&] { return pelorin_->action352_undoEdPos(target_, picture); });
    EXPECT_EQ(clip(), FCRect(0, 0, 400, 300));
    EXPECT_EQ(history().redoCount(), 1);

    // A new step empties the redo stack.
    onScenario([&] { pelorin_->action352_prepareUndo(target_, picture, 0); });
    EXPECT_EQ(history().redoCount(), 0);
    EXPECT_FALSE(buttonEnabled(PelorinSystem::kEdRedoButton));
    // Nothing to redo: the picture id comes back unchanged.
    EXPECT_EQ(run([&] { return pelorin_->action352_redoEdPos(target_, 1234); }), 1234);

    // 300 steps: the newest 256 can be undone.
    onScenario([&] {
        for (int i = 0; i < 300; ++i) pelorin_->action352_prepareUndo(target_, picture, 0);
    });
    EXPECT_EQ(history().undoCount(), 256);
}

TEST_F(EdPositionEditor, ClipMovesAndResizesStopAtThePicture) {
    EXPECT_EQ(run([&] { return pelorin_->action352_moveCg(target_, 10, 0, 0); }), -1) << "no target";
    ASSERT_EQ(enterCg(kWide, 624, 100, 400, 300), kWide);
    EXPECT_EQ(clip(), FCRect(624, 100, 1024, 400));
    EXPECT_EQ(run([&] { return pelorin_->action352_moveCg(target_, 10, 0, 0); }), 0) << "at the right edge";
    EXPECT_EQ(clip(), FCRect(624, 100, 1024, 400));
    EXPECT_EQ(run([&] { return pelorin_->action352_moveCg(target_, -1, -2, PelorinSystem::kEdClipUnits); }), 1);
    EXPECT_EQ(clip(), FCRect(592, 36, 992, 336));
    EXPECT_EQ(run([&] { return pelorin_->action352_moveCg(target_, 0, 0, PelorinSystem::kEdClipAbsolute); }), 1);
    EXPECT_EQ(clip(), FCRect(0, 0, 400, 300));

    struct Case {
        int type;
        unsigned long flags;
        int from;
        int width;
    };
    const Case cases[] = {{2, 0, 100, 64}, {2, 0, 40, 32}, {1, 0, 100, 128}, {1, 0, 600, 1024},
                          {0, 0, 100, 800}, {2, PelorinSystem::kEdResizeScreenSteps, 800, 400},
                          {1, PelorinSystem::kEdResizeScreenSteps, 300, 800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 10000 + c.from);
        onScenario([&] { pelorin_->action352_clipCg(target_, 0x102, 0, 0, c.from, c.from * 3 / 4); });
        EXPECT_EQ(run([&] { return pelorin_->action352_resizeCg(target_, c.type, 0, c.flags, nullptr); }), 1);
        EXPECT_EQ(clip().getWidth(), c.width);
        EXPECT_EQ(clip().getHeight(), c.width * 3 / 4);
    }
    // The same size again: nothing applied unless forced.
    EXPECT_EQ(run([&] { return pelorin_->action352_resizeCg(target_, -1, 0, 0, nullptr); }), 0);
    EXPECT_EQ(run([&] { return pelorin_->action352_resizeCg(target_, -1, 0, PelorinSystem::kEdResizeForce, nullptr); }),
              1);
}

TEST_F(EdPositionEditor, CharactersStopAtTheScreensEdge) {
    ASSERT_EQ(enterChara(2, 0x40D0000), 1);
    EXPECT_TRUE(target_.isCharaTarget());
    const unsigned long fraction = PelorinSystem::kEdMoveFraction;
    const unsigned long absolute = PelorinSystem::kEdMoveAbsolute;
    EXPECT_EQ(run([&] { return pelorin_->action352_moveChara(target_, 500, -12345, fraction | absolute); }), 1);
    EXPECT_EQ(PelorinAdvCharacter::posOffset(positionOf(2)), 64);
    EXPECT_EQ(run([&] { return pelorin_->action352_moveChara(target_, 10, 0, fraction); }), 0) << "already at 64";
    EXPECT_EQ(run([&] { return pelorin_->action352_moveChara(target_, -5000, 0, 0); }), 1);
    EXPECT_EQ(PelorinAdvCharacter::posOffset(positionOf(2)), -64);
    EXPECT_EQ(target_.position, positionOf(2));
    EXPECT_TRUE(run([&] { return pelorin_->action352_deleteChara(target_, -1); }));
    EXPECT_EQ(history().undoCount(), 1);
    EdTarget none;
    EXPECT_EQ(run([&] { return pelorin_->action352_moveChara(none, 1, 1, 0); }), -1);
    EXPECT_FALSE(run([&] { return pelorin_->action352_deleteChara(none, -1); }));
}

TEST(EdInfoText, TheSizeLineNamesAnExactFactor) {
    struct Case {
        int clipWidth;
        const char* ending;
    };
    const Case cases[] = {{400, "x300(x2)"}, {266, "x199"}, {800, "x600(x1)"}, {50, "x37(x16)"}, {40, "x30"}};
    for (const Case& c : cases) {
        FCString text;
        ed_info::appendCgBlock(text, true, 300, FCRect(3, 4, 3 + c.clipWidth, 4 + c.clipWidth * 3 / 4), 800);
        const std::string got = text.getText();
        ASSERT_GE(got.size(), std::string(c.ending).size());
        EXPECT_EQ(got.substr(got.size() - std::string(c.ending).size()), c.ending) << got;
        EXPECT_EQ(got.substr(0, 9), "CGID:300\n");
    }
    FCString none;
    ed_info::appendCgBlock(none, false, 300, FCRect(), 800);
    EXPECT_EQ(std::string(none.getText()), "CG\x97\xCC\x88\xE6\x82\xCD\x96\xB3\x8C\xF8");
}

// The information panel as the editor makes it: an 8-bit layer of 128 x
// 300 and the print area "pa.edinfo" (14 pixels, the default face, white
// glyphs, background index 0). What it shows is compared with the same
// area printing the texts it should show, in the editor's line pitches: 18
// a line, a break of 4 before the characters' blocks.
class EdInfoPanel : public EdPositionEditor {
protected:
    static constexpr int kPanelWidth = 128;
    static constexpr int kPanelHeight = 300;
    static constexpr int kLinePitch = 18;
    static constexpr int kCharacterBreak = 4;

    EdInfoPanel() {
        onScenario([&] {
            {
                FCLock hold(viewport().getViewportLock());
                viewport().createLayer(PelorinSystem::kEdInfoLayer, kPanelWidth, kPanelHeight, 0, 0, kPanelWidth,
                                       kPanelHeight, 660, 300, kPanelWidth, kPanelHeight, 0, 0, 0, 16, -1, 0);
            }
            scobjPrintArea handle(PelorinSystem::kEdInfoArea, 1);
            FCPrintArea* area = handle.getArea();
            ASSERT_NE(area, nullptr);
            area->setArea(FCRect(0, 0, kPanelWidth, kPanelHeight));
            area->setPrintPos(0, 0);
            area->setBackgroundIndex(0);
            area->setFont(14, 400, 0, 0, 0, nullptr);
            area->setTextColor(0, 0xFFFFFF);
            area->setGlyphMode(true);
            handle.linkTo("hit");
            pelorin_->view()->attachPrintArea(PelorinSystem::kEdInfoLayer, &handle);
            viewport().showLayer(PelorinSystem::kEdInfoLayer, FCLayerViewport::kNoTransition, 16);
        });
    }
    // The panel's picture (its colour indices), row by row.
    std::vector<int> panel() {
        std::vector<int> pixels;
        FCLock hold(viewport().getViewportLock());
        FCVSurface* picture = viewport().getLayer(PelorinSystem::kEdInfoLayer)->getSurface().surface8();
        if (picture == nullptr) return pixels;
        for (int y = 0; y < kPanelHeight; ++y)
            for (int x = 0; x < kPanelWidth; ++x) pixels.push_back(picture->getPixel(x, y));
        return pixels;
    }
    // What the panel shows once the editor has filled it for the target.
    std::vector<int> shown(int pictureId) {
        onScenario([&] { pelorin_->action352_info(target_, pictureId, nullptr, -1); });
        return panel();
    }
    // What it shows with the picture's block and the characters' blocks
    // printed as they should read.
    std::vector<int> printed(const std::string& pictureBlock, const std::vector<std::string>& characters) {
        onScenario([&] {
            scobjPrintArea handle(PelorinSystem::kEdInfoArea, 1);
            FCPrintArea* area = handle.getArea();
            ASSERT_NE(area, nullptr);
            area->clear(FCPrintArea::kClearRefresh);
            const auto line = [&](const std::string& text, int pitch) {
                area->setLinePitch(pitch);
                area->print(text.c_str(), nullptr, nullptr, nullptr, 0);
            };
            line(pictureBlock, kLinePitch);
            line("\n", kCharacterBreak);
            for (const std::string& block : characters) line("\n" + block, kLinePitch);
        });
        return panel();
    }
};

// The picture's block: its id, corner and size, the size followed by the
// factor that fits the clip to the screen exactly (none for a clip that no
// whole factor fits); the target character's block starred, the other's
// not. The same texts with another factor, or the star on the other
// character, look different.
TEST_F(EdInfoPanel, ThePanelShowsThePictureAndTheCharacters) {
    const std::string corner = "\x8E" "n\x93_:";  // 始点:
    const std::string size = "\x97\xCC\x88\xE6:";  // 領域:
    ASSERT_EQ(enterCg(kWide, 3, 4, 400, 300), kWide);
    const std::vector<int> half = shown(kWide);
    ASSERT_EQ(half.size(), static_cast<std::size_t>(kPanelWidth * kPanelHeight));
    EXPECT_GT(std::count_if(half.begin(), half.end(), [](int p) { return p != 0; }), 100) << "ink";
    const std::string halfBlock = "CGID:300\n" + corner + "3,4\n" + size + "400x300";
    EXPECT_EQ(half, printed(halfBlock + "(x2)", {})) << "a half-wide clip fits twice";
    EXPECT_NE(half, printed(halfBlock + "(x3)", {}));
    EXPECT_NE(half, printed(halfBlock, {}));

    ASSERT_EQ(enterCg(kWide, 3, 4, 266, 200), kWide);
    const std::vector<int> third = shown(kWide);
    const std::string thirdBlock = "CGID:300\n" + corner + "3,4\n" + size + "266x200";
    EXPECT_EQ(third, printed(thirdBlock, {})) << "no whole factor";
    EXPECT_NE(third, printed(thirdBlock + "(x3)", {}));

    ASSERT_EQ(enterChara(2, 0x01010000), 1);
    ASSERT_EQ(enterChara(3, 0x01010000), 1);
    std::string names[2];
    onScenario([&] {
        names[0] = characters()->chara(2)->name().getText();
        names[1] = characters()->chara(3)->name().getText();
    });
    const std::vector<int> cast = shown(kWide);
    const std::string two = " " + names[0] + "\n  C:2 B:0 F:0";
    const std::string three = "*" + names[1] + "\n  C:3 B:0 F:0";
    EXPECT_EQ(cast, printed(thirdBlock, {two, three})) << "character 3, the last entered, the target";
    EXPECT_NE(cast, printed(thirdBlock, {"*" + two.substr(1), " " + three.substr(1)}));
}

// The paints of the main view's window: each WM_PAINT that finds something
// to paint, counted before the window's own procedure paints it.
struct EdWindowPaints {
    static inline std::atomic<int> count{0};

    static void see(pf::HWND hwnd, pf::UINT message, pf::LPARAM) {
        if (message == pf::WM_PAINT && pf::GetUpdateRect(hwnd, nullptr, pf::FALSE)) count.fetch_add(1);
    }
};
using EdWindowPaintsHook = exec_test::WindowProcHook<EdWindowPaints>;

// Flags 130 clear the characters and apply the text under one update
// lock: the picture's new clip and the two characters that replace the
// old one come to the window in one paint, with the render loop stopped
// so that every paint is one somebody asked for. Flags 2 alone show the same
// text step by step.
TEST_F(EdPositionEditor, Flags130ShowTheTextInOnePaint) {
    FCLayerViewport& v = viewport();
    {
        FCLock hold(v.getViewportLock());
        v.renderLoop().requestStop();
    }
    v.renderLoop().join();
    EdWindowPaintsHook::window = v.getHwnd();
    ASSERT_NE(EdWindowPaintsHook::window, nullptr);
    const auto onUiThread = [&](HostServices::PopupMenuHook work) {
        const HostServices::PopupMenuHook previous = HostServices::installPopupMenu(work);
        onScenario([&] { EXPECT_EQ(manager_->requestPopupMenu(1, nullptr, 0, 0), 1); });
        HostServices::installPopupMenu(previous);
    };
    onUiThread(&EdWindowPaintsHook::subclass);
    const std::string text = "4,0;300,100,50,600,450;2,2,0,0,67960832,-12345,-12345,0,0,3,0,0,67960848,-12345,"
                             "-12345,0,0;0;0;0";
    const auto paints = [&](unsigned long flags) {
        onScenario([&] {
            target_ = EdTarget();
            ASSERT_EQ(pelorin_->action352_enterCg(target_, kWide, 0, 0, 800, 600), kWide);
            ASSERT_EQ(pelorin_->action352_enterChara(target_, 4, 0, 0, 0x01010000, 0, -1), 1);
            // Whatever was left to paint is painted now, not during the text.
            v.redraw(nullptr, false);
        });
        const int before = EdWindowPaints::count.load();
        EXPECT_EQ(setEdPos(flags, text, kWide), kWide);
        const int after = EdWindowPaints::count.load();
        EXPECT_TRUE(entered(2) && entered(3) && !entered(4)) << flags;
        EXPECT_EQ(clip(), FCRect(100, 50, 700, 500)) << flags;
        return after - before;
    };
    EXPECT_EQ(paints(130), 1) << "one update";
    EXPECT_GT(paints(2), 1) << "without 0x80 each step shows";
    onUiThread(&EdWindowPaintsHook::unsubclass);
}

// The frame of the picture target on layer 211: the whole screen, white
// 2 pixels wide from (1, 1), black (transparent) elsewhere, as python3
// counts the pixels of the layer's picture.
TEST_F(EdPositionEditor, AttentionFrameAroundThePicture) {
    ASSERT_EQ(enterCg(kWide, 0, 0, 800, 600), kWide);
    EXPECT_TRUE(run([&] { return pelorin_->action352_attention(PelorinSystem::kEdAttentionLayer, target_, 0); }));
    EXPECT_FALSE(run([&] { return pelorin_->action352_attention(PelorinSystem::kEdAttentionLayer, target_, 0); }))
        << "the same frame again";
    EXPECT_FALSE(run([&] { return pelorin_->action352_attention(-1, target_, 0); }));
    std::string pixels;
    {
        FCLock hold(viewport().getViewportLock());
        FCVSurface24* picture = viewport().getLayer(PelorinSystem::kEdAttentionLayer)->getSurface().surface24();
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->getWidth(), 800);
        ASSERT_EQ(picture->getHeight(), 600);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) pixels.push_back((picture->getPixel(x, y) & 0xFFFFFF) == 0xFFFFFF ? 'W' : '.');
    }
    const std::string file = drive_.hostPath("frame.txt");
    std::ofstream(file) << pixels;
    const std::string report = host::test::commandOutput("python3 -c '\n"
                                                         "p = open(\"" + file + "\").read()\n"
                                                         "row = lambda y: p[y * 800:(y + 1) * 800]\n"
                                                         "white = p.count(\"W\")\n"
                                                         "print(row(0).count(\"W\"), row(1)[:4], row(2)[:4], row(3)[:4], "
                                                         "row(300)[795:], white)'");
    // Rows 1 and 2 and columns 1, 2, 798 and 799 are white.
    EXPECT_EQ(report, "0 .WWW .WWW .WW. ...WW " + std::to_string(4 * 799 + 4 * 595) + "\n");
}

namespace {

std::string mutate(std::string text, std::mt19937& gen) {
    const char pieces[] = ",;-0123456789 \t\f255";
    const unsigned edits = 1 + gen() % 4;
    for (unsigned e = 0; e < edits; ++e) {
        if (text.empty()) {
            text.push_back(pieces[gen() % (sizeof pieces - 1)]);
            continue;
        }
        const std::size_t at = gen() % text.size();
        switch (gen() % 5) {
        case 0:
            text[at] = pieces[gen() % (sizeof pieces - 1)];
            break;
        case 1:
            text[at] = static_cast<char>(gen());
            break;
        case 2:
            text.resize(at);
            break;
        case 3:
            text.insert(at, text.substr(gen() % text.size(), 1 + gen() % 24));
            break;
        default:
            text.erase(at, 1 + gen() % 8);
            break;
        }
    }
    return text;
}

}  // namespace

// Damaged position and history texts read and applied: nothing is read or
// written outside its place, nothing hangs, and the bounds of the record
// hold (six characters, eight drawn ones, slots and ids out of range
// skipped).
TEST_F(EdPositionEditor, DamagedTextsAreReadAndAppliedSafely) {
    const std::vector<std::string> seeds = {
        "4,0;300,10,20,400,300;2,2,0,0,67960848,-12345,-12345,0,0,3,0,0,67960832,5,6,0,0;1,2,4,0,0,-12345,10,20,0,0;"
        "0;255,6,400,300,24,0,24,1",
        "6,0;301,0,0,600,450;1,5,0,0,131072,0,0,0,0,0;1,0,6,0,0,-12345,1,2,3,4;0;144,146,-1,,150;0",
        "2,0;-1,50,60,-20,-30;1,4,0,1,2,111,-222;0;0,x",
    };
    std::mt19937 gen(195);
    for (int i = 0; i < 3000; ++i) {
        const std::string text = mutate(seeds[gen() % seeds.size()], gen);
        EdPosRecord record;
        record.parse(text.c_str());
        ASSERT_GE(record.characterCount, 0);
        ASSERT_LE(record.characterCount, EdPosRecord::kCharacters);
        ASSERT_LE(record.drawCount, EdPosRecord::kDraws);
        EdHistory entry;
        entry.fromText(("133\f1,2,3\f" + text).c_str());
        entry.fromText(text.c_str());
    }
    onScenario([&] {
        for (int i = 0; i < 150; ++i) {
            const std::string text = mutate(seeds[gen() % seeds.size()], gen);
            pelorin_->setEdPos(i % 2 == 0 ? 0x80 : 130, text.c_str(), kWide);
        }
    });
    SUCCEED();
}

// A character entered in the place of another (bit 17 and its number) takes
// its position, and the other leaves; a character without that body is not
// entered.
TEST_F(EdPositionEditor, ACharacterTakesAnothersPlace) {
    ASSERT_EQ(enterChara(2, 0x40D0020), 1);
    ASSERT_EQ(enterChara(3, 0x20002), 1);
    EXPECT_TRUE(entered(3));
    EXPECT_FALSE(entered(2));
    EXPECT_EQ(positionOf(3), 0x40D0020);
    EXPECT_EQ(target_.charaId, 3);
    EXPECT_EQ(target_.position, 0x20002);
    EXPECT_EQ(enterChara(3, 0x20002), 0) << "the target already";
    EXPECT_EQ(run([&] { return pelorin_->action352_enterChara(target_, 4, 5, 0, 0x40D0000, 0, -1); }), -1);
    EXPECT_FALSE(entered(4));
}

// Clipper 7 over the characters' layers, made once and removed; the zoom
// snap view shown only with the guides, its cross taken from them and its
// values written into the position text, then reset by initEdEffect.
TEST_F(EdPositionEditor, ClipperAndZoomSnapView) {
    EXPECT_FALSE(run([&] { return pelorin_->action352_isValidClipper(); }));
    onScenario([&] { pelorin_->action352_createClipper(128); });
    EXPECT_TRUE(run([&] { return pelorin_->action352_isValidClipper(); }));
    {
        FCLock hold(viewport().getViewportLock());
        int first = 0;
        int last = 0;
        ASSERT_TRUE(viewport().getClipperRange(PelorinSystem::kEdClipper, &first, &last));
        EXPECT_EQ(first, 24);
        EXPECT_EQ(last, 91);
        EXPECT_EQ(viewport().getProxySurface(PelorinSystem::kEdClipper)->getPixel(5, 5), 128);
    }
    onScenario([&] { pelorin_->action352_destroyClipper(); });
    EXPECT_FALSE(run([&] { return pelorin_->action352_isValidClipper(); }));

    EXPECT_FALSE(run([&] { return pelorin_->action352_zoomSnap(PelorinSystem::kEdZoomShow); })) << "no guides";
    {
        FCLock hold(viewport().getViewportLock());
        viewport().createLayer(PelorinSystem::kEdGuideHLayer, 800, 15, 0, 0, 800, 15, 0, 293, 800, 15, 0, 0, -2, 16,
                               -1, 0);
        viewport().createLayer(PelorinSystem::kEdGuideVLayer, 15, 600, 0, 0, 15, 600, 393, 0, 15, 600, 0, 0, -2, 16,
                               -1, 0);
        viewport().showLayer(PelorinSystem::kEdGuideHLayer, FCLayerViewport::kNoTransition, 16);
        viewport().showLayer(PelorinSystem::kEdGuideVLayer, FCLayerViewport::kNoTransition, 16);
    }
    EXPECT_TRUE(run([&] { return pelorin_->action352_zoomSnap(PelorinSystem::kEdZoomShow); }));
    EXPECT_TRUE(run([&] { return pelorin_->isEdZoomSnap(); }));
    EXPECT_TRUE(run([&] { return viewport().isLayerInUse(PelorinSystem::kEdZoomSnapLayer); }));
    EXPECT_EQ(edPos(-1), "4,0;-1;0;0;0;255,6,400,300,24,0,24,1");
    onScenario([&] { pelorin_->action352_initEdEffect(); });
    EXPECT_FALSE(run([&] { return pelorin_->isEdZoomSnap(); }));
    EXPECT_FALSE(run([&] { return viewport().isLayerInUse(PelorinSystem::kEdZoomSnapLayer); }));
    EXPECT_EQ(edPos(-1), "4,0;-1;0;0;0;0");
}
