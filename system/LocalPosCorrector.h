// LocalPosCorrector: the system object's per-character position
// corrections. An entry belongs to a (character, body) pair, a body of
// -12345 standing for any body, and may carry a position and an attention
// point; a global offset is added to every corrected position. The system
// keeps its corrector as text in a text register at every block entry and
// rebuilds it from there after a load.
//
// Text form: "count,0,globalX,globalY", then ";" and the seven fields of
// each entry in list order, all signed decimal.
//
// Only the scenario thread uses a corrector; it has no lock.
#pragma once

#include "foundation/FCXList.h"

class FCString;

class LocalPosCorrector {
public:
    // An unset coordinate or id; as a body, any body; as a character of
    // setPos, the global offset.
    static constexpr int kNoValue = -12345;
    // Bits of DATA_::flags.
    static constexpr int kHasPos = 0x1;
    static constexpr int kHasAttention = 0x2;
    // The most entries a text may announce. The text register can hold any
    // text, and a corrector never needs more than a few entries for each
    // character; a larger (or a negative) count leaves the corrector empty.
    static constexpr int kMaxEntries = 4096;

    // One correction entry: its seven fields in text order.
    struct DATA_ {
        static constexpr int kFields = 7;

        int flags = 0;
        int cid = 0;
        int bid = 0;
        int x = 0;
        int y = 0;
        int ax = 0;
        int ay = 0;

        bool operator==(const DATA_&) const = default;
        // The seven fields appended, joined by ",".
        void toString(FCString& out) const;
        // The seven fields read from a text joined by ","; an empty or
        // missing field reads 0, fields past the seventh are ignored.
        void fromString(const FCString& text);
    };

    LocalPosCorrector() = default;
    virtual ~LocalPosCorrector();
    LocalPosCorrector(const LocalPosCorrector&) = delete;
    LocalPosCorrector& operator=(const LocalPosCorrector&) = delete;

    // No entry left, the global offset (0, 0).
    void clear();
    // Character kNoValue sets the global offset; any other character sets
    // the position of the pair's entry (made when missing).
    void setPos(int cid, int bid, int x, int y);
    // The attention point of the pair's entry (made when missing).
    void setAttention(int cid, int bid, int ax, int ay);
    // The entry of exactly this pair removed, when there is one.
    void remove(int cid, int bid);
    // The first entry of the character whose body is bid or any body
    // replaces x, y by its position and ax, ay by its attention point (each
    // only when it carries one); then the global offset is added to x and
    // y, also when no entry matched. True when an entry matched.
    bool correct(int cid, int bid, int& x, int& y, int& ax, int& ay) const;

    bool isEmpty() const { return entries_.isEmpty(); }
    int getCount() const { return entries_.getCount(); }

    // The text form into out (replacing it).
    void toString(FCString& out) const;
    // Cleared, then rebuilt from a text of toString's form. Count pieces
    // the text lacks give all-zero entries, pieces beyond the count are
    // ignored.
    void fromString(const FCString& text);

private:
    using Node = FCXListNode<DATA_>;

    // The entry of exactly this pair; null when there is none.
    DATA_* findExact(int cid, int bid) const;
    // A new entry for the pair, appended.
    DATA_& appendEntry(int cid, int bid);
    // The next node in list order; null past the last.
    Node* nextNode(const Node* node) const { return node == entries_.getLastNode() ? nullptr : node->getNext(); }

    FCXList<DATA_> entries_;
    int globalX_ = 0;
    int globalY_ = 0;
};
