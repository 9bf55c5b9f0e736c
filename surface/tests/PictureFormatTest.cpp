// The picture format table: a load goes by the probe it is handed, and each
// kind reaches its decoder's form.
#include <gtest/gtest.h>

#include <string>

#include "foundation/FCFile.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface24.h"
#include "surface/PictureFormat.h"
#include "surface/PictureTarget.h"
#include "surface/UxGyuImage.h"
#include "surface/UxImageInfo.h"
#include "surface/UxPNG.h"
#include "surface/tests/GyuTestSupport.h"

namespace {

using platform::testing::TempDrive;

// Notes the forms a load hands over.
class RecordingTarget final : public surface::PictureTarget {
public:
    std::string forms;

    void takeGyu(UxGyuImage& picture) override { forms += picture.hasMagic() ? "gyu " : "gyu(unread) "; }
    void takePng(UxPNG&, bool read) override { forms += read ? "png " : "png(refused) "; }
    void takeJpeg(FCFile&) override { forms += "jpeg "; }
    void takeMovie() override { forms += "movie "; }
    void takeDelta(FCFile&) override { forms += "delta "; }

protected:
    void takeDib() override { forms += dib().getBits() != nullptr ? "dib " : "empty "; }
};

class PictureFormatTest : public ::testing::Test {
protected:
    PictureFormatTest() {
        FCVSurface24 picture(5, 3);
        picture.saveBmp("T:\\pic.bmp");
        EXPECT_EQ(UxPNG::saveSurface("T:\\pic.png", picture, true), UxPNG::kWritten);
        FCDib color;
        surface::test::makeDib(color, 5, 3, 24, surface::test::smooth);
        UxGyuImage gyu;
        EXPECT_TRUE(gyu.encode(color, -1, UxGyuHeader::kPayloadLzss));
        gyu.writeFile("T:\\pic.gyu");
        drive_.writeFile("movie.mpg", std::string("\x00\x00\x01\xBA\x21\x00\x01\x00\x01\x80\x00\x01\x00"
                                                  "\x00\x00\x01\xB3\x14\x00\xF0\x13",
                                                  21));
        drive_.writeFile("notes.txt", "no picture here");
        // A delta animation's header: version, 4 x 2, one page, 32 bits,
        // tag; its block end.
        drive_.writeFile("anim.dlt", std::string("\x03\x01\0\0\x04\0\0\0\x02\0\0\0\x01\0\0\0\0\x20\0\0"
                                                 "\x32\0\0\0\0\0\0\0DLT\0\0\x80\0\0",
                                                 36));
    }

    // Probes the file once and loads it into the target; the probe's kind.
    static int load(const char* path, surface::PictureTarget& target) {
        FCFile file;
        file.openRead(path);
        UxImageInfo info;
        info.probe(file, 0);
        surface::loadPicture({file, info, 0}, target);
        return info.kind();
    }

    TempDrive drive_;
};

TEST_F(PictureFormatTest, EachKindReachesItsForm) {
    const struct {
        const char* path;
        int kind;
        const char* forms;
    } cases[] = {
        {"T:\\pic.bmp", UxImageInfo::kBmp, "dib "},       {"T:\\pic.png", UxImageInfo::kPng, "png "},
        {"T:\\pic.gyu", UxImageInfo::kGyu, "gyu "},       {"T:\\movie.mpg", UxImageInfo::kMpeg, "movie "},
        {"T:\\notes.txt", UxImageInfo::kUnknown, "empty "}, {"T:\\anim.dlt", UxImageInfo::kDelta, "delta "},
    };
    for (const auto& c : cases) {
        RecordingTarget target;
        EXPECT_EQ(load(c.path, target), c.kind) << c.path;
        EXPECT_EQ(target.forms, c.forms) << c.path;
    }
}

TEST_F(PictureFormatTest, ALoadGoesByTheProbeItIsHandedWithoutProbingAgain) {
    // A BMP file handed over as a movie is not looked at again: the load
    // reads nothing and takes nothing as a DIB.
    FCFile file;
    file.openRead("T:\\pic.bmp");
    file.seek(pf::FILE_BEGIN, 3);
    UxImageInfo info;
    info.set(UxImageInfo::kMpeg, 0, 0, 0);
    RecordingTarget movie;
    surface::loadPicture({file, info, 0}, movie);
    EXPECT_EQ(movie.forms, "movie ");
    EXPECT_FALSE(movie.tookDib());
    EXPECT_EQ(file.getPosition(), 3u);

    // Handed over as what it is, it becomes a DIB and the position stays.
    file.seek(pf::FILE_BEGIN, 0);
    info.probe(file, 0);
    file.seek(pf::FILE_BEGIN, 3);
    RecordingTarget bmp;
    surface::loadPicture({file, info, 0}, bmp);
    EXPECT_EQ(bmp.forms, "dib ");
    EXPECT_EQ(file.getPosition(), 3u);
    EXPECT_EQ(bmp.dib().getWidth(), 5);
}

TEST_F(PictureFormatTest, ExportsFindTheirWriterAndKindsWithoutOneSaveNothing) {
    FCVSurface24 picture(4, 4);
    for (const int format : {UxImageInfo::kMcg, UxImageInfo::kDelta, UxImageInfo::kMpeg}) {
        EXPECT_FALSE(picture.saveAs(format, "T:\\out.bin", nullptr, 0, 0, nullptr)) << format;
    }
    EXPECT_FALSE(drive_.exists("out.bin"));
    for (const int format : {UxImageInfo::kPng, UxImageInfo::kPng8, UxImageInfo::kPngAlpha}) {
        EXPECT_EQ(surface::PictureFormat::findExport(format), surface::PictureFormat::find(UxImageInfo::kPng));
    }
}

}  // namespace
