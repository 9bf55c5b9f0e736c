/*
 * Keeps view counts and read marks in memory and copies them to and from system registers.
 * Pictures, scenes and sounds share one array type and its raise, reset and resize helpers, while
 * messages use a bit buffer. save and load walk the same sequence of header, three arrays and mark
 * words, so a change to one needs the same change to the other. Sizes accepted by load replace
 * those given to create.
 */
#include "adv/state/PelorinResManager.h"

#include "adv/UxAdvSystem.h"
#include "foundation/FCString.h"
#include "host/FCScenario.h"

namespace {

constexpr int kHeaderWords = 4;
constexpr int kBytesPerWord = 4;
constexpr int kBitsPerWord = 32;

}  // namespace

PelorinResManager::PelorinResManager() : marks_(1) {}

PelorinResManager::~PelorinResManager() { destroy(); }

void PelorinResManager::create(int messages, int pictures, int scenes, int sounds) {
    // resize keeps an array of matching size together with its values, so freeing first is what
    // makes the counts start again from zero.
    destroy();
    marks_.create(messages < 1 ? 1u : static_cast<pf::DWORD>(messages));
    resize(cg_, pictures);
    resize(scene_, scenes);
    resize(sound_, sounds);
}

void PelorinResManager::destroy() {
    resize(cg_, 0);
    resize(scene_, 0);
    resize(sound_, 0);
}

void PelorinResManager::resize(Counts& counts, int size) {
    if (size > 0 && counts.size == size && counts.values) return;
    counts.values.reset();
    counts.size = 0;
    if (size <= 0) return;
    counts.values = std::make_unique<std::int32_t[]>(static_cast<std::size_t>(size));
    // Set only once the allocation has succeeded: if that throws, the size is still 0 and isValid
    // refuses every index.
    counts.size = size;
}

void PelorinResManager::raise(Counts& counts, int n) {
    // A count of 0x7FFFFEFF still rises, to 0x7FFFFF00, and then stays there, so raising cannot
    // overflow.
    if (isValid(counts, n) && counts.values[n] < kFixedCount) ++counts.values[n];
}

void PelorinResManager::reset(Counts& counts, int n) {
    if (isValid(counts, n) && counts.values[n] < kFixedCount) counts.values[n] = 0;
}

// ---- Message marks ----

void PelorinResManager::experienceMessage(int n) {
    // The cast turns a negative n into a huge unsigned number, -1 into 0xFFFFFFFF, so one
    // comparison rejects both ends before setFast is reached.
    if (static_cast<pf::DWORD>(n) < marks_.getCount()) marks_.setFast(static_cast<pf::DWORD>(n));
}

void PelorinResManager::clearMessage(int n) {
    if (static_cast<pf::DWORD>(n) < marks_.getCount()) marks_.resetFast(static_cast<pf::DWORD>(n));
}

bool PelorinResManager::isExperienceMessage(int n) const {
    return static_cast<pf::DWORD>(n) < marks_.getCount() && marks_.test(static_cast<pf::DWORD>(n)) != 0;
}

// ---- The register block ----

int PelorinResManager::getSregNumber() const {
    return kHeaderWords + cg_.size + scene_.size + sound_.size + messageWords();
}

void PelorinResManager::save(UxAdvSystem& system, int& index, bool flush) const {
    system.sreg(index++, cg_.size);
    system.sreg(index++, scene_.size);
    system.sreg(index++, sound_.size);
    system.sreg(index++, messageWords());
    for (const Counts* counts : {&cg_, &scene_, &sound_}) {
        for (int i = 0; i < counts->size; ++i) system.sreg(index++, counts->values[i]);
    }
    const pf::BYTE* bytes = marks_.getData();
    for (int w = 0; w < messageWords(); ++w) {
        const pf::BYTE* at = bytes + static_cast<std::size_t>(w) * kBytesPerWord;
        // Built byte by byte so that the stored word does not depend on the machine's byte order.
        // Mark 9 is bit 6 of byte 1, so on its own it gives 0x4000.
        const std::uint32_t word = static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
                                   (static_cast<std::uint32_t>(at[2]) << 16) |
                                   (static_cast<std::uint32_t>(at[3]) << 24);
        system.sreg(index++, static_cast<std::int32_t>(word));
    }
    if (flush) system.flushSysreg();
}

bool PelorinResManager::load(UxAdvSystem& system, int& index) {
    const std::int64_t registers = system.scenarioPtr()->getSysReg().getCount();
    if (index < 0 || index + kHeaderWords > registers) return false;
    std::int32_t header[kHeaderWords];
    for (int i = 0; i < kHeaderWords; ++i) header[i] = system.sreg(index + i);
    std::int64_t length = kHeaderWords;
    for (const std::int32_t size : header) {
        if (size < 0 || size > kMaxStoredSize) return false;
        length += size;
    }
    if (index + length > registers) return false;
    // Has to follow the length check: with one word of marks it reads the register just behind the
    // header.
    if (holdsNothing(system, index, header)) return false;

    int at = index + kHeaderWords;
    Counts* arrays[] = {&cg_, &scene_, &sound_};
    for (int a = 0; a < 3; ++a) {
        resize(*arrays[a], header[a]);
        for (int i = 0; i < arrays[a]->size; ++i) arrays[a]->values[i] = system.sreg(at++);
    }
    const int words = header[3];
    // Recreating asks for a multiple of 32 marks, 3 words giving 96; with an equal word count the
    // buffer and its number of messages stay.
    if (words != messageWords()) marks_.create(static_cast<pf::DWORD>(words) * kBitsPerWord);
    loadMarks(system, at, words);
    // index moves only here, so each early return leaves it where the caller put it.
    index = at + words;
    return true;
}

bool PelorinResManager::holdsNothing(const UxAdvSystem& system, int index, const std::int32_t* header) {
    // What registers never written hold (all zero), or what a manager that
    // was never created writes (one clear word of marks): a start that
    // ended before its marks were made leaves that behind.
    if (header[0] != 0 || header[1] != 0 || header[2] != 0 || header[3] > 1) return false;
    return header[3] == 0 || system.sreg(index + kHeaderWords) == 0;
}

void PelorinResManager::loadMarks(const UxAdvSystem& system, int from, int words) {
    // The loop only sets marks and never clears one, so the old marks have to go first.
    marks_.clearAll();
    for (int w = 0; w < words && w < messageWords(); ++w) {
        const std::uint32_t word = static_cast<std::uint32_t>(system.sreg(from + w));
        for (int bit = 0; bit < kBitsPerWord; ++bit) {
            // Byte k of the word is byte 4w + k of the buffer, its bit 7 the
            // first mark of that byte.
            const int byte = bit / 8;
            // Reverses the packing in save: in the word 0x4000, bit 9 gives byte 1 and mask 0x40,
            // which sets mark 9.
            const std::uint32_t mask = 0x80u >> (bit % 8);
            if ((word >> (8 * byte)) & mask)
                marks_.setFast(static_cast<pf::DWORD>(w) * kBitsPerWord + static_cast<pf::DWORD>(bit));
        }
    }
}

void PelorinResManager::information(FCString& out, bool append) const {
    if (!append) out.clear();
    // The MESSAGE line gives words of marks, not messages, and the total exceeds the sum of the
    // other four by the 4 header words.
    const struct {
        const char* label;
        int value;
    } lines[] = {{"TOTAL SREG: ", getSregNumber()},
                 {"     CG: ", cg_.size},
                 {"  MUSIC: ", sound_.size},
                 {"  SCENE: ", scene_.size},
                 {"MESSAGE: ", messageWords()}};
    for (const auto& line : lines) {
        out.append(line.label);
        out.appendLong(line.value);
        out.append("\n");
    }
}
