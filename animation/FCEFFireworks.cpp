/*
 * Runs one burst of fireworks chips from set-up to burn-out. create sizes the chip array and
 * leaves it dark, groups then light ranges of it with random life, speed and direction, and each
 * step moves and draws the chips and lowers the live count that state and repeat rely on. Recorded
 * groups let a burnt-out burst fire again, while a pending burst is described separately and
 * replaces the current one through create. All generators draw from one shared random source.
 */
#include "animation/FCEFFireworks.h"

#include <array>
#include <cmath>
#include <new>
#include <span>

#include "foundation/Diagnostic.h"
#include "foundation/FCString.h"
#include "surface/FCVSurface.h"
#include "surface/UxLayerSurface.h"

namespace {

// The built-in palette as 0xRRGGBB: 16 colour bands of 16 entries. A chip
// of band c is drawn with entry c × 16 + 8, moved by its fade style, and
// sinks towards c × 16 over its last steps. Bands 8 to 14 are all white.
constexpr int kWhiteBandFirst = 8;
constexpr int kWhiteBandEnd = 15;
constexpr std::uint32_t kFireworksBands[][16] = {
    // 0 red
    {0x000000, 0x1f0000, 0x3f0000, 0x5f0000, 0x7f0000, 0x9f0000, 0xbf0000, 0xdf0000,
     0xff0000, 0xff2424, 0xff4848, 0xff6d6d, 0xff9191, 0xffb6b6, 0xffdada, 0xffffff},
    // 1 green
    {0x000000, 0x001f00, 0x003f00, 0x005f00, 0x007f00, 0x009f00, 0x00bf00, 0x00df00,
     0x00ff00, 0x24ff24, 0x48ff48, 0x6dff6d, 0x91ff91, 0xb6ffb6, 0xdaffda, 0xffffff},
    // 2 blue
    {0x000000, 0x00001f, 0x00003f, 0x00005f, 0x00007f, 0x00009f, 0x0000bf, 0x0000df,
     0x0000ff, 0x2424ff, 0x4848ff, 0x6d6dff, 0x9191ff, 0xb6b6ff, 0xdadaff, 0xffffff},
    // 3 yellow
    {0x000000, 0x1f1f00, 0x3f3f00, 0x5f5f00, 0x7f7f00, 0x9f9f00, 0xbfbf00, 0xdfdf00,
     0xffff00, 0xffff24, 0xffff48, 0xffff6d, 0xffff91, 0xffffb6, 0xffffda, 0xffffff},
    // 4 violet
    {0x000000, 0x1f0e1f, 0x3f1c3f, 0x5f2a5f, 0x7f397f, 0x9f479f, 0xbf55bf, 0xdf63df,
     0xff72ff, 0xff86ff, 0xff9aff, 0xffaeff, 0xffc2ff, 0xffd6ff, 0xffeaff, 0xffffff},
    // 5 crimson to green to blue
    {0x000000, 0x390414, 0x720929, 0xab0d3d, 0xe41252, 0xba4d5f, 0x8f886d, 0x64c37b,
     0x39ff89, 0x43d9a6, 0x4db3c4, 0x578de1, 0x6266ff, 0x9699ff, 0xcaccff, 0xffffff},
    // 6 green to yellow
    {0x000000, 0x11331c, 0x226638, 0x339954, 0x44cc70, 0x56ff8d, 0x86ffb3, 0xb6ffd9,
     0xe6ffff, 0xeeffaa, 0xf6ff55, 0xffff00, 0xc7ce20, 0x8f9c40, 0x576b60, 0x1f3981},
    // 7 olive to pink
    {0x000000, 0x2a2a14, 0x555529, 0x7f7f3e, 0xaaaa52, 0xd4d467, 0xffff7c, 0xffff7c,
     0xffff76, 0xbf91b0, 0xd4a1c3, 0xe9b1d7, 0xffc2eb, 0xff82b8, 0xff4184, 0xff0050},
    // 15 grey up and down
    {0x000000, 0x1f1f1f, 0x3f3f3f, 0x5f5f5f, 0x7f7f7f, 0x9f9f9f, 0xbfbfbf, 0xdfdfdf,
     0xffffff, 0xdbdbdb, 0xb7b7b7, 0x929292, 0x6e6e6e, 0x494949, 0x252525, 0x000000},
};

// The band table has no rows for the white bands, so band 15 is found in row 8 + 15 − 15 = 8.
// RGBQUAD stores blue first: 0xff2424 becomes blue 0x24, green 0x24, red 0xff.
const std::array<pf::RGBQUAD, 256> kFireworksPalette = [] {
    std::array<pf::RGBQUAD, 256> table{};
    for (int band = 0; band < 16; ++band) {
        for (int k = 0; k < 16; ++k) {
            std::uint32_t c = 0xffffff;
            if (band < kWhiteBandFirst) c = kFireworksBands[band][k];
            if (band >= kWhiteBandEnd) c = kFireworksBands[kWhiteBandFirst + band - kWhiteBandEnd][k];
            table[static_cast<std::size_t>(band * 16 + k)] =
                pf::RGBQUAD{static_cast<pf::BYTE>(c & 0xFF), static_cast<pf::BYTE>((c >> 8) & 0xFF),
                            static_cast<pf::BYTE>((c >> 16) & 0xFF), 0};
        }
    }
    return table;
}();

// The integer part of a random speed's range; nothing for a range below 1
// (or not a number), and no more than a 32-bit count.
std::uint32_t speedRange(float speedRandom) {
    // Written as a negated >= so that a NaN, which fails every comparison, also gives 0.
    if (!(speedRandom >= 1.0f)) return 0;
    // As a float this limit rounds up to 2^32. Anything below it fits the cast, which would be
    // undefined for larger values. A range of 2.7 becomes 2.
    if (speedRandom >= 4294967295.0f) return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(speedRandom);
}

}  // namespace

FCEFFireworks::FCEFFireworks() = default;

FCEFFireworks::~FCEFFireworks() = default;

FCRandom& FCEFFireworks::random() {
    // Seeded once, on first use; later calls carry on the same stream, so bursts set up one after
    // another do not start from the same numbers.
    static FCRandom generator = [] {
        FCRandom made;
        made.randomize(0xFFFFFFFFu);
        return made;
    }();
    return generator;
}

const pf::RGBQUAD* FCEFFireworks::builtInPalette() { return kFireworksPalette.data(); }

// The chip array is reused when the count is unchanged. Otherwise chipCount_ is set to 0 before
// the allocation, so that a failure leaves a burst with no chips rather than a count without an
// array. The retired flag, the sound and the sequences are not touched.
void FCEFFireworks::create(int chipCount, int x, int y, int angle) {
    const int count = chipCount > 0 ? chipCount : 0;
    if (chips_ == nullptr || count != chipCount_) {
        chips_.reset();
        chipCount_ = 0;
        if (count > 0) {
            chips_.reset(new (std::nothrow) FCEFFireChip[static_cast<std::size_t>(count)]);
            if (chips_ == nullptr) throw NotEnoughMemoryException("FCEFFireworks - create");
        }
    }
    time_ = 0.0f;
    preparing_ = false;
    pendingCount_ = -1;
    pending_.clear();
    x_ = x;
    y_ = y;
    chipCount_ = count;
    // Nothing is alive before a group sets chips up.
    for (int i = 0; i < chipCount_; ++i) chips_[i].deactivate();
    alive_ = 0;
    if (angle == 0) {
        // kNoRotation lies outside the −1..1 range of sine and cosine, so it cannot be mistaken
        // for a real angle.
        sin_ = cos_ = kNoRotation;
    } else {
        const double turn = angle * kPi / 180.0;
        sin_ = static_cast<float>(std::sin(turn));
        cos_ = static_cast<float>(std::cos(turn));
    }
    groups_.clear();
}

void FCEFFireworks::setPalette(FCVSurface* surface) {
    if (surface != nullptr) surface->setPalette(kFireworksPalette.data(), 0, 256);
}

void FCEFFireworks::preparePalette(UxLayerSurface* surface) {
    if (surface != nullptr && surface->getKind() == UxLayerSurface::k8Bit && surface->surface8() != nullptr) {
        setPalette(surface->surface8());
    }
}

// Sets chips up without touching alive_, so callers must run countAlive afterwards. The range has
// to fit whole: in a burst of 100 chips, first 90 with count 20 is refused, since 20 > 100 − 90.
void FCEFFireworks::setupGroup(const FIREWORKS_DATA& group) {
    // Checked without overflow: a script's negative or huge fields set up
    // nothing.
    if (group.first < 0 || group.count < 0 || group.count > chipCount_ - group.first) return;
    FCRandom& source = random();
    for (int i = group.first; i < group.first + group.count; ++i) {
        const int extraLife = group.lifeRandom > 0 ? static_cast<int>(source.getRandom(group.lifeRandom)) : 0;
        const double r = source.getRandom(kSpreadSteps);
        const double speed = group.speed + static_cast<double>(source.getRandom(speedRange(group.speedRandom)));
        // Angle and spread are in half turns, and the spread only adds to the angle. Angle 0.5,
        // spread 0.25 and r = 2048 give 0.5π + 0.25π × 2048 / 4096 = 0.625π.
        const double direction = group.angle * kPi + group.spread * r * kPi / kSpreadSteps;
        FCEFFireChip& chip = chips_[i];
        chip.create(group.points, group.x0, group.y0, speed, direction, group.flags);
        chip.setColour(group.colour);
        chip.setLife(group.life + extraLife);
        // The unsigned comparison rejects negative numbers as well: −1 becomes a huge value and
        // the chip gets no pattern.
        if (static_cast<unsigned>(group.sequence) < static_cast<unsigned>(kSequenceCount)) {
            chip.setPattern(sequence_[group.sequence], sequenceLength_[group.sequence]);
        } else {
            chip.setPattern({}, 0);
        }
    }
}

void FCEFFireworks::countAlive() {
    alive_ = 0;
    for (int i = 0; i < chipCount_; ++i) alive_ += chips_[i].isActive() ? 1 : 0;
}

void FCEFFireworks::addGroup(const FIREWORKS_DATA& group, bool record) {
    setupGroup(group);
    countAlive();
    if (record) groups_.push_back(group);
}

int FCEFFireworks::state() const {
    if (alive_ <= 0) return kIdle;
    return remove_ ? kBurningLast : kBurning;
}

// Leaves the burning burst alone and replaces any earlier pending one. launchPending refuses to
// fire until endPreparing clears the flag set here.
void FCEFFireworks::setPending(int count, int x, int y, int angle, int sound) {
    preparing_ = true;
    pendingCount_ = count;
    pendingX_ = x;
    pendingY_ = y;
    pendingAngle_ = angle;
    pendingSound_ = sound;
    pending_.clear();
}

void FCEFFireworks::addPendingGroup(const FIREWORKS_DATA& group) { pending_.push_back(group); }

bool FCEFFireworks::launchPending() {
    if (preparing_ || pendingCount_ <= 0) return false;
    // Moved out first because create empties pending_. create also resets pendingCount_, which is
    // harmless as its arguments are passed by value. alive_ is not checked here, so the caller
    // decides when the current burst may be replaced.
    const std::vector<FIREWORKS_DATA> groups = std::move(pending_);
    create(pendingCount_, pendingX_, pendingY_, pendingAngle_);
    sound_ = pendingSound_;
    for (const FIREWORKS_DATA& group : groups) addGroup(group, true);
    pendingCount_ = -1;
    preparing_ = false;
    pending_.clear();
    return false;
}

void FCEFFireworks::releaseChips() {
    chips_.reset();
    chipCount_ = 0;
    alive_ = 0;
}

bool FCEFFireworks::repeat() {
    if (groups_.empty() || alive_ > 0) return false;
    if (remove_) {
        releaseChips();
        groups_.clear();
        return false;
    }
    // Calls setupGroup rather than addGroup, which could append to groups_ while this loop walks
    // it. The chips start anew, so the clock must return to 0 with them.
    for (const FIREWORKS_DATA& group : groups_) setupGroup(group);
    time_ = 0.0f;
    countAlive();
    return true;
}

// The new point is stored before repeat so that the burst fires from there, and is put back if
// repeat declines.
bool FCEFFireworks::repeatAt(int x, int y) {
    const int oldX = x_;
    const int oldY = y_;
    x_ = x;
    y_ = y;
    if (repeat()) return true;
    x_ = oldX;
    y_ = oldY;
    return false;
}

// All chips move to the current time before any is drawn, and the clock advances last, so a new
// burst's first step runs at time 0. With a null surface an empty one stands in, and the live
// chips are still stepped.
void FCEFFireworks::step(UxLayerSurface* surface) {
    for (int i = 0; i < chipCount_; ++i) chips_[i].move(time_, sin_, cos_);
    dirty_ = FCRect();
    UxLayerSurface none;
    UxLayerSurface& target = surface != nullptr ? *surface : none;
    for (int i = 0; i < chipCount_; ++i) {
        FCEFFireChip& chip = chips_[i];
        if (!chip.isActive()) continue;
        // A result of 0 means the chip has just gone dark. Dark chips are skipped above, so none
        // is counted off twice.
        if (chip.step(target, dirty_, x_, y_) == 0) --alive_;
    }
    time_ += kTimeStep;
}

void FCEFFireworks::setSequence(int index, const char* text, const char* separator) {
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(kSequenceCount)) return;
    int length = 0;
    if (text != nullptr) {
        FCString rest(text);
        FCString piece;
        // The length is tested before a token is taken, so reading stops at 32 entries. The cast
        // keeps the low 16 bits: 65537 is stored as 1, while 0x8001 keeps its bit 15.
        while (length < kSequenceLength && rest.token(piece, separator) != FCString::kNoToken) {
            sequence_[index][length++] = static_cast<std::uint16_t>(piece.toInt());
        }
    }
    // Entries past the new length keep their old values; only this length says how many are valid.
    sequenceLength_[index] = length;
}

void FCEFFireworks::copySequences(const FCEFFireworks& from) {
    for (int s = 0; s < kSequenceCount; ++s) {
        sequenceLength_[s] = from.sequenceLength_[s];
        for (int i = 0; i < kSequenceLength; ++i) sequence_[s][i] = from.sequence_[s][i];
    }
}
