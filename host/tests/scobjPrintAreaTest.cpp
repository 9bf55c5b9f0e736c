// The scenario-side print area handle: the named area made when missing and
// released by its owner, the background by index or by surface name, the
// log of printed texts in the registers with its wrap, numbers drawn from a
// digit image, the by-name operations it hands on, and the print area a
// layer makes and owns.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/FontProperty.h"
#include "host/FCSCObjects.h"
#include "host/HostStartup.h"
#include "host/scobjPrintArea.h"
#include "host/tests/ScenarioFixture.h"
#include "platform/testing/MessageBoxScript.h"
#include "surface/FCVSurface.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCPrintArea.h"
#include "viewport/LayerPrintArea.h"
#include "viewport/ViewportServices.h"

namespace {

using platform::testing::messageBoxScript;

class ScobjPrintArea : public host::test::ScenarioFixture {
protected:
    ScobjPrintArea() {
        HostStartup::install();
        setCurrentScenario(scenario_.get());
        scenario_->getReg().create(16);
        scenario_->getStrReg().create(12);
    }
    ~ScobjPrintArea() override { setCurrentScenario(nullptr); }

    // The target: a surface object of 200 × 20 of index 0, the area
    // (0, 0) .. (100, 8) of it.
    FCVSurface* linkTarget(scobjPrintArea& area) {
        scenario_->create("target", FCSCType::kSurface, 200, 20, 0, 0, 0, 0, 0);
        auto* target = static_cast<FCVSurface*>(scenario_->getObjectBody("target", FCSCType::kSurface));
        target->fill(0);
        area.linkTo("target");
        area.getArea()->setArea(FCRect(0, 0, 100, 8));
        return target;
    }

    // The cells drawn on the target, one character per 10 pixels: the cell
    // number as a hexadecimal digit, "." where the pixels are 0.
    static std::string cellsOf(const FCVSurface& target, int count) {
        std::string cells;
        for (int cell = 0; cell < count; ++cell) {
            const int value = target.getPixel(cell * 10 + 3, 2);
            cells += value == 0 ? '.' : "0123456789abcdef"[(value - 1) & 0xF];
        }
        return cells;
    }
};

// A digit image of cells 10 pixels wide: every pixel of cell c holds c + 1
// (width 130: 13 cells), the top-left pixel 15.
FCVSurface digitImage(int width) {
    FCVSurface image(width, 8, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < width; ++x) *image.pixelAddress(x, y) = static_cast<pf::BYTE>(x / 10 + 1);
    *image.pixelAddress(0, 0) = 15;
    return image;
}

TEST_F(ScobjPrintArea, MakesTheNamedAreaWhenMissingAndReleasesItWhenNotKept) {
    {
        scobjPrintArea area("pa", 0);
        ASSERT_NE(area.getArea(), nullptr);
        EXPECT_EQ(area.getArea(), scenario_->getPrintArea("pa"));
        scobjPrintArea again("pa", 1);
        EXPECT_EQ(again.getArea(), area.getArea()) << "an existing area is taken";
    }
    EXPECT_EQ(scenario_->findObject("pa"), nullptr) << "keep 0 releases";
    {
        scobjPrintArea kept("kept", 1);
    }
    EXPECT_NE(scenario_->getPrintArea("kept"), nullptr);

    scenario_->create("sf", FCSCType::kSurface, 8, 8, 0, 0, 0, 0, 0);
    {
        scobjPrintArea other("sf", 0);
        EXPECT_EQ(other.getArea(), nullptr) << "a surface holds the name";
    }
    EXPECT_NE(scenario_->findObject("sf", FCSCType::kSurface), nullptr) << "and stays";

    scobjPrintArea released("released", 1);
    EXPECT_EQ(released.release(), 0);
    EXPECT_EQ(released.getArea(), nullptr);
    EXPECT_EQ(scenario_->findObject("released"), nullptr);

    setCurrentScenario(nullptr);
    scobjPrintArea none("none", 0);
    EXPECT_EQ(none.getArea(), nullptr);
    EXPECT_EQ(scenario_->findObject("none"), nullptr);
}

TEST_F(ScobjPrintArea, BackgroundTakesAnIndexOrASurfaceByName) {
    scobjPrintArea area("pa", 1);
    area.setBackground(3);
    EXPECT_EQ(area.getArea()->getBackgroundIndex(), 3);
    scenario_->create("paper", FCSCType::kSurface, 8, 8, 0, 0, 0, 0, 0);
    const char* paper = "paper";
    area.setBackground(reinterpret_cast<std::intptr_t>(paper));
    EXPECT_EQ(area.getArea()->getBackgroundSurface(), scenario_->getObjectBody("paper", FCSCType::kSurface));
    const char* missing = "missing";
    area.setBackground(reinterpret_cast<std::intptr_t>(missing));
    EXPECT_EQ(area.getArea()->getBackgroundSurface(), scenario_->getObjectBody("paper", FCSCType::kSurface));
}

TEST_F(ScobjPrintArea, LogWrapsOnlyAfterEveryEntryWasWritten) {
    scobjPrintArea area("pa", 1);
    // Bad bounds: 16 integer and 12 string registers.
    struct Bad {
        int start, n, base;
    };
    for (const Bad& bad : {Bad{0, 1, -1}, Bad{0, 1, 13}, Bad{0, 0, 0}, Bad{-1, 1, 0}, Bad{12, 1, 0},
                           Bad{4, 3, 0}, Bad{0, 0x40000000, 0}}) {
        EXPECT_FALSE(area.createLog(bad.start, bad.n, bad.base)) << bad.start << " " << bad.n << " " << bad.base;
        EXPECT_FALSE(area.isLogActive());
    }
    EXPECT_FALSE(area.attachLog(-1));
    EXPECT_FALSE(area.attachLog(13));

    scenario_->getStrReg().item(5) = "old";
    ASSERT_TRUE(area.createLog(3, 2, 12));
    EXPECT_TRUE(area.getArea() != nullptr && area.isLogActive());
    EXPECT_STREQ(scenario_->getStrReg().item(5).getText(), "") << "the log's registers are emptied";
    EXPECT_EQ(*scenario_->getReg().item(12), 2);
    EXPECT_EQ(*scenario_->getReg().item(13), 3);
    EXPECT_EQ(*scenario_->getReg().item(14), 9);
    EXPECT_EQ(*scenario_->getReg().item(15), 3);
    EXPECT_FALSE(area.createLog(0, 1, 0)) << "a log is on";
    EXPECT_FALSE(area.attachLog(0));

    area.print("first", false);
    area.logText("second", "voice", nullptr);
    EXPECT_EQ(*scenario_->getReg().item(15), 9) << "at the end, not wrapped yet";
    EXPECT_STREQ(scenario_->getStrReg().item(3).getText(), "first");
    EXPECT_STREQ(scenario_->getStrReg().item(4).getText(), "");
    EXPECT_STREQ(scenario_->getStrReg().item(6).getText(), "second");
    EXPECT_STREQ(scenario_->getStrReg().item(7).getText(), "voice");
    area.logText("third", "v", "anim");
    EXPECT_STREQ(scenario_->getStrReg().item(3).getText(), "third");
    EXPECT_STREQ(scenario_->getStrReg().item(5).getText(), "anim");
    EXPECT_STREQ(scenario_->getStrReg().item(6).getText(), "second");
    EXPECT_EQ(*scenario_->getReg().item(15), 6);

    // Numbers are not logged; a detached log writes nothing; attaching
    // takes the description as it stands.
    area.printInt(5, false);
    EXPECT_EQ(*scenario_->getReg().item(15), 6);
    area.detachLog();
    area.logText("lost");
    EXPECT_EQ(*scenario_->getReg().item(15), 6);
    ASSERT_TRUE(area.attachLog(12));
    area.logText("fourth");
    EXPECT_STREQ(scenario_->getStrReg().item(6).getText(), "fourth");
}

TEST_F(ScobjPrintArea, NumbersAreDrawnFromTheDigitImage) {
    scobjPrintArea area("pa", 1);
    FCVSurface* target = linkTarget(area);
    const FCVSurface image = digitImage(130);
    struct Case {
        int value, flags, digits;
        const char* cells;
    };
    // As cells: "0".."9" 0..9, "-" a, " " b, "." c.
    const Case cases[] = {
        {-5, scobjPrintArea::kZeros, 3, "ba5......."},   // a space, never a zero before the minus
        {7, scobjPrintArea::kZeros, 3, "007......."},
        {7, 0, 0, "bbbbbbbbb7"},                          // 10 digits fit in 100 pixels
        {42, scobjPrintArea::kRightAligned, 3, ".......b42"},
        {12345, 0, 5, "12345....."},
    };
    for (const Case& c : cases) {
        target->fill(0);
        area.putNumber(image, c.value, c.flags, c.digits);
        EXPECT_EQ(cellsOf(*target, 10), c.cells) << c.value << " in " << c.digits;
    }
    target->fill(0);
    area.putNumber(image, 2.5, 0, 5);
    EXPECT_EQ(cellsOf(*target, 10), "b2c50.....") << "2.5 as FCString writes it";

    // Too many characters: the box, and nothing drawn; a text form only
    // draws nothing.
    target->fill(0);
    messageBoxScript().expect(pf::IDOK, "FCString class", "12345");
    area.putNumber(image, 12345, 0, 3);
    const auto shown = messageBoxScript().shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].textUtf8,
              "表示されようとしている数値12345は、\n桁数3の範囲で表示することできません。\n何もせず、処理を継続します。");
    EXPECT_EQ(shown[0].style, pf::MB_SETFOREGROUND | pf::MB_TASKMODAL);
    area.putNumber(image, "12345", 0, 3);
    area.putNumber(image, "", 0, 3);
    EXPECT_EQ(cellsOf(*target, 10), "..........");
    area.putNumber(image, "-1", scobjPrintArea::kZeros, 4);
    EXPECT_EQ(cellsOf(*target, 10), "bba1......");

    // Keyed: the area cleared first, the image's top-left pixel left out.
    target->fill(9);
    area.setBackground(2);
    area.putNumber(image, 0, scobjPrintArea::kKeyed, 1);
    EXPECT_EQ(target->getPixel(0, 0), 2) << "cleared with the background, the key not drawn";
    EXPECT_EQ(target->getPixel(3, 2), 1);
    EXPECT_EQ(target->getPixel(50, 2), 2);
    EXPECT_EQ(target->getPixel(150, 2), 9) << "outside the area";
    target->fill(9);
    area.putNumber(image, 0, scobjPrintArea::kKeyed | scobjPrintArea::kNoClear, 1);
    EXPECT_EQ(target->getPixel(0, 0), 9) << "the key is not drawn";
    EXPECT_EQ(target->getPixel(3, 2), 1);
    EXPECT_EQ(target->getPixel(50, 2), 9);

    // An image narrower than 13 pixels draws nothing.
    target->fill(0);
    area.putDigits(digitImage(12), "1", 0, 1);
    EXPECT_EQ(cellsOf(*target, 10), "..........");
}

TEST_F(ScobjPrintArea, VoicesAndCountersGoThroughTheScenarioObjectByName) {
    scobjPrintArea area("pa", 1);
    FCVSurface* target = linkTarget(area);
    ASSERT_TRUE(area.createLog(0, 2, 0));
    area.printVoice("line", "C:\\none.ogg", "mouth", false);
    EXPECT_STREQ(scenario_->getStrReg().item(0).getText(), "line");
    EXPECT_STREQ(scenario_->getStrReg().item(1).getText(), "C:\\none.ogg");
    EXPECT_STREQ(scenario_->getStrReg().item(2).getText(), "mouth");

    // The by-name counter's sheet of 12 cells.
    scenario_->create("sheet", FCSCType::kSurface, 120, 8, 0, 0, 0, 0, 0);
    auto* sheet = static_cast<FCVSurface*>(scenario_->getObjectBody("sheet", FCSCType::kSurface));
    *sheet = digitImage(120);
    EXPECT_EQ(area.drawCounter("sheet", 7, FCScenario::kDigitsZeros, 3), 0);
    EXPECT_EQ(cellsOf(*target, 10), "007.......");
    EXPECT_EQ(area.drawCounter("pa", 7, 0, 3), FCSCType::kPrintArea) << "not a surface object";

    // A picture of the sheet's cells 4 .. 5 put at the position with the
    // draw dispatcher; a source of -1 clears the area.
    target->fill(0);
    area.getArea()->setPrintPos(0, 0);
    EXPECT_EQ(area.drawImage(reinterpret_cast<std::intptr_t>("sheet"), 0, 0, 40, 0, 20, 8, 0, -2, 0, 0), 0);
    EXPECT_EQ(target->getPixel(3, 2), 5);
    EXPECT_EQ(target->getPixel(13, 2), 6);
    area.getArea()->setBackgroundIndex(0);
    EXPECT_EQ(area.drawImage(-1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(cellsOf(*target, 10), "..........");

    setCurrentScenario(nullptr);
    EXPECT_EQ(area.drawCounter("sheet", 1, 0, 1), 0);
}

TEST_F(ScobjPrintArea, LayersMakeAndOwnTheirPrintAreas) {
    FCLayerSurface layer;
    layer.create(1, 120, 40, 0, 0, 120, 40, -2, 16, false);
    scenario_->create("hit", FCSCType::kHitret, 0, 0, 0, 0, 0, 0, 0);
    FontProperty style;
    style.init("IPAGothic", 700, 24, 30, 1, 128, 0x8000 | FCPrintArea::kOutlined, pf::RGB(10, 20, 30),
               pf::RGB(200, 100, 50));

    LayerPrintArea* made = layer.createPrintArea("label", 10, 5, 100, 20, style);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(layer.getPrintArea(), made);
    FCPrintArea* text = made->textArea();
    ASSERT_EQ(text, scenario_->getPrintArea("label"));
    EXPECT_EQ(text->getArea(), FCRect(10, 5, 110, 25));
    EXPECT_EQ(text->getLayer(), &layer);
    EXPECT_TRUE(text->isTarget(&layer.getSurface()));
    EXPECT_EQ(text->getLayoutFlags(), 0x8000u | FCPrintArea::kOutlined);
    EXPECT_TRUE(text->isGlyphMode());
    EXPECT_EQ(text->getLinePitch(), 30);
    EXPECT_EQ(text->getFont().getWeight(), 700);
    EXPECT_EQ(text->getFont().getHeight(), -24);
    EXPECT_EQ(text->getTextColor(0), pf::RGB(10, 20, 30));
    EXPECT_EQ(text->getOutlineColor(0), pf::RGB(200, 100, 50));
    EXPECT_EQ(text->getBackgroundIndex(), 0);

    // A new one replaces it; deleting leaves the named area to the
    // scenario object.
    LayerPrintArea* second = layer.createPrintArea("label2", 0, 0, 50, 10, style);
    EXPECT_EQ(layer.getPrintArea(), second);
    layer.deletePrintArea();
    EXPECT_EQ(layer.getPrintArea(), nullptr);
    EXPECT_NE(scenario_->getPrintArea("label2"), nullptr);

    // Without the host's maker no print area is made.
    const ViewportServices::PrintAreaMaker maker = ViewportServices::installPrintAreaMaker(nullptr);
    EXPECT_EQ(layer.createPrintArea("label3", 0, 0, 50, 10, style), nullptr);
    ViewportServices::installPrintAreaMaker(maker);
    EXPECT_EQ(scenario_->findObject("label3"), nullptr);
}

}  // namespace
