// KbqProgram: a KBQ file and its includes loaded beside the system
// object's scenario, for execKbq to run as a plain sequence of commands,
// with a position corrector of its own.
#pragma once

#include <memory>

#include "platform/kernel/Types.h"
#include "system/CMD_DATA.h"
#include "system/LocalPosCorrector.h"

class PelorinSystem;

class KbqProgram {
public:
    explicit KbqProgram(PelorinSystem& owner) : owner_(owner) {}
    KbqProgram(const KbqProgram&) = delete;
    KbqProgram& operator=(const KbqProgram&) = delete;

    // "kbq\" + name + ".kbq" of the owner's game folder and its includes,
    // read as the owner's loader reads a scenario but without its boxes
    // and without touching its scenario; false, nothing loaded, when the
    // file is missing or damaged.
    bool load(const char* name, pf::DWORD flags);

    PelorinSystem& getOwner() const { return owner_; }
    int getIncludeCount() const { return includeCount_; }
    int getCount() const { return count_; }
    CMD_DATA* getRecords() { return records_.get(); }
    LocalPosCorrector& corrector() { return corrector_; }
    // The records deleted: none left, the count 0.
    void release() {
        records_.reset();
        count_ = 0;
    }

private:
    PelorinSystem& owner_;
    int includeCount_ = 0;
    int count_ = 0;
    std::unique_ptr<CMD_DATA[]> records_;
    LocalPosCorrector corrector_;
};
