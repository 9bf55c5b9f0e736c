// Message window parameters: a fresh set and init, the frame forms (the
// picture measured, one that cannot be read), overrides, colour sections
// sent to the print manager, sockets, the window's layers in paint and
// picture style and with a socket (palettes as python3 derives them from
// the fonts, rectangles, levels) and their showing through the scheduler.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "effects/UxAsyncSubsystem.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "message/PelorinMessageParam.h"
#include "message/PelorinPrintParam.h"
#include "message/tests/PrintManagerFixture.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCPrintArea.h"

namespace {

using message::test::PrintManagerFixture;
using message::test::pointOf;

constexpr int kParamWindowLayer = 138;
constexpr int kParamMessageLayer = 139;
constexpr int kParamNameLayer = 141;

TEST(PelorinMessageParam, FreshSetAndInit) {
    // The number given is the set's id, and having one makes the set valid; the set built without
    // a number is not.
    PelorinMessageParam set(3);
    EXPECT_TRUE(set.isValid());
    EXPECT_FALSE(PelorinMessageParam().isValid());
    EXPECT_EQ(set.fade(), 16);
    EXPECT_TRUE(set.isPaintStyle());
    EXPECT_FALSE(set.isValidNameArea());
    // The odd starting values show that a refused getShadowParam leaves both outputs as they were.
    pf::POINT offset{-1, -1};
    pf::ULONG colour = 7;
    EXPECT_FALSE(set.getShadowParam(0, colour, offset));
    EXPECT_EQ(offset.x, -1);
    EXPECT_EQ(colour, 7u);
    for (int i = 0; i < 8; ++i) {
        // Starting from 1 shows that getColorSection does write its outputs, even for a section
        // that was not set.
        pf::ULONG text = 1;
        pf::ULONG edge = 1;
        set.getColorSection(i, text, edge);
        EXPECT_EQ(text, 0u);
        EXPECT_EQ(edge, 0u);
    }
    EXPECT_EQ(set.getKinsoku(false), nullptr);
    set.setKinsoku("abc", false);
    EXPECT_STREQ(set.getKinsoku(false), "abc");
    // The spaces have slots 0 to 3. Writing slot 4 is ignored and reading it gives 0, while the
    // form with four values fills the slots in order, so slot 3 holds 4.
    set.setDecoSpace(4, 10);
    EXPECT_EQ(set.getDecoSpace(4), 0);
    set.setDecoSpace(1, 2, 3, 4);
    EXPECT_EQ(set.getDecoSpace(3), 4);
    set.setCharShadow(1, 0x123456, 5, 6);
    // Only slots 0 and 1 take a shadow. This call changes nothing, and slot 2 reads as 0xFFFFFFFF,
    // the value that also stands for no shadow after init.
    set.setCharShadow(2, 0x123456, 5, 6);
    EXPECT_TRUE(set.getShadowParam(1, colour, offset));
    EXPECT_EQ(colour, 0x123456u);
    EXPECT_EQ(offset.x, 5);
    EXPECT_EQ(set.getShadowColor(2), 0xFFFFFFFFu);
    // The override is held within 0 to 16: 20 becomes 16 and -3 becomes 0. The -1 read after init
    // therefore means that none is set.
    set.setFadeOverride(20);
    EXPECT_EQ(set.fadeOverride(), 16);
    set.setFadeOverride(-3);
    EXPECT_EQ(set.fadeOverride(), 0);
    // From here on the set is filled with values that differ from the fresh ones, so that the
    // checks after init can tell a reset member from a kept one.
    set.setMode(3);
    set.setAnimation("open", nullptr);
    set.setColorSection(2, 0x111111, 0x222222);
    set.setMessageOverlay("over.png", 4, 5);
    set.setRubi(8, 2, 0x1, 0x2);
    // init resets what it owns and leaves the rest.
    set.init(5);
    EXPECT_EQ(set.id(), 5);
    EXPECT_EQ(set.getMode(), 0);
    EXPECT_FALSE(set.isValidOpenAnimation());
    EXPECT_TRUE(set.openName().isEmpty());
    EXPECT_EQ(set.getKinsoku(false), nullptr);
    EXPECT_EQ(set.getShadowColor(1), 0xFFFFFFFFu);
    EXPECT_EQ(set.rubiSize(), 0);
    EXPECT_EQ(set.rubiColor(), 0xFFFFFFFFu);
    EXPECT_EQ(set.getDecoSpace(3), 0);
    EXPECT_EQ(set.fadeOverride(), -1);
    pf::ULONG text = 0;
    pf::ULONG edge = 0;
    // The colour sections and the message overlay outlive init, unlike the shadows, the ruby and
    // the spaces. Code that reuses a set must replace them itself.
    set.getColorSection(2, text, edge);
    EXPECT_EQ(text, 0x111111u);
    EXPECT_TRUE(set.isValidOverlayMessage());
}

TEST(PelorinMessageParam, OverridesTakeSlotOrderColours) {
    PelorinMessageParam set(0);
    // The arguments are name text, name edge, message text and message edge. Red and blue change
    // places on the way into the font, so 0x112233 is stored as 0x332211. An edge of 0xFFFFFFFF is
    // passed on as it is and leaves the font without its outline flag.
    set.setOverride(0x0000FF, 0x00FF00, 0x112233, 0xFFFFFFFF);
    // No name area: the name font keeps its colours.
    EXPECT_EQ(set.nameFontProp().textColour, 0x000000u);
    EXPECT_EQ(set.fontProp().textColour, 0x332211u);
    EXPECT_EQ(set.fontProp().outlineColour, 0xFFFFFFFFu);
    EXPECT_EQ(set.fontProp().flags & FontProperty::kOutlined, 0u);
    set.useNameArea();
    // The colours 1 and 2 are set so that their return to 0xFFFFFFFF shows: an override of the
    // text colours also drops the ruby's own.
    set.setRubi(10, 2, 0x1, 0x2);
    set.setExpandPrint(true);
    set.setOverride(0x0000FF, 0x00FF00, 0x112233, 0x445566);
    EXPECT_EQ(set.nameFontProp().textColour, 0xFF0000u);
    EXPECT_NE(set.fontProp().flags & FontProperty::kOutlined, 0u);
    EXPECT_EQ(set.fontProp().outlineColour, 0x665544u);
    EXPECT_EQ(set.rubiColor(), 0xFFFFFFFFu);
    EXPECT_EQ(set.rubiEdgeColor(), 0xFFFFFFFFu);
}

TEST(PelorinPrintParam, NoPlacementWordGivesTheDefaults) {
    struct Case {
        int word;
        int count;
        int wordAfter;
        int layerXAfter;
    };
    // With a count of 0 or less, 0x40002222 is cut to 0x40000000 and the layer x of 7 falls back
    // to -1; a count of 2 leaves both. The word 0x12 passes unchanged even with a count of 0. The
    // count itself is stored as given, also when negative.
    const Case cases[] = {
        {0x40002222, 0, 0x40000000, -1},
        {0x40002222, -4, 0x40000000, -1},
        {0x40002222, 2, 0x40002222, 7},
        {0x12, 0, 0x12, 7},
    };
    for (const Case& c : cases) {
        PelorinPrintParam param;
        param.set(c.word, 7, 8, 9, 10, c.count);
        EXPECT_EQ(param.word, c.wordAfter) << std::hex << c.word;
        EXPECT_EQ(param.layerX, c.layerXAfter);
        EXPECT_EQ(param.count, c.count);
    }
}

class MessageWindowLayers : public PrintManagerFixture {
protected:
    MessageWindowLayers() {
        // The scheduler has to run before a test hands it to showLayer.
        onScenario([&] { system_->asyncSubsystem().start(20); });
        // A 64 × 48 frame picture, a 40 × 30 socket picture, a file that is
        // no picture.
        EXPECT_TRUE(host::test::run("cd '" + drive_.host() +
                                    "' && convert -size 64x48 gradient:'#336699-#ffffff' -colors 200 -type palette BMP3:frame.bmp"
                                    " && convert -size 40x30 gradient:'#996633-#000000' -colors 200 -type palette"
                                    " BMP3:socket.bmp"
                                    " && printf 'nothing' > broken.bmp"));
    }
    // The palette entry as (red, green, blue).
    static std::string entryOf(UxLayerSurface& surface, int index) {
        // A COLORREF holds red in its low byte, so 0x123456 reads as 0x56, 0x34, 0x12, that is "86
        // 52 18".
        const pf::COLORREF c = surface.surface8()->getPaletteColor(index);
        return std::to_string(c & 0xFF) + " " + std::to_string((c >> 8) & 0xFF) + " " +
               std::to_string((c >> 16) & 0xFF);
    }
    // The colour of the layer picture's top-left pixel, and of the file's
    // as ImageMagick reads it, each as "red green blue".
    static std::string topLeftOf(UxLayerSurface& surface) {
        // The pixel is an index and is looked up in the layer's palette. Comparing colours and not
        // indices keeps the test independent of the palette's order.
        return entryOf(surface, surface.surface8()->getPixel(0, 0));
    }
    std::string topLeftOf(const char* file) const {
        // ImageMagick gives channels from 0 to 1; scaling by 255 and rounding brings them to the
        // same text form as entryOf.
        return host::test::commandOutput("cd '" + drive_.host() + "' && convert " + file +
                                         " -format '%[fx:round(255*p{0,0}.r)] %[fx:round(255*p{0,0}.g)] "
                                         "%[fx:round(255*p{0,0}.b)]' info:");
    }
    FCRect layerRect(int layer) {
        FCRect rect;
        system_->view()->getLayerRect(rect, layer);
        return rect;
    }
    int layerLevel(int layer) { return system_->view()->getLayer(layer)->getLevel(); }
};

TEST_F(MessageWindowLayers, FrameForms) {
    onScenario([&] {
        PelorinMessageParam set(0);
        // The numbers are colour, fade, then x, y, width and height of the window, the message and
        // the name. Rectangles come back as edges, so x 10 with width 300 ends at 310. The name's
        // width and height of 0 mean that there is no name area.
        set.setFrame(0x123456, 0x1FF, 10, 20, 300, 100, 5, 6, 200, 50, 7, 8, 0, 0);
        EXPECT_TRUE(set.isPaintStyle());
        EXPECT_EQ(set.fade(), 0xFF);
        EXPECT_FALSE(set.isValidNameArea());
        EXPECT_EQ(set.getWindowRect(), FCRect(10, 20, 310, 120));
        EXPECT_EQ(set.getMessageRect(), FCRect(5, 6, 205, 56));
        // The picture form takes no window size and no fade: the size is measured, 30 + 64 = 94
        // and 40 + 48 = 88, and the fade is 16.
        set.setFrame("U:\\frame.bmp", 30, 40, 5, 6, 50, 20, 1, 2, 30, 10);
        EXPECT_FALSE(set.isPaintStyle());
        EXPECT_EQ(set.fade(), 16);
        EXPECT_TRUE(set.isValidNameArea());
        EXPECT_EQ(set.getWindowRect(), FCRect(30, 40, 94, 88));
        EXPECT_EQ(set.getNameRect(), FCRect(1, 2, 31, 12));
        EXPECT_STREQ(set.bgName().getText(), "U:\\frame.bmp");
        // An unreadable picture still counts as picture style, but its size is 0, so the window is
        // an empty rectangle at its place.
        set.setFrame("U:\\broken.bmp", 30, 40, 5, 6, 50, 20, 0, 0, 0, 0);
        EXPECT_FALSE(set.isPaintStyle());
        EXPECT_EQ(set.getWindowRect(), FCRect(30, 40, 30, 40));
        // Without a picture name the set returns to paint style with fade 0, and the window takes
        // the message's size: 30 + 50 = 80 and 40 + 20 = 60. The name of the former picture is
        // dropped as well.
        set.setFrame(nullptr, 30, 40, 5, 6, 50, 20, 0, 0, 0, 0);
        EXPECT_TRUE(set.isPaintStyle());
        EXPECT_EQ(set.fade(), 0);
        EXPECT_EQ(set.getWindowRect(), FCRect(30, 40, 80, 60));
        EXPECT_TRUE(set.bgName().isEmpty());
    });
}

TEST_F(MessageWindowLayers, ColourSectionsAndSockets) {
    onScenario([&] {
        PelorinMessageParam set(0);
        // Each section gets a colour of its own, and section 0 is not black either, so a section
        // that was sent by mistake would show against the area's 0.
        for (int i = 0; i < 8; ++i) set.setColorSection(i, 0x010101u * (i + 1), 0x020202u * (i + 1));
        FCPrintArea& area = *manager_->getPrintAreaPtr();
        // A range from 0 to 8 is refused as a whole: not even section 1, which a valid call sends,
        // reaches the area.
        set.prepareColorSection(manager_, 0, 8);
        EXPECT_EQ(area.getTextColor(1), 0x000000u);
        // This call reaches sections 1 to 6 and leaves 0 and 7 at their old colours. Section 3,
        // for one, arrives as 0x040404 with the edge 0x080808.
        set.prepareColorSection(manager_, 1, 6);
        EXPECT_EQ(area.getTextColor(0), 0x000000u);
        for (int i = 1; i <= 6; ++i) {
            EXPECT_EQ(area.getTextColor(i), 0x010101u * (i + 1)) << i;
            EXPECT_EQ(area.getOutlineColor(i), 0x020202u * (i + 1)) << i;
        }
        EXPECT_EQ(area.getTextColor(7), 0x000000u);
        // Number 0 cannot be a socket, so the call leaves nothing to find.
        set.createSocket(0, "U:\\socket.bmp");
        EXPECT_EQ(set.findSocket(0), nullptr);
        set.createSocket(2, "U:\\socket.bmp", FCRect(1, 2, 3, 4), FCRect());
        PrintSocket* socket = set.findSocket(2);
        ASSERT_NE(socket, nullptr);
        EXPECT_EQ(socket->picture.getWidth(), 40);
        // A number already in use keeps its socket object and gets a new picture and new
        // rectangles, so the pointer fetched above stays valid.
        set.createSocket(2, "U:\\frame.bmp", FCRect(5, 6, 7, 8), FCRect());
        EXPECT_EQ(set.findSocket(2), socket);
        EXPECT_EQ(socket->picture.getWidth(), 64);
        EXPECT_EQ(socket->messageRect, FCRect(5, 6, 7, 8));
        // A picture that cannot be read empties the socket's picture; the 64 wide one from before
        // does not linger.
        set.createSocket(2, "U:\\missing.bmp");
        EXPECT_EQ(socket->picture.getWidth(), 0);
    });
}

TEST_F(MessageWindowLayers, PaintStyleLayers) {
    onScenario([&] {
        PelorinMessageParam set(0);
        // The message and name places are relative to the window. The name's y of -30 puts it
        // above the window, at 400 - 30 = 370.
        set.setFrame(0x123456, 8, 100, 400, 600, 150, 20, 10, 500, 120, 30, -30, 120, 24);
        set.fontProp().textColour = 0x10E0A0;
        set.fontProp().outlineColour = 0x203040;
        set.nameFontProp().textColour = 0xFF8000;
        set.setRubi(10, 2, 0xFFFFFFFF, 0xFFFFFFFF);
        set.setExpandPrint(true);
        ASSERT_TRUE(set.createLayer(system_->view(), *manager_, -1, kParamWindowLayer, kParamMessageLayer,
                                    kParamNameLayer, false, true, 256));
        scobjLayerViewport& view = *system_->view();
        UxLayerSurface& window = *view.getLayerSurface(kParamWindowLayer);
        UxLayerSurface& message = *view.getLayerSurface(kParamMessageLayer);
        UxLayerSurface& name = *view.getLayerSurface(kParamNameLayer);
        EXPECT_EQ(entryOf(window, 0), "86 52 18");  // red from the low byte
        // The text layers' palettes as python3 reads the fonts' colours
        // (0xRRGGBB).
        const std::string expected = host::test::commandOutput(
            "python3 -c '\n"
            "def rgb(c): return \"%d %d %d\" % (c >> 16 & 255, c >> 8 & 255, c & 255)\n"
            "for c in (0x00FFFF, 0x10E0A0, 0x203040, 0xFFFFFF, 0x000000, 0xFF8000, 0xFFFFFF): print(rgb(c))\n'");
        // The lines must follow the order of the python tuple: message entries 0 to 4, then name
        // entries 1 and 2. Font colours hold red in the high byte, unlike the frame colour checked
        // above.
        std::string actual;
        for (int i = 0; i < 5; ++i) actual += entryOf(message, i) + "\n";
        actual += entryOf(name, 1) + "\n" + entryOf(name, 2) + "\n";
        EXPECT_EQ(actual, expected);
        EXPECT_EQ(layerRect(kParamWindowLayer), FCRect(100, 400, 700, 550));
        EXPECT_EQ(layerRect(kParamMessageLayer), FCRect(120, 410, 620, 530));
        EXPECT_EQ(layerRect(kParamNameLayer), FCRect(130, 370, 250, 394));
        EXPECT_EQ(layerLevel(kParamWindowLayer), 8);  // 256 × 8 / 255
        // The frame's fade of 8 applies to the window layer only; the text stays at the full level
        // of 16.
        EXPECT_EQ(layerLevel(kParamMessageLayer), 16);
        EXPECT_TRUE(view.getLayer(kParamWindowLayer)->isVisible());
        EXPECT_TRUE(view.getLayer(kParamMessageLayer)->isVisible());
        FCPrintArea& area = *manager_->getPrintAreaPtr();
        EXPECT_TRUE(area.isTarget(&message));
        // The print area counts from the message layer's own corner, not from the screen.
        EXPECT_EQ(area.getArea(), FCRect(0, 0, 500, 120));
        EXPECT_EQ(pointOf(area.getStartOffset()), pointOf(FCPoint(0, 12)));  // ruby size + space
        EXPECT_EQ(manager_->nameLayer(), -1);  // names not valid: no name area bound
    });
}

TEST_F(MessageWindowLayers, PictureStyleAndSocketLayers) {
    onScenario([&] {
        manager_->createName(FontProperty());
        // With the names valid before createLayer, the name layer is bound to the manager's name
        // area, which the paint style test shows not to happen without this.
        manager_->validName();
        PelorinMessageParam set(0);
        set.setFrame("U:\\frame.bmp", 30, 40, 4, 5, 50, 20, 6, 7, 30, 10);
        set.setMessageOverlay("U:\\socket.bmp", 3, 4);
        scobjLayerViewport& view = *system_->view();
        set.createLayer(&view, *manager_, -1, kParamWindowLayer, kParamMessageLayer, kParamNameLayer, false, false,
                        128);
        EXPECT_EQ(layerRect(kParamWindowLayer), FCRect(30, 40, 94, 88));
        EXPECT_EQ(layerLevel(kParamWindowLayer), 8);  // 128 × 16 / 255
        EXPECT_EQ(topLeftOf(*view.getLayerSurface(kParamWindowLayer)), topLeftOf("frame.bmp"));
        EXPECT_EQ(layerRect(kParamNameLayer), FCRect(36, 47, 66, 57));
        EXPECT_EQ(manager_->nameLayer(), kParamNameLayer);
        EXPECT_TRUE(manager_->getNameAreaPtr()->isTarget(view.getLayerSurface(kParamNameLayer)));
        // The message overlay hangs on the window layer, as its overlay 0, and not on the message
        // layer.
        FCOverlaySurface* overlay = view.getLayer(kParamWindowLayer)->getOverlays().findOverlay(0);
        ASSERT_NE(overlay, nullptr);
        // A socket with an empty message rectangle: its picture at the
        // window layer's place (kept), the set's message rectangle.
        view.moveLayer(kParamWindowLayer, 200, 300, nullptr);
        set.createSocket(4, "U:\\socket.bmp", FCRect(), FCRect(1, 1, 11, 11));
        // Records the socket and the three layers that createLayerForPrint then works on, so it
        // has to come first.
        set.setNewSocketWork(4, kParamWindowLayer, kParamMessageLayer, kParamNameLayer);
        set.createLayerForPrint(&view, *manager_, false);
        EXPECT_EQ(layerRect(kParamWindowLayer), FCRect(200, 300, 240, 330));
        EXPECT_EQ(topLeftOf(*view.getLayerSurface(kParamWindowLayer)), topLeftOf("socket.bmp"));
        // The socket's empty message rectangle falls back to the set's (4, 5) with 50 × 20,
        // counted from the moved window: 200 + 4 and 300 + 5. The name rectangle is the socket's
        // own, hence 201 and 301.
        EXPECT_EQ(layerRect(kParamMessageLayer), FCRect(204, 305, 254, 325));
        EXPECT_EQ(layerRect(kParamNameLayer), FCRect(201, 301, 211, 311));
        // The rebuilt window has the full level, not the 8 it was first created with.
        EXPECT_EQ(layerLevel(kParamWindowLayer), 16);
    });
}

TEST_F(MessageWindowLayers, ShowLayerFromZero) {
    struct Case {
        bool useWindow;
        bool fromZero;
        bool keepText;
        int windowLevel;
        int messageLevel;
    };
    // Starting from zero puts the window at 0 only if it is used, and the message at 0 unless its
    // text is kept. Without that start both stay at 16.
    const Case cases[] = {
        {true, true, false, 0, 0},
        {true, true, true, 0, 16},
        {false, true, false, 16, 0},
        {true, false, false, 16, 16},
    };
    onScenario([&] {
        scobjLayerViewport& view = *system_->view();
        PelorinMessageParam set(0);
        set.setFrame(0x0, 16, 0, 0, 100, 50, 0, 0, 100, 50, 0, 0, 0, 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.useWindow) + std::to_string(c.fromZero) + std::to_string(c.keepText));
            // Creating the layers anew brings both levels back to 256 × 16 / 255 = 16, so no case
            // inherits the zeros of the one before.
            set.createLayer(&view, *manager_, -1, kParamWindowLayer, kParamMessageLayer, -1, false, false, 256);
            // Both layers are hidden first, so that being visible afterwards can only be the work
            // of showLayer. An unused window must stay hidden.
            view.hideLayer(kParamWindowLayer, 255);
            view.hideLayer(kParamMessageLayer, 255);
            set.showLayer(&system_->asyncSubsystem(), kParamWindowLayer, kParamMessageLayer, -1, c.useWindow,
                          c.fromZero, c.keepText);
            EXPECT_EQ(layerLevel(kParamWindowLayer), c.windowLevel);
            EXPECT_EQ(layerLevel(kParamMessageLayer), c.messageLevel);
            EXPECT_TRUE(view.getLayer(kParamMessageLayer)->isVisible());
            EXPECT_EQ(view.getLayer(kParamWindowLayer)->isVisible(), c.useWindow);
        }
        // Without a name area the set forgets its socket name layer.
        set.setNewSocketWork(1, 1, 2, 3);
        // The name layer of -1 replaces the 3 recorded just above.
        set.showLayer(&system_->asyncSubsystem(), -1, kParamMessageLayer, -1, false, false, false);
        EXPECT_EQ(set.socketNameLayer(), -1);
    });
}

}  // namespace
