// The scheduler's movie slots and movie shifters.
#include "effects/AsyncMovieSlots.h"

#include <cstdlib>
#include <string>

#include "effects/AsyncMovie.h"
#include "effects/EffectsServices.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/Diagnostic.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerViewport.h"
#include "platform/kernel/Kernel.h"
#include "viewport/MediaTime.h"

namespace {

using MovieKind = UxAsyncSubsystem::TmKind;

// The system register whose bits 12..15, plus one, are the movies' frame
// divisor.
constexpr int kMovieDivisorRegister = 24;

// A field of a shifter text with blanks and tabs trimmed around it.
std::string movieShifterField(const std::string& text, std::size_t& from) {
    // The cursor from moves past each comma, so calls in a row give the fields in order: " a , 5"
    // yields "a", then "5". After the last field it rests at text.size(), where substr is still
    // valid, so a missing field comes back empty.
    const std::size_t comma = text.find(',', from);
    std::string field = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    from = comma == std::string::npos ? text.size() : comma + 1;
    const std::size_t first = field.find_first_not_of(" \t");
    // For a field of blanks alone first is npos, and the substr below would throw.
    if (first == std::string::npos) return std::string();
    return field.substr(first, field.find_last_not_of(" \t") - first + 1);
}

}  // namespace

// wait, exitEx, setBaseFrame and control look the movie up here on each call and return quietly on
// null, so their callers need not know whether the slot is filled.
AsyncMovie* AsyncMovieSlots::movieAt(int id) const {
    // The slots of the kind only ever hold movies; anything else is none.
    const UxAsyncSubsystem& scheduler = context_.scheduler;
    return dynamic_cast<AsyncMovie*>(scheduler.tmSlot(UxAsyncSubsystem::tmSlotIndex(MovieKind::kMovie, id)));
}

void AsyncMovieSlots::init(int id, int layer, const char* name, int x, int y, int width, int height, bool loop,
                           pf::DWORD flags) {
    const int slot = UxAsyncSubsystem::tmSlotIndex(MovieKind::kMovie, id);
    if (slot < 0) return;
    UxAsyncSubsystem& scheduler = context_.scheduler;
    scobjLayerViewport* view = scheduler.view();
    FCLayerViewport* viewport = view != nullptr ? view->getViewport() : nullptr;
    // A zero width or height asks for the viewport's client size, each on its own; without a
    // viewport it stays 0.
    if (width == 0) width = viewport != nullptr ? viewport->getClientWidth() : 0;
    if (height == 0) height = viewport != nullptr ? viewport->getClientHeight() : 0;
    scheduler.tmInitSlot(slot, new AsyncMovie(view, name, loop, x, y, width, height, layer, scheduler.lockPtr(),
                                              scheduler.system(), flags));
    const int divisorBits = EffectsServices::sreg(scheduler.system(), kMovieDivisorRegister) >> 12;
    // This must follow tmInitSlot, because setBaseFrame finds the movie through its slot. A
    // register value of 0x3000 gives bits 3 and so a divisor of 4; the range is 1 to 16, never 0.
    setBaseFrame(id, static_cast<pf::DWORD>(divisorBits & 0xF) + 1);
}

void AsyncMovieSlots::exec(int id, bool async) {
    if (!context_.scheduler.tmExecSlot(UxAsyncSubsystem::tmSlotIndex(MovieKind::kMovie, id))) return;
    // A synchronous call waits for the movie here and empties its slot; an asynchronous one leaves
    // the movie there for a later exitEx.
    if (!async) exitEx(id, 1);
}

void AsyncMovieSlots::wait(int id) {
    AsyncMovie* movie = movieAt(id);
    UxAsyncSubsystem& scheduler = context_.scheduler;
    if (movie == nullptr || !scheduler.waitWithKeyWait(movie, UxAsyncSubsystem::kExitKeyInterval)) return;
    movie->setAbort(true);
    scheduler.waitEffect(*movie, pf::INFINITE);
}

// Flag 2 wins over flag 1, so flags 3 behaves like 2: setCpEnd, then the wait. With neither flag
// the movie is told to abort before the wait.
void AsyncMovieSlots::exitEx(int id, pf::DWORD flags) {
    AsyncMovie* movie = movieAt(id);
    if (movie == nullptr) return;
    UxAsyncSubsystem& scheduler = context_.scheduler;
    const int slot = UxAsyncSubsystem::tmSlotIndex(MovieKind::kMovie, id);
    try {
        if ((flags & 2) != 0) {
            movie->setCpEnd(true);
            wait(id);
        } else if ((flags & 1) != 0) {
            wait(id);
        } else {
            movie->setAbort(true);
            scheduler.waitEffect(*movie, pf::INFINITE);
        }
    } catch (...) {
        // The waits above can be cut short by an exception, and the slot must be emptied then too,
        // or the id would still hold this movie.
        scheduler.dropSlot(slot);
        throw;
    }
    scheduler.dropSlot(slot);
}

void AsyncMovieSlots::allExit() {
    for (int id = 0; id < kCount; ++id) exitEx(id, 0);
}

void AsyncMovieSlots::abandon() {
    // The teardown after an exception goes on past every movie: the end of
    // the game, which cuts a movie's wait short (its slot dropped all the
    // same), is already on its way out and must not leave the other
    // effects and the sound standing.
    for (int id = 0; id < kCount; ++id) {
        try {
            exitEx(id, 0);
        } catch (const ExitScenarioException&) {
        }
    }
    context_.scheduler.tmAllExit(MovieKind::kMovie);
}

void AsyncMovieSlots::setBaseFrame(int id, pf::DWORD n) {
    if (AsyncMovie* movie = movieAt(id)) movie->setBaseFrame(n);
}

void AsyncMovieSlots::control(int id, const UxRenderControlParam& clip, bool immediate, pf::DWORD flags) {
    AsyncMovie* movie = movieAt(id);
    if (movie == nullptr) return;
    UxRenderControlParam copy = clip;
    if ((flags & kShift) != 0) {
        AsyncMovieShifter& shifter = shifters_[id];
        // The shifter keeps the clip as given; only the copy is shifted. Flags 0x100 record the
        // clip and pass it on unmoved, 0x101 also shift its times by m_offset.
        shifter.m_param = clip;
        shifter.m_immediate = immediate;
        if ((flags & 0xFF) != 0) copy.shiftTimes(shifter.m_offset);
    }
    movie->control(copy, immediate);
}

void AsyncMovieSlots::createShifter(int id, const char* text) {
    // The unsigned comparison also turns down negative ids: -1 becomes 4294967295, which is not
    // below 8.
    if (static_cast<unsigned>(id) >= static_cast<unsigned>(kCount)) return;
    AsyncMovieShifter& shifter = shifters_[id];
    if (text == nullptr) {
        shifter.clear();
        return;
    }
    const std::string all(text);
    std::size_t from = 0;
    // The three calls share from, so their order fixes the layout of the text: name, offset, rate.
    const std::string name = movieShifterField(all, from);
    const std::string offset = movieShifterField(all, from);
    const std::string rate = movieShifterField(all, from);
    shifter.m_index = id;
    shifter.m_register = name.c_str();
    shifter.m_offset = 0;
    parseMediaTime(shifter.m_offset, offset.c_str(), std::atoi(rate.c_str()));
    // A shift of 0 would move nothing, so it counts as no shifter, just like a missing name.
    if (shifter.m_offset == 0 || name.empty()) shifter.clear();
}

void AsyncMovieSlots::destroyShifter(int id) {
    if (id == -1) {
        for (AsyncMovieShifter& shifter : shifters_) shifter.clear();
    } else if (static_cast<unsigned>(id) < static_cast<unsigned>(kCount)) {
        shifters_[id].clear();
    }
}

bool AsyncMovieSlots::getShifter(int id, AsyncMovieShifter& out) const {
    if (static_cast<unsigned>(id) >= static_cast<unsigned>(kCount)) return false;
    // Within the id range out is overwritten even when the result is false; an id outside it
    // leaves out untouched.
    out = shifters_[id];
    return out.isValid();
}
