// The print manager's link blocks: the regions of the links of the message
// being shown, the link under a point, and the auto-link table that turns
// ruby pieces into links.
#include "message/PrintLinkBlocks.h"

#include <memory>
#include <string>

#include "host/scobjLayerViewport.h"
#include "message/PelorinPrintManager.h"
#include "message/PrintBlock.h"
#include "viewport/FCPrintArea.h"

namespace {

// The auto-link's region keeps this far off the area's right edge, and is
// at least this wide.
constexpr int kAutoLinkEdge = 2;

// A rectangle from (10, 40) to (310, 100) is written as "10,40,300x60 : ".
void appendRectInformation(FCString& out, const FCRect& rect) {
    out.appendLong(rect.getLeft());
    out.append(",");
    out.appendLong(rect.getTop());
    out.append(",");
    out.appendLong(rect.getWidth());
    out.append("x");
    out.appendLong(rect.getHeight());
    out.append(" : ");
}

}  // namespace

// The point is moved into the layer's coordinates first: with the layer at (100, 400), (250, 420)
// is tested as (150, 20). Where blocks overlap, the first in list order wins. The result is the
// list's own element, not a copy.
PrintLinkBlock* PrintLinkBlocks::getPlb(int x, int y) {
    if (blocks_.isEmpty()) return nullptr;
    const PelorinPrintManager& manager = context_.manager;
    FCRect layer;
    if (manager.view() != nullptr && manager.messageLayer() >= 0)
        manager.view()->getLayerRect(layer, manager.messageLayer());
    x -= layer.getLeft();
    y -= layer.getTop();
    FCXListIterator<PrintLinkBlock> it(&blocks_);
    for (PrintLinkBlock* block = it.next(); block != nullptr; block = it.next()) {
        if (block->contains(x, y)) return block;
    }
    return nullptr;
}

// The rectangles are adjusted in place; without a print area they stay as they came.
void PrintLinkBlocks::correctLinkArea(FCRect& r1, FCRect& r2, FCRect& r3) {
    const PelorinPrintManager& manager = context_.manager;
    FCPrintArea* area = manager.getPrintAreaPtr();
    if (area != nullptr) area->adjustLinkRects(r1, r2, r3, manager.isNewPrinting());
}

// emplace keeps an existing entry, so the first value given for a word wins over later duplicates.
void PrintLinkBlocks::appendAutoLinkDB(const FCString& word, const FCString& value) {
    autoLinks_.emplace(std::string(word.getText()), value);
}

// With add, the entries already in the table also win over the same words in text.
void PrintLinkBlocks::createAutoLinkDB(FCString& text, bool add) {
    if (!add) initAutoLinkDB();
    const std::string all(text.getText(), static_cast<std::size_t>(text.getLength()));
    std::size_t start = 0;
    while (start < all.size()) {
        // Either character ends a line, so "\r\n" yields an extra empty line, which is skipped
        // below.
        std::size_t end = all.find_first_of("\r\n", start);
        if (end == std::string::npos) end = all.size();
        const std::string line = all.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == ';') continue;
        // Only the first tab splits; the value may hold more of them.
        const std::size_t tab = line.find('\t');
        // A line without a tab names no value and makes no entry.
        if (tab == std::string::npos) continue;
        const std::string word = PrintBlock::trimBlanks(line.substr(0, tab));
        const std::string value = PrintBlock::trimBlanks(line.substr(tab + 1));
        if (!word.empty()) appendAutoLinkDB(FCString(word.c_str()), FCString(value.c_str()));
    }
}

// A slot outside -1 to 7 is ignored and the previous one stays.
void PrintLinkBlocks::setColorSectionForAutoLink(int slot) {
    if (slot >= -1 && slot <= 7) colorSection_ = slot;
}

// The value reads as type;id:target, so "2;15:a:b" gives type 2, id 15 and target "a:b". Without a
// colon the target is empty. The outputs are left untouched when the word isn't found.
bool PrintLinkBlocks::findAutoLink(const char* word, int& type, int& id, FCString& target) const {
    if (word == nullptr) return false;
    const auto found = autoLinks_.find(word);
    if (found == autoLinks_.end()) return false;
    const std::string value = found->second.getText();
    const std::size_t colon = value.find(':');
    const std::string typeAndId = value.substr(0, colon);
    target = colon == std::string::npos ? "" : value.substr(colon + 1).c_str();
    // Searched only before the colon, so a semicolon in the target is never taken for the id's.
    const std::size_t semicolon = typeAndId.find(';');
    type = FCString(typeAndId.substr(0, semicolon).c_str()).toInt();
    id = semicolon == std::string::npos ? 0 : FCString(typeAndId.substr(semicolon + 1).c_str()).toInt();
    return true;
}

void PrintLinkBlocks::makeLinkBlock(int type, int id, const char* target, int xs, int ys, int xe, int ye,
                                    bool autoLink) {
    FCPrintArea* area = context_.manager.getPrintAreaPtr();
    if (area == nullptr) return;
    const int p = area->getLinePitch();
    // A line pitch below 1 gives no line count to divide by: no region.
    if (p < 1) return;
    const FCRect& rect = area->getArea();
    const int left = rect.getLeft();
    const int width = rect.getWidth();
    const int height = rect.getHeight();
    auto block = std::make_unique<PrintLinkBlock>();
    switch (area->direction()) {
    case FCPrintArea::kRightDown:
        // One line needs no cut-outs, so rect2 and rect3 keep their defaults.
        if (ys == ye && xs < xe) {
            block->rect1 = PrintLinkBlock::rectOf(xs, ys, xe - xs, p);
        } else if (ye >= ys) {
            // ye is the top of the last line, hence the added p: ys 40, ye 80 and p 20 give 3
            // lines. An empty link (xs == xe on one line) also comes here, and its two cut-outs
            // cover the whole box.
            const int lines = (p + ye - ys) / p;
            // An auto-link in a width of 300 gets 298; in a width of 3 it gets 2.
            const int lineWidth = !autoLink ? width : (width - kAutoLinkEdge > kAutoLinkEdge ? width - kAutoLinkEdge : kAutoLinkEdge);
            block->rect1 = PrintLinkBlock::rectOf(left, ys, lineWidth, p * lines);
            block->rect2 = PrintLinkBlock::rectOf(left, ys, xs - left, p);
            block->rect3 = PrintLinkBlock::rectOf(xe, ye, left + lineWidth - xe, p);
        } else {
            return;
        }
        break;
    case FCPrintArea::kDownLeft:
        if (xs == xe && ys < ye) {
            block->rect1 = PrintLinkBlock::rectOf(xs - p, ys, p, ye - ys);
        } else if (xs >= xe) {
            // Here x is a column's right edge and columns run leftwards: xs 200, xe 160 and p 20
            // give 140 to 200, three columns. autoLink changes nothing in this direction.
            block->rect1 = PrintLinkBlock::rectOf(xe - p, 0, xs + p - xe, height);
            block->rect2 = PrintLinkBlock::rectOf(xs - p, 0, p, ys);
            block->rect3 = PrintLinkBlock::rectOf(xe - p, ye, p, height - ye);
        } else {
            return;
        }
        break;
    default:
        return;
    }
    block->type = type;
    block->id = id;
    block->target = target;
    // Released only here, so that the early returns above still free the block.
    appendPlbList(block.release());
}

// Adds one line per block to what out already holds; the id is not written.
void PrintLinkBlocks::plbInformation(FCString& out) {
    FCXListIterator<PrintLinkBlock> it(&blocks_);
    for (PrintLinkBlock* block = it.next(); block != nullptr; block = it.next()) {
        appendRectInformation(out, block->rect1);
        appendRectInformation(out, block->rect2);
        appendRectInformation(out, block->rect3);
        out.appendLong(block->type);
        out.append(" : ");
        out.append(block->target.getText());
        out.append("\n");
    }
}
