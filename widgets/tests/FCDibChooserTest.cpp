// An FCDib given no file name asks the file dialog of this folder for one.
#include "surface/FCDib.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/FCString.h"
#include "platform/controls/Choosers.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCVSurface.h"
#include "widgets/WidgetsStartup.h"

namespace {

using platform::testing::TempDrive;

TEST(FCDibBmp, AnEmptyNameAsksForTheFile) {
    // Comes before the first load, so that the image class can reach the file dialog when it has
    // no name.
    WidgetsStartup::install();
    TempDrive drive('T');
    // The picture is 3 wide, so the width read back below shows that the file the handler named
    // was the one loaded.
    FCVSurface(3, 2, 0).saveBmp("T:\\chosen.bmp");
    bool asked = false;
    const pf::FileChooserHandler previous =
        pf::setFileChooserHandler([&](const pf::FileChooserRequest& request) -> std::optional<std::string> {
            asked = true;
            EXPECT_FALSE(request.save);
            return std::string("T:\\chosen.bmp");
        });
    FCDib dib;
    dib.loadFile(FCString(""), 0);
    EXPECT_TRUE(asked);
    EXPECT_EQ(dib.getWidth(), 3);

    pf::setFileChooserHandler([](const pf::FileChooserRequest&) { return std::optional<std::string>(); });
    // The same object already holds a picture. A cancelled load does not keep it: there is no info
    // afterwards.
    dib.loadFile(FCString(""), 0);
    EXPECT_EQ(dib.getInfo(), nullptr) << "cancelled";
    // The handler is global, and the first one refers to a local of this test, so the former one
    // is put back.
    pf::setFileChooserHandler(previous);
}

}  // namespace
