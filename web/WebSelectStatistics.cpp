/*
 * Answers a script action by fetching a question's table of two-column counters, summing each
 * column, and then storing scaled values in registers or drawing them as digits into layers. The
 * low byte of p1 picks the mode and the next byte the scale, while s0 holds the list of what to
 * show. Both ways ask action358_getValue for each value, which refuses an index or column outside
 * the table, so a bad entry is skipped and the rest still run. A failed fetch ends the action
 * before anything is stored or drawn.
 */
#include "web/WebSelectStatistics.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "adv/state/LocalHolder.h"
#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCVSurfaceGroup.h"

namespace {

constexpr int kStatisticsDone = PelorinSystem::kActionNothing;
constexpr int kModeMask = 0xFF;
constexpr int kScaleShift = 8;
constexpr int kScaleMask = 0xFF;
// A digit picture set: the digits 0 to 9 and one more cell in one row.
constexpr int kDigitColumns = 11;
constexpr int kDigitRows = 1;
// One drawn value: row index, layer id, x, y, minimum digits, fill cell.
constexpr std::size_t kDrawEntryFields = 6;
constexpr char kStatisticsBlanks[] = " \t";

// The statistics query belongs to the adventure system itself; the action
// reaches it as the system object's own code does.
class StatisticsQuery : public PelorinSystem {
public:
    // The member is named through the derived class, as access to a protected base member
    // requires. The pointer still has the type of the base that declares it, so it can be called
    // on a plain PelorinSystem and no StatisticsQuery object is needed.
    static bool fetch(PelorinSystem& system, int question, WebSelectStatistics::Counters& counters) {
        return (system.*(&StatisticsQuery::getSelectStatistics))(question, counters);
    }
};

std::string statisticsTrimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(kStatisticsBlanks);
    // Without this return a text of blanks alone would reach substr with npos as its start, which
    // throws.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(kStatisticsBlanks) - first + 1);
}

// The text cut at every separator, blanks and tabs after each separator
// skipped; empty tokens kept.
std::vector<std::string> statisticsTokens(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        // Blanks are skipped after a separator but not before one: "1, 2 ,3" gives "1", "2 " and
        // "3".
        start = text.find_first_not_of(kStatisticsBlanks, end + 1);
        // Moving to the end keeps the last empty token of a text that ends in a separator: "1,"
        // gives "1" and "".
        if (start == std::string::npos) start = text.size();
    }
    return out;
}

// strtol stops at the first character that is no digit and gives 0 for a text without a number, so
// an empty index token reads as row index 0.
int statisticsNumber(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

void statisticsAssign(PelorinSystem& system, LocalHolder& holder, const std::string& name, int value) {
    const std::string item = name + "=" + std::to_string(value);
    system.liteSetReg(item.c_str(), holder);
}

// Modes 1 to 3: pairs of row index and register (a triple with two
// registers, column 0 then 1, in mode 3).
void storeValues(PelorinSystem& system, LocalHolder& holder, int mode, const std::vector<std::string>& list,
                 const WebSelectStatistics::Counters& counters, const WebSelectStatistics::Totals& totals,
                 int scale) {
    // Modes 1 and 2 read column mode - 1 for each pair; mode 3 needs a third token for the second
    // register.
    const std::size_t step = mode == WebSelectStatistics::kModeBoth ? 3 : 2;
    // A group is taken only when it is complete. Five tokens in steps of two give i = 0 and 2, and
    // the fifth token is dropped.
    for (std::size_t i = 0; i + step <= list.size(); i += step) {
        const int index = statisticsNumber(list[i]);
        int value = 0;
        if (mode == WebSelectStatistics::kModeBoth) {
            if (WebSelectStatistics::action358_getValue(value, index, 0, scale, counters, totals))
                statisticsAssign(system, holder, list[i + 1], value);
            if (WebSelectStatistics::action358_getValue(value, index, 1, scale, counters, totals))
                statisticsAssign(system, holder, list[i + 2], value);
        } else if (WebSelectStatistics::action358_getValue(value, index, mode - 1, scale, counters, totals)) {
            statisticsAssign(system, holder, list[i + 1], value);
        }
    }
}

// Mode 0, one section "column, digit picture set, entries".
void drawSection(PelorinSystem& system, const std::string& section, const WebSelectStatistics::Counters& counters,
                 const WebSelectStatistics::Totals& totals, int scale) {
    // The first two commas part column, picture and entries, so a picture name cannot hold a
    // comma. A section with fewer commas draws nothing.
    const std::size_t first = section.find(',');
    if (first == std::string::npos) return;
    const std::size_t second = section.find(',', first + 1);
    if (second == std::string::npos) return;
    const int column = statisticsNumber(statisticsTrimmed(section.substr(0, first)));
    const std::string picture = statisticsTrimmed(section.substr(first + 1, second - first - 1));
    const std::vector<std::string> entries = statisticsTokens(statisticsTrimmed(section.substr(second + 1)), ',');
    FCVSurfaceGroup digits;
    digits.load(picture.c_str(), kDigitColumns, kDigitRows, 0);
    FCLayerViewport* viewport = system.view() != nullptr ? system.view()->getViewport() : nullptr;
    if (viewport == nullptr) return;
    for (std::size_t i = 0; i + kDrawEntryFields <= entries.size(); i += kDrawEntryFields) {
        int value = 0;
        if (!WebSelectStatistics::action358_getValue(value, statisticsNumber(entries[i]), column, scale, counters, totals))
            continue;
        const int layer = system.cmdLid2lid(statisticsNumber(entries[i + 1]));
        // Taken anew for each entry and held from the surface lookup to the end of its drawing, so
        // that the surface pointer is used only under the lock.
        FCLock hold(viewport->getViewportLock());
        UxLayerSurface* surface = system.view()->getLayerSurface(layer);
        if (surface == nullptr || surface->getKind() == UxLayerSurface::kEmpty) continue;
        // The digit count and fill cell, fields 4 and 5, go before the position, fields 2 and 3,
        // unlike their order in the list.
        digits.drawCellToLayer(value, statisticsNumber(entries[i + 4]), statisticsNumber(entries[i + 5]), *surface,
                               statisticsNumber(entries[i + 2]), statisticsNumber(entries[i + 3]), FCVSurface::kNoKey);
    }
}

}  // namespace

SystemServices::ActionRow WebSelectStatistics::row(int id) {
    return id == kAction ? &WebSelectStatistics::action358 : nullptr;
}

// Overwrites what the totals held. It has to run before a scaled value is asked for, since
// action358_getValue divides by these sums.
void WebSelectStatistics::columnTotals(const Counters& counters, Totals& totals) {
    totals[0] = 0;
    totals[1] = 0;
    for (int row = 0; row < kRows; ++row) {
        totals[0] += counters[row][0];
        totals[1] += counters[row][1];
    }
}

bool WebSelectStatistics::action358_getValue(int& out, int index, int column, int scale, const Counters& counters,
                                             const Totals& totals) {
    int row = -1;
    if (index == -1) row = 0;
    if (index == -2) row = 1;
    // The bound is kRows - 3 because -1 and -2 take the first two rows: index 8 gives row 10, the
    // last, while 9 leaves row at -1 and is refused.
    if (index >= 0 && index <= kRows - 3) row = index + 2;
    if (row < 0 || column < 0 || column > 1) return false;
    const std::uint64_t counter = counters[row][column];
    const std::uint64_t total = totals[column];
    std::uint64_t limit = 0;
    if (scale == kScalePercent) limit = 100;
    if (scale == kScalePerMille) limit = 1000;
    // A limit of 0 means no scaling, so an unknown scale also gives the raw count.
    if (limit == 0) {
        out = static_cast<int>(static_cast<std::uint32_t>(counter));
        return true;
    }
    // Rounded half up; the counter never exceeds the total it is part of.
    const std::uint64_t scaled = total == 0 ? 0 : (counter * limit * 2 + total) / (total * 2);
    // Counters 1 and 2 of a total of 3 give (200 + 3) / 6 = 33 and (400 + 3) / 6 = 67 percent.
    // Each value is rounded by itself, so a column need not add up to 100: three counters of 1
    // give 99.
    out = static_cast<int>(scaled > limit ? limit : scaled);
    return true;
}

int WebSelectStatistics::action358(PelorinSystem& system, PelorinActionParams* p) {
    Counters counters = {};
    if (!StatisticsQuery::fetch(system, p->p0, counters)) return kStatisticsDone;
    Totals totals = {};
    columnTotals(counters, totals);
    // A p1 of 0x0103 is mode 3, both columns, with scale 1, percent.
    const int mode = p->p1 & kModeMask;
    const int scale = (p->p1 >> kScaleShift) & kScaleMask;
    const std::string text = p->s0 != nullptr ? p->s0 : "";
    if (mode == kModeColumn0 || mode == kModeColumn1 || mode == kModeBoth) {
        LocalHolder local(system, false);
        LocalHolder& holder = p->holder != nullptr ? *p->holder : local;
        storeValues(system, holder, mode, statisticsTokens(text, ','), counters, totals, scale);
        // Without the caller's holder the values go to the registers now.
        if (p->holder == nullptr) local.flushReg();
    } else if (mode == kModeDraw) {
        // An empty text still gives one empty section, which drawSection drops for want of commas.
        for (const std::string& section : statisticsTokens(text, ';')) drawSection(system, section, counters, totals, scale);
    }
    // Any mode above 3 comes here with nothing stored or drawn.
    return kStatisticsDone;
}
