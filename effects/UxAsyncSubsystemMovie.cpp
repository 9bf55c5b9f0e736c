// The scheduler's movie slots and movie shifters.
#include "effects/UxAsyncSubsystem.h"

#include <cstdlib>
#include <string>

#include "effects/AsyncMovie.h"
#include "effects/EffectsServices.h"
#include "host/scobjLayerViewport.h"
#include "viewport/FCLayerViewport.h"
#include "platform/kernel/Kernel.h"
#include "viewport/MediaTime.h"

namespace {

// The system register whose bits 12..15, plus one, are the movies' frame
// divisor.
constexpr int kMovieDivisorRegister = 24;

// A field of a shifter text with blanks and tabs trimmed around it.
std::string movieShifterField(const std::string& text, std::size_t& from) {
    const std::size_t comma = text.find(',', from);
    std::string field = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    from = comma == std::string::npos ? text.size() : comma + 1;
    const std::size_t first = field.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    return field.substr(first, field.find_last_not_of(" \t") - first + 1);
}

}  // namespace

AsyncMovie* UxAsyncSubsystem::movieAt(int id) const {
    // The slots of the kind only ever hold movies; anything else is none.
    return dynamic_cast<AsyncMovie*>(tmSlot(tmSlotIndex(TmKind::kMovie, id)));
}

void UxAsyncSubsystem::initMovie(int id, int layer, const char* name, int x, int y, int width, int height, bool loop,
                                 pf::DWORD flags) {
    const int slot = tmSlotIndex(TmKind::kMovie, id);
    if (slot < 0) return;
    FCLayerViewport* viewport = view_ != nullptr ? view_->getViewport() : nullptr;
    if (width == 0) width = viewport != nullptr ? viewport->getClientWidth() : 0;
    if (height == 0) height = viewport != nullptr ? viewport->getClientHeight() : 0;
    tmInitSlot(slot, new AsyncMovie(view_.get(), name, loop, x, y, width, height, layer, lock_, system_, flags));
    const int divisorBits = EffectsServices::sreg(system_, kMovieDivisorRegister) >> 12;
    setMovieBaseFrame(id, static_cast<pf::DWORD>(divisorBits & 0xF) + 1);
}

void UxAsyncSubsystem::execMovie(int id, bool async) {
    if (!tmExecSlot(tmSlotIndex(TmKind::kMovie, id))) return;
    if (!async) exitMovieEx(id, 1);
}

void UxAsyncSubsystem::waitMovie(int id) {
    AsyncMovie* movie = movieAt(id);
    if (movie == nullptr || !waitWithKeyWait(movie, kExitKeyInterval)) return;
    movie->setAbort(true);
    waitEffect(*movie, pf::INFINITE);
}

void UxAsyncSubsystem::exitMovieEx(int id, pf::DWORD flags) {
    AsyncMovie* movie = movieAt(id);
    if (movie == nullptr) return;
    const int slot = tmSlotIndex(TmKind::kMovie, id);
    try {
        if ((flags & 2) != 0) {
            movie->setCpEnd(true);
            waitMovie(id);
        } else if ((flags & 1) != 0) {
            waitMovie(id);
        } else {
            movie->setAbort(true);
            waitEffect(*movie, pf::INFINITE);
        }
    } catch (...) {
        dropSlot(slot);
        throw;
    }
    dropSlot(slot);
}

void UxAsyncSubsystem::allExitMovie() {
    for (int id = 0; id < kMovieCount; ++id) exitMovieEx(id, 0);
}

void UxAsyncSubsystem::abandonMovies() {
    allExitMovie();
    tmAllExit(TmKind::kMovie);
}

bool UxAsyncSubsystem::isMovie(int id) const { return movieAt(id) != nullptr; }

void UxAsyncSubsystem::setMovieBaseFrame(int id, pf::DWORD n) {
    if (AsyncMovie* movie = movieAt(id)) movie->setBaseFrame(n);
}

void UxAsyncSubsystem::controlMovie(int id, const UxRenderControlParam& clip, bool immediate, pf::DWORD flags) {
    AsyncMovie* movie = movieAt(id);
    if (movie == nullptr) return;
    UxRenderControlParam copy = clip;
    if ((flags & kMovieShift) != 0) {
        AsyncMovieShifter& shifter = movieShifters_[id];
        shifter.m_param = clip;
        shifter.m_immediate = immediate;
        if ((flags & 0xFF) != 0) copy.shiftTimes(shifter.m_offset);
    }
    movie->control(copy, immediate);
}

void UxAsyncSubsystem::createMovieShifter(int id, const char* text) {
    if (static_cast<unsigned>(id) >= static_cast<unsigned>(kMovieCount)) return;
    AsyncMovieShifter& shifter = movieShifters_[id];
    if (text == nullptr) {
        shifter.clear();
        return;
    }
    const std::string all(text);
    std::size_t from = 0;
    const std::string name = movieShifterField(all, from);
    const std::string offset = movieShifterField(all, from);
    const std::string rate = movieShifterField(all, from);
    shifter.m_index = id;
    shifter.m_register = name.c_str();
    shifter.m_offset = 0;
    parseMediaTime(shifter.m_offset, offset.c_str(), std::atoi(rate.c_str()));
    if (shifter.m_offset == 0 || name.empty()) shifter.clear();
}

void UxAsyncSubsystem::destroyMovieShifter(int id) {
    if (id == -1) {
        for (AsyncMovieShifter& shifter : movieShifters_) shifter.clear();
    } else if (static_cast<unsigned>(id) < static_cast<unsigned>(kMovieCount)) {
        movieShifters_[id].clear();
    }
}

bool UxAsyncSubsystem::getMovieShifter(int id, AsyncMovieShifter& out) const {
    if (static_cast<unsigned>(id) >= static_cast<unsigned>(kMovieCount)) return false;
    out = movieShifters_[id];
    return out.isValid();
}
