// PelorinExecState: the executor's state that outlives one record: the
// action branch an action or the message wait requests, the load replay's
// end index and cover, and the record number of the debug reports. Its
// nested Run is the state of one run of the executor: the position, the
// block, the result, the call stack and the run's select-item managers.
// It also keeps the command table, the situation code of the waits, the
// action tree word, the delayed action and the debug run's switch.
#pragma once

#include <cstdint>

#include "foundation/FCNList.h"
#include "foundation/FCString.h"
#include "system/SelectItemManager.h"

struct CMD_DATA;
class LocalHolder;
class LocalPosCorrector;
class PelorinSystem;

class PelorinExecState {
public:
    // A command handler: the record, the pass's register cache, the
    // position corrector and the run's 8 select-item managers.
    using CommandHandler = void (PelorinSystem::*)(CMD_DATA&, LocalHolder&, LocalPosCorrector&,
                                                   SelectItemManager* const);
    static constexpr int kCommandSlots = 287;

    // One entry of the call stack.
    struct BL_DATA_ {
        // Returning ends a running load replay.
        static constexpr std::uint32_t kEndsLoadReplay = 0x1;
        // The next BLOCK records keep the block id.
        static constexpr std::uint32_t kKeepBlockId = 0x2;

        std::int32_t blockId = 0;
        std::int32_t index = 0;
        std::uint32_t flags = 0;

        bool operator==(const BL_DATA_& other) const = default;
    };
    using CallStack = FCNStack<BL_DATA_>;

    // The executor's position as the flow-changing commands see it; a
    // command ends the run by setting *index to the record count and
    // *result to its result.
    struct PC_Vantrel {
        int* index = nullptr;
        int* blockId = nullptr;
        int* result = nullptr;
        CallStack* stack = nullptr;

        // Empties the call stack (nothing without one).
        void clearStack() {
            if (stack != nullptr) stack->removeAll();
        }
    };

    // The state of one run.
    struct Run {
        Run() : pc{&index, &blockId, &result, &stack} {}
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

        // Back to the first record of block 0 with an empty stack.
        void reset() {
            index = 0;
            blockId = 0;
            stack.removeAll();
        }

        int index = 0;
        int blockId = 0;
        int result = 0;
        // Set by a backlog restore and a popped entry: BLOCK records of
        // variant 1 on keep blockId.
        bool keepBlockId = false;
        CallStack stack;
        SelectItemManager managers[SelectItemManager::kRunManagers];
        PC_Vantrel pc;
    };

    // actionBranchFlags: a branch is requested; it is a jump.
    static constexpr std::uint32_t kBranchRequested = 0x1;
    static constexpr std::uint32_t kBranchJump = 0x2;

    void initActionBranch() {
        actionBranchFlags &= ~kBranchRequested;
        actionBranchBlock = -1;
    }
    void requestCallActionBranch(int block) {
        actionBranchBlock = block;
        actionBranchFlags = (actionBranchFlags | kBranchRequested) & ~kBranchJump;
    }
    void requestJumpActionBranch(int block) {
        actionBranchBlock = block;
        actionBranchFlags |= kBranchRequested | kBranchJump;
    }
    bool isRequestActionBranch() const { return (actionBranchFlags & kBranchRequested) != 0; }
    bool isJumpActionBranch() const { return (actionBranchFlags & kBranchJump) != 0; }

    int actionBranchBlock = -1;
    std::uint32_t actionBranchFlags = 0;
    // The record index at which a load replay ends; -1 without one.
    int loadIndex = -1;
    // A load replay covers the view.
    bool loadCovered = false;
    // The record number of the debug reports.
    int recordNumber = 0;
    // The run in progress; null between runs.
    Run* current = nullptr;
    // The command table; slot 0 null until it is built.
    CommandHandler methodTable[kCommandSlots] = {};
    // The caller's context while a wait runs (the situation code).
    int situationCode = 0;
    int actionTreeWord = 0;
    // The delayed action: its id (pending above 0) and four ints, and its
    // text (a null text empties it).
    void setDelayedAction(int id, int p0, int p1, int p2, int p3, const char* text) {
        delayedAction[0] = id;
        delayedAction[1] = p0;
        delayedAction[2] = p1;
        delayedAction[3] = p2;
        delayedAction[4] = p3;
        delayedActionText = text != nullptr ? text : "";
    }
    void clearDelayedAction() {
        for (int& value : delayedAction) value = 0;
        delayedActionText.clear();
    }
    int delayedAction[5] = {};
    FCString delayedActionText;
    // A debug run: a script's mistakes that the run passes over are said
    // once on stderr.
    bool debugRun = false;
};
