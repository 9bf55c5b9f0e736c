// A small folder tree on a temporary drive T:, made afresh for each test
// of a file walk, and the texts of a walk's result list.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/FCNList.h"
#include "foundation/FCString.h"
#include "platform/files/PathMap.h"
#include "platform/testing/TempDrive.h"

// "表" in code page 932 (its trail byte is 0x5C) and in UTF-8.
#define HYO_932 "\x95\x5C"
#define HYO_UTF8 "\xE8\xA1\xA8"

inline std::vector<std::string> fileTreeTexts(const FCNList<FCString>& list) {
    std::vector<std::string> out;
    FCNListConstIterator<FCString> walk(&list);
    while (const FCString* text = walk.next()) out.push_back(text->getText());
    return out;
}

class FileTreeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        drive_.writeFile("root/.config", "");
        drive_.writeFile("root/a.txt", "");
        drive_.writeFile("root/B.GYU", "");
        drive_.writeFile("root/sub/c.txt", "");
        drive_.writeFile("root/sub/" HYO_UTF8 ".txt", "");
        drive_.writeFile("root/sub/root/d.txt", "");  // the prefix's text again, deeper in
        ASSERT_TRUE(pf::SetCurrentDirectoryA("T:\\"));
    }

    platform::testing::TempDrive drive_{'T'};
};
