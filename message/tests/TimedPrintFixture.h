// The message tests' timed printing: the print manager's message area on a
// layer of the main view, printing through print slot 0 of a running
// scheduler on the fake clock, with an extension entry of the test's own
// that watches the frames on the render thread.
#pragma once

#include "effects/UxAsyncSubsystem.h"
#include "foundation/FontProperty.h"
#include "host/scobjLayerViewport.h"
#include "message/tests/PrintManagerFixture.h"
#include "platform/kernel/Clock.h"
#include "platform/windows/Keyboard.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace message::test {

// Where the message layer lies and how the area prints on it.
struct TimedPrintLayout {
    int layer = 139;
    int width = 600;
    int height = 100;
    int top = 400;
    // The message area on the layer.
    int areaX = 10;
    int areaY = 10;
    int areaWidth = 580;
    int areaHeight = 80;
    int direction = FCPrintArea::kRightDown;
    pf::ULONG textColour = 0;
    // The ruby's size (0: the manager's default), gap and start offset.
    int rubiSize = 0;
    int rubiSpace = 0;
    int initRubiSpace = 0;
    // The layer shown at this level (-1: left hidden).
    int shownLevel = -1;
    // The scheduler's extension entry of the test and its slot (none
    // without a watch).
    int entry = 0;
    UxAsyncSubsystem::ExtensionEntry watch = nullptr;
};

class TimedPrintFixture : public PrintManagerFixture {
protected:
    explicit TimedPrintFixture(const TimedPrintLayout& layout) : layout_(layout) {
        pf::installFakeClock(1000);
        onScenario([&] {
            system_->resourceManager().create(10, 1000, 0, 0);
            system_->asyncSubsystem().start(20);
            FontProperty font;
            font.face = "IPAGothic";
            font.size = 24;
            font.linePitch = 30;
            font.textColour = layout_.textColour;
            if (layout_.rubiSize > 0) manager_->setRubi(layout_.rubiSize, layout_.rubiSpace, 0xFFFFFFFF, 0xFFFFFFFF);
            manager_->setProperty(font);
            manager_->setExpandPrint(true);
            bindLayer(layout_);
            if (layout_.watch != nullptr) system_->asyncSubsystem().setExtensionEntry(layout_.entry, layout_.watch);
        });
    }
    ~TimedPrintFixture() override {
        pf::clearKeyStates();
        onScenario([&] {
            system_->leaveSkip();
            if (layout_.watch != nullptr) system_->asyncSubsystem().clearExtensionEntry(layout_.entry);
            system_->asyncSubsystem().stop();
        });
        pf::removeFakeClock();
    }

    FCLayerViewport& viewport() { return *system_->view()->getViewport(); }

    // A fresh message layer of the layout with the area on it, printing in
    // its direction (both the name's and the message's).
    void bindLayer(const TimedPrintLayout& layout) {
        system_->view()->createLayer(layout.layer, layout.width, layout.height, 0, 0, layout.width, layout.height, 0,
                                     layout.top, layout.width, layout.height, 0, 0, 0, 16, -1, 0);
        if (layout.shownLevel >= 0) system_->view()->showLayer(layout.layer, layout.shownLevel, -1);
        manager_->layer(layout.layer, 0, 0, layout.areaX, layout.areaY, layout.areaWidth, layout.areaHeight);
        manager_->setDir(true, layout.direction, layout.direction);
        if (layout.initRubiSpace > 0) manager_->setInitRubiSpace(layout.initRubiSpace, true);
    }

    TimedPrintLayout layout_;
};

}  // namespace message::test
