// FCReg: an array of signed 32-bit registers (the integer and system
// registers of a scenario). A bad index never fails: it is reported in a
// message box and the operation carries on.
//
// Stream form, at the file's position: the tag "FCReg" as a string record,
// the count (32-bit little-endian), then each register (32-bit
// little-endian), register 0 first.
#pragma once

#include <cstdint>
#include <memory>

#include "foundation/FCSaveData.h"

class FCReg : public FCSaveData {
public:
    static constexpr char kTag[] = "FCReg";

    FCReg();
    ~FCReg() override;

    FCReg(const FCReg&) = delete;
    FCReg& operator=(const FCReg&) = delete;

    // A count of 0 or less does nothing; otherwise the old array is freed
    // and count registers of 0 are made. Out of memory (2^30 registers or
    // more count as such): NotEnoughMemoryException "FCReg - create", the
    // object left without an array.
    void create(int count);
    // Frees the array; the count becomes 0.
    void destroy();
    bool isCreated() const { return values_ != nullptr; }
    int getCount() const { return count_; }

    // The register at the index. An array never created is first created
    // with one register, which is returned after a box says so. An index
    // outside 0 to count - 1 shows a box naming it and the range, and gives
    // a spare register that belongs to no register and is set to 0 on every
    // such call, so a write through it changes no register.
    std::int32_t* item(int index);

    void write(FCFile& file) const override;
    // Nothing when the file is not open or the tag does not match. A count
    // that is negative or cannot fit in what is left of the file leaves the
    // registers and the file's position unchanged; a count of 0 leaves no
    // array.
    void read(FCFile& file) override;

    // One register of the register stream at the file's position, read
    // into a temporary array: -1 when the stream gives no array or the
    // index lies outside it. No box is shown.
    static std::int32_t readItem(FCFile& file, int index);
    // The same from the file at the path, opened for reading and writing
    // (-1 when it cannot be opened); the file is closed on return.
    static std::int32_t readItem(const char* path, int index);

private:
    std::unique_ptr<std::int32_t[]> values_;
    int count_ = 0;
    std::int32_t spare_ = 0;
};
