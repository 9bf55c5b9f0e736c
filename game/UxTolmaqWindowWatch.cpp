// UxTolmaqWindow: the register watch's table, shared with the engine's
// thread under its lock, and its file form.
#include <cstdlib>
#include <string>

#include "foundation/FCLock.h"
#include "game/UxTolmaqWindow.h"

namespace {

// The box of a refused range. The message table has no message for it, so
// its text is the program's own.
constexpr const char* kWatchRangeText = "At most 4096 registers can be added at once.";
constexpr const char* kWatchCaption = "Register watch";

}  // namespace

bool UxTolmaqWindow::addWatch(int first, int last, const char* memo) {
    // Counted in 64 bits: INT_MIN to INT_MAX does not wrap.
    const long long count = static_cast<long long>(last) - first + 1;
    // A last below first gives a count under 1 and is refused with the same box as too long a
    // range; 5 to 5 counts 1 and passes.
    if (count < 1 || count > kMaxWatchRange) {
        messageDialog(nullptr, kWatchRangeText, kWatchCaption);
        return false;
    }
    FCIdString entry;
    if (memo != nullptr) {
        static_cast<FCString&>(entry) = memo;
        // The watch window shows an entry's id as the register's value, so this starts the value
        // at 0.
        entry.setId(0);
    }
    FCLock hold(watch_.lock);
    // The counter is wider than int so that the loop can end when last is INT_MAX; an int would
    // overflow on the final step.
    for (long long number = first; number <= last; ++number) watch_.entries.emplace(static_cast<int>(number), entry);
    return true;
}

void UxTolmaqWindow::removeWatch(int number) {
    FCLock hold(watch_.lock);
    watch_.entries.erase(number);
}

void UxTolmaqWindow::clearWatch() {
    FCLock hold(watch_.lock);
    watch_.entries.clear();
}

// Writes one number,memo line per entry, the form addWatchText reads back; the values are left
// out.
FCString UxTolmaqWindow::watchText() {
    std::string text;
    text.reserve(65536);
    {
        FCLock hold(watch_.lock);
        for (const auto& [number, entry] : watch_.entries)
            text += std::to_string(number) + ',' + entry.getText() + '\n';
    }
    return FCString(text.c_str());
}

void UxTolmaqWindow::addWatchText(const FCString& text) {
    std::string rest = text.getText();
    std::size_t start = 0;
    while (start < rest.size()) {
        // A carriage return and line feed pair yields an empty line between the two, which the
        // test for empty lines below skips.
        std::size_t end = rest.find_first_of("\r\n", start);
        if (end == std::string::npos) end = rest.size();
        std::string line = rest.substr(start, end - start);
        start = end + 1;
        const std::size_t from = line.find_first_not_of(" \t");
        const std::size_t to = line.find_last_not_of(" \t");
        line = from == std::string::npos ? std::string() : line.substr(from, to - from + 1);
        if (line.empty() || line[0] == ';') continue;
        // Only the first comma splits: 7,a,b is register 7 with the memo a,b. Without a comma the
        // whole line is the number and the memo stays empty.
        const std::size_t comma = line.find(',');
        const int number = std::atoi(line.substr(0, comma).c_str());
        const std::string memo = comma == std::string::npos ? std::string() : line.substr(comma + 1);
        FCIdString entry;
        if (!memo.empty()) {
            static_cast<FCString&>(entry) = memo.c_str();
            entry.setId(0);
        }
        FCLock hold(watch_.lock);
        watch_.entries.emplace(number, entry);
    }
}
