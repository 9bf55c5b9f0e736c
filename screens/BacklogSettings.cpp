#include "screens/BacklogSettings.h"

BacklogSettings::BacklogSettings() { clear(); }

BacklogSettings::~BacklogSettings() = default;

void BacklogSettings::clear() {
    paFont.reset();
    nameFont.reset();
    selectEntries.clear();
    blocks.clear();
    dataEntries.clear();
    sectionOfCharacter.clear();
    idClose = idLineUp = idLineDown = idPageUp = idPageDown = kUnset;
    pageBreakCount = 6;
    paLid = kUnset;
    paRightIndent = 0;
    paSectionPalette.fill(-1);
    nameLid = kUnset;
    nameSectionPalette.fill(-1);
    sliderExtra.fill(-1);
    selectCount = 0;
    selectLayer = kUnset;
    selectFirstId = kFirstVoiceId;
}
