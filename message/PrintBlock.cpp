/*
 * Cuts a message into PrintBlock pieces at its bracket markup, and also reduces such a text to
 * what a reader sees. parse() walks from bracket to bracket, makes a text block of each plain run
 * and hands each key and value to readKey(), which chooses the kind and fills the fields.
 * plainText() walks the text by itself and asks plainOfBracket() what is left of each bracket.
 * Both search by whole characters of code page 932: in the bytes 0x83 0x81 0x73, the second and
 * third look like an opening bracket but belong to two different characters.
 */
#include "message/PrintBlock.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "adv/UxAdvSystem.h"
#include "platform/text/CodePage.h"

namespace {

constexpr pf::UINT kMarkupCodePage = 932;

// "《" and "》".
bool isOpenBracket(const char* p) {
    return static_cast<unsigned char>(p[0]) == 0x81 && static_cast<unsigned char>(p[1]) == 0x73;
}
bool isCloseBracket(const char* p) {
    return static_cast<unsigned char>(p[0]) == 0x81 && static_cast<unsigned char>(p[1]) == 0x74;
}

// One character on (two bytes for a double-byte one; a lone lead byte at
// the end is one character).
const char* nextChar(const char* p) { return pf::CharNextExA(kMarkupCodePage, p); }

// The first character from p to end that the test accepts; end when none.
template <typename Test>
const char* findChar(const char* p, const char* end, Test test) {
    while (p < end && !test(p)) p = nextChar(p);
    // Clamped, so that the range from p to the result is valid even if the last step went past
    // end.
    return p < end ? p : end;
}

// The value split at ":" into at most count fields (the last takes the
// rest), character by character; trim drops blanks and tabs around each.
std::vector<std::string> fieldsOf(const std::string& value, int count, bool trim) {
    // The result has exactly count fields, so callers index it without a test. With count 4, "a:b"
    // gives "a", "b" and two empty ones; with count 3, "a:b:c:d" gives "a", "b" and "c:d".
    std::vector<std::string> fields;
    const char* p = value.c_str();
    const char* end = p + value.size();
    for (int i = 0; i < count; ++i) {
        if (i == count - 1) {
            fields.emplace_back(p, end);
            break;
        }
        const char* colon = findChar(p, end, [](const char* q) { return *q == ':'; });
        fields.emplace_back(p, colon);
        p = colon < end ? colon + 1 : end;
    }
    if (trim) {
        for (std::string& field : fields) field = PrintBlock::trimBlanks(field);
    }
    return fields;
}

int numberOf(const std::string& text) { return FCString(text.c_str()).toInt(); }

// The body and face of CH in one word, (body << 16) + face, in the 32 bits
// that the entry splits again (body = word >> 16, face = word & 0xFFFF):
// values at the ends of int wrap as the word does instead of overflowing.
int characterWord(int body, int face) {
    // Body 3 and face 7 give 0x00030007, which is 196615.
    return static_cast<int>((static_cast<std::uint32_t>(body) << 16) + static_cast<std::uint32_t>(face));
}

// A coordinate of POS or MOV: empty or "*" gives the default.
int coordinateOf(const std::string& text, int otherwise) {
    // With trimmed fields, one of blanks alone counts as empty too.
    return text.empty() || text == "*" ? otherwise : numberOf(text);
}

// Keys of timed printing only.
bool isTimedKey(const std::string& key) {
    return key == "T" || key == "E" || key == "V" || key == "CH" || key == "POS" || key == "MOV";
}

void readLink(PrintBlock& block, const std::string& value) {
    const std::vector<std::string> fields = fieldsOf(value, 3, false);
    block.text = fields[0].c_str();
    // "Shop:2;15:map" gives the text "Shop", the values 2 and 15 and the target "map". Without a
    // semicolon the whole field is the first value and the second is 0.
    const std::size_t semicolon = fields[1].find(';');
    block.value1 = numberOf(fields[1].substr(0, semicolon));
    block.value2 = semicolon == std::string::npos ? 0 : numberOf(fields[1].substr(semicolon + 1));
    block.text2 = fields[2].c_str();
}

void readRegisterText(PrintBlock& block, const std::string& value, UxAdvSystem* system) {
    const std::vector<std::string> fields = fieldsOf(value, 4, false);
    // The fields after the reference are optional: radix 10, width 0 and a blank as padding. Only
    // the first byte of the padding field is used.
    const int radix = fields[1].empty() ? 10 : numberOf(fields[1]);
    const int width = fields[2].empty() ? 0 : numberOf(fields[2]);
    const char pad = fields[3].empty() ? ' ' : fields[3][0];
    FCString reference(fields[0].c_str());
    FCString out;
    // Cleared on failure, so nothing of an unfinished conversion is printed; the block stays, with
    // an empty text.
    if (system == nullptr || !system->str2DirectRegValue(out, reference, radix, width, pad)) out.clear();
    block.text = out;
}

// The block of a key and its value.
void readKey(PrintBlock& block, const std::string& key, const std::string& value, bool timed, UxAdvSystem* system) {
    // A timed key counts only in timed printing. Untimed, "T:50" falls into the branch below and
    // becomes the base "T" with the reading "50".
    const bool known = key == "C" || key == "P" || key == "L" || key == "U" || key == "I" || key == "S" ||
                       key == "W" || (timed && isTimedKey(key));
    if (!known) {
        block.setType(PrintBlock::kRubi);
        block.text = key.c_str();
        block.text2 = value.c_str();
        return;
    }
    if (key == "C") {
        // In each branch the kind is set before the values, because setType() on a block that
        // already has a kind would wipe them.
        block.setType(PrintBlock::kColorSlot);
        block.value1 = numberOf(value);
    } else if (key == "P") {
        const std::vector<std::string> fields = fieldsOf(value, 3, false);
        block.setType(PrintBlock::kColorDefinition);
        block.value1 = numberOf(fields[0]);
        block.value2 = numberOf(fields[1]);
        block.value3 = numberOf(fields[2]);
    } else if (key == "L") {
        block.setType(PrintBlock::kLink);
        readLink(block, value);
    } else if (key == "POS" || key == "MOV") {
        const std::vector<std::string> fields = fieldsOf(value, 2, true);
        // "100:*" means x 100 and the present y for POS, but a step of 100 and 0 for MOV.
        const int otherwise = key == "POS" ? PrintBlock::kKeep : 0;
        block.setType(key == "POS" ? PrintBlock::kPosition : PrintBlock::kMove);
        block.value1 = coordinateOf(fields[0], otherwise);
        block.value2 = coordinateOf(fields[1], otherwise);
    } else if (key == "CH") {
        const std::vector<std::string> fields = fieldsOf(value, 4, true);
        block.setType(PrintBlock::kCharacter);
        block.value1 = numberOf(fields[0]);
        block.value2 = characterWord(numberOf(fields[1]), numberOf(fields[2]));
        // An empty fourth field is told apart from a 0 by kKeep.
        block.value3 = fields[3].empty() ? PrintBlock::kKeep : numberOf(fields[3]);
    } else if (key == "V") {
        block.setType(PrintBlock::kText);
        readRegisterText(block, value, system);
    } else {
        // The last case stands for "T" without naming it. It relies on the test for known keys
        // above: a key added there but not here would become a character wait.
        const int kind = key == "U"   ? PrintBlock::kUnderline
                         : key == "I" ? PrintBlock::kItalic
                         : key == "W" ? PrintBlock::kWeight
                         : key == "S" ? PrintBlock::kSize
                         : key == "E" ? PrintBlock::kLineDecoration
                                      : PrintBlock::kCharWait;
        block.setType(kind);
        block.value1 = numberOf(value);
    }
}

bool isColon(const char* p) { return *p == ':'; }

// What plainText keeps of a bracket: its key, and its value up to the
// bracket's close.
std::string plainOfBracket(const std::string& key, const char* value, const char* close) {
    // Exactly one character, of one or two bytes; only the one-byte ones can be command keys.
    const bool single = !key.empty() && nextChar(key.c_str()) == key.c_str() + key.size();
    if (single && key.size() == 1) {
        // A link leaves its text, the value up to the first colon.
        if (key == "L") return std::string(value, findChar(value, close, isColon));
        // Dropped whether printing is timed or not, as this function is not told. Another letter
        // is a ruby base and stays: "A《B:c》D" reads "ABD".
        if (std::strchr("CEIPSTUVW", key[0]) != nullptr) return std::string();
        return key;
    }
    if (key == "CH" || key == "POS" || key == "MOV") return std::string();
    return key;
}

}  // namespace

FCString PrintBlock::plainText(const char* text) {
    if (text == nullptr) return FCString();
    std::string out;
    const char* p = text;
    const char* end = text + std::strlen(text);
    while (p < end) {
        const char* open = findChar(p, end, isOpenBracket);
        out.append(p, open);
        p = open;
        while (p < end && isOpenBracket(p)) p = nextChar(p);
        // Opening brackets at the very end leave nothing.
        if (p >= end) break;
        const char* close = findChar(p, end, isCloseBracket);
        // Here an unclosed bracket ends the result, while parse() takes its value up to the end of
        // the text.
        if (close >= end) break;
        const char* colon = findChar(p, close, isColon);
        out += plainOfBracket(std::string(p, colon), colon < close ? nextChar(colon) : close, close);
        p = nextChar(close);
    }
    return FCString(out.c_str());
}

std::string PrintBlock::trimBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    // A text of blanks alone has no first character to cut from. The two-byte wide blank is not
    // trimmed.
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void PrintBlock::setType(int kind) {
    // A fresh block is left alone; one with a kind is reset even if the new kind is the same.
    if (type != kNone) {
        value1 = -1;
        value2 = -1;
        value3 = -1;
        text.clear();
        text2.clear();
    }
    type = kind;
}

bool PrintBlock::parse(const char* text, bool timed, UxAdvSystem* system, FCXList<PrintBlock>& blocks) {
    if (text == nullptr) return true;
    const char* p = text;
    const char* end = text + std::strlen(text);
    while (p < end) {
        const char* open = findChar(p, end, isOpenBracket);
        // For "Hi《" this returns before anything is appended. The test relies on an empty list at
        // the call, since a block already there makes it fail and the last bracket is then just
        // dropped.
        if (open < end && nextChar(open) >= end && blocks.isEmpty()) return false;
        const std::string plain(p, open);
        p = open;
        while (p < end && isOpenBracket(p)) p = nextChar(p);
        // Brackets that follow each other directly make no empty text block between them.
        if (!plain.empty()) {
            auto* block = new PrintBlock;
            block->setType(kText);
            block->text = plain.c_str();
            blocks.append(block, 1);
        }
        if (p >= end) break;
        const char* colon = findChar(p, end, [](const char* q) { return *q == ':'; });
        const std::string key(p, colon);
        std::string value;
        if (colon >= end) {
            p = end;
        } else {
            p = nextChar(colon);
            const char* close = findChar(p, end, isCloseBracket);
            value.assign(p, close);
            // Without a closing bracket the value has taken the rest, and the loop ends.
            p = close < end ? nextChar(close) : end;
        }
        auto* block = new PrintBlock;
        readKey(*block, key, value, timed, system);
        blocks.append(block, 1);
    }
    return true;
}
