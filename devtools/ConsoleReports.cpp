// The console's reports: the setting blocks (sound, message, dialogs,
// movies, layers, the jump history, the block-register output) and the
// one-line reports of the setting actions 200 to 227, whose value is the
// result the action stored.
#include <algorithm>
#include <cstdio>
#include <iterator>

#include "adv/UxAdvSystem.h"
#include "devtools/ConsoleText.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "host/scobjLayerViewport.h"
#include "message/PelorinAdvCharacter.h"
#include "message/PelorinCharacterManager.h"
#include "message/PelorinMessageParam.h"
#include "message/PelorinPrintManager.h"
#include "system/PelorinActionParams.h"
#include "system/PelorinSystem.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerSelectItem.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

// A setting action's report line.
struct ConsoleSettingLine {
    // The key that conCmdOutputSetting searches for. Actions whose line has another shape are left
    // out of the table and handled by the switch after the search.
    int id;
    const char* caption;
    // Printed after the value. An empty unit also marks the value as a switch shown as on or off,
    // except for action 217, whose level stays a number.
    const char* unit;
};

// The setting actions' one-line reports: the caption, the value (or on/off)
// and the unit.
constexpr ConsoleSettingLine kSettingLines[] = {
    // * キャラ登場時間 ms
    {200, "  * \x83L\x83\x83\x83\x89\x93o\x8F\xEA\x8E\x9E\x8A\xD4 ", "ms"},
    // * キャラ退場時間 ms
    {201, "  * \x83L\x83\x83\x83\x89\x91\xDE\x8F\xEA\x8E\x9E\x8A\xD4 ", "ms"},
    // * メニューコントロール表示時間 ms
    {202, "  * \x83\x81\x83j\x83\x85\x81[\x83R\x83\x93\x83g\x83\x8D\x81[\x83\x8B\x95\\\x8E\xA6\x8E\x9E\x8A\xD4 ", "ms"},
    // * メニューコントロール消去時間 ms
    {203, "  * \x83\x81\x83j\x83\x85\x81[\x83R\x83\x93\x83g\x83\x8D\x81[\x83\x8B\x8F\xC1\x8B\x8E\x8E\x9E\x8A\xD4 ", "ms"},
    // * ダイアログ表示時間 ms
    {204, "  * \x83_\x83\x43\x83\x41\x83\x8D\x83O\x95\\\x8E\xA6\x8E\x9E\x8A\xD4 ", "ms"},
    // * ダイアログ消去時間 ms
    {205, "  * \x83_\x83\x43\x83\x41\x83\x8D\x83O\x8F\xC1\x8B\x8E\x8E\x9E\x8A\xD4 ", "ms"},
    // * メッセージ最小待ち時間 ms
    {206, "  * \x83\x81\x83\x62\x83Z\x81[\x83W\x8D\xC5\x8F\xAC\x91\xD2\x82\xBF\x8E\x9E\x8A\xD4 ", "ms"},
    // * メッセージ１文字待ち時間 ms
    {207, "  * \x83\x81\x83\x62\x83Z\x81[\x83W\x82P\x95\xB6\x8E\x9A\x91\xD2\x82\xBF\x8E\x9E\x8A\xD4 ", "ms"},
    // * 音楽音量 /256
    {208, "  * \x89\xB9\x8Ay\x89\xB9\x97\xCA ", "/256"},
    // * 環境音音量 /256
    {209, "  * \x8A\xC2\x8B\xAB\x89\xB9\x89\xB9\x97\xCA ", "/256"},
    // * 効果音音量 /256
    {210, "  * \x8C\xF8\x89\xCA\x89\xB9\x89\xB9\x97\xCA ", "/256"},
    // * 音楽のミュート
    {212, "  * \x89\xB9\x8Ay\x82\xCC\x83~\x83\x85\x81[\x83g ", ""},
    // * 環境音のミュート
    {213, "  * \x8A\xC2\x8B\xAB\x89\xB9\x82\xCC\x83~\x83\x85\x81[\x83g ", ""},
    // * 効果音のミュート
    {214, "  * \x8C\xF8\x89\xCA\x89\xB9\x82\xCC\x83~\x83\x85\x81[\x83g ", ""},
    // * ムービークオリティレベル
    {217, "  * \x83\x80\x81[\x83r\x81[\x83N\x83I\x83\x8A\x83\x65\x83\x42\x83\x8C\x83x\x83\x8B ", ""},
    // * ムービー音量 /256
    {218, "  * \x83\x80\x81[\x83r\x81[\x89\xB9\x97\xCA ", "/256"},
    // * 拡縮常時高画質化
    {222, "  * \x8Ag\x8Fk\x8F\xED\x8E\x9E\x8D\x82\x89\xE6\x8E\xBF\x89\xBB ", ""},
    // * CTRLに対するマウスの左右ボタン入替
    {223, "  * CTRL\x82\xC9\x91\xCE\x82\xB7\x82\xE9\x83}\x83\x45\x83X\x82\xCC\x8D\xB6\x89\x45\x83{\x83^\x83\x93\x93\xFC\x91\xD6 ", ""},
    // * サウンドワイド
    {224, "  * \x83T\x83\x45\x83\x93\x83h\x83\x8F\x83\x43\x83h ", ""},
};
// "  * キャラ ID:"
constexpr char kVoiceCharacter[] = "  * \x83L\x83\x83\x83\x89 ID:";
// "の音声ボリューム "
constexpr char kVoiceVolume[] = "\x82\xCC\x89\xB9\x90\xBA\x83{\x83\x8A\x83\x85\x81[\x83\x80 ";
// "の音声ミュート "
constexpr char kVoiceMute[] = "\x82\xCC\x89\xB9\x90\xBA\x83~\x83\x85\x81[\x83g ";
// "  * ムービー再生時にサウンドデバイスを解放"
constexpr char kReleaseDevice[] = "  * \x83\x80\x81[\x83r\x81[\x8D\xC4\x90\xB6\x8E\x9E\x82\xC9\x83T\x83\x45\x83\x93\x83h\x83\x66\x83o\x83\x43\x83X\x82\xF0\x89\xF0\x95\xFA";
// "する"
constexpr char kDo[] = "\x82\xB7\x82\xE9";
// "しない"
constexpr char kDoNot[] = "\x82\xB5\x82\xC8\x82\xA2";
// "  * 現在の表示は「"
constexpr char kDisplayNow[] = "  * \x8C\xBB\x8D\xDD\x82\xCC\x95\\\x8E\xA6\x82\xCD\x81u";
// "フルスクリーン"
constexpr char kFullScreen[] = "\x83t\x83\x8B\x83X\x83N\x83\x8A\x81[\x83\x93";
// "ウィンドウ"
constexpr char kWindow[] = "\x83\x45\x83\x42\x83\x93\x83h\x83\x45";
// "」"
constexpr char kDisplayEnd[] = "\x81v";
// "  * ログ一覧にＡＡを適用"
constexpr char kAALog[] = "  * \x83\x8D\x83O\x88\xEA\x97\x97\x82\xC9\x82`\x82`\x82\xF0\x93K\x97p";
// "  * クイックログを使用"
constexpr char kQuickLog[] = "  * \x83N\x83\x43\x83\x62\x83N\x83\x8D\x83O\x82\xF0\x8Eg\x97p";
// "  * セーブされたことが"
constexpr char kSaved[] = "  * \x83Z\x81[\x83u\x82\xB3\x82\xEA\x82\xBD\x82\xB1\x82\xC6\x82\xAA";
// "ある"
constexpr char kSavedYes[] = "\x82\xA0\x82\xE9";
// "ない"
constexpr char kSavedNo[] = "\x82\xC8\x82\xA2";
// "  * メッセージスキップ "
constexpr char kSkipKind[] = "  * \x83\x81\x83\x62\x83Z\x81[\x83W\x83X\x83L\x83\x62\x83v ";
// "[既読]"
constexpr char kSkipRead[] = "[\x8A\xF9\x93\xC7]";
// "[強制]"
constexpr char kSkipForced[] = "[\x8B\xAD\x90\xA7]";
// "  * 選択アイテム LID:"
constexpr char kSelectItem[] = "  * \x91I\x91\xF0\x83\x41\x83\x43\x83\x65\x83\x80 LID:";
// "[非表示]"
constexpr char kSelectHidden[] = "[\x94\xF1\x95\\\x8E\xA6]";
// "[表示]"
constexpr char kSelectShown[] = "[\x95\\\x8E\xA6]";
// "[無効]"
constexpr char kSelectDisabled[] = "[\x96\xB3\x8C\xF8]";
// "[有効]"
constexpr char kSelectEnabled[] = "[\x97L\x8C\xF8]";
// " 値:"
constexpr char kSelectValue[] = " \x92l:";
// "  * 音楽 vol "
constexpr char kSoundMusic[] = "  * \x89\xB9\x8Ay vol ";
// "  * 環境音 vol "
constexpr char kSoundEnv[] = "  * \x8A\xC2\x8B\xAB\x89\xB9 vol ";
// "  * 効果音 vol "
constexpr char kSoundEffect[] = "  * \x8C\xF8\x89\xCA\x89\xB9 vol ";
// "/256 mute "
constexpr char kSoundMute[] = "/256 mute ";
// "  * 環境音声 vol "
constexpr char kSoundEnvVoice[] = "  * \x8A\xC2\x8B\xAB\x89\xB9\x90\xBA vol ";
// "/256 playing vol "
constexpr char kSoundPlaying[] = "/256 playing vol ";
// "  * システム効果音 vol "
constexpr char kSoundSystemEffect[] = "  * \x83V\x83X\x83\x65\x83\x80\x8C\xF8\x89\xCA\x89\xB9 vol ";
// "  * メッセージウィンドウ情報"
constexpr char kWindowInfo[] = "  * \x83\x81\x83\x62\x83Z\x81[\x83W\x83\x45\x83\x42\x83\x93\x83h\x83\x45\x8F\xEE\x95\xF1";
// "    メッセージウィンドウの透明度 "
constexpr char kWindowFade[] = "    \x83\x81\x83\x62\x83Z\x81[\x83W\x83\x45\x83\x42\x83\x93\x83h\x83\x45\x82\xCC\x93\xA7\x96\xBE\x93x ";
// "    ウィンドウ消去時、ガジェット領域"
constexpr char kWindowGadget[] = "    \x83\x45\x83\x42\x83\x93\x83h\x83\x45\x8F\xC1\x8B\x8E\x8E\x9E\x81\x41\x83K\x83W\x83\x46\x83\x62\x83g\x97\xCC\x88\xE6";
// "も消去する"
constexpr char kWindowGadgetToo[] = "\x82\xE0\x8F\xC1\x8B\x8E\x82\xB7\x82\xE9";
// "は消去しない"
constexpr char kWindowGadgetKept[] = "\x82\xCD\x8F\xC1\x8B\x8E\x82\xB5\x82\xC8\x82\xA2";
// "  * 通常メッセージ表示速度（1文字当たりの表示時間） "
constexpr char kProgressSpeed[] = "  * \x92\xCA\x8F\xED\x83\x81\x83\x62\x83Z\x81[\x83W\x95\\\x8E\xA6\x91\xAC\x93x\x81i1\x95\xB6\x8E\x9A\x93\x96\x82\xBD\x82\xE8\x82\xCC\x95\\\x8E\xA6\x8E\x9E\x8A\xD4\x81j ";
// "  * メッセージ終端の音声停止 "
constexpr char kProgressVoiceStop[] = "  * \x83\x81\x83\x62\x83Z\x81[\x83W\x8FI\x92[\x82\xCC\x89\xB9\x90\xBA\x92\xE2\x8E~ ";
// "[しない]"
constexpr char kBracketNot[] = "[\x82\xB5\x82\xC8\x82\xA2]";
// "[する]"
constexpr char kBracketDo[] = "[\x82\xB7\x82\xE9]";
// "  * スキップモード "
constexpr char kProgressSkipMode[] = "  * \x83X\x83L\x83\x62\x83v\x83\x82\x81[\x83h ";
// "    選択肢でスキップを"
constexpr char kProgressSkipChoice[] = "    \x91I\x91\xF0\x8E\x88\x82\xC5\x83X\x83L\x83\x62\x83v\x82\xF0";
// "[キャンセル]"
constexpr char kBracketCancel[] = "[\x83L\x83\x83\x83\x93\x83Z\x83\x8B]";
// "[継続]"
constexpr char kBracketContinue[] = "[\x8Cp\x91\xB1]";
// Heading above the two wait times and the choice line of report 9. In these byte strings a letter
// that is also a hex digit is written as an escape, \x62 rather than b, because a C++ hex escape
// takes in all hex digits that follow it.
constexpr char kProgressAuto[] = "  * \x8E\xA9\x93\xAE\x83\x81\x83\x62\x83Z\x81[\x83W\x91\x97\x82\xE8\x8F\xEE\x95\xF1";
// "    １文字表示時間 "
constexpr char kProgressAutoChar[] = "    \x82P\x95\xB6\x8E\x9A\x95\\\x8E\xA6\x8E\x9E\x8A\xD4 ";
// "    　最小待ち時間 "
constexpr char kProgressAutoMin[] = "    \x81@\x8D\xC5\x8F\xAC\x91\xD2\x82\xBF\x8E\x9E\x8A\xD4 ";
// "    選択肢で自動メッセージ送りを"
constexpr char kProgressAutoChoice[] = "    \x91I\x91\xF0\x8E\x88\x82\xC5\x8E\xA9\x93\xAE\x83\x81\x83\x62\x83Z\x81[\x83W\x91\x97\x82\xE8\x82\xF0";
// "  * ルビ情報"
constexpr char kRubyInfo[] = "  * \x83\x8B\x83r\x8F\xEE\x95\xF1";
// "    ルビの表示 "
constexpr char kRubyShow[] = "    \x83\x8B\x83r\x82\xCC\x95\\\x8E\xA6 ";
// "[禁止]"
constexpr char kBracketForbidden[] = "[\x8B\xD6\x8E~]";
// "[許可]"
constexpr char kBracketAllowed[] = "[\x8B\x96\x89\xC2]";
// "    ルビフォント ["
constexpr char kRubyFont[] = "    \x83\x8B\x83r\x83t\x83H\x83\x93\x83g [";
// "標準"
constexpr char kStandard[] = "\x95W\x8F\x80";
// "    ルビラインの透明度 "
constexpr char kRubyFade[] = "    \x83\x8B\x83r\x83\x89\x83\x43\x83\x93\x82\xCC\x93\xA7\x96\xBE\x93x ";
// "  * 履歴情報"
constexpr char kHistoryInfo[] = "  * \x97\x9A\x97\xF0\x8F\xEE\x95\xF1";
// "    簡易ログの利用 "
constexpr char kHistoryQuick[] = "    \x8A\xC8\x88\xD5\x83\x8D\x83O\x82\xCC\x97\x98\x97p ";
// "    簡易ログ文字色 ["
constexpr char kHistoryQuickText[] = "    \x8A\xC8\x88\xD5\x83\x8D\x83O\x95\xB6\x8E\x9A\x90\x46 [";
// " 簡易ログ縁色 ["
constexpr char kHistoryQuickEdge[] = " \x8A\xC8\x88\xD5\x83\x8D\x83O\x89\x8F\x90\x46 [";
// "    一覧ログのＡＡ "
constexpr char kHistoryAA[] = "    \x88\xEA\x97\x97\x83\x8D\x83O\x82\xCC\x82`\x82` ";
// "[有効]"
constexpr char kBracketValid[] = "[\x97L\x8C\xF8]";
// "[無効]"
constexpr char kBracketInvalid[] = "[\x96\xB3\x8C\xF8]";
// "  * ダイアログ/カーソル情報"
constexpr char kDialogInfo[] = "  * \x83_\x83\x43\x83\x41\x83\x8D\x83O/\x83J\x81[\x83\\\x83\x8B\x8F\xEE\x95\xF1";
// "    標準表示時間 "
constexpr char kDialogShow[] = "    \x95W\x8F\x80\x95\\\x8E\xA6\x8E\x9E\x8A\xD4 ";
// "    標準消去時間 "
constexpr char kDialogHide[] = "    \x95W\x8F\x80\x8F\xC1\x8B\x8E\x8E\x9E\x8A\xD4 ";
// "    カーソルの自動移動 "
constexpr char kDialogCursorMove[] = "    \x83J\x81[\x83\\\x83\x8B\x82\xCC\x8E\xA9\x93\xAE\x88\xDA\x93\xAE ";
// "    オートプレイ時のカーソル消去 "
constexpr char kDialogCursorHide[] = "    \x83I\x81[\x83g\x83v\x83\x8C\x83\x43\x8E\x9E\x82\xCC\x83J\x81[\x83\\\x83\x8B\x8F\xC1\x8B\x8E ";
// "    専用カーソル "
constexpr char kDialogCursor[] = "    \x90\xEA\x97p\x83J\x81[\x83\\\x83\x8B ";
// "[利用する]"
constexpr char kBracketUse[] = "[\x97\x98\x97p\x82\xB7\x82\xE9]";
// "[利用しない]"
constexpr char kBracketNotUse[] = "[\x97\x98\x97p\x82\xB5\x82\xC8\x82\xA2]";
// "    カーソルファイル "
constexpr char kDialogCursorFile[] = "    \x83J\x81[\x83\\\x83\x8B\x83t\x83@\x83\x43\x83\x8B ";
// "  * ムービー情報"
constexpr char kMovieInfo[] = "  * \x83\x80\x81[\x83r\x81[\x8F\xEE\x95\xF1";
// "    再生時のデバイス "
constexpr char kMovieDevice[] = "    \x8D\xC4\x90\xB6\x8E\x9E\x82\xCC\x83\x66\x83o\x83\x43\x83X ";
// "[占有]"
constexpr char kBracketExclusive[] = "[\x90\xE8\x97L]";
// "[協調]"
constexpr char kBracketShared[] = "[\x8B\xA6\x92\xB2]";
// "    再生品質(0:高<-->7:低) LV."
constexpr char kMovieQuality[] = "    \x8D\xC4\x90\xB6\x95i\x8E\xBF(0:\x8D\x82<-->7:\x92\xE1) LV.";
// "    再生音量 "
constexpr char kMovieVolume[] = "    \x8D\xC4\x90\xB6\x89\xB9\x97\xCA ";
// "  * 行単位ロード "
constexpr char kLineLoad[] = "  * \x8Ds\x92P\x88\xCA\x83\x8D\x81[\x83h ";
// "  * 音声ボリュームはキャラ別に独立していません。"
constexpr char kVoiceShared[] = "  * \x89\xB9\x90\xBA\x83{\x83\x8A\x83\x85\x81[\x83\x80\x82\xCD\x83L\x83\x83\x83\x89\x95\xCA\x82\xC9\x93\xC6\x97\xA7\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81\x42";
// "  * 音声 cid:"
constexpr char kVoiceCid[] = "  * \x89\xB9\x90\xBA cid:";
// "] no voice character."
constexpr char kVoiceNoVoice[] = "] no voice character.";
// "  * セーブデータフォルダにJumpHistoryTestData.txtを出力しました"
constexpr char kJumpDumped[] = "  * \x83Z\x81[\x83u\x83\x66\x81[\x83^\x83t\x83H\x83\x8B\x83_\x82\xC9JumpHistoryTestData.txt\x82\xF0\x8Fo\x97\xCD\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// "  * JUMP履歴DB登録数: "
constexpr char kJumpDbCount[] = "  * JUMP\x97\x9A\x97\xF0\x44\x42\x93o\x98^\x90\x94: ";
// "  * メモリサイズ: "
constexpr char kJumpMemory[] = "  * \x83\x81\x83\x82\x83\x8A\x83T\x83\x43\x83Y: ";
// "  * 現在の履歴登録数: "
constexpr char kJumpHistoryCount[] = "  * \x8C\xBB\x8D\xDD\x82\xCC\x97\x9A\x97\xF0\x93o\x98^\x90\x94: ";
// "  * 履歴DB情報 index: "
constexpr char kJumpDbEntry[] = "  * \x97\x9A\x97\xF0\x44\x42\x8F\xEE\x95\xF1 index: ";
// "  * 指定された"
constexpr char kJumpOutOfRange[] = "  * \x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD";
// "が範囲外 (0-"
constexpr char kJumpOutOfRangeEnd[] = "\x82\xAA\x94\xCD\x88\xCD\x8AO (0-";
// "  * メッセージ情報 ID:["
constexpr char kMessageInfo[] = "  * \x83\x81\x83\x62\x83Z\x81[\x83W\x8F\xEE\x95\xF1 ID:[";
// "    フォント名 ["
constexpr char kMessageFont[] = "    \x83t\x83H\x83\x93\x83g\x96\xBC [";
// "太さ["
constexpr char kMessageWeight[] = "\x91\xBE\x82\xB3[";
// "    　縁取り "
constexpr char kMessageOutline[] = "    \x81@\x89\x8F\x8E\xE6\x82\xE8 ";
// "    自動改行 "
constexpr char kMessageWrap[] = "    \x8E\xA9\x93\xAE\x89\xFC\x8Ds ";
// "    　　ＡＡ "
constexpr char kMessageAA[] = "    \x81@\x81@\x82`\x82` ";
// "    文字色 [標準]"
constexpr char kMessageColourStd[] = "    \x95\xB6\x8E\x9A\x90\x46 [\x95W\x8F\x80]";
// "    文字色 [0x"
constexpr char kMessageColour[] = "    \x95\xB6\x8E\x9A\x90\x46 [0x";
// " 縁取色 [標準]"
constexpr char kMessageOutlineStd[] = " \x89\x8F\x8E\xE6\x90\x46 [\x95W\x8F\x80]";
// " 縁取色 [0x"
constexpr char kMessageOutlineColour[] = " \x89\x8F\x8E\xE6\x90\x46 [0x";
// "  * 既読メッセージのカラーセクション指定 ["
constexpr char kMessageReadSection[] = "  * \x8A\xF9\x93\xC7\x83\x81\x83\x62\x83Z\x81[\x83W\x82\xCC\x83J\x83\x89\x81[\x83Z\x83N\x83V\x83\x87\x83\x93\x8Ew\x92\xE8 [";
// "  * 音声同期演出付きメッセージのカラーセクション指定 ["
constexpr char kMessageVoiceSection[] = "  * \x89\xB9\x90\xBA\x93\xAF\x8A\xFA\x89\x89\x8Fo\x95t\x82\xAB\x83\x81\x83\x62\x83Z\x81[\x83W\x82\xCC\x83J\x83\x89\x81[\x83Z\x83N\x83V\x83\x87\x83\x93\x8Ew\x92\xE8 [";
// "なし]"
constexpr char kNone[] = "\x82\xC8\x82\xB5]";
// "  * 使用レイヤー一覧"
constexpr char kLayersTitle[] = "  * \x8Eg\x97p\x83\x8C\x83\x43\x83\x84\x81[\x88\xEA\x97\x97";
// "フルカラー"
constexpr char kFullColour[] = "\x83t\x83\x8B\x83J\x83\x89\x81[";
// "256色"
constexpr char k256Colours[] = "256\x90\x46";
// "[αなし]"
constexpr char kAlphaNone[] = "[\x83\xBF\x82\xC8\x82\xB5]";
// "[α(17)]"
constexpr char kAlpha17[] = "[\x83\xBF(17)]";
// "[α(256)]"
constexpr char kAlpha256[] = "[\x83\xBF(256)]";
// "[表示]"
constexpr char kShown[] = "[\x95\\\x8E\xA6]";
// "[非表示]"
constexpr char kHidden[] = "[\x94\xF1\x95\\\x8E\xA6]";
// "透明度 "
constexpr char kTransparency[] = "\x93\xA7\x96\xBE\x93x ";

// "  * レイヤー情報 LID:"
constexpr char kLayerInfo[] = "  * \x83\x8C\x83\x43\x83\x84\x81[\x8F\xEE\x95\xF1 LID:";
// " 仮想LID:"
constexpr char kLayerVirtual[] = " \x89\xBC\x91zLID:";
// "    種類 "
constexpr char kLayerKind[] = "    \x8E\xED\x97\xDE ";
// "[フルカラー]"
constexpr char kLayerFull[] = "[\x83t\x83\x8B\x83J\x83\x89\x81[]";
// "[256色]"
constexpr char kLayer256[] = "[256\x90\x46]";
// "    アルファチャンネル "
constexpr char kLayerAlpha[] = "    \x83\x41\x83\x8B\x83t\x83@\x83`\x83\x83\x83\x93\x83l\x83\x8B ";
// "[なし]"
constexpr char kBracketNone[] = "[\x82\xC8\x82\xB5]";
// "[あり(17)]"
constexpr char kBracketAlpha17[] = "[\x82\xA0\x82\xE8(17)]";
// "[あり(256)]"
constexpr char kBracketAlpha256[] = "[\x82\xA0\x82\xE8(256)]";
// "[あり]"
constexpr char kBracketYes[] = "[\x82\xA0\x82\xE8]";
// "    オーバーレイ "
constexpr char kLayerOverlay[] = "    \x83I\x81[\x83o\x81[\x83\x8C\x83\x43 ";
// "    プロキシサーフェース "
constexpr char kLayerProxy[] = "    \x83v\x83\x8D\x83L\x83V\x83T\x81[\x83t\x83\x46\x81[\x83X ";
// "    表示 "
constexpr char kLayerShown[] = "    \x95\\\x8E\xA6 ";
// "[されている]"
constexpr char kBracketShownYes[] = "[\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xE9]";
// "[されていない]"
constexpr char kBracketShownNo[] = "[\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xC8\x82\xA2]";
// "    Z-ORDER "
constexpr char kLayerZOrder[] = "    Z-ORDER ";
// "    領域 "
constexpr char kLayerArea[] = "    \x97\xCC\x88\xE6 ";
// "    透明度 "
constexpr char kLayerLevel[] = "    \x93\xA7\x96\xBE\x93x ";
// "    輝度 "
constexpr char kLayerBrightness[] = "    \x8BP\x93x ";
// "    透明色 [画像の左上の色]"
constexpr char kLayerKeyCorner[] = "    \x93\xA7\x96\xBE\x90\x46 [\x89\xE6\x91\x9C\x82\xCC\x8D\xB6\x8F\xE3\x82\xCC\x90\x46]";
// "    透明色 [なし]"
constexpr char kLayerKeyNone[] = "    \x93\xA7\x96\xBE\x90\x46 [\x82\xC8\x82\xB5]";
// "    透明色パレット番号 ["
constexpr char kLayerKeyIndex[] = "    \x93\xA7\x96\xBE\x90\x46\x83p\x83\x8C\x83\x62\x83g\x94\xD4\x8D\x86 [";
// "    プリントエリア "
constexpr char kLayerPrintArea[] = "    \x83v\x83\x8A\x83\x93\x83g\x83G\x83\x8A\x83\x41 ";
// "    変形時高画質を保つ "
constexpr char kLayerFlagQuality[] = "    \x95\xCF\x8C`\x8E\x9E\x8D\x82\x89\xE6\x8E\xBF\x82\xF0\x95\xDB\x82\xC2 ";
// "    非表示でもSnap時に描画する "
constexpr char kLayerFlagSnap[] = "    \x94\xF1\x95\\\x8E\xA6\x82\xC5\x82\xE0Snap\x8E\x9E\x82\xC9\x95`\x89\xE6\x82\xB7\x82\xE9 ";
// "    常に透明にし続ける "
constexpr char kLayerFlagClear[] = "    \x8F\xED\x82\xC9\x93\xA7\x96\xBE\x82\xC9\x82\xB5\x91\xB1\x82\xAF\x82\xE9 ";
// "    ユーザー移動可能 "
constexpr char kLayerFlagMovable[] = "    \x83\x86\x81[\x83U\x81[\x88\xDA\x93\xAE\x89\xC2\x94\\ ";
// "    透明でも辺り判定を行う "
constexpr char kLayerFlagHit[] = "    \x93\xA7\x96\xBE\x82\xC5\x82\xE0\x95\xD3\x82\xE8\x94\xBB\x92\xE8\x82\xF0\x8Ds\x82\xA4 ";
// "    選択アイテムが見える位置まで自動スクロール "
constexpr char kLayerFlagScroll[] = "    \x91I\x91\xF0\x83\x41\x83\x43\x83\x65\x83\x80\x82\xAA\x8C\xA9\x82\xA6\x82\xE9\x88\xCA\x92u\x82\xDC\x82\xC5\x8E\xA9\x93\xAE\x83X\x83N\x83\x8D\x81[\x83\x8B ";
// "    0透過処理 "
constexpr char kLayerZero[] = "    0\x93\xA7\x89\xDF\x8F\x88\x97\x9D ";
// "    入力 "
constexpr char kLayerInput[] = "    \x93\xFC\x97\xCD ";
// "    + 関連づけられた選択アイテム"
constexpr char kLayerItems[] = "    + \x8A\xD6\x98\x41\x82\xC3\x82\xAF\x82\xE7\x82\xEA\x82\xBD\x91I\x91\xF0\x83\x41\x83\x43\x83\x65\x83\x80";
// "はありません"
constexpr char kLayerNoItems[] = "\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// " 現在値:"
constexpr char kItemValue[] = " \x8C\xBB\x8D\xDD\x92l:";
// "      表示 "
constexpr char kItemShown[] = "      \x95\\\x8E\xA6 ";
// "      状態 "
constexpr char kItemState[] = "      \x8F\xF3\x91\xD4 ";
// "      不可知指定 "
constexpr char kItemUnknowable[] = "      \x95s\x89\xC2\x92m\x8Ew\x92\xE8 ";
// "      アルファを転送しない "
constexpr char kItemNoAlpha[] = "      \x83\x41\x83\x8B\x83t\x83@\x82\xF0\x93]\x91\x97\x82\xB5\x82\xC8\x82\xA2 ";
// "      領域 "
constexpr char kItemArea[] = "      \x97\xCC\x88\xE6 ";
// "    指定されたレイヤーは論理的に存在できません"
constexpr char kLayerImpossible[] = "    \x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83\x8C\x83\x43\x83\x84\x81[\x82\xCD\x98_\x97\x9D\x93I\x82\xC9\x91\xB6\x8D\xDD\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";
// "    指定されたレイヤーは利用されていません"
constexpr char kLayerUnused[] = "    \x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83\x8C\x83\x43\x83\x84\x81[\x82\xCD\x97\x98\x97p\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1";
// "). see also defCharaa.jmx."
constexpr char kVoiceInvalid[] = "). see also defCharaa.jmx.";

// The sound blocks: the caption, the volume action and the mute action.
struct ConsoleSoundBlock {
    // The report number, matched before conCmdOutput reaches its switch, so 1 to 3 need no case
    // there.
    int number;
    const char* caption;
    // The action whose result is printed as the volume out of 256.
    int volumeAction;
    // The action whose result is printed as the mute state; 1 reads as on.
    int muteAction;
};
// One row for each block that differs just in caption and actions. Reports 4 and 5 stay out
// because they read registers and isMuteEffect instead of running actions.
constexpr ConsoleSoundBlock kSoundBlocks[] = {
    {1, kSoundMusic, 208, 212},
    {2, kSoundEnv, 209, 213},
    {3, kSoundEffect, 210, 214},
};

// Registers and flags the reports read.
constexpr int kVolumeShift = 16;
// A bit number in the sound mode register, not a mask; the set bit reads as muted.
constexpr int kSoundModeEnvVoiceMute = 20;
// Bit 0 of the same register. When it is clear, the characters share one voice volume and
// conCmdOutputVoices prints no list.
constexpr int kSoundModeVoicePerCharacter = 0;
constexpr int kSystemSoundEffect = 80;
// The character list starts here, so ids 0 to 2 are left out of it, though they can still be asked
// for singly. The shared volume is also asked for under this id.
constexpr int kFirstVoiceCharacter = 3;
constexpr int kLocalGadgetHide = 26;
// This flag works in reverse to its report line: set, it means that the voice is not stopped at
// the end of a message.
constexpr int kLocalKeepVoice = 6;
constexpr int kLocalSkipCancelOnChoice = 25;
constexpr int kLocalAutoCancelOnChoice = 24;
constexpr int kLocalQuickLog = 2;
constexpr int kLocalAALog = 0;
constexpr int kLocalLineLoad = 7;
// Another reversed flag: set, it forbids ruby, and the report prints the forbidden text.
constexpr int kSystemNoRuby = 4;
constexpr int kSystemCursorMove = 2;
constexpr int kSystemCursorHide = 15;
constexpr int kSystemOwnCursor = 3;
constexpr int kSystemMovieExclusive = 0;
// The skip mode shown as forced; other modes are shown as read text.
constexpr int kSkipAll = 2;
constexpr int kMessageSpeedAction = 304;
constexpr int kMovieQualityShift = 12;
// Applied after the shift, so the quality is bits 12 to 15 of the movie register: 0x3000 gives 3.
constexpr int kMovieQualityMask = 0xF;
// The message style's AA flag and the colour sections' bits in system
// register 23.
constexpr pf::DWORD kMessageAAFlag = 0x8000;
// Applied after the shift, so a section number runs from 0 to 7, with 0 printed as none.
constexpr int kColourSectionMask = 0x7;
constexpr int kReadSectionShift = 8;
// With the three-bit mask this takes bits 12 to 14, and the read section takes bits 8 to 10, so
// the two fields do not overlap.
constexpr int kVoiceSectionShift = 12;
// A layer's select item slots.
constexpr int kLayerSelectItems = 256;
// "pt)] ", "/1000]"
constexpr char kMessageFontClose[] = "pt)] ";
constexpr char kMessageWeightEnd[] = "/1000]";
// The actions whose report needs the params, and the select item's.
constexpr int kVoiceVolumeAction = 211;
constexpr int kVoiceMuteAction = 215;
constexpr int kSelectItemAction = 227;
// Action 227 is run once for each part: 0 is the item's value, 1 its disabled state and 2 its
// hidden state.
constexpr int kSelectItemParts = 3;

// For action results: 1 alone is on, so 2 or a negative result reads as off.
const char* onOff(int value) { return value == 1 ? "on" : "off"; }
// For conditions already reduced to a bool. The exact match picks this overload, so a flag test
// must end in a comparison such as != 0 and not stay a raw masked int.
const char* onOff(bool on) { return on ? "on" : "off"; }

// The wide parameter lets both int and unsigned 32-bit values through unchanged, so a large
// unsigned value is not printed as negative.
void appendNumber(FCString& out, long long value) {
    out.append(std::to_string(value).c_str());
}

}  // namespace

// Writes the report with the given number to out. Numbers from 200 up are action ids and go to
// conCmdOutputSetting with value as the action's result; lower ones are blocks, where value and
// value2 mean a character, a layer, a mode or a range, depending on the block. A number that
// matches nothing prints nothing.
void PelorinSystem::conCmdOutput(int number, int value, int value2, ActionParams* params, FCString& out) {
    if (number >= 200) {
        conCmdOutputSetting(number, value, params, out);
        return;
    }
    // The three blocks built from actions are looked for first; a match returns before the switch.
    for (const ConsoleSoundBlock& block : kSoundBlocks) {
        if (block.number != number) continue;
        // Both results are fetched before the caption is appended. The actions get the same out
        // string, so text they wrote there would otherwise land in the middle of this line.
        const int volume = conCmdAction(block.volumeAction, 0, 0, 0, 0, nullptr, false, out);
        const int mute = conCmdAction(block.muteAction, 0, 0, 0, 0, nullptr, false, out);
        out.append(block.caption);
        appendNumber(out, volume);
        out.append(kSoundMute);
        ConsoleText::line(out, onOff(mute));
        return;
    }
    switch (number) {
        case 4:
            out.append(kSoundEnvVoice);
            // The volume is the upper half of the register, so 0x00800000 prints 128. The unsigned
            // cast makes the shift fill with zeros even when the top bit is set.
            appendNumber(out, static_cast<std::uint32_t>(sreg(kRegEnvVoiceVolume)) >> kVolumeShift);
            out.append(kSoundPlaying);
            appendNumber(out, static_cast<std::uint32_t>(sreg(kRegEnvVoiceMinVolume)) >> kVolumeShift);
            out.append(kSoundMute);
            ConsoleText::line(out, onOff(((sreg(kRegSoundMode) >> kSoundModeEnvVoiceMute) & 1) != 0));
            return;
        case 5:
            out.append(kSoundSystemEffect);
            appendNumber(out, static_cast<std::uint32_t>(sreg(kRegSystemEffectVolume)) >> kVolumeShift);
            out.append(kSoundMute);
            ConsoleText::line(out, onOff(isMuteEffect(kSystemSoundEffect)));
            return;
        case 6:
            // Here value is a character id, or negative for the list.
            conCmdOutputVoices(value, out);
            return;
        case 7:
            conCmdOutputMessage(out);
            return;
        case 8:
            ConsoleText::line(out, kWindowInfo);
            out.append(kWindowFade);
            appendNumber(out, getWinFade());
            ConsoleText::line(out, "/256");
            // The braced form joins its pieces into a single line, so the caption and its ending
            // stay together.
            ConsoleText::line(out, {kWindowGadget, checkLocalFlag(kLocalGadgetHide) ? kWindowGadgetToo : kWindowGadgetKept});
            return;
        case 9:
            out.append(kProgressSpeed);
            appendNumber(out, getNowValueForAction(kMessageSpeedAction));
            ConsoleText::line(out, "ms");
            // The flag says to keep the voice, so the set flag picks the "not" text.
            ConsoleText::line(out, {kProgressVoiceStop, checkLocalFlag(kLocalKeepVoice) ? kBracketNot : kBracketDo});
            // The comparison has two outcomes: mode 2 prints as forced, and any other mode prints
            // as read.
            ConsoleText::line(out, {kProgressSkipMode, defaultSkipMode() == kSkipAll ? kSkipForced : kSkipRead});
            ConsoleText::line(out, {kProgressSkipChoice,
                                    checkLocalFlag(kLocalSkipCancelOnChoice) ? kBracketCancel : kBracketContinue, kDo});
            ConsoleText::line(out, kProgressAuto);
            out.append(kProgressAutoChar);
            appendNumber(out, sreg(kRegCharWait));
            ConsoleText::line(out, "ms");
            out.append(kProgressAutoMin);
            appendNumber(out, sreg(kRegMinWait));
            ConsoleText::line(out, "ms");
            ConsoleText::line(out, {kProgressAutoChoice,
                                    checkLocalFlag(kLocalAutoCancelOnChoice) ? kBracketCancel : kBracketContinue, kDo});
            return;
        case 10: {
            ConsoleText::line(out, kRubyInfo);
            // The flag forbids ruby, so the set flag picks the forbidden text.
            ConsoleText::line(out, {kRubyShow, checkSystemFlag(kSystemNoRuby) ? kBracketForbidden : kBracketAllowed});
            const PelorinPrintManager* manager = PelorinPrintManager::of(*this);
            // With no print manager, or with an empty face name in its ruby settings, the report
            // falls back to the word for standard.
            const char* face = manager != nullptr && !manager->rubiProp().face.isEmpty()
                                   ? manager->rubiProp().face.getText()
                                   : kStandard;
            ConsoleText::line(out, {kRubyFont, face, "]"});
            out.append(kRubyFade);
            appendNumber(out, getRubiLineFade());
            ConsoleText::line(out, "/16");
            return;
        }
        case 11:
            // No quick-log colours are kept: both are the standard ones.
            ConsoleText::line(out, kHistoryInfo);
            ConsoleText::line(out, {kHistoryQuick, checkLocalFlag(kLocalQuickLog) ? kBracketDo : kBracketNot});
            ConsoleText::line(out, {kHistoryQuickText, kStandard, "]", kHistoryQuickEdge, kStandard, "]"});
            ConsoleText::line(out, {kHistoryAA, checkLocalFlag(kLocalAALog) ? kBracketValid : kBracketInvalid});
            return;
        case 12:
            ConsoleText::line(out, kDialogInfo);
            out.append(kDialogShow);
            appendNumber(out, sreg(kRegTimeEnterDialog));
            ConsoleText::line(out, "ms");
            out.append(kDialogHide);
            appendNumber(out, sreg(kRegTimeLeaveDialog));
            ConsoleText::line(out, "ms");
            ConsoleText::line(out,
                              {kDialogCursorMove, checkSystemFlag(kSystemCursorMove) ? kBracketAllowed : kBracketForbidden});
            ConsoleText::line(out, {kDialogCursorHide, checkSystemFlag(kSystemCursorHide) ? kBracketDo : kBracketNot});
            ConsoleText::line(out, {kDialogCursor, checkSystemFlag(kSystemOwnCursor) ? kBracketUse : kBracketNotUse});
            // The cursor file line appears just when the own cursor is in use, so this report is
            // one line longer in that case.
            if (checkSystemFlag(kSystemOwnCursor)) ConsoleText::line(out, {kDialogCursorFile, treg(kTregCursor).getText()});
            return;
        case 13:
            ConsoleText::line(out, kMovieInfo);
            ConsoleText::line(out,
                              {kMovieDevice, checkSystemFlag(kSystemMovieExclusive) ? kBracketExclusive : kBracketShared});
            out.append(kMovieQuality);
            // The quality shares its register with other bits, so it is shifted down and masked
            // before printing.
            appendNumber(out, (sreg(kRegMovie) >> kMovieQualityShift) & kMovieQualityMask);
            out.append("\n");
            out.append(kMovieVolume);
            appendNumber(out, volumeMovie());
            ConsoleText::line(out, "/256");
            return;
        case 14:
            ConsoleText::line(out, {kLineLoad, checkLocalFlag(kLocalLineLoad) ? kBracketAllowed : kBracketForbidden});
            return;
        case 15:
            conCmdOutputLayers(out);
            return;
        case 16:
            conCmdOutputLayer(value, out);
            return;
        case 17:
        case 18:
        case 19:
        case 20:
            // The four history reports share one method, which gets the number again to tell them
            // apart.
            conCmdOutputHistory(number, value, value2, out);
            return;
        case 21:
            // The range and folder are printed just while the output is on; otherwise a single off
            // line is written.
            if (isCheckBlockReg()) {
                out.append("  * regout on (");
                appendNumber(out, getCheckBlockRegFirst());
                out.append(" - ");
                appendNumber(out, getCheckBlockRegLast());
                ConsoleText::line(out, ")");
                ConsoleText::line(out, {"    folder: ", getCheckBlockRegFolder().getText()});
            } else {
                ConsoleText::line(out, "  * regout off");
            }
            return;
        default:
            return;
    }
}

// Writes the line for a setting action whose result has already been obtained and is passed as
// value. The table covers the plain "caption, value, unit" lines, and the switch covers lines that
// pick between words or need the action's parameters. Action 227 is the exception that fetches its
// own values.
void PelorinSystem::conCmdOutputSetting(int number, int value, ActionParams* params, FCString& out) {
    // Each id appears once in the table, so the first match ends the search and the method.
    for (const ConsoleSettingLine& line : kSettingLines) {
        if (line.id != number) continue;
        out.append(line.caption);
        // The mutes and switches read 1 as on and anything else as off.
        if (line.unit[0] == '\0' && number != 217)
            out.append(onOff(value));
        else
            appendNumber(out, value);
        // Called even when the unit is empty, because it also ends the line.
        ConsoleText::line(out, line.unit);
        return;
    }
    // Covers the actions whose line is a caption and one of two endings. As in onOff, just the
    // value 1 selects the first ending.
    const auto yesNo = [&](const char* caption, const char* yes, const char* no) {
        ConsoleText::line(out, {caption, value == 1 ? yes : no});
    };
    switch (number) {
        case kVoiceVolumeAction:
        case kVoiceMuteAction:
            // The character id in the line comes from the parameters, so without them nothing is
            // printed.
            if (params == nullptr) return;
            out.append(kVoiceCharacter);
            appendNumber(out, params->p0);
            out.append(number == kVoiceVolumeAction ? kVoiceVolume : kVoiceMute);
            // Both actions share the start of the line: the volume ends with a number out of 256,
            // the mute with on or off.
            if (number == kVoiceVolumeAction) {
                appendNumber(out, value);
                ConsoleText::line(out, "/256");
            } else {
                ConsoleText::line(out, onOff(value));
            }
            return;
        case 216:
            yesNo(kReleaseDevice, kDo, kDoNot);
            return;
        case 219:
            // Built by hand and not through yesNo, because a closing bracket follows the chosen
            // word.
            ConsoleText::line(out, {kDisplayNow, value == 1 ? kFullScreen : kWindow, kDisplayEnd});
            return;
        case 220:
            yesNo(kAALog, kDo, kDoNot);
            return;
        case 221:
            yesNo(kQuickLog, kDo, kDoNot);
            return;
        case 225:
            yesNo(kSaved, kSavedYes, kSavedNo);
            return;
        case 226:
            // Here 1 is the read-text mode and any other value is shown as forced.
            yesNo(kSkipKind, kSkipRead, kSkipForced);
            return;
        case kSelectItemAction: {
            // The layer and item ids are in p0 and p1, so there is nothing to ask for without
            // them.
            if (params == nullptr) return;
            // Zeroed first, so a part the action does not store reads as 0, which prints as shown,
            // enabled or value 0.
            int parts[kSelectItemParts] = {};
            for (int part = 0; part < kSelectItemParts; ++part) {
                // Each query works on a fresh copy, which leaves the caller's p2 and out pointer
                // as they were.
                ActionParams ask = *params;
                // The part number goes in p2, and the answer comes back through out into the slot
                // of the same number.
                ask.p2 = part;
                ask.out = &parts[part];
                actionFrom(ActionOrigin::Console, kSelectItemAction, &ask);
            }
            out.append(kSelectItem);
            appendNumber(out, params->p0);
            out.append(" SIID:");
            appendNumber(out, params->p1);
            out.append("\n    ");
            // The parts are printed in reverse order: hidden state, then disabled state, then the
            // value. Both states are negative, so 1 picks the hidden or disabled text.
            out.append(parts[2] == 1 ? kSelectHidden : kSelectShown);
            out.append(" ");
            out.append(parts[1] == 1 ? kSelectDisabled : kSelectEnabled);
            out.append(kSelectValue);
            appendNumber(out, parts[0]);
            out.append("\n");
            return;
        }
        default:
            return;
    }
}

// Writes one of the four jump history reports. The history is a list of items, and each item names
// its database entry by index, so the history reports look up the item first and then the entry,
// while report 18 reads the database directly. The meaning of value depends on the report: a mode
// for 17, the start of a range for 18 and 19, and a count for 20.
void PelorinSystem::conCmdOutputHistory(int number, int value, int value2, FCString& out) {
    // Both counts are read once here, and the bounds checks below all use these copies.
    const int databaseCount = getJumpHistoryDBCount();
    const int historyCount = getJumpHistoryCount();
    // Shared by the failures of reports 18 and 19. The caller passes the count that belongs to the
    // index, the database's or the history's.
    const auto outOfRange = [&out](int index, int count) {
        out.append(kJumpOutOfRange);
        appendNumber(out, index);
        out.append(kJumpOutOfRangeEnd);
        appendNumber(out, count);
        ConsoleText::line(out, ")");
    };
    // The database entry of a record; null when it names none.
    const auto entryOf = [&](const HistoryItem& item) {
        // The index stored in an item is checked before use, since it may name no entry.
        return item.entry >= 0 && item.entry < databaseCount ? getJumpHistoryDataPtr(item.entry) : nullptr;
    };
    // The two lines of a record whose entry is known.
    const auto record = [&out](const HistoryData& data, int entry) {
        // MID is the entry's index in the database, which is why it is passed in beside the data.
        out.append("  * MID:");
        appendNumber(out, entry);
        out.append(" BID:");
        appendNumber(out, data.block);
        out.append(" LINE:");
        appendNumber(out, data.position);
        ConsoleText::line(out, {" ", data.scenario.getText(), " ", data.name.getText()});
        ConsoleText::line(out, {"    ", data.text.getText()});
    };
    switch (number) {
        case 17:
            // No file is written at this point; conCmdGetBacklog runs testJumpHistory before it
            // asks for this mode.
            if (value == 0) {
                ConsoleText::line(out, kJumpDumped);
                return;
            }
            // Modes other than 0, 1 and 2 end here without output.
            if (value != 1 && value != 2) return;
            out.append(value == 1 ? kJumpDbCount : kJumpHistoryCount);
            appendNumber(out, value == 1 ? databaseCount : historyCount);
            out.append("\n");
            ConsoleText::line(out, {kJumpMemory, "0", " KB"});
            return;
        case 18:
            // The wide index keeps the loop finite when value2 is the largest int, where an int
            // counter would overflow on its last step.
            for (long long index = value; index <= value2; ++index) {
                const HistoryData* data =
                    index >= 0 && index < databaseCount ? getJumpHistoryDataPtr(static_cast<int>(index)) : nullptr;
                // The first index that fails ends the report, so a huge range prints one message
                // and not one for each missing entry. Entries before it have already been printed.
                if (data == nullptr) {
                    outOfRange(static_cast<int>(index), databaseCount);
                    return;
                }
                out.append(kJumpDbEntry);
                appendNumber(out, index);
                out.append("\n");
                // The numbers are turned into strings held by this array, so the pointers from
                // c_str stay valid while the lines are written.
                const std::string fields[] = {std::to_string(data->number), std::to_string(data->block),
                                              std::to_string(data->position), std::to_string(data->kind)};
                const char* names[] = {"    index: ", "    blockId: ", "    line: ", "    cid: "};
                // Names and fields are paired by position, so both arrays need the same order and
                // length.
                for (std::size_t at = 0; at < std::size(fields); ++at)
                    ConsoleText::line(out, {names[at], fields[at].c_str()});
                ConsoleText::line(out, {"    name: ", data->name.getText()});
                ConsoleText::line(out, {"    message: ", data->text.getText()});
                ConsoleText::line(out, {"    scname: ", data->scenario.getText()});
                ConsoleText::line(out, {"    viewCache: ", data->extra.getText()});
            }
            return;
        case 19:
            for (long long index = value; index <= value2; ++index) {
                const HistoryItem* item =
                    index >= 0 && index < historyCount ? historyIndex2HistoryItem(static_cast<int>(index)) : nullptr;
                // The first of two checks: the history index itself has to lead to an item.
                if (item == nullptr) {
                    outOfRange(static_cast<int>(index), historyCount);
                    return;
                }
                const HistoryData* data = entryOf(*item);
                // The second check: the item exists, but its entry may not. The message then shows
                // the entry index against the database count, not the history index.
                if (data == nullptr) {
                    outOfRange(item->entry, databaseCount);
                    return;
                }
                record(*data, item->entry);
            }
            return;
        case 20:
            // The newest item has the highest index, so the walk goes down from the end: with 10
            // items and value 3 it visits 9, 8 and 7. A value of 0 or less prints nothing, and one
            // above the count stops at index 0.
            for (int index = historyCount - 1, shown = 0; index >= 0 && shown < value; --index, ++shown) {
                const HistoryItem* item = historyIndex2HistoryItem(index);
                // The loop's step still runs, so a missing item uses up one of the requested
                // places.
                if (item == nullptr) continue;
                // Unlike report 19, an unknown entry does not end the report; the record is left
                // out and the flags line is still printed.
                if (const HistoryData* data = entryOf(*item)) record(*data, item->entry);
                // The longest line takes 33 bytes with its terminator: 16 of fixed text, two
                // numbers of 8 hex digits and the final zero, so it fits.
                char flags[48];
                std::snprintf(flags, sizeof flags, "    flags:0x%x, 0x%x", item->flagBits[0], item->flagBits[1]);
                ConsoleText::line(out, flags);
            }
            return;
        default:
            return;
    }
}

// Writes one line for each layer in use, in index order and not in drawing order. The details of a
// single layer come from conCmdOutputLayer.
void PelorinSystem::conCmdOutputLayers(FCString& out) {
    // The heading is written before the viewport is looked up, so it appears even when there is no
    // viewport to list.
    ConsoleText::line(out, kLayersTitle);
    // A viewport exists just where there is a view, so both steps are checked for null.
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr) return;
    // Held until the method returns, so the layer pointers taken in the loop are used under the
    // viewport's lock.
    FCLock hold(viewport->getViewportLock());
    for (int index = 0; index < FCLayerViewport::kLayerCount; ++index) {
        // Unused slots are passed over silently, so the printed numbers can have gaps.
        if (!viewport->isLayerInUse(index)) continue;
        FCLayerSurface* layer = viewport->getLayer(index);
        if (layer == nullptr) continue;
        UxLayerSurface& surface = layer->getSurface();
        FCRect screen;
        // Just the second rectangle is wanted, so null is passed for the first.
        layer->getRects(nullptr, &screen);
        // 2 prints as 256-level alpha, 1 as 17-level alpha, and any other mode as no alpha.
        const int alpha = surface.alphaMode();
        out.append("    ");
        appendNumber(out, index);
        out.append(".");
        out.append(surface.getKind() == UxLayerSurface::k8Bit ? k256Colours : kFullColour);
        out.append(" ");
        out.append(alpha == 2 ? kAlpha256 : alpha == 1 ? kAlpha17 : kAlphaNone);
        out.append(" ");
        out.append(layer->isVisible() ? kShown : kHidden);
        out.append(" ");
        out.append(kTransparency);
        appendNumber(out, layer->getLevel());
        out.append("/16 ");
        // The position and size end the line in the form 0,0(640x480).
        appendNumber(out, screen.getLeft());
        out.append(",");
        appendNumber(out, screen.getTop());
        out.append("(");
        appendNumber(out, screen.getWidth());
        out.append("x");
        appendNumber(out, screen.getHeight());
        ConsoleText::line(out, ")");
    }
}

// Writes the voice volume and mute state: one shared setting, one character, or the list of
// characters, depending on the sound mode and on the sign of the character id. The sound mode is
// checked first, so a requested character is ignored while the volume is shared.
void PelorinSystem::conCmdOutputVoices(int character, FCString& out) {
    if (((sreg(kRegSoundMode) >> kSoundModeVoicePerCharacter) & 1) == 0) {
        ConsoleText::line(out, kVoiceShared);
        // With a shared volume one character can answer for the others, so the two voice actions
        // are run for the first one.
        conCmdAction(kVoiceVolumeAction, kFirstVoiceCharacter, 0, 0, 0, nullptr, true, out);
        conCmdAction(kVoiceMuteAction, kFirstVoiceCharacter, 0, 0, 0, nullptr, true, out);
        return;
    }
    // May be null. A single character is then reported as invalid, while the list ends without
    // output.
    PelorinCharacterManager* manager = PelorinCharacterManager::of(this);
    // Leaves the square bracket open. Each caller appends the name and then a text that begins
    // with the closing bracket.
    const auto cid = [&out](int id) {
        out.append(kVoiceCid);
        char digits[16];
        // Pads ids to two places so that the list lines up: 3 is written with a leading space, 12
        // as it stands.
        std::snprintf(digits, sizeof digits, "%2d", id);
        out.append(digits);
        out.append(" [");
    };
    // Shared by the single report and the list, so both show a character's volume and mute in the
    // same form.
    const auto voiceLine = [&](int id, PelorinAdvCharacter& chara) {
        cid(id);
        out.append(chara.name().getText());
        out.append("] vol ");
        appendNumber(out, get_voice_volume(id));
        out.append(kSoundMute);
        ConsoleText::line(out, onOff(isMuteVoice(id)));
    };
    // A single character is checked for validity but not for having a voice, so it gets a volume
    // line where the list would say that there is no voice character.
    if (character >= 0) {
        PelorinAdvCharacter* chara = manager != nullptr ? manager->chara(character) : nullptr;
        if (chara != nullptr && chara->isValid()) {
            voiceLine(character, *chara);
        } else {
            out.append("! invalid cid(");
            appendNumber(out, character);
            ConsoleText::line(out, kVoiceInvalid);
        }
        return;
    }
    if (manager == nullptr) return;
    // The upper bound is exclusive, so the last id visited is one below numberOfCharacters.
    for (int id = kFirstVoiceCharacter; id < manager->numberOfCharacters(); ++id) {
        PelorinAdvCharacter* chara = manager->chara(id);
        // Ids without a valid character are skipped, unlike the single request, which prints an
        // invalid cid message.
        if (chara == nullptr || !chara->isValid()) continue;
        if (chara->isValidVoice()) {
            voiceLine(id, *chara);
        } else {
            // A character without a voice is still listed, but its volume and mute state are not
            // asked for.
            cid(id);
            out.append(chara->name().getText());
            ConsoleText::line(out, kVoiceNoVoice);
        }
    }
}

// Writes the font, outline, wrapping and colours of the message area in the current style, then
// the two colour sections from system register flags. Most lines come from the bits of the area's
// font flags, so the outline state read there also decides whether an outline colour is printed.
void PelorinSystem::conCmdOutputMessage(FCString& out) {
    const int style = getMessageStyle(kNoMessageArea);
    const PelorinMessageParam* area = findMessageArea(style, false);
    // Without an area for the style the whole report is left out, including the colour sections
    // that do not depend on it.
    if (area == nullptr) return;
    const FontProperty& font = area->fontProp();
    // Prints the lowest byte first, which turns a Windows colour value into the usual red, green,
    // blue order: 0x123456 becomes 563412. The result is a std::string because the digits array
    // ends with the lambda.
    const auto colour = [](pf::DWORD value) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%02x%02x%02x", value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
        return std::string(digits);
    };
    out.append(kMessageInfo);
    appendNumber(out, style);
    ConsoleText::line(out, "]");
    out.append(kMessageFont);
    out.append(font.face.getText());
    out.append("(");
    // The stored size is halved for the report, so 48 prints as 24pt; an odd size rounds down.
    appendNumber(out, font.size / 2);
    out.append(kMessageFontClose);
    out.append(kMessageWeight);
    appendNumber(out, font.weight);
    ConsoleText::line(out, kMessageWeightEnd);
    const bool outlined = (font.flags & FCPrintArea::kOutlined) != 0;
    ConsoleText::line(out, {kMessageOutline, outlined ? kBracketValid : kBracketInvalid});
    // The flag cuts lines instead of wrapping them, so the set bit prints as wrapping disabled.
    ConsoleText::line(out, {kMessageWrap, (font.flags & FCPrintArea::kCutLines) != 0 ? kBracketInvalid : kBracketValid});
    ConsoleText::line(out, {kMessageAA, (font.flags & kMessageAAFlag) != 0 ? kBracketValid : kBracketInvalid});
    // kNoColour is a marker and not a colour, so it is tested before the value is formatted and
    // prints as standard.
    if (font.textColour == PelorinMessageParam::kNoColour)
        ConsoleText::line(out, kMessageColourStd);
    else
        ConsoleText::line(out, {kMessageColour, colour(font.textColour).c_str(), "]"});
    // Without an outline its colour would have no effect, so it is not printed.
    if (outlined) {
        if (font.outlineColour == PelorinMessageParam::kNoColour)
            ConsoleText::line(out, kMessageOutlineStd);
        else
            ConsoleText::line(out, {kMessageOutlineColour, colour(font.outlineColour).c_str(), "]"});
    }
    const int sections = sreg(kRegSystemFlags);
    const auto section = [&](const char* caption, int shift) {
        // With a register value of 0x2300, the shift by 8 gives section 3 and the shift by 12
        // gives section 2.
        const int value = (sections >> shift) & kColourSectionMask;
        out.append(caption);
        // The captions end with an open bracket. A number needs it closed, while the text for none
        // brings its own.
        if (value != 0) {
            appendNumber(out, value);
            ConsoleText::line(out, "]");
        } else {
            ConsoleText::line(out, kNone);
        }
    };
    section(kMessageReadSection, kReadSectionShift);
    section(kMessageVoiceSection, kVoiceSectionShift);
}

// Writes the details of one layer and its select items. The id typed by the user is first mapped
// to a real layer index; the method then checks the viewport, the range and whether the layer is
// in use before it reads anything from the layer.
void PelorinSystem::conCmdOutputLayer(int lid, FCString& out) {
    const int index = cmdLid2lid(lid);
    out.append(kLayerInfo);
    appendNumber(out, index);
    // The typed id is shown as the virtual one just when the mapping changed it, so an ordinary id
    // appears once.
    if (index != lid) {
        out.append(kLayerVirtual);
        appendNumber(out, lid);
    }
    out.append("\n");
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    if (viewport == nullptr || index < 0 || index >= FCLayerViewport::kLayerCount) {
        // An index past the last layer is reported as impossible. A negative index, or a missing
        // viewport with an index in range, is reported as not in use.
        ConsoleText::line(out, index >= FCLayerViewport::kLayerCount ? kLayerImpossible : kLayerUnused);
        return;
    }
    // Taken before the in-use test and held to the end, so the layer that passed the test is read
    // under the same lock.
    FCLock hold(viewport->getViewportLock());
    // The index was checked against both bounds above, so it can be used for the lookup here.
    FCLayerSurface* layer = viewport->isLayerInUse(index) ? viewport->getLayer(index) : nullptr;
    if (layer == nullptr) {
        ConsoleText::line(out, kLayerUnused);
        return;
    }
    UxLayerSurface& surface = layer->getSurface();
    const int alpha = surface.alphaMode();
    // Turns a condition into the bracketed text for present or none, for the lines about parts a
    // layer may have.
    const auto yes = [](bool on) { return on ? kBracketYes : kBracketNone; };
    const auto onOffBracket = [](bool on) { return on ? "[ON]" : "[OFF]"; };
    ConsoleText::line(out, {kLayerKind, surface.getKind() == UxLayerSurface::k8Bit ? kLayer256 : kLayerFull});
    ConsoleText::line(out, {kLayerAlpha, alpha == 2 ? kBracketAlpha256 : alpha == 1 ? kBracketAlpha17 : kBracketNone});
    // The line tells whether there are overlays at all, not how many.
    ConsoleText::line(out, {kLayerOverlay, yes(!layer->getOverlays().isEmpty())});
    ConsoleText::line(out, {kLayerProxy, yes(layer->proxySurface() != nullptr)});
    ConsoleText::line(out, {kLayerShown, layer->isVisible() ? kBracketShownYes : kBracketShownNo});
    out.append(kLayerZOrder);
    appendNumber(out, layer->getPriority());
    out.append("\n");
    FCRect screen;
    // As in the layer list, null is passed for the rectangle that is not needed.
    layer->getRects(nullptr, &screen);
    out.append(kLayerArea);
    appendNumber(out, screen.getLeft());
    out.append(",");
    appendNumber(out, screen.getTop());
    out.append(" (");
    appendNumber(out, screen.getWidth());
    out.append("x");
    appendNumber(out, screen.getHeight());
    ConsoleText::line(out, ")");
    out.append(kLayerLevel);
    appendNumber(out, layer->getLevel());
    ConsoleText::line(out, "/16");
    out.append(kLayerBrightness);
    appendNumber(out, layer->getBrightness());
    ConsoleText::line(out, "%");
    // One number carries three cases: -1 means the colour of the image's top left corner, any
    // other negative value means no transparent colour, and 0 or more is a palette index.
    const int key = layer->transparentColor(true);
    // This test must come before the one for negative values, or the corner case would be reported
    // as none.
    if (key == -1) {
        ConsoleText::line(out, kLayerKeyCorner);
    } else if (key < 0) {
        ConsoleText::line(out, kLayerKeyNone);
    } else {
        out.append(kLayerKeyIndex);
        appendNumber(out, key);
        ConsoleText::line(out, "]");
    }
    ConsoleText::line(out, {kLayerPrintArea, yes(layer->getPrintArea() != nullptr)});
    // Pairs each caption with its mask in the layer's flags, so another switch needs just one more
    // row. The rows are printed in table order, not by bit position.
    const struct {
        const char* caption;
        unsigned flag;
    } flags[] = {{kLayerFlagQuality, 0x800000}, {kLayerFlagSnap, 0x40000},    {kLayerFlagClear, 0x400000},
                 {kLayerFlagMovable, 0x200000}, {kLayerFlagHit, 0x20000},     {kLayerFlagScroll, 0x10000}};
    for (const auto& flag : flags) ConsoleText::line(out, {flag.caption, onOffBracket((layer->getFlags() & flag.flag) != 0)});
    // Derived from the transparent colour above and not from a flag: it is present when the
    // palette index is exactly 0.
    ConsoleText::line(out, {kLayerZero, yes(key == 0)});
    // This is a count of disables and not a switch, so input is shown as allowed again just when
    // it is back at 0.
    ConsoleText::line(out, {kLayerInput, layer->getInputDisableCount() != 0 ? kBracketForbidden : kBracketAllowed});
    // The heading is left without a line end. Either the first item's leading newline or the text
    // for no items completes it.
    out.append(kLayerItems);
    bool any = false;
    // Items may sit in any slot, so all the slots are looked at and empty ones are skipped; the
    // slot number is printed as the SIID.
    for (int item = 0; item < kLayerSelectItems; ++item) {
        FCLayerSelectItem* selectItem = layer->getSelectItem(item);
        if (selectItem == nullptr) continue;
        any = true;
        // Each item starts with a newline, because the heading or the previous item's area text
        // before it is still open.
        out.append("\n      SIID:");
        appendNumber(out, item);
        out.append(kItemValue);
        appendNumber(out, layer->getSelectItemValue(item));
        out.append("\n");
        // Shown and enabled states are asked of the layer by slot number, while the flags and
        // rectangle below come from the item itself.
        ConsoleText::line(out, {kItemShown, onOffBracket(layer->isSelectItemShown(item))});
        ConsoleText::line(out, {kItemState, layer->isSelectItemEnabled(item) ? kBracketValid : kBracketInvalid});
        ConsoleText::line(out, {kItemUnknowable, onOffBracket((selectItem->getFlags() & 0x10000) != 0)});
        ConsoleText::line(out, {kItemNoAlpha, onOffBracket((selectItem->getFlags() & 0x100000) != 0)});
        FCString rect;
        selectItem->getRect().toString(rect, ",");
        // The area is the item's last text and gets no line end here; the next item or the final
        // newline supplies it.
        out.append(kItemArea);
        out.append(rect.getText());
    }
    // Reached with an open heading when no slot held an item, so the words finish that same line.
    if (!any) out.append(kLayerNoItems);
    // Closes whichever line was left open, the last item's area or the heading with no items.
    out.append("\n");
}
