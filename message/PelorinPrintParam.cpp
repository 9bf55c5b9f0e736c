/*
 * Fills a message's placement values in one call, or restores the defaults when no placement is
 * asked for.
 */
#include "message/PelorinPrintParam.h"

void PelorinPrintParam::set(int newWord, int newLayerX, int newLayerY, int newOffsetX, int newOffsetY, int newCount) {
    // Stored first, so it survives the early return below.
    count = newCount;
    if (newWord == kNoPlacementWord && newCount <= 0) {
        word = kDefaultWord;
        layerX = -1;
        layerY = -1;
        offsetX = 0;
        offsetY = 0;
        return;
    }
    word = newWord;
    layerX = newLayerX;
    layerY = newLayerY;
    offsetX = newOffsetX;
    offsetY = newOffsetY;
}
