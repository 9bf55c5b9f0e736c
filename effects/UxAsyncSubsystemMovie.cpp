// The scheduler's movie members, which its part AsyncMovieSlots answers.
#include "effects/UxAsyncSubsystem.h"

// Hands movie calls on to movies_, passing the arguments unchanged and returning its answer where
// there is one. No slot of tm_ is looked up and lock_ is not taken here, so the handling of
// unknown ids, the order of init, exec and exit, and any locking are matters for movies_. A change
// in movie behaviour belongs there; these members change only when a signature does.
void UxAsyncSubsystem::initMovie(int id, int layer, const char* name, int x, int y, int width, int height, bool loop,
                                 pf::DWORD flags) {
    movies_.init(id, layer, name, x, y, width, height, loop, flags);
}
void UxAsyncSubsystem::execMovie(int id, bool async) { movies_.exec(id, async); }
void UxAsyncSubsystem::waitMovie(int id) { movies_.wait(id); }
void UxAsyncSubsystem::exitMovieEx(int id, pf::DWORD flags) { movies_.exitEx(id, flags); }
void UxAsyncSubsystem::allExitMovie() { movies_.allExit(); }
void UxAsyncSubsystem::abandonMovies() { movies_.abandon(); }
bool UxAsyncSubsystem::isMovie(int id) const { return movies_.isMovie(id); }
void UxAsyncSubsystem::setMovieBaseFrame(int id, pf::DWORD n) { movies_.setBaseFrame(id, n); }
void UxAsyncSubsystem::controlMovie(int id, const UxRenderControlParam& clip, bool immediate, pf::DWORD flags) {
    movies_.control(id, clip, immediate, flags);
}
void UxAsyncSubsystem::createMovieShifter(int id, const char* text) { movies_.createShifter(id, text); }
void UxAsyncSubsystem::destroyMovieShifter(int id) { movies_.destroyShifter(id); }
bool UxAsyncSubsystem::getMovieShifter(int id, AsyncMovieShifter& out) const {
    return movies_.getShifter(id, out);
}
AsyncMovie* UxAsyncSubsystem::movieAt(int id) const { return movies_.movieAt(id); }
