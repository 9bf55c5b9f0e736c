// The layouter's arrangement over a started system object: its folders,
// the names of its files against layouter_golden.py (two
// time zones), the area databases and the percentages; a new layout faded
// in through layer 222, level by level on the fake clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "devtools/LayoutItemManager.h"
#include "devtools/tests/DevtoolsTestSupport.h"
#include "effects/tests/DeltaAnimationTicks.h"
#include "foundation/FCFileUty.h"
#include "foundation/UxZpw.h"
#include "host/tests/ShellCommands.h"
#include "platform/kernel/Clock.h"
#include "platform/testing/ScopedTimeZone.h"

namespace {

// Standard error is merged into the output, so a failing script shows its traceback in the
// comparison. Trailing newlines are cut to let a one-line answer equal a plain string. The
// arguments reach the shell unquoted, so they must be words the shell leaves alone.
std::string layouterGolden(const std::string& arguments) {
    std::string out =
        host::test::commandOutput("python3 '" DEVTOOLS_TESTS_DIR "/layouter_golden.py' " + arguments + " 2>&1");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// The mode is set before the layouter is built, since modes 0 and 1 give an inactive one, as a
// later test shows. The destructor runs ahead of the base fixture's, so the layouter goes while
// the system object it was built on still exists; after a test's own reset, a second one does
// nothing.
class LayouterManager : public devtools_test::StartedSystemFixture {
protected:
    LayouterManager() {
        manager_->getHostBlock().editorMode = 2;
        onScenario([&] { layouter_ = std::make_unique<LayoutItemManager>(*pelorin_); });
    }
    ~LayouterManager() override {
        onScenario([&] { layouter_.reset(); });
    }
    std::unique_ptr<LayoutItemManager> layouter_;
};

TEST_F(LayouterManager, MakesItsFoldersUnderTheSaveData) {
    FCString expected;
    pelorin_->getLayouterSaveFolder(expected);
    EXPECT_STREQ(layouter_->folder().getText(), expected.getText());
    // A path shorter than the 9 characters compared next would give substr a negative start, which
    // turns into a huge offset and throws, hence the fatal check.
    ASSERT_GT(expected.getLength(), 9);
    EXPECT_EQ(std::string(expected.getText()).substr(expected.getLength() - 9), "layouter\\");
    EXPECT_TRUE(FCFileUty::exists(expected.getText()));
    FCString area = expected;
    area.append("area\\");
    EXPECT_TRUE(FCFileUty::exists(area.getText()));
}

TEST_F(LayouterManager, PercentagesAreaKeysAndSceneNamesAsPythonComputesThem) {
    // What the layouter gives, line by line, and the requests that ask
    // layouter_golden.py the same, all in one run.
    std::vector<std::string> ours;
    std::string requests = "pct";
    // The values are 1024ths, and digits past the second decimal are cut, not rounded: -100 is
    // -9.765625% and gives -9.76%. The largest int times 100 needs more than 32 bits.
    for (int v : {512, 768, 100, -100, -512, 1, 102400, -5, -1, 0, 1024, -2048, 2147483647}) {
        ours.push_back(LayoutItemManager::percentText(v).getText());
        requests += " " + std::to_string(v);
    }
    struct Area {
        int w, h;
        bool first, second;
    };
    // A height up to 32000 stays below 32768, the bit that carries the first flag, so size and
    // flag cannot run into each other in the key.
    const Area areas[] = {{640, 480, false, false}, {640, 480, true, false}, {640, 480, false, true},
                          {640, 480, true, true},   {32000, 32000, true, true}, {32001, 480, false, false},
                          {640, 32001, true, false}, {0, 480, false, false},  {-5, 480, false, false},
                          {640, -5, false, true},   {1, 1, false, false}};
    for (const Area& a : areas) {
        const int key = LayoutItemManager::areaKey(a.w, a.h, a.first, a.second);
        FCString path;
        std::string relative = "none";
        // A refused key leaves "none" in place. For the others the folder is cut off the front, so
        // the script needs no knowledge of where the save data lies.
        if (layouter_->areaDatabasePath(key, path))
            relative = std::string(path.getText()).substr(static_cast<std::size_t>(layouter_->folder().getLength()));
        ours.push_back(std::to_string(key) + " " + relative);
        requests += " / key " + std::to_string(a.w) + " " + std::to_string(a.h) + " " + (a.first ? "1" : "0") + " " +
                    (a.second ? "1" : "0");
    }
    // 2023-11-14 22:13:20.123 UTC and a moment just before a new year.
    for (const std::int64_t unixMs : {INT64_C(1700000000123), INT64_C(1703980799990)}) {
        // FILETIME counts 100 ns steps from 1601: milliseconds times 10000, plus the distance from
        // 1601 to 1970. The first moment becomes 133444736001230000, split below into its low and
        // high 32 bits.
        const std::uint64_t ticks = static_cast<std::uint64_t>(unixMs) * 10000u + UINT64_C(116444736000000000);
        pf::FILETIME utc;
        utc.dwLowDateTime = static_cast<pf::DWORD>(ticks);
        utc.dwHighDateTime = static_cast<pf::DWORD>(ticks >> 32);
        for (const char* zone : {"UTC", "Asia/Tokyo"}) {
            // A zone that is not installed is left out of both lists, so line n of ours still
            // answers request n.
            if (!platform::testing::ScopedTimeZone::isInstalled(zone)) continue;
            platform::testing::ScopedTimeZone scoped(zone);
            // The name is in local time, so it must be made while the scoped zone is in force. In
            // Tokyo the first moment already falls on the next day, 07:13:20.
            ours.push_back(LayoutItemManager::sceneNameAt(utc).getText());
            requests += std::string(" / scene ") + zone + " " + std::to_string(unixMs);
        }
    }
    std::istringstream golden(layouterGolden(requests));
    std::vector<std::string> theirs;
    for (std::string line; std::getline(golden, line);) theirs.push_back(line);
    EXPECT_EQ(ours, theirs);
    EXPECT_GE(ours.size(), 26u) << "both zones are installed";
    EXPECT_EQ(ours[0], "50.00%");
    EXPECT_EQ(ours[3], "-9.76%");
    EXPECT_EQ(ours[7], "-0.48%") << "the sign of a ratio under 1% is kept";
    EXPECT_EQ(LayoutItemManager::areaKey(640, 480, false, false), 640 * 65536 + 480);
    EXPECT_EQ(LayoutItemManager::areaKey(640, 480, true, false), 640 * 65536 + 480 + 32768);
}

TEST_F(LayouterManager, SceneFilesStayInTheFolder) {
    FCString scene;
    FCString thumbnail;
    EXPECT_STREQ(layouter_->sceneFileNames("2024010203040506", &scene, &thumbnail).getText(), "2024010203040506");
    const std::string folder = layouter_->folder().getText();
    EXPECT_EQ(scene.getText(), folder + "2024010203040506.scn");
    EXPECT_EQ(thumbnail.getText(), folder + "tn\\2024010203040506.gyu");

    // A null name asks for a fresh one, and a null output pointer is accepted for a path the
    // caller does not want.
    const FCString fresh = layouter_->sceneFileNames(nullptr, &scene, nullptr);
    EXPECT_EQ(fresh.getLength(), 16);
    EXPECT_EQ(scene.getText(), folder + fresh.getText() + ".scn");

    // Names that could lead out of the folder, by dots, separators or a drive, give an empty
    // result, and the caller's scene string keeps its old text.
    for (const char* bad : {"..", ".", "../x", "a\\b", "a/b", "C:x", "\\abs"}) {
        scene = "kept";
        EXPECT_TRUE(layouter_->sceneFileNames(bad, &scene, &thumbnail).isEmpty()) << bad;
        EXPECT_STREQ(scene.getText(), "kept") << bad;
    }
}

TEST_F(LayouterManager, AreaDatabasesAreKeptAndWrittenBack) {
    EXPECT_EQ(layouter_->areaDatabase(0, 480, false, false), nullptr);
    EXPECT_EQ(layouter_->areaDatabase(32001, 480, false, false), nullptr);
    UxZpw* database = nullptr;
    onScenario([&] { database = layouter_->areaDatabase(640, 480, true, false); });
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(layouter_->areaDatabase(640, 480, true, false), database) << "kept in the map";
    EXPECT_NE(layouter_->areaDatabase(640, 480, false, false), database);
    database->set("memo", "left side");
    FCString path;
    // The path is asked for while the layouter still exists. The reset below writes the database
    // to its file and ends the life of the pointer in database.
    layouter_->areaDatabasePath(LayoutItemManager::areaKey(640, 480, true, false), path);
    onScenario([&] { layouter_.reset(); });
    ASSERT_TRUE(FCFileUty::exists(path.getText()));
    UxZpw reread(path.getText());
    FCString memo;
    EXPECT_TRUE(reread.get(memo, "memo"));
    EXPECT_STREQ(memo.getText(), "left side");
    reread.flags = 0;

    // A new layouter starts without the old one's map, so the memo can only come from the file.
    onScenario([&] { layouter_ = std::make_unique<LayoutItemManager>(*pelorin_); });
    UxZpw* again = nullptr;
    onScenario([&] { again = layouter_->areaDatabase(640, 480, true, false); });
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->get(memo, "memo")) << "read from its file";
}

TEST_F(LayouterManager, OutsideTheLayouterNoFileIsTouched) {
    // The fixture's layouter has already made the folder. Both are removed first, so a folder
    // found later could only come from the modes tried in the loop.
    onScenario([&] { layouter_.reset(); });
    FCString folder;
    pelorin_->getLayouterSaveFolder(folder);
    FCFileUty::remove(folder.getText(), true);
    ASSERT_FALSE(FCFileUty::exists(folder.getText()));
    for (const int mode : {0, 1}) {
        manager_->getHostBlock().editorMode = mode;
        onScenario([&] { layouter_ = std::make_unique<LayoutItemManager>(*pelorin_); });
        EXPECT_FALSE(layouter_->isActive());
        EXPECT_FALSE(FCFileUty::exists(folder.getText())) << "no folder made in mode " << mode;
        EXPECT_EQ(layouter_->areaDatabase(640, 480, false, false), nullptr);
        EXPECT_FALSE(layouter_->deleteScene("2024010203040506"));
        FCString chosen;
        EXPECT_EQ(layouter_->runLoadDialog(nullptr, chosen), -1) << "no dialog";
        // Checked once more after destruction, because an active layouter writes its databases at
        // that point.
        onScenario([&] { layouter_.reset(); });
        EXPECT_FALSE(FCFileUty::exists(folder.getText()));
    }
}

TEST_F(LayouterManager, PreviewRemovalReleasesTheLayer) {
    FCLayerViewport& v = viewport();
    onScenario([&] {
        v.createLayer(60, 32, 32, 0, 0, 32, 32, 0, 0, 32, 32, 0, 0, -2, 16, -1, 0);
        layouter_->setPreviewLayer(60);
    });
    ASSERT_TRUE(v.isLayerInUse(60));
    // Clearing does two things: it releases the layer in the viewport and sets the remembered
    // number back to kNone, which makes a second call harmless.
    onScenario([&] { layouter_->clearPreview(0); });
    EXPECT_FALSE(v.isLayerInUse(60));
    EXPECT_EQ(layouter_->previewLayer(), LayoutItemManager::kNone);
    onScenario([&] { layouter_->clearPreview(400); });  // none: nothing
}

// A layout applied with the fade layer: layer 222 covers the view, its
// level rising from 0 to 16 over 400 ms, the items are placed behind it,
// then it falls back to 0 over 400 ms and is hidden. The render thread,
// paced by the test's clock steps, notes the level at every tick (50 ms):
// levels between 0 and 16 on the way up and on the way down.
TEST_F(LayouterManager, ANewLayoutFadesThroughLayer222) {
    pf::installFakeClock(1000);
    delta_ticks::gWatch = {-1, LayoutItemManager::kFadeLayer};
    const std::vector<delta_ticks::Tick> ticks =
        delta_ticks::ticksWhile(viewport(), pelorin_->asyncSubsystem(), [&](platform::testing::FakeClockSteps& clock) {
            // apply returns only after both fades, so it has to run while the clock is being
            // stepped; on a standing fake clock the fades would not progress.
            clock.runPaced([&] {
                layouter_->apply(FCString("1,0,-2,s1,0,0,0,0,0,0,0,0,16,-2,0,0,0"), LayoutItemManager::kFadeLayer,
                                 LayoutItemManager::kToolbarLayer);
            });
            clock.advanceFor(100);
        });
    // Removed ahead of the checks, since a failing ASSERT leaves the test at once and would keep
    // the fake clock installed for later tests.
    pf::removeFakeClock();
    ASSERT_NE(layouter_->getItem(-2), nullptr);
    EXPECT_STREQ(layouter_->getItem(-2)->source.getText(), "s1") << "the layout applied";
    std::vector<int> levels;
    pf::DWORD rising = 0, covered = 0, falling = 0, uncovered = 0;
    // Keeps only changes of level, after skipping the ticks before the layer is first in use. Each
    // mark takes the clock of the first tick that fits, and 0 means not seen yet. Levels 0, 5, 16,
    // 9, 0 would set rising at 5, covered at 16, falling at 9 and uncovered at the last 0.
    for (const delta_ticks::Tick& t : ticks) {
        if (levels.empty() && t.level < 0) continue;
        if (!levels.empty() && t.level == levels.back()) continue;
        levels.push_back(t.level);
        if (rising == 0 && t.level > 0) rising = t.clock;
        if (covered == 0 && t.level == 16) covered = t.clock;
        if (covered != 0 && falling == 0 && t.level < 16) falling = t.clock;
        if (falling != 0 && uncovered == 0 && t.level <= 0) uncovered = t.clock;
    }
    const auto top = std::find(levels.begin(), levels.end(), 16);
    // Fatal, because top + 1 below would step past the end if no tick had shown 16.
    ASSERT_NE(top, levels.end()) << "the cover reached 16";
    const auto between = [](int level) { return level > 0 && level < 16; };
    EXPECT_GE(std::count_if(levels.begin(), top, between), 2) << "levels on the way up";
    EXPECT_TRUE(std::is_sorted(levels.begin() + (levels.front() < 0 ? 1 : 0), top + 1)) << "rising";
    EXPECT_GE(std::count_if(top, levels.end(), between), 2) << "levels on the way down";
    EXPECT_TRUE(std::is_sorted(top, levels.end(), std::greater<int>())) << "falling";
    // Fatal, because the differences below are unsigned: a missing mark of 0 would wrap to a huge
    // number.
    ASSERT_NE(uncovered, 0u) << "and uncovered";
    EXPECT_LE(levels.back(), 0) << "at the end the layer is clear or hidden";
    // The marks lie on ticks and the first one is taken when the level has already moved, so the
    // measured time can fall short of 400 ms.
    EXPECT_GE(covered - rising, 250u);
    EXPECT_LE(covered - rising, 450u) << "400 ms up";
    EXPECT_GE(uncovered - falling, 250u);
    EXPECT_LE(uncovered - falling, 450u) << "400 ms down";
}

}  // namespace
