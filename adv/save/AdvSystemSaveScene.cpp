// AdvSystemSave: the system's scene after a load: the picture block redrawn, the sound
// block replayed and the entered characters of the scene store brought
// back; the read-flag words of save data.
//
// The blocks and texts come out of a save file: every count is bounded by
// what the record holds and by what the text holds, character ids outside
// the character table and layers outside the viewport are skipped.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "adv/UxAdvSystem.h"
#include "adv/sound/AdvSystemSound.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/save/AdvSystemSave.h"
#include "foundation/FCBit.h"
#include "foundation/FCLock.h"
#include "foundation/LittleEndian.h"
#include "host/FCScenario.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The picture's redraw: a cross-fade with its full parameter over 500 ms.
constexpr int kSceneCrossFade = 9;
constexpr int kSceneCrossFadeParam = 16;
constexpr pf::ULONG kSceneCrossFadeTime = 500;
// The record's blur bits (entered blurred background) and the view-picture
// bits of its short form; the first parameter of the long form.
constexpr pf::ULONG kSceneBlurFlags = 0x300;
constexpr pf::ULONG kSceneBlurPictureFlags = 0xC0;
constexpr int kSceneLongBlur = -100;
// The older sound block: 12 integer registers, the music's flags in the
// marker's low 8 bits; bit 23 of the marker: the text form.
constexpr std::uint32_t kSceneSoundTextBit = 0x800000;
constexpr int kSceneOldSoundRegisters = 12;
constexpr int kSceneOldVolumesEntry = 4;
// The replay order of restoreSound's entries; 4 and 6 are not replayed.
constexpr int kSceneReplayOrder[] = {8, 7, 5, 3, SoundInfo::kEnv, SoundInfo::kLoopEffect, SoundInfo::kMusic};
// The character store's texts: the store versions (below 1: no level,
// 1: level, 2 and above: level and blur; above 2 a third head token), the
// fields of an entry by version, and the body sequences' fields.
constexpr int kSceneCharacterInfoText = 8;
constexpr int kSceneBodySequenceText = 203;
constexpr int kSceneStoreRegisters = 8;
constexpr int kSceneEntryFields = 8;
constexpr int kSceneNoBlur = -1;
constexpr int kSceneSequenceFields = 3;
// restoreCharacters' enter: at once, the ignored argument, no corrections
// or time.
constexpr int kSceneEnterAtOnce = 255;
constexpr int kSceneEnterIgnored = 8;

// left + extent as an int, clamped to the int range.
int sceneRectEdge(int start, int extent) {
    const auto edge = static_cast<std::int64_t>(start) + extent;
    return static_cast<int>(std::clamp<std::int64_t>(edge, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// The text's fields at the delimiters (empty fields kept; the last taking
// the rest when rest is set); unfilled ones stay empty.
int sceneSplit(const char* text, FCString* fields, int count, const char* delimiters, bool rest) {
    FCString source(text);
    return source.split(fields, count, delimiters,
                        FCString::kSplitKeepEmpty | (rest ? FCString::kSplitRestInLast : 0));
}

}  // namespace

// ---- restoreScene ----

// ---- Storing the scene ----

void AdvSystemSave::setSceneStoreRegisters(int cgReg, int charReg, int soundReg) {
    sceneCgReg_ = cgReg;
    sceneCharReg_ = charReg;
    sceneSoundReg_ = soundReg;
}

void AdvSystemSave::storeScene(int cgReg, int charReg, int soundReg) {
    saveGraphicInfo(cgReg == -1 ? sceneCgReg_ : cgReg, charReg == -1 ? sceneCharReg_ : charReg);
    const int sound = soundReg == -1 ? sceneSoundReg_ : soundReg;
    if (sound >= 0) context_.system.soundPart().storeSound(sound);
}

void AdvSystemSave::restoreScene(int cgReg, int charReg, int soundReg) {
    if (cgReg == -1) cgReg = sceneCgReg_;
    if (charReg == -1) charReg = sceneCharReg_;
    if (soundReg == -1) soundReg = sceneSoundReg_;
    if (soundReg >= 0) restoreSound(soundReg, 0);
    if (cgReg >= 0) restoreCg(cgReg);
    if (charReg >= 0) restoreCharacters(charReg);
}

// ---- The picture ----

void AdvSystemSave::restoreCg(int a) {
    if (a == -1) a = sceneCgReg_;
    if (a < 0) return;
    CgState& s = context_.system.stagePart().cgState();
    s.id = context_.system.reg(a);
    s.flags = static_cast<pf::ULONG>(context_.system.reg(a + 1));
    const int left = context_.system.reg(a + 2);
    const int top = context_.system.reg(a + 3);
    s.region = FCRect(left, top, sceneRectEdge(left, context_.system.reg(a + 4)),
                      sceneRectEdge(top, context_.system.reg(a + 5)));
    s.x = context_.system.reg(a + 6);
    s.y = context_.system.reg(a + 7);
    s.width = context_.system.reg(a + 8);
    s.height = context_.system.reg(a + 9);
    s.key = static_cast<pf::ULONG>(context_.system.reg(a + 10));
    const int view = context_.system.reg(a + 11);
    s.viewWidth = view % 65536;
    s.viewHeight = view / 65536;
    for (int i = 0; i < CgState::kBlurWords; ++i) {
        const auto word = static_cast<std::uint32_t>(context_.system.reg(a + 12 + i / 4));
        s.blur[static_cast<std::size_t>(i)] = static_cast<std::int8_t>((word >> (8 * (i % 4))) & 0xFF);
    }
    if (s.id == 0) return;
    // draw records the picture anew: what the blur step needs is kept.
    const CgState stored = s;
    const FCRect* region = stored.region.isEmpty() ? nullptr : &stored.region;
    context_.system.draw(stored.id, kSceneCrossFade, kSceneCrossFadeParam, kSceneCrossFadeTime, stored.key, stored.x,
                         stored.y, region, stored.width, stored.height, static_cast<int>(stored.flags), 0, 0);
    if ((stored.flags & kSceneBlurFlags) == 0) return;
    if (stored.blur[0] == kSceneLongBlur) {
        // The flags were kept as a byte.
        context_.system.enterBlur(0, 0, 0, stored.blur[1], static_cast<pf::ULONG>(stored.blur[2]) & 0xFF);
    } else {
        context_.system.enterBlur(0, 0, 0, (stored.flags & kSceneBlurPictureFlags) == 0, stored.blur.data());
    }
}

// ---- The sound ----

void AdvSystemSave::readSoundBlock(int s) {
    const auto marker = static_cast<std::uint32_t>(context_.system.reg(s));
    SoundInfo& info = context_.system.soundPart().soundInfo();
    FCLock hold(context_.system.soundLock());
    info.clear();
    if ((marker & kSceneSoundTextBit) != 0) {
        // At most the record's nine entries, as many as the text holds.
        info.fromText(context_.system.treg(UxAdvSystem::kSoundTextRegister).getText());
        return;
    }
    if (info.isSuspended()) return;
    int block[kSceneOldSoundRegisters];
    for (int i = 0; i < kSceneOldSoundRegisters; ++i) block[i] = context_.system.reg(s + i);
    info.entry(SoundInfo::kMusic).record(block[1], block[2], block[3], marker & 0xFF, nullptr);
    info.entry(SoundInfo::kLoopEffect).record(block[4], block[5], block[6], 0, nullptr);
    info.entry(SoundInfo::kEnv).record(block[7], block[8], block[9], 0, nullptr);
    info.entry(kSceneOldVolumesEntry).record(0, block[10], block[11], 0, nullptr);
}

void AdvSystemSave::replaySoundBlock(const SoundInfo& record, int fade) {
    for (const int i : kSceneReplayOrder) {
        const SoundEntry& entry = record.entry(i);
        if (entry.id < 0) continue;
        if (i == SoundInfo::kEnv) {
            context_.system.playEnv(entry.id, fade, entry.left, entry.right);
        } else if (i == SoundInfo::kLoopEffect) {
            // Reopened with its recorded kind: an ".ogg" loop effect has no
            // ".wav" to fall back on.
            context_.system.playLoopEffect(entry.id, fade, entry.left, entry.right, entry.fileKind());
        } else if (i == SoundInfo::kMusic) {
            context_.system.soundPart().replayMusic(entry, 0, false);
        } else {
            for (int n = 0; n < SoundInfo::kEnvVoices; ++n) {
                if (SoundInfo::envVoiceEntry(n) != i) continue;
                FCString keys;
                entry.keyText(keys);
                context_.system.playEnvVoiceEx(n, entry.id, fade, entry.left, entry.right, entry.fileKind(),
                               keys.isEmpty() ? nullptr : keys.getText());
            }
        }
    }
}

void AdvSystemSave::restoreSound(int s, pf::ULONG fade) {
    if (s == -1) s = sceneSoundReg_;
    if (s < 0) return;
    readSoundBlock(s);
    SoundInfo& info = context_.system.soundPart().soundInfo();
    SoundInfo record;
    {
        FCLock hold(context_.system.soundLock());
        info.raise();
        record.takeRecord(info);
    }
    replaySoundBlock(record, static_cast<int>(std::min<pf::ULONG>(fade, std::numeric_limits<int>::max())));
    FCLock hold(context_.system.soundLock());
    info.lower();
}

// ---- The picture and characters stored ----

void AdvSystemSave::saveGraphicInfo(int cgReg, int charReg) {
    if (cgReg >= 0) {
        const AdvSystemStage& stage = context_.system.stagePart();
        const auto block = stage.cgState().toRegisters(stage.isPrepareWork24(), stage.isScaledDraw());
        for (int i = 0; i < CgState::kRegisters; ++i)
            context_.system.reg(cgReg + i, block[static_cast<std::size_t>(i)]);
    }
    if (charReg >= 0 && context_.system.characterManager())
        context_.system.characterManager()->saveCharactersInfo(context_.system, charReg);
}

// ---- The characters ----

void AdvSystemSave::restoreCharacters(int base) {
    if (base == -1) base = sceneCharReg_;
    if (base < 0) return;
    std::map<int, CharacterLook> looks;
    readCharacterLooks(looks);
    reenterCharacters(base, looks);
    readBodySequences();
}

void AdvSystemSave::readCharacterLooks(std::map<int, CharacterLook>& looks) {
    FCString text(context_.system.treg(kSceneCharacterInfoText).getText());
    if (text.isEmpty() || !context_.system.characterManager()) return;
    FCString token;
    if (text.token(token, ";") == FCString::kNoToken) return;
    const int version = token.toInt();
    // The entry count is not used: the entries are what the text holds.
    text.token(token, ";");
    if (version > 2) text.token(token, ";");
    const int fields = version >= 2 ? kSceneEntryFields : version == 1 ? 6 : 5;
    while (text.token(token, ";") != FCString::kNoToken) {
        FCString entry[kSceneEntryFields];
        sceneSplit(token.getText(), entry, fields, ",", false);
        const int id = entry[0].toInt();
        AdvServices::Character* c = context_.system.characterManager()->character(id);
        if (c == nullptr) continue;
        c->enterCorrect(entry[1].toInt(), entry[2].toInt());
        c->enterAttentionCorrect(entry[3].toInt(), entry[4].toInt());
        if (version >= 2) {
            looks[id] = {entry[5].toInt(), static_cast<int>(entry[6].toULong()), entry[7].toInt()};
        } else if (version == 1) {
            looks[id] = {entry[5].toInt(), kSceneNoBlur, 0};
        }
    }
}

void AdvSystemSave::reenterCharacters(int base, const std::map<int, CharacterLook>& looks) {
    if (!context_.system.characterManager()) return;
    const int slots = context_.system.characterManager()->maxEnter();
    const int count = context_.system.characterManager()->getCharacterCount();
    for (int i = 0; i < slots; ++i) {
        int r[kSceneStoreRegisters - 1];
        for (int k = 0; k < kSceneStoreRegisters - 1; ++k)
            r[k] = context_.system.reg(base + kSceneStoreRegisters * i + k);
        if (r[0] <= 0 || r[0] >= count) continue;
        AdvServices::Character* c = context_.system.characterManager()->character(r[0]);
        if (c == nullptr) continue;
        c->enter(r[1], r[2], r[3], kSceneEnterAtOnce, r[6], kSceneEnterIgnored, r[4], r[5], AdvServices::kNoValue,
                 AdvServices::kNoValue, -1);
        const auto look = looks.find(r[0]);
        const int layer = context_.system.characterManager()->getLayer(r[0]);
        FCLayerViewport* viewport = context_.system.mainViewport();
        if (look == looks.end() || viewport == nullptr || !scobjLayerViewport::isLayerIndex(layer)) continue;
        FCLock hold(viewport->getViewportLock());
        FCLayerSurface* surface = viewport->getLayer(layer);
        if (surface == nullptr) continue;
        surface->setAlpha(look->second.level);
        if (look->second.blurFlags != kSceneNoBlur) surface->setBlur(look->second.blurFlags, look->second.blurRadius);
    }
}

void AdvSystemSave::readBodySequences() {
    const FCString& text = context_.system.treg(kSceneBodySequenceText);
    if (text.isEmpty() || !context_.system.characterManager()) return;
    FCString head[2];
    sceneSplit(text.getText(), head, 2, ",", true);
    const int count = head[0].toInt();
    FCString rest(head[1].getText());
    FCString entryText;
    for (int n = 0; n < count && rest.token(entryText, "\f", true) != FCString::kNoToken; ++n) {
        FCString entry[kSceneSequenceFields];
        sceneSplit(entryText.getText(), entry, kSceneSequenceFields, ";", true);
        AdvServices::Character* c = context_.system.characterManager()->character(entry[0].toInt());
        if (c == nullptr) continue;
        const int lines = entry[1].toInt();
        FCString lineText;
        for (int m = 0; m < lines && entry[2].token(lineText, "\n", true) != FCString::kNoToken; ++m) {
            FCString line[kSceneSequenceFields];
            sceneSplit(lineText.getText(), line, kSceneSequenceFields, ",", true);
            const int slot = line[0].toInt();
            const int mode = line[1].toInt();
            c->setBodySeq(slot, line[2].getText(), static_cast<pf::ULONG>(mode));
            c->setBodySeqBackup(slot, line[2].getText(), mode);
        }
    }
}

// ---- Read flags ----

void AdvSystemSave::saveReadFlag(int base, FCBit& bits, int index, bool flush) {
    const auto words = static_cast<int>(bits.getLength() / 4);
    const pf::BYTE* data = bits.getData();
    if (data == nullptr) return;
    const auto word = [&](int i) {
        return static_cast<int>(loadU32(data + 4 * static_cast<std::size_t>(i)));
    };
    if (index >= 0 && index / 32 < words) {
        context_.system.sreg(base + index / 32, word(index / 32));
    } else {
        for (int i = 0; i < words; ++i) context_.system.sreg(base + i, word(i));
    }
    // The system data written once for all the words.
    if (flush) {
        context_.system.flushSysreg();
    } else {
        context_.scenario.flushSysreg();
    }
}

void AdvSystemSave::loadReadFlag(int base, FCBit& bits) {
    const auto words = static_cast<int>(bits.getLength() / 4);
    if (bits.getData() == nullptr) return;
    for (int i = 0; i < words; ++i) {
        const auto value = static_cast<std::uint32_t>(context_.system.sreg(base + i));
        pf::BYTE bytes[4];
        storeU32(bytes, value);
        for (int k = 0; k < 4; ++k) {
            for (int b = 0; b < 8; ++b) {
                const auto bit = static_cast<pf::DWORD>((4 * i + k) * 8 + b);
                if ((bytes[k] & (0x80 >> b)) != 0) {
                    bits.setFast(bit);
                } else {
                    bits.resetFast(bit);
                }
            }
        }
    }
}
