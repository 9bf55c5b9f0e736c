// The adventure system's start-up over the system data file, judged by
// python3 reading the file field by field: the first run's defaults, the
// start count, what every start clears, the client id and the main
// viewport.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "adv/tests/TestAdvSystem.h"
#include "foundation/FCLock.h"
#include "foundation/UxArchiveBuildParams.h"
#include "foundation/UxArchiveIdFile.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "platform/files/FileOps.h"
#include "platform/files/PathMap.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCProxyLayerViewport.h"

namespace {

using adv::test::AdvSystemFixture;
using adv::test::TestAdvSystem;
using host::test::commandOutput;

// python3 reading the system data: the string record "FCReg", the count and
// the values; "count v0 v1 ..." or the reason it could not.
std::vector<long> systemData(const std::string& hostPath) {
    const std::string script =
        "import struct,sys\n"
        "d=open(sys.argv[1],'rb').read()\n"
        "m,f,n=struct.unpack_from('<iII',d,0)\n"
        "assert m==0x7fffffff and d[12:12+n]==b'FCReg\\\\0', 'tag'\n"
        "o=12+n\n"
        "c,=struct.unpack_from('<i',d,o)\n"
        "assert len(d)==o+4+4*c, 'length'\n"
        "print(c,*struct.unpack_from('<%di'%c,d,o+4))\n";
    std::istringstream out(commandOutput("python3 -c \"" + script + "\" '" + hostPath + "' 2>&1"));
    std::vector<long> values;
    long value = 0;
    while (out >> value) values.push_back(value);
    return values;
}

class AdvSystemStart : public AdvSystemFixture {
protected:
    // One start of the game: a fresh scenario host reading the system data,
    // a system object of the size started on it (with `before` run on the
    // host's registers first), then both gone as at the game's end. The
    // client id the start made.
    std::string startGame(int width, int height, const std::function<void(FCScenario&)>& before = {}) {
        std::string clientId;
        onScenario([&] {
            FCScenario host(manager_.get());
            host.init(kClassName, kRegisters, kTextRegisters, kSystemRegisters, 0, "U:\\");
            if (before) before(host);
            setCurrentScenario(&host);
            {
                TestAdvSystem system(host, width, height);
                UxAdvSystem::setCurrent(&system);
                system.initScenario(0, 0, 0);
                clientId = system.getClientId().getText();
                UxAdvSystem::setCurrent(nullptr);
            }
            setCurrentScenario(scenario_.get());
        });
        return clientId;
    }

    std::vector<long> stored() { return systemData(drive_.hostPath("Game.system.dat")); }
};

// The register i of python's "count v0 v1 ..." line.
long storedRegister(const std::vector<long>& data, int i) {
    return static_cast<std::size_t>(i) + 1 < data.size() ? data[static_cast<std::size_t>(i) + 1] : -999;
}

TEST_F(AdvSystemStart, TheFirstRunWritesTheDefaultsAndLaterRunsCountOn) {
    const std::string id = startGame(800, 600);
    std::vector<long> data = stored();
    ASSERT_EQ(data.size(), static_cast<std::size_t>(kSystemRegisters) + 1);
    EXPECT_EQ(data[0], kSystemRegisters);
    struct Expected {
        int index;
        long value;
    };
    const int local = 43 + 2 * TestAdvSystem::kCharacters;
    const Expected defaults[] = {
        {0, 0},          {1, 1},          {8, (300 << 16) + 360}, {12, 34},        {13, 1500},
        {14, 0},         {17, 200},       {18, 200},              {19, 200},       {20, 200},
        {21, 200},       {22, 200},       {23, 1},                {24, 220},       {30, 0},
        {31, 0x600060},  {32, 0xC000C0}, {33, 0xC000C0},          {34, 0x800080}, {35, 0x800080},
        {36, 0x400040}, {42, 0},         {local + 5, 0},
    };
    for (const Expected& e : defaults) EXPECT_EQ(storedRegister(data, e.index), e.value) << "register " << e.index;
    EXPECT_EQ(id.size(), 32u);
    for (char c : id) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << id;

    // A setting changed between the runs survives; a second start counts on
    // and writes no default again, but leaves no skip or auto mode.
    startGame(800, 600, [](FCScenario& host) {
        host.setSysreg(12, 77, false);
        host.setSysreg(24, 5, false);
        host.setSysreg(10, 0x3F, false);
        host.setSysreg(11, 2, false);
        host.setSysreg(23, 0x10, false);
        host.setSysreg(30, 0x140000, false);
        host.setSysreg(0, 9, false);
    });
    data = stored();
    EXPECT_EQ(storedRegister(data, 1), 2) << "the start count";
    EXPECT_EQ(storedRegister(data, 12), 77);
    EXPECT_EQ(storedRegister(data, 24), 5);
    EXPECT_EQ(storedRegister(data, 23), 0x10) << "system flag 0 is set on the first run only";
    EXPECT_EQ(storedRegister(data, 30), 0x140000) << "the sound bits are cleared on the first run only";
    EXPECT_EQ(storedRegister(data, 10), 0x30) << "bits 0 to 3 cleared at every start";
    EXPECT_EQ(storedRegister(data, 11), 0);
    EXPECT_EQ(storedRegister(data, 0), 0);
}

TEST_F(AdvSystemStart, TheViewPositionFollowsTheScreenSize) {
    startGame(1280, 720);
    EXPECT_EQ(storedRegister(stored(), 8), (540 << 16) + 420);
}

TEST_F(AdvSystemStart, TheStartCountStopsAtTenMillion) {
    startGame(800, 600, [](FCScenario& host) { host.setSysreg(1, 9999999, false); });
    EXPECT_EQ(storedRegister(stored(), 1), 10000000);
    startGame(800, 600);
    EXPECT_EQ(storedRegister(stored(), 1), 10000000);
}

TEST_F(AdvSystemStart, TheFirstRunsClientIdIsKeptAndAStartWithoutOneMakesANewIdMarkedUnregistered) {
    const std::string first = startGame(800, 600);
    ASSERT_EQ(first.size(), 32u);
    const std::string kept = startGame(800, 600, [](FCScenario& host) { host.setSysreg(42, 0x10013, false); });
    EXPECT_EQ(kept, first) << "the user settings keep the id";
    EXPECT_EQ(storedRegister(stored(), 42), 0x10013) << "a kept id stays registered";
    const std::string settings = drive_.readFile("settings.dat");
    EXPECT_NE(settings.find("cluu="), std::string::npos);
    EXPECT_EQ(settings.find(first), std::string::npos) << "the id is stored scrambled";

    ASSERT_TRUE(pf::DeleteFileA("U:\\settings.dat"));
    const std::string made = startGame(800, 600);
    EXPECT_EQ(made.size(), 32u);
    EXPECT_NE(made, first);
    EXPECT_EQ(storedRegister(stored(), 42), 0x13) << "only bit 16 cleared";
}

TEST_F(AdvSystemStart, TheMainViewportCarriesTheSystemAndTheValidRectangle) {
    makeSystem(320, 240, true);
    ASSERT_NE(system_->view(), nullptr);
    FCLayerViewport* viewport = system_->view()->getViewport();
    ASSERT_NE(viewport, nullptr);
    EXPECT_STREQ(system_->view()->getName().getText(), "view.main");
    EXPECT_EQ(viewport->getClientWidth(), 320);
    EXPECT_EQ(viewport->getClientHeight(), 240);
    EXPECT_EQ(viewport->getSystem(), system_.get()) << "the process-wide system";
    EXPECT_EQ(system_->view()->getValidRect(), FCRect(0, 0, 320, 240));
    EXPECT_TRUE(viewport->isSkipUpdate());
    EXPECT_EQ(system_->getPatchVoiceBits(), 0u) << "no voice archive";
    EXPECT_EQ(system_->viewCenterW(), 160);
    EXPECT_EQ(system_->viewCenterH(), 120);

    // A second start makes the viewport anew over the same window.
    onScenario([&] { system_->initScenario(0, 0, 0); });
    ASSERT_NE(system_->view(), nullptr);
    EXPECT_EQ(system_->view()->getViewport(), viewport);
}

// A "view.main" window made before at 640 × 480 keeps its size; the view
// the system draws is its screen size: the back surface and the dirty
// set's limit, the centring of a layer, and the scaled display's mapping
// go by 800 × 600.
TEST_F(AdvSystemStart, TheMainViewportsLogicalSizeIsTheScreenSizeBesideItsWindowsSize) {
    onScenario([&] { scobjLayerViewport made("view.main", 0, 0, 640, 480, 0, nullptr); });
    makeSystem(800, 600, true);
    FCLayerViewport& viewport = *system_->view()->getViewport();
    FCRect window;
    ASSERT_TRUE(viewport.getClientRect(window));
    EXPECT_EQ(window, FCRect(0, 0, 640, 480)) << "the window keeps its size";
    {
        FCLock hold(viewport.getViewportLock());
        EXPECT_EQ(viewport.getClientWidth(), 800);
        EXPECT_EQ(viewport.getClientHeight(), 600);
        EXPECT_EQ(viewport.getDirtySet().getLimit(), FCRect(0, 0, 800, 600));
    }
    constexpr int kCentreBoth = FCLayerViewport::kLayerCentreX | FCLayerViewport::kLayerCentreY;
    onScenario([&] {
        system_->view()->createLayer(7, 301, 41, 0, 0, 301, 41, 0, 0, 301, 41, 0, 0, -2, 16, -1, kCentreBoth);
    });
    FCRect layer;
    {
        FCLock hold(viewport.getViewportLock());
        viewport.getLayer(7)->getRects(nullptr, &layer);
    }
    EXPECT_EQ(layer, FCRect(249, 279, 550, 320)) << "centred in 800 × 600";

    // A display half the view's size maps view rectangles by 400 / 800.
    auto* proxy = new FCProxyLayerViewport(pf::GetParent(viewport.getHwnd()), 0, 0, 400, 300);
    proxy->setTarget(viewport.getHwnd());
    ASSERT_EQ(proxy->create(), 1);
    viewport.attachProxy(proxy);
    FCRect shown(400, 300, 800, 600);
    viewport.viewToProxyRect(shown, false);
    EXPECT_EQ(shown, FCRect(200, 150, 400, 300));
}

TEST_F(AdvSystemStart, AnOpenedVoiceArchiveWithoutAPatchFolderLeavesThePatchBitClear) {
    drive_.writeFile("voice/1.v", "voice one");
    UxArchiveIdFile built;
    ASSERT_EQ(built.build("U:\\res", UxAdvSystem::kVoiceArchiveType, "U:\\voice",
                          UxArchiveBuildParams::kCreateOutput, -1, 1000, 0, 0),
              1);
    // The game's folder is the current one (the drive puts the old one back).
    ASSERT_TRUE(pf::SetCurrentDirectoryA("U:\\"));
    UxArchiveIdFile probe;
    ASSERT_TRUE(probe.load("res\\", UxAdvSystem::kVoiceArchiveType));
    // Kind 11 names no resource folder: the empty folder text, which names
    // the current folder, is not taken for a patch folder.
    makeSystem(320, 240, true);
    EXPECT_EQ(system_->getPatchVoiceBits(), 0u);
}

}  // namespace
