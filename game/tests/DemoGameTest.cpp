// The demo game as the build makes it: every assembled script of the demo
// dumps back (kbqtool, with the game's key picture and "Vantrel.ini") to its
// source in examples/demo/kbq, comments and blank lines left out, and a
// file that is not there stays unreadable with the program's key as
// without it: the scripts are enciphered with the game's scenario key.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The demo's scripts, by their file name without extension.
const char* const kDemoScripts[] = {"start", "chapter1", "common"};

std::string commandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[256];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    pclose(pipe);
    return out;
}

// The lines of a text that are records or directives: no comments, no
// blank lines, and not the cipher line the dump adds.
std::vector<std::string> recordLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == ';' || line.rfind(".cipher", 0) == 0) continue;
        lines.push_back(line);
    }
    return lines;
}

std::string dump(const std::string& script, bool withKey) {
    const std::string game = GAME_DIR;
    const std::string keys = withKey ? " --ini '" + game + "/demo/Vantrel.ini' --picture '" + game + "/keys/key152.bmp'" : "";
    return commandOutput(std::string("'") + KBQTOOL_PATH + "' dump" + keys + " '" + game + "/demo/kbq/" + script +
                         ".kbq' 2>&1");
}

TEST(DemoGameScripts, EveryScriptDumpsBackToItsSource) {
    for (const char* script : kDemoScripts) {
        std::ifstream source(std::string(EXAMPLES_DIR) + "/demo/kbq/" + script + ".txt");
        std::ostringstream text;
        text << source.rdbuf();
        ASSERT_FALSE(text.str().empty()) << script;
        const std::string dumped = dump(script, true);
        EXPECT_EQ(recordLines(dumped), recordLines(text.str())) << script;
        EXPECT_NE(dumped.find(".version 3"), std::string::npos) << script;
        // Without the game's key the body does not read as the source.
        EXPECT_NE(recordLines(dump(script, false)), recordLines(text.str())) << script;
    }
}

}  // namespace
