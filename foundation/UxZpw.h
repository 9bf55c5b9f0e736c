// UxZpw: a table of text settings, key to value, read from and written to a
// ".zpw" file; it also reads ".configuration" files.
//
// The ".zpw" text is read line by line: CR and LF end lines, space, TAB and
// the full-width space are removed from the start of each line, and empty
// lines are skipped. A line whose first character is ";" is a comment. Any
// other line gives a key (up to the first "=", space or TAB, after any "=" at
// the start) and a value (after the "=", space and TAB characters that follow
// the key, up to the next TAB: a TAB starts a trailing comment). The first
// definition of a key wins.
//
// A block holds a value over several lines:
//   <-- = flags        flags bit 0: join the lines without line breaks;
//   key = first line   bit 1: cut every content line at its first TAB
//   more lines...
//   -->                exactly this, alone on its line, ends the block
// A text that ends inside a block drops it; a block whose key line is "-->"
// stores nothing.
//
// A file whose first line is "zpwtype=1,<key>" (the word in any case, "="
// right after it) has everything after that line scrambled with the key.
// "%<n>%" in a text parsed with macro definitions is replaced by macro n.
//
// Keys are ordered by byte value (lstrcmpA); every written file follows that
// order. A written file holds one "key=value" line per entry. A value that
// would not read back the same from such a line (one with a line break or a
// TAB, or one that begins with "=") is written as a block instead. Values
// that no line or block can hold exactly keep what the grammar allows: blanks
// at the start of a value or of one of its lines, empty lines inside it,
// inner lines that begin with ";" and what follows a TAB on the first of
// several lines are lost, a CR reads back as a line break, and an inner line
// that is "-->" gets a trailing space so that it cannot end its block.
//
// Every text is multibyte text in the code page global.
#pragma once

#include <map>

#include "foundation/FCIdString.h"
#include "foundation/FCString.h"
#include "foundation/FCXList.h"
#include "platform/kernel/Geometry.h"
#include "platform/kernel/Types.h"

class FCRect;
class UxListViewControl;
class UxPosString;

class UxZpw {
public:
    // Bit 0 of flags: the destructor saves the table to its file.
    static constexpr pf::DWORD kSaveFlag = 0x1;
    // Bit 1 of flags: a written file is one that only its owner may read.
    static constexpr pf::DWORD kOwnerOnlyFlag = 0x2;
    // Block flags.
    static constexpr pf::DWORD kBlockJoinLines = 0x1;
    static constexpr pf::DWORD kBlockCutAtTab = 0x2;
    // The index that stands for "no index".
    static constexpr int kNoIndex = -1;

    // Empty, save flag on.
    UxZpw();
    // Then load(path).
    explicit UxZpw(const char* path);
    // Then load(path, macros): such an object has no file name.
    UxZpw(const char* path, const FCString& macros);
    // With the save flag on and a file name, saves the table unless the file
    // already holds it (it was loaded from there or saved there and nothing
    // changed since). A save that fails here has shown its box and is given
    // up.
    virtual ~UxZpw();

    UxZpw(const UxZpw&) = delete;
    UxZpw& operator=(const UxZpw&) = delete;

    // --- Loading and parsing -------------------------------------------
    // Clears, remembers the full path as the file name (also for a missing
    // file), then parses the file, unscrambling it when its header says so.
    // False for a null path, a missing file or an empty one. The flags stay.
    bool load(const char* path);
    // Clears and parses the file with the macro definitions; the file name
    // stays empty. False for a null path or a missing file.
    bool load(const char* path, const FCString& macros);
    // With a key other than 0: the whole file is unscrambled with the key
    // and parsed as parse(text, false) does (the file is opened as FCFile
    // opens files: a missing one shows the file box). Key 0: load(path).
    void load(const char* path, int key);
    // Without keep: clear() and the save flag off first. Then the entries of
    // the text are added (a key already held keeps its value). False for an
    // empty text.
    bool parse(const FCString& text, bool keep);
    // Definitions "n.text;n.text;...": each adds macro n (a number already
    // listed keeps its text); every "%n%" of the text is replaced by macro
    // n, macro by macro in list order; then parse(text, true).
    bool parseWithMacros(const FCString& text, const FCString& macros);
    void addMacro(int number, const char* text);
    void removeMacro(int number);
    // Adds the entries of a ".configuration" file: "[section]" lines and
    // key lines stored as "section.key" (a later line replaces an earlier
    // one; keys before any section are ".key"). A table without a file name
    // takes the path with the extension ".configuration" as its file name.
    // False, nothing changed, when the file is missing.
    bool loadConfiguration(const char* path);

    // --- Getters ---------------------------------------------------------
    // With an index of 0 or more the key is the key text followed by the
    // index in decimal ("item", 3 is "item3"); -1 uses the key as it is.
    // Each returns true and writes the output when the key exists, else
    // false with the output untouched. Number fields are separated by ","
    // (blanks before each skipped, empty fields read 0); missing fields read
    // 0.
    bool get(FCString& out, const char* key, int index = kNoIndex) const;
    bool getInt(int& out, const char* key, int index = kNoIndex) const;
    bool getULong(pf::DWORD& out, const char* key, int index = kNoIndex) const;
    // "x,y,w,h": left x, top y, right x + w, bottom y + h, normalised.
    bool getRect(FCRect& out, const char* key, int index = kNoIndex) const;
    // "x,y".
    bool getPoint(pf::POINT& out, const char* key, int index = kNoIndex) const;
    // "x,y,text": the text is everything after the second comma.
    bool getPosString(UxPosString& out, const char* key, int index = kNoIndex) const;
    // The value split by FCString::split into at most count texts.
    bool getList(const char* key, FCString* out, int count, const char* delimiters, int flags,
                 const char* skip) const;
    bool contains(const char* key) const;

    // Getters with a default: a missing key writes the default to the
    // output and, with store, enters it under the same key and index. True
    // when the key was found.
    bool get(FCString& out, const char* key, const char* defaultValue, int index, bool store);
    bool getInt(int& out, const char* key, int defaultValue, int index, bool store);
    bool getULong(pf::DWORD& out, const char* key, pf::DWORD defaultValue, int index, bool store);
    bool getRect(FCRect& out, const char* key, const FCRect& defaultValue, int index, bool store);
    bool getPoint(pf::POINT& out, const char* key, const pf::POINT& defaultValue, int index,
                  bool store);
    bool getPoint(pf::POINT& out, const char* key, int defaultX, int defaultY, int index,
                  bool store);
    bool getPosString(UxPosString& out, const char* key, int defaultX, int defaultY,
                      const char* defaultText, int index, bool store);
    // Reads the key (no index) as getInt with the default; a value other
    // than 0 sets the mask's bits in bits, 0 clears them.
    void getFlag(int& bits, const char* key, int mask, int defaultValue, bool store);

    // --- Setters ---------------------------------------------------------
    void set(const char* key, const char* value, int index = kNoIndex);
    void setInt(const char* key, int value, int index = kNoIndex);
    void setULong(const char* key, pf::DWORD value, int index = kNoIndex);
    // "left,top,width,height".
    void setRect(const char* key, const FCRect& value, int index = kNoIndex);
    void setPoint(const char* key, const pf::POINT& value, int index = kNoIndex);
    void setPosString(const char* key, int x, int y, const char* text, int index = kNoIndex);

    // --- Removing, clearing, writing -------------------------------------
    void remove(const char* key, int index = kNoIndex);
    // remove of the key with every index from first to last.
    void removeRange(const char* key, int first, int last);
    // Every entry, the file name, the macros and what a scrambled file's
    // header said; the flags stay.
    void clear();
    // Appends the written form of the table.
    void toText(FCString& out) const;
    // Writes the table to the path (null: the file name; false when there is
    // none) through a temporary file renamed over the old one. An empty
    // table with deleteWhenEmpty removes an existing file instead. A table
    // loaded from a scrambled file is written with that file's header line
    // and scrambled with its key. With kOwnerOnlyFlag the new file is one
    // only its owner may read. The full path becomes the file name.
    bool save(const char* path, bool deleteWhenEmpty);
    // With saveFirst, save(nullptr, false) first; then the full path of the
    // path (null: none) becomes the file name.
    void setFileName(const char* path, bool saveFirst);
    const FCString& getFileName() const { return fileName_; }
    bool isSaveEnabled() const { return (flags & kSaveFlag) != 0; }
    // The flags word becomes kSaveFlag.
    void enableSave() { flags = kSaveFlag; }
    int getCount() const { return static_cast<int>(table_.size()); }

    // --- List view exchange (the developer dialog) -------------------------
    // Defined in widgets/UxZpwListView.cpp, beside the list view control:
    // only programs that link the widgets use them.
    // One row per entry in table order: the key in column 0, the value in
    // column 1, default colours, no image, item value 0. The rows are
    // inserted from the list's row count with append, else from row 0.
    void toListView(UxListViewControl& list, bool append) const;
    // Unless keep, every entry is erased first (file name, flags and macros
    // stay). Then each row from firstRow on gives a key (column 0; a row
    // whose cell cannot be read is passed over) and a value (column 1),
    // entered unless the value equals skipValue (null: nothing is skipped).
    void fromListView(const UxListViewControl& list, bool keep, int firstRow, const char* skipValue);

    // Public: owners that only read a file clear the save flag after loading.
    pf::DWORD flags = kSaveFlag;

private:
    using Table = std::map<FCString, FCString>;

    // The key and value of one line.
    struct LineEntry {
        FCString key;
        FCString value;
    };
    static LineEntry splitLine(const FCString& line);
    static FCString keyOf(const char* key, int index);
    // The file's text, unscrambled when its header says so (and the header
    // remembered when remember is set); false for a null path or a missing
    // file.
    bool readFile(const char* path, FCString& text, bool remember);
    // Inserts unless the key is held already.
    void insertFirst(const FCString& key, const FCString& value);
    void store(const FCString& key, const FCString& value);
    const FCString* find(const char* key, int index) const;
    void appendEntries(FCString& out, const FCString* skippedKey) const;
    // The node of macro number, or null.
    FCXListNode<FCIdString>* macroNode(int number) const;

    FCString fileName_;
    Table table_;
    FCXList<FCIdString> macros_;
    // The plain first line of a scrambled file and its key; empty when the
    // table did not come from one.
    FCString header_;
    int headerKey_ = 0;
    // Whether the file named by fileName_ holds what save would write.
    bool fileCurrent_ = false;
};
