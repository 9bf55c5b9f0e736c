// UxAsyncEffectGroup: the timed command records of a message line's voice
// direction (MESSAGE's string 2), run through the command table with the
// context of the MESSAGE command that owns the group (its register cache,
// position corrector and select-item managers) as the time since the
// group's first step reaches each record's time.
//
// Script text: records separated by "\f"; a record is one line of fields
// separated by "," (a run of commas is one separator, blanks and tabs
// before a field skipped, the last field taking the rest): command code,
// int count n (0 to 20), string count (0 or 1), layout variant, time in ms,
// an unused unsigned number, two unused fields (one when the code is below
// 2), then the payload: the n ints separated by "," or, with n = 0, the
// text of string slot 0. A record with more than 20 ints, or with ints and
// a string, is dropped; the others load.
//
// The group belongs to one thread, the scenario thread, which steps it from
// its waits; it has no lock. A handler that empties the group while it is
// being stepped (a nested run that aborts the voice direction) leaves the
// items alive until the step has ended.
#pragma once

#include <memory>
#include <vector>

#include "platform/kernel/Types.h"
#include "system/UxAsyncEffectItem.h"

class LocalHolder;
class LocalPosCorrector;
class PelorinSystem;
class SelectItemManager;

class UxAsyncEffectGroup {
public:
    UxAsyncEffectGroup() = default;
    UxAsyncEffectGroup(PelorinSystem& system, LocalHolder& holder, LocalPosCorrector& corrector,
                       SelectItemManager* managers);
    UxAsyncEffectGroup(const UxAsyncEffectGroup&) = delete;
    UxAsyncEffectGroup& operator=(const UxAsyncEffectGroup&) = delete;
    // Unlinks the group from its system's voice direction and frees the
    // items without running them: the owner flushes the group when its
    // message ends, and a group dropped while an exception passes runs
    // nothing more.
    ~UxAsyncEffectGroup();

    // The MESSAGE command's context, which the handlers get.
    void setContext(PelorinSystem& system, LocalHolder& holder, LocalPosCorrector& corrector,
                    SelectItemManager* managers);
    PelorinSystem* system() const { return system_; }
    LocalHolder* holder() const { return holder_; }
    LocalPosCorrector* corrector() const { return corrector_; }
    SelectItemManager* managers() const { return managers_; }

    // Appends the records of a script text (the header's form).
    void parse(const char* text);
    // Runs the records that are due at now (ms; the first step starts the
    // group's clock, at 1 when now is 0) in time order, equal times in
    // text order. True while some record has not run.
    bool step(pf::DWORD now);
    // Runs every record that has not run, in time order, under the
    // voice-direction skip (bit 1 of the skip state: durations become 0),
    // then empties the group. abort is the same.
    void flush();
    void abort() { flush(); }
    // Empties the group without running anything.
    void discard();

    int count() const { return static_cast<int>(items_.size()); }
    int doneCount() const;
    bool isPending() const { return doneCount() < count(); }
    // The time of the first step, 0 before it.
    pf::DWORD startTime() const { return start_; }
    // The items in time order.
    const std::vector<UxAsyncEffectItem*>& timeIndex() const { return byTime_; }

private:
    // One record of the text appended, or dropped when it is malformed.
    void parseRecord(const char* record);
    void append(std::unique_ptr<UxAsyncEffectItem> item);
    // Empties the lists; while a step runs the items are kept until it
    // ends.
    void clearItems();

    std::vector<std::unique_ptr<UxAsyncEffectItem>> items_;
    // Ascending times; equal times in the order appended.
    std::vector<UxAsyncEffectItem*> byTime_;
    LocalHolder* holder_ = nullptr;
    LocalPosCorrector* corrector_ = nullptr;
    SelectItemManager* managers_ = nullptr;
    PelorinSystem* system_ = nullptr;
    pf::DWORD start_ = 0;
    // Steps and flushes in progress, and the items emptied meanwhile.
    int running_ = 0;
    std::vector<std::unique_ptr<UxAsyncEffectItem>> retired_;
};
