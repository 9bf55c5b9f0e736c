#!/usr/bin/env python3
"""Writes the engine's own messages into the "strings" member of the three
language bundles (bundles/lang_jp.json, lang_en.json, lang_cns.json), from
the table below. The engine keeps the Japanese text of each as its built-in
text, for a run without a language module; the Japanese column here is the
same text. A bundle's "strings" member is replaced whole; the rest of the
file stays as it is."""
import json
import os
import re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundles")

# Number: (Japanese, English, Simplified Chinese). A text that a file's path
# comes before starts as the Japanese one does, so that each language reads
# on from the path.
STRINGS = {
    # A file that cannot be opened, read, written or flushed (FCFile).
    2000: ("が\n見付かりません", "\nwas not found.", "\n未找到。"),
    2001: ("で\n指定されたパスが見付かりません", ":\nthe path was not found.", "：\n找不到指定的路径。"),
    2002: ("\nアクセスが拒否されました", "\nAccess was denied.", "\n访问被拒绝。"),
    2003: ("\nドライブの準備ができていません", "\nThe drive is not ready.", "\n驱动器未就绪。"),
    2004: ("\nメディアはフォーマットされていないか、準備ができていません",
           "\nThe medium is not formatted or not ready.", "\n介质未格式化或未就绪。"),
    2005: ("は\n他のアプリケーションによって開かれています", "\nis open in another application.",
           "\n已被其他应用程序打开。"),
    2006: ("ネットワークドライブにアクセスできません", ": the network drive cannot be reached.", "：无法访问网络驱动器。"),
    2007: ("\nネットワークドライブにアクセス権がありません", "\nThere is no access to the network drive.",
           "\n没有访问网络驱动器的权限。"),
    2008: ("\n未知のエラーです code:", "\nAn unknown error, code:", "\n未知错误 code:"),
    2009: ("への\nアクセスは拒否されました。", "\nAccess to it was denied.", "\n访问被拒绝。"),
    2010: ("は\n他のアプリケーションから利用されています", "\nis in use by another application.",
           "\n正被其他应用程序使用。"),
    2011: ("は\n他のプロセスがファイルをロックしています", "\nis locked by another process.", "\n已被其他进程锁定。"),
    2012: ("読み込みできません\nError code : ", "\ncannot be read.\nError code : ", "\n无法读取。\nError code : "),
    2013: ("は\n読み込み専用で開かれています", "\nis open read-only.", "\n以只读方式打开。"),
    2014: ("書き込みできません\nError code : ", "\ncannot be written.\nError code : ", "\n无法写入。\nError code : "),
    2015: ("\nをフラッシュ出来ませんでした\nError code : ", "\ncould not be flushed.\nError code : ",
           "\n无法刷新。\nError code : "),
    # Overwriting, reading, copying and removing (FCFileUty).
    2020: ("は\nすでに存在しています。上書きしてもよろしいでしょうか？", "\nexists already. Overwrite it?",
           "\n已存在。要覆盖吗？"),
    2021: ("は\n存在しません。読み込み処理を中止します。", "\ndoes not exist. Reading stops.", "\n不存在。停止读取。"),
    2022: ("が\n作成できません", "\ncannot be made.", "\n无法创建。"),
    2023: ("は\n他のアプリケーションによって開かれています。", "\nis open in another application.",
           "\n已被其他应用程序打开。"),
    2024: (" が\n見つかりません。削除を中断します。", "\nwas not found. Removing stops.", "\n未找到。停止删除。"),
    2025: (" への\nアクセスが拒否されました。削除を中止します。", "\nAccess was denied. Removing stops.",
           "\n访问被拒绝。停止删除。"),
    2026: (" は\n読み込み専用です。強制削除を試みますか？", "\nis read-only. Try to remove it anyway?",
           "\n是只读的。要尝试强制删除吗？"),
    2027: ("削除処理を中断しますか？", "Stop removing?", "要停止删除吗？"),
    2028: (" は\n他のアプリケーションで利用されているため削除できません。",
           "\ncannot be removed: another application uses it.", "\n正被其他应用程序使用，无法删除。"),
    2029: (" は\n空ではありません。処理を中断しますか？", "\nis not empty. Stop?", "\n不是空的。要停止吗？"),
    2030: (" の\n削除に失敗しました。削除を中断します。\n", "\ncould not be removed. Removing stops.\n",
           "\n删除失败。停止删除。\n"),
    # Diagnostics.
    2040: ("メモリが足りません！", "Not enough memory!", "内存不足！"),
    2041: ("添え字が適正な範囲を超えています", "An index is out of range.", "下标超出了有效范围。"),
    2042: ("がロードできません", " cannot be loaded.", " 无法加载。"),
    2043: ("シナリオが強制終了されました", "The scenario was ended.", "场景被强制结束。"),
    # The sound output (FCWaveDevice).
    2100: ("音声再生用の【0xC00000】規定のデバイスが取得できません【-1】でした。",
           "There is no default sound output device [0xC00000] [-1].", "无法取得用于播放声音的默认设备【0xC00000】【-1】。"),
    2101: ("再生デバイスが選択されませんでした。\n音の再生なしで処理を続行します。",
           "No output device was chosen.\nThe game goes on without sound.", "未选择播放设备。\n将在无声状态下继续。"),
    2102: ("このＰＣで利用可能な音声再生デバイスを見つけられませんでした。\n音の再生なしで処理を続行します。",
           "No sound output device was found on this computer.\nThe game goes on without sound.",
           "在此电脑上找不到可用的声音播放设备。\n将在无声状态下继续。"),
    2103: ("規定のデバイスを開くことが出来ませんでした。\n音の再生なしで処理を続行します。",
           "The default output device cannot be opened.\nThe game goes on without sound.",
           "无法打开默认设备。\n将在无声状态下继续。"),
    2104: ("指定されたデバイス ID:", "The output device of ID ", "指定的设备 ID:"),
    2105: (" を再生用に開けませんでした。\n複数のデバイスがある場合は、他のデバイスを選択することで再生できる場合があります。\n"
           "現在は音の再生なしで処理を続行します。",
           " cannot be opened.\nWhere there are several devices, another one may play.\n"
           "For now the game goes on without sound.",
           " 无法打开用于播放。\n有多个设备时，选择其他设备可能可以播放。\n现在将在无声状态下继续。"),
    # A save of another game (UxAdvSystem).
    2200: ("ロードしようとしたデータは、このゲームのセーブデータではありません。",
           "The data to be loaded is not a save of this game.", "要加载的数据不是本游戏的存档。"),
    # A movie file that does not play (the debug output of UxWmvWindow).
    2300: ("オブジェクトまたは名前が見つからなかった", "the object or name was not found", "未找到对象或名称"),
    2301: ("このファイルのメディアタイプが認識されない", "the file's media type is not known", "无法识别此文件的媒体类型"),
    2302: ("メモリ不足", "out of memory", "内存不足"),
}

LANGUAGES = (("jp", 0), ("en", 1), ("cns", 2))


def strings_member(column):
    rows = ['    "%d": %s' % (number, json.dumps(texts[column], ensure_ascii=False))
            for number, texts in sorted(STRINGS.items())]
    return ('  "//strings": "The engine\'s own messages, made by tools/add-engine-strings.py.",\n'
            '  "strings": {\n' + ",\n".join(rows) + "\n  }")


def main():
    for name, column in LANGUAGES:
        path = os.path.join(ROOT, "lang_%s.json" % name)
        text = open(path, encoding="utf-8").read()
        # An earlier member goes (with its comment), then the new one is put last.
        text = re.sub(r',\n  "//strings": "[^"]*",\n  "strings": \{\n(?:    .*\n)*?  \}', "", text)
        end = text.rstrip().rfind("}")
        text = text[:end].rstrip() + ",\n" + strings_member(column) + "\n}\n"
        json.loads(text)
        open(path, "w", encoding="utf-8").write(text)


if __name__ == "__main__":
    main()
