// PelorinParam: the size parameters of a game, read from its [setting]
// keys: the character count (CHARACTERS plus the three the system keeps),
// the save slot counts, the message, CG, scene and sound counts of the
// read marks, the local and system register counts, and the hit-wait
// sign (its picture, frame count, frame text and a fixed position).
#pragma once

#include <functional>

#include "foundation/FCString.h"

class FCIniFile;
class UxZpw;

class PelorinParam {
public:
    // flags: a fixed hit-wait position was given.
    static constexpr int kFlagHitPosition = 0x1;
    // The characters the system keeps beside the game's own.
    static constexpr int kExtraCharacters = 3;
    // The hit-wait sign when HIT names none that can be shown.
    static constexpr char kDefaultHitImage[] = "res\\g\\gn\\hit.gyu";
    static constexpr int kDefaultHitFrames = 10;
    static constexpr char kDefaultHitFrameText[] = "A...B...C...D...E...F...G...H...I...";

    // Every count and the position 0, both texts empty.
    PelorinParam();

    // Reads the keys from a settings file, missing ones taking their
    // defaults (which are not stored back). HIT's picture is looked for
    // from the current folder; a missing picture or a frame count of 0
    // gives the default sign.
    void create(const UxZpw& settings);
    // The same from section [setting] of an open ini file.
    void create(FCIniFile& ini);

    int characters = 0;
    int userSaves = 0;
    int autoSaves = 0;
    int quickSaves = 0;
    int messages = 0;
    int cgs = 0;
    int scenes = 0;
    int sounds = 0;
    int localRegisters = 0;
    int systemRegisters = 0;
    FCString hitImage;
    int hitFrames = 0;
    FCString hitFrameText;
    int hitX = 0;
    int hitY = 0;
    int flags = 0;

private:
    // A key's text: false when the key is missing.
    using KeyReader = std::function<bool(const char* key, FCString& text)>;
    void create(const KeyReader& read);
    void readHit(const KeyReader& read);
    void readHitPosition(const KeyReader& read);
};
