// CommandNames: the names of the script commands by command id (0 to
// 286), as the scenario editor writes them and the trace shows them
// ("CMD_" and the name).
#pragma once

#include <string>

class CommandNames {
public:
    static constexpr int kCount = 287;
    // Ids up to this one are traced with two blanks after the colon.
    static constexpr int kLastWideTrace = 236;
    // The one id whose trace puts a tab after the name.
    static constexpr int kTabbedId = 11;

    // The name of the id; null outside 0 to 286.
    static const char* name(int id);
    // The id of the name (case as written), -1 for none.
    static int find(const char* name);
    // "CMD_" and the name, then " :  " for ids to 236 and " : " after (a
    // tab before the colon for id 11); empty outside 0 to 286.
    static std::string traceText(int id);
};
