// Printing a message on an 8-bit message layer in IPA Gothic (24 pixels,
// ruby 12), the scheduler's render thread ticking every 20 ms on the fake
// clock: the markup's blocks as one table, ruby centred over its base by
// python3's formula with FreeType's advances, literal brackets, positions,
// the automatic page break (beep and debug text), read colouring, the
// pending history entry and read mark, a job that can prepare nothing,
// link regions (python3 again), the auto-link table, the speaker's name
// in either horizontal direction and clearing.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "effects/UxAsyncSubsystem.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "message/PrintBlock.h"
#include "message/tests/TimedPrintFixture.h"
#include "platform/kernel/Clock.h"
#include "platform/sound/MessageBeep.h"
#include "platform/testing/DebugCapture.h"
#include "platform/testing/FreeTypeReference.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCPrintArea.h"
#include "viewport/UxPrintData.h"

namespace {

using message::test::TimedPrintFixture;
using message::test::TimedPrintLayout;

constexpr int kPrintMessageLayer = 139;
constexpr int kPrintNameLayer = 141;
constexpr int kPrintLeft = 10;
constexpr int kPrintTop = 20;
constexpr int kPrintSize = 24;
constexpr int kPrintRubiSize = 12;
constexpr int kPrintRubiSpace = 2;
constexpr int kPrintPitch = 30;

// The sum of FreeType's advances of the characters at the pixel size.
int printAdvance(const std::u32string& text, int size) {
    static const std::string file = pf::testing::fontFileOf("IPAGothic");
    int sum = 0;
    for (char32_t c : text) sum += pf::testing::renderWithFreeType(file, size, c).advance;
    return sum;
}

// A python3 expression's value.
int printPython(const std::string& expression) {
    return std::stoi(host::test::commandOutput("python3 -c 'print(" + expression + ")'"));
}

// A layer of w × h with the area inside it from (10, 20), the ruby space
// above the first line, the direction given.
TimedPrintLayout printLayout(int w, int h, int direction) {
    TimedPrintLayout layout;
    layout.layer = kPrintMessageLayer;
    layout.width = w;
    layout.height = h;
    layout.areaX = kPrintLeft;
    layout.areaY = kPrintTop;
    layout.areaWidth = w - 2 * kPrintLeft;
    layout.areaHeight = h - 2 * kPrintTop;
    layout.direction = direction;
    layout.rubiSize = kPrintRubiSize;
    layout.rubiSpace = kPrintRubiSpace;
    layout.initRubiSpace = kPrintRubiSize + kPrintRubiSpace;
    return layout;
}

class PrintMessage : public TimedPrintFixture {
protected:
    PrintMessage() : TimedPrintFixture(printLayout(400, 160, FCPrintArea::kRightDown)) {}

    // A fresh message layer of w × h (see printLayout).
    void bindArea(int w, int h, int direction) { bindLayer(printLayout(w, h, direction)); }
    FCPrintArea& area() { return *manager_->getPrintAreaPtr(); }
    FCPoint position() { return area().getPosition(); }
    void print(const char* text, pf::ULONG flags) { manager_->printEx(-1, 4, nullptr, text, flags, 0, nullptr); }
    // The inked pixels' colour slots in the layer picture (0 is the
    // background).
    std::vector<int> inkedSlots() {
        const FCVSurface& picture = *area().getTarget();
        std::vector<int> slots;
        for (int y = 0; y < picture.getHeight(); ++y) {
            for (int x = 0; x < picture.getWidth(); ++x) {
                const int v = picture.getPixel(x, y);
                if (v != 0) slots.push_back((v % 128) / 16);
            }
        }
        return slots;
    }
};

TEST(PrintBlockMarkup, ReadsKeysAndValues) {
    struct Case {
        const char* text;
        bool timed;
        // Each block as "kind value1 value2 value3 [text] [text2]".
        std::vector<std::string> blocks;
    };
    const Case cases[] = {
        {"a\x81\x73" "C:3\x81\x74" "b", true, {"0 -1 -1 -1 [a] []", "2 3 -1 -1 [] []", "0 -1 -1 -1 [b] []"}},
        {"\x81\x73P:2:0x112233:255\x81\x74", true, {"3 2 1122867 255 [] []"}},
        {"\x81\x73L:word:3;7:target\x81\x74", true, {"4 3 7 -1 [word] [target]"}},
        {"\x81\x73L:word:3:target\x81\x74", true, {"4 3 0 -1 [word] [target]"}},
        {"\x81\x73U:1\x81\x74\x81\x73I:0\x81\x74", true, {"5 1 -1 -1 [] []", "6 0 -1 -1 [] []"}},
        {"\x81\x73W:0\x81\x74\x81\x73S:0\x81\x74\x81\x73" "E:2\x81\x74", true,
         {"8 0 -1 -1 [] []", "9 0 -1 -1 [] []", "10 2 -1 -1 [] []"}},
        {"\x81\x73T:-1\x81\x74", true, {"11 -1 -1 -1 [] []"}},
        {"\x81\x73POS: * :10\x81\x74\x81\x73MOV::-4\x81\x74", true, {"12 -12345 10 -1 [] []", "13 0 -4 -1 [] []"}},
        {"\x81\x73" "CH:5:1:2\x81\x74\x81\x73" "CH:5:1:2:300\x81\x74", true,
         {"14 5 65538 -12345 [] []", "14 5 65538 300 [] []"}},
        {"\x81\x73V:X5\x81\x74", true, {"0 -1 -1 -1 [] []"}},
        {"\x81\x73\x8a\xbf:\x82\xa9\x81\x74", true, {"1 -1 -1 -1 [\x8a\xbf] [\x82\xa9]"}},
        {"\x81\x73Q:\x81\x74x", true, {"1 -1 -1 -1 [Q] []", "0 -1 -1 -1 [x] []"}},
        {"a\x81\x73nocolon", true, {"0 -1 -1 -1 [a] []", "1 -1 -1 -1 [nocolon] []"}},
        // Untimed: T, E, V, CH, POS and MOV are ruby bases.
        {"\x81\x73T:5\x81\x74\x81\x73" "E:1\x81\x74\x81\x73V:R5\x81\x74", false,
         {"1 -1 -1 -1 [T] [5]", "1 -1 -1 -1 [E] [1]", "1 -1 -1 -1 [V] [R5]"}},
        {"\x81\x73" "CH:1\x81\x74\x81\x73POS:1:2\x81\x74\x81\x73MOV:1:2\x81\x74", false,
         {"1 -1 -1 -1 [CH] [1]", "1 -1 -1 -1 [POS] [1:2]", "1 -1 -1 -1 [MOV] [1:2]"}},
        // Doubled brackets are one; a lone lead byte at the end is a
        // character of its own.
        {"a\x81\x73\x81\x73" "C:1\x81\x74" "b\x82", true, {"0 -1 -1 -1 [a] []", "2 1 -1 -1 [] []", "0 -1 -1 -1 [b\x82] []"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FCXList<PrintBlock> blocks;
        // Without a system a "V" reference reads as nothing.
        ASSERT_TRUE(PrintBlock::parse(c.text, c.timed, nullptr, blocks));
        std::vector<std::string> got;
        FCXListIterator<PrintBlock> it(&blocks);
        for (PrintBlock* b = it.next(); b != nullptr; b = it.next()) {
            got.push_back(std::to_string(b->type) + " " + std::to_string(b->value1) + " " + std::to_string(b->value2) +
                          " " + std::to_string(b->value3) + " [" + b->text.getText() + "] [" + b->text2.getText() +
                          "]");
        }
        EXPECT_EQ(got, c.blocks);
    }
    // A lone "《" at the end of a text without blocks: the whole text.
    FCXList<PrintBlock> blocks;
    EXPECT_FALSE(PrintBlock::parse("abc\x81\x73", true, nullptr, blocks));
    EXPECT_TRUE(blocks.isEmpty());
}

// A character's body and face at the ends of int once overflowed the
// packing: the word is the 32 bits of (body << 16) + face, as the entry
// splits it again (body = word >> 16, face = word & 0xFFFF).
TEST(PrintBlockMarkup, CharacterValuesPackInto32Bits) {
    struct Case {
        const char* text;
        int word;
    };
    const Case cases[] = {
        {"\x81\x73" "CH::1:2147483647\x81\x74", static_cast<int>(0x8000FFFFu)},
        {"\x81\x73" "CH::2147483647:2147483647\x81\x74", 0x7FFEFFFF},
        {"\x81\x73" "CH::-32768:-1\x81\x74", 0x7FFFFFFF},
        {"\x81\x73" "CH::-1:-2147483648\x81\x74", 0x7FFF0000},
        {"\x81\x73" "CH::3:7\x81\x74", 0x30007},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FCXList<PrintBlock> blocks;
        ASSERT_TRUE(PrintBlock::parse(c.text, true, nullptr, blocks));
        ASSERT_EQ(blocks.getCount(), 1);
        const PrintBlock& block = *blocks.getFirstNode()->getElement();
        EXPECT_EQ(block.type, PrintBlock::kCharacter);
        EXPECT_EQ(block.value2, c.word);
    }
}

TEST_F(PrintMessage, RegisterValuesInTheMarkup) {
    onScenario([&] {
        system_->reg(5, 255);
        FCXList<PrintBlock> blocks;
        ASSERT_TRUE(PrintBlock::parse("\x81\x73V:R5:16:4:0\x81\x74\x81\x73V:R5\x81\x74\x81\x73V:X5\x81\x74", true,
                                      system_.get(), blocks));
        std::vector<std::string> texts;
        FCXListIterator<PrintBlock> it(&blocks);
        for (PrintBlock* b = it.next(); b != nullptr; b = it.next()) {
            EXPECT_EQ(b->type, PrintBlock::kText);
            texts.emplace_back(b->text.getText());
        }
        EXPECT_EQ(texts, (std::vector<std::string>{"00ff", "255", ""}));
    });
}

TEST_F(PrintMessage, RubyCentredOverItsBase) {
    onScenario([&] {
        const FCPoint start = position();
        print("abc\x81\x73\x8a\xbf\x8e\x9a:\x82\xa9\x82\xf1\x82\xb6\x81\x74" "def", PelorinPrintManager::kPrintRecord);
        const int xs = start.x + printAdvance(U"abc", kPrintSize);
        const int xe = xs + printAdvance(U"漢字", kPrintSize);
        const int r = printAdvance(U"かんじ", kPrintRubiSize);
        int x = 0;
        int y = 0;
        manager_->getRubiAreaPtr()->getPosition(&x, &y, true);
        EXPECT_EQ(x, printPython(std::to_string(xs) + " + int((" + std::to_string(xe) + " - " + std::to_string(r) +
                                 " - " + std::to_string(xs) + ") / 2)"));
        EXPECT_EQ(y, start.y - kPrintRubiSpace - kPrintRubiSize);
        EXPECT_EQ(position().x, xe + printAdvance(U"def", kPrintSize));
        EXPECT_EQ(manager_->getNowMessage().flags(), MessageContainer::kMarkup);
        // With 0x2 the brackets print as they stand; a lone "《" at the end
        // prints too.
        manager_->clear2(0, 0);
        print("abc\x81\x73\x8a\xbf\x8e\x9a:\x82\xa9\x82\xf1\x82\xb6\x81\x74" "def",
              PelorinPrintManager::kPrintRecord | PelorinPrintManager::kPrintNoMarkup);
        EXPECT_EQ(position().x, start.x + printAdvance(U"abc《漢字:かんじ》def", kPrintSize));
        EXPECT_EQ(manager_->getNowMessage().flags(), 0u);
        manager_->clear2(0, 0);
        print("abc\x81\x73", PelorinPrintManager::kPrintRecord);
        EXPECT_EQ(position().x, start.x + printAdvance(U"abc《", kPrintSize));
        EXPECT_EQ(manager_->getNowMessage().flags(), 0u);
    });
}

TEST_F(PrintMessage, UntimedPrintingGoesCharacterByCharacter) {
    onScenario([&] {
        manager_->setDir(false, 1, 1);
        ASSERT_FALSE(manager_->isNewPrinting());
        const FCPoint start = position();
        manager_->printEx(6, 5, nullptr, "abc\x81\x73\x8a\xbf\x8e\x9a:\x82\xa9\x82\xf1\x82\xb6\x81\x74" "def", 0x11, 0,
                          "hist");
        const int xs = start.x + printAdvance(U"abc", kPrintSize);
        const int xe = xs + printAdvance(U"漢字", kPrintSize);
        const int r = printAdvance(U"かんじ", kPrintRubiSize);
        int x = 0;
        int y = 0;
        manager_->getRubiAreaPtr()->getPosition(&x, &y, true);
        EXPECT_EQ(x, xs + (xe - r - xs) / 2);
        EXPECT_EQ(y, start.y - kPrintRubiSpace - kPrintRubiSize);
        EXPECT_EQ(position().x, xe + printAdvance(U"def", kPrintSize));
        // The name given alone is recorded, and no 0x1000.
        const MessageContainer& entry = manager_->getNowMessage();
        EXPECT_TRUE(entry.name().isEmpty());
        EXPECT_EQ(entry.flags(), MessageContainer::kMarkup);
        EXPECT_TRUE(system_->resourceManager().isExperienceMessage(6));
        // T and POS are ruby bases here.
        manager_->clear2(0, 0);
        print("\x81\x73POS:5\x81\x74", 0);
        EXPECT_EQ(position().x, start.x + printAdvance(U"POS", kPrintSize));
    });
}

TEST_F(PrintMessage, PositionsAndMoves) {
    onScenario([&] {
        const FCPoint start = position();
        print("ab\x81\x73POS:*:10\x81\x74", 0);
        EXPECT_EQ(position().x, kPrintLeft + start.x + printAdvance(U"ab", kPrintSize));
        EXPECT_EQ(position().y, kPrintTop + 10);
        manager_->clear2(0, 0);
        print("\x81\x73MOV:5:-3\x81\x74", 0);
        EXPECT_EQ(position().x, kPrintLeft + start.x + 5);
        EXPECT_EQ(position().y, kPrintTop + start.y - 3);
    });
}

TEST_F(PrintMessage, PageOverflowBeepsAndGoesOnAtTheTop) {
    pf::testing::DebugCapture debug;
    const int beeps = pf::messageBeepCount(pf::MB_ICONEXCLAMATION);
    onScenario([&] {
        // Two lines fit: the third starts a new page.
        bindArea(400, 80 + 2 * kPrintTop, FCPrintArea::kRightDown);
        const FCPoint start = position();
        print("1\n2\n3", 0);
        EXPECT_EQ(position().y, start.y);
        EXPECT_EQ(position().x, start.x + printAdvance(U"3", kPrintSize));
    });
    EXPECT_EQ(pf::messageBeepCount(pf::MB_ICONEXCLAMATION), beeps + 1);
    int warnings = 0;
    for (const std::string& line : debug.lines()) {
        // The debug text arrives as UTF-8 of the code page 932 text.
        if (line.rfind("[WARN] 自動", 0) != 0) continue;
        ++warnings;
        EXPECT_EQ(line, "[WARN] 自動改ページの発生\n1\n2\n3\n");
    }
    EXPECT_EQ(warnings, 1);
}

TEST_F(PrintMessage, ReadMessagesTakeTheirColourSlot) {
    onScenario([&] {
        system_->resourceManager().experienceMessage(7);
        system_->sreg(UxAdvSystem::kRegSystemFlags, 0x200);
        manager_->printEx(7, 4, nullptr, "abc", 0, 0, nullptr);
        std::vector<int> slots = inkedSlots();
        ASSERT_FALSE(slots.empty());
        for (int slot : slots) ASSERT_EQ(slot, 2);
        EXPECT_EQ(area().getColorSlotBase(), 0);
        manager_->clear2(0, 0);
        manager_->printEx(8, 4, nullptr, "abc", 0, 0, nullptr);
        slots = inkedSlots();
        ASSERT_FALSE(slots.empty());
        for (int slot : slots) ASSERT_EQ(slot, 0);
    });
}

TEST_F(PrintMessage, RecordsThePendingEntryAndMarksTheMessageRead) {
    onScenario([&] {
        manager_->printEx(9, 5, nullptr, "\x81\x73" "C:1\x81\x74x", 0x11, 0, "hist");
        const MessageContainer& entry = manager_->getNowMessage();
        EXPECT_EQ(entry.vid(), 9);
        EXPECT_EQ(entry.cid(), 5);
        EXPECT_STREQ(entry.name().getText(), "hist");
        EXPECT_EQ(entry.flags(), MessageContainer::kMarkup | MessageContainer::kNoSnapshot);
        EXPECT_TRUE(system_->resourceManager().isExperienceMessage(9));
        // Without 0x1 nothing is recorded; the name given is recorded.
        manager_->printEx(10, 5, "who", "y", 0, 0, "hist");
        EXPECT_EQ(manager_->getNowMessage().vid(), 9);
        manager_->printEx(11, 5, "who", "y", 1, 0, "hist");
        EXPECT_STREQ(manager_->getNowMessage().name().getText(), "who");
        EXPECT_EQ(manager_->numberOfItem(), 1);
    });
}

TEST_F(PrintMessage, AJobWithoutSurfaceEndsAtOnce) {
    pf::testing::DebugCapture debug;
    onScenario([&] {
        FCPrintArea unbound;
        UxPrintData job(&unbound);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(manager_->printSub("abc", job, 50));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    });
    int said = 0;
    for (const std::string& line : debug.lines()) said += line.find("nothing can be printed") != std::string::npos;
    EXPECT_EQ(said, 1);
}

TEST_F(PrintMessage, LinkRegionsFromTheMeasuredEnds) {
    for (const int direction : {FCPrintArea::kRightDown, FCPrintArea::kDownLeft}) {
        SCOPED_TRACE(direction);
        std::string information;
        FCPoint before;
        FCPoint after;
        int w = 0;
        int h = 0;
        onScenario([&] {
            bindArea(400, 160, direction);
            manager_->clearPlbList();
            // Near the end of the first line (column), then a link that
            // wraps onto the next.
            const char* prefix = direction == FCPrintArea::kRightDown ? "aaaaaaaaaaaaaaaaaaaaaaaaaaa" : "aaaa";
            print(prefix, PelorinPrintManager::kPrintNoMarkup);
            before = position();
            print("\x81\x73L:bbbbbbbbbb:3;7:goal\x81\x74", 0);
            after = position();
            FCString out;
            manager_->plbInformation(out);
            information = out.getText();
            w = area().getArea().getWidth();
            h = area().getArea().getHeight();
            ASSERT_TRUE(manager_->isValidPlb());
            // Inside rect2 (before the link's start) there is no link.
            FCRect layer;
            system_->view()->getLayerRect(layer, kPrintMessageLayer);
            if (direction == FCPrintArea::kRightDown) {
                EXPECT_EQ(manager_->getPlb(layer.getLeft() + kPrintLeft + 1, layer.getTop() + before.y + 1), nullptr);
                EXPECT_NE(manager_->getPlb(layer.getLeft() + before.x + 1, layer.getTop() + before.y + 1), nullptr);
            }
        });
        const std::string expected = host::test::commandOutput(
            "python3 -c '\n"
            "xs, ys, xe, ye, L, W, H, p, d = " + std::to_string(before.x) + ", " + std::to_string(before.y) + ", " +
            std::to_string(after.x) + ", " + std::to_string(after.y) + ", " + std::to_string(kPrintLeft) + ", " +
            std::to_string(w) + ", " + std::to_string(h) + ", " + std::to_string(kPrintPitch) + ", " +
            std::to_string(direction) + "\n"
            "def norm(x, y, w, h):\n"
            "    l, t, r, b = x, y, x + w, y + h\n"
            "    return (min(l, r), min(t, b), abs(w), abs(h))\n"
            "if d == 1:\n"
            "    n = (p + ye - ys) // p\n"
            "    rs = [norm(L, ys, W, p * n), norm(L, ys, xs - L, p), norm(xe, ye, L + W - xe, p)]\n"
            "else:\n"
            "    rs = [norm(xe - p, 0, xs + p - xe, H), norm(xs - p, 0, p, ys), norm(xe - p, ye, p, H - ye)]\n"
            "print(\"\".join(\"%d,%d,%dx%d : \" % r for r in rs) + \"3 : goal\")\n'");
        EXPECT_EQ(information, expected);
        // The link did wrap.
        if (direction == FCPrintArea::kRightDown) {
            EXPECT_GT(after.y, before.y);
        } else {
            EXPECT_LT(after.x, before.x);
        }
    }
}

TEST_F(PrintMessage, LinkBlocksOfGivenEnds) {
    onScenario([&] {
        manager_->clearPlbList();
        manager_->makeLinkBlock(1, 2, "one line", 40, 34, 100, 34, false);
        manager_->makeLinkBlock(1, 2, "back", 100, 64, 40, 34, false);     // ends above its start: none
        manager_->makeLinkBlock(1, 2, "auto", 300, 34, 50, 64, true);      // the auto-link's width
        FCString out;
        manager_->plbInformation(out);
        EXPECT_STREQ(out.getText(),
                     "40,34,60x30 : 0,0,0x0 : 0,0,0x0 : 1 : one line\n"
                     "10,34,378x60 : 10,34,290x30 : 50,64,338x30 : 1 : auto\n");
        manager_->setDir(true, 4, 4);
        manager_->makeLinkBlock(1, 2, "right to left", 40, 34, 100, 34, false);
        EXPECT_EQ(manager_->isValidPlb(), true);
        FCString again;
        manager_->plbInformation(again);
        EXPECT_EQ(again, out);
    });
}

TEST_F(PrintMessage, AutoLinkTable) {
    onScenario([&] {
        FCString table("word1\t1;2:t1\n;comment\tx\nword1\t9:zz\n\nword2 \t 3:t2\r\nnotab\n");
        manager_->createAutoLinkDB(table, false);
        int type = 0;
        int id = 0;
        FCString target;
        ASSERT_TRUE(manager_->findAutoLink("word1", type, id, target));
        EXPECT_EQ(type, 1);
        EXPECT_EQ(id, 2);
        EXPECT_STREQ(target.getText(), "t1");
        ASSERT_TRUE(manager_->findAutoLink("word2", type, id, target));
        EXPECT_EQ(id, 0);
        EXPECT_STREQ(target.getText(), "t2");
        EXPECT_FALSE(manager_->findAutoLink(";comment", type, id, target));
        EXPECT_FALSE(manager_->findAutoLink("notab", type, id, target));
        FCString more("word3\t4:t3\n");
        manager_->createAutoLinkDB(more, true);
        EXPECT_TRUE(manager_->findAutoLink("word1", type, id, target));
        manager_->createAutoLinkDB(more, false);
        EXPECT_FALSE(manager_->findAutoLink("word1", type, id, target));
        manager_->setColorSectionForAutoLink(3);
        manager_->setColorSectionForAutoLink(8);
        EXPECT_EQ(manager_->colorSectionForAutoLink(), 3);
        manager_->setColorSectionForAutoLink(-1);
        EXPECT_EQ(manager_->colorSectionForAutoLink(), -1);
        // A ruby piece found in the table becomes a link; with the table
        // switched off it does not.
        print("\x81\x73word3:\x81\x74", 0);
        ASSERT_TRUE(manager_->isValidPlb());
        FCString out;
        manager_->plbInformation(out);
        EXPECT_NE(std::string(out.getText()).find(" : 4 : t3\n"), std::string::npos);
        manager_->setDisableAutoLink(true);
        print("\x81\x73word3:\x81\x74", 0);
        EXPECT_FALSE(manager_->isValidPlb());
    });
}

// The speaker's name goes out in its own writing direction: left to right
// its first character lies left of the second, right to left (the name
// direction 4 a message area may ask for) right of it. "_" inks only low
// rows and "^" only high ones, so each one's columns show where it went.
TEST_F(PrintMessage, NameKeepsItsCharacterOrderInItsDirection) {
    onScenario([&] {
        FontProperty font;
        font.face = "IPAGothic";
        font.size = 24;
        font.linePitch = 30;
        manager_->createName(font);
        manager_->validName();
        system_->view()->createLayer(kPrintNameLayer, 100, 30, 0, 0, 100, 30, 0, 360, 100, 30, 0, 0, 0, 16, -1, 0);
        manager_->layerName(kPrintNameLayer, 0, 0, 100, 30);
        const FCVSurface& picture = *manager_->getNameAreaPtr()->getTarget();
        // The mean column of the ink in rows [top, bottom).
        const auto inkColumn = [&](int top, int bottom) {
            int sum = 0;
            int count = 0;
            for (int y = top; y < bottom; ++y) {
                for (int x = 0; x < picture.getWidth(); ++x) {
                    if (picture.getPixel(x, y) == 0) continue;
                    sum += x;
                    ++count;
                }
            }
            return count > 0 ? sum / count : -1;
        };
        for (const int direction : {FCPrintArea::kRightDown, FCPrintArea::kLeftDown}) {
            manager_->setDir(true, direction, FCPrintArea::kRightDown);
            manager_->clear2(1, 0);
            manager_->printEx(-1, 4, "_^", "text", 0, 0, nullptr);
            const int underscore = inkColumn(18, 30);
            const int caret = inkColumn(0, 12);
            ASSERT_GE(underscore, 0) << direction;
            ASSERT_GE(caret, 0) << direction;
            if (direction == FCPrintArea::kRightDown) {
                EXPECT_LT(underscore, caret);
            } else {
                EXPECT_GT(underscore, caret);
            }
        }
    });
}

TEST_F(PrintMessage, ClearingWithAndWithoutTime) {
    onScenario([&] {
        manager_->createName(FontProperty());
        manager_->validName();
        system_->view()->createLayer(kPrintNameLayer, 100, 30, 0, 0, 100, 30, 0, 360, 100, 30, 0, 0, 0, 16, -1, 0);
        manager_->layerName(kPrintNameLayer, 0, 0, 100, 30);
        manager_->getNameAreaPtr()->printText("name");
        print("abc", 0);
        ASSERT_FALSE(inkedSlots().empty());
        manager_->clear2(1, 0);
        EXPECT_TRUE(inkedSlots().empty());
        EXPECT_TRUE(manager_->isFirstPrint());
        print("abc", 0);
        manager_->clear2(1, 100);
        EXPECT_TRUE(inkedSlots().empty());
        EXPECT_EQ(system_->view()->getLayer(kPrintMessageLayer)->getLevel(), 16);
        EXPECT_EQ(system_->view()->getLayer(kPrintNameLayer)->getLevel(), 16);
        EXPECT_TRUE(manager_->isFirstPrint());
        // A picture drawn with the scene flag that clears the message.
        print("abc", 0);
        system_->draw(UxAdvSystem::kCurrentScreen, 1, 0, 0, 0, 0, 0, nullptr, -1, -1, 0,
                      UxAdvSystem::kSceneClearMessage, 0);
        EXPECT_TRUE(inkedSlots().empty());
        EXPECT_EQ(system_->view()->getLayer(kPrintMessageLayer)->getLevel(), 16);
    });
}

}  // namespace

namespace {

class PrintAlignment : public PrintMessage {
protected:
    // The first inked column (vertical false) or row of the layer picture;
    // -1 when nothing is inked.
    int firstInked(bool rows) {
        const FCVSurface& picture = *area().getTarget();
        const int outer = rows ? picture.getHeight() : picture.getWidth();
        const int inner = rows ? picture.getWidth() : picture.getHeight();
        for (int a = 0; a < outer; ++a) {
            for (int b = 0; b < inner; ++b) {
                if ((rows ? picture.getPixel(b, a) : picture.getPixel(a, b)) != 0) return a;
            }
        }
        return -1;
    }
};

TEST_F(PrintAlignment, LinesStartWhereTheTableSays) {
    struct Case {
        int direction;
        pf::ULONG flag;
    };
    const Case cases[] = {{1, 0x200}, {1, 0x2000}, {2, 0x200}, {2, 0x2000}, {4, 0x2000}, {8, 0x2000}};
    // Per case: the direction, the flag, where the line stood, the area and
    // the glyph's extent, for python3; and the ink seen, less the ink's
    // offset from where an unaligned glyph is put.
    std::string rows;
    std::vector<int> inkedFromStart;
    for (const Case& c : cases) {
        const bool vertical = c.direction == 2 || c.direction == 8;
        onScenario([&] {
            bindArea(400, 160, c.direction);
            manager_->setFlag(0, false);
            area().home();
            const FCPoint plain = position();
            print("\x8a\xbf", 0);
            const int offset = firstInked(vertical) - (vertical ? plain.y : plain.x);
            manager_->clear2(0, 0);
            manager_->setFlag(c.flag, false);
            area().home();
            const FCPoint at = position();
            UxPrintData measure(&area());
            measure.setText("\x8a\xbf");
            measure.prepare();
            FCSize extent;
            ASSERT_TRUE(measure.getExtent(extent, c.direction));
            measure.reset();
            const FCRect& r = area().getArea();
            for (const int v : {c.direction, static_cast<int>(c.flag), static_cast<int>(at.x), static_cast<int>(at.y),
                                static_cast<int>(r.getLeft()), static_cast<int>(r.getTop()),
                                static_cast<int>(r.getRight()), static_cast<int>(r.getBottom()), extent.width,
                                extent.height}) {
                rows += std::to_string(v) + ",";
            }
            rows += "\n";
            print("\x8a\xbf", 0);
            inkedFromStart.push_back(firstInked(vertical) - offset);
        });
    }
    // The table, rounding toward zero; margins of 2.
    const std::string starts = host::test::commandOutput(
        "python3 -c '\n"
        "import sys\n"
        "half = lambda v: int(v / 2)\n"
        "for row in sys.argv[1].split():\n"
        "    d, f, x, y, left, top, right, bottom, cx, cy = map(int, row.rstrip(\",\").split(\",\"))\n"
        "    if f == 0x200:\n"
        "        s = {1: x + half(right - x - cx + 1), 4: x - half(right - x - cx + 1),\n"
        "             2: y + half(bottom - y - cy + 1), 8: y - half(bottom - y - cy + 1)}[d]\n"
        "    else:\n"
        "        s = {1: right - cx - 2, 4: left + cx + 2, 2: bottom - cy - 2, 8: top + cy + 2}[d]\n"
        "    print(s)\n' '" + rows + "'");
    std::string expected;
    for (int v : inkedFromStart) expected += std::to_string(v) + "\n";
    EXPECT_EQ(starts, expected) << rows;
}

}  // namespace
