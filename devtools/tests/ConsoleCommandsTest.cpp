// The console's least handlers as the scenario thread runs them: registers
// in every radix, text registers and bounds, the get topics, help of both
// kinds, set, and the block-register switch with its folder kept below the
// user-data folder.
#include <gtest/gtest.h>

#include <string>

#include "devtools/DevtoolsStartup.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCString.h"
#include "platform/testing/ConsolePeer.h"
#include "system/PelorinSystem.h"
#include "system/tests/PelorinExecTestSupport.h"

namespace {

class ConsoleCommands : public exec_test::ExecFixture {
protected:
    ConsoleCommands() { makeExec(); }

    using Handler = void (PelorinSystem::*)(const FCString&, const FCString&, FCString&);
    std::string answer(Handler handler, const char* first, const char* second) {
        FCString out;
        onScenario([&] { (exec_.get()->*handler)(FCString(first), FCString(second), out); });
        return out.getText();
    }
    std::string get(const char* first, const char* second) { return answer(&PelorinSystem::conCmdGet, first, second); }
    std::string command(const char* second) { return answer(&PelorinSystem::conCmdCommand, "regout", second); }
};

TEST_F(ConsoleCommands, RegistersInEachRadix) {
    onScenario([&] {
        exec_->reg(1, 1);
        exec_->reg(2, -1);
        exec_->reg(3, 16);
        exec_->reg(5, 258);
        exec_->reg(6, 8);
        exec_->treg(3, "abc");
    });
    const struct {
        const char* list;
        const char* answer;
    } cases[] = {
        {"R5.a", "  * R5 = 00000000_00000000_00000001_00000010  0x00000102  258\n"},
        {"R3-R1.h", "  * R1 = 0x00000001\n  * R2 = 0xFFFFFFFF\n  * R3 = 0x00000010\n"},
        {"R6.7", "  * R6 = 11 (base 7)\n"},
        {"r6.B", "  * R6 = 00000000_00000000_00000000_00001000\n"},
        {"R2", "  * R2 = -1\n"},
        {"R1, R6.x", "  * R1 = 1\n  * R6 = 8\n"},
        {"T3", "  * T3 = abc\n"},
        {"R0-R4096", "! R0-R4096 : at most 4096 registers\n"},
        {"R398-R400", "! R398-R400 : registers 0 to 399\n"},
        {"T256", "! T256 : registers 0 to 255\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(get("reg", c.list), c.answer) << c.list;
}

TEST_F(ConsoleCommands, GetTopics) {
    EXPECT_EQ(get("", ""), "");
    EXPECT_EQ(get("KEY", ""), "");
    EXPECT_EQ(get("sound", ""), "  * unknown command.\n");
    const std::string options = get("nothing", "");
    EXPECT_EQ(options.rfind("  get option is ...\n  get sound\n", 0), 0u) << options;
    EXPECT_NE(options.find("  get switch\n"), std::string::npos) << options;
}

TEST_F(ConsoleCommands, HelpOfEachKindAndSet) {
    const std::string system = answer(&PelorinSystem::conCmdHelp, "", "");
    EXPECT_EQ(system.rfind("  ---- Vantrel CONSOLE HELP\n  action action", 0), 0u) << system;
    EXPECT_NE(system.find("\n    reg\n"), std::string::npos) << system;
    EXPECT_EQ(system.substr(system.size() - 2), "\n\n");

    // The user console's help has no actions.
    DevtoolsStartup::install();
    platform::testing::ConsolePeer peer;
    onScenario([&] {
        exec_->setEnableConsole(true);
        exec_->openConsole(PelorinSystem::kConsoleUserKind);
    });
    const std::string user = answer(&PelorinSystem::conCmdHelp, "", "");
    onScenario([&] { exec_->closeConsole(); });
    EXPECT_EQ(user.rfind("  ---- Vantrel USER CONSOLE HELP\n  get ", 0), 0u) << user;
    EXPECT_EQ(user.find("action"), std::string::npos) << user;
    EXPECT_EQ(answer(&PelorinSystem::conCmdSet, "a", "b c"), "  * a\n  * b c\n");
}

TEST_F(ConsoleCommands, RegoutKeepsItsFolderBelowTheUserData) {
    // Nothing known yet: the form is asked for.
    std::string text = command("on");
    EXPECT_NE(text.find("cmd regout on,1000-1999"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 15), "  * regout off\n");

    FCString folder;
    onScenario([&] {
        exec_->getFolder(UxAdvSystem::kFolderUserData, folder, 0, 0);
        folder.append("regs");
        ASSERT_TRUE(FCFileUty::createFolder(folder.getText()));
    });
    EXPECT_EQ(command("ON , 1005-1000 , regs"), "  * regout on (1000 - 1005)\n    folder: regs\\\n");
    EXPECT_EQ(command("off"), "  * regout off\n");
    EXPECT_EQ(command("on"), "  * regout on (1000 - 1005)\n    folder: regs\\\n");
    // Outside the user-data folder, or missing: refused, switched off.
    for (const char* outside : {"on,1,..\\regs", "on,1,U:\\regs", "on,1,/tmp", "on,1,nothing"}) {
        text = command(outside);
        EXPECT_EQ(text.rfind("! ", 0), 0u) << outside << ": " << text;
        EXPECT_EQ(text.substr(text.size() - 15), "  * regout off\n") << outside;
    }
    onScenario([&] { EXPECT_STREQ(exec_->getCheckBlockRegFolder().getText(), "regs\\"); });

    const std::string unknown = answer(&PelorinSystem::conCmdCommand, "foo", "");
    EXPECT_EQ(unknown.rfind("! foo ", 0), 0u) << unknown;
    EXPECT_EQ(answer(&PelorinSystem::conCmdCommand, "", ""),
              "  cmd regout on,checkRange(1000-1999),outputFolder\\\n  cmd regout off\n");
}

}  // namespace
