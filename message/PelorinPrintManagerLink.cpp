// The print manager's link blocks and auto-link table, which its part
// PrintLinkBlocks answers.
#include "message/PelorinPrintManager.h"

// Passes link lookups and additions unchanged to links_, which answers for both the blocks and the
// word table. While printing, printRubiBlock asks findAutoLink about its base text, and
// makeLinkBlock then receives the start and end positions of the text just printed. Its last
// argument is true for such automatic links and false for links written in markup.
PrintLinkBlock* PelorinPrintManager::getPlb(int x, int y) { return links_.getPlb(x, y); }
void PelorinPrintManager::correctLinkArea(FCRect& r1, FCRect& r2, FCRect& r3) { links_.correctLinkArea(r1, r2, r3); }
void PelorinPrintManager::appendAutoLinkDB(const FCString& word, const FCString& value) {
    links_.appendAutoLinkDB(word, value);
}
void PelorinPrintManager::createAutoLinkDB(FCString& text, bool add) { links_.createAutoLinkDB(text, add); }
void PelorinPrintManager::setColorSectionForAutoLink(int slot) { links_.setColorSectionForAutoLink(slot); }
bool PelorinPrintManager::findAutoLink(const char* word, int& type, int& id, FCString& target) const {
    return links_.findAutoLink(word, type, id, target);
}
void PelorinPrintManager::makeLinkBlock(int type, int id, const char* target, int xs, int ys, int xe, int ye,
                                        bool autoLink) {
    links_.makeLinkBlock(type, id, target, xs, ys, xe, ye, autoLink);
}
void PelorinPrintManager::plbInformation(FCString& out) { links_.plbInformation(out); }
