#!/usr/bin/env python3
"""The debug tools' expected texts, written independently of the engine and
printed as the game's code page (cp932) bytes, or as UTF-8 after --utf8. The
arguments name one text:

  sregmap LOCAL MARKS RESOURCES   the system registers' usage map
  help KIND TOPIC                 the help of a console (system or user):
                                  general, action, reg, set, exit
  getoptions                      the list of get's topics
  regoutneeds                     cmd regout on before any folder
  cmdusage [WORD]                 cmd with an unknown word (or none)
  unsupported WORD                system with a word it does not know
  report NUMBER VALUE [P0]        a setting action's report line
  reports VALUE...                the lines 200 to 226 for each value
  fixed                           the reports of the tests' fixed state
"""
import sys

GENERAL = ["  get    値を取得します", "    sound", "    message", "    system", "    layer", "    backlog",
           "    key", "    reg", "    time", "    switch", "  ----", "  set    値を設定します", "  ----",
           "  help   ヘルプ", "  ----", "  exit   コンソールを終了します"]
ACTION = ["  action aid params", "  ----", "  アクションを実行します。",
          "  アクションはいつでも実行できるとは限りません。動作を熟知した上で使用してください。",
          "  paramsは、pelorinの標準アクションパラメータ(p0, p1, p2, p3, s0)です。"]
REG_USER = ["  get reg list", "  ----", "  listで指定したレジスタの現在の値を表示します。",
            "  listはRegArea形式(R1200 または、R1200-R1210)とする形式)で指定してください。",
            "  複数のRegAreaを,で区切って指定できます。",
            "  RegArea群に続けて.で区切って進数を指定することが出来ます。", "  進数表示は、2～16までの数値か、",
            "  または、b(2進数), h(16進数), a(2,16,10進同時表示) が利用できます。"]
REG_SYSTEM = REG_USER + [
    "", "  例", "    get reg R1200", "      1200番レジスタの値を表示します", "    get reg R1200-R1209",
    "      1200～1209番レジスタまでの10個の値を表示します", "    get reg R1200.b", "    get reg R1200.2",
    "      1200番レジスタの値を２進数で表示します", "    get reg R1200-R1209.h",
    "      1200～1209番レジスタまでの10個の値を16進数で表示します", "    get reg R1100,R1200-R1209.h",
    "      1100番および1200～1209番レジスタまでの11個の値を16進数で表示します", "",
    "  指定できるレジスタの種類は次の通り。", "  R  通常レジスタ", "  L  ローカルシステムレジスタ",
    "  S  システムレジスタ", "  F  フラグ", "  C  コンフィグフラグ(0-31)", "  Q  問い合わせID",
    "  B  通常レジスタのビット(BR1300.4 等)", "  MM 音楽既聴フラグ", "  MG ＣＧ既見フラグ",
    "  MS シーン既見フラグ", "  MV メッセージ既読フラグ"]

REPORTS = {
    200: ("  * キャラ登場時間 ", "ms"), 201: ("  * キャラ退場時間 ", "ms"),
    202: ("  * メニューコントロール表示時間 ", "ms"), 203: ("  * メニューコントロール消去時間 ", "ms"),
    204: ("  * ダイアログ表示時間 ", "ms"), 205: ("  * ダイアログ消去時間 ", "ms"),
    206: ("  * メッセージ最小待ち時間 ", "ms"), 207: ("  * メッセージ１文字待ち時間 ", "ms"),
    208: ("  * 音楽音量 ", "/256"), 209: ("  * 環境音音量 ", "/256"), 210: ("  * 効果音音量 ", "/256"),
    217: ("  * ムービークオリティレベル ", ""), 218: ("  * ムービー音量 ", "/256"),
}
SWITCHES = {212: "  * 音楽のミュート ", 213: "  * 環境音のミュート ", 214: "  * 効果音のミュート ",
            222: "  * 拡縮常時高画質化 ", 223: "  * CTRLに対するマウスの左右ボタン入替 ", 224: "  * サウンドワイド "}
CHOICES = {216: ("  * ムービー再生時にサウンドデバイスを解放", "する", "しない"),
           219: ("  * 現在の表示は「", "フルスクリーン」", "ウィンドウ」"),
           220: ("  * ログ一覧にＡＡを適用", "する", "しない"), 221: ("  * クイックログを使用", "する", "しない"),
           225: ("  * セーブされたことが", "ある", "ない"), 226: ("  * メッセージスキップ ", "[既読]", "[強制]")}


def report(number, value, p0=None):
    if number in REPORTS:
        caption, unit = REPORTS[number]
        return caption + str(value) + unit + "\n"
    if number in SWITCHES:
        return SWITCHES[number] + ("on" if value == 1 else "off") + "\n"
    if number in CHOICES:
        caption, yes, no = CHOICES[number]
        return caption + (yes if value == 1 else no) + "\n"
    if number == 211 and p0 is not None:
        return "  * キャラ ID:%dの音声ボリューム %d/256\n" % (p0, value)
    if number == 215 and p0 is not None:
        return "  * キャラ ID:%dの音声ミュート %s\n" % (p0, "on" if value == 1 else "off")
    return ""


def lines(items):
    return "".join(item + "\n" for item in items)


def text(args):
    kind = args[0]
    if kind == "sregmap":
        local, marks, resources = (int(a) for a in args[1:4])
        return ("[システムレジスタ利用状況]\n+---- 0\n| システム定義\n+---- 43\n| キャラ関連データ\n+---- %d"
                "\n| ローカルシステムレジスタ\n+---- %d\n| リソースマネージャ\n+---- %d\n" % (local, marks, resources))
    if kind == "help":
        user = args[1] == "user"
        topic = args[2]
        head = ["  ---- Vantrel USER CONSOLE HELP" if user else "  ---- Vantrel CONSOLE HELP"]
        if topic == "action" and not user:
            body = ACTION
        elif topic == "reg":
            body = REG_USER if user else REG_SYSTEM
        elif topic == "set":
            body = ["  現在、未実装です。"]
        elif topic == "exit":
            body = ["  exit  コンソールを閉じます"]
        else:
            body = ([] if user else ["  action actionを実行します", "  ----"]) + GENERAL
        return lines(head + body + [""])
    if kind == "getoptions":
        return lines(["  get option is ...", "  get sound", "  get message", "  get system", "  get layer",
                      "  get key", "  get reg", "  get func", "  get backlog", "  get time", "  get switch"])
    if kind == "regoutneeds":
        return lines(["! レンジと出力先フォルダの指定が必要です",
                      "  最初は、cmd regout on,1000-1999,r:\\folder\\ の形式で実行して下さい。",
                      "  以降は、cmd regout on だけで構いません。", "  * regout off"])
    if kind == "cmdusage":
        head = ["! %s は、サポートされていないコマンドです。" % args[1]] if len(args) > 1 else []
        return lines(head + ["  cmd regout on,checkRange(1000-1999),outputFolder\\", "  cmd regout off"])
    if kind == "unsupported":
        return "! %s は、サポートされていない引数です。\n" % args[1]
    if kind == "reports":
        # Every line 200 to 226 (but the characters' 211 and 215) for each
        # value, the values inside the numbers.
        return "".join(report(n, int(v)) for n in range(200, 227) if n not in (211, 215) for v in args[1:])
    if kind == "report":
        return report(int(args[1]), int(args[2]), int(args[3]) if len(args) > 3 else None)
    if kind == "invalidaction":
        return "! 無効な action ID: %s\n" % args[1]
    if kind == "fixed":
        return fixed()
    raise SystemExit("unknown text " + kind)


def fixed():
    """The reports 1 to 21 of the state ConsoleReports sets up."""
    out = []
    # 1 to 3: the actions answer 100 + id (the mutes 212 to 214: 1, 2, 1).
    out.append("  * 音楽 vol 308/256 mute on\n")
    out.append("  * 環境音 vol 309/256 mute off\n")
    out.append("  * 効果音 vol 310/256 mute on\n")
    # 4, 5: S35 = 200 << 16, S36 = 100 << 16, S30 bit 20 set; S37 = 50 << 16.
    out.append("  * 環境音声 vol 200/256 playing vol 100/256 mute on\n")
    out.append("  * システム効果音 vol 50/256 mute off\n")
    # 8: window fade 255, local flag 26 set.
    out.append("  * メッセージウィンドウ情報\n    メッセージウィンドウの透明度 255/256\n"
               "    ウィンドウ消去時、ガジェット領域も消去する\n")
    # 9: local register 5 = 40, local flag 6 clear, skip mode 0, flags 25
    # set and 24 clear, S12 = 30, S13 = 500.
    out.append("  * 通常メッセージ表示速度（1文字当たりの表示時間） 40ms\n  * メッセージ終端の音声停止 [する]\n"
               "  * スキップモード [既読]\n    選択肢でスキップを[キャンセル]する\n  * 自動メッセージ送り情報\n"
               "    １文字表示時間 30ms\n    　最小待ち時間 500ms\n    選択肢で自動メッセージ送りを[継続]する\n")
    # 12: S21 = 300, S22 = 200, system flags 2 set, 15 clear, 3 clear.
    out.append("  * ダイアログ/カーソル情報\n    標準表示時間 300ms\n    標準消去時間 200ms\n"
               "    カーソルの自動移動 [許可]\n    オートプレイ時のカーソル消去 [しない]\n    専用カーソル [利用しない]\n")
    # 13: system flag 0 set, S24 quality 5, volume 128.
    out.append("  * ムービー情報\n    再生時のデバイス [占有]\n    再生品質(0:高<-->7:低) LV.5\n    再生音量 128/256\n")
    # 14: local flag 7 clear.
    out.append("  * 行単位ロード [禁止]\n")
    # 17 to 20 without a jump history database.
    out.append("  * セーブデータフォルダにJumpHistoryTestData.txtを出力しました\n")
    out.append("  * JUMP履歴DB登録数: 0\n  * メモリサイズ: 0 KB\n")
    out.append("  * 現在の履歴登録数: 0\n  * メモリサイズ: 0 KB\n")
    out.append("  * 指定された0が範囲外 (0-0)\n")
    # 21: the block-register output off.
    out.append("  * regout off\n")
    return "".join(out)


if __name__ == "__main__":
    # --utf8 first: the text as the debugger output and the socket carry it.
    utf8 = sys.argv[1:2] == ["--utf8"]
    sys.stdout.buffer.write(text(sys.argv[2 if utf8 else 1:]).encode("utf-8" if utf8 else "cp932"))
