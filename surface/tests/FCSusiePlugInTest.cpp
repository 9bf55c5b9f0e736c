// Picture plug-ins: native "*.spi" modules beside the program, asked in the
// order found; the first picture wins.
#include "surface/FCSusiePlugIn.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/FCFile.h"
#include "foundation/FCString.h"
#include "platform/testing/ScopedEnvironment.h"
#include "platform/testing/ScopedProgramPath.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"

namespace {

using platform::testing::ScopedEnvironment;
using platform::testing::ScopedProgramPath;
using platform::testing::TempDrive;

// A 2 x 2 picture: red, green / blue, white.
const std::string kPpm = std::string("P6\n# test\n2 2\n255\n") + std::string("\xFF\0\0\0\xFF\0", 6) +
                         std::string("\0\0\xFF\xFF\xFF\xFF", 6);

// Gives each test its own drive T: with the program in bin and the test plug-ins copied beside it,
// since that is where the search looks. The plug-ins write what they are asked to log.txt, found
// through SPI_TEST_LOG. drive_ has to be declared first: log_ builds its path from it, and
// destruction in reverse order ends the program path and the environment setting before the drive
// goes.
class FCSusiePlugInTest : public ::testing::Test {
protected:
    void SetUp() override {
        drive_.writeFile("bin/game", "");
        for (const auto& entry : std::filesystem::directory_iterator(SPI_TEST_DIR)) {
            std::filesystem::copy_file(entry.path(), drive_.hostPath("bin/" + entry.path().filename().string()));
        }
        // A Windows module of the same name pattern does not load.
        drive_.writeFile("bin/0_windows.spi", std::string("MZ\x90\0", 4) + std::string(200, '\0'));
        program_ = std::make_unique<ScopedProgramPath>(drive_.hostPath("bin/game"));
    }

    // A removed log reads as no lines, which the tests use to show that no plug-in was asked.
    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        std::istringstream in(drive_.readFile("log.txt"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    TempDrive drive_{'T'};
    ScopedEnvironment log_{"SPI_TEST_LOG", (std::string(drive_.host()) + "/log.txt").c_str()};
    std::unique_ptr<ScopedProgramPath> program_;
};

TEST_F(FCSusiePlugInTest, TheFirstImportPlugInThatKnowsTheFileWins) {
    drive_.writeFile("pic.ppm", kPpm);
    FCSusiePlugIn plugIns;
    EXPECT_STREQ(plugIns.getLocalPattern().getPath(), "T:\\bin\\*.spi");
    EXPECT_FALSE(plugIns.getRegistryPattern().hasPath());

    FCDib dib;
    ASSERT_EQ(plugIns.getPictureFromPath("T:\\pic.ppm", dib), 1);
    ASSERT_EQ(dib.getWidth(), 2);
    ASSERT_EQ(dib.getHeight(), 2);
    EXPECT_EQ(dib.bitDepth(), 24);
    // The file stores red first, while a 24-bit row in the dib stores blue first, so pixel (0, 0),
    // red in the file, reads 0, 0, 255.
    const struct {
        int x, y;
        pf::BYTE blue, green, red;
    } pixels[] = {{0, 0, 0, 0, 255}, {1, 0, 0, 255, 0}, {0, 1, 255, 0, 0}, {1, 1, 255, 255, 255}};
    for (const auto& p : pixels) {
        const pf::BYTE* at = dib.pixelAddress(p.x, p.y);
        EXPECT_EQ(at[0], p.blue);
        EXPECT_EQ(at[1], p.green);
        EXPECT_EQ(at[2], p.red);
    }
    const std::string host = drive_.hostPath("pic.ppm");
    // The two hex words are the first four bytes handed over, P6, a line feed and #, and the four
    // at offset 2044, zero because the file has only 30 bytes. The log ends with b_ppm: once it
    // delivers the picture, later plug-ins such as d_archive are not asked.
    EXPECT_EQ(logLines(), (std::vector<std::string>{
                              "a_refuses GetPluginInfo 0",
                              "a_refuses IsSupported " + host + " 50360a23 00000000",
                              "b_ppm GetPluginInfo 0",
                              "b_ppm IsSupported " + host + " 50360a23 00000000",
                              "b_ppm GetPicture 0 0",
                          }));
}

TEST_F(FCSusiePlugInTest, UnknownFilesReachThePlugInsThroughTheDibLoader) {
    drive_.writeFile("pic.xyz", kPpm);
    FCDib dib;
    dib.loadFile(FCString("T:\\pic.xyz"), 0);
    EXPECT_EQ(dib.getWidth(), 2);
    // A file a built-in reader knows never reaches them.
    std::filesystem::remove(drive_.hostPath("log.txt"));
    // Three columns instead of two, so the width proves that this load replaced the earlier
    // picture.
    FCVSurface(3, 2, 0).saveBmp("T:\\known.bmp");
    dib.loadFile(FCString("T:\\known.bmp"), 0);
    EXPECT_EQ(dib.getWidth(), 3);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(FCSusiePlugInTest, IsSupportedSeesTheBytesAtThePositionWhichIsRestored) {
    std::string bytes(3000, '\0');
    // Neighbouring bytes differ and the pattern repeats only after 251, so a block read from a
    // wrong position shows: at 500 the bytes are ed f4 00 07.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
    drive_.writeFile("data.bin", bytes);
    const auto hexAt = [&](std::size_t at) {
        char text[9];
        // The casts keep bytes above 0x7F from being sign-extended, which would print ed as
        // ffffffed and overrun the eight digits.
        std::snprintf(text, sizeof text, "%02x%02x%02x%02x", static_cast<unsigned char>(bytes[at]),
                      static_cast<unsigned char>(bytes[at + 1]), static_cast<unsigned char>(bytes[at + 2]),
                      static_cast<unsigned char>(bytes[at + 3]));
        return std::string(text);
    };
    const std::string host = drive_.hostPath("data.bin");
    // The block handed over is 2048 bytes: from 500 it ends at 2548, inside the 3000-byte file,
    // and from 2000 it would end at 4048, so its last four bytes are zero.
    for (const pf::LONG position : {500, 2000}) {
        std::filesystem::remove(drive_.hostPath("log.txt"));
        FCFile file;
        ASSERT_EQ(file.openRead("T:\\data.bin"), 0u);
        file.seek(pf::FILE_BEGIN, position);
        FCSusiePlugIn plugIns;
        FCDib dib;
        EXPECT_EQ(plugIns.getPicture(file, dib), 0);
        EXPECT_EQ(dib.getInfo(), nullptr);
        EXPECT_EQ(file.getPosition(), static_cast<pf::DWORD>(position));
        // Past the end of the file the bytes are zero.
        const std::string last = position + 2048 <= 3000 ? hexAt(static_cast<std::size_t>(position) + 2044) : "00000000";
        const std::vector<std::string> lines = logLines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1], "a_refuses IsSupported " + host + " " + hexAt(static_cast<std::size_t>(position)) + " " + last);
        // The archive plug-in is asked for its version only.
        EXPECT_EQ(lines.back(), "d_archive GetPluginInfo 0");
    }
}

TEST_F(FCSusiePlugInTest, NoPlugInsNoPicture) {
    drive_.writeFile("elsewhere/game", "");
    // Replaces the fixture's program path until the test ends, so the search runs in a directory
    // without plug-ins; the same picture bytes do load in the first test.
    ScopedProgramPath elsewhere(drive_.hostPath("elsewhere/game"));
    drive_.writeFile("pic.ppm", kPpm);
    FCSusiePlugIn plugIns;
    FCDib dib;
    EXPECT_EQ(plugIns.getPictureFromPath("T:\\pic.ppm", dib), 0);
    EXPECT_EQ(dib.getInfo(), nullptr);
    EXPECT_EQ(plugIns.getPictureFromPath("T:\\missing.ppm", dib), 0);
    FCFile closed;
    EXPECT_EQ(plugIns.getPicture(closed, dib), 0);
}

}  // namespace
