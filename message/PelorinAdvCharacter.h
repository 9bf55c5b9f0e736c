// PelorinAdvCharacter: one cast member of the adventure system: a Character
// with its bodies (each with faces and optional hair and another part),
// the picture files that belong to them, and the parts of the animation
// object of the effect scheduler that draws body, face strip, blinking eyes
// and a lip-synced mouth into the character's layer.
//
// The character manager owns every character in one array indexed by id;
// a character and its bodies own arrays and are never copied. Its
// operations are grouped by file: definition and file names
// (PelorinAdvCharacter.cpp), the animation parts and their sequences
// (...Animation.cpp), position codes (...Position.cpp), entering, leaving,
// moving and still copies (...Staging.cpp). It is the adventure system's
// AdvServices::Character.
//
// Position codes: a signed 32-bit code P; v its upper 16 bits (unsigned),
// o its lower 16 bits (signed). The classic form has v 0 or 0xFFFF: -1
// outside left, -2 outside right, 0 to 19 a column standing on the base
// line (its centre at column × 100), 20 to 39 the same columns just below
// the screen. Any other v is the extended form: v holds the fields of the
// k...Base/k...Out masks below, o a pixel offset or a ratio step.
//
// Everything runs on the scenario thread.
#pragma once

#include <atomic>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "adv/AdvServices.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "message/Character.h"
#include "platform/kernel/Types.h"

class FCStrReg;
class PelorinCharacterManager;
class PelorinPrintParam;
class UxAdvSystem;
class UxAsyncSubsystem;
class scobjLayerViewport;

class PelorinAdvCharacter : public ::Character, public AdvServices::Character {
public:
    // -12345: a coordinate, position or value not given (the current one
    // kept); -12346 as a position: explicit x and y follow.
    static constexpr int kNoValue = AdvServices::kNoValue;
    static constexpr int kExplicitPlace = -12346;
    static constexpr int kDefaultBlockId = 2;

    // One picture of a body or face: its pattern count (> 0: the part
    // exists), its place and its sequence.
    class Parts {
    public:
        static constexpr pf::ULONG kExplicitSequence = 0x1;
        static constexpr pf::ULONG kAutoSequence = 0x2;

        virtual ~Parts() = default;
        // count, x and y stored, flags cleared; a text is kept (an empty
        // one replaced by the automatic sequence of count patterns) and
        // marked explicit; null empties the text and, for more than one
        // pattern, marks the automatic sequence.
        void set(int count, int x, int y, const char* sequence);
        bool exists() const { return count > 0; }
        bool hasSequence() const { return (flags & (kExplicitSequence | kAutoSequence)) != 0; }

        int count = 0;
        int x = 0;
        int y = 0;
        FCString sequence{kTextBlock};
        pf::ULONG flags = 0;
    };

    struct Face {
        Parts eyes;
        Parts mouth;
    };

    class Body {
    public:
        static constexpr int kPicture = 0;
        static constexpr int kHair = 1;
        static constexpr int kAnother = 2;

        Body() = default;
        virtual ~Body() = default;
        Body(const Body&) = delete;
        Body& operator=(const Body&) = delete;

        bool isDefined() const { return faceCount >= 0; }
        bool isValidFace(int face) const { return face >= 0 && face < faceCount; }

        Parts parts[3];
        int faceCount = -1;
        std::unique_ptr<Face[]> faces;
        int faceX = 0;
        int faceY = 0;
        int correctX = 0;
        int correctY = 0;
        int blockId = kDefaultBlockId;
        int groupId = -1;
        int attentionX = kNoValue;
        int attentionY = kNoValue;
    };

    // The picture files of a body and face; a name not produced is empty.
    // Companions are named only when their file exists.
    struct FileNames {
        FCString body;
        FCString faceStrip;
        FCString hair;
        FCString hairCompanion;
        FCString another;
        FCString anotherCompanion;
        FCString eyes;
        FCString mouth;
        bool isDelta() const;
    };

    // The default eye sequences (three patterns: 0 to 2 in turn; two
    // patterns: 3) and mouth sequence.
    static const char* const m_seqE[4];
    static const char* const m_seqM[1];
    // The next three-pattern eye sequence; rotates across every character.
    static int m_nextESeq;
    static int nextESeq(int eyeCount, int choice);

    // Transitions of entering, leaving and drawing: 1 switch, 9 cross
    // fade, the sliding family 26 .. 37 (31 left, 33 below, 35 right, 37
    // above), 253 and 519 old layer hidden and new shown at alpha 0, 254
    // mask removal, 255 immediate, 521 stamped into the base picture.
    static constexpr int kEffectSwitch = 1;
    static constexpr int kEffectCrossFade = 9;
    static constexpr int kEffectSlideFirst = 26;
    static constexpr int kEffectSlideLeft = 31;
    static constexpr int kEffectSlideBelow = 33;
    static constexpr int kEffectSlideRight = 35;
    static constexpr int kEffectSlideAbove = 37;
    static constexpr int kEffectHideAtOnce = 253;
    static constexpr int kEffectMask = 254;
    static constexpr int kEffectImmediate = 255;
    static constexpr int kEffectShowAtZero = 519;
    static constexpr int kEffectStamp = 521;
    static bool isSlideEffect(int effect) { return effect >= kEffectSlideFirst && effect <= kEffectSlideAbove; }
    // A move after entering; a slide of a short leave; clear's default time.
    static constexpr int kEnterMoveTime = 300;
    static constexpr int kShortSlide = 64;
    static constexpr int kClearTime = 350;
    // The scheduler's slots of the character's fades and moves.
    static constexpr int kFadeSlot = 2;
    static constexpr int kMoveSlot = 2;
    // Flags of leaveEngine and clear.
    static constexpr int kLeaveFading = 0x1;
    static constexpr int kLeaveShort = 0x2;
    static constexpr int kLeaveMaskMode17 = 0x80;
    static constexpr int kLeaveWithCopies = 0x100;
    // The full alpha level of a layer.
    static constexpr int kOpaque = 16;

    // Conditions.
    static constexpr pf::ULONG kTranslucent = 0x1;
    static constexpr pf::ULONG kLoopVolumeControl = 0x10;

    // Animation slots of the character's animation object, and the handle
    // of enter slot i (i + kAnimationHandleBase).
    static constexpr int kSlotBody = 0;
    static constexpr int kSlotAnother = 1;
    static constexpr int kSlotFaceStrip = 2;
    static constexpr int kSlotEyes = 3;
    static constexpr int kSlotMouth = 4;
    static constexpr int kSlotHair = 5;
    static constexpr int kAnimationHandleBase = 6;
    // The animation's step in milliseconds.
    static constexpr int kAnimationStep = 50;
    // Masks of startAnimation / stopAnimation.
    static constexpr pf::ULONG kAnimateMouth = 0x00F;
    static constexpr pf::ULONG kAnimateEyes = 0x0F0;
    static constexpr pf::ULONG kAnimateParts = 0xF00;
    static constexpr pf::ULONG kAnimateFace = 0x011;
    static constexpr pf::ULONG kAnimateAll = 0x111;
    // Flags of prepareBody.
    static constexpr pf::ULONG kKeepAnimation = 0x1;
    static constexpr pf::ULONG kNoDeltaSelect = 0x2;
    static constexpr pf::ULONG kFullColourParts = 0x80;
    // Flags of setBodySeq.
    static constexpr pf::ULONG kSeqLoop = 0x1;
    static constexpr pf::ULONG kSeqDefault = 0x100;
    static constexpr pf::ULONG kSeqDefined = 0x200;
    static constexpr pf::ULONG kSeqRestore = 0x400;

    // Change flags of checkUpdate.
    static constexpr int kChangeBody = 0x001;
    static constexpr int kChangeFace = 0x002;
    static constexpr int kChangePos = 0x004;
    static constexpr int kSameGroup = 0x100;
    static constexpr int kChangeBlock = 0x200;
    static bool isChangeBody(int f) { return (f & kChangeBody) != 0; }
    static bool isChangeFace(int f) { return (f & kChangeFace) != 0; }
    static bool isChangePos(int f) { return (f & kChangePos) != 0; }
    static bool isSameGroup(int f) { return (f & kSameGroup) != 0; }
    static bool isChangeBlock(int f) { return (f & kChangeBlock) != 0; }

    // Extended position fields of v.
    static constexpr unsigned kPosSpecial = 0x0002;
    static constexpr unsigned kPosHorizontal = 0x000C;
    static constexpr unsigned kPosCenter = 0x0000;
    static constexpr unsigned kPosRight = 0x0004;
    static constexpr unsigned kPosLeft = 0x0008;
    static constexpr unsigned kPosCenterRatio = 0x000C;
    static constexpr unsigned kPosVertical = 0x0060;
    static constexpr unsigned kPosBottom = 0x0000;
    static constexpr unsigned kPosBottomOut = 0x0020;
    static constexpr unsigned kPosTopOut = 0x0040;
    static constexpr unsigned kPosTop = 0x0060;
    static constexpr unsigned kPosDivision = 0x0F00;
    static constexpr unsigned kPosNoDivision = 0xF;
    // The default entry position: centre, standing, division index 1.
    static constexpr int kDefaultPosition = 0x01010000;
    // Flags of getPos.
    static constexpr pf::ULONG kPosXLeft = 0x1;
    static constexpr pf::ULONG kPosXRight = 0x2;
    static constexpr pf::ULONG kPosXKeep = 0x3;
    static constexpr pf::ULONG kPosLessCorrectX = 0x10;
    static constexpr pf::ULONG kPosClampX = 0x20;
    static constexpr pf::ULONG kPosYTop = 0x100;
    static constexpr pf::ULONG kPosYBottom = 0x200;
    static constexpr pf::ULONG kPosYKeep = 0x300;
    static constexpr pf::ULONG kPosLessCorrectY = 0x1000;
    static constexpr pf::ULONG kPosClampY = 0x2000;

    PelorinAdvCharacter();
    ~PelorinAdvCharacter() override;
    PelorinAdvCharacter(const PelorinAdvCharacter&) = delete;
    PelorinAdvCharacter& operator=(const PelorinAdvCharacter&) = delete;

    // ---- Definition (PelorinAdvCharacter.cpp) ----

    // The id and the system (and its viewport, scheduler and character
    // manager); a positive body count other than the current one replaces
    // the bodies with fresh ones.
    void create(int id, int bodies, UxAdvSystem* system);
    void destroy();
    void setBody(int body, int count, int x, int y, const char* sequence, int faces, int faceX, int faceY,
                 int blockId, int groupId);
    void setHair(int body, int count, int x, int y, const char* sequence);
    void setAnother(int body, int count, int x, int y, const char* sequence);
    // A null mouth sequence takes the default one, a null eye sequence the
    // one nextESeq chooses for the eye count.
    void setFace(int body, int face, int eyeCount, int eyeX, int eyeY, const char* eyeSequence, int mouthCount,
                 int mouthX, int mouthY, const char* mouthSequence);
    void setBodyCorrectPos(int body, int correctX, int correctY, int attentionX, int attentionY);
    bool getBodyCorrectPos(int body, int& x, int& y) const;
    void setDataFolder(const char* folder);
    void setReg(int base, int count) {
        regBase_ = base;
        regCount_ = count;
    }
    // Register regBase + i of the system for 0 <= i < regCount; 0 otherwise.
    void setParam(int i, int value);
    int getParam(int i) const;
    void setVoice(bool on) { voice_ = on; }
    bool isValidVoice() const override { return voice_; }
    // The first of the 11 string registers that keep the names; -1 none.
    void enableNameSave(int base) { nameSaveBase_ = base; }
    void save(FCStrReg& registers) const { saveNames(registers, nameSaveBase_); }
    void load(FCStrReg& registers) { loadNames(registers, nameSaveBase_); }
    // name, callme and callyou from ten texts in that order.
    void setName(const char* last, const char* first, const char* lastYomi, const char* firstYomi,
                 const char* callmeName, const char* callmeInitial, const char* callmeSuffix,
                 const char* callyouName, const char* callyouInitial, const char* callyouSuffix);

    int bodyCount() const { return bodyCount_; }
    const Body* body(int body) const { return isValidBodyId(body) ? &bodies_[body] : nullptr; }
    bool isValidBodyId(int body) const { return body >= 0 && body < bodyCount_; }
    bool isValidFaceId(int body, int face) const { return isValidBodyId(body) && bodies_[body].isValidFace(face); }
    int getBid() const { return bid_; }
    int getFid() const { return fid_; }
    int getBlockId(int body) const { return isValidBodyId(body) ? bodies_[body].blockId : kDefaultBlockId; }
    int getBlockId() const { return bid_ < 0 ? -1 : getBlockId(bid_); }
    int getGroupId(int body) const { return isValidBodyId(body) ? bodies_[body].groupId : -1; }
    const FCString& dataFolder() const { return dataFolder_; }
    // The picture files of body and face (the face's only for a valid one).
    void buildFileNames(int body, int face, FileNames& out) const;

    bool isEnter() const { return lid_ >= 0; }
    // CREATECHARACTER (create) has made the character.
    bool isCreated() const { return system_ != nullptr; }
    int layer() const override { return lid_; }
    int getAnimation() const { return animation_; }

    void setCondition(pf::ULONG mask) { conditions_ |= mask; }
    void clearCondition(pf::ULONG mask) { conditions_ &= ~mask; }
    bool isCondition(pf::ULONG mask) const { return (conditions_ & mask) != 0; }
    void enterTranslucent() { setCondition(kTranslucent); }
    void leaveTranslucent() { clearCondition(kTranslucent); }
    void enableLoopVolumeControl() { setCondition(kLoopVolumeControl); }
    void disableLoopVolumeControl() { clearCondition(kLoopVolumeControl); }
    void exitEntry() { clearCondition(kTranslucent | kLoopVolumeControl); }

    // Each -12345 keeps its value.
    void enterCorrect(int x, int y) override;
    void leaveCorrect() { enterCorrect(0, 0); }
    void getCorrectPos(int& x, int& y) const {
        x = correctX_;
        y = correctY_;
    }
    int getCorrectPosX() const { return correctX_; }
    int getCorrectPosY() const { return correctY_; }
    void enterAttentionCorrect(int x, int y) override {
        attentionX_ = x;
        attentionY_ = y;
    }
    void clearAttentionCorrect() { enterAttentionCorrect(kNoValue, kNoValue); }
    void leaveAttentionCorrect() { clearAttentionCorrect(); }
    bool isOverrideAttentionX() const { return attentionX_ != kNoValue; }
    bool isOverrideAttentionY() const { return attentionY_ != kNoValue; }
    int getAttentionX() const { return attentionX_; }
    int getAttentionY() const { return attentionY_; }

    // ---- Animation parts (PelorinAdvCharacterAnimation.cpp) ----

    // The change kinds of entering with body, face and position.
    int checkUpdate(int body, int face, int pos) const;
    // 0 nothing done, 1 only the face prepared, 2 the body prepared.
    int prepareBody(int body, int face, int layer, pf::ULONG flags);
    void prepareFace(int body, int face);
    void startAnimation(pf::ULONG mask);
    void stopAnimation(pf::ULONG mask);
    void execAnimation();
    // The animation drawn into the layer's picture: body, another part and
    // hair at their first cell (none with clear) and the face's cell of the
    // face strip; eyes and mouth are left to the running animation. The
    // drawn area into rect.
    void drawFace(int face, int layer, FCRect& rect, bool copyPalette, bool clear);
    void exitAnimation();
    void releaseBody();
    // The handle is taken only when none is set.
    void prepareEnter(int handle) {
        if (animation_ < 0) animation_ = handle;
    }
    void releaseEnter() { animation_ = -1; }
    void setBodySeq(int slot, const char* sequence, pf::ULONG flags) override;
    void setBodySeq(const char* sequence, bool loop) { setBodySeq(kSlotBody, sequence, loop ? kSeqLoop : 0); }
    void setBodySeq(bool loop) { setBodySeq(kSlotBody, nullptr, kSeqRestore | (loop ? kSeqLoop : 0)); }
    void setBodySeqBackup(int slot, const char* sequence, int mode) override;
    void clearBodySeqBackup(int slot);
    bool isValidBodySeqBackup() const { return !bodySeqBackup_.empty(); }
    // Id;count;slot,mode,text entries joined by "\n"; nothing without
    // entries.
    void getBodySeqBackup(FCString& out, bool append) const;
    // The defined body of the same rank in block + step; -1 none.
    int getNextBlockBody(int body, int step) const;

    // ---- Entering, leaving, moving and drawing
    //      (PelorinAdvCharacterStaging.cpp) ----

    // Through the manager, for a valid body and face (ignored is not
    // passed on).
    void enter(int body, int face, int pos, int effect, int slot, int ignored, int colourMode, int colour,
               int correctX, int correctY, int time) override;
    void enterB(int body, int face, int pos, int effect) { enterM(body, face, pos, effect, -1); }
    void enterF(int body, int face, int pos, int effect) { enterM(body, face, pos, effect, -2); }
    void enterM(int body, int face, int pos, int effect, int slot) {
        enter(body, face, pos, effect, slot, 8, -1, kNoValue, kNoValue, kNoValue, -1);
    }
    void leave(int effect, int flags, int moveTime, int time, int accel, const char* mask);
    void leave(int effect, int flags, int moveTime, int time, int accel) override {
        leave(effect, flags, moveTime, time, accel, nullptr);
    }
    // The engine side of entering on the manager's layers: true when the
    // old layer was kept.
    bool enterEngine(int oldLayer, int newLayer, int body, int face, int pos, int effect, int colourMode, int colour,
                     int time);
    void leaveEngine(int layer, int effect, int flags, int moveTime, int time, int accel, const char* mask);
    void move(int pos, int time, int accel) override;
    void moveAbs(int x, int y, int time, int accel, int layer);
    void moveRel(int dx, int dy, int time, int accel);
    bool moveVirtual(int pos, int& x, int& y) override;
    void pekori(int dy, int timeDown, int timeUp) {
        moveRel(0, dy, timeDown, 0);
        moveRel(0, -dy, timeUp, 0);
    }
    void moveAbsEx(int layer, int x, int y, int time, int accel);
    void moveRelEx(int layer, int dx, int dy, int time, int accel);
    // A still copy of body and face drawn into a layer.
    void draw(int layer, int oldLayer, int body, int face, int pos, int effect, int colourMode, int colour, int time,
              int x, int y);
    bool drawDirect(int layer, int body, int face, int x, int y, const FCRect* rect) override;
    void clear(int layer, int effect, pf::ULONG flags, int time, int accel, int distance, const char* mask) override;

    // ---- Position codes (PelorinAdvCharacterPosition.cpp) ----

    static unsigned posFields(int pos) { return static_cast<unsigned>(pos) >> 16; }
    static int posOffset(int pos) { return static_cast<std::int16_t>(static_cast<unsigned>(pos) & 0xFFFF); }
    static bool isOldVerPos(int pos) { return posFields(pos) == 0 || posFields(pos) == 0xFFFF; }
    bool isOldVerPos() const { return isOldVerPos(position_); }
    static bool isValidVirtualPosition(unsigned v) { return v != 0 && v != 0xFFFF; }
    static bool isSpecialPos(unsigned v) { return (v & kPosSpecial) != 0; }
    static bool isCenterBase(unsigned v) { return (v & kPosHorizontal) == kPosCenter; }
    static bool isRightBase(unsigned v) { return (v & kPosHorizontal) == kPosRight; }
    static bool isLeftBase(unsigned v) { return (v & kPosHorizontal) == kPosLeft; }
    static bool isCenterRatio(unsigned v) { return (v & kPosHorizontal) == kPosCenterRatio; }
    static bool isBottomBase(unsigned v) { return (v & kPosVertical) == kPosBottom; }
    static bool isBottomOut(unsigned v) { return (v & kPosVertical) == kPosBottomOut; }
    static bool isTopOut(unsigned v) { return (v & kPosVertical) == kPosTopOut; }
    static bool isTopBase(unsigned v) { return (v & kPosVertical) == kPosTop; }
    static int divIndex(unsigned v) { return static_cast<int>((v & kPosDivision) >> 8); }
    static bool isDivStyle(unsigned v) { return divIndex(v) != static_cast<int>(kPosNoDivision); }
    static bool isVisiblePosition(int pos);

    // The top-left corner of a layer of rect's size at pos (outputs left
    // unchanged for a code that names no place), for the current body with
    // the camera of layer lid.
    void getRealPos(int pos, int& x, int& y, const FCRect& rect, int lid) const;
    // The same for an explicit body (negative: no body corrections), the
    // camera only when asked.
    void getRealPosForDraw(int body, int pos, int& x, int& y, const FCRect& rect, int lid, bool camera) const;
    // A point of the layer's rectangle by the kPos... flags; false when not
    // entered.
    bool getPos(int& x, int& y, pf::ULONG flags) const;
    bool getCenterPos(int& x, int& y, bool corrected) const {
        return getPos(x, y, corrected ? (kPosLessCorrectX | kPosLessCorrectY) : 0);
    }
    // The point of attention: mode 0 relative to the view's attention
    // point, 1 on the screen, 2 in the layer.
    bool getCameraPos(int& x, int& y, int mode) const override;
    // a % 10 - b % 10; b < 0 is the current body (-100 without one).
    int checkZOrder(int a, int b) const;
    int nowPosition() const override { return isEnter() ? position_ : kNoValue; }
    int x() const;
    int y() const;

    // A coordinate clamped into 0 .. bound (bound .. 0 for a negative one).
    static int clampToWindow(int value, int bound);

    // ---- Speech (PelorinAdvCharacterSpeech.cpp) ----

    // Flags of say, passed on to the print entry: no voice; thinking (no
    // lip sync); the voice option count n (the options get n + 1); the
    // option value; the low and the high 16 bits of extra are options; the
    // second voice's stop before the new voice.
    static constexpr pf::ULONG kSayNoVoice = 0x08;
    static constexpr pf::ULONG kSayThink = 0x10;
    static constexpr pf::ULONG kSayOptionCount = 0xFF00;
    static constexpr pf::ULONG kSayOptionValue = 0xF0000;
    static constexpr pf::ULONG kSayLowOption = 0x02000000;
    static constexpr pf::ULONG kSayHighOption = 0x04000000;
    static constexpr pf::ULONG kSayStopSecond = 0x10000000;
    // The loop effect's level while a character with kLoopVolumeControl
    // speaks.
    static constexpr int kSpeechLoopVolume = 48;
    // Names with a meaning: no name plate, a dummy name, and no lip sync.
    static constexpr char kNoName[] = "$noname$";
    static constexpr char kDummyName[] = "$dummy$";
    static constexpr char kNoLipSyncName[] = "c";

    // The voice with lip sync and stereo placement, the music and the loop
    // effect lowered while it plays, the message to the system's print
    // entry; everything undone before it returns. wait: the reader is
    // waited for after the message (else the voice carries the message in
    // auto mode).
    void say(int voice, const char* name, const char* message, bool wait, pf::ULONG flags, int value, int extra,
             int param2, PelorinPrintParam* print, pf::ULONG printFlags);
    void say(int voice, const char* message, bool wait, pf::ULONG flags, int value, int extra, int param2,
             PelorinPrintParam* print, pf::ULONG printFlags) {
        say(voice, nullptr, message, wait, flags, value, extra, param2, print, printFlags);
    }
    void think(int voice, const char* name, const char* message, bool wait, pf::ULONG flags) {
        say(voice, name, message, wait, flags | kSayThink, -1, -1, -1, nullptr, 0);
    }
    void think(int voice, const char* message, bool wait, pf::ULONG flags) {
        think(voice, nullptr, message, wait, flags);
    }
    void dummy(int /*voice*/, const char* /*name*/, const char* /*message*/, bool /*wait*/, pf::ULONG /*flags*/) {}
    void dummy(int /*voice*/, const char* /*message*/, bool /*wait*/, pf::ULONG /*flags*/) {}
    // A voice of 0 or more, the character speaks with voices, the system
    // does not skip, the character's voice is not muted, the file exists.
    bool isPlayableVoice(int voice) const;
    // The voice's stereo placement by the character's place on the screen;
    // nothing while wide voices are off. A view 0 wide changes nothing.
    void correctVoice(int& left, int& right) const;

protected:
    UxAdvSystem* system() const { return system_; }
    scobjLayerViewport* viewport() const { return viewport_; }
    UxAsyncSubsystem* scheduler() const { return scheduler_; }
    PelorinCharacterManager* manager() const { return manager_; }
    Body& bodyAt(int body) { return bodies_[body]; }

private:
    // The shift of layer lid by the system's current camera at its own
    // position; (0, 0) without one or a range that holds the layer.
    void cameraShift(int lid, int& dx, int& dy) const;
    // Both conversions; ratioHalf chooses half a screen width per ratio
    // unit instead of a whole one.
    void convertPosition(int body, int pos, int& x, int& y, const FCRect& rect, int dx, int dy,
                         bool ratioHalf) const;
    void convertClassic(const Body* b, int pos, int& x, int& y, const FCRect& rect, int dx, int dy) const;
    void convertExtended(const Body* b, int pos, int& x, int& y, const FCRect& rect, int dx, int dy,
                         bool ratioHalf) const;
    bool layerRect(FCRect& rect) const;
    // The viewport window's width and height; 0 without a window.
    int windowWidth() const;
    int windowHeight() const;

    static void buildPartNames(const Body& b, const FCString& base, FileNames& out);
    // enterEngine's steps.
    bool enterBody(int oldLayer, int newLayer, int body, int face, int pos, int effect, int colourMode, int colour,
                   int time, int moveTime, int& change);
    void changeFace(int body, int face);
    void createCharacterLayer(int layer, int pos);
    void applyFilters(int layer);
    int chooseEffect(int effect, int pos, bool layerIsNew, int oldLayer, int change, bool sameGroupSwitch) const;
    int applyColour(int layer, int colourMode, int colour);
    void runEnterEffect(int effect, int layer, int oldLayer, int alpha, int time, int moveTime, int pos);
    void crossFadeIn(int layer, int oldLayer, int alpha, int time);
    // The cross fade's backdrop under the new layer, made and taken away.
    void composeFadeBackdrop(int layer);
    void dropFadeBackdrop(int layer);
    void slideIn(int effect, int layer, int oldLayer, int alpha, int pos, int moveTime);
    void hideAndRelease(int layer);
    // leaveEngine's and clear's exits.
    void slideOut(int effect, int layer, bool fading, int distance, int moveTime, int time, int accel,
                  const std::vector<int>& copies);
    std::vector<int> drawnCopies(int flags) const;
    void clearCopies(const std::vector<int>& copies, int effect) const;
    bool isDeltaBody(int body) const;
    bool layerInUse(int layer) const;
    // draw's steps.
    bool placeCopyLayer(int layer, int body, int pos, int x, int y, int w, int h, int kind, bool& layerIsNew);
    bool composeCopy(int layer, int body, int face, const FileNames& names);
    // prepareBody's slots.
    void prepareParts(int body, const FileNames& names, pf::ULONG flags);
    void prepareBodySlot(int body, int face, const FileNames& names, pf::ULONG flags);
    void switchAnimation(pf::ULONG mask, bool start);
    bool isSequenceSlot(int slot) const;
    // The manager's block count; 5 without a manager.
    int blockCount() const;
    // say's steps: the voice started (true when it plays); the loop
    // effect and the music lowered (true when they were).
    bool startVoice(int voice, pf::ULONG flags, int value, int extra, bool lipSync);
    bool lowerLoopEffect(int& left, int& right);
    bool lowerMusic(int value);
    void correctClassicVoice(int pos, int& left, int& right) const;
    void correctExtendedVoice(int& left, int& right) const;
    const FCString* definedSequence(int slot) const;

    FCString dataFolder_{kTextBlock, "res\\g\\ch\\"};
    bool voice_ = false;
    int bodyCount_ = 0;
    std::unique_ptr<Body[]> bodies_;
    int regBase_ = -1;
    int regCount_ = 0;
    int nameSaveBase_ = -1;
    UxAdvSystem* system_ = nullptr;
    scobjLayerViewport* viewport_ = nullptr;
    UxAsyncSubsystem* scheduler_ = nullptr;
    PelorinCharacterManager* manager_ = nullptr;
    // Sequences set at run time per animation slot: text and mode.
    std::map<int, std::pair<FCString, int>> bodySeqBackup_;

protected:
    int bid_ = -1;
    int fid_ = -1;
    // Read by watchers on other threads while a scene enters the character.
    std::atomic<int> lid_{-1};
    int position_ = kNoValue;
    int animation_ = -1;
    int correctX_ = 0;
    int correctY_ = 0;
    int attentionX_ = kNoValue;
    int attentionY_ = kNoValue;
    pf::ULONG conditions_ = 0;
};
