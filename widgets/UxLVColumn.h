// UxLVColumn: one column definition of a list view: title, width and flags.
// An array of them ends at the first negative width; the first element's
// percent bit makes every width of the array a percentage.
#pragma once

#include "foundation/FCString.h"
#include "platform/kernel/Types.h"

class UxLVColumn {
public:
    static constexpr pf::DWORD kPercent = 1u << 16;
    static constexpr pf::DWORD kCentred = 1u << 17;

    UxLVColumn() = default;
    UxLVColumn(const char* title, int width, pf::DWORD flags = 0) { set(title, width, flags); }

    void set(const char* title, int width, pf::DWORD flags = 0) {
        title_ = title ? title : "";
        width_ = width;
        flags_ = flags;
    }
    void clear() { set(nullptr, -1, 0); }

    const FCString& getTitle() const { return title_; }
    int getWidth() const { return width_; }
    pf::DWORD getFlags() const { return flags_; }
    bool isPercent() const { return (flags_ & kPercent) != 0; }
    bool isCentred() const { return (flags_ & kCentred) != 0; }
    bool isValid() const { return width_ >= 0; }

private:
    FCString title_;
    int width_ = -1;
    pf::DWORD flags_ = 0;
};
