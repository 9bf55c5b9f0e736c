// The position editor's scene text read into EdPosRecord against the
// python3 model beside this file (versions 1 to 6, the counts cut to the
// tables, empty layer values, the text only with a command id), and the
// character records' setters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/tests/ShellCommands.h"
#include "screens/EdPosRecord.h"

namespace {

void edPosChara(std::string& out, const UxEdPosChara& c) {
    out += "{\"id\":" + std::to_string(c.id) + ",\"codes\":[" + std::to_string(c.codes[0]) + "," +
           std::to_string(c.codes[1]) + "," + std::to_string(c.codes[2]) + "],\"p1\":[" + std::to_string(c.x1) + "," +
           std::to_string(c.y1) + "],\"p2\":[" + std::to_string(c.x2) + "," + std::to_string(c.y2) +
           "],\"values\":[" + std::to_string(c.values[0]) + "," + std::to_string(c.values[1]) + "]}";
}

// The record in the model's JSON form (its texts are plain ASCII).
std::string edPosJson(const EdPosRecord& r) {
    std::string out = "{\"version\":" + std::to_string(r.version) + ",\"flags\":" + std::to_string(r.flags) +
                      ",\"cg\":" + std::to_string(r.cgId) + ",\"area\":[" + std::to_string(r.area.getLeft()) + "," +
                      std::to_string(r.area.getTop()) + "," + std::to_string(r.area.getRight()) + "," +
                      std::to_string(r.area.getBottom()) + "],\"characters\":[";
    for (int i = 0; i < r.characterCount; ++i) {
        if (i > 0) out += ",";
        edPosChara(out, r.characters[i]);
    }
    out += "],\"draws\":[";
    for (int i = 0; i < r.drawCount; ++i) {
        if (i > 0) out += ",";
        edPosChara(out, r.draws[i]);
    }
    out += "],\"layerCount\":" + std::to_string(r.layerCount) + ",\"layers\":[";
    for (int i = 0; i < EdPosRecord::kLayers; ++i) out += (i > 0 ? "," : "") + std::to_string(r.layerIds[i]);
    out += "],\"command\":" + std::to_string(r.commandId) + ",\"text\":\"" + r.text.getText() + "\"}";
    return out;
}

TEST(EdPosRecord, ParsedAsThePythonModelReadsIt) {
    const std::vector<std::string> texts = {
        // Version 1: four values a character, a command with its text.
        "1,5;100,10,20,30,40;2,7,1,2,3,8,4,5,6;3;12,hello",
        // Version 2: the first position; a negative area normalised.
        "2,0;-1,50,60,-20,-30;1,4,0,1,2,111,-222;0;0,dropped",
        // Version 3: draws of 7; blanks and tabs around the parts.
        " 3,1 ;\t5,0,0,800,600;1,1,2,3,4,5,6; 2,9,1,1,1,77,300,400,10,2,2,2,-1,-5,-6;4;7,x,y",
        // Version 4: second positions, draws of 9.
        "4,0;0,0,0,1,1;1,3,1,2,3,10,20,30,40;1,5,1,2,3,6,7,8,9,10;2;0,",
        // Version 5: the further value; values past the text read 0.
        "5,4294967295;9,1,2,3,4;2,1,1,1,1,2,2,3,3,99,2,2;0;0;0",
        // Version 6: layer ids, an empty one left -1; counts cut to the tables.
        "6,0;1,0,0,0,0;7,1,0,0,0,0,0,0,0,0,2,0,0,0,0,0,0,0,0,3,0,0,0,0,0,0,0,0,4,0,0,0,0,0,0,0,0,5,0,0,0,0,0,0,0,0,6,"
        "0,0,0,0,0,0,0,0,7,0,0,0,0,0,0,0,0;9,1,1,1,1,1,1,1,1,1,2,2,2,2,2,2,2,2,2,3,3,3,3,3,3,3,3,3,4,4,4,4,4,4,4,4,4,5,"
        "5,5,5,5,5,5,5,5,6,6,6,6,6,6,6,6,6,7,7,7,7,7,7,7,7,7,8,8,8,8,8,8,8,8,8,9,9,9,9,9,9,9,9,9;12;4,,6,7;3,the end",
        // Negative counts; a text alone; nothing at all.
        "6,0;1;-3;-2;-1;;0,kept?",
        "",
    };
    std::string input;
    for (const std::string& text : texts) input += (text.empty() ? std::string("0") : text) + "\n";
    const std::string want = host::test::commandOutput("python3 '" SCREENS_TESTS_DIR "/edpos_model.py' <<'EDPOS_IN'\n" +
                                                       input + "EDPOS_IN\n");
    std::string got;
    for (const std::string& text : texts) {
        EdPosRecord record;
        record.characters[0].id = 55;  // parse starts from the defaults
        record.parse(text.empty() ? "0" : text.c_str());
        got += edPosJson(record) + "\n";
    }
    EXPECT_EQ(got, want);
}

TEST(EdPosRecord, DefaultsAndTheCharacterSetters) {
    const EdPosRecord record;
    EXPECT_EQ(record.version, 3);
    EXPECT_EQ(record.cgId, -1);
    EXPECT_EQ(record.characterCount, 0);
    EXPECT_EQ(record.layerIds[7], -1);
    EXPECT_EQ(record.commandId, 0);
    EXPECT_TRUE(record.text.isEmpty());

    UxEdPosChara chara;
    chara.init(9, 4, 1, 2, 3);
    EXPECT_EQ(chara.id, 4);
    EXPECT_EQ(chara.codes[2], 3);
    EXPECT_EQ(chara.x1, UxEdPosChara::kNoCoordinate);
    EXPECT_EQ(chara.y2, UxEdPosChara::kNoCoordinate);
    EXPECT_EQ(chara.values[0], -1);
    EXPECT_EQ(chara.values[1], 9);
    chara.reset();
    EXPECT_EQ(chara.id, -1);
    EXPECT_EQ(chara.codes[0], 0);
    EXPECT_EQ(chara.values[1], -1);
}

// Command 255 carries the zoom snap values: a count, then the values; a
// count below six leaves the others 0, one above reads six; another command
// reads none. A text past the bound is read up to it only.
TEST(EdPosRecord, ZoomSnapValuesAndTheBound) {
    struct Case {
        const char* text;
        int count;
        std::vector<int> values;
    };
    const Case cases[] = {
        {"4,0;-1;0;0;0;255,6,400,300,24,0,24,1", 6, {400, 300, 24, 0, 24, 1}},
        {"4,0;-1;0;0;0;255,2,10,20,30,40", 2, {10, 20, 0, 0, 0, 0}},
        {"4,0;-1;0;0;0;255,9,1,2,3,4,5,6,7,8,9", 9, {1, 2, 3, 4, 5, 6}},
        {"4,0;-1;0;0;0;255,-4,1,2", -4, {0, 0, 0, 0, 0, 0}},
        {"4,0;-1;0;0;0;255", 0, {0, 0, 0, 0, 0, 0}},
        {"4,0;-1;0;0;0;7,6,1,2,3,4,5,6", 0, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EdPosRecord record;
        record.parse(c.text);
        EXPECT_EQ(record.zoomSnapCount, c.count);
        EXPECT_EQ(std::vector<int>(record.zoomSnapValues, record.zoomSnapValues + EdPosRecord::kZoomSnapValues),
                  c.values);
    }
    // The command's text lies past the bound: it is not read.
    std::string longText = "4,0;300,0,0,800,600;0;0;";
    longText += std::string(EdPosRecord::kMostTextBytes, '0');
    longText += ";255,6,1,2,3,4,5,6";
    EdPosRecord record;
    record.parse(longText.c_str());
    EXPECT_EQ(record.cgId, 300);
    EXPECT_EQ(record.commandId, 0);
    EXPECT_EQ(record.zoomSnapCount, 0);
}

}  // namespace
