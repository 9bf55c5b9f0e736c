# The play transcript as the developers' manual writes it, for the tests:
# the style sheet and one page, in cp932, into the folder given.
#   transcript_golden.py <folder>
# The page: scene "s1"; voice 42 without a speaker; two screenshots in a
# row; a message of "Name" after them; a change to scene "s2"; the scene
# ended with the picture block still open.
import os
import sys

folder = sys.argv[1]

css = ('@charset  "shift-jis";\n/*\n'
       '    文字色・背景色の変更は、bodyで設定。\n'
       '      color:#2020202\n'
       '      background-color:#B0E0C0\n'
       '    リンク色は、aのcolorで設定\n'
       '      color:#0040F0\n'
       '      hover color:#C040F0\n'
       '    音声IDの色は、vid で設定\n'
       '    メッセージ枠の色は m で設定。\n*/\n'
       'body { align:center; margin:0px; padding:0px; color:#%06x; background-color:#%06x; }' % (0x202020, 0xB0E0C0) +
       '\na       { text-decoration:none; color:#%06x; border-bottom:1px dotted; }' % 0x0040F0 +
       '\na:hover { text-decoration:none; color:#%06x; }' % 0xC040F0 +
       '\n.blk        { margin:4px 0px; padding:0px 4px; }'
       '\n.blkCg      { float:left; margin:0px; padding:0px; border:0px; }'
       '\n.blkMessage { float:left; margin:0px 0px 0px 4px; padding:0px; }'
       '\n.m          { margin:0px 0px 4px 0px; padding:4px; width:34em; word-wrap:break-word; text-align:left; '
       'border:1px dotted #%06x; }' % 0x4040C0 +
       '\n.change     { margin:0px 0px 4px 0px; padding:4px; text-align:left; border:0px; }'
       '\n.vid        { float:left; margin:0px 0px 4px 0px; padding:0px; font-weight:bold; color:#%06x; }' % 0xC04040 +
       '\n.cname      { float:left; margin:0px 0px 4px 4px; padding:0px; }'
       '\n'
       '\n.clearfix:after { content:\'\'; display:table; clear:both; }'
       '\n')


def head(scene):
    return ('<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN"\n'
            '"http://www.w3.org/TR/html4/loose.dtd">\n'
            '<html xmlns="http://www.w3.org/1999/xhtml" xml:lang="ja" lang="ja">\n'
            '<head>\n<meta http-equiv="content-type" content="text/html; charset=Shift_JIS" />\n'
            '<meta http-equiv="X-UA-Compatible" content="IE=8">\n<title>' + scene + '</title>\n'
            '<link rel="stylesheet" href="../Vantrel.css" type="text/css" media="all" />\n</head>\n<body>\n')


def message(voice, speaker, text):
    return ('<div class="m">\n<div class="vid">%05d</div><div class="cname">%s</div>'
            '<div style="clear:both"><!-- --></div>\n%s</div>\n'
            % (voice, '<!-- -->' if speaker is None else speaker, '<!-- -->' if text is None else text))


def picture(number):
    return ('<div class="clearfix blk"><div class="blkCg"><img src="img/%05d.jpg" /></div>'
            '<div class="blkMessage">\n' % number)


def change(scene):
    return '<div style="margin:8px;">シーン移動: <a href="..\\%s\\%s.html">%s</a></div>\n' % (scene, scene, scene)


page = (head('s1') + message(42, None, 'こんにちは') + picture(0) + '</div></div>\n' + picture(1) +
        message(7, 'Name', None) + change('s2') + '</div></div>\n' + '\n</body>\n</html>\n')

os.makedirs(os.path.join(folder, 's1'), exist_ok=True)
with open(os.path.join(folder, 'Vantrel.css'), 'wb') as f:
    f.write(css.encode('cp932'))
with open(os.path.join(folder, 's1', 's1.html'), 'wb') as f:
    f.write(page.encode('cp932'))
