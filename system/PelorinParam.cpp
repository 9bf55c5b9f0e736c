#include "system/PelorinParam.h"

#include "foundation/FCFileUty.h"
#include "foundation/UxZpw.h"

namespace {

// A count under its key, or the default when the key is missing.
int paramCount(const UxZpw& settings, const char* key, int defaultValue) {
    int value = defaultValue;
    settings.getInt(value, key);
    return value;
}

}  // namespace

PelorinParam::PelorinParam() : hitImage(256), hitFrameText(256) {}

void PelorinParam::create(const UxZpw& settings) {
    characters = paramCount(settings, "CHARACTERS", 0) + kExtraCharacters;
    userSaves = paramCount(settings, "N_USAVE", 225);
    autoSaves = paramCount(settings, "N_ASAVE", 25);
    quickSaves = paramCount(settings, "N_QSAVE", 3);
    messages = paramCount(settings, "N_MESSAGE", 48000);
    cgs = paramCount(settings, "N_CG", 1500);
    scenes = paramCount(settings, "N_SCENE", 400);
    sounds = paramCount(settings, "N_SOUND", 100);
    localRegisters = paramCount(settings, "N_LOCREG", 20);
    systemRegisters = paramCount(settings, "N_SYSREG", 4096);
    readHit(settings);
    readHitPosition(settings);
}

void PelorinParam::readHit(const UxZpw& settings) {
    hitImage = kDefaultHitImage;
    hitFrames = kDefaultHitFrames;
    hitFrameText = kDefaultHitFrameText;
    FCString text;
    if (!settings.get(text, "HIT") || text.isEmpty()) return;
    FCString fields[3];
    text.split(fields, 3, ",", true, true, " \t");
    const int frames = fields[1].toInt();
    if (frames == 0 || !FCFileUty::isFile(fields[0].getText())) return;
    hitImage = fields[0];
    hitFrames = frames;
    hitFrameText = fields[2];
}

void PelorinParam::readHitPosition(const UxZpw& settings) {
    FCString text;
    if (!settings.get(text, "HITPOS") || text.isEmpty()) return;
    FCString fields[2];
    text.split(fields, 2, ",", false, true, " \t");
    hitX = fields[0].toInt();
    hitY = fields[1].toInt();
    flags |= kFlagHitPosition;
}
