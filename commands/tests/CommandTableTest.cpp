// The command table as the commands' rows leave it: the comments, groups,
// ids the executor runs itself and unused ids keep the default handler;
// every other id has a handler of its own, of which the ones still to come
// are listed as open (they keep the default handler until their rows are
// added, and then move from the open list to the rows checked here).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "commands/CommandRows.h"
#include "commands/CommandsStartup.h"
#include "system/SystemServices.h"
#include "system/tests/KbqTestSupport.h"

namespace {

// The ids without a handler of their own.
const std::vector<int> kTableDefaultIds = {
    0, 2, 3, 4, 5, 9, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23, 24, 25, 26, 27, 28, 31, 47, 77, 89, 96, 104,
    111, 124, 133, 137, 140, 146, 156, 191, 201, 202, 218, 228, 229, 232, 233, 235, 259, 260, 261, 262, 264,
    269, 270, 271, 272, 273, 274, 275, 276, 277, 278, 279, 280, 281, 282, 283, 284, 285, 286,
};

// The ids whose handler is built, and the handler.
struct TableBuiltRow {
    // The command id, which is also the slot the handler sits in. Ids run from 0 to
    // PelorinSystem::kCommandSlots - 1, and an id may stand in just one of the four lists of this
    // test; ListsCoverEveryIdOnce fails on a second entry.
    int id;
    // A pointer to member that the tests compare with the table's slot and do not call. Two ids
    // may share a handler, as 6, 8 and 10 do with cmdSetReg, so the id and not the handler is what
    // must be unique.
    PelorinSystem::CommandHandler handler;
};
// The order of the rows has no effect: one test sorts the ids before comparing them and the other
// looks each slot up by its id, so the rows can stay grouped by theme. A new handler needs its row
// here and its id taken out of the list that held it before, or the id counts twice.
const std::vector<TableBuiltRow> kTableBuiltRows = {
    {1, &PelorinSystem::cmdDirect},
    // Select items.
    {46, &PelorinSystem::cmdDefSelect},
    {90, &PelorinSystem::cmdCtrlSelectItem},
    {91, &PelorinSystem::cmdPrepareSelectItem},
    {92, &PelorinSystem::cmdExecSelectItem},
    {93, &PelorinSystem::cmdExitSelectItem},
    {267, &PelorinSystem::cmdPrepareSelectItems},
    // Particles and weather.
    {128, &PelorinSystem::cmdInitWeather},
    {129, &PelorinSystem::cmdPrepareWeather},
    {130, &PelorinSystem::cmdExecWeather},
    {131, &PelorinSystem::cmdExitWeather},
    {141, &PelorinSystem::cmdInitFire},
    {142, &PelorinSystem::cmdPrepareFire},
    {143, &PelorinSystem::cmdCtrlFire},
    {144, &PelorinSystem::cmdExecFire},
    {145, &PelorinSystem::cmdExitFire},
    {147, &PelorinSystem::cmdInitRaster},
    {148, &PelorinSystem::cmdExecRaster},
    {149, &PelorinSystem::cmdExitRaster},
    {150, &PelorinSystem::cmdParamRaster},
    {151, &PelorinSystem::cmdInitParax2},
    {152, &PelorinSystem::cmdPrepareParax2},
    {153, &PelorinSystem::cmdExecParax2},
    {154, &PelorinSystem::cmdExitParax2},
    {155, &PelorinSystem::cmdCtrlParax2},
    {157, &PelorinSystem::cmdPrepareMirror},
    {158, &PelorinSystem::cmdExecMirror},
    {159, &PelorinSystem::cmdExitMirror},
    {163, &PelorinSystem::cmdInitFirefly},
    {164, &PelorinSystem::cmdPrepareFirefly},
    {165, &PelorinSystem::cmdExecFirefly},
    {166, &PelorinSystem::cmdExitFirefly},
    {172, &PelorinSystem::cmdPrepareEvaporation},
    {173, &PelorinSystem::cmdExecEvaporation},
    {174, &PelorinSystem::cmdExitEvaporation},
    {175, &PelorinSystem::cmdInitFireworks},
    {176, &PelorinSystem::cmdCtrlFireworks},
    {177, &PelorinSystem::cmdExecFireworks},
    {178, &PelorinSystem::cmdExitFireworks},
    {225, &PelorinSystem::cmdCtrlWeather},
    // Layouts and manpu.
    {220, &PelorinSystem::cmdLayout},
    {226, &PelorinSystem::cmdEnterLayout},
    {227, &PelorinSystem::cmdLeaveLayout},
    {257, &PelorinSystem::cmdManpu},
    {258, &PelorinSystem::cmdClearManpu},
    {79, &PelorinSystem::cmdPrepareClip},
    {80, &PelorinSystem::cmdClip},
    {81, &PelorinSystem::cmdEnterClip},
    {82, &PelorinSystem::cmdLeaveClip},
    {83, &PelorinSystem::cmdReleaseClip},
    {134, &PelorinSystem::cmdEnterClipView},
    {135, &PelorinSystem::cmdLeaveClipView},
    {160, &PelorinSystem::cmdCreateClipper},
    {161, &PelorinSystem::cmdSetClipper},
    {162, &PelorinSystem::cmdDestroyClipper},
    {167, &PelorinSystem::cmdSetColorFilter},
    {168, &PelorinSystem::cmdInitColorFilter},
    {169, &PelorinSystem::cmdPrepareColorFilter},
    {170, &PelorinSystem::cmdExecColorFilter},
    {171, &PelorinSystem::cmdExitColorFilter},
    {179, &PelorinSystem::cmdCreateCamera},
    {180, &PelorinSystem::cmdPrepareCamera},
    {181, &PelorinSystem::cmdEnterCamera},
    {182, &PelorinSystem::cmdLeaveCamera},
    {183, &PelorinSystem::cmdDestroyCamera},
    {184, &PelorinSystem::cmdEnterMesLink},
    {185, &PelorinSystem::cmdLeaveMesLink},
    {186, &PelorinSystem::cmdSetCamera},
    {187, &PelorinSystem::cmdClearCamera},
    {244, &PelorinSystem::cmdPreparePalette},
    {245, &PelorinSystem::cmdExecPalette},
    {246, &PelorinSystem::cmdExitPalette},
    {247, &PelorinSystem::cmdInitPalette},
    {6, &PelorinSystem::cmdSetReg},
    {7, &PelorinSystem::cmdCalcReg},
    {8, &PelorinSystem::cmdSetReg},
    {10, &PelorinSystem::cmdSetReg},
    {61, &PelorinSystem::cmdCreateDbInt},
    {62, &PelorinSystem::cmdGetDbInt},
    {63, &PelorinSystem::cmdSetDbInt},
    {208, &PelorinSystem::cmdCreateDB},
    {209, &PelorinSystem::cmdGetDB},
    {210, &PelorinSystem::cmdSetDB},
    {237, &PelorinSystem::cmdSetValue},
    {198, &PelorinSystem::cmdDestroyOverlay},
    {199, &PelorinSystem::cmdDrawOverlay},
    {200, &PelorinSystem::cmdCtrlOverlay},
    {197, &PelorinSystem::cmdCreateOverlay},
    {115, &PelorinSystem::cmdViewAnimation},
    {116, &PelorinSystem::cmdEnterAnimation},
    {117, &PelorinSystem::cmdLeaveAnimation},
    {118, &PelorinSystem::cmdInitAnimation},
    {119, &PelorinSystem::cmdExecAnimation},
    {120, &PelorinSystem::cmdExitAnimation},
    {121, &PelorinSystem::cmdPrepareAnimations},
    {122, &PelorinSystem::cmdNextAnimation},
    {123, &PelorinSystem::cmdAppendAnimations},
    {125, &PelorinSystem::cmdSpeedAnimation},
    {126, &PelorinSystem::cmdPauseAnimation},
    {127, &PelorinSystem::cmdRestartAnimation},
    {112, &PelorinSystem::cmdPlayVideo},
    {113, &PelorinSystem::cmdEnterMovie},
    {114, &PelorinSystem::cmdLeaveMovie},
    {238, &PelorinSystem::cmdCtrlMovie},
    {87, &PelorinSystem::cmdEnterBlur},
    {88, &PelorinSystem::cmdLeaveBlur},
    {239, &PelorinSystem::cmdLayerFilter},
    {84, &PelorinSystem::cmdEnterHandycam},
    {86, &PelorinSystem::cmdCtrlHandycam},
    {85, &PelorinSystem::cmdLeaveHandycam},
    {266, &PelorinSystem::cmdMaskBlur},
    {74, &PelorinSystem::cmdDraw},
    {75, &PelorinSystem::cmdDrawLayer},
    {76, &PelorinSystem::cmdDrawZoom},
    {78, &PelorinSystem::cmdFadeOutEvent},
    {138, &PelorinSystem::cmdCtrlLayer},
    {139, &PelorinSystem::cmdInputLayerControl},
    {248, &PelorinSystem::cmdCopyLayer},
    {50, &PelorinSystem::cmdPlayMusic},
    {51, &PelorinSystem::cmdStopMusic},
    {52, &PelorinSystem::cmdPlayEnv},
    {53, &PelorinSystem::cmdStopEnv},
    {54, &PelorinSystem::cmdPlayLoop},
    {55, &PelorinSystem::cmdStopLoop},
    {56, &PelorinSystem::cmdPlaySE},
    {57, &PelorinSystem::cmdStopSE},
    {58, &PelorinSystem::cmdPlaySyncSE},
    {59, &PelorinSystem::cmdSetVolume},
    {60, &PelorinSystem::cmdWaitFadeVolume},
    {70, &PelorinSystem::cmdDefEnv},
    {190, &PelorinSystem::cmdSetSystemSound},
    {230, &PelorinSystem::cmdPlaySound},
    {231, &PelorinSystem::cmdStopSound},
    {234, &PelorinSystem::cmdSetSystemSound1},
    {240, &PelorinSystem::cmdPlayEnvVoice},
    {241, &PelorinSystem::cmdStopEnvVoice},
    {29, &PelorinSystem::cmdRetMessage},
    {30, &PelorinSystem::cmdClearMessage},
    {18, &PelorinSystem::cmdFrameView},
    {19, &PelorinSystem::cmdCtrlView},
    {72, &PelorinSystem::cmdSetMessageFrame},
    {73, &PelorinSystem::cmdDefMessageArea},
    {219, &PelorinSystem::cmdFrameControl},
    {223, &PelorinSystem::cmdEnterTempHideFrame},
    {224, &PelorinSystem::cmdLeaveTempHideFrame},
    {268, &PelorinSystem::cmdFrame},
    {108, &PelorinSystem::cmdLocalPosCorrect},
    {48, &PelorinSystem::cmdCreateCharacter},
    {49, &PelorinSystem::cmdDefCharacter},
    {188, &PelorinSystem::cmdCorrectCharacter},
    {236, &PelorinSystem::cmdCtrlCharaAnime},
    // The character stage.
    {32, &PelorinSystem::cmdEnterCharacters},
    {33, &PelorinSystem::cmdLeaveCharacters},
    {34, &PelorinSystem::cmdPrepareMoveCharacters},
    {35, &PelorinSystem::cmdExecMoveCharacters},
    {36, &PelorinSystem::cmdExitMoveCharacters},
    {37, &PelorinSystem::cmdEnterCharacter},
    {38, &PelorinSystem::cmdLeaveCharacter},
    {39, &PelorinSystem::cmdMoveCharacter},
    // Screenshots and snapshots.
    {196, &PelorinSystem::cmdSnapshot},
    {265, &PelorinSystem::cmdScreenshot},
    {255, &PelorinSystem::cmdZoomSnap},
    // Skip blocks, load masks, the cursor and the hit-wait mark.
    {211, &PelorinSystem::cmdSetLoadMask},
    {221, &PelorinSystem::cmdSetHitwaitMark},
    {222, &PelorinSystem::cmdSetCursor},
    {249, &PelorinSystem::cmdEnterSkipControl},
    {250, &PelorinSystem::cmdLeaveSkipControl},
    // Read marks, timed key waits, pre-caching and resource keys.
    {45, &PelorinSystem::cmdPrecache},
    {189, &PelorinSystem::cmdSetDoneFlag},
    {192, &PelorinSystem::cmdTkStart},
    {193, &PelorinSystem::cmdTkCheck},
    {194, &PelorinSystem::cmdTkControl},
    {195, &PelorinSystem::cmdDefCryptKey},
    // Control, key and screen definitions (ControlDefinitionCommands.cpp).
    {40, &PelorinSystem::cmdDefConfig},
    {41, &PelorinSystem::cmdDefSave},
    {42, &PelorinSystem::cmdDefLoad},
    {43, &PelorinSystem::cmdDefLog},
    {44, &PelorinSystem::cmdDefCtrl},
    {64, &PelorinSystem::cmdDefCtrl2},
    {65, &PelorinSystem::cmdUserDialog},
    {67, &PelorinSystem::cmdDefHelp},
    {107, &PelorinSystem::cmdDefKey},
    {109, &PelorinSystem::cmdDefKey1},
    {254, &PelorinSystem::cmdDestroyCtrl},
    {256, &PelorinSystem::cmdDefNotify},
    // Layer effects: stills, moves, blinks, fades, masks and quakes.
    {97, &PelorinSystem::cmdStill},
    {98, &PelorinSystem::cmdEnterStill},
    {99, &PelorinSystem::cmdLeaveStill},
    {100, &PelorinSystem::cmdEnterMove},
    {101, &PelorinSystem::cmdLeaveMove},
    {102, &PelorinSystem::cmdEnterBlink},
    {103, &PelorinSystem::cmdLeaveBlink},
    {105, &PelorinSystem::cmdEnterFade},
    {106, &PelorinSystem::cmdLeaveFade},
    {110, &PelorinSystem::cmdEnterMask},
    {136, &PelorinSystem::cmdQuake},
    // Transforms.
    {212, &PelorinSystem::cmdInitTransform},
    {213, &PelorinSystem::cmdPrepareTransform},
    {214, &PelorinSystem::cmdExecTransform},
    {215, &PelorinSystem::cmdExitTransform},
    {216, &PelorinSystem::cmdEnterTransform},
    {217, &PelorinSystem::cmdLeaveTransform},
    // Draw characters.
    {251, &PelorinSystem::cmdDefDrawCharacter},
    {252, &PelorinSystem::cmdDrawCharacter},
    {253, &PelorinSystem::cmdClearCharacter},
    // Billboards and focus.
    {94, &PelorinSystem::cmdBillboard},
    {95, &PelorinSystem::cmdRemoveBillboard},
    {263, &PelorinSystem::cmdFocus},
    // Face-up.
    {242, &PelorinSystem::cmdFaceUp},
    {243, &PelorinSystem::cmdExitFaceUp},
    // Select views and CG mode.
    {132, &PelorinSystem::cmdCgMode},
    {203, &PelorinSystem::cmdPrepareView},
    {204, &PelorinSystem::cmdShowView},
    {205, &PelorinSystem::cmdSelectView},
    {206, &PelorinSystem::cmdDestroyView},
    {207, &PelorinSystem::cmdRemoveView},
    // Debug commands.
    {69, &PelorinSystem::cmdDbgRegView},
};

// The ids whose handler is still to come, by theme.
const std::vector<int> kTableOpenIds = {
    // screen dialogs: DEFDIALOG
    66,
};

// The ids whose rows devtools/ puts in (DEBUGMESSAGE, DEFDEBUG; checked
// there): the commands' rows alone leave them the default handler.
const std::vector<int> kTableToolIds = {68, 71};

// Fixture that puts the commands' own rows in place around each test. The filler is a process-wide
// setting, so it is saved on the way in and put back on the way out; otherwise the outcome of
// other tests in the same program could depend on whether these ran first.
class CommandTable : public kbq_test::PelorinLoadFixture {
protected:
    // Installing nullptr hands back the filler that was in place, so one call both reads the old
    // value and clears it. This has to come before CommandsStartup::install(), or the value saved
    // would no longer be the one the test found. The system object is made later, in the test
    // body, and its table is filled after this setup.
    CommandTable() {
        previous_ = SystemServices::installCommandRowsFiller(nullptr);
        CommandsStartup::install();
    }
    // The body of this destructor runs before the base fixture is torn down, so the old filler is
    // back before the base starts its own clean-up.
    ~CommandTable() override { SystemServices::installCommandRowsFiller(previous_); }

    // The filler found at the start, null if there was none. Null is a valid value to put back, so
    // the destructor needs no check for it.
    SystemServices::CommandRowsFiller previous_ = nullptr;
};

// Puts the four lists together, sorts them and compares the result with 0, 1, 2 and so on up to
// the last slot. One comparison finds both kinds of mistake: an id left out makes the list too
// short and shifts what follows, and an id listed twice shows as two equal neighbours. If 46 were
// listed twice, the sorted list would read 45, 46, 46, 47 and differ from the expected one right
// after the first 46.
TEST_F(CommandTable, ListsCoverEveryIdOnce) {
    // A copy, since the other lists are added to it and it is sorted, while the constant list is
    // still needed unchanged for the count below.
    std::vector<int> all = kTableDefaultIds;
    all.insert(all.end(), kTableOpenIds.begin(), kTableOpenIds.end());
    all.insert(all.end(), kTableToolIds.begin(), kTableToolIds.end());
    for (const TableBuiltRow& row : kTableBuiltRows) all.push_back(row.id);
    std::sort(all.begin(), all.end());
    // Sized to the number of slots first and then filled by index, so a change of kCommandSlots
    // makes this test fail until the new ids are put in one of the lists.
    std::vector<int> expected(PelorinSystem::kCommandSlots);
    for (int id = 0; id < PelorinSystem::kCommandSlots; ++id) expected[static_cast<std::size_t>(id)] = id;
    EXPECT_EQ(all, expected);
    // The two counts pin how the ids are split, which the comparison above cannot see: it would
    // still pass if an id went from the default list to the built rows. Together they make 67 +
    // 220 = 287 slots, ids 0 to 286.
    EXPECT_EQ(kTableDefaultIds.size(), 67u);
    // Open, tool and built ids are counted as one sum, so moving an id from the open list to the
    // built rows leaves 220 as it is. With one open id and two tool ids, 217 of them are built
    // rows.
    EXPECT_EQ(kTableOpenIds.size() + kTableToolIds.size() + kTableBuiltRows.size(), 220u);
}

// Checks the table from both sides. First each listed id is looked up in the filled table, then
// the rows themselves are checked for repeats and for their number. The first part alone would
// miss a row that is repeated or that gives an id the default handler, because the slot would look
// right either way.
TEST_F(CommandTable, EverySlotAsTheRowsLeaveIt) {
    makePelorin();
    onScenario([&] {
        // The table is filled here, after the fixture has installed the commands' filler and
        // before the first lookup; the loops below read what this call leaves behind.
        pelorin_->createMethodTable();
        // Slots without a handler of their own hold cmdDummy. The id goes into the failure message
        // because the comparison of two member pointers gives just true or false and would not
        // tell which slot was wrong.
        for (int id : kTableDefaultIds)
            EXPECT_TRUE(pelorin_->methodTable(id) == &PelorinSystem::cmdDummy) << "default id " << id;
        // An open id is expected to hold the default handler too, so this check fails as soon as a
        // row for it is added. That is the sign to move the id to the built rows.
        for (int id : kTableOpenIds)
            EXPECT_TRUE(pelorin_->methodTable(id) == &PelorinSystem::cmdDummy) << "open id " << id;
        // These slots hold the default handler here because the fixture installs the commands'
        // rows alone; a program that also adds the rows of devtools/ would find other handlers in
        // them.
        for (int id : kTableToolIds)
            EXPECT_TRUE(pelorin_->methodTable(id) == &PelorinSystem::cmdDummy) << "tool id " << id;
        // Compares the exact handler, so two rows with their handlers swapped fail here although
        // the ids and the counts would still be right.
        for (const TableBuiltRow& row : kTableBuiltRows)
            EXPECT_TRUE(pelorin_->methodTable(row.id) == row.handler) << "id " << row.id;
    });
    // The rows are exactly the built ones, each id once.
    std::set<int> rowIds;
    // insert() gives false as its second value when the id is already in the set, so a repeated
    // row is reported by its id at the place where it repeats. Without this a later row could
    // replace an earlier one in the table unnoticed.
    for (const CommandRow& row : CommandRows::rows()) EXPECT_TRUE(rowIds.insert(row.id).second) << row.id;
    // The set holds distinct ids, so its size is the number of ids with a row. The loops above
    // have shown that the built ids have their handlers; an equal count then rules out extra rows,
    // such as one that sets a slot to cmdDummy.
    EXPECT_EQ(rowIds.size(), kTableBuiltRows.size());
}

}  // namespace
