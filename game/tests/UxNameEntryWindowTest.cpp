// The name entry by injected keys and clicks: Escape, Return and Tab over
// the fields, the space key at the limit, the grid after a change of field
// kind, a grid click without a key, the engine's end of the loop; and the
// grid's characters, which python3's cp932 codec must read, and the kanji
// runs of the keys, which must cover level 1 once.
#include "game/UxNameEntryWindow.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>
#include <string>
#include <unistd.h>

#include "platform/kernel/MessageQueue.h"
#include "platform/testing/TestWindow.h"
#include "platform/text/CodePage.h"
#include "platform/windows/InputRouter.h"
#include "platform/windows/Keyboard.h"
#include "platform/windows/Window.h"
#include "platform/windows/WindowMessages.h"

namespace {

using platform::testing::TestWindow;

class NameEntryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pf::setActiveCodePage(932)); }

    using Step = std::function<void(UxNameEntryWindow&)>;

    // The window with the names, started (field 0 active); the steps run
    // one a timer tick while the loop runs, each after what the one before
    // caused was handled. The names afterwards.
    std::array<FCString, 4> runEntry(const std::vector<Step>& steps) {
        UxNameEntryWindow entry(frame_.handle(), 0, 0, 800, 600);
        const FCString names[4] = {FCString("AB"), FCString("cd"), FCString("EF"), FCString("gh")};
        entry.setNames(names);
        entry.setUpAreas();
        EXPECT_EQ(entry.create(), 1);
        entry.start();
        std::size_t next = 0;
        TestWindow ticker(pf::WS_POPUP, pf::RECT{0, 0, 1, 1}, nullptr,
                          [&](pf::HWND, pf::UINT message, pf::WPARAM, pf::LPARAM) -> std::optional<pf::LRESULT> {
                              if (message != pf::WM_TIMER) return std::nullopt;
                              if (next < steps.size()) steps[next++](entry);
                              return 0;
                          });
        pf::SetTimer(ticker.handle(), 1, 5);
        entry.run();
        pf::KillTimer(ticker.handle(), 1);
        EXPECT_EQ(next, steps.size()) << "every step ran";
        EXPECT_FALSE(entry.isLive());
        std::array<FCString, 4> out;
        entry.getNames(out.data());
        return out;
    }

    static Step type(const std::string& bytes) {
        return [bytes](UxNameEntryWindow&) {
            for (char c : bytes) pf::routeChar(static_cast<pf::BYTE>(c));
        };
    }
    static Step key(int virtualKey) {
        return [virtualKey](UxNameEntryWindow&) {
            pf::routeKey(pf::WM_KEYDOWN, virtualKey);
            pf::routeKey(pf::WM_KEYUP, virtualKey);
        };
    }

    TestWindow frame_{pf::WS_OVERLAPPEDWINDOW | pf::WS_VISIBLE, pf::RECT{0, 0, 800, 600}};
};

std::string names(const std::array<FCString, 4>& list) {
    std::string out;
    for (const FCString& name : list) out += std::string(name.getText()) + "|";
    return out;
}

TEST_F(NameEntryTest, TheKeysMoveBetweenFieldsAndEndTheEntry) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* names;
    };
    const Case cases[] = {
        {"Escape drops the field's typing", {type("zz"), key(pf::VK_ESCAPE)}, "AB|cd|EF|gh|"},
        {"Return moves on, and finishes in field 3",
         {type("p"), key(pf::VK_RETURN), type("q"), key(pf::VK_RETURN), key(pf::VK_RETURN), type("s"),
          key(pf::VK_RETURN)},
         "p|q|EF|s|"},
        {"Tab moves on and Escape keeps the fields left", {type("t"), key(pf::VK_TAB), key(pf::VK_ESCAPE)},
         "t|cd|EF|gh|"},
        {"the engine's end takes the typing", {type("u"), [](UxNameEntryWindow&) { pf::PostMessageA(nullptr, 1123, 0, 0); }},
         "u|cd|EF|gh|"},
        {"the finish button takes the typing",
         {type("v"),
          [](UxNameEntryWindow& entry) {
              const FCRect button = UxNameEntryWindow::buttonRect(1);
              pf::PostMessageA(entry.getHwnd(), pf::WM_LBUTTONDOWN, 0,
                               pf::MAKELPARAM(static_cast<pf::WORD>(button.getLeft() + 2),
                                              static_cast<pf::WORD>(button.getTop() + 2)));
          }},
         "v|cd|EF|gh|"},
        {"the reset button brings the defaults back", {type("w"), [](UxNameEntryWindow& entry) { entry.clickAt(700, 200); },
                                                       key(pf::VK_ESCAPE)},
         "\x8E\x52\x93\x63|\x82\xE2\x82\xDC\x82\xBE|\x91\xBE\x98\x59|\x82\xBD\x82\xEB\x82\xA4|"},
    };
    for (const Case& c : cases) EXPECT_EQ(names(runEntry(c.steps)), c.names) << c.what;
}

TEST_F(NameEntryTest, TheSpaceKeyNeedsRoomForTwoBytes) {
    // 7 of the name field's 8 bytes: no room; 6 of the reading's 12: room.
    const auto out = runEntry({type("1234567"), [](UxNameEntryWindow& entry) { entry.pressKey(55); }, key(pf::VK_TAB),
                               type("123456"), [](UxNameEntryWindow& entry) { entry.pressKey(56); },
                               key(pf::VK_RETURN), key(pf::VK_ESCAPE)});
    EXPECT_STREQ(out[0].getText(), "1234567");
    EXPECT_STREQ(out[1].getText(), "123456\x81\x40");
}

TEST_F(NameEntryTest, TheGridFollowsTheKeyAndTheFieldKind) {
    runEntry({[](UxNameEntryWindow& entry) {
        // No key chosen: a grid click does nothing.
        const FCRect grid = UxNameEntryWindow::gridRect();
        entry.clickAt(grid.getLeft() + 1, grid.getTop() + 1);
        EXPECT_EQ(pf::GetWindowTextLengthA(entry.getEdit()), 2);
        // あ in the name field: its kana row, then its kanji from 亜.
        const FCRect panel = UxNameEntryWindow::keyPanelRect();
        entry.clickAt(panel.getLeft() + 1, panel.getTop() + 1);
        EXPECT_EQ(entry.getCurrentKey(), 0);
        EXPECT_EQ(entry.getCell(0), 0x82A0);
        EXPECT_EQ(entry.getCell(4), 0);
        EXPECT_EQ(entry.getCell(UxNameEntryWindow::kColumns), 0x889F);
        // A grid cell replaces the selected text.
        entry.clickAt(grid.getLeft() + 1, grid.getTop() + UxNameEntryWindow::kCellSize + 1);
        char text[16] = {};
        pf::GetWindowTextA(entry.getEdit(), text, sizeof text);
        EXPECT_STREQ(text, "\x88\x9F");
        // The same kind keeps the grid; the other kind clears it.
        entry.activateField(2);
        EXPECT_EQ(entry.getCurrentKey(), 0);
        entry.activateField(3);
        EXPECT_EQ(entry.getCurrentKey(), -1);
        EXPECT_EQ(entry.getCellCount(), 0);
        // In a reading field the kana row alone.
        entry.pressKey(5);
        EXPECT_EQ(entry.getCellCount(), 5);
    }, key(pf::VK_ESCAPE)});
}

TEST(NameEntryGrid, EveryCellIsACode932Character) {
    // The process id keeps apart the runs of other build trees.
    const std::string stem = ::testing::TempDir() + "name_entry_cells_" + std::to_string(getpid());
    const std::string path = stem + ".txt";
    {
        std::ofstream out(path);
        for (int key = 0; key < UxNameEntryWindow::kKeyCount; ++key) {
            for (bool nameField : {true, false}) {
                std::uint16_t cells[UxNameEntryWindow::kMaxCells] = {};
                const int count = UxNameEntryWindow::buildGrid(key, nameField, cells, UxNameEntryWindow::kMaxCells);
                ASSERT_LE(count, UxNameEntryWindow::kColumns * UxNameEntryWindow::kRows);
                for (int i = 0; i < count; ++i)
                    if (cells[i] != 0) out << std::hex << cells[i] << '\n';
            }
        }
    }
    // Each code must read as exactly one character.
    const std::string script =
        "import sys\n"
        "bad=[l for l in open(sys.argv[1]).read().split() if len(bytes.fromhex(l).decode('cp932'))!=1]\n"
        "print(bad[:5]); sys.exit(1 if bad else 0)\n";
    const std::string scriptPath = stem + ".py";
    std::ofstream(scriptPath) << script;
    EXPECT_EQ(std::system(("python3 '" + scriptPath + "' '" + path + "'").c_str()), 0);
    std::remove(path.c_str());
    std::remove(scriptPath.c_str());
}

TEST(NameEntryGrid, TheKanjiRunsCoverLevelOneOnce) {
    int expected = UxNameEntryWindow::kLevelOneFirst;
    int runs = 0;
    for (int key = 0; key < UxNameEntryWindow::kKeyCount; ++key) {
        std::uint16_t first = 0, last = 0;
        if (!UxNameEntryWindow::kanjiRange(key, first, last)) continue;
        ++runs;
        EXPECT_EQ(first, expected) << "key " << key << " starts where the one before ended";
        EXPECT_LE(first, last);
        // The code after last.
        int next = last + 1;
        if ((next & 0xFF) == 0x7F) ++next;
        if ((next & 0xFF) > 0xFC) next = ((next >> 8) + 1) << 8 | 0x40;
        expected = next;
    }
    EXPECT_EQ(expected, 0x9873) << "the last run ends with level 1";
    EXPECT_EQ(runs, 43);
}

}  // namespace
