// One engine per process: the program and a module built against the engine
// both run the engine of the shared library, and a change that either makes
// to the engine's state is seen by the other. Loading the engine installs
// the hooks through which the lower folders reach the higher ones.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "animation/UxAnimationSurface.h"
#include "foundation/FCDll.h"
#include "foundation/FCResource.h"
#include "foundation/FCString.h"
#include "platform/controls/Choosers.h"
#include "platform/text/CodePage.h"
#include "platform/files/PathMap.h"
#include "platform/testing/TempDrive.h"
#include "surface/FCDib.h"
#include "surface/FCVSurface.h"
#include "surface/UxSurfaceCache.h"

namespace {

// The library or program file that holds the code at the address.
std::filesystem::path fileHolding(const void* code) {
    Dl_info info{};
    if (dladdr(code, &info) == 0 || info.dli_fname == nullptr) return {};
    return std::filesystem::canonical(info.dli_fname);
}

template <class Function>
const void* codeOf(Function* function) {
    return reinterpret_cast<const void*>(function);
}

class OneEngine : public ::testing::Test {
protected:
    void SetUp() override {
        std::string path;
        ASSERT_TRUE(pf::windowsPathFromHost(RESIDENT_STATE_MODULE, path));
        ASSERT_TRUE(module_.load(path.c_str()));
    }

    template <class Entry>
    Entry entry(const char* name) {
        auto found = reinterpret_cast<Entry>(module_.getProcAddress(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    FCDll module_;
};

TEST_F(OneEngine, ProgramAndModuleRunTheSharedLibrary) {
    const std::filesystem::path resident = std::filesystem::canonical(RESIDENT_LIBRARY);
    EXPECT_EQ(fileHolding(codeOf(&FCString::getCodePage)), resident);
    // The test support resets the code page after each test: it must reach
    // the same platform layer.
    EXPECT_EQ(fileHolding(codeOf(&pf::setActiveCodePage)), resident);
    const auto moduleEngineCode = entry<const void* (*)()>("stateModuleEngineCode");
    ASSERT_NE(moduleEngineCode, nullptr);
    EXPECT_EQ(fileHolding(moduleEngineCode()), resident);
}

TEST_F(OneEngine, EitherSideSeesTheOthersChange) {
    const auto moduleCodePage = entry<pf::UINT (*)()>("stateModuleCodePage");
    const auto moduleSetCodePage = entry<void (*)(pf::UINT)>("stateModuleSetCodePage");
    const auto moduleResourceModule = entry<pf::HMODULE (*)()>("stateModuleResourceModule");
    const auto moduleSetResourceModule = entry<void (*)(pf::HMODULE)>("stateModuleSetResourceModule");
    ASSERT_TRUE(moduleCodePage && moduleSetCodePage && moduleResourceModule && moduleSetResourceModule);

    // The code page, kept by the platform layer.
    FCString::setCodePage(1252);
    EXPECT_EQ(moduleCodePage(), 1252u);
    moduleSetCodePage(936);
    EXPECT_EQ(FCString::getCodePage(), 936u);

    // The resource module, kept by foundation/.
    moduleSetResourceModule(module_.getModule());
    EXPECT_EQ(FCResource::getModule(), module_.getModule());
    FCResource::setModule(nullptr);
    EXPECT_EQ(moduleResourceModule(), pf::programModule());
}

TEST(OneEngineStartUp, LoadingTheEngineInstallsTheHooksOfTheLowerFolders) {
    platform::testing::TempDrive drive('T');
    FCVSurface(8, 2, 3).saveBmp("T:\\cells.bmp");

    // The file chooser of widgets/: an FCDib given no name asks the dialog.
    bool asked = false;
    const pf::FileChooserHandler previous =
        pf::setFileChooserHandler([&asked](const pf::FileChooserRequest&) -> std::optional<std::string> {
            asked = true;
            return std::string("T:\\cells.bmp");
        });
    FCDib dib;
    dib.loadFile(FCString(""), 0);
    pf::setFileChooserHandler(previous);
    EXPECT_TRUE(asked);
    EXPECT_EQ(dib.getWidth(), 8);

    // The animation image factory of animation/: the surface cache makes
    // cell animation images.
    UxSurfaceCache cache;
    UxAnimationSurface* image = nullptr;
    ASSERT_TRUE(cache.getAnimationSurface(image, 1, "T:\\cells.bmp", 2, 0));
    EXPECT_EQ(image->getCellCount(), 2);
}

}  // namespace
