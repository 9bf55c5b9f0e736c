// The CG gallery's definition: the CG lists (what can be shown), the
// entries (a thumbnail that opens one or more lists, with the CG numbers
// whose seen counts open it) and the pages (which entries each page
// places). CgModeManagerBase holds the three tables and reads each from
// its definition text; CgModeManager adds the gallery's look and runs.
#pragma once

#include <vector>

#include "foundation/FCString.h"

// One showable thing of a CG list: its kind (0 character scene, 1 CG, 2
// animation, 3 movie, 4 video, 5 billboard scene, 6 movie with shifter),
// the number the kind addresses, two values of the kind, the leading
// integer of the parameter text and that text (pieces separated by ";").
class CgModeItem {
public:
    static constexpr int kCharacterScene = 0;
    static constexpr int kCg = 1;
    static constexpr int kLastKind = 6;

    // The six values; the parameter text only when one is given.
    void set(int newKind, int newId, int newValue1, int newValue2, int newValue3, const char* newParams);
    // Kind, id, the two values and the parameter text equal (value3 is not
    // compared).
    bool operator==(const CgModeItem& other) const;
    // The parameter text split at ";" into at most maximum pieces, blanks
    // and tabs trimmed; the number of pieces.
    int split(FCString* pieces, int maximum) const;
    // With use and more than three pieces, the id plus the fourth piece's
    // number (a variant of the CG); otherwise the id.
    int variantId(bool use) const;

    int kind = -1;
    int id = 0;
    int value1 = 0;
    int value2 = 0;
    int value3 = 0;
    FCString params;
};

// One gallery entry: its number once the entries text defines it (-1
// before), the CG lists it opens, its thumbnail's place (script layer id,
// select id, x, y, the page and the reserved field of its placement) and
// the CG numbers that open it.
struct CgModeEntry {
    int index = -1;
    std::vector<int> lists;
    int layer = 0;
    int itemId = 0;
    int x = 0;
    int y = 0;
    int page = 0;
    int reserved = 0;
    std::vector<int> unlock;
};

class CgModeManagerBase {
public:
    // The definition parts.
    static constexpr int kPartLists = 0;
    static constexpr int kPartEntries = 1;
    static constexpr int kPartPages = 2;

    // All three tables empty.
    CgModeManagerBase() = default;
    // The pages, the entries, then the lists with their items.
    virtual ~CgModeManagerBase();
    CgModeManagerBase(const CgModeManagerBase&) = delete;
    CgModeManagerBase& operator=(const CgModeManagerBase&) = delete;

    // One part read from the text, line by line: ";" starts a comment, "N"
    // or "n" a count line ("N.120": the part's table made anew with 120
    // empty elements; 0, less, above 65536 or no full stop: empty), a
    // digit a record of tab-separated decimal fields; other lines are
    // ignored, and so is a record whose number lies outside its table.
    // Part 2 places entries of part 1, so part 1 comes first; an entry
    // placed again moves to its last page. Any other part does nothing.
    void parseDefinition(int part, const FCString& text);
    // Every table holds elements.
    bool isComplete() const { return !lists_.empty() && !entries_.empty() && !pages_.empty(); }

    int listCount() const { return static_cast<int>(lists_.size()); }
    int entryCount() const { return static_cast<int>(entries_.size()); }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // Null outside the table.
    const std::vector<CgModeItem>* getList(int number) const;
    const CgModeEntry* getEntry(int number) const;
    // The entry numbers the page places, in definition order.
    const std::vector<int>* getPage(int number) const;

    // The text split at ";" into at most count pieces, the characters of
    // skip stepped over before each and blanks and tabs cut off its end;
    // the number of pieces.
    static int splitPieces(const FCString& text, FCString* pieces, int count, const char* skip);

private:
    // A record of each part: its fields, read as decimal numbers where a
    // number is meant.
    void parseList(const std::vector<FCString>& fields);
    void parseEntry(const std::vector<FCString>& fields);
    void parsePlacement(const std::vector<FCString>& fields);

    std::vector<std::vector<CgModeItem>> lists_;
    std::vector<CgModeEntry> entries_;
    std::vector<std::vector<int>> pages_;
};
