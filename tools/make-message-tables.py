#!/usr/bin/env python3
"""Writes the program's message tables bundles/Vantrel.JP, .EN and .CNS,
each in its language's code page (932, 1252, 936), from the texts below."""
import os
import sys

MESSAGES = {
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
}

LANGUAGES = (("JP", "cp932"), ("EN", "cp1252"), ("CNS", "gbk"))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "bundles")
    for column, (name, codec) in enumerate(LANGUAGES):
        lines = ["; The messages of the game program (" + name + "); made by tools/make-message-tables.py", ".M"]
        for slot, texts in sorted(MESSAGES.items()):
            lines.append("%d\t%s" % (slot, texts[column]))
        with open(os.path.join(out, "Vantrel." + name), "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode(codec))


if __name__ == "__main__":
    main()
