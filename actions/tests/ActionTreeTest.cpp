// The key-definition dialog's action tree: the game's list file (written in
// code page 932 by python3) with its categories, variants and parameter
// texts, the built-in tree with its optional entries, and the item the
// binding's action preselects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "actions/tests/SystemActionsFixture.h"
#include "platform/controls/TreeView.h"
#include "platform/testing/DialogScript.h"
#include "platform/windows/WindowMessages.h"
#include "widgets/FCDialog.h"
#include "widgets/FCTreeViewControl.h"
#include "widgets/tests/LanguageBundleScope.h"

namespace {

using platform::testing::dialogScript;

// The one key whose binding the tests set and whose editor they open.
constexpr int kTreeTestKey = 0x41;

// Prefers the absolute path if that file opens; otherwise the shell looks the name up in its
// search path.
std::string treePython() { return std::ifstream("/usr/bin/python3").good() ? "/usr/bin/python3" : "python3"; }

// The tree as lines: a category's label, its items indented by two blanks
// with their data in brackets; the selected one marked with "*".
struct TreeDump {
    std::vector<std::string> lines;
    // The selected item's text without indent or bracketed data; empty when the tree has no
    // selected item.
    std::string selected;
};

// Reads one item's text and data with a single query. The text stays in the bytes of code page
// 932, which is why the expected strings are written as hex escapes. The buffer takes 511 bytes
// and the terminator.
std::string treeText(pf::HWND tree, pf::HTREEITEM item, pf::LPARAM& data) {
    char buffer[512] = {};
    pf::TVITEMA query{};
    query.mask = pf::TVIF_TEXT | pf::TVIF_PARAM | pf::TVIF_HANDLE;
    query.hItem = item;
    query.pszText = buffer;
    query.cchTextMax = static_cast<int>(sizeof buffer);
    pf::SendMessageA(tree, pf::TVM_GETITEMA, 0, reinterpret_cast<pf::LPARAM>(&query));
    data = query.lParam;
    return buffer;
}

// TVGN_ROOT and TVGN_CARET need no starting item and take null; a null answer ends the walks in
// dumpTree.
pf::HTREEITEM treeNext(pf::HWND tree, pf::WPARAM code, pf::HTREEITEM item) {
    return reinterpret_cast<pf::HTREEITEM>(pf::SendMessageA(tree, pf::TVM_GETNEXTITEM, code,
                                                            reinterpret_cast<pf::LPARAM>(item)));
}

// Walks two levels, categories and their items; anything nested deeper would not show up in the
// dump.
TreeDump dumpTree(pf::HWND dialog) {
    TreeDump dump;
    const pf::HWND tree = pf::GetDlgItem(dialog, 1101);
    const pf::HTREEITEM selected = treeNext(tree, pf::TVGN_CARET, nullptr);
    for (pf::HTREEITEM top = treeNext(tree, pf::TVGN_ROOT, nullptr); top != nullptr;
         top = treeNext(tree, pf::TVGN_NEXT, top)) {
        pf::LPARAM data = 0;
        std::string line = treeText(tree, top, data);
        // Compared by handle, not by text, and for top-level lines too, since a list may have
        // items ahead of its first category.
        if (top == selected) dump.selected = line;
        dump.lines.push_back(line);
        for (pf::HTREEITEM child = treeNext(tree, pf::TVGN_CHILD, top); child != nullptr;
             child = treeNext(tree, pf::TVGN_NEXT, child)) {
            std::string text = treeText(tree, child, data);
            if (child == selected) dump.selected = text;
            dump.lines.push_back("  " + text + " [" + std::to_string(data) + "]");
        }
    }
    return dump;
}

class ActionTreeTest : public actions_test::SystemActionsTest {
protected:
    // The bundle is held for the whole test, and each test asserts loaded() before it opens a
    // dialog.
    ActionTreeTest() : bundle_(std::string(BUNDLE_DIR) + "/lang_jp.json", 0x7110, 932) {}

    // The list file at res\c\tree.zpw of the game folder, from UTF-8 lines
    // ended by CR LF, written in code page 932 by python3.
    std::string writeList(const std::string& utf8) {
        const std::string target = drive_.hostPath("game/res/c/tree.zpw");
        const std::string script = drive_.hostPath("game/write.py");
        // The stream is a temporary, so the script is closed and complete on disk before python
        // runs it. Python writes in binary mode, so the CR LF it puts in is not translated again.
        std::ofstream(script) << "import sys\nopen(sys.argv[1], 'wb').write(open(sys.argv[2], encoding='utf-8')"
                                 ".read().replace('\\n', '\\r\\n').encode('cp932'))\n";
        const std::string source = drive_.hostPath("game/list.txt");
        std::ofstream(source) << utf8;
        // Written first so that the folder res/c is there: python's open creates a file but no
        // folder.
        drive_.writeFile("game/res/c/.keep", "");
        const std::string command = treePython() + " '" + script + "' '" + target + "' '" + source + "'";
        // A character that code page 932 lacks makes python end with an error, which shows here as
        // a nonzero result.
        EXPECT_EQ(std::system(command.c_str()), 0);
        return "res\\c\\tree.zpw";
    }
    // The binding editor for the test key with the binding's action (none:
    // no binding), shown and cancelled; its tree as it opened.
    TreeDump show(const PelorinAction* action, const char* file) {
        // The binding is set in a step of its own before the editor opens, because the tree
        // preselects from what is bound at that time.
        on([&](PelorinSystem& s) {
            PelorinShortcutParam binding;
            if (action != nullptr) {
                binding.create(kTreeTestKey, 1, *action);
                s.setDefineKeyAction(binding);
            } else if (PelorinShortcutParam old; s.getDefineKeyAction(old, kTreeTestKey)) {
                // A binding left by an earlier show() in the same test is overwritten with a
                // default action; without this, "no binding" would still preselect the old item.
                old.create(kTreeTestKey, 1, PelorinAction());
                s.setDefineKeyAction(old);
            }
        });
        TreeDump dump;
        // Scripted before the dialog opens, since defineKeyAction returns only after the dialog is
        // closed. The dump is taken ahead of the cancel, while the tree still exists.
        dialogScript().expect(213).call([&](pf::HWND dialog) { dump = dumpTree(dialog); }).press(pf::IDCANCEL);
        on([&](PelorinSystem& s) { s.defineKeyAction(kTreeTestKey, 1, file); });
        return dump;
    }
    // The parameter map the tree fills, in the tree of a dialog of the
    // test's own (the layer chooser's template, which has one).
    std::map<int, FCString> params(const char* file) {
        std::map<int, FCString> map;
        dialogScript().expect(168).call([&](pf::HWND dialog) {
            FCTreeViewControl tree;
            tree.attach(dialog, 1101);
            PelorinShortcutParam none;
            // The binding is a default one, as only the map matters here. It is filled while the
            // dialog is up and read after doModal has returned.
            pelorin_->setActionTree(tree, none, 1, file, map);
        }).press(pf::IDCANCEL);
        on([&](PelorinSystem&) {
            FCDialog dialog(168, 0);
            // The least a dialog needs: the scripted press arrives as WM_COMMAND and ends it with
            // the button's id. Without that branch doModal would not return.
            const pf::DLGPROC ends = [](pf::HWND window, pf::UINT message, pf::WPARAM wParam,
                                        pf::LPARAM) -> pf::INT_PTR {
                if (message == pf::WM_INITDIALOG) return 1;
                if (message != pf::WM_COMMAND) return 0;
                pf::EndDialog(window, pf::LOWORD(wParam));
                return 1;
            };
            dialog.doModal(ends, nullptr);
        });
        return map;
    }

    widgets_testing::LanguageBundleScope bundle_;
};

// Covers the forms a line may take. Numbers are decimal, hex (0x69 is 105) or binary (0b1111 is
// 15), and "abc" counts as 0. Runs of tabs separate like a single one, as in the line of 101. The
// fourth field 1 turns the data of 105 into 1105, which keeps that variant apart from the plain
// item. Text after ";" and the blank line give no item.
const char kTreeList[] =
    "; the game's actions\n"
    "\t105\tfirst before any category\n"
    "+画面\n"
    "105\tバックログ\t0,0,0,0\n"
    "0x69\tバックログ（前頁）\t1,0,0,0\t1\t; the page before\n"
    "\t\t101\t\tヘルプ\n"
    "+その他　\n"
    "0b1111\t何か\n"
    "abc\tnumberless\n"
    "274\tショートカット\t4060,100,100,200\t;\n"
    "274\tショートカット（別）\t1,2,3,4\n"
    "\n";

TEST_F(ActionTreeTest, TheListFileGivesCategoriesItemsAndParameterTexts) {
    ASSERT_TRUE(bundle_.loaded());
    const std::string file = writeList(kTreeList);
    const TreeDump dump = show(nullptr, file.c_str());
    const std::vector<std::string> expected = {
        "105 first before any category",
        "\x89\xE6\x96\xCA",
        "  105 \x83\x6F\x83\x62\x83\x4E\x83\x8D\x83\x4F [105]",
        "  105 \x83\x6F\x83\x62\x83\x4E\x83\x8D\x83\x4F\x81\x69\x91\x4F\x95\xC5\x81\x6A [1105]",
        "  101 \x83\x77\x83\x8B\x83\x76 [101]",
        "\x82\xBB\x82\xCC\x91\xBC",  // its trailing full-width space trimmed
        "  15 \x89\xBD\x82\xA9 [15]",
        "  0 numberless [0]",
        "  274 \x83\x56\x83\x87\x81\x5B\x83\x67\x83\x4A\x83\x62\x83\x67 [274]",
        "  274 \x83\x56\x83\x87\x81\x5B\x83\x67\x83\x4A\x83\x62\x83\x67\x81\x69\x95\xCA\x81\x6A [274]",
    };
    EXPECT_EQ(dump.lines, expected);
    EXPECT_EQ(dump.selected, "") << "no binding: nothing selected";

    const std::map<int, FCString> map = params(file.c_str());
    // Keyed by the items' data. Four lines have a parameter text, but the two of 274 share a key,
    // which leaves 105, 1105 and 274. The assertion also guards the at() calls, which throw on a
    // missing key.
    ASSERT_EQ(map.size(), 3u);
    EXPECT_STREQ(map.at(105).getText(), "0,0,0,0");
    EXPECT_STREQ(map.at(1105).getText(), "1,0,0,0");
    EXPECT_STREQ(map.at(274).getText(), "1,2,3,4") << "the later line's text under a repeated key";
}

TEST_F(ActionTreeTest, TheBindingsActionPreselectsItsItem) {
    ASSERT_TRUE(bundle_.loaded());
    const std::string file = writeList(kTreeList);
    struct Case {
        PelorinAction action;
        const char* selected;
    };
    // Both 274 items carry the same data, yet 1,2,3,4 must pick the second. Id 0 selects nothing
    // although the "abc" line gives an item numbered 0, and 999 is not in the list.
    const Case cases[] = {
        // The variant whose parameters equal the binding's, not the first.
        {PelorinAction(105, 1, 0, 0, 0, nullptr), "105 \x83\x6F\x83\x62\x83\x4E\x83\x8D\x83\x4F\x81\x69\x91\x4F\x95\xC5\x81\x6A"},
        {PelorinAction(105, 0, 0, 0, 0, nullptr), "105 \x83\x6F\x83\x62\x83\x4E\x83\x8D\x83\x4F"},
        // No item's parameters match: the first child of the id in tree
        // order (the top-level line has no children's place).
        {PelorinAction(105, 7, 0, 0, 0, nullptr), "105 \x83\x6F\x83\x62\x83\x4E\x83\x8D\x83\x4F"},
        {PelorinAction(274, 1, 2, 3, 4, nullptr), "274 \x83\x56\x83\x87\x81\x5B\x83\x67\x83\x4A\x83\x62\x83\x67\x81\x69\x95\xCA\x81\x6A"},
        {PelorinAction(101, 0, 0, 0, 0, nullptr), "101 \x83\x77\x83\x8B\x83\x76"},
        {PelorinAction(0, 0, 0, 0, 0, nullptr), ""},
        {PelorinAction(999, 0, 0, 0, 0, nullptr), ""},
    };
    for (const Case& c : cases) EXPECT_EQ(show(&c.action, file.c_str()).selected, c.selected) << c.action.getId();
}

TEST_F(ActionTreeTest, TheBuiltInTreeWithItsConditionalEntries) {
    ASSERT_TRUE(bundle_.loaded());
    // Without a file the built-in tree is shown.
    TreeDump dump = show(nullptr, nullptr);
    ASSERT_FALSE(dump.lines.empty());
    EXPECT_EQ(dump.lines.front(), "\x89\xBD\x82\xE0\x82\xB5\x82\xC8\x82\xA2\x8C\x6E") << "the category of the item that runs nothing first with flags 1";
    EXPECT_EQ(dump.lines[1], "  -1 \x89\xBD\x82\xE0\x82\xB5\x82\xC8\x82\xA2 [0]");
    EXPECT_EQ(dump.lines.back(), "  274 \x83\x56\x83\x87\x81\x5B\x83\x67\x83\x4A\x83\x62\x83\x67\x82\xCC\x92\xE8\x8B\x60 [0]")
        << "no recording category, no optional entries";
    // Holds dump by reference, so it searches whatever dump was assigned last.
    const auto has = [&](const std::string& line) {
        return std::find(dump.lines.begin(), dump.lines.end(), line) != dump.lines.end();
    };
    EXPECT_TRUE(has("  133 CTRL-3 \x82\xCC\x83\x76\x83\x8D\x83\x70\x83\x65\x83\x42\x82\xF0\x8A\x4A\x82\xAD [0]"));

    // Shortcut flags 3: the message font's entry, then the posting one.
    on([&](PelorinSystem& s) {
        const std::string path = drive_.hostPath("game/flags.zpw");
        // The temporary stream closes at the end of the statement, so loadShortcut reads a
        // complete file.
        std::ofstream(path) << "flags=3\r\n";
        s.loadShortcut("flags.zpw");
    });
    ASSERT_EQ(pelorin_->getShortcutFlags(), 3u);
    dump = show(nullptr, nullptr);
    const std::size_t n = dump.lines.size();
    // n is unsigned; a shorter dump would make n - 3 wrap around and index out of range.
    ASSERT_GE(n, 4u);
    EXPECT_EQ(dump.lines[n - 3], "  274 \x83\x56\x83\x87\x81\x5B\x83\x67\x83\x4A\x83\x62\x83\x67\x82\xCC\x92\xE8\x8B\x60 [0]");
    EXPECT_EQ(dump.lines[n - 2], "  252 \x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x83\x74\x83\x48\x83\x93\x83\x67\x95\xCF\x8D\x58 [0]");
    EXPECT_EQ(dump.lines[n - 1], "  351 \x93\x8A\x8D\x65 [0]") << "the posting entry, not the service's name";
    // Searches from the end for the first line without the two-blank indent, which is the last
    // category.
    const auto lastCategory = std::find_if(dump.lines.rbegin(), dump.lines.rend(),
                                           [](const std::string& line) { return line.rfind("  ", 0) != 0; });
    ASSERT_NE(lastCategory, dump.lines.rend());
    EXPECT_EQ(*lastCategory, "\x82\xBB\x82\xCC\x91\xBC") << "they end the last category";

    // Preselection: the first item of the id; never the item that runs
    // nothing, and nothing for id 0.
    const PelorinAction help(101, 3, 0, 0, 0, nullptr);
    EXPECT_EQ(show(&help, nullptr).selected, "101 \x83\x77\x83\x8B\x83\x76\x89\xE6\x96\xCA");
    // The tree does hold an item labelled -1, as the first check on dump.lines[1] shows, but a
    // binding of -1 must not select it.
    const PelorinAction nothing(-1, 0, 0, 0, 0, nullptr);
    EXPECT_EQ(show(&nothing, nullptr).selected, "");
    const PelorinAction zero(0, 0, 0, 0, 0, nullptr);
    EXPECT_EQ(show(&zero, nullptr).selected, "");
}

TEST_F(ActionTreeTest, AnEmptyListSelectsNothing) {
    ASSERT_TRUE(bundle_.loaded());
    // An empty file is not the same as no file: the tree stays empty and the built-in entries do
    // not step in, so even 101, which they contain, finds nothing to select.
    const std::string file = writeList("");
    const PelorinAction help(101, 0, 0, 0, 0, nullptr);
    const TreeDump dump = show(&help, file.c_str());
    EXPECT_TRUE(dump.lines.empty());
    EXPECT_EQ(dump.selected, "");
}

}  // namespace
