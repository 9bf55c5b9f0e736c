// The dynamic items of a select view's definition text against
// dynamic_golden.py: placed items (more true items than places), explicit
// items (a layer and item defined twice), and the flags that drop the
// generated actions and item lists; the lines equal byte for byte.
#include "system/SelectViewDynamic.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "foundation/UxZpw.h"
#include "host/tests/ShellCommands.h"

namespace {

// The conditions that hold in every case.
const std::vector<std::string> kDynamicTrue = {"R1=1", "R2>0;R3=1"};

// One definition text, fed unchanged to both the expansion and the Python script; the name only
// labels a failure.
struct DynamicCase {
    const char* name;
    const char* text;
};

// In the first case, place 2.10.20 goes to item 7: its layer is 2 and %x,%y become 10,20, which
// gives layer.2.item.7.create=0,*,*,7,10,20. The item numbered 300 takes no place although its
// condition is empty, so number 9 still gets the third one. PlacedItemsBeyondThePlacesAreDropped
// picks this case by index, so it has to stay first.
const DynamicCase kDynamicCases[] = {
    {"placed: three places, five true items, one false",
     "dynamic.flags=0\n"
     "dynamic.items=7\n"
     "dynamic.locate=3\n"
     "dynamic.places=2.10.20, 5.30.40,2.50.60\n"
     "dynamic.item.0=*, 0,*,*,7,%x,%y,res\\a.png,-2,0,1,0,-1,-2,hello\n"
     "dynamic.item.1=R9=9, 0,*,*,8,%x,%y,res\\b.png,-2,0,1,0,-1,-2,no\n"
     "dynamic.item.2=R1=1,0,*,*,3,%x,%y,res\\c.png,-2,0,1,0,-1,-2,x\n"
     "dynamic.item.3=,0,*,*,300,%x,%y,res\\d.png,-2,0,1,0,-1,-2,too big\n"
     "dynamic.item.4=R2>0|R3=1, 0,*,*,9,%x,%y,res\\e.png,-2,0,1,0,-1,-2,fourth\n"
     "dynamic.item.5=*, 0,*,*,7,%x,%y,res\\f.png,-2,0,1,0,-1,-2,fifth\n"
     "dynamic.item.6=*, 0,*,*,1,%x,%y,res\\g.png,-2,0,1,0,-1,-2,sixth\n"},
    {"placed without actions",
     "dynamic.flags=0x100\ndynamic.items=2\ndynamic.locate=9\ndynamic.places=4.1.2\n"
     "dynamic.item.0=*, 0,*,*,5,%x,%y,a.png\ndynamic.item.1=*, 0,*,*,6,%x,%y,b.png\n"},
    {"placed without item lists",
     "dynamic.flags=0x200\ndynamic.items=1\ndynamic.locate=1\ndynamic.places=4.1.2\n"
     "dynamic.item.0=*, 0,*,*,5,%x,%y,a.png\n"},
    {"explicit: repeated definition keeps the first",
     "dynamic.flags=1\n"
     "dynamic.items=5\n"
     "dynamic.item.0=*, layer.3.item.9.create=0,*,*,9,1,2,a.png\\\\layer.3.item.9.action=51,0,0,0,0,NULL\n"
     "dynamic.item.1=*, layer.3.item.9.create=0,*,*,9,5,5,second.png\n"
     "dynamic.item.2=R1=1, layer.1.item.4.create=0,*,*,4,0,0,b.png\n"
     "dynamic.item.3=R8=8, layer.1.item.2.create=0,*,*,2,0,0,c.png\n"
     "dynamic.item.4=*, layer.3.item.2.create=0,*,*,2,0,0,d.png\n"},
    {"explicit without item lists",
     "dynamic.flags=0x201\ndynamic.items=1\ndynamic.item.0=*, layer.3.item.9.create=0,*,*,9,1,2,a.png\n"},
    {"counts larger than the entries",
     "dynamic.flags=0\ndynamic.items=2000000000\ndynamic.locate=2000000000\ndynamic.places=1.2.3\n"
     "dynamic.item.0=*, 0,*,*,5,%x,%y,a.png\n"},
};

std::string dynamicGolden(const std::string& text) {
    char path[] = "/tmp/dynamic_golden_XXXXXX";
    const int fd = mkstemp(path);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns a
    // string.
    EXPECT_GE(fd, 0);
    // The unnamed stream is closed at the end of this statement, so the text is in the file before
    // the script reads it.
    std::ofstream(path, std::ios::binary) << text;
    std::string command = "python3 '" SYSTEM_TESTS_DIR "/dynamic_golden.py' '" + std::string(path) + "'";
    // The single quotes keep the shell from taking the > and ; of "R2>0;R3=1" as a redirection and
    // the end of the command.
    for (const std::string& t : kDynamicTrue) command += " '" + t + "'";
    const std::string out = host::test::commandOutput(command);
    std::remove(path);
    return out;
}

}  // namespace

TEST(SelectViewDynamic, ExpandsAsTheRulesSay) {
    const std::set<std::string> holds(kDynamicTrue.begin(), kDynamicTrue.end());
    for (const DynamicCase& c : kDynamicCases) {
        SCOPED_TRACE(c.name);
        UxZpw definition;
        definition.parse(FCString(c.text), false);
        std::vector<std::string> asked;
        const FCString lines = SelectViewDynamic::expand(definition, [&](const FCString& condition) {
            asked.emplace_back(condition.getText());
            // The lookup is by exact text: item 4's "R2>0|R3=1" holds only if it arrives as
            // "R2>0;R3=1".
            return holds.count(condition.getText()) != 0;
        });
        const std::string expected = dynamicGolden(c.text);
        // Without this, a script that printed nothing would match an expansion that is empty as
        // well.
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(std::string(lines.getText()), expected);
        // Items with "*" or no condition have to be settled inside expand, without asking the
        // callback.
        for (const std::string& a : asked) EXPECT_TRUE(a != "*" && !a.empty()) << a;
    }
}

TEST(SelectViewDynamic, PlacedItemsBeyondThePlacesAreDropped) {
    UxZpw definition;
    definition.parse(FCString(kDynamicCases[0].text), false);
    // Here R9=9 is the one condition that fails. The text is copied into a string before the
    // temporary FCString goes at the end of the statement.
    const std::string lines = SelectViewDynamic::expand(definition, [](const FCString& c) {
                                  return std::string(c.getText()) != "R9=9";
                              }).getText();
    // Three places: items 7, 3 and 9 (the "|" turned into ";"), then no more.
    EXPECT_NE(lines.find("layer.2.item.7.create=0,*,*,7,10,20,res\\a.png"), std::string::npos);
    // This place is written with a blank before it, which must not end up in the layer number.
    EXPECT_NE(lines.find("layer.5.item.3.create=0,*,*,3,30,40,"), std::string::npos);
    EXPECT_NE(lines.find("layer.2.item.9.create=0,*,*,9,50,60,"), std::string::npos);
    // The word is the last field of item 5, whose condition is "*", so only the lack of a place
    // can keep it out.
    EXPECT_EQ(lines.find("fifth"), std::string::npos);
    // Layer 2 took the first and third places and layer 5 the second, so the lists are gathered by
    // layer.
    EXPECT_NE(lines.find("layer.2.items=7,9\r\nlayer.5.items=3\r\n"), std::string::npos);
}
