// UxAdvSystem: characters entered and moved together as timed effects of
// the scheduler: fade slot 0 brings several in at once, move slot 3 moves
// several, move slot 2 moves a pair in one effect.
#include "adv/UxAdvSystem.h"
#include "adv/stage/AdvSystemStage.h"
#include "adv/stage/AdvSystemStaging.h"
#include "host/scobjLayerViewport.h"

namespace {

// enter's arguments besides body, face and position: no slot, the ignored
// value, no colour, no corrections, the default time.
constexpr int kStagingNoSlot = -1;
constexpr int kStagingIgnored = 8;
// The fade's target: opaque, no delay.
constexpr int kStagingOpaque = 16;

}  // namespace

// Enters one character hidden and queues the fade that reveals it. Nothing starts here: call this
// once per character, then execEnterCharacters, and the queued layers fade in together. While
// skipping, the time is 0 instead of the register's value.
void AdvSystemStaging::prepareEnterCharacters(AdvServices::Character& c, int body, int face, int pos) {
    const pf::ULONG time = context_.system.isDoSkip()
                               ? 0
                               : static_cast<pf::ULONG>(context_.system.sreg(UxAdvSystem::kRegEnterCharacterTime));
    // enter must come before the fade is queued, because c.layer() is read only afterwards and so
    // names the layer the character holds once entered.
    c.enter(body, face, pos, UxAdvSystem::kEffectEnterHidden, kStagingNoSlot, kStagingIgnored, -1,
            AdvServices::kNoValue, AdvServices::kNoValue, AdvServices::kNoValue, -1);
    context_.scheduler.tmPrepareFade(UxAdvSystem::kEnterFadeSlot, time, c.layer(), kStagingOpaque, 0);
}

void AdvSystemStaging::execEnterCharacters() { context_.scheduler.tmExecFade(UxAdvSystem::kEnterFadeSlot, false); }

// Does the prepare and exec steps for exactly two characters. Both are entered hidden before
// either fade is queued, and both fades share one time, so neither shows ahead of the other.
void AdvSystemStaging::enterCharacters(AdvServices::Character& c1, int body1, int face1, int pos1,
                                       AdvServices::Character& c2, int body2, int face2, int pos2) {
    const pf::ULONG time = context_.system.isDoSkip()
                               ? 0
                               : static_cast<pf::ULONG>(context_.system.sreg(UxAdvSystem::kRegEnterCharacterTime));
    c1.enter(body1, face1, pos1, UxAdvSystem::kEffectEnterHidden, kStagingNoSlot, kStagingIgnored, -1,
             AdvServices::kNoValue, AdvServices::kNoValue, AdvServices::kNoValue, -1);
    c2.enter(body2, face2, pos2, UxAdvSystem::kEffectEnterHidden, kStagingNoSlot, kStagingIgnored, -1,
             AdvServices::kNoValue, AdvServices::kNoValue, AdvServices::kNoValue, -1);
    // The first layer goes in through tmInitFade and the second joins the same slot through
    // tmPrepareFade; both must be there before the single exec.
    context_.scheduler.tmInitFade(UxAdvSystem::kEnterFadeSlot, time, c1.layer(), kStagingOpaque, 0);
    context_.scheduler.tmPrepareFade(UxAdvSystem::kEnterFadeSlot, time, c2.layer(), kStagingOpaque, 0);
    execEnterCharacters();
}

// Queues a move for execMoveCharacters to start. A character without a layer is passed over, and
// so is one whose layer already stands at the target.
void AdvSystemStaging::prepareMoveCharacters(pf::ULONG time, AdvServices::Character& c, int pos, int kind) {
    const int layer = c.layer();
    if (layer < 0) return;
    int x = 0;
    int y = 0;
    // The scheduler moves layers to coordinates, so the position number is first turned into x and
    // y.
    c.moveVirtual(pos, x, y);
    FCRect place;
    if (context_.system.view()) context_.system.view()->getLayerRect(place, layer);
    // The test is on coordinates, not position numbers: for a target of (100, 0), a layer whose
    // corner is at (100, 0) queues nothing.
    if (x == place.getLeft() && y == place.getTop()) return;
    context_.scheduler.tmPrepareMove(UxAdvSystem::kMoveCharactersSlot, layer, time, x, y, kind);
}

void AdvSystemStaging::execMoveCharacters(bool async) {
    context_.scheduler.tmExecMove(UxAdvSystem::kMoveCharactersSlot, async);
}

void AdvSystemStaging::exitMoveCharacters(bool wait) {
    context_.scheduler.tmExitMove(UxAdvSystem::kMoveCharactersSlot, wait, false);
}

// Moves whichever of the two is not yet at its position. If either has no layer, neither moves.
// With c1 at 2 and asked for 2, and c2 at 3 and asked for 5, only c2 moves, through its own move.
void AdvSystemStaging::moveCharacters(pf::ULONG time, AdvServices::Character& c1, int pos1, AdvServices::Character& c2,
                                      int pos2, int kind) {
    if (c1.layer() < 0 || c2.layer() < 0) return;
    const bool moves1 = pos1 != c1.nowPosition();
    const bool moves2 = pos2 != c2.nowPosition();
    if (moves1 && !moves2) {
        c1.move(pos1, static_cast<int>(time), kind);
    } else if (!moves1 && moves2) {
        c2.move(pos2, static_cast<int>(time), kind);
    } else if (moves1 && moves2) {
        int x1 = 0;
        int y1 = 0;
        int x2 = 0;
        int y2 = 0;
        c1.moveVirtual(pos1, x1, y1);
        c2.moveVirtual(pos2, x2, y2);
        // The array has a fixed size, so the entries no character uses are filled with layer -1.
        const UxAsyncSubsystem::MoveSet sets[UxAsyncSubsystem::kMoveSetCount] = {
            {c1.layer(), x1, y1, kind}, {c2.layer(), x2, y2, kind}, {-1, 0, 0, 0}, {-1, 0, 0, 0}};
        context_.scheduler.tmMoveEngine(UxAdvSystem::kMoveTwoCharactersSlot, time, sets, false);
    }
}
