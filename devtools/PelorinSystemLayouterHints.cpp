// The layouter's hint texts, printed into a rectangle of a print area.
#include <iterator>

#include "foundation/FCRect.h"
#include "system/PelorinSystem.h"
#include "viewport/FCLayerSurface.h"
#include "viewport/FCLayerViewport.h"
#include "viewport/FCPrintArea.h"

namespace {

// The hints by number from 1: a layer dropped in, no room between two
// layers, and three empty ones.
constexpr const char* kLayouterHints[] = {
    // "↑新規にドロップされたレイヤー\nクリックして希望の場所に動かして下さい\nサムネールの中に移動した場合\n
    // そのレイヤーを置き換えます。\n二つのサムネールの間に移動した場合\nその位置に挿入します。"
    "\x81\xAA\x90V\x8BK\x82\xC9\x83h\x83\x8D\x83" "b\x83v\x82\xB3\x82\xEA\x82\xBD\x83\x8C\x83" "C\x83\x84\x81[\n"
    "\x83N\x83\x8A\x83" "b\x83N\x82\xB5\x82\xC4\x8A\xF3\x96]\x82\xCC\x8F\xEA\x8F\x8A\x82\xC9\x93\xAE\x82\xA9\x82\xB5"
    "\x82\xC4\x89\xBA\x82\xB3\x82\xA2\n"
    "\x83T\x83\x80\x83l\x81[\x83\x8B\x82\xCC\x92\x86\x82\xC9\x88\xDA\x93\xAE\x82\xB5\x82\xBD\x8F\xEA\x8D\x87\n"
    "\x82\xBB\x82\xCC\x83\x8C\x83" "C\x83\x84\x81[\x82\xF0\x92u\x82\xAB\x8A\xB7\x82\xA6\x82\xDC\x82\xB7\x81" "B\n"
    "\x93\xF1\x82\xC2\x82\xCC\x83T\x83\x80\x83l\x81[\x83\x8B\x82\xCC\x8A\xD4\x82\xC9\x88\xDA\x93\xAE\x82\xB5\x82\xBD"
    "\x8F\xEA\x8D\x87\n"
    "\x82\xBB\x82\xCC\x88\xCA\x92u\x82\xC9\x91}\x93\xFC\x82\xB5\x82\xDC\x82\xB7\x81" "B",
    // "\n指定されたレイヤーとレイヤーの間には\n新規のレイヤーを作成するスペースがありません。"
    "\n\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\x83\x8C\x83" "C\x83\x84\x81[\x82\xC6\x83\x8C\x83" "C\x83\x84\x81["
    "\x82\xCC\x8A\xD4\x82\xC9\x82\xCD\n"
    "\x90V\x8BK\x82\xCC\x83\x8C\x83" "C\x83\x84\x81[\x82\xF0\x8D\xEC\x90\xAC\x82\xB7\x82\xE9\x83X\x83y\x81[\x83X\x82\xAA"
    "\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B",
    "",
    "",
    "",
};
constexpr int kLayouterHintCount = static_cast<int>(std::size(kLayouterHints));
// The insertion screen's text layer, which a rectangle is cut to.
constexpr int kLayouterTextLayer = 219;

}  // namespace

int PelorinSystem::ldfPrint(FCPrintArea* area, int index, int x, int y, int width, int height) {
    if (index < 1 || index > kLayouterHintCount) return 0;
    ldfPrint(area, kLayouterHints[index - 1], x, y, width, height);
    return index;
}

void PelorinSystem::ldfPrint(FCPrintArea* area, const char* text, int x, int y, int width, int height) {
    const FCRect rect(x, y, x + width, y + height);
    ldfPrint(area, text, &rect);
}

void PelorinSystem::ldfPrint(FCPrintArea* area, const char* text, const FCRect* rect) {
    if (area == nullptr) return;
    FCLayerViewport* viewport = debugViewport();
    if (rect != nullptr && viewport != nullptr) {
        // Cut to the insertion screen's text layer while it stands, else to
        // the view.
        FCRect bounds(0, 0, viewport->getClientWidth(), viewport->getClientHeight());
        if (viewport->isLayerInUse(kLayouterTextLayer)) viewport->getLayer(kLayouterTextLayer)->getRects(nullptr, &bounds);
        FCRect inside(*rect);
        static_cast<void>(inside.intersect(bounds));
        area->setArea(inside);
        area->home();
    }
    if (text != nullptr && text[0] != '\0') area->print(text, nullptr, nullptr, nullptr, 0);
}
