#!/usr/bin/env python3
"""Writes the program's message tables bundles/Vantrel.JP, .EN and .CNS,
each in its language's code page (932, 1252, 936), from the texts below."""
import os
import sys

# The host window's and the text input's messages: the edit control's four
# faces, the close question in editor mode and in the game with its caption,
# and the name of the table's script.
HOST_WINDOW_MESSAGES = {
    51: ("ＭＳ 明朝", "Courier New", "新宋体"),
    52: ("ＭＳ ゴシック", "Lucida Console", "黑体"),
    53: ("ＭＳ Ｐ明朝", "Times New Roman", "宋体"),
    54: ("ＭＳ Ｐゴシック", "Arial", "微软雅黑"),
    66: ("エディタを終了しますか？", "Close the editor?", "要关闭编辑器吗？"),
    67: ("ゲームを終了しますか？", "End the game?", "要结束游戏吗？"),
    68: ("終了の確認", "End", "结束确认"),
    100: ("JPN", "ENG", "CHS"),
}

MESSAGES = {
    # The screen-configuration dialogs: texture filters, captions, help.
    0: ("ポイントサンプル", "Point sampling", "点采样"),
    1: ("バイリニア補間", "Bilinear", "双线性"),
    2: ("異方性", "Anisotropic", "各向异性"),
    3: ("ピラミッド", "Pyramidal quad", "金字塔"),
    4: ("ガウス", "Gaussian quad", "高斯"),
    5: ("画面設定", "Screen settings", "画面设置"),
    10: ("ビューの大きさ: %1 x %2", "View size: %1 x %2", "画面大小: %1 x %2"),
    12: ("はじめに画面の設定を選んでください。あとからシステムメニューの「画面設定...」で変えられます。",
         "Choose the screen settings first. The system menu's \"Screen settings...\" changes them later.",
         "请先选择画面设置。之后可以通过系统菜单的「画面设置...」更改。"),
    13: ("設定するモニターです。モニターごとに設定を持ちます。", "The monitor to set up; each monitor keeps its own settings.",
         "要设置的显示器；每个显示器有各自的设置。"),
    14: ("ウィンドウの枠でサイズを変えられるようにします。", "Lets the window be sized by its borders.",
         "允许拖动窗口边框改变大小。"),
    15: ("拡大縮小しても画面の縦横比を保ちます。", "Keeps the picture's aspect ratio when it is scaled.",
         "缩放时保持画面的纵横比。"),
    16: ("ソフトウェアで拡大するとき、画素の位置を丸めて合わせます。", "Rounds the pixels' places when the software scales.",
         "软件缩放时对像素位置取整。"),
    17: ("GPUで拡大縮小します。フィルタを選べます。", "Scales on the GPU, with the filter chosen beside it.",
         "使用GPU缩放，可以选择过滤方式。"),
    18: ("ソフトウェアで、きれいさを重視して拡大縮小します。", "Scales in software, for the best picture.",
         "使用软件缩放，画质优先。"),
    19: ("ソフトウェアで、速さときれいさの釣り合いをとって拡大縮小します。", "Scales in software, balancing speed and picture.",
         "使用软件缩放，兼顾速度与画质。"),
    20: ("ソフトウェアで、速さを重視して拡大縮小します。", "Scales in software, for speed.", "使用软件缩放，速度优先。"),
    21: ("フルスクリーンでは、ビューが収まる最小の解像度に変えます。", "Full screen takes the smallest resolution that holds the view.",
         "全屏时切换到能容纳画面的最小分辨率。"),
    22: ("フルスクリーンでは、ビューと同じ幅と縦横比の解像度に変えます。", "Full screen takes a resolution of the view's width and aspect.",
         "全屏时切换到与画面宽度和纵横比相同的分辨率。"),
    23: ("フルスクリーンでは、右で選んだ解像度に変えます。", "Full screen takes the resolution chosen beside it.",
         "全屏时切换到右侧选择的分辨率。"),
    24: ("フルスクリーンでも画面の解像度を変えません。", "Full screen keeps the desktop's resolution.", "全屏时不改变分辨率。"),
    25: ("このモニターの設定を標準に戻します。", "Puts this monitor's settings back to the default.", "将此显示器的设置恢复为默认。"),
    **HOST_WINDOW_MESSAGES,
    26: ("確認 - ", "Confirm - ", "确认 - "),
    27: ("起動を中止しました。", "The game was not started.", "已中止启动。"),
    28: ("共有メモリを作れません。", "The shared memory cannot be made.", "无法创建共享内存。"),
    29: ("共有メモリはすでに使われています。", "The shared memory is in use already.", "共享内存已被使用。"),
    42: ("\nこのフォルダはありません。作成しますか？", "\nThis folder does not exist. Make it?",
         "\n此文件夹不存在。要创建吗？"),
    43: ("フォルダ %1 を作れません。その上のフォルダの権限を確認してください。",
         "The folder %1 cannot be made. Check the permissions of the folder it goes in.",
         "无法创建文件夹 %1。请检查其上级文件夹的权限。"),
    44: ("フォルダ %1 を作れません。%2 を終了します。", "The folder %1 cannot be made. %2 ends.",
         "无法创建文件夹 %1。%2 将结束。"),
    46: ("共有メモリを割り当てられません。エラー:", "The shared memory cannot be mapped. Error:", "无法映射共享内存。错误:"),
    48: ("%1 を動かすには空きリソースが %2% 必要ですが、%3% しかありません。続けますか？",
         "%1 needs %2% free resources, but only %3% are free. Continue?",
         "运行 %1 需要 %2% 的可用资源，但只有 %3%。要继续吗？"),
    49: ("空きリソースが少なくなっています (%3%)。%1 には %2% 必要です。続けますか？",
         "Free resources are low (%3%); %1 needs %2%. Continue?",
         "可用资源不足 (%3%)；%1 需要 %2%。要继续吗？"),
    50: ("空きリソースがやや少なめです (%3%)。%1 には %2% あると安心です。続けますか？",
         "Free resources are somewhat low (%3%); %1 runs best with %2%. Continue?",
         "可用资源略少 (%3%)；%1 最好有 %2%。要继续吗？"),
    60: ("画面の縦横比を選んでください。次の起動から使われます。",
         "Choose the screen's aspect ratio. It takes effect at the next start.",
         "请选择画面的纵横比。下次启动时生效。"),
    61: ("設定ファイルの値 (", "The configuration file's value (", "配置文件中的值 ("),
    72: ("ユーザーフォルダ %1 に書き込めません。フォルダを使えるようにする補助プログラム %2 を起動します。",
         "The user folder %1 cannot be written. The helper %2, which makes it usable, starts now.",
         "无法写入用户文件夹 %1。现在启动使其可用的辅助程序 %2。"),
    73: ("補助プログラム %1 を起動できません。%2 にあるか確認してください。",
         "The helper %1 cannot be started. Check that it lies in %2.",
         "无法启动辅助程序 %1。请确认它位于 %2。"),
    74: ("もう一度試しますか？ (いいえで %1 を終了します)", "Try again? (No ends %1.)", "要再试一次吗？(选择否将结束 %1)"),
    75: ("ビューが収まる画面解像度がありません。フルスクリーンでも解像度は変わりません。",
         "No display mode holds the view; full screen keeps the desktop's resolution.",
         "没有能容纳画面的分辨率；全屏时不改变分辨率。"),
    82: ("GPUのシェーダ（PS3.0 lanczos3）で、もっともきれいに拡大縮小します。",
         "Scales with the GPU's shader PS3.0 lanczos3, for the best picture.", "使用GPU着色器 PS3.0 lanczos3 缩放，画质最佳。"),
    83: ("GPUのフィルタで拡大縮小します（使えればバイリニア）。", "Scales with the GPU's filter (bilinear where it has one).",
         "使用GPU过滤缩放（可用时为双线性）。"),
    84: ("GPUのシェーダ（PS3.0 bi-cubic）で拡大縮小します。", "Scales with the GPU's shader PS3.0 bi-cubic.",
         "使用GPU着色器 PS3.0 bi-cubic 缩放。"),
    85: ("GPUのシェーダ（PS2.0 bi-linear）で拡大縮小します。", "Scales with the GPU's shader PS2.0 bi-linear.",
         "使用GPU着色器 PS2.0 bi-linear 缩放。"),
    76: ("%1 はこのシステムでは動作しないことがあります。続けますか？",
         "%1 may not run on this system. Continue?", "%1 可能无法在此系统上运行。要继续吗？"),
    30: ("ウィンドウサイズ", "Window size", "窗口大小"),
    31: ("100%", "100%", "100%"),
    32: ("200%", "200%", "200%"),
    33: ("50%", "50%", "50%"),
    34: ("25%", "25%", "25%"),
    35: ("画面設定...", "Screen settings...", "画面设置..."),
    36: ("モニターの縦横比を保つ", "Keep the monitor's aspect ratio", "保持显示器的纵横比"),
    37: ("", "", ""),
    38: ("レジスタウォッチ...", "Register watch...", "寄存器监视..."),
    39: ("現在の位置をエディタへ送る", "Send the position to the editor", "将当前位置发送到编辑器"),
    40: ("レジスタウォッチ (デバッグ)...", "Register watch (debug)...", "寄存器监视 (调试)..."),
    41: ("%1 について...", "About %1...", "关于 %1..."),
    45: ("バージョン情報", "Version", "版本信息"),
    47: ("最大化したとき、モニターの縦横比を保って表示します。",
         "When maximised, the picture keeps the monitor's aspect ratio.",
         "最大化时保持显示器的纵横比显示。"),
    # The register watch's file chooser: its filters and its title.
    57: ("ウォッチファイル (*.txt)|*.txt|すべてのファイル (*.*)|*.*|", "Watch files (*.txt)|*.txt|All files (*.*)|*.*|",
         "监视文件 (*.txt)|*.txt|所有文件 (*.*)|*.*|"),
    58: ("レジスタウォッチのファイル", "Register watch file", "寄存器监视文件"),
    59: ("新しい表情名を入力してください (8バイトまで)。", "Type the new expression name (8 bytes at most).",
         "请输入新的表情名 (最多8字节)。"),
    62: ("効果音", "Sound effects", "音效"),
    63: ("効果音の選択", "Choose a sound effect", "选择音效"),
    77: ("画面の色数が256色以下です。正しく表示されないことがあります。",
         "The screen shows 256 colours or fewer; the game may not look right.",
         "屏幕颜色数在256色以下，可能无法正确显示。"),
    98: ("警告", "Warning", "警告"),
    99: ("GPUによる拡大縮小が使えません。ソフトウェアで表示します。",
         "Scaling on the GPU is not available; the game is scaled in software.",
         "无法使用GPU缩放，将以软件方式显示。"),
    101: ("ユーザーフォルダ %1 に書き込めません。フォルダの権限を確認してください。",
          "The user folder %1 cannot be written. Please check its permissions.",
          "无法写入用户文件夹 %1。请检查文件夹的权限。"),
    102: ("ユーザーフォルダ %1 を作れません。", "The user folder %1 cannot be made.", "无法创建用户文件夹 %1。"),
    103: ("Vantrel.ini にシナリオモジュールの名前 ([release] scenario) がありません。\n探した場所: %1",
          "Vantrel.ini names no scenario module ([release] scenario).\nIt was looked for at %1",
          "Vantrel.ini 中没有指定场景模块 ([release] scenario)。\n查找位置: %1"),
}

# The extended screen dialog's help repeats the plain one's where the
# choices are the same.
for extended, plain in ((80, 14), (81, 15), (86, 18), (87, 19), (88, 20)):
    MESSAGES[extended] = MESSAGES[plain]

LANGUAGES = (("JP", "cp932"), ("EN", "cp1252"), ("CNS", "gbk"))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "bundles")
    for column, (name, codec) in enumerate(LANGUAGES):
        lines = ["; The messages of the game program (" + name + "); made by tools/make-message-tables.py", ".M"]
        for slot, texts in sorted(MESSAGES.items()):
            # A line break goes on as a "+" line.
            first, *more = texts[column].split("\n")
            lines.append("%d\t%s" % (slot, first))
            lines.extend("+\t%s" % line for line in more)
        with open(os.path.join(out, "Vantrel." + name), "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode(codec))


if __name__ == "__main__":
    main()
