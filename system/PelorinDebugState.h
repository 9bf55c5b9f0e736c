// PelorinDebugState: what the debug reports, the per-command debug output
// and the posted scenes keep: the debug mode, the register watch list and
// its checksum, the block-register output's range and folder, the
// process-memory query of the memory report, the last traced record, the
// folder of the debug reports and the rows of the post list
// (PelorinSystemDebug.cpp, PelorinSystemDebugOut.cpp,
// PelorinSystemPostRows.cpp, web/PelorinSystemPost*.cpp). The context
// gives the main viewport the reports draw on.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"
#include "platform/system/ProcessMemory.h"
#include "system/PelorinSystemContext.h"

class BlockAreaTable;
class PelorinSystem;
class scobjLayerViewport;
class scobjPrintArea;

class PelorinDebugState {
public:
    explicit PelorinDebugState(const PelorinSystemContext& context) : context(context) {}
    PelorinDebugState(const PelorinDebugState&) = delete;
    PelorinDebugState& operator=(const PelorinDebugState&) = delete;

    // The register watch list: 8 entries of a kind (0 a register, 1 a
    // system register, 2 a text register; negative: none) and a number.
    static constexpr int kWatchEntries = 8;
    struct WatchEntry {
        int kind = -1;
        int number = 0;
    };
    // The block-register output's default range.
    static constexpr int kCheckBlockRegFirst = 1000;
    static constexpr int kCheckBlockRegLast = 9999;
    // The process-memory query of the memory report.
    using ProcessMemoryQuery = pf::BOOL (*)(pf::PROCESS_MEMORY_COUNTERS*, pf::DWORD);

    // One block of the post list screen as it is made, before the screen
    // sets it up: no index (-1), at (0, 0), no layer (-2), no area list
    // (the screen's layout owns it) and no post shown.
    struct PostBlockItem;
    struct PostBlock {
        int index = -1;
        int x = 0;
        int y = 0;
        int layer = -2;
        const BlockAreaTable* areas = nullptr;
        PostBlockItem* item = nullptr;
        // Frees the item; web/, which builds the items, sets it with one.
        void (*itemRelease)(PostBlockItem* item) = nullptr;

        PostBlock() = default;
        PostBlock(const PostBlock&) = delete;
        PostBlock& operator=(const PostBlock&) = delete;
        ~PostBlock() { releaseItem(); }
        // The item freed; the block shows nothing.
        void releaseItem() {
            if (item != nullptr && itemRelease != nullptr) itemRelease(item);
            item = nullptr;
        }
        // web/: the value (when 0 or more) passed to the block button on
        // the viewport layer, then the button enabled or disabled as asked
        // (only when it is not so already).
        static void setButton(scobjLayerViewport* view, int layer, int itemId, bool enable, int value);
        // web/: the number of the first area under the viewport point x, y
        // on the block's layer; -1 for none or without an area list.
        int hitTest(PelorinSystem& system, int x, int y) const;
        // web/: the block's post printed into its areas (the text into the
        // first print area, the other texts into the second) with its
        // buttons, thumbnail and marks; an empty block disables its
        // buttons and shows its layer's own picture under its thumbnail.
        void print(PelorinSystem& system, scobjPrintArea& first, scobjPrintArea& second);
    };

    // The block-register output off, its range the default one, and its
    // folder forgotten unless kept.
    void resetCheckBlockReg(bool keepFolder) {
        checkBlockReg = 0;
        checkBlockRegFirst = kCheckBlockRegFirst;
        checkBlockRegLast = kCheckBlockRegLast;
        if (!keepFolder) checkBlockRegFolder.clear();
    }
    // The post row at the index; null outside the rows.
    PostBlock* printPost(int index) {
        return index >= 0 && index < printPostCount ? &printPosts[static_cast<std::size_t>(index)] : nullptr;
    }

    const PelorinSystemContext& context;
    std::uint32_t liteDebugMode = 0;
    WatchEntry watchList[kWatchEntries];
    int watchChecksum = 0;
    // Bit 0: the block registers written on a block's entry.
    std::uint32_t checkBlockReg = 0;
    int checkBlockRegFirst = kCheckBlockRegFirst;
    int checkBlockRegLast = kCheckBlockRegLast;
    FCString checkBlockRegFolder;
    // Found by the run's start, forgotten at its end (none: no report).
    ProcessMemoryQuery processMemoryQuery = nullptr;
    int lastDebugIndex = 0;
    // The folder the debug reports go to, kept for the run.
    FCString reportFolder;
    std::unique_ptr<PostBlock[]> printPosts;
    int printPostCount = 0;
};
