// The system object's message window moved between print sockets: the
// parameter set's socket layers made for the new socket (its picture, the
// window kept where it stands) and shown from level 0, the text's layers
// kept with flag 0x1, and nothing made for the socket already in use.
#include <gtest/gtest.h>

#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "message/PelorinMessageParam.h"
#include "message/tests/PrintManagerFixture.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

using message::test::PrintManagerFixture;

constexpr int kRenderSocketWindow = 138;
constexpr int kRenderSocketMessage = 139;
constexpr int kRenderSocketName = 141;

class SystemRenderSocket : public PrintManagerFixture {
protected:
    SystemRenderSocket() {
        onScenario([&] { system_->asyncSubsystem().start(20); });
        // Socket pictures of 40 × 30 and 64 × 48.
        EXPECT_TRUE(host::test::run("cd '" + drive_.host() +
                                    "' && convert -size 40x30 gradient:'#996633-#000000' -colors 200 -type palette"
                                    " BMP3:socket2.bmp"
                                    " && convert -size 64x48 gradient:'#336699-#ffffff' -colors 200 -type palette"
                                    " BMP3:socket3.bmp"));
    }
    FCRect layerRect(int layer) {
        FCRect rect;
        system_->view()->getLayerRect(rect, layer);
        return rect;
    }
    int layerLevel(int layer) { return system_->view()->getLayer(layer)->getLevel(); }
    bool layerShown(int layer) { return system_->view()->getLayer(layer)->isVisible(); }
};

TEST_F(SystemRenderSocket, MovesTheWindowToTheSocket) {
    onScenario([&] {
        scobjLayerViewport& view = *system_->view();
        PelorinMessageParam set(0);
        set.setFrame(0x0, 16, 100, 400, 100, 50, 0, 0, 100, 50, 0, 0, 0, 0);
        set.createSocket(2, "U:\\socket2.bmp", FCRect(2, 3, 32, 23), FCRect());
        set.createSocket(3, "U:\\socket3.bmp", FCRect(4, 5, 54, 25), FCRect());
        set.setNewSocketWork(0, kRenderSocketWindow, kRenderSocketMessage, kRenderSocketName);
        system_->initSocketWork();

        // To socket 2: its picture at the window's place, both layers
        // shown from 0.
        system_->renderSocket(2, set, 0);
        EXPECT_EQ(set.nowSocketId(), 2);
        EXPECT_EQ(system_->getPrintSocket(), 2);
        EXPECT_EQ(layerRect(kRenderSocketWindow), FCRect(100, 400, 140, 430));
        EXPECT_EQ(layerRect(kRenderSocketMessage), FCRect(102, 403, 132, 423));
        EXPECT_EQ(layerLevel(kRenderSocketWindow), 0);
        EXPECT_EQ(layerLevel(kRenderSocketMessage), 0);
        EXPECT_TRUE(layerShown(kRenderSocketWindow));
        EXPECT_TRUE(layerShown(kRenderSocketMessage));

        // To socket 3 with the text kept: the window stays where it was
        // moved, the message layer keeps its level.
        view.moveLayer(kRenderSocketWindow, 200, 300, nullptr);
        system_->renderSocket(3, set, 0x1);
        EXPECT_EQ(system_->getPrintSocket(), 3);
        EXPECT_EQ(layerRect(kRenderSocketWindow), FCRect(200, 300, 264, 348));
        EXPECT_EQ(layerRect(kRenderSocketMessage), FCRect(204, 305, 254, 325));
        EXPECT_EQ(layerLevel(kRenderSocketWindow), 0);
        EXPECT_EQ(layerLevel(kRenderSocketMessage), 16);

        // Socket 3 again: nothing is made.
        view.releaseLayer(kRenderSocketWindow, false);
        view.releaseLayer(kRenderSocketMessage, false);
        set.setNewSocketId(1);
        system_->renderSocket(3, set, 0);
        EXPECT_EQ(set.nowSocketId(), 1);
        EXPECT_FALSE(view.getViewport()->isLayerInUse(kRenderSocketWindow));
        EXPECT_FALSE(view.getViewport()->isLayerInUse(kRenderSocketMessage));
    });
}

}  // namespace
