/*
 * Fills the size parameters from a settings file or an ini section through one shared path. Both
 * public create forms wrap their source in a KeyReader, which fetches a text and tells whether the
 * key exists. The private create uses it for the counts first, then for the hit-wait sign and its
 * position.
 */
#include "system/PelorinParam.h"

#include "foundation/FCFileUty.h"
#include "foundation/FCIniFile.h"
#include "foundation/UxZpw.h"

namespace {

constexpr char kParamSection[] = "setting";
// What an ini read gives for a missing key, to tell it from a present one.
constexpr char kParamMissing[] = "\x01missing";

}  // namespace

PelorinParam::PelorinParam() : hitImage(256), hitFrameText(256) {}

void PelorinParam::create(const UxZpw& settings) {
    // The lambda converts to a KeyReader, which selects the private overload; it holds settings by
    // reference but is used only during this call.
    create([&settings](const char* key, FCString& text) { return settings.get(text, key); });
}

void PelorinParam::create(FCIniFile& ini) {
    create([&ini](const char* key, FCString& text) {
        text = ini.read(key, kParamMissing, kParamSection);
        return !(text == kParamMissing);
    });
}

void PelorinParam::create(const KeyReader& read) {
    // A count under its key, or the default when the key is missing.
    const auto count = [&read](const char* key, int defaultValue) {
        FCString text;
        return read(key, text) ? text.toInt() : defaultValue;
    };
    // CHARACTERS=20 gives 23, and a missing key gives 3.
    characters = count("CHARACTERS", 0) + kExtraCharacters;
    userSaves = count("N_USAVE", 225);
    autoSaves = count("N_ASAVE", 25);
    quickSaves = count("N_QSAVE", 3);
    messages = count("N_MESSAGE", 48000);
    cgs = count("N_CG", 1500);
    scenes = count("N_SCENE", 400);
    sounds = count("N_SOUND", 100);
    localRegisters = count("N_LOCREG", 20);
    systemRegisters = count("N_SYSREG", 4096);
    readHit(read);
    readHitPosition(read);
}

void PelorinParam::readHit(const KeyReader& read) {
    // The defaults go in first, so either early return below leaves a complete sign.
    hitImage = kDefaultHitImage;
    hitFrames = kDefaultHitFrames;
    hitFrameText = kDefaultHitFrameText;
    FCString text;
    if (!read("HIT", text) || text.isEmpty()) return;
    FCString fields[3];
    text.split(fields, 3, ",", true, true, " \t");
    const int frames = fields[1].toInt();
    // Picture, frame count and text are replaced together or not at all: a count of 0 keeps the
    // default text too.
    if (frames == 0 || !FCFileUty::isFile(fields[0].getText())) return;
    hitImage = fields[0];
    hitFrames = frames;
    hitFrameText = fields[2];
}

void PelorinParam::readHitPosition(const KeyReader& read) {
    FCString text;
    if (!read("HITPOS", text) || text.isEmpty()) return;
    FCString fields[2];
    text.split(fields, 2, ",", false, true, " \t");
    hitX = fields[0].toInt();
    hitY = fields[1].toInt();
    // The flag tells a given position of 0,0 from none given.
    flags |= kFlagHitPosition;
}
