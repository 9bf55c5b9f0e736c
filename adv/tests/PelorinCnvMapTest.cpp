// The id conversion tables loaded from their text.
#include "adv/state/PelorinCnvMap.h"

#include <gtest/gtest.h>

#include "foundation/FCString.h"

namespace {

// Runs small conversion texts through PelorinCnvMap and checks what an id becomes. Table 0
// converts a single id and table 1 a pair; within a table, "M" lines choose the map that the
// entries after them go to. A case loads its text, converts a and b in one map and compares the
// outcome. The later tests cover what a second load and a clear leave behind.
struct ConversionCase {
    const char* what;
    int table;
    const char* text;
    int map;
    int a;
    int b;
    bool found;
    int convertedA;
    int convertedB;
};

TEST(PelorinCnvMap, TextsConvertAsTheirLinesSay) {
    // When nothing is found, a and b come back as they went in. The masks work out as 0x1000010 to
    // 0x10 = 16 for a picture, and 0x1FF to 0xFF or 0x107 to 7 for a character.
    const ConversionCase cases[] = {
        {"the first entry of a key wins", 0, "M\t2\n10\t20\n10\t30\n", 2, 10, 0, true, 20, 0},
        {"entries before any M line go to map 1", 0, "10\t20\nM\t2\n11\t21\n", 1, 10, 0, true, 20, 0},
        {"an entry of another map is not in this one", 0, "10\t20\nM\t2\n11\t21\n", 1, 11, 0, false, 11, 0},
        {"a character's expression", 1, "M\t3\n3\t1\t5\n", 3, 3, 1, true, 3, 5},
        {"map 0 is never used", 0, "10\t20\n", 0, 10, 0, false, 10, 0},
        {"map 16 is outside", 0, "10\t20\n", 16, 10, 0, false, 10, 0},
        {"CR LF lines with an empty line between", 0, "10\t20\r\n\r\n11\t21\r\n", 1, 11, 0, true, 21, 0},
        {"CR alone ends a line", 0, "10\t20\r11\t21\r", 1, 11, 0, true, 21, 0},
        {"m in lower case", 0, "m\t4\n10\t20\n", 4, 10, 0, true, 20, 0},
        {"M 0 is ignored and entries go on to the current map", 0, "M\t0\n10\t20\n", 1, 10, 0, true, 20, 0},
        {"M 16 is ignored", 0, "M\t2\nM\t16\n10\t20\n", 2, 10, 0, true, 20, 0},
        {"hexadecimal and binary fields", 0, "0x10\t0b101\n", 1, 16, 0, true, 5, 0},
        {"blanks around lines and fields, comments", 0, "; a comment\n  10 \t 20  \n", 1, 10, 0, true, 20, 0},
        {"a field that is no number reads 0", 0, "x\t7\n", 1, 0, 0, true, 7, 0},
        {"picture ids keep their low 24 bits", 0, "0x1000010\t0x2000020\n", 1, 16, 0, true, 32, 0},
        {"a character key takes the low 8 bits", 1, "0x1FF\t1\t9\n", 1, 0xFF, 1, true, 0xFF, 9},
        {"a character is found by its low 8 bits", 1, "7\t1\t9\n", 1, 0x107, 1, true, 7, 9},
    };
    for (const ConversionCase& c : cases) {
        PelorinCnvMap maps;
        maps.load(c.table, c.text);
        // Copies, because convert writes its results into the variables it is given.
        int a = c.a;
        int b = c.b;
        EXPECT_EQ(maps.convert(c.table, c.map, a, b), c.found) << c.what;
        EXPECT_EQ(a, c.convertedA) << c.what;
        EXPECT_EQ(b, c.convertedB) << c.what;
    }
}

TEST(PelorinCnvMap, LoadingAgainEmptiesMapOneAndTheNamedMapsOnly) {
    PelorinCnvMap maps;
    FCString text("10\t20\nM\t2\n11\t21\nM\t3\n12\t22\n");
    maps.load(0, text);
    // Each load starts in map 1, so this one empties maps 1 and 2 before filling them: 10 and 11
    // are gone, while map 3 is not named and keeps 12.
    maps.load(0, "13\t23\nM\t2\n14\t24\n");
    int id = 10;
    EXPECT_FALSE(maps.convertPicture(1, id));
    id = 11;
    EXPECT_FALSE(maps.convertPicture(2, id));
    id = 12;
    EXPECT_TRUE(maps.convertPicture(3, id));
    EXPECT_EQ(id, 22);
    id = 14;
    EXPECT_TRUE(maps.convertPicture(2, id));
    EXPECT_EQ(id, 24);
    EXPECT_FALSE(maps.prepare(2, 1));
    // Map 0 cannot be prepared, just as table 2 above cannot.
    EXPECT_FALSE(maps.prepare(0, 0));
    maps.load(2, "10\t20\n");
    int a = 10;
    int b = 0;
    EXPECT_FALSE(maps.convert(2, 1, a, b)) << "no table 2";
}

TEST(PelorinCnvMap, ClearDeletesATableAMapOfBothOrEverything) {
    const auto loaded = [](PelorinCnvMap& maps) {
        maps.load(0, "M\t1\n10\t20\nM\t2\n10\t20\n");
        maps.load(1, "M\t1\n3\t1\t5\nM\t2\n3\t1\t5\n");
    };
    const auto has = [](const PelorinCnvMap& maps, int table, int n) {
        // The keys that loaded() enters: 10 in table 0, the pair 3 and 1 in table 1. They are
        // local because convert overwrites them.
        int a = table == 0 ? 10 : 3;
        int b = 1;
        return maps.convert(table, n, a, b);
    };
    PelorinCnvMap maps;
    loaded(maps);
    maps.clear(0, 2);
    EXPECT_TRUE(has(maps, 0, 1));
    EXPECT_FALSE(has(maps, 0, 2));
    EXPECT_TRUE(has(maps, 1, 2));
    // A table of -1 stands for both tables, and a map of -1 for all maps.
    maps.clear(-1, 1);
    EXPECT_FALSE(has(maps, 0, 1));
    EXPECT_FALSE(has(maps, 1, 1));
    EXPECT_TRUE(has(maps, 1, 2));
    // Filled again so that the next clear starts from full tables and its effect shows alone.
    loaded(maps);
    maps.clear(1, -1);
    EXPECT_TRUE(has(maps, 0, 1));
    EXPECT_TRUE(has(maps, 0, 2));
    EXPECT_FALSE(has(maps, 1, 1));
    EXPECT_FALSE(has(maps, 1, 2));
    loaded(maps);
    maps.clear(-1, -1);
    for (int table = 0; table < 2; ++table)
        for (int n = 1; n <= 2; ++n) EXPECT_FALSE(has(maps, table, n)) << table << " " << n;
}

}  // namespace
