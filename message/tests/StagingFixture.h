// The staging tests' fixture: an 800 × 600 adventure system whose
// character manager (made by MessageStartup's maker) is laid out as the
// system object lays it out (6 slots at base 24, 5 blocks, gap 2, block ids
// from the bodies), its scheduler and render thread running on the real
// clock (the scenario thread's waits wait only while the render thread
// runs, and its pacing would race a fake clock), the test watching the
// layers while the scenario thread works; 8-bit character pictures written
// as GYU files under res\g\ch\ of the drive.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/FCLock.h"
#include "host/scobjLayerViewport.h"
#include "host/tests/ShellCommands.h"
#include "message/MessageStartup.h"
#include "message/PelorinCharacterManager.h"
#include "message/tests/CharacterFixture.h"
#include "surface/FCVSurface.h"
#include "surface/UxGyuImage.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace message::test {

class StagingFixture : public adv::test::AdvSystemFixture {
protected:
    static constexpr int kCharacters = 12;
    static constexpr int kSlots = 6;
    static constexpr int kBaseLayer = 24;
    static constexpr int kGap = 2;
    static constexpr int kTickMs = 20;
    static constexpr int kStagingRegisters = 200;
    static constexpr int kStagingTextRegisters = 256;
    // Long enough that the watch sees a fade's middle on a loaded machine.
    static constexpr int kEnterTime = 400;
    static constexpr int kLeaveTime = 400;

    StagingFixture() {
        MessageStartup::install();
        // Room for the scene store's register blocks and string registers
        // 8, 203 and 205.
        scenario_->init(kClassName, kStagingRegisters, kStagingTextRegisters, kSystemRegisters, 0, "U:\\");
        startStagingSystem();
    }

    // A new system object with its scheduler running and its character
    // manager laid out, the characters made without bodies.
    void startStagingSystem() {
        makeSystem(800, 600, true);
        system_->sreg(UxAdvSystem::kRegEnterCharacterTime, kEnterTime);
        system_->sreg(UxAdvSystem::kRegLeaveCharacterTime, kLeaveTime);
        onScenario([&] { system_->asyncSubsystem().start(kTickMs); });
        manager_ = PelorinCharacterManager::of(system_.get());
        if (manager_ == nullptr) return;
        manager_->create(system_->view(), &system_->asyncSubsystem(), kCharacters, kSlots, kBaseLayer, 5, kGap);
        manager_->setBlockIdMode(1);
        manager_->prepareBlockId(5);
        for (int id = 0; id < kCharacters; ++id) {
            PelorinAdvCharacter* c = manager_->chara(id);
            c->create(id, 8, system_.get());
            c->setDataFolder("U:\\res\\g\\ch\\");
        }
    }

    FCLayerViewport& view() { return *system_->view()->getViewport(); }

    // The work on the scenario thread while this thread watches: observe
    // runs every millisecond or so under the viewport lock.
    void runWatching(const std::function<void()>& work, const std::function<void()>& observe = nullptr) {
        std::atomic<bool> done{false};
        std::thread scenario([&] {
            work();
            done = true;
        });
        EXPECT_TRUE(host::test::serveUntil([&] {
            if (done.load()) return true;
            if (observe) {
                FCLock hold(view().getViewportLock());
                observe();
            }
            return false;
        })) << "the scenario thread did not come back";
        scenario.join();
    }

    // An 8-bit picture of cells × (w × h), cell k all of entry first + k
    // with the colour 0xRRGGBB of colours[k]; entry 0 black; the entries
    // after the cells' take the extra colours (a face strip drawn onto a
    // body uses the body's colour table).
    void writePicture8(const std::string& relative, int w, int h, const std::vector<unsigned>& colours,
                       int first = 1, const std::vector<unsigned>& extra = {}) const {
        std::filesystem::create_directories(std::filesystem::path(drive_.hostPath(relative)).parent_path());
        const int cells = static_cast<int>(colours.size());
        FCVSurface picture(w * cells, h, 0);
        const auto entry = [&](int index, unsigned c) {
            picture.setPaletteEntry(index, static_cast<int>(c >> 16), static_cast<int>((c >> 8) & 0xFF),
                                    static_cast<int>(c & 0xFF));
        };
        for (int k = 0; k < cells; ++k) {
            entry(first + k, colours[k]);
            const FCRect cell(k * w, 0, (k + 1) * w, h);
            picture.fill(first + k, &cell);
        }
        for (std::size_t k = 0; k < extra.size(); ++k) entry(first + cells + static_cast<int>(k), extra[k]);
        ASSERT_TRUE(UxGyuImage::saveSurface8(&picture, nullptr, drivePath(relative).c_str(), 0, 0, nullptr));
    }
    // Body b of character id: a still picture of w × h with one face.
    void defineStill(int id, int body, int w, int h, int group = -1, int block = 2, unsigned colour = 0x4080C0) {
        writePicture8(folderOf(id, body) + "P000.gyu", w, h, {colour});
        manager_->chara(id)->setBody(body, 1, 0, 0, nullptr, 1, 0, 0, block, group);
    }
    FCRect layerRect(int layer) {
        FCRect r;
        system_->view()->getLayerRect(r, layer);
        return r;
    }
    int level(int layer) {
        FCLayerSurface* l = view().getLayer(layer);
        return l != nullptr ? l->getLevel() : -1;
    }
    bool visible(int layer) {
        FCLayerSurface* l = view().getLayer(layer);
        return l != nullptr && view().isLayerInUse(layer) && l->isVisible();
    }
    bool inUse(int layer) { return view().isLayerInUse(layer); }

    PelorinCharacterManager* manager_ = nullptr;
};

}  // namespace message::test
