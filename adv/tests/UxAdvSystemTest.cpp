// The adventure system object itself: the base behaviours of its virtual
// operations, the managers behind AdvServices, the scene chaining and the
// exception entry's clean-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "adv/AdvServices.h"
#include "adv/tests/TestAdvSystem.h"
#include "foundation/FCIdString.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/sound/SoundBackend.h"

namespace {

using adv::test::AdvSystemFixture;
using adv::test::ManagerCalls;
using adv::test::RecordingCharacterManager;
using adv::test::RecordingPrintManager;
using adv::test::TestAdvSystem;

// Checked at compile time: the system cannot be copied, and being abstract it can only be built
// through a derived class such as the fixture's test system.
static_assert(!std::is_copy_constructible_v<UxAdvSystem> && !std::is_copy_assignable_v<UxAdvSystem>);
static_assert(std::is_abstract_v<UxAdvSystem>);

// The makers are handed only the system, so they reach the running fixture's record through this
// pointer. It owns nothing and is null outside AdvSystemWithManagers; both makers dereference it
// unchecked, so it must be set before a system asks for its managers.
ManagerCalls* recordedCalls = nullptr;

std::unique_ptr<AdvServices::PrintManager> makeRecordingPrintManager(UxAdvSystem&) {
    return std::make_unique<RecordingPrintManager>(*recordedCalls);
}

std::unique_ptr<AdvServices::CharacterManager> makeRecordingCharacterManager(UxAdvSystem&) {
    return std::make_unique<RecordingCharacterManager>(*recordedCalls);
}

class AdvSystemObject : public AdvSystemFixture {};

// The managers' makers installed for one test, then put back.
class AdvSystemWithManagers : public AdvSystemFixture {
protected:
    // Installing a maker returns the one it replaces, which is kept for the destructor to put
    // back.
    AdvSystemWithManagers()
        : previousPrint_(AdvServices::installPrintManagerMaker(makeRecordingPrintManager)),
          previousCharacter_(AdvServices::installCharacterManagerMaker(makeRecordingCharacterManager)) {
        recordedCalls = &calls_;
    }
    ~AdvSystemWithManagers() override {
        // The system must go first: it is a member of the base fixture and would otherwise outlive
        // calls_, which its recording managers write to.
        onScenario([&] { system_.reset(); });
        AdvServices::installPrintManagerMaker(previousPrint_);
        AdvServices::installCharacterManagerMaker(previousCharacter_);
        recordedCalls = nullptr;
    }

    // Shared by both recording managers, so its lines keep the order of the calls across them.
    ManagerCalls calls_;
    AdvServices::PrintManagerMaker previousPrint_;
    AdvServices::CharacterManagerMaker previousCharacter_;
};

TEST_F(AdvSystemObject, BaseOperationsAnswerPlainly) {
    makeSystem(800, 600, false);
    UxAdvSystem& system = *system_;
    int value = 5;
    EXPECT_EQ(system.dialog(1, 2, 3, 4), 1);
    EXPECT_FALSE(system.reaction(value));
    EXPECT_EQ(value, 5);
    EXPECT_EQ(system.dk(300, 0), 0u);
    // Starting from 1, 2 and 3, a sum of 0 shows that dkMusic overwrites its outputs, whereas
    // reaction above leaves its argument at 5.
    pf::ULONG a = 1, b = 2, c = 3;
    system.dkMusic(7, a, b, c);
    EXPECT_EQ(a + b + c, 0u);
    EXPECT_FALSE(system.playEnvLocal(1, 2, 3, 4, 5));
    EXPECT_FALSE(system.stopEnvLocal(1, 2, 3));
    EXPECT_EQ(system.view(), nullptr) << "no viewport before the start";
    EXPECT_EQ(system.scenarioPtr(), scenario_.get());
    EXPECT_EQ(system.viewWidth(), 800);
    EXPECT_EQ(system.viewHeight(), 600);
    EXPECT_EQ(system.getProcessState(), UxAdvSystem::kProcessEnd);
    // Without managers the forwarders call nothing.
    system.clear(1, 2);
    system.clearEx(1, 2);
    system.ret(true);
    system.enableKinsoku("x");
    system.disableKinsoku();
    system.exitEntry(3, 4);
}

TEST_F(AdvSystemObject, EntryNamesTheNextSceneAndKeepsTheNextModule) {
    makeSystem(800, 600, false);
    onScenario([&] {
        // Set beforehand, so that an entry which cleared or replaced the module would be noticed.
        scenario_->nextModule() = FCString("other.dll");
        system_->entry("scene2", UxAdvSystem::kProcessException);
    });
    EXPECT_STREQ(scenario_->nextScene().getText(), "scene2");
    EXPECT_STREQ(scenario_->nextModule().getText(), "other.dll");
    EXPECT_TRUE(system_->isEnableExceptionProcess());
    system_->restart();  // no save slots yet: nothing to load
    EXPECT_STREQ(scenario_->nextScene().getText(), "scene2");
}

TEST_F(AdvSystemObject, TheExceptionEntryEmptiesTheEngineSoundCacheAndResetsTheMaskBlur) {
    pf::setSoundBackend(pf::SoundBackend::Capture);
    drive_.writeFile("se/Click.wav", host::test::waveFile(4410, 1000));
    makeSystem(320, 240, true);
    onScenario([&] {
        scenario_->playEngineSound({3, 128, "U:\\se\\Click.wav", 1, 0});
        FCIdString entry;
        // This and the kernel check below prove that there is something to clear; without them the
        // checks after exceptionEntry would pass on a cache and a blur that were never filled.
        ASSERT_TRUE(scenario_->getSoundFile(3, entry));
        system_->maskBlur().buildKernels(0.5, 3.0, 0);
        ASSERT_NE(system_->maskBlur().kernel(0), nullptr);

        system_->exceptionEntry(0);
        EXPECT_FALSE(scenario_->getSoundFile(3, entry));
        EXPECT_EQ(system_->maskBlur().kernel(0), nullptr);
        scenario_->stopSound(-1);
    });
}

TEST_F(AdvSystemWithManagers, ClearAndClearExReachThePrintManagerAlike) {
    makeSystem(800, 600, false);
    system_->clear(3, 0x40);
    system_->clearEx(3, 0x40);
    system_->ret(true);
    system_->enableKinsoku("kinsoku");
    system_->disableKinsoku();
    system_->exitEntry(6, 9);
    // The whole list is compared, so a missing, extra or reordered call fails. clear and clearEx
    // both arrive as clear2 with 0x40 written as 64, true is written as 1, and of exitEntry's 6
    // and 9 only the 6 is recorded.
    const std::vector<std::string> expected = {
        "clear2 3 64", "clear2 3 64", "ret 1", "enableKinsoku kinsoku 0", "disableKinsoku 0", "exitEntry 6",
    };
    EXPECT_EQ(calls_.lines, expected);
}

}  // namespace
