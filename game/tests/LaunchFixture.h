// A test of the manager window: fresh launch flags, launch settings named
// after the test's class, and the Japanese message table of the bundles.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/FCLanguage.h"
#include "foundation/FCMessageTable.h"
#include "game/LaunchFlags.h"
#include "game/LaunchSettings.h"

class LaunchFixture : public ::testing::Test {
protected:
    LaunchFixture(const char* className, const char* title) : className_(className), title_(title) {}

    void SetUp() override {
        LaunchFlags::reset();
        LaunchSettings& settings = LaunchSettings::current();
        settings = LaunchSettings();
        settings.className = className_.c_str();
        settings.windowClass = (className_ + ".wndclass").c_str();
        settings.title = title_.c_str();
        setLanguage("JP");
        FCMessageTable::clear();
        FCMessageTable::load(932, "Vantrel");
    }

    void TearDown() override {
        FCMessageTable::clear();
        LaunchSettings::current() = LaunchSettings();
        LaunchFlags::reset();
    }

private:
    std::string className_;
    std::string title_;
};
