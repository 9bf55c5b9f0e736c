// WebSelectStatistics: action 358, how other players answered a question.
// It fetches the question's statistics (eleven rows of two unsigned
// counters) from the statistics server through the adventure system and
// either draws chosen values into layers with a digit picture set or
// stores them in registers, as raw counts, percentages or per-mille values
// of their column's total. action358_getValue picks and scales one value.
#pragma once

#include <cstdint>

#include "platform/kernel/Types.h"
#include "system/SystemServices.h"

class WebSelectStatistics {
public:
    static constexpr int kAction = 358;
    static constexpr int kRows = 11;
    // Scales (p1 bits 8 to 15).
    static constexpr int kScaleCount = 0;
    static constexpr int kScalePercent = 1;
    static constexpr int kScalePerMille = 2;
    // Modes (p1 bits 0 to 7).
    static constexpr int kModeDraw = 0;
    static constexpr int kModeColumn0 = 1;
    static constexpr int kModeColumn1 = 2;
    static constexpr int kModeBoth = 3;

    using Counters = pf::ULONG[kRows][2];
    // The column totals in 64 bits, so that no sum wraps.
    using Totals = std::uint64_t[2];

    // The row of 358; null for any other id.
    static SystemServices::ActionRow row(int id);
    static int action358(PelorinSystem& system, PelorinActionParams* params);

    // The value of a row index as the script writes it (-1 row 0, -2 row
    // 1, 0 to 8 rows 2 to 10) in the column, scaled; false, out untouched,
    // for any other index. A scaled value of a column whose total is 0 is
    // 0; a counter beyond the int range is stored as its 32 bits.
    static bool action358_getValue(int& out, int index, int column, int scale, const Counters& counters,
                                   const Totals& totals);
    static void columnTotals(const Counters& counters, Totals& totals);
};
