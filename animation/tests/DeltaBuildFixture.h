// The delta-animation writer's tests: a temporary drive T: with list files
// and picture frames made by ImageMagick, builds through UxDeltaAnimation,
// and the outside judges: python3 reading the written records with struct,
// ImageMagick comparing exported frames with their sources.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "animation/UxDeltaAnimation.h"
#include "platform/testing/TempDrive.h"

namespace dlt_test {

class DeltaBuildTest : public ::testing::Test {
protected:
    // The folders "src" and "mask" on the drive.
    void SetUp() override;
    // The shell's output of a command in which "@" stands for the drive's
    // host folder (with its trailing "/").
    std::string sh(const std::string& command) const;
    // ImageMagick's convert with the arguments ("@" as in sh); false with
    // its output as a test failure when it fails.
    bool convert(const std::string& arguments) const;
    // A text file on the drive.
    void writeText(const std::string& name, const std::string& text) const { drive.writeFile(name, text); }
    // Parses the list text (as "T:\a.lst") with the selector and builds it
    // to its output path; the progress texts go to reports.
    int build(const std::string& list, int selector = 0);
    // The records of a written file as python3 reads them: "H version
    // width height pages flags wait" first, then for each record its flags
    // in hexadecimal, the size, the rectangle "x,y,w,h" when it has one and
    // "m" with the mask size when it has one, and for LZ-coded colour data
    // "=" with the length python3 decodes them to, and ":" with the data in
    // hexadecimal when they are 5 bytes at most; a block end is its flags
    // alone; last "left n", the bytes after the block end.
    std::vector<std::string> records(const std::string& name) const;
    // compare -metric AE of a source picture and an exported one (without
    // alpha) as rows of 8-bit samples of the kind ("rgb" or "gray"): the
    // source is turned into the kind by convert first (once), so that its
    // alpha and palette play no part. "0" when equal.
    std::string difference(const std::string& source, const std::string& exported, const std::string& kind);

    platform::testing::TempDrive drive;
    std::vector<std::string> reports;

private:
    // The sources already turned into rows: name and kind to the size.
    std::map<std::string, std::string> rows_;
};

}  // namespace dlt_test
