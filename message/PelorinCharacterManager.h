// PelorinCharacterManager: owns every character of the game (indexed by
// id) and the enter slots through which characters appear on the main
// viewport. It maps ids, slots and layers, chooses the pair of layers a
// character uses across a body change, keeps the previous talker and the
// added talkers for the talk colour filter, filters the characters'
// palettes, places the talk mark and writes the scene store of the entered
// characters into registers. It is the adventure system's character
// manager (AdvServices::CharacterManager), made by MessageStartup's maker
// and laid out by create.
//
// Layers: slot i of block k uses layerA = baseLayer + 2i + k × (gap + 2 ×
// slots) and layerB = layerA + 1; a character entering through slot i gets
// the animation handle i + 6.
//
// Everything runs on the scenario thread. It owns its characters and
// slots and is never copied.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "adv/AdvServices.h"
#include "foundation/FCString.h"
#include "message/PelorinAdvCharacter.h"
#include "platform/kernel/Types.h"

class FCStrReg;
class UxAdvSystem;
class UxAsyncSubsystem;
class UxLayerSurface;
class scobjLayerViewport;

class PelorinCharacterManager : public AdvServices::CharacterManager {
public:
    static constexpr int kBlocks = 5;
    // Ids below this are not speakers.
    static constexpr int kFirstTalker = 4;
    static constexpr int kNoTalkMark = -2;
    static constexpr int kTalkMarkAlpha = 16;
    // setColorFilter modes.
    static constexpr int kFilterRestore = 0x01;
    static constexpr int kFilterSave = 0x02;
    static constexpr int kFilterNoTalk = 0x04;
    static constexpr int kFilterAlways = 0x80;
    // setTalkerCF flags.
    static constexpr pf::ULONG kTalkerOnlyWithFilter = 0x100;
    static constexpr pf::ULONG kTalkerRefreshAll = 0x200;
    // The scene store's string registers.
    static constexpr int kTregCharactersInfo = 8;
    static constexpr int kTregBodySequences = 203;
    // Registers per slot in the scene store.
    static constexpr int kStoreRegisters = 8;

    struct EnterSlot {
        int cid = -1;
        int layerA[kBlocks] = {};
        int layerB[kBlocks] = {};
        int current = -1;
        int body = -1;
        int face = -1;
        int pos = -1;
        int colourMode = -1;
        int colour = PelorinAdvCharacter::kNoValue;
        int virtualLayer = -1;
        bool isFree() const { return cid < 0; }
        bool isShowing() const { return current >= 0; }
        // Free again: no character, no layer, the record cleared.
        void release();
    };

    explicit PelorinCharacterManager(UxAdvSystem& system);
    ~PelorinCharacterManager() override;
    PelorinCharacterManager(const PelorinCharacterManager&) = delete;
    PelorinCharacterManager& operator=(const PelorinCharacterManager&) = delete;

    // The manager of the system, when message/ made it.
    static PelorinCharacterManager* of(UxAdvSystem* system);

    // ---- Set-up (PelorinCharacterManager.cpp) ----

    void create(scobjLayerViewport* viewport, UxAsyncSubsystem* scheduler, int characters, int slots, int baseLayer,
                int blocks, int gap);
    void destroy();
    void setBlockIdMode(int mode) { blockIdMode_ = mode; }
    void prepareBlockId(int n);
    void setBlockId(int i, int id);
    bool isValidBlockId(int id) const { return id >= 0 && id < blockCount_; }
    int blockCount() const { return blockCount_; }
    bool isValid() const { return characters_ != nullptr && slots_ != nullptr; }
    bool isValidId(int id) const { return id >= 0 && id < characterCount_; }
    bool isValidEnterIndex(int i) const { return i >= 0 && i < enterCount_; }
    PelorinAdvCharacter* chara(int id) { return isValidId(id) ? &characters_[id] : nullptr; }
    int numberOfCharacters() const { return characterCount_; }
    int maxEnter() const override { return enterCount_; }
    int baseLayer() const { return baseLayer_; }
    const EnterSlot* slot(int i) const { return isValidEnterIndex(i) ? &slots_[i] : nullptr; }

    // ---- Lookups ----

    int cid2enterIndex(int id) const;
    PelorinAdvCharacter* cid2EnterCharacter(int id);
    PelorinAdvCharacter* lid2EnterCharacter(int layer);
    PelorinAdvCharacter* getEnterCharacter(int slot);
    // -1: any character entered.
    bool isEnter(int id) const;
    int getLayer(int id) const override;
    int getVirtualLayer(int id) const;
    int getVirtualLayerFromIndex(int slot) const;
    PelorinAdvCharacter* initEnterIte(int& i);
    PelorinAdvCharacter* nextEnterIte(int& i);
    int getEnterCharactersNumber() const;
    bool getUsedLayers(int id, int& a, int& b) const;
    // The entered ids by mode (0 id, 1 layer, 2 slot), only those of the
    // filter when one is given.
    void getCharacterIdList(int mode, std::vector<int>& list, const int* filter, int n) const;
    bool getCharacterInformation(int id, FCString& text);
    int bid2blockId(int id, int body);

    // ---- Entering and leaving ----

    void enter(int id, int body, int face, int pos, int effect, int slot, int colourMode, int colour, int correctX,
               int correctY, int time);
    void leave(int id, int effect, int flags, int moveTime, int time, int accel, const char* mask);
    void setCharactersInfo(int id, int body, int face, int pos, int colourMode, int colour);
    void clearAll(int effect, pf::ULONG time, bool withDrawn) override;
    void exitEntry(int value) override;
    void exceptionEntry(int value);
    void save(FCStrReg& registers) const override;
    void load(FCStrReg& registers) override;
    void asyncProc(pf::ULONG /*now*/) {}
    int getCharacterCount() const override { return characterCount_; }
    AdvServices::Character* character(int id) override { return chara(id); }

    // ---- Talkers and filters (PelorinCharacterManagerFilters.cpp) ----

    int getPrevTalker() const { return prevTalker_; }
    bool isPrevTalker(int id) const { return prevTalker_ == id; }
    void clearPrevTalker() { prevTalker_ = -1; }
    void clearPrevTalker(int id) {
        if (prevTalker_ == id) prevTalker_ = -1;
    }
    int swapPrevTalker(int id);
    void setPrevTalker(int id);
    static bool isValidTalker(int id) { return id >= kFirstTalker; }
    void addTalker(int id) { addedTalkers_.insert(id); }
    void clearAddTalker() { addedTalkers_.clear(); }
    bool isExceptionTalker(int id, pf::ULONG flags) const;
    bool isPrevTalkerEx(int id, pf::ULONG flags) const { return isPrevTalker(id) || isExceptionTalker(id, flags); }
    void setColorFilter(pf::ULONG colour, int level);
    void clearColorFilter() override { setColorFilter(pf::ULONG{0}, 0); }
    void setTalkColorFilter(pf::ULONG colour, int level);
    void clearTalkColorFilter() { setTalkColorFilter(pf::ULONG{0}, 0); }
    bool isValidColorFilter() const { return filterLevel_ > 0; }
    bool isValidTalkColorFilter() const { return talkFilterLevel_ > 0; }
    bool isValidColorFilterEx() const { return isValidColorFilter() || isValidTalkColorFilter(); }
    pf::ULONG filterColor() const { return filterColour_; }
    int filterColorPercent() const { return filterLevel_; }
    pf::ULONG talkFilterColor() const { return talkFilterColour_; }
    int talkFilterColorPercent() const { return talkFilterLevel_; }
    // The filters blended into a palette surface's colour table by mode.
    bool setColorFilter(UxLayerSurface* surface, int mode);
    void setTalkerCF(int id, pf::ULONG flags);
    bool saveColorFilter(FCString& text) const override;
    void loadColorFilter(const char* text);

    // ---- The talk mark ----

    void setTalkMark(int layer, int x, int y, int offsetX, int offsetY);
    void clearTalkMark() { setTalkMark(kNoTalkMark, PelorinAdvCharacter::kNoValue, PelorinAdvCharacter::kNoValue, 0, 0); }
    void setTalkFname(const char* file, int alpha);
    bool isValidTalkMark() const { return talkMarkLayer_ >= 0; }
    int getLidTalk() const { return talkMarkLayer_; }
    void ctrlTalkMark(bool show);
    void execTalkMark(int id);

    // ---- Scene store ----

    void saveCharactersInfo(UxAdvSystem& system, int base) override;

private:
    void initTalkMark();
    // The slot for an entry: -1 the first free from the front, -2 from
    // the back, else that slot when free; -1 none.
    int findIndex(int slot) const;
    // The slot's old and new layer for block k; the new one becomes its
    // current layer.
    void chooseLayers(EnterSlot& s, int block, int& oldLayer, int& newLayer) const;
    void recordEntry(EnterSlot& s, int body, int face, int pos, int colourMode, int colour) const;
    // leaveEngine at once (255), the handle released, the slot freed.
    void leaveAtOnce(int slot);
    void clearAllFading(pf::ULONG time, bool withDrawn);
    void clearAllStamping(bool withDrawn);
    // The system's drawn characters in use cleared at once, stamped first
    // when asked.
    void clearDrawn(bool stamp);
    void filterLayer(int layer, int mode);
    void appendCharacterEntry(FCString& text, int id);

    UxAdvSystem& system_;
    scobjLayerViewport* viewport_ = nullptr;
    UxAsyncSubsystem* scheduler_ = nullptr;
    int characterCount_ = 0;
    std::unique_ptr<PelorinAdvCharacter[]> characters_;
    int enterCount_ = 0;
    std::unique_ptr<EnterSlot[]> slots_;
    int baseLayer_ = 0;
    int blockIdMode_ = 0;
    int blockCount_ = 0;
    std::unique_ptr<int[]> blockIds_;
    int filterLevel_ = 0;
    pf::ULONG filterColour_ = 0;
    int talkFilterLevel_ = 0;
    pf::ULONG talkFilterColour_ = 0;
    int prevTalker_ = -1;
    std::set<int> addedTalkers_;
    int talkMarkLayer_ = kNoTalkMark;
    int talkMarkOffsetX_ = 0;
    int talkMarkOffsetY_ = 0;
    int talkMarkX_ = PelorinAdvCharacter::kNoValue;
    int talkMarkY_ = PelorinAdvCharacter::kNoValue;
    FCString talkMarkFile_;
    int talkMarkAlpha_ = kTalkMarkAlpha;
};
