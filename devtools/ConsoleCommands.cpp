// The debug console's simpler command handlers: help by topic, set (which
// only shows what it was given), system (the message directions), report,
// cgmode (the gallery entries' state) and cmd regout, the switch of the
// block-register output. They run on the scenario thread and append their
// answer.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "devtools/ConsoleText.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCString.h"
#include "message/PelorinPrintManager.h"
#include "system/PelorinSystem.h"
#include "system/SystemServices.h"

namespace {

// Answers debug-console commands by appending lines to the caller's text. The help handler picks
// one of the static line tables from the first letters of what was typed, and the user console
// gets a reduced choice. The handlers with subcommands first turn both arguments into an id
// through getConsoleCmdId, leave early on an id they do not serve, and only then split the second
// argument into items. They keep no state here: directions go to the print manager, and the
// register output's range, folder and switch are held by PelorinSystem. That output needs an
// accepted range and folder before a bare "on" can enable it.
constexpr char kHelpSystemTitle[] = "  ---- Vantrel CONSOLE HELP";
constexpr char kHelpUserTitle[] = "  ---- Vantrel USER CONSOLE HELP";
// "! 指定されたフォルダがありません"
constexpr char kRegoutNoFolder[] = "! \x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83t\x83H\x83\x8B\x83_\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1";
// "  存在しているフォルダを指定して下さい"
constexpr char kRegoutExisting[] = "  \x91\xB6\x8D\xDD\x82\xB5\x82\xC4\x82\xA2\x82\xE9\x83t\x83H\x83\x8B\x83_\x82\xF0\x8Ew\x92\xE8\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2";
// "! レンジと出力先フォルダの指定が必要です"
constexpr char kRegoutNeeds[] = "! \x83\x8C\x83\x93\x83W\x82\xC6\x8Fo\x97\xCD\x90\xE6\x83t\x83H\x83\x8B\x83_\x82\xCC\x8Ew\x92\xE8\x82\xAA\x95K\x97v\x82\xC5\x82\xB7";
// "  最初は、cmd regout on,1000-1999,r:\folder\ の形式で実行して下さい。"
constexpr char kRegoutFirst[] = "  \x8D\xC5\x8F\x89\x82\xCD\x81\x41\x63md regout on,1000-1999,r:\x5C\x66older\x5C \x82\xCC\x8C`\x8E\xAE\x82\xC5\x8E\xC0\x8Ds\x82\xB5\x82\xC4\x89\xBA\x82\xB3\x82\xA2\x81\x42";
// "  以降は、cmd regout on だけで構いません。"
constexpr char kRegoutLater[] = "  \x88\xC8\x8D~\x82\xCD\x81\x41\x63md regout on \x82\xBE\x82\xAF\x82\xC5\x8D\x5C\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81\x42";
// " は、サポートされていないコマンドです。"
constexpr char kCommandUnsupported[] = " \x82\xCD\x81\x41\x83T\x83|\x81[\x83g\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xC8\x82\xA2\x83R\x83}\x83\x93\x83h\x82\xC5\x82\xB7\x81\x42";

// Only the system console reaches these lines: conCmdHelp tests for the letter 'a' together with
// !user, so the same topic typed on the user console falls through to the general list.
constexpr const char* kHelpActionTopic[] = {
    "  action aid params",
    "  ----",
    //   アクションを実行します。
    "  \x83\x41\x83N\x83V\x83\x87\x83\x93\x82\xF0\x8E\xC0\x8Ds\x82\xB5\x82\xDC\x82\xB7\x81\x42",
    //   アクションはいつでも実行できるとは限りません。動作を熟知した上で使用してください。
    "  \x83\x41\x83N\x83V\x83\x87\x83\x93\x82\xCD\x82\xA2\x82\xC2\x82\xC5\x82\xE0\x8E\xC0\x8Ds\x82\xC5\x82\xAB\x82\xE9\x82\xC6\x82\xCD\x8C\xC0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42\x93\xAE\x8D\xEC\x82\xF0\x8Fn\x92m\x82\xB5\x82\xBD\x8F\xE3\x82\xC5\x8Eg\x97p\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42",
    //   paramsは、pelorinの標準アクションパラメータ(p0, p1, p2, p3, s0)です。
    "  params\x82\xCD\x81\x41pelorin\x82\xCC\x95W\x8F\x80\x83\x41\x83N\x83V\x83\x87\x83\x93\x83p\x83\x89\x83\x81\x81[\x83^(p0, p1, p2, p3, s0)\x82\xC5\x82\xB7\x81\x42",
};
// Shown on both consoles for a topic that starts with 's', because conCmdHelp compares the first
// letter only; "set" and "system" both end here.
constexpr const char* kHelpSetTopic[] = {
    //   現在、未実装です。
    "  \x8C\xBB\x8D\xDD\x81\x41\x96\xA2\x8E\xC0\x91\x95\x82\xC5\x82\xB7\x81\x42",
};
// The double backslash in the text is one byte, the second half of a two-byte character. Reducing
// it to a single backslash would make it an escape together with what follows and break the
// string.
constexpr const char* kHelpExitTopic[] = {
    //   exit  コンソールを閉じます
    "  exit  \x83R\x83\x93\x83\\\x81[\x83\x8B\x82\xF0\x95\xC2\x82\xB6\x82\xDC\x82\xB7",
};
// A \x escape takes in as many hex digits as follow it. Plain letters a to f and digits directly
// after an escape are therefore escaped as well, as in \x41\x64\x61ta for "data" in the last line;
// a bare 'd' there would be swallowed by \x41. Keep to this when editing any of these texts.
constexpr const char* kHelpGetBacklog[] = {
    "  get backlog output",
    "  ----",
    //   セーブデータフォルダに、現在の履歴情報をJumpHistoryTestData.txtというファイルで出力します。
    "  \x83Z\x81[\x83u\x83\x66\x81[\x83^\x83t\x83H\x83\x8B\x83_\x82\xC9\x81\x41\x8C\xBB\x8D\xDD\x82\xCC\x97\x9A\x97\xF0\x8F\xEE\x95\xF1\x82\xF0JumpHistoryTestData.txt\x82\xC6\x82\xA2\x82\xA4\x83t\x83@\x83\x43\x83\x8B\x82\xC5\x8Fo\x97\xCD\x82\xB5\x82\xDC\x82\xB7\x81\x42",
    "",
    "  get backlog db[,messageId]",
    "  ----",
    //   JUMP履歴用のメッセージマップの情報を出力します
    "  JUMP\x97\x9A\x97\xF0\x97p\x82\xCC\x83\x81\x83\x62\x83Z\x81[\x83W\x83}\x83\x62\x83v\x82\xCC\x8F\xEE\x95\xF1\x82\xF0\x8Fo\x97\xCD\x82\xB5\x82\xDC\x82\xB7",
    //   messageIdを省略すると概要が、messageIdを指定するとそのmessageIdのメッセージの詳細が出力されます。
    "  messageId\x82\xF0\x8F\xC8\x97\xAA\x82\xB7\x82\xE9\x82\xC6\x8AT\x97v\x82\xAA\x81\x41messageId\x82\xF0\x8Ew\x92\xE8\x82\xB7\x82\xE9\x82\xC6\x82\xBB\x82\xCCmessageId\x82\xCC\x83\x81\x83\x62\x83Z\x81[\x83W\x82\xCC\x8F\xDA\x8D\xD7\x82\xAA\x8Fo\x97\xCD\x82\xB3\x82\xEA\x82\xDC\x82\xB7\x81\x42",
    "",
    "  get backlog data[,historyId]",
    "  ----",
    //   JUMP履歴の情報を出力します
    "  JUMP\x97\x9A\x97\xF0\x82\xCC\x8F\xEE\x95\xF1\x82\xF0\x8Fo\x97\xCD\x82\xB5\x82\xDC\x82\xB7",
    //   historyIdを省略すると概要が、historyIdを指定するとそのhistoryIdの詳細が出力されます。
    "  historyId\x82\xF0\x8F\xC8\x97\xAA\x82\xB7\x82\xE9\x82\xC6\x8AT\x97v\x82\xAA\x81\x41historyId\x82\xF0\x8Ew\x92\xE8\x82\xB7\x82\xE9\x82\xC6\x82\xBB\x82\xCChistoryId\x82\xCC\x8F\xDA\x8D\xD7\x82\xAA\x8Fo\x97\xCD\x82\xB3\x82\xEA\x82\xDC\x82\xB7\x81\x42",
    //   historyIdは、格納開始を0とするindexです。
    "  historyId\x82\xCD\x81\x41\x8Ai\x94[\x8AJ\x8En\x82\xF0\x30\x82\xC6\x82\xB7\x82\xE9index\x82\xC5\x82\xB7\x81\x42",
    "",
    "  get backlog print[,number]",
    "  ----",
    //   現在位置からnumber個の履歴情報を表示します。
    "  \x8C\xBB\x8D\xDD\x88\xCA\x92u\x82\xA9\x82\xE7number\x8C\xC2\x82\xCC\x97\x9A\x97\xF0\x8F\xEE\x95\xF1\x82\xF0\x95\\\x8E\xA6\x82\xB5\x82\xDC\x82\xB7\x81\x42",
    //   numberが省略された場合、dataコマンドと同じ出力になります。
    "  number\x82\xAA\x8F\xC8\x97\xAA\x82\xB3\x82\xEA\x82\xBD\x8F\xEA\x8D\x87\x81\x41\x64\x61ta\x83R\x83}\x83\x93\x83h\x82\xC6\x93\xAF\x82\xB6\x8Fo\x97\xCD\x82\xC9\x82\xC8\x82\xE8\x82\xDC\x82\xB7\x81\x42",
};
// Chosen by the two letters "la" at the start of the second argument, so "help get layer" and
// "help get la" give the same text. The other get tables are matched by two letters in the same
// way.
constexpr const char* kHelpGetLayer[] = {
    "  get layer [lid]",
    "  ----",
    //   lid（実レイヤーIDでも仮想レイヤーIDでもよい）が指定された場合、
    "  lid\x81i\x8E\xC0\x83\x8C\x83\x43\x83\x84\x81[ID\x82\xC5\x82\xE0\x89\xBC\x91z\x83\x8C\x83\x43\x83\x84\x81[ID\x82\xC5\x82\xE0\x82\xE6\x82\xA2\x81j\x82\xAA\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x8F\xEA\x8D\x87\x81\x41",
    //   そのレイヤーの情報を表示します。
    "  \x82\xBB\x82\xCC\x83\x8C\x83\x43\x83\x84\x81[\x82\xCC\x8F\xEE\x95\xF1\x82\xF0\x95\\\x8E\xA6\x82\xB5\x82\xDC\x82\xB7\x81\x42",
    //   lidが省略されると、現在利用されているレイヤーの一覧を表示します。
    "  lid\x82\xAA\x8F\xC8\x97\xAA\x82\xB3\x82\xEA\x82\xE9\x82\xC6\x81\x41\x8C\xBB\x8D\xDD\x97\x98\x97p\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xE9\x83\x8C\x83\x43\x83\x84\x81[\x82\xCC\x88\xEA\x97\x97\x82\xF0\x95\\\x8E\xA6\x82\xB5\x82\xDC\x82\xB7\x81\x42",
};
constexpr const char* kHelpGetKey[] = {
    "  get key",
    "  ----",
    //   ショートカットキー関連ですが、現在未実装です。
    "  \x83V\x83\x87\x81[\x83g\x83J\x83\x62\x83g\x83L\x81[\x8A\xD6\x98\x41\x82\xC5\x82\xB7\x82\xAA\x81\x41\x8C\xBB\x8D\xDD\x96\xA2\x8E\xC0\x91\x95\x82\xC5\x82\xB7\x81\x42",
};
constexpr const char* kHelpGetMessage[] = {
    "  get message",
    "  ----",
    //   メッセージ関連の設定を表示します。
    "  \x83\x81\x83\x62\x83Z\x81[\x83W\x8A\xD6\x98\x41\x82\xCC\x90\xDD\x92\xE8\x82\xF0\x95\\\x8E\xA6\x82\xB5\x82\xDC\x82\xB7\x81\x42",
};
// The order matters here: the user console shows only the first kHelpGetRegUserLines entries,
// which are the syntax up to the number bases, and stops before the examples and the register
// kinds. A line added or removed among those first eight moves the cut, so the constant has to
// change with it.
constexpr const char* kHelpGetReg[] = {
    "  get reg list",
    "  ----",
    //   listで指定したレジスタの現在の値を表示します。
    "  list\x82\xC5\x8Ew\x92\xE8\x82\xB5\x82\xBD\x83\x8C\x83W\x83X\x83^\x82\xCC\x8C\xBB\x8D\xDD\x82\xCC\x92l\x82\xF0\x95\\\x8E\xA6\x82\xB5\x82\xDC\x82\xB7\x81\x42",
    //   listはRegArea形式(R1200 または、R1200-R1210)とする形式)で指定してください。
    "  list\x82\xCDRegArea\x8C`\x8E\xAE(R1200 \x82\xDC\x82\xBD\x82\xCD\x81\x41R1200-R1210)\x82\xC6\x82\xB7\x82\xE9\x8C`\x8E\xAE)\x82\xC5\x8Ew\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42",
    //   複数のRegAreaを,で区切って指定できます。
    "  \x95\xA1\x90\x94\x82\xCCRegArea\x82\xF0,\x82\xC5\x8B\xE6\x90\xD8\x82\xC1\x82\xC4\x8Ew\x92\xE8\x82\xC5\x82\xAB\x82\xDC\x82\xB7\x81\x42",
    //   RegArea群に続けて.で区切って進数を指定することが出来ます。
    "  RegArea\x8CQ\x82\xC9\x91\xB1\x82\xAF\x82\xC4.\x82\xC5\x8B\xE6\x90\xD8\x82\xC1\x82\xC4\x90i\x90\x94\x82\xF0\x8Ew\x92\xE8\x82\xB7\x82\xE9\x82\xB1\x82\xC6\x82\xAA\x8Fo\x97\x88\x82\xDC\x82\xB7\x81\x42",
    //   進数表示は、2～16までの数値か、
    "  \x90i\x90\x94\x95\\\x8E\xA6\x82\xCD\x81\x41\x32\x81`16\x82\xDC\x82\xC5\x82\xCC\x90\x94\x92l\x82\xA9\x81\x41",
    //   または、b(2進数), h(16進数), a(2,16,10進同時表示) が利用できます。
    "  \x82\xDC\x82\xBD\x82\xCD\x81\x41\x62(2\x90i\x90\x94), h(16\x90i\x90\x94), a(2,16,10\x90i\x93\xAF\x8E\x9E\x95\\\x8E\xA6) \x82\xAA\x97\x98\x97p\x82\xC5\x82\xAB\x82\xDC\x82\xB7\x81\x42",
    "",
    //   例
    "  \x97\xE1",
    "    get reg R1200",
    //       1200番レジスタの値を表示します
    "      1200\x94\xD4\x83\x8C\x83W\x83X\x83^\x82\xCC\x92l\x82\xF0\x95\\\x8E\xA6\x82\xB5\x82\xDC\x82\xB7",
    "    get reg R1200-R1209",
    //       1200～1209番レジスタまでの10個の値を表示します
    "      1200\x81`1209\x94\xD4\x83\x8C\x83W\x83X\x83^\x82\xDC\x82\xC5\x82\xCC\x31\x30\x8C\xC2\x82\xCC\x92l\x82\xF0\x95\\\x8E\xA6\x82\xB5\x82\xDC\x82\xB7",
    "    get reg R1200.b",
    "    get reg R1200.2",
    //       1200番レジスタの値を２進数で表示します
    "      1200\x94\xD4\x83\x8C\x83W\x83X\x83^\x82\xCC\x92l\x82\xF0\x82Q\x90i\x90\x94\x82\xC5\x95\\\x8E\xA6\x82\xB5\x82\xDC\x82\xB7",
    "    get reg R1200-R1209.h",
    //       1200～1209番レジスタまでの10個の値を16進数で表示します
    "      1200\x81`1209\x94\xD4\x83\x8C\x83W\x83X\x83^\x82\xDC\x82\xC5\x82\xCC\x31\x30\x8C\xC2\x82\xCC\x92l\x82\xF0\x31\x36\x90i\x90\x94\x82\xC5\x95\\\x8E\xA6\x82\xB5\x82\xDC\x82\xB7",
    "    get reg R1100,R1200-R1209.h",
    //       1100番および1200～1209番レジスタまでの11個の値を16進数で表示します
    "      1100\x94\xD4\x82\xA8\x82\xE6\x82\xD1\x31\x32\x30\x30\x81`1209\x94\xD4\x83\x8C\x83W\x83X\x83^\x82\xDC\x82\xC5\x82\xCC\x31\x31\x8C\xC2\x82\xCC\x92l\x82\xF0\x31\x36\x90i\x90\x94\x82\xC5\x95\\\x8E\xA6\x82\xB5\x82\xDC\x82\xB7",
    "",
    //   指定できるレジスタの種類は次の通り。
    "  \x8Ew\x92\xE8\x82\xC5\x82\xAB\x82\xE9\x83\x8C\x83W\x83X\x83^\x82\xCC\x8E\xED\x97\xDE\x82\xCD\x8E\x9F\x82\xCC\x92\xCA\x82\xE8\x81\x42",
    //   R  通常レジスタ
    "  R  \x92\xCA\x8F\xED\x83\x8C\x83W\x83X\x83^",
    //   L  ローカルシステムレジスタ
    "  L  \x83\x8D\x81[\x83J\x83\x8B\x83V\x83X\x83\x65\x83\x80\x83\x8C\x83W\x83X\x83^",
    //   S  システムレジスタ
    "  S  \x83V\x83X\x83\x65\x83\x80\x83\x8C\x83W\x83X\x83^",
    //   F  フラグ
    "  F  \x83t\x83\x89\x83O",
    //   C  コンフィグフラグ(0-31)
    "  C  \x83R\x83\x93\x83t\x83\x42\x83O\x83t\x83\x89\x83O(0-31)",
    //   Q  問い合わせID
    "  Q  \x96\xE2\x82\xA2\x8D\x87\x82\xED\x82\xB9ID",
    //   B  通常レジスタのビット(BR1300.4 等)
    "  B  \x92\xCA\x8F\xED\x83\x8C\x83W\x83X\x83^\x82\xCC\x83r\x83\x62\x83g(BR1300.4 \x93\x99)",
    //   MM 音楽既聴フラグ
    "  MM \x89\xB9\x8Ay\x8A\xF9\x92\xAE\x83t\x83\x89\x83O",
    //   MG ＣＧ既見フラグ
    "  MG \x82\x62\x82\x66\x8A\xF9\x8C\xA9\x83t\x83\x89\x83O",
    //   MS シーン既見フラグ
    "  MS \x83V\x81[\x83\x93\x8A\xF9\x8C\xA9\x83t\x83\x89\x83O",
    //   MV メッセージ既読フラグ
    "  MV \x83\x81\x83\x62\x83Z\x81[\x83W\x8A\xF9\x93\xC7\x83t\x83\x89\x83O",
};
constexpr const char* kHelpGetTime[] = {
    "  get time",
    "  ----",
    //   設定の内、時間に関係するものを集めます。
    "  \x90\xDD\x92\xE8\x82\xCC\x93\xE0\x81\x41\x8E\x9E\x8A\xD4\x82\xC9\x8A\xD6\x8CW\x82\xB7\x82\xE9\x82\xE0\x82\xCC\x82\xF0\x8FW\x82\xDF\x82\xDC\x82\xB7\x81\x42",
};
constexpr const char* kHelpGetSwitch[] = {
    "  get switch",
    "  ----",
    //   設定の内、on/offで表現される項目を集めます。
    "  \x90\xDD\x92\xE8\x82\xCC\x93\xE0\x81\x41on/off\x82\xC5\x95\\\x8C\xBB\x82\xB3\x82\xEA\x82\xE9\x8D\x80\x96\xDA\x82\xF0\x8FW\x82\xDF\x82\xDC\x82\xB7\x81\x42",
};
// Needs two letters to be told from the switch topic: "sy" leads here and "sw" to kHelpGetSwitch.
constexpr const char* kHelpGetSystem[] = {
    "  get system",
    "  ----",
    //   システム関連の内他の指定に収まらないものを表示します。
    "  \x83V\x83X\x83\x65\x83\x80\x8A\xD6\x98\x41\x82\xCC\x93\xE0\x91\xBC\x82\xCC\x8Ew\x92\xE8\x82\xC9\x8E\xFB\x82\xDC\x82\xE7\x82\xC8\x82\xA2\x82\xE0\x82\xCC\x82\xF0\x95\\\x8E\xA6\x82\xB5\x82\xDC\x82\xB7\x81\x42",
};
// Printed directly before kHelpGeneral and only on the system console. Its closing "----"
// separates it from the first entry of that table, so it must stay last.
constexpr const char* kHelpGeneralAction[] = {
    //   action actionを実行します
    "  action action\x82\xF0\x8E\xC0\x8Ds\x82\xB5\x82\xDC\x82\xB7",
    "  ----",
};
// The fallback for an empty topic, for an unknown one and for a get topic whose second argument
// matches no table. It names no action command, since the user console sees this table too.
constexpr const char* kHelpGeneral[] = {
    //   get    値を取得します
    "  get    \x92l\x82\xF0\x8E\xE6\x93\xBE\x82\xB5\x82\xDC\x82\xB7",
    "    sound",
    "    message",
    "    system",
    "    layer",
    "    backlog",
    "    key",
    "    reg",
    "    time",
    "    switch",
    "  ----",
    //   set    値を設定します
    "  set    \x92l\x82\xF0\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB7",
    "  ----",
    //   help   ヘルプ
    "  help   \x83w\x83\x8B\x83v",
    "  ----",
    //   exit   コンソールを終了します
    "  exit   \x83R\x83\x93\x83\\\x81[\x83\x8B\x82\xF0\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB7",
};
// The register help's lines that the user console shows.
constexpr int kHelpGetRegUserLines = 8;
// " は、サポートされていない引数です。"
constexpr char kSystemUnsupported[] =
    " \x82\xCD\x81\x41\x83T\x83|\x81[\x83g\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xC8\x82\xA2\x88\xF8\x90\x94\x82\xC5\x82\xB7\x81\x42";
// The directions of system msg by their letter: right, bottom, left, top.
constexpr struct {
    // Must be lower case, because systemDirection lowers the typed letter before it compares.
    char letter;
    // Each direction has its own bit, and 0 is left free to mean that no direction was given.
    int direction;
} kSystemDirections[] = {{'r', 1}, {'b', 2}, {'l', 4}, {'t', 8}};
// setDir's first argument: timed (the name and message directions apply).
constexpr bool kSystemDirTimed = true;
// The report of the block-register output's state.
constexpr int kOutputRegout = 21;
// The gallery manager the console describes.
constexpr int kConsoleCgMode = 0;

// N is deduced from the table, so a caller passes the array itself and never a separate length.
// count can only shorten the output: the loop also stops at N, so a count larger than the table
// does not read past its end.
template <std::size_t N>
void helpLines(FCString& out, const char* const (&lines)[N], std::size_t count = N) {
    for (std::size_t at = 0; at < count && at < N; ++at) ConsoleText::line(out, lines[at]);
}

// The direction of a value's first letter, either case; 0 for another.
int systemDirection(const std::string& value) {
    // The empty check comes first because there is no first letter to take from an empty value;
    // the '\0' used instead matches no entry, and the result is 0. "Right" becomes 'r' and gives
    // 1, "top" becomes 't' and gives 8. Letters after the first are ignored, so "rx" also gives 1.
    const char letter = value.empty() ? '\0' : ConsoleText::lower(value.substr(0, 1))[0];
    for (const auto& entry : kSystemDirections)
        if (entry.letter == letter) return entry.direction;
    return 0;
}

}  // namespace

// Works down a chain of tests in which the first match wins. The topic is mostly judged by its
// first letter, a get topic also by the first two letters of the second argument: "get" with
// "backlog db" is 'g' and "ba". What matches nothing gets the general list, so the command always
// answers with some help.
void PelorinSystem::conCmdHelp(const FCString& first, const FCString& second, FCString& out) {
    const bool user = isUserConsole();
    const std::string topic = ConsoleText::lower(first.getText());
    // Trimmed before the two-letter prefix is taken; leading blanks would otherwise fill the
    // prefix and no get topic would match.
    const std::string rest = ConsoleText::lower(ConsoleText::trim(second.getText()));
    ConsoleText::line(out, user ? kHelpUserTitle : kHelpSystemTitle);
    const char letter = topic.empty() ? '\0' : topic[0];
    // substr from position 0 is valid on an empty string too, so a missing second argument gives
    // an empty prefix and ends at the general list.
    const std::string sub = rest.substr(0, 2);
    if (letter == 'a' && !user) {
        helpLines(out, kHelpActionTopic);
    } else if (letter == 's') {
        helpLines(out, kHelpSetTopic);
    } else if (topic == "exit") {
        // Unlike the letter tests, this one needs the whole word: "exit" matches, while "ex" goes
        // on to the general list.
        helpLines(out, kHelpExitTopic);
    } else if (letter == 'g' && rest.size() >= 2 && sub == "ba") {
        helpLines(out, kHelpGetBacklog);
    } else if (letter == 'g' && sub == "la") {
        helpLines(out, kHelpGetLayer);
    } else if (letter == 'g' && sub == "ke") {
        helpLines(out, kHelpGetKey);
    } else if (letter == 'g' && sub == "me") {
        helpLines(out, kHelpGetMessage);
    } else if (letter == 'g' && sub == "re") {
        // Both branches of the choice are line counts: 8 on the user console, the full table on
        // the system console.
        helpLines(out, kHelpGetReg, user ? kHelpGetRegUserLines : std::size(kHelpGetReg));
    } else if (letter == 'g' && sub == "ti") {
        helpLines(out, kHelpGetTime);
    } else if (letter == 'g' && sub == "sw") {
        helpLines(out, kHelpGetSwitch);
    } else if (letter == 'g' && sub == "sy") {
        helpLines(out, kHelpGetSystem);
    } else {
        if (!user) helpLines(out, kHelpGeneralAction);
        helpLines(out, kHelpGeneral);
    }
    // Closes the help with an empty line whichever branch was taken.
    ConsoleText::line(out, "");
}

// Both arguments are echoed without being parsed, each on its own line behind a "*" mark. An empty
// argument still gets its line, so the answer has the same shape for every input.
void PelorinSystem::conCmdSet(const FCString& first, const FCString& second, FCString& out) {
    // Nothing is set yet: the command shows what it was given.
    out.append("  * ");
    ConsoleText::line(out, first.getText());
    out.append("  * ");
    ConsoleText::line(out, second.getText());
}

// Reads a comma-separated list of key:value items and hands the two directions over in one call
// after the whole list is read. For "dir:r,dirname:b" the text direction becomes 1 and the name
// direction 2. A successful call appends nothing to the answer.
void PelorinSystem::conCmdSystem(const FCString& first, const FCString& second, FCString& out) {
    const int id = getConsoleCmdId(kConsoleSystem, first, second);
    // The bare command id means that no subcommand was recognised as given; it ends without an
    // answer, whereas another unexpected id gets the message below.
    if (id == kConsoleSystem) return;
    if (id != 0x5010000) {
        ConsoleText::line(out, {"! ", first.getText(), kSystemUnsupported});
        return;
    }
    // 0 stands for "not given" in both variables, and an unknown letter gives the same value.
    int textDirection = 0;
    int nameDirection = 0;
    // The limit is the largest size_t, so the number of items is not restricted. When a key is
    // repeated the last one counts: "dir:r,dir:l" leaves 4.
    for (const std::string& item : ConsoleText::split(second.getText(), ',', static_cast<std::size_t>(-1))) {
        const std::vector<std::string> pair = ConsoleText::split(item, ':', 2);
        // An item without a colon has no second part. It is treated as an empty value, which
        // systemDirection turns into 0, so "dir" alone cancels a "dir:r" earlier in the list.
        const std::string value = pair.size() > 1 ? pair[1] : std::string();
        // "target" names a message area; its number is read and not used.
        const std::string key = ConsoleText::lower(pair[0]);
        if (key == "dir")
            textDirection = systemDirection(value);
        else if (key == "dirname")
            nameDirection = systemDirection(value);
    }
    // Without any usable direction the manager is not called at all. When just one was given, the
    // call is made and the other is passed as 0.
    if (textDirection == 0 && nameDirection == 0) return;
    // The manager may be absent, and the directions are then dropped. setDir takes the name
    // direction before the text direction; both are ints, so swapping them would compile without a
    // warning.
    if (PelorinPrintManager* manager = PelorinPrintManager::of(*this))
        manager->setDir(kSystemDirTimed, nameDirection, textDirection);
}

// The arguments are unnamed because none of them is used, and nothing is appended to the answer;
// the work is left to debugReport.
void PelorinSystem::conCmdReport(const FCString& /*first*/, const FCString& /*second*/, FCString& /*out*/) {
    debugReport();
}

// Describes entries picked by a list whose items are separated by dots and may be ranges:
// "3.10-12" describes entry 3, then entries 10 to 12. The items are handled in the order typed,
// and an entry named twice is described twice.
void PelorinSystem::conCmdCgMode(const FCString& first, const FCString& second, FCString& out) {
    const int id = getConsoleCmdId(kConsoleCgMode, first, second);
    if (id == 0x6020000) return;  // set
    if (id != 0x6010000) {
        ConsoleText::line(out, {"  * ", first.getText(), kSystemUnsupported});
        return;
    }
    const SystemServices::CgMode* manager = cgModeManager(kConsoleCgMode);
    // Without a manager there are no entries to describe, and the command ends without an answer.
    if (manager == nullptr) return;
    for (const std::string& item : ConsoleText::split(second.getText(), '.', static_cast<std::size_t>(-1))) {
        // Skips what a doubled or trailing dot leaves behind, so "3..5" describes 3 and 5 only.
        if (item.empty()) continue;
        const std::vector<std::string> ends = ConsoleText::split(item, '-', 2);
        const int from = FCString(ends[0].c_str()).toInt();
        if (ends.size() > 1) {
            // A range walks only the table's entries.
            const int to = std::min(FCString(ends[1].c_str()).toInt(), manager->getEntryCount() - 1);
            // The start is raised to 0 and the end was lowered to the last entry, so a wide range
            // is cut to the table: with 100 entries "90-200" becomes 90 to 99.
            manager->describeItem(out, *this, std::max(from, 0), to);
        } else {
            // A single entry gets its "*" mark here, a range does not. The number is passed as
            // both ends, so the same describeItem serves both forms.
            out.append("  * ");
            manager->describeItem(out, *this, from, from);
        }
    }
}

// Switches the block-register output. "on" with a range and a folder stores both and enables it, a
// bare "on" enables it again with what was stored, and "off" disables it. Whatever the outcome,
// the regout path ends by reporting the state.
void PelorinSystem::conCmdCommand(const FCString& first, const FCString& second, FCString& out) {
    if (getConsoleCmdId(kConsoleCommand, first, second) != 0x7010000) {
        // The complaint is only for a subcommand that was typed and not recognised; a bare cmd
        // goes straight to the two usage lines.
        if (!first.isEmpty()) {
            out.append("! ");
            out.append(first.getText());
            ConsoleText::line(out, kCommandUnsupported);
        }
        ConsoleText::line(out, "  cmd regout on,checkRange(1000-1999),outputFolder\\");
        ConsoleText::line(out, "  cmd regout off");
        return;
    }
    const std::vector<std::string> parts = ConsoleText::split(second.getText(), ',', 3);
    // Takes the first piece without a size check, so it relies on split giving at least one piece
    // even for empty text.
    const std::string toggle = ConsoleText::lower(parts[0]);
    // All three parts must be there and filled. This also guarantees that the folder is not empty,
    // which folder.back() below needs. An incomplete form such as "on,1000-1999" goes to the next
    // branch, where its range is not looked at.
    if (toggle == "on" && parts.size() == 3 && !parts[1].empty() && !parts[2].empty()) {
        std::string folder = parts[2];
        // Either kind of slash is accepted as the ending; a backslash is added only when neither
        // is there, so "logs" becomes "logs\" and "logs/" stays as it is.
        if (folder.back() != '\\' && folder.back() != '/') folder.push_back('\\');
        const std::vector<std::string> range = ConsoleText::split(parts[1], '-', 2);
        const int firstReg = FCString(range[0].c_str()).toInt();
        // A single number is a range of one register: "1200" gives 1200 for both ends.
        const int lastReg = range.size() > 1 ? FCString(range[1].c_str()).toInt() : firstReg;
        // The folder lies below the user-data folder: a drive, a root or a
        // ".." is refused as a missing one.
        FCString path;
        // The full path is built only for the existence test below; setCheckBlockRegOutput
        // receives the folder as it was typed, with its closing separator.
        getFolder(kFolderUserData, path, 0, 0);
        path.append(folder.c_str());
        // The existence test runs first, so the range and folder are not handed over when the
        // folder is missing; a refusal by setCheckBlockRegOutput leads to the same error. The ends
        // are put in order on the way: "1999-1000" is passed as 1000 and 1999.
        if (FCFileUty::isFolder(path.getText()) &&
            setCheckBlockRegOutput(std::min(firstReg, lastReg), std::max(firstReg, lastReg), folder.c_str())) {
            setCheckBlockReg(true);
        } else {
            ConsoleText::line(out, kRegoutNoFolder);
            out.append("  ");
            ConsoleText::line(out, folder.c_str());
            ConsoleText::line(out, kRegoutExisting);
            // A failed attempt also turns off an output that was running before it.
            setCheckBlockReg(false);
        }
    } else if (toggle == "on") {
        // Resumes with the settings from an earlier full "on". If there are none that are valid,
        // the user is told the full form to type first, and the switch is cleared.
        if (isValidCheckBlockReg()) {
            setCheckBlockReg(true);
        } else {
            ConsoleText::line(out, kRegoutNeeds);
            ConsoleText::line(out, kRegoutFirst);
            ConsoleText::line(out, kRegoutLater);
            setCheckBlockReg(false);
        }
    } else if (toggle == "off") {
        // Clears the switch alone; the range and the folder are not touched here.
        setCheckBlockReg(false);
    }
    // Reached for every toggle, also for a missing or unknown word, which changes nothing; "cmd
    // regout" by itself therefore serves to ask for the current state.
    conCmdOutput(kOutputRegout, 0, 0, nullptr, out);
}
