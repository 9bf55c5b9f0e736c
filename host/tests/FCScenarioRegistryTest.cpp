// The scenario object's registry of named objects: creation by code and the
// one name space with the windows, lookups, links between objects and
// windows, the click-map creators with their duplicate check, the animation
// objects that animation/ makes behind its hook, and destruction.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/FCSCObjects.h"
#include "host/FCScenario.h"
#include "host/FCViewport.h"
#include "host/HostServices.h"
#include "host/ScenarioAnimation.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/windows/Cursor.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/TempDrive.h"
#include "viewport/FCWindow.h"

namespace {

using platform::testing::messageBoxScript;
using platform::testing::TempDrive;

// Packs a string's address into the integer arguments that create takes. The pointer alone
// travels, so the string must live through the call; the literals passed here do.
std::intptr_t text(const char* value) { return reinterpret_cast<std::intptr_t>(value); }

// Walks the registry's own list until the iterator answers null. Windows are not in this list: the
// first test counts 1 while the viewport "view" exists beside the surface "sf".
int countObjects(FCScenario& scenario) {
    int count = 0;
    FCXListIterator<ScenarioObject> walk(&scenario.getObjects());
    while (walk.next() != nullptr) ++count;
    return count;
}

// An 8-bit BMP of the size filled with the index, at the drive path.
void writeBmp(const char* path, int width, int height, int index) {
    FCVSurface picture(width, height, index);
    picture.saveBmp(path);
}

// The tests recognise this wait by its address, to see which callback an area holds. The 42 itself
// is not checked.
int customWait(FCHitretDataContainer& /*data*/) { return 42; }

// Adds a short form of create to the common fixture, whose scenario_, manager_ and host_ the tests
// use directly.
class ScenarioRegistry : public host::test::ScenarioFixture {
protected:
    // The meaning of data and rect depends on the code: two sizes for a surface, a path and a
    // suffix for a frame-file animation, a callback's address for a hit-wait area. The other five
    // arguments stay zero, and a null result means that nothing was registered.
    FCSignature* make(const char* name, int code, std::intptr_t data = 0, std::intptr_t rect = 0) {
        return scenario_->create(name, code, data, rect, 0, 0, 0, 0, 0);
    }
};

TEST_F(ScenarioRegistry, ObjectsAndWindowsShareOneNameSpaceComparedByteForByte) {
    // For a surface made from numbers, data is the width and rect the height, so this one is 8 by
    // 4. Both are checked further down through the body.
    FCSignature* sf = make("sf", FCSCType::kSurface, 8, 4);
    ASSERT_NE(sf, nullptr);
    EXPECT_EQ(make("sf", FCSCType::kCursor), nullptr) << "the name is taken";
    onScenario([&] {
        // "view" is free and gets its window. The next call asks for "sf", which the surface
        // holds, so the lookup after the block must find no window of that name.
        scenario_->createViewport("view", nullptr, 0, 0, 40, 30, nullptr);
        scenario_->createViewport("sf", nullptr, 0, 0, 40, 30, nullptr);
    });
    EXPECT_EQ(scenario_->findWindow("sf"), nullptr) << "a window does not take an object's name";
    EXPECT_EQ(make("view", FCSCType::kPrintArea), nullptr) << "nor an object a window's";
    // Three calls to make have run, for "sf" twice and for "view" once. The two refused ones must
    // leave no entry behind, hence one object.
    ASSERT_EQ(countObjects(*scenario_), 1);

    struct Lookup {
        const char* name;
        int type;
        bool found;
    };
    // Type 0 accepts an object of any kind, while another number must equal the object's own code.
    // So "sf" is found with 0 and with 102, its surface code, but not with 103. "SF" fails because
    // case counts, and a null name finds nothing.
    for (const Lookup& lookup : {Lookup{"sf", 0, true}, Lookup{"SF", 0, false}, Lookup{"sf", 103, false},
                                 Lookup{"sf", 102, true}, Lookup{nullptr, 0, false}}) {
        EXPECT_EQ(scenario_->findObject(lookup.name, lookup.type), lookup.found ? sf : nullptr)
            << (lookup.name != nullptr ? lookup.name : "null") << " " << lookup.type;
    }
    EXPECT_EQ(scenario_->findObjectByType(FCSCType::kSurface), sf);
    EXPECT_EQ(scenario_->findObjectByType(FCSCType::kCursor), nullptr);

    // One query covers both halves of the name space: an object answers with its type code, a
    // window with its window kind, and a name that belongs to neither with 200.
    EXPECT_EQ(scenario_->objectKind("sf"), 102);
    EXPECT_EQ(scenario_->objectKind("view"), FCVWin::kViewport);
    EXPECT_EQ(scenario_->objectKind("none"), 200);

    // static_cast makes no check at run time, so the caller has to know the kind behind the name.
    // Passing the expected type as a second argument makes the lookup itself refuse a mismatch, as
    // the cursor query below shows.
    auto* surface = static_cast<FCVSurface*>(scenario_->getObjectBody("sf"));
    ASSERT_EQ(surface, static_cast<FCSCSurface*>(sf)->body());
    EXPECT_EQ(surface->getWidth(), 8) << "the width in data, the height in the rectangle argument";
    EXPECT_EQ(surface->getHeight(), 4);
    EXPECT_EQ(scenario_->getObjectBody("sf", FCSCType::kCursor), nullptr);
    EXPECT_EQ(scenario_->getPrintArea("sf"), nullptr);

    // A frame-file animation has no body to hand out, and only plays.
    ASSERT_NE(make("walk", FCSCType::kDrawAnimation), nullptr);
    EXPECT_EQ(scenario_->getObjectBody("walk"), nullptr);
    // For an object of another kind the answer is that object's code less 111. The surface has
    // code 102, so the result is -9, which cannot be mistaken for the 0 that a completed play
    // gives in a later test.
    EXPECT_EQ(scenario_->playAnimation("sf", "view", 0, 0, 0), 102 - 111);
}

// Uses a bare scenario instead of the fixture, so there is no manager to make objects with.
// Creation then answers null, and destroying or asking for a name gives the same answers as for an
// unknown name, 0 and 200.
TEST(FCScenarioRegistryAlone, WithoutAnEngineManagerNothingIsMade) {
    FCScenario scenario;
    EXPECT_EQ(scenario.create("sf", FCSCType::kSurface, 8, 4, 0, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(scenario.destroyObject("sf"), 0);
    EXPECT_EQ(scenario.objectKind("sf"), 200);
}

TEST_F(ScenarioRegistry, ObjectsAreMadeFromFilesAndNumbersAsEachCodeSays) {
    // The drive must exist before the first picture is written, because the pictures and the
    // scenario's file names all go through K:.
    TempDrive drive('K');
    writeBmp("K:\\pic.bmp", 12, 6, 3);
    // The two frames differ in their fill, 4 and 5, so that one pixel tells later which frame was
    // drawn last.
    writeBmp("K:\\walk0000.bmp", 16, 8, 4);
    writeBmp("K:\\walk0001.bmp", 16, 8, 5);
    // A width of 30 divides evenly by both cell counts used below, 3 and 2.
    writeBmp("K:\\cells.bmp", 30, 10, 6);

    // With a path in data and no second number the surface takes its size from the picture, here
    // 12 wide.
    ASSERT_NE(make("pic", FCSCType::kSurface, text("K:\\pic.bmp")), nullptr);
    EXPECT_EQ(static_cast<FCVSurface*>(scenario_->getObjectBody("pic"))->getWidth(), 12);
    // Only the common start of the names and the suffix are given, no count. The two frames come
    // from the numbered files walk0000 and walk0001.
    auto* walk = static_cast<FCSCDrawAnimation*>(make("walk", FCSCType::kDrawAnimation, text("K:\\walk"), text(".bmp")));
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->frameCount(), 2);
    EXPECT_EQ(walk->width(), 16);

    // The 3 is the number of cells to cut. The 0 after it would be the key colour, but it counts
    // only when the last argument is true, so these cells stay opaque.
    ASSERT_NE(scenario_->createAnimationSurfaceFor("cells", "K:\\cells.bmp", 3, 0, false), nullptr);
    auto* cells = static_cast<FCAnimationSurface*>(scenario_->getObjectBody("cells", FCSCType::kAnimationSurface));
    ASSERT_EQ(cells->getCount(), 3);
    EXPECT_EQ(cells->frame(0)->getKey(), FCAnimationSurfaceContainer::kOpaque) << "no value: the option flag is off";
    // The same picture cut in two, now with the flag on, so that index 6 becomes the key of the
    // cells.
    ASSERT_NE(scenario_->createAnimationSurfaceFor("keyed", "K:\\cells.bmp", 2, 6, true), nullptr);
    EXPECT_EQ(static_cast<FCAnimationSurface*>(scenario_->getObjectBody("keyed"))->frame(1)->getKey(), 6);
    // The two cells hold the indexes 0 and 1, so the added frame answers 2. The plain surface
    // "pic" cannot take frames and answers -1.
    EXPECT_EQ(scenario_->addAnimationFrame("keyed", "K:\\pic.bmp", 3), 2);
    EXPECT_EQ(scenario_->addAnimationFrame("pic", "K:\\pic.bmp", 3), -1);

    ASSERT_NE(make("pa", FCSCType::kPrintArea), nullptr);
    FCPrintArea* pa = scenario_->getPrintArea("pa");
    EXPECT_EQ(pa->getSoundDevice(), &scenario_->getWaveDevice()) << "voices go to the scenario's device";
    // The callback's address goes in data. The area must also receive the manager, since its wait
    // data hands that on to the callback.
    auto* hr = static_cast<FCSCHitret*>(make("hr", FCSCType::kHitret, reinterpret_cast<std::intptr_t>(&customWait)));
    EXPECT_EQ(hr->body()->getCallback(), &customWait);
    EXPECT_EQ(hr->body()->getData().getManager(), manager_.get());

    // An animated control needs its parent: the named window, or the host.
    EXPECT_EQ(make("anim", FCSCType::kAnimatedControl, text("missing")), nullptr);
    // The refused attempt above has not used up the name "anim", so the same name works here. With
    // no parent named, the host window becomes the parent.
    auto* control = static_cast<FCSCAnimatedControl*>(make("anim", FCSCType::kAnimatedControl));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->body()->parentWindow(), host_.handle());

    // The frames play into the viewport, the last one staying.
    onScenario([&] { scenario_->createViewport("view", nullptr, 0, 0, 16, 8, nullptr); });
    // Starts at a value other than the expected 0, so that a play which did not run would show.
    int played = -1;
    onScenario([&] { played = scenario_->playAnimation("walk", "view", 1, 0, 0); });
    EXPECT_EQ(played, 0) << "the wait's result";
    auto* view = dynamic_cast<FCViewport*>(scenario_->findWindow("view"));
    ASSERT_NE(view, nullptr);
    // Index 5 is the fill of walk0001, the last frame. Had the first frame stayed, or been put
    // back, the pixel would be 4.
    EXPECT_EQ(view->getPicture().getPixel(3, 3), 5);
}

// Links pairs of names and checks what each side then holds. Most pairs are given in one order or
// the other, because the kinds of the two objects decide what is linked to what; two print areas
// are the case where the order itself matters.
TEST_F(ScenarioRegistry, LinksFollowTheTableInEitherOrder) {
    onScenario([&] {
        scenario_->createViewport("view", nullptr, 0, 0, 40, 30, nullptr);
        scenario_->createPopup("P", nullptr, 10, 10, 100, 60, 0, true, nullptr, 0);
    });
    // A popup brings a second window, registered under its own name with "Client" added. The print
    // area link below depends on finding it.
    ASSERT_NE(scenario_->findWindow("PClient"), nullptr);
    make("sf", FCSCType::kSurface, 8, 4);
    for (const char* name : {"pa", "pb", "pc"}) make(name, FCSCType::kPrintArea);
    make("hr", FCSCType::kHitret, reinterpret_cast<std::intptr_t>(&customWait));
    make("hr2", FCSCType::kHitret);
    // For a cursor, data carries the number of a system cursor. The check below loads the same
    // number through LoadCursorA and expects the same handle.
    make("cur", FCSCType::kCursor, 32514);
    scenario_->createClickmapFrom("map", 10, 10, 0, 0, 0);

    FCPrintArea* pa = scenario_->getPrintArea("pa");
    FCPrintArea* pb = scenario_->getPrintArea("pb");
    FCPrintArea* pc = scenario_->getPrintArea("pc");
    auto* surface = static_cast<FCVSurface*>(scenario_->getObjectBody("sf"));
    auto* map = static_cast<FCClickMap*>(scenario_->getObjectBody("map"));
    auto* view = dynamic_cast<FCViewport*>(scenario_->findWindow("view"));
    ASSERT_NE(view, nullptr);

    scenario_->linkObjects("pa", "sf", 0, 0, 0);
    EXPECT_EQ(pa->getTarget(), surface);
    scenario_->linkObjects("sf", "pb", 0, 0, 0);
    EXPECT_EQ(pb->getTarget(), surface) << "a surface first: the same link";

    // Both sides are print areas, so the kinds cannot settle the direction: the first name
    // receives the link, and pa points to pb.
    scenario_->linkObjects("pa", "pb", 0, 0, 0);
    EXPECT_EQ(pa->getLinkedArea(), pb);
    scenario_->linkObjects("hr", "pa", 0, 0, 0);
    EXPECT_EQ(pa->getHitret().getCallback(), &customWait) << "a hit-wait area first: the same link";
    // Two areas of the same kind that have no check of their own here: the call must simply
    // return.
    scenario_->linkObjects("hr", "hr2", 0, 0, 0);  // comes back

    // The popup's name is given, but the area gets the viewport inside it. The unlink that follows
    // names the two the other way round and must still clear the area's window.
    scenario_->linkObjects("pc", "P", 0, 0, 0);
    EXPECT_EQ(pc->getWindow(), scenario_->findWindow("PClient")) << "a popup binds its client viewport";
    scenario_->unlinkObjects("P", "pc");
    EXPECT_EQ(pc->getWindow(), nullptr);

    // A cursor linked to a viewport becomes that viewport's cursor. The viewport is checked to
    // hold the very handle the cursor object has.
    scenario_->linkObjects("cur", "view", 0, 0, 0);
    EXPECT_EQ(view->getCursor().getHandle(), static_cast<FCCursor*>(scenario_->getObjectBody("cur"))->getHandle());
    EXPECT_EQ(view->getCursor().getHandle(), pf::LoadCursorA(nullptr, reinterpret_cast<const char*>(32514)));

    // The position is set before the link to show that, with the arguments used next, linking
    // keeps it: x is still 5 afterwards.
    map->setPosition(5, 6);
    scenario_->linkObjects("map", "view", 1, 0, 0);
    EXPECT_EQ(map->getWindow(), view);
    EXPECT_EQ(map->getX(), 5);
    EXPECT_EQ(view->getClickMapCount(), 1);
    // Unlinking takes the map off the viewport's list but leaves the object registered, which is
    // why "map" can be linked again further down.
    scenario_->unlinkObjects("map", "view");
    EXPECT_FALSE(map->isAttached());
    EXPECT_EQ(view->getClickMapCount(), 0);

    // A list links the first name with each further one; a print area
    // with two names at once.
    scenario_->createClickmapFrom("map2", 4, 4, 0, 0, 0);
    // The trailing null ends the list of names. "view" is paired with "map" and then with "map2",
    // so the viewport's count goes from 0 to 2.
    scenario_->linkObjectList("view", "map", "map2", nullptr);
    EXPECT_EQ(view->getClickMapCount(), 2);
    make("pd", FCSCType::kPrintArea);
    scenario_->linkPrintArea("pd", "sf", "hr");
    EXPECT_EQ(scenario_->getPrintArea("pd")->getTarget(), surface);
    EXPECT_EQ(scenario_->getPrintArea("pd")->getHitret().getCallback(), &customWait);

    // Names that are neither, or null, link nothing.
    scenario_->linkObjects("pa", "nothing", 0, 0, 0);
    scenario_->linkObjects(nullptr, "pa", 0, 0, 0);
    // The failed links must also leave earlier ones alone: pa still draws to the surface it was
    // given at the start.
    EXPECT_EQ(pa->getTarget(), surface);
}

// Makes one window of each kind through the short creators, then checks kind and visibility in a
// table.
TEST_F(ScenarioRegistry, WindowShortcutsTakeKindAndVisibilityFromTheirFlags) {
    onScenario([&] {
        // Bit 1 of the flags makes a window start hidden. 2 | 1 is 3 and contains it, as does the
        // 1 given for "layers"; the 0 and 4 used for the other windows do not.
        scenario_->createPopupEx("titled", nullptr, 0, 0, 60, 40, 2 | 1, nullptr);
        scenario_->createPopupEx("plain", nullptr, 0, 0, 60, 40, 0, nullptr);
        scenario_->createViewport24Ex("v24", nullptr, 0, 0, 16, 16, 0, nullptr);
        scenario_->createLayerViewportEx("layers", nullptr, 0, 0, 16, 16, 1, nullptr);
        // A negative size: from 8, a width of -8 reaches back to 0. Put in order, the rectangle
        // runs from 0 to 8, which is the client width of 8 checked at the end.
        scenario_->createViewportEx("view", nullptr, 8, 8, -8, -8, 4, nullptr);
    });
    struct Made {
        const char* name;
        int kind;
        bool visible;
    };
    for (const Made& made : {Made{"titled", FCVWin::kPopupViewport, false}, Made{"plain", FCVWin::kPopupViewport, true},
                             Made{"v24", FCVWin::kViewport24, true}, Made{"layers", FCVWin::kLayerViewport, false},
                             Made{"view", FCVWin::kViewport, true}}) {
        FCVWin* window = scenario_->findWindow(made.name);
        ASSERT_NE(window, nullptr) << made.name;
        EXPECT_EQ(window->windowKind(), made.kind) << made.name;
        EXPECT_EQ(pf::IsWindowVisible(window->getHwnd()) != 0, made.visible) << made.name;
    }
    EXPECT_EQ(scenario_->objectKind("titled"), FCVWin::kPopupViewport);
    pf::RECT client{};
    // A client rectangle starts at 0, 0, so its right edge is the width.
    pf::GetClientRect(scenario_->findWindow("view")->getHwnd(), &client);
    EXPECT_EQ(client.right, 8) << "the rectangle normalised";
}

// The creators treat a taken name in two ways: an object of another kind stays, with a message to
// the user, while a click map gives way to the new one.
TEST_F(ScenarioRegistry, ClickMapCreatorsRefuseOtherKindsAndReplaceClickMaps) {
    TempDrive drive('K');
    writeBmp("K:\\regions.bmp", 20, 10, 7);
    onScenario([&] { scenario_->createViewport("view", nullptr, 0, 0, 40, 30, nullptr); });
    make("cur", FCSCType::kCursor);
    // The next scene's name is what the message box shows as its caption, so it is set before the
    // refusal is provoked.
    scenario_->nextScene() = "scene";

    // The answer must be scripted before the call that opens the box. Only the start of the text
    // is given here; the whole text is compared below.
    messageBoxScript().expect(pf::IDOK, "scene", "curは、カーソルオブジェクトとして");
    EXPECT_EQ(scenario_->createClickmapFile("cur", "K:\\regions.bmp", 0, 0, 0), nullptr);
    const auto shown = messageBoxScript().shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].textUtf8,
              "curは、カーソルオブジェクトとして\nすでに登録されています。\n何もせずに処理を継続します。");
    EXPECT_EQ(shown[0].owner, host_.handle());
    EXPECT_EQ(shown[0].style, pf::MB_SETFOREGROUND | pf::MB_TASKMODAL);
    // After the refusal the name must still lead to the cursor.
    EXPECT_EQ(scenario_->findObject("cur")->type(), FCSCType::kCursor);

    // Of the last two numbers, 3 becomes the object's user value and 1 turns hovering on. The size
    // and the pixels come from the file.
    FCSignature* first = scenario_->createClickmapFile("map", "K:\\regions.bmp", 0, 3, 1);
    ASSERT_NE(first, nullptr);
    auto* fromFile = static_cast<FCSCClickMap*>(first);
    EXPECT_EQ(fromFile->body()->getWidth(), 20);
    EXPECT_EQ(fromFile->body()->getPixel(2, 2), 7);
    EXPECT_EQ(fromFile->getUserValue(), 3);
    EXPECT_TRUE(fromFile->body()->isHover());

    // Takes over the name "map", so first and fromFile belong to the object that was replaced and
    // are not used from here on. The new map has its size from the viewport instead of a file.
    auto* replaced = static_cast<FCSCClickMap*>(
        scenario_->createClickmapFill("map", "view", 0x109, reinterpret_cast<std::intptr_t>(&FCClickMap::defaultClickMapCallback), 0, 0));
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(countObjects(*scenario_), 2) << "the click map was replaced";
    EXPECT_EQ(replaced->body()->getWidth(), 40) << "the viewport's client size";
    EXPECT_EQ(replaced->body()->getHeight(), 30);
    // 0x109 is 265, and a pixel holds eight bits: 265 less 256 leaves 9.
    EXPECT_EQ(replaced->body()->getPixel(0, 0), 9) << "the low byte of the fill";
    EXPECT_EQ(replaced->body()->getManager(), manager_.get());

    auto* blank = static_cast<FCSCClickMap*>(scenario_->createClickmapFrom("blank", 6, 5, 0, 0, 0));
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->body()->getWidth(), 6);
    // 5, 4 is the far corner of a 6 by 5 map, so the fill with 0 is seen to reach the edge.
    EXPECT_EQ(blank->body()->getPixel(5, 4), 0);

    // Placed at 2, 2 the 6 by 5 blank covers x from 2 to 7 and y from 2 to 6. Point 3, 3 lies
    // inside and turns from 9 to 0. Removing the map must bring the covered 9 back.
    scenario_->placeClickMap("map", "blank", 2, 2, -2);
    EXPECT_EQ(replaced->body()->getPixel(3, 3), 0);
    scenario_->removeClickMap("map", "blank");
    EXPECT_EQ(replaced->body()->getPixel(3, 3), 9);
}

// Destroys by name, one at a time and as a list, and counts what is left.
TEST_F(ScenarioRegistry, DestroyingTakesObjectsThenWindowsAndIgnoresUnknownNames) {
    onScenario([&] { scenario_->createViewport("view", nullptr, 0, 0, 40, 30, nullptr); });
    for (const char* name : {"a", "b", "c"}) make(name, FCSCType::kSurface, 4, 4);
    EXPECT_EQ(scenario_->destroyObject("unknown"), 0);
    EXPECT_EQ(countObjects(*scenario_), 3);
    // "a" is given twice. By the second time it is gone, which must not stop the list before "b".
    // Three objects less two leaves "c".
    scenario_->destroyObjects("a", "a", "b", nullptr);
    EXPECT_EQ(countObjects(*scenario_), 1);
    EXPECT_NE(scenario_->findObject("c"), nullptr);
    // No object is called "view", so the same call goes on to the windows and destroys the
    // viewport.
    onScenario([&] { scenario_->destroyObject("view"); });
    EXPECT_EQ(scenario_->findWindow("view"), nullptr);
}

// The animation objects as host/ sees them; what each was asked, in order.
struct AnimationLog {
    // The entries are kept in call order, because the test compares the whole sequence and not
    // just its members.
    std::vector<std::string> calls;
};
// The makers are plain function pointers and cannot carry a log, so the fakes find it here. It is
// null outside the test that uses it.
AnimationLog* animationLog = nullptr;

// Does nothing without a log, so a fake that outlives the log cannot write into it.
void logCall(const std::string& call) {
    if (animationLog != nullptr) animationLog->calls.push_back(call);
}

// Stands in for a sequence and records the texts it is given; restarts leave no entry.
class FakeSequence : public ScenarioAnimationSequence {
public:
    explicit FakeSequence(const char* name) : ScenarioAnimationSequence(name) {}
    void setSequence(const char* text, int loop) override {
        // A null text is logged as an empty one, since adding a null pointer to a std::string is
        // undefined.
        logCall(std::string(name().getText()) + " sequence " + (text ? text : "") + " " + std::to_string(loop));
    }
    void restart() override {}
    // The fake is its own body, which lets the test compare getObjectBody with findObject for the
    // same name.
    void* body() override { return this; }
};

// Stands in for an animation area: each call that the test drives through the scenario leaves one
// line, starting with the area's name.
class FakeArea : public ScenarioAnimationArea {
public:
    explicit FakeArea(const char* name) : ScenarioAnimationArea(name) {}
    // Logs the moment of deletion. The name can still be read here because the base class is
    // destroyed after this body has run.
    ~FakeArea() override { logCall(std::string(name().getText()) + " deleted"); }
    void* body() override { return this; }
    bool isReady() const override { return false; }
    void setArea(int, int, int, int) override {}
    // Only the width is logged, 24 for the test's rectangle. The form with four numbers leaves no
    // entry.
    void setArea(const FCRect& rect) override {
        logCall(std::string(name().getText()) + " area " + std::to_string(rect.getWidth()));
    }
    void addLinkedArea(ScenarioAnimationArea& other) override {
        logCall(std::string(name().getText()) + " link " + other.name().getText());
    }
    void relateSequence(ScenarioAnimationSequence& sequence) override {
        logCall(std::string(name().getText()) + " relate " + sequence.name().getText());
    }
    void relateSurface(FCAnimationSurface&) override { logCall(std::string(name().getText()) + " relate cells"); }
    void relateContainer(const char* container, FCAnimationSurface*, ScenarioAnimationSequence* sequence, int a,
                         int, int, int d) override {
        // Reads the sequence's name without a check, so the caller must pass a sequence. Of the
        // four numbers the first and last are written side by side: 1, 2, 3, 4 gives "14".
        logCall(std::string(name().getText()) + " container " + container + " " + sequence->name().getText() + " " +
                std::to_string(a) + std::to_string(d));
    }
    void setViewport(FCViewport* viewport) override {
        logCall(std::string(name().getText()) + " viewport " +
                (viewport != nullptr ? viewport->getName().getText() : "none"));
    }
    void start(bool backupFirst) override {
        // The flag is written as a number, so true appears as "start 1".
        logCall(std::string(name().getText()) + " start " + std::to_string(backupFirst));
    }
    void stop() override { logCall(std::string(name().getText()) + " stop"); }
    void backup() override { logCall(std::string(name().getText()) + " backup"); }
    FCWaveNotify* waveNotify() override { return nullptr; }
};

// The maker hands over a new object. The scenario owns it from then on and deletes it, as the
// "deleted" entries of the areas show.
ScenarioAnimationSequence* makeFakeSequence(const char* name) { return new FakeSequence(name); }
ScenarioAnimationArea* makeFakeArea(const char* name) { return new FakeArea(name); }

TEST_F(ScenarioRegistry, AnimationObjectsAreMadeAndDrivenThroughTheInstalledCreators) {
    // Installing a maker returns the one before it. Both are kept to be put back at the end, and
    // null leaves no maker installed for the first check.
    const auto previousSequenceMaker = HostServices::installAnimationSequenceMaker(nullptr);
    const auto previousAreaMaker = HostServices::installAnimationAreaMaker(nullptr);
    // The area receives this rectangle by address through data, so it has to live until both
    // attempts to make the area are over.
    const FCRect rect(0, 0, 24, 10);
    EXPECT_EQ(make("area", FCSCType::kAnimationArea, reinterpret_cast<std::intptr_t>(&rect)), nullptr)
        << "no creators: nothing made";

    // The log is local to the test, so the global pointer must be cleared before it goes out of
    // scope.
    AnimationLog log;
    animationLog = &log;
    HostServices::installAnimationSequenceMaker(&makeFakeSequence);
    HostServices::installAnimationAreaMaker(&makeFakeArea);
    onScenario([&] { scenario_->createViewport("view", nullptr, 0, 0, 40, 30, nullptr); });
    ASSERT_NE(make("area", FCSCType::kAnimationArea, reinterpret_cast<std::intptr_t>(&rect)), nullptr);
    // Made without a rectangle, and so the expected list has no "area2 area" entry.
    make("area2", FCSCType::kAnimationArea);
    // Here data is the sequence's text and rect its loop flag, logged as "0,1,2 1".
    ASSERT_NE(make("seq", FCSCType::kAnimationSequence, text("0,1,2"), 1), nullptr);
    make("cells", FCSCType::kAnimationSurface);
    EXPECT_EQ(scenario_->getObjectBody("seq"), scenario_->findObject("seq"));

    scenario_->linkObjects("area", "cells", 0, 0, 0);
    scenario_->linkObjects("area", "seq", 0, 0, 0);
    scenario_->linkObjects("area", "area2", 0, 0, 0);
    // The viewport is named first here and second in the next call. Both must reach the area as
    // setViewport.
    scenario_->linkObjects("view", "area", 0, 0, 0);
    scenario_->linkObjects("area2", "view", 0, 0, 0);
    scenario_->relateAnimation("area", "cells", "seq", 1, 2, 3, 4);
    scenario_->setAnimationSequence("seq", "5", 0);
    scenario_->startAnimation("area", 1);
    scenario_->backupAnimation("area");
    scenario_->stopAnimation("area", 0);
    // Must run while the log is still connected, because its last entries come from here: both
    // areas are stopped before either is deleted.
    onScenario([&] { scenario_->releaseAll(); });
    animationLog = nullptr;
    HostServices::installAnimationSequenceMaker(previousSequenceMaker);
    HostServices::installAnimationAreaMaker(previousAreaMaker);

    // Read across each row. The first "area stop" comes from stopAnimation, the second from
    // releaseAll.
    const std::vector<std::string> expected = {
        "area area 24",       "seq sequence 0,1,2 1", "area relate cells", "area relate seq",
        "area link area2",    "area viewport view",   "area2 viewport view", "area container cells seq 14",
        "seq sequence 5 0",   "area start 1",         "area backup",       "area stop",
        "area stop",          "area2 stop",           "area deleted",      "area2 deleted"};
    EXPECT_EQ(log.calls, expected);
    EXPECT_EQ(countObjects(*scenario_), 0);
}

}  // namespace
