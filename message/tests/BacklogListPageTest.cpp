// The backlog's list pages in IPA Gothic (the fixed style's faces through
// the face-alias table): the line tables of both styles as one table of
// histories, the page buttons and top (on a short page too), a speaker's
// name once per run, and the page's palette.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "host/tests/ShellCommands.h"
#include "message/PelorinLogViewParam.h"
#include "message/tests/BacklogVoiceFixture.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCPrintArea.h"

namespace {

constexpr int kListW = 320;
constexpr int kListH = 200;
constexpr int kListSlots = 10;
constexpr int kListVoice = 7;
constexpr int kListNoVoiceFile = 8;
constexpr int kListLayoutLayer = 142;

struct ListEntry {
    int vid;
    int cid;
    const char* name;
    const char* message;
};

class BacklogListPage : public message::test::BacklogVoiceFixture {
protected:
    BacklogListPage() {
        onScenario([&] {
            FontProperty font;
            font.init("IPAGothic", 400, 16, 20, 2, 128, 0, 0xFFFFFF, 0);
            view_.setFont(font, font);
            view_.setSpecialColor(0x102030, 0x405060, 0x708090, 0xA0B0C0);
        });
    }

    void fill(const std::vector<ListEntry>& entries) {
        manager_->historyData().clear();
        for (const ListEntry& e : entries) {
            manager_->setHistory(e.vid, e.cid, e.name, e.message, MessageContainer::kNoSnapshot);
        }
    }

    PelorinLogViewParam view_;
};

TEST_F(BacklogListPage, LineTablesButtonsAndTop) {
    // Oldest first.
    const std::vector<ListEntry> three = {
        {kListVoice, 4, "Aya", "voiced"},
        {kListVoice, 5, "Ben", "no voices"},
        {kListVoice, 40, "", "beyond the table"},
    };
    const std::vector<ListEntry> system = {
        {kListVoice, 4, "Aya", "above"},
        {kListVoice, -2, "", "two\nlines"},
        {kListNoVoiceFile, 4, "Aya", "no file"},
    };
    std::vector<ListEntry> many;
    for (int i = 0; i < 12; ++i) many.push_back({kListVoice, 4, "Aya", "line"});
    struct Case {
        const char* label;
        const std::vector<ListEntry>* entries;
        bool fixed;
        int top;
        bool drawn;
        int topAfter;
        std::vector<int> voices;
        std::vector<int> chars;
    };
    const std::vector<ListEntry> none;
    const Case cases[] = {
        {"empty", &none, false, 0, false, 0, {-1, -1, -1, -1, -1, -1, -1, -1, -1, 0}, {}},
        {"empty fixed", &none, true, 0, false, 0, {-1, -1, -1, -1, -1, -1, -1, -1, -1, 0}, {}},
        {"three", &three, false, 0, true, 0, {-1, -1, -1, -1, -1, -1, 7, -1, 7, 0},
         {-1, -1, -1, -1, -1, -1, 4, -1, 40, -1}},
        // Unknown characters have no voice in the fixed style.
        {"three fixed", &three, true, 0, true, 0, {-1, -1, -1, -1, -1, -1, 7, -1, -1, 0}, {}},
        {"scrolled back", &three, false, 1, true, 1, {-1, -1, -1, -1, -1, -1, -1, 7, -1, 1},
         {-1, -1, -1, -1, -1, -1, -1, 4, -1, -1}},
        {"system entry", &system, false, 0, true, 0, {-1, -1, -1, -1, -1, 7, -1, -1, -1, 0},
         {-1, -1, -1, -1, -1, 4, -1, -1, -1, -1}},
        // Seven lines fit below the top button; the eighth entry (counted
        // 7) fills the page, and the next page starts with the seventh.
        {"full page", &many, false, 0, true, 6, {0, -1, 7, 7, 7, 7, 7, 7, 7, 0}, {}},
        {"full page fixed", &many, true, 0, true, 6, {0, -1, 7, 7, 7, 7, 7, 7, 7, 0}, {}},
        {"second page", &many, false, 6, true, 6, {-1, -1, -1, 7, 7, 7, 7, 7, 7, 1}, {}},
    };
    onScenario([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            fill(*c.entries);
            FCVSurface page(kListW, kListH, 0);
            std::vector<int> voices(kListSlots, 99);
            std::vector<int> chars(kListSlots, 99);
            int top = c.top;
            const bool drawn = c.fixed ? manager_->printHistory(page, top, voices.data(), kListSlots, false)
                                       : manager_->printHistory(page, top, voices.data(), chars.data(), kListSlots,
                                                                false, view_);
            EXPECT_EQ(drawn, c.drawn);
            EXPECT_EQ(top, c.topAfter);
            EXPECT_EQ(voices, c.voices);
            if (!c.chars.empty()) {
                EXPECT_EQ(chars, c.chars);
            }
        }
    });
}

// A page of five lines (320 × 100, pitch 20): the bottom button, then
// entries from the bottom up; the entry that leaves 20 pixels or less above
// it fills the page, and top comes back as its count minus 1.
TEST_F(BacklogListPage, TopAfterAShortPage) {
    struct Case {
        const char* label;
        int entries;
        bool fixed;
        int top;
        int topAfter;
        std::vector<int> voices;
    };
    const Case cases[] = {
        // Entries 0 and 1 take 40 pixels; entry 2 would leave 20.
        {"three from the newest", 3, false, 0, 1, {0, -1, 7, 7, 0}},
        {"three from the newest, fixed", 3, true, 0, 1, {0, -1, 7, 7, 0}},
        {"scrolled back by two", 5, false, 2, 3, {0, -1, 7, 7, 1}},
        {"two: the page does not fill", 2, false, 0, 0, {-1, -1, 7, 7, 0}},
        {"scrolled back, not filling", 3, false, 1, 1, {-1, -1, 7, 7, 1}},
    };
    onScenario([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            fill(std::vector<ListEntry>(static_cast<std::size_t>(c.entries), {kListVoice, 4, "Aya", "line"}));
            FCVSurface page(kListW, 100, 0);
            std::vector<int> voices(5, 99);
            int top = c.top;
            const bool drawn = c.fixed ? manager_->printHistory(page, top, voices.data(), 5, false)
                                       : manager_->printHistory(page, top, voices.data(), 5, false, view_);
            EXPECT_TRUE(drawn);
            EXPECT_EQ(top, c.topAfter);
            EXPECT_EQ(voices, c.voices);
        }
    });
}

// A tall entry that fills the page from its first or second place: the next
// page still starts older than this one, never on the same page again.
TEST_F(BacklogListPage, TallEntriesStillTurnThePage) {
    struct Case {
        const char* label;
        std::vector<ListEntry> entries;  // oldest first
        int top;
        int topAfter;
    };
    const ListEntry tall = {kListVoice, 4, "Aya", "one\ntwo\nthree\nfour\nfive"};
    const ListEntry shortOne = {kListVoice, 4, "Aya", "line"};
    const Case cases[] = {
        {"the newest fills the page alone", {shortOne, tall}, 0, 1},
        {"the second fills it", {shortOne, tall, shortOne}, 0, 1},
        {"scrolled back, the first fills it", {tall, shortOne, shortOne}, 2, 3},
    };
    onScenario([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            fill(c.entries);
            FCVSurface page(kListW, 100, 0);
            std::vector<int> voices(5, 99);
            int top = c.top;
            manager_->printHistory(page, top, voices.data(), 5, false, view_);
            EXPECT_EQ(top, c.topAfter);
        }
    });
}

TEST_F(BacklogListPage, NameOnceOnTheOldestOfARun) {
    onScenario([&] {
        fill({{-1, 5, "Aya", "one"}, {-1, 5, "Aya", "two"}, {-1, 5, "Aya", "three"}});
        FCVSurface page(kListW, kListH, 0);
        std::vector<int> voices(kListSlots);
        int top = 0;
        ASSERT_TRUE(manager_->printHistory(page, top, voices.data(), kListSlots, false, view_));
        // The name column is font size × 6 + 4 wide; lines from the bottom:
        // button, newest, middle, oldest.
        const int nameWidth = 16 * 6 + 4;
        auto inked = [&](int line, int left, int right) {
            for (int y = line * 20; y < line * 20 + 20; ++y) {
                for (int x = left; x < right; ++x) {
                    if (page.getPixel(x, y) != 0) return true;
                }
            }
            return false;
        };
        EXPECT_FALSE(inked(8, 0, nameWidth));
        EXPECT_FALSE(inked(7, 0, nameWidth));
        EXPECT_TRUE(inked(6, 0, nameWidth));
        EXPECT_TRUE(inked(9, 0, nameWidth)) << "the button";
        for (int line = 6; line <= 8; ++line) EXPECT_TRUE(inked(line, nameWidth, kListW)) << line;
    });
}

// The page equals its texts printed through two print areas of its own at
// the page's places: the button at the bottom of the name column, the
// entry's label and message on the line above.
TEST_F(BacklogListPage, PageEqualsTheTextsPrintedInPlace) {
    onScenario([&] {
        fill({{-1, 5, "Aya", "one"}});
        FCVSurface page(kListW, kListH, 0);
        std::vector<int> voices(kListSlots);
        int top = 0;
        ASSERT_TRUE(manager_->printHistory(page, top, voices.data(), kListSlots, false, view_));

        const int nameWidth = 16 * 6 + 4;
        FCVSurface expected(kListW, kListH, 0);
        scobjPrintArea nameHandle("pa.test.backlog.name", 0);
        scobjPrintArea textHandle("pa.test.backlog.message", 0);
        FCPrintArea& name = *nameHandle.getArea();
        FCPrintArea& text = *textHandle.getArea();
        for (FCPrintArea* area : {&name, &text}) {
            area->setSurface(&expected);
            area->setFont(16, 400, 0, 2, 128, "IPAGothic");
            area->setLinePitch(20);
            area->setGlyphMode(false);
        }
        name.setArea(FCRect(0, kListH - 20, nameWidth, kListH));
        name.home();
        name.setTextColor(0, 0x405060);
        name.setColorIndex(5);
        name.printText(PelorinPrintManager::kHistoryBackButton);
        name.setArea(FCRect(0, kListH - 40, nameWidth, kListH - 20));
        name.home();
        name.setTextColor(0, 0xFFFFFF);
        name.setColorIndex(4);
        name.printText(PelorinPrintManager::historyNameLabel("Aya").getText());
        text.setArea(FCRect(nameWidth, kListH - 40, kListW, kListH - 20));
        text.home();
        text.setTextColor(0, 0xFFFFFF);
        text.setColorIndex(0);
        text.printText("one");
        int differing = 0;
        for (int y = 0; y < kListH; ++y) {
            for (int x = 0; x < kListW; ++x) differing += page.getPixel(x, y) != expected.getPixel(x, y);
        }
        EXPECT_EQ(differing, 0);
        nameHandle.release();
        textHandle.release();
    });
}

// The layout-driven page through the screen's own areas: colour slots from
// the sections (slot 0 for ids missing from them), the top-line mark, the
// empty entries passed over and the full page.
TEST_F(BacklogListPage, LayoutPageThroughGivenAreas) {
    onScenario([&] {
        system_->view()->createLayer(kListLayoutLayer, kListW, 100, 0, 0, kListW, 100, 0, 0, kListW, 100, 0, 0, 0,
                                     0, -1, 0);
        UxLayerSurface& layer = *system_->view()->getLayerSurface(kListLayoutLayer);
        scobjPrintArea nameHandle("pa.test.layout.name", 0);
        scobjPrintArea textHandle("pa.test.layout.message", 0);
        for (scobjPrintArea* handle : {&nameHandle, &textHandle}) {
            handle->getArea()->setFont(16, 400, 0, 2, 128, "IPAGothic");
            handle->getArea()->setLinePitch(20);
        }
        nameHandle.getArea()->setArea(FCRect(0, 0, 100, 20));
        textHandle.getArea()->setArea(FCRect(100, 0, kListW, 100));
        const PelorinPrintManager::HistorySections sections = {{4, 3}};
        struct Case {
            const char* label;
            int top;
            int result;
            int topAfter;
            std::vector<int> chars;
        };
        // Oldest first: a voiced two-line entry of 4, an empty one, a
        // one-line entry of 40 (missing from the sections), an empty one.
        fill({{kListVoice, 4, "Aya", "two\nlines"},
              {-1, 5, "", ""},
              {kListVoice, 40, "Cy", "one"},
              {-1, 5, "", ""}});
        const int top = PelorinPrintManager::kHistoryTopLine;
        const Case cases[] = {
            {"all", 0, 0, 0, {-1, -1, 4 + top, 4, 40 + top}},
            {"scrolled", 1, 0, 1, {-1, -1, -1, 4 + top, 4}},
            {"past the end", 2, -1, 2, {-1, -1, -1, -1, -1}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            std::vector<int> voices(5);
            std::vector<int> chars(5);
            int at = c.top;
            EXPECT_EQ(manager_->printHistory(layer, at, voices.data(), chars.data(), 5, false, textHandle,
                                             nameHandle, &sections),
                      c.result);
            EXPECT_EQ(at, c.topAfter);
            EXPECT_EQ(chars, c.chars);
        }
        // Six one-line entries: five lines fit, the sixth starts the next
        // page.
        fill({});
        for (int i = 0; i < 6; ++i) manager_->setHistory(kListVoice, 40, "", "one", MessageContainer::kNoSnapshot);
        std::vector<int> voices(5);
        int at = 0;
        EXPECT_EQ(manager_->printHistory(layer, at, voices.data(), nullptr, 5, false, textHandle, nameHandle,
                                         &sections),
                  1);
        EXPECT_EQ(at, 5);
        EXPECT_EQ(voices, std::vector<int>(5, kListVoice));
        // Drawn through the palette, slot 3 for character 4 and slot 0 for
        // an id missing from the sections: the glyphs' indexes lie in their
        // slot's sixteen entries.
        for (const auto& [cid, first] : {std::pair{4, 48}, std::pair{40, 0}}) {
            SCOPED_TRACE(cid);
            fill({{-1, cid, "", "four"}});
            at = 0;
            manager_->printHistory(layer, at, voices.data(), nullptr, 5, true, textHandle, nameHandle, &sections);
            std::set<int> inks;
            for (int y = 80; y < 100; ++y) {
                for (int x = 100; x < kListW; ++x) inks.insert(static_cast<int>(layer.getPixel(x, y)));
            }
            inks.erase(0);
            ASSERT_FALSE(inks.empty());
            EXPECT_GE(*inks.begin(), first);
            EXPECT_LT(*inks.rbegin(), first + 16);
        }
        nameHandle.release();
        textHandle.release();
    });
}

// The page's palettes as python3 works them out from the rule: without
// palette drawing the work palette's entries 0 to 5 are green, the message
// font's colour, the player's, the direction's, the name font's and the
// buttons' (the fonts' 0x00RRGGBB exchanged into slot order, the view's
// colours as given), and the page takes the work palette; with palette
// drawing the page's own palette keeps its entries but for the 16-entry
// slots 0, 1, 2, 4 and 5, which take those colours flat.
TEST_F(BacklogListPage, PagePalette) {
    constexpr pf::DWORD kMessageColour = 0xC08040;
    constexpr pf::DWORD kNameColour = 0x20A0E0;
    constexpr pf::DWORD kFill = 0x123456;
    const std::string script =
        "import sys\n"
        "M,C,P,D,B,F=[int(a,16) for a in sys.argv[1:]]\n"
        "sw=lambda c:((c&0xFF)<<16)|(c&0xFF00)|((c>>16)&0xFF)\n"
        "work=[0x00FF00,sw(M),P,D,sw(C),B]\n"
        "slots=[sw(M),D,P,None,sw(C),B]\n"
        "flat=[slots[i//16] if i//16<6 and slots[i//16] is not None else F for i in range(256)]\n"
        "print(' '.join('%x'%v for v in work+flat))\n";
    char arguments[128];
    std::snprintf(arguments, sizeof arguments, " %x %x %x %x %x %x", kMessageColour, kNameColour, 0xA0B0C0u,
                  0x708090u, 0x405060u, kFill);
    std::istringstream words(host::test::commandOutput("python3 -c \"" + script + "\"" + arguments));
    std::vector<pf::COLORREF> want;
    for (std::string word; words >> word;) want.push_back(static_cast<pf::COLORREF>(std::stoul(word, nullptr, 16)));
    ASSERT_EQ(want.size(), 6u + 256u);
    onScenario([&] {
        FontProperty name;
        FontProperty message;
        name.init("IPAGothic", 400, 16, 20, 2, 128, 0, kNameColour, 0);
        message.init("IPAGothic", 400, 16, 20, 2, 128, 0, kMessageColour, 0);
        view_.setFont(name, message);
        fill({{-1, 5, "Aya", "one"}});
        int top = 0;
        std::vector<int> voices(kListSlots);
        FCVSurface page(kListW, kListH, 0);
        ASSERT_TRUE(manager_->printHistory(page, top, voices.data(), kListSlots, false, view_));
        for (int i = 0; i < 6; ++i) EXPECT_EQ(page.getPaletteColor(i), want[static_cast<std::size_t>(i)]) << i;

        FCVSurface flat(kListW, kListH, 0);
        flat.fillPalette(kFill, 0, 256);
        ASSERT_TRUE(manager_->printHistory(flat, top, voices.data(), kListSlots, true, view_));
        for (int i = 0; i < 256; ++i) EXPECT_EQ(flat.getPaletteColor(i), want[6 + static_cast<std::size_t>(i)]) << i;
    });
}

}  // namespace
