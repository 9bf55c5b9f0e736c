// EdTarget: what the position editor works on, the background picture, an
// entered character or a drawn character, and its text form
// "1,cgId,charaId,bodyId,faceId,position,drawIndex".
#pragma once

class FCString;

class EdTarget {
public:
    // The position of a character that was given none.
    static constexpr int kNoPosition = -12345;
    // The position of a drawn character after a free move.
    static constexpr int kFreePosition = -12346;
    // The number that starts the text form.
    static constexpr int kTextForm = 1;

    // Everything unset: no target.
    void reset() { *this = EdTarget(); }

    bool isCgTarget() const { return cgId >= 0; }
    bool isDrawTarget() const { return cgId < 0 && drawIndex >= 0; }
    bool isCharaTarget() const { return cgId < 0 && drawIndex < 0 && charaId >= 0; }
    bool hasTarget() const { return isCgTarget() || isDrawTarget() || isCharaTarget(); }

    // The picture is the target, and it is this one.
    bool isCg(int pictureId) const { return cgId >= 0 && cgId == pictureId; }
    // A character is named, and it is this one in this slot.
    bool isChara(int chara, int body, int face, int slot) const {
        return charaId >= 0 && charaId == chara && bodyId == body && faceId == face && drawIndex == slot;
    }

    // Appends the text form.
    void toString(FCString& destination) const;
    // Reads a text form. Five values are the picture, the character, its
    // body and face and the position (no slot); otherwise the first value
    // (the form) is skipped and the six fields follow. Fields the text
    // lacks or leaves empty stay unset; a null text unsets all.
    void fromString(const char* text);

    bool operator==(const EdTarget& other) const = default;

    int cgId = -1;
    int charaId = -1;
    int bodyId = -1;
    int faceId = -1;
    int position = kNoPosition;
    int drawIndex = -1;
};
