// TmAsyncPrintHistory: carries the scrolling of the message backlog. The
// backlog screen records its scroll commands (a jump, a scroll by an
// amount) from its input loop on the scenario thread; on the render
// thread the effect calls the frame procedure the screen supplied, which
// acts on the pending command and the scroll state and redraws the text.
// Quick repeated scroll commands become a continuous scroll that
// accelerates with every further command in its direction and stops on
// one the other way; getScrollUnit turns the time into its steps. The
// effect never ends by itself; the backlog slot
// (UxAsyncSubsystemPrintHistory.cpp) owns it until the screen closes.
//
// Threads: command runs on the scenario thread under the viewport lock the
// scheduler passes; exec, the procedure and what the procedure calls run
// on the render thread under the same lock.
#pragma once

#include <cstdint>

#include "effects/FCAsyncEffect.h"

class FCCriticalSection;

class TmAsyncPrintHistory : public FCAsyncEffect {
public:
    static constexpr int kKind = 54;
    // The frame procedure: the effect, the viewport, the clock and the
    // screen's context.
    using Procedure = void (*)(TmAsyncPrintHistory* effect, scobjLayerViewport* view, pf::DWORD now,
                               std::intptr_t data);
    // Command codes.
    static constexpr int kJump = 1;
    static constexpr int kScrollBy = 2;
    static constexpr int kContinuous = 3;
    static constexpr int kAccelerate = 4;
    static constexpr int kStop = 5;
    static constexpr int kQueryIdleAtEnd = 20;
    // Modes: idle, and the continuous scroll.
    static constexpr int kIdle = 0;
    static constexpr int kModeContinuous = 3;
    // A scroll command within this many ms of the one before starts the
    // continuous scroll.
    static constexpr pf::DWORD kRepeatWindow = 40;
    // The continuous scroll's time per step at its start, the step of its
    // acceleration and its shortest time, in ms.
    static constexpr pf::DWORD kUnitTime = 200;
    static constexpr int kAcceleration = 50;
    static constexpr pf::DWORD kShortestUnit = 50;
    // The most steps getScrollUnit reports at once.
    static constexpr int kMostSteps = 8;

    // Idle, no command, unit time 200.
    TmAsyncPrintHistory(Procedure procedure, std::intptr_t data);

    // The procedure, while there is a mode or a pending command.
    void exec(scobjLayerViewport* view, pf::DWORD now) override;
    int who() const override { return kKind; }

    // Records a scroll command under the lock (when given), turning quick
    // repeats into the continuous scroll, its acceleration and its stop;
    // 0. Code 20 records nothing and answers 1 when the backlog is idle
    // and the int at data (the screen's position) is 0. Codes above 20 do
    // nothing.
    int command(int code, int value, FCCriticalSection* lock, void* data);
    // The pending command (0: none).
    int command() const { return command_; }

    // ---- For the frame procedure ----

    int mode() const { return mode_; }
    void setMode(int mode) { mode_ = mode; }
    int value() const { return value_; }
    int amount() const { return amount_; }
    void setAmount(int amount) { amount_ = amount; }
    pf::DWORD unitTime() const { return unitTime_; }
    void initCommand() {
        command_ = 0;
        value_ = 0;
    }
    // Idle with no pending command.
    bool isNoUpdate() const { return mode_ == kIdle && command_ == 0; }
    // Scrolling by an amount (modes 2, 3) and the pending value points the
    // other way.
    bool isReverse() const;
    void initScrollUnit();
    // The steps of the continuous scroll due since the last report, at
    // most 8, signed as the amount.
    int getScrollUnit(pf::DWORD now);
    // The first step due at once.
    void setStartScrollTime(pf::DWORD now);
    // With an acceleration pending: the unit time shortened by its value
    // (down to 50), the scroll restarted when it changed.
    void setScrollUnitTime(pf::DWORD now);

private:
    int mode_ = kIdle;
    int command_ = 0;
    int value_ = 0;
    Procedure procedure_;
    std::intptr_t data_;
    pf::DWORD lastCommandTime_ = 0;
    int amount_ = 0;
    pf::DWORD scrollStart_ = 0;
    pf::DWORD lastStepTime_ = 0;
    pf::DWORD unitTime_ = kUnitTime;
};
