// The parallax commands: a frame animation in a scheduler slot whose
// frames are cut from the screen's picture or a picture file along a path
// of rectangles. Each cut rectangle is recorded by set and frame, so that
// a series prepared again over the same rectangles cuts only the changed
// frames.
#include <cctype>
#include <cstdint>
#include <memory>
#include <vector>

#include "commands/CommandBounds.h"
#include "effects/TmAsyncAnimation.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCRect.h"
#include "surface/FCVSurface24.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"

namespace {

// Source kinds of a frame source: the frame picture or file, and the same
// with its second switch.
constexpr unsigned kParaxSource = TmAsyncAnimation_PrepareParams::kAreaMode;
constexpr unsigned kParaxSourceSwitched =
    TmAsyncAnimation_PrepareParams::kAreaMode | TmAsyncAnimation_PrepareParams::kFullColour;
// A series: its modes, eight weights for at most eight middle frames, ten
// skip bits, the bit that cuts every frame again.
constexpr int kParaxSeries = -1;
constexpr int kParaxSeriesSkips = -2;
constexpr int kParaxWeights = 8;
constexpr int kParaxMaxFrames = kParaxWeights + 2;
constexpr std::uint32_t kParaxRecut = 0x40000000;
// The source field's value for the screen's picture.
constexpr int kParaxScreen = -1;

// A field that starts with a digit or "-" as a number; one that starts
// with a letter as its place in the alphabet from 0.
int paraxNumberOrLetter(const FCString& field) {
    const unsigned char first = static_cast<unsigned char>(field.getText()[0]);
    if (std::isalpha(first) != 0) return std::tolower(first) - 'a';
    return field.toInt();
}

// ((256 - w) × a + w × b) >> 8.
int paraxBlend(int a, int b, int w) {
    const std::int64_t value = (256 - static_cast<std::int64_t>(w)) * a + static_cast<std::int64_t>(w) * b;
    return static_cast<int>(value >> 8);
}

// The source picture, loaded on first use: the screen's picture or a
// picture file of the game.
class ParaxSource {
public:
    ParaxSource(PelorinSystem& system, const FCString& field) : system_(system), field_(field) {}
    FCVSurface24* get() {
        if (field_.toInt() == kParaxScreen && field_.getText()[0] == '-') return &system_.workSurface();
        if (!loaded_) {
            loaded_ = true;
            if (CommandBounds::isRelativeFile(field_.getText()))
                picture_ = std::make_unique<FCVSurface24>(field_.getText());
        }
        return picture_.get();
    }

private:
    PelorinSystem& system_;
    const FCString& field_;
    std::unique_ptr<FCVSurface24> picture_;
    bool loaded_ = false;
};

// One frame cut from the source into a picture of the frame size and
// handed to the animation slot.
void paraxPrepareFrame(PelorinSystem& system, int slot, int set, int frame, FCVSurface24& source, const FCRect& area,
                       int width, int height) {
    FCVSurface24 picture(width, height);
    source.resampleInto(picture, area);
    TmAsyncAnimation_PrepareParams params;
    params.slot = set;
    params.cells = frame;
    params.picture = &picture;
    params.flags = kParaxSource;
    system.asyncSubsystem().tmPrepareAnimation(slot, params);
}

FCRect paraxRect(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) {
    return FCRect(static_cast<pf::LONG>(x), static_cast<pf::LONG>(y), static_cast<pf::LONG>(x + w),
                  static_cast<pf::LONG>(y + h));
}

}  // namespace

void PelorinSystem::cmdInitParax2(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 13);
    const int slot = f.toInt(0);
    if (f.toInt(3) >= 0) asyncSubsystem().tmInitAnimation(slot, cmdLid2lid(f.toInt(2)), f.toInt(3));
    const bool fromFile = f.toInt(6) == 0;
    TmAsyncAnimation_PrepareParams params;
    params.slot = f.toInt(1);
    params.file = fromFile && CommandBounds::isRelativeFile(f.text(7).getText()) ? f.text(7).getText() : nullptr;
    params.cells = f.toInt(8);
    params.sequence = isNullName(f.text(10)) || f.text(10).getText()[0] == '\0' ? nullptr : f.text(10).getText();
    params.x = f.toInt(4);
    params.y = f.toInt(5);
    params.key = f.toInt(11);
    params.fixedCell = f.toInt(12);
    params.cellWidth = fromFile ? 0 : f.toInt(6);
    params.cellHeight = fromFile ? 0 : f.toInt(7);
    params.flags = f.toInt(9) != 0 ? kParaxSourceSwitched : kParaxSource;
    if (fromFile && params.file == nullptr) return;
    if (!fromFile && (!CommandBounds::isSide(params.cellWidth) || !CommandBounds::isSide(params.cellHeight))) return;
    asyncSubsystem().tmPrepareAnimation(slot, params);
    clearParax2Area();
}

void PelorinSystem::cmdPrepareParax2(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const int mode = CommandFields(record.strings[0], 4).toInt(3);
    if (mode >= 0) {
        const CommandFields f(record.strings[0], 11);
        const int width = f.toInt(9);
        const int height = f.toInt(10);
        if (!CommandBounds::isSide(width) || !CommandBounds::isSide(height)) return;
        ParaxSource source(*this, f.text(4));
        if (source.get() == nullptr) return;
        paraxPrepareFrame(*this, f.toInt(0), f.toInt(1), f.toInt(3), *source.get(),
                          paraxRect(f.toInt(5), f.toInt(6), f.toInt(7), f.toInt(8)), width, height);
        return;
    }
    if (mode != kParaxSeries && mode != kParaxSeriesSkips) return;
    const CommandFields f(record.strings[0], mode == kParaxSeries ? 25 : 26);
    const int slot = f.toInt(0);
    const int set = f.toInt(1);
    const int first = f.toInt(4);
    const int last = f.toInt(5);
    const int width = f.toInt(7);
    const int height = f.toInt(8);
    const std::uint32_t bits = mode == kParaxSeriesSkips ? f.toULong(25) : 0;
    // Beyond eight middle frames the weights and skip bits run out.
    const std::int64_t count = static_cast<std::int64_t>(last) - first + 1;
    if (count < 1 || count > kParaxMaxFrames) return;
    if (!CommandBounds::isSide(width) || !CommandBounds::isSide(height)) return;
    const int start[4] = {f.toInt(9), f.toInt(10), f.toInt(11), f.toInt(12)};
    const int end[4] = {f.toInt(13), f.toInt(14), f.toInt(15), f.toInt(16)};
    std::vector<FCRect> areas;
    areas.push_back(paraxRect(start[0], start[1], start[2], start[3]));
    for (int k = 0; k + 2 < count; ++k) {
        const int w = f.toInt(17 + k);
        areas.push_back(paraxRect(paraxBlend(start[0], end[0], w), paraxBlend(start[1], end[1], w),
                                  paraxBlend(start[2], end[2], w), paraxBlend(start[3], end[3], w)));
    }
    if (count >= 2) areas.push_back(paraxRect(end[0], end[1], end[2], end[3]));
    ParaxSource source(*this, f.text(6));
    for (int j = 0; j < static_cast<int>(areas.size()); ++j) {
        if ((bits & (1u << j)) != 0) continue;
        const int frame = first + j;
        if (checkParax2Area(set, frame, areas[j], (bits & kParaxRecut) != 0)) continue;
        FCVSurface24* picture = source.get();
        if (picture == nullptr) return;
        paraxPrepareFrame(*this, slot, set, frame, *picture, areas[j], width, height);
        setParax2Area(set, frame, areas[j]);
    }
}

void PelorinSystem::cmdExecParax2(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    asyncSubsystem().tmExecAnimation(record.ints[0], record.ints[1] != 0);
}

void PelorinSystem::cmdExitParax2(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    if (record.intCount() == 2)
        asyncSubsystem().tmExitAnimation(record.ints[0], record.ints[1] != 0);
    else
        asyncSubsystem().tmExitAnimation(record.ints[0], record.ints[2], record.ints[3], record.ints[1] != 0);
    clearParax2Area();
}

void PelorinSystem::cmdCtrlParax2(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 4, ",", true);
    const int slot = f.toInt(0);
    const int count = f.toInt(2);
    UxAsyncSubsystem& scheduler = asyncSubsystem();
    switch (f.toInt(1)) {
    case 0:
        scheduler.tmSetUnitTimeAnimation(slot, f.toInt(3));
        break;
    case 1: {
        if (count != 4 && count != 5) break;
        const CommandFields p(f.text(3), count, ",", true);
        const bool restore = p.toInt(1) != 0;
        TmAsyncAnimation_SeqParams params;
        params.slot = p.toInt(0);
        params.waitFrame = count == 4 ? -1 : paraxNumberOrLetter(p.text(3));
        params.sequence = restore ? nullptr : p.text(count - 1).getText();
        params.flags = (restore ? TmAsyncAnimation_SeqParams::kRestore : 0) |
                       (p.toInt(2) != 0 ? TmAsyncAnimation_SeqParams::kLoop : 0);
        scheduler.tmSetSeqAnimation(slot, params);
        break;
    }
    case 2:
        scheduler.tmPauseAnimation(slot, f.toInt(3));
        break;
    case 3:
        scheduler.tmRestartAnimation(slot, f.toInt(3));
        break;
    case 4:
        scheduler.tmShowAnimation(slot, f.toInt(3), false);
        break;
    case 5:
        scheduler.tmShowAnimation(slot, f.toInt(3), true);
        break;
    case 6: {
        // Only the first two pieces are read; the second keeps the rest.
        const CommandFields p(f.text(3), 2, ",", true);
        scheduler.tmWaitAnimation(slot, p.toInt(0), paraxNumberOrLetter(p.text(1)));
        break;
    }
    default:
        break;
    }
}
