// The CG gallery managers: the layout, member by member, from no file and
// from the layout files python3 writes (the ring and the paged keys, a type
// with neither, names outside the game's folder, a second load after a
// first); the three definition parts and the unlock rule over the seen CGs;
// the setters of the CG-mode command; pages outside the table shown in no
// manager; and the two managers of a system object.
#include "screens/CgModeManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "adv/state/PelorinResManager.h"
#include "host/tests/ShellCommands.h"
#include "screens/SelectItemContainer.h"
#include "system/PelorinSystem.h"
#include "system/SelectItemManager.h"
#include "system/tests/KbqTestSupport.h"
#include "viewport/FCLayerViewport.h"

namespace {

using CgMembers = std::map<std::string, std::string>;

std::string cgText(const FCPoint& p) {
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

// Every member of the layout as text.
CgMembers cgMembers(const CgModeManager& m) {
    // The keys are the test's own labels and must be spelt as in cgBuiltIn, because cgDifferences
    // looks each expected key up in this map.
    CgMembers out;
    out["type"] = std::to_string(m.getLayoutType());
    out["flags"] = std::to_string(m.getFlags());
    out["thumbnail"] = m.getThumbnailFolder().getText();
    out["lid.start"] = std::to_string(m.getStartLayer());
    out["lid.cover"] = std::to_string(m.getCoverLayer());
    out["lid.info"] = std::to_string(m.getInfoLayer());
    out["gesture.page.accel"] = std::to_string(m.getGestureAccel());
    out["gesture.page.time"] = std::to_string(m.getGestureTime());
    out["define.effect.time"] = std::to_string(m.getEffectTime());
    for (int slot = 0; slot < CgModeManager::kPictureSlots; ++slot) {
        const FCPosString& picture = *m.getPicture(slot);
        // A slot reads as x, y and file name joined by commas, so one that was never filled comes
        // out as "0,0," with nothing after the last comma.
        out["slot" + std::to_string(slot)] = cgText(FCPoint(picture.getX(), picture.getY())) + "," + picture.getText();
    }
    out["ring.point"] = cgText(m.getRingPoint());
    out["base.position"] = cgText(m.getBasePosition());
    out["number.fname"] = m.getNumberFile().getText();
    out["number.area"] = std::to_string(m.getNumberArea().width) + "," + std::to_string(m.getNumberArea().height);
    for (int n = 0; n < CgModeManager::kNumberPositions; ++n)
        out["number.pos" + std::to_string(n)] = cgText(m.getNumberPosition(n));
    out["number.patterns"] = std::to_string(m.getNumberPatterns());
    out["number.tb.position"] = cgText(m.getNumberTbPosition());
    out["number.lr.position"] = cgText(m.getNumberLrPosition());
    out["number.tb.figure"] = std::to_string(m.getNumberTbFigure());
    out["number.lr.figure"] = std::to_string(m.getNumberLrFigure());
    out["help.fname"] = m.getHelpFile().getText();
    out["help.pos"] = cgText(m.getHelpPosition());
    out["help.pos.ring"] = cgText(m.getHelpRingPosition());
    return out;
}

// The built-in layout: the ring, the right click 0, Space 1, no gesture.
CgMembers cgBuiltIn() {
    // The base of the other expected layouts, which copy it and overwrite what a file changes. The
    // flags 0x400 are 1 << 10, the Space setting 1 in the bits from 10 up; the right click's bits
    // from 8 up are 0.
    CgMembers out = {
        {"type", "0"},
        {"flags", std::to_string(0x400)},
        {"thumbnail", "res\\g\\sy\\tn\\"},
        {"lid.start", "600"},
        {"lid.cover", "1"},
        {"lid.info", "2"},
        {"gesture.page.accel", "0"},
        {"gesture.page.time", "250"},
        {"define.effect.time", "300"},
        {"slot0", "0,0,res\\g\\sy\\03\\03_001.gyu"},
        {"slot1", "50,0,res\\g\\sy\\03\\03_002.gyu"},
        {"slot2", "150,50,res\\g\\sy\\03\\03_003.gyu"},
        {"slot3", "50,150,res\\g\\sy\\03\\03_004.gyu"},
        {"slot4", "0,50,res\\g\\sy\\03\\03_005.gyu"},
        {"slot5", "0,0,res\\g\\sy\\03\\03_006.gyu"},
        {"slot6", "0,24,res\\g\\sy\\03\\03_007.gyu"},
        {"slot7", "0,48,res\\g\\sy\\03\\03_008.gyu"},
        {"slot8", "55,64,res\\g\\sy\\03\\03_010.gyu"},
        {"ring.point", "300,360"},
        {"base.position", "300,360"},
        {"number.fname", "res\\g\\sy\\03\\03_012.gyu"},
        {"number.area", "24,17"},
        {"number.pos0", "88,26"},
        {"number.pos1", "152,92"},
        {"number.pos2", "88,157"},
        {"number.pos3", "26,92"},
        {"number.patterns", "11"},
        {"number.tb.position", "0,0"},
        {"number.lr.position", "0,0"},
        {"number.tb.figure", "2"},
        {"number.lr.figure", "2"},
        {"help.fname", "res\\g\\sy\\03\\03_011.gyu"},
        {"help.pos", "0,207"},
        {"help.pos.ring", "300,360"},
    };
    // The table above stops at the ring's nine parts, slots 0 to 8. The later slots belong to the
    // paged layout and stay empty until a paged file fills them.
    for (int slot = CgModeManager::kRingParts; slot < CgModeManager::kPictureSlots; ++slot)
        out["slot" + std::to_string(slot)] = "0,0,";
    return out;
}

// A ring layout file without keys: the file's own input defaults (right
// click 1, Space 1, page turning by gesture).
CgMembers cgPlainRing() {
    CgMembers out = cgBuiltIn();
    // 0x10500 is 0x10000 for the gesture, 1 << 8 for the right click and 1 << 10 for Space. Only
    // the flags differ from the built-in layout, so a file that exists but has no keys can be told
    // from a missing one.
    out["flags"] = std::to_string(0x10500);
    return out;
}

// The paged slots a paged file gets for its missing keys.
const char* const kCgPagedPictures[CgModeManager::kPictureSlots] = {
    "8,8,res\\g\\sy\\03\\03_100.gyu", "0,0,res\\g\\sy\\03\\03_101.gyu", "52,8,res\\g\\sy\\03\\03_102.gyu",
    "0,0,res\\g\\sy\\03\\03_103.gyu", "96,8,res\\g\\sy\\03\\03_104.gyu", "0,0,res\\g\\sy\\03\\03_105.gyu",
    "0,0,res\\g\\sy\\03\\03_111.gyu", "0,0,res\\g\\sy\\03\\03_112.gyu", "0,0,res\\g\\sy\\03\\03_113.gyu",
    "0,0,res\\g\\sy\\03\\03_114.gyu", "0,0,res\\g\\sy\\03\\03_115.gyu", "0,0,res\\g\\sy\\03\\03_116.gyu",
    "0,0,res\\g\\sy\\03\\03_120.gyu", "0,0,res\\g\\sy\\03\\03_121.gyu", "0,0,res\\g\\sy\\03\\03_122.gyu",
    "0,0,res\\g\\sy\\03\\03_123.gyu", "0,0,res\\g\\sy\\03\\03_124.gyu", "0,0,res\\g\\sy\\03\\03_125.gyu",
    "0,0,res\\g\\sy\\03\\03_126.gyu", "0,0,res\\g\\sy\\03\\03_127.gyu",
};

// The file "gallery.paged.zpw" read by a new manager.
CgMembers cgPaged() {
    // Three layers in order: the built-in layout, the paged default for each slot, then the values
    // the file itself gives. Slots 2 and 19 must be set after the loop, or the loop would put
    // their defaults back.
    CgMembers out = cgBuiltIn();
    for (int slot = 0; slot < CgModeManager::kPictureSlots; ++slot)
        out["slot" + std::to_string(slot)] = kCgPagedPictures[slot];
    out["type"] = "1";
    // The plain ring's 0x10500 with the lowest bit set as well, which goes with type 1.
    out["flags"] = std::to_string(0x10501);
    out["thumbnail"] = "res\\g\\thumbs\\";
    out["gesture.page.accel"] = "4";
    out["slot2"] = "3,4,res\\g\\p.gyu";
    out["slot19"] = "9,9,res\\g\\l.gyu";
    out["number.fname"] = "res\\g\\sy\\03\\03_110.gyu";
    out["number.patterns"] = "9";
    out["number.tb.position"] = "12,13";
    out["number.lr.figure"] = "3";
    // Only the base position moves here; ring.point keeps its built-in 300,360. In a ring file the
    // two change together.
    out["base.position"] = "10,20";
    return out;
}

// Where two member lists differ, one line each.
std::string cgDifferences(const CgMembers& expected, const CgMembers& actual) {
    // Walks the expected keys only, so a key found just in the actual map is not reported. A key
    // missing from the actual map shows as "(none)", and an empty result means that each expected
    // member matched.
    std::string out;
    for (const auto& [key, value] : expected) {
        const auto at = actual.find(key);
        const std::string got = at == actual.end() ? "(none)" : at->second;
        if (got != value) out += key + ": expected " + value + ", got " + got + "\n";
    }
    return out;
}

// The definition the tests share: list 0 a CG, list 1 a CG with the
// variant 100 and an animation; entry 0 opens list 0, entry 1 list 1,
// entry 2 is placed but never defined; page 0 places entries 0 and 1
// (entry 1 also opened by CG 3), page 1 entry 2.
const char kCgLists[] =
    "; lists\nN.3\n0\t1\t1001\t0\t0\t\n1\t1\t1002\t0\t0\t0;0;0;100\t2\t50\t0\t0\t7x\n-1\t1\t5\t0\t0\t\n";
// Each record is an entry number followed by the numbers of its lists. Entry 1 names lists 1 and
// 9, and 9 is beyond the three lists defined above.
const char kCgEntries[] = "N.3\n0\t0\n1\t1\t9\n";
// A record starts with the page and the entry, has the item id in its fourth column and x and y in
// the sixth and seventh; whatever follows is further CG numbers that open the entry. The second
// record thus gives entry 1 the item id 11, x 7 and CG 3. The lines end in CR LF, unlike the other
// two texts, and the last record has no number for its page.
const char kCgPages[] =
    "N.2\r\n0\t0\t0\t10\t4\t5\t6\r\n0\t1\t0\t11\t4\t7\t8\t3\r\n1\t2\t0\t12\t4\t0\t0\r\nx\t1\r\n";

// Gives each test a system object made with CgModeManager as its gallery manager and a drive
// holding the layout files. The maker is state shared through SystemServices, so the fixture
// remembers the one it replaces and puts it back.
class CgModeManagerTest : public kbq_test::PelorinLoadFixture {
protected:
    // The maker goes in before makePelorin, since a system object made without one has no gallery
    // managers. installCgModeMaker hands back the maker it replaces, which is kept for the
    // destructor.
    CgModeManagerTest() : previous_(SystemServices::installCgModeMaker(&CgModeManager::make)) {
        runInDrive("python3 '" TEST_DATA_DIR "/cg_layouts.py'");
        makePelorin();
    }
    ~CgModeManagerTest() override {
        // The system object goes first, while the maker it was made with is still installed; only
        // then does the earlier maker return. A test may have reset or remade pelorin_ itself, and
        // resetting an empty pointer does no harm.
        onScenario([&] { pelorin_.reset(); });
        SystemServices::installCgModeMaker(previous_);
    }
    // Turns a short name into the path inside the game: "ring" becomes res\c\gallery.ring.zpw.
    static std::string layout(const std::string& name) { return "res\\c\\gallery." + name + ".zpw"; }
    // Loads into the caller's manager without clearing it, so two calls on the same manager show
    // what a second load keeps from the first.
    CgMembers loaded(CgModeManager& manager, const char* file) {
        onScenario([&] { manager.loadLayout(file); });
        return cgMembers(manager);
    }
    // The three parts build on each other: entries refer to lists by number, and pages refer to
    // entries. An entry's unlock numbers come from both its lists and its page record.
    void define(CgModeManager& manager) {
        manager.parseDefinition(CgModeManagerBase::kPartLists, FCString(kCgLists));
        manager.parseDefinition(CgModeManagerBase::kPartEntries, FCString(kCgEntries));
        manager.parseDefinition(CgModeManagerBase::kPartPages, FCString(kCgPages));
    }

    SystemServices::CgModeMaker previous_;
};

TEST_F(CgModeManagerTest, LayoutMemberByMember) {
    struct Case {
        const char* what;
        // Loaded first into the same manager (null: none).
        const char* before;
        const char* file;
        CgMembers expected;
    };
    CgMembers ring = cgPlainRing();
    ring["lid.start"] = "610";
    // The right click 2 and Space 3 give 0x200 + 0xC00 = 0xE00. The gesture bit 0x10000 of a file
    // without keys is absent here.
    ring["flags"] = std::to_string((2 << 8) | (3 << 10));
    ring["gesture.page.time"] = "90";
    ring["define.effect.time"] = "500";
    ring["ring.point"] = "11,22";
    // The file's ring point also becomes the base position, so both expectations must change
    // together.
    ring["base.position"] = "11,22";
    ring["slot2"] = "1,2,res\\g\\r.gyu";
    ring["number.pos2"] = "5,6";
    // Only the width differs from the built-in 24,17; the height keeps its default.
    ring["number.area"] = "30,17";
    ring["help.pos"] = "7,8";
    ring["help.fname"] = "res\\g\\help.gyu";
    // Type 2 after the paged file: the common keys from the file (and
    // their defaults), the slots and the rest as the paged file left them.
    CgMembers other = cgPaged();
    // What is not overwritten below stays as the paged file left it, for example the flags
    // 0x10501, number.patterns 9 and base.position 10,20.
    other["type"] = "2";
    other["lid.start"] = "700";
    other["thumbnail"] = "res\\g\\sy\\tn\\";
    other["gesture.page.accel"] = "0";
    other["number.lr.figure"] = "2";
    // A missing file after the paged one: the built-in layout, the type
    // and the paged-only values kept.
    CgMembers missingAfterPaged = cgBuiltIn();
    missingAfterPaged["type"] = "1";
    // The built-in 0x400 together with the lowest bit, which stays set along with the type 1.
    missingAfterPaged["flags"] = std::to_string(0x401);
    // Starts at kRingParts because the nine ring slots do return to their built-in pictures: slot
    // 2 goes from the paged file's 3,4 back to 150,50. Slots 9 to 19 have no built-in picture and
    // keep the paged ones.
    for (int slot = CgModeManager::kRingParts; slot < CgModeManager::kPictureSlots; ++slot)
        missingAfterPaged["slot" + std::to_string(slot)] = kCgPagedPictures[slot];
    missingAfterPaged["slot19"] = "9,9,res\\g\\l.gyu";
    missingAfterPaged["number.tb.position"] = "12,13";
    // Names outside the game's folder keep their defaults.
    CgMembers outside = cgPlainRing();
    // The position and the name of a slot are judged apart: 4,5 is taken from the file although
    // the name beside it is refused.
    outside["slot0"] = "4,5,res\\g\\sy\\03\\03_001.gyu";
    outside["slot8"] = "6,7,res\\g\\sy\\03\\03_010.gyu";

    const Case cases[] = {
        {"a null name", nullptr, nullptr, cgBuiltIn()},
        {"a missing file", nullptr, "res\\c\\none.zpw", cgBuiltIn()},
        {"the ring's keys", nullptr, "ring", ring},
        {"a ring file without keys", nullptr, "plain", cgPlainRing()},
        {"a second load keeps nothing of the first", "ring", "plain", cgPlainRing()},
        {"the paged keys", nullptr, "paged", cgPaged()},
        {"type 2 reads only the common keys", "paged", "other", other},
        {"no file after a paged one", "paged", "res\\c\\none.zpw", missingAfterPaged},
        {"names outside the game's folder", nullptr, "outside", outside},
    };
    for (const Case& c : cases) {
        // A new manager for each case, so the only state carried into the tested load is what the
        // case's own "before" file left.
        CgModeManager manager;
        // A name with a backslash is a full path and passes unchanged, a bare word goes through
        // layout(), and null becomes an empty string because std::string cannot be built from a
        // null pointer.
        const auto path = [](const char* name) {
            return name == nullptr || std::string(name).find('\\') != std::string::npos ? std::string(name ? name : "")
                                                                                       : layout(name);
        };
        if (c.before != nullptr) loaded(manager, path(c.before).c_str());
        const std::string file = path(c.file);
        // The null has to be restored here, since path() turned it into an empty string and the
        // first case is about a null name. The named string "file" keeps the characters alive
        // during the load.
        const CgMembers actual = loaded(manager, c.file == nullptr ? nullptr : file.c_str());
        EXPECT_EQ(cgDifferences(c.expected, actual), "") << c.what;
    }
}

TEST_F(CgModeManagerTest, DefinitionsAndTheUnlockRule) {
    CgModeManager manager;
    EXPECT_FALSE(manager.isDefined());
    define(manager);
    EXPECT_TRUE(manager.isDefined());
    ASSERT_EQ(manager.listCount(), 3);
    // After the list number a record repeats five columns per item: kind, id, two values and the
    // parameters. List 1 thus holds 1, 1002, 0, 0, "0;0;0;100" and then 2, 50, 0, 0, "7x".
    ASSERT_EQ(manager.getList(1)->size(), 2u);
    const CgModeItem& variant = manager.getList(1)->at(0);
    // The variant is added to the item's own id: 1002 + 100 = 1102. Without it the plain id comes
    // back.
    EXPECT_EQ(variant.variantId(true), 1102);
    EXPECT_EQ(variant.variantId(false), 1002);
    EXPECT_EQ(manager.getList(1)->at(1).value3, 7) << "the leading integer of the parameters";
    EXPECT_TRUE(manager.getList(2)->empty()) << "a negative list number drops its record";
    ASSERT_EQ(manager.getEntryCount(), 3);
    EXPECT_EQ(manager.getEntry(0)->unlock, (std::vector<int>{1001}));
    EXPECT_EQ(manager.getEntry(1)->lists, (std::vector<int>{1})) << "list 9 lies outside the table";
    // The numbers stand in a fixed order that the comparison relies on: the items of the entry's
    // lists, each variant right behind its base id, then the extra numbers of the page record. For
    // entry 1 that is 1002, 1102 and 50 from list 1, then 3 from the page.
    EXPECT_EQ(manager.getEntry(1)->unlock, (std::vector<int>{1002, 1102, 50, 3}));
    EXPECT_EQ(manager.getEntry(1)->itemId, 11);
    EXPECT_EQ(manager.getEntry(1)->x, 7);
    // No entry record names entry 2, so its index stays -1, yet the page record still places it
    // and page 1 lists it.
    EXPECT_EQ(manager.getEntry(2)->index, -1);
    EXPECT_EQ(*manager.getPage(0), (std::vector<int>{0, 1}));
    EXPECT_EQ(*manager.getPage(1), (std::vector<int>{2}));
    // The count line N.2 makes pages 0 and 1 only, and a number past the table gives null rather
    // than an empty page.
    EXPECT_EQ(manager.getPage(2), nullptr);

    // A count line N.0 or without a full stop leaves its table empty.
    CgModeManager empty;
    empty.parseDefinition(CgModeManagerBase::kPartLists, FCString("N.0\n0\t1\t5\t0\t0\t\n"));
    empty.parseDefinition(CgModeManagerBase::kPartEntries, FCString("N3\n0\t0\n"));
    // There is no part 7, so this call must leave all three tables as they were, even though its
    // text has a valid count.
    empty.parseDefinition(7, FCString("N.4\n"));
    EXPECT_EQ(empty.listCount(), 0);
    EXPECT_EQ(empty.getEntryCount(), 0);
    EXPECT_EQ(empty.pageCount(), 0);

    struct Open {
        int entry;
        bool before;
        bool after;
    };
    // CG 1102 (the variant) seen; CG 5000 lies outside the table.
    const Open opens[] = {{0, false, false}, {1, false, true}, {2, true, true}, {3, false, false}, {-1, false, false}};
    onScenario([&] {
        pelorin_->resourceManager().create(64, 2000, 20, 20);
        // Entry 0 needs CG 1001, which is never seen here, so it stays closed. Entry 1 opens
        // through 1102 alone, although 1002, 50 and 3 are unseen: one seen number is enough. Entry
        // 2 has no numbers and is open from the start, while 3 and -1 are no entries and count as
        // closed.
        for (const Open& o : opens) EXPECT_EQ(manager.isItemOpen(*pelorin_, o.entry), o.before) << o.entry;
        pelorin_->resourceManager().experienceCg(1102);
        for (const Open& o : opens) EXPECT_EQ(manager.isItemOpen(*pelorin_, o.entry), o.after) << o.entry;
    });
    // Entry 0 has one unlock number, 5000, and no lists. It must count as a condition that is not
    // met; were it dropped, the entry would have no conditions and be open like entry 2 above.
    CgModeManager outsideTable;
    outsideTable.parseDefinition(CgModeManagerBase::kPartEntries, FCString("N.1\n0\n"));
    outsideTable.parseDefinition(CgModeManagerBase::kPartPages, FCString("N.1\n0\t0\t0\t1\t4\t0\t0\t5000\n"));
    onScenario([&] { EXPECT_FALSE(outsideTable.isItemOpen(*pelorin_, 0)); });
}

TEST_F(CgModeManagerTest, TheConsolesDescription) {
    CgModeManager manager;
    define(manager);
    FCString text;
    onScenario([&] {
        pelorin_->resourceManager().create(64, 2000, 20, 20);
        pelorin_->resourceManager().experienceCg(1102);
        // Both ends of the range are included: -1 to 3 gives five lines, and the two numbers
        // outside the table each get a line of their own instead of being skipped.
        manager.describeItem(text, *pelorin_, -1, 3);
    });
    // "開", "閉", " 指定条件:" and "なし" in the game's code page.
    const std::string open = "\x8A" "J";
    const std::string closed = "\x95\xC2";
    const std::string conditions = " \x8Ew\x92\xE8\x8F\xF0\x8C\x8F:";
    // Each unlock number is followed by 1 if that CG has been seen and 0 if not. Entry 1 reads as
    // open because of the single 1 behind 1102, and entry 2, having no numbers, shows the word for
    // none.
    EXPECT_EQ(std::string(text.getText()), "tid:-1 invalid id\n"
                                           "tid:0 " + closed + conditions + "1001(0)\n"
                                           "tid:1 " + open + conditions + "1002(0),1102(1),50(0),3(0)\n"
                                           "tid:2 " + open + conditions + "\x82\xC8\x82\xB5\n"
                                           "tid:3 invalid id\n");
}

TEST_F(CgModeManagerTest, TheCommandsSetters) {
    CgModeManager manager;
    // The pieces are separated by semicolons, and blanks around them are dropped, so " 10 " reads
    // as 10.
    manager.setRingPart(3, FCString(" 10 ;20"));
    EXPECT_EQ(cgMembers(manager)["slot3"], "10,20,") << "a missing file piece is an empty name";
    manager.setRingPart(8, FCString("1;2; res\\g\\m.gyu \t"));
    EXPECT_EQ(cgMembers(manager)["slot8"], "1,2,res\\g\\m.gyu");
    // Part 9 is the first one past the ring's 0 to 8; the call changes nothing, though a paged
    // file can fill that slot.
    manager.setRingPart(9, FCString("5;5;x"));
    EXPECT_EQ(cgMembers(manager)["slot9"], "0,0,") << "only the ring's nine parts";
    manager.setHelp(FCString("1;2;3;4;res\\h.gyu"));
    // Eleven pieces: the area 5,6, then the four positions 7,8 and 9,10 and 11,12 and 13,14, and
    // the file name last. setHelp takes two points and a name in the same way.
    manager.setNumber(FCString("5;6;7;8;9;10;11;12;13;14;res\\n.gyu"));
    const CgMembers set = cgMembers(manager);
    EXPECT_EQ(set.at("help.pos") + "|" + set.at("help.pos.ring") + "|" + set.at("help.fname"), "1,2|3,4|res\\h.gyu");
    EXPECT_EQ(set.at("number.area") + "|" + set.at("number.pos0") + "|" + set.at("number.pos3") + "|" +
                  set.at("number.fname"),
              "5,6|7,8|13,14|res\\n.gyu");
    manager.setNumberedText(FCString("2;res\\first.gyu"));
    manager.setNumberedText(FCString("2;res\\second.gyu"));
    ASSERT_EQ(manager.getPagePictures().count(2), 1u);
    EXPECT_STREQ(manager.getPagePictures().at(2).getText(), "res\\first.gyu") << "a page keeps its first picture";
}

TEST_F(CgModeManagerTest, NothingShownOrRemovedOutsideTheTables) {
    // The panels below are created from this picture, so it has to be in the game folder before
    // the loop runs.
    runInDrive("convert -size 30x10 xc:red PNG24:game/thumb.png");
    FCLayerViewport viewport{nullptr, FCString("view"), 0, 0, 320, 200};
    viewport.createLayer(4, 320, 200, 0, 0, 320, 200, 0, 0, 320, 200, 0, 0, -2, 16, -1, 0);
    CgModeManager manager;
    define(manager);
    SelectItemManager managers[SelectItemManager::kRunManagers];
    int layer = -1;
    // The items are put on layer 4 by its plain number, so the test first makes sure that the
    // command's layer 4 maps to the same number.
    onScenario([&] { layer = pelorin_->cmdLid2lid(4); });
    ASSERT_EQ(layer, 4);
    // The thumbnails the page's entries would have: 10 and 11 in slot 3,
    // and one of another id beside them.
    for (int id : {10, 11, 30}) {
        auto container = std::make_unique<SelectItemContainer>();
        // The container owns the panel and the manager then takes the container, so "item" is
        // fetched before the move and only borrowed by the viewport.
        FCLayerSelectItem* item = container->createPanel("U:\\game\\thumb.png", -2);
        ASSERT_NE(item, nullptr);
        viewport.setSelectItem(4, id, item, 0, 0, 0);
        managers[3].append(std::move(container));
    }
    onScenario([&] {
        manager.showPage(-1, *pelorin_, -1, managers);
        EXPECT_EQ(managers[3].getCount(), 3) << "no page shown: nothing removed";
        // One argument is wrong at a time: page 5 is past the two pages while slot 3 is valid,
        // then page 0 is valid while slot 8 lies outside the managers. Both must be refused before
        // the old thumbnails are removed, or the count of 3 would drop.
        manager.showPage(5, *pelorin_, 3, managers);
        manager.showPage(0, *pelorin_, 8, managers);
        EXPECT_EQ(manager.getShownPage(), -1) << "a page or slot outside the tables shows nothing";
        EXPECT_EQ(managers[3].getCount(), 3) << "nor removed";
        // Empties the slot while the viewport that was given its panels still exists.
        managers[3].clear();
    });
}

TEST_F(CgModeManagerTest, TheSystemObjectOwnsTwo) {
    SystemServices::CgMode* first = nullptr;
    onScenario([&] {
        first = pelorin_->cgModeManager(0);
        EXPECT_NE(first, nullptr);
        EXPECT_NE(pelorin_->cgModeManager(1), nullptr);
        EXPECT_NE(pelorin_->cgModeManager(1), first);
        EXPECT_EQ(pelorin_->cgModeManager(2), nullptr);
        EXPECT_EQ(pelorin_->cgModeManager(-1), nullptr);
        EXPECT_EQ(dynamic_cast<CgModeManager*>(first)->getStartLayer(), 600) << "made with the built-in layout";
    });
    // "first" came from this system object and is not used after the reset. The maker is taken
    // away before the new object is made, and the fixture's destructor later installs the earlier
    // one again.
    onScenario([&] { pelorin_.reset(); });
    SystemServices::installCgModeMaker(nullptr);
    makePelorin();
    onScenario([&] { EXPECT_EQ(pelorin_->cgModeManager(0), nullptr) << "none without a maker"; });
}

}  // namespace

namespace {

// A count above 65536 leaves its table empty as N.0 does; an entry placed
// twice is listed only on the page of its last placement.
TEST_F(CgModeManagerTest, TheCountCapAndAMovedPlacement) {
    struct Row {
        const char* count;
        int made;
    };
    // The limit itself is accepted: 65536 makes that many lists, while 65537 makes none instead of
    // being cut down to the limit. A negative count makes none either.
    const Row rows[] = {{"N.2000000000\n", 0}, {"N.65537\n", 0}, {"N.65536\n", 65536}, {"n.-4\n", 0}};
    for (const Row& row : rows) {
        CgModeManager manager;
        manager.parseDefinition(CgModeManagerBase::kPartLists, FCString(row.count));
        EXPECT_EQ(manager.listCount(), row.made) << row.count;
    }
    CgModeManager manager;
    manager.parseDefinition(CgModeManagerBase::kPartEntries, FCString("N.2\n0\n1\n"));
    // Entry 0 is placed on page 0 as item 10 and then on page 2 as item 20. The later record
    // replaces the item id and also takes the entry off page 0, which leaves only entry 1 there.
    manager.parseDefinition(CgModeManagerBase::kPartPages,
                            FCString("N.3\n0\t0\t0\t10\t4\t5\t6\n0\t1\t0\t11\t4\t0\t0\n2\t0\t0\t20\t4\t9\t9\n"));
    EXPECT_EQ(*manager.getPage(0), (std::vector<int>{1}));
    EXPECT_EQ(*manager.getPage(2), (std::vector<int>{0}));
    EXPECT_EQ(manager.getEntry(0)->itemId, 20);
    EXPECT_EQ(manager.findEntry(0, 10), nullptr) << "moved away";
    EXPECT_EQ(manager.findEntry(2, 20), manager.getEntry(0));
    EXPECT_EQ(manager.findEntry(0, 11), manager.getEntry(1));
    // Page 1 exists through the count of 3 but has no entries. The lookup needs both page and item
    // id to match, so item 11 of page 0 is not found from here.
    EXPECT_EQ(manager.findEntry(1, 11), nullptr);
    EXPECT_EQ(manager.findEntry(7, 11), nullptr) << "a page never defined";
}

// Stepping inside an opened entry wraps round at both ends; an entry
// without lists yields none.
TEST_F(CgModeManagerTest, StepsWrapRoundTheirListsAndItems) {
    CgModeManager manager;
    // Lists of one, two and three items whose ids count up from 1, so that an item's id is its
    // position plus one. The loop below uses this to check that the item returned belongs to the
    // position reported.
    manager.parseDefinition(CgModeManagerBase::kPartLists,
                            FCString("N.3\n0\t1\t1\t0\t0\t\n1\t1\t1\t0\t0\t\t1\t2\t0\t0\t\n"
                                     "2\t1\t1\t0\t0\t\t1\t2\t0\t0\t\t1\t3\t0\t0\t\n"));
    manager.parseDefinition(CgModeManagerBase::kPartEntries, FCString("N.2\n0\t0\t1\t2\n1\n"));
    struct Row {
        int list;
        const char* steps;
        std::vector<int> positions;
    };
    // "n" steps forward and "p" back, starting from position 0. In the list of three, "nnnpp" goes
    // to 1, 2, round to 0, back round to 2 and then to 1; a list of one item stays at 0.
    const Row rows[] = {
        {0, "nnp", {0, 0, 0}},
        {1, "nnpp", {1, 0, 1, 0}},
        {2, "nnnpp", {1, 2, 0, 2, 1}},
    };
    for (const Row& row : rows) {
        const std::vector<CgModeItem>& list = *manager.getList(row.list);
        // The rows share one manager, so each list must be started anew; otherwise the position
        // and the item count of the previous row would carry over.
        manager.startList(list);
        EXPECT_EQ(manager.getItemsInList(), static_cast<int>(list.size()));
        std::vector<int> positions;
        for (const char* step = row.steps; *step != '\0'; ++step) {
            const CgModeItem* item = *step == 'n' ? manager.nextItem(list) : manager.previousItem(list);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->id, manager.getItemPos() + 1) << "the item at the position";
            positions.push_back(manager.getItemPos());
        }
        EXPECT_EQ(positions, row.positions) << "list " << row.list;
    }
    const CgModeEntry& entry = *manager.getEntry(0);
    // The rows above left the item position at 1, so the 0 expected further down shows that it was
    // set back. Changing lists also has to refresh the item count: 2 for list 1 and 3 for list 2.
    manager.startEntry(entry);
    EXPECT_EQ(manager.getListsInEntry(), 3);
    EXPECT_EQ(manager.nextList(entry), manager.getList(1));
    EXPECT_EQ(manager.getItemsInList(), 2);
    EXPECT_EQ(manager.nextList(entry), manager.getList(2));
    EXPECT_EQ(manager.nextList(entry), manager.getList(0)) << "after the last, the first";
    EXPECT_EQ(manager.getListPos(), 0);
    EXPECT_EQ(manager.previousList(entry), manager.getList(2)) << "before the first, the last";
    EXPECT_EQ(manager.getListPos(), 2);
    EXPECT_EQ(manager.getItemsInList(), 3);
    EXPECT_EQ(manager.getItemPos(), 0);
    const CgModeEntry& bare = *manager.getEntry(1);
    manager.startEntry(bare);
    EXPECT_EQ(manager.getListsInEntry(), 0);
    EXPECT_EQ(manager.nextList(bare), nullptr);
    EXPECT_EQ(manager.previousList(bare), nullptr);
}

// The gallery position in system register 8: two signed 16-bit halves.
TEST_F(CgModeManagerTest, ThePositionRoundTripsThroughRegisterEight) {
    struct Row {
        int x;
        int y;
        int stored;
    };
    // x is stored in the low half and y in the high half: -5 is FFFB and 7 is 0007, which gives
    // 0007FFFB. The second row takes both halves to their limits, where loading must bring back
    // the sign of each half. The cast is there because 0x80007FFF does not fit in a positive int.
    const Row rows[] = {{-5, 7, 0x0007FFFB}, {32767, -32768, static_cast<int>(0x80007FFFu)}, {0, 0, 0}};
    onScenario([&] {
        CgModeManager manager;
        for (const Row& row : rows) {
            manager.setPosition(row.x, row.y);
            manager.savePosition(*pelorin_, false);
            EXPECT_EQ(pelorin_->sreg(8), row.stored) << row.x << "," << row.y;
            // Overwrites the position so that the checks below can pass only if loadPosition
            // really read the register; no row uses 1,1.
            manager.setPosition(1, 1);
            manager.loadPosition(*pelorin_);
            EXPECT_EQ(manager.getPosition().x, row.x);
            EXPECT_EQ(manager.getPosition().y, row.y);
        }
    });
}

// The three definition texts python3 writes in the game's code page (a
// count without a full stop, records before the count, negative numbers, a
// variant of 100, an entry without unlock numbers, one unlocked only by a
// number outside the CG table) and its model of the tables, as JSON.
TEST_F(CgModeManagerTest, DefinitionsAgainstPythonsModel) {
    // This command also writes the three texts into the drive, so it must run before they are
    // read. Its arguments 3000, 1102 and 1003 match the table size and the two seen CGs set
    // further down, and must change together with them.
    const std::string model = host::test::commandOutput("cd '" + drive_.host() + "' && /usr/bin/python3 '" TEST_DATA_DIR
                                                        "/cg_definitions.py' . 3000 1102 1003");
    const auto read = [&](const char* name) {
        // Opened as binary so that line ends and code-page bytes reach the parser just as they
        // were written.
        std::ifstream in(drive_.hostPath(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return FCString(text.str().c_str());
    };
    CgModeManager manager;
    manager.parseDefinition(CgModeManagerBase::kPartLists, read("lists.txt"));
    manager.parseDefinition(CgModeManagerBase::kPartEntries, read("entries.txt"));
    manager.parseDefinition(CgModeManagerBase::kPartPages, read("pages.txt"));
    // Writes no blanks after the commas, because the result is compared with the model as text and
    // not as parsed JSON.
    const auto numbers = [](const std::vector<int>& values) {
        std::string out = "[";
        for (std::size_t k = 0; k < values.size(); ++k) out += (k > 0 ? "," : "") + std::to_string(values[k]);
        return out + "]";
    };
    std::string json = "{\"lists\":[";
    for (int n = 0; n < manager.listCount(); ++n) {
        json += n > 0 ? ",[" : "[";
        const std::vector<CgModeItem>& list = *manager.getList(n);
        for (std::size_t k = 0; k < list.size(); ++k) {
            const CgModeItem& i = list[k];
            json += (k > 0 ? "," : "") + numbers({i.kind, i.id, i.value1, i.value2, i.value3});
            // Puts the parameter text inside the bracket that numbers() has already closed:
            // [2,50,0,0,7] becomes [2,50,0,0,7,"7x"]. The text goes in unescaped, so a quote or
            // backslash in the parameters would not give valid JSON.
            json.insert(json.size() - 1, std::string(",\"") + i.params.getText() + "\"");
        }
        json += "]";
    }
    json += "],\"entries\":[";
    for (int n = 0; n < manager.getEntryCount(); ++n) {
        const CgModeEntry& e = *manager.getEntry(n);
        json += std::string(n > 0 ? "," : "") + "[" + std::to_string(e.index) + "," + numbers(e.lists) + "," +
                std::to_string(e.layer) + "," + std::to_string(e.itemId) + "," + std::to_string(e.x) + "," +
                std::to_string(e.y) + "," + std::to_string(e.page) + "," + numbers(e.unlock) + "]";
    }
    json += "],\"pages\":[";
    for (int n = 0; n < manager.pageCount(); ++n) json += (n > 0 ? "," : "") + numbers(*manager.getPage(n));
    json += "],\"open\":[";
    onScenario([&] {
        pelorin_->resourceManager().create(64, 3000, 20, 20);
        pelorin_->resourceManager().experienceCg(1102);
        pelorin_->resourceManager().experienceCg(1003);
        for (int n = 0; n < manager.getEntryCount(); ++n)
            json += std::string(n > 0 ? "," : "") + (manager.isItemOpen(*pelorin_, n) ? "true" : "false");
    });
    // The line feed is part of the comparison, as the model is the command's whole output.
    json += "]}\n";
    EXPECT_EQ(json, model);
}

// describeItem's line in the game's code page, as python3 encodes it.
TEST_F(CgModeManagerTest, TheConsolesLineAsPythonEncodesIt) {
    CgModeManager manager;
    manager.parseDefinition(CgModeManagerBase::kPartEntries, FCString("N.1\n0\n"));
    // The entry has no lists, so both unlock numbers, 1001 and 1002, come from the end of the page
    // record. Seeing the first is enough for the line to say open.
    manager.parseDefinition(CgModeManagerBase::kPartPages, FCString("N.1\n0\t0\t0\t1\t4\t0\t0\t1001\t1002\n"));
    FCString text;
    onScenario([&] {
        pelorin_->resourceManager().create(64, 2000, 20, 20);
        pelorin_->resourceManager().experienceCg(1001);
        manager.describeItem(text, *pelorin_, 0, 0);
    });
    const std::string expected = host::test::commandOutput(
        "/usr/bin/python3 -c 'import sys; sys.stdout.buffer.write(\"tid:0 \\u958b \\u6307\\u5b9a\\u6761\\u4ef6:"
        "1001(1),1002(0)\\n\".encode(\"cp932\"))'");
    EXPECT_EQ(std::string(text.getText()), expected);
}

}  // namespace
