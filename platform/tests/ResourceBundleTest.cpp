/*
 * Loads resource bundles written as JSON into the tables of a module handle and looks their
 * contents up through the calls a program would use. Most tests write a bundle to a temporary
 * drive, load it under a made-up handle and count the debug lines, since a refused part reports
 * one line. Faults come in two grades: a wrong entry is left out alone while loading succeeds, and
 * a wrong bundle is refused whole. The last two tests go through LoadLibraryExA and through the
 * shipped bundles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/text/CodePage.h"
#include "platform/controls/Controls.h"
#include "platform/system/Module.h"
#include "platform/system/Resources.h"
#include "platform/testing/DebugCapture.h"
#include "platform/testing/TempDrive.h"

namespace {

using platform::testing::DebugCapture;
using platform::testing::TempDrive;

// A module handle of the tests' own; its tables are cleared afterwards.
class BundleTest : public ::testing::Test {
protected:
    // The tables belong to the handle's value and not to this object, so they would outlive the
    // test without this.
    void TearDown() override { pf::removeResources(module_); }

    // Overwrites the previous bundle.json, so one test can load several in turn. Files named in
    // the bundle are found relative to the folder it lies in.
    bool load(const std::string& json) {
        drive_.writeFile("bundle.json", json);
        return pf::loadResourceBundle(module_, drive_.hostPath("bundle.json"));
    }
    // Takes a name in any of its forms: text, "#" with a number, or a number made by
    // MAKEINTRESOURCEA. The template itself is dropped.
    bool hasDialog(const char* name) {
        pf::DialogTemplate dialog;
        return pf::findDialogTemplate(module_, name, 0, dialog);
    }

    // Not the address of a real module; the value serves only as the key under which the tables
    // are kept.
    pf::HMODULE module_ = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7100});
    TempDrive drive_;
};

// The two resources name files under data/, which have to be written before the bundle is loaded.
// The second item combines a negative id, a NOT and a plain number within one style.
constexpr const char* kBundle = R"({
  "//": "comments are left out",
  "codePage": 932,
  "dialogs": {
    "910": {"caption": "選択", "style": "DS_MODALFRAME | WS_POPUP | WS_CAPTION", "rect": [0, 0, 100, 50],
            "font": {"face": "ＭＳ Ｐゴシック", "size": 9},
            "items": [
              {"id": 943, "class": "EDIT", "style": "ES_AUTOHSCROLL | WS_TABSTOP", "rect": [7, 7, 86, 14]},
              {"id": -1, "class": "STATIC", "style": "NOT WS_VISIBLE | 0x80", "text": "名前", "rect": [1, 2, 3, 4]}
            ]},
    "Named": {"rect": [0, 0, 10, 10], "items": []}
  },
  "menus": {"200": [{"text": "pop-up", "items": [{"id": 40001, "text": "開く"}, {"separator": true},
                                               {"id": 40002, "text": "閉じる", "flags": "MF_GRAYED"}]}]},
  "strings": {"5": "文字列"},
  "version": {"FileVersion": "1, 2, 3, 4"},
  "resources": [{"type": "RCDATA", "id": 300, "file": "data/blob.bin"},
                {"type": "BITMAP", "id": 301, "file": "data/picture.bmp"}]
})";

TEST_F(BundleTest, FillsEveryTableWithTextsInTheAskedCodePage) {
    drive_.writeFile("data/blob.bin", std::string("\x01\x02\x03", 3));
    // A bitmap file starts with a header of 14 bytes, here "BM" and 12 filler bytes; loading drops
    // it, so only "DIB" remains.
    drive_.writeFile("data/picture.bmp", std::string("BM") + std::string(12, 'h') + "DIB");
    DebugCapture debug;
    ASSERT_TRUE(load(kBundle));
    // Each refusal adds a line, so an empty list means that everything was taken. front() is
    // evaluated only when the check fails, and then there is a line to show.
    EXPECT_TRUE(debug.lines().empty()) << debug.lines().front();
    EXPECT_EQ(pf::moduleCodePage(module_), 932u);

    pf::DialogTemplate dialog;
    ASSERT_TRUE(pf::findDialogTemplate(module_, pf::MAKEINTRESOURCEA(910), 932, dialog));
    EXPECT_EQ(dialog.caption, "\x91\x49\x91\xf0");  // 選択 in code page 932
    // DS_SETFONT is not in the bundle's style; it is added because the dialog names a font.
    EXPECT_EQ(dialog.style, pf::DS_MODALFRAME | pf::WS_POPUP | pf::WS_CAPTION | pf::DS_SETFONT);
    EXPECT_EQ(dialog.fontFace, pf::fromUtf8(932, "ＭＳ Ｐゴシック").value());
    EXPECT_EQ(dialog.pointSize, 9);
    ASSERT_EQ(dialog.items.size(), 2u);
    EXPECT_EQ(dialog.items[0].id, 943);
    EXPECT_EQ(dialog.items[0].className, "EDIT");
    // Items get WS_CHILD and WS_VISIBLE without asking, on top of the styles they name.
    EXPECT_EQ(dialog.items[0].style, pf::WS_CHILD | pf::WS_VISIBLE | pf::ES_AUTOHSCROLL | pf::WS_TABSTOP);
    EXPECT_EQ((std::vector<short>{dialog.items[0].x, dialog.items[0].y, dialog.items[0].cx, dialog.items[0].cy}),
              (std::vector<short>{7, 7, 86, 14}));
    EXPECT_EQ(dialog.items[1].id, -1);
    // Worked through: WS_CHILD | WS_VISIBLE at the start, NOT removes WS_VISIBLE, and 0x80 adds
    // SS_NOPREFIX.
    EXPECT_EQ(dialog.items[1].style, pf::WS_CHILD | pf::SS_NOPREFIX) << "NOT takes WS_VISIBLE away";

    // The same template for the Chinese code page, and under its other names.
    ASSERT_TRUE(pf::findDialogTemplate(module_, "#910", 936, dialog));
    // The lookup chooses the code page of the texts. The bundle's own 932 does not bind it, so the
    // same item comes back in 936.
    EXPECT_EQ(dialog.items[1].text, pf::fromUtf8(936, "名前").value());
    EXPECT_TRUE(hasDialog("named")) << "text names compare without case";
    EXPECT_FALSE(hasDialog(pf::MAKEINTRESOURCEA(911)));

    pf::MenuTemplate menu;
    ASSERT_TRUE(pf::findMenuTemplate(module_, pf::MAKEINTRESOURCEA(200), 932, menu));
    ASSERT_EQ(menu.items.size(), 1u);
    ASSERT_EQ(menu.items[0].items.size(), 3u);
    // Only the grayed entry has flags in the JSON. This one follows from having items of its own,
    // and 0x800 from the separator mark.
    EXPECT_EQ(menu.items[0].flags, 0x10u) << "a pop-up";
    EXPECT_EQ(menu.items[0].items[0].id, 40001u);
    EXPECT_EQ(menu.items[0].items[1].flags, 0x800u) << "a separator";
    EXPECT_EQ(menu.items[0].items[2].flags, 0x1u) << "grayed";

    std::string field;
    EXPECT_TRUE(pf::findVersionField(module_, "FileVersion", 932, field));
    EXPECT_EQ(field, "1, 2, 3, 4");

    std::vector<pf::BYTE> data;
    ASSERT_TRUE(pf::findResource(module_, pf::RT_RCDATA, 300, data));
    EXPECT_EQ(data, (std::vector<pf::BYTE>{1, 2, 3}));
    ASSERT_TRUE(pf::findResource(module_, pf::RT_BITMAP, 301, data));
    EXPECT_EQ(std::string(data.begin(), data.end()), "DIB") << "a bitmap is a packed DIB";
}

TEST_F(BundleTest, LoadStringKeepsTheGivenLengthAndWholeCharacters) {
    // No codePage is given, and the bytes expected below are those of code page 932, which
    // therefore applies by default.
    ASSERT_TRUE(load(R"({"strings": {"5": "ab文字"}})"));
    char buffer[8];
    // Two single bytes and two characters of two bytes each make 6; the terminator is not counted.
    EXPECT_EQ(pf::LoadStringA(module_, 5, buffer, sizeof buffer), 6);
    EXPECT_STREQ(buffer, "ab\x95\xb6\x8e\x9a");
    // Overwrites the earlier result, so that the terminator found below must come from the next
    // call.
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    // Of 6 bytes one goes to the terminator, leaving 5. "ab" and the first character take 4, and
    // the second would need two more, so it is left out whole.
    EXPECT_EQ(pf::LoadStringA(module_, 5, buffer, 6), 4) << "never half a character";
    EXPECT_STREQ(buffer, "ab\x95\xb6");
    // A size of zero leaves no room even for a terminator, and the answer is 0, the same as for a
    // missing string.
    EXPECT_EQ(pf::LoadStringA(module_, 5, buffer, 0), 0);
    EXPECT_EQ(pf::LoadStringA(module_, 6, buffer, sizeof buffer), 0);
}

// Every fault leaves its template out (it counts as missing) with a debug
// line; the rest of the bundle still loads.
TEST_F(BundleTest, RefusesWrongTemplatesAlone) {
    struct Case {
        const char* what;
        const char* dialog;
    };
    // Each text has a single fault. Among them, 70000 does not fit 16 bits, 10.5 is not a whole
    // number, and the double bar leaves an empty style name between its halves.
    const Case cases[] = {
        {"no items", R"({"rect": [0, 0, 10, 10]})"},
        {"item without id", R"({"rect": [0, 0, 10, 10], "items": [{"class": "EDIT", "rect": [0, 0, 1, 1]}]})"},
        {"id of the wrong type", R"({"rect": [0, 0, 10, 10], "items": [{"id": "7", "class": "EDIT", "rect": [0, 0, 1, 1]}]})"},
        {"id out of range", R"({"rect": [0, 0, 10, 10], "items": [{"id": 70000, "class": "EDIT", "rect": [0, 0, 1, 1]}]})"},
        {"rect of three", R"({"rect": [0, 0, 10, 10], "items": [{"id": 7, "class": "EDIT", "rect": [0, 0, 1]}]})"},
        {"fractional rect", R"({"rect": [0, 0, 10.5, 10], "items": []})"},
        {"negative size", R"({"rect": [0, 0, -10, 10], "items": []})"},
        {"unknown style", R"({"rect": [0, 0, 10, 10], "style": "WS_POPUP | WS_NOSUCH", "items": []})"},
        {"empty style part", R"({"rect": [0, 0, 10, 10], "style": "WS_POPUP || WS_CAPTION", "items": []})"},
        {"text of the wrong type", R"({"rect": [0, 0, 10, 10], "caption": 5, "items": []})"},
        {"font without size", R"({"rect": [0, 0, 10, 10], "font": {"face": "x"}, "items": []})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each round, so the count of one line below belongs to this case alone.
        DebugCapture debug;
        // The faulty dialog comes first and a good one follows, which shows in one load that the
        // fault is reported and that loading goes on after it.
        ASSERT_TRUE(load(std::string(R"({"dialogs": {"1": )") + c.dialog +
                         R"(, "2": {"rect": [0, 0, 10, 10], "items": []}}})"));
        EXPECT_FALSE(hasDialog("#1"));
        EXPECT_TRUE(hasDialog("#2"));
        ASSERT_EQ(debug.lines().size(), 1u);
        EXPECT_NE(debug.lines()[0].find("dialog 1 left out"), std::string::npos) << debug.lines()[0];
        // Empties the tables, so that dialog 2 of the next round cannot be the one left from this
        // round.
        pf::removeResources(module_);
    }
}

// A string whose name is no number from 0 to 65535 is left out with a
// debug line; the others load.
TEST_F(BundleTest, RefusesStringsWithoutANumberAlone) {
    // The long run of digits is too large even for 64 bits and must not wrap round into the valid
    // range; "#1x" must not be taken as 1 with the rest ignored.
    for (const char* key : {"#x", "#", "#-1", "#70000", "#99999999999999999999999", "#1x", "x"}) {
        SCOPED_TRACE(key);
        DebugCapture debug;
        ASSERT_TRUE(load(std::string(R"({"strings": {")") + key + R"(": "bad", "2": "good"}})"));
        char buffer[8];
        // "good" has 4 characters, so the neighbour of the refused string did load.
        EXPECT_EQ(pf::LoadStringA(module_, 2, buffer, sizeof buffer), 4);
        ASSERT_EQ(debug.lines().size(), 1u);
        EXPECT_NE(debug.lines()[0].find(std::string("string ") + key + " left out"), std::string::npos)
            << debug.lines()[0];
        pf::removeResources(module_);
    }
}

TEST_F(BundleTest, RefusesBadBundlesWhole) {
    // These faults concern the bundle as a whole: JSON that does not parse, a root that is no
    // object, a section of the wrong kind, a code page that is not accepted, and a number too
    // large for a double.
    for (const char* bundle : {R"({"dialogs": {"1": {"rect": [0, 0, 1, 1], "items": []}})",  // cut short
                               R"([1, 2])", R"({"dialogs": [], "strings": {"1": "x"}})",
                               R"({"codePage": 437, "strings": {"1": "x"}})",
                               R"({"strings": {"1": "x"}, "version": {"n": 1e999}})"}) {  // beyond a double
        SCOPED_TRACE(bundle);
        DebugCapture debug;
        EXPECT_FALSE(load(bundle));
        EXPECT_EQ(debug.lines().size(), 1u);
        char buffer[4];
        // Three of the bundles do contain string 1, in the last one even before the fault, so this
        // shows that nothing is kept from a refused bundle.
        EXPECT_EQ(pf::LoadStringA(module_, 1, buffer, sizeof buffer), 0);
    }
}

TEST_F(BundleTest, FilesMustLieInsideTheBundlesFolder) {
    drive_.writeFile("inside.bin", "in");
    // Lies one level above the drive's folder, so it is removed by hand further down.
    drive_.writeFile("../outside-of-the-bundle.bin", "out");
    // A link inside the folder that leads out of it: "etc/passwd" looks like an inner path until
    // the link is resolved.
    std::filesystem::create_directory_symlink("/etc", drive_.hostPath("etc"));
    DebugCapture debug;
    // Only the first entry can load. The others climb out, are absolute, pass through the link,
    // name a Windows drive, name no existing file, or have an id above 65535. Loading still
    // succeeds, since each is left out alone.
    ASSERT_TRUE(load(R"({"resources": [
        {"type": "RCDATA", "id": 1, "file": "inside.bin"},
        {"type": "RCDATA", "id": 2, "file": "../outside-of-the-bundle.bin"},
        {"type": "RCDATA", "id": 3, "file": "/etc/passwd"},
        {"type": "RCDATA", "id": 4, "file": "etc/passwd"},
        {"type": "RCDATA", "id": 5, "file": "C:\\windows\\win.ini"},
        {"type": "RCDATA", "id": 6, "file": "missing.bin"},
        {"type": "RCDATA", "id": 70000, "file": "inside.bin"}]})"));
    std::filesystem::remove(drive_.hostPath("../outside-of-the-bundle.bin"));
    std::vector<pf::BYTE> data;
    EXPECT_TRUE(pf::findResource(module_, pf::RT_RCDATA, 1, data));
    for (pf::UINT id : {2u, 3u, 4u, 5u, 6u}) EXPECT_FALSE(pf::findResource(module_, pf::RT_RCDATA, id, data)) << id;
    // Seven entries less the one that loaded; the sixth line is for id 70000, which the loop above
    // does not ask for.
    EXPECT_EQ(debug.lines().size(), 6u);
}

// A language module is its bundle: loading "lang_x.dll" as data reads
// "lang_x.json" beside it, and freeing it drops its resources.
TEST(ResourceModules, ADataModuleIsItsBundle) {
    TempDrive drive;
    // Only the JSON file is written. There is no lang_x.dll on the drive, and the load below still
    // succeeds.
    drive.writeFile("mods/lang_x.json", R"({"codePage": 1252, "strings": {"7": "seven"}})");
    pf::HMODULE module = pf::LoadLibraryExA((drive.root() + "mods\\lang_x.dll").c_str(), pf::LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    char buffer[16];
    EXPECT_EQ(pf::LoadStringA(module, 7, buffer, sizeof buffer), 5);
    EXPECT_EQ(pf::moduleCodePage(module), 1252u);
    EXPECT_EQ(pf::GetProcAddress(module, "anything"), nullptr) << "data, never code";
    EXPECT_TRUE(pf::FreeLibrary(module));
    // After the module was freed the same path loads again with its strings, so freeing leaves
    // nothing that blocks a second load.
    pf::HMODULE again = pf::LoadLibraryExA((drive.root() + "mods\\lang_x.dll").c_str(), pf::LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(pf::LoadStringA(again, 7, buffer, sizeof buffer), 5);
    pf::FreeLibrary(again);
    // There is no lang_y.json, and without its bundle a data module cannot be loaded.
    EXPECT_EQ(pf::LoadLibraryExA((drive.root() + "mods\\lang_y.dll").c_str(), pf::LOAD_LIBRARY_AS_DATAFILE), nullptr);
}

// The bundles the program ships: every one loads without a refusal and
// holds the dialogs with the items that the engine asks for.
TEST(ShippedBundles, HoldTheDialogsTheEngineUses) {
    // The class is compared by its beginning only, so "RICHEDIT" also accepts a name that
    // continues after it.
    struct Item {
        int id;
        const char* classPrefix;
    };
    // Dialog numbers with the items each must have. A bundle may hold further items, which are
    // checked only for repeated ids.
    const std::vector<std::pair<int, std::vector<Item>>> dialogs = {
        {910, {{943, "SysListView32"}, {944, "RICHEDIT"}, {1, "BUTTON"}, {2, "BUTTON"}}},
        {922, {{937, "EDIT"}, {1, "BUTTON"}, {2, "BUTTON"}}},
        {923, {{938, "EDIT"}, {939, "EDIT"}, {940, "EDIT"}, {941, "EDIT"}, {1, "BUTTON"}, {2, "BUTTON"}}},
        {901, {{1002, "STATIC"}, {1003, "BUTTON"}, {1004, "BUTTON"}, {1005, "BUTTON"}, {1006, "BUTTON"},
               {1007, "STATIC"}, {1008, "BUTTON"}, {1, "BUTTON"}, {2, "BUTTON"}}},
        // The message colours, a colour section, the snapshot settings.
        {215, {{1091, "EDIT"}, {1103, "BUTTON"}, {1113, "BUTTON"}, {1092, "EDIT"}, {1104, "BUTTON"},
               {1114, "BUTTON"}, {1093, "EDIT"}, {1105, "BUTTON"}, {1094, "EDIT"}, {1095, "EDIT"},
               {1096, "EDIT"}, {1106, "BUTTON"}, {1115, "BUTTON"}, {1097, "EDIT"}, {1107, "BUTTON"},
               {1116, "BUTTON"}, {1098, "EDIT"}, {1108, "BUTTON"}, {1099, "EDIT"}, {1101, "EDIT"},
               {1, "BUTTON"}, {2, "BUTTON"}}},
        {217, {{1091, "EDIT"}, {1103, "BUTTON"}, {1113, "BUTTON"}, {1092, "EDIT"}, {1104, "BUTTON"},
               {1, "BUTTON"}, {2, "BUTTON"}}},
        {219, {{1001, "RICHEDIT"}, {1021, "BUTTON"}, {1022, "BUTTON"}, {1023, "BUTTON"}, {1024, "BUTTON"},
               {1091, "EDIT"}, {1103, "BUTTON"}, {1092, "EDIT"}, {1093, "EDIT"}, {1094, "EDIT"},
               {1104, "BUTTON"}, {1095, "EDIT"}, {1105, "BUTTON"}, {1113, "BUTTON"}, {1114, "BUTTON"},
               {1, "BUTTON"}, {2, "BUTTON"}}},
    };
    // "sample" has to load without a refusal like the others, but is not held to the list of
    // dialogs.
    for (const char* name : {"lang_jp", "lang_en", "lang_cns", "sample"}) {
        SCOPED_TRACE(name);
        // The handle is the same in every round, so the tables are removed at the end of each,
        // before the next bundle is loaded.
        auto* module = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x7200});
        DebugCapture debug;
        ASSERT_TRUE(pf::loadResourceBundle(module, std::string(BUNDLE_DIR) + "/" + name + ".json"));
        EXPECT_TRUE(debug.lines().empty()) << debug.lines().front();
        if (std::string(name) != "sample") {
            for (const auto& [id, items] : dialogs) {
                pf::DialogTemplate dialog;
                ASSERT_TRUE(pf::findDialogTemplate(module, pf::MAKEINTRESOURCEA(static_cast<pf::WORD>(id)), 0, dialog))
                    << id;
                for (const Item& wanted : items) {
                    // Searched by id, so the order of the items in the bundle does not matter.
                    const auto found = std::find_if(dialog.items.begin(), dialog.items.end(),
                                                    [&](const pf::DialogItemTemplate& item) { return item.id == wanted.id; });
                    ASSERT_NE(found, dialog.items.end()) << "dialog " << id << " lacks item " << wanted.id;
                    EXPECT_EQ(found->className.rfind(wanted.classPrefix, 0), 0u) << id << "/" << wanted.id;
                }
                // An item is addressed by its id, so a repeated one would be ambiguous. insert()
                // reports false in second for a repeat; negative ids, such as the -1 of a plain
                // label, may occur more than once.
                std::set<int> ids;
                for (const auto& item : dialog.items) {
                    if (item.id >= 0) {
                        EXPECT_TRUE(ids.insert(item.id).second) << "item " << item.id << " twice in " << id;
                    }
                }
            }
        }
        pf::removeResources(module);
    }
}

}  // namespace
