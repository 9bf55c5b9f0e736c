// The engine's own messages in the language of the run: they come from the
// language bundles the program ships, name files by where they lie on the
// host's disk, and reach stderr as UTF-8.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "animation/UxDeltaDecoder.h"
#include "audio/FCWaveChannel.h"
#include "effects/RecordWavFile.h"
#include "foundation/Diagnostic.h"
#include "foundation/FCFile.h"
#include "foundation/FCLanguage.h"
#include "foundation/FCResource.h"
#include "foundation/FCStrReg.h"
#include "foundation/LittleEndian.h"
#include "game/UxTolmaqWindow.h"
#include "host/DefaultHitretWait.h"
#include "host/UxScreenMode.h"
#include "platform/kernel/LastError.h"
#include "viewport/FCHitret.h"
#include "viewport/FCPrintArea.h"
#include "platform/testing/MessageBoxScript.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/TempDrive.h"
#include "platform/text/CodePage.h"

namespace {

using platform::testing::messageBoxScript;

// What the code under test writes to stderr while it runs.
class EngineMessagesStderr {
public:
    // Flushes first so that text buffered earlier still goes to the old target, then keeps a
    // duplicate of descriptor 2 and points descriptor 2 at the file. Mode "wb" empties the file,
    // so captures that reuse one path start afresh.
    explicit EngineMessagesStderr(std::string path) : path_(std::move(path)) {
        std::fflush(stderr);
        saved_ = dup(2);
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        dup2(fileno(file), 2);
        // Descriptor 2 is a duplicate of its own by now, so closing the stream does not end the
        // capture.
        std::fclose(file);
    }
    ~EngineMessagesStderr() { restore(); }

    // Puts stderr back before reading, because the flush in restore() is what brings the last
    // buffered bytes into the file. The file stays on disk, so a test can still have python3 read
    // it afterwards.
    std::string take() {
        restore();
        std::ifstream in(path_, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

private:
    // Runs its steps once: the destructor calls it again after take(), and the negative saved_
    // makes that call return at once. The flush has to come before dup2, or buffered text of the
    // code under test would land on the real stderr.
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }

    std::string path_;
    // Duplicate of the original stderr descriptor, owned by this object; -1 means there is nothing
    // to put back.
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
        // The answer is queued before the call because the box comes up inside file.open.
        // Cancelling it is what leads to the expected CannotOpenException.
        messageBoxScript().expect(pf::IDCANCEL, "FCFile - open");
        EngineMessagesStderr captured(log);
        FCFile file;
        EXPECT_THROW(file.open((drive.root() + "missing.bin").c_str(), pf::OPEN_EXISTING, pf::GENERIC_READ,
                               pf::FILE_SHARE_READ, pf::FILE_ATTRIBUTE_NORMAL, false),
                     CannotOpenException);
        // Ends the redirection before the checks, so nothing they write can mix into the log that
        // python3 reads below.
        const std::string text = captured.take();
        ASSERT_FALSE(messageBoxScript().shown().empty());
        // The script keeps the boxes of earlier rounds as well, so the last one belongs to this
        // round.
        const std::string shown = messageBoxScript().shown().back().textUtf8;
        EXPECT_NE(shown.find(c.cause), std::string::npos) << c.language << ": " << shown;
        // Position 0 means that the message starts with the host path, although the file was
        // opened by its path on the emulated drive.
        EXPECT_EQ(shown.find(drive.hostPath("missing.bin")), 0u) << c.language << ": " << shown;
        EXPECT_NE(text.find(c.cause), std::string::npos) << c.language << ": " << text;
        // python3 is the judge of the bytes.
        const std::string check = "python3 -c \"open('" + log + "','rb').read().decode('utf-8')\" 2>/dev/null";
        EXPECT_EQ(std::system(check.c_str()), 0) << c.language << ": stderr is not UTF-8";
    }
}

// Whether text is valid UTF-8, as python3 judges it.
bool engineMessagesUtf8(const std::string& path) {
    // Decoding raises an error on a malformed byte sequence and python3 then exits with a non-zero
    // status; an unreadable file gives the same result. An empty file passes, so this says nothing
    // about whether a message arrived. The path stands inside single quotes within double quotes
    // and must contain neither.
    const std::string check = "python3 -c \"open('" + path + "','rb').read().decode('utf-8')\" 2>/dev/null";
    return std::system(check.c_str()) == 0;
}

// A delta animation of one pixel in a data version newer than the decoder
// knows: the decoder warns, then plays it.
std::string newerDeltaAnimation() {
    std::string bytes;
    const pf::DWORD full = 32u << UxDeltaDecoder::kDepthShift;
    // Nine words of four bytes make a file of 36 bytes. The first is the data version: 0x0104 is
    // stored as 04 01 00 00 and comes back in the warning as "ver.0104".
    for (const pf::DWORD word : {pf::DWORD{0x0104}, pf::DWORD{1}, pf::DWORD{1}, pf::DWORD{0}, full, pf::DWORD{50},
                                 pf::DWORD{0}, UxDeltaDecoder::kTag, UxDeltaDecoder::kPageBlockEnd}) {
        pf::BYTE le[4];
        storeU32(le, word);
        // The length is given because the words contain zero bytes, at which a plain C string
        // append would stop.
        bytes.append(reinterpret_cast<const char*>(le), 4);
    }
    return bytes;
}

// Each case triggers one message and hands back what was shown; the loop below does the capturing
// and the comparing. The language is selected once, before any case runs.
TEST(EngineMessages, UnderEnglishTheEnginesMessagesOfEveryFolderReadEnglishAndReachStderrAsUtf8) {
    platform::testing::ScopedProgramPath program(std::string(BUNDLE_DIR) + "/game");
    platform::testing::TempDrive drive;
    drive.writeFile("new.dlt", newerDeltaAnimation());
    const std::string log = drive.hostPath("stderr.txt");
    setLanguage("EN");
    UxTolmaqWindow manager(nullptr, "", pf::SW_SHOWNORMAL, "");
    manager.selectLanguage("EN", "");

    struct Case {
        const char* folder;
        // An empty result tells the loop to look for the message in the captured stderr instead.
        std::function<std::string()> show;  // what it shows, UTF-8
        const char* english;
    };
    // Reads the latest box of the whole script, so a case must call it after the action that
    // raises its box.
    const auto lastBox = [] {
        return messageBoxScript().shown().empty() ? std::string() : messageBoxScript().shown().back().textUtf8;
    };
    // Engine strings hold text in the active code page, while the expected texts are UTF-8. A
    // failed conversion gives an empty string.
    const auto utf8 = [](const FCString& text) { return pf::toUtf8(pf::CP_ACP, text.getText()).value_or(""); };
    const std::vector<Case> cases = {
        {"foundation",
         [&] {
             messageBoxScript().expect(pf::IDOK, "FCStrReg");
             FCStrReg registers;
             registers.create(2);
             // Two registers allow the indexes 0 and 1, so 5 is out of range, and the message
             // quotes both the index and the range.
             registers.item(5);
             return lastBox();
         },
         "The index 5 lies outside\nthis register's range of 0 to 1.\nThe game goes on as if index 0 were given."},
        {"audio",
         [&] {
             messageBoxScript().expect(pf::IDOK, "FCString class");
             FCWaveChannel channel;
             channel.open(0, (drive.root() + "missing.wav").c_str(), 0, 0, -1, 20, -1, nullptr, 0, 0, 0, 0, 0, 0);
             return lastBox();
         },
         "does not exist or is damaged. It is passed over and the game goes on."},
        {"animation",
         [&] {
             messageBoxScript().expect(pf::IDOK, "data version checker");
             UxDeltaDecoder decoder;
             decoder.load((drive.root() + "new.dlt").c_str(), 0, 0);
             return lastBox();
         },
         "new.dlt has the data version ver.0104.\nThis program knows data versions up to ver."},
        {"effects",
         [&] {
             // The caption is checked here because the loop compares only the returned message.
             EXPECT_EQ(utf8(RecordWavFile::failureCaption()), "Making the sound output file");
             // The error code is passed in directly, so no recording has to fail for real.
             return utf8(RecordWavFile::failureMessage((drive.root() + "rec.wav").c_str(), pf::ERROR_ACCESS_DENIED));
         },
         "\nThe sound output stops."},
        {"host",
         [&] {
             messageBoxScript().expect(pf::IDOK, "FCHitret - default");
             FCHitretDataContainer data;
             defaultHitretWait(data);
             return lastBox();
         },
         "Hitret wait: there is no window to wait in."},
        {"host's screen modes",
         [&] {
             UxScreenMode mode;
             FCString text;
             mode.describe(text, 800, 1280, 1024, 0);
             return utf8(text);
         },
         "\n* Note\nwhen fullscreen on primary monitor..."},
        {"viewport",
         [&] {
             FCPrintArea area;
             area.setArea(FCRect(0, 0, 100, 20));
             // The start x of 500 lies beyond the area's right edge at 100, while y = 5 is within
             // its height of 20; x alone causes the warning.
             int x = 500;
             int y = 5;
             area.correctPosition(&x, &y, 0);
             // This warning is looked for on stderr and not in a box, hence the empty result.
             return std::string();
         },
         "correctPosition: the starting position lies outside the area allowed."},
    };
    for (const Case& c : cases) {
        EngineMessagesStderr captured(log);
        const std::string shown = c.show();
        const std::string text = captured.take();
        // What a box or a text shows, else what the debugger output got.
        const std::string seen = shown.empty() ? text : shown;
        EXPECT_NE(seen.find(c.english), std::string::npos) << c.folder << ": " << seen;
        EXPECT_TRUE(engineMessagesUtf8(log)) << c.folder << ": stderr is not UTF-8";
    }
    // The sound file's box names it where it lies on the host's disk.
    bool named = false;
    // Searches all boxes, since cases after the audio one may have added their own. The file was
    // opened by its emulated drive path, yet the box must give the host path.
    for (const auto& box : messageBoxScript().shown())
        named = named || box.textUtf8.find("The file\n" + drive.hostPath("missing.wav")) != std::string::npos;
    EXPECT_TRUE(named);
}

TEST(EngineMessages, WithoutALanguageModuleTheBuiltInTextStands) {
    // Clears the module explicitly, so that one loaded by an earlier test cannot supply the text.
    FCResource::setModule(nullptr);
    setLanguage("JP");
    // The exception's text is in the active code page. If it cannot be converted, the empty
    // fallback makes the comparison fail.
    const std::string text = pf::toUtf8(pf::CP_ACP, NotEnoughMemoryException("x").getMessage()).value_or("");
    EXPECT_EQ(text, "メモリが足りません！");
}

}  // namespace
