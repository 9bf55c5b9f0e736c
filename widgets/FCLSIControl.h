// FCLSIControl: the control flags of a select item, which make its focus
// end the input wait every time (bit 0) or its click inert (bit 1).
#pragma once

#include <cstdint>

class FCLSIControl {
public:
    // The panels' onFocus answers 0: every focus change onto the item ends
    // the input wait.
    static constexpr std::uint32_t kReportFocus = 0x1;
    // The panels' onClick plays nothing and answers 0: a click neither
    // chooses the item nor ends the wait.
    static constexpr std::uint32_t kInertClick = 0x2;

    FCLSIControl() = default;
    virtual ~FCLSIControl() = default;

    std::uint32_t getControl() const { return control_; }
    void setControl(std::uint32_t flags) { control_ = flags; }
    bool reportsFocus() const { return (control_ & kReportFocus) != 0; }
    bool isClickInert() const { return (control_ & kInertClick) != 0; }

private:
    std::uint32_t control_ = 0;
};
