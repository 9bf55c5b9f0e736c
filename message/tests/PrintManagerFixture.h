// The message tests' system: adv/'s test system object on an 800 × 600 main
// view with message/'s makers installed, and its print manager created as
// the system object creates it (256 history entries, no snapshots, the
// default message font).
#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "adv/tests/TestAdvSystem.h"
#include "message/MessageStartup.h"
#include "message/PelorinPrintManager.h"

namespace message::test {

// A point as a pair, which the expectations can compare and print.
inline std::pair<long, long> pointOf(const FCPoint& point) { return {point.x, point.y}; }

class PrintManagerFixture : public adv::test::AdvSystemFixture {
protected:
    static constexpr int kHistoryEntries = 256;

    PrintManagerFixture() {
        MessageStartup::install();
        makeSystem(800, 600, true);
        onScenario([&] {
            manager_ = PelorinPrintManager::of(*system_);
            ASSERT_NE(manager_, nullptr);
            PelorinPrintManager::RPM_CREATE_ params;
            params.owner = system_.get();
            params.historyCount = kHistoryEntries;
            params.messageFont = &font_;
            params.markFile = "res\\g\\gn\\hit.gyu";
            params.markPattern = "A...B...C...D...E...F...G...H...I...";
            manager_->create(params);
        });
    }

    FontProperty font_;
    PelorinPrintManager* manager_ = nullptr;
};

}  // namespace message::test
