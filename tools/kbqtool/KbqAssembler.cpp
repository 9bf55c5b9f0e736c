/*
 * Assembles a line-based text into the bytes of a command script: a header, an include list for
 * versions above 0, then the records, scrambled or not. KbqAssembler::assemble hands the lines in
 * order to one KbqAssembly, which skips blanks and comments, notes directives and turns other
 * lines into Records. Nothing is written until finish, since the version, cipher and includes may
 * be given after records and the header needs the record count. Text comes in as UTF-8 and is
 * stored in code page 932. The first failure ends the run with a message.
 */
#include "KbqAssembler.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>

#include "foundation/LittleEndian.h"
#include "platform/text/CodePage.h"
#include "system/CMD_DATA.h"
#include "system/CommandNames.h"
#include "system/KbqHeader.h"
#include "system/KbqKeys.h"

namespace {

constexpr unsigned kScenarioCodePage = 932;
constexpr int kMaxVariant = 15;
constexpr std::uint32_t kMaxCommandId = CMD_DATA::kIdMask;

// kDefault means that no .cipher line was given; finish then settles it from the version and the
// output name.
enum class Cipher { kDefault, kScenario, kEngine, kNone };

// The code carries the number of ints and strings, and nothing else in the output marks where a
// record ends, so the three must agree.
struct Record {
    std::uint32_t code = 0;
    std::vector<std::uint32_t> ints;
    std::vector<std::string> strings;  // code page 932
};

// The '\r' counts as a blank because getline removes only the '\n'; lines ending in CRLF therefore
// load too.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string trimmed(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && isBlank(text[first])) ++first;
    while (last > first && isBlank(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// A number: decimal (signed) or "0x" hexadecimal, within 32 bits.
std::optional<std::uint32_t> parseNumber(const std::string& token) {
    if (token.empty()) return std::nullopt;
    char* end = nullptr;
    // The conversions below set errno on overflow but do not clear it, so an old value would look
    // like a failure.
    errno = 0;
    // A bare "0x" is too short to be hexadecimal and goes to the decimal branch, which stops at
    // the x and refuses it.
    const bool hex = token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X');
    if (hex) {
        const unsigned long long value = std::strtoull(token.c_str() + 2, &end, 16);
        if (errno != 0 || *end != '\0' || end == token.c_str() + 2 || value > 0xFFFFFFFFull) return std::nullopt;
        return static_cast<std::uint32_t>(value);
    }
    const long long value = std::strtoll(token.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    // Negative values become two's complement words: -1 gives 0xFFFFFFFF. The same word can be
    // written as 0xFFFFFFFF, but decimal 4294967295 is refused as over INT32_MAX.
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
}

// UTF-8 text to the scenario's code page, exactly; false when it cannot be.
bool toScenarioText(const std::string& utf8, std::string& out) {
    const std::optional<std::string> converted = pf::fromUtf8Exactly(kScenarioCodePage, utf8);
    if (!converted) return false;
    // Appends rather than assigns, so that parseQuoted can mix converted runs and raw bytes in one
    // string.
    out += *converted;
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A quoted string at text[at] (the opening quote); on success at stands
// after the closing quote and out holds the code page bytes.
bool parseQuoted(const std::string& text, std::size_t& at, std::string& out, std::string& error) {
    // Characters are gathered into runs because one may take several UTF-8 bytes and cannot be
    // converted byte by byte.
    std::string pending;  // UTF-8 not yet converted
    auto flush = [&] {
        if (pending.empty()) return true;
        if (!toScenarioText(pending, out)) {
            error = "text that code page 932 cannot hold: \"" + pending + "\"";
            return false;
        }
        pending.clear();
        return true;
    };
    for (++at; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"') {
            ++at;
            return flush();
        }
        if (c != '\\') {
            pending += c;
            continue;
        }
        // A backslash at the very end of the line leaves the loop for the missing-quote error
        // below.
        if (++at >= text.size()) break;
        switch (text[at]) {
            case '"': pending += '"'; break;
            case '\\': pending += '\\'; break;
            case 'n': pending += '\n'; break;
            case 'r': pending += '\r'; break;
            case 't': pending += '\t'; break;
            case 'x': {
                const int high = at + 1 < text.size() ? hexDigit(text[at + 1]) : -1;
                const int low = at + 2 < text.size() ? hexDigit(text[at + 2]) : -1;
                if (high < 0 || low < 0) {
                    error = "\\x needs two hexadecimal digits";
                    return false;
                }
                // Strings end with a zero byte in the output, so one inside would cut the string
                // short and shift what is read after it.
                if (high == 0 && low == 0) {
                    error = "a string cannot hold a zero byte";
                    return false;
                }
                // The raw byte bypasses the conversion, so the text before it has to go out first.
                // For a\x82\xA0b, out gets the converted a, the bytes 82 and A0, then the
                // converted b.
                if (!flush()) return false;
                out += static_cast<char>(high * 16 + low);
                // This leaves at on the second digit; the loop's own ++at then moves past it.
                at += 2;
                break;
            }
            default:
                error = std::string("unknown escape \\") + text[at];
                return false;
        }
    }
    error = "a string without its closing quote";
    return false;
}

// Holds what one text has said so far: call line for its lines in order, then finish once. A later
// .version or .cipher replaces an earlier one, whereas a second .include is refused.
class KbqAssembly {
public:
    KbqAssembly(const std::string& outputName, const KbqAssembler::Keys& keys) : outputName_(outputName), keys_(keys) {}

    bool line(const std::string& raw, std::string& error) {
        const std::string text = trimmed(raw);
        if (text.empty() || text[0] == ';') return true;
        if (text[0] == '.') return directive(text, error);
        return record(text, error);
    }

    bool finish(std::vector<unsigned char>& bytes, std::string& error) {
        if (version_ == 0 && hasIncludes_) {
            error = "version 0 has no include list";
            return false;
        }
        Cipher cipher = cipher_;
        // Versions 0 to 2 are left plain. Version 3 gets the engine key when the output name
        // starts with '$' and the scenario key otherwise, also for an empty name.
        if (cipher == Cipher::kDefault)
            cipher = version_ < 3 ? Cipher::kNone : (!outputName_.empty() && outputName_[0] == '$' ? Cipher::kEngine : Cipher::kScenario);
        // Only an explicit .cipher can fail here, as the default has already become kNone for
        // these versions.
        if (version_ < 3 && cipher != Cipher::kNone) {
            error = "only version 3 bodies are scrambled";
            return false;
        }
        // Cleared only after the checks, so a failure leaves the caller's bytes as they were.
        bytes.clear();
        appendU32(bytes, KbqHeader::kMagic);
        appendU32(bytes, static_cast<std::uint32_t>(version_));
        appendU32(bytes, KbqHeader::kHeaderWord);
        appendU32(bytes, static_cast<std::uint32_t>(records_.size()));
        if (version_ != 0) {
            appendU32(bytes, static_cast<std::uint32_t>(includeCount_));
            std::string list = includeList_;
            // Zeros fill the list up to a fixed size, so the records start at the same offset
            // whatever the names' length.
            list.resize(KbqHeader::kListSize, '\0');
            bytes.insert(bytes.end(), list.begin(), list.end());
        }
        for (const Record& r : records_) {
            appendU32(bytes, r.code);
            for (std::uint32_t value : r.ints) appendU32(bytes, value);
            for (const std::string& s : r.strings) {
                bytes.insert(bytes.end(), s.begin(), s.end());
                bytes.push_back(0);
            }
        }
        // This comes last because the cipher is handed the whole buffer, with the header already
        // in place.
        if (cipher != Cipher::kNone) {
            const std::uint32_t key = cipher == Cipher::kEngine ? keys_.engine : keys_.scenario;
            KbqKeys::applyBodyCipher(bytes.data(), static_cast<pf::DWORD>(bytes.size()), version_, key);
        }
        return true;
    }

private:
    // Splits at the first blank and takes all the rest as the value. A trailing comment is not cut
    // off, so ".version 3 ; x" is refused.
    bool directive(const std::string& text, std::string& error) {
        std::size_t gap = 0;
        while (gap < text.size() && !isBlank(text[gap])) ++gap;
        const std::string word = text.substr(0, gap);
        const std::string value = trimmed(text.substr(gap));
        if (word == ".version") {
            const std::optional<std::uint32_t> number = parseNumber(value);
            // The unsigned comparison refuses negative numbers too, since -1 arrives as
            // 0xFFFFFFFF.
            if (!number || *number > static_cast<std::uint32_t>(KbqHeader::kVersion)) {
                error = "the version is 0 to 3";
                return false;
            }
            version_ = static_cast<int>(*number);
            return true;
        }
        if (word == ".cipher") {
            if (value == "scenario") cipher_ = Cipher::kScenario;
            else if (value == "engine") cipher_ = Cipher::kEngine;
            else if (value == "none") cipher_ = Cipher::kNone;
            else {
                error = "the cipher is scenario, engine or none";
                return false;
            }
            return true;
        }
        if (word == ".include") return includes(value, error);
        error = "unknown directive " + word;
        return false;
    }

    bool includes(const std::string& value, std::string& error) {
        if (hasIncludes_) {
            error = "the include list is given twice";
            return false;
        }
        std::string list;
        if (!toScenarioText(value, list)) {
            error = "include names that code page 932 cannot hold";
            return false;
        }
        // Measured after the conversion: the limit counts code page bytes, not UTF-8 ones.
        if (list.size() > KbqHeader::kListUsed) {
            error = "the include list is over 254 bytes";
            return false;
        }
        if (list.find('\0') != std::string::npos) {
            error = "an include list cannot hold a zero byte";
            return false;
        }
        int count = value.empty() ? 0 : 1;
        // Names are separated by commas, so a,b,c counts 1 + 2 = 3. Going byte by byte works
        // because a comma's value is never the second byte of a character in code page 932.
        for (char c : list) count += c == ',' ? 1 : 0;
        if (count > KbqHeader::kMaxIncludes) {
            error = "over 8 includes";
            return false;
        }
        hasIncludes_ = true;
        includeList_ = list;
        includeCount_ = count;
        return true;
    }

    // Reads a command name or #id, an optional /variant, the ints, and after a | the quoted
    // strings. For example, #52/3 7 -1 | "a" gives id 52, variant 3, the ints 7 and 0xFFFFFFFF and
    // one string, so the code is makeCode(52, 2, 1, 3).
    bool record(const std::string& text, std::string& error) {
        std::size_t at = 0;
        while (at < text.size() && !isBlank(text[at]) && text[at] != '|') ++at;
        std::string head = text.substr(0, at);
        Record r;
        int variant = 0;
        const std::size_t slash = head.find('/');
        if (slash != std::string::npos) {
            const std::optional<std::uint32_t> number = parseNumber(head.substr(slash + 1));
            if (!number || *number > static_cast<std::uint32_t>(kMaxVariant)) {
                error = "the variant is 0 to 15";
                return false;
            }
            variant = static_cast<int>(*number);
            head.resize(slash);
        }
        int id = -1;
        if (!head.empty() && head[0] == '#') {
            const std::optional<std::uint32_t> number = parseNumber(head.substr(1));
            if (!number || *number > kMaxCommandId) {
                error = "a command id is 0 to 65535";
                return false;
            }
            id = static_cast<int>(*number);
        } else {
            id = CommandNames::find(head.c_str());
            if (id < 0) {
                error = "unknown command " + head;
                return false;
            }
        }
        bool inStrings = false;
        while (at < text.size()) {
            while (at < text.size() && isBlank(text[at])) ++at;
            // A ; inside quotes does not get here, as parseQuoted consumes it. After a number the
            // comment needs a blank before it: "7;" is read as one token and refused.
            if (at >= text.size() || text[at] == ';') break;
            if (text[at] == '|') {
                if (inStrings) {
                    error = "a second |";
                    return false;
                }
                inStrings = true;
                ++at;
                continue;
            }
            if (inStrings) {
                if (text[at] != '"') {
                    error = "strings are quoted";
                    return false;
                }
                std::string s;
                if (!parseQuoted(text, at, s, error)) return false;
                r.strings.push_back(s);
                continue;
            }
            std::size_t end = at;
            while (end < text.size() && !isBlank(text[end]) && text[end] != '|') ++end;
            const std::string token = text.substr(at, end - at);
            const std::optional<std::uint32_t> number = parseNumber(token);
            if (!number) {
                error = "not a 32-bit number: " + token;
                return false;
            }
            r.ints.push_back(*number);
            at = end;
        }
        // Both counts are checked before makeCode packs them into the record's code.
        if (r.ints.size() > static_cast<std::size_t>(CMD_DATA::kIntSlots)) {
            error = "over 21 ints";
            return false;
        }
        if (r.strings.size() > static_cast<std::size_t>(CMD_DATA::kStringSlots)) {
            error = "over 10 strings";
            return false;
        }
        r.code = CMD_DATA::makeCode(id, static_cast<int>(r.ints.size()), static_cast<int>(r.strings.size()), variant);
        records_.push_back(std::move(r));
        return true;
    }

    std::string outputName_;
    KbqAssembler::Keys keys_;
    int version_ = KbqHeader::kVersion;
    Cipher cipher_ = Cipher::kDefault;
    // Kept apart from the count because an .include without names still counts as given, with 0
    // includes.
    bool hasIncludes_ = false;
    std::string includeList_;
    int includeCount_ = 0;
    std::vector<Record> records_;
};

}  // namespace

// Stops at the first line that fails and does not touch bytes in that case. An empty text still
// succeeds, giving a version 3 header with no records.
bool KbqAssembler::assemble(const std::string& text, const std::string& outputName, const Keys& keys,
                            std::vector<unsigned char>& bytes, std::string& error) {
    KbqAssembly assembly(outputName, keys);
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        // Blank and comment lines count too, so the number in a message matches the line in the
        // text.
        ++number;
        std::string message;
        if (!assembly.line(raw, message)) {
            error = "line " + std::to_string(number) + ": " + message;
            return false;
        }
    }
    std::string message;
    if (!assembly.finish(bytes, message)) {
        // No line number here, since what finish refuses depends on the text as a whole.
        error = message;
        return false;
    }
    return true;
}
