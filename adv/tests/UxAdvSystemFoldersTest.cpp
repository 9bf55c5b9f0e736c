// The resource folders, the picture names built on them, the effects' link
// to those names and the user-defined character font.
#include <gtest/gtest.h>

#include <string>

#include "adv/AdvSystemLink.h"
#include "adv/tests/TestAdvSystem.h"
#include "effects/EffectsServices.h"
#include "foundation/FCRegistry.h"
#include "platform/files/PathMap.h"
#include "platform/gdi/Font.h"
#include "platform/testing/TempRegistry.h"

namespace {

using adv::test::AdvSystemFixture;
using adv::test::TestAdvSystem;

class ResourceFolders : public AdvSystemFixture {
protected:
    ResourceFolders() { makeSystem(800, 600, false); }
};

// The two numbers matter only to kinds 3 and 5; -1 stands for a number that is not given.
struct FolderCase {
    int kind;
    int a;
    int b;
    const char* appended;
};

TEST_F(ResourceFolders, EachKindAppendsItsFolder) {
    // Kind 3 divides by 100 and writes at least two digits: 5 gives 00, 9999 gives 99, 10000 gives
    // 100. With -1 the number is left out but its separator stays, hence the doubled backslash.
    // Kind 5 rounds b down to a ten, so 12 and 37 give 0012 and 0030, and it drops the subfolder
    // if either number is -1. Kinds 11 and -1 append nothing.
    const FolderCase cases[] = {
        {0, -1, -1, "kbq\\"},
        {1, -1, -1, "res\\"},
        {2, -1, -1, "res\\g\\"},
        {3, 5, -1, "res\\g\\ev\\00\\"},
        {3, 9999, -1, "res\\g\\ev\\99\\"},
        {3, 10000, -1, "res\\g\\ev\\100\\"},
        {3, -1, -1, "res\\g\\ev\\\\"},
        {4, -1, -1, "res\\g\\sy\\"},
        {5, 12, 37, "res\\g\\ch\\00120030\\"},
        {5, -1, 37, "res\\g\\ch\\"},
        {5, 12, -1, "res\\g\\ch\\"},
        {6, -1, -1, "res\\g\\gn\\m\\"},
        {7, -1, -1, "res\\s\\"},
        {8, -1, -1, "res\\s\\e\\"},
        {9, -1, -1, "res\\s\\m\\"},
        {10, -1, -1, "U:\\"},
        {11, -1, -1, ""},
        {-1, -1, -1, ""},
    };
    for (const FolderCase& c : cases) {
        // The text held beforehand has to survive, because getFolder appends. The name builders
        // tested further down replace it instead.
        FCString out("before\\");
        system_->getFolder(c.kind, out, c.a, c.b);
        EXPECT_EQ(std::string(out.getText()), std::string("before\\") + c.appended)
            << "kind " << c.kind << " (" << c.a << ", " << c.b << ")";
    }
}

TEST_F(ResourceFolders, WithoutAUserDataFolderSettingKindTenIsUser) {
    onScenario([&] {
        FCScenario host(manager_.get());
        host.init(kClassName, kRegisters, kTextRegisters, kSystemRegisters, 0, nullptr);
        // Declared after the host it refers to, so it is destroyed first.
        TestAdvSystem system(host, 800, 600);
        FCString out;
        system.getFolder(UxAdvSystem::kFolderUserData, out, -1, -1);
        EXPECT_STREQ(out.getText(), "user\\");
    });
}

struct NameCase {
    void (UxAdvSystem::*build)(FCString&, int) const;
    int n;
    const char* name;
};

TEST_F(ResourceFolders, TheNameBuildersReplaceWhatTheTextHeld) {
    // The folder is the number divided by 100 and the file name has at least four digits, so 256
    // lies in 02 as 0256 and 12345 in 123. A mask name keeps only the last four digits: 12345
    // becomes 2345, the same file as mask 2345. The proxy of a dlt picture has the name of the
    // ordinary .gyu picture.
    const NameCase cases[] = {
        {&UxAdvSystem::createCgFilename, 256, "res\\g\\ev\\02\\0256.gyu"},
        {&UxAdvSystem::createCgFilename, 123, "res\\g\\ev\\01\\0123.gyu"},
        {&UxAdvSystem::createCgFilename, 12345, "res\\g\\ev\\123\\12345.gyu"},
        {&UxAdvSystem::createDltFilename, 123, "res\\g\\ev\\01\\0123.dlt"},
        {&UxAdvSystem::createDltProxyFilename, 12345, "res\\g\\ev\\123\\12345.gyu"},
        {&UxAdvSystem::createMaskFilename, 12, "res\\g\\gn\\m\\0012.gyu"},
        {&UxAdvSystem::createMaskFilename, 12345, "res\\g\\gn\\m\\2345.gyu"},
    };
    for (const NameCase& c : cases) {
        FCString out("old text");
        (system_.get()->*c.build)(out, c.n);
        EXPECT_STREQ(out.getText(), c.name) << c.n;
    }
}

TEST_F(ResourceFolders, TheEffectsAskThePictureNamesThroughTheLink) {
    // The link is shared by the whole process, so the one found here is kept and put back at the
    // end. The checks in between are EXPECT, which do not leave the test early and skip that step.
    EffectsServices::SystemLink* before = EffectsServices::installSystemLink(nullptr);
    EXPECT_STREQ(EffectsServices::createDltFilename(system_.get(), 123).getText(), "") << "no link: no name";
    EffectsServices::installSystemLink(&AdvSystemLink::instance());
    // This name comes without an extension, unlike the dlt name below.
    EXPECT_STREQ(EffectsServices::createCgResFilename(system_.get(), 123).getText(), "res\\g\\ev\\01\\0123");
    EXPECT_STREQ(EffectsServices::createDltFilename(system_.get(), 12345).getText(), "res\\g\\ev\\123\\12345.dlt");
    EffectsServices::installSystemLink(before);
}

TEST_F(ResourceFolders, APictureFileIsFoundWhateverTheCaseOfItsName) {
    drive_.writeFile("RES/G/EV/02/0256.GYU", "picture");
    // The built names are relative and start with res, so they are found only from the drive's
    // root. The file was written in capitals while the builder uses small letters.
    ASSERT_TRUE(pf::SetCurrentDirectoryA("U:\\"));
    EXPECT_TRUE(system_->isExistCgFile(256));
    EXPECT_FALSE(system_->isExistCgFile(257));
}

// The system with its protected font switch in reach.
class GaijiSystem : public TestAdvSystem {
public:
    using TestAdvSystem::TestAdvSystem;
    using UxAdvSystem::prepareGaiji;
};

class UserDefinedFont : public AdvSystemFixture {
protected:
    // Clears the font set for the process, so a test that stops halfway does not hand it to the
    // next one.
    ~UserDefinedFont() override { pf::setEudcFont(nullptr); }

    static std::string fontValue() {
        FCRegistry key(pf::HKEY_CURRENT_USER, "EUDC\\932");
        return key.getString("SystemDefaultEUDCFont").getText();
    }
    static void setFontValue(const char* path) {
        FCRegistry key(pf::HKEY_CURRENT_USER, "EUDC\\932");
        key.setString("SystemDefaultEUDCFont", path);
    }

    platform::testing::TempRegistry registry_;
};

TEST_F(UserDefinedFont, AFontFileIsInstalledOnceAndThePreviousPutBackOnce) {
    drive_.writeFile("game.tte", "font");
    drive_.writeFile("player.tte", "font");
    // Stands for the font the player had before; it is the value that has to come back.
    setFontValue("U:\\player.tte");
    onScenario([&] {
        FCScenario host(manager_.get());
        host.init(kClassName, kRegisters, kTextRegisters, kSystemRegisters, 1, "U:\\");
        GaijiSystem system(host, 800, 600);
        system.prepareGaiji("U:\\missing.tte");
        EXPECT_FALSE(system.checkCondition(UxAdvSystem::kConditionGaiji)) << "a missing file changes nothing";
        EXPECT_EQ(fontValue(), "U:\\player.tte");

        system.prepareGaiji("U:\\game.tte");
        EXPECT_TRUE(system.checkCondition(UxAdvSystem::kConditionGaiji));
        EXPECT_EQ(fontValue(), "U:\\game.tte");

        // Null ends the use of the font: the value noted at installation is written back and the
        // condition is cleared.
        system.prepareGaiji(nullptr);
        EXPECT_FALSE(system.checkCondition(UxAdvSystem::kConditionGaiji));
        EXPECT_EQ(fontValue(), "U:\\player.tte");
        // A value different from both earlier ones reveals a second restore: if the noted path
        // were still in use, the next call would write player.tte over it.
        setFontValue("U:\\other.tte");
        system.prepareGaiji(nullptr);
        EXPECT_EQ(fontValue(), "U:\\other.tte") << "the second null restores nothing";
    });
}

}  // namespace
