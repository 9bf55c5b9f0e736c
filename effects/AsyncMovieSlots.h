// AsyncMovieSlots: the effect scheduler's eight in-layer movie slots and
// the movie shifter of each. The movies themselves sit in the scheduler's
// slot table (the movie kind's range); the part keeps the shifters and the
// code that makes, drives and ends the movies. Scenario thread.
#pragma once

#include "effects/AsyncMovieShifter.h"
#include "effects/AsyncSubsystemContext.h"
#include "platform/kernel/Types.h"

class AsyncMovie;
class UxRenderControlParam;

class AsyncMovieSlots {
public:
    static constexpr int kCount = 8;
    // The shifter flag of control; its low byte above 0 moves the clip.
    static constexpr pf::DWORD kShift = 0x100;

    explicit AsyncMovieSlots(const AsyncSubsystemContext& context) : context_(context) {}

    AsyncMovieSlots(const AsyncMovieSlots&) = delete;
    AsyncMovieSlots& operator=(const AsyncMovieSlots&) = delete;

    // The scheduler's movie members answer from here (see UxAsyncSubsystem.h
    // for what each does).
    void init(int id, int layer, const char* name, int x, int y, int width, int height, bool loop, pf::DWORD flags);
    void exec(int id, bool async);
    void wait(int id);
    void exitEx(int id, pf::DWORD flags);
    void allExit();
    void abandon();
    bool isMovie(int id) const { return movieAt(id) != nullptr; }
    void setBaseFrame(int id, pf::DWORD n);
    void control(int id, const UxRenderControlParam& clip, bool immediate, pf::DWORD flags);
    void createShifter(int id, const char* text);
    void destroyShifter(int id);
    bool getShifter(int id, AsyncMovieShifter& out) const;
    AsyncMovie* movieAt(int id) const;

private:
    AsyncSubsystemContext context_;
    // Shifter i belongs to movie id i.
    AsyncMovieShifter shifters_[kCount];
};
