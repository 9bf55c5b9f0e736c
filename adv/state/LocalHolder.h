// LocalHolder: a write-back cache of integer registers. One pass of the
// interpreter (or an action, dialog or screen that runs commands) hands it
// to every command handler, which read and write integer registers through
// it instead of through the register file. Writes wait in the holder until
// flushReg copies them to the register file in ascending index order;
// reads see the pending values first. Values still cached when the holder
// dies are dropped.
//
// Threads: a holder registered with the system object is its current local
// holder, which other parts (the debug console) may reach from another
// thread; every operation of a registered holder runs under the system's
// local-holder lock, taken for that one operation. An unregistered holder
// takes no lock and belongs to its creator's thread.
#pragma once

#include <cstdint>

#include "foundation/FCXList.h"

class UxAdvSystem;

class LocalHolder {
public:
    // One cached register; equality and order by index only.
    struct LocalReg {
        std::int32_t index = 0;
        std::int32_t value = 0;

        bool operator==(const LocalReg& other) const { return index == other.index; }
        bool operator>(const LocalReg& other) const { return index > other.index; }
    };

    LocalHolder(UxAdvSystem& system, bool registerSystem);
    // Unregisters a registered holder, then drops the cache unwritten.
    ~LocalHolder();

    LocalHolder(const LocalHolder&) = delete;
    LocalHolder& operator=(const LocalHolder&) = delete;

    // A negative index is ignored.
    void setReg(int index, int value);
    // The pending value, else the register file's.
    int getReg(int index);
    // Every pending value to the register file, lowest index first; the
    // cache is empty afterwards.
    void flushReg();

private:
    static constexpr std::uint32_t kRegistered = 0x1;

    bool isRegisterSystem() const { return (flags_ & kRegistered) != 0; }
    void setRegisterSystem(bool on);
    LocalReg* searchReg(int index) const;
    void setRegEngine(int index, int value);
    int getRegEngine(int index) const;
    void flushRegEngine();

    UxAdvSystem& system_;
    FCXSortableList<LocalReg> cache_;
    std::uint32_t flags_ = 0;
};
