/*
 * Loads a small test library through FCDll and checks how names are resolved, entries looked up
 * and modules released. Objects that load the same name share one module, and it is unloaded when
 * the last of them lets go. Several tests read the system's last error after a call to see whether
 * and how the system was asked.
 */
#include "foundation/FCDll.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/kernel/LastError.h"
#include "platform/files/PathMap.h"

namespace {

using AddEntry = int (*)(int, int);
using SetEntry = void (*)(int);
using GetEntry = int (*)();

// The test module is built beside this program as libfcdll_test_module.so.
constexpr const char* kModuleName = "fcdll_test_module.dll";

std::string moduleWindowsPath() {
    std::string path;
    EXPECT_TRUE(pf::windowsPathFromHost(FCDLL_TEST_MODULE, path));
    return path;
}

// Returns -1 when the entry is missing, a value that none of the sums expected here can equal.
int callAdd(const FCDll& dll, int a, int b) {
    auto add = reinterpret_cast<AddEntry>(dll.getProcAddress("fcdllTestAdd"));
    return add ? add(a, b) : -1;
}

TEST(FCDll, LoadsByNameFromTheProgramFolderAndCallsAnEntry) {
    // A bare name in any letter case, with or without an extension, and an
    // absolute Windows path all reach the same library.
    std::string windowsPath = moduleWindowsPath();
    // The built library ends in .so, so its last extension is swapped for .dll to check that an
    // absolute path is mapped the same way as a bare name.
    const std::string byPath = windowsPath.substr(0, windowsPath.rfind('.')) + ".dll";
    for (const std::string& name : {std::string(kModuleName), std::string("FCDLL_TEST_MODULE.DLL"),
                                    std::string("fcdll_test_module"), byPath}) {
        FCDll dll(name.c_str());
        ASSERT_NE(dll.getModule(), nullptr) << name;
        EXPECT_EQ(dll.getName(), name.c_str());
        EXPECT_EQ(callAdd(dll, 2, 40), 42) << name;
        EXPECT_EQ(std::filesystem::path(pf::moduleHostPath(dll.getModule())),
                  std::filesystem::canonical(FCDLL_TEST_MODULE));
    }
}

TEST(FCDll, AFailedLoadLeavesTheObjectEmpty) {
    FCDll dll(kModuleName);
    ASSERT_NE(dll.getModule(), nullptr);
    EXPECT_FALSE(dll.load("no_such_module.dll", 0));
    EXPECT_EQ(dll.getModule(), nullptr) << "the earlier module was freed first";
    EXPECT_TRUE(dll.getName().isEmpty());
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_MOD_NOT_FOUND);
}

TEST(FCDll, EmptyObjectAnswersNullWithoutAskingTheSystem) {
    FCDll dll;
    // A marker value: if a call below reached the system and failed, it would be overwritten.
    pf::SetLastError(12345);
    EXPECT_EQ(dll.getProcAddress("fcdllTestAdd"), nullptr);
    EXPECT_EQ(pf::GetLastError(), 12345u);
    dll.free();  // freeing nothing is harmless
    EXPECT_EQ(pf::GetLastError(), 12345u);
}

TEST(FCDll, MissingEntryIsNull) {
    FCDll dll(kModuleName);
    EXPECT_EQ(dll.getProcAddress("noSuchEntry"), nullptr);
    EXPECT_EQ(pf::GetLastError(), pf::ERROR_PROC_NOT_FOUND);
}

TEST(FCDll, TheModuleStaysLoadedUntilItsLastUserFreesIt) {
    auto set = [](const FCDll& dll, int v) { reinterpret_cast<SetEntry>(dll.getProcAddress("fcdllTestSetValue"))(v); };
    auto get = [](const FCDll& dll) { return reinterpret_cast<GetEntry>(dll.getProcAddress("fcdllTestGetValue"))(); };
    {
        FCDll first(kModuleName);
        FCDll second(kModuleName);
        ASSERT_EQ(first.getModule(), second.getModule());
        set(first, 5);
        // Drops only one of two users, so the library's data, and the 5 stored in it, must
        // survive.
        second.free();
        EXPECT_EQ(get(first), 5);
    }
    FCDll again(kModuleName);
    // A fresh load starts with its data at the initial 0; a 5 here would mean the module had
    // stayed in memory.
    EXPECT_EQ(get(again), 0) << "freeing the last user unloads the module";
}

TEST(FCDll, ADataModuleIsFoundButNeverRunAsCode) {
    FCDll dll;
    ASSERT_TRUE(dll.loadData(kModuleName));
    EXPECT_EQ(dll.getName(), kModuleName);
    EXPECT_EQ(dll.getProcAddress("fcdllTestAdd"), nullptr);
    FCDll code(kModuleName);
    // The data load and the code load of one file are separate modules, so having the first open
    // does not spoil the second.
    EXPECT_NE(code.getModule(), dll.getModule());
    EXPECT_EQ(callAdd(code, 1, 1), 2);
}

}  // namespace
