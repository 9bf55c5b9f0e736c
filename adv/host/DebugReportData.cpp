/*
 * Copies the current message and scenario place into a debug report, whose constructor gives it a
 * fresh id.
 */
#include "adv/host/DebugReportData.h"

#include "foundation/FCPathName.h"

DebugReportData::DebugReportData() { id.createNew(); }

void DebugReportData::setMessage(int voice, int character, const char* name, const char* text) {
    voiceId = voice;
    characterId = character;
    speakerName = name;
    messageText = text;
}

void DebugReportData::setScenario(const char* path, int position) {
    // A null path leaves the earlier position in place too.
    if (path == nullptr) return;
    const FCPathName name(path);
    scenarioFile = name.getFileName();
    scenarioPosition = position;
}
