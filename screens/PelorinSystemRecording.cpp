// The system object's recording set-up: the recording folder under the
// save data, the free "play_" file names in it, and the two dialogs in
// which the player chooses what to record and where before the recorder is
// started.
#include <cstdio>
#include <string>

#include "foundation/FCFileUty.h"
#include "foundation/FCString.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Dialog.h"
#include "system/PelorinSystem.h"
#include "widgets/FCDialog.h"
#include "widgets/UxMessageDialog.h"

namespace {

// The items of the set-up dialogs.
constexpr int kRecMessageItem = 1001;
// The short dialog uses this item for the name of its final file, the full one for the video
// output.
constexpr int kRecVideoItem = 1091;
constexpr int kRecSoundItem = 1092;
constexpr int kRecFpsItem = 1093;
constexpr int kRecResultItem = 1095;
constexpr int kRecVideoButton = 1103;
constexpr int kRecSoundButton = 1104;
constexpr int kRecResultButton = 1105;
// In both kind lists the selected index is itself the kind handed to the recorder, with 0 for no
// output.
constexpr int kRecVideoKindItem = 1108;
constexpr int kRecAudioKindItem = 1109;
// Asks for the video and sound to be joined into one final file; the result name and the delete
// check depend on it.
constexpr int kRecComposeCheck = 1115;
constexpr int kRecDeleteCheck = 1116;
constexpr int kRecOpenFolderCheck = 1117;

// The defaults each dialog starts from: AVI, 22 kHz stereo, 30 frames a
// second; an empty rate field means 10, and 1 to 30 are taken.
constexpr int kRecDefaultVideo = 1;
constexpr int kRecDefaultAudio = 3;
// A text, since it goes straight into the edit field.
constexpr char kRecDefaultFps[] = "30";
constexpr int kRecEmptyFps = 10;
constexpr int kRecMinFps = 1;
constexpr int kRecMaxFps = 30;
// What the recorder is handed beside the kinds and the rate: no length
// limit and 30 frame buffers.
constexpr pf::DWORD kRecNoLimit = static_cast<pf::DWORD>(-1);
// The same value goes to the recorder from both dialogs; neither offers it to the player.
constexpr int kRecBuffers = 30;
// File flags of the recorder: delete the intermediate files, open the
// folder afterwards, delete the old files first.
constexpr pf::DWORD kRecDeleteIntermediate = 0x1;
constexpr pf::DWORD kRecOpenFolder = 0x2;
// Set by both dialogs whatever is checked.
constexpr pf::DWORD kRecRemoveOld = 0x80;
// Video kinds 2 and 3 write numbered pictures whose names need a "*".
constexpr int kRecVideoAviKind = 1;

// The free names: "play_" + four hexadecimal digits + ".avi", probed in
// steps of 10.
constexpr char kRecNamePrefix[] = "play_";
constexpr char kRecNameSuffix[] = ".avi";
// Keeps the number of file tests low in a full folder: about one test for ten taken names.
constexpr int kRecProbeStep = 10;
constexpr int kRecLastNumber = 0xFFFF;
// The short dialog's intermediate files beside the final one.
constexpr char kRecVideoPart[] = "$$v$$.avi";
// Appended to the whole output name, so the parts lie in the same folder and differ from one
// recording to the next.
constexpr char kRecSoundPart[] = "$$a$$.wav";
// Proposed by the full dialog in the folder of the chosen video file.
constexpr char kRecResultName[] = "result.avi";
constexpr char kRecSoundExtension[] = ".wav";
constexpr char kRecCaption[] = "pelorin manager";

// "0.出力しない"
constexpr char kRecVideoNone[] = "0.\x8Fo\x97\xCD\x82\xB5\x82\xC8\x82\xA2";
// "1.AVI"
constexpr char kRecVideoAvi[] = "1.AVI";
// "2.BMPシーケンス"
constexpr char kRecVideoBmp[] = "2.BMP\x83V\x81[\x83P\x83\x93\x83X";
// "3.PNGシーケンス"
constexpr char kRecVideoPng[] = "3.PNG\x83V\x81[\x83P\x83\x93\x83X";
// "0.出力しない"
constexpr char kRecAudioNone[] = "0.\x8Fo\x97\xCD\x82\xB5\x82\xC8\x82\xA2";
// "AVIファイルを指定して下さい。"
constexpr char kRecAskAvi[] = "AVI\x83t\x83@\x83" "C\x83\x8B\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81" "B";
// "シーケンスファイルは、ファイル名の中に*を記述することが出来ます。出力時*の部分は８桁の連番に置換されます。"
constexpr char kRecAskSequence[] = "\x83V\x81[\x83P\x83\x93\x83X\x83t\x83@\x83" "C\x83\x8B\x82\xCD\x81" "A\x83t\x83@\x83" "C\x83\x8B\x96\xBC\x82\xCC\x92\x86\x82\xC9*\x82\xF0\x8BL\x8Fq\x82\xB7\x82\xE9\x82\xB1\x82\xC6\x82\xAA\x8Fo\x97\x88\x82\xDC\x82\xB7\x81" "B\x8Fo\x97\xCD\x8E\x9E*\x82\xCC\x95\x94\x95\xAA\x82\xCD\x82W\x8C\x85\x82\xCC\x98" "A\x94\xD4\x82\xC9\x92u\x8A\xB7\x82\xB3\x82\xEA\x82\xDC\x82\xB7\x81" "B";
// "AVI,*.avi,全てのファイル,*.*"
constexpr char kRecAviFilter[] = "AVI,*.avi,\x91S\x82\xC4\x82\xCC\x83t\x83@\x83" "C\x83\x8B,*.*";
// "wav,*.wav,全てのファイル,*.*"
constexpr char kRecWavFilter[] = "wav,*.wav,\x91S\x82\xC4\x82\xCC\x83t\x83@\x83" "C\x83\x8B,*.*";
// "映像用出力ファイル指定"
constexpr char kRecVideoTitle[] = "\x89" "f\x91\x9C\x97p\x8Fo\x97\xCD\x83t\x83@\x83" "C\x83\x8B\x8Ew\x92\xE8";
// "音声用出力ファイル指定"
constexpr char kRecSoundTitle[] = "\x89\xB9\x90\xBA\x97p\x8Fo\x97\xCD\x83t\x83@\x83" "C\x83\x8B\x8Ew\x92\xE8";
// "最終出力AVIファイル名"
constexpr char kRecResultTitle[] = "\x8D\xC5\x8FI\x8Fo\x97\xCD" "AVI\x83t\x83@\x83" "C\x83\x8B\x96\xBC";
// "出力映像ファイル名を指定して下さい。"
constexpr char kRecNoVideoName[] = "\x8Fo\x97\xCD\x89" "f\x91\x9C\x83t\x83@\x83" "C\x83\x8B\x96\xBC\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81" "B";
// "シーケンス出力のファイル名には、*が必要です。*部分が８桁のIDに置換されます。"
constexpr char kRecNoStar[] = "\x83V\x81[\x83P\x83\x93\x83X\x8Fo\x97\xCD\x82\xCC\x83t\x83@\x83" "C\x83\x8B\x96\xBC\x82\xC9\x82\xCD\x81" "A*\x82\xAA\x95K\x97v\x82\xC5\x82\xB7\x81" "B*\x95\x94\x95\xAA\x82\xAA\x82W\x8C\x85\x82\xCCID\x82\xC9\x92u\x8A\xB7\x82\xB3\x82\xEA\x82\xDC\x82\xB7\x81" "B";
// "出力音声ファイル名を指定して下さい。"
constexpr char kRecNoSoundName[] = "\x8Fo\x97\xCD\x89\xB9\x90\xBA\x83t\x83@\x83" "C\x83\x8B\x96\xBC\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81" "B";
// "最終出力AVIファイル名を指定して下さい。"
constexpr char kRecNoResultName[] = "\x8D\xC5\x8FI\x8Fo\x97\xCD" "AVI\x83t\x83@\x83" "C\x83\x8B\x96\xBC\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81" "B";
// "出力映像ファイル名が指定されていないと、最終出力AVIファイル名の指定はできません。"
constexpr char kRecResultNeedsVideo[] = "\x8Fo\x97\xCD\x89" "f\x91\x9C\x83t\x83@\x83" "C\x83\x8B\x96\xBC\x82\xAA\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xC8\x82\xA2\x82\xC6\x81" "A\x8D\xC5\x8FI\x8Fo\x97\xCD" "AVI\x83t\x83@\x83" "C\x83\x8B\x96\xBC\x82\xCC\x8Ew\x92\xE8\x82\xCD\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81" "B";
// "出力音声ファイル名が指定されていないと、最終出力AVIファイル名の指定はできません。"
constexpr char kRecResultNeedsSound[] = "\x8Fo\x97\xCD\x89\xB9\x90\xBA\x83t\x83@\x83" "C\x83\x8B\x96\xBC\x82\xAA\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xC8\x82\xA2\x82\xC6\x81" "A\x8D\xC5\x8FI\x8Fo\x97\xCD" "AVI\x83t\x83@\x83" "C\x83\x8B\x96\xBC\x82\xCC\x8Ew\x92\xE8\x82\xCD\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81" "B";
// "コマ数/秒は、１～３０の範囲で指定して下さい。標準は10です。"
constexpr char kRecFpsRange[] = "\x83R\x83}\x90\x94/\x95" "b\x82\xCD\x81" "A\x82P\x81`\x82R\x82O\x82\xCC\x94\xCD\x88\xCD\x82\xC5\x8Ew\x92\xE8\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81" "B\x95W\x8F\x80\x82\xCD" "10\x82\xC5\x82\xB7\x81" "B";
// "出力ファイルに、利用されていない "
constexpr char kRecProposedHead[] = "\x8Fo\x97\xCD\x83t\x83@\x83" "C\x83\x8B\x82\xC9\x81" "A\x97\x98\x97p\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xC8\x82\xA2 ";
// " が設定されましたが、任意のファイル名に変更しても構いません。"
constexpr char kRecProposedTail[] = " \x82\xAA\x90\xDD\x92\xE8\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD\x82\xAA\x81" "A\x94" "C\x88\xD3\x82\xCC\x83t\x83@\x83" "C\x83\x8B\x96\xBC\x82\xC9\x95\xCF\x8DX\x82\xB5\x82\xC4\x82\xE0\x8D\x5C\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81" "B";
// "標準フォルダ"
constexpr char kRecStandardFolder[] = "\x95W\x8F\x80\x83t\x83H\x83\x8B\x83_";
// "\nの、play_0000.avi～play_ffff.aviはすべて使用されています。そのためファイルの自動設定は行われません。"
constexpr char kRecAllTaken[] = "\n\x82\xCC\x81" "Aplay_0000.avi\x81`play_ffff.avi\x82\xCD\x82\xB7\x82\xD7\x82\xC4\x8Eg\x97p\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81" "B\x82\xBB\x82\xCC\x82\xBD\x82\xDF\x83t\x83@\x83" "C\x83\x8B\x82\xCC\x8E\xA9\x93\xAE\x90\xDD\x92\xE8\x82\xCD\x8Ds\x82\xED\x82\xEA\x82\xDC\x82\xB9\x82\xF1\x81" "B";
// "出力するAVIファイルを指定して下さい。"
constexpr char kRecAskOutputAvi[] = "\x8Fo\x97\xCD\x82\xB7\x82\xE9" "AVI\x83t\x83@\x83" "C\x83\x8B\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81" "B";
// "出力するAVIのファイル名を指定して下さい。"
constexpr char kRecNoOutputName[] = "\x8Fo\x97\xCD\x82\xB7\x82\xE9" "AVI\x82\xCC\x83t\x83@\x83" "C\x83\x8B\x96\xBC\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81" "B";
// "コマ数/秒は、１～３０の範囲で指定して下さい。"
constexpr char kRecFpsRangeShort[] = "\x83R\x83}\x90\x94/\x95" "b\x82\xCD\x81" "A\x82P\x81`\x82R\x82O\x82\xCC\x94\xCD\x88\xCD\x82\xC5\x8Ew\x92\xE8\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81" "B";

// The position is the kind number, so the order must not change. The calls that fill the lists
// state the counts 4 and 5 themselves and must follow any added entry.
constexpr const char* kRecVideoKinds[] = {kRecVideoNone, kRecVideoAvi, kRecVideoBmp, kRecVideoPng};
constexpr const char* kRecAudioKinds[] = {kRecAudioNone, "1.PCM 44KHz/16bit/stereo", "2.PCM 44KHz/16bit/mono",
                                          "3.PCM 22KHz/16bit/stereo", "4.PCM 22KHz/16bit/mono"};

// The dialog of a command message; null for other messages.
FCDialog* recCommandDialog(pf::HWND window, pf::UINT message) {
    // Both procedures act on WM_COMMAND alone after the set-up, so null makes them return 0 and
    // leaves the message to the default handling.
    return message == pf::WM_COMMAND ? FCDialog::of(window) : nullptr;
}

// The cast is unchecked: whoever opens these dialogs must pass the PelorinSystem as the parameter.
// The callers test the result for null.
PelorinSystem* recSystem(FCDialog& dialog) { return static_cast<PelorinSystem*>(dialog.getParam()); }

// Empties the list first, so filling it again does not double the entries, and selects last,
// because an index can only be selected once its entry exists.
void recFillCombo(FCDialog& dialog, int item, const char* const* texts, int count, int selected) {
    dialog.resetContentCb(item);
    for (int i = 0; i < count; ++i) dialog.addStringCb(item, texts[i]);
    dialog.setCurSelCb(item, selected);
}

// What both dialogs start from beside the video kind: 22 kHz stereo, the
// folder opened afterwards, 30 frames a second; centred on the parent.
void recSetDefaults(FCDialog& dialog) {
    recFillCombo(dialog, kRecAudioKindItem, kRecAudioKinds, 5, kRecDefaultAudio);
    dialog.setCheck(kRecOpenFolderCheck, true);
    dialog.setItemText(kRecFpsItem, kRecDefaultFps);
    dialog.centerOnParent(-1, -1, true);
}

// The folder part of a path (with its backslash); empty without one.
std::string recFolderOf(const std::string& path) {
    // "C:\rec\play_0000.avi" gives "C:\rec\". The backslash is kept so that a file name can be
    // appended directly.
    const std::size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The path with its extension replaced (added when it has none).
std::string recWithExtension(const std::string& path, const char* extension) {
    // The dot counts only when it comes after the last backslash. "C:\rec\a.avi" becomes
    // "C:\rec\a.wav", while "C:\a.b\play" keeps its folder and becomes "C:\a.b\play.wav".
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of('\\');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? path.substr(0, dot) : path) + extension;
}

// Where a chooser starts: the first name given, else the recording folder.
std::string recStart(PelorinSystem& system, const FCString& first, const FCString* second) {
    // The second name is optional, and null means there is none. The sound and result choosers
    // pass the video name here, so they open beside the video while their own field is still
    // empty.
    if (!first.isEmpty()) return first.getText();
    if (second != nullptr && !second->isEmpty()) return second->getText();
    FCString folder;
    system.getRecFolder(folder);
    return folder.getText();
}

std::string recText(FCDialog& dialog, int item) { return dialog.getItemText(item).getText(); }

// The frames per second of the rate field: 10 when empty; -1 when the
// number is outside 1 to 30.
int recFps(FCDialog& dialog) {
    // Empty is tested on the text, because a typed 0 has to be refused and must not be taken for
    // the default. So "" gives 10, "30" gives 30, and "0" and "45" give -1.
    if (recText(dialog, kRecFpsItem).empty()) return kRecEmptyFps;
    const int fps = dialog.textInt(kRecFpsItem);
    return fps >= kRecMinFps && fps <= kRecMaxFps ? fps : -1;
}

// The items that follow the video kind and the compose check.
void recApplyVideoKind(FCDialog& dialog) {
    // Nothing selected reads as -1 and is treated like kind 0.
    const int kind = dialog.getCurSelCb(kRecVideoKindItem);
    // The compose items are left as they are here; recRefusal turns down a compose check without a
    // video.
    if (kind <= 0) {
        dialog.disableItems(kRecVideoItem, kRecVideoButton);
        return;
    }
    dialog.enableItems(kRecVideoItem, kRecVideoButton);
    if (kind == kRecVideoAviKind) {
        dialog.enable(kRecComposeCheck, true);
        // The compose check in turn decides about the result name, its button and the delete
        // check.
        dialog.enableByCheck(kRecComposeCheck, kRecResultItem, kRecResultButton, kRecDeleteCheck);
    } else {
        // Joining works on an AVI, so for the picture sequences everything about the final file is
        // disabled.
        dialog.disableItems(kRecComposeCheck, kRecResultItem, kRecResultButton, kRecDeleteCheck);
    }
}

void recApplyAudioKind(FCDialog& dialog) {
    // Kind 0 or no selection needs no sound file, so the name and its button are disabled.
    if (dialog.getCurSelCb(kRecAudioKindItem) <= 0)
        dialog.disableItems(kRecSoundItem, kRecSoundButton);
    else
        dialog.enableItems(kRecSoundItem, kRecSoundButton);
}

// Run at the start of both dialogs, so that the choosers and the proposed names refer to a folder
// that is there.
void recMakeFolder(PelorinSystem& system) {
    FCString folder;
    system.getRecFolder(folder);
    if (!FCFileUty::exists(folder.getText())) FCFileUty::createFolder(folder.getText());
}

// The full dialog's choosers.
void recChooseVideo(FCDialog& dialog, PelorinSystem& system) {
    const int kind = dialog.getCurSelCb(kRecVideoKindItem);
    // The hint depends on the kind, because the picture sequences need a "*" in the name, which
    // recRefusal insists on later.
    dialog.setItemText(kRecMessageItem, kind == kRecVideoAviKind ? kRecAskAvi : kRecAskSequence);
    const FCString current(recText(dialog, kRecVideoItem).c_str());
    const std::string start = recStart(system, current, nullptr);
    // A cancelled choice ends here, so the sound and result fields are not filled from an old
    // name.
    if (!system.chooseFile(dialog.getWindow(), kRecVideoItem, start.c_str(), kRecAviFilter, kRecVideoTitle)) return;
    const std::string chosen = recText(dialog, kRecVideoItem);
    // Only empty fields get a proposal, so names the player has entered stay. Choosing
    // "C:\rec\a.avi" proposes "C:\rec\a.wav" for the sound and "C:\rec\result.avi" for the final
    // file.
    if (recText(dialog, kRecSoundItem).empty())
        dialog.setItemText(kRecSoundItem, recWithExtension(chosen, kRecSoundExtension).c_str());
    if (recText(dialog, kRecResultItem).empty())
        dialog.setItemText(kRecResultItem, (recFolderOf(chosen) + kRecResultName).c_str());
}

void recChooseSound(FCDialog& dialog, PelorinSystem& system) {
    const FCString sound(recText(dialog, kRecSoundItem).c_str());
    const FCString video(recText(dialog, kRecVideoItem).c_str());
    // The chooser starts at the present sound name, else at the video name, else in the recording
    // folder.
    const std::string start = recStart(system, sound, &video);
    // Nothing else depends on the sound name, so the result of the chooser is not needed.
    system.chooseFile(dialog.getWindow(), kRecSoundItem, start.c_str(), kRecWavFilter, kRecSoundTitle);
}

void recChooseResult(FCDialog& dialog, PelorinSystem& system) {
    dialog.setItemText(kRecMessageItem, kRecAskAvi);
    const FCString result(recText(dialog, kRecResultItem).c_str());
    const FCString video(recText(dialog, kRecVideoItem).c_str());
    // Falls back like the sound chooser: result name, video name, recording folder.
    const std::string start = recStart(system, result, &video);
    system.chooseFile(dialog.getWindow(), kRecResultItem, start.c_str(), kRecAviFilter, kRecResultTitle);
}

// The full dialog's tests in order: the first that fails names its
// message; null when every one passes.
const char* recRefusal(FCDialog& dialog, int& fps) {
    // Called on OK before anything reaches the recorder. The rate goes out through fps, which is
    // meaningful only when null is returned.
    const int video = dialog.getCurSelCb(kRecVideoKindItem);
    const int audio = dialog.getCurSelCb(kRecAudioKindItem);
    const std::string videoName = recText(dialog, kRecVideoItem);
    const std::string soundName = recText(dialog, kRecSoundItem);
    if (video > 0) {
        if (videoName.empty()) return kRecNoVideoName;
        // Each picture needs its own number, and the "*" marks where it goes; an AVI name needs
        // none.
        if (video != kRecVideoAviKind && videoName.find('*') == std::string::npos) return kRecNoStar;
    }
    if (audio > 0 && soundName.empty()) return kRecNoSoundName;
    // Composing joins two files, so it needs the result name, a video and a sound. With an AVI
    // named, sound kind 0 and the check set, the first two tests pass and the refusal asks for the
    // sound.
    if (dialog.getCheck(kRecComposeCheck) != 0) {
        if (recText(dialog, kRecResultItem).empty()) return kRecNoResultName;
        if (video <= 0 || videoName.empty()) return kRecResultNeedsVideo;
        if (audio <= 0 || soundName.empty()) return kRecResultNeedsSound;
    }
    // Tested last, so a wrong rate is reported only when the names are in order.
    fps = recFps(dialog);
    return fps < 0 ? kRecFpsRange : nullptr;
}

// Expects recRefusal to have passed: the fields are read again here without a test, and fps must
// be in 1 to 30 because it is cast to an unsigned type.
void recHandOver(FCDialog& dialog, PelorinSystem& system, int fps) {
    const int video = dialog.getCurSelCb(kRecVideoKindItem);
    const int audio = dialog.getCurSelCb(kRecAudioKindItem);
    const std::string videoName = recText(dialog, kRecVideoItem);
    const std::string soundName = recText(dialog, kRecSoundItem);
    const std::string resultName = recText(dialog, kRecResultItem);
    const bool compose = dialog.getCheck(kRecComposeCheck) != 0;
    // With both checks set the flags are 0x80 | 0x1 | 0x2 = 0x83; with neither they stay 0x80.
    pf::DWORD flags = kRecRemoveOld;
    if (dialog.getCheck(kRecDeleteCheck) != 0) flags |= kRecDeleteIntermediate;
    if (dialog.getCheck(kRecOpenFolderCheck) != 0) flags |= kRecOpenFolder;
    system.asyncSubsystem().recPrepare(video, audio, static_cast<pf::DWORD>(fps), kRecNoLimit, kRecBuffers);
    // Null stands for an output that is not wanted, even if its field still holds a name from
    // before the kind was changed. The pointers belong to the local strings and end with this
    // call.
    system.asyncSubsystem().recSetFilename(video > 0 ? videoName.c_str() : nullptr,
                                           audio > 0 ? soundName.c_str() : nullptr,
                                           compose ? resultName.c_str() : nullptr, flags);
}

}  // namespace

void PelorinSystem::getRecFolder(FCString& out) { saveDataControl().getRecFolder(out); }

// Finds a free name and returns true, or returns false and leaves out untouched. A null folder
// means the recording folder.
bool PelorinSystem::getRecFilename(FCString& out, const char* folder) {
    FCString base;
    if (folder != nullptr)
        base = folder;
    else
        getRecFolder(base);
    // The name is joined on without a separator, so a folder passed in must end with its
    // backslash.
    const std::string prefix = std::string(base.getText()) + kRecNamePrefix;
    const auto nameOf = [&prefix](int number) {
        char digits[8];
        // Lower-case hexadecimal padded to four digits: 26 gives "001a". The highest number,
        // 0xFFFF, still has four digits and fits the buffer.
        std::snprintf(digits, sizeof digits, "%04x", static_cast<unsigned>(number));
        return prefix + digits + kRecNameSuffix;
    };
    // Tests every tenth number until one is free, then searches the stretch after the last taken
    // probe. With 0 to 12 taken, probes 0 and 10 exist and move scanFrom to 11, probe 20 is free,
    // and the scan from 11 arrives at 13, "play_000d.avi". Names freed before a taken probe are
    // passed over, so numbers go on after the newest ones.
    int scanFrom = 0;
    for (int probe = 0; probe <= kRecLastNumber; probe += kRecProbeStep) {
        if (FCFileUty::exists(nameOf(probe).c_str())) {
            scanFrom = probe + 1;
            continue;
        }
        // The probe itself was free a moment ago, so this search ends there at the latest.
        for (int number = scanFrom; number <= probe; ++number) {
            const std::string name = nameOf(number);
            if (!FCFileUty::exists(name.c_str())) {
                // The name is only proposed; no file is created, so a second call before recording
                // gives the same name.
                out = name.c_str();
                return true;
            }
        }
    }
    // Reached when no probe was free.
    return false;
}

// The full dialog: separate video and sound files with an optional final file. OK hands the
// settings to the recorder, while Cancel leaves it as it was.
pf::INT_PTR PelorinSystem::PrepareRecProc(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<FCDialog*>(lParam);
        dialog->attach(window);
        if (PelorinSystem* system = recSystem(*dialog)) recMakeFolder(*system);
        recFillCombo(*dialog, kRecVideoKindItem, kRecVideoKinds, 4, kRecDefaultVideo);
        recSetDefaults(*dialog);
        // Selecting a list entry from code sends no CBN_SELCHANGE, so the items that depend on the
        // kinds are brought into line by hand.
        recApplyVideoKind(*dialog);
        recApplyAudioKind(*dialog);
        return 1;
    }
    FCDialog* dialog = recCommandDialog(window, message);
    if (dialog == nullptr) return 0;
    PelorinSystem* system = recSystem(*dialog);
    const int id = pf::LOWORD(wParam);
    // The high word tells a list change from a button click; without it a combo box's other
    // notices would look like commands.
    const pf::WORD notice = pf::HIWORD(wParam);
    if (notice == pf::CBN_SELCHANGE && id == kRecVideoKindItem) {
        recApplyVideoKind(*dialog);
        return 1;
    }
    if (notice == pf::CBN_SELCHANGE && id == kRecAudioKindItem) {
        recApplyAudioKind(*dialog);
        return 1;
    }
    if (notice != pf::BN_CLICKED) return 0;
    switch (id) {
    case kRecComposeCheck:
        // Repeats the rule of recApplyVideoKind for the AVI kind, since the check can be changed
        // without the kind changing.
        dialog->enableByCheck(kRecComposeCheck, kRecResultItem, kRecResultButton, kRecDeleteCheck);
        return 1;
    case kRecVideoButton:
        // Without a system the button does nothing, but the click still counts as handled.
        if (system != nullptr) recChooseVideo(*dialog, *system);
        return 1;
    case kRecSoundButton:
        if (system != nullptr) recChooseSound(*dialog, *system);
        return 1;
    case kRecResultButton:
        if (system != nullptr) recChooseResult(*dialog, *system);
        return 1;
    case pf::IDOK: {
        int fps = 0;
        // A refusal appears in the dialog's message item and the dialog stays open, so nothing the
        // player entered is lost.
        if (const char* refusal = recRefusal(*dialog, fps)) {
            dialog->setItemText(kRecMessageItem, refusal);
            return 1;
        }
        // Goes before EndDialog, so whoever opened the dialog finds the recorder prepared as soon
        // as IDOK comes back.
        if (system != nullptr) recHandOver(*dialog, *system, fps);
        pf::EndDialog(window, pf::IDOK);
        return 1;
    }
    case pf::IDCANCEL:
        pf::EndDialog(window, pf::IDCANCEL);
        return 1;
    default:
        return 0;
    }
}

// The short dialog asks for a single output name. The video kind is fixed to AVI, the final file
// is made every time, and the names of the intermediate files are derived from the output name.
pf::INT_PTR PelorinSystem::PrepareRecProc2(pf::HWND window, pf::UINT message, pf::WPARAM wParam, pf::LPARAM lParam) {
    if (message == pf::WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<FCDialog*>(lParam);
        dialog->attach(window);
        if (PelorinSystem* system = recSystem(*dialog)) {
            recMakeFolder(*system);
            FCString proposed;
            if (system->getRecFilename(proposed, nullptr)) {
                dialog->setItemText(kRecVideoItem, proposed.getText());
                const std::string path = proposed.getText();
                // Only the file name goes into the message. Without a backslash, npos + 1 wraps to
                // 0 and the whole text is taken.
                const std::string name = path.substr(path.find_last_of('\\') + 1);
                dialog->setItemText(kRecMessageItem, (std::string(kRecProposedHead) + name + kRecProposedTail).c_str());
            } else {
                // With no free name the output field gets no proposal, and the player has to
                // choose one; the box names the folder concerned.
                FCString folder;
                system->getRecFolder(folder);
                const std::string text = std::string(kRecStandardFolder) + "\n" + folder.getText() + kRecAllTaken;
                UxMessageDialog::messageBox(window, text.c_str(), kRecCaption, false);
            }
        }
        // This dialog has no video kind to follow, so the shared defaults complete the set-up.
        recSetDefaults(*dialog);
        return 1;
    }
    FCDialog* dialog = recCommandDialog(window, message);
    if (dialog == nullptr) return 0;
    PelorinSystem* system = recSystem(*dialog);
    const int id = pf::LOWORD(wParam);
    // Button clicks are all it handles; a change of the sound kind needs no reaction, because it
    // is read on OK.
    if (pf::HIWORD(wParam) != pf::BN_CLICKED) return 0;
    if (id == kRecVideoButton) {
        dialog->setItemText(kRecMessageItem, kRecAskOutputAvi);
        if (system != nullptr) {
            const FCString current(recText(*dialog, kRecVideoItem).c_str());
            const std::string start = recStart(*system, current, nullptr);
            system->chooseFile(window, kRecVideoItem, start.c_str(), kRecAviFilter, kRecVideoTitle);
        }
        return 1;
    }
    if (id == pf::IDOK) {
        const std::string name = recText(*dialog, kRecVideoItem);
        // The name is tested before the rate, and each refusal keeps the dialog open with its
        // message.
        if (name.empty()) {
            dialog->setItemText(kRecMessageItem, kRecNoOutputName);
            return 1;
        }
        const int fps = recFps(*dialog);
        if (fps < 0) {
            dialog->setItemText(kRecMessageItem, kRecFpsRangeShort);
            return 1;
        }
        const int audio = dialog->getCurSelCb(kRecAudioKindItem);
        // The suffix follows the complete name, extension included: "play_0000.avi" gives
        // "play_0000.avi$$v$$.avi" for the video and "play_0000.avi$$a$$.wav" for the sound.
        const std::string video = name + kRecVideoPart;
        const std::string sound = name + kRecSoundPart;
        // The player did not name the intermediate files, so they are deleted every time; the
        // flags are 0x81, or 0x83 with the folder check set.
        const pf::DWORD flags = kRecRemoveOld | kRecDeleteIntermediate |
                                (dialog->getCheck(kRecOpenFolderCheck) != 0 ? kRecOpenFolder : 0);
        if (system != nullptr) {
            // The same order as in recHandOver: first the kinds and the rate, then the names.
            system->asyncSubsystem().recPrepare(kRecVideoAviKind, audio, static_cast<pf::DWORD>(fps), kRecNoLimit,
                                                kRecBuffers);
            // With sound kind 0 the sound name is null, but the final name is still passed.
            system->asyncSubsystem().recSetFilename(video.c_str(), audio > 0 ? sound.c_str() : nullptr, name.c_str(),
                                                    flags);
        }
        pf::EndDialog(window, pf::IDOK);
        return 1;
    }
    if (id == pf::IDCANCEL) {
        pf::EndDialog(window, pf::IDCANCEL);
        return 1;
    }
    return 0;
}
