/*
 * Turns text and parameters into changes of the game's state: settings files run line by line, MD5
 * checks of files, keyboard bindings, jump history, the console, connection flags and a lap timer.
 * A caller asks row() for the handler of an action id and then calls it with the system and its
 * parameters. The settings reader splits a file into lines, and the first letter of a line's key
 * decides whether it sets a flag or register, marks something as seen, applies a preset or runs
 * another action. What must outlast one action is kept in PelorinSystem, so these functions hold
 * no state of their own.
 */
#include "actions/SettingsFileActions.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <cstring>
#include <string>
#include <vector>

#include "adv/save/JumpHistory.h"
#include "adv/state/LocalHolder.h"
#include "adv/state/PelorinResManager.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCPathName.h"
#include "foundation/FCResource.h"
#include "foundation/UxMD5.h"
#include "host/scobjLayerViewport.h"
#include "platform/kernel/Clock.h"
#include "platform/system/Debug.h"
#include "system/PelorinAction.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinShortcutParam.h"
#include "system/PelorinSystem.h"
#include "viewport/Easing.h"
#include "viewport/FCLayerViewport.h"
#include "widgets/UxMessageDialog.h"

namespace {

constexpr int kFileNothing = PelorinSystem::kActionNothing;
// 250's results: p1 bit 7 chooses the branch answer; its confirmation
// dialog's button; the configuration screen queued by action 051.
constexpr int kFileBranch = PelorinSystem::kActionBranch;
// 250 answers this when bit 7 of p1 is clear, and also whenever the player does not confirm the
// dialog, whatever bit 7 says.
constexpr int kFileStays = PelorinSystem::kActionNothing2;
constexpr int kFileBranchBit = 0x80;
constexpr int kFileConfigBit = 0x1;
constexpr int kFileConfirmButton = 10;
constexpr int kFileQueueAction = 51;
constexpr int kFileConfigScreen = 104;
// The presets and their full scale when it is not the extra field.
constexpr int kPresetMessageWait = 304;
constexpr int kPresetAutoWait = 313;
constexpr int kPresetMusic = 315;
constexpr int kPresetAmbient = 316;
constexpr int kPresetEffects = 317;
constexpr int kPresetVoices = 318;
constexpr int kPresetAmbientVoices = 336;
constexpr int kPresetFullVolume = UxAdvSystem::kMaxVolume;
// The effect masks of preset 317: the system sound effects when the extra
// field is 1, else the loop effect's.
constexpr int kPresetSystemEffects = UxAdvSystem::kSystemEffectKind;
constexpr int kPresetLoopEffects = UxAdvSystem::kPlainEffectKind;
// 266: p1 bit 0 counts matches instead of storing 1 or 0.
constexpr int kDigestCounts = 0x1;
// 282's console kinds; 283's switch.
constexpr int kConsoleOpenIfEnabled = 1;
constexpr int kConsoleOpenAlways = 11;
// 356: the connection flags (server, talk server, update server) and the
// question.
constexpr int kConnectFlags[] = {16, 17, 18};
constexpr char kConnectCaption[] = "Vantrel System Manager";
constexpr char kConnectQuestion[] =
    "\x82\xb1\x82\xcc\x83" "A\x83v\x83\x8a\x83P\x81[\x83V\x83\x87\x83\x93\x82\xcd\x81" "A\x82\xa2\x82"
    "\xad\x82\xc2\x82\xa9\x82\xcc\x8b@\x94\x5c\x82\xcc\x82\xbd\x82\xdf\x82\xc9\x83T\x81[\x83o\x81[\x82"
    "\xc9\x90\xda\x91\xb1\x82\xb5\x82\xdc\x82\xb7\x81" "B\x82\xb1\x82\xcc\x8b@\x94\x5c\x82\xf0\x96\xb3"
    "\x8c\xf8\x82\xc9\x82\xb7\x82\xe9\x82\xc6\x81" "A\x83Q\x81[\x83\x80\x92\x86\x82\xa2\x82\xad\x82\xc2"
    "\x82\xa9\x82\xcc\x8b@\x94\x5c\x82\xaa\x97\x98\x97p\x8fo\x97\x88\x82\xc8\x82\xad\x82\xc8\x82\xe8\x82"
    "\xdc\x82\xb7\x81" "B\n\x91\x97\x90M\x82\xb3\x82\xea\x82\xe9\x83" "f\x81[\x83^\x82\xcc\x92\x86\x82"
    "\xc9\x8c\xc2\x90l\x82\xf0\x93\xc1\x92\xe8\x82\xb7\x82\xe9\x8f\xee\x95\xf1\x82\xcd\x8a\xdc\x82\xdc"
    "\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81" "B\n\x83T\x81[\x83o\x81[\x90\xda\x91\xb1\x82"
    "\xf0\x8b\x96\x89\xc2\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81H";
constexpr int kServerAddresses = 8;
// The value of IDYES, which a Windows yes/no box returns for its Yes button.
constexpr int kAnswerYes = 6;

// 269: the user's definitions in the user-data folder, the chooser's
// filter and titles, the reset question and its title; 255 defines one
// binding.
constexpr char kShortcutUserFile[] = "shortcut.user.zpw";
constexpr char kShortcutFilter[] = "ZPW,*.zpw,all files,*.*";
constexpr char kShortcutImportTitle[] = "Import shortcut key definitions";
constexpr char kShortcutExportTitle[] = "Export shortcut key definitions";
constexpr char kShortcutResetQuestion[] =
    "\x83L\x81[\x83{\x81[\x83h\x83V\x83\x87\x81[\x83g\x83J\x83" "b\x83g\x82\xcc\x92\xe8\x8b`\x82\xf0\x81" ""
    "A\x83Q\x81[\x83\x80\x82\xcc\x8f\x89\x8a\xfa\x8f\xf3\x91\xd4\x82\xc9\x96\xdf\x82\xb5\x82\xdc\x82\xb7"
    "\x81" "B\n\x81y0xC00000\x81z\x95\xcf\x8dX\x82\xb5\x82\xbd\x92\xe8\x8b`\x82\xcd\x82\xb7\x82\xd7\x82"
    "\xc4\x8e\xb8\x82\xed\x82\xea\x82\xdc\x82\xb7\x81y-1\x81z\x81" "B\n\x8c\xbb\x8d\xdd\x82\xcc\x8f\xf3"
    "\x91\xd4\x82\xf0\x95\xdb\x91\xb6\x82\xb5\x82\xc4\x82\xa8\x82\xab\x82\xbd\x82\xa2\x8f\xea\x8d\x87"
    "\x82\xcd\x81" "A\x81y0xC00000\x81z\x8aO\x95\x94\x8fo\x97\xcd\x81y-1\x81z\x82\xf0\x97\x98\x97p\x82"
    "\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81" "B\n\x95\xdb\x91\xb6\x82\xb5\x82\xbd\x83t\x83@"
    "\x83" "C\x83\x8b\x82\xf0\x81y0xC00000\x81z\x8aO\x95\x94\x93\xfc\x97\xcd\x81y-1\x81z\x82\xc5\x93\xc7"
    "\x82\xdd\x8d\x9e\x82\xdf\x82\xce\x92\xe8\x8b`\x82\xf0\x95\x9c\x8b" "A\x82\xb3\x82\xb9\x82\xe9\x82"
    "\xb1\x82\xc6\x82\xaa\x8fo\x97\x88\x82\xdc\x82\xb7\x81" "B\n\n\x8e\xc0\x8ds\x82\xb5\x82\xdc\x82\xb7"
    "\x82\xa9\x81H";
constexpr char kShortcutResetTitle[] = "\x83V\x83\x87\x81[\x83g\x83J\x83" "b\x83g\x82\xcc\x8f\x89\x8a\xfa\x89\xbb";
// The player's file that cannot be read: its report (the path before it)
// and the name it is kept under, the file's with this added.
constexpr pf::UINT kShortcutUnreadableId = 2380;
// "は\nキー設定として読み込めません。ゲームのキー設定を使います。"
constexpr char kShortcutUnreadable[] =
    "\x82\xCD\n\x83L\x81[\x90\xDD\x92\xE8\x82\xC6\x82\xB5\x82\xC4\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82\xDC\x82\xB9"
    "\x82\xF1\x81" "B\x83Q\x81[\x83\x80\x82\xCC\x83L\x81[\x90\xDD\x92\xE8\x82\xF0\x8Eg\x82\xA2\x82\xDC\x82\xB7\x81" "B";
constexpr pf::UINT kShortcutKeptAsId = 2381;
// "\nこのファイルは次の名前で残しました："
constexpr char kShortcutKeptAs[] =
    "\n\x82\xB1\x82\xCC\x83t\x83@\x83" "C\x83\x8B\x82\xCD\x8E\x9F\x82\xCC\x96\xBC\x91O\x82\xC5\x8E" "c\x82\xB5\x82\xDC"
    "\x82\xB5\x82\xBD\x81" "F";
constexpr char kShortcutBadSuffix[] = ".bad";
// The values p0 may take in action269. The two negative ones write the bindings to a file; the
// others load, reset or define them.
constexpr int kShortcutLoadUserOrDefault = 0;
constexpr int kShortcutLoad = 1;
constexpr int kShortcutImport = 2;
constexpr int kShortcutReset = 3;
constexpr int kShortcutDefine = 255;
constexpr int kShortcutExport = -2;
constexpr int kShortcutSave = -1;
// 295's operations: the database loaded, the history cleared, the
// registers chosen, the registers filled; the database's answers.
constexpr int kHistoryLoad = 0;
constexpr int kHistoryClear = 1;
constexpr int kHistoryRegisters = 2;
constexpr int kHistoryRestore = 3;
// These two are answers of loadHistoryDB, not values of p0, which is why they may be negative
// beside the operations above.
constexpr int kHistoryBadFile = -2;
constexpr int kHistoryNoFile = -1;
// Passed to setJumpHistoryRegisters where a kind of value list would stand, to choose the flag
// list. It shares its number with kHistoryNoFile but the two never meet in one comparison.
constexpr int kHistoryFlagList = -1;
constexpr std::size_t kHistoryMostRegisters = JumpHistoryRegisters::kFlagCount;
constexpr char kHistoryCaption[] = "DB ERROR";
constexpr char kHistoryBadText[] =
    "\x83t\x83@\x83" "C\x83\x8b\x82\xaa\x89\xf3\x82\xea\x82\xc4\x82\xa2\x82\xe9\x82\xa9\x81" "A\x83t\x83"
    "H\x81[\x83}\x83" "b\x83g\x82\xaa\x88\xd9\x82\xc8\x82\xe8\x82\xdc\x82\xb7\x81" "B\n\x81y0xC00000\x81"
    "z%1\x81y-1\x81z";
constexpr char kHistoryMissingText[] =
    "\x8ew\x92\xe8\x82\xb3\x82\xea\x82\xbd\x83t\x83@\x83" "C\x83\x8b\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82"
    "\xe8\x82\xdc\x82\xb9\x82\xf1\x81" "B\n\x81y0xC00000\x81z%1\x81y-1\x81z";

// Blank text must return early: first would be npos, and substr throws when its start lies past
// the end. Carriage returns count as blanks, which is what lets files with CR LF line ends be
// split at the LF alone.
std::string fileTrim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Keys, values and lists in this code all get their numbers here, so they share the number forms
// that FCString::toInt reads.
int fileNumber(const std::string& text) { return FCString(text.c_str()).toInt(); }

// The text split at "," into trimmed fields; the field `rest` (when given)
// takes the remainder.
std::vector<std::string> fileFields(const std::string& text, std::size_t rest) {
    // At most `rest` commas split the text, so later commas stay in the last field: "1,2,3,4,a, b"
    // with rest 4 ends in "a, b". The result is never empty, since even empty text yields one
    // empty field.
    std::vector<std::string> fields;
    std::size_t from = 0;
    while (fields.size() < rest) {
        const std::size_t comma = text.find(',', from);
        if (comma == std::string::npos) break;
        fields.push_back(fileTrim(text.substr(from, comma - from)));
        from = comma + 1;
    }
    fields.push_back(fileTrim(text.substr(from)));
    return fields;
}

// A field the line leaves out reads as empty text, so short lines such as "1,50" need no check of
// their own before a third field is asked for.
std::string fileField(const std::vector<std::string>& fields, std::size_t n) {
    return n < fields.size() ? fields[n] : std::string();
}

// Mode 1 a percent, mode 2 an inverted percent of the full scale, else
// the value unchanged.
int presetValue(int mode, int value, int full) {
    // Only modes 1 and 2 use `full`; any other mode, including one that was left out, passes the
    // number through with no limit applied here.
    if (mode == 1 || mode == 2) return applyPercent(value, full, mode == 2);
    return value;
}

// Hands a preset on to the system action of the same id. The caller's flags, out value, view and
// holder go along, so the action works on the same target as the action that read the file; p1 and
// p2 are always 0.
void runPresetAction(PelorinSystem& s, const PelorinActionParams& caller, int id, int p0, int p3, const char* s0) {
    s.action(id, static_cast<pf::ULONG>(caller.flags), p0, 0, 0, p3, s0, caller.out, caller.view, caller.holder);
}

// The value reads "mode,value,extra". For preset 304, "1,50,2000" asks for 50 percent of 2000,
// while "0,50" sets 50 as it stands. The volume presets take kPresetFullVolume as their full scale
// instead, which leaves the extra field free for other uses.
void applyPreset(PelorinSystem& s, int number, const std::string& value, const PelorinActionParams& caller) {
    const std::vector<std::string> f = fileFields(value, 2);
    const int mode = fileNumber(fileField(f, 0));
    const std::string extra = fileField(f, 2);
    const int raw = fileNumber(fileField(f, 1));
    int left = kPresetFullVolume;
    int right = kPresetFullVolume;
    switch (number) {
    case kPresetMessageWait:
        runPresetAction(s, caller, number, presetValue(mode, raw, fileNumber(extra)), 0, "");
        break;
    case kPresetAutoWait: s.setAutoMessageWait(-1, presetValue(mode, raw, fileNumber(extra)), false); break;
    case kPresetMusic:
        s.set_music_volume(presetValue(mode, raw, kPresetFullVolume), -1);
        // The music that is playing has its own left and right volumes read and set again, after
        // the new setting is in place. Nothing is sent when no music plays or its volumes cannot
        // be read, so the starting values of left and right are never used by mistake.
        if (s.isPlayMusic() && s.getMusicVolume(left, right)) s.volumeMusic(left, right, 0, false);
        break;
    case kPresetAmbient: {
        s.set_env_volume(presetValue(mode, raw, kPresetFullVolume), -1);
        if (!s.isPlayEnv()) break;
        UxAdvSystem::SoundInfo info;
        // The left and right volumes of the ambient sound come from a copy of the sound state,
        // taken after the new setting is stored, and are then applied again as for the music.
        s.copySoundInfo(info);
        const auto& env = info.entry(UxAdvSystem::SoundInfo::kEnv);
        s.volumeEnv(env.left, env.right, 0, false);
        break;
    }
    case kPresetEffects: {
        const int mask = fileNumber(extra) == 1 ? kPresetSystemEffects : kPresetLoopEffects;
        s.set_effect_volume(presetValue(mode, raw, kPresetFullVolume), -1, mask);
        // Only the loop effect is refreshed while it plays. When the extra field is 1 the system
        // effects' setting is stored and nothing more is done.
        if (mask == kPresetLoopEffects && s.isPlayLoop() && s.getLoopVolume(left, right, mask))
            s.volumeLoopEffect(left, right, 0, false, mask);
        break;
    }
    case kPresetVoices:
        // The extra field goes to the action twice, as the number p3 and as the text s0; preset
        // 336 below hands over the number only.
        runPresetAction(s, caller, number, presetValue(mode, raw, kPresetFullVolume), fileNumber(extra), extra.c_str());
        break;
    case kPresetAmbientVoices:
        runPresetAction(s, caller, number, presetValue(mode, raw, kPresetFullVolume), fileNumber(extra), "");
        break;
    default: break;
    }
}

// The index after the key's letters: digits (with "0x"/"0b") only; false
// when no number follows.
bool keyIndex(const std::string& key, std::size_t at, int& index) {
    // The first character must be a digit, so "F", "F-1" and "F 12" are refused and "F12" gives
    // 12. The length is tested before the character is read. The cast is needed because isdigit is
    // undefined for negative char values, which Japanese text can hold. On false, index keeps its
    // old value.
    if (at >= key.size() || !std::isdigit(static_cast<unsigned char>(key[at]))) return false;
    index = fileNumber(key.substr(at));
    return true;
}

// applyLine lets only G, M, S and V through, so the default case stands for V, the messages. M
// means sounds here, although it is also the first letter of every mark key.
void applyMark(PelorinSystem& s, char kind, int index, bool on) {
    PelorinResManager& marks = s.resourceManager();
    switch (kind) {
    case 'G': on ? marks.experienceCg(index) : marks.clearCg(index); break;
    case 'M': on ? marks.experienceSound(index) : marks.clearSound(index); break;
    case 'S': on ? marks.experienceScene(index) : marks.clearScene(index); break;
    default: on ? marks.experienceMessage(index) : marks.clearMessage(index); break;
    }
}

// An action line "p0,p1,p2,p3,s0" run as an action from data: the actions
// that reach outside the game run nothing from a file.
void runLineAction(PelorinSystem& s, int id, const std::string& value, const PelorinActionParams& caller) {
    // Four commas at most are split off, so the text s0 may itself contain commas. Numbers that
    // are left out are read from empty text.
    const std::vector<std::string> f = fileFields(value, 4);
    std::string text = fileField(f, 4);
    // The word NULL, in capitals only, stands for an empty text.
    if (text == "NULL") text.clear();
    PelorinActionParams p;
    p.flags = caller.flags;
    p.p0 = fileNumber(fileField(f, 0));
    p.p1 = fileNumber(fileField(f, 1));
    p.p2 = fileNumber(fileField(f, 2));
    p.p3 = fileNumber(fileField(f, 3));
    // s0 points into the local string, which therefore has to stay alive and unchanged until
    // actionFrom returns.
    p.s0 = text.c_str();
    p.out = caller.out;
    p.view = caller.view;
    p.holder = caller.holder;
    // The origin tells the system that a file asked for this action, not a script; the limits on
    // such actions hang on it, so this call must not be replaced by a plain action().
    s.actionFrom(PelorinSystem::ActionOrigin::SettingsFile, id, &p);
}

// The owner window for the dialogs below; null when there is no view, or the view has no viewport.
pf::HWND viewportWindow(PelorinSystem& s) {
    FCLayerViewport* viewport = s.view() != nullptr ? s.view()->getViewport() : nullptr;
    return viewport != nullptr ? viewport->getDisplayHwnd() : nullptr;
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// Runs one line of the form "key=value". Blank lines, lines starting with ";", lines without "="
// and unknown keys are passed over without a message, so one bad line does not stop the rest of
// the file. A ";" further along is part of the value.
void SettingsFileActions::applyLine(PelorinSystem& s, const std::string& raw, const PelorinActionParams& caller) {
    const std::string line = fileTrim(raw);
    if (line.empty() || line[0] == ';') return;
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) return;
    const std::string key = fileTrim(line.substr(0, equals));
    std::string value = line.substr(equals + 1);
    // What follows a tab is dropped, so "F12=1", a tab and a note sets flag 12. The cut comes
    // before the trim: a tab directly after "=" leaves the value empty.
    value = fileTrim(value.substr(0, value.find('\t')));
    if (key.empty()) return;
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(key[0])));
    int index = 0;
    // Read once for the simple keys F, R, S, L and M. The A and @ keys ignore it and split the
    // value into fields themselves.
    const int number = fileNumber(value);
    switch (kind) {
    case 'A':
        if (keyIndex(key, 1, index)) runLineAction(s, index, value, caller);
        break;
    case 'F':
        if (keyIndex(key, 1, index)) s.setLocalFlag(index, number != 0, true);
        break;
    case 'R':
        // Registers are written through the caller's holder, so the holder given to action250
        // decides where an R line lands.
        if (keyIndex(key, 1, index)) s.setRegEx(index, number, caller.holder);
        break;
    case 'S':
        if (keyIndex(key, 1, index)) s.sreg(index, number);
        break;
    case 'L':
        if (keyIndex(key, 1, index)) s.loc_sreg(index, number);
        break;
    case 'M': {
        // Mark keys have two letters in either case and then the index: "MG5=1" marks CG 5 and
        // "MG5=0" clears it. A lone "M" gives 0 here, which matches none of the letters and is
        // ignored.
        const char mark = key.size() > 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(key[1]))) : 0;
        if ((mark == 'M' || mark == 'S' || mark == 'G' || mark == 'V') && keyIndex(key, 2, index))
            applyMark(s, mark, index, number != 0);
        break;
    }
    case '@':
        if (keyIndex(key, 1, index)) applyPreset(s, index, value, caller);
        break;
    default: break;
    }
}

// Applies the settings file named by s0, when p0 is 0. The answer is fixed before anything is
// read, so a missing file gives the same result as a file that was applied; only a refused
// confirmation changes it.
int SettingsFileActions::action250(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr) return kFileNothing;
    const PelorinActionParams& p = *params;
    const int result = (p.p1 & kFileBranchBit) != 0 ? kFileBranch : kFileStays;
    if (p.p0 != 0) return result;
    FCString file;
    // scriptReadFile turns the script's name into the path in `file`; from here on only that path
    // is used.
    if (p.s0 == nullptr || !s.scriptReadFile(p.s0, file) || !FCFileUty::isFile(file.getText())) return result;
    // A positive p2 is the dialog to show first. It comes after the file check, so the player is
    // not asked about a file that is not there, and before the first line is applied, so a refusal
    // changes nothing.
    if (p.p2 > 0 &&
        s.dialog(p.p2, PelorinSystem::kParamNotGiven, PelorinSystem::kParamNotGiven, 0) != kFileConfirmButton)
        return kFileStays;
    FCString text;
    text.loadText(file.getText());
    const std::string whole = text.getText();
    std::size_t from = 0;
    // The bound includes the end itself, because a text ending in a newline leaves one last empty
    // line starting there; applyLine ignores it, and the missing newline then ends the loop.
    while (from <= whole.size()) {
        const std::size_t end = whole.find('\n', from);
        applyLine(s, whole.substr(from, end == std::string::npos ? std::string::npos : end - from), p);
        if (end == std::string::npos) break;
        from = end + 1;
    }
    // Comes after the last line, so that the action for the configuration screen runs with all the
    // file's settings already applied.
    if ((p.p1 & kFileConfigBit) != 0)
        s.action(kFileQueueAction, static_cast<pf::ULONG>(p.flags), kFileConfigScreen, 0, 0, 0, "", p.out, p.view,
                 p.holder);
    return result;
}

int SettingsFileActions::action253(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr) return kFileNothing;
    // The kept text becomes s0 only when p0 is 0 and s0 is not empty. Every other call with
    // parameters resets it to "0", so it is never left empty here.
    const bool given = params->p0 == 0 && params->s0 != nullptr && params->s0[0] != '\0';
    s.actionKept().text = given ? params->s0 : "0";
    return kFileNothing;
}

// Compares a file's MD5 with an expected one. s0 reads "digest,file name", split at the first
// comma so that the name may contain more of them. Without a comma the name is empty.
int SettingsFileActions::action266(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr || params->s0 == nullptr) return kFileNothing;
    const PelorinActionParams& p = *params;
    const std::string text = p.s0;
    const std::size_t comma = text.find(',');
    const std::string expected = fileTrim(text.substr(0, comma));
    const std::string name = comma == std::string::npos ? std::string() : fileTrim(text.substr(comma + 1));
    FCString file;
    bool match = false;
    if (s.scriptReadFile(name.c_str(), file) && FCFileUty::isFile(file.getText())) {
        UxMD5 md5;
        if (md5.digestFile(file.getText(), UxMD5::kFileBlockSize)) {
            // Finished only if digestFile has not done so already, since the hex text is wanted
            // from a completed digest.
            if (!md5.isFinal()) md5.final();
            // Both sides are raised to capitals, so the digest may be written in either case.
            match = upper(md5.getHexText()) == upper(expected);
        }
    }
    // Without bit 0 the register always gets an answer, and a file that cannot be read counts as
    // no match and stores 0. With bit 0 it goes up by one for a match and is otherwise left alone:
    // three checks with two matches take it from 0 to 2. A script that counts has to clear the
    // register first.
    if ((p.p1 & kDigestCounts) == 0)
        s.setRegEx(p.p0, match ? 1 : 0, p.holder);
    else if (match)
        s.setRegEx(p.p0, s.getRegEx(p.p0, p.holder) + 1, p.holder);
    return kFileNothing;
}

namespace {

// The chosen file's name within the folder, when it lies there; false for
// a file anywhere else.
bool insideFolder(const FCString& folder, const FCString& file, FCString& relative) {
    std::string root = folder.getText();
    if (root.empty()) return false;
    // The closing backslash keeps a folder from matching a longer name that starts the same way,
    // as "Game" would match "Game2".
    if (root.back() != '\\') root += '\\';
    const std::string chosen = file.getText();
    // The length test comes first because std::equal reads as many characters of the chosen path
    // as the root has. It also turns away the folder itself, which would leave an empty name.
    // Letter case is ignored, as Windows does in file names.
    if (chosen.size() <= root.size() || !std::equal(root.begin(), root.end(), chosen.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
        return false;
    relative = chosen.substr(root.size()).c_str();
    return true;
}

FCString userFolder(PelorinSystem& s) {
    FCString folder;
    s.getFolder(UxAdvSystem::kFolderUserData, folder, -1, -1);
    return folder;
}

// A file chosen by the player as a name the shortcut file reads: relative
// to the user-data folder, else to the game folder; empty when it lies in
// neither.
FCString chosenShortcutFile(PelorinSystem& s, const char* title) {
    const FCString folder = userFolder(s);
    FCString chosen;
    FCString relative;
    if (!s.chooseFile(chosen, viewportWindow(s), folder.getText(), kShortcutFilter, title)) return relative;
    // The user-data folder is tried first, so if it lies inside the game folder the name is still
    // relative to the user data. The second result needs no check: a failed call leaves `relative`
    // empty, which is the answer for neither folder.
    if (!insideFolder(folder, chosen, relative)) insideFolder(s.getGameFolder(), chosen, relative);
    return relative;
}

bool givenText(const char* text) { return text != nullptr && text[0] != '\0'; }

// The player's bindings file in the user-data folder.
FCString userShortcutFile(PelorinSystem& s) {
    // The full path, for tests on the file itself. loadShortcut and saveShortcut are given the
    // bare name kShortcutUserFile instead.
    FCString user = userFolder(s);
    user.append("\\");
    user.append(kShortcutUserFile);
    return user;
}

// The player's bindings file at `path` cannot be read: said once in the
// debug output, and the file set aside under its name with ".bad" added
// (an older one of that name replaced), so that the bindings written at the
// exit do not take its place. When it cannot be moved it stays, and the
// exit leaves it alone.
void setAsideShortcutFile(const FCString& path) {
    FCString text = FCPathName::shownPath(path.getText());
    text.append(FCResource::loadString(kShortcutUnreadableId, kShortcutUnreadable).getText());
    FCString kept(path.getText());
    kept.append(kShortcutBadSuffix);
    if (FCFileUty::move(path.getText(), kept.getText(), true)) {
        text.append(FCResource::loadString(kShortcutKeptAsId, kShortcutKeptAs).getText());
        text.append(FCPathName::shownPath(kept.getText()).getText());
    }
    text.append("\n");
    pf::OutputDebugStringA(text.getText());
}

}  // namespace

// Loads, imports, resets, defines, exports or saves the key bindings, as p0 says. It answers
// kFileNothing in every case, so a script cannot learn from the result whether a file was read or
// the player said no.
int SettingsFileActions::action269(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr) return kFileNothing;
    const PelorinActionParams& p = *params;
    switch (p.p0) {
    case kShortcutLoadUserOrDefault: {
        const FCString user = userShortcutFile(s);
        // A player without a file of their own is the normal first case: nothing is reported and
        // the bindings named by s0 are loaded.
        if (FCFileUty::isFile(user.getText())) {
            if (s.loadShortcut(kShortcutUserFile)) break;
            // Not a file of bindings: the game's own take their place.
            setAsideShortcutFile(user);
        }
        // Reached when the player's file is missing or could not be read. A file that was read
        // leaves the switch above, so the game's bindings do not replace the player's.
        if (givenText(p.s0)) s.loadShortcut(p.s0);
        break;
    }
    case kShortcutLoad:
        if (givenText(p.s0)) s.loadShortcut(p.s0);
        break;
    case kShortcutImport: {
        const FCString file = chosenShortcutFile(s, kShortcutImportTitle);
        // An empty name means the player cancelled or chose a file outside both folders; the
        // present bindings then stay.
        if (!file.isEmpty()) s.loadShortcut(file.getText());
        break;
    }
    case kShortcutReset:
        // The file name is tested before the question, so the player is asked only when there is
        // something to load.
        if (givenText(p.s0) &&
            UxMessageDialog::yesNoBox(viewportWindow(s), kShortcutResetQuestion, kShortcutResetTitle, true) ==
                kAnswerYes)
            s.loadShortcut(p.s0);
        break;
    case kShortcutDefine: {
        const std::string text = p.s0 != nullptr ? p.s0 : "";
        // The text is "id.parameters", split at the first dot only: "51.104.0" gives id 51 and the
        // parameters "104.0", which setFromString splits at the dots that remain. Without a dot
        // the action gets no parameters.
        const std::size_t dot = text.find('.');
        PelorinAction action;
        // The temporary string behind c_str() lives until the end of this whole statement. Moving
        // the pointer into a variable of its own would leave it dangling.
        action.setFromString(fileNumber(text.substr(0, dot)),
                             dot == std::string::npos ? "" : text.substr(dot + 1).c_str(), ".");
        PelorinShortcutParam binding;
        binding.create(p.p1, static_cast<std::uint32_t>(p.p2), action);
        s.setDefineKeyAction(binding);
        break;
    }
    case kShortcutExport: {
        // Written only under the user-data folder.
        const FCString folder = userFolder(s);
        FCString chosen;
        FCString relative;
        // Cancelling, or choosing a place outside the user-data folder, writes nothing and shows
        // no message.
        if (s.chooseFile(chosen, viewportWindow(s), folder.getText(), kShortcutFilter, kShortcutExportTitle) &&
            insideFolder(folder, chosen, relative))
            s.saveShortcut(relative.getText());
        break;
    }
    case kShortcutSave:
        // A file of the player's that could not be read (nor set aside) is
        // never replaced by the bindings the game holds.
        if (!FCFileUty::isFile(userShortcutFile(s).getText()) || s.isReadableShortcutFile(kShortcutUserFile))
            s.saveShortcut(kShortcutUserFile);
        break;
    default: break;
    }
    return kFileNothing;
}

int SettingsFileActions::action295(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr) return kFileNothing;
    const PelorinActionParams& p = *params;
    switch (p.p0) {
    case kHistoryLoad: {
        // A database that is already valid is kept, so scripts may repeat this call; a second load
        // with another name has no effect.
        if (s.isValidJumpHistoryDB() || !givenText(p.s0)) break;
        FCString file;
        // When the name cannot be resolved it is used as given, so that loadHistoryDB is still
        // called and its answer can lead to the message for a missing file.
        if (!s.scriptReadFile(p.s0, file)) file = p.s0;
        FCString name(file.getText());
        const int answer = s.loadHistoryDB(file, static_cast<std::uint32_t>(p.p1));
        // Only the two known failures show a message, with the path put in for %1. An answer of 0
        // or 1 switches the history on; any other answer leaves the switch as it was.
        if (answer == kHistoryBadFile || answer == kHistoryNoFile) {
            FCString text(answer == kHistoryBadFile ? kHistoryBadText : kHistoryMissingText);
            text.replace("%1", name.getText());
            UxMessageDialog::messageBox(viewportWindow(s), text.getText(), kHistoryCaption, true);
        } else if (answer == 0 || answer == 1) {
            s.setJumpHistory(true);
        }
        break;
    }
    case kHistoryClear: s.clearJumpHistory(); break;
    case kHistoryRegisters: {
        // s0 lists registers separated by dots, with ranges: "10-12.20" gives 10, 11, 12 and 20.
        // The set drops repeats and puts the numbers in rising order, whatever order the text has.
        std::set<int> registers;
        const std::string text = p.s0 != nullptr ? p.s0 : "";
        std::size_t from = 0;
        while (from <= text.size()) {
            const std::size_t dot = text.find('.', from);
            const std::string field = fileTrim(text.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
            // The search starts at the second character, so a leading minus is read as a sign and
            // not as a range.
            const std::size_t dash = field.find('-', 1);
            if (!field.empty()) {
                const int first = fileNumber(field.substr(0, dash));
                // A range written backwards, such as "13-10", adds nothing, because the loop below
                // ends at once.
                const int last = dash == std::string::npos ? first : fileNumber(field.substr(dash + 1));
                // A range is cut to what the longer list holds.
                for (int n = first; n <= last && registers.size() < kHistoryMostRegisters; ++n) registers.insert(n);
            }
            if (dot == std::string::npos) break;
            from = dot + 1;
        }
        // With p1 at 0 the registers become the flag list, and p2 is ignored; otherwise p2 names
        // the kind of value list. An empty s0 passes an empty set.
        setJumpHistoryRegisters(p.p1 == 0 ? kHistoryFlagList : p.p2, registers);
        break;
    }
    case kHistoryRestore: {
        if (p.holder == nullptr) break;
        // Copies the flags and values of the jump target into the registers chosen earlier by
        // operation 2, so that call has to come first for anything to be written.
        const JumpHistoryRegisters lists = getJumpHistoryRegisters();
        const HistoryItem& item = s.getJumpTarget();
        // The first register number that is not above 0 ends the list, so register 0 cannot be a
        // target. The index is tested before the array is read, which matters when the list is
        // full.
        for (int i = 0; i < JumpHistoryRegisters::kFlagCount && lists.flags[static_cast<std::size_t>(i)] > 0; ++i)
            p.holder->setReg(lists.flags[static_cast<std::size_t>(i)], item.getFlag(i) ? 1 : 0);
        // How many values there are depends on the kind stored with the list, and the same kind is
        // handed to getValue so that both agree.
        const int values = HistoryItem::valueCount(lists.kind);
        for (int i = 0; i < values && lists.values[static_cast<std::size_t>(i)] > 0; ++i)
            p.holder->setReg(lists.values[static_cast<std::size_t>(i)], item.getValue(i, lists.kind));
        // Called once, after all the flags and values have been set.
        p.holder->flushReg();
        break;
    }
    default: break;
    }
    return kFileNothing;
}

int SettingsFileActions::action282(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr) return kFileNothing;
    int kind = params->p0;
    // -1 toggles: an open console becomes kind 0 and is closed, a closed one becomes kind 1 and so
    // still needs the switch to be on.
    if (kind == -1) kind = s.isOpenConsole() ? 0 : kConsoleOpenIfEnabled;
    // The console opens only where its switch allows it (openConsole asks
    // the switch itself).
    if (kind == 0)
        s.closeConsole();
    else if (kind == kConsoleOpenIfEnabled && s.isEnableConsole())
        s.openConsole(0);
    else if (kind == kConsoleOpenAlways)
        s.openConsole(1);
    return kFileNothing;
}

// Sets the switch that action282 asks before it opens the console: 0 off, 1 on, -1 the opposite of
// now. Other values leave it alone.
int SettingsFileActions::action283(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr) return kFileNothing;
    switch (params->p0) {
    case -1: s.setEnableConsole(!s.isEnableConsole()); break;
    case 0: s.setEnableConsole(false); break;
    case 1: s.setEnableConsole(true); break;
    default: break;
    }
    return kFileNothing;
}

// p0 0 registers the server client named by s0, with a null s0 passed as empty text; p0 1 asks the
// player about connecting and stores the answer.
int SettingsFileActions::action356(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr) return kFileNothing;
    const PelorinActionParams& p = *params;
    if (p.p0 == 0) {
        s.registerServerClient(p.s0 != nullptr ? p.s0 : "");
    } else if (p.p0 == 1) {
        // The built-in question is used when s0 is null, empty, "*" or reads as the number -1; any
        // other text is shown in its place.
        const bool ownText = p.s0 != nullptr && p.s0[0] != '\0' && std::strcmp(p.s0, "*") != 0 &&
                             FCString(p.s0).toInt() != -1;
        const bool yes = UxMessageDialog::yesNoBox(viewportWindow(s), ownText ? p.s0 : kConnectQuestion,
                                                   kConnectCaption, true) == kAnswerYes;
        // One answer covers all three flags. Any answer but Yes clears them, including those that
        // an earlier Yes had set.
        for (int flag : kConnectFlags) s.setSystemFlag(flag, yes);
    }
    return kFileNothing;
}

int SettingsFileActions::action357(PelorinSystem& s, PelorinActionParams* params) {
    // The index must lie in 0 to 7; anything else is dropped before it reaches the system. A null
    // s0 sets an empty address.
    if (params == nullptr || params->p0 < 0 || params->p0 >= kServerAddresses) return kFileNothing;
    s.setServerAddress(params->p0, params->s0 != nullptr ? params->s0 : "");
    return kFileNothing;
}

int SettingsFileActions::action380(PelorinSystem& s, PelorinActionParams* params) {
    if (params == nullptr) return kFileNothing;
    // The two times live in the system, because the start and each lap are separate actions.
    PelorinSystem::ActionKept& kept = s.actionKept();
    const pf::DWORD now = pf::timeGetTime();
    if (params->p0 == 0) {
        kept.start = now;
        kept.lap = now;
    } else if (params->p0 == 1) {
        // The lap runs from the previous report, the total from the start. Started at 1000 and
        // reported at 1500 and 1800, the second line shows lap 300 and total 800. Only p0 0 moves
        // the start.
        const std::string line = "id:" + std::to_string(params->p1) + "  lap:" + std::to_string(now - kept.lap) +
                                 "    total:" + std::to_string(now - kept.start) + "\n";
        pf::OutputDebugStringA(line.c_str());
        kept.lap = now;
    }
    return kFileNothing;
}

namespace {

// Ids 241 and 353 are known but have no effect. Giving them this row keeps row() from answering
// null, which would mark them as ids that do not belong here.
int settingsNothing(PelorinSystem&, PelorinActionParams*) { return kFileNothing; }

struct SettingsFileRow {
    int id;
    SystemServices::ActionRow row;
};

// The only link between ids and handlers: a new action needs its line here or row() will not find
// it. The order is free, as the search goes through every line, but with a repeated id the first
// would win.
constexpr SettingsFileRow kSettingsFileRows[] = {
    {241, &settingsNothing},
    {250, &SettingsFileActions::action250},
    {253, &SettingsFileActions::action253},
    {266, &SettingsFileActions::action266},
    {269, &SettingsFileActions::action269},
    {282, &SettingsFileActions::action282},
    {283, &SettingsFileActions::action283},
    {295, &SettingsFileActions::action295},
    {353, &settingsNothing},
    {356, &SettingsFileActions::action356},
    {357, &SettingsFileActions::action357},
    {380, &SettingsFileActions::action380},
};

}  // namespace

// Gives null for an id that is not in the table, so the caller has to test the result before
// calling it.
SystemServices::ActionRow SettingsFileActions::row(int id) {
    for (const SettingsFileRow& entry : kSettingsFileRows)
        if (entry.id == id) return entry.row;
    return nullptr;
}
