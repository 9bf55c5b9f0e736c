// A save made on the demo's save screen, in one run on the fake clock: S
// in Hana's first line opens the save screen, and its second page's first
// slot is user save 3 (the screen has no typed memo: the block's title is
// the memo). The slot's file is byte for byte what a direct save of the
// same state into slot 5 writes, and in "udb" (python3 reads it) the two
// records differ only in their time stamps. Esc closes the screen back
// into the line, and the quit question's "yes" ends the game with 0. The
// screen's mark stands beside the slot saved last, also in the next run.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "adv/save/PelorinSaveDataControl.h"
#include "game/tests/DemoGameFixture.h"
#include "platform/testing/CommandOutput.h"

namespace {

using namespace demo_game;
using platform::testing::commandOutput;

// Hana's first line, where the game is saved.
constexpr int kSavedLine = 1;
// The slot saved on the screen and the one the direct save writes.
constexpr int kScreenSlot = 3;
constexpr int kDirectSlot = 5;
// The second page's tab on the save screen: item 41, 60 x 32 at (670, 90).
constexpr int kSavePageTwoX = 670 + 30;
constexpr int kPageTabY = 90 + 16;

// A click sent once for the step; the step is reached once the game has
// gone round its wait after it.
DemoPlayer::Step clickOnce(const char* name, int x, int y) {
    auto sent = std::make_shared<bool>(false);
    return {name,
            [sent, x, y](DemoPlayer& p) {
                if (!*sent) p.click(x, y);
                *sent = true;
            },
            [sent] { return *sent; }};
}

// The user database's records of the two slots as python3 reads them:
// each a key (the save's time stamp) and the memo as a stored string (tag
// 0x7FFFFFFF, flag, length, bytes with their terminator). Both keys set
// and the screen's not later than the direct one's; the rest of the two
// records the same bytes, the memo the first block's title "出会い".
// Prints "ok" or what is amiss.
constexpr char kUserDatabaseCheck[] = R"PY(
import struct, sys
folder, a, b = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
db = open(folder + 'udb', 'rb').read()
records, at, faults = [], 0, []
while at < len(db):
    key, tag, flag, length = struct.unpack_from('<IiiI', db, at)
    if tag != 0x7FFFFFFF or length < 1:
        faults.append('bad record at %d' % at)
        break
    records.append((key, db[at + 4:at + 16 + length]))
    at += 16 + length
if len(records) <= max(a, b):
    faults.append('%d records' % len(records))
else:
    (key_a, rest_a), (key_b, rest_b) = records[a], records[b]
    if key_a == 0 or key_b == 0 or key_a > key_b:
        faults.append('keys %x %x' % (key_a, key_b))
    if rest_a != rest_b:
        faults.append('records differ: %r %r' % (rest_a, rest_b))
    if rest_a[12:-1] != '出会い'.encode('cp932'):
        faults.append('memo %r' % rest_a[12:-1])
print('; '.join(faults) or 'ok')
)PY";

class DemoSaveLoad : public DemoGame {
protected:
    std::string userData() const { return drive_.host() + "/data/vantrel/VantrelDemo/userdata/"; }
};

TEST_F(DemoSaveLoad, TheScreensSaveIsTheDirectSaveOfTheSameState) {
    struct Seen {
        int savedMessage = -1;
        bool directSaved = false;
    };
    auto seen = std::make_shared<Seen>();
    const std::string folder = userData();
    const std::string screenFile = folder + "u" + std::to_string(kScreenSlot);

    std::vector<DemoPlayer::Step> steps = {
        {"the title's answer", [](DemoPlayer& p) { p.key('1'); },
         [] { return demoRegister(kDemoTitleRegister) == 1; }},
        {"Hana's first line", [](DemoPlayer&) {}, [] { return demoWaitingIn(kSavedLine); }},
        {"S", demoKeyOnce('S'), [] { return demoSaveScreenShown() && DemoPlayer::waiting(); }},
        clickOnce("the save screen's second page", kSavePageTwoX, kPageTabY),
    };
    // Once the screen has saved and waits again, the same state is saved
    // directly (the scenario thread is held in the screen's input wait).
    DemoPlayer::Step save = clickOnce("slot 3", kDemoSaveSlotX, kDemoSaveSlotY);
    save.reached = [seen, screenFile] {
        if (!std::filesystem::exists(screenFile) || !DemoPlayer::waiting()) return false;
        PelorinSystem* system = demoSystem();
        if (system == nullptr || !system->saveDataControl().isUsed(PelorinSaveDataControl::kUser, kScreenSlot))
            return false;
        seen->savedMessage = system->getLastMessageId();
        seen->directSaved = system->saveSlot(PelorinSaveDataControl::kUser, kDirectSlot,
                                             system->treg(PelorinSystem::kTregBlockTitle).getText());
        return true;
    };
    steps.push_back(save);
    steps.push_back({"Esc", [](DemoPlayer& p) { p.key(kDemoKeyEscape); },
                     [] { return !demoLayerShown(kDemoSaveLayer) && demoWaitingIn(kSavedLine); }});
    demoAppendQuit(steps);
    demoPlayToQuit(steps);
    EXPECT_EQ(seen->savedMessage, kSavedLine);

    // The screen's save is the direct one's, byte for byte.
    ASSERT_TRUE(seen->directSaved);
    const std::string screenBytes = demoReadFile(screenFile);
    EXPECT_FALSE(screenBytes.empty());
    EXPECT_TRUE(screenBytes == demoReadFile(folder + "u" + std::to_string(kDirectSlot))) << "u3 and u5 differ";
    const std::string script = drive_.host() + "/user-database.py";
    std::ofstream(script) << kUserDatabaseCheck;
    EXPECT_EQ(commandOutput("/usr/bin/python3 '" + script + "' '" + folder + "' " + std::to_string(kScreenSlot) + " " +
                            std::to_string(kDirectSlot)),
              "ok\n");
}

// The save screen's mark (layer 189) stands where README says, beside the
// slot saved last: after saves into slots 1 and 2 beside each in turn
// (left of the slot, at (108, 173 + 110 x slot)), and, the game started
// again, beside slot 2 as the screen opens. "at" is the mark's place, or
// (-1, -1) while it is not shown.
constexpr int kSaveMarkLayer = 189;
std::pair<int, int> saveMarkAt() {
    FCUlvex* owner = FCUlvex::instance();
    FCLayerViewport* view = owner != nullptr ? owner->getHostBlock().mainViewport.load() : nullptr;
    if (view == nullptr) return {-1, -1};
    FCLock hold(view->getViewportLock());
    if (!view->isLayerInUse(kSaveMarkLayer) || !view->getLayer(kSaveMarkLayer)->isVisible()) return {-1, -1};
    FCRect at;
    view->getLayer(kSaveMarkLayer)->getRects(nullptr, &at);
    return {at.getLeft(), at.getTop()};
}
std::pair<int, int> saveMarkBeside(int slot) { return {108, 173 + kDemoLoadSlotStep * slot}; }

// The mark is seen where it is wanted, the screen waiting; every place it
// was seen at while the screen was up is noted.
std::function<bool()> saveMarkStands(int slot, std::shared_ptr<std::vector<std::pair<int, int>>> seen) {
    return [slot, seen] {
        const std::pair<int, int> at = saveMarkAt();
        if (demoSaveScreenShown() && (seen->empty() || seen->back() != at)) seen->push_back(at);
        return demoSaveScreenShown() && DemoPlayer::waiting() && at == saveMarkBeside(slot);
    };
}

TEST_F(DemoSaveLoad, TheMarkStandsBesideTheSlotSavedLastAlsoAfterARestart) {
    auto seen = std::make_shared<std::vector<std::pair<int, int>>>();
    const int slotY = kDemoLoadSlotTop + kDemoLoadSlotHeight / 2;
    const std::string folder = userData();
    std::vector<DemoPlayer::Step> steps = demoToFirstMessage();
    steps.push_back({"S", demoKeyOnce('S'), [] { return demoSaveScreenShown() && DemoPlayer::waiting(); }});
    steps.push_back({"slot 1", demoClickOnce(kDemoSaveSlotX, slotY + kDemoLoadSlotStep), saveMarkStands(1, seen)});
    steps.push_back({"slot 2", demoClickOnce(kDemoSaveSlotX, slotY + 2 * kDemoLoadSlotStep), saveMarkStands(2, seen)});
    steps.push_back({"Esc", [](DemoPlayer& p) { p.key(kDemoKeyEscape); }, demoClosed(kDemoSaveLayer)});
    demoAppendQuit(steps);
    demoPlayToQuit(steps);
    ASSERT_TRUE(std::filesystem::exists(folder + "u1"));
    ASSERT_TRUE(std::filesystem::exists(folder + "u2"));

    // The next run: the screen opens with the mark beside slot 2, and it
    // was never seen anywhere else (not at the layer's own place, the
    // screen's top-left corner). After a quick save, the newest save has
    // no slot on the screen: no mark (not one beside slot 0).
    seen->clear();
    std::atomic<bool> markAfterQuickSave{true};
    steps = demoToFirstMessage();
    steps.push_back({"S", demoKeyOnce('S'), saveMarkStands(2, seen)});
    steps.push_back({"Esc", [](DemoPlayer& p) { p.key(kDemoKeyEscape); }, demoClosed(kDemoSaveLayer)});
    steps.push_back({"F5", demoKeyOnce(kDemoKeyF5), [folder] { return std::filesystem::exists(folder + "q0"); }});
    steps.push_back({"S again", demoKeyOnce('S'), [&markAfterQuickSave] {
                         if (!demoSaveScreenShown() || !DemoPlayer::waiting()) return false;
                         markAfterQuickSave = saveMarkAt() != std::make_pair(-1, -1);
                         return true;
                     }});
    steps.push_back({"Esc again", [](DemoPlayer& p) { p.key(kDemoKeyEscape); }, demoClosed(kDemoSaveLayer)});
    demoAppendQuit(steps);
    demoPlayToQuit(steps);
    for (const auto& [x, y] : *seen)
        EXPECT_TRUE(x == -1 || (x == 108 && y == saveMarkBeside(2).second)) << "the mark at " << x << ", " << y;
    EXPECT_FALSE(markAfterQuickSave.load());
}

}  // namespace
