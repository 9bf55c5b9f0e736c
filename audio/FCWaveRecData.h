// FCWaveRecData: one recorded output buffer of the wave device (8192
// bytes). A copy that could not be allocated is null and is skipped.
#pragma once

#include <cstdint>

class FCWaveRecData {
public:
    static constexpr int kBytes = 8192;

    FCWaveRecData();
    ~FCWaveRecData();

    FCWaveRecData(const FCWaveRecData&) = delete;
    FCWaveRecData& operator=(const FCWaveRecData&) = delete;

    std::uint8_t* getData() const { return data_; }

    // Records are told apart by identity only.
    bool operator==(const FCWaveRecData& other) const { return this == &other; }
    bool operator>(const FCWaveRecData& /*other*/) const { return false; }

private:
    std::uint8_t* data_;
};
