// The history's snapshot pool: which entries take a block (no pool, saving
// refused, a ring much smaller than the entries made), a block's image
// against the file saveEngine writes and loadEngine reading it back, a
// state that does not fit its block by one byte, and the system data file
// left alone by snapshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "foundation/FCFile.h"
#include "foundation/LittleEndian.h"
#include "foundation/UxMemFile.h"
#include "message/tests/PrintManagerFixture.h"

namespace {

using message::test::PrintManagerFixture;

constexpr int kSnapshotRegisters = 8;
constexpr int kSnapshotTexts = 4;

class HistorySnapshot : public PrintManagerFixture {
protected:
    HistorySnapshot() {
        onScenario([&] {
            scenario_->getReg().create(kSnapshotRegisters);
            scenario_->getStrReg().create(kSnapshotTexts);
            for (int i = 0; i < kSnapshotRegisters; ++i) scenario_->setReg(i, 100 + i);
            scenario_->setStrReg(0, "text");
        });
    }
    ~HistorySnapshot() override {
        // The pool is the process's: the next test starts without one.
        onScenario([&] { manager_->historyData().release(); });
        MessageContainer::g_saveBuffer.reset(false);
    }

    // The manager made anew with a ring of that capacity and blocks of that
    // size (0: no pool).
    void remake(int capacity, int blockSize) {
        MessageContainer::g_saveBuffer.reset(false);
        PelorinPrintManager::RPM_CREATE_ params;
        params.owner = system_.get();
        params.historyCount = capacity;
        params.saveBlockSize = blockSize;
        params.messageFont = &font_;
        manager_->create(params);
    }
    // The bytes saveEngine writes for the present state.
    std::string savedState() {
        FCFile file;
        EXPECT_EQ(file.openMemory(4096, nullptr), 0);
        EXPECT_TRUE(system_->saveEngine(file, false));
        std::string bytes(file.getSize(), '\0');
        file.seek(pf::FILE_BEGIN, 0);
        file.read(bytes.data(), static_cast<pf::DWORD>(bytes.size()));
        return bytes;
    }
    // The data of a block's memory file image.
    static std::string imageData(const pf::BYTE* block) {
        const pf::DWORD size = loadU32(block + 8);
        return std::string(reinterpret_cast<const char*>(block) + UxMemFile::kHeaderSize, size);
    }
    static int blocksInUse() {
        int used = 0;
        const FCBit& bits = MessageContainer::g_saveBuffer.getUsed();
        for (int i = 0; i < MessageContainer::g_saveBuffer.getCount(); ++i) used += bits.get(static_cast<pf::DWORD>(i));
        return used;
    }
    MessageContainer& newest() { return *manager_->historyData().getAt(manager_->historyData().count() - 1); }
};

TEST_F(HistorySnapshot, WhichEntriesTakeABlock) {
    struct Case {
        const char* what;
        int capacity;
        int blockSize;
        bool refuseSaves;
        int entries;
        // Blocks in use at most after any entry (the overwritten entry's
        // block is back by then), and whether the entries carry kNoSnapshot.
        int mostBlocks;
        bool noSnapshotFlag;
    };
    const Case cases[] = {
        {"256,0: no pool", 256, 0, false, 5, 0, false},
        {"saving refused", 8, 4096, true, 5, 0, true},
        {"50 entries on capacity 3", 3, 4096, false, 50, 3, false},
        {"a count of 0: one slot", 0, 4096, false, 3, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        onScenario([&] {
            remake(c.capacity, c.blockSize);
            system_->setInvalidSave(c.refuseSaves);
            int most = 0;
            for (int vid = 0; vid < c.entries; ++vid) {
                manager_->setHistory(vid, 4, "name", "message", 0);
                most = std::max(most, blocksInUse());
                const MessageContainer& entry = newest();
                EXPECT_EQ(entry.isDisableSave(), c.noSnapshotFlag) << vid;
                EXPECT_EQ(entry.getHistSaveBuffer() != nullptr, c.blockSize > 0 && !c.refuseSaves) << vid;
                if (c.refuseSaves || c.blockSize == 0) {
                    EXPECT_EQ(entry.bufferIndex(), -1) << vid;
                }
            }
            EXPECT_EQ(most, c.mostBlocks);
            // Every entry still in the ring holds a block of its own.
            std::vector<int> held;
            for (int n = 0; n < manager_->historyData().count(); ++n) {
                const int index = manager_->historyData().getAt(n)->bufferIndex();
                if (index >= 0) held.push_back(index);
            }
            std::sort(held.begin(), held.end());
            EXPECT_EQ(std::adjacent_find(held.begin(), held.end()), held.end());
            manager_->historyData().clear();
            EXPECT_EQ(blocksInUse(), 0);
            system_->setInvalidSave(false);
        });
    }
    // release gives the blocks back as well.
    onScenario([&] {
        remake(3, 4096);
        for (int vid = 0; vid < 4; ++vid) manager_->setHistory(vid, 4, nullptr, "m", 0);
        EXPECT_EQ(blocksInUse(), 3);
        manager_->historyData().release();
        EXPECT_EQ(blocksInUse(), 0);
    });
}

TEST_F(HistorySnapshot, ABlockHoldsTheSaveFileOfThatMoment) {
    onScenario([&] {
        remake(4, 4096);
        const std::string expected = savedState();
        manager_->setHistory(1, 4, "name", "first", 0);
        const pf::BYTE* block = newest().getHistSaveBuffer();
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(std::memcmp(block, "MFH", 4), 0);
        EXPECT_EQ(imageData(block), expected);

        // Later changes, then the snapshot loaded: that moment's registers.
        for (int i = 0; i < kSnapshotRegisters; ++i) scenario_->setReg(i, -7);
        scenario_->setStrReg(0, "changed");
        manager_->setHistory(2, 4, "name", "second", 0);
        FCFile file;
        ASSERT_EQ(file.openMemory(MessageContainer::getSaveBlockSize(),
                                  manager_->historyData().getAt(0)->getHistSaveBuffer()),
                  0);
        EXPECT_TRUE(system_->loadEngine(file));
        for (int i = 0; i < kSnapshotRegisters; ++i) {
            if (i != UxAdvSystem::kRegSaveVersion) {
                EXPECT_EQ(scenario_->getReg().item(i)[0], 100 + i) << i;
            }
        }
        EXPECT_STREQ(scenario_->getStrReg().item(0).getText(), "text");
    });
}

TEST_F(HistorySnapshot, AStateLargerThanItsBlockLeavesNoBlock) {
    onScenario([&] {
        // A state whose image needs a multiple of 4 bytes plus one: the pool
        // rounds block sizes up to multiples of 4.
        std::string text = "text";
        int image = 0;
        for (;;) {
            scenario_->setStrReg(0, text.c_str());
            image = static_cast<int>(UxMemFile::kHeaderSize + savedState().size());
            if (image % 4 == 1) break;
            text += "x";
        }
        remake(2, image - 1);
        UxFixedBuffer& pool = MessageContainer::g_saveBuffer;
        ASSERT_EQ(pool.getSlotSize(), image - 1);
        std::memset(pool.getData(), 0xAB, static_cast<std::size_t>(pool.getCount() * pool.getSlotSize()));

        manager_->setHistory(1, 4, nullptr, "too large", 0);
        EXPECT_TRUE(newest().isDisableSave());
        EXPECT_EQ(newest().bufferIndex(), -1);
        EXPECT_EQ(newest().getHistSaveBuffer(), nullptr);
        EXPECT_EQ(blocksInUse(), 0);
        // Nothing went past the first block.
        const pf::BYTE* second = pool.pointerAt(1);
        for (int i = 0; i < pool.getSlotSize(); ++i) ASSERT_EQ(second[i], 0xAB) << i;

        // One byte less fits exactly.
        text.pop_back();
        scenario_->setStrReg(0, text.c_str());
        const std::string expected = savedState();
        manager_->setHistory(2, 4, nullptr, "fits", 0);
        EXPECT_FALSE(newest().isDisableSave());
        ASSERT_NE(newest().getHistSaveBuffer(), nullptr);
        EXPECT_EQ(imageData(newest().getHistSaveBuffer()), expected);
    });
}

TEST_F(HistorySnapshot, SnapshotsLeaveTheSystemDataFileAlone) {
    const std::string systemData = drive_.hostPath("Game.system.dat");
    std::filesystem::remove(systemData);
    onScenario([&] {
        remake(4, 4096);
        for (int vid = 0; vid < 3; ++vid) manager_->setHistory(vid, 4, nullptr, "m", 0);
        EXPECT_NE(newest().getHistSaveBuffer(), nullptr);
    });
    EXPECT_FALSE(std::filesystem::exists(systemData));
    // A save of the engine state elsewhere still writes it.
    onScenario([&] {
        FCFile file;
        ASSERT_EQ(file.openMemory(4096, nullptr), 0);
        EXPECT_TRUE(system_->saveEngine(file));
    });
    EXPECT_TRUE(std::filesystem::exists(systemData));
}

}  // namespace
