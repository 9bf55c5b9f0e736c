// The print manager on an 800 × 600 main view: creation (the three areas,
// their fonts, colours and ruby), the set-up operations as one table, the
// default line-head set against python3's cp932 encoding, the font
// chooser, the layer binding and the history's line breaks and pending
// entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "message/tests/PrintManagerFixture.h"
#include "platform/controls/Choosers.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCPrintArea.h"

namespace {

using message::test::PrintManagerFixture;
using message::test::pointOf;

// "ＭＳ 明朝" in code page 932.
constexpr char kPrintTestMincho[] = "\x82l\x82r \x96\xbe\x92\xa9";

// Every test hands its body to onScenario as a lambda, so a failed ASSERT leaves only that lambda;
// code after the onScenario call still runs.
class PrintManagerSetup : public PrintManagerFixture {
protected:
    // The manager made again, as a second create of the system would.
    void recreate() {
        // Owner, history size and message font are the same each time, so whatever differs after a
        // second create comes from settings made on the manager beforehand, such as setRubi or
        // setDefaultRubiName. The operations table uses the same call to wipe what the previous
        // row did.
        PelorinPrintManager::RPM_CREATE_ params;
        params.owner = system_.get();
        params.historyCount = kHistoryEntries;
        params.messageFont = &font_;
        manager_->create(params);
    }
    // The area is fetched from the manager on every call, so a test that recreates the manager
    // doesn't go on using a reference taken before.
    FCPrintArea& message() { return *manager_->getPrintAreaPtr(); }
    FCPrintArea& rubi() { return *manager_->getRubiAreaPtr(); }
};

TEST_F(PrintManagerSetup, CreatesTheMessageAndRubyAreas) {
    onScenario([&] {
        ASSERT_TRUE(manager_->isValid());
        FCPrintArea& area = message();
        // This rectangle is only the starting one; layer replaces it once the text has a picture
        // to go to.
        EXPECT_EQ(area.getArea(), FCRect(0, 0, 100, 100));
        EXPECT_EQ(area.getBackgroundIndex(), 0);
        EXPECT_TRUE(area.isGlyphMode());
        // A Windows font height may be negative, which means character height rather than cell
        // height, so only its size is compared.
        EXPECT_EQ(std::abs(area.getFont().getHeight()), 18);
        EXPECT_EQ(area.getFont().getWeight(), 400);
        EXPECT_EQ(area.getLinePitch(), 20);
        // Black and white read the same in either byte order, so the exchange of red and blue
        // doesn't show here; the colour rows of the operations table cover it.
        EXPECT_EQ(area.getTextColor(0), 0x000000u);
        EXPECT_EQ(area.getOutlineColor(0), 0xFFFFFFu);
        EXPECT_STREQ(area.getNoLineStart().getText(), g_pDefaultKinsoku);
        EXPECT_TRUE(area.getNoLineEnd().isEmpty());
        EXPECT_NE(system_->scenarioPtr()->findObject("hit", 106), nullptr);
        // The ruby area: slot 7, the ruby font (the face reset, weight 400,
        // no outline) and the line pitch 2 above the font's.
        FCPrintArea& ruby = rubi();
        // A colour slot spans 16 palette indexes, so slot 7 starts at 7 * 16 = 112, well clear of
        // the message's slot 0.
        EXPECT_EQ(ruby.getColorSlotBase(), 7 * 16);
        // The message font's line pitch is 20, and creation adds 2 for the ruby.
        EXPECT_EQ(ruby.getLinePitch(), 22);
        EXPECT_EQ(ruby.getTextColor(7), 0x000000u);
        EXPECT_EQ(manager_->rubiProp().flags & FontProperty::kOutlined, 0u);
    });
}

TEST_F(PrintManagerSetup, RubyFontFollowsTheRubySettings) {
    onScenario([&] {
        // Colours in slot order: text red, outline blue; a face of the game.
        manager_->setRubi(10, 3, 0x0000FF, 0xFF0000);
        manager_->setDefaultRubiName(kPrintTestMincho);
        // The settings above are put through a whole create, so the checks below show both that
        // they outlive it and that the new ruby font is built from them.
        recreate();
        EXPECT_EQ(manager_->rubiProp().size, 10);
        // The property keeps red and blue the other way round from the colour slots: 0x0000FF
        // passed to setRubi is held as 0xFF0000 here, and is turned back to 0x0000FF on its way
        // into slot 7.
        EXPECT_EQ(manager_->rubiProp().textColour, 0xFF0000u);
        EXPECT_EQ(manager_->rubiProp().outlineColour, 0x0000FFu);
        EXPECT_NE(manager_->rubiProp().flags & FontProperty::kOutlined, 0u);
        EXPECT_EQ(rubi().getTextColor(7), 0x0000FFu);
        EXPECT_EQ(rubi().getOutlineColor(7), 0xFF0000u);
        EXPECT_STREQ(rubi().getFont().getFaceName(), kPrintTestMincho);
        // 128 is the Windows character set number for Shift-JIS, which a face name in code page
        // 932 needs.
        EXPECT_EQ(rubi().getFont().getCharSet(), 128);
        EXPECT_EQ(std::abs(rubi().getFont().getHeight()), 10);
        FCString face;
        // The result tells whether a default name is set at all; passing null to the setter
        // removes the name, so the second query fails.
        EXPECT_TRUE(manager_->getDefaultRubiName(face));
        manager_->setDefaultRubiName(nullptr);
        EXPECT_FALSE(manager_->getDefaultRubiName(face));
        // Ruby colour -2 takes the outline colour.
        manager_->setRubi(10, 3, 0xFFFFFFFE, 0x00FF00);
        recreate();
        // 0xFFFFFFFE is -2 as a signed number. The outline green 0x00FF00 is unchanged by the red
        // and blue exchange, so the same value is expected on the property side.
        EXPECT_EQ(manager_->rubiProp().textColour, 0x00FF00u);
        // setProperty keeps the message face for the ruby and the line
        // pitch without the 2 that creation adds.
        FontProperty font;
        // The default ruby name was removed and the manager recreated above, so the ruby's face is
        // now taken from this property and not from the earlier setting.
        font.face = kPrintTestMincho;
        font.linePitch = 30;
        manager_->setProperty(font);
        EXPECT_STREQ(rubi().getFont().getFaceName(), kPrintTestMincho);
        EXPECT_EQ(rubi().getLinePitch(), 30);
        EXPECT_EQ(message().getLinePitch(), 30);
    });
}

TEST_F(PrintManagerSetup, SetUpOperations) {
    // act and check are both given the manager, the message area and the ruby area, in that order.
    // Rows whose intermediate states matter also put expectations inside act, since check sees
    // only the final state.
    struct Case {
        const char* what;
        std::function<void(PelorinPrintManager&, FCPrintArea&, FCPrintArea&)> act;
        std::function<void(PelorinPrintManager&, FCPrintArea&, FCPrintArea&)> check;
    };
    using M = PelorinPrintManager;
    using A = FCPrintArea;
    // In the set-up calls below, -1 (0xFFFFFFFF for a colour) stands for "not given". What then
    // happens depends on the operation: a size or weight stays as it was, while a ruby colour
    // follows the message's.
    const Case cases[] = {
        {"size (24, -1, -1) changes only the size, and again nothing",
         [](M& m, A& a, A&) {
             // The first call does the real change, from 18 to 24. The weight is then altered
             // directly on the area, behind the manager's back, so that the second, identical call
             // can be seen to do nothing.
             m.size(24, -1, -1);
             a.setFont(-1, 700, -1, -1, -1, nullptr);  // marks a rebuild that should not come
             m.size(24, -1, -1);
         },
         [](M& m, A& a, A&) {
             EXPECT_EQ(m.prop().size, 24);
             EXPECT_EQ(m.prop().weight, 400);
             EXPECT_EQ(m.prop().linePitch, 20);
             EXPECT_EQ(std::abs(a.getFont().getHeight()), 24);
             // The area still has 700 while the property says 400. Had the repeated size call
             // rebuilt the font from the property, the weight would be back at 400.
             EXPECT_EQ(a.getFont().getWeight(), 700);
             EXPECT_EQ(a.getLinePitch(), 20);
         }},
        {"size with a weight and a line pitch",
         [](M& m, A&, A&) { m.size(20, 700, 28); },
         [](M& m, A& a, A&) {
             EXPECT_EQ(a.getFont().getWeight(), 700);
             EXPECT_EQ(a.getLinePitch(), 28);
             EXPECT_EQ(m.prop().linePitch, 28);
         }},
        {"color (blue) goes to prop as given, to slot 0 exchanged, the ruby alike",
         [](M& m, A&, A&) { m.color(0x0000FF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF); },
         [](M& m, A& a, A& r) {
             // Only the message text colour was given. The property stores 0x0000FF unchanged,
             // slot 0 receives it with red and blue exchanged as 0xFF0000, the outline stays
             // white, and the ruby takes the message's text colour.
             EXPECT_EQ(m.prop().textColour, 0x0000FFu);
             EXPECT_EQ(a.getTextColor(0), 0xFF0000u);
             EXPECT_EQ(m.prop().outlineColour, 0xFFFFFFu);
             EXPECT_EQ(m.rubiProp().textColour, 0x0000FFu);
             EXPECT_EQ(r.getTextColor(7), 0xFF0000u);
         }},
        {"color with ruby colours of its own",
         [](M& m, A&, A&) { m.color(0x102030, 0x405060, 0x708090, 0xA0B0C0); },
         [](M& m, A& a, A& r) {
             // The outer bytes change places and the middle one stays: 0x405060 becomes 0x605040.
             // Three different bytes in each colour make a wrong order visible.
             EXPECT_EQ(a.getOutlineColor(0), 0x605040u);
             EXPECT_EQ(m.rubiProp().textColour, 0x708090u);
             EXPECT_EQ(r.getTextColor(7), 0x908070u);
             EXPECT_EQ(r.getOutlineColor(7), 0xC0B0A0u);
         }},
        {"setSectionColor stores slot order as given; slot 8 is ignored",
         [](M& m, A&, A&) {
             // Unlike color, this call does no exchange: 0x112233 must come back from the area as
             // 0x112233. Callers therefore have to pass section colours in slot order already.
             m.setSectionColor(3, 0x112233, 0xFFFFFFFF);
             m.setSectionColor(8, 0x445566, 0x445566);
         },
         [](M&, A& a, A&) {
             EXPECT_EQ(a.getTextColor(3), 0x112233u);
             EXPECT_EQ(a.getOutlineColor(3), 0xFFFFFFu);
         }},
        {"enableKinsoku (null, true) empties the line-end set",
         [](M& m, A& a, A&) {
             // Creation leaves the line-end set empty, so it is filled first; otherwise the check
             // would pass even if enableKinsoku did nothing.
             a.setNoLineEnd(FCString("x"));
             m.enableKinsoku(nullptr, true);
         },
         [](M&, A& a, A&) {
             EXPECT_TRUE(a.getNoLineEnd().isEmpty());
             EXPECT_STREQ(a.getNoLineStart().getText(), g_pDefaultKinsoku);
         }},
        {"enableKinsoku (null, false) restores the default line-head set",
         [](M& m, A& a, A&) {
             // The second argument picks the set: false is the line-head set, true the line-end
             // set. The steps go through "y", then empty, so that the default found at the end
             // must have been put back by the last call and isn't left over from creation.
             m.enableKinsoku("y", false);
             EXPECT_STREQ(a.getNoLineStart().getText(), "y");
             m.enableKinsoku("z", true);
             EXPECT_STREQ(a.getNoLineEnd().getText(), "z");
             m.disableKinsoku(false);
             EXPECT_TRUE(a.getNoLineStart().isEmpty());
             m.enableKinsoku(nullptr, false);
         },
         [](M&, A& a, A&) { EXPECT_STREQ(a.getNoLineStart().getText(), g_pDefaultKinsoku); }},
        {"setInitRubiSpace (6, true) in direction 2 is (6, 0)",
         [](M& m, A&, A&) {
             // The direction is set before the space because it decides the axis: the same 6
             // becomes (6, 0) here and (0, 6) in direction 1, as the next row shows.
             m.setDir(true, 1, 2);
             m.setInitRubiSpace(6, true);
         },
         [](M&, A& a, A&) {
             EXPECT_EQ(pointOf(a.getStartOffset()), pointOf(FCPoint(6, 0)));
             EXPECT_TRUE(a.isAtStart());
         }},
        {"setInitRubiSpace in direction 1 is (0, space)",
         [](M& m, A&, A&) { m.setInitRubiSpace(6, false); },
         [](M&, A& a, A&) { EXPECT_EQ(pointOf(a.getStartOffset()), pointOf(FCPoint(0, 6))); }},
        {"setExpandPrint and isRubi share one bit",
         [](M& m, A&, A&) {
             // Each name is written through one pair of calls and read through the other, in both
             // states, so splitting the bit in two would fail here.
             m.setExpandPrint(true);
             EXPECT_TRUE(m.isRubi());
             m.disableRubi();
             EXPECT_FALSE(m.isExpandPrint());
             m.enableRubi();
         },
         [](M& m, A&, A&) { EXPECT_TRUE(m.isRubi()); }},
        {"setFlag and clearFlag reach the area's layout flags",
         [](M& m, A&, A&) {
             // 0x200 and 0x2000 together make 0x2200; clearing 0x200 must leave 0x2000 alone. The
             // comparison is with the whole word, so it also needs the clean flags of a fresh
             // manager.
             m.setFlag(0x200, true);
             m.setFlag(0x2000, true);
             m.clearFlag(0x200);
         },
         [](M& m, A& a, A&) {
             EXPECT_EQ(a.getLayoutFlags(), 0x2000u);
             EXPECT_EQ(m.prop().flags, 0x2000u);
         }},
        {"setDecoSpace keeps to indexes 0 to 3",
         [](M& m, A&, A&) {
             m.setDecoSpace(2, 5);
             m.setDecoSpace(4, 9);
         },
         [](M&, A& a, A&) {
             // Offset 3 still being 0 shows that index 4 is dropped and not pulled back to the
             // last valid index.
             EXPECT_EQ(a.getDecorationOffset(2), 5);
             EXPECT_EQ(a.getDecorationOffset(3), 0);
         }},
        {"style changes the face and the character set",
         [](M& m, A&, A&) { m.style(0x400, -1, 1, kPrintTestMincho); },
         [](M& m, A& a, A&) {
             EXPECT_STREQ(a.getFont().getFaceName(), kPrintTestMincho);
             EXPECT_EQ(a.getFont().getCharSet(), 1);
             // The second argument, -1, left the pitch at its value of 2, while the character set
             // and the face were changed.
             EXPECT_EQ(m.prop().pitchAndFamily, 2);
             EXPECT_EQ(a.getLayoutFlags(), 0u);  // the flags wait for setProperty
         }},
    };
    onScenario([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Rows depend on this fresh start: the direction 1 row comes after one that chose
            // direction 2, and the style row expects layout flags of 0 after a row that set
            // 0x2000. The areas are looked up only after the create.
            recreate();
            c.act(*manager_, message(), rubi());
            c.check(*manager_, message(), rubi());
        }
    });
}

TEST_F(PrintManagerSetup, DirectionsReadBack) {
    struct Case {
        int code;
        int readBack;
        pf::DWORD bits;
    };
    // The direction is held as a two-bit number shifted left by 2: codes 1, 2, 4 and 8 are numbers
    // 0 to 3, so 8 gives 3 << 2 = 0xC. A code that is no single direction, such as 3, falls back
    // to direction 1.
    const Case cases[] = {{1, 1, 0x0}, {2, 2, 0x4}, {4, 4, 0x8}, {8, 8, 0xC}, {3, 1, 0x0}};
    onScenario([&] {
        // The loop dereferences the name area along with the other two, so it is created first.
        manager_->createName(FontProperty());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.code);
            manager_->setDir(true, c.code, c.code);
            EXPECT_TRUE((manager_->flags() & PelorinPrintManager::kNewPrinting) != 0);
            for (FCPrintArea* area : {manager_->getPrintAreaPtr(), manager_->getRubiAreaPtr(),
                                      manager_->getNameAreaPtr()}) {
                EXPECT_EQ(area->direction(), c.readBack);
                EXPECT_EQ(area->getBindFlags() & FCPrintArea::kDirectionBits, c.bits);
                // A change of direction also sends the print position back to the start, since a
                // position reached in one direction has no meaning in another.
                EXPECT_TRUE(area->isAtStart());
            }
        }
        // Untimed: every area left to right, the bit cleared.
        manager_->setDir(false, 2, 8);
        EXPECT_EQ(manager_->flags() & PelorinPrintManager::kNewPrinting, 0u);
        EXPECT_EQ(manager_->getNameAreaPtr()->direction(), 1);
        EXPECT_EQ(manager_->getPrintAreaPtr()->direction(), 1);
    });
}

TEST_F(PrintManagerSetup, DefaultKinsokuIsTheTextInCodePage932) {
    const std::string expected = host::test::commandOutput(
        "python3 -c '\n"
        "import sys\n"
        "text = \"\\u3002\\u3001\\u300d\\u300f\\u3011\\u30fb\\uff09]\\uff5d\\uff0d\\u2015\\u30fc\\u2025\\u2026"
        "\\uff01\\uff1f\\uff5e\\u3000\\u3087\\u3063\\u3083\\u3085\\u3047\\u30a7\\u30e3\\u30e5\\u30e7\\u30c3^;:)"
        "\\u266a-_\\u3041\\u3043\\u3045\\u3047\\u3049\\u308e\\u30a1\\u30a3\\u30a5\\u30a9\\u30f5\"\n"
        "codes = \"F040 F041 F042 F043 F044 F045 F048 F049 F050 F051 F052 F056 F057 F05C F05D F05E F05F F060 "
        "F061 F062 F063 F064 F065 F067 F06D F04B F055 F059 F04A F054 F06E F06F F072 F04F F070 F04E F046 F04D "
        "F066 F05B F074 F084 F085 F086 F087 F088 F097 F09C F09D F09E F09F F0A0 F0A1 F0A2 F0A3 F0A4 F0A5 F0A6 "
        "F0A7 F0A8\".split()\n"
        "sys.stdout.buffer.write(text.encode(\"cp932\") + b\"\".join(bytes.fromhex(c) for c in codes))\n'");
    // The text gives 39 two-byte and 7 one-byte characters, 85 bytes, and the 60 codes another
    // 120, together 205. Checking the size first separates a failed or missing python3 from a real
    // difference in the set.
    ASSERT_EQ(expected.size(), 205u);
    // The comparison is exact, so order and repeats count too: U+3047 occurs twice in the text and
    // has to stay that way.
    EXPECT_EQ(std::string(g_pDefaultKinsoku), expected);
}

TEST_F(PrintManagerSetup, ChooseFontAppliesTheAnsweredFace) {
    int asked = 0;
    // The handler captures the local counter by reference, so the previous one is kept and put
    // back before the test ends. Equal minimum and maximum sizes pin the dialog to the current 18,
    // leaving only the face to choose.
    const auto previous = platform::setFontChooserHandler([&](platform::CHOOSEFONTA& request) {
        ++asked;
        EXPECT_EQ(request.nSizeMin, 18);
        EXPECT_EQ(request.nSizeMax, 18);
        EXPECT_NE(request.Flags & platform::CF_NOVERTFONTS, 0u);
        std::strcpy(request.lpLogFont->lfFaceName, kPrintTestMincho);
        request.lpLogFont->lfCharSet = 128;
        request.lpLogFont->lfPitchAndFamily = 1;
        // The request is filled in before the answer is given, so on cancel it still holds the
        // Mincho face; the manager must go by the result and not by what the request contains.
        return asked == 1;  // the second time the user cancels
    });
    onScenario([&] {
        manager_->chooseFont(nullptr);
        EXPECT_STREQ(manager_->prop().face.getText(), kPrintTestMincho);
        EXPECT_EQ(manager_->prop().pitchAndFamily, 1);
        EXPECT_STREQ(message().getFont().getFaceName(), kPrintTestMincho);
        // Moving to another face and pitch first makes the cancelled call testable: had its answer
        // been applied, the face would be Mincho and the pitch 1 again.
        manager_->style(0, 2, -1, "IPAGothic");
        manager_->chooseFont(nullptr);
        EXPECT_STREQ(manager_->prop().face.getText(), "IPAGothic");
        EXPECT_EQ(manager_->prop().pitchAndFamily, 2);
    });
    EXPECT_EQ(asked, 2);
    platform::setFontChooserHandler(previous);
}

TEST_F(PrintManagerSetup, LayerBindsBothAreasToTheLayerPicture) {
    constexpr int kPrintTestLayer = 140;
    onScenario([&] {
        scobjLayerViewport& view = *system_->view();
        view.createLayer(kPrintTestLayer, 300, 80, 0, 0, 300, 80, 50, 400, 300, 80, 0, 0, 0, 16, -1, 0);
        manager_->setNewPrinting(true);
        // Asking for new printing isn't enough while no layer is bound; the same query is true
        // further down, after layer has been called.
        EXPECT_FALSE(manager_->isNewPrinting());
        manager_->layer(kPrintTestLayer, 3, 4, 10, 5, 200, 60);
        UxLayerSurface* surface = view.getLayerSurface(kPrintTestLayer);
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->surface8()->getDrawMode(), 17u);
        EXPECT_TRUE(message().isTarget(surface));
        EXPECT_TRUE(rubi().isTarget(surface));
        // layer takes a position and a size, while the area holds edges: 10 + 200 = 210 and 5 + 60
        // = 65. The 3 and 4 before them become the start offset and don't move the rectangle.
        EXPECT_EQ(message().getArea(), FCRect(10, 5, 210, 65));
        EXPECT_EQ(rubi().getArea(), FCRect(10, 5, 210, 65));
        EXPECT_EQ(pointOf(message().getStartOffset()), pointOf(FCPoint(3, 4)));
        EXPECT_TRUE(message().isAtStart());
        EXPECT_EQ(manager_->messageLayer(), kPrintTestLayer);
        EXPECT_TRUE(manager_->isNewPrinting());
        // The layer made anew holds a new picture, which the areas take.
        view.createLayer(kPrintTestLayer, 300, 80, 0, 0, 300, 80, 50, 400, 300, 80, 0, 0, 0, 16, -1, 0);
        manager_->layer(kPrintTestLayer, 0, 0, 0, 0, 0, 0);
        // The surface is looked up again because the earlier pointer belongs to the layer before
        // it was made anew and must not be used now.
        EXPECT_TRUE(message().isTarget(view.getLayerSurface(kPrintTestLayer)));
        // The second layer call passed a width and height of 0, which keeps the rectangle from the
        // first call.
        EXPECT_EQ(message().getArea(), FCRect(10, 5, 210, 65));
        // The name area only while names are valid.
        manager_->createName(FontProperty());
        manager_->layerName(kPrintTestLayer, 0, 0, 50, 20);
        // createName alone doesn't make names valid, so this layerName call is ignored and the
        // layer number stays -1; after validName the same kind of call takes effect.
        EXPECT_EQ(manager_->nameLayer(), -1);
        manager_->validName();
        manager_->layerName(kPrintTestLayer, 5, 6, 50, 20);
        EXPECT_EQ(manager_->nameLayer(), kPrintTestLayer);
        EXPECT_EQ(manager_->getNameAreaPtr()->getArea(), FCRect(5, 6, 55, 26));
        EXPECT_EQ(pointOf(manager_->getNameAreaPtr()->getPosition()), pointOf(FCPoint(5, 6)));
    });
}

TEST_F(PrintManagerSetup, HistoryLineBreaksAndThePendingEntry) {
    onScenario([&] {
        // A call with ids of -1, null texts and 0x1000 makes no entry of its own but adds a line
        // break to the last one. The second such call adds nothing, because the text already ends
        // in a break.
        manager_->setHistory(1, 4, "name", "first", 0);
        manager_->setHistory(-1, -1, nullptr, nullptr, 0x1000);
        manager_->setHistory(-1, -1, nullptr, nullptr, 0x1000);
        EXPECT_EQ(manager_->numberOfItem(), 1);
        EXPECT_STREQ(manager_->historyData().getAt(0)->message().getText(), "first\n");
        // A pending entry reaches the ring when the next one comes or when
        // it is flushed; one of cid -1 never.
        manager_->setHistoryRequest(2, 4, nullptr, "second", 1);
        EXPECT_TRUE(manager_->isExistDelayHistoryData());
        EXPECT_EQ(manager_->numberOfItem(), 1);
        // Only one entry can be pending: this request pushes "second" into the ring, making two
        // items, and "third" waits in its place until the flush.
        manager_->setHistoryRequest(3, 5, "b", "third", 0);
        EXPECT_EQ(manager_->numberOfItem(), 2);
        manager_->flushDelayHistoryData();
        EXPECT_FALSE(manager_->isExistDelayHistoryData());
        EXPECT_EQ(manager_->numberOfItem(), 3);
        // Entries are indexed from 0, oldest first, so index 2 is the entry just flushed, and its
        // vid is the first argument of its request.
        EXPECT_EQ(manager_->historyData().getAt(2)->vid(), 3);
        // The second argument is the cid. With -1 the flush discards the entry, and the one after
        // it is cleared before its flush, so the count remains 3.
        manager_->setHistoryRequest(4, -1, nullptr, "none", 0);
        manager_->flushDelayHistoryData();
        manager_->setHistoryRequest(5, 6, nullptr, "dropped", 0);
        manager_->clearDelayHistoryData();
        manager_->flushDelayHistoryData();
        EXPECT_EQ(manager_->numberOfItem(), 3);
        // numberOfItem leaves the cursor where it was.
        manager_->historyData().setCursor(1);
        EXPECT_EQ(manager_->numberOfItem(), 3);
        EXPECT_EQ(manager_->historyData().cursor(), 1);
        // ret with history: "\n" into the area and one line break.
        manager_->ret(true);
        // The break goes to the newest entry, "third", which has had none so far.
        EXPECT_STREQ(manager_->historyData().getAt(2)->message().getText(), "third\n");
        // While saves are refused an entry carries no snapshot, and again
        // once they are allowed.
        EXPECT_FALSE(manager_->historyData().getAt(2)->isDisableSave());
        system_->setInvalidSave(true);
        manager_->setHistory(6, 7, nullptr, "unsaved", 0);
        // Whether an entry can be saved is settled when it is added: allowing saves again affects
        // the next entry, at index 4. These indexes assume that the ring has room for five
        // entries, so kHistoryEntries must not go below that.
        EXPECT_TRUE(manager_->historyData().getAt(3)->isDisableSave());
        system_->setInvalidSave(false);
        manager_->setHistory(7, 7, nullptr, "saved", 0);
        EXPECT_FALSE(manager_->historyData().getAt(4)->isDisableSave());
    });
}

}  // namespace
