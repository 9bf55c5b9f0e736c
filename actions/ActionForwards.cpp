/*
 * Turns a table of id rewrites into callable rows at compile time: one template function is
 * instantiated for each table entry, so a bare row without state of its own still knows which
 * entry it serves. A lookup finds the id's position in the table and hands back the function at
 * that position. When run, it answers a fixed code, or writes the entry's values into the caller's
 * parameters and calls the system's action again with the target id. The two voice placement
 * switches are written out by hand and looked up before the table.
 */
#include "actions/ActionForwards.h"

#include <array>
#include <cstddef>
#include <utility>

#include "system/PelorinSystem.h"

namespace {

// One forwarding id: the action it runs (-1: none, it answers `answer`),
// and the values it sets before (kSetP0, kSetP1) over the caller's.
struct ActionForward {
    int id;
    int target;
    // Tells a value to be written from one left to the caller: 0 and -1 are both real values of p0
    // and p1 here, so neither could mark an unset one.
    int sets;
    int p0;
    int p1;
    int answer;
};
constexpr int kSetP0 = 0x1;
constexpr int kSetP1 = 0x2;
constexpr int kNoTarget = -1;

constexpr ActionForward run(int id, int target) { return {id, target, 0, 0, 0, 0}; }
constexpr ActionForward runP0(int id, int target, int p0) { return {id, target, kSetP0, p0, 0, 0}; }
constexpr ActionForward runP01(int id, int target, int p0, int p1) { return {id, target, kSetP0 | kSetP1, p0, p1, 0}; }
constexpr ActionForward answer(int id, int code) { return {id, kNoTarget, 0, 0, 0, code}; }

constexpr ActionForward kActionForwards[] = {
    answer(0, PelorinSystem::kActionNothing),
    run(1, 120),  // the title
    run(2, 121),  // the end of the game
    run(3, 102),  // the save screen
    runP01(4, 111, 0, 1), runP01(5, 111, 1, 2), runP01(6, 111, 2, 3),
    run(7, 103),  // the load screen
    runP0(8, 112, 0), runP0(9, 112, 1), runP0(10, 112, 2),
    run(11, 179), run(12, 104), run(13, 105),
    run(14, 143),  // auto mode
    run(15, 144),  // skip
    run(31, 101), run(32, 105), run(33, 162), run(34, 106),
    // The property pages of local controls 0 to 7.
    run(40, 130), run(41, 131), run(42, 132), run(43, 133), run(44, 134), run(45, 135), run(46, 136), run(47, 137),
    answer(50, PelorinSystem::kActionNothing2),
    run(98, 161),
    runP0(180, 112, 0), runP0(181, 112, 1), runP0(182, 112, 2),
    runP01(183, 111, 0, -1), runP01(184, 111, 1, -1), runP01(185, 111, 2, -1),
    run(188, 175), run(189, 176),
    answer(370, 0),
};
constexpr std::size_t kActionForwardCount = std::size(kActionForwards);

// Writes into the caller's own object, so changed values are still there after the call. Id 5, for
// example, sets p0 to 1 and p1 to 2 and runs 111, while id 11 hands the parameters on to 179
// untouched.
int forwardAction(const ActionForward& forward, PelorinSystem& system, PelorinActionParams* params) {
    if (forward.target == kNoTarget) return forward.answer;
    if ((forward.sets & kSetP0) != 0) params->p0 = forward.p0;
    if ((forward.sets & kSetP1) != 0) params->p1 = forward.p1;
    return system.action(forward.target, params);
}

template <std::size_t I>
int forwardRow(PelorinSystem& system, PelorinActionParams* params) {
    return forwardAction(kActionForwards[I], system, params);
}

// Row i is built from table entry i, so the two arrays stay in step when entries are added or
// moved.
template <std::size_t... I>
constexpr std::array<SystemServices::ActionRow, sizeof...(I)> makeForwardRows(std::index_sequence<I...>) {
    return {&forwardRow<I>...};
}
constexpr auto kActionForwardRows = makeForwardRows(std::make_index_sequence<kActionForwardCount>());

// Voice placement's switch among the system flags.
constexpr int kVoicePlacementOff = 1;

}  // namespace

SystemServices::ActionRow ActionForwards::row(int id) {
    if (id == 186) return &ActionForwards::action186;
    if (id == 187) return &ActionForwards::action187;
    for (std::size_t i = 0; i < kActionForwardCount; ++i)
        if (kActionForwards[i].id == id) return kActionForwardRows[i];
    return nullptr;
}

int ActionForwards::action186(PelorinSystem& system, PelorinActionParams* params) {
    // A negative p0 inverts the stored flag: if it is set, off becomes false and placement comes
    // back on.
    const bool off = params->p0 > 0 || (params->p0 < 0 && !system.checkSystemFlag(kVoicePlacementOff));
    system.setSystemFlag(kVoicePlacementOff, off);
    return PelorinSystem::kActionNothing;
}

int ActionForwards::action187(PelorinSystem& system, PelorinActionParams* /*params*/) {
    system.setSystemFlag(kVoicePlacementOff, true);
    return PelorinSystem::kActionNothing;
}
