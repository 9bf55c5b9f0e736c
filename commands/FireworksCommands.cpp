// The fireworks commands: a run of layers from the first one, the launch
// sequences and sounds, the firework entries with their palettes and
// chips, and the show's start and end.
#include <cstdlib>

#include "commands/CommandBounds.h"
#include "effects/TmAsyncFireworks.h"
#include "effects/UxAsyncSubsystem.h"
#include "foundation/FCFile.h"
#include "foundation/FCLock.h"
#include "foundation/FCRect.h"
#include "host/scobjLayerViewport.h"
#include "surface/UxLayerSurface.h"
#include "system/CommandFields.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerViewport.h"

namespace {

// The first sound channel of the fireworks, and their eight sounds,
// sequences and entries.
constexpr int kFireworksFirstChannel = 26;
constexpr int kFireworksSounds = 8;
constexpr int kFireworksSequences = 8;
constexpr int kFireworksEntries = 8;
// The pieces of an entry, its chips and a chip's values.
constexpr int kFireworksEntryPieces = 20;
constexpr int kFireworksFirstChip = 8;
constexpr int kFireworksChipValues = 14;
// A palette file: 256 triples of red, green and blue.
constexpr int kFireworksPaletteEntries = 256;
constexpr pf::DWORD kFireworksPaletteBytes = 768;
// The 8-bit picture's transparency bit; the level the layers show at.
constexpr pf::DWORD kFireworksSurfaceTransparent = 0x1;
constexpr int kFireworksLevel = 255;

// Reads the number at the start of the text; strtod gives 0 when there is none.
float fireworksFloat(const FCString& text) { return static_cast<float>(std::strtod(text.getText(), nullptr)); }


// A file of fewer than 768 bytes, or one that cannot be read, leaves the
// layer's palette as it was.
void loadFireworksPalette(PelorinSystem& system, const char* file, int layer) {
    // The path is checked before the file is opened, and without a view there is no layer to
    // receive the palette.
    if (!CommandBounds::isRelativeFile(file) || system.view() == nullptr) return;
    FCFile in;
    in.openRead(file, true);
    if (!in.isOpen() || in.getSize() < kFireworksPaletteBytes) return;
    pf::BYTE bytes[kFireworksPaletteBytes];
    // The size test does not promise a full read, so the count is checked too; otherwise part of
    // the table would come from uninitialised bytes.
    if (in.read(bytes, kFireworksPaletteBytes) != kFireworksPaletteBytes) return;
    pf::RGBQUAD palette[kFireworksPaletteEntries];
    // The triples are copied member by member because RGBQUAD keeps blue first. Entry 2 takes its
    // red, green and blue from bytes 6, 7 and 8.
    for (int i = 0; i < kFireworksPaletteEntries; ++i) {
        palette[i].rgbRed = bytes[i * 3];
        palette[i].rgbGreen = bytes[i * 3 + 1];
        palette[i].rgbBlue = bytes[i * 3 + 2];
        palette[i].rgbReserved = 0;
    }
    // Taken only once the table is complete, so the viewport is not held up by reading the file.
    // The layer may have no surface, in which case the table is dropped.
    FCLock hold(system.view()->getViewport()->getViewportLock());
    UxLayerSurface* surface = system.view()->getLayerSurface(layer);
    if (surface != nullptr) surface->setPalette(palette, 0, kFireworksPaletteEntries);
}


// The entry steps of both commands: the firework prepared at (x, y), the
// palette file into the run's layer of the entry, the chips.
void prepareFireworksEntry(PelorinSystem& system, int slot, int entry, const CommandFields& pieces, int x, int y,
                                          int firstLayer, int layers) {
    // Works on pieces the caller has split: 0 is the firework's number, 2 the palette file, 3, 6
    // and 7 go straight to the scheduler, and 8 to 19 are chips. Pieces 4 and 5 are not read here,
    // because each caller works out the position in its own way.
    UxAsyncSubsystem& scheduler = system.asyncSubsystem();
    const int number = pieces.toInt(0);
    scheduler.tmPrepareFireworks(slot, number, pieces.toInt(3), x, y, pieces.toInt(6), pieces.toInt(7));
    // The entry's place in the command, not the firework's number, picks the layer. With a run of
    // three layers from layer 10, entry 2 loads into layer 12, and a palette given for entry 3 is
    // ignored.
    if (pieces.toInt(2) != -1 && entry < layers) loadFireworksPalette(system, pieces.text(2).getText(), firstLayer + entry);
    for (int chip = kFireworksFirstChip; chip < kFireworksEntryPieces; ++chip) {
        // A chip that reads -1 is unused, but later chips are still looked at, so gaps are
        // allowed.
        if (pieces.toInt(chip) == -1) continue;
        // A chip is one piece of an entry, so its own values need a separator other than the
        // semicolon.
        const CommandFields v(pieces.text(chip), kFireworksChipValues, "#");
        // Values 10 and 11 are divided by 180 before they are passed on, so 90 in the script
        // arrives as 0.5.
        scheduler.tmPrepareFireworksChips(slot, number, v.toInt(0), v.toInt(1), v.toInt(2), v.toInt(3), v.toInt(4),
                                          v.toInt(5), v.toInt(6), v.toInt(7), fireworksFloat(v.text(8)),
                                          fireworksFloat(v.text(9)), fireworksFloat(v.text(10)) / 180.0f,
                                          fireworksFloat(v.text(11)) / 180.0f, v.toULong(12), v.toInt(13));
    }
}

}  // namespace

// Fields 0 to 12 give the slot, the run of layers, their place and size and the area of the show;
// field 13 holds the sequences, field 14 the sounds and fields 15 to 22 the entries. The layers
// are made first, then the slot is set up, and only then are sequences and entries added to it.
void PelorinSystem::cmdInitFireworks(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 23);
    const int slot = f.toInt(0);
    const int firstLayer = cmdLid2lid(f.toInt(1));
    int count = f.toInt(2);
    const int x = f.toInt(5);
    const int y = f.toInt(6);
    const int width = f.toInt(7);
    const int height = f.toInt(8);
    const int areaLeft = f.toInt(9);
    const int areaTop = f.toInt(10);
    const int areaWidth = f.toInt(11);
    const int areaHeight = f.toInt(12);
    // These tests come before anything is created, so a bad layer, count or size leaves both the
    // view and the slot untouched.
    if (!scobjLayerViewport::isLayerIndex(firstLayer) || count < 1 || view() == nullptr) return;
    if (!CommandBounds::isSide(width) || !CommandBounds::isSide(height)) return;
    // The run stops at the last slot of the view.
    if (count > FCLayerViewport::kLayerCount - firstLayer) count = FCLayerViewport::kLayerCount - firstLayer;
    for (int layer = firstLayer; layer < firstLayer + count; ++layer) {
        // A layer already in use joins the run as it is: its size, flags and visibility are not
        // changed.
        if (view()->getLayerSurface(layer) != nullptr) continue;
        view()->createLayer(layer, width, height, 0, 0, width, height, x, y, width, height, 0, 0, -2, f.toInt(4), -1,
                            0);
        {
            // The inner block ends the lock before the layer is redrawn and shown.
            FCLock hold(view()->getViewport()->getViewportLock());
            UxLayerSurface* surface = view()->getLayerSurface(layer);
            if (surface != nullptr && surface->surface8() != nullptr)
                surface->surface8()->setFlags(surface->surface8()->getFlags() | kFireworksSurfaceTransparent);
        }
        view()->getViewport()->redrawLayerArea(layer, true);
        view()->showLayer(layer, FCLayerViewport::kNoTransition, kFireworksLevel);
    }
    const CommandFields sounds(f.text(14), 1 + kFireworksSounds, ";");
    // The first value moves the sounds up from the base channel, so 3 gives channel 29. A negative
    // value counts as 0.
    const int channel = kFireworksFirstChannel + (sounds.toInt(0) < 0 ? 0 : sounds.toInt(0));
    FCString names[kFireworksSounds];
    for (int i = 0; i < kFireworksSounds; ++i)
        if (sounds.toInt(1 + i) >= 0) createSoundFilename(names[i], sounds.toInt(1 + i), ".wav");
    UxAsyncSubsystem& scheduler = asyncSubsystem();
    // The area is given in the same coordinates as the layers and is turned into an offset from
    // their corner: with layers at x 100, an area starting at 140 is passed as 40.
    scheduler.tmInitFireworks(slot, firstLayer, count, areaLeft - x, areaTop - y, areaWidth, areaHeight, channel,
                              count, names[0].getText(), names[1].getText(), names[2].getText(), names[3].getText(),
                              names[4].getText(), names[5].getText(), names[6].getText(), names[7].getText());
    const CommandFields sequences(f.text(13), kFireworksSequences, ";");
    bool anySequence = false;
    for (int i = 0; i < kFireworksSequences; ++i) {
        // A negative place is unused, yet the index still counts it, so the sequences after it
        // keep their numbers.
        if (sequences.toInt(i) < 0) continue;
        scheduler.tmPrepareFireworksSeq(slot, i, sequences.text(i).getText(), false);
        anySequence = true;
    }
    // Flushed once after all sequences have been handed over, and not at all when none was given.
    if (anySequence) scheduler.tmFlushFireworksSeq(slot);
    for (int k = 0; k < kFireworksEntries; ++k) {
        if (f.toInt(15 + k) == -1) continue;
        const CommandFields pieces(f.text(15 + k), kFireworksEntryPieces, ";");
        const int px = pieces.toInt(4);
        const int py = pieces.toInt(5);
        // Positions become relative to the layers' corner. With x 100 and an area from 140 that is
        // 200 wide, a given 300 becomes 200, while a position not given becomes random(0, 198)
        // plus 40. Each axis is decided separately, so one may be fixed and the other random.
        const int ex = px == kParamNotGiven ? random(0, areaWidth - 2) + areaLeft - x : px - x;
        const int ey = py == kParamNotGiven ? random(0, areaHeight - 2) + areaTop - y : py - y;
        prepareFireworksEntry(*this, slot, k, pieces, ex, ey, firstLayer, count);
    }
}

// Works through up to eight entries in order. The number at the start of each decides: -3 stops
// the show, -2 removes a firework, other negative numbers are skipped, and the rest prepare a
// firework in the running show.
void PelorinSystem::cmdCtrlFireworks(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const CommandFields f(record.strings[0], 1 + kFireworksEntries);
    const int slot = f.toInt(0);
    UxAsyncSubsystem& scheduler = asyncSubsystem();
    // The run the init command made.
    int firstLayer = scheduler.tmGetLidFireworks(slot);
    int layers = 0;
    // Without a show in the slot the layer count stays 0, and prepareFireworksEntry then loads no
    // palette.
    if (const TmAsyncFireworks* fireworks = scheduler.fireworksAt(slot)) fireworks->getLayerData(firstLayer, layers);
    for (int k = 0; k < kFireworksEntries; ++k) {
        const FCString& text = f.text(1 + k);
        const int number = text.toInt();
        // Ends the command at once: entries before this one have taken effect, those after it are
        // not read.
        if (number == -3) {
            scheduler.tmStopFireworks(slot);
            return;
        }
        if (number == -2) {
            // The entry has the form -2;number, where the second piece names the firework to
            // remove.
            const CommandFields pieces(text, 2, ";");
            scheduler.tmRemoveFireworks(slot, pieces.toInt(1));
            continue;
        }
        if (number < 0) continue;
        const CommandFields pieces(text, kFireworksEntryPieces, ";");
        int x = pieces.toInt(4);
        int y = pieces.toInt(5);
        // The area is asked for only when a coordinate is missing. Given coordinates are used
        // unchanged here, without the shift the init command applies.
        if (x == kParamNotGiven || y == kParamNotGiven) {
            FCRect area;
            const bool hasArea = scheduler.tmGetAreaFireworks(slot, area);
            // An area from 20 to 220 gives random(0, 198) plus 20. If the slot has no area, the
            // missing coordinate becomes 0.
            if (x == kParamNotGiven)
                x = hasArea ? random(0, area.getRight() - area.getLeft() - 2) + area.getLeft() : 0;
            if (y == kParamNotGiven)
                y = hasArea ? random(0, area.getBottom() - area.getTop() - 2) + area.getTop() : 0;
        }
        prepareFireworksEntry(*this, slot, k, pieces, x, y, firstLayer, layers);
        // Closes the chips of this firework, so it has to follow the call that adds them.
        scheduler.tmPrepareFireworksChipsEnd(slot, number);
    }
}

void PelorinSystem::cmdExecFireworks(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    // Only bit 0 of the second number is looked at; other bits have no effect.
    asyncSubsystem().tmExecFireworks(record.ints[0], (record.ints[1] & 0x1) != 0);
}

void PelorinSystem::cmdExitFireworks(CMD_DATA& record, LocalHolder&, LocalPosCorrector&, SelectItemManager* const) {
    const int flags = record.ints[1];
    // While the script is being skipped, bit 0 of the flags is passed on as off, whatever the
    // command says. The release bit is not affected by skipping.
    const bool skipping = isAllSkip() || isBlockSkip();
    const bool release = (flags & 0x2) != 0;
    asyncSubsystem().tmExitFireworks(record.ints[0], (flags & 0x1) != 0 && !skipping, release);
    // Released layers leave the picture, so the whole view is updated and not just the area of the
    // show.
    if (release) asyncSubsystem().update(0, 0, viewWidth(), viewHeight());
}
