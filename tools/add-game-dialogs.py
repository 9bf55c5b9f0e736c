#!/usr/bin/env python3
"""Adds the game program's own dialog templates (160, 161, 180, 181, 182, 188, 202,
206, 207, 208, 212, 911) the layouter's (167, 168, 169, 171, 172, 173, 176, 177, 183, 184), the actions' (215, 217, 219) and the
posting ones (198, 199)
to the three language bundles, in the style the bundles are written in. Templates that a bundle holds already
are left as they are."""
import json
import os
import re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bundles")

# Per language: the font and the texts.
LANGS = {
    "jp": {"font": {"face": "ＭＳ Ｐゴシック", "size": 9}, "ok": "OK", "cancel": "キャンセル", "yes": "はい(&Y)", "no": "いいえ(&N)",
           "message": "Vantrel", "question": "Vantrel", "warning": "警告", "noagain": "今後、このメッセージを表示しない(&D)",
           "about": "バージョン情報", "link": "Web サイト(&W)", "expression": "表情名の変更", "current": "現在の名前:",
           "enter": "変更(&E)", "reset": "元に戻す(&R)", "selist": "システム効果音", "muteall": "すべて消音(&M)",
           "unmuteall": "すべて鳴らす(&U)", "choose": "選択(&S)...", "chooser": "効果音の選択", "close": "閉じる",
           "aspect": "画面の縦横比", "aspectnone": "指定しない", "aspect43": "4:3", "aspect54": "5:4", "aspectother": "その他"},
    "en": {"font": {"face": "Tahoma", "size": 8}, "ok": "OK", "cancel": "Cancel", "yes": "&Yes", "no": "&No",
           "message": "Vantrel", "question": "Vantrel", "warning": "Warning", "noagain": "&Do not show this message again",
           "about": "About", "link": "&Web site", "expression": "Expression name", "current": "Current name:",
           "enter": "&Change", "reset": "&Reset", "selist": "System sound effects", "muteall": "&Mute all",
           "unmuteall": "&Unmute all", "choose": "&Choose...", "chooser": "Choose a sound effect", "close": "Close",
           "aspect": "Screen aspect", "aspectnone": "None", "aspect43": "4:3", "aspect54": "5:4", "aspectother": "Other"},
    "cns": {"font": {"face": "SimSun", "size": 9}, "ok": "确定", "cancel": "取消", "yes": "是(&Y)", "no": "否(&N)",
            "message": "Vantrel", "question": "Vantrel", "warning": "警告", "noagain": "以后不再显示此消息(&D)",
            "about": "版本信息", "link": "网站(&W)", "expression": "更改表情名", "current": "当前名称:",
            "enter": "更改(&E)", "reset": "还原(&R)", "selist": "系统音效", "muteall": "全部静音(&M)",
            "unmuteall": "全部发声(&U)", "choose": "选择(&S)...", "chooser": "选择音效", "close": "关闭",
            "aspect": "画面纵横比", "aspectnone": "不指定", "aspect43": "4:3", "aspect54": "5:4", "aspectother": "其他"},
}

FRAME = "DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU"
RICH = "ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER | WS_TABSTOP"
PUSH = "BS_PUSHBUTTON | WS_TABSTOP"
DEFPUSH = "BS_DEFPUSHBUTTON | WS_TABSTOP"


def item(id_, cls, rect, style=None, text=None):
    d = {"id": id_, "class": cls}
    if style:
        d["style"] = style
    if text is not None:
        d["text"] = text
    d["rect"] = rect
    return d


def templates(t):
    about_pages = [item(1021, "BUTTON", [7, 7, 60, 12], "BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP", "")]
    for i in range(1, 8):
        about_pages.append(item(1021 + i, "BUTTON", [7, 7 + 14 * i, 60, 12], "BS_AUTORADIOBUTTON | NOT WS_VISIBLE", ""))
    return {
        "181": {"caption": t["selist"], "style": FRAME + " | WS_THICKFRAME", "rect": [0, 0, 360, 200], "items": [
            item(1100, "SysListView32", [7, 7, 280, 186], "LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP"),
            item(1118, "BUTTON", [293, 7, 60, 14], PUSH, t["muteall"]),
            item(1119, "BUTTON", [293, 25, 60, 14], PUSH, t["unmuteall"]),
            item(1120, "BUTTON", [293, 43, 60, 14], PUSH, t["choose"]),
            item(2, "BUTTON", [293, 179, 60, 14], DEFPUSH, t["close"])]},
        "182": {"caption": t["chooser"], "style": FRAME + " | WS_THICKFRAME", "rect": [0, 0, 240, 160], "items": [
            item(1100, "SysListView32", [7, 7, 226, 126], "LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP"),
            item(1, "BUTTON", [126, 139, 50, 14], DEFPUSH, t["ok"]),
            item(2, "BUTTON", [183, 139, 50, 14], PUSH, t["cancel"])]},
        "188": {"caption": t["about"], "style": FRAME, "rect": [0, 0, 320, 170], "items": about_pages + [
            item(1002, "STATIC", [74, 7, 239, 10], "SS_NOPREFIX"),
            item(1001, "RICHEDIT50W", [74, 21, 239, 120], RICH),
            item(1124, "BUTTON", [7, 149, 60, 14], PUSH, t["link"]),
            item(1, "BUTTON", [263, 149, 50, 14], DEFPUSH, t["ok"])]},
        "202": {"caption": t["message"], "style": FRAME, "rect": [0, 0, 260, 100], "items": [
            item(1001, "RICHEDIT50W", [7, 7, 246, 66], RICH),
            item(1, "BUTTON", [105, 79, 50, 14], DEFPUSH, t["ok"])]},
        "206": {"caption": t["aspect"], "style": FRAME, "rect": [0, 0, 240, 120], "items": [
            item(1001, "RICHEDIT50W", [7, 7, 226, 30], RICH),
            item(1021, "BUTTON", [14, 43, 212, 10], "BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP", t["aspectnone"]),
            item(1022, "BUTTON", [14, 56, 212, 10], "BS_AUTORADIOBUTTON", t["aspect43"]),
            item(1023, "BUTTON", [14, 69, 212, 10], "BS_AUTORADIOBUTTON", t["aspect54"]),
            item(1024, "BUTTON", [14, 82, 212, 10], "BS_AUTORADIOBUTTON", t["aspectother"]),
            item(1, "BUTTON", [126, 99, 50, 14], DEFPUSH, t["ok"]),
            item(2, "BUTTON", [183, 99, 50, 14], PUSH, t["cancel"])]},
        "207": {"caption": t["expression"], "style": FRAME, "rect": [0, 0, 240, 96], "items": [
            item(-1, "STATIC", [7, 9, 60, 10], None, t["current"]),
            item(1135, "STATIC", [70, 9, 163, 10], "SS_NOPREFIX"),
            item(1001, "RICHEDIT50W", [7, 23, 226, 30], RICH),
            item(1137, "EDIT", [7, 57, 226, 14], "ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP"),
            item(1136, "BUTTON", [69, 77, 50, 14], DEFPUSH, t["enter"]),
            item(1138, "BUTTON", [126, 77, 50, 14], PUSH, t["reset"]),
            item(2, "BUTTON", [183, 77, 50, 14], PUSH, t["cancel"])]},
        "208": {"caption": t["question"], "style": FRAME, "rect": [0, 0, 260, 100], "items": [
            item(1001, "RICHEDIT50W", [7, 7, 246, 66], RICH),
            item(6, "BUTTON", [76, 79, 50, 14], DEFPUSH, t["yes"]),
            item(7, "BUTTON", [133, 79, 50, 14], PUSH, t["no"])]},
        "911": {"caption": t["warning"], "style": FRAME, "rect": [0, 0, 260, 114], "items": [
            item(1001, "RICHEDIT50W", [7, 7, 246, 66], RICH),
            item(1113, "BUTTON", [7, 77, 246, 10], "BS_AUTOCHECKBOX | WS_TABSTOP", t["noagain"]),
            item(1, "BUTTON", [105, 93, 50, 14], DEFPUSH, t["ok"])]},
    }


# Per language: the texts of the screen-configuration dialogs (180, 212).
SCREEN_TEXTS = {
    "jp": {"caption": "画面設定", "monitor": "モニター:", "window": "ウィンドウ", "resize": "ウィンドウのサイズを変更できる(&R)",
           "aspect": "縦横比を保つ(&A)", "mapping": "画素の位置を丸めて拡大する(&M)", "scaling": "拡大縮小の方法",
           "gpu": "GPU", "quality": "ソフトウェア（品質重視）", "balance": "ソフトウェア（バランス）", "speed": "ソフトウェア（速度重視）",
           "lanczos": "GPU（PS3.0 lanczos3）", "filter": "GPU（フィルタ）", "bicubic": "GPU（PS3.0 bi-cubic）",
           "bilinear": "GPU（PS2.0 bi-linear）", "fullscreen": "フルスクリーンの解像度", "smallest": "ビューが収まる最小の解像度",
           "viewwidth": "ビューと同じ幅と縦横比", "chosen": "指定:", "nochange": "変更しない", "reset": "標準に戻す(&D)",
           "ok": "OK", "cancel": "キャンセル"},
    "en": {"caption": "Screen settings", "monitor": "Monitor:", "window": "Window", "resize": "The window can be &resized",
           "aspect": "Keep the &aspect ratio", "mapping": "Round the &mapping of pixels", "scaling": "Scaling",
           "gpu": "GPU", "quality": "Software (quality)", "balance": "Software (balanced)", "speed": "Software (speed)",
           "lanczos": "GPU (PS3.0 lanczos3)", "filter": "GPU (filter)", "bicubic": "GPU (PS3.0 bi-cubic)",
           "bilinear": "GPU (PS2.0 bi-linear)", "fullscreen": "Full-screen resolution", "smallest": "Smallest that holds the view",
           "viewwidth": "The view's width and aspect", "chosen": "Chosen:", "nochange": "No change", "reset": "&Default",
           "ok": "OK", "cancel": "Cancel"},
    "cns": {"caption": "画面设置", "monitor": "显示器:", "window": "窗口", "resize": "可以改变窗口大小(&R)",
            "aspect": "保持纵横比(&A)", "mapping": "取整像素位置后缩放(&M)", "scaling": "缩放方法",
            "gpu": "GPU", "quality": "软件（画质优先）", "balance": "软件（平衡）", "speed": "软件（速度优先）",
            "lanczos": "GPU（PS3.0 lanczos3）", "filter": "GPU（过滤）", "bicubic": "GPU（PS3.0 bi-cubic）",
            "bilinear": "GPU（PS2.0 bi-linear）", "fullscreen": "全屏分辨率", "smallest": "能容纳画面的最小分辨率",
            "viewwidth": "与画面宽度和纵横比相同", "chosen": "指定:", "nochange": "不改变", "reset": "恢复默认(&D)",
            "ok": "确定", "cancel": "取消"},
}


def screen_templates(t):
    radio = "BS_AUTORADIOBUTTON"
    first = radio + " | WS_GROUP | WS_TABSTOP"
    check = "BS_AUTOCHECKBOX | WS_TABSTOP"
    combo = "CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP"
    head = [
        item(-1, "STATIC", [7, 9, 40, 10], None, t["monitor"]),
        item(1110, "COMBOBOX", [50, 7, 150, 100], combo),
        item(1120, "STATIC", [207, 9, 116, 10], "SS_NOPREFIX"),
        item(-1, "BUTTON", [7, 24, 152, 48], "BS_GROUPBOX", t["window"]),
        item(1113, "BUTTON", [13, 35, 142, 10], check, t["resize"]),
        item(1114, "BUTTON", [13, 47, 142, 10], check, t["aspect"]),
        item(1115, "BUTTON", [13, 59, 142, 10], check, t["mapping"]),
    ]
    tail = [
        item(1118, "BUTTON", [253, 118, 70, 14], PUSH, t["reset"]),
        item(1001, "RICHEDIT50W", [7, 138, 316, 36], RICH),
        item(1002, "EDIT", [7, 178, 316, 70], "ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER"),
        item(1, "BUTTON", [216, 254, 50, 14], DEFPUSH, t["ok"]),
        item(2, "BUTTON", [273, 254, 50, 14], PUSH, t["cancel"]),
    ]

    def resolution(ids):
        return [
            item(-1, "BUTTON", [165, 24, 158, 70], "BS_GROUPBOX", t["fullscreen"]),
            item(ids[0], "BUTTON", [171, 35, 146, 10], first, t["smallest"]),
            item(ids[1], "BUTTON", [171, 48, 146, 10], radio, t["viewwidth"]),
            item(ids[2], "BUTTON", [171, 61, 50, 10], radio, t["chosen"]),
            item(1109, "COMBOBOX", [223, 59, 94, 100], combo),
            item(ids[3], "BUTTON", [171, 76, 146, 10], radio, t["nochange"]),
        ]
    plain = head + [
        item(-1, "BUTTON", [7, 76, 152, 58], "BS_GROUPBOX", t["scaling"]),
        item(1021, "BUTTON", [13, 88, 40, 10], first, t["gpu"]),
        item(1108, "COMBOBOX", [55, 86, 98, 80], combo),
        item(1022, "BUTTON", [13, 100, 142, 10], radio, t["quality"]),
        item(1023, "BUTTON", [13, 111, 142, 10], radio, t["balance"]),
        item(1024, "BUTTON", [13, 122, 142, 10], radio, t["speed"]),
    ] + resolution([1025, 1026, 1027, 1028]) + tail
    extended = head + [
        item(-1, "BUTTON", [7, 76, 240, 58], "BS_GROUPBOX", t["scaling"]),
        item(1021, "BUTTON", [13, 87, 112, 10], first, t["lanczos"]),
        item(1027, "BUTTON", [13, 98, 112, 10], radio, t["bicubic"]),
        item(1028, "BUTTON", [13, 109, 112, 10], radio, t["bilinear"]),
        item(1022, "BUTTON", [13, 120, 112, 10], radio, t["filter"]),
        item(1023, "BUTTON", [129, 87, 112, 10], radio, t["quality"]),
        item(1024, "BUTTON", [129, 98, 112, 10], radio, t["balance"]),
        item(1025, "BUTTON", [129, 109, 112, 10], radio, t["speed"]),
    ] + resolution([1031, 1032, 1033, 1034]) + tail
    return {
        "180": {"caption": t["caption"], "style": FRAME, "rect": [0, 0, 330, 274], "items": plain},
        "212": {"caption": t["caption"], "style": FRAME, "rect": [0, 0, 330, 274], "items": extended},
    }


# Per language: the texts of the register-watch window (160) and its add
# dialog (161).
WATCH_TEXTS = {
    "jp": {"caption": "レジスタウォッチ", "add": "追加(&A)...", "remove": "削除(&D)", "clear": "すべて削除(&C)",
           "save": "保存(&S)...", "load": "読み込み(&L)...", "close": "閉じる", "addcaption": "レジスタの追加",
           "first": "番号:", "range": "範囲の終わり(&R):", "memo": "メモ:", "ok": "OK", "cancel": "キャンセル"},
    "en": {"caption": "Register watch", "add": "&Add...", "remove": "&Remove", "clear": "&Clear",
           "save": "&Save...", "load": "&Load...", "close": "Close", "addcaption": "Add registers",
           "first": "Number:", "range": "&Range up to:", "memo": "Memo:", "ok": "OK", "cancel": "Cancel"},
    "cns": {"caption": "寄存器监视", "add": "添加(&A)...", "remove": "删除(&D)", "clear": "全部删除(&C)",
            "save": "保存(&S)...", "load": "读取(&L)...", "close": "关闭", "addcaption": "添加寄存器",
            "first": "编号:", "range": "范围终点(&R):", "memo": "备注:", "ok": "确定", "cancel": "取消"},
}


def watch_templates(t):
    edit = "ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP"
    return {
        "160": {"caption": t["caption"], "style": "WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME",
                "rect": [0, 0, 320, 200], "items": [
            item(1100, "SysListView32", [7, 7, 240, 186], "LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP"),
            item(1004, "BUTTON", [253, 7, 60, 14], PUSH, t["add"]),
            item(1005, "BUTTON", [253, 25, 60, 14], PUSH, t["remove"]),
            item(1008, "BUTTON", [253, 43, 60, 14], PUSH, t["clear"]),
            item(1006, "BUTTON", [253, 143, 60, 14], PUSH, t["save"]),
            item(1007, "BUTTON", [253, 161, 60, 14], PUSH, t["load"]),
            item(2, "BUTTON", [253, 179, 60, 14], PUSH, t["close"])]},
        "161": {"caption": t["addcaption"], "style": FRAME, "rect": [0, 0, 200, 96], "items": [
            item(-1, "STATIC", [7, 9, 70, 10], None, t["first"]),
            item(1091, "EDIT", [80, 7, 113, 14], edit),
            item(1113, "BUTTON", [7, 27, 70, 10], "BS_AUTOCHECKBOX | WS_TABSTOP", t["range"]),
            item(1092, "EDIT", [80, 25, 113, 14], edit + " | WS_DISABLED"),
            item(-1, "STATIC", [7, 45, 70, 10], None, t["memo"]),
            item(1093, "EDIT", [80, 43, 113, 14], edit),
            item(1, "BUTTON", [86, 75, 50, 14], DEFPUSH, t["ok"]),
            item(2, "BUTTON", [143, 75, 50, 14], PUSH, t["cancel"])]},
    }


# Per language: the texts of the layouter's dialogs: the question (169), the
# links (171), the follow ratio (173), the name (176), the load dialog (177),
# the area comment (184), the register dialog (167), the layer chooser
# (168), the free-layer list (172) and the layer properties (183).
LAYOUTER_TEXTS = {
    "jp": {
           "props": "レイヤーのプロパティ", "propclose": "閉じる", "propreset": "等倍に戻す", "propremove": "削除",
           "proplinks": "リンク...", "propout": "画面外", "propleft": "左", "propcentre": "中央", "propright": "右",
           "proptop": "上", "propbottom": "下", "propcopy": "コピー", "proppaste": "貼り付け", "propregister": "登録",
           "proptemp": "一時登録", "propdelete": "削除", "propcomment": "コメント...", "propmark": "マーク",
           "propzoom": "サイズ:", "propopacity": "不透明度:",
           "question": "確認", "first": "はい(&Y)", "second": "いいえ(&N)", "ratio": "追従率",
           "horizontal": "横:", "vertical": "縦:", "name": "名前", "memo": "エリアのコメント",
           "links": "リンクの設定", "load": "配置のロード", "all": "すべて(&A)", "newest": "最新の10件(&N)",
           "filter": "説明で絞り込む(&F)", "apply": "適用(&P)", "delete": "削除(&D)",
           "register": "登録", "onevent": "イベント画面に登録", "onlayer": "レイヤーに登録", "lid": "レイヤーID:",
           "level": "レベル:", "pick": "選択...", "fullcolour": "フルカラー", "transform": "変形を許可",
           "chooser": "レイヤーの選択", "showall": "すべて表示", "freelist": "空きレイヤーの選択",
           "ratiohelp": "元になるレイヤーが移動したとき、このレイヤーがどの程度移動するのかを、100%が1024になる値で指定します。"
                        "例えば、この値に512が指定された場合、元になるレイヤーが左に200ピクセル移動すると、このレイヤーも左に100ピクセル移動します。"
                        "-512なら右に100ピクセル移動します。\n背景に立ちキャラを関連づける場合、-75%が標準的です。"},
    "en": {
           "props": "Layer properties", "propclose": "Close", "propreset": "Actual size", "propremove": "Remove",
           "proplinks": "Links...", "propout": "Off", "propleft": "Left", "propcentre": "Centre", "propright": "Right",
           "proptop": "Top", "propbottom": "Bottom", "propcopy": "Copy", "proppaste": "Paste", "propregister": "Register",
           "proptemp": "Keep for now", "propdelete": "Delete", "propcomment": "Comment...", "propmark": "Mark",
           "propzoom": "Size:", "propopacity": "Opacity:",
           "question": "Confirm", "first": "&Yes", "second": "&No", "ratio": "Follow ratio",
           "horizontal": "Across:", "vertical": "Down:", "name": "Name", "memo": "Area comment",
           "links": "Links", "load": "Load an arrangement", "all": "&All", "newest": "&Newest 10",
           "filter": "&Filter by explanation", "apply": "A&pply", "delete": "&Delete",
           "register": "Register", "onevent": "On the event screen", "onlayer": "On a layer", "lid": "Layer id:",
           "level": "Level:", "pick": "Choose...", "fullcolour": "Full colour", "transform": "May be transformed",
           "chooser": "Choose a layer", "showall": "Show all", "freelist": "Choose a free layer",
           "ratiohelp": "How far this layer moves when the layer it follows moves, as a value where 1024 is 100%. "
                        "With 512, when the followed layer moves 200 pixels left, this layer moves 100 pixels left; "
                        "with -512 it moves 100 pixels right.\nFor a standing character over a background, -75% is usual."},
    "cns": {
            "props": "图层属性", "propclose": "关闭", "propreset": "恢复原尺寸", "propremove": "删除",
            "proplinks": "链接...", "propout": "画面外", "propleft": "左", "propcentre": "居中", "propright": "右",
            "proptop": "上", "propbottom": "下", "propcopy": "复制", "proppaste": "粘贴", "propregister": "登记",
            "proptemp": "临时登记", "propdelete": "删除", "propcomment": "注释...", "propmark": "标记",
            "propzoom": "尺寸:", "propopacity": "不透明度:",
            "question": "确认", "first": "是(&Y)", "second": "否(&N)", "ratio": "跟随比例",
            "horizontal": "横:", "vertical": "纵:", "name": "名称", "memo": "区域注释",
            "links": "链接设置", "load": "载入布局", "all": "全部(&A)", "newest": "最新10项(&N)",
            "filter": "按说明筛选(&F)", "apply": "应用(&P)", "delete": "删除(&D)",
            "register": "登记", "onevent": "登记到事件画面", "onlayer": "登记到图层", "lid": "图层ID:",
            "level": "等级:", "pick": "选择...", "fullcolour": "全彩色", "transform": "允许变形",
            "chooser": "选择图层", "showall": "全部显示", "freelist": "选择空闲图层",
            "ratiohelp": "指定原图层移动时本图层移动的程度，1024 表示 100%。例如指定 512 时，原图层向左移动 200 像素，本图层也向左移动 100 像素；"
                         "指定 -512 则向右移动 100 像素。\n将立绘关联到背景时，-75% 是标准值。"},
}


def layouter_templates(t, common):
    edit = "ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP"
    ok_cancel = lambda x, y: [item(1, "BUTTON", [x, y, 50, 14], DEFPUSH, common["ok"]),
                              item(2, "BUTTON", [x + 57, y, 50, 14], PUSH, common["cancel"])]
    presets = ["-150%", "-100%", "-75%", "-50%", "0%", "50%", "75%", "100%", "150%"]
    preset_ids = [1118, 1120, 1122, 1124, 1126, 1128, 1130, 1136, 1138]
    ratio_items = [
        item(1001, "STATIC", [7, 7, 306, 40], None, t["ratiohelp"]),
        item(-1, "STATIC", [7, 54, 30, 10], None, t["horizontal"]),
        item(1588, "msctls_trackbar32", [40, 52, 170, 16], "TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP"),
        item(1091, "EDIT", [214, 52, 44, 14], edit),
        item(1093, "STATIC", [262, 54, 50, 10], "SS_NOPREFIX"),
        item(-1, "STATIC", [7, 136, 30, 10], None, t["vertical"]),
        item(1589, "msctls_trackbar32", [40, 74, 16, 120], "TBS_VERT | TBS_AUTOTICKS | WS_TABSTOP"),
        item(1092, "EDIT", [214, 134, 44, 14], edit),
        item(1094, "STATIC", [262, 136, 50, 10], "SS_NOPREFIX"),
    ]
    for i, (label, first) in enumerate(zip(presets, preset_ids)):
        ratio_items.append(item(first, "BUTTON", [64 + 36 * (i % 4), 74 + 16 * (i // 4), 34, 14], PUSH, label))
        ratio_items.append(item(first + 1, "BUTTON", [64 + 36 * (i % 4), 134 + 16 * (i // 4), 34, 14], PUSH, label))
    return {
        "169": {"caption": t["question"], "style": FRAME, "rect": [0, 0, 220, 70], "items": [
            item(1001, "STATIC", [7, 7, 206, 34], "SS_NOPREFIX"),
            item(1011, "BUTTON", [49, 49, 50, 14], DEFPUSH, t["first"]),
            item(1012, "BUTTON", [106, 49, 50, 14], PUSH, t["second"]),
            item(2, "BUTTON", [163, 49, 50, 14], PUSH, common["cancel"])]},
        "171": {"caption": t["links"], "style": FRAME + " | WS_THICKFRAME", "rect": [0, 0, 400, 200], "items": [
            item(1100, "SysListView32", [7, 7, 270, 186], "LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP"),
            item(1010, "STATIC", [283, 7, 110, 84], "SS_BITMAP | SS_CENTERIMAGE | WS_BORDER")] + ok_cancel(286, 179)},
        "177": {"caption": t["load"], "style": FRAME + " | WS_THICKFRAME", "rect": [0, 0, 420, 230], "items": [
            item(1021, "BUTTON", [7, 7, 80, 10], "BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP", t["all"]),
            item(1022, "BUTTON", [90, 7, 80, 10], "BS_AUTORADIOBUTTON", t["newest"]),
            item(1113, "BUTTON", [7, 22, 100, 10], "BS_AUTOCHECKBOX | WS_TABSTOP", t["filter"]),
            item(1091, "EDIT", [110, 20, 190, 14], edit),
            item(1118, "BUTTON", [306, 20, 50, 14], PUSH, t["apply"]),
            item(1100, "SysListView32", [7, 40, 290, 183], "LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP"),
            item(1010, "STATIC", [303, 40, 110, 84], "SS_BITMAP | SS_CENTERIMAGE | WS_BORDER"),
            item(1119, "BUTTON", [363, 130, 50, 14], PUSH, t["delete"])] + ok_cancel(306, 209)},
        "173": {"caption": t["ratio"], "style": FRAME, "rect": [0, 0, 320, 220],
                "items": ratio_items + ok_cancel(206, 199)},
        "176": {"caption": t["name"], "style": FRAME, "rect": [0, 0, 260, 62], "items": [
            item(1091, "EDIT", [7, 7, 246, 14], edit)] + ok_cancel(146, 41)},
        "184": {"caption": t["memo"], "style": FRAME, "rect": [0, 0, 260, 110], "items": [
            item(1091, "EDIT", [7, 7, 246, 76], "ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP")]
            + ok_cancel(146, 89)},
        "167": {"caption": t["register"], "style": FRAME, "rect": [0, 0, 260, 170], "items": [
            item(1091, "STATIC", [7, 7, 246, 10], "SS_NOPREFIX"),
            item(1092, "STATIC", [7, 20, 246, 10], "SS_NOPREFIX"),
            item(1021, "BUTTON", [7, 36, 120, 10], "BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP", t["onevent"]),
            item(1022, "BUTTON", [133, 36, 120, 10], "BS_AUTORADIOBUTTON", t["onlayer"]),
            item(-1, "STATIC", [7, 54, 50, 10], None, t["lid"]),
            item(1093, "EDIT", [60, 52, 50, 14], edit),
            item(1103, "BUTTON", [116, 52, 50, 14], PUSH, t["pick"]),
            item(-1, "STATIC", [7, 72, 50, 10], None, t["level"]),
            item(1094, "EDIT", [60, 70, 50, 14], edit),
            item(1113, "BUTTON", [7, 90, 120, 10], "BS_AUTOCHECKBOX | WS_TABSTOP", t["fullcolour"]),
            item(1114, "BUTTON", [133, 90, 120, 10], "BS_AUTOCHECKBOX | WS_TABSTOP", t["transform"]),
            item(1001, "EDIT", [7, 106, 246, 36], "ES_MULTILINE | ES_READONLY | WS_BORDER")] + ok_cancel(146, 149)},
        "168": {"caption": t["chooser"], "style": FRAME + " | WS_THICKFRAME", "rect": [0, 0, 200, 240], "items": [
            item(1101, "SysTreeView32", [7, 7, 186, 190],
                 "TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP"),
            item(1022, "BUTTON", [7, 202, 186, 10], "BS_AUTOCHECKBOX | WS_TABSTOP", t["showall"])] + ok_cancel(86, 219)},
        "183": {"caption": t["props"], "style": FRAME, "rect": [0, 0, 330, 250], "items": [
            item(1091, "STATIC", [7, 7, 150, 10], "SS_NOPREFIX"),
            item(1001, "RICHEDIT50W", [7, 20, 150, 14], "ES_READONLY | WS_BORDER"),
            item(1092, "STATIC", [7, 38, 150, 24], "SS_NOPREFIX"),
            item(1113, "BUTTON", [163, 7, 60, 10], "BS_AUTOCHECKBOX | WS_DISABLED", t["propmark"]),
            item(1015, "BUTTON", [7, 66, 28, 14], PUSH, t["propout"]),
            item(1016, "BUTTON", [37, 66, 28, 14], PUSH, t["propleft"]),
            item(1017, "BUTTON", [67, 66, 28, 14], PUSH, t["propcentre"]),
            item(1018, "BUTTON", [97, 66, 28, 14], PUSH, t["propright"]),
            item(1019, "BUTTON", [127, 66, 28, 14], PUSH, t["propout"]),
            item(1020, "BUTTON", [7, 84, 28, 14], PUSH, t["proptop"]),
            item(1021, "BUTTON", [37, 84, 28, 14], PUSH, t["propbottom"]),
            item(1022, "BUTTON", [67, 84, 20, 14], PUSH, "<"),
            item(1023, "BUTTON", [89, 84, 20, 14], PUSH, ">"),
            item(1024, "BUTTON", [111, 84, 20, 14], PUSH, "^"),
            item(1025, "BUTTON", [133, 84, 20, 14], PUSH, "v"),
            item(1027, "BUTTON", [7, 102, 50, 14], PUSH, t["propcopy"]),
            item(1028, "BUTTON", [60, 102, 50, 14], PUSH, t["proppaste"]),
            item(-1, "STATIC", [7, 122, 40, 10], None, t["propzoom"]),
            item(1093, "EDIT", [50, 120, 50, 14], "ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP"),
            item(1120, "STATIC", [104, 122, 100, 10], "SS_NOPREFIX"),
            item(-1, "STATIC", [7, 142, 40, 10], None, t["propopacity"]),
            item(1122, "msctls_trackbar32", [50, 140, 105, 16], "TBS_HORZ | TBS_AUTOTICKS | WS_TABSTOP"),
            item(1100, "SysListView32", [163, 20, 160, 140], "LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP"),
            item(1029, "BUTTON", [163, 164, 38, 14], PUSH, t["propregister"]),
            item(1030, "BUTTON", [203, 164, 38, 14], PUSH, t["proptemp"]),
            item(1031, "BUTTON", [243, 164, 38, 14], PUSH, t["propdelete"]),
            item(1032, "BUTTON", [283, 164, 40, 14], PUSH, t["propcomment"]),
            item(1012, "BUTTON", [7, 229, 60, 14], PUSH, t["propreset"]),
            item(1013, "BUTTON", [70, 229, 50, 14], PUSH, t["propremove"]),
            item(1014, "BUTTON", [123, 229, 50, 14], PUSH, t["proplinks"]),
            item(1011, "BUTTON", [273, 229, 50, 14], DEFPUSH, t["propclose"])]},
        "172": {"caption": t["freelist"], "style": FRAME + " | WS_THICKFRAME", "rect": [0, 0, 340, 200], "items": [
            item(1100, "SysListView32", [7, 7, 200, 186], "LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP"),
            item(1010, "STATIC", [213, 7, 120, 90], "SS_BITMAP | SS_CENTERIMAGE | WS_BORDER")] + ok_cancel(226, 179)},
    }

# The actions' dialogs: the message font's colours (215), a colour section (217), the snapshot
# settings (219).
ACTION_TEXTS = {
    "jp": {"font": "メッセージフォントの色", "name": "名前表示フォント", "message": "メッセージ表示フォント",
           "colour": "色 (RRGGBB):", "edge": "縁取り", "shadow": "影", "offset": "位置 x, y:", "pick": "選択...",
           "section": "フォントの色", "snapshot": "スナップショットの設定", "dest": "保存先",
           "mypictures": "マイピクチャ", "pictures": "パブリックのピクチャ", "savedata": "セーブデータフォルダ",
           "own": "任意のフォルダ", "browse": "参照...", "size": "サイズ (幅, 高さ):", "margin": "余白色 (RRGGBB):",
           "folder": "格納フォルダ:", "open": "開く", "nomessage": "メッセージウィンドウを消去する",
           "aspect": "アスペクト比を維持する"},
    "en": {"font": "Message font colours", "name": "Name font", "message": "Message font",
           "colour": "Colour (RRGGBB):", "edge": "Outline", "shadow": "Shadow", "offset": "Offset x, y:",
           "pick": "Choose...", "section": "Font colour", "snapshot": "Snapshot settings", "dest": "Save to",
           "mypictures": "My Pictures", "pictures": "Public Pictures", "savedata": "Save data folder",
           "own": "A folder of my choice", "browse": "Browse...", "size": "Size (width, height):",
           "margin": "Margin colour (RRGGBB):", "folder": "Folder:", "open": "Open",
           "nomessage": "Without the message window", "aspect": "Keep the aspect ratio"},
    "cns": {"font": "消息字体的颜色", "name": "名字字体", "message": "消息字体", "colour": "颜色 (RRGGBB):",
            "edge": "描边", "shadow": "阴影", "offset": "位置 x, y:", "pick": "选择...", "section": "字体颜色",
            "snapshot": "快照设置", "dest": "保存位置", "mypictures": "我的图片", "pictures": "公用图片",
            "savedata": "存档文件夹", "own": "任意文件夹", "browse": "浏览...", "size": "大小 (宽, 高):",
            "margin": "边距颜色 (RRGGBB):", "folder": "保存文件夹:", "open": "打开",
            "nomessage": "不含消息窗口", "aspect": "保持纵横比"},
}


def action_templates(t, common):
    edit = "ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP"
    check = "BS_AUTOCHECKBOX | WS_TABSTOP"
    ok_cancel = lambda x, y: [item(1, "BUTTON", [x, y, 50, 14], DEFPUSH, common["ok"]),
                              item(2, "BUTTON", [x + 57, y, 50, 14], PUSH, common["cancel"])]

    def font_side(top, label, colour, edge_check, edge, edge_pick, shadow_check, shadow, shadow_pick, x, y, pick):
        return [
            item(-1, "BUTTON", [7, top, 266, 62], "BS_GROUPBOX", label),
            item(-1, "STATIC", [13, top + 13, 60, 10], None, t["colour"]),
            item(colour, "EDIT", [76, top + 11, 44, 14], edit),
            item(pick, "BUTTON", [124, top + 11, 44, 14], PUSH, t["pick"]),
            item(edge_check, "BUTTON", [13, top + 29, 60, 10], check, t["edge"]),
            item(edge, "EDIT", [76, top + 27, 44, 14], edit),
            item(edge_pick, "BUTTON", [124, top + 27, 44, 14], PUSH, t["pick"]),
            item(shadow_check, "BUTTON", [13, top + 45, 60, 10], check, t["shadow"]),
            item(shadow, "EDIT", [76, top + 43, 44, 14], edit),
            item(shadow_pick, "BUTTON", [124, top + 43, 44, 14], PUSH, t["pick"]),
            item(-1, "STATIC", [172, top + 45, 40, 10], None, t["offset"]),
            item(x, "EDIT", [212, top + 43, 26, 14], edit),
            item(y, "EDIT", [242, top + 43, 26, 14], edit),
        ]

    radio = "BS_AUTORADIOBUTTON"
    return {
        "215": {"caption": t["font"], "style": FRAME, "rect": [0, 0, 280, 160], "items":
                font_side(7, t["name"], 1091, 1113, 1092, 1104, 1114, 1093, 1105, 1094, 1095, 1103)
                + font_side(73, t["message"], 1096, 1115, 1097, 1107, 1116, 1098, 1108, 1099, 1101, 1106)
                + ok_cancel(166, 139)},
        "217": {"caption": t["section"], "style": FRAME, "rect": [0, 0, 200, 92], "items": [
            item(-1, "STATIC", [7, 9, 60, 10], None, t["colour"]),
            item(1091, "EDIT", [70, 7, 50, 14], edit),
            item(1103, "BUTTON", [126, 7, 50, 14], PUSH, t["pick"]),
            item(1113, "BUTTON", [7, 27, 60, 10], check, t["edge"]),
            item(1092, "EDIT", [70, 25, 50, 14], edit),
            item(1104, "BUTTON", [126, 25, 50, 14], PUSH, t["pick"]),
            item(1001, "STATIC", [7, 45, 186, 20], "SS_NOPREFIX")] + ok_cancel(86, 71)},
        "219": {"caption": t["snapshot"], "style": FRAME, "rect": [0, 0, 300, 262], "items": [
            item(1001, "RICHEDIT50W", [7, 7, 286, 40], "ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER"),
            item(-1, "BUTTON", [7, 52, 286, 80], "BS_GROUPBOX", t["dest"]),
            item(1021, "BUTTON", [13, 64, 130, 10], radio + " | WS_GROUP | WS_TABSTOP", t["mypictures"]),
            item(1022, "BUTTON", [150, 64, 130, 10], radio, t["pictures"]),
            item(1023, "BUTTON", [13, 78, 130, 10], radio, t["savedata"]),
            item(1024, "BUTTON", [150, 78, 130, 10], radio, t["own"]),
            item(1091, "EDIT", [13, 92, 216, 14], edit),
            item(1103, "BUTTON", [233, 92, 54, 14], PUSH, t["browse"]),
            item(-1, "STATIC", [13, 112, 50, 10], None, t["folder"]),
            item(1095, "EDIT", [66, 110, 163, 14], "ES_AUTOHSCROLL | ES_READONLY | WS_BORDER"),
            item(1105, "BUTTON", [233, 110, 54, 14], PUSH, t["open"]),
            item(-1, "STATIC", [7, 142, 90, 10], None, t["size"]),
            item(1092, "EDIT", [100, 140, 44, 14], edit),
            item(1093, "EDIT", [150, 140, 44, 14], edit),
            item(-1, "STATIC", [7, 162, 90, 10], None, t["margin"]),
            item(1094, "EDIT", [100, 160, 44, 14], edit),
            item(1104, "BUTTON", [150, 160, 54, 14], PUSH, t["pick"]),
            item(1113, "BUTTON", [7, 182, 200, 10], check, t["nomessage"]),
            item(1114, "BUTTON", [7, 196, 200, 10], check, t["aspect"])] + ok_cancel(186, 241)},
    }


SOCIAL_TEXTS = {
    "jp": {"compose": "投稿", "backup": "投稿の編集", "scene": "シーン", "cg": "CG", "music": "音楽",
           "left": "残り文字数:", "quote": "台詞引用", "hashtags": "HashTag", "tag": "シーン情報",
           "screenshot": "スクリーンショットを添付する(&S)", "content": "内容",
           "flags": ["内容1", "質問", "内容3", "内容4", "内容5", "内容6"], "cancel": "中止"},
    "en": {"compose": "Post", "backup": "Edit the post", "scene": "Scene", "cg": "CG", "music": "Music",
           "left": "Characters left:", "quote": "Quote", "hashtags": "Hashtags", "tag": "Scene tag",
           "screenshot": "Attach a &screenshot", "content": "Content",
           "flags": ["Flag 1", "Question", "Flag 3", "Flag 4", "Flag 5", "Flag 6"], "cancel": "Cancel"},
    "cns": {"compose": "投稿", "backup": "编辑投稿", "scene": "场景", "cg": "CG", "music": "音乐",
            "left": "剩余字数:", "quote": "引用台词", "hashtags": "HashTag", "tag": "场景信息",
            "screenshot": "附加截图(&S)", "content": "内容",
            "flags": ["内容1", "问题", "内容3", "内容4", "内容5", "内容6"], "cancel": "取消"},
}


def social_templates(t, common):
    check = "BS_AUTOCHECKBOX | WS_TABSTOP"
    radio = "BS_AUTORADIOBUTTON"
    text = "ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP"
    ok_cancel = lambda x, y: [item(1, "BUTTON", [x, y, 50, 14], DEFPUSH, common["ok"]),
                              item(2, "BUTTON", [x + 57, y, 50, 14], PUSH, t["cancel"])]
    flags = [item(n, "BUTTON", [13 + 112 * (i % 3), 158 + 13 * (i // 3), 106, 10], check, t["flags"][i])
             for i, n in enumerate((1116, 1117, 1119, 1130, 1120, 1121))]
    return {
        "198": {"caption": t["compose"], "style": FRAME, "rect": [0, 0, 360, 212], "items": [
            item(1002, "STATIC", [7, 7, 160, 120], "SS_BITMAP | SS_SUNKEN"),
            item(1021, "BUTTON", [7, 131, 50, 10], radio + " | WS_GROUP | WS_TABSTOP", t["scene"]),
            item(1022, "BUTTON", [60, 131, 50, 10], radio, t["cg"]),
            item(1023, "BUTTON", [113, 131, 54, 10], radio, t["music"]),
            item(1091, "EDIT", [174, 7, 179, 70], text),
            item(-1, "STATIC", [174, 83, 60, 10], None, t["left"]),
            item(1131, "STATIC", [236, 83, 30, 10], "SS_RIGHT | SS_NOPREFIX"),
            item(1118, "BUTTON", [293, 81, 60, 14], PUSH, t["quote"]),
            item(1113, "BUTTON", [174, 99, 179, 10], check, t["hashtags"]),
            item(1114, "BUTTON", [174, 112, 179, 10], check, t["tag"]),
            item(1115, "BUTTON", [174, 125, 179, 10], check, t["screenshot"]),
            item(-1, "BUTTON", [7, 146, 346, 40], "BS_GROUPBOX", t["content"])] + flags + ok_cancel(246, 191)},
        "199": {"caption": t["backup"], "style": FRAME, "rect": [0, 0, 260, 120], "items": [
            item(1001, "STATIC", [7, 7, 246, 10], "SS_NOPREFIX"),
            item(1091, "EDIT", [7, 21, 246, 56], text),
            item(-1, "STATIC", [7, 83, 60, 10], None, t["left"]),
            item(1131, "STATIC", [70, 83, 30, 10], "SS_RIGHT | SS_NOPREFIX")] + ok_cancel(146, 99)},
    }


def render(number, template, font):
    lines = ['    "%s": {' % number,
             '      "caption": %s,' % json.dumps(template["caption"], ensure_ascii=False),
             '      "style": "%s",' % template["style"],
             '      "font": %s,' % json.dumps(font, ensure_ascii=False),
             '      "rect": %s,' % json.dumps(template["rect"]),
             '      "items": [']
    rows = ['        ' + json.dumps(i, ensure_ascii=False) for i in template["items"]]
    lines.append(",\n".join(rows))
    lines.append('      ]')
    lines.append('    }')
    return "\n".join(lines)


def main():
    for lang, texts in LANGS.items():
        path = os.path.join(ROOT, "lang_%s.json" % lang)
        text = open(path, encoding="utf-8").read()
        have = json.loads(text)["dialogs"]
        every = {**templates(texts), **screen_templates(SCREEN_TEXTS[lang]), **watch_templates(WATCH_TEXTS[lang]),
                 **layouter_templates(LAYOUTER_TEXTS[lang], texts), **action_templates(ACTION_TEXTS[lang], texts),
                 **social_templates(SOCIAL_TEXTS[lang], texts)}
        added = [render(n, t, texts["font"]) for n, t in every.items() if n not in have]
        if not added:
            continue
        text = re.sub(r'("dialogs": \{\n)', lambda m: m.group(1) + ",\n".join(added) + ",\n", text, count=1)
        json.loads(text)
        open(path, "w", encoding="utf-8").write(text)


if __name__ == "__main__":
    main()
