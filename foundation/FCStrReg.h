// FCStrReg: the string registers of a scenario (the script's string
// variables). A bad index never fails: it is reported in a message box and
// the operation carries on.
//
// Stream form, at the file's position: the tag "FCStrReg" as a string
// record, the count (32-bit little-endian), then each string as a string
// record (FCString::save).
#pragma once

#include <memory>

#include "foundation/FCSaveData.h"
#include "foundation/FCString.h"

class FCStrReg : public FCSaveData {
public:
    static constexpr char kTag[] = "FCStrReg";

    FCStrReg();
    ~FCStrReg() override;

    FCStrReg(const FCStrReg&) = delete;
    FCStrReg& operator=(const FCStrReg&) = delete;

    // A count of 0 or less does nothing; otherwise the array becomes count
    // empty strings. Out of memory: NotEnoughMemoryException
    // "FCStrReg - create", the array unchanged.
    void create(int count);
    // Deletes the array; the count becomes 0.
    void destroy();
    bool isCreated() const { return items_ != nullptr; }
    int getCount() const { return count_; }

    // The string at the index. An array never created is first created with
    // one string, which is returned after a box says so. An index outside
    // 0 to count - 1 shows a box naming it and the range, and gives a spare
    // string that belongs to no register and is emptied on every such call,
    // so a write through it changes no register.
    FCString& item(int index);

    void write(FCFile& file) const override;
    // Nothing when the file is not open or the tag does not match. A count
    // that is negative or cannot fit in what is left of the file, or a string
    // record that cannot be read, leaves the registers and the file's
    // position unchanged.
    void read(FCFile& file) override;

private:
    std::unique_ptr<FCString[]> items_;
    int count_ = 0;
    FCString spare_;
};
