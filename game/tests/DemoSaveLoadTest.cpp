// A save made on the demo's save screen, in one run on the fake clock: S
// in Hana's first line opens the save screen, and its second page's first
// slot is user save 3 (the screen has no typed memo: the block's title is
// the memo). The slot's file is byte for byte what a direct save of the
// same state into slot 5 writes, and in "udb" (python3 reads it) the two
// records differ only in their time stamps. Esc closes the screen back
// into the line, and the quit question's "yes" ends the game with 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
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

}  // namespace
