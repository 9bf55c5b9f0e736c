#include "platform/Module.h"

#include <gtest/gtest.h>

#include "platform/LastError.h"

namespace {

TEST(Module, NamesWithoutALibraryAreNotFound) {
    for (const char* name : {"no-such-module.dll", "C:\\no\\such\\folder\\x.dll", "sub\\x.dll", ".dll"}) {
        pf::setLastError(0);
        EXPECT_EQ(pf::loadLibraryEx(name, 0), nullptr) << name;
        EXPECT_EQ(pf::getLastError(), pf::ERROR_MOD_NOT_FOUND) << name;
    }
    pf::setLastError(0);
    EXPECT_EQ(pf::loadLibraryEx("", 0), nullptr);
    EXPECT_EQ(pf::getLastError(), pf::ERROR_INVALID_PARAMETER);
}

TEST(Module, TheProgramModuleFindsLinkedEntriesAndStaysLoaded) {
    pf::HMODULE program = pf::programModule();
    ASSERT_NE(program, nullptr);
    EXPECT_NE(pf::getProcAddress(program, "strlen"), nullptr);
    pf::setLastError(0);
    EXPECT_EQ(pf::getProcAddress(program, "no_such_entry_anywhere"), nullptr);
    EXPECT_EQ(pf::getLastError(), pf::ERROR_PROC_NOT_FOUND);
    EXPECT_NE(pf::freeLibrary(program), 0);
    EXPECT_NE(pf::getProcAddress(program, "strlen"), nullptr);
}

TEST(Module, HandlesThatAreNotLoadedAreRefused) {
    auto* bogus = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x10});
    pf::setLastError(0);
    EXPECT_EQ(pf::freeLibrary(bogus), 0);
    EXPECT_EQ(pf::getLastError(), pf::ERROR_INVALID_HANDLE);
    EXPECT_EQ(pf::getProcAddress(nullptr, "strlen"), nullptr);
    EXPECT_EQ(pf::getLastError(), pf::ERROR_INVALID_HANDLE);
    EXPECT_EQ(pf::moduleHostPath(bogus), "");
}

}  // namespace
