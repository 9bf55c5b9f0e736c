// PrintLinkBlocks: the print manager's link blocks and auto-link table. The
// blocks are the regions of the links of the message being shown, in the
// message layer's coordinates; the table turns ruby pieces whose base is
// one of its words into links, in a colour slot of their own. Scenario
// thread.
#pragma once

#include <map>
#include <string>

#include "foundation/FCRect.h"
#include "foundation/FCString.h"
#include "foundation/FCXList.h"
#include "message/PrintLinkBlock.h"
#include "message/PrintManagerContext.h"

class PrintLinkBlocks {
public:
    explicit PrintLinkBlocks(const PrintManagerContext& context) : context_(context) {}

    PrintLinkBlocks(const PrintLinkBlocks&) = delete;
    PrintLinkBlocks& operator=(const PrintLinkBlocks&) = delete;

    // The manager's link members answer from here (see PelorinPrintManager.h
    // for what each does).
    void appendPlbList(PrintLinkBlock* block) { blocks_.append(block, 1); }
    void clearPlbList() { blocks_.removeAll(); }
    bool isValidPlb() const { return !blocks_.isEmpty(); }
    PrintLinkBlock* getPlb(int x, int y);
    void correctLinkArea(FCRect& r1, FCRect& r2, FCRect& r3);
    void initAutoLinkDB() { autoLinks_.clear(); }
    void appendAutoLinkDB(const FCString& word, const FCString& value);
    bool isAutoLinkDB() const { return !autoLinks_.empty(); }
    void createAutoLinkDB(FCString& text, bool add);
    void setColorSectionForAutoLink(int slot);
    int colorSectionForAutoLink() const { return colorSection_; }
    void plbInformation(FCString& out);
    void makeLinkBlock(int type, int id, const char* target, int xs, int ys, int xe, int ye, bool autoLink);
    bool findAutoLink(const char* word, int& type, int& id, FCString& target) const;

private:
    PrintManagerContext context_;
    FCXList<PrintLinkBlock> blocks_;
    int colorSection_ = -1;
    // Keys in byte order.
    std::map<std::string, FCString> autoLinks_;
};
