// The filter and handycam commands: the blurred screen (a kernel of 5 x 5
// weights, or a kernel size by kind), filters on layers applied at once or
// through the timed effect, and the handycam that pans and sways over the
// work picture.
#include <memory>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "adv/stage/UxFilterParams.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCLock.h"
#include "foundation/FCXList.h"
#include "host/scobjLayerViewport.h"
#include "system/CMD_DATA.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"

namespace {

// Runs the script commands for the blurred screen, the layer filters and the handycam by splitting
// the record's text or numbers into values and passing them to the system's effect methods. The
// high bits of the record's code select a variant, which decides how the fields of the blur and
// handycam control commands are laid out. Layer numbers from the script go through cmdLid2lid
// first, and blur times through effectTime. Layer filters are collected before any is applied,
// because one visible target sends the whole set through the scheduler.
constexpr int kFilterKernelWeights = PelorinSystem::kBlurKernelWeights;
// ENTERBLUR's kernel choices: the 3 x 3 box, the 5 x 5 box, the script's own.
constexpr int kFilterKernel3 = 1;
constexpr int kFilterKernel5 = 2;
constexpr int kFilterKernelGiven = -1;
// A layer filter entry: layer, kind and four values.
constexpr int kFilterEntryNumbers = 6;
// The layer values of an entry that name no slot: the background picture
// and the work picture.
constexpr int kFilterBackground = -1;
constexpr int kFilterWork = -2;
// CTRLHANDYCAM's sub-command that draws a picture, and the time it takes.
constexpr int kHandycamDraw = 1;
constexpr pf::ULONG kHandycamDrawTime = 300;

int filterVariant(const CMD_DATA& record) { return static_cast<int>(record.code >> CMD_DATA::kVariantShift); }

}  // namespace

// Fills all kFilterKernelWeights weights whatever the choice, so the caller may pass an
// uninitialised array, but it must be that long.
void PelorinSystem::blurKernel(int choice, const FCString& given, int* weights) {
    for (int k = 0; k < kFilterKernelWeights; ++k) weights[k] = 0;
    if (choice == kFilterKernel5) {
        for (int k = 0; k < kFilterKernelWeights; ++k) weights[k] = 1;
    } else if (choice == kFilterKernel3) {
        // The box sits in the middle of the 5 x 5 grid: rows and columns 1 to 3 give the indices 6
        // to 8, 11 to 13 and 16 to 18, and the outer ring stays 0.
        for (int row = 1; row <= 3; ++row)
            for (int column = 1; column <= 3; ++column) weights[row * 5 + column] = 1;
    } else if (choice == kFilterKernelGiven) {
        // Weights the text does not reach read 0.
        const CommandFields f(given, kFilterKernelWeights, ".");
        for (int k = 0; k < kFilterKernelWeights; ++k) weights[k] = f.toInt(k);
    } else {
        // An unknown choice leaves a single weight in the centre, index 12 of 25, so each pixel
        // counts only itself.
        weights[kFilterKernelWeights / 2] = 1;
    }
}

void PelorinSystem::cmdEnterBlur(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    if (filterVariant(record) == 0) {
        // The fifth field is looked at first because only the value -1 there brings a sixth field,
        // the text of the weights. The second split is then made with the right number of fields.
        const CommandFields probe(record.strings[0], 5);
        const bool given = probe.toInt(4) == kFilterKernelGiven;
        const CommandFields f(record.strings[0], given ? 6 : 5);
        int weights[kFilterKernelWeights];
        blurKernel(f.toInt(4), f.text(5), weights);
        enterBlur(f.toInt(0), cmdLid2lid(f.toInt(1)), static_cast<int>(effectTime(f.toULong(2))), f.toInt(3) != 0,
                  weights);
        return;
    }
    // In the other variants field 3 holds the blur flags and field 4 the blur's size, while
    // enterBlur takes the size first, hence the crossed order.
    const CommandFields f(record.strings[0], 5);
    enterBlur(f.toInt(0), cmdLid2lid(f.toInt(1)), static_cast<int>(effectTime(f.toULong(2))), f.toInt(4),
              f.toULong(3));
}

void PelorinSystem::cmdLeaveBlur(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    leaveBlur(record.ints[0], record.ints[1] != 0);
}

void PelorinSystem::cmdLayerFilter(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const int asked = record.strings[0].toInt();
    if (asked <= 0) return;
    const int most = asked < kLayerFilterLimit ? asked : kLayerFilterLimit;
    // Field 0 is the count itself, so the split needs one field more than there are entries. With
    // a count of 5 but only three entries in the text, four fields are filled and three entries
    // are read.
    const CommandFields f(record.strings[0], most + 1);
    // Counted entries beyond what the text holds are not read.
    const int entries = f.filled() - 1 < most ? f.filled() - 1 : most;
    FCLayerViewport* viewport = view() != nullptr ? view()->getViewport() : nullptr;
    std::vector<std::unique_ptr<UxFilterParams>> made;
    // Becomes true as soon as one accepted entry can be seen on the screen; it picks the path for
    // all of them at the end.
    bool visible = false;
    for (int e = 1; e <= entries; ++e) {
        const CommandFields n(f.text(e), kFilterEntryNumbers, ";");
        const int layer = cmdLid2lid(n.toInt(0));
        // The background and work pictures have no slot to ask, so they count as visible without a
        // check.
        if (layer == kFilterBackground || layer == kFilterWork) {
            visible = true;
        } else {
            // A bad layer or an empty slot drops only its own entry; the loop goes on with the
            // rest.
            if (viewport == nullptr || layer < 0 || layer >= FCLayerViewport::kLayerCount) continue;
            // The lock covers the in-use test and the reads of the surface together, so the slot
            // is not judged in one state and read in another. It is released before the entry is
            // made.
            FCLock hold(viewport->getViewportLock());
            if (!viewport->isLayerInUse(layer)) continue;
            const FCLayerSurface* surface = viewport->getLayer(layer);
            // A layer that is switched on but has level 0 shows nothing, so it does not call for
            // the scheduler.
            if (surface->isVisible() && surface->getLevel() > 0) visible = true;
        }
        made.push_back(
            std::make_unique<UxFilterParams>(layer, n.toInt(1), n.toInt(2), n.toInt(3), n.toInt(4), n.toInt(5)));
    }
    if (made.empty()) return;
    if (visible) {
        // The list is filled with bare pointers, while the vector keeps ownership until the method
        // returns. Hidden layers in the same command travel with the visible ones, so the set
        // stays in one request.
        FCXList<UxFilterParams> filters;
        for (const auto& entry : made) filters.append(entry.get(), 0);
        asyncSubsystem().layerFilter(this, &filters);
        return;
    }
    // Nothing on the screen would change, so the filters are applied directly, one after the other
    // in the order of the text.
    for (const auto& entry : made) layerFilter(entry.get(), nullptr);
}

void PelorinSystem::cmdEnterHandycam(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 17);
    enterHandycam(f.toInt(0), f.toInt(1), f.toInt(2), f.toInt(3), f.toInt(4), f.toInt(5), f.toInt(6), f.toInt(7),
                  f.toInt(8), f.toInt(9), f.toInt(10), f.toInt(11), f.toULong(12), f.toULong(13), f.toInt(14),
                  f.toInt(15), f.toULong(16));
}

void PelorinSystem::cmdCtrlHandycam(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const bool sub = filterVariant(record) >= 1;
    // Only the variants from 1 up carry a sub-command in field 0; in variant 0 the same field is
    // already the first handycam value.
    if (sub && record.strings[0].toInt() == kHandycamDraw) {
        const CommandFields f(record.strings[0], 6);
        drawHandycam(f.toInt(1), f.toInt(2), f.toInt(3), f.toInt(4), f.toInt(5), kHandycamDrawTime);
        return;
    }
    const CommandFields f(record.strings[0], sub ? 20 : 19);
    // Shifts every index past the sub-command. Without one the nineteen values are fields 0 to 18,
    // with one they are fields 1 to 19, and both go to ctrlHandycam in the same order.
    const int o = sub ? 1 : 0;
    ctrlHandycam(f.toInt(o), f.toInt(o + 1), f.toInt(o + 2), f.toInt(o + 3), f.toInt(o + 4), f.toInt(o + 5),
                 f.toInt(o + 6), f.toInt(o + 7), f.toInt(o + 8), f.toInt(o + 9), f.toInt(o + 10), f.toInt(o + 11),
                 f.toULong(o + 12), f.toULong(o + 13), f.toInt(o + 14), f.toInt(o + 15), f.toULong(o + 16),
                 f.toULong(o + 17), f.toInt(o + 18));
}

void PelorinSystem::cmdLeaveHandycam(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 3);
    leaveHandycam(f.toULong(0), f.toInt(1), f.toInt(2));
}
