// Layout files as a game ships them (python3 writes them in code page 932
// with CR LF lines) read through load: the layer lists, the
// create kinds, the keys of undefined layers, items, presets, pages; ranges
// that would expand to billions of numbers; the block areas on old and new
// systems; the definition's queries; a three-state block picture against
// ImageMagick's crop of it; damaged layouts.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "adv/tests/TestAdvSystem.h"
#include "foundation/FCCodePageGuard.h"
#include "foundation/UxZpw.h"
#include "platform/system/SystemInfo.h"
#include "platform/testing/LargestAllocation.h"
#include "screens/PelorinSelectViewProp.h"
#include "surface/UxLayerSurface.h"

namespace {

// Keeps the definition's own order and leaves undefined layers in as -2, so one comparison with an
// expected vector covers the number, the order and the identity of the layers.
std::vector<int> layoutLayerIds(const PelorinSelectViewProp& prop) {
    std::vector<int> out;
    for (const auto& layer : prop.getLayers()) out.push_back(layer->lid);
    return out;
}

// The layout text read into the definition; the largest allocation the
// read made.
std::size_t createMeasured(PelorinSelectViewProp& prop, const std::string& text) {
    // The text goes straight into the parser without python3 or the drive, so it must already be
    // in the bytes the reader expects; the callers pass plain ASCII.
    UxZpw file;
    file.parse(FCString(text.c_str()), false);
    // The measuring starts after the parse on purpose: the parser's own copies of the text are
    // left out, and only what create allocates counts towards the result.
    platform::testing::LargestAllocation largest;
    prop.create(file);
    return largest.bytes();
}

// A layout's text and what its definition (or a part of it) must hold.
template <class Read>
struct LayoutCase {
    // Goes to SCOPED_TRACE, so a failure inside the shared check loop says which layout it came
    // from.
    const char* name;
    std::string text;
    // Read is either the whole definition or its backlog settings. The loop that runs the cases
    // passes the right part, so a check needs no lookup of its own.
    std::function<void(const Read&)> check;
};

// Each test gets a drive, seen by the reader as U:, and code page 932 in force. The usual path is:
// texts in UTF-8, one python3 run that turns them into numbered files, a load of each file, then
// the checks on the loaded definition.
class SelectViewLayoutFile : public adv::test::AdvSystemFixture {
protected:
    // gtest builds a new fixture for each test, so the code page is set before every test body,
    // and the guard member lasts until that body is done. The expected strings below are bytes of
    // this code page.
    SelectViewLayoutFile() { codePage_.set(932); }

    // The drive's files written by python3 from the layout texts (UTF-8 in
    // the script's input, code page 932 and CR LF in the files), in one run:
    // the texts go in one file, separated by form feeds, and file n gets
    // the name case<n>.zpw.
    void pythonLayouts(const std::vector<std::string>& texts) {
        // Every text is followed by a form feed, the last one too, so the split leaves one empty
        // piece at the end, which [:-1] drops: "a\fb\f" gives a, b and an empty piece, hence case0
        // and case1. An empty text still gets its number. A text must not hold a form feed, or the
        // later files would shift against their cases.
        std::string all;
        for (const std::string& text : texts) all += text + "\f";
        drive_.writeFile("make.py",
                         "texts = open('layouts.txt', encoding='utf-8').read().split('\\f')[:-1]\n"
                         "for n, text in enumerate(texts):\n"
                         "    open('case%d.zpw' % n, 'w', encoding='cp932', newline='\\r\\n').write(text)\n");
        // Written before the script runs and read as UTF-8. A character that code page 932 lacks
        // makes the Python encoder raise, so the script stops there instead of writing a
        // replacement.
        drive_.writeFile("layouts.txt", all);
        runInDrive("python3 make.py");
    }
    // The text is written as case0.zpw and then renamed. The name goes into the command without
    // quotes, so it must hold no spaces.
    void pythonLayout(const std::string& name, const std::string& text) {
        pythonLayouts({text});
        runInDrive("mv case0.zpw " + name);
    }
    // U: is the drive that drive_ writes to, so a file made there under a bare name is loaded
    // under this path.
    std::string path(const std::string& name) const { return "U:\\" + name; }
    // Every case's text written by python3 and read into a definition of
    // its own twice, the check after each read.
    template <class Cases, class Check>
    void readEachTwice(const Cases& cases, Check check) {
        // The texts are collected in case order, because the file number is the only link between
        // a case and its layout.
        std::vector<std::string> texts;
        for (const auto& c : cases) texts.push_back(c.text);
        pythonLayouts(texts);
        for (std::size_t n = 0; n < texts.size(); ++n) {
            SCOPED_TRACE(cases[n].name);
            // One definition per case keeps the cases apart, while both passes share it. Lists
            // that were appended to instead of replaced, or values left over from the first read,
            // would show in the second pass.
            PelorinSelectViewProp prop;
            for (int pass = 0; pass < 2; ++pass) {
                ASSERT_TRUE(prop.load(path("case" + std::to_string(n) + ".zpw").c_str()));
                // An ASSERT inside the check leaves only the check, so the remaining passes and
                // cases still run. The ASSERT on load above leaves this helper as a whole.
                check(cases[n], prop);
            }
        }
    }

    // A version record of that Windows NT version for UxOsVersion.
    static void fakeVersion(int major, int minor) {
        // Starts from the host's real facts and changes only the platform and the two version
        // numbers, so the rest of the record stays plausible. The fake stays in force until
        // pf::removeFakeSystem, which the caller has to call after the load it was meant for.
        pf::SystemFacts facts = pf::hostSystemFacts();
        facts.version.dwPlatformId = pf::VER_PLATFORM_WIN32_NT;
        facts.version.dwMajorVersion = static_cast<pf::DWORD>(major);
        facts.version.dwMinorVersion = static_cast<pf::DWORD>(minor);
        pf::installFakeSystem(facts);
    }

    FCCodePageGuard codePage_;
};

// All layouts are written in one python3 run and case n is read from file n, so the order of the
// table is the order of the files. Each case loads into a definition of its own and therefore sees
// no values of the case before it.
TEST_F(SelectViewLayoutFile, ShippedLayoutsReadAsTheirKeysSay) {
    // Eight layer definitions for the list cases; undefined ones stay -2.
    std::string definedLayers;
    // A create value of -1 is enough to define a layer. Without these lines the lists below would
    // have the right length but hold only -2, and the ids could not be compared.
    for (int n = 0; n < 8; ++n) definedLayers += "layer." + std::to_string(n) + ".create=-1\n";
    struct Case {
        const char* name;
        std::string text;
        std::function<void(const PelorinSelectViewProp&)> check;
    };
    // Worked values for the lists: "0, 2-4, 7" gives 0, 2, 3, 4, 7. A range without its first
    // number starts at 0, so "-1" is 0 and 1, not a negative id. A reversed range such as 5-3 and
    // an empty value give no layer at all.
    const Case cases[] = {
        {"list", "layers=0, 2-4, 7\n" + definedLayers,
         [](const PelorinSelectViewProp& p) { EXPECT_EQ(layoutLayerIds(p), (std::vector<int>{0, 2, 3, 4, 7})); }},
        {"dash", "layers=-1\n" + definedLayers,
         [](const PelorinSelectViewProp& p) { EXPECT_EQ(layoutLayerIds(p), (std::vector<int>{0, 1})); }},
        {"reversed", "layers=5-3\n" + definedLayers,
         [](const PelorinSelectViewProp& p) { EXPECT_EQ(p.getCount(), 0); }},
        {"empty", "layers=\n" + definedLayers, [](const PelorinSelectViewProp& p) { EXPECT_EQ(p.getCount(), 0); }},
        {"picture", "layers=2\nlayer.2.create=0,100,50,12\n",
         [](const PelorinSelectViewProp& p) {
             // The create value has only four numbers: the kind 0, then x 100, y 50 and content
             // 12. The fields after them must read as 0 when the line ends early.
             const PelorinLayerProp& l = *p.getLayers()[0];
             EXPECT_EQ(l.lid, 2);
             EXPECT_EQ(l.x, 100);
             EXPECT_EQ(l.y, 50);
             EXPECT_EQ(l.content, 12);
             EXPECT_EQ(l.fade, 0);
             EXPECT_EQ(l.billboard1, 0);
             EXPECT_EQ(l.billboard3, 0u);
             EXPECT_EQ(l.height, 0);
         }},
        {"box", "layers=2\nlayer.2.create=2,0,0,640,480,0,ff8000,16,-2,0,0,見出し、です\n",
         [](const PelorinSelectViewProp& p) {
             const PelorinLayerProp& l = *p.getLayers()[0];
             // The colour is read as hexadecimal even without 0x, and red moves to the low byte:
             // ff8000 has red ff, green 80 and blue 00, which is held as 0x000080FF.
             EXPECT_EQ(l.boxColour, 0x000080FFu);
             EXPECT_EQ(l.content, PelorinLayerProp::kContentBox);
             // The text's bytes in code page 932, its comma kept.
             EXPECT_STREQ(l.text.getText(), "\x8c\xa9\x8f\x6f\x82\xb5\x81\x41\x82\xc5\x82\xb7");
         }},
        {"undefined",
         "layers=3\nlayer.3.draw=0\nlayer.3.draw.0=*,a.png,3,0,0,0,0,0,0\nlayer.3.palette=1\nlayer.3.palette.1=5\n"
         "layer.3.items=1\nlayer.3.item.1.create=0,*,,10,0,0,b.png,-2,0,1,0,-1,-2,\n"
         "layer.3.item.1.action=1,0,0,0,0,NULL\nlayer.3.items.matrix=0x0203\n",
         [](const PelorinSelectViewProp& p) {
             // Layer 3 has draw, palette, item and matrix keys but no create key. It still takes
             // its place in the list, so index 0 exists, but its id is the undefined one and none
             // of its other keys are read.
             const PelorinLayerProp& l = *p.getLayers()[0];
             EXPECT_EQ(l.lid, PelorinLayerProp::kUndefined);
             EXPECT_TRUE(l.draws.empty());
             EXPECT_TRUE(l.palettes.empty());
             EXPECT_TRUE(l.items.empty());
             EXPECT_EQ(l.matrixFlags, 0u);
         }},
        {"items",
         "layers=1\nlayer.1.create=-1\nlayer.1.items=0, 1, 256\n"
         "layer.1.item.0.create=0,*,,10,0,0,b.png,-2,0,1,0,-1,-2,\nlayer.1.item.0.action=1,0,0,0,0,NULL\n"
         "layer.1.item.1.create=0,*,,11,0,0,b.png,-2,0,1,0,-1,-2,\nlayer.1.item.1.action=1,0,0,0,0,NULL\n"
         "layer.1.item.256.create=0,*,,12,0,0,b.png,-2,0,1,0,-1,-2,\nlayer.1.item.256.action=1,0,0,0,0,NULL\n",
         [](const PelorinSelectViewProp& p) {
             const PelorinLayerProp& l = *p.getLayers()[0];
             // All three items have complete keys, so only their numbers decide: 0 and 256 lie
             // outside 1 to 255 and are dropped. The ASSERT protects the index on the next line.
             ASSERT_EQ(l.items.size(), 1u);
             EXPECT_EQ(l.items[0]->id, 11);
             // The lookup goes by the id in the create value, not by the item's number: item 1 is
             // found as 11. Id 10 belongs to the dropped item 0 and must not be found.
             EXPECT_EQ(l.findItem(11), l.items[0].get());
             EXPECT_EQ(l.findItem(10), nullptr);
         }},
        {"preset word", "preset=Save\ntype=2\nlid.item=5\n",
         [](const PelorinSelectViewProp& p) {
             // The preset word is compared with its case, so "Save" is no preset. The type is read
             // all the same because a preset key is there, but lid.item is not and stays at -2.
             // The next case has no preset key, and there even the type stays 0.
             EXPECT_EQ(p.preset, PelorinSelectViewProp::kPresetNone);
             EXPECT_EQ(p.type, 2);
             EXPECT_EQ(p.lidItem, -2);
         }},
        {"type alone", "type=2\n", [](const PelorinSelectViewProp& p) { EXPECT_EQ(p.type, 0); }},
        {"backlog", "preset=backlog\n",
         [](const PelorinSelectViewProp& p) {
             EXPECT_TRUE(p.isBacklog());
             EXPECT_STREQ(p.getInfoAreaName(false).getText(), "pa.backlog");
             EXPECT_STREQ(p.getInfoAreaName(true).getText(), "pa.backlog.name");
         }},
        {"inputs",
         "pages=2\npage.0.layers=1\npage.0.inputLayers=10-20,,30-35\npage.1.layers=2\npage.1.inputLayers=5\n",
         [](const PelorinSelectViewProp& p) {
             int count = 0;
             const auto* first = p.getPageInputRanges(0, count);
             ASSERT_NE(first, nullptr);
             // The empty entry between the two commas keeps its place as a pair of -1 but is not
             // counted. Three entries therefore give a count of 2, with the second real range at
             // index 2, and a further pair of -1 follows the last entry.
             EXPECT_EQ(count, 2);
             EXPECT_EQ((*first)[0], std::make_pair(10, 20));
             EXPECT_EQ((*first)[1], std::make_pair(-1, -1));
             EXPECT_EQ((*first)[2], std::make_pair(30, 35));
             EXPECT_EQ((*first)[3], std::make_pair(-1, -1));
             const auto* second = p.getPageInputRanges(1, count);
             ASSERT_NE(second, nullptr);
             EXPECT_EQ(count, 1);
             // A single number fills only the first half of its pair: 5 is held as (5, 0), not as
             // (5, 5). Code that tests an id against these pairs has to know this form.
             EXPECT_EQ((*second)[0], std::make_pair(5, 0));
             // With pages=2 the valid pages are 0 and 1; a page past the end gives a null pointer,
             // not an empty table.
             EXPECT_EQ(p.getPageInputRanges(2, count), nullptr);
         }},
        {"show name", "layers.show=250,1,3,画面\n",
         [](const PelorinSelectViewProp& p) {
             // In "250,1,3" the time is the first number and the value is the third, not the
             // second. The name is compared as its code page 932 bytes.
             EXPECT_EQ(p.showTime, 250);
             EXPECT_EQ(p.showValue, 3u);
             EXPECT_STREQ(p.showName.getText(), "\x89\xe6\x96\xca");
         }},
    };
    std::vector<std::string> texts;
    for (const Case& c : cases) texts.push_back(c.text);
    pythonLayouts(texts);
    for (std::size_t n = 0; n < texts.size(); ++n) {
        SCOPED_TRACE(cases[n].name);
        PelorinSelectViewProp prop;
        ASSERT_TRUE(prop.load(path("case" + std::to_string(n) + ".zpw").c_str()));
        cases[n].check(prop);
    }
}

TEST_F(SelectViewLayoutFile, MacrosApplyAndAMissingFileOnlyClears) {
    pythonLayout("macro.zpw", "layers=%1%\nlayer.4.create=0,%2%,0,7\n");
    PelorinSelectViewProp prop;
    // The macro text is a run of number.value pairs, each closed by a semicolon: %1% becomes 4 and
    // %2% becomes 33. The file then reads as layers=4 and layer.4.create=0,33,0,7, which gives one
    // layer at x 33.
    ASSERT_TRUE(prop.load(path("macro.zpw").c_str(), FCString("1.4;2.33;")));
    ASSERT_EQ(prop.getCount(), 1);
    EXPECT_EQ(prop.getLayers()[0]->x, 33);
    // The file is only read: nothing is written back.
    const std::string before = drive_.readFile("macro.zpw");
    // The definition still holds layer 4 here. The failed load must return false and empty it, so
    // that a caller is not left with the layers of the previous layout.
    EXPECT_FALSE(prop.load(path("missing.zpw").c_str()));
    EXPECT_EQ(prop.getCount(), 0);
    EXPECT_EQ(drive_.readFile("macro.zpw"), before);
    EXPECT_FALSE(drive_.exists("missing.zpw"));
}

// Each list key gets a range up to two thousand million. The reader has to stop at its limits
// while it expands a range, not cut a finished list, and both the sizes and the largest allocation
// are checked.
TEST_F(SelectViewLayoutFile, WideRangesCostOnlyWhatTheyKeep) {
    const std::string text =
        "layers=1-2000000000\npages=2000000000\npage.0.layers=0-2000000000\nblock=2000000000\n"
        "layer.1.create=-1\nlayer.1.draw=1-2000000000\nlayer.1.palette=0-2000000000\nlayer.1.items=0-2000000000\n";
    PelorinSelectViewProp prop;
    // The bound is 1 MiB. Two thousand million four-byte numbers would need about 8 GB, so a
    // single range expanded in full would go far past it.
    EXPECT_LT(createMeasured(prop, text), 1u << 20);
    // Layers without a create key count towards the limit too: only layer 1 is defined here, yet
    // the list is filled up to its end.
    EXPECT_EQ(prop.getCount(), PelorinSelectViewProp::kLayoutListLimit);
    EXPECT_EQ(prop.pageCount, PelorinSelectViewProp::kLayoutCountLimit);
    EXPECT_EQ(prop.getPage(0)->layers.size(), static_cast<std::size_t>(PelorinSelectViewProp::kLayoutCountLimit));
    EXPECT_EQ(prop.blockCount, PelorinSelectViewProp::kLayoutCountLimit);
    const PelorinLayerProp& layer = *prop.getLayers()[0];
    EXPECT_EQ(layer.draws.size(), static_cast<std::size_t>(PelorinSelectViewProp::kLayoutListLimit));
    // The same range 0-2000000000 gives two different sizes because palettes are numbered 0 to 255
    // and items 1 to 255. The items are kept although none of them has a create key.
    EXPECT_EQ(layer.palettes.size(), 256u);
    EXPECT_EQ(layer.items.size(), 255u);
}

TEST_F(SelectViewLayoutFile, BlockAreasSitHigherOnNewSystemsOnlyWhenFlagged) {
    struct Case {
        int major;
        const char* value;
        FCRect rect;
    };
    // The area value holds the kind, the layer, a base point, the flags and then x, y, width and
    // height from that base: 10+1, 20+2, 30 wide and 40 high give (11, 22, 41, 62). With flag
    // 0x10000 on version 6 the rectangle moves up by 3, to 19 and 59; on version 5, or without the
    // flag, it stays.
    const Case cases[] = {
        {5, "0,5,10,20,0x10000,1,2,30,40", FCRect(11, 22, 41, 62)},
        {6, "0,5,10,20,0x10000,1,2,30,40", FCRect(11, 19, 41, 59)},
        {6, "0,5,10,20,0,1,2,30,40", FCRect(11, 22, 41, 62)},
    };
    std::vector<std::string> texts;
    for (const Case& c : cases)
        texts.push_back(std::string("block=2\nblock.layer=7\nblock.1=30,40\nblock.area=2\nblock.siid.reply=3\n"
                                    "block.area.0=") +
                        c.value + "\nblock.area.1=\n");
    pythonLayouts(texts);
    for (std::size_t n = 0; n < texts.size(); ++n) {
        const Case& c = cases[n];
        SCOPED_TRACE(std::to_string(c.major) + " " + c.value);
        // The version has to be faked before the load and can be removed straight after it,
        // because the shift is already in the stored rectangle when load returns.
        fakeVersion(c.major, 0);
        PelorinSelectViewProp prop;
        ASSERT_TRUE(prop.load(path("case" + std::to_string(n) + ".zpw").c_str()));
        pf::removeFakeSystem();
        ASSERT_EQ(prop.blockAreas.getCount(), 2);
        const BlockArea& area = prop.blockAreas.areas[0];
        EXPECT_EQ(area.kind, BlockArea::kRect);
        EXPECT_EQ(area.lid, 5);
        EXPECT_EQ(area.rect, c.rect);
        // The base point keeps the values as written, also in the case where the rectangle was
        // moved up.
        EXPECT_EQ(area.baseX, 10);
        EXPECT_EQ(area.baseY, 20);
        // The second area has a key with an empty value. It still takes its place in the table, as
        // an area of no kind, so the count stays 2.
        EXPECT_EQ(prop.blockAreas.areas[1].kind, BlockArea::kNone);
        EXPECT_EQ(prop.blockAreas.specialItems[BlockAreaTable::kReply], 3);
        // Only the reply item has a key in the layout; a special item without one holds -1.
        EXPECT_EQ(prop.blockAreas.specialItems[BlockAreaTable::kBuy], -1);
        EXPECT_EQ(prop.blockLayer, 7);
        ASSERT_EQ(prop.getBlockPoints().size(), 2u);
        EXPECT_EQ(prop.getBlockPoints()[1].x, 30);
        EXPECT_EQ(prop.getBlockPoints()[1].y, 40);
    }
}

TEST_F(SelectViewLayoutFile, ThreeStatePicturesDrawThePartOfTheirState) {
    // The fixed seed gives the same noise picture on each run, and noise makes the three thirds
    // differ, so that drawing the wrong part cannot pass as the right one. The PNG24 prefix makes
    // ImageMagick write plain 24-bit colour.
    runInDrive("convert -size 30x10 -seed 5 plasma: -alpha off PNG24:tri.png");
    for (int part = 0; part < 3; ++part)
        runInDrive("convert tri.png -crop 10x10+" + std::to_string(part * 10) + "+0 +repage PNG24:want" +
                   std::to_string(part) + ".png");
    struct Case {
        std::uint32_t flags;
        int state;
        int part;
    };
    // State -1 shows the last part, or the first one when kFirstPartUnset is set. State 1 shows
    // part 1. States outside the three parts, such as 7 and -5, fall back to part 0 and do not
    // read beyond the picture.
    const Case cases[] = {{0, -1, 2}, {BlockArea::kFirstPartUnset, -1, 0}, {0, 1, 1}, {0, 7, 0}, {0, -5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flags) + " state " + std::to_string(c.state));
        BlockArea area;
        area.setTripleImage(3, 4, 5, "U:\\tri.png", c.flags);
        // The 30 pixel picture counts as three parts side by side, so the area at 4, 5 is 10 wide,
        // not 30.
        EXPECT_EQ(area.rect, FCRect(4, 5, 14, 15));
        UxLayerSurface target;
        // The target has exactly the size of one part and the whole of it is compared. The part is
        // drawn at the 0, 0 given to draw; the area's own position 4, 5 is not added.
        target.create(UxLayerSurface::k32Bit, 10, 10, nullptr);
        area.draw(target, 0, 0, c.state);
        target.saveBmp("U:\\got.bmp");
        EXPECT_EQ(differingPixels("got.bmp", "want" + std::to_string(c.part) + ".png"), 0);
    }
    // Copies load their own picture; a picture that is missing draws
    // nothing and has no size.
    BlockAreaTable table;
    table.areas.resize(2);
    table.areas[0].setImage(1, 0, 0, "U:\\tri.png", 0);
    table.areas[1].setImage(1, 0, 0, "U:\\missing.png", 0);
    const BlockAreaTable copy = table;
    EXPECT_TRUE(copy.areas[0].isLoaded());
    // A plain picture is not divided, so the copy has the full width of 30 where the three-state
    // area above had 10.
    EXPECT_EQ(copy.areas[0].rect.getWidth(), 30);
    EXPECT_FALSE(copy.areas[1].isLoaded());
    EXPECT_TRUE(copy.areas[1].rect.isEmpty());
}

// No layout is read here: the public fields are set by hand, so the queries are tested apart from
// the reader. The steps build on each other, and the later ones rely on the ranges and tables set
// before them.
TEST_F(SelectViewLayoutFile, QueriesOfTheDefinition) {
    PelorinSelectViewProp prop;
    EXPECT_EQ(prop.getPage(0), nullptr) << "one page, no table";
    EXPECT_EQ(prop.findPageOfItem(0), -1);
    EXPECT_EQ(prop.getPageFirstItem(0), -1);
    EXPECT_EQ(prop.saveKind(0), -1) << "no range is set before a layout sets it";
    int low = 0;
    int high = 0;
    EXPECT_FALSE(prop.getItemLayerRange(low, high));

    prop.pageCount = 5;
    struct Page {
        int index;
        bool wrap;
        int result;
    };
    // With five pages the last index is 4. Without wrap an index is clamped to the nearer end;
    // with wrap it goes to the opposite end. It is not a remainder: 7 wraps to 0, while 7 modulo 5
    // would be 2.
    for (const Page& c : {Page{7, false, 4}, Page{7, true, 0}, Page{-1, false, 0}, Page{-1, true, 4}, Page{3, true, 3}}) {
        int index = c.index;
        prop.normalizePage(index, c.wrap);
        EXPECT_EQ(index, c.result) << c.index << " " << c.wrap;
    }

    // Both ends of a range belong to it, and 90 to 99 lies in the user and the auto range at once,
    // which is why 95 tests the order of the lookup. The quick range holds the single number 110.
    prop.usaveRange.set(0, 99);
    prop.asaveRange.set(90, 109);
    prop.qsaveRange.set(110, 110);
    EXPECT_EQ(prop.saveKind(95), PelorinSelectViewProp::kSaveUser) << "user before auto";
    EXPECT_EQ(prop.saveKind(105), PelorinSelectViewProp::kSaveAuto);
    EXPECT_EQ(prop.saveKind(110), PelorinSelectViewProp::kSaveQuick);
    EXPECT_EQ(prop.saveKind(111), -1);
    // The number is the start of the range plus the index: 90 + 3 is 93. Index 20 would give 110,
    // past the end at 109, and gives 0 instead, as does a kind that does not exist. Here 0 is also
    // a number of the user range, so the result alone does not tell a caller that the index was
    // refused.
    EXPECT_EQ(prop.saveNumber(PelorinSelectViewProp::kSaveAuto, 3), 93);
    EXPECT_EQ(prop.saveNumber(PelorinSelectViewProp::kSaveAuto, 20), 0);
    EXPECT_EQ(prop.saveNumber(3, 0), 0);

    // Page 1 starts at item 20 and has 5 items, so it covers 20 to 24: item 24 is found on it and
    // 25 is on no page.
    prop.pageFirstItem = {10, 20};
    prop.pageItemCount = {10, 5};
    prop.pageCount = 2;
    EXPECT_EQ(prop.findPageOfItem(24), 1);
    EXPECT_EQ(prop.findPageOfItem(25), -1);
    EXPECT_EQ(prop.getPageFirstItem(1), 20);

    prop.lidItem = 12;
    prop.lidPage = 10;
    prop.lidMemo = 14;
    // The range runs from the lowest to the highest of these layer ids, whichever field holds
    // them; here the page layer 10 is the low end. One id of -2 is enough to have no range, as the
    // step after this shows.
    EXPECT_TRUE(prop.getItemLayerRange(low, high));
    EXPECT_EQ(low, 10);
    EXPECT_EQ(high, 14);
    prop.lidMemo = -2;
    EXPECT_FALSE(prop.getItemLayerRange(low, high));

    // Clearing keeps the ranges and layer values, frees the tables.
    prop.clear();
    EXPECT_EQ(prop.saveKind(95), PelorinSelectViewProp::kSaveUser);
    EXPECT_EQ(prop.lidItem, 12);
    EXPECT_EQ(prop.findPageOfItem(24), -1);
    EXPECT_EQ(prop.sectionTimes[6], 43200);
    EXPECT_EQ(prop.backlog.selectFirstId, 10);
}

TEST_F(SelectViewLayoutFile, ThumbnailNamesFollowTheSystemsPattern) {
    // The old text is there to show that the name is emptied when no system object exists, not
    // merely left alone.
    FCString name("old");
    PelorinSelectViewProp::snapshotFileName(name, 2, 7, false);
    EXPECT_TRUE(name.isEmpty()) << "no system object";
    pythonLayout("tn.zpw", "tn.create=1\ntn.folder=U:\\thumbs\ntn.file=sv%id%.png\n");
    makeSystem(800, 600, false);
    // The system has to exist, and the file has to be written, before the pattern can be set; from
    // then on the static snapshotFileName finds it there.
    onScenario([&] { system_->setThumbnailWork("U:\\tn.zpw"); });
    struct Case {
        int kind;
        int number;
        bool folder;
        const char* name;
    };
    // %id% becomes the letter of the kind, U for 0 and Q for 2, and the number in five digits. 7
    // is filled up to 00007, and of 1234567 only the last five digits remain, 34567. Kind 3 has no
    // letter. The folder is put in front only when asked for.
    const Case cases[] = {{2, 7, false, "svQ00007.png"},
                          {2, 1234567, false, "svQ34567.png"},
                          {0, 12, true, "U:\\thumbs\\svU00012.png"},
                          {3, 5, false, "sv00005.png"}};
    for (const Case& c : cases) {
        PelorinSelectViewProp::snapshotFileName(name, c.kind, c.number, c.folder);
        EXPECT_STREQ(name.getText(), c.name);
    }
}

TEST_F(SelectViewLayoutFile, ReadingAgainReplacesEverything) {
    const char* text =
        "layers=1,2\nlayer.1.create=4,0,0,10,10,0,ffffff,16,-2,0,0,pa.x\npa.x.clip=0,0,5,5\n"
        "layer.1.items=1\nlayer.1.item.1.create=0,*,,10,0,0,b.png,-2,0,1,0,3,-2,\n"
        "layer.1.item.1.action=1,0,0,0,0,NULL\nlayer.1.item.1.popup=2,0x41,1,2,p.png,3,4\n"
        "layer.2.create=0,0,0,1\nlayer.2.draw=0-3\npages=3\npage.1.layers=1\nblock=2\nblock.area=1\n"
        "block.area.0=2,1,0,0,0,0,0,U:\\missing.png\npreset=backlog\n";
    UxZpw file;
    file.parse(FCString(text), false);
    PelorinSelectViewProp prop;
    prop.create(file);
    // The second read finds a full definition. If it appended instead of replacing, there would be
    // four layers, and the counts below would be doubled.
    prop.create(file);
    ASSERT_EQ(prop.getCount(), 2);
    const PelorinSelectItemProp& item = *prop.getLayers()[0]->items[0];
    EXPECT_TRUE(item.hasPopup());
    EXPECT_EQ(item.relations[0]->flags, PelorinSelectItemProp::RelateParam::kUsePop |
                                            PelorinSelectItemProp::RelateParam::kUseLayer);
    // A popup sets the count to 1 without adding a pair, so the count must not be used as the size
    // of the pairs.
    EXPECT_EQ(item.relations[0]->count, 1);
    EXPECT_TRUE(item.relations[0]->pairs.empty()) << "a popup carries no pairs";
    EXPECT_EQ(item.relations[0]->popX, 3);
    EXPECT_EQ(item.sounds.at(1).word, 3);
    EXPECT_EQ(prop.getLayers()[1]->draws.size(), 4u);
    EXPECT_EQ(prop.blockAreas.getCount(), 1);
    UxZpw empty;
    // An empty file has neither a layers nor a preset key. Everything of the former layout has to
    // be gone, the pages and the backlog preset as well as the layers.
    prop.create(empty);
    EXPECT_EQ(prop.getCount(), 0);
    EXPECT_EQ(prop.blockAreas.getCount(), 0);
    EXPECT_EQ(prop.getPage(1), nullptr);
    EXPECT_FALSE(prop.isBacklog()) << "a definition with layers is cleared before it is read again";
    // Without layers nothing is cleared first, yet the blocks are replaced.
    UxZpw blocks;
    blocks.parse(FCString("block=1\nblock.area=1\nblock.area.0=0,1,0,0,0,0,0,5,5\n"), false);
    prop.create(blocks);
    // Makes sure that there is a block area to lose; otherwise the checks after the next read
    // would hold without proving anything.
    ASSERT_EQ(prop.blockAreas.getCount(), 1);
    prop.create(empty);
    EXPECT_EQ(prop.blockCount, 0);
    EXPECT_EQ(prop.blockAreas.getCount(), 0);
    EXPECT_TRUE(prop.getBlockPoints().empty());
}

// Layouts damaged in small ways (bytes flipped or replaced, cut, slices
// repeated or removed) read into one definition again and again: whatever
// they hold, the definition keeps its bounds.
TEST_F(SelectViewLayoutFile, DamagedLayoutsKeepTheirBounds) {
    // The base holds keys of many kinds at once, among them layers, items, relations, palettes,
    // print areas and blocks, so that small edits reach many branches of the reader.
    const std::string base =
        "layers=0-3, 9\npages=2\npage.0.layers=0,1\npage.0.inputLayers=1-3,4-5\npage.1.layers=2-3\n"
        "layer.0.create=0,10,20,5,16,-2,0,0,0,0,0\nlayer.0.items.matrix=0x10203 1 2 3 4 5\n"
        "layer.0.items=1-3\n"
        "layer.0.item.1.create=0,*,R1=1,11,5,6,p.png,-2,0,3,2,1,-2,text\nlayer.0.item.1.action=57,0,0x20001,1,0,NULL\n"
        "layer.0.item.1.sound=decide, Down\nlayer.0.item.1.sound.decide=1,128,d.wav\n"
        "layer.0.item.2.create=7,7,*,,16,1,2,100,10,0,256,128,-1,1,2,3,4,t,0,0,-2,s.png,-2,0,0,-1,b.png,3,1,2,3,4,5,"
        "x,1,y,9,cb,2,message\nlayer.0.item.2.action=142,0,0,0,4,s\n"
        "layer.0.item.3.create=3,*,,14,0,0,l.png,-2,0,5,0,100,40,-1,-1,-2,\nlayer.0.item.3.action=1,0,0,0,0,NULL\n"
        "<--=0\nlayer.0.item.1.relate=-1,3,2,10,20,r.png,1,2,-3,0,R2=2\n2,3,0,1,1,m.png,0,0,2,1,2,3,4\n"
        "1,3,0,1,1,m.png,5,6,1,2,3,4\n0,1,0x80,0,0,p.png,7,8\n-->\n"
        "layer.1.create=2,0,0,640,480,0,ff8000,16,-2,0,0,box\nlayer.1.palette=0-3\nlayer.1.palette.2=0xff\n"
        "layer.2.create=3,5,6,R10+1,R1=1,8,-2,0,0x10,0,0,32,24\nlayer.2.draw=0,1\n"
        "layer.2.draw.0=*,d.png,5,1,2,0,0,-4,-2\nlayer.3.create=5,list,3,9,1,2\n"
        "layer.9.create=4,1,2,300,200,3,0x102030,16,-2,0,0,pa.t\npa.t.clip=1,2,3,4\npa.t.fontColor=0xff,0x00\n"
        "layers.show=300,1,,NULL\nsystem.timeout=1500\nmeswin.clear=1\nblock=2\nblock.layer=4\nblock.area=3\n"
        "block.area.0=0,5,10,20,0x10000,1,2,30,40\nblock.area.1=3,1\nblock.0=1,2\nexparamInt.1=5\n"
        "exparamStr.2=x\npreset=save\ntype=1\n";
    // The sequence of mt19937 for a given seed is fixed by the C++ standard, and the numbers are
    // reduced with a plain remainder. Every run therefore makes the same 1500 texts, and a failure
    // can be repeated.
    std::mt19937 gen(157);
    // The definition lives outside the loop, so each damaged layout is read over whatever the one
    // before it left behind.
    PelorinSelectViewProp prop;
    for (int i = 0; i < 1500; ++i) {
        std::string text = base;
        const unsigned edits = 1 + gen() % 6;
        // The test for an empty text is needed because a cut at position 0 leaves nothing, and the
        // remainder by a size of 0 on the next line would be undefined.
        for (unsigned e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = gen() % text.size();
            // The slice has 1 to 24 bytes but stops at the end of the text: with 100 bytes and a
            // start at 95 it is at most 5 long.
            const std::size_t n = std::min<std::size_t>(1 + gen() % 24, text.size() - at);
            switch (gen() % 5) {
            case 0:
                // Flipping the top bit can turn an ASCII letter into a lead byte of code page 932:
                // a, 0x61, becomes 0xE1. The reader then takes the following byte, perhaps a comma
                // or a line end, as part of a character.
                text[at] = static_cast<char>(text[at] ^ (1 << (gen() % 8)));
                break;
            case 1:
                // The literal has 17 characters, which must match the 17 in the remainder. They
                // are mostly digits and separators, so the edit is likely to change a number or
                // the shape of a list.
                text[at] = "0123456789-,x.\n=;"[gen() % 17];
                break;
            case 2:
                text.resize(at);
                break;
            case 3:
                // The + 1 lets the slice also land after the last byte. The slice is a copy made
                // by substr, so inserting into the same text does not disturb it.
                text.insert(gen() % (text.size() + 1), text.substr(at, n));
                break;
            default:
                text.erase(at, n);
                break;
            }
        }
        UxZpw file;
        // c_str ends at the first zero byte, and a bit flip can make one, for example from a
        // space. Such a layout is parsed only up to that point.
        file.parse(FCString(text.c_str()), false);
        prop.create(file);
        ASSERT_LE(prop.pageCount, PelorinSelectViewProp::kLayoutCountLimit) << text;
        ASSERT_LE(prop.blockCount, PelorinSelectViewProp::kLayoutCountLimit) << text;
        for (const auto& layer : prop.getLayers()) {
            // A layer is either undefined or has an id within the list limit, so no other negative
            // or larger id reaches code that uses the id.
            ASSERT_TRUE(layer->lid == PelorinLayerProp::kUndefined ||
                        (layer->lid >= 0 && layer->lid <= PelorinSelectViewProp::kLayoutListLimit))
                << text;
            for (const auto& item : layer->items) ASSERT_TRUE(item->layer == layer->lid || item->layer == -2) << text;
            for (const IdPalette& entry : layer->palettes) ASSERT_TRUE(entry.index >= -1 && entry.index <= 255) << text;
            for (const auto& item : layer->items) {
                // The count may be higher than the number of pairs, as for a popup, but never
                // lower.
                for (const auto& r : item->relations) ASSERT_EQ(static_cast<int>(r->pairs.size()) <= r->count, true);
                ASSERT_LT(item->focusSound, 0) << text;
            }
        }
    }
}

// The faces a layout font may end with, in code page 932.
constexpr char kGothic[] = "\x82l\x82r \x83S\x83V\x83" "b\x83N";
// The literal is split after \x83 because a hex escape takes in every hexadecimal digit behind it:
// \x83b would be one escape, too large for a char. Joining the pieces keeps 0x83 and the letter b
// as two bytes.
constexpr char kPGothic[] = "\x82l\x82r \x82o\x83S\x83V\x83" "b\x83N";
// Split for the same reason: C is a hexadecimal digit too.
constexpr char kMeiryo[] = "\x83\x81\x83" "C\x83\x8A\x83I";
constexpr char kMincho[] = "\x82l\x82r \x96\xBE\x92\xA9";
constexpr char kPMincho[] = "\x82l\x82r \x82o\x96\xBE\x92\xA9";

// Print areas under their names and the fonts under a prefix: only the
// exact "fixed" is pitch 1 in an area, a font's pitch and character set go
// by their first letter, and the standard faces become the system's by
// its version and the pitch.
TEST_F(SelectViewLayoutFile, PrintAreasAndFontsReadAsTheirKeysSay) {
    // The last value of this create line is the name of the print area, so each case goes on
    // directly with the name, or with a line break for an area without one.
    const std::string box = "layers=4\nlayer.4.create=4,1,2,300,200,3,0x102030,16,-2,0,0,";
    const std::string backlog = "preset=backlog\n";
    struct Case {
        const char* name;
        int major;  // the faked Windows NT version's major and minor
        int minor;
        std::string text;
        std::function<void(const PelorinSelectViewProp&)> check;
    };
    // The return type is written out because a lambda would otherwise return a copy of the area.
    // The reference is valid as long as the definition the check was given.
    const auto area = [](const PelorinSelectViewProp& p) -> const PrintAreaProp& {
        return p.getLayers()[0]->printArea;
    };
    // Follows the font pointer without a test, so it suits only the layouts with the backlog
    // preset.
    const auto message = [](const PelorinSelectViewProp& p) -> const FontProperty& { return *p.backlog.paFont; };
    // How a standard face is chosen in these cases: the gothic one at fixed pitch is kGothic. At
    // proportional pitch it is kPGothic on version 5.1 and kMeiryo on 6.1. The mincho one goes by
    // the pitch, kMincho or kPMincho. The checks capture the two helpers above by reference, so
    // those must come before the table and outlive it.
    const Case cases[] = {
        {"area keys", 6, 1,
         box + "pa.t\npa.t.clip=1,2,30,40\npa.t.fontPitch=Fixed\npa.t.fontWeight=0\npa.t.fontSize=0\n"
               "pa.t.lineHeight=-3\npa.t.fontCharset=chinese\npa.t.fontName=標準ゴシック\npa.t.flag.aa=1\n"
               "pa.t.flag.nowrap=1\npa.t.flag.centering=0\npa.t.init=252\n",
         [&](const PelorinSelectViewProp& p) {
             const PrintAreaProp& a = area(p);
             EXPECT_EQ(a.lid, 4);
             // The clip is written as x, y, width and height and kept as a rectangle: 1 + 30 is 31
             // and 2 + 40 is 42.
             EXPECT_EQ(a.clip, FCRect(1, 2, 31, 42));
             EXPECT_EQ(a.font.pitchAndFamily, 2) << "only \"fixed\" is fixed";
             EXPECT_EQ(a.font.weight, 0);
             EXPECT_EQ(a.font.size, 18) << "a size of 0 keeps the default";
             EXPECT_EQ(a.font.linePitch, 20);
             EXPECT_EQ(a.font.charset, 134);
             EXPECT_STREQ(a.font.face.getText(), "\x95W\x8F\x80\x83S\x83V\x83" "b\x83N") << "no substitutes here";
             // aa gives 0x8000 and nowrap gives 0x0100; centering=0 is present in the layout but
             // adds no bit.
             EXPECT_EQ(a.font.flags, 0x8100u);
             EXPECT_EQ(a.init, PrintAreaProp::kInitOverrideFont);
         }},
        {"area fixed", 6, 1, box + "pa.t\npa.t.fontPitch=fixed\npa.t.fontCharset=shiftjis\n",
         [&](const PelorinSelectViewProp& p) {
             EXPECT_EQ(area(p).font.pitchAndFamily, 1);
             EXPECT_EQ(area(p).font.charset, 2);
         }},
        {"no area name", 6, 1, box + "\npa.t.clip=1,2,3,4\n",
         [&](const PelorinSelectViewProp& p) {
             // The pa.t keys are in the file, but an area without a name has nothing to look them
             // up by, so it stays unread with its id at -1.
             EXPECT_EQ(area(p).lid, -1);
             EXPECT_TRUE(area(p).name.isEmpty());
         }},
        {"font defaults", 6, 1, backlog,
         [&](const PelorinSelectViewProp& p) {
             const FontProperty& f = message(p);
             EXPECT_STREQ(f.face.getText(), kGothic);
             EXPECT_EQ(f.weight, PelorinSelectViewProp::kLayoutFontWeight);
             EXPECT_EQ(f.size, PelorinSelectViewProp::kLayoutFontSize);
             EXPECT_EQ(f.linePitch, PelorinSelectViewProp::kLayoutLineHeight);
             EXPECT_EQ(f.pitchAndFamily, 1);
             EXPECT_EQ(f.charset, 128);
             EXPECT_EQ(f.textColour, 0xFFFFFFu);
             EXPECT_EQ(f.outlineColour, 0u);
             EXPECT_EQ(f.flags, 0u);
         }},
        {"font keys", 6, 1,
         backlog + "backlog.pa.fontPitch=Fixed\nbacklog.pa.fontWeight=0\nbacklog.pa.fontSize=0\n"
                   "backlog.pa.fontCharset=ShiftJIS\nbacklog.pa.fontColor=0xFF0000\nbacklog.pa.flag.edge=1\n"
                   "backlog.pa.flag.aa=1\nbacklog.pa.flag.setPalette=1\nbacklog.pa.flag.initPosition=1\n"
                   "backlog.paName.fontName=標準明朝\n",
         [&](const PelorinSelectViewProp& p) {
             const FontProperty& f = message(p);
             EXPECT_EQ(f.pitchAndFamily, 1) << "F is no pitch letter";
             // A prefixed font takes 0 for the weight and the size as written, unlike the size of
             // a print area, where 0 keeps the default.
             EXPECT_EQ(f.weight, 0);
             EXPECT_EQ(f.size, 0);
             // The letter is matched with its case: the capital S gives 1, while the small s of
             // shiftjis gave 2 in the print area, and 128 is used only without the key.
             EXPECT_EQ(f.charset, 1);
             EXPECT_EQ(f.textColour, 0x0000FFu) << "kept 0x00BBGGRR";
             EXPECT_EQ(f.outlineColour, 0u);
             EXPECT_EQ(f.flags, 0x8401u) << "no palette flag under a prefix";
             const FontProperty& name = *p.backlog.nameFont;
             EXPECT_EQ(name.pitchAndFamily, 1);
             EXPECT_STREQ(name.face.getText(), kMincho);
         }},
        {"standard gothic on XP", 5, 1, backlog + "backlog.pa.fontName=標準ゴシック\nbacklog.pa.fontPitch=proportional\n",
         [&](const PelorinSelectViewProp& p) { EXPECT_STREQ(message(p).face.getText(), kPGothic); }},
        {"standard gothic fixed on XP", 5, 1, backlog + "backlog.pa.fontName=標準ゴシック\n",
         [&](const PelorinSelectViewProp& p) { EXPECT_STREQ(message(p).face.getText(), kGothic); }},
        {"standard mincho proportional", 6, 1, backlog + "backlog.pa.fontName=標準明朝\nbacklog.pa.fontPitch=v\n",
         [&](const PelorinSelectViewProp& p) { EXPECT_STREQ(message(p).face.getText(), kPMincho); }},
        {"standard gothic on 7", 6, 1, backlog + "backlog.pa.fontName=標準ゴシック\nbacklog.pa.fontPitch=proportional\n",
         [&](const PelorinSelectViewProp& p) { EXPECT_STREQ(message(p).face.getText(), kMeiryo); }},
    };
    std::vector<std::string> texts;
    for (const Case& c : cases) texts.push_back(c.text);
    pythonLayouts(texts);
    for (std::size_t n = 0; n < texts.size(); ++n) {
        SCOPED_TRACE(cases[n].name);
        // Unlike in the block area test, the fake stays until the check is done, and it is removed
        // before the next case installs its own version.
        fakeVersion(cases[n].major, cases[n].minor);
        PelorinSelectViewProp prop;
        ASSERT_TRUE(prop.load(path("case" + std::to_string(n) + ".zpw").c_str()));
        // The checks use either layer 0 or the backlog font without a test. This stops the run
        // before a check could follow a null pointer or an index into an empty list.
        ASSERT_FALSE(prop.getLayers().empty() && prop.backlog.paFont == nullptr);
        cases[n].check(prop);
        pf::removeFakeSystem();
    }
    UxZpw none;
    none.flags &= ~UxZpw::kSaveFlag;
    FontProperty untouched;
    // A null font is allowed and is simply not filled; the call is here to show that it returns.
    PelorinSelectViewProp::readFont(none, nullptr, "backlog.pa.");
    PelorinSelectViewProp::readFont(none, &untouched, "x.");
    EXPECT_EQ(untouched.size, PelorinSelectViewProp::kLayoutFontSize) << "an empty file gives the defaults";
}

// The save and load keys: what "info.create" opens, the information's
// formats and font, memo edits, and the thumbnails with their own size.
TEST_F(SelectViewLayoutFile, SaveLayoutsReadAsTheirKeysSay) {
    using Case = LayoutCase<PelorinSelectViewProp>;
    const Case cases[] = {
        {"no info.create",
         "preset=save\ninfo.format=%memo%\ninfo.clip=1,2,3,4\ninfo.fontSize=30\nmemo.edit.target=1\n"
         "memo.edit.1=10,1,2,3,4\ntn.create=1,160,120\ntn.layer=40\ntn.target=3\ntn.3.settings=5,10,20,0,0\n",
         [](const PelorinSelectViewProp& p) {
             EXPECT_EQ(p.flags & PelorinSelectViewProp::kFlagInfoCreate, 0u);
             EXPECT_TRUE(p.infoFormat.isEmpty());
             EXPECT_TRUE(p.infoClip.isEmpty());
             EXPECT_TRUE(p.memoEdits.empty());
             EXPECT_EQ(p.infoFont.size, FontProperty().size) << "the font keys are not read";
             // The thumbnails do not depend on info.create: their keys are read although the
             // information's are not. The 1 at the start of tn.create sets kFlagTnOn; a later case
             // with 0 there gets only kFlagTnCreate.
             EXPECT_EQ(p.flags & (PelorinSelectViewProp::kFlagTnCreate | PelorinSelectViewProp::kFlagTnOn),
                       PelorinSelectViewProp::kFlagTnCreate | PelorinSelectViewProp::kFlagTnOn);
             EXPECT_EQ(p.tnLayer, 40);
             // The table has 256 entries although only number 3 is listed, so it can be indexed by
             // the number directly.
             ASSERT_EQ(p.thumbnails.size(), 256u);
             const ThumbnailSlot& slot = p.thumbnails[3];
             EXPECT_EQ(slot.overlay, 5);
             EXPECT_EQ(slot.x, 10);
             EXPECT_EQ(slot.width, 160) << "0 takes the definition's width";
             EXPECT_EQ(slot.height, 120);
             EXPECT_EQ(p.thumbnails[4].overlay, -1) << "unlisted";
         }},
        {"split without formats", "preset=load\ninfo.type=1\ninfo.create=1\n",
         [](const PelorinSelectViewProp& p) {
             // Type 1 keeps the information open without any format and fills in %IDX% for the id.
             // The next case shows that type 0, which needs its one format, drops the flag
             // instead.
             EXPECT_NE(p.flags & PelorinSelectViewProp::kFlagInfoCreate, 0u);
             EXPECT_STREQ(p.infoIdFormat.getText(), "%IDX%");
         }},
        {"single without format", "preset=save\ninfo.type=0\ninfo.create=1\n",
         [](const PelorinSelectViewProp& p) { EXPECT_EQ(p.flags & PelorinSelectViewProp::kFlagInfoCreate, 0u); }},
        {"layers", "preset=save\nlid.select=20\n",
         [](const PelorinSelectViewProp& p) {
             // lid.select stands in for both the item and the page layer when they have no keys of
             // their own; the mark layer does not follow it.
             EXPECT_EQ(p.lidItem, 20);
             EXPECT_EQ(p.lidPage, 20);
             EXPECT_EQ(p.lidMark, -2);
         }},
        {"information font", "preset=save\ninfo.create=0\ninfo.fontColor=0xFF0000\ninfo.fontPitch=proportional\n"
                             "info.fontCharset=ansi\ninfo.fontName=標準ゴシック\ninfo.flag.aa=1\ninfo.flag.edge=1\n"
                             "info.timeColor=0x112233,2,,4\ninfo.sectionTime=1,2,3\n"
                             "memo.edit.target=2-3, 300\nmemo.edit.3=10,1,2,3\n",
         [](const PelorinSelectViewProp& p) {
             // info.create is 0 here, yet the keys are read: for them it matters that the key is
             // present, not what its value is.
             const FontProperty& f = p.infoFont;
             EXPECT_EQ(f.textColour, 0x0000FFu);
             EXPECT_EQ(f.outlineColour, 0u);
             EXPECT_EQ(f.pitchAndFamily, 2);
             EXPECT_EQ(f.charset, 0);
             EXPECT_EQ(f.weight, PelorinSelectViewProp::kLayoutFontWeight);
             EXPECT_EQ(f.size, PelorinSelectViewProp::kLayoutFontSize);
             EXPECT_EQ(f.linePitch, PelorinSelectViewProp::kLayoutLineHeight);
             EXPECT_STREQ(f.face.getText(), "\x95W\x8F\x80\x83S\x83V\x83" "b\x83N") << "no substitutes here";
             EXPECT_EQ(f.flags, 0x8400u);
             // The same fontColor key is held in two orders: the font has it as 0x0000FF with red
             // in the low byte, the time colours as 0xFF0000. The values of info.timeColor follow
             // from index 1, and the empty third one gives -1 at index 3.
             EXPECT_EQ(p.timeColors[0], 0xFF0000) << "the font colour as written";
             EXPECT_EQ(p.timeColors[1], 0x112233);
             EXPECT_EQ(p.timeColors[3], -1);
             // The three times go to indices 1 to 3. Index 0 is 0, the places without a value are
             // 0, and the last entry is -1.
             EXPECT_EQ(p.sectionTimes, (std::array<int, 8>{0, 1, 2, 3, 0, 0, 0, -1}));
             // The target list also names 300, which lies past the table of 256 and must not
             // enlarge it.
             ASSERT_EQ(p.memoEdits.size(), 256u);
             EXPECT_EQ(p.memoEdits[2].limit, 25) << "listed without a key";
             EXPECT_EQ(p.memoEdits[3].limit, 10);
             EXPECT_EQ(p.memoEdits[3].width, 3);
             EXPECT_EQ(p.memoEdits[3].height, 0);
         }},
        {"thumbnail extension and places",
         "preset=save\ntn.create=0,64,48\ntn.extension=1 2 ext,4,5,6\ntn.target=0-2\ntn.0.settings=256,1,1,1,1\n"
         "tn.1.settings=0,1,2,-5,30\n",
         [](const PelorinSelectViewProp& p) {
             EXPECT_EQ(p.flags & (PelorinSelectViewProp::kFlagTnCreate | PelorinSelectViewProp::kFlagTnOn |
                                  PelorinSelectViewProp::kFlagTnExtension),
                       PelorinSelectViewProp::kFlagTnCreate | PelorinSelectViewProp::kFlagTnExtension);
             // The first part of the value, "1 2 ext", is split at its spaces: its two numbers go
             // to the end of the array, behind 4, 5 and 6, and the word becomes the name.
             EXPECT_EQ(p.tnExtension, (std::array<int, 5>{4, 5, 6, 1, 2}));
             EXPECT_STREQ(p.tnExtensionName.getText(), "ext");
             EXPECT_EQ(p.thumbnails[0].overlay, -1) << "an overlay past 255 is no place";
             // The whole settings line is refused with its overlay of 256, so the slot does not
             // even get the default width of 64.
             EXPECT_EQ(p.thumbnails[0].width, 0);
             // A negative width is treated like 0 and takes the 64 of tn.create, while the height
             // of 30 is kept as written.
             EXPECT_EQ(p.thumbnails[1].width, 64);
             EXPECT_EQ(p.thumbnails[1].height, 30);
             EXPECT_EQ(p.thumbnails[2].overlay, -1);
             EXPECT_EQ(p.tnLayer, PelorinSelectViewProp::kNoThumbnailLayer);
         }},
        {"unlisted table entries", "preset=save\npages=2\npage.1=3,4\nmark.target=1\ninfo.create=1\ninfo.clip.target=1\n",
         [](const PelorinSelectViewProp& p) {
             EXPECT_EQ(p.getPageItemCount(0), 0) << "a page without its key shows no slot";
             // The page value is the first item and the number of items, so page.1=3,4 has four
             // items.
             EXPECT_EQ(p.getPageItemCount(1), 4);
             // Mark 1 is listed without a key of its own and mark 200 is not listed at all; both
             // must read as the same pair of zeros.
             EXPECT_EQ(p.marks[1], std::make_pair(0, 0));
             EXPECT_EQ(p.marks[200], std::make_pair(0, 0));
             EXPECT_TRUE(p.infoClips[1].isEmpty());
         }},
    };
    readEachTwice(cases, [](const Case& c, const PelorinSelectViewProp& p) { c.check(p); });
}

// Two definitions read their own thumbnail sizes and backlog points: the
// second read changes nothing of the first.
TEST_F(SelectViewLayoutFile, EveryDefinitionKeepsItsOwnThumbnailsAndPoints) {
    pythonLayouts({"preset=save\ntn.create=1,160,120\ntn.layer=30\ntn.target=0\ntn.0.settings=1,0,0,0,0\n",
                   "preset=load\ntn.create=1,80,60\ntn.target=0\ntn.0.settings=1,0,0,0,0\n",
                   "preset=backlog\ntype=2\nbacklog.fname.on=on.png\nbacklog.point.load=5,6\n",
                   "preset=backlog\ntype=2\nbacklog.point.load=7,8\n"});
    // Both definitions are alive while the second file is read, and the first is checked only
    // after that. Sizes kept in one shared place would show as 80 where 160 is expected.
    PelorinSelectViewProp save;
    PelorinSelectViewProp load;
    ASSERT_TRUE(save.load(path("case0.zpw").c_str()));
    ASSERT_TRUE(load.load(path("case1.zpw").c_str()));
    EXPECT_EQ(save.tnWidth, 160);
    EXPECT_EQ(save.tnLayer, 30);
    EXPECT_EQ(save.thumbnails[0].width, 160);
    EXPECT_EQ(load.tnWidth, 80);
    // The second file has no tn.layer key, so the 30 of the first must not turn up here.
    EXPECT_EQ(load.tnLayer, PelorinSelectViewProp::kNoThumbnailLayer);
    EXPECT_EQ(load.thumbnails[0].height, 60);

    PelorinSelectViewProp first;
    PelorinSelectViewProp second;
    ASSERT_TRUE(first.load(path("case2.zpw").c_str()));
    ASSERT_TRUE(second.load(path("case3.zpw").c_str()));
    EXPECT_STREQ(first.backlog.fnameOn.getText(), "on.png");
    EXPECT_EQ(first.backlog.pointLoad.x, 5);
    EXPECT_TRUE(second.backlog.fnameOn.isEmpty());
    EXPECT_EQ(second.backlog.pointLoad.y, 8);
}

// The backlog keys: every default of an empty layout, the older close key,
// sections, the slider's extras and the three types.
TEST_F(SelectViewLayoutFile, BacklogLayoutsReadAsTheirKeysSay) {
    using Case = LayoutCase<BacklogSettings>;
    const Case cases[] = {
        {"empty", "preset=backlog\n",
         [](const BacklogSettings& b) {
             for (int layer : {b.layerBg, b.layerSelect, b.layerLoad, b.layerVoiceMark}) EXPECT_EQ(layer, 850);
             for (int id : {b.idClose, b.idLineUp, b.idLineDown, b.idPageUp, b.idPageDown, b.idLoad, b.pageBreakCount,
                            b.paLid, b.nameLid})
                 EXPECT_EQ(id, -2);
             EXPECT_STREQ(b.paName.getText(), "pa.backlog");
             EXPECT_STREQ(b.nameName.getText(), "pa.backlog.name");
             EXPECT_EQ(b.paClip, FCRect(0, 0, 200, 64));
             EXPECT_EQ(b.nameClip, FCRect(0, 0, 200, 64));
             EXPECT_EQ(b.paSectionPalette[7], -1);
             EXPECT_EQ(b.selectLayer, 850);
             ASSERT_EQ(b.selectCount, 24);
             ASSERT_EQ(b.selectEntries.size(), 24u);
             // Everything follows from the index: entry 0 has id 10, y 15 and picture 106; entry
             // 23, the last, has id 33, y 567 and picture 129.
             for (int n = 0; n < 24; ++n) {
                 const BacklogSelectEntry& e = b.selectEntries[static_cast<std::size_t>(n)];
                 EXPECT_EQ(e.id, 10 + n);
                 EXPECT_EQ(e.x, 5);
                 EXPECT_EQ(e.y, 15 + 24 * n);
                 EXPECT_EQ(std::string(e.imageFile.getText()), "res\\g\\sy\\02\\02_" + std::to_string(106 + n) + ".gyu");
             }
             EXPECT_EQ(b.sliderLayer, 850);
             EXPECT_EQ(b.sliderId, 9);
             EXPECT_EQ(b.sliderRect, FCRect(784, 16, 800, 584));
             EXPECT_EQ(b.sliderPoint2.y, 568);
             EXPECT_STREQ(b.sliderImage1.getText(), "res\\g\\sy\\02\\02_130.gyu");
             EXPECT_EQ(b.sliderValues1, (std::array<int, 3>{2, 0, -2}));
             EXPECT_STREQ(b.sliderImage2.getText(), "res\\g\\sy\\02\\02_105.gyu");
             EXPECT_EQ(b.sliderValue2, -2);
             EXPECT_EQ(b.sliderExtra[0], -1) << "sixteen values leave the extras";
             EXPECT_TRUE(b.sectionOfCharacter.empty());
         }},
        {"keys", "preset=backlog\nbacklog.layer.bg=100\nbacklog.layer.load=101\nbacklog.close.id=7\n"
                 "backlog.id.close=9\nbacklog.pa.lid=3\nbacklog.pa.name=pa.m\nbacklog.pa.clip=10,20,300,40\n"
                 "backlog.pa.rindent=12\nbacklog.pa.sectionPalette=1,2,3\nbacklog.pa.kinsoku=。、\n"
                 "backlog.section.1.characters=5,,6\nbacklog.section.3.characters= 6, 7\n"
                 "backlog.slider=1,2,3,4,5,6,,7,8,9,10,a.png,11,12,13,b.png,14,15,16,17,18,19,20\n"
                 "backlog.select.layer=60\nbacklog.select=3\nbacklog.select.1=40,,50,60,c.png\nbacklog.select.2=\n",
         [](const BacklogSettings& b) {
             // Only the background layer has a key, 100, and the select layer follows it; the load
             // layer has its own 101.
             EXPECT_EQ(b.layerSelect, 100);
             EXPECT_EQ(b.layerLoad, 101);
             // Both the newer and the older close key are in the layout, and the newer one wins.
             // The next case shows the older one in use when it stands alone.
             EXPECT_EQ(b.idClose, 7);
             EXPECT_EQ(b.paLid, 3);
             EXPECT_STREQ(b.paName.getText(), "pa.m");
             EXPECT_EQ(b.paClip, FCRect(10, 20, 310, 60));
             EXPECT_EQ(b.paRightIndent, 12);
             EXPECT_EQ(b.paSectionPalette[2], 3);
             // A palette key with fewer values fills the rest with 0, while a palette without its
             // key holds -1 throughout, as the name's does.
             EXPECT_EQ(b.paSectionPalette[3], 0);
             EXPECT_EQ(b.nameSectionPalette[0], -1);
             EXPECT_STREQ(b.paKinsoku.getText(), "\x81\x42\x81\x41");
             // Character 6 is listed in sections 1 and 3 and stays with the first one. The empty
             // entry and the spaces in the lists add no character.
             EXPECT_EQ(b.sectionOfCharacter, (std::map<int, int>{{5, 1}, {6, 1}, {7, 3}}));
             EXPECT_EQ(b.sliderPoint1.y, 8) << "the empty value is skipped";
             // Without the empty value the line has 22 values. The first 16 fill the slider's
             // layer, id, rectangle, points, pictures and their numbers, and the last six, 15 to
             // 20, are the extras. The default line ends after 16, so its extras stay at -1.
             EXPECT_EQ(b.sliderExtra, (std::array<int, 6>{15, 16, 17, 18, 19, 20}));
             EXPECT_EQ(b.selectLayer, 60);
             ASSERT_EQ(b.selectEntries.size(), 3u);
             EXPECT_EQ(b.selectEntries[0].id, 10);
             EXPECT_EQ(b.selectEntries[1].id, 40);
             EXPECT_EQ(b.selectEntries[1].x, 50) << "the empty value is skipped";
             EXPECT_EQ(b.selectEntries[1].y, 60);
             EXPECT_STREQ(b.selectEntries[1].imageFile.getText(), "c.png");
             // Entry 2 has a key but no value and gets the place it would have without the key: 15
             // + 2 * 24 is 63.
             EXPECT_EQ(b.selectEntries[2].y, 15 + 48) << "an empty value is the default";
         }},
        {"older close key", "preset=backlog\nbacklog.id.close=9\n",
         [](const BacklogSettings& b) { EXPECT_EQ(b.idClose, 9); }},
        {"blocks", "preset=backlog\ntype=1\nbacklog.layer.select=70\nbacklog.blocks=3\n"
                   "backlog.block.1.area=10,20,100,50\nbacklog.block.1.name=1,2,3,4\nbacklog.block.1.item=4\n"
                   "backlog.block.1.itemName=v\n",
         [](const BacklogSettings& b) {
             ASSERT_EQ(b.blocks.size(), 3u);
             // The count of select items follows the number of blocks for this type, although the
             // select entries themselves stay empty.
             EXPECT_EQ(b.selectCount, 3);
             EXPECT_TRUE(b.selectEntries.empty());
             const BacklogBlock& plain = b.blocks[0];
             EXPECT_EQ(plain.layer, -2);
             EXPECT_TRUE(plain.area.isEmpty());
             EXPECT_TRUE(plain.markArea.isEmpty());
             EXPECT_EQ(plain.itemLayer, 70);
             EXPECT_EQ(plain.markId, -2);
             const BacklogBlock& keyed = b.blocks[1];
             EXPECT_EQ(keyed.area, FCRect(10, 20, 110, 70));
             EXPECT_EQ(keyed.nameRect, FCRect(1, 2, 4, 6));
             // Block 1 has keys for its area and its name only. The message and the mark rectangle
             // have none and take the whole area.
             EXPECT_EQ(keyed.messageRect, keyed.area);
             EXPECT_EQ(keyed.markArea, keyed.area);
             EXPECT_EQ(keyed.markId, 4);
             EXPECT_STREQ(keyed.itemName.getText(), "v");
         }},
        {"data entries", "preset=backlog\ntype=2\nbacklog.fname.voiceMark=m.png\nbacklog.point.select=3,4\n"
                         "backlog2.data.1=1,2,3,4,5,6,7,8,9,10,11,12,13,14\n",
         [](const BacklogSettings& b) {
             ASSERT_EQ(b.selectCount, 6);
             ASSERT_EQ(b.dataEntries.size(), 6u);
             EXPECT_TRUE(b.dataEntries[0].rects[2].isEmpty());
             EXPECT_EQ(b.dataEntries[0].values, (std::array<int, 2>{0, 0}));
             // The 14 values are three rectangles of four numbers and two single values. The third
             // rectangle is 9, 10, 11, 12, so its far corner is 9 + 11 and 10 + 12; 13 and 14 are
             // left for the values.
             EXPECT_EQ(b.dataEntries[1].rects[2], FCRect(9, 10, 20, 22));
             EXPECT_EQ(b.dataEntries[1].values, (std::array<int, 2>{13, 14}));
             EXPECT_STREQ(b.fnameVoiceMark.getText(), "m.png");
             EXPECT_EQ(b.pointSelect.x, 3);
             EXPECT_EQ(b.pointBg.x, 0);
             EXPECT_TRUE(b.selectEntries.empty());
         }},
        {"other type", "preset=backlog\ntype=3\nbacklog.select=3\n",
         [](const BacklogSettings& b) {
             EXPECT_EQ(b.selectCount, 0);
             EXPECT_TRUE(b.selectEntries.empty());
             EXPECT_TRUE(b.blocks.empty());
             EXPECT_TRUE(b.dataEntries.empty());
         }},
        {"negative counts", "preset=backlog\nbacklog.select=-4\n",
         [](const BacklogSettings& b) { EXPECT_TRUE(b.selectEntries.empty()); }},
    };
    readEachTwice(cases, [](const Case& c, const PelorinSelectViewProp& p) {
        // Without the backlog preset the settings would be only defaults, so the preset is checked
        // first. The cases here take the backlog part, not the whole definition.
        ASSERT_TRUE(p.isBacklog());
        c.check(p.backlog);
    });
}

// A count of voice buttons, blocks or data entries is a count of select
// items of one layer: past 255 it reads as 255 and allocates no more.
TEST_F(SelectViewLayoutFile, BacklogCountsStopAtALayersItems) {
    // The three types fill different tables: voice buttons for 0, blocks for 1 and data entries
    // for 2. Both count keys are in the text, so the same layout serves each type.
    for (int type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        const std::string text = "preset=backlog\ntype=" + std::to_string(type) +
                                 "\nbacklog.select=2000000000\nbacklog.blocks=2000000000\n";
        PelorinSelectViewProp prop;
        EXPECT_LT(createMeasured(prop, text), 1u << 20);
        EXPECT_EQ(prop.backlog.selectCount, BacklogSettings::kMostEntries);
        // Only one of the three tables should be filled for a type. The sum needs no choice by
        // type and also fails if a second table was filled as well.
        const std::size_t made =
            prop.backlog.selectEntries.size() + prop.backlog.blocks.size() + prop.backlog.dataEntries.size();
        EXPECT_EQ(made, static_cast<std::size_t>(BacklogSettings::kMostEntries));
    }
}

}  // namespace
