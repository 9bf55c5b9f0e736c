#include "foundation/FCMessageTable.h"

#include <string>
#include <vector>

#include "foundation/CodePageChar.h"
#include "foundation/FCFileUty.h"
#include "foundation/FCLanguage.h"
#include "foundation/FCPathName.h"
#include "foundation/FCStrPtr.h"
#include "foundation/FCTextReader.h"

namespace {

constexpr int kTab[] = {'\t', kCodeListEnd};
constexpr int kBlanks[] = {' ', '\t', kCodeListEnd};
// Longer digit runs than this are no key number of any argument list.
constexpr std::size_t kMaxKeyDigits = 9;

struct Table {
    FCString texts[FCMessageTable::kTextCount];
    pf::LONG numbers[FCMessageTable::kNumberCount] = {};
    pf::UINT codePage = 0;
};

Table& table() {
    static Table instance;
    return instance;
}

enum class Section { Texts, Numbers };

// The entry being read: later continuation lines may still add to its text.
struct Pending {
    Section kind = Section::Texts;
    int slot = -1;
    FCString text;
    pf::LONG number = 0;

    void commit() {
        Table& t = table();
        if (kind == Section::Texts && slot >= 0 && slot < FCMessageTable::kTextCount) {
            t.texts[slot] = text;
        } else if (kind == Section::Numbers && slot >= 0 && slot < FCMessageTable::kNumberCount) {
            t.numbers[slot] = number;
        }
        slot = -1;
        text.clear();
        number = 0;
    }
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void parseLines(FCTextReader& reader, pf::UINT codePage) {
    Pending pending;
    Section section = Section::Texts;
    constexpr int kTrimBlanks = FCTextReader::kTrimTab | FCTextReader::kTrimSpace;
    while (reader.readLine(kTrimBlanks, codePage)) {
        const char* line = reader.getLine().getText();
        if (line[0] == ';') continue;
        if (line[0] == '.') {
            const char mark = line[1];
            if (mark == 'M' || mark == 'm' || mark == 'V' || mark == 'v') {
                pending.commit();
                section = (mark == 'M' || mark == 'm') ? Section::Texts : Section::Numbers;
            }
            continue;
        }
        FCStrPtr walker;
        walker.setText(line);
        FCString fields[2];
        walker.splitPtr(fields, 2, kTab, 0, kBlanks, nullptr, nullptr, codePage);
        if (line[0] == '+') {
            if (pending.kind == Section::Texts) {
                pending.text.appendChar('\n');
                pending.text += fields[1];
            }
        } else if (isDigit(line[0])) {
            pending.commit();
            pending.kind = section;
            pending.slot = fields[0].toInt();
            if (section == Section::Texts) {
                pending.text = fields[1];
            } else {
                pending.number = fields[1].toInt();
            }
        }
    }
    pending.commit();
}

// The key at p (just after a "%"): the longest leading run of its decimal
// digits that is written without a leading zero and names an argument, so
// that with ten or more arguments "%10" is the tenth and with fewer it is
// the first followed by "0". Returns the digits taken (0: no key) and the
// argument's index.
std::size_t keyAt(const char* p, std::size_t count, std::size_t& index) {
    std::size_t run = 0;
    while (run < kMaxKeyDigits && isDigit(p[run])) ++run;
    if (run == 0 || p[0] == '0') return 0;
    for (std::size_t length = run; length > 0; --length) {
        std::size_t value = 0;
        for (std::size_t i = 0; i < length; ++i) value = value * 10 + static_cast<std::size_t>(p[i] - '0');
        if (value >= 1 && value <= count) {
            index = value - 1;
            return length;
        }
    }
    return 0;
}

// The text with every key replaced by its argument in one pass: an argument
// is never searched for keys itself. The bytes are put together directly, so
// that nothing is judged in any code page but the table's.
FCString substitute(int slot, const std::vector<FCString>& values) {
    if (slot < 0 || slot >= FCMessageTable::kTextCount) return FCString();
    const Table& t = table();
    const char* text = t.texts[slot].getText();
    std::string out;
    const char* done = text;
    for (const char* p = text; *p; p = charNextCP(p, t.codePage)) {
        if (*p != '%') continue;
        std::size_t index = 0;
        const std::size_t digits = keyAt(p + 1, values.size(), index);
        if (digits == 0) continue;
        out.append(done, p);
        out.append(values[index].getText(), static_cast<std::size_t>(values[index].getLength()));
        done = p + 1 + digits;
        p = done - 1;  // the step below lands on the byte after the key
    }
    out.append(done);
    FCString result;
    result.assignBytes(FCString::kDefaultBlockSize, out.data(), static_cast<int>(out.size()),
                       "FCMessageTable");
    return result;
}

}  // namespace

void FCMessageTable::load(pf::UINT codePage, const char* name) {
    if (!name) return;
    if (codePage == 0) codePage = 932;
    const char* language = languageNameOf(codePage);
    if (!language) return;
    FCString path(FCPathName(FCPathName::kProgramFolder, true).getPath());
    path.append(name);
    path.appendChar('.');
    path.append(language);
    if (!FCFileUty::isFile(path.getText())) return;
    table().codePage = codePage;
    FCTextReader reader;
    reader.open(path.getText());
    parseLines(reader, codePage);
}

void FCMessageTable::clear() {
    Table& t = table();
    for (FCString& text : t.texts) text.clear();
    for (pf::LONG& number : t.numbers) number = 0;
}

FCString FCMessageTable::get(int slot, int count, ...) {
    std::vector<FCString> values;
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; ++i) {
        const char* value = va_arg(args, const char*);
        values.emplace_back(value ? value : "");
    }
    va_end(args);
    return substitute(slot, values);
}

FCString FCMessageTable::getFormat(int slot, const char* format, ...) {
    std::vector<FCString> values;
    va_list args;
    va_start(args, format);
    for (const char* f = format ? format : ""; *f; ++f) {
        FCString value;
        switch (*f) {
            case 'I':
            case 'i':
                value.appendLong(va_arg(args, int));
                break;
            case 'S':
            case 's': {
                const char* text = va_arg(args, const char*);
                value = text ? text : "";
                break;
            }
            case 'X':
            case 'x':
                value.appendULong(va_arg(args, unsigned int), 16, 0, '0');
                if (*f == 'X') value.toUpper();
                break;
            default:
                break;
        }
        values.push_back(value);
    }
    va_end(args);
    if (values.empty()) values.emplace_back();
    return substitute(slot, values);
}

pf::LONG FCMessageTable::getNumber(int slot) {
    return slot >= 0 && slot < kNumberCount ? table().numbers[slot] : 0;
}

pf::UINT FCMessageTable::getCodePage() { return table().codePage; }
