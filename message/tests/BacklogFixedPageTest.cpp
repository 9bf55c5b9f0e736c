// The backlog's fixed-style list page on an 8-bit layer surface: the page
// equals its texts printed through two print areas of its own in the fixed
// style ("ＭＳ ゴシック" and "ＭＳ Ｐゴシック" at 18 through the face-alias
// table, 20-pixel lines, the 112-pixel name column that cuts at its edge,
// the fixed colours and slots by speaker, the stored text unreduced), the
// layer takes that palette, and the line table marks the voiced line.
#include <gtest/gtest.h>

#include <vector>

#include "host/scobjLayerViewport.h"
#include "host/scobjPrintArea.h"
#include "message/tests/BacklogVoiceFixture.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"
#include "viewport/FCPrintArea.h"

namespace {

constexpr int kFixedPageLayer = 142;
constexpr int kFixedPageW = 320;
constexpr int kFixedPageH = 200;
constexpr int kFixedPageSlots = 10;
constexpr int kFixedPagePitch = 20;
constexpr int kFixedPageNameWidth = 112;
constexpr int kFixedPagePlayer = 3;
// The surface's draw mode that draws through its palette.
constexpr pf::DWORD kFixedPagePaletteMode = 17;
// "ＭＳ ゴシック" and "ＭＳ Ｐゴシック" in code page 932.
constexpr char kFixedPageNameFace[] = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";
constexpr char kFixedPageMessageFace[] = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";

struct FixedPageEntry {
    int vid;
    int cid;
    const char* name;
    const char* message;
    pf::DWORD colour;  // slot order, 0x00BBGGRR
    int slot;
};

class BacklogFixedPage : public message::test::BacklogVoiceFixture {};

TEST_F(BacklogFixedPage, LayerPageEqualsTheTextsPrintedInTheFixedStyle) {
    // Oldest first: characters 1 or 2, the player, anybody else (voiced and
    // not); the player's text keeps its markup.
    const FixedPageEntry entries[] = {
        {-1, 1, "Dir", "DIRECTION", 0xC0C0C0, 1},
        {-1, kFixedPagePlayer, "Me", "PLAYER \x81\x73" "A:B\x81\x74", 0xFFE8E0, 2},
        {kVoiceWithFile, kVoicedCharacter, "Aya", "VOICED", 0xF0F0F0, 0},
        {-1, 5, "Ben", "OTHER", 0xF0F0F0, 0},
    };
    onScenario([&] {
        manager_->setPlayerId(kFixedPagePlayer);
        manager_->historyData().clear();
        for (const FixedPageEntry& e : entries)
            manager_->setHistory(e.vid, e.cid, e.name, e.message, MessageContainer::kNoSnapshot);
    });
    // Drawn through the palette, the glyphs' indexes lie in the sixteen
    // entries of the slot each area selected.
    for (const bool palette : {false, true}) {
        SCOPED_TRACE(palette ? "drawn through the palette" : "drawn in colours");
        onScenario([&] {
            system_->view()->createLayer(kFixedPageLayer, kFixedPageW, kFixedPageH, 0, 0, kFixedPageW, kFixedPageH, 0,
                                         0, kFixedPageW, kFixedPageH, 0, 0, 0, 0, -1, 0);
            UxLayerSurface& layer = *system_->view()->getLayerSurface(kFixedPageLayer);
            std::vector<int> voices(kFixedPageSlots, 99);
            int top = 0;
            ASSERT_TRUE(manager_->printHistory(layer, top, voices.data(), kFixedPageSlots, palette));
            EXPECT_EQ(top, 0);
            EXPECT_EQ(voices, (std::vector<int>{-1, -1, -1, -1, -1, -1, -1, kVoiceWithFile, -1, 0}))
                << "the voiced line, and the back button at the bottom";

            // The same texts in place: the button at the bottom of the name
            // column, the entries upwards from the newest, each one line.
            FCVSurface expected(kFixedPageW, kFixedPageH, 0);
            if (palette) expected.setDrawMode(kFixedPagePaletteMode);
            scobjPrintArea nameHandle("pa.test.fixed.name", 0);
            scobjPrintArea textHandle("pa.test.fixed.message", 0);
            FCPrintArea& name = *nameHandle.getArea();
            FCPrintArea& text = *textHandle.getArea();
            name.setSurface(&expected);
            text.setSurface(&expected);
            name.setFont(18, 400, 0, 1, 128, kFixedPageNameFace);
            text.setFont(18, 400, 0, 2, 128, kFixedPageMessageFace);
            for (FCPrintArea* area : {&name, &text}) {
                area->setLinePitch(kFixedPagePitch);
                area->setGlyphMode(palette);
                area->setBackgroundIndex(0);
                area->setOutlineColor(0, 0);
            }
            name.setLayoutFlags(0x100);
            int bottom = kFixedPageH;
            name.setArea(FCRect(0, bottom - kFixedPagePitch, kFixedPageNameWidth, bottom));
            name.home();
            name.setTextColor(0, 0xFFFFFF);
            name.setColorIndex(0);
            name.printText(PelorinPrintManager::kHistoryBackButton);
            bottom -= kFixedPagePitch;
            for (auto e = std::rbegin(entries); e != std::rend(entries); ++e, bottom -= kFixedPagePitch) {
                name.setArea(FCRect(0, bottom - kFixedPagePitch, kFixedPageNameWidth, bottom));
                text.setArea(FCRect(kFixedPageNameWidth, bottom - kFixedPagePitch, kFixedPageW, bottom));
                for (FCPrintArea* area : {&name, &text}) {
                    area->home();
                    area->setTextColor(0, e->colour);
                    area->setColorIndex(e->slot);
                }
                name.printText(PelorinPrintManager::historyNameLabel(e->name).getText());
                text.printText(e->message);
            }
            const FCVSurface& page = *layer.surface8();
            // Every line of the page holds ink in its name column and, but for
            // the button's, in its message column.
            for (int line = 0; line < 5; ++line) {
                const int y0 = kFixedPageH - kFixedPagePitch * (line + 1);
                int nameInk = 0;
                int textInk = 0;
                for (int y = y0; y < y0 + kFixedPagePitch; ++y) {
                    for (int x = 0; x < kFixedPageW; ++x)
                        (x < kFixedPageNameWidth ? nameInk : textInk) += page.getPixel(x, y) != 0;
                }
                EXPECT_GT(nameInk, 0) << "line " << line << " from the bottom";
                if (line > 0) {
                    EXPECT_GT(textInk, 0) << "line " << line << " from the bottom";
                }
            }
            // The pixels that differ, by line from the bottom.
            std::vector<int> differing(kFixedPageH / kFixedPagePitch, 0);
            for (int y = 0; y < kFixedPageH; ++y) {
                for (int x = 0; x < kFixedPageW; ++x)
                    differing[static_cast<std::size_t>((kFixedPageH - 1 - y) / kFixedPagePitch)] +=
                        page.getPixel(x, y) != expected.getPixel(x, y);
            }
            EXPECT_EQ(differing, std::vector<int>(differing.size(), 0)) << "pixels of the page, by line from the bottom";
            int paletteDiffering = 0;
            for (int i = 0; i < 256; ++i) paletteDiffering += page.getPaletteColor(i) != expected.getPaletteColor(i);
            EXPECT_EQ(paletteDiffering, 0) << "palette entries";
            nameHandle.release();
            textHandle.release();
        });
    }
}

}  // namespace
