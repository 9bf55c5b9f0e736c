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
    # The last words of text-editing boxes and the register warnings
    # (FCString, FCStrReg, FCReg).
    2303: ("でエラーが発生しました\nエラーコードは、", ": an error occurred.\nThe error code is ", "：发生了错误。\n错误代码为 "),
    2304: ("です", ".", "。"),
    2305: ("指定されたインデックス", "The index ", "指定的索引 "),
    2306: ("は\n本レジスタの範囲 0 ～ ", " lies outside\nthis register's range of 0 to ", "\n超出了本寄存器的范围 0 ～ "),
    2307: ("を越えています。\n０番インデックスが指定されたと仮定して処理を継続します。",
           ".\nThe game goes on as if index 0 were given.", "。\n将视为指定了 0 号索引并继续处理。"),
    2308: ("レジスタ領域は、まだ create されていません\n代入時の悪影響をさけるため、１つの要素を持った領域を作成して\n処理を継続します。",
           "The register area has not been created yet.\nSo that assigning does no harm, an area of one element is made\n"
           "and the game goes on.",
           "寄存器区域尚未 create。\n为避免赋值时的不良影响，将创建含 1 个元素的区域\n并继续处理。"),
    # The archive builder (UxArchiveIdFile).
    2309: ("アーカイブするファイルを調査しています...", "Looking through the files to archive...", "正在调查要归档的文件..."),
    2310: ("調査中です。\nしばらくお待ち下さい...", "Looking through them.\nPlease wait...", "正在调查。\n请稍候..."),
    2311: ("アーカイブファイルの出力", "Writing the archive file", "输出归档文件"),
    2312: ("出力中...", "Writing...", "正在输出..."),
    2313: ("個の重複が見つかりました。OKを押すとエラー出力にリストを出力します。",
           " duplicates were found. OK writes their list to the error output.",
           " 个重复项被找到。按 OK 将把列表输出到错误输出。"),
    # Memory files and zip archives (UxMemFile, UxZIP).
    2314: ("メモリが足りません。bufferSize:", "Not enough memory. bufferSize:", "内存不足。bufferSize:"),
    2315: ("対象が存在しません [", "The archive does not exist [", "目标不存在 ["),
    # Pictures and window transitions (FCDib, FCDrawEngine).
    2316: ("FCDibの作成に失敗しました(", "FCDib could not be made (", "FCDib 创建失败 ("),
    2317: ("24bit surface に対する ", "Running ", "对 24bit surface 执行 "),
    2318: (" の実行は、現在未実装です。\n単純に表示して処理を継続します。",
           " on a 24bit surface is not built yet.\nThe picture is simply shown and the game goes on.",
           " 目前尚未实现。\n将直接显示并继续处理。"),
    # A sound file that does not play (FCWaveChannel).
    2319: ("指定されたファイル\n", "The file\n", "指定的文件\n"),
    2320: (" は、\n存在しないか壊れています。無視して処理を継続します。",
           "\ndoes not exist or is damaged. It is passed over and the game goes on.",
           "\n不存在或已损坏。将忽略并继续处理。"),
    2321: (" は、\n再生できないフォーマットです。無視して処理を継続します。",
           "\nis in a format that cannot be played. It is passed over and the game goes on.",
           "\n是无法播放的格式。将忽略并继续处理。"),
    # The names of MIDI meta events in the debug output (FCMidiTrack).
    2322: ("任意テキスト: ", "Text: ", "任意文本: "),
    2323: ("著作権表示テキスト: ", "Copyright: ", "版权声明文本: "),
    2324: ("トラック名テキスト: ", "Track name: ", "音轨名文本: "),
    2325: ("楽器名テキスト: ", "Instrument name: ", "乐器名文本: "),
    2326: ("歌詞テキスト: ", "Lyric: ", "歌词文本: "),
    2327: ("マーカーテキスト: ", "Marker: ", "标记文本: "),
    2328: ("キューポイント: ", "Cue point: ", "提示点: "),
    2329: ("チャンネルプリフィクス: ", "Channel prefix: ", "通道前缀: "),
    2330: ("トラック終端", "End of track", "音轨结束"),
    2331: ("テンポ設定: ", "Tempo: ", "速度设定: "),
    2332: ("拍子イベント: ", "Time signature: ", "拍号事件: "),
    2333: ("調イベント: ", "Key signature: ", "调号事件: "),
    2334: ("シーケンサ固有イベント: ", "Sequencer specific: ", "音序器专用事件: "),
    2335: ("謎: ", "Unknown: ", "未知: "),
    # A delta animation newer than the decoder (UxDeltaDecoder).
    2336: ("指定されたDLT", "The given DLT", "指定的 DLT"),
    2337: ("のデータバージョンは、ver.", " has the data version ver.", " 的数据版本为 ver."),
    2338: (" です。", ".", "。"),
    2339: ("\nこのアプリケーションで想定されているデータバージョンは、ver.",
           "\nThis program knows data versions up to ver.", "\n本程序预期的数据版本最高为 ver."),
    2340: (" までなので、再生できない可能性があります。", ", so it may not play.", "，因此可能无法播放。"),
    2341: ("\n\n最新のアプリケーションをご利用ください。", "\n\nPlease use the newest version of the program.",
           "\n\n请使用最新版本的程序。"),
    # The screen recorder (RecordWavFile, UxAsyncSubsystem).
    2342: ("\n音声の出力は中止されます。", "\nThe sound output stops.", "\n声音输出将中止。"),
    2343: ("音声出力ファイルの作成", "Making the sound output file", "创建声音输出文件"),
    2344: ("個のドロップフレームが発生しました。\nドロップしたフレームは直前の画像で充填されました。\n",
           " frames were dropped.\nEach dropped frame was filled with the picture before it.\n",
           " 帧被丢弃。\n丢弃的帧已用前一幅画面填充。\n"),
    # The scenario host (FCHitret, FCClickMap, FCScenario, FCUlvex).
    2345: ("ヒットレット待ち", "Hitret wait: there is no window to wait in.", "Hitret 等待：没有可等待的窗口。"),
    2346: ("は\nすでに存在しています。上書きしてもよろしいですか？", "\nexists already. Overwrite it?", "\n已存在。要覆盖吗？"),
    2347: ("sc.wait(WAVE) は、なくなりました。終了通知をviewで受け取って下さい",
           "sc.wait(WAVE) is no more. Take the end notice in the view.", "sc.wait(WAVE) 已被废除。请在 view 中接收结束通知。"),
    2348: ("指定された", "The given ", "指定的 "),
    2349: ("は、どこにも関連付けられていません。\nビューポートに関連付けて下さい。－１を返して処理を継続します。",
           " is not attached anywhere.\nAttach it to a viewport. -1 is returned and the game goes on.",
           " 未关联到任何地方。\n请将其关联到视口。返回 -1 并继续处理。"),
    2350: ("は、クリックマップではありません。\nRESULT_CANCELを返して処理を継続します。",
           " is not a click map.\nRESULT_CANCEL is returned and the game goes on.",
           " 不是点击映射。\n返回 RESULT_CANCEL 并继续处理。"),
    2351: ("表示されようとしている数値", "The number ", "要显示的数值 "),
    2352: ("は、\n桁数", " cannot be shown\nin ", "\n无法在位数 "),
    2353: ("の範囲で表示することできません。\n何もせず、処理を継続します。", " digits.\nNothing is done and the game goes on.",
           " 的范围内显示。\n不做任何处理，继续。"),
    2354: ("は、", " is already registered as a ", " 已作为"),
    2355: ("オブジェクトとして\nすでに登録されています。\n何もせずに処理を継続します。",
           " object.\nNothing is done and the game goes on.", "对象\n注册过了。\n不做任何处理，继续。"),
    2356: ("サーフェース", "surface", "表面"),
    2357: ("カーソル", "cursor", "光标"),
    2358: ("アニメーションコントロール", "animation control", "动画控件"),
    2359: ("プリントエリア", "print area", "打印区域"),
    2360: ("ゲームを強制終了します。よろしいですか？", "The game will be ended. Are you sure?", "将强制结束游戏。确定吗？"),
    # The heading of the screen modes' notes (UxScreenMode).
    2361: ("\n●ご注意", "\n* Note", "\n●注意"),
    # Print areas and text (PelorinPrintManager, FCOutlineTextMetrics, FCPrintArea).
    2362: ("[WARN] 自動改ページの発生\n", "[WARN] an automatic page break\n", "[WARN] 发生自动换页\n"),
    2363: ("以降このエラーを無視しますか？\n無視した場合でもゲームを再起動すれば１度は表示されます。",
           "Ignore this error from now on?\nEven so, it shows once more after the game starts again.",
           "以后忽略此错误吗？\n即使忽略，重新启动游戏后也会再显示一次。"),
    2364: ("フォントパターンの取得に失敗 code:0x", "The font pattern could not be had, code:0x", "获取字体图案失败 code:0x"),
    2365: ("correctPosition: 初期化位置が表示許可領域外。左上座標で初期化して処理を継続。",
           "correctPosition: the starting position lies outside the area allowed. It starts at the top left and "
           "the game goes on.",
           "correctPosition: 初始位置在允许显示的区域之外。以左上坐标初始化并继续处理。"),
    2366: ("CR:表示開始位置が、文字表示領域の外にはみ出しています。area:",
           "CR: the starting position lies outside the text area. area:", "CR:显示起始位置超出了文字显示区域。area:"),
    # The sound device's choice (UxWaveDeviceDialog).
    2367: ("使用する音声デバイスの選択", "Choose the sound device", "选择要使用的声音设备"),
    2368: ("上記の音声デバイスから再生に利用するものを選択してください",
           "Choose the device to play on from the sound devices above.", "请从上面的声音设备中选择用于播放的设备。"),
    2369: ("確認", "Confirm", "确认"),
    2370: ("選択されたデバイスがありません。このまま音無しで実行を継続してもよろしいですか？",
           "No device is chosen. Go on without sound?", "没有选择设备。要在无声状态下继续运行吗？"),
    # A clipper's copy area outside the clipper (UxAdvSystem).
    2371: ("ERROR:resizeClipper: クリッパーの転送領域ががクリッパーの外にはみ出しています\n　　　指定された領域：",
           "ERROR:resizeClipper: the clipper's copy area reaches outside the clipper\n   the area given: ",
           "ERROR:resizeClipper: 剪辑器的传送区域超出了剪辑器\n　　　指定的区域："),
    # The scenario loader's error box by code, then any other code (PelorinSystem).
    2372: ("エラーはありません", "There is no error.", "没有错误。"),
    2373: ("ファイルが存在しません", "The file does not exist.", "文件不存在。"),
    2374: ("メモリが足りません", "There is not enough memory.", "内存不足。"),
    2375: ("ファイルの種類が違います", "The file is of the wrong kind.", "文件类型不正确。"),
    2376: ("最新のVantrelをご利用ください", "Please use the latest Vantrel.", "请使用最新版本的Vantrel。"),
    2377: ("未知のエラーです", "An unknown error.", "未知错误。"),
    # A scenario file that is not one, or is newer than the engine reads.
    2378: ("は、KBQではありません。", " is not a KBQ file.", " 不是KBQ文件。"),
    2379: ("シナリオ(KBQ)を認識できない可能性があるためロードを中止します。",
           "The scenario (KBQ) may not be readable, so loading stops.", "可能无法识别场景(KBQ)，因此中止加载。"),
    # The player's key bindings file that cannot be read, and the name it is
    # kept under.
    2380: ("は\nキー設定として読み込めません。ゲームのキー設定を使います。",
           "\ncannot be read as key bindings. The game's own bindings are used.",
           "\n无法作为按键设置读取。使用游戏自带的按键设置。"),
    2381: ("\nこのファイルは次の名前で残しました：", "\nThe file is kept as ", "\n该文件保留为："),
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
