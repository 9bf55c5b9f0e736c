// The register commands through the executor: SETREG's int-slot form by
// source and operation (wrapping, the refused division and remainder),
// SETSREG's local numbers and its write-through, SETTREG's sources and text
// codes (4 to 9 against python3 on the decoded text), the list forms with
// their conditions and flags, 2,000 random expressions of the list form
// against python3's arithmetic, and CALCREG by operand kind and operation.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "commands/tests/CommandScriptSupport.h"
#include "system/tests/PelorinScriptTestSupport.h"

using command_test::CommandScriptFixture;
using exec_test::ExecTestPelorin;
using script_test::ScopedCodePage;

namespace {

class RegisterCommands : public CommandScriptFixture {};

std::string registerQuoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

TEST_F(RegisterCommands, SetRegIntFormBySourceAndOperation) {
    struct Case {
        int target;
        int preset;
        int code;
        const char* source;
        int expected;
    };
    const Case cases[] = {
        {20, 5, 1, "R15", 17},               // register 15 added
        {21, 5, 1, "R0", 5},                 // no register 0: nothing
        {22, 5, 0, "S60", 40},               // a system register as numbered
        {23, 5, 0, "S0", 5},                 //
        {24, 5, 2, "T14", 60},               // a string register read as a number
        {25, 5, 0, "-9", -9},                // a number
        {26, 5, 0, "r15", 0},                // only upper-case letters name a source
        {27, 5, 3, "0", 5},                  // division by 0 stores nothing
        {28, INT_MIN, 3, "-1", INT_MIN},     // wraps instead of trapping
        {29, INT_MIN, 4, "-1", INT_MIN},     // a remainder by less than 1 stores nothing
        {30, 17, 4, "5", 2},                 //
        {31, -17, 3, "5", -3},               // truncating
        {32, INT_MAX, 1, "1", INT_MIN},      //
        {33, 0x10000, 2, "0x10000", 0},      //
        {34, 5, 5, "3", 5},                  // AND is the list form's
        {35, 5, 10, "3", 5},                 //
        {36, 5, 0x100, "3", 5},              // the code is taken whole
    };
    makeCommands();
    setReg(15, 12);
    setSreg(60, 40);
    setTreg(14, "12abc");
    std::string script;
    for (const Case& c : cases) {
        setReg(c.target, c.preset);
        script += "SETREG 0 " + std::to_string(c.target) + " " + std::to_string(c.code) + " | " +
                  registerQuoted(c.source) + "\n";
    }
    runScript(script);
    for (const Case& c : cases) EXPECT_EQ(reg(c.target), c.expected) << c.source << " code " << c.code;
}

TEST_F(RegisterCommands, SetRegReadsThePassSetSregAndSettregTheScenario) {
    makeCommands();
    runScript("SETREG 0 40 0 | \"9\"\n"
              "SETREG 0 41 0 | \"R40\"\n"
              "SETSREG 0 61 0 | \"R40\"\n"
              "SETTREG 0 15 0 | \"R40\"\n");
    EXPECT_EQ(reg(41), 9);
    // The scenario's own register 40 was still 0 when SETSREG and SETTREG read it.
    EXPECT_EQ(sreg(61), 0);
    EXPECT_EQ(treg(15), "0");
}

TEST_F(RegisterCommands, SetSregLocalNumbersWriteThroughAndFaults) {
    makeCommands();
    setSreg(63, 4);
    setSreg(64, INT_MIN);
    setSreg(0, 99);
    std::vector<int> reserved;
    exec_->onTrace = [&](ExecTestPelorin& system, const CMD_DATA&) { reserved.push_back(system.sreg(0)); };
    runScript("SETSREG 0 1000003 0 | \"8\"\n"
              "SETSREG 0 63 3 | \"0\"\n"
              "SETSREG 0 64 3 | \"-1\"\n"
              "SETSREG 0 65 4 | \"0\"\n"
              "COMMENT\n"
              "SETSREG 0 62 0x100 | \"5\"\n"
              "COMMENT\n");
    EXPECT_EQ(sreg(kLocalBase + 3), 8);
    EXPECT_EQ(sreg(63), 4);
    EXPECT_EQ(sreg(64), INT_MIN);
    EXPECT_EQ(sreg(62), 5);
    // Only bit 8 writes the system registers through, which clears register 0.
    EXPECT_EQ(reserved, (std::vector<int>{99, 0}));
}

TEST_F(RegisterCommands, SetTregSourcesAndCodes) {
    struct Case {
        int target;
        const char* preset;
        int code;
        const char* source;
        const char* replacement;
        const char* expected;
    };
    const Case cases[] = {
        {10, "x", 1, "\"abc\"", "", "xabc"},         // appended
        {11, "x", 2, "\"ab\"c", "", "abx"},          // in front; the text ends at the quote
        {12, "x", 0, "\"open", "", "open"},          // a quote without its end
        {13, "x", 6, "ignored", "", "X"},            // upper case whatever the source
        {14, "a-b-a", 3, "a", "zz", "zz-b-zz"},      // replaced
        {15, "x", 0, "R17", "", "-42"},              // a register's decimal text
        {16, "x", 0, "S60", "", "40"},               //
        {17, "x", 0, "T24", "", "four"},             //
        {18, "x", 0, "R0", "", "R0"},                // number below 1: the whole source
        {19, "x", 0, "plain", "", "plain"},          //
        {20, "x", 10, "", "", "x"},                  // emptying is the list form's
        {21, "x", 0x106, "", "", "X"},               // the low byte of the code
        {22, "x", 11, "y", "", "x"},                 // unknown codes change nothing
    };
    makeCommands();
    setReg(17, -42);
    setSreg(60, 40);
    setTreg(24, "four");
    std::string script;
    for (const Case& c : cases) {
        setTreg(c.target, c.preset);
        script += "SETTREG 0 " + std::to_string(c.target) + " " + std::to_string(c.code) + " | " +
                  registerQuoted(c.source) + " " + registerQuoted(c.replacement) + "\n";
    }
    runScript(script);
    for (const Case& c : cases) EXPECT_EQ(treg(c.target), c.expected) << c.source << " code " << c.code;
}

// Lines of a python3 command's output.
std::vector<std::string> registerPythonLines(const std::string& command) {
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return lines;
    char line[16384];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n') text.pop_back();
        lines.push_back(text);
    }
    if (pclose(pipe) != 0) lines.clear();
    return lines;
}

// python3's mappings of the text (code page 932 bytes) by the codes 4 to 9.
std::vector<std::string> registerMapReference(const std::string& text) {
    std::string hex;
    for (unsigned char c : text) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", c);
        hex += digits;
    }
    std::vector<std::string> mapped;
    for (const std::string& line : registerPythonLines(std::string("python3 '") + COMMANDS_TESTS_DIR +
                                                       "/lcmap_golden.py' " + hex)) {
        std::string bytes;
        for (std::size_t i = 0; i + 1 < line.size(); i += 2)
            bytes += static_cast<char>(std::stoi(line.substr(i, 2), nullptr, 16));
        mapped.push_back(bytes);
    }
    return mapped;
}

TEST_F(RegisterCommands, SetTregMappingsMatchPython) {
    // "abc XYZ 09!? ｶﾞｷﾞﾊﾟｱｰ ａｂＣ０１ かなカナがパ漢字ー。Ωω", in UTF-8 for the
    // scenario and in code page 932 for the register and the reference.
    const std::string utf8 = "abc XYZ 09!? ｶﾞｷﾞﾊﾟｱｰ ａｂＣ０１ かなカナがパ漢字ー。Ωω";
    ScopedCodePage page(932);
    makeCommands();
    std::string script = "SETTREG 0 30 0 | " + registerQuoted(utf8) + "\n";
    runScript(script);
    const std::string text = treg(30);
    ASSERT_FALSE(text.empty());
    script.clear();
    for (int code = 4; code <= 9; ++code) {
        setTreg(30 + code, text);
        script += "SETTREG 0 " + std::to_string(30 + code) + " " + std::to_string(code) + " | \"x\"\n";
    }
    runScript(script);
    const std::vector<std::string> reference = registerMapReference(text);
    ASSERT_EQ(reference.size(), 6u) << "python3's mappings";
    for (int code = 4; code <= 9; ++code) {
        const std::string& expected = reference[static_cast<std::size_t>(code - 4)];
        EXPECT_EQ(treg(30 + code), expected) << "code " << code;
        EXPECT_NE(expected, text) << "code " << code << " changes the sample";
    }
}

TEST_F(RegisterCommands, ListForms) {
    // The conditions' ASCII operators.
    ScopedCodePage page(1252);
    makeCommands();
    setReg(11, 0x0F);
    setReg(12, 0x3C);
    setReg(13, INT_MIN);
    setReg(15, 5);
    setReg(17, 0x0F);
    setReg(18, 9);
    setReg(19, 1);
    setReg(20, 1);
    setSreg(0, 99);
    std::vector<int> direct;
    exec_->onTrace = [&](ExecTestPelorin& system, const CMD_DATA&) { direct.push_back(system.reg(14)); };
    runScript("SETREG/1 | \",12,7,R11\"\n"             // exclusive OR with register 11
              "SETREG/1 | \",13,3,R11-16\"\n"          // the smallest int by -1
              "SETREG/1 | \",14,0,R11*2+1,R19==1,1\"\n" // with the flag: to the scenario at once
              "COMMENT\n"
              "SETREG/1 | \",15,0,77,R19==2\"\n"       // the condition fails
              "SETREG/1 | \",16,10,9,*\"\n"            // store 0
              "SETREG/1 | \",17,0x105,6\"\n"           // the code's low byte: AND
              "SETREG/1 | \",18,4,0\"\n"               // remainder by 0: nothing
              "SETSREG/1 | \",1000001,0,R20+1\"\n"
              "SETSREG/1 | \",66,0x101,3\"\n");
    EXPECT_EQ(reg(12), 0x33);
    EXPECT_EQ(reg(13), INT_MIN);
    EXPECT_EQ(direct, (std::vector<int>{31}));
    EXPECT_EQ(reg(15), 5);
    EXPECT_EQ(reg(16), 0);
    EXPECT_EQ(reg(17), 6);
    EXPECT_EQ(reg(18), 9);
    EXPECT_EQ(sreg(kLocalBase + 1), 2);
    EXPECT_EQ(sreg(66), 3);
    EXPECT_EQ(sreg(0), 0);
}

TEST_F(RegisterCommands, ListFormTextCodes) {
    ScopedCodePage page(1252);
    makeCommands();
    setTreg(10, "b");
    setTreg(11, "abcab");
    setTreg(12, "full");
    setTreg(13, "kept");
    runScript("SETTREG/1 | \",11,3,T10,,Z\"\n"
              "SETTREG/1 | \",12,10\"\n"
              "SETTREG/1 | \",13,0,\\\"q,R1==5\"\n");
    EXPECT_EQ(treg(11), "aZcaZ");
    EXPECT_EQ(treg(12), "");
    EXPECT_EQ(treg(13), "kept");
}

// The python reference's registers, here 11 to 16 (the executor keeps its
// own in 2 to 6).
constexpr int kRegisterGoldenValues[] = {7, -3, INT_MIN, -1, 12, INT_MAX};

TEST_F(RegisterCommands, RandomExpressionsMatchPlainArithmetic) {
    const std::vector<std::string> lines = registerPythonLines(
        std::string("python3 '") + SYSTEM_TESTS_DIR + "/expression_golden.py' 2000 164");
    ASSERT_EQ(lines.size(), 2000u) << "python3's expressions";
    makeCommands();
    for (int n = 1; n <= 6; ++n) setReg(10 + n, kRegisterGoldenValues[n - 1]);
    // Each result written through to the scenario's register 30 by the
    // list form's flag, and read there by the COMMENT after it.
    std::string script;
    std::vector<int> expected;
    for (const std::string& line : lines) {
        const std::size_t tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        std::string text;
        for (std::size_t i = 0; i < tab; ++i) {
            text += line[i];
            if ((line[i] == 'R' || line[i] == 'r') && i + 1 < tab && line[i + 1] >= '1' && line[i + 1] <= '6')
                text += '1';
        }
        script += "SETREG/1 | \",30,0," + text + ",,1\"\nCOMMENT\n";
        expected.push_back(std::stoi(line.substr(tab + 1)));
    }
    std::vector<int> results;
    exec_->onTrace = [&](ExecTestPelorin& system, const CMD_DATA&) { results.push_back(system.reg(30)); };
    runScript(script);
    ASSERT_EQ(results.size(), expected.size());
    int mismatches = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (results[i] != expected[i] && ++mismatches <= 10)
            ADD_FAILURE() << lines[i] << " gave " << results[i];
    }
    EXPECT_EQ(mismatches, 0);
}

TEST_F(RegisterCommands, CalcRegByKindAndOperation) {
    struct Case {
        int targetKind;
        int target;
        int code;
        int leftKind;
        int left;
        int rightKind;
        int right;
        int expected;
    };
    const Case cases[] = {
        {1, 20, 0, 1, 1, 0, 5, 12},               // register 1 + 5
        {1, 21, 1, 2, 60, 1, 1, 33},              // system register 60 - register 1
        {1, 22, 2, 0, 6, 0, 7, 42},               //
        {1, 23, 3, 0, 7, 0, 0, 0},                // a divisor of 0 gives 0
        {1, 24, 4, 0, 7, 0, 0, 0},                //
        {1, 25, 3, 1, 3, 0, -1, INT_MIN},         // the smallest int by -1 wraps
        {1, 26, 4, 1, 3, 0, -1, 0},               //
        {1, 27, 3, 0, -7, 0, 2, -3},              // truncating
        {1, 28, 4, 0, -7, 0, 2, -1},              //
        {1, 29, 0, 1, 4, 0, 1, INT_MIN},          // wraps
        {1, 30, 1, 0, INT_MIN, 0, 1, INT_MAX},    //
        {1, 31, 9, 0, 3, 0, 4, 0},                // unknown operation: 0
        {1, 32, 0, 5, 3, 7, 4, 7},                // any other operand kind is the number
    };
    makeCommands();
    setReg(1, 7);
    setReg(3, INT_MIN);
    setReg(4, INT_MAX);
    setSreg(60, 40);
    std::string script;
    for (const Case& c : cases) {
        setReg(c.target, 99);
        script += "CALCREG " + std::to_string(c.targetKind) + " " + std::to_string(c.target) + " " +
                  std::to_string(c.code) + " " + std::to_string(c.leftKind) + " " + std::to_string(c.left) + " " +
                  std::to_string(c.rightKind) + " " + std::to_string(c.right) + "\n";
    }
    // Into a system register, and a target kind that stores nothing.
    setReg(33, 99);
    script += "CALCREG 2 61 0 0 2 0 3\nCALCREG 0 33 0 0 2 0 3\n";
    runScript(script);
    for (const Case& c : cases) EXPECT_EQ(reg(c.target), c.expected) << "target " << c.target;
    EXPECT_EQ(sreg(61), 5);
    EXPECT_EQ(reg(33), 99);
}

}  // namespace
