#include "platform/system/Module.h"

#include <gtest/gtest.h>

#include "platform/kernel/LastError.h"

namespace {

TEST(Module, NamesWithoutALibraryAreNotFound) {
    for (const char* name : {"no-such-module.dll", "C:\\no\\such\\folder\\x.dll", "sub\\x.dll", ".dll"}) {
        pf::SetLastError(0);
        EXPECT_EQ(pf::LoadLibraryExA(name, 0), nullptr) << name;
        EXPECT_EQ(pf::GetLastError(), pf::ERROR_MOD_NOT_FOUND) << name;
    }
    pf::SetLastError(0);
    EXPECT_EQ(pf::LoadLibraryExA("", 0), nullptr);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_PARAMETER);
}

TEST(Module, TheProgramModuleFindsLinkedEntriesAndStaysLoaded) {
    pf::HMODULE program = pf::programModule();
    ASSERT_NE(program, nullptr);
    EXPECT_NE(pf::GetProcAddress(program, "strlen"), nullptr);
    pf::SetLastError(0);
    EXPECT_EQ(pf::GetProcAddress(program, "no_such_entry_anywhere"), nullptr);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_PROC_NOT_FOUND);
    EXPECT_NE(pf::FreeLibrary(program), 0);
    EXPECT_NE(pf::GetProcAddress(program, "strlen"), nullptr);
}

TEST(Module, HandlesThatAreNotLoadedAreRefused) {
    auto* bogus = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x10});
    pf::SetLastError(0);
    EXPECT_EQ(pf::FreeLibrary(bogus), 0);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_HANDLE);
    EXPECT_EQ(pf::GetProcAddress(nullptr, "strlen"), nullptr);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_HANDLE);
    EXPECT_EQ(pf::moduleHostPath(bogus), "");
}

}  // namespace
