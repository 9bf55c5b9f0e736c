// The engine's own messages in the language of the run: they come from the
// language bundles the program ships, name files by where they lie on the
// host's disk, and reach stderr as UTF-8.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCLanguage.h"
#include "foundation/FCResource.h"
#include "game/UxTolmaqWindow.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/TempDrive.h"
#include "platform/text/CodePage.h"

namespace {

using platform::testing::messageBoxScript;

// What the code under test writes to stderr while it runs.
class EngineMessagesStderr {
public:
    explicit EngineMessagesStderr(std::string path) : path_(std::move(path)) {
        std::fflush(stderr);
        saved_ = dup(2);
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        dup2(fileno(file), 2);
        std::fclose(file);
    }
    ~EngineMessagesStderr() { restore(); }

    std::string take() {
        restore();
        std::ifstream in(path_, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }

    std::string path_;
    int saved_ = -1;
};

TEST(EngineMessages, AFileBoxSpeaksTheLanguageNamesTheHostPathAndReachesStderrAsUtf8) {
    struct Case {
        const char* language;
        const char* cause;  // UTF-8
    };
    const Case cases[] = {
        {"JP", "見付かりません"},
        {"EN", "was not found."},
        {"CNS", "未找到。"},
    };
    platform::testing::ScopedProgramPath program(std::string(BUNDLE_DIR) + "/game");
    platform::testing::TempDrive drive;
    const std::string log = drive.hostPath("stderr.txt");
    for (const Case& c : cases) {
        setLanguage(c.language);
        UxTolmaqWindow manager(nullptr, "", pf::SW_SHOWNORMAL, "");
        manager.selectLanguage(c.language, "");
        messageBoxScript().expect(pf::IDCANCEL, "FCFile - open");
        EngineMessagesStderr captured(log);
        FCFile file;
        EXPECT_THROW(file.open((drive.root() + "missing.bin").c_str(), pf::OPEN_EXISTING, pf::GENERIC_READ,
                               pf::FILE_SHARE_READ, pf::FILE_ATTRIBUTE_NORMAL, false),
                     CannotOpenException);
        const std::string text = captured.take();
        ASSERT_FALSE(messageBoxScript().shown().empty());
        const std::string shown = messageBoxScript().shown().back().textUtf8;
        EXPECT_NE(shown.find(c.cause), std::string::npos) << c.language << ": " << shown;
        EXPECT_EQ(shown.find(drive.hostPath("missing.bin")), 0u) << c.language << ": " << shown;
        EXPECT_NE(text.find(c.cause), std::string::npos) << c.language << ": " << text;
        // python3 is the judge of the bytes.
        const std::string check = "python3 -c \"open('" + log + "','rb').read().decode('utf-8')\" 2>/dev/null";
        EXPECT_EQ(std::system(check.c_str()), 0) << c.language << ": stderr is not UTF-8";
    }
}

TEST(EngineMessages, WithoutALanguageModuleTheBuiltInTextStands) {
    FCResource::setModule(nullptr);
    setLanguage("JP");
    const std::string text = pf::toUtf8(pf::CP_ACP, NotEnoughMemoryException("x").getMessage()).value_or("");
    EXPECT_EQ(text, "メモリが足りません！");
}

}  // namespace
