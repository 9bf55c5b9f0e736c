// DebugReportData: what a developer's debug report holds (the system
// object's report command fills it, the report dialog shows and edits it):
// its id and times, the dialog's texts and choices, and where in the
// scenario and at which message it was made.
#pragma once

#include <cstdint>

#include "foundation/FCString.h"
#include "foundation/UxGuid.h"
#include "foundation/UxTime.h"

class FCVSurface24;

class DebugReportData {
public:
    static constexpr int kTexts = 3;

    // A new id, both times now, choice 1, no voice or character.
    DebugReportData();
    ~DebugReportData() = default;
    DebugReportData(const DebugReportData&) = delete;
    DebugReportData& operator=(const DebugReportData&) = delete;

    // The current message (a null text empties its string).
    void setMessage(int voiceId, int characterId, const char* name, const char* text);
    // The scenario file's name part (after its last "\") and position;
    // nothing for a null path.
    void setScenario(const char* path, int position);

    UxGuid id;
    UxTimeCore created;
    UxTimeCore edited;
    FCString texts[kTexts];
    FCString comment{256};
    std::uint32_t options = 0;  // bits 0 to 4 and 15
    std::int32_t choice = 1;    // 0 to 3
    std::int32_t category = 0;  // 0 to 5
    std::int32_t scenarioPosition = 0;
    FCString scenarioFile{256};
    std::int32_t voiceId = -1;
    std::int32_t characterId = -1;
    FCString speakerName{256};
    FCString messageText{256};
    FCVSurface24* screen = nullptr;  // not owned
};
