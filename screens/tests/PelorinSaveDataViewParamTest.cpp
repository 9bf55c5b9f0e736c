// The layout of the built-in save and load screens without a viewport: the
// page of a slot index, the list's area at the default place, the memo
// limit in bytes and the background's animation name; which counts can be
// shown; the dump of every field, judged by python3.
#include <gtest/gtest.h>

#include <string>

#include "host/tests/ShellCommands.h"
#include "screens/PelorinSaveDataViewParam.h"

namespace {

TEST(PelorinSaveDataViewParamLayout, PagesAreasAndNames) {
    PelorinSaveDataViewParam layout;
    EXPECT_FALSE(layout.isValid());
    EXPECT_EQ(layout.getPage(4), 0) << "no slots per page";
    layout.create(3, 4, 170, 171, 172, 173, 174);
    EXPECT_TRUE(layout.isValid());
    const struct {
        int index;
        int page;
    } pages[] = {{-1, 0}, {0, 0}, {3, 0}, {4, 1}, {11, 2}, {12, 0}, {400, 0}};
    for (const auto& c : pages) EXPECT_EQ(layout.getPage(c.index), c.page) << c.index;

    layout.setBg("res\\s.v1\\bg.png", 30, 20);
    layout.setItemArea(150, 40, -100, 60);
    FCRect area;
    layout.getItemArea(area, -12345, -12345);
    EXPECT_EQ(area, FCRect(80, 60, 180, 120));
    layout.getItemArea(area, 0, 5);
    EXPECT_EQ(area, FCRect(50, 45, 150, 105));

    EXPECT_EQ(layout.memoLength(), 2 * PelorinSaveDataViewParam::kDefaultMemoLimit);
    layout.setMemoArea(12, 0, 0, 10, 10, 0, 0);
    EXPECT_EQ(layout.memoLength(), 24);

    EXPECT_STREQ(layout.bgAnimeName().getText(), "res\\s.v1\\bg.dlt");
    EXPECT_FALSE(layout.isAnime());
    layout.setBg("res\\plain", 0, 0);
    EXPECT_STREQ(layout.bgAnimeName().getText(), "res\\plain.dlt");
}

// A screen needs pages and slots its button ids can number: slots 10 + i
// below the first page id 40, pages 40 + p below the exit's 99.
TEST(PelorinSaveDataViewParamLayout, OnlyCountsTheButtonIdsCanTakeAreValid) {
    const struct {
        int pages;
        int items;
        bool valid;
    } cases[] = {{0, 3, false},  {-1, 3, false}, {1, 0, false},  {1, 1, true},  {1, 30, true},
                 {1, 31, false}, {59, 3, true},  {60, 3, false}, {2, -4, false}};
    for (const auto& c : cases) {
        PelorinSaveDataViewParam layout;
        layout.create(c.pages, c.items, 1, 2, 3, 4, 5);
        EXPECT_EQ(layout.isValid(), c.valid) << c.pages << " pages of " << c.items;
    }
}

// The dump lists every field in its order; python3 writes what it must
// read. A page button moved to its own place shows as the first page's
// place; a page outside the layout changes nothing.
TEST(PelorinSaveDataViewParamLayout, TheDumpListsEveryField) {
    PelorinSaveDataViewParam layout;
    FCString empty;
    layout.probe(empty);
    EXPECT_NE(std::string(empty.getText()).find(",m_limitMemo:25,"), std::string::npos) << empty.getText();
    EXPECT_NE(std::string(empty.getText()).find(",m_ptPageItem:NULL,"), std::string::npos) << empty.getText();

    layout.create(3, 4, 170, 171, 172, 173, 174);
    layout.setBg("bg.png", 30, 20);
    layout.setPage("pg.png", 1, 2);
    layout.setMemo("memo.png", 3, 4);
    layout.setMark("mark.png", 5, 6);
    layout.setItemArea(150, 40, -100, 60);
    layout.setMemoArea(12, 7, 8, 90, 20, 0, 30);
    layout.setSIItem("item.png", 20, 40, 0, 40);
    layout.setSIMemo("memob.png", 10, 45, 0, 40);
    layout.setSIPage("pageb.png", 20, 200, 40, 0);
    layout.setSIExit("exit.png", 300, 250);
    EXPECT_FALSE(layout.isAnime());
    FCString before;
    layout.probe(before);
    for (int page : {5, 3, -1}) layout.setSIPagePos(page, 1, 1);
    FCString outside;
    layout.probe(outside);
    EXPECT_STREQ(outside.getText(), before.getText());
    layout.setSIPagePos(0, 11, 12);
    FCString dump;
    layout.probe(dump);
    const std::string want = host::test::commandOutput(R"py(python3 - <<'PY'
import sys
# One entry per field: its label, then its values joined by commas; a
# label that opens a parenthesis closes it after the values.
def entry(label, *values):
    text = ',' + label + ','.join(str(v) for v in values)
    return text + (')' if label.endswith('(') else '')
def picture(label, name, x, y):
    return entry(label, name) + ' (%d,%d)\n' % (x, y)
out = ''.join(entry('m_lid%s:' % k, v) for k, v in
              [('Bg', 170), ('Memo', 171), ('Str', 172), ('Page', 173), ('Mark', 174)]) + '\n'
out += picture('m_bgName:', 'bg.png', 30, 20) + picture('m_pageName:', 'pg.png', 1, 2)
out += picture('m_memoName:', 'memo.png', 3, 4) + picture('m_markName:', 'mark.png', 5, 6)
# The list's area at (150, 40) sized -100 x 60, normalised.
out += entry('m_rcItem:', 50, 40, 100, 60) + entry('m_rcMemo:(', 7, 8, 90, 20)
out += entry('m_memoAx,y:(', 0, 30) + entry('m_limitMemo:', 12)
for kind, name, d, a in [('Item', 'item.png', (20, 40), (0, 40)), ('Memo', 'memob.png', (10, 45), (0, 40)),
                         ('Page', 'pageb.png', (20, 200), (40, 0))]:
    label = 'm_si%sName:' % kind + ('(' if kind == 'Page' else '')
    out += entry(label, name) + entry('m_si%sDx,y:(' % kind, *d) + entry('m_si%sAx,y:(' % kind, *a)
out += entry('m_siExitName:', 'exit.png') + entry('m_siExitDx,y:(', 300, 250)
out += entry('m_nPage:', 3) + entry('m_nItem:', 4) + entry('m_ptPageItem:', 11, 12)
out += entry('m_animeMode:', 1) + entry('m_bgAnimeName:', 'bg.dlt')
sys.stdout.write(out)
PY
)py");
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(std::string(dump.getText()), want);
}

}  // namespace
