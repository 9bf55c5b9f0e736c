// The message window's history mode on an 8-bit message layer of level 0
// in IPA Gothic, printing untimed: markup reduced to plain text (one table)
// and printHistorySub's choice, the walk over system entries and load
// markers, the colours of enter and leave, the hit wait put aside and
// brought back, the pending entry shown on leaving, and a named entry
// without name area printed as "name\nmessage".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/UxAsyncSubsystem.h"
#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "message/PrintBlock.h"
#include "message/tests/PrintManagerFixture.h"
#include "platform/kernel/Clock.h"
#include "surface/FCVSurface.h"
#include "viewport/FCPrintArea.h"

namespace {

using message::test::PrintManagerFixture;

constexpr int kHistoryViewLayer = 139;
// "こんにちは", "漢字", 《漢字:かんじ》, "《", "》".
#define HISTORY_HELLO "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd"
// The bracket codes stand in literals of their own because a hex escape takes in each hex digit
// that follows it. Written as one literal, the C of "C:3" after \x73 would be read as part of the
// escape; joined from two literals, the bytes stay 0x81 0x73 and then "C:3".
#define HISTORY_KANJI "\x8a\xbf\x8e\x9a"
#define HISTORY_RUBY "\x81\x73" HISTORY_KANJI ":\x82\xa9\x82\xf1\x82\xb6\x81\x74"
#define HISTORY_OPEN "\x81\x73"
#define HISTORY_CLOSE "\x81\x74"

TEST(HistoryPlainText, ReducesMarkupToWhatTheReaderSees) {
    struct Case {
        const char* text;
        const char* plain;
    };
    // A bracket whose first part names a command vanishes, a link keeps its word
    // ("L:word:3;7:target" gives "word"), and a colon after anything else marks ruby, of which the
    // base stays. Without a colon the bracket's content stays as text. A bracket that is never
    // closed takes the rest of the string with it, so "ab" is all that is left there, and a second
    // opening bracket inside the first leaves nothing behind.
    const Case cases[] = {
        {HISTORY_OPEN "C:3" HISTORY_CLOSE HISTORY_HELLO HISTORY_RUBY, HISTORY_HELLO HISTORY_KANJI},
        {"see " HISTORY_OPEN "L:word:3;7:target" HISTORY_CLOSE "!", "see word!"},
        {"a" HISTORY_OPEN "CH:5:1:2" HISTORY_CLOSE "b" HISTORY_OPEN "POS:1:2" HISTORY_CLOSE "c" HISTORY_OPEN
         "MOV::-4" HISTORY_CLOSE "d",
         "abcd"},
        {HISTORY_OPEN "E:1" HISTORY_CLOSE HISTORY_OPEN "I:0" HISTORY_CLOSE HISTORY_OPEN "P:1:2:3" HISTORY_CLOSE
         HISTORY_OPEN "S:20" HISTORY_CLOSE HISTORY_OPEN "T:5" HISTORY_CLOSE HISTORY_OPEN "U:1" HISTORY_CLOSE
         HISTORY_OPEN "V:X5" HISTORY_CLOSE HISTORY_OPEN "W:700" HISTORY_CLOSE "x",
         "x"},
        // Other single characters, one byte or two, are ruby bases.
        {HISTORY_OPEN "Q:x" HISTORY_CLOSE HISTORY_OPEN "\x8a\xbf:\x82\xa9" HISTORY_CLOSE, "Q\x8a\xbf"},
        {HISTORY_OPEN "word:reading" HISTORY_CLOSE, "word"},
        {HISTORY_OPEN "nocolon" HISTORY_CLOSE "z", "nocolonz"},
        {"ab" HISTORY_OPEN HISTORY_KANJI ":\x82\xa9", "ab"},
        {HISTORY_OPEN HISTORY_OPEN "C:1" HISTORY_CLOSE "b", "b"},
        // "＝" ends in 0x81: followed by "s" it is no bracket.
        {"\x81\x81s" HISTORY_OPEN "C:1" HISTORY_CLOSE, "\x81\x81s"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(PrintBlock::plainText(c.text).getText(), c.plain);
    }
}

// A manager printing into a layer of its own on the fake clock. The tests compare pixels with
// reference pictures printed on that same layer, so they need no stored images.
class HistoryView : public PrintManagerFixture {
protected:
    HistoryView() {
        pf::installFakeClock(1000);
        onScenario([&] {
            system_->asyncSubsystem().start(20);
            FontProperty font;
            font.face = "IPAGothic";
            font.size = 24;
            font.linePitch = 30;
            manager_->setProperty(font);
            manager_->setExpandPrint(true);
            system_->view()->createLayer(kHistoryViewLayer, 400, 160, 0, 0, 400, 160, 0, 400, 400, 160, 0, 0, 0, 0,
                                         -1, 0);
            // The print area is bound by layer number, so the view's layer has to exist by now.
            manager_->layer(kHistoryViewLayer, 0, 0, 10, 20, 380, 120);
            manager_->setDir(false, 1, 1);
        });
    }
    // This body runs before the base destructor, while system_ is still there to be stopped.
    ~HistoryView() override {
        onScenario([&] { system_->asyncSubsystem().stop(); });
    }

    // The message layer's pixels.
    std::vector<int> picture() {
        // Reads the target row by row. Every picture comes from the same layer, so two vectors are
        // equal only when each pixel agrees.
        const FCVSurface& target = *manager_->getPrintAreaPtr()->getTarget();
        std::vector<int> pixels;
        for (int y = 0; y < target.getHeight(); ++y) {
            for (int x = 0; x < target.getWidth(); ++x) pixels.push_back(target.getPixel(x, y));
        }
        return pixels;
    }
    // The pixels of the text printed alone (recorded nowhere).
    std::vector<int> printed(const char* text) {
        // Clearing first keeps an earlier text out of the picture. The text is printed with the
        // manager's present colours and markup setting, so a reference has to be taken while the
        // wanted settings hold.
        manager_->clear2(0, 0);
        manager_->printEx(-1, 4, nullptr, text, PelorinPrintManager::kPrintNoSnapshot, 0, nullptr);
        return picture();
    }
    // The vid of the entry at the ring's cursor; -100 when none.
    int cursorVid() {
        int cid = 0;
        // The start value comes back when getHistoryId writes no id; no entry in these tests has
        // the vid -100.
        int vid = -100;
        manager_->getHistoryId(cid, vid, nullptr);
        return vid;
    }
    void add(int vid, int cid, const char* message, pf::ULONG flags = 0) {
        manager_->setHistory(vid, cid, nullptr, message, flags);
    }
};

TEST_F(HistoryView, PrintHistorySubReducesOnlyWhenBothAsk) {
    onScenario([&] {
        const char* text = HISTORY_OPEN "C:3" HISTORY_CLOSE HISTORY_HELLO HISTORY_RUBY;
        const std::vector<int> plain = printed(HISTORY_HELLO HISTORY_KANJI);
        // With expansion off the brackets are printed as they stand, which gives the raw
        // reference. The setting stays off for the cases below, so a plain result there can come
        // only from printHistorySub.
        manager_->setExpandPrint(false);
        const std::vector<int> raw = printed(text);
        // If both references looked alike, the cases could not tell which way was taken.
        ASSERT_NE(plain, raw);
        struct Case {
            pf::ULONG entryFlags;
            pf::ULONG flags;
            const std::vector<int>& pixels;
        };
        // The entry must carry kMarkup and the caller must pass 1 to get the reduced text; with
        // either one missing the markup is printed raw.
        const Case cases[] = {{MessageContainer::kMarkup, 1, plain}, {MessageContainer::kMarkup, 0, raw}, {0, 1, raw}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.entryFlags * 10 + c.flags);
            MessageContainer entry;
            entry.create(1, 4, "", text, c.entryFlags);
            manager_->clear2(0, 0);
            PelorinPrintManager::printHistorySub(manager_->messageArea(), &entry, c.flags);
            EXPECT_EQ(picture(), c.pixels);
        }
        // With neither area nor entry the call has to return quietly; getting past this line is
        // the whole check.
        PelorinPrintManager::printHistorySub(nullptr, nullptr, 1);
    });
}

TEST_F(HistoryView, WalksPastSystemEntriesAndLoadMarkers) {
    onScenario([&] {
        add(1, 4, "one");
        // System entries and markers take up ring places like others: the indexes 0 to 4 hold 1,
        // the system entry, 3, the marker and 5.
        add(2, MessageContainer::kSystemId, "system");
        add(3, 5, "three");
        manager_->setHistoryLoadMarker("save 3");
        add(5, 4, "five");
        EXPECT_STREQ(manager_->historyData().getAt(3)->message().getText(), "< load start - save 3 >");
        EXPECT_TRUE(manager_->historyData().getAt(3)->isLoadSystemMessage());
        EXPECT_EQ(manager_->historyData().getAt(3)->bufferIndex(), -1);

        // Outside history mode nothing moves.
        EXPECT_FALSE(manager_->prevHistory());
        EXPECT_FALSE(manager_->nextHistory());
        manager_->enterHistory2(0xFFFFFF, 0);
        std::vector<int> seen;
        while (manager_->prevHistory()) seen.push_back(cursorVid());
        // The first step back lands on the newest message, 5. The next ones pass over the marker
        // to 3 and over the system entry to 1, and the failed step after that leaves the cursor at
        // 1, so walking forward starts with 3.
        EXPECT_EQ(seen, (std::vector<int>{5, 3, 1}));
        seen.clear();
        while (manager_->nextHistory()) seen.push_back(cursorVid());
        EXPECT_EQ(seen, (std::vector<int>{3, 5}));
        EXPECT_EQ(manager_->getLatestHistory()->vid(), 5);
        manager_->leaveHistory3();
        EXPECT_FALSE(manager_->isEnterHistory());
    });
}

TEST_F(HistoryView, TheLatestEntryInHistoryMode) {
    struct Case {
        const char* what;
        std::vector<int> cids;
        // The newest entry found in and out of history mode (-100: none).
        int inMode;
        int outside;
    };
    // Outside the mode the newest entry of whatever kind is found. In the mode the search runs
    // back over system entries and ends at a load marker: with {4, -3, -2} it passes vid 2, meets
    // the marker at vid 1 and finds nothing, although vid 0 is a message. With {-3, 4, -2} it
    // reaches the message at vid 1 first.
    const Case cases[] = {
        {"a marker before any message", {4, -3, -2}, -100, 2},
        {"a message before the marker", {-3, 4, -2}, 1, 2},
        {"system entries only", {-2, -2}, -100, 1},
        {"a message last", {4, -2, 5}, 2, 2},
        {"empty", {}, -100, -100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        onScenario([&] {
            manager_->historyData().clear();
            for (std::size_t i = 0; i < c.cids.size(); ++i) {
                const int vid = static_cast<int>(i);
                // -3 is this table's own sign for a marker and is not passed on as a cid. Going
                // through setHistory gives the marker its list position as vid, like the other
                // entries.
                if (c.cids[i] == -3) {
                    manager_->setHistory(vid, MessageContainer::kSystemId, nullptr, "load", 0x1200);
                } else {
                    add(vid, c.cids[i], "m");
                }
            }
            // Asked before entering, since the same call answers differently in history mode.
            const MessageContainer* outside = manager_->getLatestHistory();
            EXPECT_EQ(outside != nullptr ? outside->vid() : -100, c.outside);
            manager_->enterHistory3();
            const MessageContainer* inMode = manager_->getLatestHistory();
            EXPECT_EQ(inMode != nullptr ? inMode->vid() : -100, c.inMode);
            manager_->leaveHistory3();
        });
    }
}

TEST_F(HistoryView, ColoursOfEnterAndLeave) {
    onScenario([&] {
        // The order is text, edge, ruby text, ruby edge. Four different values show whether
        // leaving puts each one back in its own place.
        manager_->color(0x112233, 0x445566, 0x778899, 0xAABBCC);
        add(1, 4, "one");
        FCPrintArea& area = *manager_->getPrintAreaPtr();
        // 0x00BBGGRR in: red text, green edge.
        manager_->enterHistory2(0x0000FF, 0x00FF00);
        EXPECT_EQ(manager_->prop().textColour, 0xFF0000u);
        EXPECT_EQ(manager_->prop().outlineColour, 0x00FF00u);
        EXPECT_EQ(manager_->rubiProp().textColour, 0xFF0000u);
        EXPECT_EQ(manager_->rubiProp().outlineColour, 0x00FF00u);
        // The properties hold 0xRRGGBB, the print area 0x00BBGGRR. Red is therefore 0xFF0000 above
        // and 0x0000FF here, and 0x112233 comes back below as 0x332211.
        EXPECT_EQ(area.getTextColor(0), 0x0000FFu);
        // 0xFFFFFFFF asks for the colours from before entering, ruby included.
        manager_->leaveHistory(0xFFFFFFFF);
        EXPECT_EQ(manager_->prop().textColour, 0x112233u);
        EXPECT_EQ(manager_->prop().outlineColour, 0x445566u);
        EXPECT_EQ(manager_->rubiProp().textColour, 0x778899u);
        EXPECT_EQ(manager_->rubiProp().outlineColour, 0xAABBCCu);
        EXPECT_EQ(area.getTextColor(0), 0x332211u);

        // -1 keeps a colour; another leave colour is the text colour.
        manager_->enterHistory2(0xFFFFFFFF, 0x0000FF);
        EXPECT_EQ(manager_->prop().textColour, 0x112233u);
        EXPECT_EQ(manager_->prop().outlineColour, 0xFF0000u);
        manager_->leaveHistory(0x00FF00);
        EXPECT_EQ(manager_->prop().textColour, 0x00FF00u);
        EXPECT_EQ(manager_->rubiProp().textColour, 0x00FF00u);
        // An explicit leave colour replaces the two text colours only; the edge keeps the red it
        // got on entering.
        EXPECT_EQ(manager_->prop().outlineColour, 0xFF0000u);

        // enterHistory3 and leaveHistory3 change none.
        manager_->enterHistory3();
        manager_->leaveHistory3();
        EXPECT_EQ(manager_->prop().textColour, 0x00FF00u);
    });
}

TEST_F(HistoryView, LeavingShowsThePendingOrTheNewestEntryAndTheHitWait) {
    onScenario([&] {
        // Printed in the colours that leaving with 0xFFFFFFFF brings back, so the pictures can be
        // compared afterwards.
        const std::vector<int> blank = printed("");
        const std::vector<int> newest = printed("newest");
        const std::vector<int> pending = printed("pending");

        struct Case {
            const char* what;
            bool entries;
            bool pendingEntry;
            bool hitwait;
            const std::vector<int>& shown;
            bool hitwaitAfter;
        };
        // A pending entry is shown in preference to the ring's newest. The hit wait returns only
        // if it was on before entering and there was an entry to show, hence false for the empty
        // case.
        const Case cases[] = {
            {"newest, hit wait on", true, false, true, newest, true},
            {"newest, hit wait off", true, false, false, newest, false},
            {"nothing to show", false, false, true, blank, false},
            {"pending entry", true, true, true, pending, true},
            {"pending entry, empty ring", false, true, true, pending, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // The manager is shared by the cases, so both the ring and the pending entry of the
            // case before have to go.
            manager_->historyData().clear();
            manager_->clearDelayHistoryData();
            if (c.entries) {
                add(1, 4, "older");
                add(2, 4, "newest");
            }
            if (c.pendingEntry) manager_->setHistoryRequest(3, 4, nullptr, "pending", 0);
            if (c.hitwait) manager_->enterHitwait();
            manager_->enterHistory2(0xFFFFFF, 0);
            EXPECT_FALSE(manager_->isEnter());
            // Two steps back leave "older" on the layer when the ring has entries, so the picture
            // checked below must have been drawn by leaving.
            manager_->prevHistory();
            manager_->prevHistory();
            manager_->leaveHistory(0xFFFFFFFF);
            EXPECT_FALSE(manager_->isEnterHistory());
            EXPECT_EQ(picture(), c.shown);
            EXPECT_EQ(manager_->isEnter(), c.hitwaitAfter);
            // The pending entry is still pending, and nothing was recorded.
            EXPECT_EQ(manager_->isExistDelayHistoryData(), c.pendingEntry);
            EXPECT_EQ(manager_->historyData().count(), c.entries ? 2 : 0);
            // A wait that was brought back would otherwise still be on in the next case.
            manager_->leaveHitwait();
        }
        // printHistory redraws the newest entry and keeps the hit wait.
        manager_->clearDelayHistoryData();
        // The last case left the ring empty, so this is its only entry.
        add(3, 4, "newest");
        manager_->enterHitwait();
        EXPECT_TRUE(manager_->printHistory());
        EXPECT_EQ(picture(), newest);
        EXPECT_TRUE(manager_->isEnter());
        manager_->leaveHitwait();
    });
}

TEST_F(HistoryView, ANamedEntryWithoutNameAreaLeadsWithItsName) {
    onScenario([&] {
        const std::vector<int> expected = printed("name\nmessage");
        // Makes sure that the name shows in the pixels at all, or the comparison below would prove
        // nothing.
        ASSERT_NE(expected, printed("message"));
        manager_->setHistory(1, 4, "name", "message", 0);
        // This way of entering changes no colours, so the entry is drawn in those of the
        // reference.
        manager_->enterHistory3();
        ASSERT_TRUE(manager_->prevHistory());
        EXPECT_EQ(picture(), expected);
        manager_->leaveHistory3();
    });
}

}  // namespace
