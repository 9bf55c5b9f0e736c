// UxZpw: the ".zpw" grammar, loading files (plain, scrambled, with a key)
// and macros.
#include <cstring>

#include "foundation/FCFileUty.h"
#include "foundation/FCPathName.h"
#include "foundation/UxZpw.h"

namespace {

constexpr char kParseCaption[] = "UxZpw";
constexpr int kParseLineFlags = FCString::kLineTrimBlanks | FCString::kLineTrimFullWidth;
constexpr char kBlockOpen[] = "<--";
constexpr char kBlockClose[] = "-->";
constexpr char kHeaderWord[] = "zpwtype";
// Only this type makes readFile() load the file a second time with the key. Text under any other
// type is parsed as first loaded.
constexpr int kScrambledType = 1;

// What the first line of a file says about the rest.
struct Header {
    FCString line;
    int type = 0;
    pf::DWORD key = 0;
};

// The first line (up to CR or LF, an empty one included) without the
// blanks at its start. "zpwtype=type,key", the word in any case and the
// "=" right after it, gives the type and the key.
Header readHeader(const FCString& text) {
    // "ZPWTYPE=1,77" gives type 1 and key 77. A first line with another word returns early with
    // type 0 and key 0, so the file counts as plain.
    Header header;
    const char* start = text.getText();
    start += std::strspn(start, " \t");
    header.line.assignBytes(FCString::kDefaultBlockSize, start,
                            static_cast<int>(std::strcspn(start, "\r\n")), kParseCaption);
    FCString line(header.line);
    FCString fields[2];
    line.split(fields, 2, "=", FCString::kSplitKeepEmpty, " \t");
    fields[0].toLower();
    if (fields[0] != kHeaderWord) return header;
    FCString parts[2];
    fields[1].rewind();
    fields[1].split(parts, 2, ",", FCString::kSplitKeepEmpty, " \t");
    header.type = parts[0].toInt();
    header.key = parts[1].toULong();
    return header;
}

// The characters that end a key and that are passed over before a value.
// None of them is ever part of a double-byte character, so the bytes are
// looked at directly.
bool isKeyEnd(char c) { return c == '=' || c == ' ' || c == '\t'; }

}  // namespace

// Also used for ".configuration" lines and by save() to find the header's key. "==size = 10" gives
// the key "size" and the value "10": "=" signs at the start are passed over, then the whole run of
// "=", space and TAB after the key. A key standing alone gets an empty value.
UxZpw::LineEntry UxZpw::splitLine(const FCString& line) {
    LineEntry entry;
    const char* p = line.getText();
    while (*p == '=') ++p;
    const char* keyEnd = p;
    while (*keyEnd && !isKeyEnd(*keyEnd)) ++keyEnd;
    entry.key.assignBytes(FCString::kDefaultBlockSize, p, static_cast<int>(keyEnd - p), kParseCaption);
    const char* value = keyEnd;
    while (*value && isKeyEnd(*value)) ++value;
    // Only a TAB ends the value, so later "=" signs and spaces stay in it: "a=b=c d" gives the
    // value "b=c d".
    entry.value.assignBytes(FCString::kDefaultBlockSize, value,
                            static_cast<int>(std::strcspn(value, "\t")), kParseCaption);
    return entry;
}

// Reads line by line through three states: outside a block, at a block's key line, and in its
// body. Without keep, clear() runs even when the text then proves empty, the one case that returns
// false. A block still open at the end of the text is dropped without an entry.
bool UxZpw::parse(const FCString& text, bool keep) {
    if (!keep) {
        clear();
        flags &= ~kSaveFlag;
    }
    if (text.isEmpty()) return false;
    enum class State { Outside, BlockKey, BlockBody };
    State state = State::Outside;
    pf::DWORD blockFlags = 0;
    FCString blockKey;
    FCString blockValue;
    // Reading moves the cursor of the string, so it works on a copy of the const text.
    FCString source(text);
    source.rewind();
    FCString line;
    while (source.readLine(line, kParseLineFlags) != FCString::kNoToken) {
        // This comes before the state switch, so a line starting with ";" is dropped inside a
        // block too and never becomes part of its value.
        if (line.getText()[0] == ';') continue;
        switch (state) {
            case State::Outside: {
                LineEntry entry = splitLine(line);
                if (entry.key == kBlockOpen) {
                    blockFlags = entry.value.toULong();
                    blockKey.clear();
                    blockValue.clear();
                    state = State::BlockKey;
                } else {
                    insertFirst(entry.key, entry.value);
                }
                break;
            }
            // The first line of a block holds the key and the start of the value. With block flags
            // 0, the lines "note=one", "two" and "-->" store "one", a line break and "two" under
            // "note".
            case State::BlockKey: {
                LineEntry entry = splitLine(line);
                blockKey = entry.key;
                blockValue = entry.value;
                // A closing mark in place of the key line ends the block with nothing stored.
                state = blockKey == kBlockClose ? State::Outside : State::BlockBody;
                break;
            }
            case State::BlockBody:
                if (line == kBlockClose) {
                    insertFirst(blockKey, blockValue);
                    state = State::Outside;
                    break;
                }
                // The break goes in front of each body line, so the value does not end with an
                // extra one.
                if (!(blockFlags & kBlockJoinLines)) blockValue.appendChar('\n');
                // Without this flag a body line keeps its TABs, while the key line has already
                // been cut at a TAB by splitLine().
                if (blockFlags & kBlockCutAtTab) {
                    blockValue.append(line.getText(), static_cast<int>(std::strcspn(line.getText(), "\t")));
                } else {
                    blockValue += line;
                }
                break;
        }
    }
    return true;
}

bool UxZpw::readFile(const char* path, FCString& text, bool remember) {
    if (!path || !FCFileUty::isFile(path)) return false;
    text.loadText(path);
    Header header = readHeader(text);
    if (header.type == kScrambledType) {
        const int key = static_cast<int>(header.key);
        // The key is known only once the plain first line has been read, hence the second load.
        text.loadText(path, 0, key, 1);
        // save() writes header_ back and scrambles with headerKey_, so only a caller that stays
        // tied to the file asks for them.
        if (remember) {
            header_ = header.line;
            headerKey_ = key;
        }
    }
    return true;
}

bool UxZpw::load(const char* path) {
    clear();
    if (!path) return false;
    // Set before the file is read, so that even after a failed load a save() without a path has a
    // target.
    fileName_ = FCPathName(path).getPath();
    FCString text;
    if (!readFile(path, text, true)) return false;
    const bool parsed = parse(text, true);
    // Set even when parse() returned false for an empty text, since the file itself was read.
    fileCurrent_ = true;
    return parsed;
}

bool UxZpw::load(const char* path, const FCString& macros) {
    clear();
    FCString text;
    if (!readFile(path, text, false)) return false;
    return parseWithMacros(text, macros);
}

void UxZpw::load(const char* path, int key) {
    // Key 0 leaves the choice to the file's own header. Any other key unscrambles the whole text,
    // and no header is looked for.
    if (key == 0) {
        load(path);
        return;
    }
    FCString text;
    text.loadText(path);
    text.unscramble(key);
    parse(text, false);
}

// Macros "1.Red;2.Blue" turn "%1%" into "Red" and "%2%" into "Blue" before the text is parsed. A
// definition without a full stop gets an empty replacement.
bool UxZpw::parseWithMacros(const FCString& text, const FCString& macros) {
    FCString definitions(macros);
    definitions.rewind();
    FCString definition;
    while (definitions.token(definition, ";") != FCString::kNoToken) {
        const char* stop = definition.findChar('.', FCString::kFromStart);
        FCString number;
        FCString replacement;
        if (stop) {
            number.assignBytes(FCString::kDefaultBlockSize, definition.getText(),
                               static_cast<int>(stop - definition.getText()), kParseCaption);
            replacement = stop + 1;
        } else {
            number = definition;
        }
        addMacro(number.toInt(), replacement.getText());
    }
    FCString expanded(text);
    FCXListIterator<FCIdString> macro(&macros_);
    // Macros are applied one after another, so a replacement that itself contains "%2%" is
    // expanded too if macro 2 comes later in the list.
    while (const FCIdString* m = macro.next()) {
        FCString key("%");
        key.appendLong(m->getId());
        key.appendChar('%');
        expanded.replace(key.getText(), m->getText());
    }
    return parse(expanded, true);
}

FCXListNode<FCIdString>* UxZpw::macroNode(int number) const {
    FCXListNode<FCIdString>* node = macros_.getFirstNode();
    // The count ends the walk, so the first node of an empty list is never looked at.
    for (int i = 0; i < macros_.getCount(); ++i, node = node->getNext()) {
        if (node->getElement()->getId() == number) return node;
    }
    return nullptr;
}

void UxZpw::addMacro(int number, const char* text) {
    // The first definition of a number wins; to change it, the macro has to be removed first.
    if (macroNode(number)) return;
    auto* macro = new FCIdString;
    *macro = text ? text : "";
    macro->setId(number);
    macros_.append(macro, 1);
}

void UxZpw::removeMacro(int number) {
    if (FCXListNode<FCIdString>* node = macroNode(number)) macros_.unlink(node, 1);
}
