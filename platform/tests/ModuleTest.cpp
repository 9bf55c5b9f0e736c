/*
 * Checks loading a library, looking up entries, releasing handles and telling whether a module's
 * file really lies inside a folder. Failures are read from the last error, which tests set to 0
 * beforehand so that a stale code cannot pass for a fresh one. The folder test works on real files
 * and links on a temporary drive.
 */
#include "platform/system/Module.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/kernel/LastError.h"
#include "platform/testing/TempDrive.h"

namespace {

TEST(Module, NamesWithoutALibraryAreNotFound) {
    for (const char* name : {"no-such-module.dll", "C:\\no\\such\\folder\\x.dll", "sub\\x.dll", ".dll"}) {
        pf::SetLastError(0);
        EXPECT_EQ(pf::LoadLibraryExA(name, 0), nullptr) << name;
        EXPECT_EQ(pf::GetLastError(), pf::ERROR_MOD_NOT_FOUND) << name;
    }
    pf::SetLastError(0);
    // An empty name is a bad argument, kept apart from a name for which no library is found.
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
    // Releasing the program module reports success but unloads nothing, as the next lookup shows.
    EXPECT_NE(pf::FreeLibrary(program), 0);
    EXPECT_NE(pf::GetProcAddress(program, "strlen"), nullptr);
}

TEST(Module, HandlesThatAreNotLoadedAreRefused) {
    // An address that belongs to no module; the calls have to recognise this without reading
    // through it.
    auto* bogus = reinterpret_cast<pf::HMODULE>(std::uintptr_t{0x10});
    pf::SetLastError(0);
    EXPECT_EQ(pf::FreeLibrary(bogus), 0);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_HANDLE);
    EXPECT_EQ(pf::GetProcAddress(nullptr, "strlen"), nullptr);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_INVALID_HANDLE);
    EXPECT_EQ(pf::moduleHostPath(bogus), "");
}

// Whether a module's file lies inside a folder is read from the disk with
// every link followed; nothing is loaded, so plain files stand in.
TEST(Module, AModuleIsInsideAFolderOnlyWhenItsRealFileIs) {
    platform::testing::TempDrive drive('M');
    drive.writeFile("game/ext/inner.so", "");
    drive.writeFile("game/ext/sub/deep.so", "");
    drive.writeFile("game/outer.so", "");
    // One link leads out of the folder and the other stays within it, so the link's own place must
    // not decide the answer.
    std::filesystem::create_symlink(drive.hostPath("game/outer.so"), drive.hostPath("game/ext/away.so"));
    std::filesystem::create_symlink(drive.hostPath("game/ext/inner.so"), drive.hostPath("game/ext/alias.so"));
    // A name with no ending or with .dll stands for the .so file on disk, and the folder may lack
    // its final backslash. Missing files, missing folders and a file given as the folder all count
    // as not inside.
    const struct {
        const char* name;
        const char* folder;
        bool inside;
    } cases[] = {
        {"M:\\game\\ext\\inner", "M:\\game\\ext\\", true},
        {"M:\\game\\ext\\inner.dll", "M:\\game\\ext", true},
        {"M:\\game\\ext\\sub\\deep", "M:\\game\\ext\\", true},
        {"M:\\game\\ext\\alias", "M:\\game\\ext\\", true},
        {"M:\\game\\ext\\away", "M:\\game\\ext\\", false},
        {"M:\\game\\ext\\..\\outer", "M:\\game\\ext\\", false},
        {"M:\\game\\outer", "M:\\game\\ext\\", false},
        {"M:\\game\\ext\\missing", "M:\\game\\ext\\", false},
        {"M:\\game\\ext\\inner", "M:\\game\\none\\", false},
        {"M:\\game\\ext\\inner", "M:\\game\\ext\\inner.so", false},
        {"", "M:\\game\\ext\\", false},
    };
    for (const auto& c : cases) EXPECT_EQ(pf::isModuleInside(c.name, c.folder), c.inside) << c.name << " in " << c.folder;
    EXPECT_FALSE(pf::isModuleInside(nullptr, "M:\\game\\ext\\"));
    EXPECT_FALSE(pf::isModuleInside("M:\\game\\ext\\inner", nullptr));
}

}  // namespace
